#pragma once
// What the map view writes over the world besides the pointer box: the
// key-hint panel while something is placed, the prompt while a destination
// is picked, the tutorial reminders down the left side and the version
// label. The row and reminder lists are worked out apart from drawing, so
// they can be checked without a window.

#include <vector>

#include "core/str.h"
#include "core/vec.h"

class uiMapView;

struct placementHint {
    wstr m_sPrefix;
    std::vector<wstr> m_aKeys;
    wstr m_sDescription;
    bool m_bHighlighted = false;
    // The keys as shown: "[A], [B]".
    wstr keyText() const;
};

struct reminder {
    wstr m_sText;
    wstr m_sSubText;
    const char* m_pIcon = "";
};

// The bottom panel's state this frame.
enum bottomPanel { BOTTOM_NONE, BOTTOM_DESTINATION, BOTTOM_KEY_HINTS };
bottomPanel bottomPanelOf(const uiMapView& world);

// The key-hint rows for the ghost or the yard being customised.
std::vector<placementHint> keyHintRows(const uiMapView& world);

// The reminders of this frame, the chain's first match first; none before a
// level starts.
std::vector<reminder> reminderList(uiMapView& world);

// A reminder as it stands on the screen: its box and its text's lines.
struct reminderBox {
    vec2 m_vPosition;
    vec2 m_vSize;
    std::vector<wstr> m_aLines;
    wstr m_sSubText;
    const char* m_pIcon = "";
};
// Lines of a reminder's text lie this far apart, at UI scale 1.
inline constexpr float kReminderLineHeight = 20.0f;
// The reminders down the left side, each box short of the top bar: a text
// too long for the room left of it wraps onto more lines and the box grows.
std::vector<reminderBox> reminderBoxes(const uiMapView& world, const std::vector<reminder>& reminders);

inline constexpr const char* kReleaseName = "Vadrel";
inline constexpr const char* kVersionText = "ver. 0.1.0";

// The bottom panel (key hints or destination prompt) with the build bar
// and copy button shown or hidden to match, the reminders, and the version
// label; the version label is drawn after the HUD panels.
void drawBottomPanel(uiMapView& world);
void drawReminders(uiMapView& world);
void drawVersionLabel();
