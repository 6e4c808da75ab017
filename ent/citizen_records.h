#pragma once

#include <cstdint>

namespace ent {
class building;
class family;
} // namespace ent

// One layer of the portrait texture array: which face part it draws, for
// which sex and age class, and its variant number. The world's table lists
// them in layer order, so a record's position is its layer.
struct facePart {
    // Face parts, in the order of an adult's face list.
    enum kind : int32_t {
        NECK = 0,
        HEAD = 1,
        HAIR = 2,
        EYES = 3,
        NOSE = 4,
        LIPS = 5,
        MOUSTACHE = 6,
        WRINKLES = 7,
        EYEBROWS = 8,
        KIND_COUNT = 9,
    };
    // Age classes of the records.
    static constexpr int32_t AGE_BABY = 0;
    static constexpr int32_t AGE_CHILD = 2;
    static constexpr int32_t AGE_TEEN = 14;
    static constexpr int32_t AGE_ADULT = 25;
    static constexpr int32_t AGE_WRINKLES = 35;

    int32_t m_iKind = 0;
    bool m_bMale = false;
    int32_t m_iAge = 0;
    int32_t m_iVariant = 0;
};

// One line of the death register.
struct deathRecord {
    int32_t m_iFirstName = -1;
    int32_t m_iSurname = -1;
    int32_t m_iSex = 0;
    int32_t m_iCause = 0;
    int32_t m_iBirthYear = 0;
    int32_t m_iDeathYear = 0;
    ent::family* m_pFamily = nullptr;
};

// One open post of the world's vacancy list.
struct entStatRecord {
    int32_t m_iSex = 2; // 0 women only, 1 men only, 2 anyone
    ent::building* m_pBuilding = nullptr;
    bool m_bLaborer = false;
    bool m_bManager = false;
    int32_t m_iReserved = 0;
    int32_t m_iNeedsEducation = 0;
};
