#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/utf.h"
#include "tests/core/temp_folder.h"
#include "tests/support/headless_world.h"

// A world a town building's record is written from and read back into: its
// entities and nodes are numbered as the saver numbers them, and a record is
// read against the same lists.
struct townRecordRoom {
    headlessWorld hw;
    tempFolder folder;
    int written = 0;

    void number()
    {
        uiMapView& w = hw.world();
        for (int i = 0; i < w.m_aEnts.size(); ++i)
            w.m_aEnts[i]->m_iSaveIndex = i;
        for (int i = 0; i < w.m_aNodes.size(); ++i)
            w.m_aNodes[i]->iSaveIndex = i;
    }

    std::filesystem::path nextPath() { return folder / ("record" + std::to_string(written++) + ".bin"); }

    static std::vector<char> bytesOf(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<char> save(ent::building& b)
    {
        number();
        const std::filesystem::path path = nextPath();
        {
            archive out(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
            b.save(out);
            out.close();
        }
        return bytesOf(path);
    }

    // Reads the record into a new object of the class; it is then set up as
    // a loaded building is (init after the references resolve).
    template <class T>
    T* load(const std::vector<char>& bytes)
    {
        const std::filesystem::path path = nextPath();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        auto* loaded = new T();
        archive in(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
        in.setEntList(&hw.world().m_aEnts);
        in.m_nodeRefs.setList(&hw.world().m_aNodes);
        try {
            loaded->load(in);
            in.resolveRefs();
        } catch (...) {
            delete loaded;
            throw;
        }
        loaded->m_bRestored = true;
        loaded->init();
        hw.world().m_aNewEnts.push(loaded);
        hw.world().mergeNewEntities();
        return loaded;
    }
};
