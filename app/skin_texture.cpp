/*
 * Reads a PNG file and uploads it as a smoothly filtered, edge-clamped OpenGL texture, whose name
 * is returned; -1 means the file could not be loaded. It needs a current GL context and leaves the
 * new texture bound.
 */
#include "app/morvena.h"

#include "app/ui_gl.h"
#include "core/log.h"
#include "core/png.h"
#include "core/utf.h"

int morvena::loadSkinTexture(const wstr& path)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (!loadPng(path, width, height, channels, pixels)) {
        logLine("ERROR: could not open file %s", wideToUtf8(path).c_str());
        return -1;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are read as tightly packed. With an alignment of 4, a three-channel row of 5 pixels (15
    // bytes) would be read as 16 and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glGenerateMipmap(GL_TEXTURE_2D);
    // glTexImage2D has copied the pixels by now, and the buffer belongs to this function.
    delete[] pixels;
    return static_cast<int>(texture);
}
