"""Level 3, the flooded crypt: a nave running north with three relics on it; east of it, behind
glass, a flooded chapel where a cultist swims from bank to bank. The relics open the gate.

  z  3, 12, 20  a voice on the radio (a list of lines with subtitles), told as the player passes
  z  8, 16, 24  the three relics; the counter opens the gate at z 34 and lets the hunters loose
  z 10..30      the flooded chapel to the east (x 3..15), its pool x 6..12, and a statue whose
                eyes follow the player
  z 28          a save point
  z 38          a jump scare
  z 46          the exit portal, back to the menu: the demo is done
"""
from common import (GOLD, SEAM_OFFSET, WATER, box, call, ceiling, clip, comp, door_frame, floor, lamp, look, model, ref,
                    shown_as, text, touch_events, trim, wall, window_frame, zone)
from level2 import GLASS, link, waypoints
from level_common import base, cue, save_zone, show_counter, toast, story_line, voice_source


def relic(n, z):
    return shown_as(box("relic%d" % n, [0, 1.5, z], [0.45, 0.45, 0.45], [0.55, 0.85, 0.9, 1], name="Relic%d" % n,
               layer="Props", nav=False, tag="Usable",
               extra=[{"type": "ItemPickup", "ItemImage": ref("player/relic_icon%d" % n),
                       "CounterManagerToIncrease": comp("relic_counter", "CounterManager"),
                       "ItemSoundAudioSource": comp("snd_pickup", "AudioSource"), "OnPickup": [toast("Relic")]},
                      {"type": "Outline"}]), "relic", scale=2.5, offset=(0, -0.25, 0))


def scene():
    objs = base(spawn_z=0, intro_points=[[9, 8, 34], [9, 5, 16], [0, 3, 6]], ambience_index=0,
                portal_at=[0, 46], destination="MainMenu")
    objs += [
        floor("nave_floor", -3, 3, -2, 50, name="NaveFloor", surface="stone"),
        floor("bank_w", 3, 6, 10, 30, name="WestBank", surface="stone"),
        floor("bank_e", 12, 15, 10, 30, name="EastBank", surface="stone"),
        floor("pool_floor", 6, 12, 10, 30, top=-1.6, name="PoolFloor", surface="stone"),
        {"id": "water", "name": "Water", "layer": "Water", "position": [9, -0.35, 20], "scale": [6, 0.1, 20],
         "components": [{"type": "Renderer", "mesh": "box", "color": WATER}]},
        {"id": "water_area", "name": "WaterArea", "position": [9, -1.2, 20],
         "components": [{"type": "NavAreaVolume", "size": [6, 1.2, 20], "area": 8}]},
        wall("wall_w", -3.5, -3, -2, 50, name="WestWall", surface="stone"),
        wall("wall_e1", 3, 3.5, -2, 10, name="EastWallSouth", surface="stone"),
        box("glass", [3.25, 2, 20], [0.5, 4, 20], GLASS, name="ChapelGlass", layer="Glass"),
        wall("wall_e2", 3, 3.5, 30, 50, name="EastWallNorth", surface="stone"),
        wall("chapel_s", 3, 15.5, 9.5, 10, name="ChapelSouthWall", surface="stone"),
        wall("chapel_n", 3, 15.5, 30, 30.5, name="ChapelNorthWall", surface="stone"),
        wall("chapel_e", 15, 15.5, 10, 30, name="ChapelEastWall", surface="stone"),
        wall("wall_s", -3.5, 3.5, -2.5, -2, name="FrontWall", surface="stone"),
        wall("wall_n", -3.5, 3.5, 50, 50.5, name="BackWall", surface="stone"),
        # The crypt is vaulted: a ceiling over the nave with ribs across it every six metres; the
        # chapel's walls rise a metre higher (its light hangs at 4 m) under a ceiling of its own.
        ceiling("nave_ceiling", -3.5, 3.5, -2.5, 50.5, surface="stone", name="NaveVault"),
        look("chapel_rise_w", [3.25, 4.5, 20], [0.5, 1, 21], "stone", name="ChapelRiseWest"),
        look("chapel_rise_e", [15.25, 4.5, 20], [0.5, 1, 21], "stone", name="ChapelRiseEast"),
        look("chapel_rise_s", [9.25, 4.5, 9.75], [12.5, 1, 0.5], "stone", name="ChapelRiseSouth"),
        look("chapel_rise_n", [9.25, 4.5, 30.25], [12.5, 1, 0.5], "stone", name="ChapelRiseNorth"),
        ceiling("chapel_ceiling", 3, 15.5, 9.5, 30.5, height=5.0, surface="stone", name="ChapelVault"),
        look("glass_dado", [3.25, 0.4, 20], [0.5 + 2 * SEAM_OFFSET, 0.8, 20], "stone", name="ChapelGlassDado"),
        look("glass_header", [3.25, 3.76, 20], [0.5 + 2 * SEAM_OFFSET, 0.48, 20], "stone", name="ChapelGlassHeader"),
    ]
    objs += [look("rib%d" % i, [0, 3.85, z], [6, 0.3, 0.4], "stone", name="VaultRib%d" % i)
             for i, z in enumerate(range(1, 50, 6))]
    objs += door_frame("gate_frame", [0, 0, 34], 5.88, 3.85, depth=0.8, surface="stone", name="GateFrame")
    objs += window_frame("glass_frame", [3.25, 2.1, 20], 20, 2.6, along="z", panes=5, surface="rusted_metal",
                         name="ChapelGlassFrame")
    for id_, rect_, face in [("wall_w", (-3.5, -3, -2, 50), "x+"), ("wall_e1", (3, 3.5, -2, 10), "x-"),
                             ("wall_e2", (3, 3.5, 30, 50), "x-"), ("wall_s", (-3, 3, -2.5, -2), "z+"),
                             ("wall_n", (-3, 3, 50, 50.5), "z-"), ("chapel_e", (15, 15.5, 10, 30), "x-")]:
        objs += trim(id_ + "_trim", *rect_, face, surface="stone")
    objs += [
        # Into the water and out again, both ways across.
        link("swim_in_e", "SwimInEastward", [5.2, 0, 14], [7, -1.6, 14], 8),
        link("swim_out_e", "SwimOutEastward", [11, -1.6, 14], [12.8, 0, 14], 9),
        link("swim_in_w", "SwimInWestward", [12.8, 0, 26], [11, -1.6, 26], 8),
        link("swim_out_w", "SwimOutWestward", [7, -1.6, 26], [5.2, 0, 26], 9),
        waypoints("swim_route", "SwimRoute", [[4.5, 0, 14], [13.5, 0, 14], [13.5, 0, 26], [4.5, 0, 26]]),
        {"id": "swimmer", "template": "npc_cultist", "name": "Swimmer", "position": [4.5, 0, 12],
         "components": [{"type": "AI", "waypointGroup": comp("swim_route", "WaypointGroup"),
                         "SwimOnlyOnNavmeshlink": False}]},
        lamp("lamp1", [0, 3.5, 6], color=(0.8, 0.9, 1, 1), name="NaveLamp1", extra=[{"type": "Lightflicker"}]),
        lamp("lamp2", [9, 4, 20], color=(0.4, 0.6, 1, 1), intensity=2, range_=16, name="ChapelLight",
             extra=[{"type": "Blinking_light", "lights": [comp("lamp2", "Light")]}]),
        lamp("lamp3", [0, 3.5, 24], name="NaveLamp2", extra=[{"type": "Lightflicker"}]),
        lamp("lamp4", [0, 3.5, 40], color=(1, 0.3, 0.25, 1), name="NaveLamp3", extra=[{"type": "Lightflicker"}]),
        # The statue: a head whose eyes follow the player and blink.
        # The statue faces the nave; her eyes glow a dull red.
        shown_as(box("statue", [14.5, 1.5, 20], [1, 3, 1], [0.5, 0.5, 0.48, 1], name="Statue", layer="Props"),
                 "statue", scale=1.5, offset=(0, -1.5, 0), yaw=-90, mesh="Body", skinned=True),
        {"id": "statue_eyes", "name": "StatueEyes", "position": [14.31, 2.48, 20], "components": [
            {"type": "RandomLook", "eyeballJoints": [ref("s_eye_l"), ref("s_eye_r")],
             "headMesh": comp("statue_model", "SkinnedMesh"), "blinkBlendShapeName": "blink",
             "lookTarget": ref("player"), "eyesTrackTarget": True, "eyeTrackMaxAngle": 30}],
         # The model's own eyeball, at the statue's scale, over each of hers (her eye joints'
         # rest places, 1.5 times the model's): turned, its pupil shows where it looks.
         "children": [
             {"id": "s_eye_l", "name": "EyeLeft", "position": [0.0175, 0.0007, -0.048], "rotation": [0, -90, 0],
              "scale": [1.5, 1.5, 1.5], "components": [{"type": "Renderer", "model": model("statue"), "meshName": "Eye"}]},
             {"id": "s_eye_r", "name": "EyeRight", "position": [0.0175, 0.0007, 0.048], "rotation": [0, -90, 0],
              "scale": [1.5, 1.5, 1.5], "components": [{"type": "Renderer", "model": model("statue"), "meshName": "Eye"}]}]},
        # The radio the voice comes from, on the nave's floor by the west wall.
        {"id": "radio_set", "name": "RadioSet", "position": [-2.7, 0, 3], "rotation": [0, 90, 0], "scale": [1.5] * 3,
         "components": [{"type": "Renderer", "model": model("radio")}]},
    ]
    # The story: the radio's lines, the relic count, the gate.
    objs += [
        {"id": "story", "name": "Story", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
            {"id": "radio_lines", "name": "RadioLines", "children": [
                story_line("radio_1", "Where am I?"),
                story_line("radio_2", "This place feels wrong."),
                story_line("radio_3", "I need to find a way out.")]},
            {"id": "subs", "name": "Subtitles", "components": [{"type": "SubtitleDisplay"}], "children": [
                story_line("sub_items", "Three relics. I have to find all three before the gate will open."),
                story_line("sub_exit", "The gate is open. Get out, now."),
                story_line("sub_scare", "Don't look back.")]},
            # The counter writes its count here; the HUD shows it as "2 / 3".
            text("relic_count", "0", [0, 1], [40, -40], [300, 80], font=54, color=[0.55, 0.85, 0.9, 1],
                 align="MiddleLeft", name="RelicCount", active=False)]},
        {"id": "voices", "name": "Voices", "children": [
            voice_source("vo_radio", "voice/subtitle_1", "Radio"),
            voice_source("vo_items", "voice/quest_items", "VoiceItems"),
            voice_source("vo_exit", "voice/quest_exit", "VoiceExit")]},
        {"id": "sounds", "name": "Sounds", "children": [
            {"id": "snd_pickup", "name": "Pickup", "components": [{"type": "AudioSource", "clip": clip("pickup")}]},
            {"id": "snd_scare", "name": "Scare", "components": [{"type": "AudioSource", "clip": clip("scare")}]}]},
        {"id": "radio", "name": "RadioList", "components": [
            {"type": "QuestListInteract", "waitime": 3,
             "SpeechTracks": [clip("voice/subtitle_1"), clip("voice/subtitle_2"), clip("voice/subtitle_3")],
             "TextObjects": [ref("radio_1"), ref("radio_2"), ref("radio_3")],
             "AudioFX": comp("vo_radio", "AudioSource")}]},
        {"id": "cues", "name": "SubtitleCues", "children": [
            cue("cue_items", "sub_items", "vo_items", 4), cue("cue_exit", "sub_exit", "vo_exit", 3),
            cue("cue_scare", "sub_scare", None, 2)]},
    ]
    for i, z in enumerate([3, 12, 20]):
        objs.append(zone("radio_zone%d" % (i + 1), [0, 1.5, z], [6, 3, 1], [
            {"type": "PickupOnTouch"},
            {"type": "OnListInteract", "QuestListInteractComponent": comp("radio", "QuestListInteract"),
             "TrackToplay": i}], name="RadioPoint%d" % (i + 1)))
    objs.append(touch_events("items_zone", [0, 1.5, 5.5], [6, 3, 0.6], [call(ref("cue_items"), "SetActive", True)],
                             name="RelicHint"))
    # The relics and the counter that opens the gate.
    objs += [relic(1, 8), relic(2, 16), relic(3, 24)]
    objs += [
        {"id": "relic_counter", "name": "RelicCounter", "components": [
            {"type": "CounterManager", "Counter": 0, "TargetCounter": 3, "CounterToZero": True,
             "TextObject": comp("relic_count", "Text"),
             "CounterEvent": [call(ref("gate"), "SetActive", False), call(ref("cue_exit"), "SetActive", True),
                              call(comp("hunter_spawner", "NpcSpawner"), "Spawn")]}]},
        box("gate", [0, 2, 34], [6, 4, 0.4], name="Gate", layer="Doors", nav=False, surface="rusted_metal"),
        {"id": "hunter", "template": "npc_cultist", "name": "Hunter", "active": False, "position": [0, 0, 2],
         "parts": {"body": {"components": [{"type": "SkinnedMesh", "model": {"model": "models/hunter.glb"}}]}}},
        {"id": "hunter_spawner", "name": "HunterSpawner", "position": [0, 0, 1], "components": [
            {"type": "NpcSpawner", "npcTemplate": ref("hunter"), "huntPlayer": True, "spawnOnStart": False,
             "spawnCount": 2}]},
    ]
    objs += save_zone("save3", 28, 3)
    objs += [
        {"id": "ghost", "name": "Ghost", "active": False, "position": [0, 1.6, 41.5], "scale": [1, 2.4, 0.4],
         "components": [{"type": "Renderer", "mesh": "capsule", "color": [0.85, 0.9, 1, 1]}]},
        zone("scare", [0, 1.5, 38], [6, 3, 1], [
            {"type": "JumpScare", "ScaryObject": ref("ghost"), "DisplayTime": 1.2,
             "optionalSoundAudioSource": comp("snd_scare", "AudioSource")}], name="ScareZone"),
        touch_events("scare_line", [0, 1.5, 38.6], [6, 3, 0.4], [call(ref("cue_scare"), "SetActive", True)],
                     name="ScareLine"),
    ]
    show_counter(objs, "relic_counter")
    return objs
