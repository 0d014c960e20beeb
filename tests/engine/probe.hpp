/*
 * Gives tests a component that records the engine's calls on it as text, in a list that the test
 * supplies. The lifecycle hooks and the two answering methods all go through one private helper,
 * which puts the label in front, so several probes can share a list and still be told apart in one
 * order of events. The method table offers the answering methods both by name and by message
 * constant.
 */
#pragma once

#include "engine/world.hpp"

#include <string>
#include <vector>

// A component that writes down every step the engine runs on it.
// Messages that the probe answers, and one that nobody does.
inline constexpr eng::Message kPingMessage{"Ping"};
inline constexpr eng::Message kEchoMessage{"Echo"};
// Left out of the method table below, so sending it to a probe finds no handler.
inline constexpr eng::Message kNobodyMessage{"Nobody"};

class Probe : public eng::Component {
public:
    // Not owned. While it is null nothing is recorded; once set, the list must outlive the probe,
    // because onDestroy writes to it too.
    std::vector<std::string>* events = nullptr;
    std::string label = "p";
    int field = 0;
    // Stays -1 until onCreate runs, then keeps what field held at that moment, so a test can tell
    // whether a value was set before or after creation.
    int fieldAtCreate = -1;
    int calls = 0;

    void Ping() {
        note("Ping");
        ++calls;
    }
    void Echo(std::string s) { note("Echo " + s); }

    const eng::MethodTable* methods() const override {
        static const eng::MethodTable t = eng::Methods<Probe>()
                                              .on("Ping", &Probe::Ping)
                                              .on("Echo", &Probe::Echo)
                                              .handle(kPingMessage, &Probe::Ping)
                                              .handle(kEchoMessage, &Probe::Echo)
                                              .build();
        return &t;
    }

protected:
    void onCreate() override {
        fieldAtCreate = field;
        note("create");
    }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("physics"); }
    void onAfterFrame() override { note("after"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const std::string& what) {
        if (events) {
            events->push_back(label + ":" + what);
        }
    }
};
