#pragma once

#include "hud/ui_option_dialog.h"

class uiEditBox;
class uiRadio;
struct supply_request;

// "Resource supply": who fetches the building's inputs and how, how much of
// each it keeps and fetches a year, and how full its storage is.
class uiSupplyOptions : public uiOptionDialog {
public:
    float m_flTableTop = 0.0f;
    uiRadio* m_pFuelChoice = nullptr; // child; only for a building that burns fuel

    uiSupplyOptions(const vec2& framePosition, const vec2& frameSize, ent::building* building);

    void draw() override;
    void applyToAll();

    // The most a building keeps of an input: hay spoils, so little of it.
    static int stockCap(int type);
    // What the storage bar measures: stock that is not on its way, logs and
    // water weightless, eggs and nails a hundredth.
    static float storedAmount(const ent::building& building);
    // The received amount turns red once what is left of the yearly limit
    // is no more than half a carried load.
    static bool receivedWarns(const supply_request& request);

private:
    void onStockReport(int row, uiEditBox* box);
    void onYearlyReport(int row, uiEditBox* box);
    float addFuelChoice(float y);
    void drawStorage();
    void drawTable();
};
