// Settings kept as shared fields (a widget's layout, what an image shows): a clone shares its
// original's, and a change on any holder (a scene value read, a setter) stays with that holder.
#include "platform/core/engine.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {
namespace {

struct Reader final : FieldReader {
    std::vector<std::string> errors;
    void error(const std::string& what) override { errors.push_back(what); }
    void pushPath(const std::string&) override {}
    void popPath() override {}
    SceneObject* resolveObject(const std::string&) override { return nullptr; }
};

bool readField(Component& c, const char* name, const nlohmann::json& value, Reader& r) {
    return c.type().field(name)->read(value, c, r);
}

nlohmann::json fieldOf(const Component& c, const char* name) { return c.type().field(name)->write(c); }

TEST(SharedFields, ClonesShareSettingsAndEachChangeStaysWithItsHolder) {
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    Scene& s = engine.scene();
    SceneObject* tmpl = s.createTemplate("Bar");
    auto* rect = tmpl->addComponent<UiRect>();
    auto* fill = tmpl->addComponent<FillImage>();
    EXPECT_EQ(rect->size(), (Vec2{100, 100})) << "the defaults before anything is set";
    EXPECT_EQ(rect->pivot(), (Vec2{0.5f, 0.5f}));
    Reader r;
    ASSERT_TRUE(readField(*rect, "size", nlohmann::json::array({4, 2}), r));
    ASSERT_TRUE(readField(*rect, "pivot", nlohmann::json::array({0, 1}), r));
    EXPECT_FALSE(readField(*rect, "offset", "left", r)) << "a wrong value is refused";
    EXPECT_EQ(r.errors.size(), 1u);
    fill->setSprite("bar_red");

    SceneObject* a = s.clone(*tmpl, {});
    SceneObject* b = s.clone(*tmpl, {});
    for (const SceneObject* o : {a, b}) {
        EXPECT_EQ(o->getComponent<UiRect>()->size(), (Vec2{4, 2}));
        EXPECT_EQ(o->getComponent<UiRect>()->pivot(), (Vec2{0, 1}));
        EXPECT_EQ(o->getComponent<UiRect>()->offset(), (Vec2{0, 0}));
        EXPECT_EQ(o->getComponent<FillImage>()->sprite(), "bar_red");
    }
    // One clone changes: the template, the other clone and later clones keep theirs.
    a->getComponent<FillImage>()->setSprite("bar_green");
    ASSERT_TRUE(readField(*a->getComponent<UiRect>(), "size", nlohmann::json::array({8, 8}), r));
    EXPECT_EQ(a->getComponent<FillImage>()->sprite(), "bar_green");
    EXPECT_EQ(fieldOf(*a->getComponent<UiRect>(), "size"), nlohmann::json::array({8.0, 8.0}));
    EXPECT_EQ(b->getComponent<FillImage>()->sprite(), "bar_red");
    EXPECT_EQ(b->getComponent<UiRect>()->size(), (Vec2{4, 2}));
    EXPECT_EQ(fill->sprite(), "bar_red");
    EXPECT_EQ(rect->size(), (Vec2{4, 2}));
    // A clone of the changed clone takes its changed settings; the original changes on alone.
    SceneObject* c = s.clone(*a, {});
    EXPECT_EQ(c->getComponent<FillImage>()->sprite(), "bar_green");
    a->getComponent<FillImage>()->setSprite("bar_blue");
    EXPECT_EQ(c->getComponent<FillImage>()->sprite(), "bar_green");
    // Clones that go take nothing from those that stay.
    s.destroy(*b);
    s.destroy(*c);
    s.flushDestroyed();
    EXPECT_EQ(fill->sprite(), "bar_red");
    EXPECT_EQ(a->getComponent<FillImage>()->sprite(), "bar_blue");
    EXPECT_EQ(s.createObject("Lone")->addComponent<FillImage>()->sprite(), "") << "a new one reads the defaults";
}

} // namespace
} // namespace gw
