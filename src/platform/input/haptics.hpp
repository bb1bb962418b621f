#pragma once
// Short vibrations of what the player holds: a phone's vibration in the browser, a gamepad's
// rumble in the window. Headless nothing vibrates, but every pulse is counted, for tests.

#include <functional>
#include <utility>

namespace gw {

class Haptics {
public:
    /// What makes a pulse felt; the windowed driver sets it, headless there is none.
    using Device = std::function<void(int milliseconds)>;

    /// One vibration of `milliseconds` (at least 1); passed to the device when there is one.
    void pulse(int milliseconds);
    /// Sets the device (an empty one: none).
    void setDevice(Device device) { device_ = std::move(device); }
    /// Pulses asked for so far.
    long pulses() const { return pulses_; }
    /// The length of the last pulse asked for (0 before any).
    int lastMilliseconds() const { return last_; }

private:
    Device device_;
    long pulses_ = 0;
    int last_ = 0;
};

} // namespace gw
