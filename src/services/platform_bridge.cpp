/*
 * Gives a run its Java bridge and, with the emulated one, turns toasts and clipboard copies into
 * fields that the rest of the program can read. shareStoreLink works on whichever bridge it is
 * given and builds an Android share intent step by step.
 */
#include "services/platform_bridge.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "services/service_config.hpp"

// java() dereferences the pointer without a test, so even the null bridge needs an object here.
Bridge::Bridge() : java_(std::make_unique<sdk::NullJavaBridge>()) {}

Bridge& Bridge::of(eng::World& world) {
    static Bridge none;
    Bridge* b = world.find<Bridge>();
    return b ? *b : none;
}

Bridge::Bridge(eng::World& world) : world_(&world) {
    auto b = std::make_unique<sdk::EmulatedBridge>();
    b->showToast = [this](const std::string& text, bool longToast) {
        toast = text;
        // Real time lets a toast run out while game time is suspended: shown at 10.0, a short one
        // lasts until 12.0 and a long one until 13.5.
        toastUntil = world_->clock().realSeconds() + (longToast ? 3.5 : 2.0);
        world_->log().info("toast: " + text);
    };
    b->copyToClipboard = [this](const std::string& text) {
        clipboard = text;
        if (setClipboard) {
            setClipboard(text);
        }
    };
    // Taken before the move, which leaves b empty.
    emulated_ = b.get();
    java_ = std::move(b);
}

void Bridge::setBridge(std::unique_ptr<sdk::JavaBridge> b) {
    // A null argument keeps the current bridge, so java_ is never emptied.
    if (b) {
        // Null when the new bridge is not an emulated one, so callers of emulated() must test the
        // result.
        emulated_ = dynamic_cast<sdk::EmulatedBridge*>(b.get());
        java_ = std::move(b);
    }
}

void shareStoreLink(sdk::JavaBridge& bridge) {
    // The class handle serves to read the static constants; the intent object made next receives
    // the calls.
    const sdk::JObject intentClass = bridge.classHandle("android.content.Intent");
    const sdk::JObject intent = bridge.construct("android.content.Intent", {});
    bridge.call(intent, "setAction", {bridge.getStaticString(intentClass, "ACTION_SEND")});
    bridge.call(intent, "setType", {std::string("text/plain")});
    bridge.call(intent, "putExtra",
                {bridge.getStaticString(intentClass, "EXTRA_SUBJECT"), std::string(config::gameName)});
    bridge.call(intent, "putExtra",
                {bridge.getStaticString(intentClass, "EXTRA_TEXT"), std::string(config::storeLink)});
    const sdk::JObject playerClass = bridge.classHandle(sdk::kPlayerActivityClass);
    // startActivity is an instance method, so the intent is launched from the activity now in
    // front.
    const sdk::JObject activity = bridge.getStaticObject(playerClass, "currentActivity");
    bridge.call(activity, "startActivity", {intent});
}
