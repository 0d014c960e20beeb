/*
 * Looks objects up by name and by tag, and builds the per-type component lists. Both indexes keep
 * each key's objects sorted by creation order, so a lookup that stops at its first match returns
 * the oldest one. Inactive objects stay indexed and are filtered out during the lookup. Objects
 * with the default tag are left out of the tag index and are found by walking order_.
 */
#include "engine/world.hpp"

// Finding objects: by name and by tag through the indexes kept as objects are renamed, retagged
// and destroyed, and by component type through the kept lists.

namespace eng {

namespace {
bool findable(const Object* o) {
    return o->activeInHierarchy() && !o->destroying();
}
} // namespace

void World::indexAdd(ObjectIndex& index, const std::string& key, Object* o) {
    auto it = index.find(key);
    if (it == index.end()) {
        it = index.emplace(key, std::vector<Object*>{}).first;
    }
    std::vector<Object*>& list = it->second;
    // Usually the newest object: at the end.
    auto at =
        std::upper_bound(list.begin(), list.end(), o->creationOrder(),
                         [](std::uint64_t order, const Object* x) { return order < x->creationOrder(); });
    // An older object that takes this key goes back to its place by age: order 5 added to 3 and 9
    // lands between them.
    list.insert(at, o);
}

void World::indexRemove(ObjectIndex& index, const std::string& key, Object* o) {
    auto it = index.find(key);
    if (it == index.end()) {
        return;
    }
    std::erase(it->second, o);
    // Dropping emptied lists keeps the map from growing with every key ever used.
    if (it->second.empty()) {
        index.erase(it);
    }
}

// Expects name_ to hold the new name already; the old one is needed to find the entry to remove.
void World::renamed(Object& o, const std::string& old) {
    ++findChanges_;
    indexRemove(byName_, old, &o);
    indexAdd(byName_, o.name_, &o);
}

void World::retagged(Object& o, const std::string& old) {
    ++findChanges_;
    // Going from the default tag to another only adds, and going back only removes.
    if (old != kDefaultTag) {
        indexRemove(byTag_, old, &o);
    }
    if (o.tag_ != kDefaultTag) {
        indexAdd(byTag_, o.tag_, &o);
    }
}

Object* World::findByName(std::string_view name) const {
    auto it = byName_.find(name);
    if (it != byName_.end()) {
        for (Object* o : it->second) {
            if (findable(o)) {
                return o;
            }
        }
    }
    return nullptr;
}

// Unlike findByName, this also returns inactive objects.
Object* World::findAnyByName(std::string_view name) const {
    auto it = byName_.find(name);
    if (it != byName_.end()) {
        for (Object* o : it->second) {
            if (!o->destroying_) {
                return o;
            }
        }
    }
    return nullptr;
}

Object* World::findByTag(std::string_view tag) const {
    if (tag == kDefaultTag) {
        for (Object* o : order_) {
            if (findable(o) && o->tag() == tag) {
                return o;
            }
        }
        return nullptr;
    }
    auto it = byTag_.find(tag);
    if (it != byTag_.end()) {
        for (Object* o : it->second) {
            if (findable(o)) {
                return o;
            }
        }
    }
    return nullptr;
}

std::vector<Object*> World::findAllByTag(std::string_view tag) const {
    std::vector<Object*> out;
    if (tag == kDefaultTag) {
        for (Object* o : order_) {
            if (findable(o) && o->tag() == tag) {
                out.push_back(o);
            }
        }
        return out;
    }
    auto it = byTag_.find(tag);
    if (it != byTag_.end()) {
        for (Object* o : it->second) {
            if (findable(o)) {
                out.push_back(o);
            }
        }
    }
    return out;
}

const std::vector<World::TypedEntry>& World::buildTyped(std::size_t slot, void* (*cast)(Component*)) const {
    if (slot >= typed_.size()) {
        typed_.resize(slot + 1);
    }
    TypedList& list = typed_[slot];
    // From here on componentAttached inserts new components through the stored cast; lists not yet
    // built are skipped there.
    list.built = true;
    list.cast = cast;
    list.entries.clear();
    for (Object* o : order_) {
        for (const auto& c : o->components_) {
            // A null cast means the component is not of this type. An object with several matches
            // gets several entries, side by side.
            if (void* t = cast(c.get())) {
                list.entries.push_back({o, c.get(), t});
            }
        }
    }
    return list.entries;
}

} // namespace eng
