#pragma once

#include "ent/resource.h"
#include "hud/ui_option_dialog.h"

class uiEditBox;

// "Move resources by cart/wagon": a one-off move of stock out of the
// building. It says why a move cannot be made, or lists the stock with the
// amount free to move; confirming a row hands the amount to destination picking.
class uiMoveResourceOptions : public uiOptionDialog {
public:
    bool m_bByWagon = false;
    bool m_bShedBuilt = false;
    bool m_bShedStaffed = false;
    bool m_bVehicleAvailable = false;
    chunk_array<ent::resource> m_aResources;
    chunk_array<float> m_aReservedOut;

    uiMoveResourceOptions(const vec2& framePosition, const vec2& frameSize, ent::building* building,
                          const bool& byWagon);

    void draw() override;
    // The move of one row: cut to the free stock, a remainder under one
    // taken along; nothing to move tells the player and keeps the dialog.
    void moveResource(int type, uiEditBox* amountBox);
    // The first reason no move can be made, empty when one can.
    wstr failure() const;
    // Logs and water are never moved this way.
    static bool listed(int type);

private:
    void findSheds();
    void findVehicle();
};
