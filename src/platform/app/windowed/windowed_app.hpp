#pragma once
// The game in a window: SDL window (resizable, HiDPI-aware, vsync, accelerated renderer with the
// software one as fallback), device input, sound on SDL_mixer, the persistent store on disk and
// the simulated ads SDK. runFrame() is one whole frame: gather events, run the engine's frame on
// the real time elapsed, draw. Nothing loops inside it, so the web build can call it from the
// browser's animation frame; run() is the native loop around it.
//
// Like a phone app: losing focus or being minimised suspends the game and pauses the sound
// device; coming back resumes both and lets go of whatever was held. While an interstitial
// shows, the game is suspended too and the panel covers the screen until a tap or key. A window
// taller than wide is covered by "Turn your phone sideways to play" and suspends the game the same
// way; in the browser the host page covers an upright phone itself and says so (setCovered).
// F11 or Alt+Enter switches between the window and the whole screen.

#include "platform/app/windowed/windowed_options.hpp"

#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace gw {

class DeviceInput;
class Engine;
class MixerAudioBackend;
class PendingAudioBackend;
class RecordingShelf;
class SessionRecorder;
class WatchApp;
struct InputAction;
class SceneRenderer;
class SpriteCache;
class TextRenderer;

class WindowedApp {
public:
    explicit WindowedApp(WindowedOptions options);
    ~WindowedApp();
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    /// Opens the window and loads the main menu; 0, or the exit code after a message on `err`
    /// (2: no display, or the font or a scene missing or broken; 1: the window or its renderer
    /// cannot be made).
    int open(std::ostream& err);
    /// open() in steps 0 .. kOpenSteps - 1 (font and window, renderer, engine and sound, main
    /// menu), each called once in order, so that a browser can draw between them; 0 or the exit
    /// code. With WindowedOptions::deferAudio the sound device waits for openAudio().
    int openStep(int step, std::ostream& err);
    static constexpr int kOpenSteps = 4;
    /// After open(): one unseen draw of the scene, into a small texture instead of the screen,
    /// that bakes at most one text atlas the first frame would bake; true once nothing is left to
    /// bake. A browser calls it a task at a time so that the first frame does not bake them all
    /// in one task, and the canvas is left alone until the first frame.
    bool prepareStep();
    /// One frame; false once the player closed the window.
    bool runFrame();
    /// Calls runFrame() until the window closes; the exit code.
    int run();
    /// True while nothing needs drawing soon (minimised): the native loop may sleep.
    bool idle() const { return minimised_; }
    /// Opens the audio device when open() left it for later (WindowedOptions::deferAudio): the
    /// sources started meanwhile go on on the device.
    void openAudio();
    /// The running game's engine (null before open()).
    Engine* engine() const { return engine_.get(); }
    /// Something in front of the window hides the game: suspended as in the background.
    void setCovered(bool covered) { covered_ = covered; }
    /// Each frame advances the game by `seconds` instead of the time since the last frame (0:
    /// the clock again). For measurements: the work of a frame at a phone's rate, on a machine
    /// that draws more slowly.
    void setFixedFrameSeconds(double seconds) { fixedFrameSeconds_ = seconds > 0 ? seconds : 0; }
    /// Applies an action as the devices do, recorded with the session (tests, a host page).
    void act(const InputAction& action);
    /// Shows a recording in this window from the frame its game began at, a frame of it each
    /// runFrame() until the player closes the view (the game waits meanwhile); false, said in the
    /// log, when it cannot be read.
    bool watch(const std::string& bytes, const std::string& label);
    bool watching() const { return watching_ != nullptr; }
    WatchApp* watchView() const { return watching_.get(); }
    /// The whole session so far as a recording (what --record writes at the end).
    std::string sessionRecording() const;
    /// The recording of the last game played (ended or left), "" before one; what "Watch" shows.
    const std::string& lastGame() const { return lastGame_; }
    /// The recordings kept of this player's games (null with keepRecordings off).
    RecordingShelf* shelf() const { return shelf_.get(); }

private:
    int openWindow(std::ostream& err);
    int openRenderer(std::ostream& err);
    void followDrawableSize(int width, int height);
    int openEngine();
    int openScene(std::ostream& err);
    void openDevice();
    void endPrepare();
    void windowEvent(int event);
    bool writeScreenshot(int width, int height);
    int openRecording(std::ostream& err);
    void followGame();
    void keepGame(bool over);
    void endSession();
    void followWatchRequest();
    void followBoard();
    void followTextEntry();
    bool watchFrame();

    WindowedOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* prepareTarget_ = nullptr;     // what prepareStep() draws into, bound until done
    int prepareWidth_ = 0, prepareHeight_ = 0; // the screen's size when it was bound
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<DeviceInput> input_;
    MixerAudioBackend* mixer_ = nullptr;          // owned by the engine's audio system
    PendingAudioBackend* pendingAudio_ = nullptr; // likewise, until openAudio()
    bool sdlStarted_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool covered_ = false;
    bool wasSuspended_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
    unsigned long long lastCounter_ = 0;
    double runSeconds_ = 0;
    double fixedFrameSeconds_ = 0; // 0: frames follow the clock
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<RecordingShelf> shelf_;
    std::ofstream trace_;
    long gameStartFrame_ = -1; // the frame the game being played began at, -1 outside one
    bool gameKept_ = true;
    bool sceneChanged_ = false;
    bool sessionEnded_ = false;
    int lastWave_ = 0;
    std::string lastGame_;
    std::unique_ptr<WatchApp> watching_;
    bool boardWatchAsked_ = false; // a run of the board is downloading, to be watched
    bool typing_ = false;          // SDL's text input is on for the game's text entry
};

} // namespace gw
