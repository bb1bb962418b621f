#include "platform/input/input.hpp"

#include <algorithm>

namespace gw {

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setAxis(const std::string& name, float value) {
    // std::clamp passes NaN through; a NaN axis would poison every position it moves.
    axes_[name] = value == value ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

} // namespace gw
