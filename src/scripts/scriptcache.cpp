/*
 * Holds loaded scripts in hash chains by id and keeps them within a word and a count limit.
 * loadscript looks a script up, reads it on a miss and evicts by score before linking it in;
 * touchscript brings a running instance's script back the same way. Linking and unlinking both
 * adjust the word and script totals and raise scriptcacheepoch, which ends the validity of
 * pointers taken earlier.
 */
#include "scripts/scriptcache.h"

#include <algorithm>
#include <cmath>

#include "scripts/scriptloader.h"
#include "scripts/scriptslots.h"

std::array<std::unique_ptr<LoadedScript>, kScriptCacheBuckets> scriptcachebuckets;
int scriptcachecount = 0;
int scriptcachewords = 0;
int scriptuseclock = 0;
int scriptcacheepoch = 0;

namespace {

constexpr int kAgeFloor = -400;

std::unique_ptr<LoadedScript>& bucketof(int id) {
  return scriptcachebuckets[static_cast<size_t>(static_cast<unsigned>(id) & (kScriptCacheBuckets - 1))];
}

// Higher scores stay longer. The use steps meet without a jump: 99 uses give 99, 100 give 100 / 16
// + 94 = 100, and 1699 give 200, the ceiling. Each full 64 words cost a point.
int usescore(const LoadedScript& s) {
  const int age = std::max(s.lastuse - scriptuseclock, kAgeFloor);
  int use = 200;
  if (s.totaluse < 100)
    use = s.totaluse;
  else if (s.totaluse < 1700)
    use = s.totaluse / 16 + 94;
  return age + use - s.size / 64;
}

// Takes a script out of its chain and frees it; instances still using it
// lose their pointers into it.
void evictone(LoadedScript* s) {
  scriptcachewords -= s->size;
  --scriptcachecount;
  ++scriptcacheepoch;
  if (s->refcount != 0)
    for (int i = 0; i <= currentscript; ++i) {
      RunningScript& r = scriptslots[static_cast<size_t>(i)];
      if (r.scr != s) continue;
      r.scr = nullptr;
      r.code = nullptr;
    }
  std::unique_ptr<LoadedScript>* link = s->backptr;
  // Owns the script until the function returns, as its next link is still to be moved out.
  std::unique_ptr<LoadedScript> self = std::move(*link);
  *link = std::move(self->next);
  if (*link) (*link)->backptr = link;
}

}  // namespace

LoadedScript* findcachedscript(int id) {
  for (LoadedScript* s = bucketof(id).get(); s; s = s->next.get())
    if (s->id == id) return s;
  return nullptr;
}

LoadedScript* loadscript(int id) {
  if (LoadedScript* s = findcachedscript(id)) return s;
  std::unique_ptr<LoadedScript> loaded = readscriptlump(id);
  if (!loaded) return nullptr;
  if (scriptcachewords + loaded->size > kScriptCacheWordBudget || scriptcachecount == kScriptCacheMaxCount)
    evictscripts(kScriptCacheWordBudget - loaded->size);
  loaded->refcount = loaded->totaluse = loaded->lastuse = 0;
  ++scriptcachecount;
  ++scriptcacheepoch;
  scriptcachewords += loaded->size;
  std::unique_ptr<LoadedScript>& head = bucketof(id);
  // This link lies in the script's own allocation, so its address stays right when loaded moves
  // into the bucket.
  if (head) head->backptr = &loaded->next;
  loaded->next = std::move(head);
  head = std::move(loaded);
  head->backptr = &head;
  return head.get();
}

void evictscripts(int budget) {
  struct Scored {
    LoadedScript* script;
    int score;
  };
  std::vector<Scored> list;
  list.reserve(static_cast<size_t>(std::max(scriptcachecount, 0)) + 1);
  for (auto& head : scriptcachebuckets)
    for (LoadedScript* s = head.get(); s; s = s->next.get()) list.push_back({s, usescore(*s)});
  std::stable_sort(list.begin(), list.end(), [](const Scored& a, const Scored& b) { return a.score < b.score; });
  // Above 32768 the target shrinks: the full 65536 becomes 65536 * 0.75 = 49152 words, which
  // leaves room for later loads.
  double b = budget;
  if (budget > 32768) b = std::nearbyint(budget * (1 - (budget - 32768) * 0.5 / 65536));
  for (const Scored& e : list) {
    if (scriptcachewords <= b && scriptcachecount <= kScriptCacheTrimCount) break;
    evictone(e.script);
  }
}

void emptyscriptcache() {
  for (auto& head : scriptcachebuckets)
    while (head) evictone(head.get());
  scriptcachecount = 0;
  scriptcachewords = 0;
}

void touchscript(RunningScript& s, int countuse) {
  if (!s.scr) {
    LoadedScript* loaded = loadscript(s.id);
    if (!loaded) {
      stopallscripts();
      return;
    }
    s.scr = loaded;
    s.code = loaded->code.data();
    ++loaded->refcount;
    if (countuse) ++loaded->totaluse;
  }
  // At clock 25 a stamp of 15 becomes 26, while one of 16 stays as it is.
  if (countuse && s.scr->lastuse <= scriptuseclock - 10) s.scr->lastuse = ++scriptuseclock;
}
