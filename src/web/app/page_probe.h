#pragma once

// What the page lets its tests (and a curious developer's console) read of the running game:
// Module.ccall("mosquito_probe", "string", ["string"], [name]) gives a JSON object about the
// active node of that name (its screen rect in canvas pixels, its heading, world position and
// forward, its text, its active children with their skin boxes' middles and whether each is still
// marked as a target), the scene and frame, whether the mosquito bites,
// and the reply to the last mosquito_probe_fetch(url), a GET through the game's HTTP client.

namespace engine {
class World;
}

namespace web {

void inspect(engine::World& world);

}  // namespace web
