/*
 * Answers false on this platform without touching the driver or environment.
 */
#include "platform/gpu_preference.h"

bool forceNvidiaGpu() { return false; }
