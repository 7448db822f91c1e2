// The hero battle menus: one tick of input for the open hero's main menu,
// spell list or item menu, and opening a spell list.
#pragma once

#include "battle/battlerecords.h"

// The item menu shows its inventory slots in rows of 3, 9 rows at a time; a
// page key moves the cursor by those rows and one row more.
constexpr int kItemMenuColumns = 3;
constexpr int kItemMenuRows = 9;

void heromainmenu(Battle& b);
void spellmenu(Battle& b);
void itemmenu(Battle& b);
// Fills the shown spell list from list `list` of hero slot `hero`.
void openspelllist(Battle& b, int hero, int list);
