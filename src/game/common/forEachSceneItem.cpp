/*
 * Walks the template trees depth first with an explicit stack, parent before children, then hands
 * the same visitor to the scene.
 */
#include "game/common/forEachSceneItem.hpp"

#include "platform/core/scene.hpp"

#include <vector>

namespace game {

void forEachSceneItem(gw::Scene& scene, const std::function<void(gw::SceneObject&)>& visit) {
    std::vector<gw::SceneObject*> stack(scene.templateRoots().rbegin(), scene.templateRoots().rend());
    while (!stack.empty()) {
        gw::SceneObject* o = stack.back();
        stack.pop_back();
        visit(*o);
        // Pushed last child first, so that child 0 is popped next.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
    scene.forEachObject(visit);
}

} // namespace game
