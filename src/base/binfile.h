// Binary file helpers: 16-bit little-endian fields and records, bit arrays
// packed 16 to an int, length-prefixed strings and BSAVE blocks.
//
// Int arrays hold one signed 16-bit word per element; only the low 16 bits
// are stored on disk and words are sign-extended when loaded.
//
// File positions count from 1 (position 1 is the first byte). -1 means the
// current position; the 8-bit and 16-bit field helpers also take 0 as the
// current position. Any other negative position means no access at all.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

// ---- Open files -----------------------------------------------------------

// An open binary file, closed when the handle goes (the platform's handle).
using FileHandle = platform::FileHandle;

// Opens for reading; empty handle when it cannot be opened.
FileHandle openforread(const std::string& path);
// Opens for reading and writing, creating the file (empty) when missing and
// never truncating it; empty handle on failure.
FileHandle openforreadwrite(const std::string& path);
// Creates or truncates the file for writing; empty handle on failure.
FileHandle openforcreate(const std::string& path);
// Opens for writing at the end, creating the file when missing.
FileHandle openforappend(const std::string& path);
// Size of an open file in bytes (its position is kept); -1 on failure.
int64_t filelength(std::FILE* f);

// The low 16 bits of v as a signed value.
inline int signextend16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }
// Little-endian signed 16-bit word from two bytes.
inline int readle16(const unsigned char* p) { return signextend16(p[0] | (p[1] << 8)); }
inline void writele16(unsigned char* p, int v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

// ---- Bit arrays: bit b relative to element w is bit (b mod 16) of element
// w + b / 16. Out-of-range elements are logged and never touched. ----------

void setbit(std::span<int> bits, int w, int b, int value);
// 1 when the bit is set, else 0.
int readbit(std::span<const int> bits, int w, int b);
// -1 when readbit(bits, w, b) is 1, else 0 (note the argument order).
int isbitset(std::span<const int> bits, int b, int w);

// ---- Fixed-size records: `length` words, record i at byte i * length * 2.
// A record index of -1 means the current position. ------------------------

// Reads one record into bits 0..min(length, size)-1; 1 when read, 0 when
// not (length <= 0, bad index, or the record runs past the end of the file;
// the array is then left unchanged).
int loadrecord(std::span<int> buf, std::FILE* f, int length, int record = -1);
// As above on a file path. A file that cannot be read gives 0 and zeroes
// elements 0..length-1 (as far as the array reaches); with warn nonzero it
// first logs "File not found loading record N from PATH".
int loadrecord(std::span<int> buf, const std::string& path, int length, int record = -1,
               int warn = -1);
// Writes one record: the low 16 bits of the elements, 0 past the array.
// Returns false when nothing could be written (bad index or write error).
bool storerecord(std::span<const int> buf, std::FILE* f, int length, int record = -1);
// As above on a file path, opened for reading and writing (created when
// missing, never truncated: other records and any tail stay as they were).
bool storerecord(std::span<const int> buf, const std::string& path, int length, int record = -1);

// ---- Record buffer: a process-wide selection of where whole records of a
// given byte size go: an int array (page < 0) or a video page. --------------

// A plane of bytes that whole records can be read into and written from
// (a video page's pixels, lent by the graphics layer): height rows of width
// bytes, pitch bytes apart. Empty (null bytes) when there is none.
struct RecordPlane {
  uint8_t* bytes = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};
using RecordPlaneLocator = RecordPlane (*)(int id);

// Selects the int array as the target of the next loadrecordbuffer /
// storerecordbuffer. The array must outlive its use.
void setrecordbuffer(std::span<int> buf, int recordbytes);
// Selects plane `id` as the target; locate finds it at every read and write,
// so a plane replaced meanwhile is never reached through a stale pointer.
void setrecordbufferplane(RecordPlaneLocator locate, int id, int recordbytes);
// Reads record n of `recordbytes` bytes (byte offset n * size) into the
// array, two bytes per element, low byte first, sign-extended; an odd last
// byte fills an element's low byte only. At most the array's size is read;
// bytes past the end of the file read as 0. False (array unchanged) when
// the file cannot be read or n is negative. Does not touch the selection.
bool loadrecordbytes(std::span<int> buf, const std::string& path, int recordbytes, int record);
// Reads record n (byte offset n * size) into the selected target. Nothing at
// all when the file cannot be read; bytes past the end of the file read as 0.
void loadrecordbuffer(const std::string& path, int record, int firstrow = 0);
// Writes record n from the selected target; the file is created when
// missing and never truncated.
void storerecordbuffer(const std::string& path, int record, int firstrow = 0);

// ---- Fields and strings on an open file ----------------------------------

// Signed 16-bit value at the position; 0 for a position below -1, missing
// bytes read as 0.
int getfileshort(std::FILE* f, int64_t pos = -1);
// Unsigned byte at the position; 0 in the same cases.
int getfilebyte(std::FILE* f, int64_t pos = -1);
// Writes the low 16 bits of value little-endian; nothing below -1.
void putfileshort(std::FILE* f, int64_t pos, int value);
// Writes one byte (low 8 bits); nothing below -1.
void putfilebyte(std::FILE* f, int byte, int64_t pos = -1);

// At the current position: a 16-bit count n, then always m 16-bit values;
// the text is the low bytes of the first n values, n clamped to 0..m.
std::string readwordstring(std::FILE* f, int m);
// A count min(m, length), then always m 16-bit character codes, 0-padded.
void writewordstring(std::FILE* f, int m, const std::string& text);
// A 16-bit count n, then always m bytes; the first n (clamped to 0..m).
std::string readbytestring(std::FILE* f, int m);
// A count min(m, length), then always m bytes, zero-padded.
void writebytestring(std::FILE* f, int m, const std::string& text);

// One 16-bit value at a position of a file given by path (0 when unreadable).
int readshortfromfile(const std::string& path, int64_t pos);
// Writes one 16-bit value, creating the file when missing.
void writeshorttofile(const std::string& path, int64_t pos, int value);

// ---- BSAVE blocks: 0xFD, segment 0x9999, offset 0, byte length L, data. ---

// Where data errors the caller cannot repair are reported (a missing or
// malformed BSAVE block, missing general data). Defaults to logging
// "fatal error:" + message; start-up installs the fatal-error screen.
extern void (*fatalerrorhook)(const std::string& message);
// Reports through fatalerrorhook (or logs when it is unset).
void reportfatalerror(const std::string& message);

// Loads the words of a BSAVE file into the array (elements beyond the
// stored data are left unchanged). Returns false, after reporting `message`,
// when the file is missing or is not a BSAVE block (nothing is loaded then),
// and false with a log line when the stored length is negative.
bool loadbsave(const std::string& path, std::span<int> buf, const std::string& message);
// Writes the array as a BSAVE file of `length` data bytes (0 past the array).
bool savebsave(const std::string& path, std::span<const int> buf, int length);

// Takes the first (w * h) / 4 elements as 16-bit words, then stores w in
// element 0, h in element 1 and the words byte-swapped from element 2 on
// (the array grows when it is too short for that).
void convertpackedwords(std::vector<int>& arr, int w, int h);
