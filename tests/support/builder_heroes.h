// Test-game builder: hero definitions (".dt0", 636-byte records) and
// attacks (".dt6" words 0..39 and "attack.bin" words 40 on).
#pragma once

#include <string>

#include "gamebuilder.h"
#include "gamedata/heroes.h"

// Record `id` of ".dt0", every field at its word; the name and list-name
// counts can be given apart from the texts to make lying records.
void setherorecord(GameBuilder& game, int id, const HeroDef& hero, int namelength = -1);

// Word `word` of attack `id` as the joined array numbers it: words 0..39 go
// to ".dt6", the rest to "attack.bin" records of `binbytes` bytes.
void setattackword(GameBuilder& game, int id, int word, int value, size_t binbytes = 162);
// The attack's name (unpacked: length word 24, characters from word 26).
void setattackname(GameBuilder& game, int id, const std::string& name, int storedlength = -1);
// A packed caption: length word at `lengthword` (37 or 73), then two
// characters per word (the ".dt6"/"attack.bin" split is followed).
void setattacktext(GameBuilder& game, int id, int lengthword, const std::string& text,
                   int storedlength = -1, size_t binbytes = 162);
