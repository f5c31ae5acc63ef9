#!/usr/bin/env python3
"""Writes the island scenes assets/scenes/Level 0.json ... Level 4.json from the layouts below.

Each island is a list of chain elements (docks, converters, upgrade stations, the final lock) in
the order the player builds them, plus optional locks, resource nodes and props. Visual templates
under assets/templates/look/ are placed when they exist, so the scenes can be made before the
models are. Run it after changing a layout: python3 tools/make_islands.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
# The follow camera stands high behind the player and aims a few metres ahead of them, so the player
# walks in the lower middle of a portrait screen with the island's next goals above them
CAMERA_OFFSET = (0.0, 12.0, 9.0)
CAMERA_AIM = (0.0, 0.0, -3.5)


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


def dock(name, position, kind, count, pier_x=-5.5, yaw=None):
    """A broken pier at the shore; the stand sits at its foot, the pier reaches out over the sea (towards -x,
    turned by `yaw` degrees: 90 points it to +z, 180 to +x, -90 to -z)."""
    placed = {"rotation": [0.0, yaw, 0.0]} if yaw is not None else {}
    return {"name": name, "position": list(position), **placed,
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
                          "components": [{"type": "ParticleEffect", "fields": {"duration": 1.0, "color": "#ffc41f", "size": 1.8}}]}]}


def converter(name, position, input_kind, output_kind):
    return {"template": "templates/Converter.json", "name": name, "position": list(position),
            "overrides": {"": {"Converter": {"input_stock": input_kind, "output_stock": output_kind}}}}


def node(kind, name, position):
    return {"template": "templates/%s.json" % kind, "name": name, "position": [position[0], 0.0, position[1]]}


# The mesh each ground piece scales, and the size that mesh is made at
GROUND_LOOKS = {"": ("templates/look/IslandGround.json", 16.0, 20.0),
                "Large": ("templates/look/IslandGroundLarge.json", 24.0, 28.0),
                "Small": ("templates/look/IslandGroundSmall.json", 10.0, 12.0)}

WALL_HEIGHT = 3.0
WALL_THICKNESS = 0.5
# The shore wall stands this far outside the flat top's outline, about where the sand meets the water
WALL_OUT = 0.35
WALL_SEGMENTS = 48


def outline_point(piece, a, grow):
    """A point of a ground piece's rounded outline (the island mesh's superellipse) at angle a."""
    x, z, w, d = piece[:4]
    c, s = math.cos(a), math.sin(a)
    px = math.copysign(abs(c) ** 0.5, c)
    pz = math.copysign(abs(s) ** 0.5, s)
    return (x + px * (w * 0.5 + grow), z - pz * (d * 0.5 + grow))


def inside(piece, point, shrink=0.0):
    x, z, w, d = piece[:4]
    hx, hz = w * 0.5 - shrink, d * 0.5 - shrink
    if hx <= 0 or hz <= 0:
        return False
    return (abs(point[0] - x) / hx) ** 4 + (abs(point[1] - z) / hz) ** 4 < 1.0


def on_land(pieces, point, shrink=0.0):
    return any(inside(p, point, shrink) for p in pieces)


def wall(name, a, b, height=WALL_HEIGHT):
    """An invisible wall from a to b (ground points), standing on the ground line."""
    dx, dz = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(-dz, dx))
    return {"name": name, "position": [round((a[0] + b[0]) * 0.5, 3), height * 0.5 - 0.5, round((a[1] + b[1]) * 0.5, 3)],
            "rotation": [0.0, round(yaw, 3), 0.0],
            "components": [{"type": "BoxCollider", "fields": {"size": [round(length + 0.3, 3), height, WALL_THICKNESS]}}]}


def near_segment(point, a, b, reach):
    ax, az = a
    bx, bz = b
    vx, vz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((point[0] - ax) * vx + (point[1] - az) * vz) / (vx * vx + vz * vz)))
    return math.hypot(point[0] - ax - t * vx, point[1] - az - t * vz) < reach


def shore_walls(pieces, bridges):
    """Walls along the water line of the union of the ground pieces, open where a bridge lands."""
    walls = []
    for i, piece in enumerate(pieces):
        others = pieces[:i] + pieces[i + 1:]
        points = [outline_point(piece, 2.0 * math.pi * k / WALL_SEGMENTS, WALL_OUT) for k in range(WALL_SEGMENTS)]
        for k in range(WALL_SEGMENTS):
            a, b = points[k], points[(k + 1) % WALL_SEGMENTS]
            mid = ((a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5)
            # Where pieces overlap the wall would cut through land; where a bridge lands its gate closes the gap
            if on_land(others, mid, shrink=0.2):
                continue
            if any(near_segment(mid, br["from"], br["to"], br["width"] * 0.5 + 0.6) for br in bridges):
                continue
            walls.append(wall("Wall %d-%d" % (i + 1, k + 1), a, b))
    return walls


def landing(pieces, start, end):
    """Where the line from start (on land) to end first leaves the land: the bridge's foot on that shore."""
    steps = 200
    last = start
    for k in range(1, steps + 1):
        t = k / steps
        p = (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
        if not on_land(pieces, p):
            return last
        last = p
    return last


def bridge(name, near, far, width, pieces, lock_position):
    """A walkable bridge from `near` to `far` (points on land), as the child a lock shows; its rails are
    walls, and a gate at each foot closes the shore while the bridge is not there."""
    lx, lz = lock_position[0], lock_position[2]
    dx, dz = far[0] - near[0], far[1] - near[1]
    length = math.hypot(dx, dz)
    # The model lies along -x from its origin: put the origin at `far` and turn -x towards `near`
    ux, uz = -dx / length, -dz / length
    yaw = math.degrees(math.atan2(uz, -ux))
    model = visual("templates/look/Bridge.json", "Model", rotation=(0.0, round(yaw, 3), 0.0),
                   scale=(round(length / 6.0, 3), 1.0, round(width / 1.6, 3)))
    if model:
        model[0]["position"] = [round(far[0] - lx, 3), 0.0, round(far[1] - lz, 3)]
    mid = ((near[0] + far[0]) * 0.5 - lx, (near[1] + far[1]) * 0.5 - lz)
    deck_yaw = math.degrees(math.atan2(-dz, dx))
    # The rails span the water between the two shores and reach a little over each, to meet the shore wall
    foot_near = landing(pieces, near, far)
    foot_far = landing(pieces, far, near)
    ex, ez = dx / length * (WALL_OUT + 0.3), dz / length * (WALL_OUT + 0.3)
    rail_from = (foot_near[0] - ex, foot_near[1] - ez)
    rail_to = (foot_far[0] + ex, foot_far[1] + ez)
    side = (-dz / length * (width * 0.5 + 0.2), dx / length * (width * 0.5 + 0.2))
    rails = [wall("Wall Rail %d" % (k + 1),
                  (rail_from[0] - lx + s * side[0], rail_from[1] - lz + s * side[1]),
                  (rail_to[0] - lx + s * side[0], rail_to[1] - lz + s * side[1])) for k, s in enumerate((1.0, -1.0))]
    deck = {"name": "Deck", "position": [round(mid[0], 3), -0.1, round(mid[1], 3)], "rotation": [0.0, round(deck_yaw, 3), 0.0],
            "components": [{"type": "BoxCollider", "fields": {"size": [round(length, 3), 0.3, width]}}]}
    opening = {"name": name, "active": False, "children": model + [deck] + rails}
    # The gates stand across the bridge's feet on the shore, a little wider than the gap in the shore wall
    gates = []
    for k, (start, end) in enumerate(((near, far), (far, near))):
        foot = landing(pieces, start, end)
        ox, oz = foot[0] + (end[0] - start[0]) / length * WALL_OUT, foot[1] + (end[1] - start[1]) / length * WALL_OUT
        px, pz = -(end[1] - start[1]) / length, (end[0] - start[0]) / length
        half = width * 0.5 + 1.0
        gates.append(wall("Wall Gate %d" % (k + 1), (ox - lx - px * half, oz - lz - pz * half),
                          (ox - lx + px * half, oz - lz + pz * half)))
    gate = {"name": name + " Gate", "components": [{"type": "ShoreGate", "fields": {
        "opening": "%s/%s" % ("{lock}", name), "walls": "%s/%s Gate/Walls" % ("{lock}", name)}}],
            "children": [{"name": "Walls", "children": gates}]}
    return opening, gate


def bridge_lock(name, position, kind, count, necessary, near, far, pieces, width=2.0):
    """A lock whose unlocked object is a bridge from `near` to `far` (the bot walks it through its ends)."""
    opening, gate = bridge("Bridge", near, far, width, pieces, position)
    text = json.dumps(gate).replace("{lock}", name)
    return {"name": name, "position": list(position),
            "components": [{"type": "OptionalLock", "fields": {
                "stockType": kind, "stockCount": count, "isNecessary": necessary, "demand": name + "/Demand",
                "objectsToUnlock": [name + "/Bridge"]}}],
            "children": [demand(), opening, json.loads(text)],
            "bridge": {"from": near, "to": far, "width": width}}

# The island's light: bright sky, turquoise water, a warm low sun from behind the camera's right
ENVIRONMENT = {"name": "Environment", "components": [{"type": "Environment", "fields": {
    "skyTop": [0.28, 0.56, 0.90], "skyHorizon": [0.78, 0.90, 0.97], "towardsSun": [0.45, 1.0, -0.35],
    "sunColor": [0.78, 0.74, 0.64], "ambientColor": [0.42, 0.46, 0.52], "fogColor": [0.78, 0.90, 0.97],
    "fogStart": 25.0, "fogEnd": 150.0, "waterColor": [0.09, 0.56, 0.64], "waterHeight": -1.2,
    "sky": True, "sea": True, "shadows": True}}]}


def island(level):
    pieces = level["ground"]
    elements = level["chain"] + level["optional"]
    bridges = [e.pop("bridge") for e in elements if "bridge" in e]
    grounds = []
    for i, (x, z, width, depth, look) in enumerate(pieces):
        template, mesh_width, mesh_depth = GROUND_LOOKS[look]
        grounds.append({"name": "Ground" if i == 0 else "Ground %d" % (i + 1), "position": [x, -0.5, z],
                        "components": [{"type": "BoxCollider", "fields": {"size": [width, 1.0, depth]}}],
                        # Where two pieces overlap their flat tops would fight over the same depth:
                        # each later piece lies 5 mm lower, so the earlier one's grass shows
                        "children": visual(template, "Model", (0.0, round(0.5 - 0.005 * i, 3), 0.0),
                                           scale=(width / mesh_width, 1.0, depth / mesh_depth))})
    xs = [x for x, z, w, d, _ in pieces]
    zs = [z for x, z, w, d, _ in pieces]
    sea_x = round((min(xs) + max(xs)) * 0.5, 3)
    sea_z = round((min(zs) + max(zs)) * 0.5, 3)
    seas = []
    for i, sea in enumerate(level["seas"]):
        model = visual("templates/look/Sea.json", "Model", (0.0, 0.85 - 0.02 * i, 0.0))
        if model and i > 0:
            model[0]["overrides"] = {"": {"MeshRenderer": {"material": "materials/SeaLagoon.json"}}}
        seas.append({"name": sea, "position": [sea_x, -1.2, sea_z], "active": i == 0 or "water" not in level,
                     "children": model})
    shore = {"name": "Shore", "children": shore_walls(pieces, bridges)}
    # Points the play bot may walk through when the straight way to its goal meets a wall: each bridge's
    # two ends and the layout's own corners
    path = [b["from"] for b in bridges] + [b["to"] for b in bridges] + level.get("path", [])
    objects = [{"name": "Island", "children": grounds + seas + [shore]},
               {"name": "SpawnPoint", "tag": "SpawnPoint", "position": [0.0, 0.05, 0.0]},
               {"template": "templates/Player.json", "name": "Player", "position": [0.0, 0.05, 0.0]},
               {"name": "CMvcam", "tag": "CMvcam", "position": list(CAMERA_OFFSET),
                "components": [{"type": "VirtualCamera", "fields": {
                    "follow": "Player", "lookAt": "Player", "offset": list(CAMERA_OFFSET),
                    "lookAtOffset": list(CAMERA_AIM), "smoothing": 0.15, "priority": 10}}]},
               {"name": "Forest", "children": [node(k, n, p) for k, n, p in level["nodes"]]}]
    if path:
        objects.append({"name": "Path", "children": [
            {"name": "Point %d" % (k + 1), "position": [p[0], 0.0, p[1]]} for k, p in enumerate(path)]})
    objects += elements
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
    "ground": [(0.0, -6.0, 16.0, 24.0, "")],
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

# Two islets: the bridge to the second one is the fourth step of the chain
LEVEL1_GROUND = [(0.0, -3.0, 16.0, 18.0, ""), (0.0, -24.0, 16.0, 16.0, "Small")]
LEVEL1 = {
    "ground": LEVEL1_GROUND,
    "seas": ["Sea", "Sea Lagoon"],
    "water": True,
    "nodes": [("Tree", "Tree 1", (2.0, -3.0)), ("Tree", "Tree 2", (4.0, -4.5)), ("Tree", "Tree 3", (6.0, -2.5)),
              ("Tree", "Tree 4", (6.0, -6.5)), ("Tree", "Tree 5", (2.5, 3.5)),
              ("Rock", "Rock 1", (1.0, -6.5)), ("Rock", "Rock 2", (-1.5, -10.0)), ("Rock", "Rock 3", (6.5, -9.0)),
              ("Rock", "Rock 7", (-1.0, -3.0)), ("Rock", "Rock 8", (5.5, -11.0)),
              ("Rock", "Rock 4", (-2.0, -25.0)), ("Rock", "Rock 5", (2.0, -25.0)), ("Rock", "Rock 6", (5.0, -27.0)),
              ("Tree", "Tree 6", (-1.5, -30.0)), ("Tree", "Tree 7", (2.0, -30.5)), ("Tree", "Tree 8", (5.5, -23.0))],
    "chain": [dock("Dock 1", (-4.0, 0.0, -1.0), "Wood", 6),
              converter("Stone Converter", (-4.0, 0.0, -7.0), "Rock", "Iron"),
              station("Smelter Upgrade", (4.5, 0.0, 2.0), "StoneConverter", "Iron", 3),
              bridge_lock("Bridge Lock", (4.0, 0.0, -9.5), "Iron", 5, True, (1.0, -10.0), (1.0, -18.0),
                          LEVEL1_GROUND),
              dock("Dock 2", (-4.0, 0.0, -21.0), "Iron", 6),
              station("Pickaxe Upgrade", (4.0, 0.0, -19.5), "Pickaxe", "Rock", 8),
              station("Backpack Upgrade", (-4.0, 0.0, -27.5), "Backpack", "Wood", 10)],
    "scenery": [("templates/look/Palm.json", "Palm 1", (-7.0, 0.0, 3.0), 0.0),
                ("templates/look/Palm.json", "Palm 2", (7.2, 0.0, -1.0), 60.0),
                ("templates/look/Palm.json", "Palm 3", (-6.5, 0.0, -30.0), 20.0),
                ("templates/look/Bush.json", "Bush 1", (-1.5, 0.0, 4.5), 0.0),
                ("templates/look/Crate.json", "Crate 1", (-6.8, 0.0, -11.0), 15.0),
                ("templates/look/BeachRock.json", "Beach Rock 1", (7.0, 0.0, -31.0), 0.0),
                ("templates/look/BeachRock.json", "Beach Rock 2", (-7.5, 0.0, -17.5), 0.0)],
    "optional": [lock("Hut Lock", (-5.5, 0.0, 4.0), "Wood", 8, False, "Hut", "Hut"),
                 lock("Garden Lock", (6.0, 0.0, -30.0), "Rock", 8, False, "Garden", "Garden")],
    "props": [{"template": "templates/Seagull.json", "name": "Seagull"},
              {"template": "templates/Shark.json", "name": "Shark", "position": [12.0, 0.0, -14.0]},
              {"template": "templates/Giftbox.json", "name": "Giftbox", "position": [-5.5, 0.0, -18.5]},
              {"template": "templates/Enemy.json", "name": "Crab", "position": [6.5, 0.0, -17.5]}],
    "variants": [{"name": "Variants", "components": [
        {"type": "AbWater", "fields": {"waterObjects": ["Island/Sea", "Island/Sea Lagoon"]}}]}],
}

# A long beach of palms and trees with a rocky headland at its far end
LEVEL2_GROUND = [(0.0, -12.0, 12.0, 40.0, ""), (10.0, -24.0, 14.0, 14.0, "Small")]
LEVEL2 = {
    "ground": LEVEL2_GROUND,
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (2.5, 1.0)), ("Tree", "Tree 2", (4.0, -1.5)), ("Tree", "Tree 3", (-3.0, -5.5)),
              ("Tree", "Tree 4", (4.0, -14.5)), ("Tree", "Tree 5", (-3.5, -20.5)), ("Tree", "Tree 6", (2.5, -25.0)),
              ("Tree", "Tree 7", (-2.5, -30.0)),
              ("Rock", "Rock 1", (9.0, -22.0)), ("Rock", "Rock 2", (12.0, -25.5)), ("Rock", "Rock 3", (14.5, -22.0)),
              ("Rock", "Rock 4", (10.0, -28.5)), ("Rock", "Rock 5", (13.5, -28.0))],
    "chain": [dock("Dock 1", (-2.0, 0.0, -2.0), "Wood", 10),
              converter("Wood Converter", (-1.5, 0.0, -10.0), "Wood", "Board"),
              dock("Dock 2", (-2.0, 0.0, -16.0), "Board", 10),
              station("Sawmill Upgrade", (3.0, 0.0, -4.0), "WoodConverter", "Board", 8),
              dock("Dock 3", (-2.0, 0.0, -26.0), "Rock", 12),
              station("Axe Upgrade", (2.5, 0.0, -20.0), "Axe", "Wood", 12),
              lock("Headland Lock", (12.0, 0.0, -19.0), "Board", 10, True, "Lookout", "Hut", 180.0)],
    "scenery": [("templates/look/Palm.json", "Palm 1", (-4.5, 0.0, 4.0), 0.0),
                ("templates/look/Palm.json", "Palm 2", (4.8, 0.0, -8.0), 50.0),
                ("templates/look/Palm.json", "Palm 3", (-4.8, 0.0, -12.0), 110.0),
                ("templates/look/Palm.json", "Palm 4", (4.5, 0.0, -30.0), 10.0),
                ("templates/look/BeachRock.json", "Beach Rock 1", (16.0, 0.0, -25.0), 0.0),
                ("templates/look/BeachRock.json", "Beach Rock 2", (8.0, 0.0, -30.5), 0.0),
                ("templates/look/BeachRock.json", "Beach Rock 3", (15.0, 0.0, -19.5), 0.0),
                ("templates/look/Crate.json", "Crate 1", (-4.8, 0.0, -23.0), 15.0)],
    "optional": [lock("Fence Lock", (-3.0, 0.0, 5.0), "Wood", 10, False, "Fence", "Fence"),
                 lock("Garden Lock", (15.0, 0.0, -27.0), "Rock", 10, False, "Garden", "Garden")],
    "props": [{"template": "templates/Seagull.json", "name": "Seagull"},
              {"template": "templates/Shark.json", "name": "Shark", "position": [-12.0, 0.0, -15.0]},
              {"template": "templates/Giftbox.json", "name": "Giftbox", "position": [3.0, 0.0, -29.5]},
              {"template": "templates/Enemy.json", "name": "Crab", "position": [16.0, 0.0, -23.0]}],
    "path": [(3.0, -15.0), (5.0, -21.0)],
}

# A ring of land round a lagoon; two optional bridges open the islet in the middle
LEVEL3_GROUND = [(0.0, 1.0, 26.0, 8.0, ""), (0.0, -25.0, 26.0, 8.0, ""), (-10.0, -12.0, 8.0, 28.0, ""),
                 (10.0, -12.0, 8.0, 28.0, ""), (0.0, -12.0, 7.0, 7.0, "Small")]
LEVEL3 = {
    "ground": LEVEL3_GROUND,
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (-2.0, 3.0)), ("Tree", "Tree 2", (3.5, 2.5)), ("Tree", "Tree 3", (-7.5, 2.0)),
              ("Tree", "Tree 4", (-11.0, -1.0)), ("Tree", "Tree 5", (-8.0, -14.0)), ("Tree", "Tree 6", (-12.0, -15.5)),
              ("Tree", "Tree 7", (-11.0, -23.5)), ("Tree", "Tree 8", (1.0, -10.5)),
              ("Rock", "Rock 1", (12.0, -14.0)), ("Rock", "Rock 2", (8.0, -16.0)), ("Rock", "Rock 3", (11.0, -23.0)),
              ("Rock", "Rock 4", (2.0, -23.0)), ("Rock", "Rock 5", (-1.0, -27.0)), ("Rock", "Rock 6", (7.0, -26.5)),
              ("Rock", "Rock 7", (-1.0, -13.5))],
    "chain": [dock("Dock 1", (-4.0, 0.0, 1.5), "Wood", 12, yaw=90.0),
              converter("Wood Converter", (-10.0, 0.0, -8.0), "Wood", "Board"),
              dock("Dock 2", (-10.0, 0.0, -19.0), "Board", 12),
              converter("Stone Converter", (9.5, 0.0, -8.0), "Rock", "Iron"),
              dock("Dock 3", (4.0, 0.0, -25.5), "Iron", 10, yaw=-90.0),
              station("Backpack Upgrade", (10.0, 0.0, -19.0), "Backpack", "Iron", 8),
              station("Pickaxe Upgrade", (-5.0, 0.0, -24.0), "Pickaxe", "Rock", 12)],
    "scenery": [("templates/look/Palm.json", "Palm 1", (-12.5, 0.0, 3.5), 0.0),
                ("templates/look/Palm.json", "Palm 2", (12.5, 0.0, -1.5), 70.0),
                ("templates/look/Palm.json", "Palm 3", (-12.5, 0.0, -27.0), 30.0),
                ("templates/look/Bush.json", "Bush 1", (0.0, 0.0, 4.2), 0.0),
                ("templates/look/Bush.json", "Bush 2", (7.5, 0.0, -22.5), 0.0),
                ("templates/look/BeachRock.json", "Beach Rock 1", (13.0, 0.0, -27.5), 0.0)],
    "optional": [bridge_lock("West Bridge Lock", (-8.0, 0.0, -10.0), "Wood", 12, False, (-7.5, -12.0),
                             (-1.5, -12.0), LEVEL3_GROUND),
                 bridge_lock("East Bridge Lock", (8.0, 0.0, -13.5), "Rock", 12, False, (7.5, -12.0),
                             (1.5, -12.0), LEVEL3_GROUND),
                 lock("Hut Lock", (1.5, 0.0, -13.0), "Wood", 10, False, "Hut", "Hut")],
    "props": [{"template": "templates/Seagull.json", "name": "Seagull"},
              {"template": "templates/Shark.json", "name": "Shark", "position": [18.0, 0.0, -12.0]},
              {"template": "templates/Giftbox.json", "name": "Giftbox", "position": [-9.0, 0.0, -2.0]},
              {"template": "templates/Enemy.json", "name": "Crab", "position": [12.5, 0.0, -27.0]}],
    "path": [(-9.0, -1.0), (9.0, -1.0), (9.0, -25.0), (-9.0, -25.0)],
}

# The last island has everything: a big island, both machines, docks for every kind and an islet over a bridge
LEVEL4_GROUND = [(0.0, -8.0, 24.0, 28.0, "Large"), (0.0, -34.0, 14.0, 10.0, "Small")]
LEVEL4 = {
    "ground": LEVEL4_GROUND,
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (-3.0, 2.5)), ("Tree", "Tree 2", (-2.0, 4.5)), ("Tree", "Tree 3", (-2.0, -3.0)),
              ("Tree", "Tree 4", (-1.0, -10.0)), ("Tree", "Tree 5", (-3.5, -16.0)), ("Tree", "Tree 6", (-6.5, -18.5)),
              ("Tree", "Tree 7", (6.0, -36.0)), ("Tree", "Tree 8", (-5.5, -32.0)),
              ("Rock", "Rock 1", (10.0, -3.0)), ("Rock", "Rock 2", (10.5, -12.5)), ("Rock", "Rock 3", (4.0, -13.5)),
              ("Rock", "Rock 4", (1.5, -14.5)), ("Rock", "Rock 5", (-5.0, -36.0)), ("Rock", "Rock 6", (5.0, -32.5))],
    "chain": [dock("Dock 1", (-8.0, 0.0, 1.0), "Wood", 10),
              converter("Wood Converter", (-7.0, 0.0, -6.0), "Wood", "Board"),
              dock("Dock 2", (-8.0, 0.0, -13.0), "Board", 10),
              station("Sawmill Upgrade", (3.0, 0.0, 2.0), "WoodConverter", "Board", 6),
              converter("Stone Converter", (6.0, 0.0, -8.0), "Rock", "Iron"),
              dock("Dock 3", (8.0, 0.0, 1.0), "Iron", 8, yaw=180.0),
              bridge_lock("Bridge Lock", (5.5, 0.0, -19.0), "Board", 10, True, (2.0, -19.5), (2.0, -31.0),
                          LEVEL4_GROUND),
              dock("Dock 4", (-3.0, 0.0, -34.0), "Rock", 12),
              station("Axe Upgrade", (2.5, 0.0, -35.0), "Axe", "Wood", 12),
              station("Backpack Upgrade", (8.0, 0.0, -16.0), "Backpack", "Iron", 8)],
    "scenery": [("templates/look/Palm.json", "Palm 1", (-10.0, 0.0, -2.0), 0.0),
                ("templates/look/Palm.json", "Palm 2", (11.0, 0.0, -7.0), 60.0),
                ("templates/look/Palm.json", "Palm 3", (-6.0, 0.0, -37.0), 20.0),
                ("templates/look/Bush.json", "Bush 1", (4.0, 0.0, 5.0), 0.0),
                ("templates/look/Bush.json", "Bush 2", (-10.5, 0.0, -10.0), 0.0),
                ("templates/look/Crate.json", "Crate 1", (9.5, 0.0, -19.0), 15.0),
                ("templates/look/BeachRock.json", "Beach Rock 1", (6.5, 0.0, -38.0), 0.0),
                ("templates/look/Fence.json", "Fence 1", (-9.0, 0.0, -16.5), 90.0)],
    "optional": [lock("Hut Lock", (-6.0, 0.0, 4.0), "Wood", 15, False, "Hut", "Hut"),
                 lock("Garden Lock", (9.0, 0.0, -10.0), "Rock", 12, False, "Garden", "Garden", 90.0)],
    "props": [{"template": "templates/Seagull.json", "name": "Seagull"},
              {"template": "templates/Shark.json", "name": "Shark", "position": [16.0, 0.0, -30.0]},
              {"template": "templates/Giftbox.json", "name": "Giftbox", "position": [6.0, 0.0, 4.0]},
              {"template": "templates/Enemy.json", "name": "Crab", "position": [10.0, 0.0, -19.5]}],
}


def main():
    for name, level in (("Level 0", LEVEL0), ("Level 1", LEVEL1), ("Level 2", LEVEL2), ("Level 3", LEVEL3),
                        ("Level 4", LEVEL4)):
        path = os.path.join(ASSETS, "scenes", name + ".json")
        with open(path, "w") as out:
            json.dump(island(level), out, indent=1)
            out.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
