#include "engine/world.hpp"

// The build list and loading a scene from it at the end of a frame.

namespace eng {

void World::setBuildList(std::vector<SceneDef> scenes) {
    buildList_ = std::move(scenes);
}

bool World::loadScene(std::string_view name) {
    for (std::size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i].name == name) {
            return loadScene(static_cast<int>(i));
        }
    }
    log_->error("no scene named " + std::string(name) + " in the build list");
    return false;
}

bool World::loadScene(int buildIndex) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        log_->error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    if (pendingLoad_ < 0) {
        pendingLoad_ = buildIndex;
    }
    if (!inFrame_) {
        // Outside a frame nothing else is running: carry it out now.
        const int index = pendingLoad_;
        pendingLoad_ = -1;
        performLoad(index);
    }
    return true;
}

void World::performLoad(int buildIndex) {
    for (Object* o : order_) {
        if (!o->parent_ && !o->persistent_) {
            destroy(o);
        }
    }
    sweepDestroyed();

    const std::size_t firstNew = order_.size();
    sceneIndex_ = buildIndex;
    sceneName_ = buildList_[static_cast<std::size_t>(buildIndex)].name;
    ++sceneLoads_;
    framesInScene_ = 0;
    sceneLoadedAt_ = clock_.realTime();
    building_ = true;
    if (const auto& build = buildList_[static_cast<std::size_t>(buildIndex)].build) {
        build(*this);
    }
    building_ = false;

    // Created and enabled steps, object by object in creation order; objects those steps make
    // have theirs at once and are skipped here.
    const std::size_t end = order_.size();
    for (std::size_t i = firstNew; i < end && i < order_.size(); ++i) {
        Object* o = order_[i];
        if (!o->activeInHierarchy() || o->destroying_) {
            continue;
        }
        const std::size_t nc = o->components_.size();
        for (std::size_t k = 0; k < nc && k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (c.enabled_ && o->activeInHierarchy()) {
                awaken(c);
            } else if (!c.created_ && o->activeInHierarchy()) {
                c.created_ = true;
                c.onCreate();
            }
        }
    }
}

} // namespace eng
