#pragma once

#include "platform/gl_functions.h"

// The number of mipmap levels of a texture of this side, down to 1 x 1.
int mipLevelsOf(int side);

// Storage for the bound GL_TEXTURE_2D_ARRAY with its whole mipmap chain, made
// in one step. Given only its first level, a driver may have to allocate and
// copy the whole array again when glGenerateMipmap adds the smaller ones;
// software drivers take seconds for that with the large tree and terrain
// arrays. The storage is immutable: layers are filled with glTexSubImage3D.
void allocateMipmappedArray(GLenum internalFormat, int side, int layers);
