#pragma once
// The navigation thread and the path workers slowed down as on a machine too
// busy for them: a sleep of a few milliseconds, different every time, before
// every path answer and every change to the graph. A town that hangs on how
// fast its threads ran grows differently under it.

struct worldState;

// A random 0 to 3 ms, from a generator of its own: the game's sequence never
// sees it.
void sleepAFewMilliseconds();

// Slows the world's threads while it stands.
class slowedNavThreads {
public:
    explicit slowedNavThreads(worldState& world);
    ~slowedNavThreads();
    slowedNavThreads(const slowedNavThreads&) = delete;
    slowedNavThreads& operator=(const slowedNavThreads&) = delete;

private:
    worldState& m_world;
};
