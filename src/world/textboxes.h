// The text box of the map screen: opening a box (its instead chain, the tags,
// sound, music, backdrop and menu it sets when shown), the text codes of its
// lines, its portrait, its slices, closing it and clearing the whole state.
#pragma once
#include <string>

#include "gamedata/textboxes.h"
#include "graphics/spritetypes.h"

// The most boxes an instead chain visits before it is stopped as a loop.
constexpr int kInsteadChainLimit = 64;
// Sprite type of portraits.
constexpr int kPortraitSpriteType = 8;

// Shows box n (through its instead chain); n is left holding the box shown,
// or the last box of the chain when an instead script ran instead.
void opentextbox(int& n);
// Expands the ${H#} ${P#} ${C#} ${V#} ${S#} codes, then cuts the text to maxlen (>= 1).
void expandtextcodes(std::string& text, int maxlen);
// The hero id / the party slot of the n-th filled slot of 0..3; -1 when none.
int rankheroid(int n);
int rankpartyslot(int n);
// Fills the pair with the box's portrait (released first); no sprite when none.
void loadtextboxportrait(const TextBox& box, SpriteGraphic& portrait);
// Builds the box's slice tree under the text box layer, replacing the old one.
void buildtextboxslices();
// The box leaves the screen: tags, walkabouts and NPC visibility refreshed,
// the sayer's facing restored, the portrait, slices and record released,
// and the press that closed it consumed.
void closetextbox();
// No box: the record reset, the portrait released and the slices deleted.
void cleartextbox();
