#pragma once
// Small shared steps of the game's flow code: the time scale, store writes and label texts, each
// with the trace event the tools read.

#include <cstdint>
#include <string_view>

namespace gw {
class Engine;
class SceneObject;
class TextLabel;
} // namespace gw

namespace game {

/// Sets the global time scale and records a "timeScale" trace event.
void setTimeScale(gw::Engine& engine, float value);

/// Writes a persistent integer and records a "store" trace event.
void storeInt(gw::Engine& engine, const char* key, std::int32_t value);
/// Writes a persistent record that only rises (the larger of it and the stored value) and
/// records a "store" trace event with `value`.
void storeBest(gw::Engine& engine, const char* key, std::int32_t value);

/// The TextLabel on `object`; a missing object or label is a contract violation naming `what`.
gw::TextLabel& labelOn(gw::SceneObject* object, const char* what);

/// Shows prefix, the number in decimal, then suffix; touches the label only when its text changes,
/// so labels written every frame allocate nothing.
void showNumber(gw::TextLabel& label, std::string_view prefix, std::int32_t number, std::string_view suffix = {});

} // namespace game
