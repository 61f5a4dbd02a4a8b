/*
 * Keeps one shared entry per target, in scheduling order, and walks a copy of the list each frame.
 * Since list and copy share the entries, a flag set during the walk is seen by it, and a removed
 * entry lives until the walk ends.
 */
#include "Stage/core/Scheduler.h"

#include <algorithm>

namespace stage {
namespace {
// An interval equal to the frame interval must fire every frame, although 1/60 s as a float and the
// gathered frame times differ in the last bits.
constexpr float kIntervalTolerance = 1e-4f;
}  // namespace

std::vector<std::shared_ptr<Scheduler::Entry>>::const_iterator Scheduler::find(const void* target) const {
    return std::find_if(_entries.begin(), _entries.end(), [target](const auto& e) { return e->target == target; });
}

void Scheduler::schedule(const void* target, Update update, float interval, bool paused) {
    // A replaced update loses its place: the new entry goes to the end with no time gathered.
    unschedule(target);
    _entries.push_back(std::make_shared<Entry>(Entry{target, std::move(update), interval, 0.0f, paused}));
}

void Scheduler::unschedule(const void* target) {
    auto it = find(target);
    if (it == _entries.end()) return;
    (*it)->cancelled = true;
    _entries.erase(it);
}

bool Scheduler::isScheduled(const void* target) const { return find(target) != _entries.end(); }

void Scheduler::setPaused(const void* target, bool paused) {
    auto it = find(target);
    if (it != _entries.end()) (*it)->paused = paused;
}

void Scheduler::update(float dt) {
    const auto snapshot = _entries;
    for (const auto& entry : snapshot) {
        if (entry->cancelled || entry->paused) continue;
        if (entry->interval <= 0.0f) {
            entry->update(dt);
            continue;
        }
        entry->elapsed += dt;
        // With an interval of 0.5 the update is due from 0.49995 gathered.
        if (entry->elapsed + entry->interval * kIntervalTolerance >= entry->interval) {
            const float gathered = entry->elapsed;
            // Cleared before the call, and the surplus is not carried over: with an interval of
            // 0.5 and frames of 0.2, the third frame passes 0.6 and counting restarts from 0.
            entry->elapsed = 0.0f;
            entry->update(gathered);
        }
    }
}

}  // namespace stage
