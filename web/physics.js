// The page's half of the browser build's physics: Rapier's worlds, called from
// src/platform/physics/RapierBackend.cpp with plain numbers. Bodies and colliders go by small ids;
// every collider carries the tag the C++ side gave it, and results come back by tag.
import RAPIER from "./rapier.mjs";

const K = () => RAPIER;

class PhysicsSpace {
  constructor(gravity) {
    this.world = new (K().World)(gravity);
    this.world.timestep = 0.02;
    this.bodies = new Map();
    this.colliders = new Map();
    this.tags = new Map();  // collider handle -> tag
    this.pushed = new Set();  // bodies with a force for the coming step
    this.next = 1;
  }
}

const spaces = new Map();
let nextSpace = 1;
const identity = { x: 0, y: 0, z: 0, w: 1 };
const vector = (heap, at) => ({ x: heap[at], y: heap[at + 1], z: heap[at + 2] });
const rotation = (heap, at) => ({ x: heap[at], y: heap[at + 1], z: heap[at + 2], w: heap[at + 3] });
const add = (a, b) => ({ x: a.x + b.x, y: a.y + b.y, z: a.z + b.z });
// v turned by the unit quaternion q
function rotate(q, v) {
  const tx = 2 * (q.y * v.z - q.z * v.y), ty = 2 * (q.z * v.x - q.x * v.z), tz = 2 * (q.x * v.y - q.y * v.x);
  return { x: v.x + q.w * tx + (q.y * tz - q.z * ty), y: v.y + q.w * ty + (q.z * tx - q.x * tz),
           z: v.z + q.w * tz + (q.x * ty - q.y * tx) };
}

function shapeDesc(kind, a, b, c) {
  const R = K();
  if (kind === 0) return R.ColliderDesc.cuboid(a, b, c);
  if (kind === 1) return R.ColliderDesc.ball(a);
  return R.ColliderDesc.capsule(b / 2, a);
}

globalThis.DriftwoodPhysics = {
  createWorld(gx, gy, gz) {
    const id = nextSpace++;
    spaces.set(id, new PhysicsSpace({ x: gx, y: gy, z: gz }));
    return id;
  },
  destroyWorld(w) {
    const space = spaces.get(w);
    if (space) space.world.free();
    spaces.delete(w);
  },
  setGravity(w, x, y, z) {
    spaces.get(w).world.gravity = { x, y, z };
  },
  addBody(w, kinematic, heap, pose, mass, inertiaAt, drag, angularDrag, pulled, lockX, lockY, lockZ, velocitiesAt) {
    const R = K();
    const space = spaces.get(w);
    const p = vector(heap, pose), q = rotation(heap, pose + 3), inertia = vector(heap, inertiaAt);
    const v = vector(heap, velocitiesAt), av = vector(heap, velocitiesAt + 3);
    const desc = kinematic ? R.RigidBodyDesc.kinematicPositionBased() : R.RigidBodyDesc.dynamic();
    desc.setTranslation(p.x, p.y, p.z).setRotation(q).setCanSleep(false);
    if (!kinematic) {
      desc.setAdditionalMassProperties(mass, { x: 0, y: 0, z: 0 }, inertia, identity)
        .setLinearDamping(drag).setAngularDamping(angularDrag).setGravityScale(pulled ? 1 : 0)
        .enabledRotations(!lockX, !lockY, !lockZ)
        .setLinvel(v.x, v.y, v.z).setAngvel(av);
    }
    const body = space.world.createRigidBody(desc);
    const id = space.next++;
    space.bodies.set(id, body);
    return id;
  },
  removeBody(w, id) {
    const space = spaces.get(w);
    const body = space.bodies.get(id);
    if (!body) return;
    for (let i = 0; i < body.numColliders(); ++i) space.tags.delete(body.collider(i).handle);
    space.world.removeRigidBody(body);
    space.bodies.delete(id);
    space.pushed.delete(id);
  },
  addCollider(w, bodyId, kind, heap, dimsAt, pose, sensor, tag) {
    const R = K();
    const space = spaces.get(w);
    const dims = vector(heap, dimsAt), p = vector(heap, pose), q = rotation(heap, pose + 3);
    const desc = shapeDesc(kind, dims.x, dims.y, dims.z).setTranslation(p.x, p.y, p.z).setRotation(q)
      .setSensor(!!sensor).setDensity(0).setFrictionCombineRule(R.CoefficientCombineRule.Multiply);
    const body = bodyId ? space.bodies.get(bodyId) : undefined;
    // A body's volumes meet everything, static ones and kinematic bodies too; two static ones never meet
    if (body) desc.setActiveCollisionTypes(R.ActiveCollisionTypes.ALL);
    const collider = space.world.createCollider(desc, body);
    const id = space.next++;
    space.colliders.set(id, collider);
    space.tags.set(collider.handle, tag);
    return id;
  },
  removeCollider(w, id) {
    const space = spaces.get(w);
    const collider = space.colliders.get(id);
    if (!collider) return;
    space.tags.delete(collider.handle);
    space.world.removeCollider(collider, false);
    space.colliders.delete(id);
  },
  placeCollider(w, id, heap, pose) {
    const collider = spaces.get(w).colliders.get(id);
    collider.setTranslation(vector(heap, pose));
    collider.setRotation(rotation(heap, pose + 3));
  },
  placeBody(w, id, heap, pose, sweep) {
    const body = spaces.get(w).bodies.get(id);
    const p = vector(heap, pose), q = rotation(heap, pose + 3);
    if (sweep) {
      body.setNextKinematicTranslation(p);
      body.setNextKinematicRotation(q);
    } else {
      body.setTranslation(p, true);
      body.setRotation(q, true);
    }
  },
  setVelocity(w, id, vx, vy, vz, ax, ay, az) {
    const body = spaces.get(w).bodies.get(id);
    body.setLinvel({ x: vx, y: vy, z: vz }, true);
    body.setAngvel({ x: ax, y: ay, z: az }, true);
  },
  addForce(w, id, x, y, z) {
    const space = spaces.get(w);
    space.bodies.get(id).addForce({ x, y, z }, true);
    space.pushed.add(id);
  },
  step(w, seconds) {
    const space = spaces.get(w);
    space.world.timestep = seconds;
    space.world.step();
    // A force acts for one step only
    for (const id of space.pushed) space.bodies.get(id)?.resetForces(false);
    space.pushed.clear();
  },
  // Placement and velocities of a body: 13 floats at `out`
  readBody(w, id, heap, out) {
    const body = spaces.get(w).bodies.get(id);
    const p = body.translation(), q = body.rotation(), v = body.linvel(), av = body.angvel();
    heap.set([p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, av.x, av.y, av.z], out);
  },
  // Pairs within `maxDistance` as [tagA, tagB, distance]; sensors overlapping count as distance 0
  touching(w, maxDistance) {
    const space = spaces.get(w);
    const world = space.world;
    const pairs = [];
    world.forEachCollider((collider) => {
      const tag = space.tags.get(collider.handle);
      if (tag === undefined) return;
      world.contactPairsWith(collider, (other) => {
        if (other.handle <= collider.handle || !space.tags.has(other.handle)) return;
        let closest = Infinity;
        world.contactPair(collider, other, (manifold) => {
          for (let i = 0; i < manifold.numContacts(); ++i) closest = Math.min(closest, manifold.contactDist(i));
          // The solver already pushes on a pair it expects to meet within the step: that is a touch
          if (manifold.numSolverContacts() > 0) closest = Math.min(closest, 0);
        });
        if (closest <= maxDistance) pairs.push([tag, space.tags.get(other.handle), closest]);
      });
      world.intersectionPairsWith(collider, (other) => {
        if (other.handle <= collider.handle || !space.tags.has(other.handle)) return;
        pairs.push([tag, space.tags.get(other.handle), 0]);
      });
    });
    return pairs;
  },
  // What a ball of `radius` at `origin` overlaps, then what it meets moving `maxDistance` along `unit`,
  // nearest first: [tag, point, normal, distance] each
  sphereCast(w, heap, query) {
    const R = K();
    const origin = vector(heap, query), radius = heap[query + 3];
    const unit = vector(heap, query + 4), maxDistance = heap[query + 7];
    const space = spaces.get(w);
    const world = space.world;
    world.propagateModifiedBodyPositionsToColliders();
    const ball = new R.Ball(radius);
    const overlaps = [];
    const sweeps = [];
    const still = { x: 0, y: 0, z: 0 };
    const moving = maxDistance > 0 && (unit.x !== 0 || unit.y !== 0 || unit.z !== 0);
    // Every collider asked on its own: the broad phase sees colliders made or moved since the last step only after the next one
    world.forEachCollider((collider) => {
      const tag = space.tags.get(collider.handle);
      if (tag === undefined) return;
      const contact = collider.contactShape(ball, origin, identity, 0);
      if (contact && contact.distance <= 0) {
        overlaps.push([tag, contact.point1, { x: -unit.x, y: -unit.y, z: -unit.z }, 0]);
        return;
      }
      if (!moving) return;
      const hit = collider.castShape(still, ball, origin, identity, unit, 0, maxDistance, false);
      if (!hit) return;
      const at = collider.translation(), turn = collider.rotation();
      const point = add(at, rotate(turn, hit.witness1));
      sweeps.push([tag, point, rotate(turn, hit.normal1), hit.time_of_impact]);
    });
    sweeps.sort((a, b) => a[3] - b[3]);
    const hits = overlaps.concat(sweeps);
    return hits;
  },
  // The rows of the last query, flat into the program's memory at `at`
  fetchResult(heap, at) {
    for (const row of this.result) {
      for (const value of row) {
        if (typeof value === "number") {
          heap[at++] = value;
        } else {
          heap[at++] = value.x;
          heap[at++] = value.y;
          heap[at++] = value.z;
        }
      }
    }
    this.result = null;
  },
};

// Rapier's WebAssembly: the page hands it over compiled while it streamed; node reads it from the
// build's folder
export async function installPhysics(compiled) {
  let wasm = compiled;
  if (!wasm) {
    const { readFile } = await import("node:fs/promises");
    wasm = await readFile(new URL("./rapier.wasm", import.meta.url));
  }
  await RAPIER.init(wasm);
}
