#pragma once

// Real seconds as the world counts them: what sound timers, the autosave and
// the pacing of the delivery scans measure, as opposed to the game clock.
// The simulation reads real time only here. The running game answers from
// the program clock; tests and benchmarks count the frames they ran, so that
// a run replays the same whatever the machine's load.
class worldClock {
public:
    virtual ~worldClock() = default;

    virtual double realSeconds() const = 0;
    // The world has run one more frame of this many real seconds.
    virtual void advance(double frameSeconds) = 0;
    // A level starts or a game is loaded.
    virtual void restart() = 0;
};

// The running game's: the program clock (the performance counter), which
// runs on by itself.
class programClock final : public worldClock {
public:
    double realSeconds() const override;
    void advance(double) override {}
    void restart() override {}
};

// The frames run so far times their length, from 0 when the level started
// or the game was loaded: a game loaded twice runs the same both times,
// whatever ran before it.
class frameClock final : public worldClock {
public:
    double realSeconds() const override { return m_dSeconds; }
    void advance(double frameSeconds) override { m_dSeconds += frameSeconds; }
    void restart() override { m_dSeconds = 0.0; }

    double m_dSeconds = 0.0;
};
