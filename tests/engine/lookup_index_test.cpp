#include "engine/world.hpp"
#include "probe.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using eng::Object;
using eng::World;

namespace {
class Other : public eng::Component {};
// A component that is a Probe too: found by get<Probe> as well as get<Special>.
class Special : public Probe {};
} // namespace

// What get<T> keeps is dropped when a component is added: the first in order wins again.
TEST(LookUpIndex, AnAddedComponentIsFoundByTypeOnItsObjectAndInTheWorld) {
    World w;
    Object& old = w.create("old");
    Object& young = w.create("young");
    young.add<Probe>();
    EXPECT_EQ(old.get<Probe>(), nullptr);
    EXPECT_EQ(&w.findOfType<Probe>()->object(), &young);
    // Added later to the older object: it now comes first, by creation of the objects.
    old.add<Other>();
    auto& s = old.add<Special>();
    EXPECT_EQ(old.get<Probe>(), &s);
    EXPECT_EQ(old.get<Special>(), &s);
    EXPECT_NE(old.get<Other>(), nullptr);
    EXPECT_EQ(w.findOfType<Probe>(), &s);
    const auto all = w.findAllOfType<Probe>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(&all[0]->object(), &old);
    EXPECT_EQ(&all[1]->object(), &young);
    // A second Probe on the same object comes after the first.
    auto& second = old.add<Probe>();
    EXPECT_EQ(old.get<Probe>(), &s);
    ASSERT_EQ(w.findAllOfType<Probe>().size(), 3u);
    EXPECT_EQ(w.findAllOfType<Probe>()[1], &second);
}

TEST(LookUpIndex, RenamedRetaggedAndDestroyedObjectsAreFoundAsTheyAreNow) {
    World w;
    Object& a = w.create("a");
    Object& b = w.create("b");
    Object& c = w.create("c");
    c.add<Probe>();
    b.setTag("Player");
    c.setTag("Player");
    EXPECT_EQ(w.findByTag("Player"), &b);
    b.setTag("Enemy");
    EXPECT_EQ(w.findByTag("Player"), &c);
    EXPECT_EQ(w.findByTag("Enemy"), &b);
    // The default tag is found too, in creation order.
    EXPECT_EQ(w.findByTag("Untagged"), &a);
    EXPECT_EQ(w.findAllByTag("Untagged").size(), 1u);
    a.setName("c");
    EXPECT_EQ(w.findByName("a"), nullptr);
    EXPECT_EQ(w.findByName("c"), &a);
    // An earlier object retagged goes before a later one with that tag.
    a.setTag("Player");
    ASSERT_EQ(w.findAllByTag("Player").size(), 2u);
    EXPECT_EQ(w.findAllByTag("Player")[0], &a);

    w.destroy(&a);
    // Marked: no longer found, even before the end of the frame.
    EXPECT_EQ(w.findByName("c"), &c);
    EXPECT_EQ(w.findByTag("Player"), &c);
    w.runFrame();
    w.destroy(&c);
    w.runFrame();
    EXPECT_EQ(w.findByName("c"), nullptr);
    EXPECT_EQ(w.findByTag("Player"), nullptr);
    EXPECT_EQ(w.findOfType<Probe>(), nullptr);
    // A new object in a freed slot is found under its own name only.
    Object& d = w.create("d");
    d.add<Probe>();
    EXPECT_EQ(w.findByName("d"), &d);
    EXPECT_EQ(w.findAnyByName("c"), nullptr);
    EXPECT_EQ(w.findOfType<Probe>()->object().name(), "d");
}

// A find's answer may be kept while the count of changes to what finds answer stands still: each
// change that can give a find another answer moves it; a move, which never does, leaves it.
TEST(LookUpIndex, EveryChangeThatCanChangeAFindMovesTheFindCount) {
    World w;
    Object& parent = w.create("parent");
    Object& child = w.create("child", &parent);
    Object& other = w.create("other");
    Object& shelf = w.create("shelf");
    shelf.setActive(false);
    child.setTag("Player");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"made", [&] { w.create("new"); }},
        {"made under a parent", [&] { w.create("new child", &parent); }},
        {"renamed", [&] { other.setName("renamed"); }},
        {"retagged", [&] { other.setTag("Enemy"); }},
        {"its parent deactivated", [&] { parent.setActive(false); }},
        {"its parent activated", [&] { parent.setActive(true); }},
        {"deactivated", [&] { child.setActive(false); }},
        {"activated", [&] { child.setActive(true); }},
        {"put under an inactive parent", [&] { child.setParent(&shelf); }},
        {"marked for destruction", [&] { w.destroy(&child); }},
    };
    // A keeper asked after each change gives what a fresh find gives.
    eng::KeptFind kept;
    EXPECT_EQ(kept.byTag(w, "Player"), &child);
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = w.findChanges();
        change();
        EXPECT_GT(w.findChanges(), before) << what;
        EXPECT_EQ(kept.byTag(w, "Player"), w.findByTag("Player")) << what;
    }
    const std::uint64_t before = w.findChanges();
    parent.setPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(w.findChanges(), before);
}
