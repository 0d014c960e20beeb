/*
 * Shows a toast by calling the Android classes through the Java bridge, since there is no native
 * call for it here. The start hook fetches the activity, and each message then goes from its
 * application context through makeText to show.
 */
#include "services/toast_factory.hpp"

#include "engine/world.hpp"
#include "services/platform_bridge.hpp"

void ToastFactory::onStart() {
    sdk::JavaBridge& j = Bridge::of(world()).java();
    currentActivity = j.getStaticObject(j.classHandle(sdk::kPlayerActivityClass), "currentActivity");
}

void ToastFactory::SendToastyToast(std::string message) {
    if (!currentActivity) {
        return; // not started yet: no activity to show it on
    }
    const bool longToast = isLongToast;
    sdk::JavaBridge& j = Bridge::of(world()).java();
    const sdk::JObject context = j.call(currentActivity, "getApplicationContext", {});
    const sdk::JObject toastClass = j.classHandle("android.widget.Toast");
    const sdk::JObject text = j.construct("java.lang.String", {message});
    // The duration is read from the Toast class's own constants, so no number is copied here.
    const std::int32_t duration = j.getStaticInt(toastClass, longToast ? "LENGTH_LONG" : "LENGTH_SHORT");
    const sdk::JObject toast = j.callStatic(toastClass, "makeText", {context, text, duration});
    // makeText only builds the toast; without this call nothing appears.
    j.call(toast, "show", {});
}

const eng::MethodTable* ToastFactory::methods() const {
    // Built on the first call and shared by all instances.
    static const eng::MethodTable t = eng::Methods<ToastFactory>()
                                          .on("ToggleToastLength", &ToastFactory::ToggleToastLength)
                                          .on("SendToastyToast", &ToastFactory::SendToastyToast)
                                          .build();
    return &t;
}
