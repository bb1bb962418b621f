/*
 * Time scale and store changes are applied first, then traced if tracing is on; the label helpers
 * find a TextLabel and refresh its text.
 */
#include "flow/gameEvents.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/text_label.hpp"

#include <cstdio>
#include <string>

namespace game {

void setTimeScale(gw::Engine& engine, float value) {
    engine.time().setTimeScale(value);
    if (engine.trace().enabled()) engine.trace().emit("timeScale", {{"value", value}});
}

void storeInt(gw::Engine& engine, const char* key, std::int32_t value) {
    engine.store().set(key, value);
    if (engine.trace().enabled()) engine.trace().emit("store", {{"key", key}, {"value", value}});
}

void storeBest(gw::Engine& engine, const char* key, std::int32_t value) {
    engine.store().setMax(key, value);
    // The event carries the value offered, whatever setMax keeps: offering 5 against a stored 7
    // still emits 5.
    if (engine.trace().enabled()) engine.trace().emit("store", {{"key", key}, {"value", value}});
}

gw::TextLabel& labelOn(gw::SceneObject* object, const char* what) {
    GW_EXPECT(object, std::string("the scene has no ") + what);
    auto* label = object->getComponent<gw::TextLabel>();
    GW_EXPECT(label, object->path() + " (" + what + ") has no TextLabel");
    return *label;
}

void showNumber(gw::TextLabel& label, std::string_view prefix, std::int32_t number, std::string_view suffix) {
    // Longest text: a prefix and suffix of a few words around "-2147483648".
    char buffer[96];
    // The precisions bound both reads, since a string_view need not end in a null.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*s%d%.*s", static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(number), static_cast<int>(suffix.size()), suffix.data());
    // snprintf returns the untruncated length, so 120 is cut to the 95 characters that fit; an
    // error gives empty text.
    const std::size_t length = n < 0 ? 0 : static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1;
    const std::string_view text(buffer, length);
    // An unchanged number builds no string and leaves the label alone.
    if (label.text() != text) label.setText(std::string(text));
}

} // namespace game
