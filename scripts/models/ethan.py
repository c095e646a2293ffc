# Ethan, the friend who follows the player: jeans, a zipped hooded jacket, trainers, and a
# mop of brown hair.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common
import rig

common.reset()
sk = rig.Skeleton(scale=0.99, shoulder=0.185)
skin = common.material("skin", image=common.texture("skin_warm", "skin", (0.55, 0.36, 0.26), (0.74, 0.53, 0.40), 41))
jacket = common.material("jacket", image=common.texture("cloth_olive", "cloth", (0.10, 0.13, 0.08), (0.26, 0.30, 0.19), 42),
                         normal=common.normal_map("cloth_olive_n", "cloth", 42, 1.0))
jeans = common.material("jeans", image=common.texture("cloth_denim", "cloth", (0.06, 0.09, 0.18), (0.22, 0.30, 0.48), 43))
shoes = common.material("trainers", image=common.texture("rubber_white", "leather", (0.55, 0.55, 0.52), (0.85, 0.85, 0.82), 44))
hair = common.material("hair", image=common.texture("hair_brown", "wood", (0.07, 0.04, 0.02), (0.22, 0.13, 0.06), 45))
zip_ = common.material("zip", (0.6, 0.6, 0.6), rough=0.3, metal=1.0)
white, iris = rig.eye_materials((0.25, 0.16, 0.08))
mats = [skin, jacket, jeans, shoes, hair, zip_, white, iris]
SKIN, JACKET, JEANS, SHOES, HAIR, ZIP, WHITE, IRIS = range(8)

body = rig.Body(sk)
rig.standard_body(body, dict(skin=SKIN, legs=JEANS, feet=SHOES, sleeves=JACKET, hands=SKIN), wrist=0.032)
rig.torso(body, JEANS, [("hips", -1.1, 0.13, 0.10), ("hips", -0.4, 0.158, 0.108), ("hips", 0.5, 0.158, 0.108)])
rig.torso(body, JACKET, [("hips", -0.6, 0.176, 0.13), ("hips", 0.4, 0.17, 0.125), ("spine", 0.5, 0.168, 0.122, 0.005),
                         ("chest", 0.2, 0.18, 0.128, 0.006), ("chest", 0.6, 0.19, 0.128), ("chest", 0.88, 0.17, 0.108),
                         ("chest", 1.02, 0.09, 0.07)], cap0=False)
# The hood, down, lying on the shoulders behind the neck.
body.limb([("chest", 0.9, 0.1, 0.05, -0.08, 0, 0.02), ("neck", 0.5, 0.095, 0.045, -0.075)], JACKET, rig.NECK,
          sides=8, hint=(1, 0, 0), bulge=0.6)
# Hair: a shell over the crown and the back of the head, with a fringe.
body.limb([("head", 0.45, 0.088, 0.1, -0.02), ("head", 0.75, 0.096, 0.113, -0.005),
           ("head", 0.98, 0.078, 0.092, -0.01), ("head", 1.08, 0.04, 0.05, -0.01)], HAIR, rig.HEAD, sides=10,
          cap0=False, bulge=0.6, skip=lambda j, i: j == 0 and i in (6, 7, 8))
body.eyes(WHITE, IRIS)
# Hard pieces: the jacket's zip.
h = body.hard
first = len(h.verts)
h.box(sk.along("spine", 0.8) + rig.FWD * 0.123, (0.012, 0.006, 0.42), ZIP)
body.rigid(h, first, "spine")

rig.character("ethan", sk, body, mats)
common.export("ethan")
