/*
 * Turns keys, pad, on-screen controls and named buttons into one set of fighter actions and a
 * direction, and passes them to subscribers. InputManager settles its bindings and list of actions
 * on creation, then samples every source in a hook on the world's input step. Each sample is
 * compared with the last one to raise presses and releases; the held flags and the direction
 * follow. InputEvents is the shared service between the two sides: it keeps the subscribers and
 * the latest direction.
 */
#include "brawler/input_dispatcher.hpp"

#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <algorithm>
#include <cmath>

// Both kinds of handler draw ids from one counter, so an id names a single subscription and
// unsubscribe can search both lists with it.
std::uint64_t InputEvents::onAction(ActionHandler h) {
    actions_.emplace_back(next_, std::move(h));
    return next_++;
}

std::uint64_t InputEvents::onDirection(DirectionHandler h) {
    directions_.emplace_back(next_, std::move(h));
    return next_++;
}

void InputEvents::unsubscribe(std::uint64_t id) {
    std::erase_if(actions_, [id](const auto& e) { return e.first == id; });
    std::erase_if(directions_, [id](const auto& e) { return e.first == id; });
}

// The copy also keeps a handler's function alive if it unsubscribes itself while running. One
// subscribed during the call first hears the next event.
void InputEvents::raiseAction(const std::string& action, BUTTONSTATE state) {
    // A handler may subscribe or unsubscribe others: call only those still subscribed.
    const auto copy = actions_;
    for (const auto& entry : copy) {
        const std::uint64_t id = entry.first;
        const bool still =
            std::any_of(actions_.begin(), actions_.end(), [id](const auto& e) { return e.first == id; });
        if (still) {
            entry.second(action, state);
        }
    }
}

// The fields are set before the handlers run, so a handler that reads them sees the same direction
// it is given.
void InputEvents::raiseDirection(eng::Vec2 input, bool doubleTap) {
    direction = input;
    doubleTapActive = doubleTap;
    const auto copy = directions_;
    for (const auto& entry : copy) {
        const std::uint64_t id = entry.first;
        const bool still = std::any_of(directions_.begin(), directions_.end(),
                                       [id](const auto& e) { return e.first == id; });
        if (still) {
            entry.second(input, doubleTap);
        }
    }
}

void InputManager::useDefaultBindings() {
    using eng::KeyCode;
    keyBinds = {
        {std::string(actions::Left), INPUTTYPE::KEYBOARD, KeyCode::Left},
        {std::string(actions::Left), INPUTTYPE::KEYBOARD, KeyCode::A},
        {std::string(actions::Right), INPUTTYPE::KEYBOARD, KeyCode::Right},
        {std::string(actions::Right), INPUTTYPE::KEYBOARD, KeyCode::D},
        {std::string(actions::Up), INPUTTYPE::KEYBOARD, KeyCode::Up},
        {std::string(actions::Up), INPUTTYPE::KEYBOARD, KeyCode::W},
        {std::string(actions::Down), INPUTTYPE::KEYBOARD, KeyCode::Down},
        {std::string(actions::Down), INPUTTYPE::KEYBOARD, KeyCode::S},
        {std::string(actions::Punch), INPUTTYPE::KEYBOARD, KeyCode::J},
        {std::string(actions::Kick), INPUTTYPE::KEYBOARD, KeyCode::K},
        {std::string(actions::Defend), INPUTTYPE::KEYBOARD, KeyCode::L},
        {std::string(actions::Jump), INPUTTYPE::KEYBOARD, KeyCode::Space},
        {std::string(actions::Run), INPUTTYPE::KEYBOARD, KeyCode::LeftShift},
        {std::string(actions::Special), INPUTTYPE::KEYBOARD, KeyCode::I},
        {std::string(actions::Dodge), INPUTTYPE::KEYBOARD, KeyCode::O},
    };
    joypadBinds = {
        {std::string(actions::Punch), INPUTTYPE::JOYPAD, KeyCode::PadX},
        {std::string(actions::Kick), INPUTTYPE::JOYPAD, KeyCode::PadY},
        {std::string(actions::Jump), INPUTTYPE::JOYPAD, KeyCode::PadA},
        {std::string(actions::Defend), INPUTTYPE::JOYPAD, KeyCode::PadRightShoulder},
        {std::string(actions::Run), INPUTTYPE::JOYPAD, KeyCode::PadLeftShoulder},
        {std::string(actions::Left), INPUTTYPE::JOYPAD, KeyCode::PadLeft},
        {std::string(actions::Right), INPUTTYPE::JOYPAD, KeyCode::PadRight},
        {std::string(actions::Up), INPUTTYPE::JOYPAD, KeyCode::PadUp},
        {std::string(actions::Down), INPUTTYPE::JOYPAD, KeyCode::PadDown},
        {std::string(actions::Special), INPUTTYPE::JOYPAD, KeyCode::PadB},
        {std::string(actions::Dodge), INPUTTYPE::JOYPAD, KeyCode::PadRightStick},
    };
}

// The defaults are loaded first because their keyboard list is the source of the second keys
// below; both lists are then replaced by the player's choices.
void InputManager::usePlayerBindings() {
    useDefaultBindings();
    const PlayerSettings& settings = world().service<PlayerSettings>();
    std::vector<InputControl> keys, pads;
    for (std::size_t i = 0; i < kBindableActions; ++i) {
        const BindableAction& a = bindableActions()[i];
        if (a.action == actions::Pause) {
            continue; // pausing is the level's, not a fighter's action
        }
        keys.push_back({std::string(a.action), INPUTTYPE::KEYBOARD, settings.key(i)});
        pads.push_back({std::string(a.action), INPUTTYPE::JOYPAD, settings.pad(i)});
    }
    // The defaults' second keys (the letters beside the arrows) stay while nothing else uses them.
    for (const InputControl& c : keyBinds) {
        const auto i = bindableIndex(c.Action);
        // If Left is moved from its default arrow to Q, the arrow's entry is primary and is
        // dropped, while A stays as a second key. If A is chosen for Punch, it no longer moves the
        // fighter. The search covers Pause too, so a key chosen for pausing is not kept for
        // moving.
        const bool primary = i && bindableActions()[*i].defaultKey == c.key;
        bool bound = false;
        for (std::size_t j = 0; j < kBindableActions; ++j) {
            bound = bound || settings.key(j) == c.key;
        }
        if (!primary && !bound) {
            keys.push_back(c);
        }
    }
    keyBinds = std::move(keys);
    joypadBinds = std::move(pads);
}

// Multiplies the controls' values in place, so it must run once for each set of controls: at 80
// percent, a second run would leave them at 64.
void InputManager::fitTouchControls() {
    const PlayerSettings& settings = world().service<PlayerSettings>();
    const float scale = static_cast<float>(settings.touchSize()) / 100.0f;
    const float alpha = static_cast<float>(settings.touchOpacity()) / 100.0f;
    if (scale == 1.0f && alpha == 1.0f) {
        return;
    }
    for (eng::Object* o : world().objects()) {
        if (!o->get<TouchControl>()) {
            continue;
        }
        if (auto* w = o->get<eng::Widget>()) {
            // Grown or shrunk from the screen's corner, so the cluster keeps its shape and its gaps.
            w->offsetMin *= scale;
            w->offsetMax *= scale;
        }
        if (auto* tc = o->get<TouchControl>(); tc->stick) {
            tc->stickRadius *= scale;
        }
        if (auto* img = o->get<eng::Image>()) {
            img->color.w *= alpha;
        }
        if (auto* l = o->get<eng::Label>()) {
            l->color.w *= alpha;
        }
    }
}

// The order here is the order in which dispatch raises actions, and before_ is matched to it by
// index: reordering the list between two dispatches would compare an action with another one's
// last state.
void InputManager::collectActions() {
    actions_.clear();
    for (std::string_view a : actions::fighter) {
        actions_.emplace_back(a);
    }
    for (const auto* list : {&keyBinds, &joypadBinds}) {
        for (const InputControl& c : *list) {
            if (std::find(actions_.begin(), actions_.end(), c.Action) == actions_.end()) {
                actions_.push_back(c.Action);
            }
        }
    }
}

// Bindings set before creation are kept: the player's are taken when both lists are empty.
void InputManager::onCreate() {
    if (keyBinds.empty() && joypadBinds.empty()) {
        usePlayerBindings();
    }
    collectActions();
}

void InputManager::onStart() {
    fitTouchControls();
}

// The hook captures this component by pointer, so it has to be removed before the component goes;
// hooked_ keeps a repeated call from adding a second one.
void InputManager::onEnable() {
    if (!hooked_) {
        hook_ = world().addHook(eng::Hook::InputDispatch, [this] { dispatch(); });
        hooked_ = true;
    }
}

void InputManager::onDisable() {
    if (hooked_) {
        world().removeHook(hook_);
        hooked_ = false;
    }
}

// Looks up the keys afresh, so it can be asked outside dispatch; the touch part is what the last
// dispatch found.
bool InputManager::held(const std::string& action) const {
    const eng::Input& in = world().input();
    if (in.button(action)) {
        return true;
    }
    for (const auto* list : {&keyBinds, &joypadBinds}) {
        for (const InputControl& c : *list) {
            if (c.Action == action && in.key(c.key)) {
                return true;
            }
        }
    }
    auto it = touchHeld_.find(action);
    return it != touchHeld_.end() && it->second;
}

// held, for a frame's every action: the bindings' keys are looked up once for all of them (most
// frames none is down), so that no action's name is compared with every binding's.
void InputManager::noteBoundKeys() {
    const eng::Input& in = world().input();
    boundDown_.clear();
    for (const auto* list : {&keyBinds, &joypadBinds}) {
        for (const InputControl& c : *list) {
            if (in.key(c.key)) {
                boundDown_.push_back(c.Action);
            }
        }
    }
}

// Depends on boundDown_ being current, so noteBoundKeys must run first.
bool InputManager::heldNow(const std::string& action) const {
    if (world().input().button(action)) {
        return true;
    }
    for (const std::string& a : boundDown_) {
        if (a == action) {
            return true;
        }
    }
    auto it = touchHeld_.find(action);
    return it != touchHeld_.end() && it->second;
}

void InputManager::dispatch() {
    if (!activeAndEnabled()) {
        return;
    }
    // On-screen controls: a finger on a button holds its action; the stick gives a direction.
    touchHeld_.clear();
    touchStick_ = eng::Vec2{0.0f};
    const eng::Input& in = world().input();
    for (TouchControl* tc : world().findAllOfType<TouchControl>()) {
        auto* w = tc->object().get<eng::Widget>();
        if (!w || !tc->activeAndEnabled()) {
            continue;
        }
        if (tc->stick) {
            touchStick_ = tc->readStick(world());
            continue;
        }
        const eng::Rect r = w->rect();
        // The position is tested every frame, not just where the touch began: a finger sliding
        // onto a button presses it, and sliding off releases it.
        for (const eng::Touch& t : in.touches()) {
            if (t.phase != eng::TouchPhase::Ended && r.contains(t.position)) {
                touchHeld_[tc->action] = true;
            }
        }
    }

    InputEvents& events = world().service<InputEvents>();
    const double now = clock().gameSeconds();
    noteBoundKeys();
    // New entries start as not held, so a key already down at the first dispatch counts as a
    // press.
    before_.resize(actions_.size(), 0);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const std::string& a = actions_[i];
        const bool down = heldNow(a);
        const bool was = before_[i] != 0;
        if (down && !was) {
            if (a == actions::Left || a == actions::Right) {
                const int dir = a == actions::Left ? -1 : 1;
                // With a limit of 0.3, Right at 10.0 and again at 10.2 is a double tap; Right,
                // Left, Right is not, since the Left between them replaced the last direction.
                doubleTap_ = dir == lastTapDir_ && now - lastTapTime_ <= doubleTapSpeed;
                lastTapDir_ = dir;
                lastTapTime_ = now;
            }
            events.raiseAction(a, BUTTONSTATE::PRESS);
        } else if (!down && was) {
            events.raiseAction(a, BUTTONSTATE::RELEASE);
        }
        before_[i] = down ? 1 : 0;
        if (down != was) {
            // A handler may have rebound the keys or pressed some: looked up again for the rest.
            noteBoundKeys();
        }
    }
    // A held action raises no event of its own: whoever needs it held reads these flags.
    events.defendKeyDown = heldNow(std::string(actions::Defend));
    events.runKeyDown = heldNow(std::string(actions::Run));

    eng::Vec2 dir{0.0f};
    // Opposite keys held together cancel to 0.
    dir.x = (heldNow(std::string(actions::Right)) ? 1.0f : 0.0f) -
            (heldNow(std::string(actions::Left)) ? 1.0f : 0.0f);
    dir.y = (heldNow(std::string(actions::Up)) ? 1.0f : 0.0f) -
            (heldNow(std::string(actions::Down)) ? 1.0f : 0.0f);
    // LeftY is negated to match the keys, where up is +1.
    const eng::Vec2 pad{in.axis("LeftX"), -in.axis("LeftY")};
    for (const eng::Vec2 analog : {pad, touchStick_}) {
        // The first source with something to say wins: keys and buttons, then the pad, then the
        // touch stick. An analog direction keeps its length, while two keys give a diagonal of
        // about 1.41.
        if (glm::length(analog) > stickDeadZone && dir == eng::Vec2{0.0f}) {
            dir = analog;
        }
    }
    // A double tap lasts while the direction has a sideways part. Letting go between the two taps
    // does no harm, as the first tap's time and side are kept apart from this flag.
    if (dir.x == 0.0f) {
        doubleTap_ = false;
    }
    // Raised every frame, also with a zero direction, which is how subscribers learn that the
    // fighter should stop.
    events.raiseDirection(dir, doubleTap_);
}
