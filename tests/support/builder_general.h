// Test-game builder: the general data, "binsize.bin", global texts, names
// and script names, written byte by byte from the lump layouts.
#pragma once

#include <string>

#include "gamebuilder.h"

// ---- raw layouts -----------------------------------------------------------

// A BSAVE block: FD, segment 9999, offset 0, the byte length, then the data.
Bytes bsaveblock(const Bytes& data);
// Grows a lump with zero bytes so that record `index` of `recordbytes` bytes
// exists whole; returns the byte offset of that record.
size_t growtorecord(Bytes& lump, size_t recordbytes, size_t index);
// Stores a 16-bit word / a byte inside record `index` of a lump, growing it.
void putrecordword(Bytes& lump, size_t recordbytes, size_t index, size_t word, int value);
void putrecordbyte(Bytes& lump, size_t recordbytes, size_t index, size_t byte, int value);
// Unpacked text in a record: length word at `lengthword`, then one character
// per word from lengthword + gap + 1 (zero-filled up to max).
void putunpackedtext(Bytes& lump, size_t recordbytes, size_t index, size_t lengthword,
                     size_t gap, int max, const std::string& text, int storedlength = -1);
// Packed text: length word, then two characters per word, low byte first.
void putpackedtext(Bytes& lump, size_t recordbytes, size_t index, size_t lengthword,
                   const std::string& text, int storedlength = -1);

// ---- general data and record sizes -----------------------------------------

// Sets word `word` of the ".gen" lump, creating it as a 1000-byte block of
// zeros when missing.
void setgeneralword(GameBuilder& game, int word, int value);
// Word `word` of the ".gen" lump as setgeneralword stores it (signed 16
// bits); 0 when the lump or the word is missing.
int generalword(const GameBuilder& game, int word);
// Sets the word to `atleast` when it holds less: parts of one game that each
// need a last-record word raise it and never lower another part's.
void raisegeneralword(GameBuilder& game, int word, int atleast);
// Replaces the ".gen" lump by a block of exactly these words.
void setgeneralwords(GameBuilder& game, const std::vector<int>& words);
// "binsize.bin" holding these sizes for ids 0, 1, ...
void setbinsizes(GameBuilder& game, const std::vector<int>& sizes);

// ---- texts and names -------------------------------------------------------

// Global text `id` in the ".stt" lump: length byte at 11 * id, characters
// from 11 * id + 1 (the lump grows to hold the 11-byte slot). A stored
// length other than the text's can be given to make lying records.
void setglobaltext(GameBuilder& game, int id, const std::string& text, int storedlength = -1);
void settagnamerecord(GameBuilder& game, int tag, const std::string& name);          // .tmn
void setmapnamerecord(GameBuilder& game, int map, const std::string& name,
                      int storedlength = -1);                                     // .mn
void setattacknamerecord(GameBuilder& game, int attack, const std::string& name);    // .dt6
void setenemynamerecord(GameBuilder& game, int enemy, const std::string& name);      // .dt1
void setitemnamerecord(GameBuilder& game, int item, const std::string& name);        // .itm
void setshopnamerecord(GameBuilder& game, int shop, const std::string& name);        // .sho
// "songdata.bin" / "sfxdata.bin" records of `recordbytes` bytes (32 and 34
// by default), the name packed from word 0.
void setsongnamerecord(GameBuilder& game, int song, const std::string& name,
                       size_t recordbytes = 32);
void setsfxnamerecord(GameBuilder& game, int sfx, const std::string& name,
                      size_t recordbytes = 34);
// "browse.txt": record 0 the long name, record 1 the description; 40-byte
// records, length word then one character per byte from byte 2.
void setbrowsetext(GameBuilder& game, const std::string& longname, const std::string& about,
                   int storedlength = -1);

// ---- script names ------------------------------------------------------------

// Appends a "plotscr.lst" record: id, name length, name from byte 4.
void addscriptnamerecord(GameBuilder& game, int id, const std::string& name,
                         int storedlength = -1);
// Record triggerid - 16384 of "lookup" + kind + ".bin": the script id, then
// the name packed from word 1.
void settriggerrecord(GameBuilder& game, int kind, int triggerid, int scriptid,
                      const std::string& name);

// ---- opening a built game in tests -------------------------------------------

// Writes the game as a folder VELD_TEST_TMP/<name>/ and makes it the work
// folder (workfolder, gameprefix) as opening the game would.
std::string useasworkfolder(const GameBuilder& game, const std::string& name);
