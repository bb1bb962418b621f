#pragma once
// An arrow or a mage bolt: pushed forward every physics step, removed after its life time (in
// physics steps from its cloning, so it flies as far at any frame time), and
// hitting enemies by the rules of the class the active hero has at each contact (an arrow hits
// one enemy; a bolt hits every lone enemy it touches, or up to three in a crowd).

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/physics/body2d.hpp"

#include <cstdint>
#include <vector>

namespace game {

class arrowAndMageDefault final : public gw::Component {
    GW_COMPONENT(arrowAndMageDefault)
public:
    static void reflect(gw::TypeBuilder<arrowAndMageDefault>& t);

private:
    gw::Ref<gw::Body2D> rb;
    std::int32_t cellCount = 0;
    std::vector<gw::Ref<gw::SceneObject>> cells;
    std::int32_t countTouch = 0;
    // The life in physics steps (-1: none, a warrior's), the steps pushed so far, and whether it
    // has ended: counted in steps, so a life ends on the same step at any frame time.
    int lifeSteps_ = -1;
    int stepsPushed_ = 0;
    bool spent_ = false;
    bool destroyAsked_ = false; // a hit asked for its destruction: spent from the next step on

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(gw::SceneObject& other) override;
    void destroyThisObj();
    void endLife();
    void currentCells();
    void hit(gw::SceneObject& enemy);
};

} // namespace game
