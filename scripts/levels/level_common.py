"""What every level has: the advert manager, the music, the player rig at its spawn point, the
intro camera, the NPC registry, the story canvas, the exit portal and save points."""
from common import GOLD, WHITE, call, clip, comp, model, ref, text, touch_events, zone


def base(spawn_z, intro_points, ambience_index, portal_at, destination, spawn_name="FPS Player"):
    """`intro_points`: where the intro camera flies before it comes down to the player's eyes."""
    intro_wps = [{"id": "intro_wp%d" % i, "name": "IntroPoint%d" % i, "position": p}
                 for i, p in enumerate(intro_points)]
    intro = {"id": "intro", "name": "Intro Camera", "position": intro_points[0],
             "components": [
                 {"type": "Camera", "main": True, "field_of_view": 65},
                 # The NPCs find the player through the main camera's control while it flies.
                 {"type": "CameraControl", "playerObj": ref("player"), "weaponObj": ref("player/weapons"),
                  "followPlayer": False},
                 {"type": "CamSystem", "waypoints": [ref(w["id"]) for w in intro_wps[1:]] + [ref("player")],
                  "speed": 7, "FaceToWaypoint": False, "targetObject": ref("intro_look"), "rotationSpeed": 3,
                  "IgnoreY": False},
                 {"type": "SphereCollider", "radius": 0.3, "is_trigger": True},
                 {"type": "Rigidbody", "kinematic": True, "use_gravity": False},
                 {"type": "PickupOnTouch"},
                 # Down at the player's eyes: the player's own camera takes over.
                 {"type": "EventListOnPickUp", "onPickUp": [
                     call(comp("player/cam", "Camera"), "SetEnabled", True),
                     call(ref("intro"), "SetActive", False)]}]}
    return [
        {"id": "ads", "template": "ad_manager"},
        {"id": "ambience", "template": "soundtrack_holder"},
        {"id": "ambience_control", "name": "AmbienceControl", "components": [
            {"type": "ControlSoundtrackInstance", "IndexToEnable": ambience_index}]},
        {"id": "menu_music_off", "name": "MenuMusicOff", "components": [
            {"type": "ControlSoundtrackListInstance", "StopSoundtrack": True}]},
        {"id": "music", "template": "random_music"},
        {"id": "level_start", "name": "LevelStart", "components": [{"type": "interID"}]},
        {"id": "npc_manager", "name": "NPC Manager", "components": [{"type": "NpcRegistry"}]},
        {"id": "spawn", "name": spawn_name, "position": [0, 1.03, spawn_z]},
        {"id": "player", "template": "player", "position": [0, 1.03, spawn_z]},
        intro,
        {"id": "intro_look", "name": "IntroLookAt", "position": [0, 1.2, spawn_z + 8]},
    ] + intro_wps + [
        zone("portal", [portal_at[0], 1.5, portal_at[1]], [4, 3, 1.5], [
            {"type": "ScenePortalMoveToNextLevel", "m_destinationSceneName": destination,
             "m_spawnpointNameInDestinationScene": "FPS Player" if destination != "MainMenu" else ""}],
             name="ExitPortal"),
        # The portal's arch, scaled to the exit's width, with its glow.
        {"id": "portal_glow", "name": "PortalGlow", "position": [portal_at[0], 0, portal_at[1] + 0.9],
         "scale": [1.9, 1.1, 1], "components": [{"type": "Renderer", "model": model("portal")},
                                                 {"type": "Light", "lightType": "point", "intensity": 1.5,
                                                  "color": [0.4, 0.9, 1, 1], "range": 8}]},
    ]


def toast(words):
    """An event-list entry that shows `words` on the HUD for a moment."""
    return call(comp("player/hud", "HudReadout"), "ShowToast", words)


def show_counter(objs, counter_id):
    """The HUD shows the level's counter as "2 / 3"."""
    player = next(o for o in objs if o.get("id") == "player")
    player.setdefault("parts", {})["hud"] = {"components": [{"type": "HudReadout",
                                                              "counter": comp(counter_id, "CounterManager")}]}


def save_zone(id_, z, slot):
    return [
        {"id": id_, "name": "SavePoint", "components": [{"type": "SavePoint", "slot": slot}]},
        touch_events(id_ + "_zone", [0, 1.5, z], [6, 3, 1], [call(comp(id_, "SavePoint"), "Save"), toast("Game saved")],
                     name="SaveZone"),
    ]


def story_line(id_, words, extra=None):
    return text(id_, words, [0.5, 0], [0, 150], [1500, 110], font=46, color=[1, 0.95, 0.8, 1], active=False,
                extra=extra)


def voice_source(id_, c, name=None):
    return {"id": id_, "name": name or id_, "components": [{"type": "AudioSource", "clip": clip(c), "volume": 1,
                                                            "output": {"mixer_group": "audio/music.mixer.json#Voice"}}]}


def cue(id_, text_id, voice_id, wait, group="subs", voices="voices"):
    """A subtitle cue: activating it shows its line (alone in its group) and speaks its voice."""
    c = {"type": "SubtitlesSystem", "textObject": ref(text_id), "TextParentObject": ref(group),
         "AudioParentObject": ref(voices), "waitTime": wait}
    if voice_id:
        c["optionalSoundAudioSource"] = comp(voice_id, "AudioSource")
    return {"id": id_, "name": id_, "active": False, "components": [c]}
