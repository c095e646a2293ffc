# The portrait: a gilt frame on the wall, a dark oil ground, and a face that pushes out of
# the canvas. Its eyes turn (joints eye_L, eye_R) and its lids close ("blink" on Face); the mesh
# "Eye" is one eyeball alone, for a level's turning eye objects to show over them.
# The origin is the bottom of the frame on the wall; the picture faces +Z once exported.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common
import rig

common.reset()
sk = rig.Skeleton()
offset = np.array((0.0, 0.01, 0.22)) - sk.bones["head"]["head"]
for n in list(sk.bones):
    if n not in ("root", "head", "eye_L", "eye_R", "neck"):
        del sk.bones[n]
    else:
        sk.bones[n]["head"] = sk.bones[n]["head"] + (offset if n != "root" else 0)
        sk.bones[n]["tail"] = sk.bones[n]["tail"] + (offset if n != "root" else 0)
sk.bones["neck"]["parent"] = "root"

skin = common.material("paint_skin", image=common.texture("paint_skin", "stone", (0.45, 0.36, 0.28), (0.72, 0.6, 0.48), 61))
ground = common.material("paint_ground", image=common.texture("paint_ground", "cloth", (0.03, 0.025, 0.02), (0.14, 0.1, 0.07), 62))
gilt = common.material("gilt", image=common.texture("gilt", "metal", (0.35, 0.24, 0.08), (0.8, 0.62, 0.3), 63),
                       rough=0.35, metal=1.0)
hair = common.material("paint_hair", image=common.texture("paint_hair", "wood", (0.02, 0.015, 0.01), (0.1, 0.07, 0.04), 64))
coat = common.material("paint_coat", image=common.texture("paint_coat", "cloth", (0.02, 0.02, 0.03), (0.08, 0.07, 0.1), 65))
white, iris = rig.eye_materials((0.1, 0.16, 0.12))
mats = [skin, ground, gilt, hair, white, iris, coat, rig.pupil_material()]
SKIN, GROUND, GILT, HAIR, WHITE, IRIS, COAT, PUPIL = range(8)

body = rig.Body(sk)
# Shoulders in a dark coat rise out of the canvas; the neck and head come forward from them.
body.limb([("neck", -0.85, 0.23, 0.09, -0.03), ("neck", -0.2, 0.2, 0.085, -0.02), ("neck", 0.3, 0.085, 0.07)],
          COAT, ["neck"], sides=10, cap1=False, bulge=0.0)
body.limb([("neck", -0.2, 0.058, 0.056), ("neck", 0.5, 0.052, 0.05), ("head", 0.15, 0.055, 0.055)], SKIN, rig.NECK[:2],
          cap0=False, cap1=False)
rig.head(body, SKIN, ears=False)
# Hair parted over the forehead and falling behind the ears.
body.limb([("head", -0.1, 0.1, 0.1, -0.04), ("head", 0.3, 0.102, 0.112, -0.03), ("head", 0.6, 0.103, 0.12, -0.012),
           ("head", 0.85, 0.097, 0.117, 0.0), ("head", 1.03, 0.066, 0.082, -0.005)],
          HAIR, rig.HEAD, sides=10, cap0=False, bulge=0.7, skip=lambda j, i: j <= 1 and i in (6, 7, 8))
body.eyes(WHITE, IRIS, pupil=PUPIL)
lid_info = rig.lids(body, SKIN)
hard_count = len(body.hard.verts)
armature = sk.armature("Armature")
face = body.build(mats, armature, name="Face")
rig.blink(face, hard_count, lid_info)

# The frame and canvas do not move: a plain mesh beside the skinned face.
frame = common.MeshBuilder()
w, h, d = 0.62, 0.82, 0.05
frame.box((0, -0.01, h / 2), (w - 0.1, 0.02, h - 0.1), GROUND)
for cx, cz, sx, sz in ((0, 0.03, w, 0.06), (0, h - 0.03, w, 0.06), (-w / 2 + 0.03, h / 2, 0.06, h), (w / 2 - 0.03, h / 2, 0.06, h)):
    frame.box((cx, -d / 2, cz), (sx, d, sz), GILT)
common.prop("Frame", frame, mats)
rig.eye_mesh(body, mats, WHITE, IRIS, PUPIL)
common.export("portrait", morph_normals=True)
