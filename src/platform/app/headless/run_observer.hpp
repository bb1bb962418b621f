#pragma once
// What watches a headless run and writes its summary (the game's run summary).

#include <iosfwd>

namespace gw {

class Engine;

/// Watches a run (through the event trace) and writes a summary at its end.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void attach(Engine& engine) = 0;
    virtual void summary(Engine& engine, std::ostream& out) = 0;
    /// True once the run has nothing more to show (the game is over); --until-game-over stops then.
    virtual bool finished() const { return false; }
};

} // namespace gw
