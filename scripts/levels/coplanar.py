"""Finds faces of drawn boxes that lie in one plane, face the same way and overlap, with
different looks: the renderer shows whichever batch draws last there (they flicker). Faces
pressed against another box are not seen and are left out. Boxes turned by a rotation are
skipped (the layouts keep their walls, floors and trim square to the axes)."""
from collections import defaultdict

EPSILON = 1e-4  # metres: closer planes count as one, smaller overlaps as none


def drawn_boxes(objects, at=(0, 0, 0), scale=(1, 1, 1), out=None):
    """(id, centre, size, look) of every box renderer, placed in the world."""
    out = [] if out is None else out
    for o in objects:
        if any(abs(r) > 1e-9 for r in o.get("rotation", [0, 0, 0])):
            continue
        p, s = o.get("position", [0, 0, 0]), o.get("scale", [1, 1, 1])
        centre = [at[i] + scale[i] * p[i] for i in range(3)]
        size = [scale[i] * s[i] for i in range(3)]
        for c in o.get("components", []):
            if c.get("type") == "Renderer" and c.get("mesh") == "box":
                out.append((o["id"], centre, [abs(v) for v in size], repr(c.get("shared_material") or c.get("color"))))
        drawn_boxes(o.get("children", []), centre, size, out)
    return out


def _inside(point, box):
    return all(abs(point[i] - box[1][i]) < box[2][i] / 2 for i in range(3))


def _hidden(axis, in_front, lo, hi, boxes):
    """Whether the overlap is pressed against boxes: its quarter points, a hair in front of it,
    all lie inside one (a midpoint could fall on the seam between two floors)."""
    rest = [k for k in range(3) if k != axis]
    for u in (0.25, 0.75):
        for v in (0.25, 0.75):
            point = [0.0, 0.0, 0.0]
            point[axis] = in_front
            point[rest[0]] = lo[0] + u * (hi[0] - lo[0])
            point[rest[1]] = lo[1] + v * (hi[1] - lo[1])
            if not any(_inside(point, c) for c in boxes):
                return False
    return True


def overlaps(objects):
    """Every pair of boxes whose faces fight: (id, id, face "x+" ..., plane)."""
    boxes = drawn_boxes(objects)
    planes = defaultdict(list)  # (axis, side, plane in EPSILON steps) -> (box, face rectangle)
    for b in boxes:
        for axis in range(3):
            rest = [i for i in range(3) if i != axis]
            rect = [(b[1][i] - b[2][i] / 2, b[1][i] + b[2][i] / 2) for i in rest]
            for side in (-1, 1):
                planes[(axis, side, round((b[1][axis] + side * b[2][axis] / 2) / EPSILON))].append((b, rect))
    found = []
    for (axis, side, step), faces in planes.items():
        for i, (a, ra) in enumerate(faces):
            for b, rb in faces[i + 1:]:
                if a[3] == b[3]:
                    continue
                lo = [max(ra[k][0], rb[k][0]) for k in range(2)]
                hi = [min(ra[k][1], rb[k][1]) for k in range(2)]
                if any(hi[k] - lo[k] <= EPSILON for k in range(2)):
                    continue
                if _hidden(axis, step * EPSILON + side * 1e-3, lo, hi, boxes):
                    continue
                found.append((a[0], b[0], "xyz"[axis] + ("+" if side > 0 else "-"), round(step * EPSILON, 4)))
    return found
