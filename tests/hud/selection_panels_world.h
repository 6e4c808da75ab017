#pragma once
// The HUD world with the two side panels and test buildings and citizens
// whose kind, flags and own panel part the test chooses.

#include "core/utf.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_agent_properties.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vacancy_list.h"
#include "tests/hud/hud_world.h"

#include <memory>
#include <string>
#include <vector>

inline std::string narrow(const wstr& text) { return wideToUtf8(text).c_str(); }

// A building whose kind tests answer as told and whose own panel part
// records what the panel asks of it.
class panelBuilding : public hudSite {
public:
    explicit panelBuilding(const char* type) : hudSite(type) {}
    bool m_bLiving = false, m_bGranaryKind = false, m_bRadaKind = false, m_bChurchKind = false, m_bOfficeKind = false;
    std::vector<std::string>* m_pLog = nullptr;

    bool isBaseLiving() const override { return m_bLiving; }
    bool isGranary() const override { return m_bGranaryKind; }
    bool isRada() const override { return m_bRadaKind; }
    bool isChurch() const override { return m_bChurchKind; }
    bool isConstructionOffice() const override { return m_bOfficeKind; }
    void fillInfoPanel(uiBuildingProperties*) override { note("fill"); }
    void onInfoPanelClosed(uiBuildingProperties*, const bool& force) override { note(force ? "close+force" : "close"); }
    void refreshInfoPanel(uiBuildingProperties*) override { note("refresh"); }

    void stock(ent::resource::type t, float amount, bool reserved = false, bool incoming = false)
    {
        ent::resource r;
        r.m_eType = t;
        r.m_flAmount = amount;
        r.m_bReserved = reserved;
        r.m_bIncoming = incoming;
        m_aResources.push(r);
    }

private:
    void note(const char* what)
    {
        if (m_pLog) m_pLog->push_back(std::string(m_szType) + ":" + what);
    }
};

class selectionPanels : public hudWorld {
protected:
    // The panels are as tall as a full-HD screen allows.
    void SetUp() override { start(1920, 1080, 1.0f); }

    uiBuildingProperties& panel() { return *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties); }
    uiAgentProperties& agentPanel() { return *static_cast<uiAgentProperties*>(world().m_pAgentProperties); }

    panelBuilding* building(const char* type, int state = ent::building::ACTIVE)
    {
        auto* b = m_h->spawn(new panelBuilding(type));
        b->m_eState = state;
        return b;
    }
    // Citizens of the test's own, outside the world's tick, so that none
    // of them changes job or dies while the panels are looked at.
    std::vector<std::unique_ptr<ent::citizen>> m_aCitizens;
    ent::citizen* citizen(float age = 30.0f, int sex = ent::citizen::MALE)
    {
        m_aCitizens.push_back(std::make_unique<ent::citizen>());
        ent::citizen* c = m_aCitizens.back().get();
        c->m_flAge = age;
        c->m_iSex = sex;
        c->setTypeName();
        return c;
    }
    void hire(ent::building* b, ent::citizen* c)
    {
        b->m_aWorkers.push(c);
        c->m_pWorkplace = b;
    }
    // Selects as the player does and lets the panel slide in.
    void select(ent::base* e)
    {
        world().selectBuilding(e);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 60; ++i) frame(0.05);
    }
    // A building of the kind, already standing.
    template <class Kind>
    Kind* active()
    {
        auto* b = m_h->spawn(new Kind());
        b->m_eState = ent::building::ACTIVE;
        return b;
    }
    // The panel's widgets of one type, in the panel's order.
    template <class Widget>
    std::vector<Widget*> widgetsOf()
    {
        std::vector<Widget*> out;
        for (uiBox* child : panel().m_aChildren)
            if (auto* w = dynamic_cast<Widget*>(child)) out.push_back(w);
        return out;
    }
    // A point of the panel, from its top left corner.
    vec2 at(float x, float y) { return panel().m_vPosition + vec2(x, y); }
    uiBox* control(const char* tooltip) { return panel().childWithTooltip(hud::tr(tooltip)); }
    void rightClick(const vec2& p)
    {
        moveTo(p);
        send(WM_RBUTTONDOWN);
        send(WM_RBUTTONUP);
    }
};
