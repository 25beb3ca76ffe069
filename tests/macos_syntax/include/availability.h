// The availability markers of the check's declarations, expanded to clang's availability
// attribute as the SDK's own macros are, so that a check targeting macOS 10.15 with
// -Wunguarded-availability catches a newer name used without @available.
//   TALLYHOP_SDK_MACOS(11.0)                  our own declarations: introduced in macOS 11.0
//   API_AVAILABLE(macos(11.3), ios(14.5))     the SDK's spelling (WebKit's headers, the backend)
// Only the macOS entry matters here; the other platforms' entries expand to nothing.
#pragma once

#define TALLYHOP_SDK_MACOS(version) __attribute__((availability(macos, introduced = version)))

#define TALLYHOP_AVAILABLE_ON_macos(version) TALLYHOP_SDK_MACOS(version)
#define TALLYHOP_AVAILABLE_ON_macosx(version) TALLYHOP_SDK_MACOS(version)
#define TALLYHOP_AVAILABLE_ON_ios(version)
#define TALLYHOP_AVAILABLE_ON_tvos(version)
#define TALLYHOP_AVAILABLE_ON_watchos(version)
#define TALLYHOP_AVAILABLE_ON_visionos(version)
#define TALLYHOP_AVAILABLE_ON_macCatalyst(version)

// One attribute per platform entry: `macos(11.3)` pastes to TALLYHOP_AVAILABLE_ON_macos(11.3).
#define TALLYHOP_AVAILABLE_1(a) TALLYHOP_AVAILABLE_ON_##a
#define TALLYHOP_AVAILABLE_2(a, b) TALLYHOP_AVAILABLE_ON_##a TALLYHOP_AVAILABLE_ON_##b
#define TALLYHOP_AVAILABLE_3(a, b, c) TALLYHOP_AVAILABLE_2(a, b) TALLYHOP_AVAILABLE_ON_##c
#define TALLYHOP_AVAILABLE_4(a, b, c, d) TALLYHOP_AVAILABLE_3(a, b, c) TALLYHOP_AVAILABLE_ON_##d
#define TALLYHOP_AVAILABLE_PICK(_1, _2, _3, _4, name, ...) name

#ifndef API_AVAILABLE
#define API_AVAILABLE(...)                                                                    \
    TALLYHOP_AVAILABLE_PICK(__VA_ARGS__, TALLYHOP_AVAILABLE_4, TALLYHOP_AVAILABLE_3,          \
                            TALLYHOP_AVAILABLE_2, TALLYHOP_AVAILABLE_1)(__VA_ARGS__)
#endif
