#include "engine/world.hpp"

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/physics.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"

#include <algorithm>

namespace eng {

World::World() : World(Options{}) {}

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
    for (Object* o : order_) {
        for (auto& c : o->components_) {
            if (c->live_) {
                c->live_ = false;
            }
        }
    }
    slots_.clear();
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

void World::quit() {
    store_->flush();
    log_->info("quit");
    quitRequested_ = true;
}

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
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return o;
}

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

void World::destroy(Object* object) {
    if (!object || object->destroying_) {
        return;
    }
    object->destroying_ = true;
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
    timedDestroys_.push_back({object->ref(), clock_.gameTime() + secondsToTicks(seconds)});
}

namespace {
constexpr std::string_view kDefaultTag = "Untagged";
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
    list.insert(at, o);
}

void World::indexRemove(ObjectIndex& index, const std::string& key, Object* o) {
    auto it = index.find(key);
    if (it == index.end()) {
        return;
    }
    std::erase(it->second, o);
    if (it->second.empty()) {
        index.erase(it);
    }
}

void World::renamed(Object& o, const std::string& old) {
    indexRemove(byName_, old, &o);
    indexAdd(byName_, o.name_, &o);
}

void World::retagged(Object& o, const std::string& old) {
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
    list.built = true;
    list.cast = cast;
    list.entries.clear();
    for (Object* o : order_) {
        for (const auto& c : o->components_) {
            if (void* t = cast(c.get())) {
                list.entries.push_back({o, c.get(), t});
            }
        }
    }
    return list.entries;
}

void World::send(Object* target, std::string_view method, const MethodArg& arg) {
    if (!target || !target->activeInHierarchy()) {
        return;
    }
    const ObjectRef ref = target->ref();
    // A handler may add components to its object; those are not part of this message.
    const std::size_t n = target->components_.size();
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

void World::awaken(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    if (c.enabled_ && !c.live_ && c.object_->activeInHierarchy()) {
        c.live_ = true;
        listSteps(c);
        c.onEnable();
    }
}

void World::listStep(StepList& list, Component& c) {
    if ((c.listed_ & list.bit) != 0 || (c.unusedSteps_ & list.bit) != 0) {
        return;
    }
    const std::uint64_t order = c.object_->order_;
    const std::uint32_t index = c.index_;
    // Before every entry that does not come before it (a hole of its own included, so that a
    // walk never meets it twice); usually at the end, as objects are made in order.
    auto at = list.entries.end();
    if (!list.entries.empty() && !stepBefore(list.entries.back(), order, index)) {
        at = std::lower_bound(list.entries.begin(), list.entries.end(), std::pair{order, index},
                              [](const StepEntry& e, const std::pair<std::uint64_t, std::uint32_t>& k) {
                                  return stepBefore(e, k.first, k.second);
                              });
    }
    const auto pos = static_cast<std::size_t>(at - list.entries.begin());
    list.entries.insert(at, StepEntry{order, index, &c});
    if (list.walking && pos <= list.cursor) {
        // At or behind the entry whose step runs: not seen by this walk, which keeps its place.
        ++list.cursor;
    }
    c.listed_ |= list.bit;
}

void World::listSteps(Component& c) {
    if (!c.started_) {
        listStep(unstarted_, c);
    }
    listStep(frameSteps_, c);
    listStep(physicsSteps_, c);
    listStep(afterSteps_, c);
}

void World::drop(StepList& list, std::size_t at) {
    StepEntry& e = list.entries[at];
    if (e.c) {
        e.c->listed_ &= static_cast<std::uint8_t>(~list.bit);
        e.c = nullptr;
        list.holes = true;
    }
}

void World::closeHoles(StepList& list) {
    list.walking = false;
    list.cursor = 0;
    if (list.holes) {
        std::erase_if(list.entries, [](const StepEntry& e) { return e.c == nullptr; });
        list.holes = false;
    }
}

void World::disable(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void World::activateTree(Object& o) {
    o.refreshActive(!o.parent_ || o.parent_->activeInHierarchy_);
    if (!live()) {
        return;
    }
    const ObjectRef ref = o.ref();
    const std::size_t n = o.components_.size();
    for (std::size_t k = 0; k < n && ref.get() && k < o.components_.size(); ++k) {
        Component& c = *o.components_[k];
        if (!o.activeInHierarchy()) {
            return;
        }
        if (c.enabled_) {
            awaken(c);
        } else if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
    }
    const std::vector<Object*> children = o.children_;
    for (Object* child : children) {
        if (child->activeSelf_ && o.activeInHierarchy_) {
            activateTree(*child);
        }
    }
}

void World::deactivateTree(Object& o) {
    // Children first lose their steps, then the object, as the tree goes dark from the leaves.
    const std::vector<Object*> children = o.children_;
    for (Object* child : children) {
        if (child->activeInHierarchy_) {
            deactivateTree(*child);
        }
    }
    o.activeInHierarchy_ = false;
    for (auto& c : o.components_) {
        if (live()) {
            disable(*c);
        }
        scheduler_.stopAll(c.get());
    }
    o.refreshActive(!o.parent_ || o.parent_->activeInHierarchy_);
}

void World::componentAttached(Object& o, Component& c) {
    // The newest component of its object: after every entry of this object and those before it.
    for (TypedList& list : typed_) {
        if (!list.built) {
            continue;
        }
        if (void* t = list.cast(&c)) {
            auto at = std::upper_bound(
                list.entries.begin(), list.entries.end(), o.creationOrder(),
                [](std::uint64_t order, const TypedEntry& e) { return order < e.object->creationOrder(); });
            list.entries.insert(at, {&o, &c, t});
        }
    }
    if (live() && o.activeInHierarchy() && !o.destroying_) {
        if (c.enabled_) {
            awaken(c);
        } else {
            c.created_ = true;
            c.onCreate();
        }
    }
}

void World::ensureStarted(Component& c) {
    if (!c.started_) {
        c.started_ = true;
        c.onStart();
    }
}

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

void World::runHooks(Hook hook) {
    // Copied: a hook may add or remove hooks.
    const auto list = hooks_[static_cast<std::size_t>(hook)];
    for (const auto& e : list) {
        e.fn();
    }
}

void World::scheduleInvoke(Component* owner, std::string_view method, double seconds) {
    const Ticks delay = secondsToTicks(seconds);
    invocations_.push_back({owner, std::string(method), clock_.gameTime() + delay, clock_.frame(),
                            nextInvokeSeq_++, delay == 0});
}

void World::cancelInvoke(const Component* owner, std::string_view method) {
    std::erase_if(invocations_, [&](const Invocation& i) { return i.owner == owner && i.method == method; });
}

void World::cancelInvokes(const Component* owner) {
    std::erase_if(invocations_, [&](const Invocation& i) { return i.owner == owner; });
}

bool World::invoking(const Component* owner, std::string_view method) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.owner == owner && i.method == method; });
}

std::size_t World::pendingInvokes() const {
    return invocations_.size();
}

void World::runDelayedCalls() {
    const std::uint64_t frame = clock_.frame();
    // One at a time, earliest first: a call may cancel or schedule others. Calls scheduled in
    // this frame wait for the next.
    for (;;) {
        auto next = invocations_.end();
        for (auto it = invocations_.begin(); it != invocations_.end(); ++it) {
            if (it->beganFrame < frame && (it->nextFrame || clock_.gameReached(it->deadline)) &&
                (next == invocations_.end() || it->deadline < next->deadline ||
                 (it->deadline == next->deadline && it->seq < next->seq))) {
                next = it;
            }
        }
        if (next == invocations_.end()) {
            return;
        }
        Component* owner = next->owner;
        const std::string method = std::move(next->method);
        invocations_.erase(next);
        owner->call(method);
    }
}

void World::physicsSteps() {
    physicsAccumulator_ += clock_.gameDelta();
    int steps = 0;
    while (physicsAccumulator_ >= kPhysicsStep && steps < options_.maxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= kPhysicsStep;
        ++steps;
        // Objects made during the step wait for the next.
        const std::uint64_t limit = nextOrder_;
        StepList& p = physicsSteps_;
        for (beginWalk(p); p.cursor < p.entries.size(); ++p.cursor) {
            const StepEntry e = p.entries[p.cursor];
            if (e.order >= limit) {
                break;
            }
            if (!e.c || !e.c->live_) {
                drop(p, p.cursor);
                continue;
            }
            if (e.c->started_ && e.c->object_->activeInHierarchy()) {
                e.c->onPhysicsStep();
                if ((e.c->unusedSteps_ & Component::kPhysicsStep) != 0) {
                    drop(p, p.cursor);
                }
            }
        }
        closeHoles(p);
        runHooks(Hook::PhysicsWorld);
        scheduler_.resumePhysicsWaiters();
    }
    // Past the cap the game slows down instead of spiralling.
    if (physicsAccumulator_ >= kPhysicsStep) {
        physicsAccumulator_ %= kPhysicsStep;
    }
}

// The frame steps. A component that became live since the start steps is started just before
// its first frame step; every such component is in this list (a component learns that it has
// no frame step only in a frame step, so only once started).
void World::frameWalk() {
    const std::uint64_t limit = nextOrder_; // objects made during the walk wait for the next frame
    StepList& f = frameSteps_;
    for (beginWalk(f); f.cursor < f.entries.size(); ++f.cursor) {
        const StepEntry e = f.entries[f.cursor];
        if (e.order >= limit) {
            break;
        }
        if (!e.c || !e.c->live_) {
            drop(f, f.cursor);
            continue;
        }
        if (!e.c->object_->activeInHierarchy()) {
            continue;
        }
        ensureStarted(*e.c);
        if (e.c->live_) {
            e.c->onFrame();
            if ((e.c->unusedSteps_ & Component::kFrameStep) != 0) {
                drop(f, f.cursor);
            }
        }
    }
    closeHoles(f);
}

void World::runFrame(Ticks realDelta) {
    inFrame_ = true;
    clock_.beginFrame(realDelta);
    ++framesInScene_;

    runHooks(Hook::Input);

    // Start steps of components that became live since the last frame, before any other step;
    // objects those steps make are started too.
    StepList& u = unstarted_;
    for (beginWalk(u); u.cursor < u.entries.size(); ++u.cursor) {
        Component* c = u.entries[u.cursor].c;
        if (!c || c->started_ || !c->live_) {
            drop(u, u.cursor); // a component listed again when it next becomes live
            continue;
        }
        if (c->object_->activeInHierarchy()) {
            ensureStarted(*c);
            drop(u, u.cursor);
        }
    }
    closeHoles(u);

    physicsSteps();

    runHooks(Hook::InputDispatch);
    frameWalk();
    runHooks(Hook::UiPresses);

    mainQueue_.drain();
    scheduler_.resumeFrameWaiters();
    runDelayedCalls();
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (clock_.gameReached(it->deadline)) {
            destroy(it->object.get());
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }

    // Objects made during these steps have theirs in this frame too.
    StepList& a = afterSteps_;
    for (beginWalk(a); a.cursor < a.entries.size(); ++a.cursor) {
        Component* c = a.entries[a.cursor].c;
        if (!c || !c->live_) {
            drop(a, a.cursor);
            continue;
        }
        if (c->started_ && c->object_->activeInHierarchy()) {
            c->onAfterFrame();
            if ((c->unusedSteps_ & Component::kAfterFrameStep) != 0) {
                drop(a, a.cursor);
            }
        }
    }
    closeHoles(a);

    sweepDestroyed();
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        pendingLoad_ = -1;
        inFrame_ = false;
        performLoad(index);
    }
    inFrame_ = false;

    runHooks(Hook::Render);
    runHooks(Hook::FrameEnd);
}

void World::sweepDestroyed() {
    while (!toDestroy_.empty()) {
        std::vector<Object*> batch;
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
            if (o->parent_ && !o->parent_->destroying_) {
                std::erase(o->parent_->children_, o);
            }
        }
        std::erase_if(order_, [](Object* o) { return o->destroying_; });
        for (TypedList& list : typed_) {
            std::erase_if(list.entries, [](const TypedEntry& e) { return e.object->destroying_; });
        }
        for (StepList* list : {&unstarted_, &frameSteps_, &physicsSteps_, &afterSteps_}) {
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
            ++s.generation;
            freeSlots_.push_back(o->index_);
            s.object.reset();
        }
    }
}

} // namespace eng
