# The humanoid skeleton every character shares, and the body built around it: elliptical
# rings lofted along the bones, smoothed, and weighted to the nearest bones of each part.
import math

import bpy
import numpy as np
from mathutils import Vector

import common

FWD = np.array((0.0, -1.0, 0.0))   # the character faces -Y in Blender, +Z once exported
UP = np.array((0.0, 0.0, 1.0))

JOINTS = ["root", "hips", "spine", "chest", "neck", "head", "eye_L", "eye_R",
          "shoulder_L", "upper_arm_L", "lower_arm_L", "hand_L",
          "shoulder_R", "upper_arm_R", "lower_arm_R", "hand_R",
          "upper_leg_L", "lower_leg_L", "foot_L", "toe_L",
          "upper_leg_R", "lower_leg_R", "foot_R", "toe_R"]


class Skeleton:
    """Bone head and tail points (Blender space), parents and the axis each bone's Z faces.

    Rolls are chosen so that a positive rotation about a bone's X swings it forward (arms,
    legs, spine bend, head nod) and its Z faces the way the character looks. The hands point
    from the little finger to the thumb with Z along the forearm: a gun parented to hand_R,
    built with its barrel on +Z and its top on +Y, sits in the grip."""

    def __init__(self, scale=1.0, tilt=(0, 0, 0, 0, 0), arm=1.0, leg=1.0, shoulder=0.19,
                 hip_width=0.095, arm_drop=45.0):
        s = scale
        self.scale = s
        self.bones = {}
        ankle = 0.09 * s
        hip = ankle + 0.86 * leg * s + 0.03 * s
        self.add("root", (0, 0, 0), (0, 0, 0.12 * s), None, FWD)
        p = np.array((0.0, 0.0, hip))
        for name, length, t in zip(["hips", "spine", "chest", "neck", "head"],
                                   [0.10, 0.17, 0.21, 0.10, 0.21], tilt):
            a = math.radians(t)
            d = np.array((0.0, -math.sin(a), math.cos(a)))
            parent = {"hips": "root", "spine": "hips", "chest": "spine", "neck": "chest", "head": "neck"}[name]
            self.add(name, p, p + d * length * s, parent, np.cross((1.0, 0, 0), d))
            p = p + d * length * s
        hb = self.bones["head"]
        hd = hb["tail"] - hb["head"]
        hd /= np.linalg.norm(hd)
        face = np.cross((1.0, 0, 0), hd)
        self.face = face
        for side, sx in (("L", 1), ("R", -1)):
            eye = hb["head"] + hd * 0.095 * s + face * 0.084 * s + np.array((sx * 0.032 * s, 0, 0))
            self.add("eye_" + side, eye, eye + UP * 0.025 * s, "head", FWD)
            top = self.along("chest", 0.82)
            sh0 = top + np.array((sx * 0.025 * s, 0, 0))
            sh1 = top + np.array((sx * shoulder * s, 0, 0.01 * s))
            self.add("shoulder_" + side, sh0, sh1, "chest", FWD)
            a = math.radians(arm_drop)
            d = np.array((sx * math.cos(a), 0, -math.sin(a)))
            elbow = sh1 + d * 0.29 * arm * s
            wrist = elbow + d * 0.26 * arm * s
            self.add("upper_arm_" + side, sh1, elbow, "shoulder_" + side, FWD)
            self.add("lower_arm_" + side, elbow, wrist, "upper_arm_" + side, FWD)
            palm = wrist + d * 0.05 * arm * s
            self.add("hand_" + side, palm, palm + FWD * 0.05 * s, "lower_arm_" + side, d)
            self.forearm = d
            hx = sx * hip_width * s
            knee = np.array((hx, 0, ankle + 0.43 * leg * s))
            ank = np.array((hx, 0, ankle))
            self.add("upper_leg_" + side, (hx, 0, hip - 0.03 * s), knee, "hips", FWD)
            self.add("lower_leg_" + side, knee, ank, "upper_leg_" + side, FWD)
            ball = np.array((hx, -0.13 * s, 0.03 * s))
            self.add("foot_" + side, ank, ball, "lower_leg_" + side, UP)
            self.add("toe_" + side, ball, ball + FWD * 0.07 * s, "foot_" + side, UP)

    def add(self, name, head, tail, parent, zaxis):
        self.bones[name] = dict(head=np.array(head, float), tail=np.array(tail, float),
                                parent=parent, z=np.array(zaxis, float))

    def along(self, bone, t, side=0.0, fwd=0.0, up=0.0):
        b = self.bones[bone]
        return b["head"] + (b["tail"] - b["head"]) * t + np.array((side, 0, 0)) + FWD * fwd + UP * up

    def armature(self, name="Armature"):
        arm = bpy.data.armatures.new(name)
        obj = bpy.data.objects.new(name, arm)
        bpy.context.scene.collection.objects.link(obj)
        bpy.context.view_layer.objects.active = obj
        bpy.ops.object.mode_set(mode="EDIT")
        for n in JOINTS if set(JOINTS) <= set(self.bones) else self.bones:
            b = self.bones[n]
            eb = arm.edit_bones.new(n)
            eb.head, eb.tail = Vector(b["head"]), Vector(b["tail"])
            eb.align_roll(Vector(b["z"]))
            if b["parent"]:
                eb.parent = arm.edit_bones[b["parent"]]
        bpy.ops.object.mode_set(mode="OBJECT")
        for pb in obj.pose.bones:
            pb.rotation_mode = "QUATERNION"
        return obj


class Body:
    """Two builders: a soft cage that is smoothed, and hard pieces added as they are.
    Each part remembers which bones may move it; weights fall off with distance to them."""

    def __init__(self, skel):
        self.skel = skel
        self.soft, self.hard = common.MeshBuilder(), common.MeshBuilder()
        self.parts = []

    def part(self, builder, ids, bones, power=4.0):
        self.parts.append((builder, list(ids), bones, power))

    def limb(self, profile, mat, bones, sides=8, hint=(1, 0, 0), builder=None, power=4.0, **kw):
        """profile: (bone, t, width, depth[, fwd offset, side offset, up offset])."""
        b = builder or self.soft
        rings = []
        for e in profile:
            bone, t, w, d = e[:4]
            fwd, side, up = (list(e[4:]) + [0, 0, 0])[:3]
            rings.append((self.skel.along(bone, t, side, fwd, up), w * self.skel.scale, d * self.skel.scale))
        ids = b.tube(rings, mat, sides, hint, **kw)
        self.part(b, range(ids[0], len(b.verts)), bones, power)
        return ids

    def rigid(self, builder, first, bone):
        """Everything added to builder since index first moves with one bone."""
        builder.set_weight(range(first, len(builder.verts)), bone)

    def eyes(self, white, iris, r=0.016, pupil=None):
        """Eyeballs on the eye joints. With a pupil material they are kept out of the smoothing,
        so the pupil and iris stay round discs that show where a turned eye looks."""
        for side in ("L", "R"):
            centre = self.skel.bones["eye_" + side]["head"]
            if pupil is None:
                first = len(self.soft.verts)
                self.soft.sphere(centre, r * self.skel.scale, white, rings=6, sides=8, axis=self.skel.face,
                                 front_mat=iris)
                self.rigid(self.soft, first, "eye_" + side)
            else:
                first = len(self.hard.verts)
                self.hard.eyeball(centre, r * self.skel.scale, self.skel.face, white, iris, pupil)
                self.rigid(self.hard, first, "eye_" + side)

    def _weigh(self):
        segs = {n: (b["head"], b["tail"]) for n, b in self.skel.bones.items()}
        for builder, ids, bones, power in self.parts:
            for v in ids:
                if builder.weights[v]:
                    continue
                p = np.array(builder.verts[v])
                ws = {}
                for n in bones:
                    a, b = segs[n]
                    ab = b - a
                    t = np.clip(np.dot(p - a, ab) / max(1e-9, np.dot(ab, ab)), 0, 1)
                    d = np.linalg.norm(p - (a + ab * t))
                    ws[n] = 1.0 / (d ** power + 1e-7)
                top = sorted(ws.items(), key=lambda kv: -kv[1])[:3]
                total = sum(w for _, w in top)
                builder.weights[v] = {n: w / total for n, w in top if w / total > 0.03}

    def build(self, materials, armature, levels=1, name="Body"):
        self._weigh()
        obj = self.soft.build(name, materials)
        common.subdivide(obj, levels)
        if self.hard.verts:
            hard = self.hard.build(name + "_hard", materials)
            bpy.ops.object.select_all(action="DESELECT")
            hard.select_set(True)
            obj.select_set(True)
            bpy.context.view_layer.objects.active = obj
            bpy.ops.object.join()
        obj.name = obj.data.name = name
        obj.parent = armature
        mod = obj.modifiers.new("skin", "ARMATURE")
        mod.object = armature
        return obj


# Bones each body part may follow.
TORSO = ["hips", "spine", "chest", "neck", "shoulder_L", "shoulder_R", "upper_leg_L", "upper_leg_R"]
HEAD = ["head", "neck"]
NECK = ["neck", "head", "chest"]


def arm(side):
    return ["shoulder_" + side, "upper_arm_" + side, "lower_arm_" + side]


def leg(side):
    return ["hips", "upper_leg_" + side, "lower_leg_" + side]


def foot(side):
    return ["lower_leg_" + side, "foot_" + side, "toe_" + side]


def hands(body, mat, width=0.042, length=0.11):
    """Mitten hands along the forearm, past the wrist; weighted wrist-to-palm by hand."""
    sk = body.skel
    for side in ("L", "R"):
        wrist = sk.bones["lower_arm_" + side]["tail"]
        fa = sk.bones["hand_" + side]["head"] - wrist
        fa /= np.linalg.norm(fa)
        s = sk.scale
        rings = [(wrist - fa * 0.01 * s, 0.03 * s, 0.022 * s), (wrist + fa * 0.04 * s, width * s, 0.02 * s),
                 (wrist + fa * 0.08 * s, width * s * 0.95, 0.018 * s), (wrist + fa * length * s, width * s * 0.75, 0.014 * s)]
        first = len(body.soft.verts)
        body.soft.tube(rings, mat, 8, hint=FWD)
        for v in range(first, len(body.soft.verts)):
            t = np.dot(np.array(body.soft.verts[v]) - wrist, fa)
            w = float(np.clip((t + 0.005 * s) / (0.03 * s), 0, 1))
            body.soft.weights[v] = {"hand_" + side: w, "lower_arm_" + side: 1 - w} if w < 1 else {"hand_" + side: 1.0}
        # a thumb, so the hand reads as a hand at a glance
        base = wrist + fa * 0.035 * s + FWD * 0.02 * s
        tip = base + (fa * 0.5 + FWD * 0.7) * 0.05 * s
        first = len(body.soft.verts)
        body.soft.tube([(base, 0.013 * s, 0.012 * s), (tip, 0.010 * s, 0.009 * s)], mat, 6, hint=UP)
        body.rigid(body.soft, first, "hand_" + side)


def standard_body(body, m, thighs=True, wrist=0.028, elbow=0.04, ears=True, head_wide=1.0):
    """The parts most characters share: legs, feet, arms, hands, neck and head.
    m maps part -> material index: skin, legs, feet, sleeves, hands. Without thighs only the
    shins show (under a robe); wrist and elbow widen sleeves."""
    for side in ("L", "R"):
        shin = [("lower_leg_" + side, 0.0, 0.055, 0.058), ("lower_leg_" + side, 0.3, 0.058, 0.062, -0.005),
                ("lower_leg_" + side, 0.75, 0.045, 0.047), ("lower_leg_" + side, 1.0, 0.042, 0.045)]
        thigh = [("upper_leg_" + side, -0.05, 0.085, 0.09), ("upper_leg_" + side, 0.3, 0.082, 0.085),
                 ("upper_leg_" + side, 0.75, 0.064, 0.066)]
        body.limb(thigh + shin if thighs else shin[1:], m["legs"], leg(side) + ["lower_leg_" + side],
                  cap0=not thighs)
        body.limb([("foot_" + side, -0.25, 0.045, 0.055, 0.0, 0, 0.02), ("foot_" + side, 0.0, 0.05, 0.06, 0.0, 0, -0.02),
                   ("foot_" + side, 0.6, 0.052, 0.03), ("toe_" + side, 0.8, 0.046, 0.024)],
                  m["feet"], foot(side), hint=(1, 0, 0))
        body.limb([("upper_arm_" + side, -0.1, 0.056, 0.056), ("upper_arm_" + side, 0.4, 0.048, 0.05),
                   ("upper_arm_" + side, 1.0, elbow, elbow), ("lower_arm_" + side, 0.35, max(0.042, elbow), 0.038),
                   ("lower_arm_" + side, 1.0, wrist, wrist * 0.86)], m["sleeves"], arm(side), hint=FWD,
                  cap1=wrist < 0.04)
    hands(body, m["hands"])
    body.limb([("neck", -0.3, 0.055, 0.055), ("neck", 0.5, 0.05, 0.05), ("head", 0.15, 0.055, 0.055)],
              m["skin"], NECK, cap0=False, cap1=False)
    head(body, m["skin"], head_wide, ears=ears)


def head(body, mat, wide=1.0, long=1.0, ears=True):
    sk = body.skel
    body.limb([("head", 0.05, 0.05 * wide, 0.06, 0.015), ("head", 0.18, 0.072 * wide, 0.088, 0.025),
               ("head", 0.42, 0.082 * wide, 0.108, 0.015), ("head", 0.72, 0.088 * wide, 0.108 * long, 0.0),
               ("head", 0.95, 0.068 * wide, 0.085 * long, -0.005)], mat, HEAD, hint=(1, 0, 0), bulge=1.0)
    face = sk.face
    nose0 = sk.along("head", 0.34) + face * 0.092 * sk.scale
    first = len(body.soft.verts)
    body.soft.tube([(nose0, 0.012 * sk.scale, 0.016 * sk.scale),
                    (nose0 + (face * 0.02 - UP * 0.012) * sk.scale, 0.011 * sk.scale, 0.008 * sk.scale)],
                   mat, 6, hint=(1, 0, 0))
    for sx in (1, -1) if ears else ():
        ear = sk.along("head", 0.45, sx * 0.085 * sk.scale)
        body.soft.tube([(ear, 0.02 * sk.scale, 0.008 * sk.scale),
                        (ear + np.array((sx * 0.012, 0.01, 0)) * sk.scale, 0.018 * sk.scale, 0.006 * sk.scale)],
                       mat, 6, hint=UP)
    body.rigid(body.soft, first, "head")


def torso(body, mat, rings, sides=10, cap0=True):
    """rings: (bone, t, half width, half depth, forward offset)."""
    return body.limb(rings, mat, TORSO, sides=sides, cap0=cap0, cap1=True, bulge=0.2)


def character(name, skel, body, materials, animate=True, levels=1):
    """Armature, smoothed and skinned body, the clips, and the .glb."""
    import clips
    armature = skel.armature("Armature")
    obj = body.build(materials, armature, levels)
    if animate:
        hip = skel.bones["hips"]["head"][2]
        clips.key_clips(armature, clips.clips(hip), skel.scale)
    return armature, obj


def eye_materials(iris=(0.18, 0.12, 0.08), glow=None, white=(0.85, 0.82, 0.76)):
    white = common.material("eye_white", white, rough=0.3)
    ir = common.material("iris", iris, rough=0.2, emit=glow, emit_strength=3.0 if glow else 1.0)
    return white, ir


def pupil_material(colour=(0.01, 0.01, 0.012)):
    return common.material("pupil", colour, rough=0.1)


def eye_mesh(body, materials, white, iris, pupil, r=0.016, grow=1.06):
    """The eyeball alone as the mesh "Eye", centred on the model's origin and looking forward
    (+Z once exported), at the model's scale: a level's eye objects show it and turn it. Finer
    and a little larger than the eyes on the joints, so that placed over one, and turned, it
    hides it whole, yet stays inside the closed lids."""
    b = common.MeshBuilder()
    b.eyeball((0.0, 0.0, 0.0), r * body.skel.scale * grow, (0.0, -1.0, 0.0), white, iris, pupil, sides=24, rings=10)
    return b.build("Eye", materials)


def lids(body, mat, r=0.019, open_tilt=30.0, close_by=100.0):
    """Upper lids: half shells over each eye, tipped back while open. Returns what blink()
    needs: the lids' vertex range in the hard builder and each lid's pivot."""
    h, pivots = body.hard, []
    first = len(h.verts)
    for side in ("L", "R"):
        c = body.skel.bones["eye_" + side]["head"]
        a = math.radians(open_tilt)
        axis = np.array((0.0, math.sin(a), math.cos(a)))
        side_v = np.array((1.0, 0, 0))
        other = np.cross(axis, side_v)
        start = len(h.verts)
        rings, sides, rr = 4, 10, r * body.skel.scale
        top = h.vert(c + axis * rr)
        bands = [[h.vert(c + rr * (axis * math.cos(th) + math.sin(th) * (side_v * math.cos(ph) + other * math.sin(ph))))
                  for ph in np.linspace(0, 2 * math.pi, sides, endpoint=False)]
                 for th in np.linspace(math.pi / 2 / rings, math.pi / 2, rings)]
        for i in range(sides):
            i2 = (i + 1) % sides
            h.face((top, bands[0][i], bands[0][i2]), mat)
            for j in range(rings - 1):
                h.face((bands[j][i], bands[j + 1][i], bands[j + 1][i2], bands[j][i2]), mat)
        pivots.append((range(start, len(h.verts)), c))
    body.rigid(h, first, "head")
    return pivots, math.radians(close_by)


def blink(obj, hard_count, lid_info):
    """Adds the "blink" shape key: both lids swung down over the eyes (weight 1 = closed)."""
    pivots, angle = lid_info
    offset = len(obj.data.vertices) - hard_count
    obj.shape_key_add(name="Basis", from_mix=False)
    key = obj.shape_key_add(name="blink", from_mix=False)
    ca, sa = math.cos(angle), math.sin(angle)
    for ids, c in pivots:
        for v in ids:
            p = np.array(obj.data.vertices[offset + v].co) - c
            # about the eye's sideways axis, top edge forward and down
            q = np.array((p[0], p[1] * ca - p[2] * sa, p[1] * sa + p[2] * ca))
            key.data[offset + v].co = q + c
