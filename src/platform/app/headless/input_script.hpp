#pragma once
// Scripted input for headless runs, one action a line:
//
//   # comment
//   <when> <action> <arguments>
//
// <when> is a time in seconds of real time since the run started (1.5), or fN for a frame number
// (f90); an action applies just before the first frame that starts at or after that time.
// Actions:
//   axis <name> <value>        set a joystick axis, e.g. "axis Horizontal -1" (kept until changed)
//   tap <path>                 tap the object or widget at <path> ("/HUD/SelectMage")
//   down <path> / up <path>    pointer down / up on the widget at <path>
//   command <path>.<method>    run a command, e.g. "command /Managers/GameManager.PauseGame"
//   load <index>               load scene <index> at the end of that frame
//   screen <W>x<H>             the screen is resized to W x H pixels (1 to 16384 each)
// Lines must come in time order, be UTF-8 text and lie within kMaxRunFrames. Problems are
// reported as "file:line: what is wrong".

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace gw {

class Engine;

/// The largest screen side in pixels, for --screen, the screen action and recordings.
constexpr int kMaxScreenSide = 16384;

/// The most frames one run may have: --frames, --seconds / --dt, script times and recordings alike.
constexpr long kMaxRunFrames = 100000000;

/// Frames of `dt` real seconds that reach `seconds` (the first frame starting at or after it);
/// a double, so that a caller can compare it with kMaxRunFrames before any cast.
double framesFor(double seconds, double dt);

struct InputAction {
    // Pointer, Suspend, DismissAd, FrameTicks and Setting come from the window's devices and clock
    // (recordings), never from a script.
    enum class Kind { Axis, Tap, Down, Up, Command, Load, Screen, Pointer, Suspend, DismissAd, FrameTicks, Setting };
    long frame = 0; ///< applied before frame `frame + 1` runs (0: before the first frame)
    Kind kind = Kind::Axis;
    std::string target;        ///< object path (tap, down, up, command), axis name (axis)
    std::string method;        ///< command method
    float value = 0;           ///< axis value
    int index = 0;             ///< scene index (load)
    int width = 0, height = 0; ///< screen size in pixels (screen)
    // Pointer: index is the PointerEvent kind, pointer its id, x and y screen pixels. Suspend:
    // index 1 suspended, 0 running. FrameTicks: index ticks of the recording clock from this frame
    // on. Setting: target the engine setting's key, method its value.
    int pointer = 0;
    float x = 0, y = 0;

    nlohmann::json toJson() const;
    /// Reads an action written by toJson(); false with `error` set when it is malformed.
    static bool fromJson(const nlohmann::json& j, InputAction& out, std::string& error);
};

class InputScript {
public:
    /// Parses script text; `dt` turns times into frames. False with every problem in `errors`.
    static bool parse(const std::string& text, const std::string& label, double dt, std::vector<InputAction>& out,
                      std::vector<std::string>& errors);
    static bool load(const std::string& path, double dt, std::vector<InputAction>& out,
                     std::vector<std::string>& errors);
};

/// Reads a whole number in [lo, hi] from a recorded file; false for a fraction, a string, null or
/// a number out of range (a plain get<int>() of 1e30 is undefined behaviour).
bool readWholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out);

/// Applies an action now (the driver calls it just before the frame runs). False with `problem`
/// set when its target does not exist in the running scene; nothing is applied then.
bool applyInputAction(Engine& engine, const InputAction& action, std::string& problem);

} // namespace gw
