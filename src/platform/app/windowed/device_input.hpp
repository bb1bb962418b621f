#pragma once
// Turns SDL's devices into the engine's input, the same way a finger would:
//  - touch: every finger is a pointer of its own (stick and attack button at once);
//  - mouse: the left button is one more finger;
//  - keyboard: arrows / WASD drive the axes "Horizontal" and "Vertical"; Space or J is a finger
//    on the attack button (down on press, up and tap on release); 1 / 2 / 3 tap the hero
//    selection objects; Esc or P opens the pause panel (or resumes); M toggles the sound;
//    Tab, arrows and Enter move between and press on-screen buttons while the game is not
//    running (menus, pause, game over);
//  - gamepad: left stick and d-pad drive the axes, A attacks (or presses the focused button),
//    X / Y / B choose heroes 1 / 2 / 3, Start pauses, Back toggles the sound.
// A pointer goes down, moves and goes up; a release close to where it went down is also a tap.
// While an interstitial shows, any key, button or tap dismisses it and reaches nothing else.

#include "platform/app/headless/input_script.hpp"
#include "platform/app/windowed/button_focus.hpp"
#include "platform/core/math.hpp"
#include "platform/input/input.hpp"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace gw {

class Engine;
class SceneObject;

class DeviceInput {
public:
    /// Everything the devices do to the game goes through `act` as an action (the window applies
    /// and records it); without one it is applied at once.
    using Act = std::function<void(const InputAction&)>;
    explicit DeviceInput(Engine& engine, Act act = nullptr);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    /// The drawable size in pixels and pixels per window point (HiDPI), for pointer positions.
    void setScreen(int width, int height, float pixelsPerPointX, float pixelsPerPointY);
    /// Takes one SDL event.
    void handle(const SDL_Event& event);
    /// Just before the frame runs: writes the axes the keys and sticks hold, follows the buttons.
    void beginFrame();
    /// Lets go of every pointer, key and stick (the game was suspended and comes back).
    void releaseAll();
    /// The button keyboard or gamepad would press, while that navigation is in use.
    bool focusRing(ScreenRect& rect) const;

private:
    struct Pointer {
        int id;
        SDL_FingerID finger; // -1 for the mouse
        Vec2 down;
    };

    bool playing() const;
    // One pulse on every open gamepad (and the phone in a browser).
    void vibrate(int milliseconds);
    void key(SDL_Keycode key, bool down, bool repeat, bool shift);
    void padButton(std::uint8_t button, bool down);
    void pointerDown(SDL_FingerID finger, Vec2 at);
    void pointerMove(SDL_FingerID finger, Vec2 at);
    void pointerUp(SDL_FingerID finger, Vec2 at);
    void attack(bool down);
    void tapHero(int index);
    void togglePause();
    bool command(const char* typeName, const char* method);
    void noticeAd();
    bool dismissAd();
    void navigate(int step);
    void writeAxes(bool force);
    void pointer(PointerEvent::Kind kind, int id, Vec2 at);
    void direct(PointerEvent::Kind kind, const SceneObject& target);
    void dismiss();
    void act(const InputAction& a);

    Engine& engine_;
    Act act_;
    ButtonFocus focus_;
    std::vector<Pointer> pointers_;
    std::vector<SDL_GameController*> pads_;
    int width_ = 1, height_ = 1;
    float sx_ = 1, sy_ = 1;
    int nextPointerId_ = 1;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    Vec2 stick_;
    float writtenH_ = 0, writtenV_ = 0;
    bool attackHeld_ = false;
    bool attackByPointer_ = false;
    Vec2 attackAt_;
    bool keyNavigation_ = false; // keys or pad used since the last finger or mouse
    bool adSeen_ = false;        // the interstitial on screen has been seen by a frame or a press
    std::uint64_t adSeenAt_ = 0; // SDL ticks (ms) when it was first seen
};

} // namespace gw
