#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

// What the renderer draws for an object of the world: a shape, its size and colour. Units are
// drawn from their animator's state as well.
class Model final : public eng::Component {
public:
    enum class Kind { Fighter, Enemy, Box, Weapon };
    Kind kind = Kind::Box;
    int variant = 0;
    eng::Vec3 size{1.0f};
    eng::Vec4 color{0.6f, 0.6f, 0.6f, 1.0f};
};
