# The cultist: a long hooded robe, bell sleeves, a rope belt and a pendant; a pale face in
# the hood's shadow.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import common
import rig

common.reset()
sk = rig.Skeleton(scale=0.98, tilt=(0, 3, 6, 10, 0))
skin = common.material("skin", image=common.texture("skin_grey", "skin", (0.52, 0.48, 0.45), (0.72, 0.68, 0.64), 21))
robe = common.material("robe", image=common.texture("cloth_robe", "cloth", (0.10, 0.02, 0.02), (0.30, 0.06, 0.05), 22),
                       normal=common.normal_map("cloth_robe_n", "cloth", 22, 1.5))
lining = common.material("lining", (0.01, 0.01, 0.01), rough=1.0)
rope = common.material("rope", image=common.texture("rope", "leather", (0.25, 0.19, 0.10), (0.5, 0.4, 0.24), 23))
feet = common.material("sandal", image=common.texture("leather_brown", "leather", (0.10, 0.06, 0.03), (0.28, 0.18, 0.10), 24))
bronze = common.material("bronze", (0.45, 0.32, 0.15), rough=0.4, metal=1.0)
white, iris = rig.eye_materials((0.9, 0.85, 0.6), white=(0.06, 0.02, 0.02))
mats = [skin, robe, lining, rope, feet, bronze, white, iris]
SKIN, ROBE, LINING, ROPE, FEET, BRONZE, WHITE, IRIS = range(8)

body = rig.Body(sk)
rig.standard_body(body, dict(skin=SKIN, legs=LINING, feet=FEET, sleeves=ROBE, hands=SKIN),
                  thighs=False, wrist=0.065, elbow=0.05, ears=False)
# The robe: chest to ankles in one piece, flaring below the knees; it follows hips and legs
# gently (a low falloff power) so a stride swings the hem without tearing it.
ROBE_BONES = ["hips", "spine", "chest", "neck", "upper_leg_L", "upper_leg_R", "lower_leg_L", "lower_leg_R",
              "shoulder_L", "shoulder_R"]
body.limb([("hips", -8.2, 0.25, 0.22), ("hips", -7.0, 0.235, 0.2), ("hips", -4.5, 0.2, 0.16),
           ("hips", -1.5, 0.18, 0.13), ("hips", 0.5, 0.17, 0.125), ("spine", 0.6, 0.17, 0.12, 0.005),
           ("chest", 0.3, 0.185, 0.13, 0.008), ("chest", 0.65, 0.195, 0.13), ("chest", 0.9, 0.17, 0.11),
           ("chest", 1.05, 0.08, 0.07)], ROBE, ROBE_BONES, sides=12, power=2.5, cap0=False, bulge=0.2)
body.limb([("hips", -8.15, 0.245, 0.215), ("hips", -7.0, 0.23, 0.195)], LINING, ROBE_BONES, sides=12,
          power=2.5, cap0=False, cap1=False, flip=True)
body.limb([("hips", 0.1, 0.178, 0.132), ("hips", 0.45, 0.175, 0.13)], ROPE, rig.TORSO, sides=12, cap0=False, cap1=False)


def face_hole(j, i):
    """The hood's opening: the front faces around the face."""
    return 1 <= j <= 3 and i in (6, 7, 8)


hood = [("neck", -0.2, 0.19, 0.16, -0.02), ("head", 0.0, 0.125, 0.13, -0.005), ("head", 0.4, 0.118, 0.135, -0.005),
        ("head", 0.8, 0.113, 0.13, -0.01), ("head", 1.05, 0.09, 0.11, -0.035), ("head", 1.3, 0.04, 0.05, -0.08)]
body.limb(hood, ROBE, rig.HEAD + ["chest"], sides=10, hint=(1, 0, 0), cap0=False, bulge=0.8, skip=face_hole)
inner = [(b, t, w - 0.012, d - 0.012, f) for b, t, w, d, f in hood]
body.limb(inner, LINING, rig.HEAD + ["chest"], sides=10, hint=(1, 0, 0), cap0=False, bulge=0.8, skip=face_hole,
          flip=True)
body.eyes(WHITE, IRIS)

h = body.hard
first = len(h.verts)
h.cylinder(sk.along("chest", 0.35, 0, 0.128), sk.along("chest", 0.35, 0, 0.14), 0.03, BRONZE, sides=10,
           hint=(0, 0, 1))
body.rigid(h, first, "chest")

rig.character("cultist", sk, body, mats)
common.export("cultist")
