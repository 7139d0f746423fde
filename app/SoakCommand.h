#pragma once
// `tenpin soak --window --games N`: the game as `tenpin play` runs it (the window and its GL,
// the sound device, the desktop ads SDK's thread, the connectivity probe, the real-time loop),
// played by a script through the window's own pointer path: it taps the menu's game buttons
// (single and matched games in turn), swipes whenever the ball waits for the player, closes the
// ads and goes back to the menu after each game. Unless --no-extras, it also does what a player
// does besides throwing: taps the replay button after half of its throws (a seeded draw) and now
// and then taps the lane off every button (which hurries the pinsetter and skips a replay). A
// loopback server answers the probe. Ends with
//   RESULT games= stuck= throws= ads_closed= replays= lane_taps= gl_objects_start=
//          gl_objects_end= rss_start_kb= rss_end_kb= rss_slope_kb_per_game=
//          rss_untrimmed_slope_kb_per_game= heap_slope_kb_per_game=
//          outside_heap_slope_kb_per_game=
// the GL objects counted at the menu before the first game and after the last (each time once
// the menu has been up for 400 frames, so the renderer has released what it no longer draws),
// the slopes least-squares fits of readings at each game's end, from the first game's on: the
// resident memory after malloc_trim(0) has given back the free pages malloc keeps (and just
// before it, untrimmed), the bytes malloc has handed out and not had back (ours and the GL
// driver's), and the resident memory outside those (code, the driver's own mappings). Exits 1
// when a game did not finish, the script found nothing to do for 15 minutes or SIGINT or SIGTERM
// stopped it early (it still reports the games played).
#include <iosfwd>
#include <string>
#include <vector>

namespace tenpin::app {

int runSoak(const std::vector<std::string>& args, std::ostream& out);

// The least-squares slope of `values` against their index (0 for fewer than two).
double leastSquaresSlope(const std::vector<double>& values);

}  // namespace tenpin::app
