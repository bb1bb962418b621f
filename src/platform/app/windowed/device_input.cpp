/*
 * Routes each SDL event to a handler that either remembers held state (direction keys, stick,
 * pressed fingers) or builds an InputAction and passes it to act(), the single way out to the
 * game. Held directions and the stick are only stored as events arrive; beginFrame() merges them
 * into the two axes once per frame and then refreshes the button focus. Presses handled between
 * frames therefore work on the buttons found at the last beginFrame(). setScreen() has to run
 * before events, since pointer positions and the tap tolerance are computed from its values.
 */
#include "platform/app/windowed/device_input.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/ui_rect.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <tuple>

namespace gw {

namespace {

// Pointer ids of the keys and pad (fingers and the mouse count up from 1).
constexpr int kKeyAttackPointer = 1000;
constexpr int kFocusPointer = 1001;
constexpr SDL_FingerID kMouse = -1;
constexpr float kStickDeadZone = 0.2f;
// Milliseconds counted from the first sighting of the ad, not from the press.
constexpr std::uint64_t kAdMinMillis = 400; // a tap already on its way must not close a fresh ad
// The game's own names: looked up by name so the engine knows nothing of the game's classes.
constexpr const char* kAttackType = "playerAttack";
constexpr const char* kHeroSelectType = "instanceChangeCharacter";
constexpr const char* kManagerType = "GameManager";

bool hasComponentNamed(const SceneObject& o, const char* typeName) {
    for (const auto& c : o.components())
        if (c->type().name() == typeName) return true;
    return false;
}

// Null both when no such type is registered and when the scene holds no component of it, so
// callers need a single check.
Component* firstOfType(Scene& scene, const char* typeName) {
    const ComponentType* t = TypeRegistry::global().find(typeName);
    return t ? scene.findFirst(*t) : nullptr;
}

} // namespace

// The haptics callback captures `this`, so it must not outlive the object; the destructor clears
// it.
DeviceInput::DeviceInput(Engine& engine, Act act) : engine_(engine), act_(std::move(act)) {
    engine_.haptics().setDevice([this](int milliseconds) { vibrate(milliseconds); });
}

// With a receiver set, the action is only handed over, and when it takes effect is up to the
// receiver. Without one it is applied here, and the problem text is dropped.
void DeviceInput::act(const InputAction& a) {
    if (act_) {
        act_(a);
        return;
    }
    std::string problem;
    applyInputAction(engine_, a, problem);
}

void DeviceInput::pointer(PointerEvent::Kind kind, int id, Vec2 at) {
    InputAction a;
    a.kind = InputAction::Kind::Pointer;
    // The event kind travels as a plain integer in `index`; whoever applies the action has to turn
    // it back.
    a.index = static_cast<int>(kind);
    a.pointer = id;
    a.x = at.x;
    a.y = at.y;
    act(a);
}

// Addresses an object by its path instead of a screen position, for targets that need no place on
// screen. Any kind other than Tap or Down becomes Up, so a Move must not be passed here.
void DeviceInput::direct(PointerEvent::Kind kind, const SceneObject& target) {
    InputAction a;
    a.kind = kind == PointerEvent::Kind::Tap    ? InputAction::Kind::Tap
             : kind == PointerEvent::Kind::Down ? InputAction::Kind::Down
                                                : InputAction::Kind::Up;
    a.target = target.path();
    act(a);
}

void DeviceInput::dismiss() {
    InputAction a;
    a.kind = InputAction::Kind::DismissAd;
    act(a);
}

DeviceInput::~DeviceInput() {
    // Cleared before the pads are closed, so that no later pulse can reach this object or a closed
    // controller.
    engine_.haptics().setDevice({});
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

void DeviceInput::vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
    // A phone's vibration, where the browser has one (not on iOS); it needs the page to have been tapped.
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
#endif
    // SDL takes the strength of the low and high frequency motors out of 0xffff: a quarter and
    // three quarters here.
    const auto ms = static_cast<Uint32>(milliseconds);
    for (SDL_GameController* p : pads_) SDL_GameControllerRumble(p, 0x4000, 0xc000, ms);
}

void DeviceInput::setScreen(int width, int height, float pixelsPerPointX, float pixelsPerPointY) {
    // At least 1 in each direction, so that later arithmetic never meets an empty or negative
    // screen.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    sx_ = pixelsPerPointX;
    sy_ = pixelsPerPointY;
}

// Needs both an attack component in the scene and a time scale of exactly 1. A menu scene without
// that component counts as not playing even while time runs, which is what lets keys press its
// buttons.
bool DeviceInput::playing() const {
    Component* attack = firstOfType(engine_.scene(), kAttackType);
    return attack && engine_.time().timeScale() == 1.0f;
}

void DeviceInput::handle(const SDL_Event& e) {
    // While the game takes a typed line, keys type: none moves the focus or the hero.
    if (TextEntry& entry = engine_.textEntry(); entry.isOpen()) {
        if (e.type == SDL_TEXTINPUT) {
            entry.type(e.text.text);
            return;
        }
        if (e.type == SDL_KEYUP) return;
        // Only keyboard and text events end in this block; mouse, touch and gamepad events go on
        // to the switch below while a line is being typed.
        if (e.type == SDL_KEYDOWN) {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_BACKSPACE) entry.erase();
            else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) entry.confirm();
            else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) entry.cancel();
            return;
        }
    }
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers; SDL's mouse copies of them are not a second pointer.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // SDL reports the mouse in window points, so they are scaled to pixels: x = 100 at 2
        // pixels per point gives 200.
        if (e.type == SDL_MOUSEBUTTONDOWN) pointerDown(kMouse, {e.button.x * sx_, e.button.y * sy_});
        else pointerUp(kMouse, {e.button.x * sx_, e.button.y * sy_});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMove(kMouse, {e.motion.x * sx_, e.motion.y * sy_});
        break;
    // Finger positions are fractions of the window, so they are multiplied by the pixel size
    // instead: 0.5 on a width of 800 gives 400.
    case SDL_FINGERDOWN: pointerDown(e.tfinger.fingerId, {e.tfinger.x * width_, e.tfinger.y * height_}); break;
    case SDL_FINGERMOTION: pointerMove(e.tfinger.fingerId, {e.tfinger.x * width_, e.tfinger.y * height_}); break;
    case SDL_FINGERUP: pointerUp(e.tfinger.fingerId, {e.tfinger.x * width_, e.tfinger.y * height_}); break;
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in this event but an instance id in the removal event, hence
        // the lookup through the joystick below.
        if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(p);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                // A pad that is gone sends no centring event, so a stick left tilted would keep
                // driving the axes.
                stick_ = {};
                break;
            }
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        float v = e.caxis.value / 32767.0f;
        // Applied to each axis separately and without rescaling: a raw 3276 is about 0.1 and
        // becomes 0, while 9830 is about 0.3 and stays 0.3.
        if (std::fabs(v) < kStickDeadZone) v = 0;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = v;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -v; // the pad's y grows downwards
        // Only a real tilt counts as using the pad; the noise of a resting stick does not bring up
        // the focus ring.
        if (v != 0) keyNavigation_ = true;
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    default: break;
    }
}

void DeviceInput::key(SDL_Keycode k, bool down, bool repeat, bool shift) {
    // Only presses are swallowed by an ad. Releases go on, so a direction or attack held when the
    // ad came up is still let go.
    if (down && engine_.ads().showing()) {
        dismissAd();
        return;
    }
    switch (k) {
    case SDLK_LEFT:
    case SDLK_a:
        // Directions are handled before the repeat filter below, so holding an arrow keeps
        // stepping the focus. Up steps back like left and down steps forward like right, because
        // the focus runs along a single reading order.
        left_ = down;
        if (down) navigate(-1);
        return;
    case SDLK_RIGHT:
    case SDLK_d:
        right_ = down;
        if (down) navigate(1);
        return;
    case SDLK_UP:
    case SDLK_w:
        up_ = down;
        if (down) navigate(-1);
        return;
    case SDLK_DOWN:
    case SDLK_s:
        down_ = down;
        if (down) navigate(1);
        return;
    default: break;
    }
    // Past this point a held key acts once, except Tab, which keeps stepping.
    if (repeat) {
        if (down && k == SDLK_TAB) navigate(shift ? -1 : 1);
        return;
    }
    switch (k) {
    case SDLK_SPACE:
    case SDLK_j:
        // A release goes to attack() whatever the game's state, so an attack begun in play ends
        // even if play stopped meanwhile; attack() ignores it when none is held. A press attacks
        // in play or in a frozen moment, and otherwise presses the focused button.
        if (!down || playing() || focus_.frozenPlay()) attack(down);
        else if (down) {
            keyNavigation_ = true;
            focus_.press(engine_, kFocusPointer);
        }
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (down && !playing()) {
            keyNavigation_ = true;
            focus_.press(engine_, kFocusPointer);
        }
        break;
    case SDLK_TAB:
        if (down) navigate(shift ? -1 : 1);
        break;
    case SDLK_1:
    case SDLK_KP_1:
        if (down) tapHero(0);
        break;
    case SDLK_2:
    case SDLK_KP_2:
        if (down) tapHero(1);
        break;
    case SDLK_3:
    case SDLK_KP_3:
        if (down) tapHero(2);
        break;
    case SDLK_ESCAPE:
    case SDLK_p:
    case SDLK_AC_BACK:
        if (down) togglePause();
        break;
    case SDLK_m:
        if (down) command(kManagerType, "cancelAndResumeSound");
        break;
    default: break;
    }
}

void DeviceInput::padButton(std::uint8_t b, bool down) {
    if (down && engine_.ads().showing()) {
        dismissAd();
        return;
    }
    keyNavigation_ = true;
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        left_ = down;
        if (down) navigate(-1);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        right_ = down;
        if (down) navigate(1);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        up_ = down;
        if (down) navigate(-1);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        down_ = down;
        if (down) navigate(1);
        break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        if (down) navigate(-1);
        break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        if (down) navigate(1);
        break;
    case SDL_CONTROLLER_BUTTON_A:
        // The same rule as for Space: releases reach attack() in any state, and only a press
        // outside play goes to the focus.
        if (!down || playing() || focus_.frozenPlay()) attack(down);
        else focus_.press(engine_, kFocusPointer);
        break;
    case SDL_CONTROLLER_BUTTON_X:
        if (down) tapHero(0);
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        if (down) tapHero(1);
        break;
    case SDL_CONTROLLER_BUTTON_B:
        if (down) tapHero(2);
        break;
    case SDL_CONTROLLER_BUTTON_START:
        if (down) togglePause();
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        if (down) command(kManagerType, "cancelAndResumeSound");
        break;
    default: break;
    }
}

void DeviceInput::navigate(int step) {
    // The first key only shows where the focus is; the next ones move it.
    if (keyNavigation_ && !playing()) focus_.move(step);
    keyNavigation_ = true;
}

void DeviceInput::pointerDown(SDL_FingerID finger, Vec2 at) {
    keyNavigation_ = false;
    // The finger is not recorded, so pointerUp() finds no match for it and takes that release as
    // the tap on the ad.
    if (engine_.ads().showing()) return; // the release dismisses
    // A finger already down keeps its pointer; a second Down for it would leave two entries to
    // release.
    for (const Pointer& p : pointers_)
        if (p.finger == finger) return;
    const int id = nextPointerId_++;
    pointers_.push_back({id, finger, at});
    pointer(PointerEvent::Kind::Down, id, at);
}

void DeviceInput::pointerMove(SDL_FingerID finger, Vec2 at) {
    for (const Pointer& p : pointers_)
        if (p.finger == finger) pointer(PointerEvent::Kind::Move, p.id, at);
}

void DeviceInput::pointerUp(SDL_FingerID finger, Vec2 at) {
    for (auto it = pointers_.begin(); it != pointers_.end(); ++it) {
        if (it->finger != finger) continue;
        if (engine_.ads().showing()) {
            // Pressed before the ad came up (on the stick, say): its widget must still let go.
            pointer(PointerEvent::Kind::Up, it->id, at);
            // Only Up is sent, with no Tap, and the ad stays, because this release belongs to a
            // press made before it.
            pointers_.erase(it);
            return;
        }
        pointer(PointerEvent::Kind::Up, it->id, at);
        // A release where the press was is a tap; a drag (the stick) is not.
        const float slop = std::max(12.0f, 0.04f * static_cast<float>(std::min(width_, height_)));
        const float dx = at.x - it->down.x, dy = at.y - it->down.y;
        // Squared distances avoid a root. On 1280 x 720 the slop is 0.04 * 720 = 28.8 pixels, so a
        // release 20 right and 20 down still taps (800 against 829.44); a shorter side under 300
        // gets the minimum of 12. `down` is never updated by moves, so a drag that comes back to
        // its start is a tap as well.
        if (dx * dx + dy * dy <= slop * slop) pointer(PointerEvent::Kind::Tap, it->id, at);
        pointers_.erase(it);
        return;
    }
    if (engine_.ads().showing()) dismissAd(); // a tap on the ad itself
}

// The keys and the pad's A share one held flag: the first press starts the attack, the first
// release ends it, and calls that change nothing are ignored.
void DeviceInput::attack(bool down) {
    if (down == attackHeld_) return;
    if (down) keyNavigation_ = true;
    if (!down) {
        attackHeld_ = false;
        // The release takes the route and position chosen at the press, so Down and Up match even
        // if the button has since moved or vanished.
        if (attackByPointer_) {
            pointer(PointerEvent::Kind::Up, kKeyAttackPointer, attackAt_);
            pointer(PointerEvent::Kind::Tap, kKeyAttackPointer, attackAt_);
        } else if (Component* c = firstOfType(engine_.scene(), kAttackType)) {
            direct(PointerEvent::Kind::Up, c->object());
            command(kAttackType, "Attack");
        }
        return;
    }
    Component* c = firstOfType(engine_.scene(), kAttackType);
    // Nothing is marked as held, so the matching release does nothing either.
    if (!c) return;
    attackHeld_ = true;
    // The button's own place on screen, so the press goes through the same dispatch as a finger.
    const UiRect* r = c->object().getComponent<UiRect>();
    const ScreenRect rect = r ? r->screenRect(width_, height_) : ScreenRect{};
    // A rectangle without area cannot be hit by a pointer, so the press then goes to the object by
    // its path.
    attackByPointer_ = rect.w > 0 && rect.h > 0;
    if (attackByPointer_) {
        attackAt_ = rect.centre();
        pointer(PointerEvent::Kind::Down, kKeyAttackPointer, attackAt_);
    } else {
        direct(PointerEvent::Kind::Down, c->object());
    }
}

void DeviceInput::tapHero(int index) {
    keyNavigation_ = true;
    int seen = 0;
    const SceneObject* target = nullptr;
    engine_.scene().forEachObject([&](SceneObject& o) {
        if (target || !o.activeInHierarchy() || !hasComponentNamed(o, kHeroSelectType)) return;
        // Inactive objects are not counted, so the index runs over the active ones in the scene's
        // visiting order. For index 1 the first match compares 0 and the second compares 1 and is
        // taken. With too few matches nothing is tapped.
        if (seen++ == index) target = &o;
    });
    if (target) direct(PointerEvent::Kind::Tap, *target);
}

// Pauses a running game and resumes a paused one; a lost game or the wave banner's frozen
// second has no pause panel to close, and resuming there would set a stopped game running.
void DeviceInput::togglePause() {
    keyNavigation_ = true;
    if (engine_.time().timeScale() == 1.0f) command(kManagerType, "activeMenuRestartAndMainMenuGame");
    else if (focus_.offers("resumeGame")) command(kManagerType, "resumeGame");
}

// Sends the method call to the first component of the type. False means the type, component or
// method was not found and nothing was sent; true means only that the action was passed on.
bool DeviceInput::command(const char* typeName, const char* method) {
    const ComponentType* t = TypeRegistry::global().find(typeName);
    Component* c = t ? engine_.scene().findFirst(*t) : nullptr;
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!c || !m) return false;
    InputAction a;
    a.kind = InputAction::Kind::Command;
    a.target = c->object().path();
    a.method = method;
    act(a);
    return true;
}

// Stamps the first sighting only; later calls leave the time alone until beginFrame() sees no ad
// and resets the flag.
void DeviceInput::noticeAd() {
    if (adSeen_) return;
    adSeen_ = true;
    adSeenAt_ = SDL_GetTicks64();
}

bool DeviceInput::dismissAd() {
    noticeAd();
    // For an ad first seen at 10000 ms, a press at 10300 is refused and one at 10400 goes through.
    // A press that is itself the first sighting is refused too, as noticeAd() has just stamped the
    // current time.
    if (SDL_GetTicks64() < adSeenAt_ + kAdMinMillis) return false;
    dismiss();
    return true;
}

void DeviceInput::writeAxes(bool force) {
    // Opposite keys cancel out, and keys add to the stick before clamping: right plus a stick at
    // 0.5 gives 1, left plus the same stick gives -0.5.
    const float h = std::clamp((right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f) + stick_.x, -1.0f, 1.0f);
    const float v = std::clamp((up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f) + stick_.y, -1.0f, 1.0f);
    // Written only on change, so the on-screen stick and scripts are not overwritten every frame.
    for (const auto& [name, value, written] :
         {std::tuple{"Horizontal", h, writtenH_}, std::tuple{"Vertical", v, writtenV_}}) {
        if (!force && value == written) continue;
        InputAction a;
        a.kind = InputAction::Kind::Axis;
        a.target = name;
        a.value = value;
        act(a);
    }
    writtenH_ = h;
    writtenV_ = v;
}

void DeviceInput::beginFrame() {
    if (engine_.ads().showing()) noticeAd();
    else adSeen_ = false;
    writeAxes(false);
    focus_.refresh(engine_, width_, height_, playing());
}

void DeviceInput::releaseAll() {
    // Up without Tap, so letting go this way does not count as a click on whatever lies under the
    // finger.
    for (const Pointer& p : pointers_) pointer(PointerEvent::Kind::Up, p.id, p.down);
    pointers_.clear();
    if (attackHeld_) {
        attackHeld_ = false;
        if (attackByPointer_) pointer(PointerEvent::Kind::Up, kKeyAttackPointer, attackAt_);
        else if (Component* c = firstOfType(engine_.scene(), kAttackType)) direct(PointerEvent::Kind::Up, c->object());
    }
    left_ = right_ = up_ = down_ = false;
    stick_ = {};
    // Forced, so both axes are written as 0 even if 0 was the last value written from here.
    writeAxes(true);
}

// `rect` is filled in only when every earlier condition holds, so callers must check the result
// before using it.
bool DeviceInput::focusRing(ScreenRect& rect) const {
    return keyNavigation_ && !engine_.ads().showing() && !playing() && focus_.focused(rect);
}

} // namespace gw
