/*
 * Keeps a game as an ordered list of named byte buffers and turns it into an archive or a folder.
 * The word and length helpers build their bytes with shifts, so the result does not depend on the
 * host's byte order. Names are matched without case, while the stored spelling is kept until
 * writing. The archive joins the entries in list order; the folder form gives each lump a file.
 * Test folders are kept apart by the name of the running test.
 */
#include "gamebuilder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

std::string lowered(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string uppered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Bytes textbytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) appendword(b, v);
  return b;
}

void appendword(Bytes& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void setword(Bytes& bytes, size_t i, int value) {
  // Word i ends at byte 2i + 1, so setting word 3 of an empty buffer grows it to 8 bytes.
  if (bytes.size() < 2 * i + 2) bytes.resize(2 * i + 2, 0);
  bytes[2 * i] = static_cast<uint8_t>(value & 0xFF);
  bytes[2 * i + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int getword(const Bytes& bytes, size_t i) {
  if (bytes.size() < 2 * i + 2) return 0;
  // The cast to int16_t extends the sign: FF FF reads as -1, not 65535.
  return static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

void appendu32(Bytes& bytes, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// A length above 16 bits shows the order: 70000 (0x11170) becomes 01 00 70 11.
Bytes lumplengthbytes(uint32_t length) {
  // High half first, then the low half; each half low byte first.
  return Bytes{static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24),
               static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
}

void appendlumpentry(Bytes& archive, const std::string& name, const Bytes& data) {
  appendlumpentry(archive, name, static_cast<uint32_t>(data.size()), data);
}

void appendlumpentry(Bytes& archive, const std::string& name, uint32_t statedlength,
                     const Bytes& data) {
  archive.insert(archive.end(), name.begin(), name.end());
  archive.push_back(0);
  Bytes len = lumplengthbytes(statedlength);
  archive.insert(archive.end(), len.begin(), len.end());
  archive.insert(archive.end(), data.begin(), data.end());
}

namespace {

// The running test's own folder under the test area, so that tests run side by
// side never empty each other's folders when they use the same name. Outside a
// test (a benchmark) the area itself.
std::filesystem::path runningtestfolder() {
  std::filesystem::path area(VELD_TEST_TMP);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return area;
  std::string id = std::string(test->test_suite_name()) + "." + test->name();
  // Names of parameterised tests contain slashes, which would otherwise split the id into nested
  // folders.
  std::replace(id.begin(), id.end(), '/', '_');
  constexpr size_t kMostNameBytes = 200;  // one path component holds 255
  return area / id.substr(0, kMostNameBytes);
}

}  // namespace

std::string testfolder(const std::string& name) {
  std::filesystem::path dir = runningtestfolder() / name;
  std::error_code ec;
  // Removal comes first, so files of an earlier run cannot show up in this one.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir.string() + "/";
}

bool writefilebytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes readfilebytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

GameBuilder::GameBuilder(const std::string& prefix, const std::string& versionline) {
  setarchinym(prefix, versionline);
}

std::string GameBuilder::lumpname(const std::string& extension) const {
  return prefix_ + extension;
}

// The pointer leads into lumps_, so it holds only until a lump is added or removed.
BuiltLump* GameBuilder::find(const std::string& name) {
  std::string key = lowered(name);
  for (BuiltLump& l : lumps_)
    if (lowered(l.name) == key) return &l;
  return nullptr;
}

const BuiltLump* GameBuilder::find(const std::string& name) const {
  // Casting const away lets both overloads share one search, which changes nothing itself.
  return const_cast<GameBuilder*>(this)->find(name);
}

Bytes& GameBuilder::setlump(const std::string& name, const Bytes& data) {
  // A replaced lump keeps its place in the order and the spelling it was first given; only its
  // data changes.
  if (BuiltLump* l = find(name)) {
    l->data = data;
    return l->data;
  }
  lumps_.push_back(BuiltLump{name, data});
  // A later push_back may reallocate lumps_, so references returned earlier must not be kept
  // across the adding of a new lump.
  return lumps_.back().data;
}

Bytes& GameBuilder::setlump(const std::string& name, const std::string& text) {
  return setlump(name, textbytes(text));
}

Bytes& GameBuilder::lump(const std::string& name) {
  if (BuiltLump* l = find(name)) return l->data;
  return setlump(name, Bytes{});
}

bool GameBuilder::haslump(const std::string& name) const { return find(name) != nullptr; }

const Bytes* GameBuilder::findlump(const std::string& name) const {
  const BuiltLump* l = find(name);
  return l ? &l->data : nullptr;
}

void GameBuilder::removelump(const std::string& name) {
  std::string key = lowered(name);
  std::erase_if(lumps_, [&](const BuiltLump& l) { return lowered(l.name) == key; });
}

// Lumps already stored under the old prefix are not renamed, so after a change of prefix lumpname
// no longer leads to them. Set the prefix before adding prefix-named lumps.
void GameBuilder::setarchinym(const std::string& prefix, const std::string& versionline) {
  prefix_ = prefix;
  setlump("archinym.lmp", prefix + "\r\n" + versionline + "\r\n");
}

Bytes GameBuilder::rpgbytes() const {
  Bytes archive;
  for (const BuiltLump& l : lumps_) appendlumpentry(archive, uppered(l.name), l.data);
  return archive;
}

std::string GameBuilder::writerpg(const std::string& path) const {
  writefilebytes(path, rpgbytes());
  return path;
}

std::string GameBuilder::writerpgdir(const std::string& folder) const {
  std::string dir = folder;
  // File names are joined to the folder by plain concatenation below, hence the slash.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const BuiltLump& l : lumps_) writefilebytes(dir + lowered(l.name), l.data);
  return dir;
}
