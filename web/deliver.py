#!/usr/bin/env python3
"""Lays out the page around the browser build in its folder, ready to serve: Rapier's module without its
WebAssembly inlined (rapier.mjs + rapier.wasm), the page and its loader stamped with the build's hash and
file sizes, the service worker with its cache list, the manifest and icons, and a Brotli and a gzip copy
of every file beside it. Run by the build after the program links:
  deliver.py --web WEB_FOLDER --rapier RAPIER_MJS --out BUILD_FOLDER
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# What the emscripten link writes; the rest comes from web/
PROGRAM = ["driftwood.js", "driftwood.wasm", "driftwood.data"]
# The files the page fetches with the build's hash in the address (cached for good under it)
VERSIONED = ["loader.js", "physics.js", "rapier.mjs", "rapier.wasm"] + PROGRAM
# Fetched under their plain names, checked with the server on each visit
PLAIN = ["index.html", "manifest.webmanifest", "favicon.ico", "icons/icon-192.png", "icons/icon-512.png"]
COPIED = ["loader.js", "manifest.webmanifest", "favicon.ico", "icons/icon-192.png", "icons/icon-512.png"]

# Rapier's compat build calls its WebAssembly loader with the bytes decoded from one base64 string;
# the loader it calls takes a compiled module just as well
INLINED = re.compile(r'(function \w+\()\)\{return (\w+\(this,void 0,void 0,\(function\*\(\)\{yield \w+\(\{module_or_path:)'
                     r'\w+\.toByteArray\("([A-Za-z0-9+/=]+)"\)\.buffer(\}\)\}\)\)\})')


class Refused(Exception):
    pass


def split_rapier(source):
    text = open(source, encoding="utf-8").read()
    found = list(INLINED.finditer(text))
    if len(found) != 1:
        raise Refused(f"{source}: Rapier's inlined WebAssembly was not found where this build expects it "
                      f"({len(found)} matches); its layout changed with the package version")
    match = found[0]
    wasm = base64.b64decode(match.group(3))
    if wasm[:4] != b"\0asm":
        raise Refused(f"{source}: the inlined string is not WebAssembly")
    module = text[:match.start()] + match.group(1) + "wasm){return " + match.group(2) + "wasm" + match.group(4) + \
        text[match.end():]
    return module.encode("utf-8"), wasm


def write_if_changed(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path) and open(path, "rb").read() == data:
        return False
    with open(path, "wb") as out:
        out.write(data)
    return True


def compress(path):
    """Brotli and gzip copies beside the file, remade only when the file is newer than them. A copy no
    smaller than the file (a PNG picture, say) is not kept."""
    source_time = os.path.getmtime(path)
    for suffix, make in ((".gz", gzip_copy), (".br", brotli_copy)):
        copy = path + suffix
        if os.path.exists(copy) and os.path.getmtime(copy) >= source_time:
            continue
        make(path, copy + ".part")
        if os.path.getsize(copy + ".part") < os.path.getsize(path):
            os.replace(copy + ".part", copy)
        else:
            os.remove(copy + ".part")
            if os.path.exists(copy):
                os.remove(copy)


def gzip_copy(path, copy):
    with open(path, "rb") as raw, open(copy, "wb") as out:
        # No name or time in the header: the same file gives the same copy
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as packed:
            shutil.copyfileobj(raw, packed)


def brotli_copy(path, copy):
    brotli = shutil.which("brotli")
    if not brotli:
        raise Refused("the brotli command is missing: run ./scripts/setup web")
    # -n: the copy gets its own time, so it reads as newer than its file
    subprocess.run([brotli, "-q", "11", "-n", "-f", "-o", copy, path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--web", required=True, help="the web/ folder of the source tree")
    parser.add_argument("--rapier", required=True, help="rapier.mjs of @dimforge/rapier3d-compat")
    parser.add_argument("--out", required=True, help="the browser build's folder")
    args = parser.parse_args()
    out = args.out
    for name in PROGRAM:
        if not os.path.exists(os.path.join(out, name)):
            raise Refused(f"{os.path.join(out, name)} is missing: build the driftwood target first")

    contents = {}
    contents["rapier.mjs"], contents["rapier.wasm"] = split_rapier(args.rapier)
    for name in COPIED:
        contents[name] = open(os.path.join(args.web, name), "rb").read()
    for name in PROGRAM:
        contents[name] = open(os.path.join(out, name), "rb").read()
    page = open(os.path.join(args.web, "index.html"), encoding="utf-8").read()
    physics = open(os.path.join(args.web, "physics.js"), encoding="utf-8").read()
    worker = open(os.path.join(args.web, "sw.js"), encoding="utf-8").read()

    # The build's name: everything the page is made of, templates included
    digest = hashlib.sha256()
    for name in sorted(contents):
        digest.update(name.encode() + b"\0" + hashlib.sha256(contents[name]).digest())
    for text in (page, physics, worker):
        digest.update(hashlib.sha256(text.encode("utf-8")).digest())
    build = digest.hexdigest()[:16]

    if '"./rapier.mjs"' not in physics:
        raise Refused(f"{args.web}/physics.js no longer imports \"./rapier.mjs\"; update deliver.py with it")
    contents["physics.js"] = physics.replace('"./rapier.mjs"', f'"./rapier.mjs?v={build}"').encode("utf-8")
    sizes = {name: len(contents[name]) for name in VERSIONED}
    stamp = json.dumps({"build": build, "sizes": sizes}, separators=(",", ":"))
    if "/*BUILD*/null" not in page or "%BUILD%" not in page:
        raise Refused(f"{args.web}/index.html lacks the /*BUILD*/null or %BUILD% marks the build fills in")
    contents["index.html"] = page.replace("/*BUILD*/null", stamp).replace("%BUILD%", build).encode("utf-8")
    cached = [f"{name}?v={build}" for name in VERSIONED] + ["./"] + [n for n in PLAIN if n != "index.html"]
    if "/*BUILD*/null" not in worker or "/*FILES*/[]" not in worker:
        raise Refused(f"{args.web}/sw.js lacks the /*BUILD*/null or /*FILES*/[] marks the build fills in")
    contents["sw.js"] = worker.replace("/*BUILD*/null", json.dumps(build)) \
        .replace("/*FILES*/[]", json.dumps(cached)).encode("utf-8")

    for name, data in contents.items():
        if name not in PROGRAM:
            write_if_changed(os.path.join(out, name), data)
    for name in contents:
        compress(os.path.join(out, name))
    write_if_changed(os.path.join(out, "build.txt"), (build + "\n").encode())
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Refused as refused:
        print(f"deliver: {refused}", file=sys.stderr)
        sys.exit(1)
