#pragma once
// A short text that rises from its place and fades out, on real time so it finishes while the
// game is frozen too: the "-1" over the tomb stone. It needs a TextLabel on its object.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace gw {
class TextLabel;
}

class risingText final : public gw::Component {
    GW_COMPONENT(risingText)
public:
    static void reflect(gw::TypeBuilder<risingText>& t);

    /// World units it rises while it shows.
    float rise = 6;
    /// Real seconds it shows for.
    float seconds = 0.9f;

    /// Shows `text` from its place, starting now (again from the start if it is showing).
    void show(const std::string& text);
    /// True while the text shows.
    bool showing() const { return shownAt_ >= 0; }

    /// Scene-contract check: every risingText (template or object) has a TextLabel on its object.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

private:
    void awake() override;
    void update() override;
    void hide();

    gw::TextLabel* label_ = nullptr; // its object's, taken at creation
    gw::Vec3 home_;
    gw::Color colour_;
    double shownAt_ = -1;
};
