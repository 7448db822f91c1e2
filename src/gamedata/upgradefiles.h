// The stages of the upgrade that run on every opening, whatever the format
// version: lumps that newer versions added are created, stored records grow
// to the sizes this player writes, default menus and UI colours are supplied,
// and after the one-time fixes the record counts of the general data are
// checked against the lengths of the lumps and the general data is saved.
#pragma once
#include <string>

// Stages 1 to 13: "archinym.lmp", vehicles, record sizes, "attack.bin",
// song names, master palettes, record growth, the default menu, UI colour
// sets and the passcode form.
void upgradefilesandsizes();
// Stages 15 to 18: the sprite and record counts, the error display level,
// and the general data saved as a block of 1000 bytes.
void finishrecordcounts();

// Grows the records of a lump from the stored size of binsize id `id` to the
// current size, the new words 0. The new form is written whole beside the
// lump before it takes the lump's place; when that fails the lump and its
// stored size stay as they were.
void fix_record_size(const std::string& lump, int id);
// Checks a lump's length against the count kept in general word `count`
// (the last record number, `base` added): a lump that is not whole records
// is padded with zero bytes, and a count that differs from what the lump
// holds is set from it. `header` bytes are taken off the length first.
void fix_record_count(int& count, int size, const std::string& lump, const std::string& label, int header,
                      int base);
// fix_record_count for the ".pt" lump of one sprite type.
void fix_sprite_count(int type);
