#pragma once

#include <memory>

namespace stage {

class Clock;
class MainThreadQueue;

/// The main thread's frame clock and function queue, on their own so that code that needs time
/// and the queue (the game's timer, the model) does not need the engine. `Engine::clock()` and
/// `Engine::mainThreadQueue()` are these two.
class MainThread {
public:
    /// The platform's clock; the steady clock until one is installed.
    static Clock& clock();
    static MainThreadQueue& queue();

private:
    friend class Engine;
    /// `Engine::install` and `uninstall` only; null puts a fresh steady clock in place.
    static void setClock(std::unique_ptr<Clock> clock);
};

}  // namespace stage
