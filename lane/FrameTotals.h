#pragma once
// The score sheet's frame totals from its throw slots, without the sheet. Slots hold one throw
// each, two to a frame: a strike in frames 1 to 9 fills its frame with 10 and the placeholder -1;
// the tenth frame has up to three slots (18, 19 and the bonus 20).
#include <vector>

namespace tenpin {

// The running totals a throw completes. `slots` are the player's slots with the throw in,
// `totals` the running totals written so far, `frame` (1 to 10) the first frame without one, and
// `openTenth` says the throw was the second ball of an open tenth frame, the game's last. Returns
// the totals to append: none while the frame waits for balls, the frame's own, or the frame's and
// the next one's when the throw completes both (an open frame after a strike or a spare).
std::vector<int> completedTotals(const std::vector<int>& slots, const std::vector<int>& totals,
                                 int frame, bool openTenth);

// The running totals of `slots` as the sheet shows them once every throw of them is in, one
// throw at a time: an unfinished game has totals for the frames its throws complete.
std::vector<int> frameTotals(const std::vector<int>& slots);

}  // namespace tenpin
