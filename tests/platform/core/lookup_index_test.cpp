// Name and tag look-ups keep lists only for the keys asked for, built from the objects at the
// first question. Scenes go through the same story (clones, renames, retags, hides, destroys);
// one is asked every look-up after every step, the other only at the end, and once its lists are
// built, after each further step: both must answer alike, in creation order, and so must a third
// asked by keys.
#include "platform/core/engine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Story {
    gw::Engine engine{gw::Engine::Options{.seed = 1, .quietLog = true}};
    gw::Scene& s = engine.scene();
    std::vector<gw::SceneObject*> made;
};

std::string answers(const gw::Scene& s) {
    std::string out;
    auto name = [](const gw::SceneObject* o) { return o ? o->describe() : std::string("-"); };
    for (const char* key : {"Enemy", "Untagged", "Boss", "Gone"}) {
        out += std::string(key) + ": first " + name(s.findWithTag(key)) + ", all";
        for (const gw::SceneObject* o : s.findAllWithTag(key)) out += " " + name(o);
        out += ", visited";
        s.forEachWithTag(key, [&](gw::SceneObject& o) { out += " " + name(&o); });
        out += "\n";
    }
    for (const char* key : {"boy", "Bar", "Renamed", "Late"}) out += std::string(key) + ": " + name(s.find(key)) + "\n";
    return out;
}

// The same questions by key: the answers must be the same text.
std::string answersByKey(const gw::Scene& s) {
    static const gw::TextKey tags[] = {gw::TextKey("Enemy"), gw::TextKey("Untagged"), gw::TextKey("Boss"),
                                       gw::TextKey("Gone")};
    static const gw::TextKey names[] = {gw::TextKey("boy"), gw::TextKey("Bar"), gw::TextKey("Renamed"),
                                        gw::TextKey("Late")};
    std::string out;
    auto name = [](const gw::SceneObject* o) { return o ? o->describe() : std::string("-"); };
    for (const gw::TextKey& key : tags) {
        out += key.text() + ": first " + name(s.findWithTag(key)) + ", all";
        for (const gw::SceneObject* o : s.findAllWithTag(key)) out += " " + name(o);
        out += ", visited";
        s.forEachWithTag(key, [&](gw::SceneObject& o) { out += " " + name(&o); });
        out += "\n";
    }
    for (const gw::TextKey& key : names) out += key.text() + ": " + name(s.find(key)) + "\n";
    return out;
}

const std::vector<std::function<void(Story&)>>& steps() {
    static const std::vector<std::function<void(Story&)>> all = {
        [](Story& t) {
            gw::SceneObject* tmpl = t.s.createTemplate("boy");
            tmpl->setTag("Enemy");
            t.s.createTemplate("Bar", tmpl);
            for (int i = 0; i < 4; ++i) t.made.push_back(t.s.clone(*tmpl, {static_cast<float>(i), 0, 0}));
        },
        [](Story& t) { t.made[0]->setName("Renamed"); },
        [](Story& t) { t.made[2]->setTag("Boss"); },
        [](Story& t) { t.made[1]->setActive(false); },
        [](Story& t) {
            t.s.destroy(*t.made[0]);
            t.s.flushDestroyed();
        },
        [](Story& t) { t.made[3]->setName("boy"); },  // the same name again: nothing moves
        [](Story& t) { t.made[2]->setTag("Enemy"); }, // back in its place among the enemies
        [](Story& t) { t.made[1]->setActive(true); },
        [](Story& t) { t.s.createObject("Late")->setTag("Gone"); },
        [](Story& t) {
            gw::SceneObject* gone = t.s.find("Late");
            t.s.destroy(*gone);
            t.s.flushDestroyed(); // an emptied list still answers
        },
    };
    return all;
}

TEST(LookupIndex, AnswersAlikeWhenFirstAskedEarlyOrLate) {
    for (std::size_t askFrom = 0; askFrom <= steps().size(); ++askFrom) {
        Story early, late, keyed;
        for (std::size_t i = 0; i < steps().size(); ++i) {
            steps()[i](early);
            steps()[i](late);
            steps()[i](keyed);
            const std::string want = answers(early.s);
            if (i + 1 >= askFrom) {
                EXPECT_EQ(answers(late.s), want) << "asked from step " << askFrom << ", step " << i;
                EXPECT_EQ(answersByKey(keyed.s), want) << "asked by key from step " << askFrom << ", step " << i;
            }
        }
    }
}

} // namespace
