#pragma once

#include <string>

// The user folder is the XDG Documents folder + "/Vadrel". The Documents folder
// comes from the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs) and falls back to ~/Documents whenever that file is
// missing, too long, or its entry is not understood. Paths are UTF-8.

// The Documents folder named by the text of a user-dirs file, or an empty
// string when the text names none that can be used.
std::string documentsFolderFromUserDirs(const std::string& home, const std::string& userDirsText);

// The Documents folder for the given environment; empty when home is empty.
std::string resolveDocumentsFolder(const std::string& home, const std::string& configHome);

// The user folder of this process (from $HOME and $XDG_CONFIG_HOME); empty
// when no home folder is known.
std::string resolveUserFolder();

// Creates the user folder and its "save" folder; folders that already exist
// are no error. False when either can't be made.
bool createUserFolders(const std::string& folder);
