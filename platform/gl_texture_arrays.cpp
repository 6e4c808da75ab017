/*
 * Sizes immutable storage by halving the side down to 1: a side of 256 gives 9 levels.
 */
#include "platform/gl_texture_arrays.h"

int mipLevelsOf(int side)
{
    int levels = 1;
    while (side > 1) {
        side /= 2;
        ++levels;
    }
    return levels;
}

void allocateMipmappedArray(GLenum internalFormat, int side, int layers)
{
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, mipLevelsOf(side), internalFormat, side, side, layers);
}
