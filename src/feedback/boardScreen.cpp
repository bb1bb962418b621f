/*
 * Asks the board client for its top runs when the panel opens, then polls for the reply and writes
 * it into a fixed set of row objects. open() sends the request and raises asked_; update() takes
 * the reply once and hands it to fill(), which records the run ids that watchRow() looks up. A
 * watch request travels through engine settings: watchRow() writes it, and update() waits for a
 * non-empty answer while watching_ is set. close() drops both flags, so update() stops polling for
 * either.
 */
#include "feedback/boardScreen.hpp"

#include "platform/board/board_requests.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"

#include <cstdlib>
#include <string>

namespace game {

GW_DEFINE_COMPONENT(boardScreen)
GW_DEFINE_COMPONENT(boardRow)

namespace {
constexpr int kTopRows = 10;

// Tolerates a null object or one without a label, and writes only a text that differs.
void setLabel(gw::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* label = o->getComponent<gw::TextLabel>(); label && label->text() != text) label->setText(text);
}
} // namespace

void boardScreen::reflect(gw::TypeBuilder<boardScreen>& t) {
    t.field("panel", &boardScreen::panel)
        .field("rows", &boardScreen::rows)
        .field("ownText", &boardScreen::ownText)
        .field("statusText", &boardScreen::statusText)
        .method("open", &boardScreen::open)
        .method("close", &boardScreen::close);
}

void boardRow::reflect(gw::TypeBuilder<boardRow>& t) {
    t.field("screen", &boardRow::screen).field("row", &boardRow::row).method("watch", &boardRow::watch);
}

void boardRow::watch() {
    if (boardScreen* s = screen.get()) s->watchRow(row);
}

void boardScreen::status(const std::string& text) {
    if (statusText.exists() && statusText->text() != text) statusText->setText(text);
}

void boardScreen::open() {
    if (panel.exists()) panel->setActive(true);
    // Rows and ids of an earlier opening go first, so an old run can be neither seen nor chosen
    // while the new reply is awaited.
    for (const auto& r : rows)
        if (gw::SceneObject* o = r.get()) o->setActive(false);
    if (ownText.exists()) ownText->setText("");
    ids_.clear();
    watching_ = false;
    gw::BoardClient& board = engine().board();
    if (board.address().empty()) {
        status(gw::kNoBoardText);
        return;
    }
    status("ASKING THE BOARD...");
    // atoll gives 0 for a text with no leading number, so such a stored value asks with run id 0.
    const std::int64_t own = std::atoll(engine().textStore().get(gw::kBoardRunKey).c_str());
    board.fetchTop("all", kTopRows, own, 0);
    asked_ = true;
}

void boardScreen::close() {
    if (panel.exists()) panel->setActive(false);
    asked_ = watching_ = false;
}

void boardScreen::watchRow(int row) {
    // The negative test comes before the cast, which would turn -1 into a huge index. ids_ is
    // empty until a reply has filled it, so an earlier press does nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= ids_.size()) return;
    // The previous answer is cleared before the request is written; left in place, update() would
    // take it for the answer to this one.
    engine().setSetting(gw::kBoardWatchAnswerSetting, "");
    engine().setSetting("watch", gw::kBoardWatchPrefix + std::to_string(ids_[static_cast<std::size_t>(row)]));
    status("DOWNLOADING THE RUN...");
    watching_ = true;
}

void boardScreen::fill(const gw::BoardTopReply& reply) {
    if (reply.outcome != gw::BoardOutcome::Ok) {
        status(reply.outcome == gw::BoardOutcome::NoAddress ? std::string(gw::kNoBoardText)
                                                            : "THE BOARD CANNOT BE READ: " + reply.message);
        return;
    }
    ids_.clear();
    // With 10 rows and a reply of 3, rows 0 to 2 are shown and filled and rows 3 to 9 are hidden.
    // Entries beyond the last row are not shown.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        gw::SceneObject* row = rows[i].get();
        if (!row) continue;
        row->setActive(i < reply.top.size());
        if (i >= reply.top.size()) continue;
        const gw::BoardRow& r = reply.top[i];
        ids_.push_back(r.id);
        setLabel(row->child(0), "#" + std::to_string(r.rank));
        setLabel(row->child(1), r.name);
        setLabel(row->child(2), std::to_string(r.wave));
    }
    status(reply.top.empty() ? "NO RUNS YET: BE THE FIRST" : "");
    std::string shown = "board screen: " + std::to_string(reply.top.size()) + " rows";
    for (const gw::BoardRow& r : reply.top)
        shown += "; #" + std::to_string(r.rank) + " " + r.name + " wave " + std::to_string(r.wave);
    engine().log().aside(shown);
    if (!ownText.exists()) return;
    const std::int64_t own = std::atoll(engine().textStore().get(gw::kBoardRunKey).c_str());
    // This text stays unless an entry of reply.around carries the stored run id; the top list is
    // not searched for it.
    std::string text = "YOUR RANK: SUBMIT A GAME FROM ITS GAME OVER PANEL";
    for (const gw::BoardRow& r : reply.around)
        if (r.id == own)
            text = "YOUR BEST: #" + std::to_string(r.rank) + "  " + r.name + "  WAVE " + std::to_string(r.wave);
    ownText->setText(text);
}

void boardScreen::update() {
    if (asked_) {
        gw::BoardTopReply reply;
        if (engine().board().takeTop(reply)) {
            asked_ = false;
            fill(reply);
        }
    }
    if (!watching_) return;
    const std::string answer = engine().setting(gw::kBoardWatchAnswerSetting);
    if (answer.empty()) return;
    watching_ = false;
    // Emptied once read, so one answer is reported once.
    engine().setSetting(gw::kBoardWatchAnswerSetting, "");
    status(answer == "ok" ? "" : "CANNOT WATCH: " + answer);
}

} // namespace game
