/*
 * Defines the two option sets, both starting from the member defaults, and copies selected fields
 * between any two sets; a new option that takes effect at once needs its own line there.
 */
#include "settings/settings.h"

settings gSettings;
settings gSavedSettings;

void copyImmediateOptions(const settings& from, settings& to)
{
    to.bVSync = from.bVSync;
    to.iFpsLimit = from.iFpsLimit;
    to.iReflectionQuality = from.iReflectionQuality;
    to.iAutosaveInterval = from.iAutosaveInterval;
    to.bEdgeScrolling = from.bEdgeScrolling;
    to.iSoundVolume = from.iSoundVolume;
    to.iMusicVolume = from.iMusicVolume;
    to.iMusicInterval = from.iMusicInterval;
    to.bBigCursor = from.bBigCursor;
    to.bAlwaysShowOccupiedSpace = from.bAlwaysShowOccupiedSpace;
}
