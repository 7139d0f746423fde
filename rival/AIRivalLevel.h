#pragma once
// One skill level of the AI rival.
namespace tenpin {

struct AIRivalLevel {};

}  // namespace tenpin
