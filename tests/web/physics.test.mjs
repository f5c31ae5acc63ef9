// The host's physics tests (tests/platform/physics/PhysicsTest.cpp) built for the browser and run in node
// against Rapier, the browser's simulation: the behaviour the desktop checks with Bullet holds there too.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const program = path.resolve(here, "../../build/web/driftwood_physics_tests.js");
// Bullet's solver overflows on a body of 1e38 kg; Rapier steps it finitely, so that case has nothing
// to show here (the backend keeps the same guard for whatever does overflow it)
const bulletOnly = ["PhysicsTest.ABodyThatASolverOverflowTurnsNonFiniteIsPutBackAtRestWithOneErrorLine"];

test("the physics tests pass on Rapier", { skip: existsSync(program) ? false : "no browser build (scripts/web makes build/web)" }, () => {
  const run = spawnSync(process.execPath, [path.join(here, "rapier-host.mjs"), program, `--gtest_filter=-${bulletOnly.join(":")}`], { encoding: "utf8", timeout: 600000 });
  const failed = (run.stdout.match(/^\[  FAILED  \].*$/gm) ?? []).join("\n");
  assert.equal(run.status, 0, `${failed}\n${run.stdout.slice(-4000)}${run.stderr}`);
  assert.match(run.stdout, /\[  PASSED  \] \d+ tests?\./);
});
