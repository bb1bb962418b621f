#pragma once
// The hero spawn record: where the first hero appears, where a swapped-in hero appears, and how
// many heroes this scene has made.
// Other folders talk to it, so its header is here; its code is in src/hero/changeCharacter.cpp.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

namespace game {

class changeCharacter final : public gw::Component {
    GW_COMPONENT(changeCharacter)
public:
    static void reflect(gw::TypeBuilder<changeCharacter>& t);

    gw::Ref<gw::SceneObject> spawnPosition;
    gw::Vec3 selectionPointPosition;
    std::int32_t countPlayerInScene = 0;
};

} // namespace game
