"""The menus' screens, shared by the main menu and the levels' pause menu: big buttons a thumb
can hit (and a pad can step through), the settings screen and the pause screen."""
from common import GOLD, WHITE, call, comp, rect, ref, text

PANEL = [0.12, 0.12, 0.16, 0.9]
CENTRE = [0.5, 0.5]
FULL = {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]}


def button(id_, label, anchor, pos, size, on_click, color=PANEL, font=48, name=None, extra=None, children=None):
    o = {"id": id_, "name": name or id_,
         "components": [rect(anchor, pos, size), {"type": "Image", "color": list(color)},
                        {"type": "Button", "on_click": on_click}] + (extra or []),
         "children": [text(id_ + "_label", label, [0.5, 0.5], [0, 0], size, font=font, color=GOLD, name="Label")]}
    o["children"] += children or []
    return o


def blocker(id_, name, color, active=False, children=None):
    """A full-screen backdrop that keeps presses from reaching what lies under it."""
    o = {"id": id_, "name": name, "components": [
        FULL, {"type": "Image", "color": color}, {"type": "Button", "interactable": False}],
        "children": children or []}
    if not active:
        o["active"] = False
    return o


# The settings in two columns, by key (the game gives each its name and range).
LEFT = ["lookSensitivityTouch", "lookSensitivityMouse", "invertLook", "qualityLevel", "touchControlsSize",
        "touchControlsOpacity"]
RIGHT = ["masterVolume", "musicVolume", "effectsVolume", "voiceVolume", "subtitles", "subtitleSize"]
TRACK = 270


def setting_row(prefix, key, cx, y):
    rid = prefix + key
    row = comp(rid, "SettingRow")
    return {"id": rid, "name": key, "components": [
        rect(CENTRE, [cx, y], [900, 115]),
        {"type": "SettingRow", "key": key, "labelText": comp(rid + "_name", "Text"),
         "valueText": comp(rid + "_value", "Text"), "fill": comp(rid + "_fill", "RectTransform"),
         "fillWidth": TRACK}],
        "children": [
            text(rid + "_name", "", CENTRE, [-270, 0], [360, 110], font=38, color=WHITE, align="MiddleLeft",
                 name="Name"),
            button(rid + "_down", "-", CENTRE, [-30, 0], [120, 110], [call(row, "Decrease")], font=84, name="Less"),
            {"id": rid + "_track", "name": "Track", "components": [
                rect(CENTRE, [175, 0], [TRACK, 70]), {"type": "Image", "color": [0.06, 0.06, 0.08, 0.95]}],
             "children": [
                 {"id": rid + "_fill", "name": "Fill", "components": [
                     rect([0, 0.5], [0, 0], [TRACK, 70]), {"type": "Image", "color": [0.55, 0.42, 0.12, 0.9]}]},
                 text(rid + "_value", "", CENTRE, [0, 0], [TRACK, 70], font=36, color=WHITE, name="Value")]},
            button(rid + "_up", "+", CENTRE, [390, 0], [120, 110], [call(row, "Increase")], font=64, name="More")]}


def settings_screen(prefix, on_back, escape_closes=False):
    """The settings screen, hidden; SettingsMenu.Open shows it, its Back button (and Esc, with
    `escape_closes`) runs `on_back`."""
    sid = prefix + "settings"
    ys = [310, 185, 60, -65, -190, -315]
    rows = [setting_row(prefix, k, -480, y) for k, y in zip(LEFT, ys)] + \
           [setting_row(prefix, k, 480, y) for k, y in zip(RIGHT, ys)]
    screen = blocker(sid, "Settings", [0.03, 0.03, 0.05, 1], children=[
        text(sid + "_title", "Settings", [0.5, 1], [0, -30], [1000, 110], font=80, color=[0.9, 0.85, 0.75, 1],
             name="Title")] + rows + [
        button(sid + "_back", "Back", CENTRE, [0, -450], [420, 110], [call(comp(sid, "SettingsMenu"), "Back")],
               font=48, name="Back")])
    screen["components"].append({"type": "SettingsMenu", "onBack": on_back, "escapeCloses": escape_closes})
    return screen


def pause_screen(touch_panel):
    """The pause menu's canvas for the player rig."""
    pm = comp("pause", "PauseMenu")
    size = [620, 120]
    panel = {"id": "pause_panel", "name": "Panel", "components": [FULL], "children": [
        text("pause_title", "Paused", CENTRE, [0, 330], [900, 140], font=96, color=[0.9, 0.85, 0.75, 1], name="Title"),
        button("pause_resume", "Resume", CENTRE, [0, 160], size, [call(pm, "Resume")], name="Resume"),
        button("pause_open_settings", "Settings", CENTRE, [0, 20], size, [call(pm, "OpenSettings")], name="Settings"),
        button("pause_restart", "Restart the level", CENTRE, [0, -120], size, [call(pm, "AskRestart")],
               name="Restart"),
        button("pause_menu", "Main menu", CENTRE, [0, -260], size, [call(pm, "AskMainMenu")], name="MainMenu")]}
    confirm = {"id": "pause_confirm", "name": "Confirm", "active": False, "components": [
        rect(CENTRE, [0, 0], [1400, 460]), {"type": "Image", "color": [0.1, 0.08, 0.08, 0.97]}], "children": [
        text("pause_question", "", CENTRE, [0, 90], [1300, 160], font=46, color=WHITE, name="Question"),
        button("pause_yes", "Restart", CENTRE, [-250, -120], [420, 130], [call(pm, "Confirm")],
               color=[0.35, 0.1, 0.08, 0.95], name="Yes"),
        button("pause_no", "Cancel", CENTRE, [250, -120], [420, 130], [call(pm, "Cancel")], name="Cancel")]}
    screen = blocker("pause_screen", "Screen", [0, 0, 0, 0.62], children=[
        panel, confirm, settings_screen("pause_", [call(ref("pause_panel"), "SetActive", True)])])
    return {"id": "pause_canvas", "name": "PauseCanvas", "layer": "UI", "components": [{"type": "Canvas"}],
            "children": [{"id": "pause", "name": "Pause", "components": [
                FULL, {"type": "PauseMenu", "screen": ref("pause_screen"), "panel": ref("pause_panel"),
                       "confirmBox": ref("pause_confirm"), "confirmText": comp("pause_question", "Text"),
                       "confirmButtonText": comp("pause_yes_label", "Text"),
                       "settings": comp("pause_settings", "SettingsMenu"),
                       "touchPanel": comp(touch_panel, "TouchControlsPanel")}],
                "children": [screen]}]}
