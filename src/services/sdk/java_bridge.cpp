/*
 * Answers a small set of Java calls from an in-memory table of objects keyed by handle, and
 * appends a line to calls for each operation. make() hands out the handles and find() resolves
 * them; an unknown one is logged as "?". A toast takes its text and duration in makeText, and a
 * share intent gathers its action and extras before startActivity acts on it. Both end in the
 * showToast and copyToClipboard callbacks, when those are set.
 */
#include "services/sdk/java_bridge.hpp"

namespace sdk {

namespace {
// Returns a pointer into className's own buffer, so it is good only while that string lives
// unchanged. In "android.widget.Toast" the last dot is at index 14, so the result starts at 15:
// "Toast". A name without a dot comes back whole.
const char* shortName(const std::string& className) {
    const auto dot = className.rfind('.');
    return className.c_str() + (dot == std::string::npos ? 0 : dot + 1);
}
} // namespace

// Ids start at 1 and count up, which keeps 0 free to mean none.
JObject EmulatedBridge::make(Thing t) {
    const JObject o{next_++};
    things_.emplace(o.id, std::move(t));
    return o;
}

// Gives null for the none handle and for unknown ids. The pointer survives later make() calls,
// since inserting into a std::map does not move its existing entries.
EmulatedBridge::Thing* EmulatedBridge::find(JObject o) {
    auto it = things_.find(o.id);
    return it == things_.end() ? nullptr : &it->second;
}

// The string "a", the integer 5 and a handle give "a, 5, object".
std::string EmulatedBridge::show(const std::vector<JavaValue>& args) {
    std::string s;
    for (const JavaValue& v : args) {
        if (!s.empty()) {
            s += ", ";
        }
        if (const auto* str = std::get_if<std::string>(&v)) {
            s += *str;
        } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
            s += std::to_string(*i);
        } else {
            s += "object";
        }
    }
    return s;
}

JObject EmulatedBridge::classHandle(const std::string& className) {
    calls.push_back("class " + className);
    Thing t;
    t.className = className;
    t.isClass = true;
    return make(std::move(t));
}

JObject EmulatedBridge::construct(const std::string& className, const std::vector<JavaValue>& args) {
    calls.push_back("new " + className + "(" + show(args) + ")");
    Thing t;
    t.className = className;
    // A leading string argument becomes the object's text. This is how a string object built here
    // later supplies a toast's message in callStatic().
    if (!args.empty()) {
        if (const auto* s = std::get_if<std::string>(&args.front())) {
            t.text = *s;
        }
    }
    return make(std::move(t));
}

JObject EmulatedBridge::getStaticObject(JObject cls, const std::string& field) {
    Thing* c = find(cls);
    calls.push_back(std::string(c ? shortName(c->className) : "?") + "." + field);
    Thing t;
    // The field name alone decides the class of the new object; cls serves only the log line.
    t.className = field == "currentActivity" ? "android.app.Activity" : "java.lang.Object";
    return make(std::move(t));
}

std::string EmulatedBridge::getStaticString(JObject cls, const std::string& field) {
    Thing* c = find(cls);
    calls.push_back(std::string(c ? shortName(c->className) : "?") + "." + field);
    if (field == "ACTION_SEND") {
        return "android.intent.action.SEND";
    }
    if (field == "EXTRA_SUBJECT") {
        return "android.intent.extra.SUBJECT";
    }
    if (field == "EXTRA_TEXT") {
        return "android.intent.extra.TEXT";
    }
    // Any other field reads as its own name: "EXTRA_TITLE" gives "EXTRA_TITLE".
    return field;
}

std::int32_t EmulatedBridge::getStaticInt(JObject cls, const std::string& field) {
    Thing* c = find(cls);
    calls.push_back(std::string(c ? shortName(c->className) : "?") + "." + field);
    // The 1 must match the duration == 1 test in call(), which is what makes a toast long. Every
    // other field reads as 0.
    return field == "LENGTH_LONG" ? 1 : 0;
}

JObject EmulatedBridge::call(JObject object, const std::string& method, const std::vector<JavaValue>& args) {
    Thing* o = find(object);
    calls.push_back(std::string(o ? shortName(o->className) : "?") + "." + method + "(" + show(args) + ")");
    // A call on an unknown handle is still logged, but has no other effect.
    if (!o) {
        return {};
    }
    if (method == "getApplicationContext") {
        Thing t;
        t.className = "android.content.Context";
        return make(std::move(t));
    }
    if (method == "setAction" && !args.empty()) {
        if (const auto* s = std::get_if<std::string>(&args[0])) {
            o->action = *s;
        }
    } else if (method == "setType" && !args.empty()) {
        if (const auto* s = std::get_if<std::string>(&args[0])) {
            o->type = *s;
        }
    } else if (method == "putExtra" && args.size() == 2) {
        const auto* k = std::get_if<std::string>(&args[0]);
        const auto* v = std::get_if<std::string>(&args[1]);
        if (k && v) {
            o->extras[*k] = *v;
        }
    } else if (method == "show" && o->className == "android.widget.Toast") {
        if (showToast) {
            showToast(o->text, o->duration == 1);
        }
    } else if (method == "startActivity" && !args.empty()) {
        if (const auto* i = std::get_if<JObject>(&args[0])) {
            Thing* intent = find(*i);
            // The action must already have been set through setAction; an intent with any other
            // action is only logged.
            if (intent && intent->action == "android.intent.action.SEND") {
                // The lookup yields an empty string when no text extra was put, and that empty
                // string is then what gets copied.
                const std::string text = intent->extras["android.intent.extra.TEXT"];
                if (copyToClipboard) {
                    copyToClipboard(text);
                }
                if (showToast) {
                    // The link itself is on the clipboard; the message stays short enough for its box.
                    showToast("Store link copied to the clipboard", true);
                }
            }
        }
    }
    return {};
}

JObject EmulatedBridge::callStatic(JObject cls, const std::string& method,
                                   const std::vector<JavaValue>& args) {
    Thing* c = find(cls);
    calls.push_back(std::string(c ? shortName(c->className) : "?") + "." + method + "(" + show(args) + ")");
    if (c && c->className == "android.widget.Toast" && method == "makeText" && args.size() == 3) {
        Thing t;
        t.className = "android.widget.Toast";
        // The message is expected as a handle to a string object. A plain string in this position
        // leaves the toast's text empty.
        if (const auto* s = std::get_if<JObject>(&args[1])) {
            if (Thing* str = find(*s)) {
                t.text = str->text;
            }
        }
        if (const auto* d = std::get_if<std::int32_t>(&args[2])) {
            t.duration = *d;
        }
        return make(std::move(t));
    }
    return {};
}

} // namespace sdk
