# The guns: pistol, its silencer, revolver and submachine gun. Each has its grip at the
# origin (where hand_R holds it), its barrel along +Z and its top along +Y once exported;
# Blender's -Y is the barrel here. The silencer's origin is its rear end, which goes on
# the pistol's muzzle at MUZZLE.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import numpy as np

import common

MUZZLE = (0.0, -0.165, 0.066)      # Blender space; (0, 0.066, 0.165) once exported
F = (0, -1, 0)                      # along the barrel


def tilt(deg):
    """Rotation about X: a grip raked back by deg."""
    a = math.radians(deg)
    return np.array([[1, 0, 0], [0, math.cos(a), -math.sin(a)], [0, math.sin(a), math.cos(a)]])


def materials():
    steel = common.material("gun_steel", image=common.texture("metal_gun", "metal", (0.05, 0.05, 0.055), (0.2, 0.2, 0.22), 81),
                            normal=common.normal_map("metal_gun_n", "metal", 81, 1.5), rough=0.4, metal=0.9)
    grip = common.material("gun_grip", image=common.texture("plastic_grip", "leather", (0.02, 0.02, 0.02), (0.1, 0.09, 0.08), 82),
                           rough=0.8)
    wood = common.material("gun_wood", image=common.texture("wood_walnut", "wood", (0.16, 0.07, 0.03), (0.38, 0.2, 0.09), 83),
                           rough=0.6)
    return [steel, grip, wood]


STEEL, GRIP, WOOD = range(3)


def pistol():
    b = common.MeshBuilder()
    b.box((0, 0.012, -0.03), (0.028, 0.045, 0.115), GRIP, rot=tilt(-15))
    b.box((0, -0.06, 0.066), (0.03, 0.2, 0.034), STEEL)                  # slide
    b.box((0, -0.035, 0.038), (0.026, 0.13, 0.022), STEEL)               # frame
    b.box((0, -0.035, 0.012), (0.006, 0.05, 0.004), STEEL)               # trigger guard, bottom
    b.box((0, -0.058, 0.024), (0.006, 0.004, 0.028), STEEL)              # and front
    b.box((0, -0.028, 0.02), (0.004, 0.006, 0.016), STEEL)               # trigger
    b.box((0, -0.155, 0.086), (0.004, 0.006, 0.006), STEEL)              # sights
    b.box((0, 0.03, 0.086), (0.018, 0.006, 0.006), STEEL)
    b.cylinder((0, -0.15, 0.066), MUZZLE, 0.008, STEEL, sides=10, hint=(1, 0, 0))
    return b


def silencer():
    b = common.MeshBuilder()
    b.cylinder((0, 0, 0), (0, -0.02, 0), 0.011, STEEL, sides=12)
    b.cylinder((0, -0.02, 0), (0, -0.17, 0), 0.018, STEEL, sides=16)
    return b


def revolver():
    b = common.MeshBuilder()
    b.box((0, 0.02, -0.035), (0.03, 0.045, 0.11), WOOD, rot=tilt(-25))
    b.box((0, -0.02, 0.045), (0.028, 0.09, 0.05), STEEL)                 # frame
    b.cylinder((0, -0.005, 0.058), (0, -0.06, 0.058), 0.022, STEEL, sides=6)   # drum
    b.cylinder((0, -0.06, 0.068), (0, -0.22, 0.068), 0.009, STEEL, sides=10)   # barrel
    b.box((0, -0.14, 0.058), (0.012, 0.15, 0.01), STEEL)                 # ejector rod housing
    b.box((0, 0.03, 0.072), (0.008, 0.02, 0.012), STEEL, rot=tilt(30))   # hammer
    b.box((0, -0.035, 0.012), (0.006, 0.045, 0.004), STEEL)
    b.box((0, -0.028, 0.022), (0.004, 0.006, 0.018), STEEL)
    b.box((0, -0.215, 0.081), (0.003, 0.01, 0.008), STEEL)
    return b


def smg():
    b = common.MeshBuilder()
    b.box((0, 0.01, -0.035), (0.028, 0.04, 0.1), GRIP, rot=tilt(-12))
    b.box((0, -0.06, 0.045), (0.04, 0.3, 0.055), STEEL)                  # receiver
    b.box((0, -0.11, -0.03), (0.026, 0.035, 0.16), STEEL, rot=tilt(8))   # magazine
    b.cylinder((0, -0.21, 0.05), (0, -0.34, 0.05), 0.011, STEEL, sides=10)    # barrel
    b.cylinder((0, -0.21, 0.05), (0, -0.27, 0.05), 0.02, GRIP, sides=10)      # shroud
    b.box((0, 0.16, 0.03), (0.012, 0.15, 0.012), STEEL)                  # folding stock
    b.box((0, 0.235, 0.0), (0.03, 0.012, 0.08), GRIP)
    b.box((0, -0.03, 0.08), (0.01, 0.08, 0.015), STEEL)                  # sight rail
    b.box((0, -0.03, 0.012), (0.006, 0.05, 0.004), STEEL)
    b.box((0, -0.02, 0.022), (0.004, 0.006, 0.018), STEEL)
    return b


for name, make in (("pistol", pistol), ("silencer", silencer), ("revolver", revolver), ("smg", smg)):
    common.reset()
    obj = common.prop(name, make(), materials())
    common.export(name, [obj])
