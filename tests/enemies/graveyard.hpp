#pragma once
// A small graveyard for enemy and hero tests: tests/fixtures/enemies/graveyard.json holds the
// managers, eight sound slots, the world canvas, the attack button, three selection objects,
// stage pieces parked far away, and templates for an enemy, three heroes and two projectiles.

#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"
#include "flow/GameManager.hpp"
#include "hero/playerAttribute.hpp"
#include "platform/core/engine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace game;

namespace gwtest {

class Graveyard : public testing::Test {
protected:
    static constexpr double kFrame = 0.02; // one physics step a frame

    void SetUp() override;
    /// No hook may have broken a contract on the way.
    void TearDown() override;

    gw::Scene& scene() { return engine.scene(); }
    gw::SceneObject& find(const char* path) const;
    /// Clones an enemy template (default "boy") at `at`.
    gw::SceneObject& spawnEnemy(gw::Vec3 at, const char* templ = "boy");
    /// Clones a hero template at `at` and makes it the active hero.
    gw::SceneObject& spawnHero(const char* templ, gw::Vec3 at = {});
    void frames(int count, double seconds = kFrame);
    /// Plays of a game sound slot recorded so far.
    int soundPlays(int slot) const;
    /// Trace events of one kind recorded so far.
    std::vector<nlohmann::json> eventsOf(const char* kind) const;

    // Trigger hooks are the physics world's to call; tests deliver contacts by hand.
    static void enter(gw::Component& c, gw::SceneObject& other) { c.onTriggerEnter(other); }
    static void stay(gw::Component& c, gw::SceneObject& other) { c.onTriggerStay(other); }
    static void exit(gw::Component& c, gw::SceneObject& other) { c.onTriggerExit(other); }

    gw::Engine engine{gw::Engine::Options{.seed = 7, .quietLog = true}};
    std::vector<nlohmann::json> events;
    std::vector<std::string> logLines;
};

} // namespace gwtest
