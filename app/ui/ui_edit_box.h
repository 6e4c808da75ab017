#pragma once

#include "app/ui/ui_box.h"

class font;

// The text input of the interface: one line or several wrapped lines, with a
// caret and a selection, edited from typed characters, editing keys and the mouse.
class uiEditBox : public uiBox {
public:
    using editCallback = std::function<void(uiEditBox*)>;

    bool m_bNumeric = false;
    int m_iMaxLength = 0;
    bool m_bNotifyOnFocusLost = true;
    bool m_bNotifyOnEdit = false;
    chunk_array<wstr> m_aLines;
    bool m_bMultiLine = false;
    int m_iCaret = 0;
    int m_iSelStart = 0;
    int m_iSelEnd = 0;
    int m_iDragAnchor = 0;
    bool m_bDragging = false;
    bool m_bDoubleClicked = false;
    editCallback m_fnOnEdit;
    vec2 m_vMargin{0, 0};

    uiEditBox(const vec2& position, const vec2& size, const bool& multiLine);
    ~uiEditBox() override;

    bool onKeyDown(const int& key) override;
    bool onChar(const int& code) override;
    bool onLeftUp() override;
    bool onDoubleClick() override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onFocusLost() override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    bool onLeftDragEnd(const vec2& pointer) override;
    void update() override;
    void draw() override;
    void setEditText(const wstr& text) override;
    void setPosition(const vec2& position) override;
    vec2 getContentSize() override;
    bool isEditBox() override { return true; }

    virtual void setOnEdit(editCallback fn);

    void updateLines();
    void insertText(const wstr& text);
    int charIndexAt(const vec2& point);
    int getInt();

    // The line holding a text position and the column in it; a position past
    // every line lies at the end of the last one.
    int lineOf(int position, int& column) const;

private:
    int textLength() const { return m_sEditText.length(); }
    bool hasSelection() const { return m_iSelStart != m_iSelEnd; }
    // Brings the caret, the selection and the drag anchor into the text.
    void keepPositionsInText();
    void eraseAt(int position);
    void moveCaretToLine(int fromLine, int toLine);
    // The text position in a line nearest to an x distance from the text origin.
    int indexInLine(int line, float x);
    int charsBeforeLine(int line) const;
    void notifyEdit();
    void restartBlink();
    font& textFont();
};
