// The parts of the demo game that show the built-in screens, one file each,
// so that each screen's content grows in its own file. demogame() adds them
// last, in this order; each raises the general data's last-record words it
// needs (never lowers them).
#pragma once

#include "gamebuilder.h"

// The title picture and the load menu (builder_demo_title.cpp).
void adddemotitle(GameBuilder& game);
// Items and spells used on the map (builder_demo_fielduse.cpp).
void adddemofielduse(GameBuilder& game);
// The shop and the inn (builder_demo_shop.cpp).
void adddemoshop(GameBuilder& game);
