#pragma once

// Sizes of the primary display; the video subsystem must be up. Both give the
// right and bottom edges, so a work area that starts below a top panel still
// reaches down to the same bottom edge.
struct displaySize {
    int iWidth = 0;
    int iHeight = 0;
};

// The whole primary display; 0 × 0 when it cannot be asked.
displaySize primaryDisplaySize();
// The work area (the display without panels and docks); the whole display
// when the system does not tell.
displaySize workAreaSize();
