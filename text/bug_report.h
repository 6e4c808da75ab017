#pragma once

// Where players report bugs. The main menu's line and the help page on
// reporting bugs both name it, in both languages, so it is one constant.
#define VADREL_BUG_REPORT_PLACE "Vadrel issue tracker"

inline constexpr const char* kBugReportPlace = VADREL_BUG_REPORT_PLACE;
inline constexpr const char16_t* kBugReportPlaceWide = u"" VADREL_BUG_REPORT_PLACE;

// The main menu's line on the game being in development; it ends with the place.
inline constexpr const char* kBugReportMenuLine =
    "The game is still in development. Feedback and bug reports are welcome at the " VADREL_BUG_REPORT_PLACE;
inline constexpr const char16_t* kBugReportMenuLineUkrainian =
    u"Гра ще в розробці. Відгуки та звіти про помилки чекаємо тут: " VADREL_BUG_REPORT_PLACE;

// Where this platform keeps saved games and "log.txt", as the help page tells it.
#define VADREL_USER_FOLDER_EXAMPLE "~/Documents/Vadrel"
