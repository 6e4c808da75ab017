#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "core/chunk_array.h"
#include "ent/resource.h"

#include <functional>

namespace ent {
class base;
class base_cart;
class building;
class transport;
} // namespace ent
class uiScrollableBox;

// The small pop-up list building panels open to pick one thing: a resource
// for a stall, an export or a kept stock, or an orchard's tree type. It
// closes when the pointer leaves it, on Escape, a click outside or a choice,
// and deletes itself when it closes. The opener sets the one context field
// of what is chosen and fills the list.
class uiResourceSelect : public uiModalDialog {
public:
    ent::building* m_pShop = nullptr;
    ent::building* m_pTradingPost = nullptr;
    ent::building* m_pWarehouse = nullptr;
    ent::building* m_pGranary = nullptr;
    ent::building* m_pOrchard = nullptr;
    // The field whose crop plan the list edits.
    ent::building* m_pField = nullptr;
    // The vehicle menu's vehicle: a hand or mining cart, or a wagon, plough or boat.
    ent::base_cart* m_pCart = nullptr;
    ent::transport* m_pTransport = nullptr;
    int m_iSlot = 0;
    std::function<void(uiResourceSelect*)> m_fnFill;
    // The orchard's own answer to a tree type (an index of its tree models,
    // -1 for none); the orchard's panel binds it.
    std::function<void(int treeType)> m_fnTreeType;
    bool m_bOnlyAvailable = true;
    uiScrollableBox* m_pList = nullptr;
    float m_flMaxHeight = 0.0f;

    uiResourceSelect(const vec2& framePosition, const vec2& frameSize);
    ~uiResourceSelect() override;

    void setVisible(bool visible) override;
    void draw() override;

    // The list's height follows its rows, capped at the space below the top.
    void updateHeight();
    void addOnlyAvailableCheck();
    void addTreeTypeButtons(const ent::resource& record);
    // A vehicle action row ("Force repair" or "Destroy") for the vehicle of
    // the menu, held by `holder`.
    void addMakerButton(const int& action, ent::building* holder);
    // The vehicle menu a vehicle slot opens with a right click: both actions
    // for the vehicle in the slot of `holder`. Null for anything not a vehicle.
    static uiResourceSelect* openVehicleMenu(uiBox* root, const vec2& at, ent::base* vehicle, ent::building* holder);
    // The list a goods list's add button opens under `root`: a row per good
    // that `choices` offers (told the "Only available" state when the list
    // shows that check), and a click on one hands it to `choose` and closes
    // the list. The opener sets the list's context field on what it gets back.
    using goodsChoices = std::function<chunk_array<ent::resource::type>(bool onlyAvailable)>;
    static uiResourceSelect* openGoodsChooser(uiBox* root, const vec2& at, bool onlyAvailableCheck, float rowExtra,
                                              goodsChoices choices, std::function<void(ent::resource::type)> choose);
    // Where the next row of the list goes (the action rows sit 5 lower).
    vec2 rowPosition(float extra) const;
    // Items in the list, its scroll bars not counted.
    int itemCount() const;
    // Ends the dialog after a choice; it is freed once the input is handled.
    void close() { setVisible(false); }
    // Closes every open list chosen for an entity that leaves the world, so
    // that no later choice reaches it.
    static void closeFor(const ent::base* gone);

    // The orchard's tree type for a fruit: apricot 0, cherry 14, apple 15,
    // -1 for anything else.
    static int treeTypeOf(int resource);

private:
    bool m_bClosed = false;
};
