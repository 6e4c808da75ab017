#pragma once
// The crop instance buffer: every plant of every field, garden, orchard and
// hop garden of the level is one 32-byte record of one buffer, and each
// owner draws its crop model instanced over its own run. Runs are handed out
// one after the other and all come back when the level is cleared; the
// topmost run can also be given back on its own.

#include <cstdint>

#include "core/vec.h"

struct worldState;

// One plant of a field.
struct fieldInstance {
    vec3 m_vPos;
    float m_aOwnerData0[2] = {};
    float m_flAngle = 0.0f; // radians about the vertical axis
    float m_aOwnerData1[2] = {};
};
static_assert(sizeof(fieldInstance) == 32, "the crop program reads 32-byte records");

// The buffer holds this many plants for the whole level.
constexpr int FIELD_INSTANCE_CAPACITY = 250000;

// Takes the next `count` records for an owner, uploads its plants there in
// one transfer and returns the first record. A run that does not fit is
// refused with a warning in the log: -1, and nothing is written.
int reserveFieldRun(worldState& world, const fieldInstance* plants, int count);
// Writes one plant of a run again (growth, harvest).
void uploadFieldInstance(const worldState& world, int record, const fieldInstance& plant);
// Gives a run back; only the topmost run can be, the others wait for the
// level to be cleared. True when the records are free again.
bool giveBackFieldRun(worldState& world, int first, int count);
// A new level starts at the first record.
void resetFieldRuns(worldState& world);
