"""The main menu: level buttons under the level lock, a play-with-advert button, rate, more
games, quit, the menu soundtrack and the advert manager."""
from common import GOLD, WHITE, box, call, comp, door_frame, lamp, rect, text, trim, window_frame


def button(id_, label, anchor, pos, size, on_click, color=(0.12, 0.12, 0.16, 0.9), font=48):
    return {"id": id_, "name": id_,
            "components": [rect(anchor, pos, size), {"type": "Image", "color": list(color)},
                           {"type": "Button", "on_click": on_click}],
            "children": [text(id_ + "_label", label, [0.5, 0.5], [0, 0], size, font=font, color=GOLD, name="Label")]}


def scene():
    menu = comp("menu", "ClickScene")
    levels = [button("Level%d" % n, "Level %d" % n, [0.5, 0.5], [-330 + 330 * (n - 1), 40], [300, 120],
                     [call(menu, "LoadSceneOnClick", n)]) for n in (1, 2, 3)]
    canvas = {"id": "canvas", "name": "Canvas", "layer": "UI", "components": [{"type": "Canvas"}], "children": [
        text("title", "NIGHTWATCH", [0.5, 1], [0, -90], [1400, 180], font=150, color=[0.9, 0.85, 0.75, 1],
             name="Title"),
        text("subtitle", "three nights in the old house", [0.5, 1], [0, -260], [1200, 70], font=44,
             color=[0.7, 0.65, 0.6, 1], name="Tagline"),
        {"id": "levels", "name": "Levels", "components": [{"type": "RectTransform", "anchor_min": [0, 0],
                                                           "anchor_max": [1, 1]}], "children": levels},
        button("Continue", "Play (with an advert)", [0.5, 0.5], [0, -140], [640, 110],
               [call(comp("menu", "ClickSceneAD"), "LoadSceneOnClick", 1)], font=44),
        button("Rate", "Rate", [0.5, 0], [-420, 80], [260, 100],
               [call(comp("menu", "RateGame"), "PressedRateButton")], font=40),
        button("More", "More games", [0.5, 0], [-140, 80], [260, 100],
               [call(comp("menu", "MoreGames"), "Moregames")], font=40),
        button("Quit", "Quit", [0.5, 0], [140, 80], [260, 100],
               [call(comp("menu", "ButtonQuit"), "Quit")], font=40),
        text("quality_text", "", [0, 0], [30, 20], [600, 50], font=28, color=[0.6, 0.6, 0.6, 1], align="MiddleLeft",
             name="Resolution"),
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
            {"type": "RateGame"}, {"type": "MoreGames"}, {"type": "ButtonQuit"}]},
        canvas,
    ]
