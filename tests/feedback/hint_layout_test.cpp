// The first game's hints cover no control at any screen size the camera knows: not the joystick,
// the attack button, the hero buttons with their markers, pause, sound, the health, the sign or
// the wave banner (up with the first hint). A hint is a bubble, or a step of several bubbles.
#include "../game/real_game.hpp"

#include "platform/ui/ui_rect.hpp"

#include <vector>

namespace gwtest {
namespace {

class HintLayout : public RealGame {};

TEST_F(HintLayout, NoHintCoversAControlAtAnyScreenSize) {
    loadScene(1);
    engine.runFrame(1.0 / 60);
    gw::SceneObject& hints = object("/HUD/Hints");
    ASSERT_EQ(hints.childCount(), 4u);
    std::vector<gw::SceneObject*> bubbles;
    std::vector<std::vector<gw::SceneObject*>> together; // the bubbles of a step show at once
    for (gw::SceneObject* hint : hints.children()) {
        if (hint->getComponent<gw::UiRect>()) bubbles.push_back(hint);
        else {
            together.emplace_back(hint->children().begin(), hint->children().end());
            for (gw::SceneObject* part : hint->children()) bubbles.push_back(part);
        }
    }
    ASSERT_EQ(bubbles.size(), 5u) << "goal and attack, move, climb, swap";
    const char* controls[] = {
        "/HUD/Joystick",   "/HUD/AttackButton",  "/HUD/SelectArcher",   "/HUD/SelectArcher/Marker",
        "/HUD/SelectMage", "/HUD/SelectWarrior", "/HUD/Pause",          "/HUD/Sound",
        "/HUD/Health",     "/HUD/Sign",          "/HUD/WaveMenu/Banner"};
    const struct {
        int w, h;
    } screens[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {800, 480}, {2160, 1080}, {2960, 1440}};
    const auto apart = [](const gw::ScreenRect& a, const gw::ScreenRect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    };
    for (const auto s : screens) {
        for (const auto& step : together)
            for (std::size_t i = 0; i < step.size(); ++i)
                for (std::size_t j = i + 1; j < step.size(); ++j)
                    EXPECT_TRUE(apart(step[i]->getComponent<gw::UiRect>()->screenRect(s.w, s.h),
                                      step[j]->getComponent<gw::UiRect>()->screenRect(s.w, s.h)))
                        << step[i]->path() << " covers " << step[j]->path() << " at " << s.w << "x" << s.h;
        for (gw::SceneObject* hint : bubbles) {
            const gw::ScreenRect a = hint->getComponent<gw::UiRect>()->screenRect(s.w, s.h);
            SCOPED_TRACE(hint->name() + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            ASSERT_GT(a.w, 0);
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= s.w && a.y + a.h <= s.h) << "off the screen";
            for (const char* path : controls) {
                const gw::ScreenRect b = object(path).getComponent<gw::UiRect>()->screenRect(s.w, s.h);
                EXPECT_TRUE(apart(a, b)) << "covers " << path;
            }
        }
    }
}

} // namespace
} // namespace gwtest
