#include "hero/AttackHold.hpp"

#include <algorithm>

namespace game {

void AttackHold::press(int pointer) {
    if (std::find(pointers_.begin(), pointers_.end(), pointer) == pointers_.end()) pointers_.push_back(pointer);
}

bool AttackHold::release(int pointer) {
    const auto it = std::find(pointers_.begin(), pointers_.end(), pointer);
    // An up the button never saw go down (held before the scene began) lets go of nothing.
    if (it == pointers_.end()) return false;
    pointers_.erase(it);
    return pointers_.empty();
}

} // namespace game
