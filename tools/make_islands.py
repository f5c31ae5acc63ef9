#!/usr/bin/env python3
"""Writes the island scenes assets/scenes/Level 0.json and Level 1.json from the layouts below.

Each island is a list of chain elements (docks, converters, upgrade stations, the final lock) in
the order the player builds them, plus optional locks, resource nodes and props. Visual templates
under assets/templates/look/ are placed when they exist, so the scenes can be made before the
models are. Run it after changing a layout: python3 tools/make_islands.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")


def has(template):
    return os.path.exists(os.path.join(ASSETS, template))


def visual(template, name, position=(0.0, 0.0, 0.0), rotation=None, scale=None):
    """A look template placed as a child, or nothing while it does not exist yet."""
    if not has(template):
        return []
    child = {"template": template, "name": name, "position": list(position)}
    if rotation is not None:
        child["rotation"] = list(rotation)
    if scale is not None:
        child["scale"] = list(scale)
    return [child]


def demand(name="Demand", position=(0.0, 0.0, 0.0)):
    return {"template": "templates/Demand.json", "name": name, "position": list(position)}


def build_fx(name="Build"):
    return {"name": name, "position": [0.0, 0.5, 0.0],
            "components": [{"type": "ParticleEffect", "fields": {"duration": 0.8, "color": "#ffd54f"}}]}


def dock(name, position, kind, count, pier_x=-5.5):
    """A broken pier at the shore; the stand sits at its foot, the pier reaches out over the sea."""
    return {"name": name, "position": list(position),
            "components": [{"type": "Dock", "fields": {
                "stock_type": kind, "requirement_count": count, "demand": name + "/Demand",
                "DockBroken": name + "/Broken", "DockNormal": name + "/Normal", "buildFX": name + "/Build"}}],
            "children": [demand(),
                         {"name": "Broken",
                          "children": visual("templates/look/DockBroken.json", "Model", (pier_x, 0.0, 0.0))},
                         {"name": "Normal", "active": False,
                          "children": visual("templates/look/DockRepaired.json", "Model", (pier_x, 0.0, 0.0))},
                         build_fx()]}


def lock(name, position, kind, count, necessary, unlocks, model, model_yaw=0.0):
    return {"name": name, "position": list(position),
            "components": [{"type": "OptionalLock", "fields": {
                "stockType": kind, "stockCount": count, "isNecessary": necessary, "demand": name + "/Demand",
                "objectsToUnlock": [name + "/" + unlocks]}}],
            "children": [demand(),
                         {"name": unlocks, "position": [0.0, 0.0, -1.5], "active": False,
                          "children": visual("templates/look/%s.json" % model, "Model",
                                             rotation=(0.0, model_yaw, 0.0))}]}


def station(name, position, upgrade, kind, count):
    """An upgrade station: a demand, the pop-up with the upgrade's icon above it, a burst when done."""
    return {"name": name, "position": list(position),
            "components": [{"type": "ScienceLock", "fields": {
                "stockType": kind, "stockCount": count, "upgrade": upgrade, "demand": name + "/Demand",
                "popUp": name + "/PopUp", "icon": name + "/PopUp/Icon", "doneFX": name + "/Done"}}],
            "children": [demand(),
                         {"name": "Pedestal", "position": [0.0, 0.0, -1.4],
                          "children": visual("templates/look/UpgradeStation.json", "Model")},
                         {"name": "PopUp", "position": [0.0, 2.6, -1.4], "children": [
                             {"name": "Icon", "components": [{"type": "UiImage", "fields": {
                                 "worldAnchor": name + "/PopUp", "size": [72.0, 72.0], "layer": 11}}]}]},
                         {"name": "Done", "position": [0.0, 1.0, -1.4],
                          "components": [{"type": "ParticleEffect", "fields": {"duration": 1.0, "color": "#80deea"}}]}]}


def converter(name, position, input_kind, output_kind):
    return {"template": "templates/Converter.json", "name": name, "position": list(position),
            "overrides": {"": {"Converter": {"input_stock": input_kind, "output_stock": output_kind}}}}


def node(kind, name, position):
    return {"template": "templates/%s.json" % kind, "name": name, "position": [position[0], 0.0, position[1]]}


# The island's light: bright sky, turquoise water, a warm low sun from behind the camera's right
ENVIRONMENT = {"name": "Environment", "components": [{"type": "Environment", "fields": {
    "skyTop": [0.28, 0.56, 0.90], "skyHorizon": [0.78, 0.90, 0.97], "towardsSun": [0.45, 1.0, -0.35],
    "sunColor": [0.78, 0.74, 0.64], "ambientColor": [0.42, 0.46, 0.52], "fogColor": [0.78, 0.90, 0.97],
    "fogStart": 25.0, "fogEnd": 150.0, "waterColor": [0.09, 0.56, 0.64], "waterHeight": -1.2}}]}


def island(level):
    width, depth, centre_z = level["ground"]
    ground = {"name": "Ground", "position": [0.0, -0.5, centre_z],
              "components": [{"type": "BoxCollider", "fields": {"size": [width, 1.0, depth]}}],
              "children": visual("templates/look/IslandGround.json", "Model", (0.0, 0.5, 0.0),
                                                 scale=(width / 16.0, 1.0, depth / 20.0))}
    seas = []
    for i, sea in enumerate(level["seas"]):
        model = visual("templates/look/Sea.json", "Model", (0.0, 0.85 - 0.02 * i, 0.0))
        if model and i > 0:
            model[0]["overrides"] = {"": {"MeshRenderer": {"material": "materials/SeaLagoon.json"}}}
        seas.append({"name": sea, "position": [0.0, -1.2, centre_z], "active": i == 0 or "water" not in level,
                     "children": model})
    objects = [{"name": "Island", "children": [ground] + seas},
               {"name": "SpawnPoint", "tag": "SpawnPoint", "position": [0.0, 0.05, 0.0]},
               {"template": "templates/Player.json", "name": "Player", "position": [0.0, 0.05, 0.0]},
               {"name": "CMvcam", "tag": "CMvcam", "position": [0.0, 9.0, 7.0],
                "components": [{"type": "VirtualCamera", "fields": {
                    "follow": "Player", "lookAt": "Player", "offset": [0.0, 9.0, 7.0], "smoothing": 0.15,
                    "priority": 10}}]},
               {"name": "Forest", "children": [node(k, n, p) for k, n, p in level["nodes"]]}]
    objects += level["chain"] + level["optional"]
    if level.get("scenery"):
        objects.append({"name": "Scenery", "children": [
            c for template, name, pos, yaw in level["scenery"]
            for c in visual(template, name, pos, rotation=(0.0, yaw, 0.0))]})
    objects += [p for p in level["props"] if has(p["template"])]
    objects.append({"name": "LevelManager", "components": [{"type": "LevelManager", "fields": {
        "levelChainObjects": [o["name"] for o in level["chain"]],
        "optionalLockObjects": [o["name"] for o in level["optional"]]}}]})
    if not os.environ.get("DRIFTWOOD_NO_VARIANTS"):
        objects += level.get("variants", [])
    objects.append(ENVIRONMENT)
    return {"objects": objects}


LEVEL0 = {
    "ground": (16.0, 24.0, -6.0),
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (0.0, -3.0)), ("Tree", "Tree 2", (2.5, -4.0)), ("Tree", "Tree 3", (4.5, -2.0)),
              ("Tree", "Tree 4", (3.0, -7.0)), ("Tree", "Tree 5", (5.5, -5.5)), ("Tree", "Tree 6", (1.0, -6.0)),
              ("Rock", "Rock 1", (5.5, -10.0)), ("Rock", "Rock 2", (6.5, -12.5))],
    "chain": [dock("Dock 1", (-4.0, 0.0, -3.0), "Wood", 3),
              converter("Wood Converter", (-4.5, 0.0, -8.5), "Wood", "Board"),
              dock("Dock 2", (-4.0, 0.0, -13.0), "Board", 5),
              station("Sawmill Upgrade", (2.0, 0.0, -12.5), "WoodConverter", "Board", 3),
              station("Axe Upgrade", (-1.0, 0.0, -15.5), "Axe", "Wood", 6),
              lock("Bridge Lock", (3.0, 0.0, -16.0), "Board", 5, True, "Bridge", "Bridge", 90.0)],
    "scenery": [("templates/look/Palm.json", "Palm 1", (7.0, 0.0, 1.5), 0.0),
                ("templates/look/Palm.json", "Palm 2", (-7.2, 0.0, -6.0), 40.0),
                ("templates/look/Palm.json", "Palm 3", (7.0, 0.0, -14.5), 80.0),
                ("templates/look/Bush.json", "Bush 1", (-2.0, 0.0, 3.5), 0.0),
                ("templates/look/Bush.json", "Bush 2", (6.8, 0.0, -8.0), 0.0),
                ("templates/look/Crate.json", "Crate 1", (-6.8, 0.0, -10.5), 15.0),
                ("templates/look/BeachRock.json", "Beach Rock 1", (-7.3, 0.0, 2.5), 0.0),
                ("templates/look/BeachRock.json", "Beach Rock 2", (7.4, 0.0, -17.0), 0.0)],
    "optional": [lock("Hut Lock", (6.0, 0.0, 4.0), "Wood", 5, False, "Hut", "Hut"),
                 lock("Garden Lock", (-6.0, 0.0, 4.0), "Rock", 5, False, "Garden", "Garden")],
    "props": [{"template": "templates/Seagull.json", "name": "Seagull"},
              {"template": "templates/Shark.json", "name": "Shark", "position": [11.0, 0.0, -6.0]},
              {"template": "templates/Giftbox.json", "name": "Giftbox", "position": [-6.0, 0.0, 1.0]},
              {"template": "templates/GiftBoxRewarded.json", "name": "Rewarded Gift", "position": [-6.0, 8.0, 1.0],
               "active": False},
              {"template": "templates/Enemy.json", "name": "Crab", "position": [6.5, 0.0, -16.5]}],
    "variants": [{"name": "Variants", "components": [
        {"type": "AbLevel0", "fields": {"objectsToDisable": ["Crab"], "docks": ["Dock 1/Demand"]}},
        {"type": "AbRewardedGift", "fields": {"giftInUse": "Giftbox", "giftRewarded": "Rewarded Gift"}}]}],
}

LEVEL1 = {
    "ground": (16.0, 24.0, -6.0),
    "seas": ["Sea", "Sea Lagoon"],
    "water": True,
    "nodes": [("Tree", "Tree 1", (1.5, -3.0)), ("Tree", "Tree 2", (3.0, -5.0)), ("Tree", "Tree 3", (5.0, -3.5)),
              ("Tree", "Tree 4", (5.5, -7.0)),
              ("Rock", "Rock 1", (-1.0, -6.0)), ("Rock", "Rock 2", (1.5, -9.0)), ("Rock", "Rock 3", (4.0, -10.5)),
              ("Rock", "Rock 4", (6.0, -12.5))],
    "chain": [dock("Dock 1", (-4.0, 0.0, -3.0), "Wood", 6),
              converter("Stone Converter", (-4.5, 0.0, -8.5), "Rock", "Iron"),
              dock("Dock 2", (-4.0, 0.0, -13.0), "Iron", 5),
              station("Smelter Upgrade", (2.0, 0.0, -13.0), "StoneConverter", "Iron", 3),
              station("Backpack Upgrade", (6.0, 0.0, 0.5), "Backpack", "Wood", 8),
              station("Pickaxe Upgrade", (-1.0, 0.0, -15.5), "Pickaxe", "Rock", 6),
              lock("Bridge Lock", (3.0, 0.0, -16.0), "Iron", 5, True, "Bridge", "Bridge", 90.0)],
    "scenery": [("templates/look/Palm.json", "Palm 1", (-7.0, 0.0, 1.0), 0.0),
                ("templates/look/Palm.json", "Palm 2", (7.2, 0.0, -4.5), 60.0),
                ("templates/look/Palm.json", "Palm 3", (-7.0, 0.0, -16.5), 20.0),
                ("templates/look/Bush.json", "Bush 1", (2.5, 0.0, 3.5), 0.0),
                ("templates/look/Crate.json", "Crate 1", (-6.8, 0.0, -10.5), 15.0),
                ("templates/look/BeachRock.json", "Beach Rock 1", (7.3, 0.0, 2.0), 0.0)],
    "optional": [lock("Hut Lock", (-6.0, 0.0, 4.0), "Wood", 6, False, "Hut", "Hut"),
                 lock("Garden Lock", (6.0, 0.0, 4.5), "Rock", 6, False, "Garden", "Garden")],
    "props": [{"template": "templates/Seagull.json", "name": "Seagull"},
              {"template": "templates/Shark.json", "name": "Shark", "position": [11.0, 0.0, -6.0]},
              {"template": "templates/Giftbox.json", "name": "Giftbox", "position": [-6.0, 0.0, -16.0]},
              {"template": "templates/Enemy.json", "name": "Crab", "position": [6.5, 0.0, -16.5]}],
    "variants": [{"name": "Variants", "components": [
        {"type": "AbWater", "fields": {"waterObjects": ["Island/Sea", "Island/Sea Lagoon"]}}]}],
}


def main():
    for name, level in (("Level 0", LEVEL0), ("Level 1", LEVEL1)):
        path = os.path.join(ASSETS, "scenes", name + ".json")
        with open(path, "w") as out:
            json.dump(island(level), out, indent=1)
            out.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
