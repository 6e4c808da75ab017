/*
 * Draws the widgets into an offscreen frame and reads the pixels back, to check that they show up
 * where they were placed and that clipping cuts off the rest. It also checks the positions a tree
 * list gives its rows while drawing, and that the value graph's shader program links. The tests
 * that build widgets point the global UI pointer at the fixture's object first and reset it at the
 * end.
 */
#include "tests/app/offscreen_ui.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_main_frame.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_radio.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_tree_item.h"
#include "app/ui/ui_tree_list.h"
#include "app/ui/value_graph.h"

#include <png.h>

namespace {

// An area of the frame in pixels, with y counted downwards; the name appears in the failure
// message.
struct rect {
    const char* name;
    int x, y, w, h;
};

class WidgetsDrawn : public OffscreenUI {
protected:
    template <class T, class... Args>
    T* add(uiBox* parent, Args&&... args)
    {
        T* box = new T(std::forward<Args>(args)...);
        parent->addChild(box);
        return box;
    }

    // Pure white counts as background, so white parts of a widget are not counted as drawn.
    static bool isBackground(const rgba& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

    // Counts the pixels of the rectangle that are not background. The part beyond the right or
    // bottom edge of the frame is skipped; x and y must not be negative.
    int drawnPixels(const std::vector<unsigned char>& frame, const rect& r) const
    {
        int drawn = 0;
        for (int y = r.y; y < r.y + r.h && y < kHeight; ++y)
            for (int x = r.x; x < r.x + r.w && x < kWidth; ++x) drawn += !isBackground(pixel(frame, x, y));
        return drawn;
    }

    static void savePng(const std::vector<unsigned char>& frame, const std::string& path)
    {
        png_image image{};
        // libpng's simplified API needs the version set before the call. The stride of 0 passed
        // below means tightly packed rows, four bytes a pixel here.
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGBA;
        EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, frame.data(), 0, nullptr)) << path;
    }
};

TEST_F(WidgetsDrawn, EveryControlDrawsInsideItsRectangleAndClippingHolds)
{
    gpMorvena = m_ui.get();
    m_ui->setEditBoxColors();
    uiBox* root = m_ui->m_pRoot;
    ASSERT_NE(root, nullptr);

    uiButton* buttons[4];
    for (int i = 0; i < 4; ++i)
        buttons[i] = add<uiButton>(root, vec2(4.0f + 44.0f * static_cast<float>(i), 4), vec2(40, 18), wstr(u"Go"));
    // The states are set directly rather than through input, so one frame shows a normal, a
    // hovered, a pressed and a disabled button side by side.
    m_ui->m_pHovered = buttons[1];
    buttons[2]->m_bPressed = true;
    buttons[3]->m_bEnabled = false;

    auto* check = add<uiCheckBox>(root, vec2(182, 6), wstr(u"On"));
    check->m_bChecked = true;

    auto* radio = add<uiRadio>(root, vec2(4, 28));
    for (const char16_t* option : {u"A", u"B", u"C"}) radio->addOption(option);
    radio->setSelected(1);

    auto* edit = add<uiEditBox>(root, vec2(44, 28), vec2(100, 18), false);
    edit->setEditText(u"Hello");
    // The selection covers "el" and the caret stands at its end, so text, selection and caret are
    // drawn together.
    edit->m_iSelStart = 1;
    edit->m_iSelEnd = 3;
    edit->m_iCaret = 3;
    m_ui->m_pFocused = edit;

    auto* slider = add<uiSliderBar>(root, vec2(44, 50), vec2(100, 10));
    slider->setValue(0.5f);
    auto* progress = add<uiProgressBar>(root, vec2(44, 64), vec2(100, 10));
    progress->m_flValue = 0.6f;

    auto* list = add<uiTreeList>(root, vec2(150, 28), vec2(100, 50));
    for (const char16_t* caption : {u"One", u"Two"}) {
        auto* row = new uiTreeItem(list, vec2(90, 21));
        row->setText(caption);
        list->addItem(row);
    }

    uiBox* clipper = add<uiBox>(root, vec2(150, 82), vec2(100, 40));
    clipper->m_bClip = true;
    // The children reach from y 84 to 130, which is 46 pixels in a box of 30, so the scroller
    // needs a bar. The lower button runs past the scroller's end at 114 and the clipper's at 122.
    auto* scroller = add<uiScrollableBox>(clipper, vec2(152, 84), vec2(96, 30));
    add<uiButton>(scroller, vec2(152, 84), vec2(20, 10), wstr());
    add<uiButton>(scroller, vec2(152, 100), vec2(80, 30), wstr(u"Deep"));

    m_ui->tick(); // the update brings the scroll bar, the draw shows it
    // Clears what the first pass drew, so the pixels read back come from the second pass alone.
    glClear(GL_COLOR_BUFFER_BIT);
    m_ui->tick();
    const auto frame = readFrame();
    savePng(frame, std::string(::testing::TempDir()) + "widgets.png");

    // clang-format off
    const rect drawn[] = {
        {"button", 4, 4, 40, 18},        {"hovered button", 48, 4, 40, 18}, {"pressed button", 92, 4, 40, 18},
        {"disabled button", 136, 4, 40, 18}, {"check box", 182, 6, 14, 14},    {"radio list", 4, 28, 20, 60},
        {"edit box", 44, 28, 100, 18},   {"slider", 44, 50, 100, 10},       {"progress bar", 44, 64, 100, 10},
        {"tree list", 150, 28, 100, 50}, {"scrollable box", 152, 84, 96, 30},
    };
    // clang-format on
    for (const rect& r : drawn) EXPECT_GT(drawnPixels(frame, r), r.w * r.h / 4) << r.name;

    // This strip lies just under the scroller but still partly inside the clipper. The lower
    // button would show here if the scroller did not clip its children.
    EXPECT_EQ(drawnPixels(frame, {"below the scrollable box", 150, 115, 100, 13}), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A scissor left on would cut off whatever is drawn next.
    EXPECT_FALSE(m_ui->m_bScissorActive);
    gpMorvena = nullptr;
}

TEST_F(WidgetsDrawn, TreeRowsArePlacedWhereTheyAreDrawn)
{
    gpMorvena = m_ui.get();
    auto* list = add<uiTreeList>(m_ui->m_pRoot, vec2(20, 10), vec2(200, 100));
    auto* farm = new uiTreeItem(list, vec2(150, 21));
    auto* mill = new uiTreeItem(list, vec2(150, 21));
    list->addItem(farm);
    list->addItem(mill);
    uiTreeItem* fields[2];
    // The loop variable is a reference to the pointer, so the assignment fills the array.
    for (uiTreeItem*& field : fields) {
        field = new uiTreeItem(list, vec2(140, 21));
        farm->addChild(field);
    }
    farm->m_bExpanded = true;
    // Drawing is what places the rows. Each open row moves the next one down by 21, from 10 to 31,
    // 52 and 73, and sub-rows are shifted right by 10.
    list->draw();
    EXPECT_EQ(farm->m_vPosition, vec2(20, 10));
    EXPECT_EQ(fields[0]->m_vPosition, vec2(30, 31));
    EXPECT_EQ(fields[1]->m_vPosition, vec2(30, 52));
    EXPECT_EQ(mill->m_vPosition, vec2(20, 73));

    farm->m_bExpanded = false;
    list->draw();
    // The mill takes the place the first field had, 10 + 21 = 31.
    EXPECT_EQ(mill->m_vPosition, vec2(20, 31)) << "closing a row moves the next one up";
    gpMorvena = nullptr;
}

TEST_F(WidgetsDrawn, ValueGraphProgramLinks)
{
    valueGraph graph;
    graph.create();
    GLint linked = 0;
    glGetProgramiv(graph.m_iProgram, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // OpenGL gives -1 for a name that the linked program does not use, so a location of 0 is
    // valid.
    EXPECT_GE(graph.m_iValuesLoc, 0);
    EXPECT_GE(graph.m_iModeLoc, 0);
}

} // namespace
