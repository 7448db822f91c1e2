// The experience curve: how much experience a hero needs for each level.
#pragma once

// Experience needed to go from the level to the next.
int expneeded(int level);
