#include "menus/fieldattacks.h"

// Stand-in: a field attack affects nobody (0) until the battle's attack resolution is built
int applyfieldattack(int, int&, int, Party&, int) { return 0; }
