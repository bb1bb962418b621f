#pragma once
// A button: a tap on its widget runs its bound command ("/Path/To/Object.method" in the scene)
// and plays its click sound (a clip the game sets, none by default); it knows while it is held down.

#include "platform/core/component.hpp"
#include "platform/core/field_codec.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <utility>

namespace gw {

class Button final : public Component {
    GW_COMPONENT(Button)
public:
    static void reflect(TypeBuilder<Button>& t);

    const Command& onClick() const { return onClick_; }
    /// Runs the bound command (what a tap does), then plays the click; false (and silent) when not
    /// interactable, nothing is bound or the target is gone.
    bool click();
    bool interactable() const { return interactable_; }
    /// The clip a click plays ("" none).
    const std::string& clickSound() const { return clickSound_; }
    /// Sets the clip a click plays: player feedback, so it is no scene value and in no dump.
    void setClickSound(std::string clip) { clickSound_ = std::move(clip); }
    /// A button that is not interactable ignores taps.
    void setInteractable(bool on) { interactable_ = on; }
    /// True from a pointer (or a key standing in for one) going down on the button until it goes
    /// up or the button is hidden: the renderer draws the press, so a held button shows it is held.
    bool pressed() const { return pressed_; }

    void onPointerDown() override { pressed_ = true; }
    void onPointerUp() override { pressed_ = false; }
    void onDisable() override { pressed_ = false; }

private:
    Command onClick_;
    std::string clickSound_;
    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace gw
