#pragma once

#include <cstdint>

// The player's options, each named by its key in "settings.data". The member
// initialisers are the defaults that hold when the file lacks a key.
struct settings {
    bool bAnisotropic = true;
    bool bMultisampling = true;
    bool bVSync = true;
    int32_t iFpsLimit = 0;
    int32_t iShadowQuality = 1;
    int32_t iAutosaveInterval = 2;
    int32_t iLanguage = 0;
    float flResolutionCoef = 1.0f;
    bool bFullscreen = true;
    float flUIScale = 1.0f;
    int32_t iTextureQuality = 1;
    int32_t iReflectionQuality = 1;
    bool bEdgeScrolling = true;
    bool bBloom = true;
    int32_t iSoundVolume = 100;
    int32_t iMusicVolume = 30;
    int32_t iMusicInterval = 10;
    bool bBigCursor = false;
    bool bAlwaysShowOccupiedSpace = false;
    bool bFullscreenBorderlessWindow = true;
    bool bConfineCursorToWindow = false;

    bool operator==(const settings&) const = default;
};

// The values in effect: read from the file at start-up, read by the whole game.
extern settings gSettings;
// The values as the player last chose them; the option widgets edit these and
// the settings file is written from them.
extern settings gSavedSettings;

// Copies the options that take effect without a restart. The others wait for
// the next start, when the file is read again.
void copyImmediateOptions(const settings& from, settings& to);
