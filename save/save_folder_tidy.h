#pragma once
// What a save cut short (a crash, a kill, a power cut) leaves in the save
// folder, cleared away at the start and before every save.

#include <ctime>
#include <string>
#include <sys/types.h>

// Removes the temporaries of saves, "<name>.save.<process>.<n>.tmp", whose
// writer is gone, and takes in as the newest autosave an "autosave_next.save"
// that an earlier build left half rotated. Each removal is logged.
void tidySaveFolder();

// The process number in the name of a save's temporary, or 0 when the name is
// not one.
pid_t temporaryWriter(const std::string& fileName);

// Whether the writer of a temporary last written at `written` is gone: its
// process has ended, or the process now under that number started after the
// file was written (the number was given out again), or it is this process,
// which writes no save while it tidies. Another running game's is not.
bool temporaryWriterGone(pid_t writer, std::time_t written);
