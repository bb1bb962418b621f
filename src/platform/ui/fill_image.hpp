#pragma once
// An image widget with a fill amount held between 0 and 1 (gauges, health bars). Every value
// given is clamped, so a gauge reaches exactly 1 on the frame its sum would pass 1.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/shared_fields.hpp"
#include "platform/core/shared_text.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/unit_fraction.hpp"

#include <string>

namespace gw {

enum class FillMethod { Horizontal, Vertical, Radial };

class FillImage final : public Component {
    GW_COMPONENT(FillImage)
public:
    static void reflect(TypeBuilder<FillImage>& t);

    float fillAmount() const { return fillAmount_.value; }
    /// Sets the fill, clamped to [0, 1] (NaN reads as 0).
    void setFillAmount(float amount);
    const std::string& sprite() const { return look_->sprite.str(); }
    /// Shows another sprite (a name from assets/sprites).
    void setSprite(const std::string& sprite) {
        if (look_->sprite.str() != sprite) look_.edit().sprite = SharedText(sprite);
    }
    Color color() const { return look_->color; }
    FillMethod fillMethod() const { return look_->fillMethod; }

private:
    UnitFraction fillAmount_{1.0f};
    // What the image shows: the template's, shared by every clone until one changes it.
    struct Look {
        SharedText sprite;
        Color color;
        FillMethod fillMethod = FillMethod::Horizontal;
    };
    SharedFields<Look> look_;
};

} // namespace gw

GW_ENUM_NAMES(gw::FillMethod, "horizontal", "vertical", "radial");
