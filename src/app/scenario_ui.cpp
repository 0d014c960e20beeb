/*
 * Registers script commands that press buttons and check labels, flags and numbers in the user
 * interface, plus a dump of label texts. Most checks find an object by name, take one component
 * from it and compare a value, giving an error when the object or component is missing and a
 * failure when the value is wrong. The flag checks for objects share expectObjectFlag and differ
 * in the small reader they pass to it. Clicking is the one command here that runs frames; the
 * others look at the world as it stands.
 */
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "engine/audio.hpp"
#include "engine/ui.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

namespace app {

namespace {

using Outcome = ScenarioRunner::Outcome;
using Args = std::vector<std::string>;

// By name, active or not; when several share the name, an active one is the one meant.
eng::Object* objectNamed(eng::World& w, const std::string& name) {
    if (eng::Object* o = w.findByName(name)) {
        return o;
    }
    return w.findAnyByName(name);
}

// Just the two lower-case words count. Anything else gives an empty result, which callers must
// keep apart from a valid false.
std::optional<bool> parseBool(const std::string& s) {
    if (s == "true") {
        return true;
    }
    if (s == "false") {
        return false;
    }
    return std::nullopt;
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

// Used for messages, while comparisons keep the full double. The stream's default of six
// significant digits turns 12.5 into "12.5" and 1234567 into "1.23457e+06".
std::string number(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

Outcome noObject(const std::string& name) {
    return ScenarioRunner::error("no object named '" + name + "'");
}

// "COMMAND OBJECT true|false": `read` gives the object's flag, or nothing when the object lacks
// the part the command looks at.
Outcome expectObjectFlag(ScenarioRunner& s, const Args& a, const std::string& command,
                         const std::function<std::optional<bool>(eng::Object&)>& read) {
    // The wanted word is checked before the object is looked up, so a typing mistake is reported
    // as such even when the object is missing as well.
    const auto want = parseBool(a[1]);
    if (!want) {
        return ScenarioRunner::error("'" + command + "' takes true or false, not '" + a[1] + "'");
    }
    eng::Object* o = objectNamed(s.game().world(), a[0]);
    if (!o) {
        return noObject(a[0]);
    }
    const std::optional<bool> got = read(*o);
    if (!got) {
        // The noun is picked by the command's name, with "button" for anything but "expect muted".
        // "expect active" never gets here, as its reader always has an answer. A new flag command
        // that reads another component needs its own word.
        const char* part = command == "expect muted" ? "audio source" : "button";
        return ScenarioRunner::error("object '" + a[0] + "' has no " + part);
    }
    return ScenarioRunner::expectEqual(boolText(*want), boolText(*got));
}

// Buttons clicked, and what labels say.
void addClickCommands(ScenarioRunner& r) {
    r.add("click", 1, 2, [](ScenarioRunner& s, const Args& a) {
        eng::World& w = s.game().world();
        // Empty means that the script named no argument, which is different from naming an empty
        // one. findButton is given that difference.
        std::optional<std::string> arg;
        if (a.size() > 1) {
            arg = a[1];
        }
        eng::Button* b = w.ui().findButton(a[0], arg);
        if (!b) {
            return ScenarioRunner::error("no active, interactable button runs " + a[0] +
                                         (arg ? " " + *arg : std::string()));
        }
        // The press is only queued at this point. The frame lets the interface take it up, and
        // settle() follows before the next command can look at the result.
        w.ui().queuePress(b);
        s.frame();
        s.settle();
        return ScenarioRunner::done();
    });

    r.add("expect text", 2, 2, [](ScenarioRunner& s, const Args& a) {
        eng::Object* o = objectNamed(s.game().world(), a[0]);
        if (!o) {
            return noObject(a[0]);
        }
        auto* label = o->get<eng::Label>();
        if (!label) {
            return ScenarioRunner::error("object '" + a[0] + "' has no text label");
        }
        // Both sides are put in quotes so that an empty text or a space at the end can be seen in
        // the message.
        return ScenarioRunner::expectEqual("\"" + a[1] + "\"", "\"" + label->text + "\"");
    });
}

// A named value of a widget or an object.
void addValueCommands(ScenarioRunner& r) {
    r.add("expect value", 3, 3, [](ScenarioRunner& s, const Args& a) {
        eng::Object* o = objectNamed(s.game().world(), a[0]);
        if (!o) {
            return noObject(a[0]);
        }
        auto* label = o->get<eng::Label>();
        if (!label) {
            return ScenarioRunner::error("object '" + a[0] + "' has no text label");
        }
        const auto want = parseDecimal(a[2]);
        if (!want) {
            return ScenarioRunner::error("'expect value' compares with a number, not '" + a[2] + "'");
        }
        // A view into the label's own string; it holds because nothing changes the label before
        // the handler returns.
        std::string_view text = label->text;
        // One leading dollar sign is dropped so that prices compare as numbers: with "$150" on the
        // label, ">= 100" compares 150 with 100 and passes.
        if (!text.empty() && text.front() == '$') {
            text.remove_prefix(1);
        }
        const auto got = parseDecimal(text);
        if (!got) {
            // Text that is no number is a failure, since the label is what the game shows; a bad
            // number in the script itself was an error above.
            return ScenarioRunner::fail("expected a number " + a[1] + " " + a[2] + ", got \"" + label->text +
                                        "\"");
        }
        const std::string& op = a[1];
        bool ok = false;
        if (op == "<") {
            ok = *got < *want;
        } else if (op == "<=") {
            ok = *got <= *want;
        } else if (op == "=") {
            // The small tolerance absorbs rounding in the doubles, and "1.50" on a label equals
            // 1.5 in the script.
            ok = std::fabs(*got - *want) <= 1e-9;
        } else if (op == ">=") {
            ok = *got >= *want;
        } else if (op == ">") {
            ok = *got > *want;
        } else {
            return ScenarioRunner::error("'expect value' takes < <= = >= or >, not '" + op + "'");
        }
        if (ok) {
            return ScenarioRunner::pass();
        }
        return ScenarioRunner::fail("expected " + op + " " + a[2] + ", got " + number(*got));
    });
}

// Whether objects are active, buttons interactable, sound muted or paused.
void addStateCommands(ScenarioRunner& r) {
    r.add("expect active", 2, 2, [](ScenarioRunner& s, const Args& a) {
        return expectObjectFlag(s, a, "expect active", [](eng::Object& o) -> std::optional<bool> {
            // An object marked for destruction may still be found by name, so it is counted as
            // inactive from that point on.
            return o.activeInHierarchy() && !o.destroying();
        });
    });

    r.add("expect interactable", 2, 2, [](ScenarioRunner& s, const Args& a) {
        return expectObjectFlag(s, a, "expect interactable", [](eng::Object& o) -> std::optional<bool> {
            auto* b = o.get<eng::Button>();
            // An empty result says that the object has no button, which becomes an error instead
            // of passing for false.
            return b ? std::optional<bool>(b->interactable) : std::nullopt;
        });
    });

    r.add("expect muted", 2, 2, [](ScenarioRunner& s, const Args& a) {
        return expectObjectFlag(s, a, "expect muted", [](eng::Object& o) -> std::optional<bool> {
            auto* src = o.get<eng::AudioSource>();
            return src ? std::optional<bool>(src->mute()) : std::nullopt;
        });
    });

    r.add("expect audiopaused", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const auto want = parseBool(a[0]);
        if (!want) {
            return ScenarioRunner::error("'expect audiopaused' takes true or false, not '" + a[0] + "'");
        }
        // Pausing belongs to the world's audio as a whole, so this check takes no object name,
        // unlike the muted one.
        return ScenarioRunner::expectEqual(boolText(*want), boolText(s.game().world().audio().paused()));
    });
}

// The dump's labels: what each says, by its object's name.
void addUiDumps(ScenarioRunner& r) {
    r.addDumpSection("labels", [&r] {
        nlohmann::json j = nlohmann::json::object();
        for (eng::Label* l : r.game().world().findAllOfType<eng::Label>()) {
            // Names are the keys, so labels whose objects share a name share one entry, and the
            // last one visited stays.
            j[l->object().name()] = l->text;
        }
        return j;
    });
}

} // namespace

// The dump section keeps a reference to the runner passed here, so that runner must live as long
// as the section can be called.
void addUiCommands(ScenarioRunner& r) {
    addClickCommands(r);
    addValueCommands(r);
    addStateCommands(r);
    addUiDumps(r);
}

} // namespace app
