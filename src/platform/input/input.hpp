#pragma once
// Input gathered at the start of a frame: named joystick axes, and pointer events (down, move,
// up, tap) in screen pixels, delivered to widgets and world objects in the frame's input phase.

#include "platform/input/pointer_capture.hpp"

#include "platform/core/handle.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace gw {

class Engine;

struct PointerEvent {
    // Down / Move / Up follow one pointer (finger, mouse button) by its id; Tap is a short press
    // and release at one place, sent by the driver after the Up.
    enum class Kind { Down, Up, Tap, Move };
    Kind kind = Kind::Tap;
    int pointerId = 0;
    float x = 0, y = 0; // screen pixels, origin top-left
};

/// A pointer event aimed at an object directly (scripts, the autoplay bot, keyboard shortcuts):
/// its hooks run without a hit test.
struct DirectPointerEvent {
    PointerEvent::Kind kind = PointerEvent::Kind::Tap;
    Handle target;
};

class Input {
public:
    /// The pointer id of events aimed at an object directly (scripts, the bot, keys without a
    /// widget on screen): one pointer, so a second down of it is no second finger.
    static constexpr int kDirectPointer = -1;

    /// The pointer whose down or up hook is running (kDirectPointer outside the pointer dispatch).
    int hookPointer() const { return hookPointer_; }
    /// Engine-side: the pointer dispatch names the pointer before it calls down and up hooks.
    void setHookPointer(int pointerId) { hookPointer_ = pointerId; }
    /// A named axis ("Horizontal", "Vertical") in [-1, 1]; 0 when nothing drives it.
    float axis(const std::string& name) const;
    /// Sets an axis for this and later frames (devices, scripts, the on-screen stick); clamped
    /// to [-1, 1], NaN reads as 0.
    void setAxis(const std::string& name, float value);
    /// Queues a pointer event for the next input phase.
    void queue(const PointerEvent& event) { queued_.push_back(event); }
    /// Engine-side: takes the queued events for this frame's input phase.
    std::vector<PointerEvent>& pending() { return queued_; }
    /// Queues a pointer event for an object (down, up or tap) for the next input phase.
    void queueDirect(const DirectPointerEvent& event) { direct_.push_back(event); }
    std::vector<DirectPointerEvent>& pendingDirect() { return direct_; }
    /// Engine-side: the pointers held down on widgets (kept by the pointer dispatch).
    std::vector<PointerCapture>& captures() { return captures_; }

private:
    std::unordered_map<std::string, float> axes_;
    std::vector<PointerEvent> queued_;
    std::vector<DirectPointerEvent> direct_;
    std::vector<PointerCapture> captures_;
    int hookPointer_ = kDirectPointer;
};

} // namespace gw
