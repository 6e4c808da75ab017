/*
 * Returns paths fixed at compile time; VADREL_GAME_DIR must be a string literal.
 */
#include "tests/support/test_paths.h"

const char* testGameDir() { return VADREL_GAME_DIR; }

const char* testSourceDir() { return VADREL_SOURCE_DIR; }

const char* testMapFolder() { return VADREL_GAME_DIR "/"; }
