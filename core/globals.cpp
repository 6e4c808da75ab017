/*
 * Gives the two shared strings of the header their one definition.
 */
#include "core/globals.h"

wstr gUserDirectory;
str gLoadingTypeName;
