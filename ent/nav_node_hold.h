#pragma once
// A path question's hold on a navigation node. While any hold names a node,
// the navigation thread keeps a delete of it waiting, so the question's
// owner and the path worker that answers it may read the node on any
// thread. Copies hold too; setting another node or null lets go of the one
// held before. These holds are never saved (see NavNode::_iSearchHolds).

struct NavNode;

class navNodeHold {
public:
    navNodeHold() = default;
    // Implicit, so a hold is set from a plain node as a pointer would be.
    navNodeHold(NavNode* node);
    navNodeHold(const navNodeHold& other);
    navNodeHold(navNodeHold&& other) noexcept;
    ~navNodeHold();

    navNodeHold& operator=(NavNode* node);
    navNodeHold& operator=(const navNodeHold& other);
    navNodeHold& operator=(navNodeHold&& other) noexcept;

    NavNode* get() const { return m_pNode; }
    operator NavNode*() const { return m_pNode; }
    NavNode* operator->() const { return m_pNode; }

private:
    NavNode* m_pNode = nullptr;
};
