#pragma once
// The menu's BOARD screen: the board's top 10 (rank, name, wave) with WATCH on each row, and the
// player's own best rank. It asks the board when it opens and fills its rows when the answer
// comes; WATCH asks the window to download that run and show it. BACK closes it.

#include "platform/board/board_client.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/text_label.hpp"

#include <vector>

namespace game {

class boardScreen final : public gw::Component {
    GW_COMPONENT(boardScreen)
public:
    static void reflect(gw::TypeBuilder<boardScreen>& t);

    /// The panel shown while open.
    gw::Ref<gw::SceneObject> panel;
    /// The rows top to bottom, each with children Rank, Name, Wave (TextLabels) and its WATCH.
    std::vector<gw::Ref<gw::SceneObject>> rows;
    gw::Ref<gw::TextLabel> ownText;
    gw::Ref<gw::TextLabel> statusText;

    // Button commands.
    void open();
    void close();
    /// WATCH on row `row` (boardRow's command).
    void watchRow(int row);

private:
    void update() override;
    void fill(const gw::BoardTopReply& reply);
    void status(const std::string& text);

    std::vector<std::int64_t> ids_; // the run shown on each row
    bool asked_ = false, watching_ = false;
};

/// WATCH on one row of the board screen.
class boardRow final : public gw::Component {
    GW_COMPONENT(boardRow)
public:
    static void reflect(gw::TypeBuilder<boardRow>& t);
    gw::Ref<boardScreen> screen;
    std::int32_t row = 0;
    void watch();
};

} // namespace game
