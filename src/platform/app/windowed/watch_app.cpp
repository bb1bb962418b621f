/*
 * Plays a recording back at a chosen speed and draws it with a status band. Each shown frame turns
 * the real time passed, times the speed, into recorded seconds owed, and steps the player until
 * less than one recorded frame is owed. Seeking steps the player without that pacing, and restarts
 * it to go back. The app either makes its own window in open() or borrows a renderer through the
 * second constructor and begins with start(); one of the two has to succeed before runFrame() is
 * called.
 */
#include "platform/app/windowed/watch_app.hpp"

#include "platform/core/engine.hpp"
#include "platform/render/png_file.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/ui/text_label.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

namespace gw {
namespace {
constexpr double kLongestShownFrame = 0.25; // a stall of the window is not caught up at x8
// Bounds the catching up in one shown frame. At x8 a shown frame adds at most 0.25 x 8 = 2
// recorded seconds, or 120 frames of 1/60 s, so the bound matters only for very short recorded
// frames; what is left stays owed.
constexpr long kMostFramesAShownFrame = 4000;
constexpr double kProgressAfter = 0.2; // seconds of seeking before the bar shows
constexpr Color kInk{0xe8, 0xe4, 0xc8, 0xff};
} // namespace

WatchApp::WatchApp(WatchOptions options, std::unique_ptr<WatchPlayer> player)
    : options_(std::move(options)), player_(std::move(player)) {
    paused_ = options_.paused;
    // Picks the first listed speed not below the one asked for: 3 gives x4 and 0.1 gives x0.25.
    // Anything above 8 runs off the end and is brought back to the last entry.
    const auto* it = std::lower_bound(std::begin(kSpeeds), std::end(kSpeeds), options_.speed);
    speedIndex_ = static_cast<int>(std::min<std::ptrdiff_t>(it - std::begin(kSpeeds), std::size(kSpeeds) - 1));
}

WatchApp::WatchApp(WatchOptions options, std::unique_ptr<WatchPlayer> player, SDL_Renderer* renderer,
                   TextRenderer& text, SceneRenderer& scene)
    : WatchApp(std::move(options), std::move(player)) {
    // Tells the destructor to leave the renderer and the window to their owner.
    ownsWindow_ = false;
    renderer_ = renderer;
    text_ = &text;
    scene_ = &scene;
}

int WatchApp::start(std::ostream& err) {
    if (!player_->restart(err)) return 2;
    if (options_.wave > 0) seekWave(options_.wave);
    else seekFrame(options_.startFrame);
    // Read after the seek, so that the time spent seeking does not count as watched time.
    lastCounter_ = SDL_GetPerformanceCounter();
    return 0;
}

WatchApp::~WatchApp() {
    player_.reset(); // the engine before the textures it was drawn with
    ownScene_.reset();
    sprites_.reset();
    ownText_.reset();
    if (!ownsWindow_) {
        SDL_RenderSetLogicalSize(renderer_, 0, 0); // the window's game draws on all of it again
        return;
    }
    // Each handle is checked by itself, because open() can fail after making only some of them.
    // The sprites and text go first, as destroying the renderer also frees its textures.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

int WatchApp::open(std::ostream& err) {
    ownText_ = std::make_unique<TextRenderer>();
    text_ = ownText_.get();
    std::string problem;
    if (!text_->load(TextRenderer::fontPath(options_.window.fontPath), problem)) {
        err << "gravewatch watch: " << problem << '\n';
        return 2;
    }
    // The font and the recording are tried before SDL starts, so a bad one ends with code 2 and no
    // window flashes up.
    if (!player_->restart(err)) return 2;
    // Has to be set before textures are created, since SDL reads it then; "0" keeps scaled pixels
    // sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "gravewatch watch: no display: " << SDL_GetError() << '\n';
        return 2;
    }
    sdlStarted_ = true;
    window_ =
        SDL_CreateWindow("Gravewatch - watching", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.window.width,
                         options_.window.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software drawing where no accelerated renderer can be made. The check below
    // also catches a window that failed, as renderer_ is then still null.
    if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        err << "gravewatch watch: the window cannot be opened: " << SDL_GetError() << '\n';
        return 1;
    }
    text_->setRenderer(renderer_);
    sprites_ = std::make_unique<SpriteCache>(renderer_, options_.window.assetDir,
                                             [](const std::string& m) { std::cerr << m << '\n'; });
    ownScene_ = std::make_unique<SceneRenderer>(renderer_, *sprites_, *text_);
    scene_ = ownScene_.get();
    if (options_.wave > 0) seekWave(options_.wave);
    else seekFrame(options_.startFrame);
    lastCounter_ = SDL_GetPerformanceCounter();
    return 0;
}

int WatchApp::waveNow() { return options_.window.waveOf ? options_.window.waveOf(player_->engine()) : 0; }

void WatchApp::stepFrame() {
    paused_ = true;
    player_->step();
}

void WatchApp::faster() { speedIndex_ = std::min(speedIndex_ + 1, static_cast<int>(std::size(kSpeeds)) - 1); }

void WatchApp::slower() { speedIndex_ = std::max(speedIndex_ - 1, 0); }

bool WatchApp::fastForward(const std::function<bool()>& arrived) {
    const auto start = std::chrono::steady_clock::now();
    auto lastDrawn = start;
    // The goal is tested before each step, so a seek to where the player already stands does not
    // move it.
    while (!arrived() && player_->step()) {
        // The clock is read only at multiples of 256 frames, to keep seeking fast. The bar is then
        // redrawn at most 20 times a second.
        if ((player_->frame() & 255) != 0 || !renderer_) continue;
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - start).count() < kProgressAfter ||
            std::chrono::duration<double>(now - lastDrawn).count() < 0.05)
            continue;
        lastDrawn = now;
        drawProgress(player_->frames() > 0 ? double(player_->frame()) / double(player_->frames()) : 1);
        // Keeps the window answering the system during a long seek; the events stay queued for
        // runFrame() to handle.
        SDL_PumpEvents();
    }
    // Time owed from before the jump must not be played on top of it.
    owed_ = 0;
    return arrived();
}

bool WatchApp::seekFrame(long frame) {
    std::ostringstream err;
    // Only a frame behind the current one needs a restart. A frame past the end plays to the end
    // and returns false; the restart's own message is dropped.
    if (frame < player_->frame() && !player_->restart(err)) return false;
    return fastForward([&] { return player_->frame() >= frame; });
}

bool WatchApp::seekWave(int wave) {
    std::ostringstream err;
    // The current wave restarts too, because its first frame already lies behind: at wave 5,
    // asking for 5 replays from the start, while asking for 6 just goes on. Without a waveOf
    // function the wave stays 0, so a seek to wave 1 runs to the end and returns false.
    if (wave <= waveNow() && !player_->restart(err)) return false;
    return fastForward([&] { return waveNow() >= wave; });
}

void WatchApp::key(int sym) {
    switch (sym) {
    case SDLK_SPACE:
    case SDLK_p: togglePause(); break;
    case SDLK_RIGHT:
    case SDLK_PERIOD: stepFrame(); break;
    case SDLK_UP:
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: faster(); break;
    case SDLK_DOWN:
    case SDLK_MINUS:
    case SDLK_KP_MINUS: slower(); break;
    case SDLK_PAGEUP:
    case SDLK_n: seekWave(waveNow() + 1); break;
    case SDLK_PAGEDOWN:
    case SDLK_b: seekWave(std::max(1, waveNow() - 1)); break;
    case SDLK_HOME: seekFrame(options_.startFrame); break;
    default: break;
    }
}

bool WatchApp::runFrame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            // Sets apart a closed window from Esc or Q, which also return false: a caller that
            // lent its window learns from quitRequested() that it should close as well.
            quit_ = true;
            return false;
        }
        if (e.type != SDL_KEYDOWN) continue; // clicks and touches steer nothing of the game
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_q) return false;
        key(e.key.keysym.sym);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double wall =
        std::clamp(double(now - lastCounter_) / double(SDL_GetPerformanceFrequency()), 0.0, kLongestShownFrame);
    lastCounter_ = now;
    shownSeconds_ += wall;
    if (!paused_) {
        owed_ += wall * speed();
        long ran = 0;
        // With 1/60 s frames on both sides, x2 runs two recorded frames per shown one, and x0.25
        // runs one in every four. The remainder is carried over in owed_, so the speed holds on
        // average.
        while (owed_ >= player_->nextFrameSeconds() && ran++ < kMostFramesAShownFrame) {
            owed_ -= player_->nextFrameSeconds();
            if (!player_->step()) {
                owed_ = 0;
                break;
            }
        }
    }
    // Counts shown time, paused or not. The picture is drawn but not presented, as the back
    // buffer's content is no longer defined after a present.
    if (!options_.window.screenshot.empty() && shownSeconds_ >= options_.window.screenshotAfter) {
        draw(false);
        writeScreenshot();
        return false;
    }
    draw(true);
    return true;
}

void WatchApp::draw(bool present) {
    Engine& engine = player_->engine();
    const int w = engine.screen().width(), h = engine.screen().height();
    // Set again at each draw, since a recording can change its screen size and writeScreenshot()
    // turns the scaling off.
    SDL_RenderSetLogicalSize(renderer_, w, h);
    scene_->draw(engine, w, h);
    // What is being watched, in a band along the bottom between the stick and the attack button.
    const float px = std::max(14.0f, std::round(h / 28.0f));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 150);
    const SDL_FRect band{float(w) * 0.2f, float(h) - px * 1.6f, float(w) * 0.6f, px * 1.6f};
    SDL_RenderFillRectF(renderer_, &band);
    char line[160];
    const double s = speed();
    // A line too long for the buffer is cut off, not overrun. PAUSED hides END when both hold.
    std::snprintf(line, sizeof line, "frame %ld / %ld   wave %d   x%g%s", player_->frame(), player_->frames(),
                  waveNow(), s,
                  paused_            ? "   PAUSED"
                  : player_->ended() ? "   END"
                                     : "");
    text_->draw(line, ScreenRect{band.x + px * 0.5f, band.y + px * 0.2f, band.w - px, px * 1.2f}, px, kInk,
                TextAlign::Center);
    if (present) SDL_RenderPresent(renderer_);
}

void WatchApp::drawProgress(double share) {
    // The game is drawn without presenting, so that it and the bar appear together in one present.
    draw(false);
    Engine& engine = player_->engine();
    const float w = float(engine.screen().width()), h = float(engine.screen().height());
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 200);
    const SDL_FRect back{w * 0.2f, h * 0.48f, w * 0.6f, h * 0.04f};
    SDL_RenderFillRectF(renderer_, &back);
    SDL_SetRenderDrawColor(renderer_, kInk.r, kInk.g, kInk.b, 255);
    const SDL_FRect bar{back.x + 3, back.y + 3, (back.w - 6) * float(std::clamp(share, 0.0, 1.0)), back.h - 6};
    SDL_RenderFillRectF(renderer_, &bar);
    SDL_RenderPresent(renderer_);
}

bool WatchApp::writeScreenshot() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Logical scaling is switched off so that the read covers the output's real pixels, as
    // measured above.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    std::string problem;
    // The whole window, bands beside the letterboxed game included.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) == 0 &&
        writePng(options_.window.screenshot, w, h, rgb.data(), w * 3, problem))
        return true;
    // An empty problem means that reading the pixels failed, so the reason comes from SDL instead
    // of the PNG writer.
    std::cerr << options_.window.screenshot << ": " << (problem.empty() ? SDL_GetError() : problem) << '\n';
    return false;
}

int WatchApp::run() {
    while (runFrame()) {}
    std::cout << "watched to frame " << player_->frame() << " of " << player_->frames() << ", wave " << waveNow()
              << '\n';
    return 0;
}

} // namespace gw
