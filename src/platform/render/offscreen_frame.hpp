#pragma once
// A frame drawn without a display: SDL's software renderer on an RGBA surface in memory, read
// back as pixels or written as a PNG (stb_image_write). Screenshots, tests and benchmarks use it.

#include <cstdint>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace gw {

class OffscreenFrame {
public:
    /// A width x height surface and its software renderer; valid() tells whether SDL made them.
    OffscreenFrame(int width, int height);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    bool valid() const { return renderer_ != nullptr; }
    /// SDL's reason when the frame could not be made.
    const std::string& error() const { return error_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// The pixel at x, y as 0xRRGGBB (alpha dropped); 0 outside the frame.
    std::uint32_t rgb(int x, int y) const;
    /// Writes the frame as a PNG; false with `error` set when the file cannot be written.
    bool writePng(const std::string& path, std::string& error) const;

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
};

} // namespace gw
