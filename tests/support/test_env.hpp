#pragma once
// What a long test reads of where it runs: whether the build has AddressSanitizer (long plays run
// shorter there) and positive whole numbers from the environment.
#include <cstdlib>

namespace test_env {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The variable `name` as a positive whole number; `fallback` when it is unset, empty or anything else.
inline long number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (*end == '\0' && n > 0) ? n : fallback;
}

}  // namespace test_env
