#pragma once

// Watches every citizen of the world for one that stands still with plans
// queued, and keeps the longest such stand it saw: a builder or a carrier
// standing on the same spot with the same plan step in front of him and
// more plans waiting for a tenth of a year has stopped living, as no step of
// the game keeps a citizen still that long.

#include <map>
#include <sstream>
#include <string>

#include "ent/agent.h"
#include "ent/task.h"
#include "world/map_view.h"

class standingWatch {
public:
    static constexpr double STANDING_LIMIT = 20000.0 / 10.0;

    struct seen {
        vec3 m_vPos;
        const ai::task* m_pTask = nullptr;
        const ai::action* m_pFront = nullptr;
        int m_iSteps = 0;
        double m_dSince = 0.0;
    };

    void look(uiMapView& w)
    {
        const double now = w.getGameTime();
        std::map<const ent::base*, seen> still;
        for (ent::base* e : w.m_aCitizens) {
            auto* a = dynamic_cast<ent::agent*>(e);
            if (!a || !hasQueuedPlan(*a)) continue;
            seen s{a->m_vPos, a->m_pTask.get(), a->m_pTask ? a->m_pTask->front() : nullptr,
                   a->m_pTask ? a->m_pTask->m_aActions.size() : 0, now};
            auto before = m_aSeen.find(a);
            if (before != m_aSeen.end() && sameStand(before->second, s)) s.m_dSince = before->second.m_dSince;
            still[a] = s;
            const double stood = now - s.m_dSince;
            if (stood > m_dLongest) {
                m_dLongest = stood;
                m_sLongest = describe(*a, s);
            }
        }
        m_aSeen = std::move(still);
    }

    double m_dLongest = 0.0;
    std::string m_sLongest;

private:
    static bool hasQueuedPlan(const ent::agent& a)
    {
        return !a.m_aTaskQueue.isEmpty() || (a.m_pTask && a.m_pTask->hasActions());
    }
    static bool sameStand(const seen& a, const seen& b)
    {
        return (a.m_vPos - b.m_vPos).length() < 1.0f && a.m_pTask == b.m_pTask && a.m_pFront == b.m_pFront &&
               a.m_iSteps == b.m_iSteps;
    }
    static std::string describe(const ent::agent& a, const seen& s)
    {
        std::ostringstream out;
        out << a.m_sTypeName.c_str() << " at (" << s.m_vPos.x << ", " << s.m_vPos.z << ") with "
            << a.m_aTaskQueue.size() << " queued plans";
        if (s.m_pFront) out << ", front step of kind " << s.m_pFront->m_iKind;
        return out.str();
    }

    std::map<const ent::base*, seen> m_aSeen;
};
