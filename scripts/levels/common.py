"""Building blocks shared by the level layouts: boxes on a grid, lights, touch zones, texts.

Every helper returns a plain scene object (a dict) as the scene files hold it. Positions are
metres; a box is given by its centre and size and is drawn (Renderer) and solid (BoxCollider).
"""
import json

STONE = [0.42, 0.40, 0.38, 1]
FLOOR = [0.30, 0.28, 0.26, 1]
WOOD = [0.45, 0.30, 0.18, 1]
GOLD = [0.95, 0.78, 0.25, 1]
RED = [0.75, 0.12, 0.10, 1]
WATER = [0.15, 0.30, 0.55, 1]
WHITE = [1, 1, 1, 1]


def ref(id_):
    return {"object": id_}


def comp(id_, type_):
    return {"component": id_, "type": type_}


def call(target, op, arg=None):
    c = {"target": target, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def clip(path):
    return {"clip": "audio/" + path + ".wav"}


def box(id_, centre, size, color=STONE, name=None, layer="Walls", nav=True, extra=None, **kw):
    o = {"id": id_, "name": name or id_, "layer": layer, "position": centre,
         "components": [{"type": "Renderer", "mesh": "box", "color": color},
                        {"type": "BoxCollider", "size": size, "navigation_static": nav}]}
    if size != [1, 1, 1]:
        # The renderer draws a unit box; the scale makes it the collider's size, and the
        # collider is sized in the object's own units, so it is given as the unit box too.
        o["scale"] = size
        o["components"][1]["size"] = [1, 1, 1]
    if extra:
        o["components"] += extra
    o.update(kw)
    return o


def floor(id_, x0, x1, z0, z1, top=0.0, color=FLOOR, name=None):
    return box(id_, [(x0 + x1) / 2, top - 0.5, (z0 + z1) / 2], [x1 - x0, 1, z1 - z0], color, name=name or id_,
               layer="Terrain")


def wall(id_, x0, x1, z0, z1, height=4.0, base=0.0, color=STONE, name=None):
    return box(id_, [(x0 + x1) / 2, base + height / 2, (z0 + z1) / 2], [x1 - x0, height, z1 - z0], color,
               name=name or id_)


def zone(id_, centre, size, components, name=None, **kw):
    """An invisible trigger volume with the components that answer it."""
    o = {"id": id_, "name": name or id_, "layer": "Triggers", "position": centre,
         "components": [{"type": "BoxCollider", "size": size, "is_trigger": True}] + components}
    o.update(kw)
    return o


def touch_events(id_, centre, size, events, name=None):
    """A zone that invokes `events` when the player walks into it."""
    return zone(id_, centre, size, [{"type": "PickupOnTouch"}, {"type": "EventListOnPickUp", "onPickUp": events}],
                name=name)


def lamp(id_, at, color=(1, 0.8, 0.55, 1), intensity=1.4, range_=12, extra=None, name=None):
    o = {"id": id_, "name": name or id_, "position": at,
         "components": [{"type": "Light", "lightType": "point", "intensity": intensity, "color": list(color),
                         "range": range_}]}
    if extra:
        o["components"] += extra
    return o


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchor_min": anchor, "anchor_max": anchor, "pivot": pivot or anchor,
            "anchored_position": pos, "size": size}


def text(id_, words, anchor, pos, size, font=40, color=WHITE, align="MiddleCenter", active=True, extra=None,
         name=None):
    o = {"id": id_, "name": name or id_,
         "components": [rect(anchor, pos, size),
                        {"type": "Text", "text": words, "font_size": font, "color": color, "alignment": align}]}
    if not active:
        o["active"] = False
    if extra:
        o["components"] += extra
    return o


def subtitle_canvas(id_, lines):
    """A canvas of subtitle lines, one text each, all hidden, at the bottom of the screen."""
    return {"id": id_, "name": "Story", "layer": "UI", "components": [{"type": "Canvas"}],
            "children": lines}


def write_scene(path, objects):
    lines = ['{"format": 1, "objects": [']
    for i, o in enumerate(objects):
        lines.append("  " + json.dumps(o) + ("," if i + 1 < len(objects) else ""))
    lines.append("]}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
