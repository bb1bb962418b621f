// The shipped scenes against the scene contract: every item present and of the right kind, broken
// copies refused with a message naming the place, and a graveyard whose every path leads down
// the stairs to the tomb stone (or into the open grave).
#include "real_game.hpp"

#include "hero/changeCharacter.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"
#include "flow/GameManager.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/arrowAndMageDefault.hpp"
#include "hero/changeGroundPlayer.hpp"
#include "hero/defaultAttackWarrior.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/input/joystick.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"
#include "waves/spawnEnemys.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

// A serialized field by name (also the private ones a scene sets).
json field(const gw::Component& c, const std::string& name) {
    for (const auto& f : c.type().fields())
        if (f->name() == name) return f->write(c);
    return nullptr;
}

std::set<std::string> stateNames(const gw::SceneObject& o) {
    std::set<std::string> names;
    for (const auto& s : o.getComponent<gw::Animator>()->states()) names.insert(s.name);
    return names;
}

bool hasLabel(const gw::SceneObject* o) { return o && o->getComponent<gw::TextLabel>(); }

class ShippedScenes : public RealGame {
protected:
    gw::SceneObject& templ(const std::string& name) {
        gw::SceneObject* t = engine.scene().findTemplate(name);
        if (!t) throw std::runtime_error("no template " + name);
        return *t;
    }
    std::string commandOf(const std::string& path) {
        return field(*object(path).getComponent<gw::Button>(), "onClick");
    }
};

TEST_F(ShippedScenes, GameSceneHoldsEveryContractItem) {
    loadScene(1);
    gw::Scene& scene = engine.scene();

    // Enemy templates: tag, body, trigger, animations, bar anchor, records; each kind its own tuning.
    std::set<std::pair<float, float>> tunings;
    const std::vector<std::string> kinds{"boy", "girl", "frightened", "punk"};
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const gw::SceneObject& e = templ(kind);
        EXPECT_EQ(e.tag(), "Enemy");
        const auto* body = e.getComponent<gw::Body2D>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->bodyType(), gw::BodyType::Dynamic);
        EXPECT_EQ(body->gravityScale(), 0.0f);
        EXPECT_TRUE(body->constraints() & gw::kFreezeRotation);
        ASSERT_TRUE(e.getComponent<gw::BoxShape2D>());
        EXPECT_TRUE(e.getComponent<gw::BoxShape2D>()->isTrigger());
        EXPECT_EQ(stateNames(e), (std::set<std::string>{"Run", "Dead", "fallingToTheGrave"}));
        EXPECT_TRUE(e.child(0));
        const auto* attr = e.getComponent<enemyAttribute>();
        const auto* motion = e.getComponent<enemyMotion>();
        ASSERT_TRUE(attr && motion);
        EXPECT_EQ(field(*motion, "_typeEnemy"), kind);
        EXPECT_GT(attr->maxHealth, 0.0f);
        EXPECT_EQ(attr->Health, attr->maxHealth);
        EXPECT_GT(motion->speed, 0.0f);
        tunings.insert({attr->Health, motion->speed});
        const gw::SceneObject* bar = engine.scene().findTemplate(field(*attr, "healthBar").get<std::string>());
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->child(0) && bar->child(0)->getComponent<gw::FillImage>());
    }
    EXPECT_EQ(tunings.size(), kinds.size());

    // Hero templates: record, body on gravity 20 with rotation frozen, a solid box, ground handling,
    // animations, child 0 (the warrior's an inactive hit zone).
    for (const std::string name : {"Archer", "Mage", "Warrior"}) {
        SCOPED_TRACE(name);
        const gw::SceneObject& h = templ(name);
        const auto* rec = h.getComponent<playerAttribute>();
        ASSERT_TRUE(rec);
        EXPECT_TRUE(rec->status);
        EXPECT_EQ(field(*rec, "_classCharacter"), name);
        EXPECT_GT(rec->speed, 0.0f);
        EXPECT_EQ(rec->speed, rec->normalSpeed);
        EXPECT_GT(rec->timeAttack, 0.0f);
        EXPECT_GT(rec->damage, 0.0f);
        const auto* body = h.getComponent<gw::Body2D>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->bodyType(), gw::BodyType::Dynamic);
        EXPECT_EQ(body->gravityScale(), 20.0f);
        EXPECT_TRUE(body->constraints() & gw::kFreezeRotation);
        ASSERT_TRUE(h.getComponent<gw::BoxShape2D>());
        EXPECT_FALSE(h.getComponent<gw::BoxShape2D>()->isTrigger());
        EXPECT_TRUE(h.getComponent<changeGroundPlayer>());
        EXPECT_EQ(stateNames(h), (std::set<std::string>{"Idle", "Run", "Attack"}));
        ASSERT_TRUE(h.child(0));
        if (name == "Warrior") {
            EXPECT_FALSE(h.child(0)->activeSelf());
            EXPECT_TRUE(h.child(0)->getComponent<defaultAttackWarrior>());
            ASSERT_TRUE(h.child(0)->getComponent<gw::BoxShape2D>());
            EXPECT_TRUE(h.child(0)->getComponent<gw::BoxShape2D>()->isTrigger());
        }
    }
    for (const std::string name : {"Arrow", "Bolt"}) {
        SCOPED_TRACE(name);
        const gw::SceneObject& p = templ(name);
        ASSERT_TRUE(p.getComponent<gw::Body2D>() && p.getComponent<gw::BoxShape2D>());
        EXPECT_TRUE(p.getComponent<gw::BoxShape2D>()->isTrigger());
        EXPECT_EQ(p.getComponent<gw::Body2D>()->gravityScale(), 0.0f);
        EXPECT_TRUE(p.getComponent<arrowAndMageDefault>());
    }

    // Named objects and tags.
    ASSERT_TRUE(scene.find("WorldCanvas") && scene.find("WorldCanvas")->getComponent<gw::Canvas>());
    EXPECT_EQ(scene.find("WorldCanvas")->getComponent<gw::Canvas>()->mode(), gw::CanvasMode::World);
    for (const char* name : {"TombStone", "fallingToTheGrave"}) {
        ASSERT_TRUE(scene.find(name)) << name;
        EXPECT_TRUE(scene.find(name)->getComponent<gw::BoxShape2D>()) << name;
    }
    const auto stairs = scene.findAllWithTag("StepsAndTrigger");
    EXPECT_GE(stairs.size(), 4u);
    for (const gw::SceneObject* s : stairs) EXPECT_TRUE(s->getComponent<gw::BoxShape2D>()) << s->path();
    EXPECT_GE(scene.findAllWithTag("Steps").size(), 1u);

    // The game manager: health, wave, eight sound slots (slot 7 loops and starts with the scene),
    // the menu layouts, a starting hero.
    const GameManager& gm = *GameManager::instance;
    EXPECT_GT(gm.PlayerHealth, 0);
    EXPECT_EQ(gm.wave, 1);
    ASSERT_EQ(gm.audios.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const gw::AudioSource* a = gm.audios[i].get();
        ASSERT_TRUE(a) << i;
        EXPECT_EQ(a->loop(), i == 7) << i;
        EXPECT_EQ(field(*a, "playOnAwake"), i == 7) << i;
    }
    EXPECT_TRUE(gm.startPlayerGame.exists());
    const gw::SceneObject& menu = object("/HUD/WaveMenu");
    EXPECT_FALSE(menu.activeSelf());
    ASSERT_EQ(menu.childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(menu.child(i)->activeSelf()) << i;
    EXPECT_TRUE(hasLabel(menu.child(1)->child(1)));
    const gw::SceneObject* texts = gm.SignTable->child(0);
    ASSERT_TRUE(texts);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(hasLabel(texts->child(i))) << i;
    EXPECT_EQ(commandOf("/HUD/WaveMenu/GameOver/Restart"), "/Managers/GameManager.restartGame");
    EXPECT_EQ(commandOf("/HUD/WaveMenu/GameOver/MainMenu"), "/Managers/GameManager.toMainMenu");
    EXPECT_EQ(commandOf("/HUD/WaveMenu/Pause/Resume"), "/Managers/GameManager.resumeGame");
    EXPECT_EQ(commandOf("/HUD/WaveMenu/Pause/Restart"), "/Managers/GameManager.restartGame");
    EXPECT_EQ(commandOf("/HUD/WaveMenu/Pause/MainMenu"), "/Managers/GameManager.toMainMenu");
    EXPECT_EQ(commandOf("/HUD/Pause"), "/Managers/GameManager.activeMenuRestartAndMainMenuGame");
    EXPECT_EQ(commandOf("/HUD/Sound"), "/Managers/GameManager.cancelAndResumeSound");

    // The wave director: four spawn points at four heights, the four kinds.
    const auto* director = scene.findFirst<spawnEnemys>();
    ASSERT_TRUE(director);
    std::set<float> heights;
    for (const auto& p : field(*director, "points")) heights.insert(object(p.get<std::string>()).position().y);
    EXPECT_EQ(heights.size(), 4u);
    EXPECT_EQ(field(*director, "enemys"), json(kinds));
    EXPECT_GT(field(*director, "TimerVave").get<float>(), field(*director, "TimerInWaveProcess").get<float>());

    // Heroes: the controller, the spawn record, the attack button with its gauge and command, the
    // joystick, one selection object a class with its two markers.
    EXPECT_TRUE(scene.findFirst<ControlActiveCharacter>());
    ASSERT_TRUE(scene.findFirst<changeCharacter>());
    EXPECT_TRUE(scene.findFirst<changeCharacter>()->spawnPosition.exists());
    const auto* attack = scene.findFirst<playerAttack>();
    ASSERT_TRUE(attack);
    EXPECT_TRUE(attack->object().getComponent<gw::FillImage>());
    EXPECT_EQ(commandOf(attack->object().path()), attack->object().path() + ".Attack");
    EXPECT_TRUE(scene.findFirst<gw::Joystick>());
    std::set<std::string> picks;
    scene.forEachObject([&](gw::SceneObject& o) {
        const auto* pick = o.getComponent<instanceChangeCharacter>();
        if (!pick) return;
        picks.insert(field(*pick, "characterPlayer").get<std::string>());
        EXPECT_GE(o.childCount(), 2u) << o.path();
        EXPECT_EQ(field(*pick, "anotherCharactersButton").size(), 3u) << o.path();
    });
    EXPECT_EQ(picks, (std::set<std::string>{"Archer", "Mage", "Warrior"}));
}

TEST_F(ShippedScenes, MenuHoldsItsButtonsAndTheBestWaveLabel) {
    loadScene(0);
    EXPECT_TRUE(GameManager::instance.exists());
    EXPECT_TRUE(engine.scene().find("AdManager"));
    const gw::SceneObject& best = object("/HUD/TopWave");
    ASSERT_GE(best.childCount(), 2u);
    EXPECT_TRUE(hasLabel(best.child(1)));
    EXPECT_EQ(commandOf("/HUD/Play"), "/Managers/GameManager.loadSceneManin");
    EXPECT_EQ(commandOf("/HUD/Sound"), "/Managers/GameManager.cancelAndResumeSound");
}

// A broken copy of the game scene is refused whole, with the file and the object named.
TEST_F(ShippedScenes, BrokenCopiesAreRefusedWithTheRightMessage) {
    auto withoutComponent = [](json scene, const std::string& objectName, const std::string& type, bool inTemplates) {
        std::function<bool(json&)> strip = [&](json& list) {
            for (json& o : list) {
                if (o["name"] == objectName) {
                    json& comps = o["components"];
                    for (auto it = comps.begin(); it != comps.end(); ++it)
                        if ((*it)["type"] == type) {
                            comps.erase(it);
                            return true;
                        }
                }
                if (o.contains("children") && strip(o["children"])) return true;
            }
            return false;
        };
        EXPECT_TRUE(strip(scene[inTemplates ? "templates" : "objects"])) << objectName;
        return scene;
    };
    const struct {
        const char* what;
        json scene;
        std::string message;
    } cases[] = {
        {"an enemy without its body", withoutComponent(shippedScene("game.json"), "boy", "Body2D", true),
         "boy: an enemy needs a Body2D"},
        {"a stairs trigger without its box",
         withoutComponent(shippedScene("game.json"), "Stair1Landing", "BoxShape2D", false),
         "/Stairs/Stair1Landing: a \"StepsAndTrigger\" object needs a BoxShape2D"},
    };
    const std::string dir = ::testing::TempDir() + "gw_broken_scenes";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/game.json";
        std::ofstream(path) << c.scene.dump(1);
        std::vector<std::string> errors;
        EXPECT_FALSE(engine.loadSceneFile(path, 1, &errors));
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        EXPECT_NE(all.find(path), std::string::npos) << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
    std::filesystem::remove_all(dir);
}

// One enemy from every spawn point, nobody fighting: each walks and goes down the stairs to the
// tomb stone, never below the ground, except the boy on the grave's ledge, who falls in.
TEST_F(ShippedScenes, EveryPathLeadsDownTheStairsToTheTombStone) {
    loadScene(1);
    object("/Managers/spawnEnemys").setActive(false); // only the enemies cloned here
    engine.runFrame(0.05);
    engine.runFrame(0.05); // past the first frame's wave banner
    gw::Scene& scene = engine.scene();
    const float ground = object("/HeroSpawn").position().y;
    struct Walker {
        std::string kind, point;
        bool reachesTomb;
        gw::Ref<gw::SceneObject> enemy;
        float lowest = 1e9f;
    };
    std::vector<Walker> walkers{{"punk", "P0", true, {}, 1e9f},
                                {"boy", "P0", false, {}, 1e9f},
                                {"girl", "P1", true, {}, 1e9f},
                                {"frightened", "P2", true, {}, 1e9f},
                                {"boy", "P3", true, {}, 1e9f}};
    for (Walker& w : walkers) {
        const gw::Vec3 at = object("/SpawnPoints/" + w.point).position();
        w.enemy = scene.clone(*scene.findTemplate(w.kind), at);
    }
    const int health = GameManager::instance->PlayerHealth;
    auto alive = [](const Walker& w) { return w.enemy.exists(); };
    ASSERT_TRUE(runUntil(
        [&] {
            bool any = false;
            for (Walker& w : walkers) {
                if (gw::SceneObject* o = w.enemy.get()) {
                    any = true;
                    w.lowest = std::min(w.lowest, o->position().y);
                }
            }
            return !any;
        },
        20 * 90));
    int reached = 0;
    for (const Walker& w : walkers) {
        SCOPED_TRACE(w.kind + " from " + w.point);
        EXPECT_FALSE(alive(w));
        if (w.reachesTomb) {
            ++reached;
            EXPECT_GT(w.lowest, ground - 1.5f); // walked on the ground, never sank through it
        } else {
            EXPECT_LT(w.lowest, ground - 10.0f); // fell through the grave and out of the world
        }
    }
    EXPECT_EQ(GameManager::instance->PlayerHealth, health - reached);
    EXPECT_TRUE(events("death").empty());
}

// A hero climbed onto the top ledge and walking on to the right stops at the 16:9 screen edge,
// still on the ledge: without a wall there it walks off screen and off the ledges' end, falls out
// of the world and is gone.
TEST_F(ShippedScenes, AHeroWalkingRightOnTheTopLedgeStopsAtTheScreenEdge) {
    loadScene(1);
    object("/Managers/spawnEnemys").setActive(false);
    engine.runFrame(0.05);
    gw::Ref<gw::SceneObject> hero(&object("/Archer"));
    const float ledge = object("/SpawnPoints/P0").position().y; // the top ledge's surface
    hero->setPosition({60, ledge, 0});                          // between its staircase and the grave
    engine.runFrame(0.05);
    gw::InputAction right;
    right.kind = gw::InputAction::Kind::Axis;
    right.target = "Horizontal";
    right.value = 1;
    std::string problem;
    ASSERT_TRUE(gw::applyInputAction(engine, right, problem)) << problem;
    for (int i = 0; i < 60; ++i) engine.runFrame(0.05); // 3 s: far enough to pass x = 100 without a wall
    ASSERT_TRUE(hero.exists());
    EXPECT_LE(hero->position().x, 87.1f);
    EXPECT_GT(hero->position().x, 80.0f); // it did walk
    EXPECT_GT(hero->position().y, ledge - 2.0f);
}

} // namespace
} // namespace gwtest
