#pragma once

// OpenGL declarations for the UI drawing code.
#include <GL/gl.h>
#include <GL/glext.h>
