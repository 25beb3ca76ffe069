// The availability marker of the check's declarations: `TALLYHOP_SDK_MACOS(11.0)` states that a
// name is documented as introduced in macOS 11.0.
#pragma once

#define TALLYHOP_SDK_MACOS(version) __attribute__((availability(macos, introduced = version)))
