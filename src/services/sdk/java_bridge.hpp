#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

// A handle to a Java class or object on the other side of the bridge; 0 is none.
struct JObject {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

using JavaValue = std::variant<std::string, std::int32_t, JObject>;

// The operations of the engine's Java bridge that the game uses.
class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    virtual JObject classHandle(const std::string& className) = 0;
    virtual JObject construct(const std::string& className, const std::vector<JavaValue>& args) = 0;
    virtual JObject getStaticObject(JObject cls, const std::string& field) = 0;
    virtual std::string getStaticString(JObject cls, const std::string& field) = 0;
    virtual std::int32_t getStaticInt(JObject cls, const std::string& field) = 0;
    virtual JObject call(JObject object, const std::string& method, const std::vector<JavaValue>& args) = 0;
    virtual JObject callStatic(JObject cls, const std::string& method,
                               const std::vector<JavaValue>& args) = 0;
};

// No bridge: every class, object and value is none; calls do nothing.
class NullJavaBridge final : public JavaBridge {
public:
    JObject classHandle(const std::string&) override { return {}; }
    JObject construct(const std::string&, const std::vector<JavaValue>&) override { return {}; }
    JObject getStaticObject(JObject, const std::string&) override { return {}; }
    std::string getStaticString(JObject, const std::string&) override { return {}; }
    std::int32_t getStaticInt(JObject, const std::string&) override { return 0; }
    JObject call(JObject, const std::string&, const std::vector<JavaValue>&) override { return {}; }
    JObject callStatic(JObject, const std::string&, const std::vector<JavaValue>&) override { return {}; }
};

// The class through which the engine hosts the game on Android.
inline constexpr const char* kPlayerActivityClass = "com.kestrune.player.GameActivity";

// A bridge that answers like the few Android classes the game touches, and writes down every
// call ("Intent.setAction(android.intent.action.SEND)"). Off Android it turns a toast into
// `showToast` and a started share intent into `copyToClipboard`.
class EmulatedBridge final : public JavaBridge {
public:
    std::function<void(const std::string& text, bool longToast)> showToast;
    std::function<void(const std::string& text)> copyToClipboard;
    std::vector<std::string> calls;

    JObject classHandle(const std::string& className) override;
    JObject construct(const std::string& className, const std::vector<JavaValue>& args) override;
    JObject getStaticObject(JObject cls, const std::string& field) override;
    std::string getStaticString(JObject cls, const std::string& field) override;
    std::int32_t getStaticInt(JObject cls, const std::string& field) override;
    JObject call(JObject object, const std::string& method, const std::vector<JavaValue>& args) override;
    JObject callStatic(JObject cls, const std::string& method, const std::vector<JavaValue>& args) override;

private:
    struct Thing {
        std::string className;
        bool isClass = false;
        std::string text;
        std::int32_t duration = 0;
        std::map<std::string, std::string> extras;
        std::string action;
        std::string type;
    };
    JObject make(Thing t);
    Thing* find(JObject o);
    static std::string show(const std::vector<JavaValue>& args);
    std::map<std::uint64_t, Thing> things_;
    std::uint64_t next_ = 1;
};

} // namespace sdk
