// The hero battle menus: one tick of input for the open hero's main menu,
// spell list or item menu, and opening a spell list.
#pragma once

#include "battle/battlerecords.h"

void heromainmenu(Battle& b);
void spellmenu(Battle& b);
void itemmenu(Battle& b);
// Fills the shown spell list from list `list` of hero slot `hero`.
void openspelllist(Battle& b, int hero, int list);
