/*
 * Numbers the world's entities and nodes by their place in its lists, lets the caller's function
 * write through a real archive at the chosen version, and returns the scratch file's bytes once
 * the archive is closed.
 */
#include "tests/support/record_layout.h"

#include <fstream>
#include <iterator>

#include "core/utf.h"
#include "ent/base.h"
#include "ent/nav_node.h"
#include "tests/support/temp_path.h"
#include "world/map_view.h"

std::vector<char> savedRecordBytes(uiMapView& w, const std::filesystem::path& scratch, int32_t version,
                                   const std::function<void(archive&)>& save)
{
    for (int i = 0; i < w.m_aEnts.size(); ++i) w.m_aEnts[i]->m_iSaveIndex = i;
    for (int i = 0; i < w.m_aNodes.size(); ++i) w.m_aNodes[i]->iSaveIndex = i;
    {
        archive ar(utf8ToWide(str(scratch.string().c_str())), FILE_WRITE);
        ar.m_iVersion = version;
        save(ar);
        ar.close();
    }
    return fileBytesOf(scratch.string());
}
