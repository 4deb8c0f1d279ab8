#!/usr/bin/env python3
"""Checks the include rules of src/ (src/README.md states them).

1. Layers: a file includes only its own layer and the layers below it.
2. Implementations: a folder of implementations (platform/<front end>/, platform/adsim/,
   platform/headless/) is included by its own users only.
3. Libraries: the headers of a front end's libraries (SDL, GL, curl, SQLite, emscripten) are
   included by the folders of that front end only.
4. Folders: inside a layer, the folder graph of header includes has no loop, and neither has the
   graph of all includes, except inside `engine/`, whose world owns the subsystems that call back
   into it, and `game/`, whose components call one another through the statics their design
   shares: there only the headers must form no loop.

Both include forms are read. A quoted include is looked up beside the including file first and
then in src/, as the compiler does; an angled one in src/ (the build's include path), and
otherwise it is a system header. `.h`, `.hpp` and `.inl` are headers.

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
    "render": {"engine", "platform"},
    "game": {"engine", "platform"},
    "content": {"engine", "platform", "game"},
    "pilot": {"engine", "platform", "game", "content"},
    "desktop": {"engine", "platform", "render"},
    "web": {"engine", "platform", "render"},
    "app": {"engine", "platform", "render", "game", "content", "pilot", "desktop"},
}
# A front end's own app folder wires the game together, as app/ does for the desktop.
WIRING = {"web/app": BELOW["app"] | {"web"}}
# Folders of implementations and the folders that may include them (besides themselves). A
# front end's folder is its own; the stand-ins and the simulated ad networks are chosen where the
# game is wired together.
IMPLEMENTATIONS = {
    "platform/desktop": {"desktop", "app"},
    "platform/web": {"web"},
    "platform/adsim": {"app", "web/app"},
    "platform/headless": {"app", "web/app"},
}
DESKTOP = {"desktop", "platform/desktop"}
WEB = {"web", "platform/web"}
# System headers of one front end's libraries, and the folders that may include them.
LIBRARIES = [
    ("SDL", re.compile(r"^SDL2?(/|\.h$|_)"), DESKTOP),
    ("GL", re.compile(r"^(epoxy|GL|GLES\d*|EGL|KHR)/"), DESKTOP | WEB | {"render/gl"}),
    ("curl", re.compile(r"^curl/"), {"platform/desktop"}),
    ("SQLite", re.compile(r"^sqlite3\.h$"), {"platform/desktop"}),
    ("emscripten", re.compile(r"^emscripten(\.h$|/)"), WEB),
]
LOOPS_ALLOWED_IN_SOURCES = {"engine", "game"}
HEADERS = (".h", ".hpp", ".inl")
SOURCES = HEADERS + (".cpp",)
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def folder_of(path):
    return os.path.dirname(path)


def layer_of(folder):
    return folder.split("/")[0]


def within(folder, owners):
    """Whether folder is one of owners or below one of them."""
    return any(folder == o or folder.startswith(o + "/") for o in owners)


def resolve(root, path, quoted, name):
    """The included file's path relative to root, or None for a system header. A path that
    leaves root is returned as it reads from root (starting with '..')."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(folder_of(path), name))
    candidates.append(name)
    for candidate in candidates:
        relative = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, relative)):
            return relative
    return None


def library_breach(path, folder, name):
    for library, pattern, owners in LIBRARIES:
        if pattern.search(name) and not within(folder, owners):
            return (f"{path}: only {', '.join(sorted(owners))} may include {library} "
                    f"(<{name}>)")
    return None


def project_breaches(path, folder, target, name):
    if target.startswith(".."):
        return [f"{path}: includes {name}, outside src/"]
    found = []
    target_folder = folder_of(target)
    mine, theirs = layer_of(folder), layer_of(target_folder)
    allowed = WIRING.get(folder, BELOW.get(mine, set()) | {mine})
    if theirs not in allowed:
        found.append(f"{path}: {mine} may not include {name}")
    for implementation, users in IMPLEMENTATIONS.items():
        if (within(target_folder, {implementation}) and not within(folder, {implementation}) and
                not within(folder, users)):
            found.append(f"{path}: only {' and '.join(sorted(users))} may include {name}")
    return found


def scan(root):
    edges = defaultdict(lambda: defaultdict(list))  # folder -> folder -> [file]
    breaches = []
    for here, _, files in os.walk(root):
        for file_name in sorted(files):
            if not file_name.endswith(SOURCES):
                continue
            path = os.path.relpath(os.path.join(here, file_name), root)
            folder = folder_of(path)
            with open(os.path.join(root, path), encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quoted = m.group(1) is not None
                    name = m.group(1) if quoted else m.group(2)
                    target = resolve(root, path, quoted, name)
                    if target is None:
                        breach = library_breach(path, folder, name)
                        if breach:
                            breaches.append(breach)
                        continue
                    breaches.extend(project_breaches(path, folder, target, name))
                    target_folder = folder_of(target)
                    if not target.startswith("..") and target_folder != folder:
                        edges[folder][target_folder].append(path)
    return edges, breaches


def loops(edges, headers_only):
    graph = defaultdict(set)
    for a, targets in edges.items():
        for b, files in targets.items():
            if layer_of(a) != layer_of(b):
                continue
            if headers_only or layer_of(a) in LOOPS_ALLOWED_IN_SOURCES:
                files = [f for f in files if f.endswith(HEADERS)]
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


def check(root):
    """Every breach of the tree at root, one line each."""
    edges, breaches = scan(root)
    for loop in loops(edges, headers_only=False):
        a, b = loop[0], loop[1]
        breaches.append("folders include one another: " + " -> ".join(loop) +
                        f" (e.g. {edges[a][b][0]})")
    return breaches


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    breaches = check(root)
    for line in breaches:
        print(line)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
