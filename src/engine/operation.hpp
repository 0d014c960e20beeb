#pragma once

#include <string_view>

namespace eng {

class Routine;

// One declaration of a routine or of a delayed operation of component class T: the name it goes
// by and the member it runs. The class registers it in its method table and starts, stops or
// schedules it through the same constant, so the name is written once and the compiler checks
// the member:
//   static constexpr eng::RoutineOp<Fader> kFadeOut{"FadeOut", &Fader::FadeOut}; // in the class
//   ... Methods<Fader>().routine(kFadeOut) ...   startRoutine(kFadeOut);
template <class T>
struct RoutineOp {
    std::string_view name;
    Routine (T::*fn)();
};

template <class T>
struct DelayedOp {
    std::string_view name;
    void (T::*fn)();
};

// A message sent by name to every component of an object (World::send): declared once as a
// constant that both the sender and the handler's registration name, so a misspelt message does
// not build instead of silently reaching nobody. Handlers are registered apart from button
// operations, so a string can never stand in for one.
struct Message {
    std::string_view name;
    constexpr explicit Message(std::string_view n) : name(n) {}
    friend constexpr bool operator==(Message a, Message b) { return a.name == b.name; }
};

} // namespace eng
