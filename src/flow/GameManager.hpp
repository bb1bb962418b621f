#pragma once
// The game state every subsystem shares (health, wave, best wave, sound slots, menus), the start of
// a scene, the health label, the wave banner, game over, and the commands bound to menu buttons.
// Other folders talk to it, so its header is here; its code is in src/flow/GameManager.cpp.

#include "hero/changeCharacter.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/text_label.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

class GameManager final : public gw::Component {
    GW_COMPONENT(GameManager)
public:
    static void reflect(gw::TypeBuilder<GameManager>& t);
    /// Scene contract: the layouts of the wave menu, sign and best-wave label that are set, and the
    /// hero spawn record when a starting hero is set; each problem names the object and the item.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

    /// Shows the wave banner for one second of game time and holds the enemies present meanwhile;
    /// does nothing while the wave menu is already up.
    void startWaveMenu();
    /// Ends the game when PlayerHealth is 0 or less: game-over panel, frozen time, sound once.
    void changeHealth();

    /// Plays sound slot `slot` of `audios` (its "sound" trace event names the slot).
    void playSound(std::size_t slot);
    /// Pauses sound slot `slot` of `audios` (its "sound" trace event names the slot).
    void pauseSound(std::size_t slot);

    /// True once changeHealth has ended the game in this scene; only a scene load undoes it.
    bool isGameOver() const { return IsPlaySoundEndGame; }
    /// True while something other than a timed pause must keep the game frozen: game over, or the
    /// pause panel showing.
    bool holdsFrozen() const;
    /// True when the wave menu is set in the scene.
    bool hasWaveMenu() const { return menuWave.exists(); }

    // Button commands.
    /// Loads the game scene (1).
    void loadSceneManin();
    /// Loads the game scene as today's daily graveyard (the engine's "date" setting, UTC): the
    /// random sequence restarts from the day's seed.
    void loadDailyGame();
    /// Asks the window to show the game just played again (the game-over panel's WATCH).
    void watchLastGame();
    /// Asks the window to show the best game kept (the menu's BEST RUN).
    void watchBestGame();
    /// Requests an interstitial, then loads the game scene (1); a daily game restarts as itself.
    void restartGame();
    /// Loads the main menu scene (0).
    void toMainMenu();
    /// Pause toggle: a time scale of exactly 1 becomes 0, anything else 1 (0 while the game is over).
    void PauseGame();
    /// Sound toggle: a listener volume of exactly 1 becomes 0, anything else 1; the choice is
    /// stored ("SoundOff") and a scene built later, in this launch or the next, starts with it.
    void cancelAndResumeSound();
    /// Opens the pause panel (hiding banner and game-over panel) and freezes the game.
    void activeMenuRestartAndMainMenuGame();
    /// Closes the wave menu and lets the game run; a game that is over shows its game-over panel again.
    void resumeGame();

private:
    gw::Ref<changeCharacter> _changeCharacter;
    gw::Ref<gw::TextLabel> PlayerHealthText;
    gw::Ref<gw::SceneObject> topWaveText;
    gw::Ref<gw::SceneObject> menuWave;
    std::vector<gw::Ref<gw::SceneObject>> enemysInScene;

public:
    std::vector<gw::Ref<gw::AudioSource>> audios;
    std::int32_t PlayerHealth = 0;
    std::int32_t wave = 0;
    std::int32_t topWave = 0;
    gw::Ref<gw::SceneObject> startPlayerGame;
    gw::Ref<gw::SceneObject> SignTable;

private:
    std::int32_t isFirstRunGame = 0;

public:
    static gw::Singleton<GameManager> instance;

private:
    bool IsPlaySoundEndGame = false;

    void awake() override;
    void start() override;
    void update() override;
    void timeMenuWave();
    void instancePlayerWithStartGame();
    void holdEnemies(bool hold);
    // The wave menu's panels by child index.
    gw::SceneObject& menuChild(std::size_t index) const;
    // The wave menu with panel `shown` alone (the pause panel left as it is unless `hidePause`),
    // or, with none, closed with every panel hidden.
    void showPanels(std::optional<std::size_t> shown, bool hidePause = true);
};

} // namespace game
