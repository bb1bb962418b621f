#pragma once
// Whether the attack button is held: the pointers that went down on it and have not gone up,
// wherever they are now. A press counts whatever the time scale, so one made while the game is
// frozen (the timed pause of a new wave) repeats once time runs; the last release, on the button
// or off it, ends the hold.

#include <vector>

namespace game {

class AttackHold {
public:
    /// Pointer `pointer` went down on the button; a second down of a held pointer changes nothing.
    void press(int pointer);
    /// Pointer `pointer` went up, wherever it is; true when it was the last one holding.
    bool release(int pointer);
    /// True while any pointer that went down on the button is still down.
    bool held() const { return !pointers_.empty(); }

private:
    std::vector<int> pointers_;
};

} // namespace game
