# The player's first-person arms: jacket sleeves and hands, with the camera at the origin
# looking along +Z once exported. The rest pose holds a pistol: the right forearm points
# straight ahead so a gun parented to hand_R looks where the camera looks.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import clips
import common
import rig
from clips import Dir

common.reset()
sk = rig.Skeleton()
sk.bones = {}
sk.add("root", (0, 0, 0), (0, -0.1, 0), None, (0, 0, 1))
for side, sh, el, wr in (("R", (-0.2, 0.12, -0.25), (-0.15, -0.17, -0.13), (-0.14, -0.4, -0.12)),
                         ("L", (0.2, 0.12, -0.25), (0.1, -0.15, -0.2), (-0.06, -0.37, -0.165))):
    sh, el, wr = np.array(sh), np.array(el), np.array(wr)
    d = (wr - el) / np.linalg.norm(wr - el)
    sk.add("upper_arm_" + side, sh, el, "root", (0, 0, 1))
    sk.add("lower_arm_" + side, el, wr, "upper_arm_" + side, (0, 0, 1))
    palm = wr + d * 0.05
    up = np.array((0, 0, 1.0)) - d * d[2]
    sk.add("hand_" + side, palm, palm + up / np.linalg.norm(up) * 0.05, "lower_arm_" + side, d)
sk.forearm = None

skin = common.material("skin", image=common.texture("skin_player", "skin", (0.58, 0.40, 0.30), (0.76, 0.57, 0.45), 71))
sleeve = common.material("sleeve", image=common.texture("cloth_brown", "cloth", (0.10, 0.07, 0.05), (0.28, 0.2, 0.13), 72),
                         normal=common.normal_map("cloth_brown_n", "cloth", 72, 1.0))
mats = [skin, sleeve]
SKIN, SLEEVE = range(2)

body = rig.Body(sk)
for side in ("L", "R"):
    body.limb([("upper_arm_" + side, 0.0, 0.06, 0.06), ("upper_arm_" + side, 0.6, 0.052, 0.054),
               ("upper_arm_" + side, 1.0, 0.046, 0.046), ("lower_arm_" + side, 0.4, 0.045, 0.042),
               ("lower_arm_" + side, 0.92, 0.038, 0.036), ("lower_arm_" + side, 1.0, 0.034, 0.032)], SLEEVE,
              ["upper_arm_" + side, "lower_arm_" + side], hint=(0, 0, 1))
rig.hands(body, SKIN)
armature = sk.armature("Armature")
body.build(mats, armature, name="Arms")

REST = {}
low = {"root": (-55, 0, 0), "root.loc": (0, 0, -0.18)}
lh_away = {"lower_arm_L": Dir(0.4, -0.2, -1), "upper_arm_L": Dir(0.2, -0.3, -1)}
# Fitting a silencer: the gun turns left and the left hand reaches along it to the muzzle.
lh_muzzle = {"upper_arm_L": Dir(-0.1, -0.95, 0.2), "lower_arm_L": Dir(-0.05, -0.95, 0.3),
             "root": (4, 0, 25), "root.loc": (0, 0, 0.02)}
table = {
    "idle": [(0, REST), (1.0, {"root": (0.6, 0, 0), "root.loc": (0, 0, -0.004)}), (2.0, REST)],
    "walk_sway": [(0, REST), (0.25, {"root": (0, 0, 1.5), "root.loc": (0.012, 0, -0.01)}), (0.5, REST),
                  (0.75, {"root": (0, 0, -1.5), "root.loc": (-0.012, 0, -0.01)}), (1.0, REST)],
    "fire": [(0, REST), (0.04, {"root": (7, 0, 0), "root.loc": (0, -0.035, 0.006)}), (0.25, REST)],
    "reload": [(0, REST), (0.3, {"root": (-6, 30, 8), "root.loc": (0, 0, 0.03)}),
               (0.6, clips.merge(lh_away, {"root": (-6, 30, 8), "root.loc": (0, 0, 0.03)})),
               (1.0, {"root": (-4, 30, 8), "root.loc": (0, 0, 0.03)}),
               (1.15, {"root": (-2, 26, 6), "root.loc": (0, 0, 0.025)}), (1.6, REST)],
    "switch_in": [(0, low), (0.45, REST)],
    "switch_out": [(0, REST), (0.45, low)],
    "silencer_on": [(0, REST), (0.35, dict(lh_muzzle)),
                    (0.7, clips.merge(lh_muzzle, {"hand_L": (0, 40, 0)})),
                    (0.9, clips.merge(lh_muzzle, {"hand_L": (0, -40, 0)})),
                    (1.1, dict(lh_muzzle)), (1.5, REST)],
    "silencer_off": [(0, REST), (0.35, dict(lh_muzzle)),
                     (0.6, clips.merge(lh_muzzle, {"hand_L": (0, -40, 0)})),
                     (0.9, clips.merge(lh_away, {"root": (4, 0, 25), "root.loc": (0, 0, 0.02)})), (1.5, REST)],
    "throw": [(0, REST), (0.3, {"upper_arm_R": Dir(-0.3, 0.5, 0.6), "lower_arm_R": Dir(-0.1, 0.1, 1),
                                "root": (-10, 0, 0)}),
              (0.5, {"upper_arm_R": Dir(-0.1, -1, 0.3), "lower_arm_R": Dir(0, -1, -0.1), "root": (5, 0, 0)}),
              (0.9, REST)],
}
clips.key_clips(armature, table, 1.0)
common.export("arms")
