#!/usr/bin/env python3
"""tools/include_check.py against small trees: a tree that keeps every rule passes, and the same
tree with one bad include added breaks exactly the rule that include breaks. (The IncludeRules test runs the check on src/ itself.)"""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
spec = importlib.util.spec_from_file_location("include_check",
                                              os.path.join(REPO, "tools", "include_check.py"))
include_check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(include_check)

# A tree that keeps the rules, using each allowance a rule has: path -> its includes.
GOOD = {
    "engine/base/log.h": [],
    "engine/scene/world.h": ['"engine/base/log.h"', "<vector>"],
    # engine sources may call back up their own layer
    "engine/base/log.cpp": ['"engine/scene/world.h"', '"../base/log.h"'],
    "platform/device.h": ['"engine/base/log.h"', "<string>"],
    "platform/desktop/curl_client.cpp": ["<curl/curl.h>", '"platform/device.h"',
                                         "<SDL2/SDL_image.h>", "<sqlite3.h>"],
    "platform/web/fetch_client.cpp": ["<emscripten.h>", '"../device.h"'],
    "platform/adsim/stage.h": ['"platform/device.h"'],
    "platform/adsim/stage.cpp": ['"platform/adsim/stage.h"'],
    "platform/headless/device.h": ['"platform/device.h"'],
    "render/gl/gl_api.h": ["<epoxy/gl.h>", "<GLES3/gl3.h>"],
    "render/scene/draw.cpp": ['"render/gl/gl_api.h"', "<engine/scene/world.h>"],
    "game/core/hub.h": ['"platform/device.h"'],
    "game/humans/human.cpp": ['"../core/hub.h"'],
    "content/rooms/room.cpp": ['"../../game/core/hub.h"'],
    "pilot/pilot.cpp": ['"content/rooms/room.cpp"'],
    "desktop/window/host.cpp": ["<SDL2/SDL.h>", '"platform/desktop/curl_client.cpp"',
                                '"render/gl/gl_api.h"', "<epoxy/gl.h>"],
    "web/window/host.cpp": ["<emscripten/html5.h>", '"platform/web/fetch_client.cpp"'],
    "web/app/main.cpp": ['"platform/adsim/stage.h"', '"platform/headless/device.h"',
                         '"pilot/pilot.cpp"', '"web/window/host.cpp"'],
    "app/main.cpp": ['"platform/adsim/stage.h"', '"platform/headless/device.h"',
                     '"platform/desktop/curl_client.cpp"', '"desktop/window/host.cpp"'],
}

# One bad include each: (the rule, the file, its include, what the breach says).
BAD = [
    ("layer, quoted", "engine/base/bad.cpp", '"game/core/hub.h"', "engine may not include"),
    ("layer, angled", "engine/base/bad.cpp", "<render/gl/gl_api.h>", "engine may not include"),
    ("layer, relative to the file", "engine/scene/bad.cpp", '"../../pilot/pilot.cpp"',
     "engine may not include ../../pilot/pilot.cpp"),
    ("a front end from the other", "desktop/window/bad.cpp", '"web/window/host.cpp"',
     "desktop may not include"),
    ("outside src", "engine/base/bad.cpp", '"../../../tests/helper.h"', "outside src/"),
    ("SDL in the engine", "engine/base/bad.cpp", "<SDL2/SDL.h>", "may include SDL"),
    ("SDL, quoted, in the game", "game/core/bad.cpp", '"SDL.h"', "may include SDL"),
    ("GL in the engine", "engine/base/bad.cpp", "<epoxy/gl.h>", "may include GL"),
    ("GL outside render/gl", "render/scene/bad.cpp", "<GLES3/gl3.h>", "may include GL"),
    ("curl outside platform/desktop", "platform/bad.cpp", "<curl/curl.h>", "may include curl"),
    ("SQLite in the game", "game/core/bad.cpp", "<sqlite3.h>", "may include SQLite"),
    ("SQLite in the engine's store", "engine/store/bad.cpp", "<sqlite3.h>", "may include SQLite"),
    ("SQLite in the desktop's window", "desktop/window/bad.cpp", "<sqlite3.h>",
     "may include SQLite"),
    ("emscripten on the desktop", "desktop/window/bad.cpp", "<emscripten/html5.h>",
     "may include emscripten"),
    ("emscripten in the engine", "engine/base/bad.cpp", "<emscripten.h>",
     "may include emscripten"),
    ("adsim in the game", "game/core/bad.cpp", '"platform/adsim/stage.h"',
     "only app and web/app may include"),
    ("adsim in the pilot", "pilot/bad.cpp", '"platform/adsim/stage.h"',
     "only app and web/app may include"),
    ("headless in content", "content/rooms/bad.cpp", '"platform/headless/device.h"',
     "only app and web/app may include"),
    ("adsim in the platform layer", "platform/text/bad.cpp", '"../adsim/stage.h"',
     "only app and web/app may include"),
    ("desktop's platform code in the web's", "platform/web/bad.cpp",
     '"platform/desktop/curl_client.cpp"', "only app and desktop may include"),
    ("web's platform code on the desktop", "desktop/window/bad.cpp",
     '"platform/web/fetch_client.cpp"', "only web may include"),
    ("read in .hpp", "engine/base/bad.hpp", "<SDL2/SDL.h>", "may include SDL"),
    ("read in .inl", "engine/base/bad.inl", '"game/core/hub.h"', "engine may not include"),
    ("header loop", "engine/base/bad.h", '"engine/scene/world.h"',
     "folders include one another: engine/base -> engine/scene -> engine/base"),
    ("source loop outside engine and game", "content/kit/bad.cpp", '"content/rooms/room.cpp"',
     "folders include one another"),
]


def write_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as f:
            for include in includes:
                f.write(f"#include {include}\n")
    os.makedirs(os.path.join(root, "tests"), exist_ok=True)
    open(os.path.join(root, "tests", "helper.h"), "w").close()


class IncludeCheck(unittest.TestCase):
    def breaches(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            return include_check.check(os.path.join(root, "src"))

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.breaches(GOOD), [])

    def test_each_rule_catches_its_bad_include(self):
        for rule, path, include, says in BAD:
            with self.subTest(rule):
                files = dict(GOOD)
                files[path] = [include]
                if rule == "source loop outside engine and game":
                    files["content/rooms/room.cpp"] = files["content/rooms/room.cpp"] + [
                        '"content/kit/bad.cpp"']
                found = self.breaches(files)
                self.assertEqual(len(found), 1, found)
                self.assertIn(says, found[0])
                if not says.startswith("folders"):
                    self.assertTrue(found[0].startswith(path + ":"), found[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
