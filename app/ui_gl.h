#pragma once

// OpenGL declarations for the UI drawing code.
#include "platform/gl_functions.h"
