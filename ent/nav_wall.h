#pragma once

#include <cstdint>

#include "core/vec.h"

class archive;
struct NavNode;

// An obstacle segment that links of the navigation graph may not cross.
struct NavWall {
    vec3 p1;
    vec3 p2;
    bool bShore = false;
    bool bDeleted = false;
    bool bGroupWall = false;
    int iSaveIndex = -1;
    int iChunk = -1;

    NavWall() = default;
    NavWall(const vec3& a, const vec3& b) : p1(a), p2(b) {}

    // Whether this wall and the segment a-b meet in the ground plane; an end
    // touching the other segment counts.
    bool crosses(const NavNode* a, const NavNode* b) const;
    bool crosses(const vec3& a, const vec3& b) const;

    void save(archive& ar) const;
    void load(archive& ar);
};
