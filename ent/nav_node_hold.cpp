#include "ent/nav_node_hold.h"

#include <utility>

#include "ent/nav_node.h"

navNodeHold::navNodeHold(NavNode* node) : m_pNode(node)
{
    if (m_pNode) m_pNode->addSearchHold();
}

navNodeHold::navNodeHold(const navNodeHold& other) : navNodeHold(other.m_pNode) {}

navNodeHold::navNodeHold(navNodeHold&& other) noexcept : m_pNode(std::exchange(other.m_pNode, nullptr)) {}

navNodeHold::~navNodeHold()
{
    if (m_pNode) m_pNode->releaseSearchHold();
}

navNodeHold& navNodeHold::operator=(NavNode* node)
{
    // The new node is taken before the old one goes, so setting the node
    // already held never lets its count touch zero.
    if (node) node->addSearchHold();
    if (m_pNode) m_pNode->releaseSearchHold();
    m_pNode = node;
    return *this;
}

navNodeHold& navNodeHold::operator=(const navNodeHold& other) { return *this = other.m_pNode; }

navNodeHold& navNodeHold::operator=(navNodeHold&& other) noexcept
{
    if (this == &other) return *this;
    if (m_pNode) m_pNode->releaseSearchHold();
    m_pNode = std::exchange(other.m_pNode, nullptr);
    return *this;
}
