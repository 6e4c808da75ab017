#pragma once
// The square buttons of a vehicle building's panel, one per slot: the add
// icon orders a vehicle, the wait icon and ring follow the order, a parked
// vehicle shows its wear and is dragged onto another depot to move it. The
// button keeps nothing of its own: every frame it reads its slot.

#include "app/ui/ui_box.h"

struct vehicleSlot;

namespace ent {
class building;
}

// What tells the buttons of the different depots apart.
struct vehicleButtonStyle {
    const char* m_szIcon;
    int m_iOrderKind;
    // The condition bar and the need mark, before the UI scale.
    vec2 m_vBarAt, m_vBarSize, m_vMarkSize;
    // Whether a nearly worn cart shows the warning fill.
    bool m_bWarnWorn;
    const char* m_szDragText;
    const char* m_szToText;
    const char* m_szFromText;
    // The depots a vehicle may be dragged onto, null-terminated.
    const char* const* m_aszTargets;
    // A menu near the screen's right edge opens to the left of the button.
    bool m_bMenuLeftAtEdge;
    // A vehicle on its way to another depot still offers its menu.
    bool m_bMenuWhileRelocating;
    const char* m_szDragCursor;
    // The need mark's corner, before the UI scale.
    vec2 m_vMarkAt = vec2(9, 9);
};

class uiVehicleSlotButton : public uiBox {
public:
    uiVehicleSlotButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot,
                        const vehicleButtonStyle& style);

    void draw() override;
    void update() override;
    bool onLeftUp() override;
    bool onRightUp() override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    bool onLeftDragEnd(const vec2& pointer) override;

    // What the button shows now, for the frame and the tests.
    const char* iconName() const;
    bool showsWait() const;
    bool showsRing() const;
    // Null without a vehicle or a need.
    virtual const char* needMark() const;
    vec3 fillColour() const;
    // The tooltip's title and second line, untranslated.
    virtual std::pair<const char*, const char*> tooltipKeys() const;
    // Where the vehicle menu opens.
    vec2 menuPosition() const;
    // Whether a right click now opens the vehicle menu.
    bool opensMenu() const;

    vehicleSlot* m_pSlot;
    ent::building* m_pOwner;
    const vehicleButtonStyle& m_style;

protected:
    virtual bool canDrag() const;
    // What a kind draws over the icon, before the children.
    virtual void drawOverIcon() {}
    float condition() const;
};

// The parkings' buttons (and the stone mining camp's).
class uiInventoryButton : public uiVehicleSlotButton {
public:
    uiInventoryButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot);
};

// The cart shed's buttons.
class uiCartButton : public uiVehicleSlotButton {
public:
    uiCartButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot);
};

// The wagon shed's buttons: a wagon also needs its draft horse, shod and
// with whole tack, and is dragged only with its horse.
class uiWagonButton : public uiVehicleSlotButton {
public:
    uiWagonButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot);

    const char* needMark() const override;
    std::pair<const char*, const char*> tooltipKeys() const override;
    // The horses in harness; 0 without a wagon.
    int harnessed() const;

protected:
    bool canDrag() const override;
    void drawOverIcon() override;
};

// The grain farm's plough places: a plough is ordered from a carpenter and
// works, or is dragged to another farm, only with both oxen in harness.
class uiFarmInventoryButton : public uiVehicleSlotButton {
public:
    uiFarmInventoryButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot);

    std::pair<const char*, const char*> tooltipKeys() const override;
    // The oxen in harness; 0 without a plough.
    int harnessed() const;

protected:
    bool canDrag() const override;
    void drawOverIcon() override;
};

// The fishing dock's boat buttons: a boat is ordered from a boatyard and
// dragged only onto another fishing dock.
class uiFisheryInventoryButton : public uiVehicleSlotButton {
public:
    uiFisheryInventoryButton(const vec2& position, const vec2& size, ent::building* owner, vehicleSlot* slot);

    std::pair<const char*, const char*> tooltipKeys() const override;
};
