/*
 * Exposes the cell flag to reflection; the class has no behaviour.
 */
#include "hero/cellScene.hpp"

namespace game {

GW_DEFINE_COMPONENT(cellScene)

void cellScene::reflect(gw::TypeBuilder<cellScene>& t) { t.field("isTouch", &cellScene::isTouch); }

} // namespace game
