"""Building blocks shared by the level layouts: boxes on a grid, lights, touch zones, texts.

Every helper returns a plain scene object (a dict) as the scene files hold it. Positions are
metres; a box is given by its centre and size and is drawn (Renderer) and solid (BoxCollider).
"""
import json
import os

STONE = [0.42, 0.40, 0.38, 1]
FLOOR = [0.30, 0.28, 0.26, 1]
WOOD = [0.45, 0.30, 0.18, 1]
GOLD = [0.95, 0.78, 0.25, 1]
RED = [0.75, 0.12, 0.10, 1]
WATER = [0.15, 0.30, 0.55, 1]
WHITE = [1, 1, 1, 1]

# Metres a render-only piece stands proud of (or sinks past) a face it would otherwise share a
# plane with: enough for the depth buffer at the far plane, too little to be seen.
SEAM_OFFSET = 0.01

# Which texture each kind of surface wears (content/textures/surfaces/<file>), and the tint that
# matches the texture's average colour (what a box of that surface would be drawn in without
# its material). A box of a surface draws the material materials/surfaces/<surface>.json.
SURFACES = {
    "plaster": ("plaster.png", [0.58, 0.54, 0.48, 1]),
    "wallpaper": ("wallpaper.png", [0.36, 0.35, 0.24, 1]),
    "planks": ("planks.png", [0.32, 0.21, 0.12, 1]),
    "stone": ("stone.png", [0.33, 0.31, 0.30, 1]),
    "brick": ("brick.png", [0.45, 0.26, 0.20, 1]),
    "concrete": ("concrete.png", [0.43, 0.43, 0.41, 1]),
    "rusted_metal": ("rusted_metal.png", [0.38, 0.32, 0.29, 1]),
    "cloth": ("cloth.png", [0.31, 0.09, 0.09, 1]),
}


# How much of the sound each surface swallows at a reflection (the Surface component's
# absorption): the crypt's stone rings, the house's papered rooms less, cloth hardly at all.
SURFACE_ABSORPTION = {"plaster": 0.08, "wallpaper": 0.12, "planks": 0.12, "stone": 0.03, "brick": 0.05,
                      "concrete": 0.04, "rusted_metal": 0.05, "cloth": 0.55}
# Metres of wall or floor one repeat of the surface's texture covers: a plank's width, a
# course of bricks, a flagstone are then their true size whatever the box's size.
TILE_METRES = {"plaster": 2.5, "wallpaper": 1.2, "planks": 2.0, "stone": 1.5, "brick": 1.6, "concrete": 3.0,
               "rusted_metal": 1.5, "cloth": 1.0}


def tint(surface):
    return list(SURFACES[surface][1])


def material_path(surface):
    return "materials/surfaces/%s.json" % surface


def surface_material(surface):
    """The material file of a surface: its texture and normal map, tiled by world size."""
    picture = "textures/surfaces/" + SURFACES[surface][0]
    return {"color": [1, 1, 1, 1],
            "textures": {"_MainTex": picture, "_BumpMap": picture.replace(".png", "_normal.png")},
            "floats": {"_TileSize": TILE_METRES[surface]}}


def write_materials(folder):
    os.makedirs(folder, exist_ok=True)
    for surface in SURFACES:
        with open(os.path.join(folder, surface + ".json"), "w") as f:
            m = surface_material(surface)
            f.write("{\n" + ",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v)) for k, v in m.items()) + "\n}\n")
    return len(SURFACES)


def drawn(surface, color):
    """The renderer of a box: its surface's material, or a plain colour."""
    if surface:
        return {"type": "Renderer", "mesh": "box", "shared_material": {"material": material_path(surface)}}
    return {"type": "Renderer", "mesh": "box", "color": color}


def ref(id_):
    return {"object": id_}


def comp(id_, type_):
    return {"component": id_, "type": type_}


def call(target, op, arg=None):
    c = {"target": target, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def clip(path):
    return {"clip": "audio/" + path + ".wav"}


def box(id_, centre, size, color=STONE, name=None, layer="Walls", nav=True, extra=None, surface=None, **kw):
    o = {"id": id_, "name": name or id_, "layer": layer, "position": centre,
         "components": [drawn(surface, color),
                        {"type": "BoxCollider", "size": size, "navigation_static": nav}]}
    if size != [1, 1, 1]:
        # The renderer draws a unit box; the scale makes it the collider's size, and the
        # collider is sized in the object's own units, so it is given as the unit box too.
        o["scale"] = size
        o["components"][1]["size"] = [1, 1, 1]
    if extra:
        o["components"] += extra
    o.update(kw)
    return o


def made_of(o, surface):
    """Names what the object is made of (a key of SURFACES) for its collider: footsteps sound by it."""
    if surface:
        o["components"].append({"type": "Surface", "material": surface, "absorption": SURFACE_ABSORPTION[surface]})
    return o


def floor(id_, x0, x1, z0, z1, top=0.0, color=FLOOR, name=None, surface=None):
    return made_of(box(id_, [(x0 + x1) / 2, top - 0.5, (z0 + z1) / 2], [x1 - x0, 1, z1 - z0], color,
                       name=name or id_, layer="Terrain", surface=surface), surface)


def wall(id_, x0, x1, z0, z1, height=4.0, base=0.0, color=STONE, name=None, surface=None):
    return made_of(box(id_, [(x0 + x1) / 2, base + height / 2, (z0 + z1) / 2], [x1 - x0, height, z1 - z0], color,
                       name=name or id_, surface=surface), surface)


def look(id_, centre, size, surface, name=None, layer="Default"):
    """A box that is only seen: no collider, so movement, sight and the navmesh ignore it."""
    return {"id": id_, "name": name or id_, "layer": layer, "position": centre, "scale": size,
            "components": [drawn(surface, None)]}


def ceiling(id_, x0, x1, z0, z1, height=4.0, surface="plaster", name=None):
    """A slab over the floor rectangle, its underside at `height`."""
    return look(id_, [(x0 + x1) / 2, height + 0.1, (z0 + z1) / 2], [x1 - x0, 0.2, z1 - z0], surface,
                name=name or id_)


def door_frame(id_, centre, width, height, along="x", depth=0.6, surface="planks", name=None):
    """Two jambs and a lintel around a doorway of `width` x `height` whose floor mid-point is
    `centre`; `along` is the axis of the wall the gap is in."""
    x, y, z = centre
    t = 0.12
    # The jambs reach a little below the floor, so that their feet do not lie in the plane of
    # the wall's foot beside them (two looks in one plane flicker).
    sink = SEAM_OFFSET

    def part(n, off, up, w, h):
        at = [x + off, round(y + up, 6), z] if along == "x" else [x, round(y + up, 6), z + off]
        size = [w, h, depth] if along == "x" else [depth, h, w]
        return look("%s_%s" % (id_, n), at, size, surface, name="%s%s" % (name or id_, n.capitalize()))
    half = width / 2 + t / 2
    up, tall = round((height - sink) / 2, 6), round(height + sink, 6)
    return [part("left", -half, up, t, tall), part("right", half, up, t, tall),
            part("lintel", 0, height + t / 2, width + 2 * t, t)]


def window_frame(id_, centre, width, height, along="x", panes=1, depth=0.6, surface="planks", name=None):
    """A frame around glass of `width` x `height` centred at `centre`, split into `panes` by
    upright bars, with a sill under it that stands out of the wall."""
    x, y, z = centre
    n = name or id_
    parts = door_frame(id_, [x, y - height / 2, z], width, height, along, depth, surface, name)
    for i in range(1, panes):
        off = -width / 2 + width * i / panes
        at = [x + off, y, z] if along == "x" else [x, y, z + off]
        size = [0.08, height, depth * 0.8] if along == "x" else [depth * 0.8, height, 0.08]
        parts.append(look("%s_bar%d" % (id_, i), at, size, surface, name="%sBar%d" % (n, i)))
    sill = [width + 0.4, 0.08, depth + 0.2] if along == "x" else [depth + 0.2, 0.08, width + 0.4]
    parts.append(look(id_ + "_sill", [x, y - height / 2 - 0.04, z], sill, surface, name=n + "Sill"))
    return parts


def trim(id_, x0, x1, z0, z1, face, height=4.0, surface="planks", name=None):
    """Skirting at the foot and cornice under the ceiling of the wall face of the rectangle;
    `face` is "x+", "x-", "z+" or "z-": the side of it that looks into the room."""
    def strip(suffix, label, y, h, d):
        if face[0] == "x":
            x = x1 + d / 2 if face[1] == "+" else x0 - d / 2
            at, size = [x, y, (z0 + z1) / 2], [d, h, z1 - z0]
        else:
            z = z1 + d / 2 if face[1] == "+" else z0 - d / 2
            at, size = [(x0 + x1) / 2, y, z], [x1 - x0, h, d]
        return look(id_ + suffix, at, size, surface, name=(name or id_) + label)
    return [strip("_skirt", "Skirting", 0.09, 0.18, 0.04), strip("_cornice", "Cornice", height - 0.08, 0.16, 0.07)]


def zone(id_, centre, size, components, name=None, **kw):
    """An invisible trigger volume with the components that answer it."""
    o = {"id": id_, "name": name or id_, "layer": "Triggers", "position": centre,
         "components": [{"type": "BoxCollider", "size": size, "is_trigger": True}] + components}
    o.update(kw)
    return o


def touch_events(id_, centre, size, events, name=None):
    """A zone that invokes `events` when the player walks into it."""
    return zone(id_, centre, size, [{"type": "PickupOnTouch"}, {"type": "EventListOnPickUp", "onPickUp": events}],
                name=name)


def lamp(id_, at, color=(1, 0.8, 0.55, 1), intensity=1.6, range_=9, extra=None, name=None):
    o = {"id": id_, "name": name or id_, "position": at,
         "components": [{"type": "Light", "lightType": "point", "intensity": intensity, "color": list(color),
                         "range": range_}]}
    if extra:
        o["components"] += extra
    return o


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchor_min": anchor, "anchor_max": anchor, "pivot": pivot or anchor,
            "anchored_position": pos, "size": size}


def text(id_, words, anchor, pos, size, font=40, color=WHITE, align="MiddleCenter", active=True, extra=None,
         name=None):
    o = {"id": id_, "name": name or id_,
         "components": [rect(anchor, pos, size),
                        {"type": "Text", "text": words, "font_size": font, "color": color, "alignment": align}]}
    if not active:
        o["active"] = False
    if extra:
        o["components"] += extra
    return o


def subtitle_canvas(id_, lines):
    """A canvas of subtitle lines, one text each, all hidden, at the bottom of the screen."""
    return {"id": id_, "name": "Story", "layer": "UI", "components": [{"type": "Canvas"}],
            "children": lines}


def write_scene(path, objects):
    lines = ['{"format": 1, "objects": [']
    for i, o in enumerate(objects):
        lines.append("  " + json.dumps(o) + ("," if i + 1 < len(objects) else ""))
    lines.append("]}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def model(name):
    return {"model": "models/%s.glb" % name}


def shown_as(o, name, scale=1.0, offset=(0, 0, 0), yaw=0, mesh=None, extra=None, skinned=False):
    """Draws a placed object as a model instead of its shape: the shape's renderer goes (its
    collider stays), and a child shows the model at `scale` (a number or x, y, z), its origin
    `offset` metres from the object's place, the object's own scale undone (scales multiply
    axis by axis, turned or not). `skinned` shows it posed, as a SkinnedMesh."""
    o["components"] = [c for c in o["components"] if c["type"] != "Renderer"]
    size = o.get("scale", [1, 1, 1])
    k = scale if isinstance(scale, (list, tuple)) else [scale] * 3
    r = {"type": "SkinnedMesh" if skinned else "Renderer", "model": model(name)}
    if mesh:
        r["meshName"] = mesh
    child = {"id": o["id"] + "_model", "name": o.get("name", o["id"]) + "Model",
             "position": [d / s for d, s in zip(offset, size)], "scale": [a / s for a, s in zip(k, size)],
             "components": [r] + (extra or [])}
    if yaw:
        child["rotation"] = [0, yaw, 0]
    o.setdefault("children", []).append(child)
    return o
