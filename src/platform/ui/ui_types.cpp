/*
 * Calls staticType on the widget components so that their types are registered by the time a scene
 * names them.
 */
#include "platform/core/engine_types.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace gw {

void registerUiTypes() {
    Canvas::staticType();
    UiRect::staticType();
    TextLabel::staticType();
    FillImage::staticType();
    Button::staticType();
}

} // namespace gw
