/*
 * Applies a time scale, a store write or a label text through the engine, and reports the first
 * two to the trace. The trace is asked first whether it wants the event, so the event's fields are
 * built only when it does. The two label functions work as a pair: labelOn finds the label or
 * reports the broken contract, and showNumber fills it.
 */
#include "game/common/gameEvents.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/text_label.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace game {

void setTimeScale(gw::Engine& engine, float value) {
    engine.time().setTimeScale(value);
    if (engine.trace().wants("timeScale")) engine.trace().emit("timeScale", {{"value", value}});
}

void storeInt(gw::Engine& engine, const char* key, std::int32_t value) {
    engine.store().set(key, value);
    if (engine.trace().wants("store")) engine.trace().emit("store", {{"key", key}, {"value", value}});
}

void storeBest(gw::Engine& engine, const char* key, std::int32_t value) {
    engine.store().setMax(key, value);
    // The event carries the value offered, not the one kept: with 50 stored and 30 offered, the
    // store stays at 50 and the event says 30.
    if (engine.trace().wants("store")) engine.trace().emit("store", {{"key", key}, {"value", value}});
}

gw::TextLabel& labelOn(gw::SceneObject* object, const char* what) {
    GW_EXPECT(object, std::string("the scene has no ") + what);
    auto* label = object->getComponent<gw::TextLabel>();
    GW_EXPECT(label, object->path() + " (" + what + ") has no TextLabel");
    return *label;
}

void showNumber(gw::TextLabel& label, std::string_view prefix, std::int32_t number, std::string_view suffix) {
    // Runs every frame for the signs and labels: composed without printf, which took 4 % of a
    // whole headless game. Text past the buffer is cut, as before.
    char buffer[96];
    constexpr std::size_t kRoom = sizeof buffer - 1;
    std::size_t length = std::min(prefix.size(), kRoom);
    std::copy_n(prefix.data(), length, buffer); // not memcpy: an empty view may hold no pointer
    // Room for every 32-bit number: the longest, -2147483648, takes 11 characters, so to_chars
    // cannot fail here.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // Each part gets the room the earlier ones left: a prefix of 90 characters leaves 95 - 90 = 5,
    // so 1234567 is cut to 12345 and the suffix gets nothing.
    const std::size_t count = std::min(static_cast<std::size_t>(end - digits), kRoom - length);
    std::copy_n(digits, count, buffer + length);
    length += count;
    const std::size_t tail = std::min(suffix.size(), kRoom - length);
    std::copy_n(suffix.data(), tail, buffer + length);
    length += tail;
    const std::string_view text(buffer, length);
    if (label.text() != text) label.setText(std::string(text));
}

} // namespace game
