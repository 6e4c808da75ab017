#pragma once

// A debug plot of 256 values as points across the screen, drawn by its own
// small GL program. The start-up makes one and the exit frees it.
class valueGraph {
public:
    static constexpr int kPoints = 256;

    unsigned m_iProgram = 0;
    unsigned m_iVertexArray = 0;
    unsigned m_iBuffer = 0;
    int m_iValuesLoc = -1;
    int m_iModeLoc = -1;
    float m_aValues[kPoints] = {};
    float m_aValues2[kPoints] = {};

    // Needs the GL context: compiles the program and uploads the point numbers.
    void create();
};
