/*
 * Fetches a button's normal, hover and pressed images through one loader; skin a button only once
 * world and GL context exist, or each state gets -1.
 */
#include "menus/menu_textures.h"

#include "app/ui/ui_button.h"
#include "core/str.h"
#include "render/gl_gpu_seam.h"
#include "world/map_view.h"

int loadMenuTexture(const char* name)
{
    if (!gpMap || !glGpuSeam().hasContext()) return -1;
    return gpMap->loadTexture(str(name), false, true);
}

void giveMenuPageSkin(uiButton& button)
{
    button.setTexture(loadMenuTexture("ui_button_300_50.png"));
    button.setHoverTexture(loadMenuTexture("ui_button_300_50_hover.png"));
    button.setPressedTexture(loadMenuTexture("ui_button_300_50_pressed.png"));
}
