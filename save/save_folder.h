#pragma once
// Where saved games live: <user folder>/save/<name>. A name reaches the file
// system only as one plain component of that folder, whoever typed or
// listed it.

#include "core/str.h"

// One file-name component: not empty, not "." or "..", no separator, no
// control character, at most 128 units.
bool isSafeSaveName(const wstr& name);

// <user folder>/save
wstr saveFolder();
// <user folder>/save/<name>; the name must be safe.
wstr savePath(const wstr& name);

// The native path of a file of the save folder, for the file system calls.
str nativeSavePath(const wstr& name);
bool saveFileExists(const wstr& name);
