#pragma once
// What the scene promises an actor (a component, a child): a missing one is a contract violation
// naming the object, never a null dereference.

#include "platform/core/contract.hpp"
#include "platform/core/scene_object.hpp"

#include <string>

/// `*p`, or a contract violation "<object path> has no <what>" when p is null.
template <class T>
T& required(T* p, const gw::SceneObject& owner, const char* what) {
    GW_EXPECT(p, owner.path() + " has no " + what);
    return *p;
}
