/*
 * Declares the walk flags and stair target that steer an enemy, and the startWave hold that
 * GameManager sets and clears around a wave banner.
 */
#pragma once
// An enemy's locomotion state: walking, the wave-banner hold, the stair walk and descent.

#include "enemies/typeEnemy.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/random/random.hpp"

class enemyMotion final : public gw::Component {
    GW_COMPONENT(enemyMotion)
public:
    static void reflect(gw::TypeBuilder<enemyMotion>& t);

    bool run = true;
    bool startWave = false;
private:
    gw::RandomGenerator rnd;
    double isStartRun = 0;
public:
    typeEnemy _typeEnemy = typeEnemy::boy;
    float speed = 0;
private:
    bool isTrack = true;
    bool ISstartRun = false;
    bool isStartSteps = false;
    float sizetX = 0;
    float posX = 0;
    float distX = 0;
    // Only its sign is used: with a positive speed, a negative value turns the walk right and up.
    float directionSteps = 526.12f;
};
