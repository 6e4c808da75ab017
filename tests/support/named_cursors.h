#pragma once

#include <initializer_list>
#include <string>

#include "app/morvena.h"

// The game's cursors known by name only, without images or a window: the
// HUD sets a cursor on the interface itself, and a test reads which one is
// current. The interface is the one the HUD reaches while this lives.
class namedCursors {
public:
    namedCursors(morvena& ui, std::initializer_list<const char*> names) : m_ui(ui), m_pPrevious(gpMorvena)
    {
        for (const char* name : names) {
            namedCursor cursor;
            cursor.m_sName = str(name);
            m_ui.m_aCursors.push(cursor);
        }
        gpMorvena = &m_ui;
    }
    ~namedCursors()
    {
        m_ui.m_pCursor = nullptr;
        gpMorvena = m_pPrevious;
    }
    namedCursors(const namedCursors&) = delete;
    namedCursors& operator=(const namedCursors&) = delete;

    std::string current() const { return m_ui.m_pCursor ? m_ui.m_pCursor->m_sName.c_str() : "none"; }

private:
    morvena& m_ui;
    morvena* m_pPrevious;
};
