#include "platform/ui/fill_image.hpp"

namespace gw {

GW_DEFINE_COMPONENT(FillImage)

void FillImage::reflect(TypeBuilder<FillImage>& t) {
    t.field("fillAmount", &FillImage::fillAmount_)
        .field("sprite", &FillImage::sprite_)
        .field("color", &FillImage::color_)
        .field("fillMethod", &FillImage::fillMethod_);
}

void FillImage::setFillAmount(float amount) { fillAmount_.value = UnitFraction::clamp(amount); }

} // namespace gw
