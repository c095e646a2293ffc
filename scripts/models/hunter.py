# The hunter: a tall, starved thing, hunched and long-armed, with clawed hands, a jaw of
# teeth and eyes that catch the light. Same joints as everyone else; its proportions differ.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common
import rig

common.reset()
sk = rig.Skeleton(scale=1.1, tilt=(8, 28, 48, 58, 12), arm=1.45, leg=1.0, shoulder=0.2, hip_width=0.085)
skin = common.material("hide", image=common.texture("skin_hunter", "skin", (0.16, 0.17, 0.13), (0.42, 0.42, 0.34), 31),
                       normal=common.normal_map("skin_hunter_n", "leather", 31, 3.0), rough=0.55)
rags = common.material("rags", image=common.texture("cloth_rags", "cloth", (0.05, 0.04, 0.03), (0.22, 0.18, 0.13), 32))
bone = common.material("bone", (0.75, 0.7, 0.55), rough=0.4)
mouth = common.material("mouth", (0.08, 0.0, 0.0), rough=0.6)
white, iris = rig.eye_materials((1.0, 0.8, 0.2), glow=(1.0, 0.75, 0.15), white=(0.1, 0.05, 0.02))
mats = [skin, rags, bone, mouth, white, iris]
SKIN, RAGS, BONE, MOUTH, WHITE, IRIS = range(6)

body = rig.Body(sk)
rig.standard_body(body, dict(skin=SKIN, legs=SKIN, feet=SKIN, sleeves=SKIN, hands=SKIN),
                  wrist=0.022, elbow=0.033, ears=False, head_wide=0.85)
# Starved torso: narrow waist, ribs pushing the chest out, shoulder blades high.
rig.torso(body, SKIN, [("hips", -1.0, 0.12, 0.09), ("hips", 0.0, 0.14, 0.1), ("spine", 0.3, 0.115, 0.085),
                       ("spine", 0.9, 0.13, 0.1, 0.01), ("chest", 0.3, 0.165, 0.12, 0.01),
                       ("chest", 0.7, 0.18, 0.12, -0.01), ("chest", 0.95, 0.15, 0.1, -0.02), ("chest", 1.08, 0.07, 0.06)])
# A torn loincloth, ragged at the hem by a jagged lower ring.
hem = []
for k in range(2):
    body.limb([("hips", -0.6, 0.145, 0.105), ("hips", -2.8 - 0.6 * k, 0.16, 0.12)], RAGS,
              ["hips", "upper_leg_L", "upper_leg_R"], sides=10, cap0=False, cap1=False, power=3.0,
              skip=lambda j, i, k=k: i % 2 != k)
# Claws: three long curved fingers past each mitten hand.
h = body.hard
for side in ("L", "R"):
    wrist = sk.bones["lower_arm_" + side]["tail"]
    fa = sk.bones["hand_" + side]["head"] - wrist
    fa /= np.linalg.norm(fa)
    first = len(body.soft.verts)
    for k, spread in enumerate((-0.025, 0.0, 0.025)):
        base = wrist + fa * 0.1 * sk.scale + rig.FWD * spread
        mid = base + fa * 0.07 + rig.FWD * spread * 0.4
        tip = mid + fa * 0.05 + np.cross(fa, rig.FWD) * (0.03 if side == "L" else -0.03)
        body.soft.tube([(base, 0.011, 0.009), (mid, 0.008, 0.007), (tip, 0.003, 0.003)], BONE, 6, hint=rig.FWD)
    body.rigid(body.soft, first, "hand_" + side)
# The mouth: a dark gash under the nose, ringed with teeth.
first = len(h.verts)
face, up = sk.face, np.cross(sk.face, (1.0, 0, 0))
jaw = sk.along("head", 0.2) + face * 0.075 * sk.scale
h.box(jaw, (0.07, 0.02, 0.025), MOUTH, rot=np.column_stack([(1, 0, 0), -face, -up]))
for k in range(7):
    x = -0.03 + 0.01 * k
    for row in (1, -1):
        p = jaw + np.array((x, 0, 0)) + face * 0.008 + up * 0.012 * row
        h.cylinder(p, p - up * 0.014 * row + face * 0.003, 0.004, BONE, sides=4, r1=0.0005)
body.rigid(h, first, "head")
body.eyes(WHITE, IRIS, r=0.018)

rig.character("hunter", sk, body, mats)
common.export("hunter")
