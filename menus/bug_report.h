#pragma once

// Where a player reports a bug and what to send with it. The credits box,
// the dictionary and the "Reporting bugs" help topic all show this text.
inline constexpr const char* kBugReportParagraph =
    "Vadrel is still in development. Report bugs on the project's issue tracker with the file log.txt "
    "from Documents/Vadrel.";

// The sound credit: the libraries the game plays its sound with.
inline constexpr const char* kSoundCredit = "Game sound made using OpenAL Soft and libvorbis.";
