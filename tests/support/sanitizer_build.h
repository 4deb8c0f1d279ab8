#pragma once

// Whether this test program was built with the address sanitizer, where each frame of the game
// costs several times what it costs in a release build. Long pilot runs play a shorter form of
// their checks there; the release pass plays them whole.

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace test_support
