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
# How the camera frames the next goal with the player: how far it leads and backs off, the margins (in
# points) the goal keeps from the screen's edges, and how quickly the framing follows
CAMERA_FRAMING = {"maxLead": 4.0, "maxPullBack": 1.5, "frameMargin": [16.0, 110.0, 40.0], "followInset": 0.2,
                  "frameSmoothing": 0.6}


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


def node(kind, name, position, look=None):
    placed = {"template": "templates/%s.json" % kind, "name": name, "position": [position[0], 0.0, position[1]]}
    if look and kind == "Tree" and "leaves" in look:
        leaves = {"MeshRenderer": {"material": look_material(look, "Leaves")}}
        placed["overrides"] = {"Parts/Bottom": leaves, "Parts/Middle": leaves, "Parts/Top": leaves}
    return placed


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


def clear_part(end, mid, blocked, steps=40):
    """The point nearest `end` on the way from `mid` to it before `blocked` says so; `end` when nothing is."""
    last = mid
    for k in range(1, steps + 1):
        t = k / steps
        p = (mid[0] + (end[0] - mid[0]) * t, mid[1] + (end[1] - mid[1]) * t)
        if blocked(p):
            return (round(last[0], 3), round(last[1], 3))
        last = p
    return end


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
            def at_bridge(point):
                return any(near_segment(point, br["from"], br["to"], br["width"] * 0.5 + 0.6) for br in bridges)
            if at_bridge(mid):
                continue
            # A long segment beside a bridge would reach into its way: keep only the part clear of it
            a, b = clear_part(a, mid, at_bridge), clear_part(b, mid, at_bridge)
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
    # The deck's top lies level with the ground: a lip where it meets the land, however low, can hold the
    # character's capsule for good when it walks straight at it
    deck = {"name": "Deck", "position": [round(mid[0], 3), -0.15, round(mid[1], 3)], "rotation": [0.0, round(deck_yaw, 3), 0.0],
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

# An island's own look: the colours of its ground, sea, leaves and props, the light it is drawn in, and
# the shape of its shore (how far the beach reaches, how much the water line wobbles). The first five
# islands keep the shared materials and the light below; each later one names its look, whose
# materials and ground meshes this script writes under materials/islands/ and meshes/islands/
GROUND_SLOTS = ("Sand", "Grass", "GrassPatch", "GrassTuft", "Flower", "Pebble")


def look_material(look, part):
    return "materials/islands/%s%s.json" % (look["name"], part)


def prop_material(look, part):
    """A prop's material in the look's colour, or the shared one where the look keeps it."""
    return look_material(look, part) if part in look.get("props", {}) else "materials/%s.json" % part


def look_mesh(look, size):
    return "meshes/islands/%s%s.json" % (look["name"], size)


def write_look(look):
    """The look's material and ground mesh files."""
    colours = dict(look["ground"], Sea=look["sea"], **({"Leaves": look["leaves"]} if "leaves" in look else {}),
                   **look.get("props", {}))
    for part, colour in colours.items():
        path = os.path.join(ASSETS, look_material(look, part))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(json.dumps({"color": colour}) + "\n")
    for size in GROUND_LOOKS:
        with open(os.path.join(ASSETS, "meshes", "Island%s.json" % size)) as f:
            mesh = json.load(f)
        mesh.update(look["shore"])
        path = os.path.join(ASSETS, look_mesh(look, size))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(json.dumps(mesh) + "\n")


def ground_overrides(look, size):
    return {"": {"MeshFilter": {"mesh": look_mesh(look, size)},
                 "MeshRenderer": {"materials": [look_material(look, part) for part in GROUND_SLOTS]}}}


# The island's light: bright sky, turquoise water, a warm low sun from behind the camera's right
ENVIRONMENT = {"name": "Environment", "components": [{"type": "Environment", "fields": {
    "skyTop": [0.28, 0.56, 0.90], "skyHorizon": [0.78, 0.90, 0.97], "towardsSun": [0.45, 1.0, -0.35],
    "sunColor": [0.78, 0.74, 0.64], "ambientColor": [0.42, 0.46, 0.52], "fogColor": [0.78, 0.90, 0.97],
    "fogStart": 25.0, "fogEnd": 150.0, "waterColor": [0.09, 0.56, 0.64], "waterHeight": -1.2,
    "sky": True, "sea": True, "shadows": True}}]}


def environment(look):
    if not look:
        return ENVIRONMENT
    fields = dict(ENVIRONMENT["components"][0]["fields"], **look["light"])
    return {"name": "Environment", "components": [{"type": "Environment", "fields": fields}]}


def island(level):
    look = level.get("look")
    pieces = level["ground"]
    elements = level["chain"] + level["optional"]
    bridges = [e.pop("bridge") for e in elements if "bridge" in e]
    grounds = []
    for i, (x, z, width, depth, size) in enumerate(pieces):
        template, mesh_width, mesh_depth = GROUND_LOOKS[size]
        model = visual(template, "Model", (0.0, round(0.5 - 0.005 * i, 3), 0.0),
                       scale=(width / mesh_width, 1.0, depth / mesh_depth))
        if model and look:
            model[0]["overrides"] = ground_overrides(look, size)
        grounds.append({"name": "Ground" if i == 0 else "Ground %d" % (i + 1), "position": [x, -0.5, z],
                        "components": [{"type": "BoxCollider", "fields": {"size": [width, 1.0, depth]}}],
                        # Where two pieces overlap their flat tops would fight over the same depth:
                        # each later piece lies 5 mm lower, so the earlier one's grass shows
                        "children": model})
    xs = [x for x, z, w, d, _ in pieces]
    zs = [z for x, z, w, d, _ in pieces]
    sea_x = round((min(xs) + max(xs)) * 0.5, 3)
    sea_z = round((min(zs) + max(zs)) * 0.5, 3)
    seas = []
    for i, sea in enumerate(level["seas"]):
        model = visual("templates/look/Sea.json", "Model", (0.0, 0.85 - 0.02 * i, 0.0))
        if model and look:
            model[0]["overrides"] = {"": {"MeshRenderer": {"material": look_material(look, "Lagoon" if i > 0 else "Sea")}}}
        elif model and i > 0:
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
                    "lookAtOffset": list(CAMERA_AIM), "smoothing": 0.15, "priority": 10, **CAMERA_FRAMING}}]},
               {"name": "Forest", "children": [node(k, n, p, look) for k, n, p in level["nodes"]]}]
    if path:
        objects.append({"name": "Path", "children": [
            {"name": "Point %d" % (k + 1), "position": [p[0], 0.0, p[1]]} for k, p in enumerate(path)]})
    objects += elements
    if level.get("scenery"):
        scenery = []
        for template, name, pos, yaw, *tint in level["scenery"]:
            placed = visual(template, name, pos, rotation=(0.0, yaw, 0.0))
            # A prop in the look's own colours, slot by slot
            if placed and tint:
                materials = [prop_material(look, part) for part in tint[0]]
                fields = {"material": materials[0]} if len(materials) == 1 else {"materials": materials}
                placed[0]["overrides"] = {"": {"MeshRenderer": fields}}
            scenery += placed
        objects.append({"name": "Scenery", "children": scenery})
    objects += [p for p in level["props"] if has(p["template"])]
    objects.append({"name": "LevelManager", "components": [{"type": "LevelManager", "fields": {
        "levelChainObjects": [o["name"] for o in level["chain"]],
        "optionalLockObjects": [o["name"] for o in level["optional"]]}}]})
    if not os.environ.get("DRIFTWOOD_NO_VARIANTS"):
        objects += level.get("variants", [])
    objects.append(environment(look))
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



# Islands VI to X: each a new mix of the same elements, each longer than the one before, each in a look
# of its own. Shore shapes come from how the ground pieces lie and from the look's beach and wobble
def look(name, light, ground, sea, leaves=None, shore=None, props=None):
    sand, grass, patch, tuft, flower, pebble = ground
    made = {"name": name, "light": light, "sea": sea,
            "ground": {"Sand": sand, "Grass": grass, "GrassPatch": patch, "GrassTuft": tuft, "Flower": flower,
                       "Pebble": pebble},
            "shore": shore or {}, "props": dict(props or {})}
    if leaves:
        made["leaves"] = leaves
    return made


# A warm evening: peach sand, olive grass, the sun low in the west
SUNSET = look("Sunset", {"skyTop": [0.36, 0.42, 0.74], "skyHorizon": [0.98, 0.74, 0.55], "towardsSun": [-0.75, 0.6, -0.3],
                         "sunColor": [0.95, 0.72, 0.50], "ambientColor": [0.50, 0.43, 0.46], "fogColor": [0.96, 0.76, 0.62],
                         "waterColor": [0.14, 0.42, 0.58]},
              ("#f2b77e", "#b3bf55", "#c9d06c", "#7f8f34", "#ff7a59", "#c99a80"), "#2f96b4",
              leaves="#a5a83a", shore={"beach": 2.2, "wobble": 0.6, "seed": 51},
              props={"PalmLeaves": "#6d9a35", "PalmTrunk": "#9a6a45", "Bush": "#7e9f3a"})
# Autumn: golden grass, rust leaves, a cool clear sky
AMBER = look("Amber", {"skyTop": [0.40, 0.58, 0.84], "skyHorizon": [0.92, 0.88, 0.78], "towardsSun": [0.5, 0.9, -0.45],
                       "sunColor": [0.90, 0.80, 0.60], "ambientColor": [0.46, 0.44, 0.46], "fogColor": [0.92, 0.88, 0.78],
                       "waterColor": [0.10, 0.46, 0.54]},
             ("#ead9b5", "#c6a648", "#d8bb5e", "#a8772e", "#e35b2f", "#a59a8a"), "#35a3a6",
             leaves="#d9782b", shore={"beach": 1.2, "wobble": 0.25, "seed": 62},
             props={"Bush": "#b5562c", "PalmLeaves": "#b8862f"})
# A misty morning: pale sand, blue-green grass, fog close in
MIST = look("Mist", {"skyTop": [0.56, 0.66, 0.78], "skyHorizon": [0.86, 0.90, 0.92], "towardsSun": [0.3, 1.0, -0.6],
                     "sunColor": [0.70, 0.70, 0.66], "ambientColor": [0.52, 0.55, 0.58], "fogColor": [0.84, 0.88, 0.90],
                     "fogStart": 18.0, "fogEnd": 95.0, "waterColor": [0.22, 0.52, 0.57]},
            ("#e8e2d0", "#6fb07a", "#8cc792", "#4a8f5a", "#eeeeff", "#9aa0a6"), "#5fb3b3",
            leaves="#4f8f5b", shore={"beach": 1.8, "wobble": 0.9, "seed": 73},
            props={"Bush": "#4f8f66", "Fence": "#b9b2a6"})
# Black sand of an old volcano, deep green grass on a raised top, an ember sky
EMBER = look("Ember", {"skyTop": [0.30, 0.36, 0.54], "skyHorizon": [0.88, 0.66, 0.54], "towardsSun": [0.6, 0.7, 0.2],
                       "sunColor": [0.92, 0.64, 0.46], "ambientColor": [0.46, 0.39, 0.41], "fogColor": [0.82, 0.62, 0.54],
                       "waterColor": [0.08, 0.32, 0.45]},
             ("#6b6462", "#5f9e4a", "#75b35c", "#3f7a33", "#ff6b3d", "#3d3a3a"), "#2a7f99",
             leaves="#6a9e3f", shore={"beach": 2.6, "wobble": 1.2, "seed": 84, "grassHeight": 0.12},
             props={"Stone": "#4a4545", "PalmLeaves": "#4f8f3a"})
# Twilight over a wide atoll: rose sand, a deep blue sea
TWILIGHT = look("Twilight", {"skyTop": [0.22, 0.25, 0.52], "skyHorizon": [0.92, 0.64, 0.64], "towardsSun": [-0.4, 0.55, -0.7],
                             "sunColor": [0.82, 0.62, 0.70], "ambientColor": [0.42, 0.40, 0.60], "fogColor": [0.86, 0.64, 0.68],
                             "waterColor": [0.12, 0.28, 0.50]},
                ("#e9c3c6", "#5fae7a", "#7cc79a", "#2f7f5f", "#ffc9ec", "#a38fb3"), "#3a6fb0",
                leaves="#5aa86a", shore={"beach": 1.6, "wobble": 0.45, "seed": 95},
                props={"PalmLeaves": "#3f9a62", "Bush": "#5a9e6a"})

PALM = "templates/look/Palm.json"
BUSH = "templates/look/Bush.json"
CRATE = "templates/look/Crate.json"
BEACH_ROCK = "templates/look/BeachRock.json"
FENCE = "templates/look/Fence.json"
PALM_LOOK = ["PalmTrunk", "PalmLeaves"]


def common_props(shark, giftbox, crab):
    return [{"template": "templates/Seagull.json", "name": "Seagull"},
            {"template": "templates/Shark.json", "name": "Shark", "position": list(shark)},
            {"template": "templates/Giftbox.json", "name": "Giftbox", "position": list(giftbox)},
            {"template": "templates/Enemy.json", "name": "Crab", "position": list(crab)}]


# A cove with an east lobe and an islet to the north: the smelter comes first this time
LEVEL5_GROUND = [(0.0, -6.0, 18.0, 22.0, ""), (13.0, -12.0, 12.0, 14.0, "Small"), (2.0, -31.0, 14.0, 11.0, "Small")]
LEVEL5 = {
    "look": SUNSET,
    "ground": LEVEL5_GROUND,
    "seas": ["Sea"],
    "nodes": [("Rock", "Rock 1", (5.5, 0.5)), ("Rock", "Rock 2", (7.0, -3.5)), ("Rock", "Rock 3", (-6.5, 1.0)),
              ("Rock", "Rock 4", (4.0, -9.0)), ("Rock", "Rock 5", (3.5, -34.0)), ("Rock", "Rock 6", (7.0, -32.5)),
              ("Tree", "Tree 1", (-6.0, -8.0)), ("Tree", "Tree 2", (-2.0, -13.5)), ("Tree", "Tree 3", (16.5, -6.5)),
              ("Tree", "Tree 4", (17.0, -9.5)), ("Tree", "Tree 5", (12.0, -17.0)), ("Tree", "Tree 6", (-3.0, -34.5)),
              ("Tree", "Tree 7", (6.5, -10.5))],
    "chain": [converter("Stone Converter", (-3.5, 0.0, -6.0), "Rock", "Iron"),
              dock("Dock 1", (-5.0, 0.0, -12.0), "Iron", 12),
              converter("Wood Converter", (11.5, 0.0, -11.0), "Wood", "Board"),
              dock("Dock 2", (15.0, 0.0, -16.0), "Board", 12, yaw=180.0),
              station("Smelter Upgrade", (4.0, 0.0, 2.5), "StoneConverter", "Iron", 8),
              bridge_lock("Bridge Lock", (4.0, 0.0, -14.0), "Board", 12, True, (1.0, -15.0), (1.0, -28.0),
                          LEVEL5_GROUND),
              dock("Dock 3", (-1.0, 0.0, -31.0), "Rock", 18),
              station("Backpack Upgrade", (5.5, 0.0, -28.0), "Backpack", "Wood", 15)],
    "scenery": [(PALM, "Palm 1", (-7.5, 0.0, 3.0), 0.0, PALM_LOOK), (PALM, "Palm 2", (8.0, 0.0, 2.0), 70.0, PALM_LOOK),
                (PALM, "Palm 3", (18.0, 0.0, -13.0), 20.0, PALM_LOOK), (PALM, "Palm 4", (-4.0, 0.0, -28.0), 140.0, PALM_LOOK),
                (BUSH, "Bush 1", (-7.0, 0.0, -14.0), 0.0, ["Bush"]), (BUSH, "Bush 2", (8.0, 0.0, -15.0), 0.0, ["Bush"]),
                (CRATE, "Crate 1", (-8.0, 0.0, -4.0), 25.0), (CRATE, "Crate 2", (9.0, 0.0, -33.0), 70.0),
                (BEACH_ROCK, "Beach Rock 1", (18.5, 0.0, -18.0), 0.0), (BEACH_ROCK, "Beach Rock 2", (-8.5, 0.0, -10.0), 0.0)],
    "optional": [lock("Hut Lock", (-5.5, 0.0, 3.0), "Iron", 6, False, "Hut", "Hut"),
                 lock("Garden Lock", (14.0, 0.0, -6.0), "Board", 8, False, "Garden", "Garden")],
    "props": common_props((-14.0, 0.0, -16.0), (8.0, 0.0, -1.0), (-1.25, 0.0, 3.75)),
    "path": [(7.5, -8.0), (7.5, -13.0)],
}

# Three islets, two bridges in the chain and a fourth islet's garden to open on the way
LEVEL6_GROUND = [(0.0, -5.0, 14.0, 16.0, ""), (18.0, -8.0, 14.0, 14.0, "Small"), (-2.0, -26.0, 14.0, 12.0, ""),
                 (19.0, -28.0, 10.0, 10.0, "Small")]
LEVEL6 = {
    "look": AMBER,
    "ground": LEVEL6_GROUND,
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (4.0, -1.5)), ("Tree", "Tree 2", (4.5, 1.5)), ("Tree", "Tree 3", (-4.5, -10.0)),
              ("Tree", "Tree 4", (2.5, -11.0)), ("Tree", "Tree 5", (-6.0, -30.0)), ("Tree", "Tree 6", (3.0, -31.0)),
              ("Tree", "Tree 7", (20.0, -26.0)),
              ("Rock", "Rock 1", (19.5, -13.5)), ("Rock", "Rock 2", (23.5, -12.0)), ("Rock", "Rock 3", (14.5, -12.5)),
              ("Rock", "Rock 4", (-5.0, -23.0)), ("Rock", "Rock 5", (1.0, -28.0)), ("Rock", "Rock 6", (17.5, -30.0))],
    "chain": [dock("Dock 1", (-3.0, 0.0, 0.5), "Wood", 12),
              converter("Wood Converter", (-1.5, 0.0, -6.5), "Wood", "Board"),
              bridge_lock("East Bridge Lock", (4.5, 0.0, -4.5), "Board", 10, True, (5.0, -8.5), (13.0, -8.5),
                          LEVEL6_GROUND),
              converter("Stone Converter", (19.0, 0.0, -9.0), "Rock", "Iron"),
              dock("Dock 2", (21.0, 0.0, -4.0), "Iron", 10, yaw=180.0),
              station("Axe Upgrade", (1.5, 0.0, 2.0), "Axe", "Wood", 14),
              bridge_lock("North Bridge Lock", (2.5, 0.0, -9.0), "Iron", 8, True, (0.0, -11.5), (0.0, -22.5),
                          LEVEL6_GROUND),
              dock("Dock 3", (-5.0, 0.0, -27.0), "Board", 14),
              station("Pickaxe Upgrade", (3.5, 0.0, -26.0), "Pickaxe", "Rock", 16),
              station("Backpack Upgrade", (14.5, 0.0, -3.0), "Backpack", "Board", 10)],
    "scenery": [(PALM, "Palm 1", (-6.0, 0.0, 3.5), 30.0, PALM_LOOK), (BUSH, "Bush 1", (6.0, 0.0, -6.0), 0.0, ["Bush"]),
                (BUSH, "Bush 2", (-6.5, 0.0, -5.0), 0.0, ["Bush"]), (BUSH, "Bush 3", (23.5, 0.0, -1.5), 0.0, ["Bush"]),
                (BUSH, "Bush 4", (-8.0, 0.0, -22.0), 0.0, ["Bush"]), (BUSH, "Bush 5", (23.0, 0.0, -30.0), 0.0, ["Bush"]),
                (FENCE, "Fence 1", (-7.0, 0.0, -31.5), 90.0), (CRATE, "Crate 1", (12.5, 0.0, -13.5), 10.0),
                (BEACH_ROCK, "Beach Rock 1", (4.5, 0.0, -21.0), 0.0), (BEACH_ROCK, "Beach Rock 2", (-7.5, 0.0, 1.5), 0.0)],
    "optional": [bridge_lock("Garden Bridge Lock", (4.0, 0.0, -23.5), "Rock", 10, False, (4.0, -27.0), (15.5, -27.0),
                             LEVEL6_GROUND),
                 lock("Garden Lock", (20.0, 0.0, -29.5), "Wood", 10, False, "Garden", "Garden"),
                 lock("Hut Lock", (-4.0, 0.0, -20.5), "Iron", 6, False, "Hut", "Hut")],
    "props": common_props((10.0, 0.0, -18.0), (-4.5, 0.0, -3.0), (24.0, 0.0, -6.5)),
}

# A long spit in mist, three pieces bending north-east to a rocky islet: a long walk between the machines
LEVEL7_GROUND = [(0.0, -4.0, 12.0, 16.0, ""), (7.0, -17.0, 14.0, 14.0, ""), (13.0, -29.0, 14.0, 14.0, ""),
                 (30.0, -30.0, 10.0, 10.0, "Small")]
LEVEL7 = {
    "look": MIST,
    "ground": LEVEL7_GROUND,
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (3.5, -2.5)), ("Tree", "Tree 2", (-3.5, -9.0)), ("Tree", "Tree 3", (10.0, -20.5)),
              ("Tree", "Tree 4", (3.0, -22.0)), ("Tree", "Tree 5", (16.0, -32.5)), ("Tree", "Tree 6", (9.0, -27.0)),
              ("Tree", "Tree 7", (31.0, -27.5)),
              ("Rock", "Rock 1", (12.0, -16.0)), ("Rock", "Rock 2", (1.5, -15.0)), ("Rock", "Rock 3", (17.5, -27.0)),
              ("Rock", "Rock 4", (12.0, -34.0)), ("Rock", "Rock 5", (28.0, -32.5)), ("Rock", "Rock 6", (32.5, -31.5))],
    "chain": [dock("Dock 1", (-2.0, 0.0, -2.0), "Wood", 14),
              converter("Wood Converter", (-0.5, 0.0, -7.5), "Wood", "Board"),
              station("Sawmill Upgrade", (3.0, 0.0, 2.0), "WoodConverter", "Board", 10),
              dock("Dock 2", (10.5, 0.0, -13.0), "Board", 14, yaw=180.0),
              converter("Stone Converter", (5.0, 0.0, -19.0), "Rock", "Iron"),
              dock("Dock 3", (11.0, 0.0, -31.0), "Iron", 12),
              station("Axe Upgrade", (12.0, 0.0, -23.5), "Axe", "Wood", 16),
              bridge_lock("Bridge Lock", (17.0, 0.0, -30.0), "Iron", 10, True, (18.0, -29.0), (27.0, -29.0),
                          LEVEL7_GROUND),
              dock("Dock 4", (31.0, 0.0, -30.5), "Rock", 18, yaw=180.0),
              station("Pickaxe Upgrade", (14.5, 0.0, -34.5), "Pickaxe", "Iron", 8),
              station("Backpack Upgrade", (29.0, 0.0, -26.5), "Backpack", "Board", 12)],
    "scenery": [(FENCE, "Fence 1", (-5.0, 0.0, -4.0), 90.0, ["Fence"]), (FENCE, "Fence 2", (13.5, 0.0, -19.0), 90.0, ["Fence"]),
                (BUSH, "Bush 1", (4.5, 0.0, -10.0), 0.0, ["Bush"]), (BUSH, "Bush 2", (0.5, 0.0, -19.5), 0.0, ["Bush"]),
                (BUSH, "Bush 3", (17.5, 0.0, -35.5), 0.0, ["Bush"]), (BEACH_ROCK, "Beach Rock 1", (-5.0, 0.0, 2.5), 0.0),
                (BEACH_ROCK, "Beach Rock 2", (33.5, 0.0, -27.0), 0.0), (BEACH_ROCK, "Beach Rock 3", (7.0, 0.0, -35.0), 0.0),
                (CRATE, "Crate 1", (1.0, 0.0, -24.0), 40.0)],
    "optional": [lock("Fence Lock", (-3.0, 0.0, 2.5), "Wood", 12, False, "Fence", "Fence"),
                 lock("Garden Lock", (17.5, 0.0, -24.5), "Rock", 12, False, "Garden", "Garden")],
    "props": common_props((-10.0, 0.0, -20.0), (-2.5, 0.0, -12.0), (19.5, 0.0, -32.5)),
    "path": [(3.0, -11.0), (11.0, -22.5), (14.0, -24.0)],
}

# A volcano's black-sand isle with an islet to the west, one to the east and one to the north, each over a
# bridge of the chain
LEVEL8_GROUND = [(0.0, -8.0, 24.0, 24.0, "Large"), (-22.0, -10.0, 10.0, 12.0, "Small"),
                 (22.0, -14.0, 10.0, 12.0, "Small"), (0.0, -32.0, 12.0, 10.0, "Small")]
LEVEL8 = {
    "look": EMBER,
    "ground": LEVEL8_GROUND,
    "seas": ["Sea"],
    "nodes": [("Rock", "Rock 1", (8.0, -1.0)), ("Rock", "Rock 2", (9.5, -4.5)), ("Rock", "Rock 3", (-1.0, -14.5)),
              ("Rock", "Rock 4", (24.0, -17.0)), ("Rock", "Rock 5", (-3.0, -35.0)),
              ("Tree", "Tree 1", (-9.0, -12.5)), ("Tree", "Tree 2", (-8.5, -16.5)), ("Tree", "Tree 3", (-3.5, -17.5)),
              ("Tree", "Tree 4", (-24.5, -7.0)), ("Tree", "Tree 5", (-20.0, -14.0)), ("Tree", "Tree 6", (3.5, -35.5)),
              ("Tree", "Tree 7", (3.0, 1.5))],
    "chain": [converter("Stone Converter", (3.5, 0.0, -6.0), "Rock", "Iron"),
              dock("Dock 1", (-8.0, 0.0, -2.0), "Iron", 12),
              converter("Wood Converter", (-4.5, 0.0, -11.0), "Wood", "Board"),
              dock("Dock 2", (8.0, 0.0, -16.0), "Board", 14, yaw=180.0),
              bridge_lock("West Bridge Lock", (-9.0, 0.0, -6.5), "Board", 12, True, (-10.0, -9.0), (-19.5, -9.0),
                          LEVEL8_GROUND),
              dock("Dock 3", (-23.0, 0.0, -12.0), "Rock", 14),
              station("Axe Upgrade", (-20.5, 0.0, -5.5), "Axe", "Wood", 14),
              bridge_lock("East Bridge Lock", (9.0, 0.0, -10.0), "Iron", 10, True, (10.0, -12.0), (19.5, -12.0),
                          LEVEL8_GROUND),
              dock("Dock 4", (23.0, 0.0, -14.0), "Board", 14, yaw=180.0),
              station("Smelter Upgrade", (-3.5, 0.0, 1.5), "StoneConverter", "Iron", 8),
              bridge_lock("North Bridge Lock", (2.5, 0.0, -17.5), "Rock", 14, True, (0.0, -19.0), (0.0, -29.0),
                          LEVEL8_GROUND),
              station("Backpack Upgrade", (3.0, 0.0, -31.5), "Backpack", "Iron", 12),
              station("Pickaxe Upgrade", (-3.0, 0.0, -31.5), "Pickaxe", "Board", 10)],
    "scenery": [(BEACH_ROCK, "Beach Rock 1", (-11.0, 0.0, 2.0), 0.0, ["Stone"]),
                (BEACH_ROCK, "Beach Rock 2", (11.0, 0.0, 1.5), 0.0, ["Stone"]),
                (BEACH_ROCK, "Beach Rock 3", (-25.5, 0.0, -14.0), 0.0, ["Stone"]),
                (BEACH_ROCK, "Beach Rock 4", (25.5, 0.0, -10.0), 0.0, ["Stone"]),
                (BEACH_ROCK, "Beach Rock 5", (5.0, 0.0, -34.5), 0.0, ["Stone"]),
                (PALM, "Palm 1", (-10.0, 0.0, -18.0), 40.0, PALM_LOOK), (PALM, "Palm 2", (11.0, 0.0, -18.5), 100.0, PALM_LOOK),
                (PALM, "Palm 3", (-5.0, 0.0, -28.5), 10.0, PALM_LOOK), (CRATE, "Crate 1", (-6.0, 0.0, 3.0), 30.0)],
    "optional": [lock("Hut Lock", (8.5, 0.0, 2.5), "Iron", 8, False, "Hut", "Hut"),
                 lock("Garden Lock", (23.5, 0.0, -9.5), "Rock", 12, False, "Garden", "Garden")],
    "props": common_props((-16.0, 0.0, -26.0), (-6.0, 0.0, -4.0), (18.75, 0.0, -17.75)),
}

# The last and widest: a ring of land round a lagoon, an outer islet over a long bridge, the lagoon's
# middle islet over an optional one, and every kind of element
LEVEL9_GROUND = [(0.0, 1.0, 30.0, 8.0, ""), (0.0, -29.0, 30.0, 8.0, ""), (-12.0, -14.0, 8.0, 30.0, ""),
                 (12.0, -14.0, 8.0, 30.0, ""), (0.0, -14.0, 8.0, 8.0, "Small"), (30.0, -14.0, 10.0, 12.0, "Small")]
LEVEL9 = {
    "look": TWILIGHT,
    "ground": LEVEL9_GROUND,
    "seas": ["Sea"],
    "nodes": [("Tree", "Tree 1", (3.0, 3.0)), ("Tree", "Tree 2", (8.0, 2.5)), ("Tree", "Tree 3", (-13.0, -2.5)),
              ("Tree", "Tree 4", (-13.5, -19.0)), ("Tree", "Tree 5", (-10.5, -24.0)), ("Tree", "Tree 6", (-4.0, -30.0)),
              ("Tree", "Tree 7", (1.0, -13.0)), ("Tree", "Tree 8", (31.0, -10.0)),
              ("Rock", "Rock 1", (13.5, -4.0)), ("Rock", "Rock 2", (10.5, -17.0)), ("Rock", "Rock 3", (8.0, -28.5)),
              ("Rock", "Rock 4", (12.5, -25.0)), ("Rock", "Rock 5", (28.0, -17.0)), ("Rock", "Rock 6", (32.5, -15.5))],
    "chain": [dock("Dock 1", (-6.0, 0.0, 2.5), "Wood", 14, yaw=90.0),
              converter("Wood Converter", (-12.0, 0.0, -9.0), "Wood", "Board"),
              station("Sawmill Upgrade", (-3.0, 0.0, -27.5), "WoodConverter", "Board", 10),
              dock("Dock 2", (-12.0, 0.0, -22.0), "Board", 14),
              converter("Stone Converter", (11.5, 0.0, -11.0), "Rock", "Iron"),
              dock("Dock 3", (4.0, 0.0, -29.5), "Iron", 12, yaw=-90.0),
              station("Smelter Upgrade", (12.5, 0.0, -21.0), "StoneConverter", "Iron", 10),
              bridge_lock("East Bridge Lock", (13.0, 0.0, -1.5), "Board", 14, True, (14.0, -14.0), (27.0, -14.0),
                          LEVEL9_GROUND),
              dock("Dock 4", (31.0, 0.0, -13.0), "Rock", 14, yaw=180.0),
              station("Axe Upgrade", (29.5, 0.0, -18.0), "Axe", "Wood", 14),
              station("Backpack Upgrade", (10.0, 0.0, 2.5), "Backpack", "Iron", 12),
              lock("Lookout Lock", (-10.0, 0.0, 2.0), "Board", 12, True, "Lookout", "Hut", 90.0),
              station("Pickaxe Upgrade", (-13.0, 0.0, -27.0), "Pickaxe", "Rock", 14),
              dock("Dock 5", (9.0, 0.0, -29.5), "Board", 12, yaw=-90.0)],
    "scenery": [(PALM, "Palm 1", (-14.0, 0.0, 3.5), 0.0, PALM_LOOK), (PALM, "Palm 2", (14.5, 0.0, 3.0), 60.0, PALM_LOOK),
                (PALM, "Palm 3", (-10.5, 0.0, -32.0), 120.0, PALM_LOOK), (PALM, "Palm 4", (14.5, 0.0, -30.5), 200.0, PALM_LOOK),
                (PALM, "Palm 5", (33.0, 0.0, -19.0), 30.0, PALM_LOOK), (BUSH, "Bush 1", (0.0, 0.0, 4.2), 0.0, ["Bush"]),
                (BUSH, "Bush 2", (-9.0, 0.0, -16.0), 0.0, ["Bush"]), (BUSH, "Bush 3", (9.5, 0.0, -24.0), 0.0, ["Bush"]),
                (CRATE, "Crate 1", (-9.0, 0.0, -2.0), 20.0), (BEACH_ROCK, "Beach Rock 1", (-1.0, 0.0, -32.0), 0.0)],
    "optional": [bridge_lock("Lagoon Bridge Lock", (-9.0, 0.0, -12.0), "Wood", 12, False, (-9.5, -14.0), (-2.0, -14.0),
                             LEVEL9_GROUND),
                 lock("Hut Lock", (1.5, 0.0, -15.0), "Board", 10, False, "Hut", "Hut"),
                 lock("Garden Lock", (29.0, 0.0, -9.5), "Iron", 8, False, "Garden", "Garden")],
    "props": common_props((-22.0, 0.0, -14.0), (-10.0, 0.0, -5.0), (-13.5, 0.0, -31.5)),
    "path": [(-11.0, -1.0), (11.0, -1.0), (11.0, -28.0), (-11.0, -28.0)],
}

LEVELS = (("Level 0", LEVEL0), ("Level 1", LEVEL1), ("Level 2", LEVEL2), ("Level 3", LEVEL3), ("Level 4", LEVEL4),
          ("Level 5", LEVEL5), ("Level 6", LEVEL6), ("Level 7", LEVEL7), ("Level 8", LEVEL8), ("Level 9", LEVEL9))


def main():
    for name, level in LEVELS:
        if level.get("look"):
            write_look(level["look"])
        path = os.path.join(ASSETS, "scenes", name + ".json")
        with open(path, "w") as out:
            json.dump(island(level), out, indent=1)
            out.write("\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
