#!/usr/bin/env python3
"""Writes the model reader's test fixtures next to this script: a two-joint skinned strip.

In glTF's own space (right-handed, +Y up), the strip stands 2 m tall at x = 0.4..0.6 in the
z = 0 plane, facing +Z. Joint "root" sits at (0.5, 0, 0); joint "tip", its child, at 1 m up;
node "end" 1 m above "tip". Rows at y = 0 and 1 follow "root", the row at y = 2 follows "tip".
The mesh "Body" has one morph target "blink" that moves the top row 0.5 m along +x.

Clips:  bend   tip turns 0 -> 90 degrees about +Z over 1 s (LINEAR)
        lift   root rises 0 -> 1 m over 1 s (CUBICSPLINE, zero tangents)
        blink  morph weight 0, then 1 from 0.5 s (STEP)

Outputs: strip.gltf (buffer and texture as data URIs), strip.glb, and strip_external.gltf
naming strip.bin beside it. Run it again after changing it; the outputs are committed.
"""
import base64, json, math, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width, height, rgba_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Buffer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def view(self, blob):
        while len(self.data) % 4:
            self.data.append(0)
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(blob)})
        self.data += blob
        return len(self.views) - 1

    def accessor(self, fmt, kind, ctype, rows, **extra):
        blob = b"".join(struct.pack("<" + fmt, *r) for r in rows)
        a = {"bufferView": self.view(blob), "componentType": ctype, "count": len(rows), "type": kind}
        a.update(extra)
        self.accessors.append(a)
        return len(self.accessors) - 1


FLOAT, USHORT, UBYTE = 5126, 5123, 5121
b = Buffer()
positions = [(x, y, 0.0) for y in (0.0, 1.0, 2.0) for x in (0.4, 0.6)]
pos = b.accessor("3f", "VEC3", FLOAT, positions, min=[0.4, 0, 0], max=[0.6, 2, 0])
nrm = b.accessor("3f", "VEC3", FLOAT, [(0, 0, 1)] * 6)
uv = b.accessor("2f", "VEC2", FLOAT, [(x, y / 2) for (x, y, _) in positions])
joints = b.accessor("4B", "VEC4", UBYTE, [(0, 0, 0, 0)] * 4 + [(1, 0, 0, 0)] * 2)
weights = b.accessor("4f", "VEC4", FLOAT, [(1, 0, 0, 0)] * 6)
# Counter-clockwise seen from +Z, glTF's front.
idx = b.accessor("H", "SCALAR", USHORT, [(i,) for i in (0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4)])
blink_delta = b.accessor("3f", "VEC3", FLOAT, [(0, 0, 0)] * 4 + [(0.5, 0, 0)] * 2)
ibm = b.accessor("16f", "MAT4", FLOAT, [
    (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5, 0, 0, 1),
    (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5, -1, 0, 1)])
t01 = b.accessor("f", "SCALAR", FLOAT, [(0,), (1,)])
half = math.sqrt(0.5)
bend = b.accessor("4f", "VEC4", FLOAT, [(0, 0, 0, 1), (0, 0, half, half)])
lift = b.accessor("3f", "VEC3", FLOAT, [(0, 0, 0), (0.5, 0, 0), (0, 0, 0), (0, 0, 0), (0.5, 1, 0), (0, 0, 0)])
t_blink = b.accessor("f", "SCALAR", FLOAT, [(0,), (0.5,)])
w_blink = b.accessor("f", "SCALAR", FLOAT, [(0,), (1,)])

texture = png(2, 2, [[255, 255, 255, 255, 255, 0, 0, 255], [0, 255, 0, 255, 0, 0, 255, 40]])
image_view = b.view(texture)

doc = {
    "asset": {"version": "2.0", "generator": "nightwatch tests/engine/model/data/make_fixtures.py"},
    "scene": 0,
    "scenes": [{"nodes": [0, 3]}],
    "nodes": [
        {"name": "root", "translation": [0.5, 0, 0], "children": [1]},
        {"name": "tip", "translation": [0, 1, 0], "children": [2]},
        {"name": "end", "translation": [0, 1, 0]},
        {"name": "strip", "mesh": 0, "skin": 0},
    ],
    "skins": [{"name": "rig", "joints": [0, 1], "inverseBindMatrices": ibm, "skeleton": 0}],
    "meshes": [{
        "name": "Body",
        "primitives": [{
            "attributes": {"POSITION": pos, "NORMAL": nrm, "TEXCOORD_0": uv, "JOINTS_0": joints, "WEIGHTS_0": weights},
            "indices": idx, "material": 0, "targets": [{"POSITION": blink_delta}]}],
        "weights": [0],
        "extras": {"targetNames": ["blink"]},
    }],
    "materials": [{
        "name": "skin", "alphaMode": "MASK", "alphaCutoff": 0.3, "emissiveFactor": [0.1, 0, 0],
        "pbrMetallicRoughness": {"baseColorFactor": [1, 0.5, 0.25, 1], "baseColorTexture": {"index": 0},
                                 "metallicFactor": 0}}],
    "textures": [{"source": 0}],
    "images": [{"bufferView": image_view, "mimeType": "image/png"}],
    "animations": [
        {"name": "bend", "samplers": [{"input": t01, "output": bend, "interpolation": "LINEAR"}],
         "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]},
        {"name": "lift", "samplers": [{"input": t01, "output": lift, "interpolation": "CUBICSPLINE"}],
         "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]},
        {"name": "blink", "samplers": [{"input": t_blink, "output": w_blink, "interpolation": "STEP"}],
         "channels": [{"sampler": 0, "target": {"node": 3, "path": "weights"}}]},
    ],
    "bufferViews": b.views,
    "accessors": b.accessors,
}

while len(b.data) % 4:
    b.data.append(0)
data = bytes(b.data)


def write_gltf(name, uri):
    d = dict(doc, buffers=[{"byteLength": len(data), "uri": uri}])
    with open(os.path.join(HERE, name), "w") as f:
        json.dump(d, f, indent=1)
        f.write("\n")


write_gltf("strip.gltf", "data:application/octet-stream;base64," + base64.b64encode(data).decode())
write_gltf("strip_external.gltf", "strip.bin")
with open(os.path.join(HERE, "strip.bin"), "wb") as f:
    f.write(data)

text = json.dumps(dict(doc, buffers=[{"byteLength": len(data)}]), separators=(",", ":")).encode()
text += b" " * (-len(text) % 4)
glb = (struct.pack("<I", len(text)) + b"JSON" + text + struct.pack("<I", len(data)) + b"BIN\x00" + data)
with open(os.path.join(HERE, "strip.glb"), "wb") as f:
    f.write(b"glTF" + struct.pack("<II", 2, 12 + len(glb)) + glb)
