// A dwelling's panel and a seller's sales table drawn on an offscreen GL
// frame and saved as a PNG for a person to look at.
#include "tests/hud/hud_gl_frame.h"

#include "buildings/town/building_base_living.h"
#include "ent/family.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_sale_records_list.h"

namespace {

// A plain dwelling that takes everything from the base class and adds only the class name it
// reports.
class dwellingPanelHome : public ent::building_base_living {
public:
    const char* className() const override { return "building_house"; }
};

class DwellingPanelFrame : public hudGLFrame {
protected:
    // Wide and high enough for the panel, which ends at 1218 by 831, with the sales table clear to
    // its left.
    DwellingPanelFrame() : hudGLFrame(1280, 900) {}
};

TEST_F(DwellingPanelFrame, TheFamilyTreeAndTheSalesTableDraw)
{
    uiMapView& w = m_h->world();
    // One entry in each name list, so index 0 is valid for every first name and for the family's
    // surname.
    w.m_aMaleNames.push(wstr(u"Ivan"));
    w.m_aFemaleNames.push(wstr(u"Maria"));
    w.m_aSurnames.push(surnameRecord{wstr(u"Koval"), wstr(u"Kovalova"), wstr(u"Kovaliv")});
    auto* home = m_h->spawn(new dwellingPanelHome);
    home->m_eState = ent::building::ACTIVE;
    auto* f = new ent::family();
    f->m_iSurname = 0;
    f->m_flMoney = 42.5f;
    w.m_aFamilies.push(f);
    // Husband and wife are both 35; the children are a girl of 10, a boy of 9 and a girl of 8.
    // Each person joins m_aMembers as well as their own role in the family.
    for (int i = 0; i < 5; ++i) {
        ent::citizen* c = person();
        c->m_iSex = i == 0 || i == 3 ? ent::citizen::MALE : ent::citizen::FEMALE;
        c->m_iFirstName = 0;
        c->m_flAge = i < 2 ? 35.0f : 12.0f - static_cast<float>(i);
        c->m_pFamily = f;
        f->m_aMembers.push(c);
        if (i == 0)
            f->m_pHusband = c;
        else if (i == 1)
            f->m_pWife = c;
        else
            f->m_aChildren.push(c);
    }
    home->setFamily(f);

    auto* panel = new uiBuildingProperties(vec2(800, 50), vec2(418, 781));
    w.addChild(panel);
    home->fillInfoPanel(panel);
    // The sales list keeps pointers to these two arrays, so they must stay alive until it has been
    // drawn.
    chunk_array<resourceStat> thisYear, lastYear;
    ent::addToYearStats(thisYear, lastYear, ent::resource::POTATO, 0.5f, 0.05f);
    ent::addToYearStats(thisYear, lastYear, ent::resource::CABBAGE, 120.0f, 12.0f);
    auto* sales = new uiSaleRecordsList(vec2(40, 100), vec2(250, 120));
    sales->m_pThisYear = &thisYear;
    sales->m_pLastYear = &lastYear;
    w.addChild(sales);

    home->refreshInfoPanel(panel);
    // The qualified call runs uiBox's own draw, even if the panel's class overrides it.
    panel->uiBox::draw();
    sales->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const content::Image image = readFrame();
    EXPECT_GT(drawnPixels(image, vec2(800, 150), vec2(418, 250)), 500) << "the title and the tree";
    EXPECT_GT(drawnPixels(image, sales->m_vPosition, sales->m_vSize), 5000) << "the table";
    // The table ends at y = 220, so this strip from 300 to 350 must stay empty.
    EXPECT_EQ(drawnPixels(image, vec2(40, 300), vec2(250, 50)), 0) << "nothing below the table";
    save(image, "dwelling_panel.png");
}

} // namespace
