#pragma once

class uiButton;

// A UI image of the game folder, at full resolution and clamped, through the
// world's texture cache; the checkerboard when the file is missing or
// damaged, -1 while there is no world or no GL context to load it on.
int loadMenuTexture(const char* name);

// Gives a button the 300 x 50 button images of the menu pages and dialogs.
void giveMenuPageSkin(uiButton& button);
