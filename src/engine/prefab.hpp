#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Object;
class World;

// A template from which objects are made at run time (a fighter, an enemy, a weapon).
struct Prefab {
    std::string name;
    std::function<Object&(World&)> make;
};

using PrefabRef = std::shared_ptr<const Prefab>;

} // namespace eng
