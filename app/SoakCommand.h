#pragma once
// `tenpin soak --window --games N`: the game as `tenpin play` runs it (the window and its GL,
// the sound device, the desktop ads SDK's thread, the connectivity probe, the real-time loop),
// played by a script through the window's own pointer path: it taps the menu's game buttons
// (single and matched games in turn), swipes whenever the ball waits for the player, closes the
// ads and goes back to the menu after each game. A loopback server answers the probe. Ends with
//   RESULT games= stuck= gl_objects_start= gl_objects_end= rss_start_kb= rss_end_kb=
//          rss_slope_kb_per_game=
// the GL objects counted at the menu before the first game and after the last (each time once
// the menu has been up for 400 frames, so the renderer has released what it no longer draws),
// the slope a least-squares fit of the resident memory at each game's end, from the first
// game's on. Exits 1 when a game did not finish, the script found nothing to do for 15 minutes
// or SIGINT or SIGTERM stopped it early (it still reports the games played).
#include <iosfwd>
#include <string>
#include <vector>

namespace tenpin::app {

int runSoak(const std::vector<std::string>& args, std::ostream& out);

// The least-squares slope of `values` against their index (0 for fewer than two).
double leastSquaresSlope(const std::vector<double>& values);

}  // namespace tenpin::app
