#pragma once
// A component that records a new best wave every frame: the store's heaviest possible user.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

namespace gwtest {

class StoreWriter final : public gw::Component {
    GW_COMPONENT(StoreWriter)
public:
    static void reflect(gw::TypeBuilder<StoreWriter>& t);
    void update() override;
    std::int32_t wave = 0; // the last value written
};

} // namespace gwtest
