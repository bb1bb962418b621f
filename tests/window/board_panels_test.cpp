// The board's panels on the real scenes, as keys and a pad reach them: the Board screen keeps the
// focus among its own buttons, the name panel among its two, and while the name is typed the keys
// type it instead of moving the focus or the hero.
#include "platform/app/windowed/button_focus.hpp"
#include "platform/app/windowed/device_input.hpp"

#include "feedback/boardScreen.hpp"
#include "feedback/boardSubmit.hpp"
#include "flow/GameManager.hpp"
#include "game/game_types.hpp"
#include "platform/board/board_requests.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <string>

namespace {

class BoardPanelsTest : public ::testing::Test {
protected:
    BoardPanelsTest() {
        gw::registerEngineTypes();
        game::registerGameTypes();
        engine.screen().setSize(1280, 720);
        engine.setScenePaths(gw::scenePathsIn(GW_SOURCE_DIR "/scenes"));
    }
    void load(int index) {
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.loadScene(index, &errors)) << (errors.empty() ? "" : errors[0]);
        engine.runFrame(1.0 / 60);
    }
    // The centres of the buttons the focus steps through, by their object's path.
    std::set<std::string> reachable() {
        focus.refresh(engine, 1280, 720, false);
        std::set<std::string> paths;
        for (std::size_t i = 0; i < focus.count(); ++i, focus.move(1)) {
            gw::ScreenRect r;
            if (!focus.focused(r)) break;
            engine.scene().forEachObject([&](gw::SceneObject& o) {
                const auto* rect = o.getComponent<gw::UiRect>();
                if (o.activeInHierarchy() && rect && o.getComponent<gw::Button>() &&
                    rect->screenRect(1280, 720).centre().x == r.centre().x &&
                    rect->screenRect(1280, 720).centre().y == r.centre().y)
                    paths.insert(o.path());
            });
        }
        return paths;
    }
    SDL_Event key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        return e;
    }

    gw::Engine engine{gw::Engine::Options{.seed = 3, .quietLog = true}};
    gw::ButtonFocus focus; // kept, as the window keeps it: it knows the HUD of the game that ran
};

TEST_F(BoardPanelsTest, TheBoardScreenKeepsTheFocusAmongItsOwnButtons) {
    load(0);
    EXPECT_TRUE(reachable().count("/BoardHud/Board")) << "BOARD is one of the menu's buttons";
    auto* screen = engine.scene().findFirst<game::boardScreen>();
    ASSERT_NE(screen, nullptr);
    screen->open();
    engine.runFrame(1.0 / 60);
    // No board set: it says how to set one, and BACK alone is reachable.
    const auto* status = engine.scene().findByPath("/BoardHud/BoardScreen/Panel/Status")->getComponent<gw::TextLabel>();
    EXPECT_EQ(status->text(), gw::kNoBoardText);
    EXPECT_EQ(reachable(), (std::set<std::string>{"/BoardHud/BoardScreen/Panel/Back"}));
    // Rows shown: their WATCH join BACK, and nothing of the menu behind.
    for (const char* row : {"Row0", "Row1", "Row2"})
        engine.scene().findByPath(std::string("/BoardHud/BoardScreen/Panel/Rows/") + row)->setActive(true);
    EXPECT_EQ(reachable(),
              (std::set<std::string>{"/BoardHud/BoardScreen/Panel/Back", "/BoardHud/BoardScreen/Panel/Rows/Row0/Watch",
                                     "/BoardHud/BoardScreen/Panel/Rows/Row1/Watch",
                                     "/BoardHud/BoardScreen/Panel/Rows/Row2/Watch"}));
    screen->close();
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(reachable().count("/HUD/Play")) << "BACK gives the menu back";
}

TEST_F(BoardPanelsTest, SubmitShowsWithTheGameOverPanelAndTheNameIsTypedWithKeys) {
    load(1);
    focus.refresh(engine, 1280, 720, true);
    EXPECT_FALSE(engine.scene().findByPath("/BoardHud/GameOver")->activeSelf());
    auto* gm = engine.scene().findFirst<game::GameManager>();
    gm->PlayerHealth = 0;
    gm->changeHealth();
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(engine.scene().findByPath("/BoardHud/GameOver")->activeSelf());
    EXPECT_TRUE(reachable().count("/BoardHud/GameOver/Submit"));

    // No board set: SUBMIT says how to set one and asks nothing.
    auto* submit = engine.scene().findFirst<game::boardSubmit>();
    submit->submit();
    engine.runFrame(1.0 / 60);
    const auto* verdict = engine.scene().findByPath("/BoardHud/GameOver/Verdict")->getComponent<gw::TextLabel>();
    EXPECT_EQ(verdict->text(), gw::kNoBoardText);
    EXPECT_FALSE(engine.textEntry().isOpen());

    // The name panel, as the window's recorded setting opens it (a replay alike): CANCEL and SEND
    // alone, and keys type (a, d, w, s and space move nothing).
    engine.setSetting(gw::kBoardNamingSetting, "1");
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(engine.scene().findByPath("/BoardHud/GameOver/Naming")->activeSelf());
    ASSERT_TRUE(engine.textEntry().isOpen());
    EXPECT_EQ(reachable(),
              (std::set<std::string>{"/BoardHud/GameOver/Naming/Name/Cancel", "/BoardHud/GameOver/Naming/Name/Send"}));
    gw::DeviceInput input(engine);
    input.setScreen(1280, 720, 1, 1);
    input.beginFrame();
    for (SDL_Keycode k : {SDLK_a, SDLK_d, SDLK_w, SDLK_s, SDLK_SPACE, SDLK_TAB, SDLK_2}) input.handle(key(k));
    EXPECT_TRUE(engine.input().pending().empty());
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "Ada W");
    input.handle(typed);
    input.handle(key(SDLK_BACKSPACE));
    input.handle(key(SDLK_BACKSPACE));
    EXPECT_EQ(engine.textEntry().text(), "Ada");
    input.handle(key(SDLK_RETURN));
    EXPECT_TRUE(engine.textEntry().takeConfirmed());
    input.handle(key(SDLK_ESCAPE));
    EXPECT_TRUE(engine.textEntry().takeCancelled());
    EXPECT_EQ(engine.input().axis("Horizontal"), 0.0f);
    // A scene loaded meanwhile (RESTART) gives the keys back to the game.
    load(1);
    EXPECT_FALSE(engine.textEntry().isOpen());
}

} // namespace
