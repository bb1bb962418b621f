// Box2D's shape overlap test as the engine answers it: for boxes near, far, inside each other,
// turned or not, near the origin or far from it, it answers what the library's own test says.
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <gtest/gtest.h>

#include <string>

namespace {

bool queryTouches(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b, const b2Transform& xb) {
    return b2TestOverlapOfLibrary(&a, 0, &b, 0, xa, xb);
}

b2PolygonShape box(float hx, float hy, b2Vec2 centre, float angle, float skin) {
    b2PolygonShape s;
    s.SetAsBox(hx, hy, centre, angle);
    s.m_radius = skin;
    return s;
}

TEST(Box2DOverlap, AnswersAsTheDistanceQueryAroundWhereBoxesBeginToTouch) {
    // A hero-sized box and an enemy's trigger at the engine's scale (16 units a metre, skins of
    // 0.01 units), and Box2D's default skin; one of them off-centre or turned.
    const float engineSkin = 0.01f / 16;
    struct Shapes {
        const char* name;
        b2PolygonShape a, b;
        float angleB;
    };
    const Shapes shapes[] = {
        {"engine boxes", box(0.14f, 0.25f, {0, 0}, 0, engineSkin), box(0.3f, 0.05f, {0, 0}, 0, engineSkin), 0},
        {"off-centre", box(0.14f, 0.25f, {0.02f, -0.1f}, 0, engineSkin), box(0.1f, 0.1f, {0, 0.2f}, 0, engineSkin), 0},
        {"default skin", box(0.5f, 0.5f, {0, 0}, 0, b2_polygonRadius), box(0.2f, 0.7f, {0, 0}, 0, b2_polygonRadius), 0},
        {"turned shape", box(0.14f, 0.25f, {0, 0}, 0, engineSkin), box(0.2f, 0.1f, {0, 0}, 0.4f, engineSkin), 0},
        {"turned body", box(0.14f, 0.25f, {0, 0}, 0, engineSkin), box(0.2f, 0.1f, {0, 0}, 0, engineSkin), 0.7f},
    };
    // Directions B is moved along from A, and where A stands.
    const b2Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.6f, 0.8f}, {-0.8f, -0.6f}};
    const b2Vec2 places[] = {{0, 0}, {3.5f, -1.25f}, {-5000, 2000}, {60000, 60000}};
    for (const Shapes& s : shapes) {
        for (const b2Vec2 at : places) {
            for (const b2Vec2 dir : directions) {
                int tried = 0, touching = 0;
                auto check = [&](float d) {
                    b2Transform xa, xb;
                    xa.Set(at, 0);
                    xb.Set(at + d * dir, s.angleB);
                    const bool expected = queryTouches(s.a, xa, s.b, xb);
                    EXPECT_EQ(b2TestOverlap(&s.a, 0, &s.b, 0, xa, xb), expected)
                        << s.name << " at (" << at.x << ", " << at.y << ") moved " << d << " along (" << dir.x << ", "
                        << dir.y << ")";
                    ++tried;
                    touching += expected;
                    return expected;
                };
                // From deep inside to clearly apart...
                for (float d = 0; d < 1.5f; d += 0.002f + d * 0.01f) check(d);
                // ...and finely across where they begin to touch (found by halving).
                float inside = 0, apart = 1.5f;
                for (int i = 0; i < 40; ++i) {
                    const float mid = (inside + apart) / 2;
                    (check(mid) ? inside : apart) = mid;
                }
                for (float off : {1e-6f, 1e-5f, 1e-4f, 5e-4f, 9e-4f, 1e-3f, 1.1e-3f, 2e-3f, 5e-3f}) {
                    check(inside - off);
                    check(apart + off);
                }
                ASSERT_GT(touching, 0) << s.name;
                ASSERT_LT(touching, tried) << s.name;
            }
        }
    }
}

} // namespace
