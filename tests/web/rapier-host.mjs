// Runs a program of the browser build made for node (the physics tests) with the page's half of
// the physics beside it, as the page has it: `node rapier-host.mjs PROGRAM.js [gtest flags]`.
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const program = path.resolve(process.argv[2]);
const { installPhysics } = await import(pathToFileURL(path.join(path.dirname(program), "physics.js")).href);
await installPhysics();
// The program reads its arguments after its own name, as a command line
process.argv.splice(1, 1);
createRequire(import.meta.url)(program);
