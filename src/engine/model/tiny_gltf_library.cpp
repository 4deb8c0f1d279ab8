// tinygltf's code, compiled once. Pictures are decoded by the model loader itself, and files are
// never opened by tinygltf, so a model cannot reach outside its own bytes.
// Its writer needs <fstream> even when it opens no files.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include "engine/model/gltf_library.h"
