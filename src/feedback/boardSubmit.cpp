#include "feedback/boardSubmit.hpp"

#include "platform/board/board_requests.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"

#include <string>

namespace game {

GW_DEFINE_COMPONENT(boardSubmit)

namespace {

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

void boardSubmit::submit() {
    if (state_ == State::Sending || state_ == State::Done || state_ == State::Naming) return;
    if (engine().board().address().empty()) {
        show(gw::kNoBoardText);
        return;
    }
    const std::string name = engine().textStore().get(gw::kBoardNameKey);
    if (!name.empty()) {
        send(name);
        return;
    }
    state_ = State::Naming;
    if (namePanel.exists()) namePanel->setActive(true);
    engine().textEntry().open("", gw::kBoardNameCap);
    show("");
}

void boardSubmit::confirmName() {
    if (state_ != State::Naming) return;
    const std::string name = trimmed(engine().textEntry().text());
    if (name.empty()) return; // nothing typed yet: the line stays open
    engine().textStore().set(gw::kBoardNameKey, name);
    closeNaming();
    send(name);
}

void boardSubmit::cancelName() {
    if (state_ != State::Naming) return;
    closeNaming();
    state_ = State::Idle;
}

void boardSubmit::closeNaming() {
    engine().textEntry().close();
    if (namePanel.exists()) namePanel->setActive(false);
}

void boardSubmit::send(const std::string& name) {
    state_ = State::Sending;
    engine().setSetting(gw::kBoardRequestSetting, "submit");
    show("SENDING AS " + loud(name) + "...");
}

void boardSubmit::update() {
    if (group.exists() && gameOverPanel.exists() && group->activeSelf() != gameOverPanel->activeInHierarchy())
        group->setActive(gameOverPanel->activeInHierarchy());
    gw::TextEntry& entry = engine().textEntry();
    if (state_ == State::Naming) {
        if (entry.takeConfirmed()) confirmName();
        else if (entry.takeCancelled()) cancelName();
    }
    if (state_ == State::Naming && nameText.exists()) {
        // The line as typed, a cursor while there is room.
        if (shownName_ != entry.text() || nameText->text().empty()) {
            shownName_ = entry.text();
            nameText->setText(shownName_ + (entry.length() < entry.capacity() ? "_" : ""));
        }
    }
    if (state_ != State::Sending) return;
    gw::BoardSubmitReply reply;
    if (!engine().board().takeSubmit(reply)) return;
    state_ = State::Done;
    engine().log().diagnostic("board: submitted: " +
                              (reply.message.empty() ? "rank " + std::to_string(reply.rank) : reply.message));
    switch (reply.outcome) {
    case gw::BoardOutcome::Ok:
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
