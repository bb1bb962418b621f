// Box2D as the build changes it (tools/deps/patch-box2d.sh): the distance and time-of-impact
// queries answer as before without their statistics, and the step profile reads no clock.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Runs Box2D's distance query directly, then steps small gravity-free worlds to cover sensor
// contacts, the step profile and continuous collision. This helper places two unrotated polygons
// and returns the raw query result. The cache count must be zero before the call, since b2Distance
// reads the cache to seed its simplex. With useRadii set, the distance and both witness points are
// measured from the skins, not the core polygons.
b2DistanceOutput distanceBetween(const b2PolygonShape& a, b2Vec2 at, const b2PolygonShape& b, b2Vec2 bt) {
    b2DistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    input.transformA.Set(at, 0.0f);
    input.transformB.Set(bt, 0.0f);
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &input);
    return out;
}

TEST(Box2DChanges, DistanceAnswersAsBefore) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    // Unit boxes three apart: two between their faces, less the polygon skins.
    const b2DistanceOutput apart = distanceBetween(box, {0, 0}, box, {3, 0});
    EXPECT_NEAR(apart.distance, 2.0f - 2 * b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(apart.pointA.x, 0.5f + b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(apart.pointB.x, 2.5f - b2_polygonRadius, 1e-5f);
    // Diagonal: corner to corner.
    const b2DistanceOutput diagonal = distanceBetween(box, {0, 0}, box, {2, 2});
    EXPECT_NEAR(diagonal.distance, std::sqrt(2.0f) - 2 * b2_polygonRadius, 1e-5f);
    // The boxes overlap here, and the query then reports exactly zero instead of a negative depth,
    // so no tolerance is needed.
    EXPECT_EQ(distanceBetween(box, {0, 0}, box, {0.5f, 0.2f}).distance, 0.0f);
}

TEST(Box2DChanges, SensorsStillTouchAndTheStepProfileStaysZero) {
    b2World world({0, 0});
    b2BodyDef zoneDef;
    b2Body* zone = world.CreateBody(&zoneDef);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    b2FixtureDef sensor;
    sensor.shape = &box;
    sensor.isSensor = true;
    zone->CreateFixture(&sensor);
    b2BodyDef walkerDef;
    walkerDef.type = b2_dynamicBody;
    walkerDef.position.Set(5, 0);
    // Sixty steps of 1/60 s at -10 carry the walker from x = 5 to about -5. A solid zone would
    // hold it near x = 2.
    walkerDef.linearVelocity.Set(-10, 0);
    b2Body* walker = world.CreateBody(&walkerDef);
    walker->CreateFixture(&box, 1.0f);

    bool touchedOnce = false;
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60, 8, 3);
        // The list also holds pairs whose bounding boxes merely overlap, hence IsTouching. The
        // result is gathered every step because the contact is gone once the walker has left.
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touchedOnce |= c->IsTouching();
    }
    EXPECT_TRUE(touchedOnce);
    EXPECT_LT(walker->GetPosition().x, -3.0f) << "walked through the zone";
    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
}

TEST(Box2DChanges, ABulletStillStopsAtAThinWall) {
    b2World world({0, 0});
    b2BodyDef wallDef;
    b2Body* wall = world.CreateBody(&wallDef);
    b2PolygonShape thin;
    thin.SetAsBox(0.05f, 5);
    wall->CreateFixture(&thin, 0.0f);
    b2BodyDef bulletDef;
    bulletDef.type = b2_dynamicBody;
    bulletDef.bullet = true;
    bulletDef.position.Set(-5, 0);
    // Still below Box2D's limit of 2 m of movement per step, so the speed is not clamped.
    bulletDef.linearVelocity.Set(100, 0); // 1.67 m a step: far more than the wall is thick
    b2Body* bullet = world.CreateBody(&bulletDef);
    b2PolygonShape small;
    small.SetAsBox(0.1f, 0.1f);
    bullet->CreateFixture(&small, 1.0f);

    // Unhindered, the bullet would end near x = 45; stopped, it rests left of the wall, near
    // -0.15.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60, 8, 3);
    EXPECT_LT(bullet->GetPosition().x, 0.0f) << "tunnelled through the wall";
}

} // namespace
