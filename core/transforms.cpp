/*
 * Each function fills a local mat4 through one setter and returns it.
 */
#include "core/transforms.h"

mat4 rotationMatrix(float ax, float ay, float az)
{
    mat4 m;
    m.setRotation(ax, ay, az);
    return m;
}

mat4 translationMatrix(const vec3& position)
{
    mat4 m;
    m.setTranslation(position);
    return m;
}
