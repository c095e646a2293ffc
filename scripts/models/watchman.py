# The watchman: a night guard in a navy uniform jacket, peaked cap and boots.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common
import rig

common.reset()
sk = rig.Skeleton()
skin = common.material("skin", image=common.texture("skin_pale", "skin", (0.62, 0.45, 0.38), (0.80, 0.62, 0.52), 11))
jacket = common.material("uniform", image=common.texture("cloth_navy", "cloth", (0.05, 0.07, 0.14), (0.14, 0.17, 0.28), 12),
                         normal=common.normal_map("cloth_navy_n", "cloth", 12, 1.0))
trousers = common.material("trousers", image=common.texture("cloth_slate", "cloth", (0.06, 0.06, 0.08), (0.16, 0.16, 0.19), 13))
leather = common.material("leather", image=common.texture("leather_black", "leather", (0.02, 0.02, 0.02), (0.12, 0.10, 0.09), 14),
                          rough=0.45)
brass = common.material("brass", (0.75, 0.58, 0.22), rough=0.35, metal=1.0)
white, iris = rig.eye_materials()
mats = [skin, jacket, trousers, leather, white, iris, brass]
SKIN, JACKET, TROUSERS, LEATHER, WHITE, IRIS, BRASS = range(7)

body = rig.Body(sk)
rig.standard_body(body, dict(skin=SKIN, legs=TROUSERS, feet=LEATHER, sleeves=JACKET, hands=SKIN))
rig.torso(body, TROUSERS, [("hips", -1.1, 0.13, 0.10), ("hips", -0.4, 0.16, 0.11), ("hips", 0.5, 0.16, 0.11)])
rig.torso(body, JACKET, [("hips", -0.3, 0.178, 0.128), ("hips", 0.6, 0.168, 0.12), ("spine", 0.5, 0.166, 0.118, 0.005),
                         ("chest", 0.2, 0.178, 0.125, 0.008), ("chest", 0.6, 0.19, 0.125), ("chest", 0.88, 0.17, 0.105),
                         ("chest", 1.02, 0.09, 0.07)], cap0=False)
# Boots over the trouser legs, a belt, the cap's crown.
for side in ("L", "R"):
    body.limb([("lower_leg_" + side, 0.55, 0.05, 0.053), ("lower_leg_" + side, 1.0, 0.047, 0.05)], LEATHER,
              rig.leg(side) + ["lower_leg_" + side, "foot_" + side], cap0=False, cap1=False)
body.limb([("hips", 0.05, 0.172, 0.124), ("hips", 0.35, 0.172, 0.124)], LEATHER, rig.TORSO, sides=10, cap0=False, cap1=False)
body.limb([("head", 0.72, 0.097, 0.113, 0.0, 0, 0.0), ("head", 0.95, 0.108, 0.122, 0.005),
           ("head", 1.12, 0.11, 0.124, 0.005)], JACKET, rig.HEAD, sides=10, bulge=0.15)
body.eyes(WHITE, IRIS)

# Hard pieces: the cap's peak and badge, the belt buckle.
h = body.hard
first = len(h.verts)
face = sk.face
peak = sk.along("head", 0.78) + face * 0.12
tilt = np.array([[1, 0, 0], [0, np.cos(0.3), -np.sin(0.3)], [0, np.sin(0.3), np.cos(0.3)]])
h.box(peak, (0.17, 0.08, 0.012), LEATHER, rot=tilt)
h.box(sk.along("head", 0.98) + face * 0.118, (0.035, 0.006, 0.035), BRASS)
body.rigid(h, first, "head")
first = len(h.verts)
h.box(sk.along("hips", 0.2) + np.array((0, -0.126, 0)), (0.05, 0.012, 0.04), BRASS)
body.rigid(h, first, "hips")

rig.character("watchman", sk, body, mats)
common.export("watchman")
