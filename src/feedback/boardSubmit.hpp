#pragma once
// The game-over panel's SUBMIT: sends the game just played to the board, nothing before the player
// presses it. The first time it asks for a name (one line, kBoardNameCap long, shown as typed)
// and keeps it in the text store. The verdict shows under the panel: sending, ranked #N, refused
// with the board's reason, or queued while the board cannot be reached. One game goes once.
// The window decides and records when the name panel shows (kBoardNamingSetting): it takes taps,
// so a replay, which has no board, shows it at the same frames.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/text_label.hpp"

#include <string>

namespace game {

class boardSubmit final : public gw::Component {
    GW_COMPONENT(boardSubmit)
public:
    static void reflect(gw::TypeBuilder<boardSubmit>& t);

    /// The game-over panel, and the group (SUBMIT, verdict, name panel) shown while it is.
    gw::Ref<gw::SceneObject> gameOverPanel;
    gw::Ref<gw::SceneObject> group;
    gw::Ref<gw::TextLabel> verdictText;
    /// The name panel, its typed line and its hint.
    gw::Ref<gw::SceneObject> namePanel;
    gw::Ref<gw::TextLabel> nameText;

    // Button commands.
    void submit();
    void confirmName();
    void cancelName();

private:
    enum class State { Idle, Asked, Sending, Done };
    void awake() override;
    void update() override;
    void followNaming();
    void show(const std::string& text);

    State state_ = State::Idle;
    bool naming_ = false; // the name panel shows
    std::string shownName_;
};

} // namespace game
