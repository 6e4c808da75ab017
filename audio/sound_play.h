#pragma once

#include "core/str.h"
#include "core/vec.h"

class uiMapView;
class playingSound;

// Opens the sound output for the world. Without a device the error is logged
// and the world keeps a silent output: sounds start and end unheard.
void initAudio(uiMapView& world);
// Stops every sound, frees the tracks and closes the output.
void releaseAudio(uiMapView& world);

// The settings as factors, clamped to 0..1.
float soundVolumeSetting();
float musicVolumeSetting();

// "Audio error! (code) text" and the file name when there is one.
void logAudioError(int code, const char* text, const char* file = nullptr);

// Starts a positional sound into a record its caller owns. A loop always
// starts (at the offset, so several loops of one file do not play in step)
// and is silent while out of hearing; a one-shot farther from the camera
// than its max distance gets no channel. Answers the record.
playingSound* playSound3D(uiMapView& world, playingSound* record, const wstr& name, const vec3& position, bool bLoop,
                          float flStartOffset, float flMaxDistance, float flVolume);
void setSound3DPosition(playingSound* record, const vec3& position);
// A positional one-shot at half the volume that the world keeps until it
// ends. Hammering at building sites adds the busy-site overlay.
void playSoundEffect3D(uiMapView& world, const wstr& name, const vec3& position, float flMaxDistance, float flVolume);
// A plain interface sound at the sound-volume setting.
void playSound2D(uiMapView& world, const wstr& name);
