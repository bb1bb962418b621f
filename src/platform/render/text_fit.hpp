#pragma once
// Shrink to fit: a label never wraps out of its rectangle and never overflows it. Every line of
// its text (lines split at '\n') must fit the rectangle's width on its own, and the lines together
// its height; a text that does not fit at its font size is drawn at the largest whole pixel size
// that does. Font metrics grow in proportion to the pixel height, so one measurement at the asked
// size gives the fitted size; a check at that size takes off a pixel where rounding made it wider.

#include <algorithm>
#include <cmath>
#include <string_view>

namespace gw {

/// The pixel height to draw `text` at inside `width` x `height` pixels: `pixelHeight` when it
/// fits, else smaller (never below 1). `lineWidth(line, px)` and `lineHeight(px)` measure with
/// the font that draws.
template <class LineWidth, class LineHeight>
float fitPixelHeight(std::string_view text, float width, float height, float pixelHeight, LineWidth&& lineWidth,
                     LineHeight&& lineHeight) {
    if (text.empty() || !(width > 0) || !(height > 0) || !(pixelHeight > 1)) return pixelHeight;
    auto fits = [&](float px, float& ratio) {
        float widest = 0;
        int lines = 0;
        for (std::size_t start = 0; start <= text.size(); ++lines) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            widest = std::max(widest, lineWidth(text.substr(start, end - start), px));
            start = end + 1;
        }
        const float tall = lineHeight(px) * static_cast<float>(lines);
        ratio = std::min(widest > width ? width / widest : 1.0f, tall > height ? height / tall : 1.0f);
        return widest <= width && tall <= height;
    };
    float ratio = 1;
    if (fits(pixelHeight, ratio)) return pixelHeight;
    float px = std::floor(pixelHeight * ratio);
    for (int tries = 0; tries < 3 && px > 1; ++tries, px -= 1)
        if (fits(px, ratio)) return px;
    return std::max(1.0f, px);
}

} // namespace gw
