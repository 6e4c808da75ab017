#include <gtest/gtest.h>

#include "buildings/farming/building_grain_field.h"
#include "core/utf.h"
#include "render/pointer_hints.h"
#include "tests/support/headless_map_view.h"

// While a field is drawn the box says how big it is, once an edge is out.
TEST(FieldSizeHint, AFieldBeingDrawnShowsItsSize)
{
    headlessMapView h;
    uiMapView& w = h.world();
    ent::building_grain_field field;
    field.m_eState = ent::building::PLACING;
    for (const vec3& c : {vec3(0, 0, 0), vec3(300, 0, 0), vec3(300, 0, 200), vec3(300, 0, 200)})
        field.m_aAreaPolygon.push(c);
    w.m_pHover = &field;
    w.m_bPlacementValid = true;
    w.m_iFieldStage = 0;
    EXPECT_TRUE(pointerHintLines(w).m_aLines.isEmpty());
    w.m_iFieldStage = 2;
    const pointerHints hints = pointerHintLines(w);
    ASSERT_EQ(hints.m_aLines.size(), 1);
    EXPECT_EQ(wideToUtf8(hints.m_aLines[0]), str("Size: 30 x 20 units"));
    w.m_pHover = nullptr;
    w.m_iFieldStage = -1;
}
