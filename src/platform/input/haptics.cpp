/*
 * Records each pulse before handing its length to the device.
 */
#include "platform/input/haptics.hpp"

#include <algorithm>

namespace gw {

void Haptics::pulse(int milliseconds) {
    last_ = std::max(1, milliseconds);
    ++pulses_;
    if (device_) device_(last_);
}

} // namespace gw
