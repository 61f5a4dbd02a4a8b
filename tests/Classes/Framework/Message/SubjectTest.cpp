/*
 * Checks how a Subject delivers notifications to the observers registered under an id. Each Named
 * observer writes its name to the fixture's journal, so a test publishes once and compares the
 * names that arrived. heard() does this for one id and sorts the result, which keeps the tests
 * independent of delivery order. Observers can also run a react callback from inside the
 * notification, and the last two tests use it to change the registrations while a publication is
 * still running.
 */
#include "Framework/Message/Subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Appends its name to a shared journal on every notification.
class Named : public Observer {
public:
    Named(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    void onNotify(int id, Payload data) override {
        _journal.push_back(_name);
        lastId = id;
        last = data;
        // Runs after the name is recorded, so a callback that removes this observer can't hide
        // that it was called.
        if (react) react();
    }
    int lastId = -1;
    Payload last;
    std::function<void()> react;

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

class SubjectTest : public ::testing::Test {
protected:
    std::unique_ptr<Subject> subject = Subject::create();
    std::vector<std::string> journal;
    std::shared_ptr<Named> make(const std::string& name) { return std::make_shared<Named>(name, journal); }

    /// Who heard one publication of `id`, in any order.
    std::vector<std::string> heard(int id) {
        // Old entries must go first, because direct notify() calls write to the same journal.
        journal.clear();
        subject->notify(id, 0, {});
        std::sort(journal.begin(), journal.end());
        return journal;
    }
};

TEST_F(SubjectTest, PublishesOnlyToTheObserversOfTheId) {
    auto a = make("a");
    subject->addObserver(1, a);
    EXPECT_TRUE(heard(2).empty()) << "an id without an entry calls nobody";
    const Payload data = intPayload(5);
    subject->notify(1, 40, data);
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    EXPECT_EQ(a->lastId, 40);
    EXPECT_EQ(a->last, data);
}

TEST_F(SubjectTest, SecondObserverDoesNotDisplaceTheFirstAndDuplicatesCountOnce) {
    auto a = make("a");
    auto b = make("b");
    subject->addObserver(1, a);
    subject->addObserver(1, b);
    subject->addObserver(1, a);
    subject->addObserver(2, a);
    // If the second registration of a under id 1 counted, this would be a, a, b.
    EXPECT_EQ(heard(1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(heard(2), (std::vector<std::string>{"a"}));
}

TEST_F(SubjectTest, RemovingAnObserverDropsOnlyThatObserver) {
    auto a = make("a");
    auto b = make("b");
    auto stranger = make("stranger");
    subject->addObserver(1, a);
    subject->addObserver(1, b);
    subject->addObserver(2, a);

    subject->removeObserver(1, stranger);
    subject->removeObserver(3, a);
    EXPECT_EQ(heard(1), (std::vector<std::string>{"a", "b"})) << "removing someone not registered changes nothing";

    subject->removeObserver(1, a);
    EXPECT_EQ(heard(1), (std::vector<std::string>{"b"}));
    EXPECT_EQ(heard(2), (std::vector<std::string>{"a"})) << "other ids keep the observer";

    subject->removeObserver(1, b);
    EXPECT_TRUE(heard(1).empty());
    subject->addObserver(1, b);
    EXPECT_EQ(heard(1), (std::vector<std::string>{"b"})) << "an emptied id can be registered again";
}

TEST_F(SubjectTest, ChangesDuringAPublicationWaitForTheNextOne) {
    auto a = make("a");
    auto b = make("b");
    auto late = make("late");
    // Whoever hears first removes both and registers a newcomer.
    const auto reshuffle = [&] {
        subject->removeObserver(1, a);
        subject->removeObserver(1, b);
        subject->addObserver(1, late);
    };
    a->react = reshuffle;
    b->react = reshuffle;
    subject->addObserver(1, a);
    subject->addObserver(1, b);
    EXPECT_EQ(heard(1), (std::vector<std::string>{"a", "b"}));
    // Both a and b ran reshuffle in the first round, so late was registered twice and the second
    // pair of removals found nobody. It is still heard once.
    EXPECT_EQ(heard(1), (std::vector<std::string>{"late"}));
}

TEST_F(SubjectTest, AnObserverThatUnregistersItselfLivesUntilThePublicationEnds) {
    std::weak_ptr<Named> watch;
    bool aliveAfterRemoval = false;
    {
        auto self = make("self");
        watch = self;
        // Goes through the weak pointer, because a callback that held self by value would keep the
        // observer alive through its own member and watch would never expire. The share from
        // lock() ends with the removal statement, so the flag shows what the running publication
        // itself keeps alive.
        self->react = [&] {
            subject->removeObserver(1, watch.lock());
            aliveAfterRemoval = !watch.expired();
        };
        subject->addObserver(1, self);
    }
    subject->notify(1, 0, {});
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(watch.expired()) << "the registry held the last share";
}

}  // namespace
