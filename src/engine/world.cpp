/*
 * Builds and tears down a world, gives objects their slots, delivers messages, runs hooks and
 * sweeps destroyed objects. An object made by create sits in a slot and is also listed by raw
 * pointer in the creation order and the name index. Calling destroy only marks and queues it;
 * sweepDestroyed later runs its last steps, takes it out of those lists and frees the slot.
 * Raising the slot's generation then makes resolve turn old references away.
 */
#include "engine/world.hpp"

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/physics.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"

#include <algorithm>

namespace eng {

World::World() : World(Options{}) {}

// Members initialise in the order the class declares them, which this list relies on: ownLog_
// comes before log_, and log_ and clock_ before scheduler_, which takes both.
World::World(Options options)
    : options_(options), ownLog_(options.log ? nullptr : std::make_unique<Log>()),
      log_(options.log ? options.log : ownLog_.get()), random_(options.seed), scheduler_(clock_, *log_) {
    if (options_.store) {
        store_ = options_.store;
    } else {
        ownStore_ = Store::memory();
        store_ = ownStore_.get();
    }
    // Input first: its hook rolls the previous frame's state over before any source writes.
    input_ = std::make_unique<Input>(*this);
    physics_ = std::make_unique<Physics>(*this);
    audio_ = std::make_unique<Audio>(*this);
    ui_ = std::make_unique<Ui>(*this);
}

World::~World() {
    // Routines first: their frames may hold references into components.
    scheduler_.stopEverything();
    // This loop runs neither disable nor onDestroy, unlike sweepDestroyed; it just clears the
    // flag.
    for (Object* o : order_) {
        for (auto& c : o->components_) {
            if (c->live_) {
                c->live_ = false;
            }
        }
    }
    // Objects go while the services, ui, audio, physics and input still exist, so component
    // destructors can still reach them. serviceSlots_ holds bare pointers into services_ and is
    // emptied before it.
    slots_.clear();
    serviceSlots_.clear();
    services_.clear();
    ui_.reset();
    audio_.reset();
    physics_.reset();
    input_.reset();
}

namespace {
// Only a plain web address: a scheme we allow, a host, and no character that a shell, a
// terminal or a URL parser could read as something else.
bool acceptableAddress(std::string_view a, std::string& why) {
    std::string_view rest;
    if (a.starts_with("https://")) {
        rest = a.substr(8);
    } else if (a.starts_with("http://")) {
        rest = a.substr(7);
    } else {
        why = "only http and https addresses are opened";
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '.') {
        why = "the address has no host";
        return false;
    }
    if (a.size() > 2048) {
        why = "the address is too long";
        return false;
    }
    for (char c : a) {
        // Where plain char is signed, byte 0xC3 would read as -61 and be refused as a control
        // character; as unsigned it is 195.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\\' || c == '`' || c == '<' || c == '>') {
            why = "the address holds a character that is not allowed";
            return false;
        }
    }
    return true;
}
} // namespace

bool World::openAddress(std::string_view address) {
    std::string why;
    if (!acceptableAddress(address, why)) {
        log_->error("open address: refused (" + why + ")");
        return false;
    }
    const std::string a(address);
    // With no opener set, an accepted address is logged and counts as opened.
    if (!opener_) {
        log_->info("open address: " + a);
        return true;
    }
    if (!opener_(a)) {
        log_->error("open address: could not open " + a);
        return false;
    }
    log_->info("open address: " + a);
    return true;
}

// Just raises a flag, so the caller carries on after it. requestQuit raises the same flag without
// the flush.
void World::quit() {
    store_->flush();
    log_->info("quit");
    quitRequested_ = true;
}

// The slot freed last is reused first, so an index says nothing about age; nextOrder_ keeps
// growing and does. Each object is held by pointer, so the returned reference survives growth of
// slots_.
Object& World::create(std::string name, Object* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object.reset(new Object(*this, std::move(name), index, slot.generation, nextOrder_++));
    Object& o = *slot.object;
    order_.push_back(&o);
    indexAdd(byName_, o.name_, &o);
    ++findChanges_;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // A child made under an inactive parent starts inactive.
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        noteChange();
    }
    return o;
}

// A reference to slot 5 at generation 1 gives null once the sweep has raised that slot to 2, even
// if a new object lives there. An object merely marked for destruction still resolves.
Object* World::resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots_.size()) {
        return nullptr;
    }
    const Slot& s = slots_[index];
    return s.generation == generation ? s.object.get() : nullptr;
}

std::vector<Object*> World::objects() const {
    return order_;
}

// Children are queued before their parent. The early return for a marked object keeps it from
// being queued twice, which would have the sweep touch it after it was freed.
void World::destroy(Object* object) {
    if (!object || object->destroying_) {
        return;
    }
    object->destroying_ = true;
    ++findChanges_;
    for (Object* c : object->children_) {
        destroy(c);
    }
    toDestroy_.push_back(object);
}

void World::destroy(Object* object, double seconds) {
    if (!object) {
        return;
    }
    if (seconds <= 0) {
        destroy(object);
        return;
    }
    // Kept as a reference, since the object may be gone before the deadline, which is in game
    // time.
    timedDestroys_.push_back({object->ref(), clock_.gameTime() + secondsToTicks(seconds)});
}

void World::send(Object* target, std::string_view method, const MethodArg& arg) {
    if (!target || !target->activeInHierarchy()) {
        return;
    }
    const ObjectRef ref = target->ref();
    // A handler may add components to its object; those are not part of this message.
    const std::size_t n = target->components_.size();
    // The reference is resolved and the index checked on every pass, because a handler may change
    // the object or its components. Activity is checked once, before the loop, so a handler that
    // deactivates the object does not stop the rest.
    for (std::size_t i = 0; i < n; ++i) {
        Object* o = ref.get();
        if (!o || i >= o->components_.size()) {
            return;
        }
        Component& c = *o->components_[i];
        const MethodTable* t = c.methods();
        const MethodTable::Fn* fn = t ? t->find(method) : nullptr;
        if (fn && !(*fn)(c, arg)) {
            log_->error("message " + std::string(method) + " to " + o->name() + ": argument does not fit");
        }
    }
}

// Ids start at 1 and are shared by all hook lists, so a default HookId of 0 matches nothing and
// removal needs no hook kind.
HookId World::addHook(Hook hook, std::function<void()> fn) {
    const std::uint64_t id = nextHookId_++;
    hooks_[static_cast<std::size_t>(hook)].push_back({id, std::move(fn)});
    return HookId{id};
}

void World::removeHook(HookId id) {
    for (auto& list : hooks_) {
        std::erase_if(list, [&](const HookEntry& e) { return e.id == id.value; });
    }
}

bool World::replaceHook(HookId id, std::function<void()> fn) {
    for (auto& list : hooks_) {
        for (HookEntry& e : list) {
            if (e.id == id.value) {
                e.fn = std::move(fn);
                return true;
            }
        }
    }
    return false;
}

void World::runHooks(Hook hook) {
    // Copied: a hook may add or remove hooks.
    const auto list = hooks_[static_cast<std::size_t>(hook)];
    // A hook removed during this pass still runs in it, and one added waits for the next.
    for (const auto& e : list) {
        e.fn();
    }
}

void World::sweepDestroyed() {
    while (!toDestroy_.empty()) {
        std::vector<Object*> batch;
        // The swap leaves toDestroy_ empty, so objects destroyed by the steps below form a new
        // batch, handled by the next turn of the loop.
        batch.swap(toDestroy_);
        // Steps first, while every object of the batch still exists.
        for (Object* o : batch) {
            for (auto& c : o->components_) {
                if (live()) {
                    disable(*c);
                }
                scheduler_.stopAll(c.get());
                cancelInvokes(c.get());
            }
        }
        for (Object* o : batch) {
            for (auto& c : o->components_) {
                if (c->created_) {
                    c->onDestroy();
                }
            }
        }
        for (Object* o : batch) {
            // Routines or delayed calls started by the destroy steps themselves.
            for (auto& c : o->components_) {
                scheduler_.stopAll(c.get());
                cancelInvokes(c.get());
            }
            // A dying parent keeps its child list, as it is going too; only a surviving one must
            // forget the child.
            if (o->parent_ && !o->parent_->destroying_) {
                std::erase(o->parent_->children_, o);
            }
        }
        // These filters read through the object pointers, so they must run before any slot is
        // reset. They also drop objects marked by the steps above, whose own batch comes next.
        std::erase_if(order_, [](Object* o) { return o->destroying_; });
        for (TypedList& list : typed_) {
            std::erase_if(list.entries, [](const TypedEntry& e) { return e.object->destroying_; });
        }
        for (StepList* list : {&unstarted_, &frameSteps_, &physicsSteps_, &afterSteps_}) {
            // Dropped entries have a null component, so that test must come first. Removing them
            // here closes the holes as well.
            std::erase_if(list->entries,
                          [](const StepEntry& e) { return !e.c || e.c->object_->destroying_; });
            list->holes = false;
        }
        for (Object* o : batch) {
            indexRemove(byName_, o->name_, o);
            if (o->tag_ != kDefaultTag) {
                indexRemove(byTag_, o->tag_, o);
            }
            Slot& s = slots_[o->index_];
            // Raised before the reset, so old references already resolve to null while the
            // object's destructor runs.
            ++s.generation;
            noteChange();
            freeSlots_.push_back(o->index_);
            s.object.reset();
        }
    }
}

} // namespace eng
