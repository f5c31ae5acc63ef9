#!/usr/bin/env python3
"""Writes assets/scenes/BenchPeer.json, the benchmark scene built like a general engine's reference
workload: a 40 x 1 x 40 ground, 25 trees and 15 rocks at fixed places sharing their meshes and
materials, a capsule player running round a circle with a sensing trigger and 30 pooled items for
the stack on its back, a following camera, the sun without shadows over a plain background, and one
HUD line. Run: python3 tools/make_benchpeer.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "assets", "scenes", "BenchPeer.json")


def drawn(mesh, material):
    return [{"type": "MeshFilter", "fields": {"mesh": mesh}},
            {"type": "MeshRenderer", "fields": {"material": material}}]


def ring(count, radius, phase):
    """Fixed places round the centre: the player's circle (8 m) passes between the rings."""
    return [(round(radius * math.cos(phase + 2 * math.pi * i / count), 2),
             round(radius * math.sin(phase + 2 * math.pi * i / count), 2)) for i in range(count)]


def main():
    trees = ring(10, 5.5, 0.0) + ring(15, 11.0, 0.2)
    rocks = ring(7, 6.5, 0.45) + ring(8, 9.5, 0.1)
    objects = [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]
         + drawn("meshes/BenchGround.json", "materials/Grass.json")},
        {"name": "Trees", "children": [
            {"name": "Tree%d" % i, "tag": "Tree", "position": [x, 0, z],
             "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 3.0, "center": [0, 1.5, 0]}}]
             + drawn("meshes/BenchTree.json", "materials/Bark.json")}
            for i, (x, z) in enumerate(trees)]},
        {"name": "Rocks", "children": [
            {"name": "Rock%d" % i, "tag": "Rock", "position": [x, 0.5, z],
             "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]
             + drawn("meshes/BenchRock.json", "materials/Stone.json")}
            for i, (x, z) in enumerate(rocks)]},
        {"name": "Player", "position": [8, 1, 0],
         "components": [
             {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2.0}},
             {"type": "SphereCollider", "fields": {"radius": 2.5, "isTrigger": True}},
             {"type": "RigidBody", "fields": {"freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True}},
             {"type": "BenchPeerPlayer", "fields": {"radius": 8.0, "speed": 4.0, "stepsPerItem": 15, "stackSize": 10,
                                                    "pool": ["Player/Item%d" % i for i in range(30)]}}]
         + drawn("meshes/BenchPlayer.json", "materials/Skin.json"),
         "children": [{"name": "Item%d" % i, "components": drawn("meshes/WoodItem.json", "materials/WoodItem.json")}
                      for i in range(30)]},
        {"name": "Camera", "position": [8, 7, -9],
         "components": [{"type": "VirtualCamera", "fields": {
             "follow": "Player", "lookAt": "Player", "offset": [0, 6, -9], "smoothing": 0.15, "priority": 10}}]},
        {"name": "Hud", "components": [{"type": "UiText", "fields": {
            "anchor": [0, 1], "offset": [260, -40], "size": [500, 40], "layer": 10, "text": "", "fontSize": 24}}]},
        {"name": "Look", "components": [{"type": "Environment", "fields": {
            "sky": False, "background": "#8fb3cf", "sea": False, "shadows": False}}]},
        {"name": "Meter", "components": [{"type": "BenchPeerMeter", "fields": {"hud": "Hud", "player": "Player"}}]},
    ]
    with open(SCENE, "w") as out:
        json.dump({"objects": objects}, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
