# Shared helpers for the model scripts run inside a headless Blender: an empty scene,
# seeded procedural textures, materials, simple solids and the .glb export.
# Blender is Z-up and the characters face -Y here; the exporter turns that into glTF's
# +Y up with the character facing +Z.
import math
import os
import sys

import bpy
import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "content", "models")
TEXTURES = os.path.join(ROOT, "content", "textures")
TEX_SIZE = 256


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30


# --- Textures -------------------------------------------------------------------

def _periodic_noise(rng, size, cells):
    """Value noise that tiles: a random lattice, wrapped, smoothly interpolated."""
    lattice = rng.random((cells, cells))
    t = np.arange(size) * cells / size
    i0 = np.floor(t).astype(int)
    f = t - i0
    f = f * f * (3 - 2 * f)
    i1 = (i0 + 1) % cells
    a = lattice[np.ix_(i0, i0)]
    b = lattice[np.ix_(i0, i1)]
    c = lattice[np.ix_(i1, i0)]
    d = lattice[np.ix_(i1, i1)]
    fy, fx = f[:, None], f[None, :]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fractal(rng, size=TEX_SIZE, octaves=5, base=4):
    out = np.zeros((size, size))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        out += amp * _periodic_noise(rng, size, base * 2 ** o)
        total += amp
        amp *= 0.5
    return out / total


def pattern(kind, seed, size=TEX_SIZE):
    """A grey 0..1 field with the character of a surface."""
    rng = np.random.default_rng(seed)
    n = fractal(rng, size)
    y, x = np.mgrid[0:size, 0:size] / size
    if kind == "cloth":      # a fine weave over soft blotches
        weave = 0.5 + 0.25 * (np.sin(x * 2 * np.pi * 64) * np.sin(y * 2 * np.pi * 64))
        return 0.55 * n + 0.45 * weave
    if kind == "leather":    # creased: sharp valleys of a ridged noise
        ridge = 1 - np.abs(2 * fractal(rng, size, 4, 8) - 1)
        return 0.5 * n + 0.5 * ridge ** 3
    if kind == "skin":       # mottled, a few darker veins
        veins = 1 - np.clip(np.abs(2 * fractal(rng, size, 3, 6) - 1) * 8, 0, 1)
        return 0.8 * n + 0.2 * (1 - veins)
    if kind == "metal":      # brushed along x, with pitting
        streak = np.repeat(fractal(rng, size, 3, 16)[:, :1], size, axis=1)
        pits = (rng.random((size, size)) > 0.995) * 0.5
        return np.clip(0.4 * n + 0.6 * streak - pits, 0, 1)
    if kind == "stone":      # weathered: cracks and lichen-like patches
        crack = np.clip(np.abs(2 * fractal(rng, size, 4, 6) - 1) * 10, 0, 1)
        return 0.6 * n + 0.4 * crack
    if kind == "wood":       # rings stretched along y, wrapped so the grain tiles
        ring = 0.5 + 0.5 * np.sin((x * 12 + 1.5 * n) * 2 * np.pi)
        return 0.5 * n + 0.5 * ring
    return n


def texture(name, kind, dark, light, seed, size=TEX_SIZE):
    """An image blending two colours by the pattern; also written to content/textures/."""
    g = pattern(kind, seed, size)
    g = (g - g.min()) / max(1e-6, g.max() - g.min())
    rgb = np.array(dark)[None, None, :] * (1 - g[..., None]) + np.array(light)[None, None, :] * g[..., None]
    return _image(name, rgb, size, g)


def normal_map(name, kind, seed, strength=2.0, size=TEX_SIZE):
    """A tangent-space normal map from the same pattern's slopes."""
    g = pattern(kind, seed, size)
    dx = np.roll(g, -1, 1) - np.roll(g, 1, 1)
    dy = np.roll(g, -1, 0) - np.roll(g, 1, 0)
    # Gentle relief: the steepest slopes tilt the normal by about 5 degrees per unit of
    # strength, so lighting never turns a face away from the light.
    k = 0.09 * strength / max(1e-6, np.percentile(np.hypot(dx, dy), 99))
    dx, dy = dx * k, dy * k
    n = np.stack([-dx, -dy, np.ones_like(g)], -1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return _image(name, n * 0.5 + 0.5, size, None, colour=False)


def _image(name, rgb, size, grey, colour=True, alpha=None):
    img = bpy.data.images.new(name, size, size, alpha=alpha is not None)
    if not colour:      # before the pixels: changing it afterwards clears a generated image
        img.colorspace_settings.name = "Non-Color"
    rgba = np.ones((size, size, 4))
    rgba[..., :3] = np.clip(rgb, 0, 1)
    if alpha is not None:
        rgba[..., 3] = alpha
    img.pixels.foreach_set(rgba[::-1].astype(np.float32).ravel())
    os.makedirs(TEXTURES, exist_ok=True)
    img.filepath_raw = os.path.join(TEXTURES, name + ".png")
    img.file_format = "PNG"
    img.save()
    img.pack()
    return img


# --- Materials ------------------------------------------------------------------

def material(name, colour=(0.5, 0.5, 0.5), image=None, normal=None, rough=0.8, metal=0.0,
             emit=None, emit_strength=1.0, alpha_clip=None, emit_image=False):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    if image is not None:
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = image
        links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
        if alpha_clip is not None:
            links.new(tex.outputs["Alpha"], bsdf.inputs["Alpha"])
        if emit_image:
            links.new(tex.outputs["Color"], bsdf.inputs["Emission"])
    if normal is not None:
        ntex = nodes.new("ShaderNodeTexImage")
        ntex.image = normal
        nmap = nodes.new("ShaderNodeNormalMap")
        links.new(ntex.outputs["Color"], nmap.inputs["Color"])
        links.new(nmap.outputs["Normal"], bsdf.inputs["Normal"])
    if emit is not None:
        bsdf.inputs["Emission"].default_value = (*emit, 1)
        bsdf.inputs["Emission Strength"].default_value = emit_strength
    if alpha_clip is not None:
        mat.blend_method = "CLIP"
        mat.alpha_threshold = alpha_clip
    return mat


# --- Mesh building --------------------------------------------------------------

class MeshBuilder:
    """Collects vertices, faces, per-face materials, per-loop UVs and vertex weights."""

    def __init__(self):
        self.verts, self.faces, self.mats, self.uvs = [], [], [], []
        self.weights = []      # per vertex: {group: weight}

    def vert(self, p, w=None):
        self.verts.append(tuple(p))
        self.weights.append(dict(w or {}))
        return len(self.verts) - 1

    def face(self, idx, mat=0, uv=None):
        self.faces.append(tuple(idx))
        self.mats.append(mat)
        self.uvs.append(uv or [(0.0, 0.0)] * len(idx))

    def tube(self, rings, mat, sides=8, hint=(1, 0, 0), cap0=True, cap1=True, uv_scale=2.0, bulge=0.35,
             skip=None, flip=False):
        """Lofts elliptical rings along a polyline. rings: (centre, width, depth)."""
        pts = [np.array(r[0], float) for r in rings]
        ids, v_along = [], 0.0
        for j, (c, rw, rd) in enumerate(rings):
            t = pts[min(j + 1, len(pts) - 1)] - pts[max(j - 1, 0)]
            t /= np.linalg.norm(t)
            h = np.array(hint, float)
            w = h - h.dot(t) * t
            w /= np.linalg.norm(w)
            d = np.cross(t, w)
            ring = []
            for i in range(sides):
                a = 2 * math.pi * i / sides
                ring.append(self.vert(pts[j] + w * math.cos(a) * rw + d * math.sin(a) * rd))
            ids.append(ring)
        vs = [0.0]
        for j in range(1, len(pts)):
            vs.append(vs[-1] + np.linalg.norm(pts[j] - pts[j - 1]) * uv_scale)
        for j in range(len(ids) - 1):
            for i in range(sides):
                if skip and skip(j, i):
                    continue
                i2 = (i + 1) % sides
                u0, u1 = i / sides, (i + 1) / sides
                quad = [ids[j][i], ids[j][i2], ids[j + 1][i2], ids[j + 1][i]]
                uv = [(u0, vs[j]), (u1, vs[j]), (u1, vs[j + 1]), (u0, vs[j + 1])]
                if flip:
                    quad, uv = quad[::-1], uv[::-1]
                self.face(quad, mat, uv)
        for end, cap in ((0, cap0), (-1, cap1)):
            if not cap:
                continue
            t = pts[end] - pts[end + (1 if end == 0 else -1)]
            t /= np.linalg.norm(t)
            tip = self.vert(pts[end] + t * bulge * min(rings[end][1], rings[end][2]))
            ring = ids[end]
            for i in range(sides):
                i2 = (i + 1) % sides
                tri = (ring[i2], ring[i], tip) if (end == 0) != flip else (ring[i], ring[i2], tip)
                self.face(tri, mat, [(i / sides, 0), ((i + 1) / sides, 0), (0.5, 0.1)])
        return [v for r in ids for v in r]

    def box(self, centre, size, mat, rot=None):
        c, s = np.array(centre, float), np.array(size, float) / 2
        R = np.eye(3) if rot is None else np.array(rot)
        corners = [c + R @ (s * np.array(k)) for k in
                   [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
                    (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]]
        b = [self.vert(p) for p in corners]
        quads = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
        for q in quads:
            self.face([b[k] for k in q], mat, [(0, 0), (1, 0), (1, 1), (0, 1)])
        return b

    def cylinder(self, p0, p1, r, mat, sides=12, r1=None, hint=(1, 0, 0)):
        """A capped cylinder (or cone with r1) between two points."""
        r1 = r if r1 is None else r1
        return self.tube([(p0, r, r), (p1, r1, r1)], mat, sides, hint, bulge=0.0)

    def sphere(self, centre, r, mat, rings=6, sides=8, axis=(0, -1, 0), front_mat=None):
        """A UV sphere whose pole is on axis; front_mat colours the cap around that pole."""
        c, ax = np.array(centre, float), np.array(axis, float)
        side = np.cross(ax, (0, 0, 1)) if abs(ax[2]) < 0.9 else np.array((1.0, 0, 0))
        side /= np.linalg.norm(side)
        up = np.cross(side, ax)
        top = self.vert(c + ax * r)
        bands = []
        for j in range(1, rings):
            th = math.pi * j / rings
            bands.append([self.vert(c + r * (ax * math.cos(th) + math.sin(th) * (side * math.cos(2 * math.pi * i / sides)
                                                                                  + up * math.sin(2 * math.pi * i / sides))))
                          for i in range(sides)])
        bottom = self.vert(c - ax * r)
        fm = mat if front_mat is None else front_mat
        for i in range(sides):
            i2 = (i + 1) % sides
            self.face((top, bands[0][i], bands[0][i2]), fm)
            self.face((bottom, bands[-1][i2], bands[-1][i]), mat)
            for j in range(len(bands) - 1):
                self.face((bands[j][i], bands[j + 1][i], bands[j + 1][i2], bands[j][i2]), mat)
        return list(range(top, bottom + 1))

    def eyeball(self, centre, r, axis, white, iris, pupil, iris_angle=0.55, pupil_angle=0.24, sides=12, rings=6):
        """A sphere looking along axis: a dark pupil disc at the front, a ring of iris round it,
        white behind, so a turned eye is seen to look elsewhere."""
        c, ax = np.array(centre, float), np.array(axis, float)
        side = np.cross(ax, (0, 0, 1)) if abs(ax[2]) < 0.9 else np.array((1.0, 0, 0))
        side /= np.linalg.norm(side)
        up = np.cross(side, ax)
        angles = [pupil_angle, iris_angle] + list(np.linspace(iris_angle, math.pi, rings, endpoint=False)[1:])
        top = self.vert(c + ax * r)
        bands = [[self.vert(c + r * (ax * math.cos(th) + math.sin(th) * (side * math.cos(2 * math.pi * i / sides)
                                                                        + up * math.sin(2 * math.pi * i / sides))))
                  for i in range(sides)] for th in angles]
        bottom = self.vert(c - ax * r)
        for i in range(sides):
            i2 = (i + 1) % sides
            self.face((top, bands[0][i], bands[0][i2]), pupil)
            self.face((bottom, bands[-1][i2], bands[-1][i]), white)
            for j in range(len(bands) - 1):
                self.face((bands[j][i], bands[j + 1][i], bands[j + 1][i2], bands[j][i2]), iris if j == 0 else white)
        return list(range(top, bottom + 1))

    def set_weight(self, ids, group, w=1.0):
        for v in ids:
            self.weights[v] = {group: w}

    def build(self, name, materials):
        mesh = bpy.data.meshes.new(name)
        mesh.from_pydata(self.verts, [], self.faces)
        for m in materials:
            mesh.materials.append(m)
        for poly, m in zip(mesh.polygons, self.mats):
            poly.material_index = m
            poly.use_smooth = True
        uv = mesh.uv_layers.new(name="UVMap")
        k = 0
        for poly, uvs in zip(mesh.polygons, self.uvs):
            for li, u in zip(poly.loop_indices, uvs):
                uv.data[li].uv = u
        mesh.validate()
        obj = bpy.data.objects.new(name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        groups = {}
        for vi, w in enumerate(self.weights):
            for g, val in w.items():
                if g not in groups:
                    groups[g] = obj.vertex_groups.new(name=g)
                groups[g].add([vi], val, "REPLACE")
        return obj


def subdivide(obj, levels=1):
    """Smooths a cage with Catmull-Clark and applies it (shape keys come after this)."""
    mod = obj.modifiers.new("smooth", "SUBSURF")
    mod.levels = levels
    mod.render_levels = levels
    mod.uv_smooth = "PRESERVE_BOUNDARIES"
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.modifier_apply(modifier=mod.name)


def prop(name, builder, materials, smooth=0):
    """A static model: one mesh object, optionally smoothed."""
    obj = builder.build(name, materials)
    if smooth:
        subdivide(obj, smooth)
    return obj


def export(name, objects=None, morph_normals=False):
    """Writes content/models/<name>.glb. morph_normals: the shape keys carry their normals too,
    so a lid swung shut by one is lit as it now faces, not as it faced open."""
    os.makedirs(MODELS, exist_ok=True)
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects or bpy.context.scene.objects:
        o.select_set(True)
    path = os.path.join(MODELS, name + ".glb")
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=True, export_yup=True,
        export_apply=False, export_texcoords=True, export_normals=True, export_materials="EXPORT",
        export_image_format="AUTO", export_skins=True, export_morph=True, export_morph_normal=morph_normals,
        export_animations=True, export_nla_strips=True, export_force_sampling=True,
        export_def_bones=False, export_current_frame=False, export_extras=False,
        export_optimize_animation_size=True)
    print("wrote", path, os.path.getsize(path), "bytes")
    return path


def args():
    return sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
