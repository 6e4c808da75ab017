#pragma once

#include <cstdint>

// The window procedure works on Windows-style messages; the event translator
// makes them from SDL events so that the input rules stay in one place.
enum windowMessageType : unsigned {
    WM_DESTROY = 0x0002,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_QUIT = 0x0012,
    WM_SETCURSOR = 0x0020,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_XBUTTONDOWN = 0x020B,
    WM_XBUTTONUP = 0x020C,
};

// The high word of wParam of the extra-button messages.
constexpr unsigned XBUTTON1 = 1;
constexpr unsigned XBUTTON2 = 2;
// One wheel notch.
constexpr int WHEEL_DELTA = 120;

struct windowMessage {
    unsigned iMessage = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Two signed 16-bit values in one parameter, low word first.
constexpr int64_t packWords(int low, int high)
{
    return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                                static_cast<uint16_t>(low));
}
constexpr int lowWord(int64_t value) { return static_cast<int16_t>(value & 0xFFFF); }
constexpr int highWord(int64_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }
