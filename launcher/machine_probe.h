#pragma once

#include "launcher/first_start_values.h"
#include "launcher/gtk_forward.h"

// The screen the dialog's window stands on, in device pixels, and the OpenGL
// driver as a GL context of GTK's own on that window names it. The game asks
// the driver through SDL, but on one display both reach the same driver, so
// the launcher needs none of the game's libraries to foresee its choice. The
// window is realised, not shown.
machineFacts probeMachine(GtkWidget* window);
