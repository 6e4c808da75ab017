#include "audio/game_audio.h"

#include "audio/sound_play.h"

void gameAudio::playSound(const char* file)
{
    playSound2D(m_world, wstr(file));
}

void gameAudio::playSound3D(const str& file, const vec3& at, float volume, float range)
{
    playSoundEffect3D(m_world, wstr(file.c_str()), at, range, volume);
}
