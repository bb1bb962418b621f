/*
 * Owns a surface in memory and the software renderer that draws into it, so what is drawn through
 * renderer() lands in the pixels that rgb() and writePng() read directly. The constructor stops at
 * the first SDL failure and keeps its message.
 */
#include "platform/render/offscreen_frame.hpp"

#include <SDL.h>
#include "platform/render/png_file.hpp"

namespace gw {

OffscreenFrame::OffscreenFrame(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) error_ = SDL_GetError();
}

OffscreenFrame::~OffscreenFrame() {
    // The renderer goes first, because it still refers to the surface it draws into.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::uint32_t OffscreenFrame::rgb(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // RGBA32 puts the bytes in the order R, G, B, A on every machine; rows are pitch bytes apart,
    // which may exceed width * 4.
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

bool OffscreenFrame::writePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = "no frame to write";
        return false;
    }
    // The frame is opaque; a blended pixel must not come out see-through in the file.
    const auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
    std::string rows(static_cast<std::size_t>(width_) * height_ * 3, '\0');
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 3; ++c)
                rows[(static_cast<std::size_t>(y) * width_ + x) * 3 + c] =
                    static_cast<char>(src[y * surface_->pitch + x * 4 + c]);
    return gw::writePng(path, width_, height_, reinterpret_cast<const unsigned char*>(rows.data()), width_ * 3, error);
}

} // namespace gw
