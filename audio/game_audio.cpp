/*
 * Passes the simulation's sound requests on to the playing functions of one map view. A loop is
 * owned by the world's list, and the pointer handed back serves only to adjust or stop it.
 */
#include "audio/game_audio.h"

#include "audio/playing_sound.h"
#include "audio/sound_play.h"
#include "world/map_view.h"

void gameAudio::playSound(const char* file) { playSound2D(m_world, wstr(file)); }

void gameAudio::playSound3D(const str& file, const vec3& at, float volume, float range)
{
    // Range goes before volume here, the reverse of this method's own parameters; both are floats,
    // so a mix-up would still compile.
    playSoundEffect3D(m_world, wstr(file.c_str()), at, range, volume);
}

playingSound* gameAudio::startLoop(const str& file, const vec3& at, float offset, float range)
{
    // The leading :: is needed because the member playSound3D hides the free function.
    playingSound* loop = ::playSound3D(m_world, new playingSound(), wstr(file.c_str()), at, true, offset, range, 0.0f);
    m_world.m_aPlayingSounds.push(loop);
    return loop;
}

void gameAudio::setLoop(playingSound* loop, const vec3& at, float level)
{
    if (!loop) return;
    loop->setVolume(level);
    setSound3DPosition(loop, at);
}

// Only a loop still in the world's list is freed here: clearing a level
// frees the whole list itself.
void gameAudio::stopLoop(playingSound* loop)
{
    const int at = loop ? m_world.m_aPlayingSounds.indexOf(loop) : -1;
    if (at < 0) return;
    // Taken out of the list before the delete, so the list never holds a freed record.
    m_world.m_aPlayingSounds.erase(at);
    delete loop;
}
