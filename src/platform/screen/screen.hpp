#pragma once
// The screen: its size in pixels (the real window's, or --screen headless).

namespace gw {

class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height) { width_ = width; height_ = height; }

private:
    int width_ = 1280;
    int height_ = 720;
};

} // namespace gw
