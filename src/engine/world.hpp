#pragma once

#include "engine/log.hpp"
#include "engine/main_queue.hpp"
#include "engine/methods.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "engine/time.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Store;
class Physics;
class Audio;
class Ui;
class Input;

// One entry of the build list: a scene's name and the builder that makes its objects.
struct SceneDef {
    std::string name;
    std::function<void(World&)> build;
};

// Points of the frame where the engine services and platform plug in.
enum class Hook {
    Input,         // 1: input state for this frame
    PhysicsWorld,  // 2: the physics world's step, after the components' physics steps
    InputDispatch, // 3: before the components' frame steps
    UiPresses,     // 3: after the components' frame steps
    Render,        // 7
    FrameEnd,      // after everything: this frame's input becomes the last frame's
    Count
};

struct HookId {
    std::uint64_t value = 0;
};

// The objects of a run, the scenes, and the frame loop:
//   1 input, 2 physics steps (components, world, physics waiters), 3 input dispatch, frame
//   steps, UI presses, 4 main-thread queue, frame and seconds waiters, delayed calls,
//   5 after-frame steps, 6 destruction then a requested scene load, 7 render.
class World {
public:
    struct Options {
        std::uint64_t seed = 1;
        Store* store = nullptr; // an in-memory store is made when none is given
        Log* log = nullptr;     // likewise a log
        int maxPhysicsStepsPerFrame = 8;
    };

    World();
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return *log_; }
    Store& store() { return *store_; }
    Random& random() { return random_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    MainQueue& mainQueue() { return mainQueue_; }
    Physics& physics() { return *physics_; }
    const Physics& physics() const { return *physics_; }
    Audio& audio() { return *audio_; }
    Ui& ui() { return *ui_; }
    const Ui& ui() const { return *ui_; }
    Input& input() { return *input_; }
    const Input& input() const { return *input_; }

    // One instance of T for this world, made on first use with T(World&): the per-run registries
    // of the layers above (rosters, event hubs) live here rather than in process-wide statics.
    // A type that declares `static constexpr bool kMadeAtStartUp = true` is never made here: it
    // is provided at start-up (provide below) and found with find.
    template <class T>
    T& service() {
        static_assert(
            !requires { T::kMadeAtStartUp; }, "made at start-up: provide it, then find it");
        const std::size_t slot = detail::typeSlot<T>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot]) {
            return *static_cast<T*>(serviceSlots_[slot]);
        }
        const std::type_index key(typeid(T));
        auto it = services_.find(key);
        if (it == services_.end()) {
            it = services_.emplace(key, std::make_shared<T>(*this)).first;
        }
        keepService(slot, it->second.get());
        return *static_cast<T*>(it->second.get());
    }
    // A service made explicitly at start-up by whoever owns it (replacing any before it), and the
    // one provided, or none: for the run's singletons, which are never made on first use.
    template <class T>
    void provide(std::shared_ptr<T> instance) {
        keepService(detail::typeSlot<T>(), instance.get());
        services_[std::type_index(typeid(T))] = std::move(instance);
    }
    template <class T>
    T* find() const {
        const std::size_t slot = detail::typeSlot<T>();
        if (slot < serviceSlots_.size() && serviceSlots_[slot]) {
            return static_cast<T*>(serviceSlots_[slot]);
        }
        const auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Objects. Made active; during a scene build no step runs until the build ends.
    Object& create(std::string name, Object* parent = nullptr);
    // Marks the object and its children for destruction at the end of the frame.
    void destroy(Object* object);
    void destroy(Object* object, double seconds);
    Object* resolve(std::uint32_t index, std::uint32_t generation) const;
    // Counts the changes a cache of where objects stand, and of which take part, depends on: a
    // root object moved, an object re-parented, activated, deactivated or destroyed, a component
    // enabled or disabled, and whatever a component notes itself (Component::noteChange). While
    // the count stays the same, none of those happened.
    std::uint64_t changeCount() const { return changes_; }
    void noteChange() { ++changes_; }
    // Counts the changes that may change what findByName and findByTag answer: an object made,
    // renamed, retagged, activated, deactivated or marked for destruction. While it stays the
    // same, an object found before is still the answer.
    std::uint64_t findChanges() const { return findChanges_; }
    std::vector<Object*> objects() const;
    std::size_t objectCount() const { return order_.size(); }

    // Look-ups of the game: active objects only, first in creation order.
    Object* findByName(std::string_view name) const;
    Object* findByTag(std::string_view tag) const;
    std::vector<Object*> findAllByTag(std::string_view tag) const;
    template <class T>
    T* findOfType() const {
        for (const TypedEntry& e : typed<T>()) {
            if (e.object->activeInHierarchy() && !e.object->destroying()) {
                return static_cast<T*>(e.cast);
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAllOfType() const {
        std::vector<T*> out;
        for (const TypedEntry& e : typed<T>()) {
            if (e.object->activeInHierarchy() && !e.object->destroying()) {
                out.push_back(static_cast<T*>(e.cast));
            }
        }
        return out;
    }
    // For the scenario runner and tests: active or not.
    Object* findAnyByName(std::string_view name) const;

    // Runs the handler `method` on every component of the object that has one. An absent or
    // inactive object, or one without such a handler, is fine: nothing happens.
    void send(Object* target, Message message, const MethodArg& arg = {});

    // Scenes. A load requested during a frame takes effect at its end, and the first request of
    // a frame wins; outside a frame (the first scene of a run) it takes effect at once.
    void setBuildList(std::vector<SceneDef> scenes);
    const std::vector<SceneDef>& buildList() const { return buildList_; }
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    // Frames begun since the active scene was loaded.
    std::uint64_t framesInScene() const { return framesInScene_; }
    // The real time the active scene was loaded at, in seconds.
    double sceneLoadedAt() const { return ticksToSeconds(sceneLoadedAt_); }
    bool loadPending() const { return pendingLoad_ >= 0; }

    float timeScale() const { return clock_.timeScale(); }
    void setTimeScale(float scale) { clock_.setTimeScale(scale); }

    // Runs one frame that lasted `realDelta` ticks of real time.
    void runFrame(Ticks realDelta = kHeadlessFrame);
    bool inFrame() const { return inFrame_; }

    HookId addHook(Hook hook, std::function<void()> fn);
    void removeHook(HookId id);
    // Puts `fn` in the place of the hook `id`, keeping its turn among the others; false when no
    // hook has that id.
    bool replaceHook(HookId id, std::function<void()> fn);

    // Opens a web address through the platform: http and https only, never through a shell.
    // Returns false, and logs why, when the address is refused or cannot be opened.
    bool openAddress(std::string_view address);
    // How the platform opens an address; headless leaves it unset and only logs.
    void setAddressOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    // Quits the application at the end of this frame; saved progress is flushed first.
    void quit();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Holds the object and its children for `steps` physics steps (or for what is left of a
    // longer hold already on them): the other objects and the clock run on. See Object::held.
    void hold(Object& o, int steps);

    // Called by components; see Component.
    void scheduleInvoke(Component* owner, std::string_view method, double seconds);
    void cancelInvoke(const Component* owner, std::string_view method);
    void cancelInvokes(const Component* owner);
    bool invoking(const Component* owner, std::string_view method) const;
    std::size_t pendingInvokes() const;

private:
    friend class Object;
    friend class Component;

    struct Slot {
        std::unique_ptr<Object> object;
        std::uint32_t generation = 1;
    };
    struct Invocation {
        Component* owner;
        std::string method;
        Ticks deadline;
        std::uint64_t beganFrame;
        std::uint64_t seq;
        bool nextFrame; // a delay of 0: the next frame, whatever the time scale
    };
    struct TimedDestroy {
        ObjectRef object;
        Ticks deadline;
    };
    struct HookEntry {
        std::uint64_t id;
        std::function<void()> fn;
    };
    // One component of a type asked for by findOfType / findAllOfType, as that type.
    struct TypedEntry {
        Object* object;
        Component* component;
        void* cast;
    };
    // Every component of one type in creation order of their objects, then their order on the
    // object; made on the first look-up of the type and kept up to date after.
    struct TypedList {
        bool built = false;
        void* (*cast)(Component*) = nullptr;
        std::vector<TypedEntry> entries;
    };
    template <class T>
    static void* castTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    template <class T>
    const std::vector<TypedEntry>& typed() const {
        using U = std::remove_cv_t<T>;
        const std::size_t slot = detail::typeSlot<U>();
        if (slot < typed_.size() && typed_[slot].built) {
            return typed_[slot].entries;
        }
        return buildTyped(slot, &castTo<U>);
    }
    const std::vector<TypedEntry>& buildTyped(std::size_t slot, void* (*cast)(Component*)) const;
    // Objects by name and by tag, each list in creation order; the default tag is not kept.
    static constexpr std::string_view kDefaultTag = "Untagged"; // not kept in the tag index
    using ObjectIndex = std::unordered_map<std::string, std::vector<Object*>, StringHash, std::equal_to<>>;
    static void indexAdd(ObjectIndex& index, const std::string& key, Object* o);
    static void indexRemove(ObjectIndex& index, const std::string& key, Object* o);
    void renamed(Object& o, const std::string& old);
    void retagged(Object& o, const std::string& old);

    // The components that may have a step of one kind, in creation order of their objects, then
    // their order on the object: the frame walks these instead of every component. A walk
    // sees what is added ahead of it, as a walk over all objects would, and not what is added
    // behind it; entries dropped in a walk leave holes, closed after it.
    struct StepEntry {
        std::uint64_t order;
        std::uint32_t index;
        Component* c; // null: dropped
    };
    struct StepList {
        std::uint8_t bit;
        std::vector<StepEntry> entries;
        // During a walk: the entry whose step runs.
        std::size_t cursor = 0;
        bool walking = false;
        bool holes = false;
    };
    static bool stepBefore(const StepEntry& a, std::uint64_t order, std::uint32_t index) {
        return a.order < order || (a.order == order && a.index < index);
    }
    static void beginWalk(StepList& list) {
        list.cursor = 0;
        list.walking = true;
    }
    void listStep(StepList& list, Component& c);
    void drop(StepList& list, std::size_t at);
    void closeHoles(StepList& list);
    // Adds a live component to the lists of the steps it may have.
    void listSteps(Component& c);

    void frameWalk();
    void runHooks(Hook hook);
    void physicsSteps();
    // After each physics step: one step of every hold counted off.
    void countHeldStep();
    // Before the frame steps: the objects still held lose this frame from their own clocks, and
    // their waits move on by as much, so that they resume where they were.
    void holdFrame();
    void runDelayedCalls();
    void sweepDestroyed();
    void performLoad(int buildIndex);

    // Lifecycle of components as their objects change state.
    void awaken(Component& c);
    void disable(Component& c);
    void activateTree(Object& o);
    void deactivateTree(Object& o);
    void componentAttached(Object& o, Component& c);
    void ensureStarted(Component& c);
    bool live() const { return !building_; }

    Options options_;
    std::unique_ptr<Log> ownLog_;
    Log* log_;
    Clock clock_;
    Random random_;
    Scheduler scheduler_;
    MainQueue mainQueue_;
    std::unique_ptr<Store> ownStore_;
    Store* store_ = nullptr;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Object*> order_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t changes_ = 0;
    std::uint64_t findChanges_ = 0;
    std::vector<Object*> toDestroy_;
    std::vector<TimedDestroy> timedDestroys_;

    mutable std::vector<TypedList> typed_;
    StepList unstarted_{Component::kStartStep, {}, 0, false, false};
    StepList frameSteps_{Component::kFrameStep, {}, 0, false, false};
    StepList physicsSteps_{Component::kPhysicsStep, {}, 0, false, false};
    StepList afterSteps_{Component::kAfterFrameStep, {}, 0, false, false};
    ObjectIndex byName_;
    ObjectIndex byTag_;

    std::vector<Invocation> invocations_;
    std::uint64_t nextInvokeSeq_ = 1;
    std::vector<ObjectRef> held_;

    std::array<std::vector<HookEntry>, static_cast<std::size_t>(Hook::Count)> hooks_;
    std::uint64_t nextHookId_ = 1;

    std::vector<SceneDef> buildList_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    int pendingLoad_ = -1;
    std::uint64_t sceneLoads_ = 0;
    std::uint64_t framesInScene_ = 0;
    Ticks sceneLoadedAt_ = 0;
    bool building_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    std::function<bool(const std::string&)> opener_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    // The services by type slot, as services_ holds them: asked for many times a frame, found
    // without hashing a type's name.
    std::vector<void*> serviceSlots_;
    void keepService(std::size_t slot, void* service) {
        if (slot >= serviceSlots_.size()) {
            serviceSlots_.resize(slot + 1, nullptr);
        }
        serviceSlots_[slot] = service;
    }
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Ui> ui_;
    Ticks physicsAccumulator_ = 0;
};

// The first active object with a tag, as World::findByTag gives it, found again only when the
// world's finds could answer otherwise: for what a component asks every frame (the fighter). One
// tag for each keeper.
class KeptFind {
public:
    Object* byTag(const World& world, std::string_view tag) {
        if (world_ != &world || at_ != world.findChanges()) {
            found_ = ObjectRef(world.findByTag(tag));
            at_ = world.findChanges();
            world_ = &world;
        }
        return found_.get();
    }

private:
    ObjectRef found_;
    std::uint64_t at_ = 0;
    const World* world_ = nullptr;
};

} // namespace eng
