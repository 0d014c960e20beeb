#pragma once

#include "services/sdk/java_bridge.hpp"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class World;
}

// The run's Java bridge, and the toast shown on screen off Android.
class Bridge {
public:
    // One per run, made at start-up by services::installRunServices, never on first use.
    static constexpr bool kMadeAtStartUp = true;
    explicit Bridge(eng::World& world);
    // The run's bridge, or a null one (no classes, no toasts) in a run without it.
    static Bridge& of(eng::World& world);
    sdk::JavaBridge& java() { return *java_; }
    sdk::EmulatedBridge* emulated() { return emulated_; }
    void setBridge(std::unique_ptr<sdk::JavaBridge> b);

    // The message on screen and until when (real seconds), for the renderer.
    std::string toast;
    double toastUntil = 0.0;
    std::string clipboard;
    std::function<void(const std::string&)> setClipboard;
    // False where the platform cannot close the game (a browser's page): no Quit is offered.
    bool canClose = true;
    // The player's last way in was a finger (or the device is a phone): the menus show no keys.
    bool touchUsed = false;

private:
    Bridge(); // the null bridge
    eng::World* world_ = nullptr;
    std::unique_ptr<sdk::JavaBridge> java_;
    sdk::EmulatedBridge* emulated_ = nullptr;
};

// Opens the share sheet with the game's name and store link through the bridge.
void shareStoreLink(sdk::JavaBridge& bridge);
