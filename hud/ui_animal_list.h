#pragma once
// The animal buildings' scrolling lists of one-line rows: each row names the
// animal with its sex icon and age, carries the "Slaughter" and "Protect"
// boxes and the one action of its kind, and is dragged out of the panel onto
// another building to send the animal there. The rows keep nothing of the
// animal but its pointer; the panel is rebuilt when the herd changes.

#include "app/ui/ui_box.h"
#include "core/chunk_array.h"

namespace ent {
class agent;
class base;
class building;
class livestock_animal;
} // namespace ent

class uiCheckBox;

struct animalRowStyle;

// One row. What differs between the kinds is in its style.
class uiLivestockItem : public uiBox {
public:
    uiLivestockItem(const vec2& position, const vec2& size, ent::livestock_animal* animal, ent::building* owner,
                    const animalRowStyle& style);

    void draw() override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    bool onLeftDragEnd(const vec2& pointer) override;

    // What the row shows now, untranslated: its icon file (null for none)
    // and its name.
    const char* iconName() const;
    const char* nameKey() const;
    // The line drawn beside the icon: name and age, translated.
    wstr line() const;
    // Whether the row was built in its relocating form.
    bool relocating() const { return m_bRelocating; }
    // Whether a drag may start now.
    bool canDrag() const;
    // Whether the building would take the dragged animal.
    bool accepts(ent::building& target) const;

    ent::livestock_animal* m_pAnimal;
    // Where a drag starts: the animal's home, or the list's owner for the
    // saltworks' working animals.
    ent::building* m_pOwner;
    const animalRowStyle& m_style;
    uiCheckBox* m_pSlaughter = nullptr;
    uiCheckBox* m_pProtect = nullptr;
    uiBox* m_pAction = nullptr;

private:
    bool m_bRelocating = false;

    void addControls();
    void addActionButton();
    ent::building* dragSource() const;
};

// The list; the kinds differ only in their rows and their empty text.
class uiLivestockList : public uiBox {
public:
    uiLivestockList(const vec2& position, const vec2& size, ent::building* owner, const animalRowStyle& style,
                    const char* emptyText);
    ~uiLivestockList() override;

    // Replaces the rows by one per animal, in the array's order.
    void setAnimals(const chunk_array<ent::agent*>& animals);
    void draw() override;
    vec2 getContentSize() override;
    void setScrollOffset(const vec2& offset) override;

    int itemCount() const { return m_iItemCount; }
    uiLivestockItem* item(int i) const { return i >= 0 && i < m_iItemCount ? m_apItems[i] : nullptr; }

    ent::building* m_pOwner;
    const char* m_szEmptyText;

private:
    const animalRowStyle& m_style;
    int m_iItemCount = 0;
    int m_iItemCapacity = 0;
    uiLivestockItem** m_apItems = nullptr;

    void clearRows();
    friend void forgetAnimalRows(uiBox* panel, const ent::base* animal);
    void appendRow(uiLivestockItem* row);
};

// The cowshed's cows, bulls and oxen.
class uiCowList : public uiLivestockList {
public:
    uiCowList(const vec2& position, const vec2& size, ent::building* owner);
};

// The pigsty's pigs.
class uiPigList : public uiLivestockList {
public:
    uiPigList(const vec2& position, const vec2& size, ent::building* owner);
};

// The sheep farm's flock.
class uiSheepList : public uiLivestockList {
public:
    uiSheepList(const vec2& position, const vec2& size, ent::building* owner);
};

// The stable's horses.
class uiHorseList : public uiLivestockList {
public:
    uiHorseList(const vec2& position, const vec2& size, ent::building* owner);
};

// The saltworks' draft animals on its treadwheel: oxen or a draft horse.
class uiAnimalList : public uiLivestockList {
public:
    uiAnimalList(const vec2& position, const vec2& size, ent::building* owner);
};

// A freed animal leaves the rows of the lists among the panel's children:
// its row is hidden and reads the animal no more.
void forgetAnimalRows(uiBox* panel, const ent::base* animal);

// The horse row's draft button: a horse of two years or more becomes a draft
// horse for 4 horseshoes and 1 horse tack from its home's free stock; a
// refusal is posted as a message and changes nothing.
void makeDraftHorse(ent::livestock_animal* horse);
