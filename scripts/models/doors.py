# The door leaf (hinge at the origin, the leaf running along +X, closed across the
# doorway; 0.9 m by 2.05 m) and the portal, a stone frame around a glowing veil whose
# ragged edge is cut out (alpha MASK).
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common


def door():
    wood = common.material("door_wood", image=common.texture("wood_door", "wood", (0.12, 0.06, 0.03), (0.32, 0.19, 0.1), 111),
                           normal=common.normal_map("wood_door_n", "wood", 111, 2.0), rough=0.7)
    brass = common.material("door_brass", (0.7, 0.52, 0.22), rough=0.3, metal=1.0)
    b = common.MeshBuilder()
    w, h, t = 0.9, 2.05, 0.045
    b.box((w / 2, 0, h / 2), (w, t, h), 0)
    for z0, z1 in ((0.15, 0.9), (1.1, 1.9)):        # raised panels on both faces
        for y in (-t / 2, t / 2):
            b.box((w / 2, y, (z0 + z1) / 2), (w - 0.24, 0.012, z1 - z0), 0)
    for y in (-1, 1):
        b.cylinder((w - 0.08, y * t / 2, 1.0), (w - 0.08, y * (t / 2 + 0.05), 1.0), 0.022, 1, sides=10,
                   hint=(0, 0, 1))
        b.box((w - 0.08, y * (t / 2 + 0.004), 0.93), (0.04, 0.008, 0.09), 1)
    for z in (0.25, 1.8):
        b.cylinder((0, 0, z - 0.06), (0, 0, z + 0.06), 0.012, 1, sides=8)
    return b, [wood, brass]


def portal():
    stone = common.material("portal_stone", image=common.texture("stone_black", "stone", (0.06, 0.06, 0.07), (0.22, 0.21, 0.24), 112),
                            normal=common.normal_map("stone_black_n", "stone", 112, 4.0), rough=0.9)
    size = common.TEX_SIZE
    g = common.pattern("stone", 113, size)
    y, x = np.mgrid[0:size, 0:size] / size
    edge = np.minimum(np.minimum(x, 1 - x), np.minimum(y, 1 - y))
    rgb = np.stack([0.25 + 0.5 * g, 0.6 + 0.4 * g, 1.0 * np.ones_like(g)], -1) * (0.5 + 0.5 * g[..., None])
    alpha = (edge * 6 + g * 0.6 > 0.5).astype(float)
    veil_img = common._image("portal_veil", rgb, size, g, alpha=alpha)
    veil = common.material("portal_veil", (0.4, 0.7, 1.0), image=veil_img, emit=(1, 1, 1), emit_strength=3.0,
                           alpha_clip=0.5, emit_image=True)
    b = common.MeshBuilder()
    for x in (-0.75, 0.75):
        b.box((x, 0, 1.2), (0.3, 0.4, 2.4), 0)
    b.box((0, 0, 2.55), (1.9, 0.45, 0.3), 0)
    b.box((0, 0, 0.05), (1.9, 0.6, 0.1), 0)
    first = len(b.verts)
    for y, order in ((0.0, (0, 1, 2, 3)), (0.0, (3, 2, 1, 0))):     # seen from both sides
        ids = [b.vert(p) for p in ((-0.6, y, 0.1), (0.6, y, 0.1), (0.6, y, 2.4), (-0.6, y, 2.4))]
        uv = [(0, 0), (1, 0), (1, 1), (0, 1)]
        b.face([ids[k] for k in order], 1, [uv[k] for k in order])
    return b, [stone, veil]


for name, make in (("door", door), ("portal", portal)):
    common.reset()
    builder, mats = make()
    obj = common.prop(name, builder, mats)
    common.export(name, [obj])
