#pragma once

#include <map>
#include <memory>
#include <set>

#include "Framework/Message/Observer.h"

/// Observers by integer event id. Publishing an event hands an id and a payload to every observer
/// registered under it. Events in use: 1 a finished process's action (its id and payload), 2 a
/// delivered message of a queue without a receiver (the message's id and payload). Main thread
/// only.
class Subject {
public:
    static std::unique_ptr<Subject> create();

    /// Registers `observer` (not null) under `id` and keeps it alive; registering it twice changes
    /// nothing.
    void addObserver(int id, std::shared_ptr<Observer> observer);
    /// Unregisters only `observer` from `id`; the other observers of `id` stay.
    void removeObserver(int id, const std::shared_ptr<Observer>& observer);
    /// Calls `onNotify(id, data)` on every observer of `event`, in the order of their addresses.
    /// The set is copied first: observers added or removed meanwhile do not change this
    /// publication, and every observer of the copy stays alive until it ends.
    void notify(int event, int id, const Payload& data) const;

private:
    Subject() = default;

    std::map<int, std::set<std::shared_ptr<Observer>>> _observers;
};

/// The game's registry, created at start-up.
extern std::unique_ptr<Subject> g_observers;
