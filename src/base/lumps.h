// Lumped archives: a game file that is a plain run of entries, each the lump
// name, a zero byte, a 4-byte length (high 16-bit half first, each half
// little-endian) and the lump's bytes. No header, directory or trailer.
#pragma once

#include <cstdint>
#include <string>

#include "base/binfile.h"

struct ByteReader;

// Longest lump name the readers and the writer accept.
constexpr int maxlumpnamelength = 50;

// Decodes / encodes the 4-byte length field (bytes in file order).
uint32_t decodelumplength(const uint8_t bytes[4]);
void encodelumplength(uint32_t length, uint8_t bytes[4]);

// True when a lower-cased lump name read from an archive may become a file
// name inside the target folder: only "a-z0-9_-." and not "", "." or "..".
bool lumpnameallowed(const std::string& lowername);

// Shared by the archive walkers: reads an entry's length field from a
// reader over the whole archive and checks that the data fits in what is
// left of it. False, logged, for a cut-off field or a length that runs past
// the end. The message also goes to *problem when that is given and empty.
bool readlumplength(ByteReader& r, const std::string& archive, uint32_t& length,
                    std::string* problem = nullptr);
// Logs the message for a lump name that may not become a file name (and
// puts it in *problem as readlumplength does).
void logunallowablename(const std::string& archive, const std::string& name,
                        std::string* problem = nullptr);

// Extracts every lump of the archive into the folder (empty: the current
// folder). True when the whole archive was walked without a problem; on a
// problem the lumps extracted so far stay and the reason is logged and, when
// problem is given, put there (naming the archive and what is wrong). An
// empty archive holds no lump and is sound; an archive that ends anywhere
// but right after an entry's data is cut off, a problem.
bool unlumpall(const std::string& archive, const std::string& folder, std::string* problem = nullptr);
// Extracts the lumps whose lower-cased names match the mask (wildcardmatch
// by the lump-name rule; the empty mask selects all). A mask without "*" or
// "?" extracts only the first lump of that name. Result as unlumpall.
bool unlumpmatching(const std::string& archive, const std::string& mask,
                    const std::string& folder, std::string* problem = nullptr);
// -1 when some lump's name matches the mask, else 0; extracts nothing.
int haslumpmatching(const std::string& archive, const std::string& mask);
// Writes a new archive from the files named, one per line, in the list file,
// read from the source folder and stored under upper-cased names. Lines
// with unusable names are logged and skipped; unreadable files are skipped.
// False when the list or the archive cannot be opened or a write fails.
bool lumpfiles(const std::string& listfile, const std::string& archive,
               const std::string& sourcefolder);
