/*
 * Translates layer numbers into face part records and file names by walking a table of counted
 * groups. The position of a group in that table fixes the numbers of its layers, so inserting a
 * row or changing a count renumbers all layers after it. Names built from a layer and from a
 * record follow the same pattern and have to stay alike, since both refer to the same drawings.
 */
#include "render/face_parts.h"

#include "core/file.h"

namespace {

// In the order of the face part kinds.
const char* const kKindNames[facePart::KIND_COUNT] = {"neck", "head",      "hair",     "eyes",    "nose",
                                                      "lips", "moustache", "wrinkles", "eyebrows"};

// One row stands for count consecutive layers that differ only in their variant, 0 to count - 1.
struct layerGroup {
    facePart::kind kind;
    bool male;
    int age;
    int count;
};

// The drawings in layer order: kinds by name, women before men, ages in the
// order their names sort.
const layerGroup kGroups[] = {
    {facePart::EYEBROWS, false, 25, 10}, {facePart::EYEBROWS, true, 25, 10}, {facePart::EYES, false, 14, 3},
    {facePart::EYES, false, 2, 3},       {facePart::EYES, false, 25, 10},    {facePart::EYES, true, 0, 2},
    {facePart::EYES, true, 14, 3},       {facePart::EYES, true, 2, 3},       {facePart::EYES, true, 25, 10},
    {facePart::HAIR, false, 14, 3},      {facePart::HAIR, false, 2, 3},      {facePart::HAIR, false, 25, 19},
    {facePart::HAIR, true, 0, 2},        {facePart::HAIR, true, 14, 3},      {facePart::HAIR, true, 2, 3},
    {facePart::HAIR, true, 25, 16},      {facePart::HEAD, false, 14, 3},     {facePart::HEAD, false, 2, 3},
    {facePart::HEAD, false, 25, 13},     {facePart::HEAD, true, 0, 2},       {facePart::HEAD, true, 14, 3},
    {facePart::HEAD, true, 2, 3},        {facePart::HEAD, true, 25, 13},     {facePart::LIPS, false, 14, 3},
    {facePart::LIPS, false, 2, 3},       {facePart::LIPS, false, 25, 10},    {facePart::LIPS, true, 0, 2},
    {facePart::LIPS, true, 14, 3},       {facePart::LIPS, true, 2, 3},       {facePart::LIPS, true, 25, 10},
    {facePart::MOUSTACHE, true, 0, 18},  {facePart::NECK, false, 25, 10},    {facePart::NECK, true, 25, 10},
    {facePart::NOSE, false, 14, 3},      {facePart::NOSE, false, 2, 3},      {facePart::NOSE, false, 25, 10},
    {facePart::NOSE, true, 0, 2},        {facePart::NOSE, true, 14, 3},      {facePart::NOSE, true, 2, 3},
    {facePart::NOSE, true, 25, 10},      {facePart::WRINKLES, false, 35, 3}, {facePart::WRINKLES, true, 35, 2},
};

// The record of a layer; false outside the table.
bool layerRecord(int layer, facePart& record)
{
    // A negative number would otherwise pass the first comparison below and become a negative
    // variant.
    if (layer < 0) return false;
    for (const layerGroup& g : kGroups) {
        // What is left of the number after the earlier groups is the variant. Layer 30 drops by
        // 10, 10, 3 and 3 to 4, which fits the fifth group: eyes-female-25-4.
        if (layer < g.count) {
            record.m_iKind = g.kind;
            record.m_bMale = g.male;
            record.m_iAge = g.age;
            record.m_iVariant = layer;
            return true;
        }
        layer -= g.count;
    }
    return false;
}

} // namespace

std::string faceLayerName(int layer)
{
    facePart r;
    if (!layerRecord(layer, r)) return {};
    return std::string(kKindNames[r.m_iKind]) + (r.m_bMale ? "-male-" : "-female-") + std::to_string(r.m_iAge) + "-" +
           std::to_string(r.m_iVariant);
}

std::string facePartName(const facePart& part)
{
    // The kind indexes kKindNames and so must be in range. Age and variant are written as they
    // are, so a name can come out for which no layer exists.
    if (part.m_iKind < 0 || part.m_iKind >= facePart::KIND_COUNT) return {};
    return std::string(kKindNames[part.m_iKind]) + (part.m_bMale ? "-male-" : "-female-") +
           std::to_string(part.m_iAge) + "-" + std::to_string(part.m_iVariant);
}

void fillFacePartTable(chunk_array<facePart>& parts, const std::function<bool(const std::string&)>& present)
{
    for (int layer = 0; layer < FACE_LAYER_COUNT; ++layer) {
        facePart record;
        // The result can go unchecked because the counts in kGroups add up to exactly 254;
        // FACE_LAYER_COUNT has to follow any change to them.
        layerRecord(layer, record);
        // Missing drawings leave no gap, so an index into parts is not a layer number: without
        // layer 0, an empty table starts with the record of layer 1.
        if (present("models/faces/" + faceLayerName(layer) + ".png")) parts.push(record);
    }
}

bool faceDrawingPresent(const std::string& path)
{
    // Opening is the whole test; the contents are not read, so a damaged image still counts as
    // present.
    file in(wstr(path.c_str()), FILE_READ);
    return in.isOpen();
}
