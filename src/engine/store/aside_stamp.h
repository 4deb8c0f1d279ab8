#pragma once

// The UTC time a store writes into the name of what it sets aside ("20261223T204900Z"), so the
// copies of a damaged store sort by when they were made.

#include <string>

namespace engine {
std::string aside_stamp();
}  // namespace engine
