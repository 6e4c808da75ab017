/*
 * Builds the fixed catalogues of sound effects and music once, on first use, and hands out
 * references to them. The effects come from hand-written rows followed by numbered families that
 * share one set of limits; the music is a plain list of names.
 */
#include "sound_list.h"

namespace content {
namespace {

// Appends one-shots numbered from 1 to count inclusive, without zero padding: "hammering_" with 7
// gives sounds/hammering_1.wav to sounds/hammering_7.wav. The stem must bring its own underscore.
void addNumbered(std::vector<SoundSpec>& list, const std::string& stem, int count, float seconds, float min, float max)
{
    for (int i = 1; i <= count; ++i)
        list.push_back({"sounds/" + stem + std::to_string(i) + ".wav", seconds, false, min, max});
}

std::vector<SoundSpec> makeSoundList()
{
    // Rows are filled by position: name, seconds, loop, minSeconds, maxSeconds. A change to the
    // field order in SoundSpec must be repeated here. In each row the written length lies between
    // the two limits, and a new row should keep to that.
    std::vector<SoundSpec> list = {
        {"sounds/birds01_.wav", 20.5f, true, 20.0f, 30.0f},
        {"sounds/birds02_.wav", 22.0f, true, 20.0f, 30.0f},
        {"sounds/wind_loop_1.wav", 10.5f, true, 10.0f, 20.0f},
        {"sounds/cart_loop_1.wav", 5.5f, true, 5.0f, 10.0f},
        {"sounds/cart_loop_2.wav", 5.5f, true, 5.0f, 10.0f},
        {"sounds/cart_loop_3.wav", 5.5f, true, 5.0f, 10.0f},
        {"sounds/plow_loop.wav", 5.5f, true, 5.0f, 10.0f},
        {"sounds/horsewagon.wav", 6.5f, true, 6.0f, 10.0f},
        {"sounds/chumak_wagon_loop.wav", 6.5f, true, 6.0f, 10.0f},
        {"sounds/boat_row_loop.wav", 5.5f, true, 5.0f, 10.0f},
        {"sounds/watermill_loop.wav", 4.5f, true, 4.0f, 10.0f},
        {"sounds/windmill_loop.wav", 4.5f, true, 4.0f, 10.0f},
        {"sounds/chicken_loop.wav", 14.5f, true, 14.0f, 20.0f},
        {"sounds/construction_overlay_1.wav", 4.0f, false, 3.0f, 6.0f},
        {"sounds/construction_overlay_2.wav", 4.5f, false, 3.0f, 6.0f},
        {"sounds/saw.wav", 1.5f, false, 1.0f, 2.0f},
        {"sounds/tree_fall.wav", 1.8f, false, 1.0f, 2.0f},
        {"sounds/new_point.wav", 0.25f, false, 0.2f, 1.5f},
        {"sounds/camp_start.wav", 1.2f, false, 0.2f, 1.5f},
        {"sounds/construction_finished.wav", 1.6f, false, 1.0f, 2.0f},
        {"sounds/money.wav", 0.6f, false, 0.3f, 0.8f},
    };
    // Every file of a family gets the same length and limits; a variant that needs its own belongs
    // in the table above.
    addNumbered(list, "hammering_", 7, 0.5f, 0.3f, 1.0f);
    addNumbered(list, "chopping_", 3, 0.45f, 0.3f, 0.6f);
    addNumbered(list, "windmill_turn_", 3, 1.0f, 0.5f, 1.5f);
    addNumbered(list, "cow_", 7, 1.3f, 0.5f, 1.5f);
    addNumbered(list, "sheep_", 5, 1.0f, 0.5f, 1.5f);
    addNumbered(list, "pigs_", 4, 0.9f, 0.5f, 1.5f);
    addNumbered(list, "rooster_", 3, 1.6f, 1.0f, 2.0f);
    addNumbered(list, "new_building_", 3, 0.7f, 0.2f, 1.5f);
    addNumbered(list, "messenger_", 2, 1.6f, 1.0f, 2.0f);
    return list;
}

} // namespace

const std::vector<SoundSpec>& soundList()
{
    // Initialised on the first call only, so the reference stays valid and later calls return the
    // same list.
    static const std::vector<SoundSpec> list = makeSoundList();
    return list;
}

const std::vector<std::string>& musicList()
{
    // Written out in full because the names follow no single pattern: numbers 02 and 20 are absent
    // and the suffix changes from none to _n, _d and _n2.
    static const std::vector<std::string> list = {
        "music/track_01.ogg",    "music/track_03.ogg",    "music/track_04.ogg",    "music/track_05.ogg",
        "music/track_06.ogg",    "music/track_07.ogg",    "music/track_08.ogg",    "music/track_09.ogg",
        "music/track_10.ogg",    "music/track_11.ogg",    "music/track_12.ogg",    "music/track_13_n.ogg",
        "music/track_14_n.ogg",  "music/track_15_n.ogg",  "music/track_16_n.ogg",  "music/track_17_n.ogg",
        "music/track_18_n.ogg",  "music/track_19_n.ogg",  "music/track_21_d.ogg",  "music/track_22_d.ogg",
        "music/track_23_n2.ogg", "music/track_24_n2.ogg", "music/track_25_n2.ogg", "music/track_26_n2.ogg"};
    return list;
}

} // namespace content
