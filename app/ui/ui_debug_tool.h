#pragma once

#include "app/ui/ui_box.h"

class uiCheckBox;
class uiScrollBar;

// A value the developer edits: a float (or int) on a slider, or a bool on a check box.
struct uiDebugWatch {
    wstr name;
    int* pInt = nullptr;
    float* pFloat = nullptr;
    bool* pBool = nullptr;
    float min = 0;
    float max = 0;
    uiScrollBar* pSlider = nullptr;
    uiCheckBox* pCheckBox = nullptr;
};

// A value only shown; exactly one pointer is set and it picks the format.
struct uiDebugLine {
    wstr name;
    int* pInt = nullptr;
    bool* pBool = nullptr;
    float* pFloat = nullptr;
    vec2* pVec2 = nullptr;
    vec3* pVec3 = nullptr;
};

// The developer overlay "WATCH & VARS:". Values are known by their address, so
// registering one every frame adds it once.
class uiDebugTool : public uiBox {
public:
    chunk_array<uiDebugWatch*> m_aWatches;
    chunk_array<uiDebugLine*> m_aLines;

    uiDebugTool(const vec2& position, const vec2& size);
    ~uiDebugTool() override;

    void update() override;
    void draw() override;

    void addWatch(const wstr& name, float* value, const float& min, const float& max);
    uiDebugWatch* addVar(const wstr& name, bool* value);
    uiDebugLine* addInt(const wstr& name, int* value);
    uiDebugLine* addVec3(const wstr& name, vec3* value);

    // The value of a line as the overlay prints it.
    static wstr formatLine(const uiDebugLine& line);

private:
    // Where the next editor goes: below every entry so far.
    vec2 nextEditorPosition() const;
    uiDebugLine* addLine(uiDebugLine* line);
};
