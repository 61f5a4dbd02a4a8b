#pragma once

#include <string>

class BaseLayer;

/// The game's screens by id, for the screen manager: the logo, loading and game screens, the
/// message dialog and the two popups over the game. The manager knows only ids and layout files;
/// this is where an id becomes a class.
class GameScreens {
public:
    GameScreens() = delete;

    /// Registers `create` as the screen manager's factory. Called at start-up, before the first
    /// screen.
    static void install();
    /// A new screen of `id` from `layoutFile` (autoreleased), or nullptr when `id` is not one of
    /// the game's screens (one error line) or the layout does not load.
    static BaseLayer* create(int id, const std::string& layoutFile);
};
