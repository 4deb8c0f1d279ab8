#!/usr/bin/env python3
"""Checks the include rules of src/ (src/README.md states them).

1. Layers: a file includes only its own layer and the layers below it.
2. Front ends: platform/<front end>/ is included by that front end only (and app/ for desktop).
3. Folders: inside a layer, the folder graph of header includes has no loop, and neither has the
   graph of all includes, except inside `engine/`, whose world owns the subsystems that call back
   into it, and `game/`, whose components call one another through the statics their design
   shares: there only the headers must form no loop.

Prints each breach and exits 1; prints nothing and exits 0 when the tree keeps the rules.
"""
import os
import re
import sys
from collections import defaultdict

# Lower index, lower layer. A layer may include itself and everything before it in its chain.
BELOW = {
    "engine": set(),
    "platform": {"engine"},
    "render": {"engine"},
    "game": {"engine", "platform"},
    "content": {"engine", "platform", "game"},
    "pilot": {"engine", "platform", "game", "content"},
    "desktop": {"engine", "platform", "render"},
    "web": {"engine", "platform", "render"},
    "app": {"engine", "platform", "render", "game", "content", "pilot", "desktop"},
}
# A front end's own app folder wires the game together, as app/ does for the desktop.
WIRING = {"web/app": BELOW["app"] | {"web"}}
# platform/<front end>/ holds one front end's implementations: only that front end (and, for the
# Linux program, app/) may include them.
FRONT_END_PLATFORM = {"platform/desktop": {"desktop", "app"}, "platform/web": {"web"}}
LOOPS_ALLOWED_IN_SOURCES = {"engine", "game"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    return os.path.dirname(path)


def layer_of(folder):
    return folder.split("/")[0]


def scan(root):
    edges = defaultdict(lambda: defaultdict(list))  # folder -> folder -> [file]
    breaches = []
    for here, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(here, name), root)
            folder = folder_of(path)
            with open(os.path.join(root, path), encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = folder_of(m.group(1))
                    if not os.path.isdir(os.path.join(root, target)) or target == folder:
                        continue
                    mine, theirs = layer_of(folder), layer_of(target)
                    allowed = WIRING.get(folder, BELOW.get(mine, set()) | {mine})
                    if theirs not in allowed:
                        breaches.append(f"{path}: {mine} may not include {m.group(1)}")
                    owners = FRONT_END_PLATFORM.get(target)
                    if owners is not None and mine not in owners and folder not in FRONT_END_PLATFORM:
                        breaches.append(f"{path}: only {' and '.join(sorted(owners))} may include "
                                        f"{m.group(1)}")
                    edges[folder][target].append(path)
    return edges, breaches


def loops(edges, headers_only):
    graph = defaultdict(set)
    for a, targets in edges.items():
        for b, files in targets.items():
            if layer_of(a) != layer_of(b):
                continue
            if headers_only or layer_of(a) in LOOPS_ALLOWED_IN_SOURCES:
                files = [f for f in files if f.endswith(".h")]
            if files:
                graph[a].add(b)
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == 1:
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    edges, breaches = scan(root)
    for loop in loops(edges, headers_only=False):
        a, b = loop[0], loop[1]
        breaches.append("folders include one another: " + " -> ".join(loop) +
                        f" (e.g. {edges[a][b][0]})")
    for line in breaches:
        print(line)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
