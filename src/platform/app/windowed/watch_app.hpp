#pragma once
// A recording watched in a window (`gravewatch watch FILE`): the game as it was played, drawn at
// the recorded screen size (letterboxed into the window), with the frame, the wave and the speed
// shown. The player's keys and clicks steer the watching, never the game:
//   Space or P  pause / play          Right or .  one frame (pauses)
//   Up or +     faster (to x8)        Down or -   slower (to x0.25)
//   PageUp / N  the next wave         PageDown / B  the wave before     Home  the game's start
//   Esc or Q    close
// Seeking plays the recording headless at full speed (from its first frame to go back), with a
// progress bar when that takes longer than 0.2 s.

#include "platform/app/headless/watch_player.hpp"
#include "platform/app/windowed/windowed_options.hpp"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace gw {

class SceneRenderer;
class SpriteCache;
class TextRenderer;

struct WatchOptions {
    WindowedOptions window; ///< size, font, assets, --screenshot
    double speed = 1;       ///< recorded seconds per real second, 0.25 to 8
    int wave = 0;           ///< start at this wave (0: at startFrame)
    long startFrame = 0;    ///< where watching starts (the recorded game's first frame)
    bool paused = false;
};

class WatchApp {
public:
    static constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};

    WatchApp(WatchOptions options, std::unique_ptr<WatchPlayer> player);
    /// Watching inside a window that is already open (the game-over panel's WATCH): drawn with
    /// the window's renderer, text and sprites; start() instead of open().
    WatchApp(WatchOptions options, std::unique_ptr<WatchPlayer> player, SDL_Renderer* renderer, TextRenderer& text,
             SceneRenderer& scene);
    /// Goes to where watching starts in a borrowed window; 0 or 2 after `err`.
    int start(std::ostream& err);
    /// The window was closed while watching (the caller closes too).
    bool quitRequested() const { return quit_; }
    ~WatchApp();
    WatchApp(const WatchApp&) = delete;
    WatchApp& operator=(const WatchApp&) = delete;

    /// Opens the window and goes to where watching starts; 0 or the exit code after `err`.
    int open(std::ostream& err);
    /// One shown frame: the watch keys, as many recorded frames as the speed asks, the drawing.
    bool runFrame();
    int run();

    void togglePause() { paused_ = !paused_; }
    void stepFrame();
    void faster();
    void slower();
    /// Goes to the first frame of `wave` (or the recording's end); false when it cannot.
    bool seekWave(int wave);
    /// Goes to `frame`, from the start when it lies behind.
    bool seekFrame(long frame);
    double speed() const { return kSpeeds[speedIndex_]; }
    bool paused() const { return paused_; }
    WatchPlayer& player() { return *player_; }

private:
    int waveNow();
    bool fastForward(const std::function<bool()>& arrived);
    void drawProgress(double share);
    void draw(bool present);
    void key(int sym);
    bool writeScreenshot();

    WatchOptions options_;
    std::unique_ptr<WatchPlayer> player_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextRenderer> ownText_;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<SceneRenderer> ownScene_;
    TextRenderer* text_ = nullptr;
    SceneRenderer* scene_ = nullptr;
    bool ownsWindow_ = true;
    bool quit_ = false;
    bool sdlStarted_ = false;
    bool paused_ = false;
    int speedIndex_ = 2;
    double owed_ = 0; // recorded seconds the shown frames owe the game
    unsigned long long lastCounter_ = 0;
    double shownSeconds_ = 0;
};

} // namespace gw
