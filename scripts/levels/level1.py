"""Level 1, the house: a hall running north (+z) from the front door to the cellar gate.

  z  0..4   the entrance, where the intro camera lands; a quest point tells of the locked door
  z  6      Ethan, a friend who follows when used
  z  7..13  a side room to the east (x 3..9) with the cellar key on a pedestal
  z 15      the cellar door, locked until the key is picked up, behind a locked barrier
  z 18      a save point
  z 21      a portrait whose eyes look around and blink
  z 25      a jump scare
  z 43      the exit portal to level 2
"""
from common import (GOLD, RED, WOOD, box, call, ceiling, clip, comp, door_frame, floor, lamp, look, model, ref,
                    shown_as, tint, touch_events, trim, wall, zone)
from level_common import base, cue, toast, save_zone, story_line, voice_source


def scene():
    # The intro flies down the hall under its ceiling; each leg keeps the length it had when it
    # came over the roof, so the fly-in lasts as long as before.
    objs = base(spawn_z=1, intro_points=[[0, 3.4, 40.5917], [-0.8213, 3.2, 24], [2, 3, 8]], ambience_index=0,
                portal_at=[0, 43], destination="Level2")
    objs += [
        floor("hall_floor", -3, 3, -2, 46, name="HallFloor", surface="planks"),
        floor("side_floor", 3, 9, 7, 13, name="SideRoomFloor", surface="planks"),
        wall("wall_w", -3.5, -3, -2, 46, name="WestWall", surface="wallpaper"),
        wall("wall_e1", 3, 3.5, -2, 7, name="EastWallSouth", surface="wallpaper"),
        wall("wall_e2", 3, 3.5, 13, 46, name="EastWallNorth", surface="wallpaper"),
        wall("side_s", 3, 9.5, 6.5, 7, name="SideRoomSouthWall", surface="wallpaper"),
        wall("side_n", 3, 9.5, 13, 13.5, name="SideRoomNorthWall", surface="wallpaper"),
        wall("side_e", 9, 9.5, 7, 13, name="SideRoomEastWall", surface="wallpaper"),
        wall("wall_s", -3.5, 3.5, -2.5, -2, name="FrontWall", surface="wallpaper"),
        wall("wall_n", -3.5, 3.5, 46, 46.5, name="BackWall", surface="wallpaper"),
        # The house is closed over.
        ceiling("hall_ceiling", -3.5, 3.5, -2.5, 46.5, name="HallCeiling"),
        ceiling("side_ceiling", 3.5, 9.5, 6.5, 13.5, name="SideRoomCeiling"),
        # The side room's doorway: a frame, and the wall over it down to the lintel.
        look("side_header", [3.25, 3.76, 10], [0.5, 0.48, 6], "wallpaper", name="SideRoomDoorHeader"),
    ]
    objs += door_frame("side_door", [3.25, 0, 10], 5.88, 3.4, along="z", name="SideRoomDoorFrame")
    objs += door_frame("cellar_frame", [0, 0, 15], 5.88, 3.1, name="CellarDoorFrame")
    objs.append(look("cellar_header", [0, 3.6, 15], [6, 0.8, 0.3], "wallpaper", name="CellarDoorHeader"))
    for id_, rect_, face in [("wall_w", (-3.5, -3, -2, 46), "x+"), ("wall_e1", (3, 3.5, -2, 7), "x-"),
                             ("wall_e2", (3, 3.5, 13, 46), "x-"), ("wall_s", (-3, 3, -2.5, -2), "z+"),
                             ("wall_n", (-3, 3, 46, 46.5), "z-"), ("side_s", (3.5, 9, 6.5, 7), "z+"),
                             ("side_n", (3.5, 9, 13, 13.5), "z-"), ("side_e", (9, 9.5, 7, 13), "x-")]:
        objs += trim(id_ + "_trim", *rect_, face)
    objs += [
        # Lights: flickering lamps down the hall, a blinking warning light at the door.
        lamp("lamp1", [0, 3.5, 4], name="HallLamp1", extra=[{"type": "Lightflicker"}]),
        lamp("lamp2", [6, 3.5, 10], name="SideRoomLamp", extra=[{"type": "Lightflicker", "minFlickerIntensity": 0.8,
                                                                 "maxFlickerIntensity": 1.6}]),
        lamp("lamp3", [0, 3.5, 21], name="HallLamp2", extra=[{"type": "Lightflicker"}]),
        lamp("lamp4", [0, 3.5, 36], name="HallLamp3", color=(0.7, 0.8, 1, 1), extra=[{"type": "Lightflicker"}]),
        lamp("warning", [2.5, 3.2, 14.5], color=(1, 0.2, 0.1, 1), intensity=2, range_=7, name="WarningLight",
             extra=[{"type": "Blinking_light", "lights": [comp("warning", "Light")]}]),
    ]
    # The story: subtitles on their own canvas, voice lines on their own sources.
    objs += [
        {"id": "story", "name": "Story", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
            {"id": "subs", "name": "Subtitles", "components": [{"type": "SubtitleDisplay"}], "children": [
                story_line("sub_door", "The door is locked. There must be a key somewhere in this house."),
                story_line("sub_key", "A key. Now I can open the cellar door."),
                story_line("sub_scare", "What was that?!")]},
            story_line("locked_msg", "Locked. Find the key.")]},
        {"id": "voices", "name": "Voices", "children": [
            voice_source("vo_door", "voice/quest_door", "VoiceDoor"),
            voice_source("vo_key", "voice/quest_key", "VoiceKey"),
            voice_source("vo_locked", "voice/locked", "VoiceLocked")]},
        {"id": "cues", "name": "SubtitleCues", "children": [
            cue("cue_key", "sub_key", "vo_key", 3),
            cue("cue_scare", "sub_scare", None, 2)]},
        {"id": "sounds", "name": "Sounds", "children": [
            {"id": "snd_pickup", "name": "Pickup", "components": [{"type": "AudioSource", "clip": clip("pickup")}]},
            {"id": "snd_locked", "name": "LockedRattle",
             "components": [{"type": "AudioSource", "clip": clip("door_locked")}]},
            {"id": "snd_scare", "name": "Scare", "components": [{"type": "AudioSource", "clip": clip("scare")}]}]},
        zone("quest_door", [0, 1.5, 4], [6, 3, 1], [
            {"type": "PickupOnTouch"},
            {"type": "QuestInteract", "textObject": ref("sub_door"), "TextParentObject": ref("subs"),
             "VoiceOverAudioParentObject": ref("voices"), "VoiceOverAudioSource": comp("vo_door", "AudioSource"),
             "waitTime": 4}], name="QuestDoor"),
    ]
    # Ethan waits by the west wall, facing the entrance.
    objs.append({"id": "ethan", "template": "npc_friend", "name": "Ethan", "position": [-1.8, 0, 6.5],
                 "rotation": [0, 180, 0], "components": [{"type": "AI", "standWatch": True}]})
    # The key room and the key.
    objs += [
        shown_as(box("pedestal", [6, 0.6, 12.2], [0.8, 1.2, 0.8], WOOD, name="Pedestal", layer="Props"),
                 "pedestal", scale=1.2, offset=(0, -0.6, 0)),
        shown_as(box("key", [6, 1.45, 12.2], [0.4, 0.3, 0.4], GOLD, name="CellarKey", layer="Props", nav=False, tag="Usable",
            extra=[{"type": "ItemPickup", "ItemImage": ref("player/key_icon"), "TriggerLocked": ref("locked_zone"),
                    "ItemSoundAudioSource": comp("snd_pickup", "AudioSource"),
                    "OnPickup": [call(comp("door", "DoorScriptFX"), "UnlockDoor"),
                                 call(ref("cue_key"), "SetActive", True), toast("Key")]}]), "key", scale=2.5),
    ]
    # The cellar door: hinged on the west wall, locked until the key is taken.
    objs += [
        {"id": "door", "name": "CellarDoor", "tag": "Usable", "layer": "Doors", "position": [-3, 0, 15],
         "components": [{"type": "DoorScriptFX", "isLocked": True, "openOnce": True, "openingTime": 1.5,
                         "doorOpenAngle": -95, "DoorSpeed": 3, "doorSound": clip("door_open"),
                         "lockedDoorSound": clip("door_locked"), "myAudioSource": comp("door", "AudioSource"),
                         "lockedText": ref("locked_msg")},
                        # Heard from the door: it fades with distance and is muffled round a corner.
                        {"type": "AudioSource", "spatial_blend": 1, "min_distance": 2, "max_distance": 40},
                        # Hinged at this object's place: the leaf reaches 6 m east of it.
                        {"type": "BoxCollider", "center": [3, 1.5, 0], "size": [6, 3, 0.2]}],
         # The door model stretched to the hall's width: a broad cellar gate. Its leaf runs along
         # the model's -x in the engine, so it is turned round to reach east from the hinge.
         "children": [{"id": "door_leaf", "name": "CellarDoorLeaf", "rotation": [0, 180, 0],
                       "scale": [6 / 0.9, 3 / 2.05, 1.5],
                       "components": [{"type": "Renderer", "model": model("door")}]}]},
        zone("locked_zone", [0, 1.5, 13.6], [6, 3, 2.4], [
            {"type": "OnTriggerLocked", "LockedText": ref("locked_msg"),
             "ItemSoundAudioSource": comp("vo_locked", "AudioSource")}], name="LockedBarrier"),
    ]
    objs += save_zone("save1", 18, 1)
    # The portrait: two eyes that wander and blink.
    objs += [
        # The painting hangs on the west wall, facing the hall (+x), where its eyes wander.
        shown_as(box("portrait", [-2.9, 2, 21], [0.1, 1.6, 1.2], [0.25, 0.2, 0.15, 1], name="Portrait",
                     layer="Props", nav=False), "portrait", scale=1.9, offset=(-0.05, -0.8, 0), yaw=90,
                 mesh="Frame", extra=[{"type": "SkinnedMesh", "model": model("portrait"), "meshName": "Face",
                                       "blend_shapes": ["blink"], "blend_shape_weights": [0]}]),
        {"id": "portrait_eyes", "name": "PortraitEyes", "position": [-2.8, 1.8, 21], "components": [
            {"type": "RandomLook", "eyeballJoints": [ref("eye_l"), ref("eye_r")],
             "headMesh": comp("portrait_model", "SkinnedMesh"),
             "blinkBlendShapeName": "blink", "eyesForwardVector": [1, 0, 0], "lookTarget": ref("player"),
             "changeLookPeriod": 2, "blinkPeriod": 2.5, "randomLookMaxAngle": 25}],
         # The model's own eyeball, at the painting's scale, over each painted eye (its eye
         # joints' rest places, 1.9 times the model's): turned, its pupil shows where it looks.
         "children": [
             {"id": "eye_l", "name": "EyeLeft", "position": [-0.0094, -0.0015, -0.0608], "rotation": [0, 90, 0],
              "scale": [1.9, 1.9, 1.9], "components": [{"type": "Renderer", "model": model("portrait"),
                                                         "meshName": "Eye"}]},
             {"id": "eye_r", "name": "EyeRight", "position": [-0.0094, -0.0015, 0.0608], "rotation": [0, 90, 0],
              "scale": [1.9, 1.9, 1.9], "components": [{"type": "Renderer", "model": model("portrait"),
                                                         "meshName": "Eye"}]}]},
    ]
    # The jump scare: a ghoul that rises in the hall for a moment.
    objs += [
        {"id": "ghoul", "name": "Ghoul", "active": False, "position": [0, 1.3, 29], "scale": [0.9, 2.6, 0.5],
         "components": [{"type": "Renderer", "mesh": "capsule", "color": RED}]},
        zone("scare", [0, 1.5, 25], [6, 3, 1], [
            {"type": "JumpScare", "ScaryObject": ref("ghoul"), "DisplayTime": 1.5,
             "optionalSoundAudioSource": comp("snd_scare", "AudioSource")}], name="ScareZone"),
        touch_events("scare_line", [0, 1.5, 25.5], [6, 3, 0.5], [call(ref("cue_scare"), "SetActive", True)],
                     name="ScareLine"),
    ]
    return objs
