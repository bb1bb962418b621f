// Numbers shown on labels: prefix, number and suffix as written, every int included, and text
// past the label's buffer cut rather than overrun.
#include "game/common/gameEvents.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/text_label.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace game;

namespace {

TEST(ShowNumber, PrefixNumberAndSuffixAsWrittenAndLongTextCut) {
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    auto& label = *engine.scene().createObject("Label")->addComponent<gw::TextLabel>();
    const std::string longPrefix(100, 'p');
    struct Case {
        std::string prefix;
        std::int32_t number;
        std::string suffix;
        std::string shown;
    };
    for (const Case& c :
         {Case{"", 0, "", "0"}, Case{"WAVE: ", 12, "", "WAVE: 12"}, Case{"BEST: ", 7, " WAVE", "BEST: 7 WAVE"},
          Case{"", -3, "", "-3"}, Case{"", INT_MIN, "!", "-2147483648!"}, Case{"", INT_MAX, "", "2147483647"},
          Case{std::string(90, 'p'), -12345678, "xyz", std::string(90, 'p') + "-1234"},
          Case{longPrefix, 5, "", std::string(95, 'p')}}) {
        game::showNumber(label, c.prefix, c.number, c.suffix);
        EXPECT_EQ(label.text(), c.shown) << c.number;
    }
}

} // namespace
