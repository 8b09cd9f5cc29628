#pragma once
// The garage and the wallet are kept across scene loads. A menu that wakes while copies from an earlier
// menu are still kept (the menu loaded again while it was the active scene) keeps its own: the kept ones
// are wired to the labels of a menu that is gone and hold the balances of that time, which they would go on
// writing back.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace garage {

// Stops every kept root object other than fresh's that carries a T, at once (it runs no frame more), and
// destroys it at the end of the frame.
template <class T> void retireKeptCopies(const T& fresh, const char* what) {
    engine::World& world = engine::World::instance();
    for (engine::GameObject* root : world.persistentScene().roots()) {
        if (root == &fresh.gameObject() || !root->activeSelf() || !root->template getComponent<T>()) continue;
        engine::Log::warning(std::string(what) + ": the " + root->name() +
                             " kept from an earlier menu gives way to this menu's");
        root->setActive(false);
        world.destroy(root);
    }
}

} // namespace garage
