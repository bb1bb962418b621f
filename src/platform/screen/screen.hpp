#pragma once
// The screen: its size in pixels (the real window's, or --screen headless), and the safe area
// inside it that a notch, rounded corners or a home bar leave usable (none on a desktop).

namespace gw {

/// Pixels along each edge that screen widgets keep clear of.
struct SafeInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    const SafeInsets& safeInsets() const { return insets_; }
    /// Negative insets count as 0.
    void setSafeInsets(SafeInsets insets);

private:
    int width_ = 1280;
    int height_ = 720;
    SafeInsets insets_;
};

} // namespace gw
