/*
 * Sends a finished game to the board through a small state machine and shows the outcome as one
 * line of text. submit() moves Idle to Asked and writes a request setting; update() moves to
 * Sending once the board client is busy, and to Done when its reply is taken. The name panel
 * follows a setting, not the button press: followNaming() opens or closes the text entry when that
 * setting changes. confirmName() and cancelName() answer with further requests and leave the panel
 * up until the setting changes.
 */
#include "feedback/boardSubmit.hpp"

#include "platform/board/board_requests.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"

#include <string>

namespace game {

GW_DEFINE_COMPONENT(boardSubmit)

namespace {

// Strips spaces only. For "  AB " the first kept index is 2 and the last is 3, so substr(2, 2)
// gives "AB". A text of nothing but spaces returns early, having no first index to count from.
std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Upper case for ASCII letters, as every label of the game reads.
std::string loud(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

void boardSubmit::reflect(gw::TypeBuilder<boardSubmit>& t) {
    t.field("gameOverPanel", &boardSubmit::gameOverPanel)
        .field("group", &boardSubmit::group)
        .field("verdictText", &boardSubmit::verdictText)
        .field("namePanel", &boardSubmit::namePanel)
        .field("nameText", &boardSubmit::nameText)
        .method("submit", &boardSubmit::submit)
        .method("confirmName", &boardSubmit::confirmName)
        .method("cancelName", &boardSubmit::cancelName);
}

void boardSubmit::show(const std::string& text) {
    if (verdictText.exists() && verdictText->text() != text) verdictText->setText(text);
}

// A name asked for a game left meanwhile (RESTART behind the panel) is not this game's.
void boardSubmit::awake() { engine().setSetting(gw::kBoardNamingSetting, ""); }

void boardSubmit::submit() {
    // Only Idle accepts a press: one made while a submission is under way, or after it is Done, is
    // ignored. Without an address the state stays Idle, so the button keeps answering.
    if (state_ != State::Idle) return;
    if (engine().board().address().empty()) {
        show(gw::kNoBoardText);
        return;
    }
    state_ = State::Asked;
    engine().setSetting(gw::kBoardRequestSetting, "submit");
}

void boardSubmit::confirmName() {
    if (!naming_) return;
    const std::string name = trimmed(engine().textEntry().text());
    if (name.empty()) return; // nothing typed yet: the line stays open
    // The name is stored before the request is written, because followNaming() reads it when the
    // panel closes to choose between Asked and Idle.
    engine().textStore().set(gw::kBoardNameKey, name);
    engine().setSetting(gw::kBoardRequestSetting, "name");
}

void boardSubmit::cancelName() {
    if (naming_) engine().setSetting(gw::kBoardRequestSetting, "cancel");
}

// The name panel and its typed line, as the window's recorded setting says.
void boardSubmit::followNaming() {
    const bool asked = engine().setting(gw::kBoardNamingSetting) == "1";
    // Acts on a change only; otherwise the entry would be reopened and the typed line reset in
    // every frame the panel is up.
    if (asked == naming_) return;
    naming_ = asked;
    if (namePanel.exists()) namePanel->setActive(asked);
    gw::TextEntry& entry = engine().textEntry();
    if (asked) {
        entry.open("", gw::kBoardNameCap);
        shownName_.clear();
        if (nameText.exists()) nameText->setText("_");
        show("");
        return;
    }
    entry.close();
    // Closed with a name: it is being sent; without: the player may press SUBMIT again.
    if (state_ == State::Asked)
        state_ = engine().textStore().get(gw::kBoardNameKey).empty() ? State::Idle : State::Asked;
}

void boardSubmit::update() {
    if (group.exists() && gameOverPanel.exists() && group->activeSelf() != gameOverPanel->activeInHierarchy())
        group->setActive(gameOverPanel->activeInHierarchy());
    // Runs before the entry is read below, since it opens or closes that entry and sets naming_ to
    // match.
    followNaming();
    gw::TextEntry& entry = engine().textEntry();
    if (naming_) {
        if (entry.takeConfirmed()) confirmName();
        else if (entry.takeCancelled()) cancelName();
        if (nameText.exists() && shownName_ != entry.text()) {
            // The line as typed, a cursor while there is room.
            shownName_ = entry.text();
            nameText->setText(shownName_ + (entry.length() < entry.capacity() ? "_" : ""));
        }
    }
    // Sending only changes what is shown. A reply may be taken while the state is still Asked, so
    // both states go on to takeSubmit().
    if (state_ == State::Asked && !naming_ && engine().board().busy()) {
        state_ = State::Sending;
        show("SENDING AS " + loud(engine().textStore().get(gw::kBoardNameKey)) + "...");
    }
    if (state_ != State::Sending && state_ != State::Asked) return;
    gw::BoardSubmitReply reply;
    if (!engine().board().takeSubmit(reply)) return;
    // Done is set ahead of the switch and only Unreachable undoes it, so a refused or queued game
    // cannot be submitted again from here.
    state_ = State::Done;
    engine().log().aside("board: submitted: " +
                         (reply.message.empty() ? "rank " + std::to_string(reply.rank) : reply.message));
    switch (reply.outcome) {
    case gw::BoardOutcome::Ok:
        // A rank of 0 or less is read as a game the board already has; rank 7 shows "RANKED #7 ON
        // THE BOARD".
        if (reply.rank > 0) show("RANKED #" + std::to_string(reply.rank) + " ON THE BOARD");
        else show("ALREADY ON THE BOARD");
        break;
    case gw::BoardOutcome::Refused: show("REFUSED: " + reply.message); break;
    case gw::BoardOutcome::Queued: show("BOARD OFFLINE: QUEUED, SENT LATER"); break;
    case gw::BoardOutcome::NoAddress: show(gw::kNoBoardText); break;
    case gw::BoardOutcome::Unreachable:
        state_ = State::Idle; // nothing kept: the player may try again
        show("NOT SENT: " + reply.message);
        break;
    }
}

} // namespace game
