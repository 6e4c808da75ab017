#pragma once

#include "app/ui/ui_box.h"

namespace ent {
class building;
class citizen;
} // namespace ent

// One job place of a building: the portrait of whoever holds it, or the
// state of the vacancy. A left press opens the next vacancy or selects the
// holder; a right press cancels a vacancy or fires the holder.
class uiWorkerIcon : public uiBox {
public:
    bool m_bCanOpen = false;
    bool m_bHiring = false;
    bool m_bManagerPlace = false;
    bool m_bLaborerSlot = false;
    bool m_bDisplayOnly = false;
    ent::citizen* m_pCitizen = nullptr;   // not owned
    ent::building* m_pBuilding = nullptr; // not owned
    int m_iIndex = -1;

    uiWorkerIcon(const vec2& position, const vec2& size, ent::building* building, const int& index);

    void setWorker(ent::citizen* citizen);

    bool onLeftDown() override;
    bool onRightDown() override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void update() override;
    void draw() override;
    vec2 getTooltipSize() override;
    void drawTooltip(const vec2& position, const vec2& size) override;
    bool hasTooltip() override;

    // The image the slot shows under any portrait.
    const char* slotImage() const;
    // The fill of the tooltip's bar, negative for no bar.
    float tooltipBar() const;

private:
    void followManager();
    void followLaborer();
    void followWorker();
};

// The row of job places the building panel shows for one kind of post.
class uiVacancyList : public uiBox {
public:
    enum listKind { LABORERS = 0, WORKERS = 1, COUNSELORS = 2, BUILDERS = 3 };

    ent::building* m_pBuilding = nullptr; // not owned
    int m_eKind = WORKERS;

    uiVacancyList(const vec2& position, const vec2& size, ent::building* building, const int& kind);

    void refresh();
    void update() override;
    void draw() override;

    // How many places the list has now, and the count its label stands for.
    int slotCount() const;
    int labelCount() const;
    const char* label() const;
    uiWorkerIcon* icon(int index) const;
};

// Where slot i of n sits relative to the list and how large it is, at the
// current UI scale: eight to a row, and for long laborer and builder lists
// the second row squeezes every further place into the width of eight.
struct vacancySlotFrame {
    vec2 offset;
    float size;
};
vacancySlotFrame vacancySlotFrameOf(int kind, int index, int count);

// The seasonal hiring count of the current month follows the wanted count.
void storeSeasonalWanted(ent::building& building);
