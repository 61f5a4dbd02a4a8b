/*
 * Exercises reference counting together with the pool that frees unowned objects at the end of a
 * frame. A Probe starts with one reference that the pool will release, and its destructor appends
 * its name to a journal, so the tests read lifetimes from the moment and order of the entries.
 */
#include "Stage/base/Ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Stage/base/AutoreleasePool.h"
#include "Stage/base/RefPtr.h"

namespace {

// An engine object that writes its name to a journal when it is freed.
class Probe : public stage::Ref {
public:
    // The private constructor makes this the only way to get a Probe, so each one begins with its
    // single reference owed to the pool.
    static Probe* create(std::string name, std::vector<std::string>& journal) {
        auto* probe = new Probe(std::move(name), journal);
        probe->autorelease();
        return probe;
    }
    ~Probe() override {
        // The name goes in before the hook runs, so a parent is listed ahead of whatever its hook
        // causes to be freed.
        _journal.push_back(_name);
        if (onDestroy) onDestroy();
    }
    std::function<void()> onDestroy;

private:
    Probe(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    std::string _name;
    std::vector<std::string>& _journal;
};

class RefTest : public ::testing::Test {
protected:
    // The pool is shared by the whole process and probes hold `freed` by reference, so leftovers
    // must be drained while the vector still exists.
    void TearDown() override { pool().drain(); }
    static stage::AutoreleasePool& pool() { return stage::AutoreleasePool::instance(); }
    std::vector<std::string> freed;
};

TEST_F(RefTest, CreatedObjectIsUnownedAndFreedAtTheDrain) {
    Probe* probe = Probe::create("a", freed);
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_TRUE(pool().contains(probe));
    EXPECT_TRUE(freed.empty()) << "usable until the end of the frame";
    pool().drain();
    EXPECT_EQ(freed, std::vector<std::string>{"a"});
    EXPECT_EQ(pool().size(), 0u);
}

TEST_F(RefTest, RetainedObjectOutlivesTheDrainUntilItsLastRelease) {
    Probe* probe = Probe::create("a", freed);
    probe->retain();
    pool().drain();
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->retain();
    probe->release();
    EXPECT_TRUE(freed.empty());
    probe->release();
    EXPECT_EQ(freed, std::vector<std::string>{"a"}) << "the last release frees at once";
}

TEST_F(RefTest, RefPtrHoldsOneReferenceForItsLifetime) {
    stage::RefPtr<Probe> held(Probe::create("a", freed));
    EXPECT_EQ(held->getReferenceCount(), 2u);
    pool().drain();
    EXPECT_TRUE(freed.empty());
    {
        stage::RefPtr<Probe> copy = held;
        // After the drain `held` owns one reference and `copy` adds a second. Moving hands that
        // one over, so the count stays at 2 until the block ends.
        EXPECT_EQ(held->getReferenceCount(), 2u);
        stage::RefPtr<Probe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(held->getReferenceCount(), 2u);
    }
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(freed, std::vector<std::string>{"a"});
}

TEST_F(RefTest, DestructorThatAutoreleasesDuringTheDrainIsFreedInTheSameDrain) {
    Probe* parent = Probe::create("parent", freed);
    Probe* child = Probe::create("child", freed);
    child->retain();  // the parent's reference, which it gives up lazily when it dies
    // The child then has two references, the pool's and the parent's. For it to die here, the
    // drain must also work through entries added while it runs.
    parent->onDestroy = [child] { child->autorelease(); };

    pool().drain();
    EXPECT_EQ(freed, (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(pool().size(), 0u);
}

}  // namespace
