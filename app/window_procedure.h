#pragma once

#include "platform/window_messages.h"

#include <SDL_video.h>

#include <cstdint>

// Handles every queued input and window event. False when the quit message
// arrives (the main loop ends), true once the queue is empty.
bool pumpMessages();

// Asks the main loop to end, as closing the window does; the program then
// exits with status 0.
void postQuitMessage();

// The window procedure: applies one message to the UI system object and the
// box tree.
intptr_t wndProc(SDL_Window* window, unsigned message, uint64_t wParam, int64_t lParam);
