#pragma once

// Asks the driver to run the game on the discrete GPU of a hybrid-graphics
// machine. Linux drivers have no settings session for that: the preference is
// carried by the two symbols the game executable exports (and by the
// environment the user starts it in), so this does nothing and says so.
bool forceNvidiaGpu();
