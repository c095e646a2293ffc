# Things the player picks up, uses or walks into: grenade, flare, key, relic, pedestal,
# radio, mine and tripwire. Origins: the hand-held ones at their centre, the ones that
# stand on the floor at their base; the tripwire's at its middle, the wire running along X.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common

UP = (0, 0, 1)


def metal(name, dark, light, seed, rough=0.45):
    return common.material(name, image=common.texture("metal_" + name, "metal", dark, light, seed), rough=rough, metal=0.9)


def grenade():
    m = [metal("olive", (0.12, 0.14, 0.07), (0.26, 0.3, 0.16), 91), metal("steel", (0.3, 0.3, 0.3), (0.6, 0.6, 0.6), 92)]
    b = common.MeshBuilder()
    b.tube([((0, 0, -0.045), 0.02, 0.02), ((0, 0, -0.03), 0.032, 0.032), ((0, 0, 0.01), 0.034, 0.034),
            ((0, 0, 0.035), 0.022, 0.022)], 0, 10, bulge=0.3)
    b.cylinder((0, 0, 0.035), (0, 0, 0.055), 0.011, 1, sides=8)
    b.box((0.0, -0.016, 0.03), (0.012, 0.006, 0.05), 1, rot=np.array([[1, 0, 0], [0, 1, 0], [0, 0, 1]]))
    b.tube([((0.015 + 0.009 * math.cos(a), 0, 0.05 + 0.009 * math.sin(a)), 0.0015, 0.0015)
            for a in np.linspace(0, 2 * math.pi, 9)], 1, 4, hint=(0, 1, 0), cap0=False, cap1=False)
    return b, m, 1


def flare():
    red = common.material("flare_tube", image=common.texture("paper_red", "cloth", (0.35, 0.03, 0.02), (0.7, 0.1, 0.05), 93))
    glow = common.material("flare_glow", (1.0, 0.3, 0.2), emit=(1.0, 0.25, 0.1), emit_strength=8.0)
    b = common.MeshBuilder()
    b.cylinder((0, 0.09, 0), (0, -0.09, 0), 0.016, 0, sides=10)
    b.cylinder((0, -0.09, 0), (0, -0.105, 0), 0.012, 1, sides=10)
    return b, [red, glow], 0


def key():
    iron = metal("iron", (0.08, 0.07, 0.06), (0.35, 0.3, 0.25), 94, rough=0.6)
    b = common.MeshBuilder()
    b.tube([((0.025 * math.cos(a), 0.0, 0.025 * math.sin(a) + 0.06), 0.005, 0.005)
            for a in np.linspace(0, 2 * math.pi, 13)], 0, 6, hint=(0, 1, 0), cap0=False, cap1=False)
    b.cylinder((0, 0, 0.035), (0, 0, -0.07), 0.005, 0, sides=8)
    b.box((0.012, 0, -0.06), (0.018, 0.005, 0.012), 0)
    b.box((0.01, 0, -0.04), (0.014, 0.005, 0.008), 0)
    return b, [iron], 0


def relic():
    gold = common.material("relic_gold", image=common.texture("gold_worn", "metal", (0.35, 0.22, 0.05), (0.85, 0.65, 0.25), 95),
                           rough=0.3, metal=1.0)
    eye = common.material("relic_eye", (0.9, 0.1, 0.05), emit=(1.0, 0.1, 0.05), emit_strength=4.0)
    b = common.MeshBuilder()
    b.box((0, 0, 0.01), (0.08, 0.08, 0.02), 0)
    b.tube([((0, 0, 0.02), 0.03, 0.028), ((0, 0, 0.06), 0.035, 0.03), ((0, 0, 0.11), 0.025, 0.022),
            ((0, 0, 0.13), 0.015, 0.015), ((0, 0, 0.165), 0.03, 0.028), ((0, 0, 0.19), 0.02, 0.02)], 0, 8,
           bulge=0.6)
    for x in (-0.011, 0.011):
        b.sphere((x, -0.026, 0.17), 0.006, 1, rings=4, sides=6)
    return b, [gold, eye], 1


def pedestal():
    stone = common.material("pedestal_stone", image=common.texture("stone_pale", "stone", (0.35, 0.33, 0.3), (0.66, 0.63, 0.58), 96),
                            normal=common.normal_map("stone_pale_n", "stone", 96, 3.0), rough=0.9)
    b = common.MeshBuilder()
    b.box((0, 0, 0.06), (0.5, 0.5, 0.12), 0)
    b.cylinder((0, 0, 0.12), (0, 0, 0.9), 0.15, 0, sides=8, r1=0.13)
    b.box((0, 0, 0.95), (0.42, 0.42, 0.1), 0)
    return b, [stone], 0


def radio():
    case = common.material("radio_case", image=common.texture("plastic_olive", "leather", (0.1, 0.11, 0.07), (0.22, 0.24, 0.16), 97))
    grille = common.material("radio_grille", image=common.texture("grille", "cloth", (0.01, 0.01, 0.01), (0.12, 0.12, 0.12), 98))
    light = common.material("radio_light", (0.2, 1.0, 0.3), emit=(0.2, 1.0, 0.3), emit_strength=3.0)
    b = common.MeshBuilder()
    b.box((0, 0, 0.1), (0.26, 0.1, 0.2), 0)
    b.box((-0.05, -0.051, 0.1), (0.12, 0.004, 0.12), 1)
    for x in (0.06, 0.1):
        b.cylinder((x, -0.05, 0.14), (x, -0.065, 0.14), 0.012, 0, sides=8)
    b.box((0.08, -0.051, 0.07), (0.05, 0.004, 0.02), 2)
    b.cylinder((0.1, 0, 0.2), (0.1, 0, 0.45), 0.004, 0, sides=6)
    b.box((0, 0, 0.215), (0.16, 0.02, 0.03), 0)
    return b, [case, grille, light], 0


def mine():
    m = [metal("mine", (0.1, 0.11, 0.08), (0.24, 0.26, 0.2), 99), common.material("mine_light", (1, 0.05, 0.05),
                                                                                    emit=(1, 0.05, 0.02), emit_strength=5.0)]
    b = common.MeshBuilder()
    b.cylinder((0, 0, 0), (0, 0, 0.045), 0.12, 0, sides=16, hint=(1, 0, 0), r1=0.11)
    b.cylinder((0, 0, 0.045), (0, 0, 0.06), 0.05, 0, sides=12)
    b.sphere((0.07, 0, 0.05), 0.008, 1, rings=4, sides=6)
    return b, m, 0


def tripwire():
    wood = common.material("stake", image=common.texture("wood_stake", "wood", (0.15, 0.1, 0.05), (0.35, 0.25, 0.12), 100))
    wire = common.material("wire", (0.7, 0.7, 0.65), rough=0.3, metal=1.0)
    b = common.MeshBuilder()
    for x in (-0.5, 0.5):
        b.cylinder((x, 0, -0.05), (x, 0, 0.18), 0.015, 0, sides=6, r1=0.01)
    b.cylinder((-0.5, 0, 0.12), (0.5, 0, 0.12), 0.0015, 1, sides=4, hint=(0, 0, 1))
    return b, [wood, wire], 0


for name, make in (("grenade", grenade), ("flare", flare), ("key", key), ("relic", relic), ("pedestal", pedestal),
                   ("radio", radio), ("mine", mine), ("tripwire", tripwire)):
    common.reset()
    builder, mats, smooth = make()
    obj = common.prop(name, builder, mats, smooth)
    common.export(name, [obj])
