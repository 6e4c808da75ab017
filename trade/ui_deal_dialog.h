#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "ent/resource.h"
#include "trade/ui_world_map.h"

class uiButton;
class uiEditBox;
class uiMapView;

// What the dialog shows of our own settlement beside the amounts. Counting
// walks every agent and trading building, so a frame counts once for all rows.
struct dealDialogFigures {
    // Our count of each row's kind: animals by sex and work, else the stock.
    int m_aiOurs[3] = {0, 0, 0};
    // What the trading posts (docks for a river town) hold for export.
    int m_iExportStock = 0;
    // The animal building a livestock product needs and we lack; empty for none.
    wstr m_sWarning;
};

// The world map's dialog for one deal with a town in contact: buying what it
// offers or selling what it demands. A species sells with its companions
// (cows with bulls and oxen, horses with mares and draft horses, pigs with
// boars, sheep with rams), each in a row of its own; every row's amount is
// held to what the town has of that kind. "Deal!" makes the map's deal and
// takes the amounts off the town's list.
class uiDealDialog : public uiModalDialog {
public:
    static constexpr int MAX_ROWS = 3;

    uiButton* m_pDealButton = nullptr;
    uiButton* m_pCancelButton = nullptr;
    uiEditBox* m_pAmountEdit = nullptr;
    uiEditBox* m_pAmountEdit2 = nullptr;
    uiEditBox* m_pAmountEdit3 = nullptr;
    float m_flPrice = 0.0f;
    // Whole numbers: what is typed, and what the town has of each row's kind.
    float m_flAmount = 0.0f;
    float m_flAmount2 = 0.0f;
    float m_flAmount3 = 0.0f;
    float m_flMaxAmount = 0.0f;
    float m_flMaxAmount2 = 0.0f;
    float m_flMaxAmount3 = 0.0f;
    int m_iTown = 0;
    ent::resource::type m_eResource = ent::resource::NONE;
    bool m_bBuy = false;

    // Made hidden; the map opens it.
    uiDealDialog(const vec2& framePosition, const vec2& frameSize, uiWorldMap& map, uiMapView& world, float scale);

    // Proposes all the town has of the item's kind (its offer when buying,
    // its demand when selling) and shows the dialog over the map.
    void open(const int& town, const ent::resource& item, const bool& bBuy);
    // "Deal!" is enabled while any row has an amount.
    void updateDealButton();
    // Makes the deal with the map and closes the dialog.
    void onDeal();
    void draw() override;

    // The rows of the product: a species has one per kind it sells with; a
    // companion kind sold on its own keeps three rows, two of them empty.
    int rowCount() const;
    // The kind a row trades, NONE for a row without a box.
    ent::resource::type rowKind(int row) const;
    wstr rowLabel(int row) const;
    float amount(int row) const { return row == 2 ? m_flAmount3 : row == 1 ? m_flAmount2 : m_flAmount; }
    float maxAmount(int row) const { return row == 2 ? m_flMaxAmount3 : row == 1 ? m_flMaxAmount2 : m_flMaxAmount; }
    uiEditBox* amountEdit(int row) const;
    // Price per unit times the amounts of every row.
    float sum() const;
    dealDialogFigures figures() const;
    // The texts as drawn, under the children or over them.
    chunk_array<worldMapPanelText> texts(const dealDialogFigures& figures, bool overChildren) const;

    // Price per unit of a good, buying or selling.
    static float priceOf(int resource);
    // Kinds that trade only together with their species; the town's panel
    // makes no offer of their own for them.
    static bool soldWithSpecies(int resource);
    // The four species and their companions.
    static bool isLivestock(int resource);

private:
    uiWorldMap& m_map;
    uiMapView& m_world;
    float m_flUIScale = 1.0f;
    int m_iBackground = -1;

    float scaled(float v) const;
    vec2 at(float x, float y) const;
    float& amountOf(int row) { return row == 2 ? m_flAmount3 : row == 1 ? m_flAmount2 : m_flAmount; }
    float& maxAmountOf(int row) { return row == 2 ? m_flMaxAmount3 : row == 1 ? m_flMaxAmount2 : m_flMaxAmount; }
    uiEditBox* makeAmountEdit(float y, int row);
    void onAmountEdited(int row);
    static void showNumber(uiEditBox& box, int value);
    float firstOfKind(const ent::resource::type& kind) const;
    void countAnimals(dealDialogFigures& figures) const;
    wstr warning() const;
    void drawBackground();
    void drawStripes();
    static void drawTexts(const chunk_array<worldMapPanelText>& texts);
};
