#pragma once
// Keyboard and gamepad reach on-screen buttons through a focus: the buttons a tap at their centre
// would reach (active, interactable, on a screen canvas, not covered by a widget drawn later),
// in reading order (rows top to bottom, then left to right). Moving steps through them;
// pressing taps the focused one as a finger would, through the frame's pointer dispatch.

#include "platform/core/handle.hpp"
#include "platform/ui/ui_rect.hpp"

#include <vector>

namespace gw {

class Engine;
class SceneObject;

class ButtonFocus {
public:
    /// Finds the reachable buttons on a screen of this size. While the game runs (`playing`) it
    /// only notes them as the HUD's. Otherwise, with a panel up (buttons that came up since play
    /// stopped), the focus is kept among the panel's buttons, the HUD behind it out of reach;
    /// with none up over a game (the HUD alone: a frozen moment of play) nothing is focused.
    /// The focus stays on its button while that is still reachable, else goes to the main
    /// action: the largest button; the first in reading order among equals.
    void refresh(Engine& engine, int width, int height, bool playing);
    /// True when, at the last refresh, the HUD stood alone with play stopped (no panel up).
    bool frozenPlay() const { return frozenPlay_; }
    /// True when a reachable button runs `method` (a panel's "resumeGame").
    bool offers(const char* method) const;
    /// Moves the focus by `step` places (wrapping round).
    void move(int step);
    /// The focused button's rectangle; false when there is none.
    bool focused(ScreenRect& rect) const;
    /// Queues a tap at the focused button's centre (pointer `pointerId`); false when there is none.
    bool press(Engine& engine, int pointerId) const;
    std::size_t count() const { return buttons_.size(); }

private:
    struct Entry {
        Handle object;
        ScreenRect rect;
    };
    struct Blocker {
        const SceneObject* object;
        ScreenRect rect;
    };
    std::vector<Entry> buttons_;
    std::vector<Blocker> drawn_; // every widget that takes pointers, in draw order (reused)
    std::vector<std::size_t> buttonAt_;
    std::vector<const SceneObject*> canvases_;
    std::vector<Handle> hud_; // the buttons up while the game last ran
    Handle focus_;
    bool frozenPlay_ = false;
};

} // namespace gw
