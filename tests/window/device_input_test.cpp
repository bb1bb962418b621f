// Devices reach the game as a finger would: presses, drags and taps in screen pixels, the attack
// key as a finger on the attack button, held things let go after a suspension, nothing but the
// dismissal while an interstitial covers the game.
#include "platform/app/windowed/button_focus.hpp"
#include "platform/app/windowed/device_input.hpp"

#include "frame_probe.hpp"

#include "game/game_types.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Kind = gw::PointerEvent::Kind;
using gwtest::setField;

class DeviceInputTest : public ::testing::Test {
protected:
    DeviceInputTest() {
        gw::registerEngineTypes();
        game::registerGameTypes();
        engine.screen().setSize(1280, 720);
        hud = engine.scene().createObject("HUD");
        hud->addComponent<gw::Canvas>();
    }

    // A widget at the bottom-right corner, 200 reference pixels square.
    gw::SceneObject* widget(const char* name, gw::Vec2 anchor, gw::Vec2 offset) {
        gw::SceneObject* o = engine.scene().createObject(name, hud);
        auto* r = o->addComponent<gw::UiRect>();
        setField(*r, "anchor", {anchor.x, anchor.y});
        setField(*r, "pivot", {anchor.x, anchor.y});
        setField(*r, "offset", {offset.x, offset.y});
        setField(*r, "size", {200, 200});
        return o;
    }

    SDL_Event keyEvent(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        return e;
    }
    SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    std::vector<gw::PointerEvent> take() {
        std::vector<gw::PointerEvent> out;
        out.swap(engine.input().pending());
        return out;
    }

    gw::Engine engine{gw::Engine::Options{.seed = 3, .quietLog = true}};
    gw::SceneObject* hud = nullptr;
};

TEST_F(DeviceInputTest, AttackKeyIsAFingerOnTheAttackButton) {
    gw::SceneObject* button = widget("Attack", {1, 0}, {-40, 40});
    button->addComponent<gw::FillImage>(); // the charge gauge every attack button carries
    button->addComponent(*gw::TypeRegistry::global().find("playerAttack"));
    const gw::Vec2 centre = button->getComponent<gw::UiRect>()->screenRect(1280, 720).centre();
    gw::DeviceInput input(engine);
    input.setScreen(1280, 720, 1, 1);
    auto pad = [](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
        return e;
    };
    const struct {
        const char* what;
        SDL_Event press, repeat, release;
    } devices[] = {
        {"Space", keyEvent(SDLK_SPACE, true), keyEvent(SDLK_SPACE, true), keyEvent(SDLK_SPACE, false)},
        {"J", keyEvent(SDLK_j, true), keyEvent(SDLK_j, true), keyEvent(SDLK_j, false)},
        {"pad A", pad(true), pad(true), pad(false)},
    };
    for (auto d : devices) {
        SCOPED_TRACE(d.what);
        input.handle(d.press);
        d.repeat.key.repeat = 1;
        input.handle(d.repeat); // a held key repeats; the finger stays down once
        auto down = take();
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].kind, Kind::Down);
        input.handle(d.release);
        auto up = take();
        ASSERT_EQ(up.size(), 2u);
        EXPECT_EQ(up[0].kind, Kind::Up);
        EXPECT_EQ(up[1].kind, Kind::Tap); // the button's command runs on the tap
        for (const auto& e : {down[0], up[0], up[1]}) {
            EXPECT_EQ(e.pointerId, down[0].pointerId);
            EXPECT_FLOAT_EQ(e.x, centre.x);
            EXPECT_FLOAT_EQ(e.y, centre.y);
        }
    }
}

TEST_F(DeviceInputTest, PressesDragsAndTapsInDrawablePixels) {
    gw::DeviceInput input(engine);
    input.setScreen(1280, 720, 2, 2); // HiDPI: two pixels a window point
    // A click that stays put is a tap.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 102, 51));
    auto click = take();
    ASSERT_EQ(click.size(), 3u);
    EXPECT_EQ(click[0].kind, Kind::Down);
    EXPECT_FLOAT_EQ(click[0].x, 200);
    EXPECT_FLOAT_EQ(click[0].y, 100);
    EXPECT_EQ(click[2].kind, Kind::Tap);
    // A drag moves the pointer and ends without a tap.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 300));
    input.handle(mouse(SDL_MOUSEMOTION, 200, 250));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 220, 240));
    auto drag = take();
    ASSERT_EQ(drag.size(), 3u);
    EXPECT_EQ(drag[1].kind, Kind::Move);
    EXPECT_FLOAT_EQ(drag[1].x, 400);
    EXPECT_EQ(drag[2].kind, Kind::Up);
    // Two fingers at once are two pointers; SDL's mouse copies of touches are ignored.
    input.handle(finger(SDL_FINGERDOWN, 11, 0.1f, 0.8f));
    input.handle(finger(SDL_FINGERDOWN, 12, 0.9f, 0.8f));
    SDL_Event copy = mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    copy.button.which = SDL_TOUCH_MOUSEID;
    input.handle(copy);
    input.handle(finger(SDL_FINGERUP, 11, 0.1f, 0.8f));
    auto touches = take();
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_NE(touches[0].pointerId, touches[1].pointerId);
    EXPECT_FLOAT_EQ(touches[1].x, 0.9f * 1280);
    EXPECT_EQ(touches[2].pointerId, touches[0].pointerId);
    EXPECT_EQ(touches[3].kind, Kind::Tap);
}

TEST_F(DeviceInputTest, KeysDriveTheAxesAndComingBackLetsGoOfEverything) {
    gw::DeviceInput input(engine);
    input.setScreen(1280, 720, 1, 1);
    input.handle(keyEvent(SDLK_RIGHT, true));
    input.handle(keyEvent(SDLK_w, true));
    input.beginFrame();
    EXPECT_EQ(engine.input().axis("Horizontal"), 1.0f);
    EXPECT_EQ(engine.input().axis("Vertical"), 1.0f);
    input.handle(keyEvent(SDLK_LEFT, true)); // both ways at once cancel out
    input.beginFrame();
    EXPECT_EQ(engine.input().axis("Horizontal"), 0.0f);
    // Another writer (the on-screen stick) is not overwritten while the keys stay as they are.
    engine.input().setAxis("Vertical", -0.5f);
    input.beginFrame();
    EXPECT_EQ(engine.input().axis("Vertical"), -0.5f);

    // The pad's stick adds to the keys (its y grows downwards); the result stays within -1..1.
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    stick.caxis.value = 32767;
    input.handle(stick);
    input.beginFrame();
    EXPECT_EQ(engine.input().axis("Vertical"), 0.0f); // up key + stick down
    stick.caxis.value = 2000;                         // inside the dead zone
    input.handle(stick);
    input.beginFrame();
    EXPECT_EQ(engine.input().axis("Vertical"), 1.0f);

    input.handle(finger(SDL_FINGERDOWN, 5, 0.2f, 0.8f));
    take();
    input.releaseAll(); // the app was in the background: the keys and the finger were let go there
    input.beginFrame();
    EXPECT_EQ(engine.input().axis("Horizontal"), 0.0f);
    EXPECT_EQ(engine.input().axis("Vertical"), 0.0f);
    auto released = take();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].kind, Kind::Up);
}

TEST_F(DeviceInputTest, AnInterstitialTakesPressesButHeldFingersStillLetGo) {
    auto ads = std::make_unique<gw::SimulatedAdsSdk>(nullptr, gw::SimulatedAdsOptions{0.1, 0, false});
    gw::Interstitial* ad = ads->createInterstitial("unit");
    engine.setAds(std::move(ads));
    gw::DeviceInput input(engine);
    input.setScreen(1280, 720, 1, 1);
    input.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.9f)); // holding the stick
    take();
    ad->load({});
    engine.ads().update(0.2);
    ad->show();
    ASSERT_TRUE(engine.ads().showing());
    input.beginFrame();
    for (const SDL_Event& e :
         {keyEvent(SDLK_SPACE, true), keyEvent(SDLK_1, true), finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f),
          finger(SDL_FINGERUP, 2, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONDOWN, 9, 9)})
        input.handle(e);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(engine.input().pendingDirect().empty());
    input.handle(finger(SDL_FINGERUP, 1, 0.1f, 0.9f));
    auto up = take();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, Kind::Up);
}

TEST_F(DeviceInputTest, FocusReachesOnlyButtonsATapWouldReachInReadingOrder) {
    gw::SceneObject* bottom = widget("Bottom", {0.5f, 0}, {0, 20});
    bottom->addComponent<gw::Button>();
    gw::SceneObject* top = widget("Top", {0.5f, 1}, {0, -20});
    top->addComponent<gw::Button>();
    gw::SceneObject* small = widget("Small", {1, 1}, {-20, -20}); // a toggle in the corner: reachable, not first
    setField(*small->getComponent<gw::UiRect>(), "size", {60, 60});
    small->addComponent<gw::Button>();
    gw::SceneObject* hidden = widget("Hidden", {0, 1}, {20, -20});
    hidden->addComponent<gw::Button>();
    // A panel on a canvas drawn later covers the top-left button.
    gw::SceneObject* overlay = engine.scene().createObject("Overlay");
    setField(*overlay->addComponent<gw::Canvas>(), "sortOrder", 5);
    gw::SceneObject* panel = engine.scene().createObject("Panel", overlay);
    auto* pr = panel->addComponent<gw::UiRect>();
    setField(*pr, "anchor", {0, 1});
    setField(*pr, "pivot", {0, 1});
    setField(*pr, "size", {400, 300});
    panel->addComponent<gw::FillImage>();

    gw::ButtonFocus focus;
    focus.refresh(engine, 1280, 720, false);
    EXPECT_EQ(focus.count(), 3u);
    gw::ScreenRect r;
    ASSERT_TRUE(focus.focused(r));
    EXPECT_EQ(r.centre().x, top->getComponent<gw::UiRect>()->screenRect(1280, 720).centre().x);
    focus.move(1); // reading order: the corner toggle shares the top row, right of it
    ASSERT_TRUE(focus.focused(r));
    EXPECT_EQ(r.centre().x, small->getComponent<gw::UiRect>()->screenRect(1280, 720).centre().x);
    focus.move(1);
    ASSERT_TRUE(focus.focused(r));
    EXPECT_EQ(r.centre().y, bottom->getComponent<gw::UiRect>()->screenRect(1280, 720).centre().y);
    ASSERT_TRUE(focus.press(engine, 77));
    auto tap = take();
    ASSERT_EQ(tap.size(), 3u);
    EXPECT_EQ(tap[2].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(tap[2].y, r.centre().y);
    // A panel comes up over a running game: the focus starts on it, not on the HUD's big button.
    gw::ButtonFocus fresh;
    fresh.refresh(engine, 1280, 720, true);
    gw::SceneObject* resume = widget("Resume", {0.5f, 0.5f}, {0, 0});
    setField(*resume->getComponent<gw::UiRect>(), "size", {100, 40});
    resume->addComponent<gw::Button>();
    fresh.refresh(engine, 1280, 720, false);
    ASSERT_TRUE(fresh.focused(r));
    EXPECT_EQ(r.centre().y, 360);
    // The focused button goes: the focus moves to one that is still there.
    bottom->setActive(false);
    focus.refresh(engine, 1280, 720, false);
    ASSERT_TRUE(focus.focused(r));
    EXPECT_EQ(r.centre().y, top->getComponent<gw::UiRect>()->screenRect(1280, 720).centre().y);
}

TEST_F(DeviceInputTest, AnOpenPanelKeepsTheFocusAndTheFrozenHudHasNone) {
    gw::SceneObject* pause = widget("Pause", {1, 1}, {-20, -20});
    pause->addComponent<gw::Button>();
    gw::SceneObject* attack = widget("Attack", {1, 0}, {-40, 40});
    attack->addComponent<gw::FillImage>();
    attack->addComponent(*gw::TypeRegistry::global().find("playerAttack"));
    attack->addComponent<gw::Button>();
    gw::ButtonFocus focus;
    focus.refresh(engine, 1280, 720, true); // the HUD while the game runs
    EXPECT_FALSE(focus.frozenPlay());

    // The game over panel's two buttons, clear of the HUD's: keys go round those two only.
    std::vector<float> panelY;
    for (const char* name : {"Restart", "MainMenu"}) {
        gw::SceneObject* b = widget(name, {0.5f, 0.5f}, {0, panelY.empty() ? 100.0f : -100.0f});
        setField(*b->getComponent<gw::UiRect>(), "size", {300, 80});
        b->addComponent<gw::Button>();
        panelY.push_back(b->getComponent<gw::UiRect>()->screenRect(1280, 720).centre().y);
    }
    focus.refresh(engine, 1280, 720, false);
    EXPECT_EQ(focus.count(), 2u);
    EXPECT_FALSE(focus.frozenPlay());
    for (int step = 0; step < 5; ++step) {
        gw::ScreenRect r;
        ASSERT_TRUE(focus.focused(r));
        EXPECT_TRUE(r.centre().y == panelY[0] || r.centre().y == panelY[1]) << "step " << step << ": " << r.centre().y;
        focus.move(1);
    }

    // The panel goes and play stays stopped (the wave banner's frozen second): no focus, no ring,
    // and the attack key is the finger on the attack button it is while the game runs.
    engine.scene().findByPath("/HUD/Restart")->setActive(false);
    engine.scene().findByPath("/HUD/MainMenu")->setActive(false);
    focus.refresh(engine, 1280, 720, false);
    gw::ScreenRect r;
    EXPECT_TRUE(focus.frozenPlay());
    EXPECT_FALSE(focus.focused(r));
    EXPECT_FALSE(focus.press(engine, 5));
    gw::DeviceInput input(engine);
    input.setScreen(1280, 720, 1, 1);
    input.beginFrame(); // running
    engine.time().setTimeScale(0);
    input.beginFrame(); // frozen, no panel
    EXPECT_FALSE(input.focusRing(r));
    input.handle(keyEvent(SDLK_SPACE, true));
    auto down = take();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, Kind::Down);
    EXPECT_FLOAT_EQ(down[0].x, attack->getComponent<gw::UiRect>()->screenRect(1280, 720).centre().x);
}

} // namespace
