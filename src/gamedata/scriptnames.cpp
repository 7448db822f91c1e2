#include "gamedata/scriptnames.h"

#include <algorithm>
#include <cstdlib>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "gamedata/binsize.h"
#include "gamedata/texts.h"

std::vector<IntStringEntry> scriptnamecache;

namespace {

constexpr int firsttriggerid = 16384;
constexpr int cacheslots = 25;
// A "plotscr.lst" record: id, name length, then the name a byte a character.
constexpr size_t listednamechars = 36;
constexpr size_t listedrecordbytes = 4 + listednamechars;

// The cache key of a question. Trigger ids asked with a kind get keys of
// their own (bit 30 set, kind and trigger number below), so the same
// trigger id under two kinds never shares an answer. Questions that fit no
// key (negative ids, huge ids or kinds) are not cached: -1.
int cachekey(int id, int kind) {
  if (id < 0) return -1;
  if (kind > 0 && id >= firsttriggerid) {
    int64_t record = static_cast<int64_t>(id) - firsttriggerid;
    if (record >= 32768 || kind >= 32768) return -1;
    return 0x40000000 | (kind << 15) | static_cast<int>(record);
  }
  return id < 0x40000000 ? id : -1;
}

// The name of a trigger from its lookup table; false when the table has no
// such record.
bool triggername(int id, int kind, std::string& answer) {
  std::vector<int> buf(20, 0);
  std::string path = workfolderlump("lookup" + std::to_string(kind) + ".bin");
  if (!loadrecord(buf, path, 20, id - firsttriggerid, 0)) return false;
  std::string name = readpackedstring(buf, 1, 36);
  answer = buf[0] != 0 ? name : "[" + name + "]";
  return true;
}

// The name of a script from "plotscr.lst"; "[id N]" when it is not listed.
std::string listedname(int id) {
  std::string answer = "[id " + std::to_string(id) + "]";
  FileHandle f = openforread(workfolderlump("plotscr.lst"));
  if (!f) return answer;
  // Whole records only: a cut-off last one is not read.
  ByteReader r = ByteReader::wholefile(f.get());
  while (r.fits(listedrecordbytes)) {
    const int listed = r.s16();
    const int length = std::clamp(r.s16(), 0, static_cast<int>(listednamechars));
    std::string name = r.text(listednamechars);
    if (listed == id) return name.substr(0, static_cast<size_t>(length));
  }
  return answer;
}

}  // namespace

void clearscriptnamecache() {
  for (IntStringEntry& e : scriptnamecache) {
    e.value.clear();
    e.value.shrink_to_fit();
  }
  for (size_t i = 1; i < scriptnamecache.size(); ++i) scriptnamecache[i].key = kEmptyCacheKey;
}

std::string getscriptname(int id, int kind) {
  if (scriptnamecache.empty()) {
    scriptnamecache.assign(cacheslots + 1, IntStringEntry{kEmptyCacheKey, ""});
    scriptnamecache[0].key = 0;
  }
  int key = cachekey(id, kind);
  if (key >= 0) {
    std::string hit = lookupcachedstring(scriptnamecache, key, gameprefix);
    if (!hit.empty()) return hit;
  }
  std::string answer;
  if (id >= firsttriggerid && kind > 0 && triggername(id, kind, answer)) {
    // found in the trigger table
  } else if (id != 0) {
    answer = listedname(id);
  } else {
    answer = "[none]";
  }
  if (key >= 0) cachestring(scriptnamecache, key, answer);
  return answer;
}
