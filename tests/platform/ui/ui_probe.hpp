#pragma once
// Test component for widget tests: records its pointer hooks, taps and commands by object name.

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace gw::test {

class UiProbe final : public Component {
    GW_COMPONENT(UiProbe)
public:
    static void reflect(TypeBuilder<UiProbe>& t);
    void onPointerDown() override;
    void onPointerUp() override;
    void onTap() override;
    void someMethod();

    /// Everything any probe saw, as "Name down", "Name up", "Name tap", "Name command".
    static std::vector<std::string>& log();
};

/// Loads tests/fixtures/ui/<file> into the engine after registering the engine's and the probe's
/// types; fails the test on any load error.
void loadUiFixture(Engine& engine, const std::string& file);

/// Queues one pointer event.
void queuePointer(Engine& engine, PointerEvent::Kind kind, int id, float x, float y);

} // namespace gw::test
