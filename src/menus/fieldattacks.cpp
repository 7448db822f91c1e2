#include "menus/fieldattacks.h"

// Stand-in: a field attack affects nobody (0) until the field-attack screens are built
int applyfieldattack(int, int&, int, Party&, int) { return 0; }
