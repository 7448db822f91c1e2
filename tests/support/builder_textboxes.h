// Test-game builder: text boxes, the records of the ".say" lump (400 bytes
// in old games, 412 now), written byte by byte from the layout.
#pragma once

#include "gamebuilder.h"
#include "gamedata/textboxes.h"

// Record `n`: lines at 38k, the 21 code words at the odd bytes 305 + 2i,
// the flag byte 348, the choices at 349 and 367 with their tags, and the
// words 192..205 (those past the record size are left out).
void settextboxrecord(GameBuilder& game, int n, const TextBox& box, size_t recordbytes = 412);
