#!/usr/bin/env python3
# Checks every .glb in content/models against what the engine's reader expects: the joint
# names, clip names, blink morph targets, triangle budgets, facing and the hand's axes.
# Plain Python, no Blender: run by scripts/make-models last, or by hand.
import json
import math
import os
import struct
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "content", "models")

JOINTS = ["root", "hips", "spine", "chest", "neck", "head", "eye_L", "eye_R",
          "shoulder_L", "upper_arm_L", "lower_arm_L", "hand_L",
          "shoulder_R", "upper_arm_R", "lower_arm_R", "hand_R",
          "upper_leg_L", "lower_leg_L", "foot_L", "toe_L",
          "upper_leg_R", "lower_leg_R", "foot_R", "toe_R"]
CLIPS = ["idle", "look_around", "walk", "run", "crouch_walk", "aim", "shoot", "reload", "taunt",
         "hit_front", "hit_back", "death_1", "death_2", "jump", "climb", "swim", "fall"]
ARM_CLIPS = ["idle", "walk_sway", "fire", "reload", "switch_in", "switch_out", "silencer_on",
             "silencer_off", "throw"]
HUMANOIDS = ["watchman", "cultist", "hunter", "ethan", "statue"]
PROPS = ["pistol", "silencer", "revolver", "smg", "grenade", "flare", "key", "relic", "pedestal",
         "radio", "mine", "tripwire", "door", "portal"]
ALL = HUMANOIDS + ["portrait", "arms"] + PROPS
LOOPS = ["idle", "look_around", "walk", "run", "crouch_walk", "aim", "climb", "swim", "fall",
         "walk_sway"]


def load(path):
    data = open(path, "rb").read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF" and version == 2 and length == len(data), "not a binary glTF 2.0 file"
    jlen, jtype = struct.unpack_from("<I4s", data, 12)
    assert jtype == b"JSON"
    doc = json.loads(data[20:20 + jlen])
    off = 20 + jlen
    blen, btype = struct.unpack_from("<I4s", data, off)
    assert btype == b"BIN\x00"
    return doc, data[off + 8:off + 8 + blen]


def accessor(doc, binary, i):
    a = doc["accessors"][i]
    v = doc["bufferViews"][a["bufferView"]]
    n = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[a["type"]]
    fmt = {5126: "f", 5125: "I", 5123: "H", 5121: "B"}[a["componentType"]]
    size = struct.calcsize(fmt)
    stride = v.get("byteStride", size * n)
    base = v.get("byteOffset", 0) + a.get("byteOffset", 0)
    return [struct.unpack_from("<%d%s" % (n, fmt), binary, base + k * stride) for k in range(a["count"])]


def quat_rotate(q, v):
    x, y, z, w = q
    ix, iy, iz = w * v[0] + y * v[2] - z * v[1], w * v[1] + z * v[0] - x * v[2], w * v[2] + x * v[1] - y * v[0]
    iw = -x * v[0] - y * v[1] - z * v[2]
    return (ix * w + iw * -x + iy * -z - iz * -y, iy * w + iw * -y + iz * -x - ix * -z,
            iz * w + iw * -z + ix * -y - iy * -x)


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def world_rest(doc):
    """World rotation and position of every node in the rest pose."""
    parent = {}
    for i, n in enumerate(doc["nodes"]):
        for c in n.get("children", []):
            parent[c] = i
    out = {}

    def get(i):
        if i in out:
            return out[i]
        n = doc["nodes"][i]
        r, t = tuple(n.get("rotation", (0, 0, 0, 1))), tuple(n.get("translation", (0, 0, 0)))
        if i in parent:
            pr, pt = get(parent[i])
            rt = quat_rotate(pr, t)
            out[i] = (quat_mul(pr, r), tuple(a + b for a, b in zip(pt, rt)))
        else:
            out[i] = (r, t)
        return out[i]

    for i in range(len(doc["nodes"])):
        get(i)
    return out


def check(name, problems):
    path = os.path.join(MODELS, name + ".glb")
    if not os.path.exists(path):
        problems.append("%s: missing" % name)
        return
    doc, binary = load(path)
    nodes = doc["nodes"]
    names = {n.get("name"): i for i, n in enumerate(nodes)}
    tris, verts, lo, hi = 0, 0, [1e9] * 3, [-1e9] * 3
    morphs = {}
    for mi, m in enumerate(doc.get("meshes", [])):
        morphs[m.get("name")] = m.get("extras", {}).get("targetNames", [])
        for p in m["primitives"]:
            tris += doc["accessors"][p["indices"]]["count"] // 3
            pos = doc["accessors"][p["attributes"]["POSITION"]]
            verts += pos["count"]
            lo = [min(a, b) for a, b in zip(lo, pos["min"])]
            hi = [max(a, b) for a, b in zip(hi, pos["max"])]
    anims = [a.get("name") for a in doc.get("animations", [])]
    size = os.path.getsize(path)
    line = "%-9s %7.0f KB %6d tris  box %s..%s" % (name, size / 1024, tris, [round(v, 2) for v in lo],
                                                  [round(v, 2) for v in hi])
    err = lambda msg: problems.append("%s: %s" % (name, msg))
    skin_joints = set()
    for s in doc.get("skins", []):
        skin_joints |= {nodes[j]["name"] for j in s["joints"]}
    if name in HUMANOIDS:
        if tris > 8000:
            err("%d triangles, over the 8000 budget" % tris)
        if len(doc.get("skins", [])) != 1:
            err("wants exactly one skin")
        missing = [j for j in JOINTS if j not in skin_joints]
        if missing:
            err("joints missing: %s" % missing)
        if "Body" not in morphs:
            err("no mesh named Body")
        height = hi[1] - lo[1]
        if not 1.6 < height < 2.1:
            err("height %.2f m" % height)
        rest = world_rest(doc)
        eye, head = rest[names["eye_L"]][1], rest[names["head"]][1]
        if eye[2] <= head[2]:
            err("eyes are not in front of the head: the character should face +Z")
        if eye[0] <= 0:
            err("eye_L is not on +X, the character's left when facing +Z")
        fwd = quat_rotate(rest[names["eye_L"]][0], (0, 0, 1))
        if fwd[2] < 0.95:
            err("eye_L's +Z axis is %s, not forward" % [round(v, 2) for v in fwd])
        barrel = quat_rotate(rest[names["hand_R"]][0], (0, 0, 1))
        forearm = [a - b for a, b in zip(rest[names["hand_R"]][1], rest[names["lower_arm_R"]][1])]
        fl = math.sqrt(sum(c * c for c in forearm))
        if sum(a * b / fl for a, b in zip(barrel, forearm)) < 0.95:
            err("hand_R's +Z does not run along the forearm")
    if name in HUMANOIDS and name != "statue":
        missing = [c for c in CLIPS if c not in anims]
        if missing:
            err("clips missing: %s" % missing)
    if name == "arms":
        if "Arms" not in morphs:
            err("no mesh named Arms")
        if "hand_R" not in skin_joints:
            err("no hand_R joint")
        missing = [c for c in ARM_CLIPS if c not in anims]
        if missing:
            err("clips missing: %s" % missing)
    for a in doc.get("animations", []):
        length = max(doc["accessors"][smp["input"]]["max"][0] for smp in a["samplers"])
        if not 0.2 <= length <= 6.0:
            err("clip %s lasts %.2f s" % (a["name"], length))
        for ch in a["channels"]:
            if ch["target"]["path"] == "rotation" and a["name"] in LOOPS:
                smp = a["samplers"][ch["sampler"]]
                vals = accessor(doc, binary, smp["output"])
                d = abs(sum(x * y for x, y in zip(vals[0], vals[-1])))
                if d < 0.9995:
                    err("clip %s does not loop on %s" % (a["name"], nodes[ch["target"]["node"]]["name"]))
                    break
    if name in ("statue", "portrait"):
        mesh = "Body" if name == "statue" else "Face"
        if "blink" not in morphs.get(mesh, []):
            err("mesh %s has no blink morph target" % mesh)
        for j in ("eye_L", "eye_R"):
            if j not in skin_joints:
                err("no %s joint" % j)
        # The loose eyeball a level turns: centred on the origin, its pupil at the front (+Z).
        eye = next((m for m in doc.get("meshes", []) if m.get("name") == "Eye"), None)
        if eye is None:
            err("no Eye mesh")
        else:
            mats = doc.get("materials", [])
            fronts = {mats[p["material"]].get("name"): doc["accessors"][p["attributes"]["POSITION"]]["min"][2]
                      for p in eye["primitives"] if "material" in p}
            if fronts.get("pupil", -1) <= 0:
                err("the Eye mesh's pupil is not at its front (+Z)")
    if name in PROPS and tris > 4000:
        err("%d triangles for a prop" % tris)
    if not doc.get("materials"):
        err("no materials")
    print(line + ("  clips %d" % len(anims) if anims else ""))
    return size


def main():
    names = sys.argv[1:] or ALL
    problems = []
    total = sum(check(n, problems) or 0 for n in names)
    print("total %.1f MB" % (total / 1048576))
    for p in problems:
        print("PROBLEM", p)
    print("%d passed, %d failed" % (len(names) - len({p.split(":")[0] for p in problems}),
                                   len({p.split(":")[0] for p in problems})))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
