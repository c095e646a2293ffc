"""The templates every level shares: the player rig, the NPC kinds, the advert manager and the
soundtrack holder."""
import json

from common import GOLD, RED, WHITE, call, clip, comp, rect, ref, text
from menu_ui import pause_screen


def weapon(id_, name, number, sound, owned=False, ammo=0, damage=20, silencer=False, shape=(0.08, 0.12, 0.4),
           color=(0.2, 0.2, 0.22, 1), automatic=False, flash=1.0, gun=None, magazine=0, reload=1.5):
    """A weapon under the camera. One with a `gun` model is shown in the first-person arms, the
    gun held in the right hand; the others as a box of `shape`. `flash`: the muzzle flash's
    size, 0 for none (a blade). `ammo` rounds in all, a `magazine` of them loaded (0: no
    magazine), the rest in reserve; `reload` seconds to reload. Its HUD icon is drawn by
    scripts/make-icons."""
    loaded = min(ammo, magazine) if magazine else ammo
    w = {"type": "Weapon", "weaponNumber": number, "haveWeapon": owned, "magazineSize": magazine,
         "roundsInMagazine": loaded, "roundsInReserve": ammo - loaded, "reloadTime": reload,
         "icon": {"sprite": "ui/weapon_%s.png" % id_}, "damage": damage,
         "automatic": automatic, "fireSnd": clip(sound), "muzzleFlash": flash > 0, "flashSize": flash,
         # The muzzle is the front of the model, a little above its middle.
         "muzzleOffset": [0, shape[1] * 0.2, shape[2] * 0.3 + 0.02]}
    if silencer:
        # The silencer swaps the shot sound; the plain one must be kept to swap back to.
        w.update({"IsSuppressed": True, "SupressedSound": clip("gunshot_silenced"), "FireSndBackup": clip(sound)})
    position = [0.2, -0.2, 0.55]
    if gun:
        # The arms model's origin is the eye: undo the weapon's offset from the camera.
        shown = {"id": id_ + "_model", "name": name + " Arms", "position": [-v for v in position],
                 "components": [{"type": "Animator", "controller": {"animator": "animators/arms.json"}},
                                {"type": "SkinnedMesh", "model": {"model": "models/arms.glb"}, "meshName": "Arms"}],
                 "children": [{"id": id_ + "_gun", "name": name + " Gun", "components": [
                     {"type": "JointAttachment", "skinnedMesh": comp(id_ + "_model", "SkinnedMesh"), "joint": "hand_R"},
                     {"type": "Renderer", "model": {"model": "models/%s.glb" % gun}}]}]}
    else:
        shown = {"id": id_ + "_model", "name": name + " Model", "scale": [v * 0.6 for v in shape],
                 "components": [{"type": "Renderer", "mesh": "box", "color": list(color)}]}
    return {"id": id_, "name": name, "position": position,
            "components": [w, {"type": "AudioSource"}], "children": [shown]}


def touch_button(id_, name, label, anchor, pos, size, extra, font=30, color=(0.1, 0.1, 0.12, 0.7), active=True,
                 on_click=None):
    """A control of the touch layout: a face, its label, and what it does."""
    button = {"type": "Button", "on_click": on_click} if on_click else {"type": "Button"}
    o = {"id": id_, "name": name,
         "components": [rect(anchor, pos, size), {"type": "Image", "color": list(color)}, button] + extra,
         "children": [text(id_ + "_label", label, [0.5, 0.5], [0, 0], size, font=font, color=WHITE, name="Label")]}
    if not active:
        o["active"] = False
    return o


def touch_controls():
    """The touch-controls panel. The wheel and silencer keys serve the mouse too; the rest is
    the touch layout, shown on touch screens only: a floating move stick on the left half, look
    by dragging on the right, and the right thumb's buttons kept above the bottom-right corner,
    where the HUD shows the ammo (health sits at the top left)."""
    br, tr = [1, 0], [1, 1]
    hold = lambda name, repeat=0: {"type": "TouchButton", "input": name, "repeatInterval": repeat}
    touch = {"id": "touch_layout", "name": "TouchLayout", "active": False,
             "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                            {"type": "TouchLook", "zoneMin": [0.5, 0], "zoneMax": [1, 1], "sensitivity": 0.6},
                            {"type": "TouchUseButton", "button": ref("touch_use")}],
             "children": [
                 {"id": "move_stick", "name": "MoveStick",
                  "components": [{"type": "TouchStick", "zoneMin": [0, 0.25], "zoneMax": [0.5, 1], "radius": 130,
                                  "base": comp("stick_base", "RectTransform"),
                                  "knob": comp("stick_knob", "RectTransform")}],
                  "children": [
                      {"id": "stick_base", "name": "Base", "active": False,
                       "components": [rect([0, 0], [300, 300], [300, 300], pivot=[0.5, 0.5]),
                                      {"type": "Image", "color": [0.8, 0.8, 0.85, 0.25]}]},
                      {"id": "stick_knob", "name": "Knob", "active": False,
                       "components": [rect([0, 0], [300, 300], [130, 130], pivot=[0.5, 0.5]),
                                      {"type": "Image", "color": [0.9, 0.9, 0.95, 0.6]}]}]},
                 touch_button("touch_fire", "Fire", "FIRE", br, [-200, 260], [230, 230], [hold("Fire1", 0.25)], font=44,
                              color=(0.45, 0.1, 0.08, 0.75)),
                 touch_button("touch_aim", "Aim", "AIM", br, [-470, 250], [150, 150], [hold("Fire2")]),
                 touch_button("touch_jump", "Jump", "JUMP", br, [-220, 520], [150, 150], [hold("Jump")]),
                 touch_button("touch_crouch", "Crouch", "CROUCH", br, [-420, 440], [150, 150], [hold("Crouch")], font=26),
                 touch_button("touch_reload", "Reload", "RELOAD", br, [-660, 250], [150, 150], [hold("Reload")], font=26),
                 touch_button("touch_use", "Use", "USE", br, [-640, 440], [170, 170], [hold("Use")], font=40,
                              color=(0.15, 0.35, 0.15, 0.8), active=False),
                 touch_button("touch_grenade", "Grenade", "GRENADE", br, [-400, 600], [150, 150],
                              [{"type": "GrenadeButtonInstance"}], font=24,
                              on_click=[call(comp("weapons", "WeaponManager"), "ThrowGrenade")]),
                 touch_button("touch_flashlight", "Flashlight", "LIGHT", tr, [-200, -60], [130, 110],
                              [{"type": "TouchButton", "toggle": "flashlight"}], font=28),
                 touch_button("touch_pause", "Pause", "II", tr, [-60, -60], [110, 110],
                              [{"type": "TouchButton", "toggle": "pause"}], font=44)]}
    return {"id": "touch", "name": "TouchControls",
            "components": [{"type": "TouchControlsPanel"},
                           {"type": "TouchLayout", "touchOnly": ref("touch_layout")}],
            "children": [
                touch_button("wheel_key", "WheelKey", "Wheel (J)", tr, [-40, -200], [200, 100], [{"type": "TouchKey", "key": "j"}],
                             font=32),
                touch_button("silencer", "SilencerButton", "Silencer", tr, [-260, -200], [200, 100],
                             [{"type": "SilencerButtonInstance"}], font=32),
                touch]}


# The HUD is laid out for a phone held sideways: everything stays inside a margin of about 5 %
# of the screen (60 units of the canvas's 1080 up and down, 100 at the sides), and what must be
# read at a glance is large.
MARGIN_X, MARGIN_Y = 100, 60
BAR_W = 420
HUD_INK = [0.95, 0.92, 0.85, 1]


def panel(id_, name, anchor, pos, size, color=(0.05, 0.05, 0.06, 0.55), active=True, children=None, pivot=None):
    r = rect(anchor, pos, size)
    if pivot:
        r["pivot"] = pivot
    o = {"id": id_, "name": name, "components": [r, {"type": "Image", "color": list(color)}],
         "children": children or []}
    if not active:
        o["active"] = False
    return o


def hud_readouts():
    """Health bottom left, the weapon and its rounds bottom right (over the touch keys), the
    crosshair and hit marker in the middle, the counter top left, toasts under the label."""
    health = [
        panel("health_back", "HealthBar", [0, 0], [MARGIN_X, MARGIN_Y], [BAR_W, 34], pivot=[0, 0], children=[
            panel("health_fill", "Fill", [0, 0.5], [0, 0], [BAR_W, 34], (0.85, 0.8, 0.75, 0.95), pivot=[0, 0.5])]),
        # The kit player writes this number; it sits over the bar.
        text("health", "100", [0, 0], [MARGIN_X, MARGIN_Y + 44], [300, 80], font=64, color=[0.95, 0.3, 0.25, 1],
             align="MiddleLeft", name="Health"),
        text("health_label", "HEALTH", [0, 0], [MARGIN_X + 150, MARGIN_Y + 44], [240, 80], font=30,
             color=HUD_INK, align="MiddleLeft", name="HealthLabel")]
    for o in health[1:]:
        o["components"][0]["pivot"] = [0, 0]
    # "12 / 48": the magazine, then the reserve; the weapon's name above, its icon below, in the
    # corner the touch keys leave free.
    ammo = [text("ammo", "", [1, 0], [-MARGIN_X, 190], [460, 100], font=84, color=HUD_INK, align="MiddleRight",
                 name="Ammo"),
            text("weapon_name", "", [1, 0], [-MARGIN_X, 290], [420, 60], font=34, color=GOLD, align="MiddleRight",
                 name="WeaponName"),
            {"id": "weapon_icon", "name": "WeaponIcon", "active": False,
             "components": [rect([1, 0], [-MARGIN_X, MARGIN_Y], [220, 110]), {"type": "Image", "color": [1, 1, 1, 0.95]}]}]
    for o in ammo:
        o["components"][0]["pivot"] = [1, 0]
    # Under the crosshair, where the eye already is.
    ammo.append(text("reloading", "", [0.5, 0.5], [0, -110], [520, 80], font=56, color=GOLD, name="Reloading"))
    bars = []
    for i, (n, size) in enumerate([("Up", [4, 18]), ("Down", [4, 18]), ("Left", [18, 4]), ("Right", [18, 4])]):
        bars.append({"id": "cross_" + n.lower(), "name": "Crosshair" + n,
                     "components": [rect([0.5, 0.5], [0, 0], size), {"type": "Image", "color": [1, 1, 1, 0.85]}]})
    centre = [
        {"id": "crosshair", "name": "Crosshair",
         "components": [rect([0.5, 0.5], [0, 0], [6, 6]), {"type": "Image", "color": [1, 1, 1, 0.8]}]},
        *bars,
        text("hit_marker", "X", [0.5, 0.5], [0, 0], [60, 60], font=52, color=[1, 0.25, 0.2, 0.95], active=False,
             name="HitMarker")]
    counter = panel("counter_box", "Counter", [0, 1], [MARGIN_X, -MARGIN_Y], [260, 90], active=False, pivot=[0, 1],
                    children=[text("counter_text", "", [0.5, 0.5], [0, 0], [260, 90], font=56,
                                   color=[0.55, 0.85, 0.9, 1], name="Count")])
    toast = panel("toast_box", "Toast", [0.5, 1], [0, -170], [560, 96], active=False, pivot=[0.5, 1],
                  children=[text("toast_text", "", [0.5, 0.5], [0, 0], [560, 96], font=50, color=GOLD,
                                 name="Words")])
    veil = {"id": "hurt_flash", "name": "HurtFlash",
            "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                           {"type": "Image", "color": [0.7, 0.02, 0.02, 0.4]}]}
    return [veil] + health + ammo + centre + [counter, toast]


def hud_readout():
    return {"type": "HudReadout", "player": comp("player", "KitPlayer"), "weapons": comp("weapons", "WeaponManager"),
            "healthFill": comp("health_fill", "RectTransform"), "healthFillImage": comp("health_fill", "Image"),
            "healthBarWidth": BAR_W, "hurtFlash": comp("hurt_flash", "Image"), "weaponText": comp("weapon_name", "Text"), "ammoText": comp("ammo", "Text"),
            "reloadText": comp("reloading", "Text"), "weaponIcon": comp("weapon_icon", "Image"),
            "crosshairBars": [comp("cross_" + n, "RectTransform") for n in ("up", "down", "left", "right")],
            "hitMarker": ref("hit_marker"), "counterText": comp("counter_text", "Text"),
            "counterBox": ref("counter_box"), "toastText": comp("toast_text", "Text"), "toastBox": ref("toast_box")}


def player_rig(level_count):
    """The player: kit player and walker on the capsule; the main camera with its look and the
    weapons as a child; the HUD (health, level label counting to `level_count`, inventory,
    weapon wheel, touch keys); the overlay with the death fade and the game-over panel; the
    death flow."""
    order = [ref("knife"), ref("pistol"), ref("shotgun")] + [None] * 12 + [ref("revolver"), ref("smg"), ref("flare")]
    weapons = {"id": "weapons", "name": "Weapons",
               "components": [{"type": "WeaponManager", "currentWeapon": 1, "switchTime": 0.3,
                               "weaponOrder": order,
                               "WeaponsWheel": [comp("revolver", "Weapon"), comp("smg", "Weapon"),
                                                comp("flare", "Weapon")]}],
               "children": [
                   weapon("knife", "Knife", 0, "knife", owned=True, damage=35, shape=(0.03, 0.03, 0.3),
                          color=(0.7, 0.7, 0.75, 1), flash=0),
                   weapon("pistol", "Pistol", 1, "gunshot", owned=True, ammo=36, damage=25, silencer=True, gun="pistol",
                          magazine=12, reload=1.4),
                   weapon("shotgun", "Shotgun", 2, "revolver", damage=60, shape=(0.1, 0.1, 0.7),
                          color=(0.35, 0.25, 0.15, 1), flash=1.6, magazine=6, reload=2.2),
                   weapon("revolver", "Revolver", 15, "revolver", damage=45, shape=(0.07, 0.14, 0.35), flash=1.4,
                          gun="revolver", magazine=6, reload=1.8),
                   weapon("smg", "SMG", 16, "smg", damage=15, automatic=True, shape=(0.09, 0.16, 0.5), flash=0.8,
                          gun="smg", magazine=30, reload=2.0),
                   weapon("flare", "Flare Gun", 17, "flare", damage=10, shape=(0.1, 0.1, 0.25),
                          color=(0.8, 0.3, 0.1, 1), flash=1.2, magazine=1, reload=1.2)]}
    camera = {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0.5, 0],
              "components": [
                  # Off until the level's intro camera hands over.
                  {"type": "Camera", "main": True, "field_of_view": 65, "near": 0.05, "enabled": False},
                  {"type": "CameraControl", "playerObj": ref("player"), "weaponObj": ref("weapons")},
                  {"type": "MouseLook", "smoothSpeed": 30},
                  {"type": "AudioListener"}],
              "children": [weapons]}

    icons = []
    for i, (wid, label) in enumerate([("revolver", "Revolver"), ("smg", "SMG"), ("flare", "Flare")]):
        icons.append({"id": "icon_" + wid, "name": "Icon" + str(i),
                      # No on_click of their own: the wheel listens to its icons, and a second
                      # call would flip it open again.
                      "components": [rect([0.5, 0.5], [0, 0], [190, 90]),
                                     {"type": "Image", "color": [0.1, 0.1, 0.12, 0.85]},
                                     {"type": "Button"}],
                      "children": [text("icon_label_" + wid, label, [0.5, 0.5], [0, 0], [190, 90], font=34,
                                        color=GOLD, name="Label")]})
    # What the player carries, top left under the counter: the top right holds the touch buttons.
    inventory = [
        {"id": "key_icon", "name": "KeyIcon", "active": False,
         "components": [rect([0, 1], [MARGIN_X, -MARGIN_Y - 110], [110, 110]), {"type": "Image", "color": GOLD}],
         "children": [text("key_icon_label", "KEY", [0.5, 0.5], [0, 0], [110, 110], font=34, color=[0, 0, 0, 1])]},
    ]
    for i in range(3):
        inventory.append({"id": "relic_icon%d" % (i + 1), "name": "Relic%d" % (i + 1), "active": False,
                          "components": [rect([0, 1], [MARGIN_X + 130 * (i + 1), -MARGIN_Y - 110], [110, 110]),
                                         {"type": "Image", "color": [0.55, 0.85, 0.9, 1]}],
                          "children": [text("relic_icon_label%d" % (i + 1), "RELIC", [0.5, 0.5], [0, 0], [110, 110],
                                            font=28, color=[0, 0, 0, 1])]})
    hud = {"id": "hud", "name": "HUD", "layer": "UI", "components": [{"type": "Canvas"}, hud_readout()],
           "children": hud_readouts() + [
        text("label", "", [0.5, 1], [0, -60], [900, 90], font=56, color=[0.9, 0.85, 0.7, 1],
             extra=[{"type": "LevelsText", "waitTime": 12, "TotalLevels": str(level_count)}], name="LevelLabel"),
        {"id": "wheel", "name": "WeaponWheel",
         "components": [rect([0.5, 0.5], [0, 0], [600, 600]), {"type": "WeaponWheel", "wheelRadius": 190,
                                                               "weaponIcons": [comp("icon_revolver", "Button"),
                                                                               comp("icon_smg", "Button"),
                                                                               comp("icon_flare", "Button")]}],
         "children": icons},
        touch_controls(),
        {"id": "inventory", "name": "Inventory", "components": [rect([0, 0], [0, 0], [0, 0])], "children": inventory}]}
    # rect([0,0]...) of size 0 would hide children laid out inside it; the inventory spans the screen.
    hud["children"][-1]["components"] = [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]}]

    panel = {"id": "gameover", "name": "GameOver", "active": False,
             "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                            {"type": "Image", "color": [0.25, 0, 0, 0.75]}, {"type": "GameOverUI"}],
             "children": [
                 text("gameover_title", "YOU DIED", [0.5, 0.5], [0, 260], [1000, 160], font=120,
                      color=[0.95, 0.2, 0.15, 1], name="Title"),
                 text("timer", "10", [0.5, 0.5], [0, 110], [300, 120], font=90, name="Timer"),
                 {"id": "revive", "name": "Revive",
                  "components": [rect([0.5, 0.5], [-260, -120], [460, 130]),
                                 {"type": "Image", "color": [0.12, 0.35, 0.12, 0.95]},
                                 {"type": "Button"}, {"type": "ButtonShowRewardRevive"}],
                  "children": [text("revive_label", "Revive (watch an advert)", [0.5, 0.5], [0, 0], [460, 130],
                                    font=36, name="Label")]},
                 {"id": "decline", "name": "Decline",
                  "components": [rect([0.5, 0.5], [260, -120], [460, 130]),
                                 {"type": "Image", "color": [0.3, 0.1, 0.1, 0.95]},
                                 {"type": "Button"}, {"type": "ButtonCancelRewardRevive"}],
                  "children": [text("decline_label", "Restart the level", [0.5, 0.5], [0, 0], [460, 130],
                                    font=36, name="Label")]}]}
    overlay = {"id": "overlay", "name": "Overlay", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
        {"id": "fade", "name": "Fade",
         "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                        {"type": "Image", "color": [0, 0, 0, 1]},
                        {"type": "LevelLoadFade", "fadeTime": 1.2, "fadeInTime": 1.0}]},
        panel]}
    flow = {"id": "flow", "name": "DeathFlow", "components": [
        {"type": "PlayerRevive", "BlockRevive": False, "BlockCounterAdManager": False, "PlayerHitPoints": 300,
         "PlayerWeaponsComponent": comp("weapons", "WeaponManager"),
         "SmoothMouseLookComponent": comp("cam", "MouseLook"),
         "LevelLoadFadeComponent": comp("fade", "LevelLoadFade"),
         "FPSPlayerComponent": comp("player", "KitPlayer"),
         "TouchControlsPanel": comp("touch", "TouchControlsPanel"),
         "GameOverUI": ref("gameover"),
         "CanvasComponent": comp("hud", "Canvas"),
         "TimerText": comp("timer", "Text")},
        {"type": "ShowGiveRewardAD", "RewardNumber": 1}]}
    return {"id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.03, 0],
            "components": [
                {"type": "CharacterMover", "radius": 0.4, "height": 2},
                {"type": "PlayerWalker"},
                {"type": "AudioSource"},
                {"type": "KitPlayer", "levelLoadFade": comp("fade", "LevelLoadFade"),
                 "healthText": comp("health", "Text"), "mouseLook": comp("cam", "MouseLook"),
                 "deathSound": clip("death"), "hurtSound": clip("hurt1"), "healSound": clip("pickup")},
                footsteps()],
            "children": [camera, hud, overlay, flow, pause_screen("touch")]}


FOOTSTEP_SURFACES = ["planks", "stone", "concrete", "rusted_metal", "cloth", "water"]


def surface_steps():
    """Every surface's steps (scripts/sounds/footsteps.py makes them); the player's and the
    NPCs' steps each pick the set of the floor under them."""
    return [clip("footsteps/%s_%d" % (s, n)) for s in FOOTSTEP_SURFACES for n in range(1, 5)]


def footsteps():
    """The player's steps. Their source is made on the player by the component, after the kit
    player's own."""
    return {"type": "PlayerFootsteps", "walker": comp("player", "PlayerWalker"), "clips": surface_steps()}


def npc(id_, name, layer, model, gun, faction, voice=None, extra_ai=None, damage=4, hit_points=60):
    """An NPC as a level places it: capsule, kinematic body, agent, damage receiver, attack,
    voice, and a model child with the animation controller; under it the skinned body (feet on
    the ground, a metre below the capsule's centre the controller turns about) and the gun held
    in its right hand."""
    ai = {"type": "AI", "factionNum": faction, "objectWithAnims": {"object": "model"},
          "vocalFx": comp(id_, "AudioSource"), "runSpeed": 4.5, "walkSpeed": 1.6,
          "shootRange": 18, "attackRange": 26, "listenRange": 18,
          "footSteps": surface_steps(), "JumpSound": clip("jump"), "HitSound": clip("npc_hit"),
          "JumpOnNavmeshlink": True, "ClimbOnNavmeshlink": True, "SwimOnNavmeshlink": True}
    if voice:
        ai.update(voice)
    if extra_ai:
        ai.update(extra_ai)
    return {"id": id_, "name": name, "layer": layer, "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
        {"type": "Rigidbody", "kinematic": True, "use_gravity": False},
        {"type": "NavAgent", "speed": 3.5, "radius": 0.4, "height": 2},
        {"type": "DamageReceiver", "hitPoints": hit_points},
        {"type": "NpcAttack", "damage": damage, "fireInterval": 0.6, "range": 30, "fireSnd": clip("npc_fire")},
        {"type": "AudioSource", "spatial_blend": 1, "max_distance": 40},
        ai],
        "children": [
            {"id": "model", "name": name + " Model", "position": [0, 1, 0],
             "components": [{"type": "Animator", "controller": {"animator": "animators/npc.json"}}],
             "children": [
                 {"id": "body", "name": "Body", "position": [0, -1, 0],
                  "components": [{"type": "SkinnedMesh", "model": model_ref(model), "meshName": "Body"}]},
                 {"id": "gun", "name": "Gun",
                  "components": [{"type": "JointAttachment", "skinnedMesh": comp("body", "SkinnedMesh"),
                                  "joint": "hand_R"},
                                 {"type": "Renderer", "model": model_ref(gun)}]}]}]}


def model_ref(name):
    return {"model": "models/%s.glb" % name}


def guard():
    return npc("guard", "Watchman", "Enemies", "watchman", "pistol", 2, voice={
        "alertSnds": [clip("voice/guard_alert")], "patrolSnds": [clip("voice/guard_patrol")],
        "standSnds": [clip("voice/guard_stand")], "tauntSnds": [clip("voice/guard_taunt")]})


def cultist():
    return npc("cultist", "Cultist", "Enemies", "cultist", "smg", 3, voice={
        "alertSnds": [clip("voice/cultist_alert")], "tauntSnds": [clip("voice/cultist_taunt")]})


def friend():
    return npc("friend", "Ethan", "Friends", "ethan", "revolver", 1, damage=8, hit_points=200, voice={
        "followOnUse": True, "followFx1": clip("voice/friend_follow"), "stayFx1": clip("voice/friend_stay"),
        "moveToFx1": clip("voice/friend_moveto"), "jokeFx": clip("voice/friend_joke")})


def ad_manager():
    return {"id": "ads", "name": "AdManager", "components": [
        {"type": "AdManager", "TargetCounter": 3}]}


def soundtrack_list():
    """The menu's soundtrack: one surviving source playing one track of its list."""
    return {"id": "soundtrack", "name": "SoundtrackList", "components": [
        {"type": "AudioSource", "loop": True, "volume": 0.6},
        {"type": "SoundtrackListInstance", "Soundtracks": [clip("music/menu_theme"), clip("music/drone_high")],
         "AudioFX": comp("soundtrack", "AudioSource")}]}


def soundtrack_holder():
    """The levels' ambience: a surviving holder whose children are the soundtracks; each level
    switches one on."""
    def track(id_, name, c):
        return {"id": id_, "name": name, "active": False,
                "components": [{"type": "AudioSource", "clip": clip(c), "loop": True, "volume": 0.5,
                                "play_on_awake": True}]}
    return {"id": "ambience", "name": "Ambience", "components": [{"type": "SoundTrackNotDestroyInstance"}],
            "children": [track("amb_low", "LowDrone", "music/drone_low"), track("amb_scrape", "Scrape",
                                                                                  "music/scrape")]}


def random_music():
    """Layered random music: a bed with melody, percussion and effect layers rolled every bar."""
    def src(id_, name):
        return {"id": id_, "name": name, "components": [
            {"type": "AudioSource", "volume": 0.5, "output": {"mixer_group": "audio/music.mixer.json#Music"}}]}
    bed = src("bed", "Bed")
    bed["components"][0].update({"clip": clip("music/drone_low"), "loop": True})
    return {"id": "music", "name": "RandomMusic", "components": [
        {"type": "RandomMusic", "playOnAwake": True, "bed": comp("bed", "AudioSource"),
         "melody": comp("melody", "AudioSource"), "perc": comp("perc", "AudioSource"),
         "fx": comp("fx", "AudioSource"),
         "volUp": {"snapshot": "audio/music.mixer.json#VolUp"},
         "volDown": {"snapshot": "audio/music.mixer.json#VolDown"},
         "melodyArray": [clip("music/drone_high")], "percArray": [clip("music/pulse")],
         "fxArray": [clip("music/scrape"), clip("flicker")], "bpm": 60, "beatsPerBar": 4, "barsPerTrigger": 1}],
        "children": [bed, src("melody", "Melody"), src("perc", "Percussion"), src("fx", "Effects")]}


def write_template(path, obj):
    with open(path, "w") as f:
        f.write('{"format": 1, "objects": [\n  ' + json.dumps(obj, indent=None) + "\n]}\n")
