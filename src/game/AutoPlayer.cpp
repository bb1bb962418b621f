#include "game/AutoPlayer.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "flow/GameManager.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/box_shape2d.hpp"
#include "platform/ui/fill_image.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace game {
namespace {
const gw::TextKey kTombStone{"TombStone"};
const gw::TextKey kEnemyTag{"Enemy"};

// How the bot plays each class: it closes in until the enemy is nearer than `reach` (a bit less
// than the class's real range: arrow ~37, bolt ~48, strike 10 units).
struct Style {
    float reach;
    bool holdRepeat; // hold the button down (hold-repeat) rather than press Attack
};
Style styleOf(classCharacter c) {
    switch (c) {
    case classCharacter::Archer: return {30.0f, true};
    case classCharacter::Mage: return {12.0f, true};
    case classCharacter::Warrior: return {6.0f, false};
    }
    return {10.0f, true};
}
constexpr float kWarriorStrikeReach = 10.0f; // the strike hits enemies nearer than this
constexpr float kSameLevel = 2.5f;           // feet this close count as one level
constexpr float kSwapWait = 1.0f;            // a swap completes half a second after the tap
constexpr float kTurnNudge = 0.05f;          // axis that turns the hero while barely moving it
constexpr float kVisibleRight = 87.0f;       // enemies further right are still off screen

// Bottom of an object's first box shape in world units (its feet), else its position.
float feetOf(const gw::SceneObject& o) {
    const gw::Vec3 p = o.position();
    if (const auto* box = o.getComponent<gw::BoxShape2D>()) return p.y + box->offset().y - box->size().y * 0.5f;
    return p.y;
}

float clampUnit(float v) { return std::max(-1.0f, std::min(1.0f, v)); }

gw::InputAction action(gw::InputAction::Kind kind, const std::string& target, const char* method = "") {
    gw::InputAction a;
    a.kind = kind;
    a.target = target;
    a.method = method;
    return a;
}

} // namespace

AutoPlayer::AutoPlayer(classCharacter hero) : hero_(hero) {}

std::string AutoPlayer::className(classCharacter hero) {
    std::string n = gw::EnumNames<classCharacter>::names()[static_cast<std::size_t>(hero)];
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

std::unique_ptr<gw::InputSource> AutoPlayer::named(const std::string& name) {
    classCharacter hero = classCharacter::Archer;
    if (!parseClass(name, hero)) return nullptr;
    return std::make_unique<AutoPlayer>(hero);
}

bool AutoPlayer::parseClass(const std::string& name, classCharacter& out) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const std::vector<std::string>& names = gw::EnumNames<classCharacter>::names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string n;
        for (char c : names[i]) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (n == lower) {
            out = static_cast<classCharacter>(i);
            return true;
        }
    }
    return false;
}

void AutoPlayer::learnScene(gw::Engine& engine) {
    gw::Scene& scene = engine.scene();
    selection_.clear();
    attackButton_.clear();
    attack_ = nullptr;
    zones_.clear();
    swapDueAt_ = -1;
    scene.forEachObject([&](gw::SceneObject& o) {
        if (const auto* pick = o.getComponent<instanceChangeCharacter>()) {
            // The selection object's hero is a private scene value; its serialized form names it.
            for (const auto& f : pick->type().fields()) {
                if (f->name() != "characterPlayer") continue;
                const std::optional<std::string> ref = f->writtenText(*pick);
                const gw::SceneObject* templ = ref ? scene.findTemplate(*ref) : nullptr;
                const auto* attr = templ ? templ->getComponent<playerAttribute>() : nullptr;
                if (attr && attr->_classCharacter == hero_ && selection_.empty()) selection_ = o.path();
            }
        }
        if (auto* button = o.getComponent<playerAttack>(); button && attackButton_.empty()) {
            attackButton_ = o.path();
            attack_ = button;
        }
        if (o.tag() == "Steps") {
            if (const auto* box = o.getComponent<gw::BoxShape2D>()) {
                const gw::Vec3 p = o.position();
                const gw::Vec2 c{p.x + box->offset().x, p.y + box->offset().y};
                const gw::Vec2 h = box->size() * 0.5f;
                zones_.push_back({c.x - h.x, c.x + h.x, c.y - h.y, c.y + h.y});
            }
        }
    });
}

gw::SceneObject* AutoPlayer::threat(gw::Engine& engine) const {
    gw::Scene& scene = engine.scene();
    const gw::SceneObject* tomb = scene.find(kTombStone);
    // One captured pointer keeps the visitor in std::function's small buffer: no allocation a frame.
    struct Search {
        gw::Vec3 goal;
        gw::SceneObject* best = nullptr;
        float bestWay = std::numeric_limits<float>::max();
    } search{tomb ? tomb->position() : gw::Vec3{}};
    scene.forEachWithTag(kEnemyTag, [s = &search](gw::SceneObject& e) {
        const auto* attr = e.getComponent<enemyAttribute>();
        if (!attr || attr->Health <= 0) return;
        const auto* anim = e.getComponent<gw::Animator>();
        if (anim && anim->state() == "fallingToTheGrave") return; // gone into the grave
        const gw::Vec3 p = e.position();
        if (p.x > kVisibleRight) return;
        // Enemies walk left and step down: the way left is about the sum of both distances.
        const float way = std::fabs(p.x - s->goal.x) + std::fabs(p.y - s->goal.y);
        if (way < s->bestWay) {
            s->bestWay = way;
            s->best = &e;
        }
    });
    return search.best;
}

bool AutoPlayer::zoneUp(gw::Engine&, float feet, float x, float& zoneX) const {
    float bestDistance = std::numeric_limits<float>::max();
    for (const Zone& z : zones_) {
        // A zone leads up from here when its floor is at the hero's level and it rises above it.
        if (z.bottom > feet + 1.0f || z.top < feet + kSameLevel * 2) continue;
        const float centre = (z.left + z.right) * 0.5f;
        const float d = std::fabs(centre - x);
        if (d < bestDistance) {
            bestDistance = d;
            zoneX = centre;
        }
    }
    return bestDistance < std::numeric_limits<float>::max();
}

void AutoPlayer::axis(const char* name, float value, float& last, std::vector<gw::InputAction>& out) {
    if (value == last) return;
    last = value;
    gw::InputAction a = action(gw::InputAction::Kind::Axis, name);
    a.value = value;
    out.push_back(std::move(a));
}

void AutoPlayer::decide(gw::Engine& engine, long, std::vector<gw::InputAction>& out) {
    GameManager* manager = GameManager::instance.get();
    ControlActiveCharacter* control = ControlActiveCharacter::instance.get();
    if (!control) {
        // The main menu: ask once per menu for a game.
        if (manager && !(menu_ == manager->handle())) {
            menu_ = manager->handle();
            out.push_back(action(gw::InputAction::Kind::Command, manager->object().path(), "loadSceneManin"));
        }
        return;
    }
    if (!(scene_ == control->handle())) {
        scene_ = control->handle();
        learnScene(engine);
    }
    const bool over = manager && manager->isGameOver();
    if (over || engine.time().timeScale() != 1.0f) {
        // Frozen (timed pause, banner freeze, game over): nothing moves; let go of the stick.
        if (over) {
            axis("Horizontal", 0, horizontal_, out);
            axis("Vertical", 0, vertical_, out);
        }
        return;
    }

    gw::SceneObject* hero = control->staticPlayer.get();
    const auto* record = hero ? hero->getComponent<playerAttribute>() : nullptr;
    const float now = static_cast<float>(engine.time().gameTime());
    if ((!record || record->_classCharacter != hero_) && now >= swapDueAt_ && !selection_.empty()) {
        out.push_back(action(gw::InputAction::Kind::Tap, selection_));
        swapDueAt_ = now + kSwapWait;
    }
    if (!hero || !record) return;
    const bool ours = record->_classCharacter == hero_;
    const Style style = styleOf(record->_classCharacter);

    float h = 0, v = 0;
    gw::SceneObject* target = threat(engine);
    const gw::Vec3 me = hero->position();
    const float myFeet = feetOf(*hero);
    const bool onStairs = !control->statusGround;
    if (target) {
        const gw::Vec3 t = target->position();
        const float dy = feetOf(*target) - myFeet;
        const float dx = t.x - me.x;
        const float dir = dx < 0 ? -1.0f : 1.0f;
        float zoneX = 0;
        if (dy > kSameLevel && !onStairs && zoneUp(engine, myFeet, me.x, zoneX) && std::fabs(zoneX - me.x) > 1.0f) {
            // The enemy is above: make for the stair zone that leads up from this level.
            h = zoneX < me.x ? -1.0f : 1.0f;
        } else if (std::fabs(dx) > style.reach || std::fabs(dy) > kSameLevel) {
            h = dir;
        } else if (record->flip != (dir < 0)) {
            h = dir * kTurnNudge; // in reach but facing away: turn on the spot
        }
        // In a stair zone gravity is off: hold the enemy's height (and undo any drift).
        if (onStairs && std::fabs(dy) > 0.3f) v = clampUnit(dy * 0.5f);
    }
    axis("Horizontal", h, horizontal_, out);
    axis("Vertical", v, vertical_, out);

    if (!ours || attackButton_.empty()) return;
    const playerAttack* attack = attack_.get();
    if (!attack) return;
    if (style.holdRepeat) {
        // A press held down repeats attacks; a swap resets the button, so press again then.
        if (attack->_statusAttack != statusAttack::timerChangeMoreAttack)
            out.push_back(action(gw::InputAction::Kind::Down, attackButton_));
        return;
    }
    const auto* gauge = attack->object().getComponent<gw::FillImage>();
    if (!target || (gauge && gauge->fillAmount() != 0.0f)) return;
    const gw::Vec3 t = target->position();
    if (std::hypot(t.x - me.x, t.y - me.y) < kWarriorStrikeReach)
        out.push_back(action(gw::InputAction::Kind::Command, attackButton_, "Attack"));
}

} // namespace game
