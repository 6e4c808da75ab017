#pragma once

// The settings launcher's version; launcher/vadrel_s.desktop carries the same.
inline constexpr const char* kLauncherVersion = "0.4.0.0";
