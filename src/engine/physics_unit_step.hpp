#pragma once

// The solver's own record of a unit through its step (physics_solver.cpp): its box, its core (the
// middle's x and z, each end's y), its speed, its motion and its contact, in single floats.

#include "engine/physics.hpp"

namespace eng {

struct Physics::UnitStep {
    float minX, minY, minZ, maxX, maxY, maxZ;
    float cx, cz, bottomY, topY, radius;
    float vx, vy, vz;
    float mx = 0.0f, my = 0.0f, mz = 0.0f;
    bool grounded = false;

    UnitStep(const ColliderShape& sh, Vec3 v)
        : minX(sh.box.min.x), minY(sh.box.min.y), minZ(sh.box.min.z), maxX(sh.box.max.x), maxY(sh.box.max.y),
          maxZ(sh.box.max.z), cx(sh.bottom.x), cz(sh.bottom.z), bottomY(sh.bottom.y), topY(sh.top.y),
          radius(sh.radius), vx(v.x), vy(v.y), vz(v.z) {}
    // The shape and the motion moved by a step or a push (a push in the ground plane adds +0 in
    // height).
    void shift(float px, float py, float pz) {
        mx += px;
        my += py;
        mz += pz;
        minX += px;
        minY += py;
        minZ += pz;
        maxX += px;
        maxY += py;
        maxZ += pz;
        cx += px;
        cz += pz;
        bottomY += py;
        topY += py;
    }
    bool overlaps(const Aabb& b) const {
        return minX <= b.max.x && maxX >= b.min.x && minY <= b.max.y && maxY >= b.min.y && minZ <= b.max.z &&
               maxZ >= b.min.z;
    }
    // The shape as it stands now, for the general sums.
    ColliderShape shape() const {
        ColliderShape mine;
        mine.box = {{minX, minY, minZ}, {maxX, maxY, maxZ}};
        mine.capsule = true;
        mine.bottom = {cx, bottomY, cz};
        mine.top = {cx, topY, cz};
        mine.radius = radius;
        return mine;
    }
    // Stored float by float into the shape and the body's speed.
    void store(ColliderShape& sh, Vec3& v) const {
        sh.box.min.x = minX;
        sh.box.min.y = minY;
        sh.box.min.z = minZ;
        sh.box.max.x = maxX;
        sh.box.max.y = maxY;
        sh.box.max.z = maxZ;
        sh.bottom.x = cx;
        sh.bottom.y = bottomY;
        sh.bottom.z = cz;
        sh.top.x = cx;
        sh.top.y = topY;
        sh.top.z = cz;
        v.x = vx;
        v.y = vy;
        v.z = vz;
    }
};

} // namespace eng
