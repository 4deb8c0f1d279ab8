#pragma once

// The game's package identifier (reverse-DNS) when no settings file names another. The desktop
// entry, icons and metainfo carry the same name (MOSQUITO_APP_ID in cmake/install.cmake).

namespace platform {
inline constexpr const char* kDefaultPackageId = "com.mosquitobite.game";
}  // namespace platform
