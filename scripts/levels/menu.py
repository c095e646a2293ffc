"""The main menu: Continue (the latest saved game, when there is one), level buttons under the
level lock (a locked one greyed, marked and saying what opens it), a play-with-advert button,
rate, more games, settings, quit, the menu soundtrack and the advert manager."""
from common import GOLD, WHITE, box, call, comp, door_frame, lamp, ref, text, trim, window_frame
from menu_ui import button, settings_screen


def level_button(n, menu):
    lock = text("Level%d_lock" % n, "LOCKED", [0.5, 0.5], [0, -38], [300, 40], font=26,
                color=[0.75, 0.72, 0.7, 1], active=False, name="Lock")
    return button("Level%d" % n, "Level %d" % n, [0.5, 0.5], [-330 + 330 * (n - 1), 40], [300, 120],
                  [call(menu, "LoadSceneOnClick", n)], children=[lock])


def scene():
    menu = comp("menu", "ClickScene")
    levels = [level_button(n, menu) for n in (1, 2, 3)]
    cont = button("Continue", "Continue", [0.5, 0.5], [-340, -140], [600, 110],
                  [call(comp("menu", "ContinueGame"), "Continue")], font=44,
                  children=[text("Continue_detail", "", [0.5, 0.5], [0, -36], [600, 36], font=26,
                                 color=[0.8, 0.78, 0.72, 1], name="Detail")])
    cont["children"][0]["components"][0]["anchored_position"] = [0, 12]
    cont["active"] = False
    canvas = {"id": "canvas", "name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
        text("title", "NIGHTWATCH", [0.5, 1], [0, -90], [1400, 180], font=150, color=[0.9, 0.85, 0.75, 1],
             name="Title"),
        text("subtitle", "three nights in the old house", [0.5, 1], [0, -260], [1200, 70], font=44,
             color=[0.7, 0.65, 0.6, 1], name="Tagline"),
        {"id": "levels", "name": "Levels", "components": [{"type": "RectTransform", "anchor_min": [0, 0],
                                                           "anchor_max": [1, 1]}], "children": levels},
        cont,
        button("PlayAd", "Play (with an advert)", [0.5, 0.5], [340, -140], [600, 110],
               [call(comp("menu", "ClickSceneAD"), "LoadSceneOnClick", 1)], font=44),
        button("Rate", "Rate", [0.5, 0], [-420, 80], [260, 100],
               [call(comp("menu", "RateGame"), "PressedRateButton")], font=40),
        button("More", "More games", [0.5, 0], [-140, 80], [260, 100],
               [call(comp("menu", "MoreGames"), "Moregames")], font=40),
        button("Quit", "Quit", [0.5, 0], [140, 80], [260, 100],
               [call(comp("menu", "ButtonQuit"), "Quit")], font=40),
        button("SettingsButton", "Settings", [0.5, 0], [420, 80], [260, 100],
               [call(comp("settings", "SettingsMenu"), "Open")], font=40),
        {"id": "lock_box", "name": "LockMessage", "active": False, "components": [
            {"type": "RectTransform", "anchor_min": [0.5, 0.5], "anchor_max": [0.5, 0.5], "pivot": [0.5, 0.5],
             "anchored_position": [0, -270], "size": [1100, 90]},
            {"type": "Image", "color": [0.05, 0.05, 0.06, 0.85]}],
         "children": [text("lock_text", "", [0.5, 0.5], [0, 0], [1100, 90], font=40, color=GOLD, name="Text")]},
        text("quality_text", "", [0, 0], [30, 20], [600, 50], font=28, color=[0.6, 0.6, 0.6, 1], align="MiddleLeft",
             name="Resolution"),
        settings_screen("", [], escape_closes=True),
        {"id": "loading", "name": "Loading", "active": False,
         "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                        {"type": "Image", "color": [0, 0, 0, 0.92]}],
         "children": [text("loading_text", "Loading...", [0.5, 0.5], [0, 0], [800, 120], font=80, color=WHITE,
                           name="Text")]}]}
    return [
        {"id": "ads", "template": "ad_manager"},
        {"id": "soundtrack", "template": "soundtrack_list"},
        {"id": "menu_music", "name": "MenuMusic", "components": [
            {"type": "ControlSoundtrackListInstance", "IndexToPlay": 0, "AudioSourceVolume": 0.6}]},
        {"id": "quality", "name": "Quality", "components": [
            {"type": "RamQualitySettings", "restext": comp("quality_text", "Text")}]},
        {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 2.2, -7], "rotation": [8, 0, 0],
         "components": [{"type": "Camera", "main": True, "field_of_view": 60}, {"type": "AudioListener"}]},
        lamp("moon", [3, 6, 2], color=(0.55, 0.6, 1, 1), intensity=1.0, range_=20, name="Moonlight"),
        lamp("candle", [-1.5, 1.6, 0], intensity=1.2, range_=8, name="Candle",
             extra=[{"type": "Lightflicker", "minFlickerIntensity": 0.6, "maxFlickerIntensity": 1.6}]),
        box("ground", [0, -0.5, 0], [30, 1, 30], [0.2, 0.22, 0.2, 1], name="Ground", layer="Terrain"),
        box("house", [0, 3, 8], [10, 6, 6], name="House", surface="plaster"),
        box("roof", [0, 6.6, 8], [11, 1.2, 7], [0.18, 0.12, 0.1, 1], name="Roof"),
        box("window_l", [-2.5, 3.5, 4.97], [1.2, 1.4, 0.05], [0.9, 0.75, 0.35, 1], name="WindowLeft", nav=False),
        box("window_r", [2.5, 3.5, 4.97], [1.2, 1.4, 0.05], [0.9, 0.75, 0.35, 1], name="WindowRight", nav=False),
        box("door", [0, 1.2, 4.97], [1.4, 2.4, 0.05], name="FrontDoor", nav=False, surface="planks"),
    ] + door_frame("door_frame", [0, 0, 5], 1.4, 2.4, depth=0.16, name="FrontDoorFrame") \
      + window_frame("window_l_frame", [-2.5, 3.5, 5], 1.2, 1.4, panes=2, depth=0.16, name="WindowLeftFrame") \
      + window_frame("window_r_frame", [2.5, 3.5, 5], 1.2, 1.4, panes=2, depth=0.16, name="WindowRightFrame") \
      + trim("house_trim", -5, 5, 5, 11, "z-", height=6, name="HouseFront") + [
        {"id": "menu", "name": "Menu", "components": [
            {"type": "LevelSelection", "lvlButtons": [comp("Level1", "Button"), comp("Level2", "Button"),
                                                      comp("Level3", "Button")]},
            {"type": "ClickScene", "Loading": {"object": "loading"}},
            {"type": "ClickSceneAD", "Loading": {"object": "loading"}},
            {"type": "ContinueGame", "clickScene": comp("menu", "ClickScene"), "button": ref("Continue"),
             "detailText": comp("Continue_detail", "Text"), "besideButton": comp("PlayAd", "RectTransform")},
            {"type": "LevelLockNotice", "levelSelection": comp("menu", "LevelSelection"),
             "lockMarks": [ref("Level%d_lock" % n) for n in (1, 2, 3)], "messageBox": ref("lock_box"),
             "messageText": comp("lock_text", "Text")},
            {"type": "RateGame"}, {"type": "MoreGames"}, {"type": "ButtonQuit"}]},
        canvas,
    ]
