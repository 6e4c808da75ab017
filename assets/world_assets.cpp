/*
 * Frees the models and point lists it owns and finds them by name with a linear search that
 * returns the first match.
 */
#include "assets/world_assets.h"

worldAssets::~worldAssets()
{
    for (int i = 0; i < m_aModels.size(); ++i) delete m_aModels[i];
    for (int i = 0; i < m_aPointLists.size(); ++i) delete m_aPointLists[i];
}

// The index doubles as the model handle, so models must not be reordered while handles are in use.
int worldAssets::getModelIndex(const str& name) const
{
    for (int i = 0; i < m_aModels.size(); ++i)
        if (m_aModels[i]->m_sName == name) return i;
    return -1;
}

int worldAssets::findPointListIndex(const str& name) const
{
    for (int i = 0; i < m_aPointLists.size(); ++i)
        if (m_aPointLists[i]->m_sName == name) return i;
    return -1;
}
