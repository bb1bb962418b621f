#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {
namespace {

// 1/16 s frames add up exactly in float, so state lengths are met on a known frame.
constexpr double kFrame = 0.0625;

class AnimatorTest : public testing::Test {
protected:
    Animator& hero(std::vector<AnimatorState> states, std::string defaultState = "Idle") {
        auto* a = engine.scene().createObject("Hero")->addComponent<Animator>();
        a->setStates(std::move(states), std::move(defaultState));
        return *a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    Engine engine{Engine::Options{.seed = 7, .quietLog = true, .contractChecks = false}};
    const std::vector<AnimatorState> heroStates{
        {"Idle", 0, ""}, {"Run", 0, ""}, {"Attack", 0.5f, "Idle"}, {"Dead", 0.25f, ""}};
};

TEST_F(AnimatorTest, AttackRunsOnceThenReturnsToItsNextState) {
    Animator& a = hero(heroStates);
    EXPECT_EQ(a.state(), "Idle");
    a.setTrigger("Attack");
    frames(7);
    EXPECT_EQ(a.state(), "Attack");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.4375f);
    frames(1);
    EXPECT_EQ(a.state(), "Idle");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
    frames(16);
    EXPECT_EQ(a.state(), "Idle"); // a looping state stays

    // Time past the length carries into the next state, even over a whole state in one frame.
    Animator& b = hero({{"Idle", 0, ""}, {"Swing", 0.0625f, "Recover"}, {"Recover", 0.0625f, "Idle"}});
    b.play("Swing");
    engine.time().setTimeScale(3);
    frames(1);
    EXPECT_EQ(b.state(), "Idle");
    EXPECT_FLOAT_EQ(b.stateTime(), 0.0625f);
}

// The trace shows the states the game asks for and gets: not a request for the playing state, an
// unknown one, a timed hand-over or the default state at creation.
TEST_F(AnimatorTest, StatesTheGameEntersAreTracedOnce) {
    std::vector<std::string> traced;
    engine.trace().addListener([&](const nlohmann::json& line) {
        if (line["event"] == "anim")
            traced.push_back(line["object"].get<std::string>() + " " + line["state"].get<std::string>());
    });
    Animator& a = hero(heroStates);
    const std::string who = a.object().describe();
    a.play("Run");
    a.play("Run");
    a.play("Fly");
    a.setTrigger("Attack");
    frames(9); // Attack hands over to Idle
    a.restart("Idle");
    EXPECT_EQ(traced, (std::vector<std::string>{who + " Run", who + " Attack", who + " Idle"}));
}

TEST_F(AnimatorTest, ATimedStateWithoutNextHoldsItsLastFrame) {
    Animator& a = hero(heroStates);
    a.play("Dead");
    frames(8);
    EXPECT_EQ(a.state(), "Dead");
    EXPECT_EQ(a.frameIndex(4, 16, false), 3);
    EXPECT_EQ(a.frameIndex(4, 16, true), 0); // 8 frames of a 4-frame loop
}

TEST_F(AnimatorTest, PlayingOrTriggeringTheCurrentStateLetsItRunOn) {
    Animator& a = hero(heroStates);
    a.play("Run");
    frames(3);
    a.play("Run"); // what a walking enemy does every frame
    a.setTrigger("Run");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.1875f);
    EXPECT_EQ(a.frameIndex(8, 16, true), 3);

    a.setTrigger("Attack");
    frames(2);
    a.setTrigger("Attack"); // a second attack while the first runs does not start it over
    frames(6);
    EXPECT_EQ(a.state(), "Idle");

    a.play("Run");
    frames(1);
    a.restart("Run");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0f);
}

TEST_F(AnimatorTest, UnknownNamesAreIgnoredUnlessTheTableIsEmpty) {
    Animator& a = hero(heroStates);
    a.play("Run");
    frames(1);
    a.play("Fly");
    a.setTrigger("Jump");
    a.restart("Fly");
    EXPECT_EQ(a.state(), "Run");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.0625f);

    Animator& any = hero({}, "");
    any.play("fallingToTheGrave");
    EXPECT_EQ(any.state(), "fallingToTheGrave");
    frames(40);
    EXPECT_EQ(any.state(), "fallingToTheGrave"); // without a table every state loops
}

TEST_F(AnimatorTest, StateTimeFollowsScaledTimeAndStandsWhileFrozen) {
    Animator& a = hero(heroStates);
    a.play("Attack");
    engine.time().setTimeScale(2);
    frames(2);
    EXPECT_FLOAT_EQ(a.stateTime(), 0.25f);
    engine.time().setTimeScale(0);
    frames(30);
    EXPECT_EQ(a.state(), "Attack");
    EXPECT_FLOAT_EQ(a.stateTime(), 0.25f);
    engine.time().setTimeScale(1);
    frames(4);
    EXPECT_EQ(a.state(), "Idle");
}

// The state table is read from scene files; a wrong table is a scene error with its place.
TEST(AnimatorSceneFile, StateTableIsReadAndCheckedAsAWhole) {
    registerEngineTypes();
    Engine engine(Engine::Options{.seed = 7, .quietLog = true, .contractChecks = false});
    auto scene = [](const std::string& states, const std::string& extra = "") {
        return R"({"objects": [{"name": "Boy", "components": [{"type": "Animator", "states": )" + states + extra +
               "}]}]}";
    };
    {
        Scene s(engine, 1);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::loadText(
            scene(R"(["Run", {"name": "Attack", "length": 0.5, "next": "Run"}, {"name": "Dead", "length": 1}])",
                  R"(, "defaultState": "Run")"),
            "boy.json", s, errors))
            << (errors.empty() ? "" : errors[0]);
        const auto& rows = s.find("Boy")->getComponent<Animator>()->states();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].name, "Attack");
        EXPECT_FLOAT_EQ(rows[1].length, 0.5f);
        EXPECT_EQ(rows[1].next, "Run");
        EXPECT_FLOAT_EQ(rows[0].length, 0.0f);
    }
    struct Case {
        const char* states;
        const char* message;
    };
    const Case cases[] = {
        {R"(["Run", "Run"])", "boy.json: objects[0].components[0].states[1]: state \"Run\" is listed twice"},
        {R"([{"name": "Attack", "length": 0.5, "next": "Idle"}])",
         "states[0]: next state \"Idle\" is not in the table"},
        {R"([{"name": "Attack", "length": -1}])", "states[0].length: length must be 0"},
        {R"(["Idle", {"name": "Run", "next": "Idle"}])", "states[1]: a looping state (length 0) never reaches"},
        {R"([{"name": "Run", "speed": 2}])", "states[0].speed: unknown key"},
        {R"([{"length": 1}])", "states[0]: a state needs a name"},
        {R"("Run")", "states: expected an array"},
    };
    for (const Case& c : cases) {
        Scene s(engine, 1);
        std::vector<std::string> errors;
        EXPECT_FALSE(SceneLoader::loadText(scene(c.states), "boy.json", s, errors)) << c.states;
        ASSERT_EQ(errors.size(), 1u) << c.states;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

} // namespace
} // namespace gw
