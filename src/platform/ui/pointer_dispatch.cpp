// Placeholder until the UI widgets land: pointer events are dropped.
#include "platform/core/engine.hpp"

namespace gw {
void dispatchPointerEvents(Engine&, std::vector<PointerEvent>& events) { events.clear(); }
} // namespace gw
