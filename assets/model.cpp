/*
 * Creates a model record from its index range and names; other members keep their defaults.
 */
#include "assets/model.h"

model::model(const int& firstIndex, const int& baseVertex, const int& indexCount, const str& textureName,
             const str& fileName)
    : m_iFirstIndex(firstIndex), m_iBaseVertex(baseVertex), m_iIndexCount(indexCount), m_sName(fileName),
      m_sTexture(textureName)
{
}
