/*
 * Keeps a set of observers per event id, so publishing is a map lookup followed by a walk over a
 * copy of the set.
 */
#include "Framework/Message/Subject.h"

#include <cassert>

std::unique_ptr<Subject> g_observers;

std::unique_ptr<Subject> Subject::create() { return std::unique_ptr<Subject>(new Subject()); }

void Subject::addObserver(int id, std::shared_ptr<Observer> observer) {
    assert(observer && "Subject::addObserver needs an observer");
    _observers[id].insert(std::move(observer));
}

void Subject::removeObserver(int id, const std::shared_ptr<Observer>& observer) {
    const auto entry = _observers.find(id);
    if (entry == _observers.end()) return;
    entry->second.erase(observer);
    // Dropping the emptied set keeps ids without observers out of the map.
    if (entry->second.empty()) _observers.erase(entry);
}

void Subject::notify(int event, int id, const Payload& data) const {
    const auto entry = _observers.find(event);
    if (entry == _observers.end()) return;
    // An observer that unregisters itself here may erase the whole map entry, which would
    // invalidate a loop over `entry->second`.
    const auto snapshot = entry->second;
    for (const auto& observer : snapshot) observer->onNotify(id, data);
}
