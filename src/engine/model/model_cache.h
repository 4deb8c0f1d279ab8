#pragma once

// Models are read once per file and shared by every instance (every human of a room wears the
// same body).

#include <string>

#include "engine/model/model.h"

namespace engine {

// The model of that file, read on the first call. A file that could not be used is not read again:
// each later call throws the same ModelError.
ModelRef shared_model(const std::string& path);

// Forgets every file read, so a changed file is read again (tests, tools).
void forget_shared_models();

}  // namespace engine
