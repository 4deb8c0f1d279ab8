#pragma once

// Where the program's data files live, found at run time from the executable's own place, so one
// build runs from its build tree and from any install prefix alike.

#include <string>

namespace engine {

// $MOSQUITO_ASSETS_DIR when set, as it stands; else the first folder that exists of: the installed
// layout (`installed_relative` from the executable's folder), then "assets" in the executable's
// folder or one or two folders above it (the build tree links its root's "assets" to the sources;
// test programs and tools sit one or two folders below that root). Empty when none exists.
std::string asset_folder();

// The same search from a given executable path and override (empty: none); what asset_folder()
// runs with the running program's values.
std::string find_asset_folder(const std::string& executable, const std::string& override_dir,
                              const std::string& installed_relative);

// The running program's own file, resolved through links; empty where the system does not say.
std::string executable_path();

}  // namespace engine
