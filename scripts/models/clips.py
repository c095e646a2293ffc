# The humanoid clips, as keyed poses. A pose names bones with Euler angles in degrees in the
# bone's own axes (positive X swings a limb forward, see rig.Skeleton), with Dir (the world
# direction a bone should point) or Frame (thumb and forearm directions of a hand), and
# "bone.loc" offsets in metres (x left, y up, z forward). Every clip keys every bone, so
# clips never inherit one another's leftovers; looping clips end on their first pose.
import math

import bpy
from mathutils import Euler, Matrix, Vector


class Dir:
    def __init__(self, x, y, z):
        self.v = Vector((x, y, z)).normalized()


class Frame:
    def __init__(self, y, z):
        self.y = Vector(y).normalized()
        z = Vector(z)
        self.z = (z - self.y * z.dot(self.y)).normalized()


def mirror(pose):
    """Copies every left-side entry to the right side."""
    out = dict(pose)
    for k, v in pose.items():
        if "_L" not in k:
            continue
        r = k.replace("_L", "_R")
        if isinstance(v, Dir):
            out[r] = Dir(-v.v.x, v.v.y, v.v.z)
        elif isinstance(v, Frame):
            out[r] = Frame((-v.y.x, v.y.y, v.y.z), (-v.z.x, v.z.y, v.z.z))
        elif k.endswith(".loc"):
            out[r] = (-v[0], v[1], v[2])
        else:
            out[r] = (v[0], -v[1], -v[2])
    return out


def merge(*poses):
    out = {}
    for p in poses:
        out.update(p)
    return out


def legs(al, kl, ar, kr, toe=0.0):
    """Thigh swings and knee bends; the feet stay level with the ground."""
    return {"upper_leg_L": (al, 0, 0), "lower_leg_L": (-kl, 0, 0), "foot_L": (kl - al + toe, 0, 0),
            "upper_leg_R": (ar, 0, 0), "lower_leg_R": (-kr, 0, 0), "foot_R": (kr - ar + toe, 0, 0)}


def arms(al, el, ar, er, side=-35):
    return {"upper_arm_L": (al, 0, side), "lower_arm_L": (el, 0, 0),
            "upper_arm_R": (ar, 0, -side), "lower_arm_R": (er, 0, 0)}


HANG = arms(0, 12, 0, 12)
GRIP = {"hand_R": Frame((0, 0, 1), (0, -1, 0))}
AIM = merge({"upper_arm_R": Dir(0.3, -1, -0.05), "lower_arm_R": Dir(0.08, -1, 0.04),
             "upper_arm_L": Dir(-0.5, -0.75, -0.45), "lower_arm_L": Dir(-0.85, -0.5, 0.12),
             "hand_L": Frame((0, 0, 1), (-0.7, -0.7, 0)), "chest": (0, 8, 0), "head": (0, -8, 0)}, GRIP)


def clips(hip_height):
    h = hip_height

    def prone(deg):
        """Root pitch about the hips instead of the feet: rotation and the offset that keeps
        the hips in place."""
        a = math.radians(deg)
        return {"root": (deg, 0, 0), "root.loc": (0, h * (1 - math.cos(a)), -h * math.sin(a))}

    walk0 = merge(legs(25, 5, -20, 18), arms(-18, 10, 18, 22), {"spine": (2, 4, 0), "hips": (0, -4, 0),
                                                                   "hips.loc": (0, -0.02, 0)})
    walk1 = merge(legs(0, 5, 12, 45), arms(0, 14, 0, 14), {"spine": (2, 0, 0), "hips.loc": (0, 0.01, 0)})
    run0 = merge(legs(42, 18, -28, 70), arms(-35, 85, 35, 80),
                 {"spine": (12, 6, 0), "hips": (0, -6, 0), "head": (-8, 0, 0), "hips.loc": (0, -0.04, 0)})
    run1 = merge(legs(5, 30, 35, 105), arms(0, 85, 0, 85), {"spine": (12, 0, 0), "head": (-8, 0, 0),
                                                            "hips.loc": (0, 0.03, 0)})
    crouch = {"spine": (28, 0, 0), "chest": (6, 0, 0), "head": (-25, 0, 0), "hips.loc": (0, -0.32, 0)}
    cr_arms = arms(35, 60, 35, 60, side=-30)
    crouch0 = merge(legs(72, 100, 42, 108), cr_arms, crouch)
    crouch1 = merge(legs(56, 100, 64, 125), cr_arms, crouch, {"hips.loc": (0, -0.30, 0)})
    climb0 = merge({"upper_arm_L": Dir(0.2, -0.35, 1), "lower_arm_L": Dir(0.05, -0.45, 1),
                    "upper_arm_R": Dir(-0.25, -0.7, 0.4), "lower_arm_R": Dir(0, -0.8, 0.9)},
                   legs(70, 100, 15, 30))
    swim_fwd, swim_down = Dir(0.15, -1, 0.1), Dir(0.15, -0.3, -1)
    swim_back, swim_over = Dir(0.25, 1, -0.1), Dir(0.5, 0.1, 0.9)
    swim = merge(prone(80), {"head": (-45, 0, 0), "neck": (-20, 0, 0)})

    def stroke(l, r, kick):
        return merge(swim, {"upper_arm_L": l, "lower_arm_L": l, "upper_arm_R": r, "lower_arm_R": r},
                     legs(kick, 15, -kick, 25))

    lie_back = merge(prone(-88), legs(8, 15, 18, 30), {"root.loc": (0, 0.13, 0), "head": (-10, 25, 0),
                     "upper_arm_L": (-25, 0, 45), "upper_arm_R": (10, 0, -60), "lower_arm_L": (30, 0, 0)})
    lie_back["root.loc"] = (0, 0.13, 0)
    face_down = merge(legs(5, 25, -5, 10), {"root": (86, 0, 0), "root.loc": (0, 0.12, 0), "spine": (0, 15, 0),
                      "head": (-10, 60, 0), "upper_arm_L": (60, 0, 30), "upper_arm_R": (20, 0, -10),
                      "lower_arm_L": (40, 0, 0)})

    return {
        "idle": [(0, HANG), (1.0, merge(arms(0, 14, 0, 14, side=-34), {"chest": (-2, 0, 0), "spine": (1, 0, 0),
                                                                       "head": (2, 0, 0)})), (2.0, HANG)],
        "look_around": [(0, HANG), (0.8, merge(HANG, {"head": (0, 45, 0), "neck": (0, 15, 0), "chest": (0, 8, 0)})),
                        (1.6, merge(HANG, {"head": (5, 40, 0), "neck": (0, 15, 0), "chest": (0, 8, 0)})),
                        (2.4, merge(HANG, {"head": (0, -45, 0), "neck": (0, -15, 0), "chest": (0, -8, 0)})),
                        (3.2, merge(HANG, {"head": (-5, -40, 0), "neck": (0, -15, 0), "chest": (0, -8, 0)})),
                        (4.0, HANG)],
        "walk": [(0, walk0), (0.25, walk1), (0.5, mirror_gait(walk0)), (0.75, mirror_gait(walk1)), (1.0, walk0)],
        "run": [(0, run0), (0.167, run1), (0.333, mirror_gait(run0)), (0.5, mirror_gait(run1)), (0.667, run0)],
        "crouch_walk": [(0, crouch0), (0.3, crouch1), (0.6, mirror_gait(crouch0)), (0.9, mirror_gait(crouch1)),
                        (1.2, crouch0)],
        "aim": [(0, AIM), (1.0, merge(AIM, {"chest": (2, 8, 0), "spine": (1, 0, 0)})), (2.0, AIM)],
        "shoot": [(0, AIM), (0.05, merge(AIM, {"upper_arm_R": Dir(0.3, -1, 0.15), "lower_arm_R": Dir(0.08, -1, 0.4),
                                               "chest": (-5, 8, 0), "hips.loc": (0, 0, -0.02)})), (0.3, AIM)],
        "reload": [(0, AIM),
                   (0.4, merge(AIM, {"upper_arm_R": Dir(0.15, -0.45, -0.9), "lower_arm_R": Dir(0.6, -1, 0.25),
                                     "hand_R": Frame((0, 0, 1), (0.6, -1, 0.25)),
                                     "upper_arm_L": Dir(0.1, 0.15, -1), "lower_arm_L": Dir(-0.2, -0.8, -0.4),
                                     "head": (25, -5, 0)})),
                   (0.9, merge(AIM, {"upper_arm_R": Dir(0.15, -0.45, -0.9), "lower_arm_R": Dir(0.6, -1, 0.25),
                                     "hand_R": Frame((0, 0, 1), (0.6, -1, 0.25)),
                                     "upper_arm_L": Dir(-0.1, -0.5, -0.9), "lower_arm_L": Dir(-0.8, -0.7, 0.1),
                                     "head": (25, -5, 0)})),
                   (1.3, merge(AIM, {"upper_arm_R": Dir(0.15, -0.45, -0.9), "lower_arm_R": Dir(0.6, -1, 0.35),
                                     "hand_R": Frame((0, 0, 1), (0.6, -1, 0.35)),
                                     "upper_arm_L": Dir(-0.1, -0.5, -0.8), "lower_arm_L": Dir(-0.8, -0.7, 0.3),
                                     "head": (22, -5, 0)})),
                   (1.7, AIM), (2.0, AIM)],
        "taunt": [(0, HANG),
                  (0.4, mirror({"upper_arm_L": Dir(0.75, -0.3, 0.6), "lower_arm_L": Dir(0.5, -0.3, 0.85),
                                "chest": (-12, 0, 0), "head": (-22, 0, 0)})),
                  (0.8, mirror({"upper_arm_L": Dir(0.8, -0.4, 0.35), "lower_arm_L": Dir(0.6, -0.5, 0.6),
                                "chest": (-8, 0, 0), "head": (-12, 0, 0)})),
                  (1.2, mirror({"upper_arm_L": Dir(0.75, -0.3, 0.6), "lower_arm_L": Dir(0.5, -0.3, 0.85),
                                "chest": (-12, 0, 0), "head": (-22, 0, 0)})),
                  (1.7, HANG), (2.0, HANG)],
        "hit_front": [(0, HANG), (0.08, merge(arms(-20, 30, -25, 35, side=-25),
                                              {"spine": (-14, 0, 0), "chest": (-10, 0, 0), "head": (-18, 0, 0),
                                               "hips.loc": (0, 0, -0.05)})), (0.5, HANG)],
        "hit_back": [(0, HANG), (0.08, merge(arms(25, 30, 20, 35, side=-25),
                                             {"spine": (16, 0, 0), "chest": (10, 0, 0), "head": (20, 0, 0),
                                              "hips.loc": (0, 0, 0.05)})), (0.5, HANG)],
        "death_1": [(0, HANG),
                    (0.25, merge(legs(12, 30, 12, 30), arms(-20, 40, -10, 30, side=-20),
                                 {"spine": (-12, 0, 0), "head": (-15, 0, 0), "hips.loc": (0, -0.1, 0)})),
                    (0.7, merge(lie_back, {"root": (-50, 0, 0), "root.loc": (0, 0.05, 0)})),
                    (1.0, lie_back), (1.2, merge(lie_back, {"head": (-5, 30, 0)}))],
        "death_2": [(0, HANG),
                    (0.3, merge(legs(15, 35, 5, 20), arms(30, 60, 35, 70, side=-30),
                                {"spine": (28, 0, 0), "chest": (10, 0, 0), "head": (20, 0, 0),
                                 "hips.loc": (0, -0.08, 0)})),
                    (0.6, merge(legs(20, 45, 10, 30), arms(30, 50, 40, 60, side=-25),
                                {"root": (25, 0, 0), "spine": (20, 10, 0), "hips.loc": (0, -0.08, 0)})),
                    (1.2, face_down), (1.5, merge(face_down, {"head": (-5, 65, 0)}))],
        "jump": [(0, HANG),
                 (0.15, merge(legs(45, 85, 45, 85), arms(-40, 20, -40, 20), {"spine": (20, 0, 0),
                                                                              "hips.loc": (0, -0.17, 0)})),
                 (0.3, merge(legs(0, 0, 0, 0, toe=-30), arms(110, 20, 110, 20, side=-20), {"spine": (-5, 0, 0)})),
                 (0.55, merge(legs(55, 80, 45, 90), arms(40, 40, 40, 40), {"spine": (10, 0, 0)})),
                 (0.8, merge(legs(20, 35, 20, 35), arms(15, 25, 15, 25), {"hips.loc": (0, -0.05, 0)}))],
        "climb": [(0, climb0), (0.6, mirror_gait(climb0)), (1.2, climb0)],
        "swim": [(0, stroke(swim_fwd, swim_back, 15)), (0.4, stroke(swim_down, swim_over, -15)),
                 (0.8, stroke(swim_back, swim_fwd, 15)), (1.2, stroke(swim_over, swim_down, -15)),
                 (1.6, stroke(swim_fwd, swim_back, 15))],
        "fall": [(0, merge(legs(30, 60, 5, 30), arms(-30, 30, 30, 50, side=40), {"spine": (-8, 0, 0),
                                                                                  "head": (-10, 0, 0)})),
                 (0.4, merge(legs(5, 30, 30, 60), arms(30, 50, -30, 30, side=55), {"spine": (-8, 0, 0),
                                                                                    "head": (-10, 0, 0)})),
                 (0.8, merge(legs(30, 60, 5, 30), arms(-30, 30, 30, 50, side=40), {"spine": (-8, 0, 0),
                                                                                    "head": (-10, 0, 0)}))],
    }


def mirror_gait(pose):
    """The other half of a cycle: left and right swap, twists reverse."""
    out = {}
    for k, v in pose.items():
        if "_L" in k:
            k2 = k.replace("_L", "_R")
        elif "_R" in k:
            k2 = k.replace("_R", "_L")
        else:
            k2 = k
        if isinstance(v, Dir):
            out[k2] = Dir(-v.v.x, v.v.y, v.v.z)
        elif isinstance(v, Frame):
            out[k2] = Frame((-v.y.x, v.y.y, v.y.z), (-v.z.x, v.z.y, v.z.z))
        elif k.endswith(".loc"):
            out[k2] = (-v[0], v[1], v[2])
        else:
            out[k2] = (v[0], -v[1], -v[2])
    return out


def solve(arm_obj, pose, scale):
    """Local rotations (and locations) of every bone for one pose."""
    rest = {b.name: b.matrix_local.to_3x3() for b in arm_obj.data.bones}
    world, out = {}, {}
    for b in arm_obj.data.bones:       # parents come before their children
        n = b.name
        p = b.parent.name if b.parent else None
        base = (world[p] @ rest[p].inverted() @ rest[n]) if p else rest[n]
        v = pose.get(n)
        if isinstance(v, Dir):
            local = Vector((0, 1, 0)).rotation_difference(base.inverted() @ v.v).to_matrix()
        elif isinstance(v, Frame):
            target = Matrix((v.y.cross(v.z), v.y, v.z)).transposed()
            local = base.inverted() @ target
        elif v is not None:
            local = Euler([math.radians(a) for a in v], "XYZ").to_matrix()
        else:
            local = Matrix.Identity(3)
        world[n] = base @ local
        loc = pose.get(n + ".loc", (0, 0, 0))
        out[n] = (local.to_quaternion(), Vector(loc) * scale)
    return out


def key_clips(arm_obj, clip_table, scale, fps=30):
    arm_obj.animation_data_create()
    for name, keys in clip_table.items():
        action = bpy.data.actions.new(name)
        action.use_fake_user = True
        arm_obj.animation_data.action = action
        last = {}
        for t, pose in keys:
            frame = round(t * fps)
            for n, (q, loc) in solve(arm_obj, pose, scale).items():
                if n in last and last[n].dot(q) < 0:
                    q.negate()      # stay on the near hemisphere so keys blend the short way
                last[n] = q
                pb = arm_obj.pose.bones[n]
                pb.rotation_quaternion = q
                pb.location = loc
                pb.keyframe_insert("rotation_quaternion", frame=frame)
                pb.keyframe_insert("location", frame=frame)
        action.frame_range = (0, round(keys[-1][0] * fps))
    arm_obj.animation_data.action = bpy.data.actions["idle"]
    for pb in arm_obj.pose.bones:
        pb.rotation_quaternion = (1, 0, 0, 0)
        pb.location = (0, 0, 0)
