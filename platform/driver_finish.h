#pragma once

// Waits until the GL driver has carried out every command given so far, as
// glFinish does, but gives up as soon as the player or the system asks the
// game to end: on a software driver the drawing queued behind a frame takes
// seconds, and glFinish cannot be left early. True when the driver is done,
// false on a close request (the queued drawing is then left to the end of
// the process). Main thread, with the game's GL context current.
bool finishUnlessCloseRequested();
