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

} // namespace eng
