#pragma once

// Where players report bugs. The main menu's line and the help page on
// reporting bugs both name it, so each language names it in one constant.
#define VADREL_BUG_REPORT_PLACE "Vadrel issue tracker"
#define VADREL_BUG_REPORT_PLACE_UKRAINIAN u"трекер помилок Вадрела"

inline constexpr const char* kBugReportPlace = VADREL_BUG_REPORT_PLACE;
inline constexpr const char16_t* kBugReportPlaceWide = u"" VADREL_BUG_REPORT_PLACE;
inline constexpr const char16_t* kBugReportPlaceUkrainian = VADREL_BUG_REPORT_PLACE_UKRAINIAN;

// The main menu's line on the game being in development; it ends with the place.
// A report helps most with the file log.txt from Documents/Vadrel attached.
inline constexpr const char* kBugReportMenuLine =
    "The game is still in development. Attach log.txt from Documents/Vadrel to a bug report. Feedback and bug "
    "reports are welcome at the " VADREL_BUG_REPORT_PLACE;
inline constexpr const char16_t* kBugReportMenuLineUkrainian =
    u"Гра ще в розробці. До звіту про помилку додайте файл log.txt із Документи/Vadrel. Відгуки та звіти про "
    u"помилки чекаємо тут: " VADREL_BUG_REPORT_PLACE_UKRAINIAN;

// The sound credit: the libraries the game plays its sound with.
inline constexpr const char* kSoundCredit = "Game sound made using OpenAL Soft and libvorbis.";
inline constexpr const char16_t* kSoundCreditUkrainian = u"Звук гри створено за допомогою OpenAL Soft і libvorbis.";

// Where this platform keeps saved games and "log.txt", as the help page tells it.
#define VADREL_USER_FOLDER_EXAMPLE "~/Documents/Vadrel"
