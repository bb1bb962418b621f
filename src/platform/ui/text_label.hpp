/*
 * Holds a label's text and look for other code to read; nothing here measures or draws. Text, size
 * and colour have setters, while alignment has none and comes from its reflected field or the
 * default.
 */
#pragma once
// A text label widget.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

#include <string>

namespace gw {

enum class TextAlign { Left, Center, Right };

class TextLabel final : public Component {
    GW_COMPONENT(TextLabel)
public:
    static void reflect(TypeBuilder<TextLabel>& t);

    const std::string& text() const { return text_; }
    // Taken by value and moved in, so a temporary string is not copied.
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    TextAlign align() const { return align_; }

private:
    std::string text_;
    float fontSize_ = 32;
    Color color_;
    TextAlign align_ = TextAlign::Center;
};

} // namespace gw

// Names pair with the enumerators by position, so both lists must keep the same order.
GW_ENUM_NAMES(gw::TextAlign, "left", "center", "right");
