#pragma once

#include "engine/world.hpp"
#include "services/toast_factory.hpp"

#include <string>

// Tells the player something in a short message, through the run's toast component.
inline void toast(eng::World& world, const std::string& message) {
    if (ToastFactory* t = world.findOfType<ToastFactory>()) {
        t->SendToastyToast(message);
    }
}
