/*
 * Pairs the byte formats the game loads with a reader, which hands arbitrary bytes to the game's
 * own loading code and tells whether something was accepted, and a seeder, which writes
 * well-formed samples into a folder. Readers whose loader wants a file go through a per-process
 * temporary folder that becomes the current directory; others decode straight from memory. Readers
 * and seeders of single save records share one long-lived town, whose lists turn saved indexes
 * back into pointers. The current directory, the fixed scratch names and that town are
 * process-wide state, so readers must run one after another. Callers reach the pairs through
 * fuzzReaders() or findFuzzReader().
 */
#include "tests/fuzz/fuzz_readers.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "assets/anim_file.h"
#include "assets/animation.h"
#include "assets/model_loader.h"
#include "assets/point_file.h"
#include "assets/skeleton_file.h"
#include "assets/skeleton_loader.h"
#include "assets/world_assets.h"
#include "buildings/building.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_hay_barrack_big.h"
#include "buildings/farming/building_hay_dryer.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/building_trading_dock.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "buildings/production/building_boatyard.h"
#include "buildings/production/building_brickworks.h"
#include "buildings/production/building_charcoal_pile.h"
#include "buildings/production/building_clay_pit.h"
#include "buildings/production/building_distillery.h"
#include "buildings/production/building_finite_deposit_stone.h"
#include "buildings/production/building_fishery.h"
#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_lime_kiln.h"
#include "buildings/production/building_saltworks.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_smithy.h"
#include "buildings/production/building_stone_mining_camp.h"
#include "buildings/production/building_tailor.h"
#include "buildings/production/building_tannery.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/production/building_weaver.h"
#include "buildings/production/building_well.h"
#include "buildings/production/building_windmill.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "core/archive.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/png.h"
#include "core/user_folder.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/door_instance.h"
#include "ent/family.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_chick.h"
#include "ent/particle_emitter.h"
#include "menus/save_header.h"
#include "menus/ui_list_items.h"
#include "platform/cursor_file.h"
#include "platform/music_stream.h"
#include "platform/ogg_encoder.h"
#include "platform/wav_file.h"
#include "render/programs/texture_map_programs.h"
#include "save/saved_game_items.h"
#include "save/saved_game_writer.h"
#include "settings/hotkey.h"
#include "settings/settings_reader.h"
#include "settings/settings_writer.h"
#include "tests/assets/model_fixtures.h"
#include "tests/support/headless_map_view.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/name_list_writer.h"
#include "tools/content_kit/png_writer.h"
#include "tools/content_kit/road_segment_model.h"
#include "trade/world_map_block.h"
#include "world/level_file.h"
#include "world/name_lists.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::span<const std::uint8_t>;

// Truncation matters because scratch names are reused from one input to the next: without it a
// short input could keep the tail of a longer one before it. The path needs a parent folder, which
// is created when it does not exist.
void writeFileBytes(const fs::path& path, bytes content)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// The length is taken from the string, so zero bytes inside the text are written too and no
// terminator is added.
void writeFileText(const fs::path& path, const std::string& text)
{
    writeFileBytes(path, bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A file of the scratch folder, written fresh for one input.
fs::path scratch(const std::string& relative, bytes content)
{
    // This has to come before fs::current_path() is read: the path returned is absolute and must
    // lie in the process's own temporary folder, wherever the caller's directory was.
    enterFuzzFolder();
    const fs::path path = fs::current_path() / relative;
    writeFileBytes(path, content);
    return path;
}

// The game's file functions used here take wide strings, so the path's narrow form goes through
// the game's own UTF-8 conversion.
wstr widePath(const fs::path& path) { return utf8ToWide(str(path.string().c_str())); }

// ---------------------------------------------------------------------------
// Files of the game folder and the user folder

bool readSettings(bytes input)
{
    const fs::path path = scratch("settings.data", input);
    settings values;
    // The reader works on a local list that starts from the current hotkeys, as a settings file is
    // read on top of existing values. Any result other than complete counts as a rejected input.
    chunk_array<hotkey> hotkeys = gHotkeys;
    return readSettingsFile(widePath(path), values, hotkeys) == settingsReadResult::complete;
}

void seedSettings(const fs::path& folder)
{
    settings values;
    // Two cases: defaults together with the current hotkeys, and changed values with an empty
    // hotkey list, so a file without any hotkey is among the seeds.
    writeSettingsFile(widePath(folder / "defaults"), values, gHotkeys);
    values.iFpsLimit = 144;
    values.iLanguage = 1;
    // The frame limit and language set above differ from the first file only as far as the same
    // settings object was altered in between; the order of the two writes is what keeps "defaults"
    // at its defaults.
    writeSettingsFile(widePath(folder / "changed"), values, chunk_array<hotkey>());
}

// The entries of the archive seeds; a damaged archive may also name others.
const char* const kArchiveEntries[] = {"models/a.png", "models/x/c.tst", "models/x/d.anim", "models/z.skeleton"};

// Writes the input as data.data and then opens four fixed names through the game's file class. One
// entry that can be read to its end is enough for the input to count as accepted.
bool readArchive(bytes input)
{
    scratch("data.data", input);
    // The directory is forgotten before the lookups, so they answer for this input and not for the
    // previous one, and again at the end, so later file opens in the process do not rely on a
    // fuzzed directory.
    forgetArchiveDirectory();
    bool any = false;
    for (const char* name : kArchiveEntries) {
        try {
            file entry(utf8ToWide(str(name)), FILE_READ);
            if (!entry.isOpen()) continue;
            // The size comes from the archive's own directory, which the input controls. A
            // negative count turned into std::size_t would become a huge allocation, hence the
            // clamp to zero.
            std::vector<std::uint8_t> content(static_cast<std::size_t>(std::max<std::int64_t>(entry.bytesLeft(), 0)));
            entry.readBytes(content.data(), static_cast<std::int32_t>(content.size()));
            // Reached when neither the open nor the read threw. An int thrown for one entry
            // rejects that entry alone and the loop goes on with the next name.
            any = true;
        } catch (int) {
        }
    }
    forgetArchiveDirectory();
    return any;
}

// The folder must be given as an absolute path: the current directory changes below, and a
// relative path used after that would resolve inside the packing folder.
void seedArchive(const fs::path& folder)
{
    // Packed from a models folder of its own, as "rebuild_data_file" does.
    const fs::path previous = fs::current_path();
    // The packing folder lies under the seed folder, so it has to be removed at the end or it
    // would remain among the seeds.
    const fs::path work = folder / "packing";
    fs::create_directories(work / "models/x");
    // rebuildDataFile() takes no path and works on the current directory, so the directory is
    // moved to the packing folder for the call and put back before that folder is deleted.
    fs::current_path(work);
    const std::uint8_t small[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The length of the name sets the size, so the entries differ: "models/a.png" has 12
    // characters and gets 1 + 12 % 8 = 5 bytes, the next two get 7 and 8, "models/z.skeleton" with
    // 17 gets 2. The remainder keeps the size within the 8 bytes of the array.
    for (const char* name : {"models/a.png", "models/x/c.tst", "models/x/d.anim", "models/z.skeleton"})
        writeFileBytes(work / name, bytes(small, 1 + std::string(name).size() % 8));
    rebuildDataFile();
    fs::copy_file(work / "data.data", folder / "four_entries", fs::copy_options::overwrite_existing);
    fs::current_path(previous);
    fs::remove_all(work);
    // The packed data.data is gone by now, so a directory read from it must not outlive it.
    forgetArchiveDirectory();
}

// Model files change their layout with their ending.
const char* const kModelNames[] = {"fuzz.tst", "fuzz.tst2", "fuzz.build"};

// The same bytes are tried under three endings and both as a skinned and as an unskinned model,
// six loads for one input, because ending and flag steer the loader and not the content alone.
bool readModel(bytes input)
{
    bool any = false;
    for (const char* name : kModelNames) {
        scratch(std::string("models/") + name, input);
        for (bool skinned : {false, true}) {
            // A new world for each load keeps vertices and indices left by one attempt, even a
            // failed one, out of the next.
            worldAssets world;
            modelPathList list;
            list.add(str(name), skinned ? 0.0f : 2.0f);
            static const int total = 1;
            modelLoadFailure failure;
            modelLoadContext context{&world, &total, skinned, &failure};
            // The call stands to the left of the || on purpose. With "any" first, the first
            // accepted load would short-circuit the rest and their code would not run on this
            // input. The other readers that try several forms keep the same order.
            any = loadModelFile(context, list, world.m_aModelVertices, world.m_aModelIndices) || any;
        }
    }
    return any;
}

// Crosses five format versions with three endings and names the files after both, for example
// "v5_fuzz.tst2". A combination the encoder refuses simply yields no seed.
void seedModel(const fs::path& folder)
{
    for (int version : {1, 2, 5, 8, 11})
        for (const char* name : kModelNames) {
            std::vector<std::uint8_t> out;
            std::string error;
            if (encodeModelFile(fixtures::fullModel(version, name), name, out, error))
                writeFileBytes(folder / ("v" + std::to_string(version) + "_" + name), out);
        }
}

// Writes the file under models/ but loads it by its bare name, as the loader expects. The input is
// accepted when at least one frame came out of it.
bool readAnimation(bytes input)
{
    scratch("models/fuzz.anim", input);
    animation a;
    a.load(str("fuzz.anim"));
    // Sampled at the start, the middle and the end of the time range, and even when the load
    // produced no frames, so the sampling code is run on an empty or damaged animation as well.
    // The results are dropped; running the calls is the point.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        a.getBoneRotation(1, t);
        a.getRootOffset(t);
    }
    return !a.m_aFrames.isEmpty();
}

// One animation in three formats, with three frames that turn bone 1 step by step: the third
// quaternion value is 0, 0.1 and 0.2, and the root offset moves 0, 1 and 2 along x. Bone 1 is also
// the bone readAnimation() asks for.
void seedAnimation(const fs::path& folder)
{
    for (const char* format : {"anim", "anim2", "anim3"}) {
        animFile anim;
        anim.sFormat = format;
        animFileSection frames;
        for (int k = 0; k < 3; ++k) {
            animFileFrame frame;
            frame.aKeys.resize(2);
            frame.aKeys[1].iBone = 1;
            frame.aKeys[1].aQuat = {0, 0, 0.1f * k, 1};
            frame.vRootOffset = {float(k), 0, 0};
            frames.aFrames.push_back(frame);
        }
        // A section without frames precedes the real one, so the seeds also show a reader that
        // sections can be empty and that the frames need not come first.
        anim.aSections = {{"meta", {}}, frames};
        std::vector<std::uint8_t> out;
        std::string error;
        if (encodeAnimFile(anim, out, error)) writeFileBytes(folder / (std::string(format) + ".anim"), out);
    }
}

// The loader fills the three lists side by side; they are local, so what a rejected file left in
// them is discarded.
bool readSkeleton(bytes input)
{
    scratch("models/fuzz.skeleton", input);
    chunk_array<vec3> positions, offsets;
    chunk_array<int> parents;
    std::string error;
    return loadSkeleton(str("fuzz.skeleton"), positions, offsets, parents, error);
}

void seedSkeleton(const fs::path& folder)
{
    // The first number is the index of the parent bone, -1 for the root: bones 1 and 3 hang from
    // bone 0 and bone 2 hangs from bone 1, which gives both a chain and a branch.
    std::vector<skeletonFileBone> bones = {{-1, {0, 0, 0}}, {0, {0, 1, 0}}, {1, {0, 2, 0}}, {0, {1, 1, 0}}};
    std::vector<std::uint8_t> out;
    std::string error;
    if (encodeSkeletonFile(bones, out, error)) writeFileBytes(folder / "four_bones", out);
}

// The ending decides the flag passed to the loader, true for ".snowblock" alone, so the same bytes
// are read in both ways, each into a world of its own.
bool readPoints(bytes input)
{
    bool any = false;
    for (const char* name : {"fuzz.floor", "fuzz.snowblock"}) {
        scratch(std::string("models/") + name, input);
        worldAssets world;
        std::string error;
        any = loadPointList(world, str(name), std::string(name).ends_with(".snowblock"), error) || any;
    }
    return any;
}

void seedPoints(const fs::path& folder)
{
    writeFileBytes(folder / "triangle", encodePointFile({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    // Two triangles that together cover a 4 by 4 square at height 1. The corners (4, 1, 0) and (0,
    // 1, 4) of the shared edge are written twice, since the list has points and no indices.
    writeFileBytes(folder / "six", encodePointFile({{0, 1, 0}, {4, 1, 0}, {0, 1, 4}, {4, 1, 0}, {4, 1, 4}, {0, 1, 4}}));
}

// Decoded from memory, so neither the scratch folder nor the current directory is involved.
bool readLevel(bytes input)
{
    levelFile level;
    std::string error;
    return decodeLevelFile(input, level, error);
}

// Puts at least one entry in each of the three lists, so that a mutation of the seed can reach the
// code for objects, fishing spots and river flow alike.
void seedLevel(const fs::path& folder)
{
    levelFile level;
    level.aObjects = {{"building_stones", {1, 2, 3}, 45.0f, 0}, {"building_finite_deposit_stone", {4, 0, 5}, 0.0f, 2}};
    level.aFishingSpots = {{10, 0, 10}, {20, 0, 5}};
    level.aRiverFlowVectors = {{{0, 0, 0}, {5, 0, 0}}};
    std::vector<std::uint8_t> out;
    std::string error;
    if (encodeLevelFile(level, out, error)) writeFileBytes(folder / "small.level_save", out);
}

bool readPngImage(bytes input)
{
    const fs::path path = scratch("models/fuzz.png", input);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    if (!loadPng(widePath(path), width, height, channels, pixels)) return false;
    // On success the loader hands over an array the caller owns and must free with delete[]. On
    // failure the function has returned already and nothing is freed here.
    delete[] pixels;
    return true;
}

void seedPng(const fs::path& folder)
{
    for (int channels : {3, 4}) {
        // With three channels a row of 5 pixels takes 15 bytes, which is no multiple of four, and
        // the single pixel of another colour keeps the rows from being identical.
        content::Image image(5, 3, channels, {10, 20, 30, 128});
        image.set(1, 1, {200, 100, 50, 255});
        // Three channels give the name "rgb" and four give "rgba".
        writeFileBytes(folder / ("rgb" + std::string(channels == 4 ? "a" : "")), content::encodePng(image));
    }
}

// One text is read as a surname table and as a first name table, each in both language modes. A
// row from any of the four readings is enough to accept it.
bool readNameTable(bytes input)
{
    const fs::path path = scratch("names.csv", input);
    bool any = false;
    for (bool english : {false, true}) {
        chunk_array<surnameRecord> surnames;
        nameLists::readSurnames(path.c_str(), english, surnames);
        chunk_array<wstr> names;
        chunk_array<int> weights;
        nameLists::readFirstNames(path.c_str(), english, names, weights);
        any = any || !surnames.isEmpty() || !names.isEmpty();
    }
    return any;
}

// Both tables are seeds of the same reader, which cannot tell from the input which one it holds.
// The surnames use three different declensions, and Cyrillic text brings multi-byte UTF-8 into the
// seeds.
void seedNameTable(const fs::path& folder)
{
    const content::Surname surnames[] = {{"Коваленко", "Kovalenko", content::Declension::Unchanged},
                                         {"Чорн", "Chorn", content::Declension::Adjective},
                                         {"Коваль", "Koval", content::Declension::SoftSign}};
    std::string lines;
    for (const auto& s : surnames) lines += content::surnameLine(s);
    writeFileText(folder / "surnames", lines);
    const content::FirstName names[] = {{"Oksana", "Оксана"}, {"Taras", "Тарас"}, {"Ivan", "Іван"}};
    writeFileText(folder / "first_names", content::firstNameFile(names, 7));
}

// Asks for the two sizes that seedCursor() writes. For its seed with a single size, the request
// for 48 also exercises the choice made when the file has no image of that size.
bool readCursor(bytes input)
{
    const std::vector<std::uint8_t> all(input.begin(), input.end());
    bool any = false;
    for (int size : {32, 48}) {
        cursorImage image;
        std::string error;
        any = decodeCursorFile(all, size, image, error) || any;
    }
    return any;
}

// The verdict comes from the decode in memory. The second load, from a file, is run for its own
// size check and its result is ignored; it reuses sound, so the downmix must come before it.
bool readWav(bytes input)
{
    wavSound sound;
    std::string reason;
    const bool decoded = decodeWav(input.data(), input.size(), sound, reason) == wavError::NONE;
    if (decoded) downmixToMono(sound);
    // The file path as the game takes it, size check first.
    loadWavFile(scratch("sounds/fuzz.wav", input).c_str(), sound, reason);
    return decoded;
}

// A fixed saw-like pattern, so seeds are the same on each run. Samples stay within -10000 to 9999
// and fit 16 bits: sample 0 is -10000, sample 1 is -9023, sample 20 is 9540, and sample 21 wraps
// to -9483. For two channels the values run through the interleaved samples.
wavSound fuzzSeedTone(int channels, int rate, int frames)
{
    wavSound sound;
    sound.iChannels = channels;
    sound.iRate = rate;
    for (int i = 0; i < frames * channels; ++i)
        sound.aSamples.push_back(static_cast<std::int16_t>((i * 977) % 20000 - 10000));
    return sound;
}

void seedWav(const fs::path& folder)
{
    // Both files hold 64 samples: 64 frames of one channel, then 32 frames of two.
    writeFileBytes(folder / "mono", encodeWav(fuzzSeedTone(1, 22050, 64)));
    writeFileBytes(folder / "stereo", encodeWav(fuzzSeedTone(2, 44100, 32)));
}

// Music is decoded to its end in pieces, as the stream plays it.
bool readOgg(bytes input)
{
    musicStream stream;
    std::string reason;
    if (!stream.open(scratch("music/fuzz.ogg", input).c_str(), reason)) return false;
    // Room for 4096 frames of two samples each, the amount asked for in each read.
    std::vector<std::int16_t> scratchSamples(4096 * 2);
    // The count is capped so that a small input describing a very long stream still ends: at most
    // 4096 reads of 4096. A read that returns zero or less stops earlier, and a stream that opens
    // but gives no samples counts as rejected.
    int pieces = 0;
    while (pieces < 4096 && stream.read(scratchSamples.data(), 4096) > 0) ++pieces;
    return pieces > 0;
}

// The samples go through the game's own encoder, once per channel count the reader's buffer is
// sized for.
void seedOgg(const fs::path& folder)
{
    for (int channels : {1, 2}) {
        const wavSound tone = fuzzSeedTone(channels, 22050, 2048);
        writeFileBytes(folder / ("channels_" + std::to_string(channels)),
                       encodeOggVorbis(tone.aSamples, channels, 22050, 0.0f, 5));
    }
}

void seedCursor(const fs::path& folder)
{
    cursorImage small{32, 32, 3, 4, std::vector<std::uint8_t>(32 * 32 * 4, 0)};
    // Draws an opaque diagonal on an otherwise zero image. Pixel i * 33 is row i, column i of a
    // 32-wide picture, and + 3 picks the last of its four bytes: i = 1 gives byte 135, i = 31
    // gives 4095, the final byte of the image.
    for (int i = 0; i < 32; ++i) small.aPixels[static_cast<std::size_t>(i * 33 * 4 + 3)] = 255;
    cursorImage large{48, 48, 5, 6, std::vector<std::uint8_t>(48 * 48 * 4, 200)};
    writeFileBytes(folder / "one_size", encodeCursorFile({small}));
    writeFileBytes(folder / "two_sizes", encodeCursorFile({small, large}));
}

// The text is built from the byte range and not from a C string, so zero bytes in the input reach
// the parser. An empty result means no documents folder was found.
bool readUserDirs(bytes input)
{
    return !documentsFolderFromUserDirs("/home/player", std::string(input.begin(), input.end())).empty();
}

void seedUserDirs(const fs::path& folder)
{
    // Written by the desktop's own tool, not by the game: the form it writes.
    writeFileText(folder / "desktop", "# This file is written by xdg-user-dirs-update\n"
                                      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                      "XDG_DOCUMENTS_DIR=\"$HOME/Документи\"\n");
    // The second form of the entry, an absolute path that does not begin with $HOME.
    writeFileText(folder / "absolute", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n");
}

// ---------------------------------------------------------------------------
// Records of saved games

// A small town the records refer to: buildings, citizens, nodes, walls and
// door leaves, numbered as the saver numbers them. One for the process.
struct recordTown {
    // The buildings, people, nodes and walls below point to objects created through this view; the
    // vectors only give the seeders a fixed numbering.
    headlessMapView h;
    std::vector<ent::building*> buildings;
    std::vector<ent::citizen*> people;
    std::vector<NavNode*> nodes;
    std::vector<NavWall*> walls;
    // Owns the door leaves, while doors holds plain pointers to them in the list type the archive
    // wants. The two must stay in the same order, as a leaf's index is its position.
    std::vector<std::unique_ptr<DoorInstance>> doorLeaves;
    chunk_array<DoorInstance*> doors;

    recordTown()
    {
        // Four surnames make indexes 0 to 3 valid, which covers the surname 2 that seedFamily()
        // stores.
        h.world().m_aSurnames.resize(4);
        for (int i = 0; i < 3; ++i) buildings.push_back(h.spawn(new ent::building()));
        for (int i = 0; i < 4; ++i) people.push_back(h.spawn(new ent::citizen()));
        for (int i = 0; i < 6; ++i) nodes.push_back(h.addNode(vec3(float(i) * 10, 0, 0)));
        for (int i = 0; i < 3; ++i) walls.push_back(h.addWall(vec3(float(i), 0, 0), vec3(float(i), 0, 5)));
        for (int i = 0; i < 2; ++i) {
            doorLeaves.push_back(std::make_unique<DoorInstance>());
            // Door leaves get their index here, once; number() does not touch them, so a leaf
            // added later would need its own.
            doorLeaves.back()->m_iIndex = i;
            doors.push(doorLeaves.back().get());
        }
        number();
    }

    // A save index is the position in the world's list, the same list prepare() gives the archive
    // to look references up in. Anything that adds an entity, node or wall makes the numbers
    // stale, so save() calls this each time.
    void number()
    {
        uiMapView& w = h.world();
        for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
        for (int i = 0; i < w.m_aWalls.size(); ++i) w.m_aWalls[i]->iSaveIndex = i;
    }

    // A relinked family is pointed at by its members and its dwelling; the
    // town outlives the record, so the links go with it.
    void forgetFamily(const ent::family* f)
    {
        // Searches the town's whole entity list and not the family's own member lists. Those come
        // from the input, and links must be found whatever the record says about them.
        for (ent::base* e : h.world().m_aEnts) {
            // A citizen can point at the family in two ways, as a member and as a child of it, so
            // both links are tested separately. A building has one link.
            if (auto* c = dynamic_cast<ent::citizen*>(e)) {
                if (c->m_pFamily == f) c->m_pFamily = nullptr;
                if (c->m_pParentFamily == f) c->m_pParentFamily = nullptr;
            } else if (auto* b = dynamic_cast<ent::building*>(e); b && b->m_pFamily == f) {
                b->setFamily(nullptr);
            }
        }
    }

    // Must run before the record is loaded: the archive resolves entity, node, wall and door
    // references against these four lists. It gets the addresses of the live lists, not snapshots.
    void prepare(archive& ar)
    {
        ar.setEntList(&h.world().m_aEnts);
        ar.m_nodeRefs.setList(&h.world().m_aNodes);
        ar.m_wallRefs.setList(&h.world().m_aWalls);
        ar.m_doorRefs.setList(&doors);
    }

    // Renumbers first, because seeders spawn further entities between saves. What a record refers
    // to has to be in the town's lists by then, or it has no valid index to be written as; that is
    // why the seeders spawn horses, cows and emitters before they save their owners.
    template <class T>
    void save(T& record, const fs::path& path)
    {
        number();
        archive out(widePath(path), FILE_WRITE);
        record.save(out);
        out.close();
    }
};

// Built on the first call and never deleted, so its destructor does not run at exit and cannot
// meet globals that are already gone.
recordTown& town()
{
    static recordTown* t = new recordTown();
    return *t;
}

// Loads one record as the loader does: read, patch the references, let the
// record take them up. A record that throws is dropped as the loader drops it.
template <class T>
bool loadRecord(bytes input)
{
    const fs::path path = scratch("record.save", input);
    // Held only by this function: the loaded record is not spawned into the town and is destroyed
    // on return, so repeated inputs do not make the town grow.
    auto loaded = std::make_unique<T>();
    try {
        archive in(widePath(path), FILE_READ_LOOSE);
        town().prepare(in);
        loaded->load(in);
        // Comes after the whole record is read, when the saved indexes are known, and before
        // postLoad() or relink(), which work on the pointers it fills in. The archive is closed at
        // the end of the block, before either of them runs.
        in.resolveRefs();
    } catch (int) {
        // Only an int counts as the loader's refusal. Any other exception leaves the reader, so
        // the fuzzer gets to see it.
        return false;
    }
    // Entities finish with postLoad(). Other records, here the family, are relinked into the town,
    // which then points at an object about to be destroyed, so those links are cut before
    // returning.
    if constexpr (std::is_base_of_v<ent::base, T>) {
        loaded->postLoad();
    } else {
        loaded->relink();
        town().forgetFamily(loaded.get());
    }
    return true;
}

bool readCitizen(bytes input) { return loadRecord<ent::citizen>(input); }

// Saves one citizen as the town made it and one with a workplace, a home and a follower, so both
// null and set references are among the seeds.
void seedCitizen(const fs::path& folder)
{
    recordTown& t = town();
    ent::citizen& c = *t.people[0];
    t.save(c, folder / "settled");
    ent::citizen* worker = t.people[1];
    worker->m_pWorkplace = t.buildings[1];
    worker->m_pHome = t.buildings[0];
    worker->m_pFollower = t.people[2];
    t.save(*worker, folder / "worker");
    // The citizen belongs to the shared town. Links left on it would show up in whatever is saved
    // or loaded later in the process.
    worker->m_pWorkplace = nullptr;
    worker->m_pHome = nullptr;
    worker->m_pFollower = nullptr;
}

bool readFamily(bytes input) { return loadRecord<ent::family>(input); }

// Only the family points at the citizens and the house; their own links back are not set, so
// nothing in the town has to be undone afterwards. The fourth citizen appears as a parent without
// being a member.
void seedFamily(const fs::path& folder)
{
    recordTown& t = town();
    ent::family f;
    f.m_pHusband = t.people[0];
    f.m_pWife = t.people[1];
    f.m_aChildren = {t.people[2]};
    f.m_aMembers = {t.people[0], t.people[1], t.people[2]};
    f.m_aHusbandParents = {t.people[3]};
    f.m_pDwelling = t.buildings[0];
    f.m_iSurname = 2;
    f.m_flMoney = 50.0f;
    t.save(f, folder / "household");
}

// A tailor from before warm clothes (one request, one limit) and a smithy
// with the player's limits and its chimney.
void seedWorkshops(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_tailor tailor;
    tailor.m_aStockLimits.push(ent::resource{ent::resource::CLOTHES, 300, false, false});
    supply_request textile;
    textile.m_eType = ent::resource::TEXTILE;
    textile.m_flAmount = 500;
    tailor.m_aSupplyRequests.push(textile);
    t.save(tailor, folder / "tailor_before_warm_clothes");
    ent::building_smithy smithy;
    smithy.m_aStockLimits.push(ent::resource{ent::resource::NAIL, 800, false, false});
    smithy.m_aStockLimits.push(ent::resource{ent::resource::HORSESHOE, 20, false, false});
    // Spawned into the town so that it is in the entity list and gets an index when the smithy is
    // saved.
    smithy.m_pEmitter = t.h.spawn(new ent::particle_emitter());
    smithy.m_aResources.push(ent::resource{ent::resource::IRON, 40, false, false});
    t.save(smithy, folder / "smithy_with_chimney");
    // The smithy is destroyed on return while the emitter stays with the town, so the pointer is
    // dropped first.
    smithy.m_pEmitter = nullptr;
}

// A fishing dock with a boat, a move, an incoming slot and two batches
// drying, and a boatyard at its slip.
void seedPierKinds(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_fishery dock;
    // The three slots are each in a different state: occupied, relocating to node 2, and waiting
    // for a vehicle.
    dock.m_aVehicleSlots[0].m_pVehicle = t.people[0];
    dock.m_aVehicleSlots[1].m_bRelocating = true;
    dock.m_aVehicleSlots[1].m_pRelocationNode = t.nodes[2];
    dock.m_aVehicleSlots[2].m_bAwaitingVehicle = true;
    // Spreads the town's six nodes over both lists: 0, 1 and 2 become mooring nodes and 3, 4 and 5
    // shore nodes.
    for (int i : {0, 1, 2}) {
        dock.m_aMooringNodes.push(t.nodes[static_cast<std::size_t>(i)]);
        dock.m_aShoreNodes.push(t.nodes[static_cast<std::size_t>(i + 3)]);
    }
    dock.m_aDryingBatches.push(ent::dryingBatch{0.5f, 50.0f});
    dock.m_aDryingBatches.push(ent::dryingBatch{1.0f, 50.0f});
    dock.m_bOnlyDriedFish = true;
    t.save(dock, folder / "fishery_busy");
    ent::building_boatyard yard;
    yard.m_pLaunchNode = t.nodes[1];
    yard.m_pMooringNode = t.nodes[2];
    yard.m_bPreventiveRepairs = true;
    t.save(yard, folder / "boatyard_slip");
}

// The framework's record, and the same bytes as each kind whose own fields
// follow it.
bool readBuilding(bytes input)
{
    // Every kind reads the same bytes; a seed is of one kind.
    bool any = false;
    // Each call writes and opens the scratch file anew, so a kind starts at the first byte
    // whatever the one before it read. A kind that has a seeder below needs its line here, or its
    // seeds would be read as other kinds only.
    any = loadRecord<ent::building>(input) || any;
    any = loadRecord<ent::building_forestry>(input) || any;
    any = loadRecord<ent::building_tree_harvest>(input) || any;
    any = loadRecord<ent::building_tree_plant>(input) || any;
    any = loadRecord<ent::building_well>(input) || any;
    any = loadRecord<ent::building_thatchery>(input) || any;
    any = loadRecord<ent::building_charcoal_pile>(input) || any;
    any = loadRecord<ent::building_lime_kiln>(input) || any;
    any = loadRecord<ent::building_brickworks>(input) || any;
    any = loadRecord<ent::building_tannery>(input) || any;
    any = loadRecord<ent::building_distillery>(input) || any;
    any = loadRecord<ent::building_clay_pit>(input) || any;
    any = loadRecord<ent::building_finite_deposit_stone>(input) || any;
    any = loadRecord<ent::building_stone_mining_camp>(input) || any;
    any = loadRecord<ent::building_weaver>(input) || any;
    any = loadRecord<ent::building_tailor>(input) || any;
    any = loadRecord<ent::building_smithy>(input) || any;
    any = loadRecord<ent::building_saltworks>(input) || any;
    any = loadRecord<ent::building_windmill>(input) || any;
    any = loadRecord<ent::building_fulling_mill>(input) || any;
    any = loadRecord<ent::building_smeltery>(input) || any;
    any = loadRecord<ent::building_trading_post>(input) || any;
    any = loadRecord<ent::building_trading_dock>(input) || any;
    any = loadRecord<ent::building_fishery>(input) || any;
    any = loadRecord<ent::building_boatyard>(input) || any;
    any = loadRecord<ent::building_cowshed>(input) || any;
    any = loadRecord<ent::building_sheep_farm>(input) || any;
    any = loadRecord<ent::building_hay_dryer>(input) || any;
    any = loadRecord<ent::building_hay_barrack>(input) || any;
    any = loadRecord<ent::building_hay_barrack_big>(input) || any;
    return any;
}

// A forestry with a pair waiting, a felling site mid-fall and a reserved
// seedling of a planting area.
void seedForestryKinds(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_forestry forestry;
    forestry.m_pLogsNode = t.nodes[2];
    forestry.m_aIdleWorkers = {t.people[0], t.people[1]};
    t.save(forestry, folder / "forestry");
    ent::building_tree_harvest site;
    site.m_pFeller = t.people[0];
    site.m_pPartner = t.people[1];
    site.m_pFarNode = t.nodes[3];
    site.m_iTreeIndex = 0;
    // Chopping stands at 1 while the fall is at one half, a state that exists only between the two
    // steps of felling.
    site.m_flChopProgress = 1.0f;
    site.m_flFallProgress = 0.5f;
    t.save(site, folder / "felling_site");
    ent::building_tree_plant seedling;
    seedling.m_iTreeIndex = 0;
    seedling.m_bPlantingReserved = true;
    seedling.m_pOwner = t.buildings[2];
    t.save(seedling, folder / "seedling");
}

// A clay pit half dug with two diggers at work, a half-used deposit with a
// spot taken and a mining camp with a cart in its second slot.
void seedMiningKinds(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_clay_pit pit;
    // The last entry is null on purpose: it has to survive saving and loading as a reference to
    // nothing. The deposit's spots below do the same.
    pit.m_apDigPoints = {t.nodes[0], t.nodes[1], nullptr};
    pit.m_hole.m_flPitDepth = 0.4f;
    pit.m_aDigProgress.push(ent::digProgress{t.people[0], 0.25f});
    pit.m_aDigProgress.push(ent::digProgress{t.people[1], 0.5f});
    t.save(pit, folder / "clay_pit");
    ent::building_finite_deposit_stone deposit;
    deposit.m_iVariant = 2;
    deposit.m_apMiningSpots = {t.nodes[2], t.nodes[3], nullptr};
    // The flags mean free, not taken: with true, false, true it is the spot at index 1 that is
    // occupied.
    deposit.m_abSpotFree = {true, false, true};
    deposit.m_aResources.push(ent::resource{ent::resource::STONE, 420, false, false});
    t.save(deposit, folder / "stone_deposit");
    ent::building_stone_mining_camp camp;
    camp.m_pStonePileNode = t.nodes[4];
    camp.m_pLimestoneNode = t.nodes[5];
    t.save(camp, folder / "mining_camp");
}

// A saltworks with two horses at its wheel, one more on its way, brine in
// the collector and a death due.
void seedSaltworks(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_saltworks salt;
    // The horses with i = 0 and 1 go to the wheel, the one with i = 2 to the list of those on
    // their way.
    for (int i = 0; i < 3; ++i) {
        auto* horse = t.h.spawn(new ent::horse());
        (i < 2 ? salt.m_aWorkingAnimals : salt.m_aAnimalsOnTheWay).push(horse);
    }
    salt.m_bTurning = true;
    salt.m_bWheelTaskGiven = true;
    salt.m_flBrine = 0.45f;
    salt.m_flNextDeathTime = 900.0f;
    salt.m_aResources.push(ent::resource{ent::resource::SALT, 300, false, false});
    t.save(salt, folder / "saltworks_with_horses");
    // The horses live on in the town after the saltworks is destroyed, so the lists are emptied
    // before that.
    salt.m_aWorkingAnimals.clear();
    salt.m_aAnimalsOnTheWay.clear();
}

// A cowshed with a herd, a bought cow and one on its way; a shorn flock; a
// dryer mid-batch and both barracks.
void seedHerdKinds(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_cowshed shed;
    // One cow for each list: i = 0 is bought, i = 1 is in the herd, i = 2 is still coming.
    for (int i = 0; i < 3; ++i) {
        auto* c = t.h.spawn(new ent::cow());
        (i == 0 ? shed.m_aBoughtAnimals : i == 1 ? shed.m_aAnimals : shed.m_aIncomingAnimals).push(c);
    }
    shed.m_pPasture = t.buildings[1];
    shed.m_flShortageDeadline = 700.0f;
    t.save(shed, folder / "cowshed_herd");
    ent::building_sheep_farm farm;
    farm.m_aAnimals.push(t.h.spawn(new ent::sheep()));
    farm.m_bShorn = true;
    t.save(farm, folder / "sheep_farm_shorn");
    ent::building_hay_dryer dryer;
    // Only rack 1 is given a node, so the other racks are saved with what the constructor left
    // there.
    dryer.m_apRackNodes[1] = t.nodes[1];
    dryer.m_flDryingLeft = 0.5f;
    dryer.m_iNextRack = 3;
    t.save(dryer, folder / "hay_dryer_drying");
    ent::building_hay_barrack barrack;
    barrack.m_flRoofHeight = 20.0f;
    t.save(barrack, folder / "hay_barrack");
    ent::building_hay_barrack_big big;
    t.save(big, folder / "hay_barrack_big");
}

// A windmill turned to the wind with its turning walls, a fulling mill with
// its wheel running and a charged smeltery.
void seedMills(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_windmill mill;
    mill.m_bSailsSet = true;
    mill.m_flCapAngle = 40.0f;
    mill.m_flBatchProgress = 0.3f;
    mill.m_pTailNode = t.nodes[1];
    mill.m_aTurningWalls.push(t.walls[0]);
    t.save(mill, folder / "windmill_turned");
    // The wall is the town's; the list lets go of it before the mill is destroyed.
    mill.m_aTurningWalls.clear();
    ent::building_fulling_mill fulling;
    fulling.m_bWheelRunning = true;
    fulling.m_bBrake = false;
    t.save(fulling, folder / "fulling_mill_running");
    ent::building_smeltery smeltery;
    smeltery.m_pFurnaceNode = t.nodes[2];
    smeltery.m_flIron = 60.0f;
    smeltery.m_flIronOre = 400.0f;
    smeltery.m_flCharcoal = 300.0f;
    t.save(smeltery, folder / "smeltery_charged");
}

// A trading dock with export rows of both flags and its pier; the post's
// record is the head of the dock's.
void seedTradeKinds(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_trading_dock dock;
    dock.m_flWaitStart = 80.0f;
    // The two rows carry opposite flags, true and false against false and true, so each flag is
    // seen set and unset.
    dock.m_aExportList.push(ent::resource{ent::resource::WOOD, 300, true, false});
    dock.m_aExportList.push(ent::resource{ent::resource::APPLES, 50, false, true});
    dock.m_aExportNodes[0] = t.nodes[0];
    dock.m_aExportNodes[1] = t.nodes[1];
    dock.m_pWaterNode = t.nodes[2];
    dock.m_vPierWallStart = vec3(0, 0, 100);
    dock.m_vPierWallEnd = vec3(0, 0, -100);
    t.save(dock, folder / "trading_dock_exports");
}

// Writes the seeds for the kinds readBuilding() tries, into one folder, since one reader takes
// them all. The same building is saved twice, first without references and then with staff, nodes,
// a wall and a door.
void seedBuilding(const fs::path& folder)
{
    recordTown& t = town();
    ent::building b;
    t.save(b, folder / "plain");
    b.m_pManager = t.people[3];
    b.m_aWorkers.push(t.people[1]);
    for (int i : {0, 1, 2}) b.m_aNodes.push(t.nodes[static_cast<std::size_t>(i)]);
    b.m_aWalls.push(t.walls[0]);
    b.m_pEntrance = t.nodes[0];
    b.m_pDoor = t.doors[1];
    b.m_aResources.push(ent::resource{ent::resource::WOOD, 8, false, false});
    b.m_aTreesToRemove.push(3);
    t.save(b, folder / "staffed");
    // The building is destroyed at the end of the function while these workers, nodes and walls
    // remain in use by the town. With the lists empty its destruction cannot reach them.
    b.m_aWorkers.clear();
    b.m_aNodes.clear();
    b.m_aWalls.clear();

    ent::building_well well;
    well.m_pUser = t.people[2];
    well.m_bInUse = true;
    well.m_flSweepAngle = 30.0f;
    well.m_aResources.push(ent::resource{ent::resource::DRINKING_WATER, 640, false, false});
    t.save(well, folder / "well_in_use");
    ent::building_thatchery thatchery;
    // The gap in the middle tests that a null reference keeps its place, so the third point is not
    // moved up to the second. The two nodes used here also go into the building's node list below.
    thatchery.m_apReedPoints = {t.nodes[3], nullptr, t.nodes[5]};
    for (int i : {3, 5}) thatchery.m_aNodes.push(t.nodes[static_cast<std::size_t>(i)]);
    t.save(thatchery, folder / "thatchery");
    thatchery.m_aNodes.clear();
    ent::building_charcoal_pile pile;
    pile.m_iPhase = ent::building_charcoal_pile::BURNING;
    pile.m_flBurnProgress = 0.4f;
    t.save(pile, folder / "charcoal_pile_burning");
    ent::building_lime_kiln kiln;
    kiln.m_ePhase = ent::building_lime_kiln::GATHER_LIMESTONE_2;
    kiln.m_bActive = false;
    kiln.m_aResources.push(ent::resource{ent::resource::LIMESTONE, 1200, false, false});
    t.save(kiln, folder / "lime_kiln_layering");
    ent::building_brickworks brickworks;
    brickworks.m_iMaxBatches = 3;
    // One batch in work and one waiting. In this record the state is a field of its own, next to
    // the progress.
    brickworks.m_aBatches.push(ent::batch{0.5f, 500.0f, ent::batch::DRYING});
    brickworks.m_aBatches.push(ent::batch{0.0f, 500.0f, ent::batch::QUEUED});
    t.save(brickworks, folder / "brickworks_batches");
    seedWorkshops(folder);
    ent::building_tannery tannery;
    tannery.m_bTanLeather = false;
    tannery.m_aBatches.push(ent::tanneryBatch{ent::resource::SHEEPSKIN, 0.5f, 400.0f, 0.25f});
    // Here a waiting batch is marked by a special value in the field that otherwise holds the
    // progress: the first batch has 0.5 there, this one QUEUED. The distillery's batches follow
    // the same rule.
    tannery.m_aBatches.push(ent::tanneryBatch{ent::resource::LEATHER, batchWorks::QUEUED, 500.0f, 0.0f});
    t.save(tannery, folder / "tannery_batches");
    ent::building_distillery distillery;
    distillery.m_iFuelType = ent::resource::CHARCOAL;
    distillery.m_bQueueTaskPending = true;
    distillery.m_aBatches.push(ent::distilleryBatch{ent::resource::HORILKA, 0.5f, 500.0f, 1});
    distillery.m_aBatches.push(ent::distilleryBatch{ent::resource::HORILKA, batchWorks::QUEUED, 500.0f, 0});
    t.save(distillery, folder / "distillery_batches");
    seedMiningKinds(folder);
    seedForestryKinds(folder);
    seedSaltworks(folder);
    seedHerdKinds(folder);
    seedMills(folder);
    seedTradeKinds(folder);
    seedPierKinds(folder);
}

// One livestock reader for every kind: each kind reads the same bytes.
bool readLivestock(bytes input)
{
    // Every kind reads the same bytes; a seed is of one kind.
    bool any = false;
    // A seed is a valid record of one animal kind, but the other kinds read it too and may accept
    // it; true therefore says nothing about which kind the bytes were.
    any = loadRecord<ent::cow>(input) || any;
    any = loadRecord<ent::horse>(input) || any;
    any = loadRecord<ent::pig>(input) || any;
    any = loadRecord<ent::sheep>(input) || any;
    any = loadRecord<ent::chick>(input) || any;
    return any;
}

void seedLivestock(const fs::path& folder)
{
    recordTown& t = town();
    // The animal is spawned before it is saved, so it has an index in the town's list. It stays in
    // the town afterwards and is not deleted here.
    auto seed = [&](auto* animal, const char* name) {
        t.h.spawn(animal);
        t.save(*animal, folder / name);
    };
    seed(new ent::cow(), "cow");
    seed(new ent::horse(), "horse");
    seed(new ent::pig(), "pig");
    seed(new ent::sheep(), "sheep");
    seed(new ent::chick(), "chick");
}

// Fields and farms: one reader, each kind reading the same bytes.
// A stable with a horse in each list; a wagon shed with a wagon, an
// awaited slot and a horse on its way.
void seedHorseKinds(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_stable stable;
    // Goes through the addresses of the stable's three lists, so that each receives a new horse of
    // its own.
    for (chunk_array<ent::agent*>* list : {&stable.m_aBoughtHorses, &stable.m_aHorses, &stable.m_aIncomingAnimals})
        list->push(t.h.spawn(new ent::horse()));
    stable.m_flShortageDeadline = 300.0f;
    t.save(stable, folder / "stable_horses");
    ent::building_wagon_shed shed;
    shed.m_aVehicleSlots[0].m_pVehicle = t.h.spawn(new ent::horse_wagon());
    shed.m_aVehicleSlots[1].m_bAwaitingVehicle = true;
    shed.m_aIncomingAnimals.push(t.h.spawn(new ent::horse()));
    shed.m_flMinWagonFullness = 0.25f;
    t.save(shed, folder / "wagon_shed_wagons");
    // The stable and the shed are destroyed on return, the horses and the wagon are not, so the
    // lists and the slot give them up first.
    stable.m_aBoughtHorses.clear();
    stable.m_aHorses.clear();
    stable.m_aIncomingAnimals.clear();
    shed.m_aVehicleSlots[0].m_pVehicle = nullptr;
    shed.m_aIncomingAnimals.clear();
}

bool readFarming(bytes input)
{
    // Every kind reads the same bytes; a seed is of one kind.
    bool any = false;
    // The field and farm kinds have a reader and a seed folder apart from the other buildings; a
    // new kind needs a line here as well as a seed.
    any = loadRecord<ent::building_grain_field>(input) || any;
    any = loadRecord<ent::building_grain_farm>(input) || any;
    any = loadRecord<ent::building_orchard>(input) || any;
    any = loadRecord<ent::building_hopyard>(input) || any;
    any = loadRecord<ent::building_pigsty>(input) || any;
    any = loadRecord<ent::building_chick_farm>(input) || any;
    any = loadRecord<ent::building_slaughterhouse>(input) || any;
    any = loadRecord<ent::building_stable>(input) || any;
    any = loadRecord<ent::building_wagon_shed>(input) || any;
    return any;
}

void seedFarming(const fs::path& folder)
{
    recordTown& t = town();
    ent::building_grain_field field;
    field.m_aRotation = {6, 7, 13};
    for (int i = 0; i < 3; ++i) field.m_aCropInstances.push(fieldInstance{vec3(float(i), 1.0f, 2.0f)});
    field.m_iPlantCount = 3;
    // One work unit of three path points. The third names plant 2, the last valid index when the
    // field has 3 plants.
    field.m_aWorkUnits.resize(1);
    for (int i = 0; i < 3; ++i) field.m_aWorkUnits[0].push(pathPoint{vec3(float(i), 0.0f, 2.0f)});
    field.m_aWorkUnits[0][2].m_iPlant = 2;
    field.m_aPloughPath.push(pathPoint{vec3(1.0f, 0.0f, 1.0f)});
    field.m_aPlowedRowLengths.push(40.0f);
    field.m_iFirstPlowedLink = 0;
    field.m_aOutline2D.push(vec2(1.0f, 2.0f));
    field.m_pCowshed = t.buildings[0];
    t.save(field, folder / "field");
    ent::building_grain_farm farm;
    farm.m_aHarvestStacks.push(t.buildings[1]);
    farm.m_aVehicleSlots[1].m_bRelocating = true;
    farm.m_aVehicleSlots[1].m_pRelocationNode = t.nodes[2];
    farm.m_aIncomingAnimals.push(t.people[0]);
    farm.m_flShortageDeadline = 100.0f;
    t.save(farm, folder / "farm");
    // Yards with their four corners, an orchard with trees and a hopyard with plants.
    const chunk_array<vec3> corners = {vec3(-140, 0, 140), vec3(-140, 0, -140), vec3(140, 0, -140), vec3(140, 0, 140)};
    ent::building_orchard orchard;
    orchard.m_aAreaPolygon = corners;
    // The same four corners as the polygon, in the same order but without the height: (-140, 0,
    // 140) becomes (-140, 140). The hopyard below reuses both lists.
    orchard.m_aCornerPoints = {vec2(-140, 140), vec2(-140, -140), vec2(140, -140), vec2(140, 140)};
    orchard.m_iTreeKind = ent::building_orchard::APPLE;
    orchard.m_aTreeIndexes = {0, 3};
    t.save(orchard, folder / "orchard");
    ent::building_hopyard hops;
    hops.m_aAreaPolygon = corners;
    hops.m_aCornerPoints = orchard.m_aCornerPoints;
    for (int i = 0; i < 3; ++i) hops.m_aPlants.push(ent::hopPlant{vec3(float(i), 0.0f, 2.0f), 0.95f});
    t.save(hops, folder / "hopyard");
    ent::building_pigsty pen;
    pen.m_aPigs.push(t.h.spawn(new ent::pig()));
    pen.m_aIncomingAnimals.push(t.h.spawn(new ent::pig()));
    pen.m_iPigsOrdered = 2;
    pen.m_flShortageDeadline = 300.0f;
    t.save(pen, folder / "pigsty");
    ent::building_chick_farm coop;
    coop.m_aChickens.push(t.h.spawn(new ent::chick()));
    coop.m_pRelocationTarget = t.buildings[0];
    coop.m_iRelocateAdults = 1;
    coop.m_flNextLayTime = 50.0f;
    t.save(coop, folder / "chick_farm");
    ent::building_slaughterhouse slaughterhouse;
    slaughterhouse.m_bTakeHorses = true;
    t.save(slaughterhouse, folder / "slaughterhouse");
    seedHorseKinds(folder);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Whole saved games

// The picture is a megabyte of the file that the loader skips with one
// seek: fed whole, the fuzzer would spend itself on it. Its inputs are saves
// without it, and the file read has it back as a hole of the same size.
constexpr std::size_t kSavePictureBytes = 512 * 512 * 4;

// Where the picture starts: after the "version" tag, the version, the level
// name and the population. The whole input when its header ends early.
std::size_t savedPictureOffset(bytes input)
{
    // Never exceeds the input size, since it moves forward only after a check. That is why
    // input.size() - at cannot wrap around below zero in the helpers.
    std::size_t at = 0;
    const auto skipInt = [&] {
        if (input.size() - at < 4) return false;
        at += 4;
        return true;
    };
    const auto skipString = [&] {
        if (input.size() - at < 4) return false;
        // Copied out with memcpy because the length may lie at an unaligned offset.
        std::uint32_t n = 0;
        std::memcpy(&n, input.data() + at, 4);
        // The length is the input's and may be up to 4294967295, so it is compared with what
        // remains after the length word and is not added to the position first. The four bytes are
        // known to exist from the check above.
        if (n > input.size() - at - 4) return false;
        at += 4 + n;
        return true;
    };
    // The four skips follow the order of the header. With a 7-byte tag and a 7-byte level name the
    // position goes 11, 15, 26, 30, so the picture starts at byte 30. The || chain stops at the
    // first field that does not fit.
    if (!skipString() || !skipInt() || !skipString() || !skipInt()) return input.size();
    return at;
}

// Reads the file into a staged game as the loader's first pass does; the
// world is touched only by a file that reads through, which the loader then
// installs.
bool readSavedGame(bytes input)
{
    // Called only for its side effect: the shared town and its map view exist before a save is
    // read.
    town();
    enterFuzzFolder();
    const fs::path path = fs::current_path() / "fuzz.save";
    {
        // The inner block closes the stream, and with that flushes it, before the archive opens
        // the same file.
        const std::size_t picture = savedPictureOffset(input);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(picture));
        // False when the header was cut short or nothing follows it; then no hole is made and the
        // loader meets the end of the file right there.
        if (picture < input.size()) {
            // Moves past the end and lets the next write create the gap, which reads as zeros.
            // With the picture at byte 30 the rest goes to 30 + 1048576 = 1048606.
            out.seekp(static_cast<std::streamoff>(picture + kSavePictureBytes));
            out.write(reinterpret_cast<const char*>(input.data() + picture),
                      static_cast<std::streamsize>(input.size() - picture));
        }
    }
    archive ar(widePath(path), FILE_READ_LOOSE);
    saved::stagedGame staged;
    str error;
    return saved::readSavedGame(ar, staged, error);
}

// A small town of real kinds (the record town's buildings are of none),
// with workers, a family and a piece of graph, saved whole by the game's
// writer as a level06 game.
void saveSmallTown(const fs::path& saved, int version)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_sMapLevel = str("level06");
    for (int i = 0; i < 6; ++i) h.addNode(vec3(float(i) * 10, 0, 0));
    h.addWall(vec3(0, 0, 0), vec3(0, 0, 5));
    std::vector<ent::building*> kinds;
    kinds.push_back(h.spawn(new ent::building_well()));
    kinds.push_back(h.spawn(new ent::building_thatchery()));
    kinds.push_back(h.spawn(new ent::building_charcoal_pile()));
    kinds.push_back(h.spawn(new ent::building_lime_kiln()));
    kinds.push_back(h.spawn(new ent::building_smithy()));
    kinds.push_back(h.spawn(new ent::building_tannery()));
    std::vector<ent::citizen*> people;
    for (int i = 0; i < 4; ++i) people.push_back(h.spawn(new ent::citizen()));
    // Staff is linked from both sides, the citizen to the workplace and the building to its
    // worker, as a whole save holds both records. Citizens 0 and 1 work, 2 and 3 form the family.
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<std::size_t>(i);
        people[at]->m_pWorkplace = kinds[at];
        kinds[at]->m_aWorkers.push(people[at]);
    }
    kinds[0]->m_aResources.push(ent::resource{ent::resource::DRINKING_WATER, 640, false, false});
    auto* household = new ent::family();
    household->m_pHusband = people[2];
    household->m_pWife = people[3];
    household->m_aMembers = {people[2], people[3]};
    household->m_flMoney = 50.0f;
    for (ent::citizen* c : {people[2], people[3]}) c->m_pFamily = household;
    // The family goes into the world's list, since the writer is given the world alone; a family
    // outside the list would not be part of the save.
    w.m_aFamilies.push(household);
    saveOptions options;
    options.m_iVersion = version;
    // Only the file name is passed: the file ends up in the "save" folder under gUserDirectory.
    // The callers therefore point that global at the scratch folder and create the folder before
    // they call.
    writeSavedGame(w, widePath(saved.filename()), options);
}

// The small town in this build's layout and in the older ones the loader
// brings up to date; each without its picture, which the reader puts back.
void seedSavedGame(const fs::path& folder)
{
    enterFuzzFolder();
    // The user directory is a global of the game, so it is kept here and put back at the end;
    // otherwise later code in the process would write to the scratch folder.
    const wstr previousUser = gUserDirectory;
    gUserDirectory = widePath(fs::current_path());
    const fs::path saved = fs::current_path() / "save" / "seed.save";
    fs::create_directories(saved.parent_path());
    fs::create_directories(folder);
    for (const int version : {SAVE_VERSION, 470, 450, 420, 349, 300}) {
        saveSmallTown(saved, version);
        std::ifstream in(saved, std::ios::binary);
        const std::vector<std::uint8_t> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t picture = savedPictureOffset(whole);
        // A file too short to hold header and picture has nothing that can be cut out, and the
        // subtraction of iterators below would run past its end, so that version gets no seed.
        if (whole.size() < picture + kSavePictureBytes) continue;
        std::vector<std::uint8_t> body(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(picture));
        // Joins what comes after the picture directly to the header. readSavedGame() finds the
        // same offset in the shortened file, because it depends on the header alone, and opens the
        // gap again.
        body.insert(body.end(), whole.begin() + static_cast<std::ptrdiff_t>(picture + kSavePictureBytes), whole.end());
        writeFileBytes(folder / ("town_" + std::to_string(version) + ".save"), body);
    }
    gUserDirectory = previousUser;
}

// ---------------------------------------------------------------------------
// The header the load list reads of every save in the save folder

// Reads the header and writes its row's game time as the list does.
bool readSaveHeaderRow(bytes input)
{
    const fs::path path = scratch("fuzz_header.save", input);
    const saveHeader header = readSaveHeader(widePath(path), true);
    // Versions below the first one listed are rejected before their game time is formatted.
    if (header.iVersion < kFirstListedVersion) return false;
    // The text is dropped; the call is made because the number comes from the input and the
    // formatting has to cope with whatever value it holds.
    gameTimeText(header.flGameTime);
    return true;
}

// The list reads the start of whole saves, picture and all.
void seedSaveHeader(const fs::path& folder)
{
    enterFuzzFolder();
    const wstr previousUser = gUserDirectory;
    gUserDirectory = widePath(fs::current_path());
    const fs::path saved = fs::current_path() / "save" / "seed.save";
    fs::create_directories(saved.parent_path());
    // One version is enough here, and the file is copied whole, because readSaveHeaderRow() passes
    // its input on unchanged and adds no picture.
    saveSmallTown(saved, SAVE_VERSION);
    gUserDirectory = previousUser;
    fs::create_directories(folder);
    fs::copy_file(saved, folder / "town.save", fs::copy_options::overwrite_existing);
}

// ---------------------------------------------------------------------------
// The road segment mesh of the texture map

bool readRoadSegment(bytes input)
{
    roadSegmentMesh mesh;
    std::string error;
    return parseRoadSegment(input.data(), input.size(), mesh, error);
}

// The segment as the content generator writes it.
void seedRoadSegment(const fs::path& folder)
{
    writeFileBytes(folder / "road_segment.tst", content::roadSegmentBytes());
}

// ---------------------------------------------------------------------------
// The world map's block of a saved game

// The block's layout changed with the format: the first byte of an input
// picks the version it is read as, so the older layouts the loader still
// reads are fuzzed too.
constexpr std::int32_t kWorldMapLayouts[] = {
    300, V_WORLD_MAP_LISTS, V_WORLD_MAP_RIVER, V_WORLD_MAP_TOWN_COUNT, V_WORLD_MAP_AMOUNTS, SAVE_VERSION};
// The order of the table is part of the input format: an input stores a position in its first
// byte. Inserting or reordering entries changes the version under which existing inputs are read.
constexpr std::size_t kWorldMapLayoutCount = std::size(kWorldMapLayouts);

bool readWorldMap(bytes input)
{
    // Without a first byte there is no layout to pick, and subspan(1) needs at least one byte.
    if (input.empty()) return false;
    const fs::path path = scratch("fuzz_world_map.block", input.subspan(1));
    archive in(widePath(path), FILE_READ_LOOSE);
    // The block on its own carries no version, so it is set by hand before the read. The remainder
    // makes any byte usable: with six layouts, 7 picks entry 1.
    in.m_iVersion = kWorldMapLayouts[input[0] % kWorldMapLayoutCount];
    chunk_array<ent::base*> noEntities;
    // The block is read without a town around it, so entity references are resolved against an
    // empty list.
    in.setEntList(&noEntities);
    worldMapBlock block;
    str error;
    try {
        readWorldMapBlock(in, block, error);
        in.resolveRefs();
    } catch (int) {
        return false;
    }
    // Stricter than the other readers: besides a read without error, the block must use up the
    // input, so trailing bytes reject it.
    return error.isEmpty() && in.atEnd();
}

// A deal of cows with its caravan and a messenger, and a town record, in
// every layout.
void seedWorldMap(const fs::path& folder)
{
    fs::create_directories(folder);
    deal cows;
    cows.m_iTown = 2;
    cows.m_iResource = ent::resource::COW;
    cows.m_iAmount = 2;
    ent::resource cow;
    cow.m_eType = ent::resource::COW;
    cow.m_flAmount = 2;
    cows.m_aItems.push(cow);
    worldMapBlock block;
    // The deal is a local variable, so the block must not take it for its own and delete it.
    block.m_bOwnsDeals = false;
    block.m_aDeals.push(&cows);
    // Deals are numbered before writing because the caravan refers to one of them, and a pointer
    // can only be stored as a number.
    numberDealsForSave(block.m_aDeals);
    block.m_aMessengers.push({1, 0.5f, true, nullptr, nullptr});
    block.m_aCaravans.push({2, 0.25f, false, &cows, nullptr});
    worldMapTownRecord town;
    town.m_iContactState = 2;
    town.m_aOffers.push(cow);
    town.m_aYearlyOffers.push(cow);
    block.m_aTowns.push(town);
    for (std::size_t layout = 0; layout < kWorldMapLayoutCount; ++layout) {
        // An intermediate file without the leading layout byte. It lies in the seed folder, so it
        // is removed once it has been read back, or it would pass for a seed.
        const fs::path written = folder / "written.block";
        {
            archive out(widePath(written), FILE_WRITE);
            out.m_iVersion = kWorldMapLayouts[layout];
            writeWorldMapBlock(out, block);
            out.close();
        }
        std::ifstream in(written, std::ios::binary);
        // Puts the table position in front of the block, the counterpart of what readWorldMap()
        // takes off. It is below the table's size, so the remainder there gives it back unchanged.
        std::vector<std::uint8_t> input{static_cast<std::uint8_t>(layout)};
        input.insert(input.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        in.close();
        fs::remove(written);
        writeFileBytes(folder / ("deal_" + std::to_string(kWorldMapLayouts[layout]) + ".block"), input);
    }
}

// Kept in a function of its own because the exit handler, a lambda that can capture nothing, needs
// the path too.
fs::path& folderPath()
{
    static fs::path path;
    return path;
}

} // namespace

// The first call creates the folder and registers its removal; later calls only return to it if
// the current directory has changed since, as it does while an archive is being packed.
void enterFuzzFolder()
{
    static const fs::path folder = [] {
        std::random_device seed;
        // Fetched before std::atexit is called. Statics and exit handlers are undone in reverse
        // order, so the handler runs while this path still exists. The static folder is destroyed
        // earlier, which is why the handler does not use it.
        fs::path& path = folderPath();
        // The process id and a random number keep fuzzers running side by side, and leftovers of a
        // killed run whose id is used again, out of each other's folders.
        path = fs::temp_directory_path() / ("vadrel_fuzz_" + std::to_string(::getpid()) + "_" + std::to_string(seed()));
        fs::create_directories(path / "models");
        // Gone with the process, so fuzz runs and test runs leave nothing.
        std::atexit([] {
            // The overloads with an error code are used because an exception that leaves an exit
            // handler ends the process with std::terminate. The current directory is moved out
            // first, so the folder being deleted is not in use.
            std::error_code ignored;
            fs::current_path(fs::temp_directory_path(), ignored);
            fs::remove_all(folderPath(), ignored);
        });
        return path;
    }();
    if (fs::current_path() != folder) fs::current_path(folder);
}

const std::vector<fuzzReader>& fuzzReaders()
{
    // Built once and not changed afterwards, so pointers to its entries stay valid. A new format
    // needs an entry here, since the lookup below searches nothing else.
    static const std::vector<fuzzReader> readers = {
        {"settings", readSettings, seedSettings},
        {"archive", readArchive, seedArchive},
        {"model", readModel, seedModel},
        {"animation", readAnimation, seedAnimation},
        {"skeleton", readSkeleton, seedSkeleton},
        {"points", readPoints, seedPoints},
        {"level", readLevel, seedLevel},
        {"png", readPngImage, seedPng},
        {"name_table", readNameTable, seedNameTable},
        {"cursor", readCursor, seedCursor},
        {"wav", readWav, seedWav},
        {"ogg", readOgg, seedOgg},
        {"user_dirs", readUserDirs, seedUserDirs},
        {"citizen", readCitizen, seedCitizen},
        {"family", readFamily, seedFamily},
        {"building", readBuilding, seedBuilding},
        {"livestock", readLivestock, seedLivestock},
        {"farming", readFarming, seedFarming},
        {"saved_game", readSavedGame, seedSavedGame},
        {"save_header", readSaveHeaderRow, seedSaveHeader},
        {"road_segment", readRoadSegment, seedRoadSegment},
        {"world_map", readWorldMap, seedWorldMap},
    };
    return readers;
}

// Returns a pointer into the static table, which the caller must not free, or nullptr for an
// unknown name. The match is exact, and with two equal names the first would win.
const fuzzReader* findFuzzReader(const std::string& name)
{
    for (const fuzzReader& reader : fuzzReaders())
        if (name == reader.name) return &reader;
    return nullptr;
}
