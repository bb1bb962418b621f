/*
 * Appends each hook call of a probe to one shared list, and offers helpers to load a fixture and
 * queue pointer events; a test queues events, runs a frame and then compares the list.
 */
#include "ui_probe.hpp"

#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

namespace gw::test {

GW_DEFINE_COMPONENT(UiProbe)

void UiProbe::reflect(TypeBuilder<UiProbe>& t) { t.method("someMethod", &UiProbe::someMethod); }
void UiProbe::onPointerDown() { log().push_back(object().name() + " down"); }
void UiProbe::onPointerUp() { log().push_back(object().name() + " up"); }
void UiProbe::onTap() { log().push_back(object().name() + " tap"); }
void UiProbe::someMethod() { log().push_back(object().name() + " command"); }

std::vector<std::string>& UiProbe::log() {
    static std::vector<std::string> l;
    return l;
}

void loadUiFixture(Engine& engine, const std::string& file) {
    registerEngineTypes();
    UiProbe::staticType();
    // The list is static and outlives any engine, so without this the entries of an earlier test
    // would count in the next.
    UiProbe::log().clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.loadSceneFile(GW_TEST_FIXTURES "/ui/" + file, 1, &errors))
        << (errors.empty() ? "" : errors.front());
}

void queuePointer(Engine& engine, PointerEvent::Kind kind, int id, float x, float y) {
    engine.input().queue(PointerEvent{kind, id, x, y});
}

} // namespace gw::test
