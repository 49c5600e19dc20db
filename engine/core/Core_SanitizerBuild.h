#pragma once

// Which sanitizer this translation unit is compiled under. gcc says so with
// __SANITIZE_*__ macros, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZEPT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPT_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ZEPT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEPT_THREAD_SANITIZER 1
#endif
#endif
