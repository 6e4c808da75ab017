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

#include <string>
#include <vector>

inline std::string narrow(const wstr& text) { return wideToUtf8(text).c_str(); }

// A building whose kind tests answer as told and whose own panel part
// records what the panel asks of it.
class panelBuilding : public hudSite {
public:
    explicit panelBuilding(const char* type) : hudSite(type) {}
    bool m_bLiving = false, m_bGranaryKind = false, m_bRadaKind = false, m_bChurchKind = false;
    std::vector<std::string>* m_pLog = nullptr;

    bool isBaseLiving() const override { return m_bLiving; }
    bool isGranary() const override { return m_bGranaryKind; }
    bool isRada() const override { return m_bRadaKind; }
    bool isChurch() const override { return m_bChurchKind; }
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
        if (m_pLog)
            m_pLog->push_back(std::string(m_szType) + ":" + what);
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
    ent::citizen* citizen(float age = 30.0f, int sex = ent::citizen::MALE)
    {
        auto* c = new ent::citizen();
        c->m_flAge = age;
        c->m_iSex = sex;
        c->setTypeName();
        world().m_aNewEnts.push(c);
        world().mergeNewEntities();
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
        for (int i = 0; i < 60; ++i)
            frame(0.05);
    }
    uiBox* control(const char* tooltip) { return panel().childWithTooltip(hud::tr(tooltip)); }
    void rightClick(const vec2& p)
    {
        moveTo(p);
        send(WM_RBUTTONDOWN);
        send(WM_RBUTTONUP);
    }
};
