#pragma once
// An enemy's locomotion: a random start delay, walking toward decreasing x, the stair walk and
// descent, the grave fall, and the tomb stone that costs the player a health point.
// Other folders talk to it, so its header is here; its code is in src/enemies/enemyMotion.cpp.

#include "game/common/typeEnemy.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace gw {
class Animator;
class Body2D;
} // namespace gw

namespace game {

class enemyAttribute;

class enemyMotion final : public gw::Component {
    GW_COMPONENT(enemyMotion)
public:
    static void reflect(gw::TypeBuilder<enemyMotion>& t);
    // Members grouped by size, so that nothing pads.
    bool run = true;
    bool startWave = false;

private:
    bool isTrack = true;
    bool ISstartRun = false;
    bool isStartSteps = false;

public:
    typeEnemy _typeEnemy = typeEnemy::boy;
    float speed = 0;

private:
    double isStartRun = 0;
    float sizetX = 0;
    float posX = 0;
    float distX = 0;
    // Only its sign is used: with a positive speed, a negative value turns the walk right and up.
    float directionSteps = 526.12f;

public:
    /// Scene-contract check: every "StepsAndTrigger" object has a box shape, and a scene with
    /// enemies has a GameManager.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

private:
    // Its object's record, animator and body, taken at creation (enemyAttribute::checkScene makes
    // every enemy carry them).
    enemyAttribute* attr_ = nullptr;
    gw::Animator* anim_ = nullptr;
    gw::Body2D* body_ = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(gw::SceneObject& other) override;
    void timeStartRun();
};

} // namespace game
