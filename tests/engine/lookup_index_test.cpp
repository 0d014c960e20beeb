#include "engine/world.hpp"
#include "probe.hpp"

#include <gtest/gtest.h>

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
