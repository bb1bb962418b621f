// Scene files: a good file builds the scene; each broken file gives its exact message and
// creates nothing. Scene loads hand singletons over to the new scene.
#include "test_components.hpp"

#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

using gwtest::Holder;

namespace {

// One broken scene text with the message its load must report. The message is compared whole, so
// it carries the source name given to loadText ("b.json") as its prefix.
struct BrokenCase {
    const char* text;
    const char* message;
};

// Each test gets its own engine, since gtest builds a new fixture object per test. The engine
// member is constructed before SetUp runs, so the component types are registered after the engine
// exists but before any test body loads a scene that names them.
class SceneFile : public ::testing::Test {
protected:
    void SetUp() override { gwtest::registerTestTypes(); }
    gw::Engine engine{gwtest::quietOptions()};
};

// References may point forward and at hidden objects: Main's anchor names /HUD/Label, which the
// file declares later and under an inactive parent, and it must still resolve.
TEST_F(SceneFile, BuildsTemplatesObjectsAndResolvesReferences) {
    const char* text = R"({
      "templates": [{"name": "boy", "tag": "Enemy", "components": [{"type": "Holder", "speed": 2}],
                     "children": [{"name": "Bar"}]}],
      "objects": [
        {"name": "Managers", "children": [{"name": "Main", "position": [1, 2],
          "components": [{"type": "Holder", "publicCount": 5, "anchor": "/HUD/Label",
                          "things": ["boy", "boy/Bar", null], "peer": "/Managers/Main"}]}]},
        {"name": "HUD", "active": false, "children": [{"name": "Label", "tag": "UI"}]}
      ]})";
    std::vector<std::string> errors;
    gw::Scene& s = engine.scene();
    // errors[0] is evaluated only when the assertion fails, so the empty list of a successful load
    // is not indexed.
    ASSERT_TRUE(gw::SceneLoader::loadText(text, "t.json", s, errors)) << errors[0];
    s.awakePending();
    gw::SceneObject* main = s.findByPath("/Managers/Main");
    ASSERT_NE(main, nullptr);
    auto* h = main->getComponent<Holder>();
    EXPECT_EQ(h->publicCount, 5);
    EXPECT_EQ(h->anchor.get(), s.findByPath("/HUD/Label"));
    // Entries of "things" name templates, without a leading slash: "boy" is a template itself and
    // "boy/Bar" a child inside it. A null entry keeps its place in the list as a reference to
    // nothing.
    EXPECT_EQ(h->things[0].get(), s.findTemplate("boy"));
    EXPECT_EQ(h->things[1].get(), s.findTemplate("boy/Bar"));
    EXPECT_FALSE(h->things[2].exists());
    // A component reference is written as the path of the object holding it. The field's type
    // picks the component there, so Main's Holder ends up pointing at itself.
    EXPECT_EQ(h->peer.get(), h);
    // The file gives two numbers, [1, 2], and z stays 0.
    EXPECT_EQ(main->position(), (gw::Vec3{1, 2, 0}));
    EXPECT_EQ(s.find("Label"), nullptr); // inactive objects are not found by name
    // The only "Enemy" is the template, and nothing has been cloned from it, so the tag finds no
    // object.
    EXPECT_EQ(s.findAllWithTag("Enemy").size(), 0u);
}

TEST_F(SceneFile, BrokenFilesGiveExactMessagesAndNoScene) {
    // Positions count from 1: the first text is 13 characters long, so its missing rest is
    // reported at column 14. Two cases are well-formed JSON whose number does not fit the field:
    // 99999999999 is above the 32-bit limit of 2147483647, and 1e39 is above the largest float,
    // about 3.4e38, though a double could hold it.
    const BrokenCase cases[] = {
        {R"({"objects": [)", "b.json: line 1, column 14: syntax error while parsing value - unexpected end of input; "
                             "expected '[', '{', or a literal"},
        {R"([1, 2])", "b.json: the scene must be a JSON object with \"templates\" and \"objects\""},
        {R"({"objects": [], "extra": 1})", "b.json: extra: unknown key (a scene holds \"templates\" and \"objects\")"},
        {R"({"objects": [{"components": []}]})", "b.json: objects[0]: \"name\" is missing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "b.json: objects[0].components[0].type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "sped": 1}]}]})",
         "b.json: objects[0].components[0].sped: unknown field of Holder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": "fast"}]}]})",
         "b.json: objects[0].components[0].speed: expected a number, got a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "publicCount": 1.5}]}]})",
         "b.json: objects[0].components[0].publicCount: expected an integer, got a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "publicCount": 99999999999}]}]})",
         "b.json: objects[0].components[0].publicCount: integer 99999999999 is out of the 32-bit range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": 1e39}]}]})",
         "b.json: objects[0].components[0].speed: number 1e+39 is not a finite value of the field's size"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "anchor": "/Missing"}]}]})",
         "b.json: objects[0].components[0].anchor: no object at \"/Missing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "things": ["ghost"]}]}]})",
         "b.json: objects[0].components[0].things[0]: no template named \"ghost\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "/A/B"}]}, {"name": "B"}]})",
         "b.json: objects[0].components[0].peer: no object at \"/A/B\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}], "components": [{"type": "Holder", "peer": "/A/B"}]}]})",
         "b.json: objects[0].components[0].peer: \"/A/B\" has no Holder component"},
        {R"({"objects": [{"name": "A", "position": [1, "x"]}]})",
         "b.json: objects[0].position[1]: expected a number, got a string"},
    };
    for (const auto& c : cases) {
        // A new scene for each case keeps the object count below about this text alone, with
        // nothing left from an earlier case or from the engine's own scene.
        gw::Scene scene(engine, 1);
        std::vector<std::string> errors;
        EXPECT_FALSE(gw::SceneLoader::loadText(c.text, "b.json", scene, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // Only the first error is compared; further ones after it would not fail the case.
        EXPECT_EQ(errors[0], c.message) << c.text;
        // Several cases have a valid object "A" around the faulty part, so a count of zero shows
        // that a load is all or nothing, not that it stops at the fault.
        EXPECT_EQ(scene.liveObjectCount(), 0u) << c.text;
    }
}

// The good scene is loaded first so that there is something to lose. The second load fails on a
// name that is a number, and "/Keep" must still be found in the engine's current scene.
TEST_F(SceneFile, FailedLoadLeavesTheRunningSceneAndReportsTheFile) {
    const std::string dir = ::testing::TempDir();
    const std::string good = dir + "/good.json", bad = dir + "/bad.json";
    {
        std::FILE* f = std::fopen(good.c_str(), "w");
        std::fputs(R"({"objects": [{"name": "Keep", "components": [{"type": "Holder"}]}]})", f);
        // Closing flushes the text to disk, which has to happen before loadScene reads the file.
        std::fclose(f);
    }
    {
        std::FILE* f = std::fopen(bad.c_str(), "w");
        std::fputs(R"({"objects": [{"name": 3}]})", f);
        std::fclose(f);
    }
    engine.setScenePaths({good, bad});
    ASSERT_TRUE(engine.loadScene(0));
    std::vector<std::string> errors;
    EXPECT_FALSE(engine.loadScene(1, &errors));
    ASSERT_EQ(errors.size(), 1u);
    // The prefix is the path exactly as handed to setScenePaths, so the expectation is built from
    // the same string.
    EXPECT_EQ(errors[0], bad + ": objects[0].name: expected a non-empty string");
    EXPECT_NE(engine.scene().findByPath("/Keep"), nullptr);
    // Only indices 0 and 1 have a path; an index beyond the list is refused with false.
    EXPECT_FALSE(engine.loadScene(7, &errors));
}

TEST_F(SceneFile, SingletonIsTakenOverByTheNextScenesComponentAndTemplatesAreRebuilt) {
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/single.json";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(R"({"templates": [{"name": "boy", "components": [{"type": "Holder", "speed": 2}]}],
                     "objects": [{"name": "M", "components": [{"type": "Holder"}]}]})",
                   f);
        std::fclose(f);
    }
    engine.setScenePaths({path});
    ASSERT_TRUE(engine.loadScene(0));
    Holder* first = Holder::instance.get();
    ASSERT_NE(first, nullptr);
    // The change is made to the running scene's template only. The file still says 2, so finding 2
    // after the reload shows that the template was built from the file again and not carried over.
    engine.scene().findTemplate("boy")->getComponent<Holder>()->speed = 9; // a speed-up
    // The request does not load at once; the load is carried out within the runFrame that follows.
    engine.requestSceneLoad(0);
    engine.runFrame(1.0 / 60);
    // The singleton is read afresh and compared with the component found in the new scene.
    // Comparing it with the earlier pointer would prove little, because a new object can be given
    // an old one's address.
    Holder* second = Holder::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, engine.scene().findByPath("/M")->getComponent<Holder>());
    EXPECT_EQ(engine.scene().findTemplate("boy")->getComponent<Holder>()->speed, 2);
}

// Two games on one thread keep their own singletons and overrides: each engine's code sees its own.
TEST(SceneSingletons, BelongToTheirEngineAndFollowTheEngineThatRuns) {
    // This test does not use the fixture, so it has to register the types itself.
    gwtest::registerTestTypes();
    const char* text = R"({"objects": [{"name": "M", "components": [{"type": "Holder", "speed": 1}]}]})";
    gw::Engine first(gwtest::quietOptions());
    gw::Engine second(gwtest::quietOptions());
    gw::SceneOverride faster;
    std::string error;
    ASSERT_TRUE(gw::SceneOverride::parse("/M.Holder.speed=5", faster, error));
    // The override is set before the load and on this engine alone: from the same text, "speed"
    // becomes 5 here and stays 1 in the first engine.
    second.setSceneOverrides({faster});
    std::vector<std::string> errors;
    for (gw::Engine* e : {&first, &second}) {
        // Both engines live on this thread and the one constructed last is current, so each must
        // be made current before its scene is built.
        e->makeCurrent();
        ASSERT_TRUE(gw::SceneLoader::loadText(text, "m.json", e->scene(), errors));
        e->scene().awakePending();
    }
    Holder* mine = first.scene().findByPath("/M")->getComponent<Holder>();
    Holder* theirs = second.scene().findByPath("/M")->getComponent<Holder>();
    EXPECT_EQ(mine->speed, 1);
    EXPECT_EQ(theirs->speed, 5);
    // Running a frame is enough to switch the singleton to that engine; makeCurrent is not called
    // until the last step, which shows that it also switches without a frame.
    first.runFrame(1.0 / 60);
    EXPECT_EQ(Holder::instance.get(), mine);
    second.runFrame(1.0 / 60);
    EXPECT_EQ(Holder::instance.get(), theirs);
    first.makeCurrent();
    EXPECT_EQ(Holder::instance.get(), mine);
}

// A check registered for the whole process: it counts only scenes holding "Probe", so the scenes
// of other tests go by untouched.
std::atomic<int> probeChecks{0};
// Adding a problem makes the load fail, so a scene with a probe is both counted and refused.
void countProbes(gw::Scene& scene, std::vector<std::string>& problems) {
    if (!scene.find("Probe")) return;
    ++probeChecks;
    problems.push_back("a probe was checked");
}

TEST(SceneContractChecks, RunOncePerLoadHoweverOftenRegisteredAndOnlyWhereSwitchedOn) {
    gwtest::registerTestTypes();
    gw::SceneLoader::registerContractCheck("probe", &countProbes);
    gw::SceneLoader::registerContractCheck("probe", &countProbes);
    const char* probe = R"({"objects": [{"name": "Probe"}]})";
    struct Case {
        bool checks;
        int runs;
    };
    // With checks on, the two registrations under one name give one run and a failed load; with
    // checks off there is no run and the same text loads.
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        gw::Engine::Options options = gwtest::quietOptions();
        options.contractChecks = c.checks;
        gw::Engine engine(options);
        // The counter is shared by the whole process, so it is reset before each load.
        probeChecks = 0;
        std::vector<std::string> errors;
        EXPECT_EQ(gw::SceneLoader::loadText(probe, "c.json", engine.scene(), errors), !c.checks);
        EXPECT_EQ(probeChecks, c.runs);
        if (c.checks) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "c.json: a probe was checked");
        }
    }
}

TEST_F(SceneFile, CosmeticObjectsRenumberNothingAroundThem) {
    // The same scene with and without cosmetic objects (one holding a component, one with a
    // child, one beside a template's part): the other objects and later clones keep their names.
    const char* plain = R"({
      "templates": [{"name": "boy", "components": [{"type": "Holder"}], "children": [{"name": "Bar"}]}],
      "objects": [{"name": "A", "components": [{"type": "Holder"}]},
                  {"name": "HUD", "children": [{"name": "Label"}]}]})";
    const char* dressed = R"({
      "templates": [{"name": "boy", "components": [{"type": "Holder"}],
                     "children": [{"name": "Bar"}, {"name": "Glint", "cosmetic": true}]}],
      "objects": [{"name": "Hint", "cosmetic": true, "components": [{"type": "Holder"}],
                   "children": [{"name": "Text", "components": [{"type": "Holder"}]}]},
                  {"name": "A", "components": [{"type": "Holder"}]},
                  {"name": "HUD", "children": [{"name": "Popup", "cosmetic": true}, {"name": "Label"}]}]})";
    // Loads the text into a scene of its own, clones "boy" once and returns the descriptions of
    // the ordinary objects, putting those of the cosmetic ones into the second argument. A
    // description includes the object's number, as in "Hint#1000000000001", so a shifted number
    // shows up as a difference.
    auto names = [this](const char* text, std::vector<std::string>& cosmetic) {
        gw::Scene scene(engine, 1);
        std::vector<std::string> errors;
        EXPECT_TRUE(gw::SceneLoader::loadText(text, "c.json", scene, errors)) << (errors.empty() ? "" : errors[0]);
        scene.awakePending();
        scene.clone(*scene.findTemplate("boy"), {});
        std::vector<std::string> game;
        scene.forEachObject([&](gw::SceneObject& o) { (o.cosmetic() ? cosmetic : game).push_back(o.describe()); });
        return game;
    };
    std::vector<std::string> none, cosmetic;
    // The two calls share neither a scene nor a list, so the order in which the arguments are
    // evaluated does not matter.
    EXPECT_EQ(names(plain, none), names(dressed, cosmetic));
    EXPECT_TRUE(none.empty());
    // Children and clones of cosmetic objects are cosmetic, numbered after everything else.
    EXPECT_THAT(cosmetic, ::testing::ElementsAre("Hint#1000000000001", "Text#1000000000002", "Popup#1000000000005",
                                                 "Glint#1000000000006"));
    gw::Scene scene(engine, 1);
    std::vector<std::string> errors;
    EXPECT_FALSE(gw::SceneLoader::loadText(R"({"objects": [{"name": "A", "cosmetic": 1}]})", "c.json", scene, errors));
    ASSERT_FALSE(errors.empty());
    // The flag must be a real boolean: 1 is refused, not read as true.
    EXPECT_EQ(errors[0], "c.json: objects[0].cosmetic: expected a boolean, got an integer");
}

// No engine or scene is created here: parsing works on the text alone, and does not ask whether
// the object exists.
TEST(SceneOverrideText, ParsesPathComponentFieldAndValue) {
    gw::SceneOverride o;
    std::string error;
    ASSERT_TRUE(gw::SceneOverride::parse("/Managers/Game.GameManager.PlayerHealth=3", o, error));
    EXPECT_EQ(o.objectPath, "/Managers/Game");
    EXPECT_EQ(o.component, "GameManager");
    EXPECT_EQ(o.field, "PlayerHealth");
    // The value compares equal to the integer 3, so it is held as a number and not as the text
    // after the equals sign.
    EXPECT_EQ(o.value, 3);
    // An override needs all its parts: this one has a path and a value but no component or field,
    // and the next has no equals sign either.
    EXPECT_FALSE(gw::SceneOverride::parse("/Managers/Game=3", o, error));
    EXPECT_FALSE(gw::SceneOverride::parse("nothing", o, error));
}

} // namespace
