// The heroes of script commands by rank: walker 0..3 of the caterpillar,
// who stands on trail point rank x 5.
#pragma once
#include <cstddef>

#include "world/gamestate.h"

inline bool validrank(int rank) { return rank >= 0 && rank < activeslots; }
// The trail point of a valid rank.
inline TrailPoint& rankpoint(int rank) { return trail[static_cast<size_t>(rank * membertrailgap)]; }
// The walker of a valid rank.
inline Walker& rankwalker(int rank) { return walkers[static_cast<size_t>(rank)]; }
