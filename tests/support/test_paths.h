#pragma once

// Where the build put the game folder and where the sources are. Only
// test_paths.cpp sees the build's absolute paths, so every other test unit
// compiles the same in any checkout and a second checkout's build reuses the
// compiler cache.
const char* testGameDir();
const char* testSourceDir();
// The game folder with a trailing slash, as a world's map folder is given.
const char* testMapFolder();
