/*
 * Checks physics, animation, touch and focus handling, web addresses and audio by building a small
 * World for each test and running it frame by frame. Tests set up objects through the shared
 * helpers, change an input or a property, run a counted number of frames, then look at positions,
 * recorded calls or recorded sounds. A frame is a sixtieth of a second, so the frame counts stand
 * for exact times. No World is shared between tests, but the order of steps within one matters,
 * since many effects appear only after the next frame.
 */
#include "engine/animator.hpp"
#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/physics.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "probe.hpp"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// Looked up during static initialisation, before any World exists.
const int kEnv = Physics::layer("Environment");
const int kEnemy = Physics::layer("Enemy");
const int kPlayer = Physics::layer("Player");

// With the default values the top face lies at y = 0: the centre is at -0.5 and half the height is
// 0.5. Tests rely on this when they expect a standing unit at height 0.
Object& ground(World& w, Vec3 center = {0, -0.5f, 0}, Vec3 size = {100, 1, 100}) {
    Object& g = w.create("ground");
    g.setLayer(kEnv);
    g.setPosition(center);
    g.add<BoxCollider>().size = size;
    return g;
}

// The object's position is at the feet: a capsule 1.8 high centred 0.9 above it reaches from y = 0
// to y = 1.8. The layer decides which query masks find the unit.
Object& unit(World& w, Vec3 feet, int layer) {
    Object& u = w.create("unit");
    u.setLayer(layer);
    u.setPosition(feet);
    auto& c = u.add<CapsuleCollider>();
    c.radius = 0.4f;
    c.height = 1.8f;
    c.center = {0, 0.9f, 0};
    u.add<Body>();
    return u;
}

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.runFrame();
    }
}

} // namespace

// The first 30 frames let the body settle, and the height reached then is the reference. Comparing
// each later frame with it, not just the last, catches a slow sink as well as a jitter that
// happens to end where it began.
TEST(Physics, ARestingCapsuleStaysGroundedWithoutSinkingOrJitter) {
    World w;
    ground(w);
    Object& u = unit(w, {0, 0.0f, 0}, kPlayer);
    frames(w, 30);
    const float y0 = u.position().y;
    EXPECT_NEAR(y0, 0.0f, 0.01f);
    for (int i = 0; i < 300; ++i) {
        w.runFrame();
        ASSERT_TRUE(u.get<Body>()->grounded()) << "frame " << i;
        ASSERT_NEAR(u.position().y, y0, 1e-4f) << "frame " << i;
    }
}

TEST(Physics, ALaunchedBodyRisesFallsAndLandsWithoutTunnelling) {
    World w;
    // A thin floor: a fall at speed must not pass through it.
    ground(w, {0, -0.05f, 0}, {100, 0.1f, 100});
    // The floor's top is still at y = 0, so the landing height is the same as on the thick ground.
    Object& u = unit(w, {0, 0, 0}, kEnemy);
    frames(w, 10);
    Body& b = *u.get<Body>();
    b.velocity = {3.0f, 8.0f, 0.0f};
    float top = 0.0f;
    bool landed = false;
    for (int i = 0; i < 240 && !landed; ++i) {
        w.runFrame();
        top = std::max(top, u.position().y);
        // The first frames do not count as a landing, because the body starts on the floor and may
        // still be reported as grounded just after the launch.
        landed = b.grounded() && i > 5;
    }
    EXPECT_GT(top, 2.5f);
    EXPECT_TRUE(landed);
    EXPECT_NEAR(u.position().y, 0.0f, 0.01f);
    EXPECT_GT(u.position().x, 1.0f);

    // Straight down at knockdown-and-worse speed.
    u.setPosition({0, 5, 0});
    // At 60 units a second a physics step of 0.02 s covers 1.2 units, twelve times the floor's
    // thickness, so checking only the end position of a step could miss the floor entirely.
    b.velocity = {0, -60.0f, 0};
    frames(w, 30);
    EXPECT_NEAR(u.position().y, 0.0f, 0.01f);
}

TEST(Physics, AWallStopsAUnit) {
    World w;
    ground(w);
    Object& wall = w.create("wall");
    wall.setLayer(kEnv);
    wall.setPosition({2, 1, 0});
    wall.add<BoxCollider>().size = {0.2f, 2, 10};
    Object& u = unit(w, {0, 0, 0}, kPlayer);
    for (int i = 0; i < 120; ++i) {
        // Set again before each frame so that the unit keeps pressing on the wall, even if the
        // contact takes its speed away.
        u.get<Body>()->velocity.x = 20.0f;
        w.runFrame();
    }
    // The wall's near face is at 2 - 0.1 = 1.9 and the capsule's radius is 0.4, so the unit should
    // stop near x = 1.5. The limit of 1.51 leaves 0.01 of slack.
    EXPECT_LT(u.position().x, 1.9f - 0.39f);
}

TEST(Physics, BoxQueryHonoursTheMaskAndFindsEachColliderInOrder) {
    World w;
    ground(w);
    Object& a = unit(w, {0, 0, 0}, kEnemy);
    Object& b = w.create("crate");
    b.setLayer(Physics::layer("DestroyableObject"));
    // Two colliders on one object: the query must report both, not the object once.
    b.add<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    b.add<BoxCollider>().center = {0, 0.2f, 0};
    unit(w, {10, 0, 0}, kEnemy); // out of reach
    w.runFrame();
    // The second argument holds half extents, so the box spans y = 0 to 2 and reaches the first
    // crate collider, whose top is at 0.25.
    auto hits = w.physics().overlapBox({0, 1, 0}, {1, 1, 1}, Physics::mask({"Enemy"}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->object(), &a);
    // The unit comes first because it was created before the crate.
    hits = w.physics().overlapBox({0, 1, 0}, {1, 1, 1}, Physics::mask({"Enemy", "DestroyableObject"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(&hits[1]->object(), &b);
    EXPECT_EQ(&hits[2]->object(), &b);
    EXPECT_NE(hits[1], hits[2]);
    // No frame runs before the next query, so deactivating must take the crate's colliders out at
    // once. The ground still counts, though its top only touches the bottom of the box at y = 0.
    b.setActive(false);
    EXPECT_EQ(w.physics().overlapBox({0, 1, 0}, {1, 1, 1}, kAllLayers).size(), 2u); // unit and ground
}

TEST(Physics, RayFindsTheNearestOnTheMask) {
    World w;
    ground(w);
    unit(w, {0, 0, 0}, kEnemy);
    w.runFrame();
    // The unit stands in the ray's way, but its layer is not in the mask, so the ray goes on to
    // the ground 3 units down.
    auto hit = w.physics().ray({0, 3, 0}, {0, -1, 0}, 10, Physics::mask({"Environment"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
    EXPECT_FALSE(w.physics().ray({0, 3, 0}, {0, -1, 0}, 2.5f, Physics::mask({"Environment"})));
    hit = w.physics().ray({0, 3, 0}, {0, -1, 0}, 10, kAllLayers);
    ASSERT_TRUE(hit);
    // With every layer allowed, the capsule's top at 1.8 is nearer than the ground: 3 - 1.8 = 1.2.
    EXPECT_NEAR(hit->distance, 3.0f - 1.8f, 1e-3f);
}

namespace {
// The clip events a listener answers.
inline constexpr Message kHit{"Hit"};
inline constexpr Message kDone{"Done"};

// Notes each clip event with the number of the frame it arrived in, so a test can check the exact
// timing and not only the order.
class Listener : public Component {
public:
    std::vector<std::pair<std::string, std::uint64_t>> heard;
    void Hit() { heard.emplace_back("Hit", clock().frame()); }
    void Done() { heard.emplace_back("Done", clock().frame()); }
    const MethodTable* methods() const override {
        static const MethodTable t =
            Methods<Listener>().handle(kHit, &Listener::Hit).handle(kDone, &Listener::Done).build();
        return &t;
    }
};

// Punch lasts 0.5 s and then gives way to Idle. Its Done event sits at the very end of the clip,
// so it must still fire in the frame that leaves the state.
std::shared_ptr<AnimGraph> attackGraph() {
    auto g = std::make_shared<AnimGraph>();
    g->entry = "Idle";
    g->states.push_back({"Idle", 1.0f, 1.0f, true, "", {}, {}});
    g->states.push_back({"Punch", 0.5f, 1.0f, false, "Idle", {{0.2f, kHit}, {0.5f, kDone}}, {}});
    g->transitions.push_back({"", "Punch", "Punch1", "", true});
    return g;
}
} // namespace

TEST(Animator, EventsFireAtTheirTimesAndHoldAtTimeScaleZero) {
    World w;
    Object& o = w.create("anim");
    auto& a = o.add<Animator>();
    a.graph = attackGraph();
    auto& l = o.add<Listener>();
    w.runFrame();
    // The number of the coming frame, in which the trigger is taken up.
    const std::uint64_t start = w.clock().frame() + 1;
    a.setTrigger("Punch1");
    w.runFrame(); // enters the clip and plays its first frame
    frames(w, 11);
    ASSERT_EQ(l.heard.size(), 1u);
    EXPECT_EQ(l.heard[0].first, "Hit");
    EXPECT_EQ(l.heard[0].second, start + 11); // 0.2 s = 12 frames, counting the first
    // The clip stands at 0.2 s here. A hundred frames at scale zero must neither advance it nor
    // fire Hit a second time.
    w.setTimeScale(0.0f);
    frames(w, 100);
    EXPECT_EQ(l.heard.size(), 1u);
    EXPECT_EQ(a.state(), "Punch");
    w.setTimeScale(0.5f);
    // Each frame now adds 1/120 s, so 36 frames bring the clip from 0.2 s to its end at 0.5 s.
    frames(w, 36); // 0.3 s of clip at half speed
    ASSERT_EQ(l.heard.size(), 2u);
    EXPECT_EQ(l.heard[1].first, "Done");
    EXPECT_EQ(a.state(), "Idle");
}

TEST(Ui, ATapDownAndUpBetweenTwoFramesStillPresses) {
    World w;
    Object& canvas = w.create("canvas");
    canvas.add<Canvas>();
    Object& target = w.create("target");
    auto& p = target.add<Probe>();
    Object& bo = w.create("button", &canvas);
    bo.add<Widget>().place({0.5f, 0.5f}, {0, 0}, {200, 100});
    bo.add<Button>().bind(&p, "Ping");
    w.runFrame();

    // A mouse click often arrives as its down and its up in one batch of events.
    w.input().touchBegin(1, {640, 360});
    // The end is held back: the touch still reads as Began until a frame has seen it, and only the
    // next frame sees Ended. Without this the button would never notice the tap.
    w.input().touchEnd(1);
    ASSERT_NE(w.input().touch(1), nullptr);
    EXPECT_EQ(w.input().touch(1)->phase, TouchPhase::Began);
    w.runFrame();
    ASSERT_NE(w.input().touch(1), nullptr);
    EXPECT_EQ(w.input().touch(1)->phase, TouchPhase::Ended);
    w.runFrame();
    EXPECT_EQ(p.calls, 1);
    EXPECT_EQ(w.input().touch(1), nullptr);
    // The same quick tap off the button presses nothing.
    w.input().touchBegin(1, {10, 10});
    w.input().touchEnd(1);
    w.runFrame();
    w.runFrame();
    EXPECT_EQ(p.calls, 1);
}

TEST(Ui, HiddenOrCoveredButtonsTakeNoTouch) {
    World w;
    Object& canvas = w.create("canvas");
    canvas.add<Canvas>();
    Object& target = w.create("target");
    auto& p = target.add<Probe>();
    Object& bo = w.create("button", &canvas);
    bo.add<Widget>().place({0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& b = bo.add<Button>();
    b.bind(&p, "Ping");
    w.runFrame();

    // Down and up each get a frame of their own, so the press has been handled by the time this
    // returns.
    auto tap = [&](Vec2 at) {
        w.input().touchBegin(1, at);
        w.runFrame();
        w.input().touchEnd(1);
        w.runFrame();
    };
    // Shows that the button works at this spot, so that the later taps there fail only for the
    // reason being tested.
    tap({640, 360});
    EXPECT_EQ(p.calls, 1);
    tap({10, 10});
    EXPECT_EQ(p.calls, 1);
    b.interactable = false;
    tap({640, 360});
    EXPECT_EQ(p.calls, 1);
    b.interactable = true;
    bo.setActive(false);
    tap({640, 360});
    // The search by bound method passes over inactive buttons as well.
    EXPECT_EQ(w.ui().findButton("Ping", std::nullopt), nullptr);
    EXPECT_EQ(p.calls, 1);
    bo.setActive(true);
    // A panel in front swallows the touch.
    Object& panel = w.create("panel", &canvas);
    // Created after the button on the same canvas and stretched over it, so it lies in front.
    panel.add<Widget>().stretch();
    panel.add<Image>();
    tap({640, 360});
    EXPECT_EQ(p.calls, 1);
    panel.setActive(false);
    tap({640, 360});
    EXPECT_EQ(p.calls, 2);
}

TEST(Ui, FillAmountClamps) {
    World w;
    auto& img = w.create("img").add<Image>();
    // NaN needs care of its own: it compares false with both bounds, so a plain clamp would let it
    // through.
    for (auto [in, out] : {std::pair{-1.0f, 0.0f}, {0.25f, 0.25f}, {7.0f, 1.0f}, {NAN, 0.0f}}) {
        img.setFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out);
    }
}

TEST(Platform, OnlyPlainWebAddressesAreOpened) {
    World w;
    w.log().clear();
    std::vector<std::string> opened;
    // Records the address instead of opening anything, and reports success.
    w.setAddressOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    EXPECT_TRUE(w.openAddress("https://example.org/policy"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/a b", "http://",
                            "https://x.org/\"; rm -rf ~", "ftp://x.org"}) {
        // A refused address must give false, leave the opener uncalled and add one line to the
        // log; the checks below cover the last two.
        EXPECT_FALSE(w.openAddress(bad)) << bad;
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/policy"});
    EXPECT_EQ(w.log().count("open address: refused"), 6u);
}

TEST(Audio, SourcesPlayMuteAndPauseThroughTheBackend) {
    World w;
    auto& src = w.create("music").add<AudioSource>();
    src.clip = "theme";
    src.loop = true;
    src.playOnStart = true;
    w.runFrame();
    ASSERT_NE(w.audio().recording(), nullptr);
    EXPECT_EQ(w.audio().recording()->count("theme"), 1u);
    EXPECT_TRUE(src.playing());
    src.setMute(true);
    // A muted source still starts its clip: the backend records the play, marked as muted.
    src.play();
    EXPECT_TRUE(w.audio().recording()->played().back().muted);
    w.audio().setPaused(true);
    EXPECT_TRUE(w.audio().paused());
}

TEST(Ui, TheFocusMovesBetweenReachableButtonsAndPressesThem) {
    World w;
    Object& canvas = w.create("canvas");
    canvas.add<Canvas>();
    auto& target = w.create("target").add<Probe>();
    // Each button sends its own name through Echo, so the recorded text tells which one was
    // pressed.
    auto button = [&](const char* name, Vec2 at) -> Button& {
        Object& o = w.create(name, &canvas);
        o.add<Widget>().place({0.0f, 0.0f}, at, {100, 50});
        auto& b = o.add<Button>();
        b.bind(&target, "Echo", std::string(name));
        return b;
    };
    Button& top = button("top", {200, 100});
    Button& below = button("below", {200, 300});
    Button& right = button("right", {600, 100});
    Object& cover = w.create("cover", &canvas);
    cover.add<Widget>().place({0.0f, 0.0f}, {600, 100}, {300, 200});
    cover.add<Image>();
    w.runFrame();
    // The covered button is out of reach.
    EXPECT_EQ(w.ui().reachableButtons().size(), 2u);
    // With no focus yet, the first move only places it on the top-left button, whatever the
    // direction. Later moves go from there, with positive y pointing down.
    w.ui().moveFocus({0, 1});
    EXPECT_EQ(w.ui().focused(), &top);
    w.ui().moveFocus({1, 0});
    EXPECT_EQ(w.ui().focused(), &top); // nothing reachable to the right
    w.ui().moveFocus({0, 1});
    EXPECT_EQ(w.ui().focused(), &below);
    std::vector<std::string> heard;
    // Attached only now, so the list starts empty just before the press. The probe also writes its
    // frame steps there, hence the filter on the Echo prefix below.
    target.events = &heard;
    w.ui().pressFocused();
    w.runFrame();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "p:Echo below"), heard.end());
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const std::string& e) { return e.starts_with("p:Echo"); }),
              1);
    cover.setActive(false);
    // No frame has run since the cover was hidden, so the move itself must find the button on the
    // right reachable again.
    w.ui().moveFocus({0, -1});
    w.ui().moveFocus({1, 0});
    EXPECT_EQ(w.ui().focused(), &right);
}

TEST(Ui, TheFocusFirstTakesTheScreensOwnButtonWhereThereIsOne) {
    World w;
    Object& canvas = w.create("canvas");
    canvas.add<Canvas>();
    auto button = [&](const char* name, Vec2 at) -> Button& {
        Object& o = w.create(name, &canvas);
        o.add<Widget>().place({0.0f, 0.0f}, at, {100, 50});
        return o.add<Button>();
    };
    button("corner", {100, 100});
    Button& play = button("play", {600, 600});
    // Takes precedence over the corner button, which would otherwise get the first focus by
    // position.
    play.preferredFocus = true;
    w.runFrame();
    w.ui().pressFocused(); // the first press only shows where the focus is
    EXPECT_EQ(w.ui().focused(), &play);
    // Out of reach, it gives the first focus back to the top-left rule.
    play.object().setActive(false);
    w.runFrame();
    w.ui().moveFocus({0, 1});
    EXPECT_EQ(w.ui().focused()->object().name(), "corner");
}
