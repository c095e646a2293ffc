"""Level 2, the yard: a walkway running north past a glass wall; behind the glass the watchmen
and the cultists fight over a rampart.

  z  5, 9   weapon pick-ups for the weapon wheel (revolver, submachine gun)
  z 12..36  the yard to the west (x -23..-3): a watchman on guard on the rampart, one on patrol
            over it (climbing up, jumping down), two cultists on patrol; a trigger at z 12
            sends the cultists in
  z 30      a tripwire mine: the death and the revive
  z 36      a hunter is let loose behind the player
  z 40..46  a pit crossed on a moving platform; who falls in climbs out at the far edge
  z 58      the exit portal to level 3
"""
from common import (GOLD, SEAM_OFFSET, STONE, WOOD, box, call, ceiling, clip, comp, floor, lamp, look, ref, shown_as,
                    touch_events, trim, wall, window_frame, zone)
from level_common import base, cue, save_zone, story_line, voice_source

GLASS = [0.2, 0.26, 0.3, 0.22]
# The yard's fighters notice each other only close by, so the patrol can climb the rampart and
# jump down again before the cultists are sent in.
NEAR = {"attackRange": 12, "attackRangeAmt": 12}


def pickup(id_, name, z, number, ammo, color, gun):
    return shown_as(box(id_, [0, 1.5, z], [0.5, 0.35, 0.5], color, name=name, layer="Props", nav=False, tag="Usable",
               extra=[{"type": "WeaponPickup", "weaponNumber": number, "ammo": ammo}]), gun, scale=2, yaw=90)


def waypoints(id_, name, points):
    return {"id": id_, "name": name, "components": [{"type": "WaypointGroup"}],
            "children": [{"id": "%s_%d" % (id_, i), "name": "Waypoint%d" % i, "position": p}
                         for i, p in enumerate(points)]}


def link(id_, name, start, end, area, bidirectional=False):
    return {"id": id_, "name": name, "position": start,
            "components": [{"type": "NavLink", "start": [0, 0, 0],
                            "end": [end[0] - start[0], end[1] - start[1], end[2] - start[2]],
                            "area": area, "bidirectional": bidirectional, "width": 1}]}


def scene():
    objs = base(spawn_z=1, intro_points=[[-14, 9, 30], [-8, 6, 14], [0, 3, 6]], ambience_index=1,
                portal_at=[0, 58], destination="Level3")
    objs += [
        floor("walk_floor1", -3, 3, -2, 40, name="WalkwayFloor", surface="concrete"),
        floor("pit_floor", -3, 3, 40, 46, top=-1.5, name="PitFloor", surface="concrete"),
        floor("walk_floor2", -3, 3, 46, 62, name="FarFloor", surface="concrete"),
        wall("pit_wall_s", -3, 3, 39.9, 40, height=1.5, base=-1.5, name="PitNearFace", surface="concrete"),
        floor("yard_floor", -23, -3, 12, 36, color=[0.25, 0.3, 0.22, 1], name="YardFloor"),
        wall("wall_e", 3, 3.5, -2, 62, name="EastWall", surface="brick"),
        wall("wall_w1", -3.5, -3, -2, 12, name="WestWallSouth", surface="brick"),
        box("glass", [-3.25, 2, 24], [0.5, 4, 24], GLASS, name="GlassWall", layer="Glass"),
        wall("wall_w2", -3.5, -3, 36, 62, name="WestWallNorth", surface="brick"),
        wall("yard_s", -23.5, -3, 11.5, 12, name="YardSouthWall", surface="brick"),
        wall("yard_n", -23.5, -3, 36, 36.5, name="YardNorthWall", surface="brick"),
        wall("yard_w", -23.5, -23, 12, 36, name="YardWestWall", surface="brick"),
        wall("wall_s", -3.5, 3.5, -2.5, -2, name="FrontWall", surface="brick"),
        wall("wall_n", -3.5, 3.5, 62, 62.5, name="BackWall", surface="brick"),
        # The walkway is a building: roofed, the yard keeps its night sky.
        ceiling("walk_ceiling", -3.5, 3.5, -2.5, 62.5, surface="concrete", name="WalkwayCeiling"),
        # The glass wall is a row of windows: a low wall under the sill, a header over the frame,
        # each a little thicker than the glass they cover, so their faces are not in its planes.
        look("glass_dado", [-3.25, 0.4, 24], [0.5 + 2 * SEAM_OFFSET, 0.8, 24], "brick", name="GlassWallDado"),
        look("glass_header", [-3.25, 3.76, 24], [0.5 + 2 * SEAM_OFFSET, 0.48, 24], "brick", name="GlassWallHeader"),
    ]
    objs += window_frame("glass_frame", [-3.25, 2.1, 24], 24, 2.6, along="z", panes=8, name="GlassWallFrame")
    for id_, rect_, face in [("wall_e", (3, 3.5, -2, 40), "x-"), ("wall_e_far", (3, 3.5, 46, 62), "x-"), ("wall_w1", (-3.5, -3, -2, 12), "x+"),
                             ("wall_w2", (-3.5, -3, 36, 62), "x+"), ("wall_s", (-3, 3, -2.5, -2), "z+"),
                             ("wall_n", (-3, 3, 62, 62.5), "z-")]:
        objs += trim(id_ + "_trim", *rect_, face, surface="concrete")
    objs += [
        box("rampart", [-20, 0.75, 32], [6, 1.5, 8], name="Rampart", surface="stone"),
        # Navigation links: climb up the rampart's south face, jump down from its east face.
        link("climb_link", "RampartClimb", [-20, 0, 26.4], [-20, 1.5, 28.8], 4),
        link("jump_link", "RampartJump", [-17.3, 1.5, 32], [-15.2, 0, 32], 2),
        lamp("lamp1", [0, 3.5, 4], name="WalkLamp1", extra=[{"type": "Lightflicker"}]),
        lamp("lamp2", [-13, 5, 24], color=(0.9, 0.9, 1, 1), intensity=2, range_=20, name="YardFloodlight"),
        lamp("lamp3", [0, 3.5, 30], color=(1, 0.3, 0.2, 1), name="TripwireLamp",
             extra=[{"type": "Blinking_light", "lights": [comp("lamp3", "Light")]}]),
        lamp("lamp4", [0, 3.5, 44], name="PitLamp", extra=[{"type": "Lightflicker"}]),
        lamp("lamp5", [0, 3.5, 55], color=(0.5, 0.9, 1, 1), name="PortalLamp"),
    ]
    # Weapon wheel pick-ups on the walkway.
    objs += [pickup("revolver_pickup", "RevolverPickup", 5, 15, 18, GOLD, "revolver"),
             pickup("smg_pickup", "SMGPickup", 9, 16, 60, [0.6, 0.6, 0.65, 1], "smg")]
    # The yard's factions.
    objs += [
        waypoints("guard_route", "WatchmanRoute", [[-8, 0, 15], [-20, 1.5, 31], [-9, 0, 31]]),
        waypoints("cult_route", "CultistRoute", [[-20, 0, 15], [-6, 0, 15], [-6, 0, 22], [-20, 0, 22]]),
        {"id": "yard_centre", "name": "YardCentre", "position": [-12, 0, 24]},
        {"id": "watchman1", "template": "npc_guard", "name": "WatchmanOnGuard", "position": [-20, 1.5, 33],
         "rotation": [0, 90, 0], "components": [{"type": "AI", "standWatch": True, **NEAR}]},
        {"id": "watchman2", "template": "npc_guard", "name": "WatchmanOnPatrol", "position": [-8, 0, 14],
         "components": [{"type": "AI", "waypointGroup": comp("guard_route", "WaypointGroup"),
                         "walkOnPatrol": False, **NEAR}]},
        # The cult is let into the yard when the player comes by; the guard on the rampart is
        # ordered down to the yard's centre at the same moment.
        {"id": "cult_template", "template": "npc_cultist", "name": "Cultist", "active": False,
         "position": [-21, 0, 13.5], "components": [{"type": "AI", **NEAR}]},
        {"id": "cult_gate", "name": "CultGate", "position": [-21, 0, 13.5], "components": [
            {"type": "NpcSpawner", "npcTemplate": ref("cult_template"),
             "waypointGroup": comp("cult_route", "WaypointGroup"), "spawnOnStart": False}]},
        zone("send_in", [0, 1.5, 12], [6, 3, 1], [
            {"type": "MoveTrigger", "npcs": [comp("watchman1", "AI")], "destination": {"object": "yard_centre"}},
            {"type": "PickupOnTouch"},
            {"type": "EventListOnPickUp", "onPickUp": [call(comp("cult_gate", "NpcSpawner"), "Spawn"),
                                                     call(comp("cult_gate", "NpcSpawner"), "Spawn")]}],
             name="LetInTheCult"),
    ]
    # The story canvas.
    objs += [
        {"id": "story", "name": "Story", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
            {"id": "subs", "name": "Subtitles", "components": [{"type": "SubtitleDisplay"}], "children": [
                story_line("sub_wire", "A tripwire!"),
                story_line("sub_hunter", "Something is coming. Run!")]}]},
        {"id": "voices", "name": "Voices", "children": [voice_source("vo_cult", "voice/cultist_alert", "VoiceCult")]},
        {"id": "cues", "name": "SubtitleCues", "children": [
            cue("cue_wire", "sub_wire", None, 2), cue("cue_hunter", "sub_hunter", "vo_cult", 3)]},
    ]
    # The tripwire mine.
    objs += [
        shown_as({"id": "mine", "name": "Mine", "active": False, "position": [0, 0.15, 31.2],
                  "components": [{"type": "SphereCollider", "radius": 0.15},
                                 {"type": "Rigidbody", "kinematic": True, "use_gravity": False},
                                 {"type": "Grenade", "fuseTime": 0.5, "radius": 4, "damage": 400,
                                  "explosionSnd": clip("mine")}]},
                 "mine", scale=1.6, offset=(0, -0.15, 0)),
        # The wire spans the walkway between two posts.
        shown_as({"id": "wire", "name": "Tripwire", "position": [0, 0.1, 30], "scale": [6, 0.04, 0.04],
                  "components": []}, "tripwire", scale=[5.9, 1, 1], offset=(0, -0.1, 0)),
        touch_events("wire_zone", [0, 1.5, 30], [6, 3, 0.6], [call(ref("mine"), "SetActive", True),
                                                             call(ref("cue_wire"), "SetActive", True)],
                     name="TripwireZone"),
    ]
    # The hunter, let loose behind the player.
    objs += [
        {"id": "hunter", "template": "npc_cultist", "name": "Hunter", "active": False, "position": [0, 0, 24],
         "parts": {"body": {"components": [{"type": "SkinnedMesh", "model": {"model": "models/hunter.glb"}}]}}},
        {"id": "hunter_spawner", "name": "HunterSpawner", "position": [0, 0, 24], "components": [
            {"type": "NpcSpawner", "npcTemplate": ref("hunter"), "huntPlayer": True, "spawnOnStart": False}]},
        touch_events("hunter_zone", [0, 1.5, 36], [6, 3, 1], [call(comp("hunter_spawner", "NpcSpawner"), "Spawn"),
                                                             call(ref("cue_hunter"), "SetActive", True)],
                     name="HunterRelease"),
    ]
    objs += save_zone("save2", 37.5, 2)
    # The moving platform over the pit, and the edge climb out of it.
    objs += [
        {"id": "plat_near", "name": "PlatformNear", "position": [0, -0.25, 41.5]},
        {"id": "plat_far", "name": "PlatformFar", "position": [0, -0.25, 44.5]},
        {"id": "platform", "name": "MovingPlatform", "layer": "Props", "position": [0, -0.25, 41.5],
         "components": [{"type": "BoxCollider", "size": [3, 0.5, 3]}, {"type": "Surface", "material": "planks", "absorption": 0.12},
                        {"type": "Rigidbody", "kinematic": True, "use_gravity": False},
                        {"type": "WaypointSystem", "waypoints": [ref("plat_far"), ref("plat_near")], "speed": 1.5,
                         "FaceToWaypoint": False}],
         "children": [
             {"id": "platform_model", "name": "PlatformModel", "scale": [3, 0.5, 3],
              "components": [{"type": "Renderer", "mesh": "box", "color": WOOD}]},
             {"id": "platform_ride", "name": "RideZone", "layer": "Triggers", "position": [0, 1.1, 0],
              "components": [{"type": "BoxCollider", "size": [3, 1.7, 3], "is_trigger": True},
                             {"type": "PlatformAttach", "Player": ref("player"),
                              "ObjectToParent": ref("platform")}]}]},
        zone("climb_activate", [0, -0.8, 43], [6, 1.2, 5], [
            {"type": "EdgeClimbTriggerActivate", "triggerToActivate": comp("climb_volume", "BoxCollider")}],
             name="PitBottom"),
        {"id": "climb_volume", "name": "EdgeClimb", "layer": "Triggers", "position": [0, -0.3, 45.6],
         "components": [{"type": "BoxCollider", "size": [6, 2.6, 1], "is_trigger": True, "enabled": False},
                        {"type": "EdgeClimbVolume", "pushSpeed": 4}]},
    ]
    return objs
