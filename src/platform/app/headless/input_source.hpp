#pragma once
// What a headless run asks for input each frame (the autoplay bot).

#include "platform/app/headless/input_script.hpp"

#include <vector>

namespace gw {

class Engine;

/// Decides input each frame (the autoplay bot): actions to apply before the frame runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void decide(Engine& engine, long frame, std::vector<InputAction>& out) = 0;
};

} // namespace gw
