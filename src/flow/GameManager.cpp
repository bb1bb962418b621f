/*
 * Holds a scene's shared state and moves it between wave banner, play, pause and game over.
 * Creation loads the stored values and claims the singleton; the start hook then shows the banner,
 * fills the sign and puts the first hero in. Other code changes PlayerHealth and calls
 * changeHealth, which ends the game at 0 or less. From then on IsPlaySoundEndGame is the lasting
 * mark of a lost game, and the pause and resume commands test it before they touch the time scale.
 * The panels are children of one menu object, found by index.
 */
#include "flow/GameManager.hpp"

#include "screen/AdManager.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "game/common/dailyGame.hpp"
#include "enemies/enemyMotion.hpp"
#include "game/common/gameEvents.hpp"
#include "hero/playerAttribute.hpp"
#include "platform/core/engine.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace game {

GW_DEFINE_COMPONENT(GameManager)

gw::Singleton<GameManager> GameManager::instance;

namespace {
const gw::TextKey kEnemyTag{"Enemy"};
// These three are child indexes under menuWave; the highest is 2, which is why checkScene asks for
// at least 3 children.
constexpr std::size_t kGameOverPanel = 0;
constexpr std::size_t kWaveBanner = 1;
constexpr std::size_t kPausePanel = 2;
// Indexes into audios. Losing a game uses both, so the list must then hold at least 8 entries for
// slot 7 to exist.
constexpr std::size_t kSoundGameOver = 5;
constexpr std::size_t kSoundSceneTune = 7;
constexpr const char* kSoundOffKey = "SoundOff"; // 1 while the sound toggle has the game silent
constexpr int kSceneMenu = 0;
constexpr int kSceneGame = 1;
} // namespace

void GameManager::reflect(gw::TypeBuilder<GameManager>& t) {
    t.field("PlayerHealthText", &GameManager::PlayerHealthText)
        .field("topWaveText", &GameManager::topWaveText)
        .field("menuWave", &GameManager::menuWave)
        .field("audios", &GameManager::audios)
        .field("PlayerHealth", &GameManager::PlayerHealth)
        .field("wave", &GameManager::wave)
        .field("topWave", &GameManager::topWave)
        .field("startPlayerGame", &GameManager::startPlayerGame)
        .field("SignTable", &GameManager::SignTable)
        .field("isFirstRunGame", &GameManager::isFirstRunGame)
        .method("startWaveMenu", &GameManager::startWaveMenu)
        .method("changeHealth", &GameManager::changeHealth)
        .method("timeMenuWave", &GameManager::timeMenuWave)
        .method("loadSceneManin", &GameManager::loadSceneManin)
        .method("loadDailyGame", &GameManager::loadDailyGame)
        .method("watchLastGame", &GameManager::watchLastGame)
        .method("watchBestGame", &GameManager::watchBestGame)
        .method("restartGame", &GameManager::restartGame)
        .method("toMainMenu", &GameManager::toMainMenu)
        .method("PauseGame", &GameManager::PauseGame)
        .method("cancelAndResumeSound", &GameManager::cancelAndResumeSound)
        .method("activeMenuRestartAndMainMenuGame", &GameManager::activeMenuRestartAndMainMenuGame)
        .method("resumeGame", &GameManager::resumeGame)
        .state("enemysInScene", &GameManager::enemysInScene)
        .state("IsPlaySoundEndGame", &GameManager::IsPlaySoundEndGame)
        .state("_changeCharacter", &GameManager::_changeCharacter);
}

void GameManager::awake() {
    isFirstRunGame = engine().store().get("CurrentNumberGameStart");
    topWave = engine().store().get("TopWave");
    // The sound toggle's last choice, from this launch or an earlier one.
    if (engine().store().get(kSoundOffKey) > 0) engine().audio().setListenerVolume(0.0f);
    // The first manager created keeps the singleton; a later one leaves it alone while the first
    // exists.
    if (!instance.exists()) instance = this;
    // The sources' own "sound" trace events then name the slot, whoever plays them.
    for (std::size_t i = 0; i < audios.size(); ++i)
        if (gw::AudioSource* source = audios[i].get()) source->setTraceSlot(static_cast<std::int32_t>(i));
    // A scene without this label stops here, so it neither touches nor stores the first-run count.
    if (!topWaveText.exists()) return;
    gw::SceneObject& label = *topWaveText;
    GW_EXPECT(label.childCount() >= 2, label.path() + " (topWaveText) needs children 0 and 1");
    // A stored count of 0 or less means no earlier run has a best wave to show: both children are
    // hidden and the count goes from 0 to 1. Later runs take the other branch and leave the count
    // as it is.
    if (isFirstRunGame <= 0) {
        label.child(0)->setActive(false);
        label.child(1)->setActive(false);
        isFirstRunGame = gw::saturatingAdd(isFirstRunGame, 1);
        game::storeInt(engine(), "CurrentNumberGameStart", isFirstRunGame);
    } else {
        label.child(0)->setActive(true);
        label.child(1)->setActive(true);
        game::showNumber(game::labelOn(label.child(1), "best-wave text"), "", topWave, " WAVE");
    }
}

void GameManager::start() {
    // Must come before instancePlayerWithStartGame below, which reads the hero count and spawn
    // position through this reference.
    _changeCharacter = scene().findFirst<changeCharacter>();
    game::setTimeScale(engine(), 1.0f);
    if (menuWave.exists()) startWaveMenu();
    if (SignTable.exists()) {
        gw::SceneObject* texts = SignTable->child(0);
        GW_EXPECT(texts, SignTable->path() + " (SignTable) has no child 0");
        game::showNumber(game::labelOn(texts->child(0), "sign wave text"), "Wave: ", wave);
        game::showNumber(game::labelOn(texts->child(2), "sign best-wave text"), "BEST: ", topWave, " WAVE");
    }
    instancePlayerWithStartGame();
}

// Two enemies at the stone in one step take the health below 0; a player is shown no health
// below none (the field keeps its value).
void GameManager::update() {
    if (PlayerHealthText.exists()) game::showNumber(*PlayerHealthText, "", std::max(PlayerHealth, 0));
}

// Needs menuWave to be set, which callers must ensure; a missing child is reported with the menu's
// path and the index.
gw::SceneObject& GameManager::menuChild(std::size_t index) const {
    gw::SceneObject* c = menuWave->child(index);
    GW_EXPECT(c, menuWave->path() + " (menuWave) has no child " + std::to_string(index));
    return *c;
}

void GameManager::startWaveMenu() {
    // An open menu may be showing the pause or game-over panel, which the banner must not cover.
    // It also keeps a second call from scheduling a second end for a banner already up.
    if (menuWave->activeSelf()) return;
    menuWave->setActive(true);
    gw::SceneObject& banner = menuChild(kWaveBanner);
    banner.setActive(true);
    game::showNumber(game::labelOn(banner.child(1), "wave banner text"), "", wave);
    // The list is rebuilt for this banner from the enemies tagged now; one that spawns during the
    // banner is not in it, so holdEnemies does not reach it.
    enemysInScene.clear();
    scene().forEachWithTag(kEnemyTag, [this](gw::SceneObject& o) { enemysInScene.emplace_back(&o); });
    holdEnemies(true);
    // The string is the name under which reflect registers timeMenuWave, so the two must be
    // changed together.
    scheduleCall("timeMenuWave", 1.0f);
}

void GameManager::timeMenuWave() {
    // The banner's end closes the menu only while the banner is all it shows: a pause panel opened
    // or a game lost in that frame must stay on screen, or the game is frozen behind nothing.
    if (!menuChild(kPausePanel).activeSelf() && !menuChild(kGameOverPanel).activeSelf()) menuWave->setActive(false);
    menuChild(kWaveBanner).setActive(false);
    // The enemies are released even when another panel keeps the menu open; startWave would
    // otherwise stay set on them.
    holdEnemies(false);
}

void GameManager::holdEnemies(bool hold) {
    for (const auto& ref : enemysInScene) {
        gw::SceneObject* enemy = ref.get();
        // An enemy can be gone by the time the banner ends, which leaves its reference empty.
        if (!enemy) continue;
        // Every enemy carries enemyMotion; a stray "Enemy" tag elsewhere must not stop the banner.
        if (auto* motion = enemy->getComponent<enemyMotion>()) motion->startWave = hold;
    }
}

void GameManager::instancePlayerWithStartGame() {
    if (!startPlayerGame.exists()) return;
    // A hero button tapped in the scene's first frame (taps come before first-frame hooks) has
    // already put the chosen hero in; a second one would stand beside it, uncontrolled.
    if (_changeCharacter->countPlayerInScene > 0) return;
    // Relies on a changeCharacter with a spawnPosition being in the scene; checkScene reports a
    // starting hero set without one.
    const gw::Vec3 spawn = _changeCharacter->spawnPosition->position();
    gw::SceneObject* hero = scene().clone(*startPlayerGame, spawn);
    // The offset is added to the position the clone already has, so x and y stay as they are and z
    // moves by 111.
    hero->setPosition(hero->position() + gw::Vec3{0, 0, 111});
    // This count is what the guard above tests, so it has to rise together with the clone.
    _changeCharacter->countPlayerInScene += 1;
    // Registers the clone as the hero the controller handles; without this it would stand in the
    // scene uncontrolled.
    ControlActiveCharacter::instance->staticPlayer = hero;
}

// Reads PlayerHealth but does not change it, so a caller sets the new value first. With 1 left it
// only traces; at 0 or -1 it ends the game. A further call after the end sets the panel and the
// freeze again, but the flag keeps the sound from playing twice.
void GameManager::changeHealth() {
    if (engine().trace().wants("health")) engine().trace().emit("health", {{"value", PlayerHealth}});
    if (PlayerHealth > 0) return;
    pauseSound(kSoundSceneTune);
    if (!IsPlaySoundEndGame) {
        playSound(kSoundGameOver);
        IsPlaySoundEndGame = true;
    }
    // Passing false leaves an open pause panel open; resumeGame later closes it and brings the
    // game-over panel back alone.
    showPanels(kGameOverPanel, false);
    game::setTimeScale(engine(), 0.0f);
}

// The game-over flag is tested first, so the answer holds in a scene without a wave menu too. The
// panel is fetched with child instead of menuChild, so a menu lacking it gives false and not a
// failed expectation.
bool GameManager::holdsFrozen() const {
    if (IsPlaySoundEndGame) return true;
    gw::SceneObject* menu = menuWave.get();
    if (!menu || !menu->activeSelf()) return false;
    gw::SceneObject* pausePanel = menu->child(kPausePanel);
    return pausePanel && pausePanel->activeSelf();
}

void GameManager::playSound(std::size_t slot) {
    // The vector's index operator does no range check, so the slot is tested first: with 8
    // sources, 7 is the last valid slot.
    GW_EXPECT(slot < audios.size(), "GameManager.audios has no sound slot " + std::to_string(slot));
    audios[slot]->play();
}

void GameManager::pauseSound(std::size_t slot) {
    GW_EXPECT(slot < audios.size(), "GameManager.audios has no sound slot " + std::to_string(slot));
    audios[slot]->pause();
}

void GameManager::loadSceneManin() {
    // loadDailyGame leaves its date in this setting and restartGame reads it back, so an ordinary
    // game must not inherit it.
    if (!engine().setting(game::kDailySetting).empty()) engine().setSetting(game::kDailySetting, "");
    engine().requestSceneLoad(kSceneGame);
}

void GameManager::loadDailyGame() {
    const std::string date = engine().setting(game::kDateSetting);
    std::uint64_t seed = 0;
    // A date that yields no seed returns before the setting, the random sequence or the scene is
    // touched, so the current scene simply goes on.
    if (!game::dailySeed(date, seed)) {
        engine().log().write("daily game: no date to play (\"" + date + "\")");
        return;
    }
    // Kept so that restartGame can work out the same seed from the same date.
    engine().setSetting(game::kDailySetting, date);
    engine().requestReseed(seed);
    engine().requestSceneLoad(kSceneGame);
}

// Both watch commands just leave a word in the "watch" setting; no scene is loaded here.
void GameManager::watchLastGame() { engine().setSetting("watch", "last"); }

void GameManager::watchBestGame() { engine().setSetting("watch", "best"); }

void GameManager::restartGame() {
    // A scene without an advertising component still restarts; it only shows no ad.
    if (AdManager::instance.exists()) AdManager::instance->startAd();
    std::uint64_t seed = 0;
    // The seed is worked out again from the stored date. If dailySeed refuses it, the scene loads
    // without a reseed.
    if (game::dailySeed(engine().setting(game::kDailySetting), seed)) engine().requestReseed(seed);
    engine().requestSceneLoad(kSceneGame);
}

void GameManager::toMainMenu() { engine().requestSceneLoad(kSceneMenu); }

void GameManager::PauseGame() {
    const bool running = engine().time().timeScale() == 1.0f;
    // The condition groups as (running || over) ? 0 : 1. A scale of 1 gives 0, while 0 or 0.5
    // gives 1; once the game is over the result is 0 whatever the scale was.
    game::setTimeScale(engine(), running || IsPlaySoundEndGame ? 0.0f : 1.0f);
}

void GameManager::cancelAndResumeSound() {
    gw::AudioSystem& audio = engine().audio();
    // A volume of 0.4 counts as not full and goes to 1, so the first press then makes the sound
    // louder and the next one mutes it.
    audio.setListenerVolume(audio.listenerVolume() == 1.0f ? 0.0f : 1.0f);
    // Stores 1 for silent and 0 for audible, from the volume just set; awake mutes the listener
    // for a value above 0.
    game::storeInt(engine(), kSoundOffKey, audio.listenerVolume() == 0.0f ? 1 : 0);
}

void GameManager::activeMenuRestartAndMainMenuGame() {
    // Without a menu there would be no panel to resume from, so the game is not frozen either.
    if (!menuWave.exists()) return;
    showPanels(kPausePanel);
    game::setTimeScale(engine(), 0.0f);
}

void GameManager::resumeGame() {
    // Always leaves the game running (a toggle here froze a running game with nothing on screen),
    // except that a game that is over stays over behind its game-over panel.
    if (IsPlaySoundEndGame) {
        game::setTimeScale(engine(), 0.0f);
        // The pause panel is hidden here by the default argument, unlike in changeHealth.
        if (menuWave.exists()) showPanels(kGameOverPanel);
        return;
    }
    game::setTimeScale(engine(), 1.0f);
    if (menuWave.exists()) showPanels(std::nullopt);
}

// Needs menuWave to be set. An example: shown 0 with hidePause false hides the banner (1), leaves
// the pause panel (2) as it is and shows the game-over panel (0).
void GameManager::showPanels(std::optional<std::size_t> shown, bool hidePause) {
    menuWave->setActive(shown.has_value());
    // The others hide first (banner, game-over panel, pause panel), then the one shown appears.
    for (std::size_t panel : {kWaveBanner, kGameOverPanel, kPausePanel})
        if (panel != shown && (panel != kPausePanel || hidePause)) menuChild(panel).setActive(false);
    if (shown) menuChild(*shown).setActive(true);
}

namespace {
// "<path>: GameManager.<field> (<target>) <what>".
std::string where(const gw::SceneObject& owner, const char* field, const gw::SceneObject& target) {
    return owner.path() + ": GameManager." + field + " (" + target.path() + ") ";
}
// Accepts null, so a missing child is reported in the same way as a child without a label.
bool hasLabel(const gw::SceneObject* o) { return o && o->getComponent<gw::TextLabel>(); }
} // namespace

// Works in two passes: the first gathers the managers and whether a spawn record and a controller
// exist anywhere, since these may come after a manager in the walk. The second checks each manager
// against that and appends to problems without stopping at the first.
void GameManager::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    bool hasSpawnRecord = false, hasController = false;
    std::vector<const GameManager*> managers;
    scene.forEachObject([&](gw::SceneObject& o) {
        if (auto* c = o.getComponent<changeCharacter>(); c && c->spawnPosition.exists()) hasSpawnRecord = true;
        if (o.getComponent<ControlActiveCharacter>()) hasController = true;
        if (auto* m = o.getComponent<GameManager>()) managers.push_back(m);
    });
    for (const GameManager* m : managers) {
        const gw::SceneObject& owner = m->object();
        if (const gw::SceneObject* menu = m->menuWave.get()) {
            // The count is tested first because the next branch dereferences the banner child,
            // which exists only with enough children.
            if (menu->childCount() < 3)
                problems.push_back(where(owner, "menuWave", *menu) + "has " + std::to_string(menu->childCount()) +
                                   " children; it needs 3: game-over panel, wave banner, pause panel");
            else if (!hasLabel(menu->child(kWaveBanner)->child(1)))
                problems.push_back(where(owner, "menuWave", *menu) +
                                   "needs a TextLabel on child 1 of its wave banner (child 1)");
        }
        if (const gw::SceneObject* label = m->topWaveText.get(); label && !hasLabel(label->child(1)))
            problems.push_back(where(owner, "topWaveText", *label) + "needs child 0 and a TextLabel on child 1");
        if (const gw::SceneObject* sign = m->SignTable.get()) {
            const gw::SceneObject* texts = sign->child(0);
            // The calls run left to right and stop at the first failure, so a missing child 0 is
            // never dereferenced.
            if (!texts || !hasLabel(texts->child(0)) || !hasLabel(texts->child(1)) || !hasLabel(texts->child(2)))
                problems.push_back(where(owner, "SignTable", *sign) +
                                   "needs child 0 holding TextLabels at children 0 (wave), 1 (hero) and 2 (best wave)");
        }
        if (const gw::SceneObject* hero = m->startPlayerGame.get(); hero && !hero->getComponent<playerAttribute>())
            problems.push_back(where(owner, "startPlayerGame", *hero) +
                               "needs a playerAttribute (it becomes the active hero)");
        // Tested apart from the controller below, so a scene lacking both gets two messages.
        if (m->startPlayerGame.exists() && !hasSpawnRecord)
            problems.push_back(
                owner.path() +
                ": GameManager.startPlayerGame is set but the scene has no changeCharacter with a spawnPosition");
        if (m->startPlayerGame.exists() && !hasController)
            problems.push_back(owner.path() +
                               ": GameManager.startPlayerGame is set but the scene has no ControlActiveCharacter");
    }
}

} // namespace game
