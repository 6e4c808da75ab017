#pragma once

#include "app/localisation.h"
#include "app/ui/ui_modal_dialog.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/ui/ui_static.h"
#include "core/str.h"

// A page's text in the big font, wrapped in its width; its height follows
// the text.
class uiHelpTextStatic : public uiStatic {
public:
    uiHelpTextStatic(const vec2& position, const vec2& size);
    void draw() override;
    void setText(const wstr& text) override;
};

// The help dialog's page area: it clips, and its content height is set by
// the page that fills it.
class uiHelpScrollableBox : public uiScrollableBox {
public:
    uiHelpTextStatic* m_pText = nullptr;

    using uiScrollableBox::uiScrollableBox;
    void updateContentHeight();
};

// The modal help window: the contents page or one topic or building page.
// Its topics are those of the language current when it was built.
class uiHelpDialog : public uiModalDialog {
public:
    int m_iBackground = -1;
    wstr m_wsTitle;
    uiHelpScrollableBox* m_pTextBox = nullptr;
    language m_topics;

    uiHelpDialog(const vec2& framePosition, const vec2& frameSize);

    void draw() override;
    void setVisible(bool visible) override;

    // Fills the dialog; the caller shows it. helpPage::CONTENTS is the
    // contents page, the other names are the topics' keys.
    void showPage(const str& name);
    void showBuildingHelp(const str& typeName);

    // The world's help dialog opened on a named page (helpPage), or on a
    // building kind's page: what every help button does. The dialog keeps
    // the page it showed last, so an opener always names its own.
    static void open(const char* page);
    static void openForBuilding(const str& typeName);

    // The background picture for a UI scale.
    static const char* backgroundName(float uiScale);

private:
    void clearPage();
    void showText(const wstr& title, const wstr& text);
    void addLink(const vec2& offset, const vec2& size, const wstr& text, callback onClick);
};
