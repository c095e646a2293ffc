# Renders the cast side by side from the exported .glb files (so the picture shows what the
# game loads), each in a pose of one of its clips, into docs/cast-blender.png.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import bpy
import numpy

import common

# Debian's Blender 3.4 glTF importer still uses an alias that numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

# model, clip, frame, x position, turn (degrees about up)
CAST = [("watchman", "aim", 10, -2.6, 50), ("cultist", "walk", 8, -1.3, 15), ("hunter", "taunt", 14, 0.1, 0),
        ("ethan", "idle", 0, 1.5, -10), ("statue", None, 0, 2.8, -15)]
# model, x, y, z: the portal and the door stand behind, the pedestal carries the relic
PROPS = [("portal", -4.6, 2.0, 0.0), ("pedestal", -3.9, -0.6, 0.0), ("relic", -3.9, -0.6, 1.0),
         ("portrait", 4.1, 0.62, 2.15), ("door", 3.75, 0.6, 0.0)]
HELD = ("watchman", "pistol")       # the watchman holds the pistol in his right hand
out = common.args()[0] if common.args() else os.path.join(common.ROOT, "docs", "cast-blender.png")
if len(common.args()) > 1:      # a quick look: model:clip:frame ... side by side, no props
    CAST = [(a.split(":")[0], a.split(":")[1] or None, int(a.split(":")[2]), 1.5 * (i - (len(common.args()) - 2) / 2),
             float(os.environ.get("CAST_TURN", "0"))) for i, a in enumerate(common.args()[1:])]
    PROPS = []

common.reset()
scene = bpy.context.scene


def place(name, x, z=0.0, turn=0.0, y=0.0):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=os.path.join(common.MODELS, name + ".glb"), bone_heuristic="BLENDER")
    new = [o for o in bpy.data.objects if o not in before]
    # A loose "Eye" is for a level to place and turn; on the model its eyes are already there.
    for o in [o for o in new if o.name.startswith("Eye")]:
        new.remove(o)
        bpy.data.objects.remove(o)
    for o in new:
        if o.parent is None:
            o.location.x += x
            o.location.y += y
            o.location.z += z
            o.rotation_mode = "XYZ"
            o.rotation_euler.z += math.radians(turn)
    return new


def pose(armature, clip, frame):
    """Holds the clip's pose at frame, read straight from its curves."""
    act = [a for a in bpy.data.actions if a.name == clip or a.name.startswith(clip + "_")][-1]
    for pb in armature.pose.bones:
        pb.rotation_mode = "QUATERNION"
        for path, n in (("rotation_quaternion", 4), ("location", 3)):
            vals = list(getattr(pb, path))
            for k in range(n):
                fc = act.fcurves.find('pose.bones["%s"].%s' % (pb.name, path), index=k)
                if fc:
                    vals[k] = fc.evaluate(frame)
            setattr(pb, path, vals)
    if armature.animation_data:
        armature.animation_data.action = None
        for t in list(armature.animation_data.nla_tracks):
            armature.animation_data.nla_tracks.remove(t)


for name, clip, frame, x, turn in CAST:
    objs = place(name, x, turn=turn)
    for o in objs:
        if o.type == "MESH" and clip == "blink" and o.data.shape_keys:
            o.data.shape_keys.key_blocks["blink"].value = frame
        if o.type == "ARMATURE":
            if clip == "blink":
                o.animation_data_clear()
            elif clip:
                pose(o, clip, frame)
            elif o.animation_data:
                o.animation_data.action = None
    for a in [a for a in bpy.data.actions if a.users == 0 or a.use_fake_user]:
        bpy.data.actions.remove(a)
for name, x, y, z in PROPS:
    place(name, x, z, y=y)
armatures = [o for o in bpy.data.objects if o.type == "ARMATURE"]
if HELD and CAST[0][0] == HELD[0] and armatures:
    gun = [o for o in place(HELD[1], 0) if o.type == "MESH"][0]
    gun.parent, gun.parent_type, gun.parent_bone = armatures[0], "BONE", "hand_R"
    # bone parenting starts at the bone's tail; glTF's axes turn into Blender's by +90 about X
    gun.location = (0, -armatures[0].data.bones["hand_R"].length, 0)
    gun.rotation_euler = (math.radians(-90), 0, 0)
if os.environ.get("CAST_FLAT"):
    for m in bpy.data.materials:
        if m.node_tree:
            for l in list(m.node_tree.links):
                if l.to_socket.name == "Normal":
                    m.node_tree.links.remove(l)
for o in bpy.data.objects:
    if o.type == "MESH":        # low-poly smooth shading: keep the shadow terminator soft
        o.cycles.shadow_terminator_offset = 0.25

bpy.ops.mesh.primitive_plane_add(size=30, location=(0, 0, 0))
floor = bpy.context.active_object
floor.data.materials.append(common.material("floor", image=common.texture("render_floor", "stone", (0.08, 0.08, 0.08),
                                                                             (0.2, 0.19, 0.18), 99)))
bpy.ops.object.light_add(type="AREA", location=(2, -6, 6))
key = bpy.context.active_object
key.data.energy, key.data.size = 2500, 5
key.rotation_euler = (math.radians(50), 0, math.radians(15))
bpy.ops.object.light_add(type="POINT", location=(-4, 3, 3))
bpy.context.active_object.data.energy = 400
bpy.context.active_object.data.color = (0.6, 0.7, 1.0)
bpy.ops.object.camera_add(location=(0, -11, 1.5), rotation=(math.radians(88), 0, 0))
cam = bpy.context.active_object
cam.data.lens = 33
if os.environ.get("CAST_CAM"):      # a close look: x, z and lens of the camera
    x, z, lens = (float(v) for v in os.environ["CAST_CAM"].split(","))
    cam.location.x, cam.location.z, cam.data.lens = x, z, lens
scene.camera = cam
scene.world = bpy.data.worlds.new("night")
scene.world.use_nodes = True
scene.world.node_tree.nodes["Background"].inputs[0].default_value = (0.02, 0.025, 0.04, 1)
scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = 48
scene.cycles.use_denoising = False
scene.render.resolution_x, scene.render.resolution_y = 1800, 640
scene.render.filepath = out
scene.view_settings.view_transform = "Standard"
bpy.ops.render.render(write_still=True)
