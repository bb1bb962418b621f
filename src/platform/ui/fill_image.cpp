/*
 * Clamps a fill amount set from code; one read from a scene is clamped by UnitFraction's codec
 * instead, so both end up within 0 to 1.
 */
#include "platform/ui/fill_image.hpp"

namespace gw {

GW_DEFINE_COMPONENT(FillImage)

void FillImage::reflect(TypeBuilder<FillImage>& t) {
    t.field("fillAmount", &FillImage::fillAmount_)
        .field("sprite", &FillImage::look_, &Look::sprite)
        .field("color", &FillImage::look_, &Look::color)
        .field("fillMethod", &FillImage::look_, &Look::fillMethod);
}

void FillImage::setFillAmount(float amount) { fillAmount_.value = UnitFraction::clamp(amount); }

} // namespace gw
