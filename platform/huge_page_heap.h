#pragma once

// The game's heap in huge pages where the system leaves them to the program
// (transparent huge pages set to "madvise", as on Debian): the C library
// reads that choice only from its environment at the process's start, so the
// game starts itself once more with it set. A game of a gigabyte held in
// small pages takes the system up to a second to end on a busy machine, all
// of it after the game's own shutdown; in huge pages a twentieth of that.
// Call first thing in main; returns when the heap is already set so or the
// new start failed (the game then runs as it is).
void startWithHugePageHeap(char** argv);
