#include "menus/fieldattacks.h"

// Stand-in: field attacks are resolved by the battle's attack resolution,
// which the player does not have yet. Until then no attack affects anyone
// outside battle, and callers see "nobody affected".
int applyfieldattack(int, int&, int, Party&, int) { return 0; }
