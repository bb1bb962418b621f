/*
 * Ties the label's text, font size, colour and alignment to the field names scenes use.
 */
#include "platform/ui/text_label.hpp"

namespace gw {

GW_DEFINE_COMPONENT(TextLabel)

void TextLabel::reflect(TypeBuilder<TextLabel>& t) {
    t.field("text", &TextLabel::text_)
        .field("fontSize", &TextLabel::fontSize_)
        .field("color", &TextLabel::color_)
        .field("align", &TextLabel::align_);
}

} // namespace gw
