#pragma once
// The class-wide state of the game's components in one place: the game controller's flags, player
// list and throw, the sweeper's list, the menu controller's flags and root, the sound switches
// and track index, the probe's state and the ad manager's statics. A fresh process has them at
// these values; a process that builds the game scene more than once (the headless tools, the
// tests) puts them back before each build, or a game plays differently the second time.
//
// The player's numbers (DataController) are not part of it: they are the player's data, loaded
// from the preference store, and a series of games by one player carries them on.
namespace tenpin {

void resetGameStatics();

// Resets them when made and again when it goes: made before a runtime, it outlives the runtime's
// components, so their last calls cannot leave anything behind for the next game.
class GameStaticsScope {
  public:
    GameStaticsScope() { resetGameStatics(); }
    ~GameStaticsScope() { resetGameStatics(); }
    GameStaticsScope(const GameStaticsScope&) = delete;
    GameStaticsScope& operator=(const GameStaticsScope&) = delete;
};

}  // namespace tenpin
