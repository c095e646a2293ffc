# The statue: a veiled stone mourner with her hands joined, on a low base. She never moves,
# but her stone eyes do, dull red irises round black pupils, and she blinks ("blink" shape key on
# Body); the mesh "Eye" is one eyeball alone, for a level's turning eye objects to show over hers.
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import bpy
import numpy as np

import clips
import common
import rig

common.reset()
sk = rig.Skeleton(scale=1.0, tilt=(0, 2, 4, 6, 0), shoulder=0.17)
stone = common.material("stone", image=common.texture("stone_grey", "stone", (0.30, 0.30, 0.28), (0.62, 0.61, 0.57), 51),
                        normal=common.normal_map("stone_grey_n", "stone", 51, 4.0), rough=0.9)
dark = common.material("stone_dark", image=common.texture("stone_dark", "stone", (0.12, 0.12, 0.11), (0.3, 0.3, 0.28), 52))
iris = common.material("iris", (0.3, 0.03, 0.02), rough=0.2, emit=(0.5, 0.04, 0.02))
mats = [stone, dark, iris, rig.pupil_material()]
STONE, DARK, IRIS, PUPIL = range(4)

body = rig.Body(sk)
rig.standard_body(body, dict(skin=STONE, legs=STONE, feet=STONE, sleeves=STONE, hands=STONE),
                  thighs=False, wrist=0.05, elbow=0.05, ears=False, head_wide=0.92)
gown = ["hips", "spine", "chest", "neck", "upper_leg_L", "upper_leg_R", "lower_leg_L", "lower_leg_R"]
body.limb([("hips", -9.3, 0.27, 0.24), ("hips", -7.0, 0.22, 0.19), ("hips", -3.0, 0.19, 0.15),
           ("hips", 0.5, 0.16, 0.12), ("spine", 0.6, 0.15, 0.11, 0.005), ("chest", 0.3, 0.165, 0.12, 0.012),
           ("chest", 0.65, 0.175, 0.125), ("chest", 0.9, 0.155, 0.1), ("chest", 1.05, 0.08, 0.07)],
          STONE, gown, sides=12, power=2.5, cap0=True, bulge=0.1)
veil = [("neck", -0.3, 0.17, 0.15, -0.02), ("head", 0.05, 0.115, 0.125, -0.01), ("head", 0.45, 0.108, 0.128, -0.005),
        ("head", 0.8, 0.105, 0.122, -0.01), ("head", 1.05, 0.08, 0.095, -0.02)]
body.limb(veil, STONE, rig.HEAD + ["chest"], sides=10, cap0=False, bulge=0.7,
          skip=lambda j, i: 1 <= j <= 3 and i in (6, 7, 8))
body.limb([(b, t, w - 0.01, d - 0.01, f) for b, t, w, d, f in veil], DARK, rig.HEAD + ["chest"], sides=10,
          cap0=False, bulge=0.7, skip=lambda j, i: 1 <= j <= 3 and i in (6, 7, 8), flip=True)
body.eyes(STONE, IRIS, r=0.016, pupil=PUPIL)
lid_info = rig.lids(body, STONE, r=0.0185)
first = len(body.hard.verts)
body.hard.box((0, 0, 0.025), (0.72, 0.72, 0.05), DARK)
body.rigid(body.hard, first, "root")
hard_count = len(body.hard.verts)

armature, obj = rig.character("statue", sk, body, mats, animate=False)

# Her pose: hands joined before the chest, baked into the rest pose (she has no clips).
prayer = clips.mirror({"upper_arm_L": clips.Dir(0.05, -0.45, -1), "lower_arm_L": clips.Dir(-0.55, -0.75, 0.55),
                       "upper_leg_L": (3, 0, 0)})
for n, (q, loc) in clips.solve(armature, prayer, 1.0).items():
    armature.pose.bones[n].rotation_quaternion = q
bpy.context.view_layer.objects.active = obj
bpy.ops.object.modifier_apply(modifier="skin")
bpy.context.view_layer.objects.active = armature
bpy.ops.object.mode_set(mode="POSE")
bpy.ops.pose.select_all(action="SELECT")
bpy.ops.pose.armature_apply()
bpy.ops.object.mode_set(mode="OBJECT")
mod = obj.modifiers.new("skin", "ARMATURE")
mod.object = armature
rig.blink(obj, hard_count, lid_info)
rig.eye_mesh(body, mats, STONE, IRIS, PUPIL)
common.export("statue", morph_normals=True)
