// Tag bits and tag conditions.
#pragma once

// A tag condition: 0 gives the default, 1 never, -1 always, n > 1 tag n is
// on, n < -1 tag -n is off; conditions beyond the tag array give the default.
// Result -1 (true) or 0.
int tagcheck(int condition, int defaultvalue);

// A set-or-clear tag value: t > 1 sets tag t, t < -1 clears tag -t, other
// values do nothing.
void settag(int t);
// Sets tag n on (value nonzero) or off.
void settag(int n, int value);
