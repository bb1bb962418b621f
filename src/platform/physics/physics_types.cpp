/*
 * Calls staticType() on the three physics component types for its side effect alone, dropping the
 * results.
 */
#include "platform/core/engine_types.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"
#include "platform/physics/physics_settings.hpp"

namespace gw {

void registerPhysicsTypes() {
    Body2D::staticType();
    BoxShape2D::staticType();
    PhysicsSettings::staticType();
}

} // namespace gw
