#pragma once

// Indexes of the widget skin images in the UI system object's skin list.
enum uiSkin : int {
    kSkinButton = 0,
    kSkinButtonHover = 1,
    kSkinButtonPressed = 2,
    kSkinRadio = 3,
    kSkinRadioHover = 4,
    kSkinRadioSelected = 5,
    kSkinCheck = 6,
    kSkinCheckBox = 7,
    kSkinCheckBoxPressed = 8,
    kSkinCheckBoxHover = 9,
    kSkinSlideBar = 10,
    kSkinScrollBarBack = 11,
    kSkinScrollBarHandle = 12,
    kSkinScrollBarDecor = 13,
    kSkinWhite = 14,
};
