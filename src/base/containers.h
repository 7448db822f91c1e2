// Intrusive containers and the string hash. The containers never own or
// allocate items: each item embeds a link record, and the container is told
// which member holds it (a pointer to member, so the item type is checked),
// so one item can sit in a list and a hash table at once. Misuse (removing
// an item that is not in the list, linking an item twice, a table without
// buckets) is logged and answered by doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/debuglog.h"

// ---- Doubly linked list ----

template <typename T>
struct ListLink {
  T* next = nullptr;
  T* prev = nullptr;
};

template <typename T>
struct LinkedList {
  int numitems = 0;
  T* first = nullptr;
  T* last = nullptr;
  ListLink<T> T::*member = nullptr;
};

namespace containers_detail {
template <typename T>
ListLink<T>& link(const LinkedList<T>& list, T* item) {
  return item->*(list.member);
}
// Whether item lies in list. In constant time: its neighbours point back at
// it, and without a previous (next) item it is the list's first (last), so
// the head or tail of another list is told apart. Debug builds also follow
// next to the end, which must be last; that walk is kept out of release
// builds, where the sprite cache removes an item on every fetch.
template <typename T>
bool inlist(const LinkedList<T>& list, T* item) {
  if (!item || !list.member) return false;
  const ListLink<T>& il = link(list, item);
  if (il.prev ? link(list, il.prev).next != item : list.first != item) return false;
  if (il.next ? link(list, il.next).prev != item : list.last != item) return false;
#ifndef NDEBUG
  T* at = item;
  for (int guard = 0; guard <= list.numitems; ++guard) {
    T* next = link(list, at).next;
    if (!next) return at == list.last;
    at = next;
  }
  return false;  // longer than the list: a loop or another list
#else
  return true;
#endif
}
}  // namespace containers_detail

template <typename T>
void ilist_init(LinkedList<T>& list, ListLink<T> T::*member) {
  list.numitems = 0;
  list.first = list.last = nullptr;
  list.member = member;
}

// Links item in just before before (nullptr: at the end).
template <typename T>
void ilist_insertbefore(LinkedList<T>& list, T* before, T* item) {
  using namespace containers_detail;
  if (!item || !list.member) return;
  ListLink<T>& il = link(list, item);
  if (il.next || il.prev || list.first == item) {
    debug("ilist_insertbefore: item is already in a list");
    return;
  }
  if (before && !inlist(list, before)) {
    debug("ilist_insertbefore: the item to insert before is not in this list");
    return;
  }
  T* prev = before ? link(list, before).prev : list.last;
  il.next = before;
  il.prev = prev;
  if (prev) link(list, prev).next = item;
  else list.first = item;
  if (before) link(list, before).prev = item;
  else list.last = item;
  ++list.numitems;
}

// Unlinks the item. An item in no list is left alone; an item of another
// list is refused (and logged) so neither list is corrupted.
template <typename T>
void ilist_remove(LinkedList<T>& list, T* item) {
  using namespace containers_detail;
  if (!item || !list.member) return;
  ListLink<T>& il = link(list, item);
  if (!il.next && list.last != item) return;  // in no list
  if (!inlist(list, item)) {
    debug("ilist_remove: item is in another list");
    return;
  }
  if (il.prev) link(list, il.prev).next = il.next;
  else list.first = il.next;
  if (il.next) link(list, il.next).prev = il.prev;
  else list.last = il.prev;
  il.next = il.prev = nullptr;
  --list.numitems;
}

// Exchanges the places of a (in la) and b (in lb); the lists may be one.
template <typename T>
void ilist_swap(LinkedList<T>& la, T* a, LinkedList<T>& lb, T* b) {
  using namespace containers_detail;
  if (a == b || !a || !b) return;
  if (la.member != lb.member) {
    debug("ilist_swap: the lists link through different members");
    return;
  }
  if (!inlist(la, a) || !inlist(lb, b)) {
    debug("ilist_swap: an item is not in its list");
    return;
  }
  T* p = link(la, a).next;
  ilist_remove(la, a);
  if (b == p) {
    ilist_insertbefore(lb, link(lb, b).next, a);
    return;
  }
  ilist_insertbefore(lb, b, a);
  ilist_remove(lb, b);
  ilist_insertbefore(la, p, b);
}

// 1-based position of the item, 0 when it is not in the list.
template <typename T>
int ilist_indexof(const LinkedList<T>& list, const T* item) {
  if (!list.member) return 0;
  int index = 1;
  for (T* at = list.first; at && index <= list.numitems; at = (at->*(list.member)).next, ++index)
    if (at == item) return index;
  return 0;
}

// From item (nullptr: the first item), n steps along next (n > 0) or -n
// along prev (n < 0); nullptr once an end is passed.
template <typename T>
T* ilist_step(const LinkedList<T>& list, T* item, int n) {
  if (!list.member) return nullptr;
  T* at = item ? item : list.first;
  for (; at && n > 0; --n) at = (at->*(list.member)).next;
  for (; at && n < 0; ++n) at = (at->*(list.member)).prev;
  return at;
}

// ---- Chained hash table ----

template <typename T>
struct HashLink {
  uint32_t key = 0;
  T* next = nullptr;
  // The location that refers to this item: its bucket head or the previous
  // item's next.
  T** pprev = nullptr;
};

// Extra is what ihash_find passes to comparefunc to tell items of equal key
// apart (the lump index passes the name).
template <typename T, typename Extra = void>
struct HashTable {
  // Items point into the bucket storage, so a table is never copied.
  HashTable() = default;
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;
  HashTable(HashTable&&) = default;
  HashTable& operator=(HashTable&&) = default;

  int numitems = 0;
  int tablesize = 0;
  std::vector<T*> table;
  int (*comparefunc)(const T& item, const Extra* extra) = nullptr;
  HashLink<T> T::*member = nullptr;
};

template <typename T, typename Extra>
size_t ihash_bucket(const HashTable<T, Extra>& table, uint32_t key) {
  return static_cast<size_t>(key % static_cast<uint32_t>(table.tablesize));
}

// A table needs at least one bucket; 0 or fewer is refused and logged, and
// the table then stores and finds nothing.
template <typename T, typename Extra>
void ihash_init(HashTable<T, Extra>& table, HashLink<T> T::*member, int buckets) {
  table.numitems = 0;
  table.comparefunc = nullptr;
  table.member = member;
  table.table.clear();
  table.tablesize = 0;
  if (buckets < 1) {
    debug("ihash_init: a hash table needs at least one bucket, not " + std::to_string(buckets));
    return;
  }
  table.table.assign(static_cast<size_t>(buckets), nullptr);
  table.tablesize = buckets;
}

// Drops the buckets; the items are not touched (their links must be reset,
// HashLink<T>{}, before they go into a table again).
template <typename T, typename Extra>
void ihash_free(HashTable<T, Extra>& table) {
  table.table.clear();
  table.table.shrink_to_fit();
  table.tablesize = 0;
  table.numitems = 0;
}

// Puts the item at the head of its key's bucket (set its key first).
template <typename T, typename Extra>
void ihash_add(HashTable<T, Extra>& table, T* item) {
  if (!item || !table.member) return;
  if (table.tablesize < 1) {
    debug("ihash_add: hash table has no buckets");
    return;
  }
  HashLink<T>& l = item->*(table.member);
  if (l.pprev) {
    debug("ihash_add: item is already in a hash table");
    return;
  }
  T*& head = table.table[ihash_bucket(table, l.key)];
  l.next = head;
  l.pprev = &head;
  if (head) (head->*(table.member)).pprev = &l.next;
  head = item;
  ++table.numitems;
}

template <typename T, typename Extra>
void ihash_remove(HashTable<T, Extra>& table, T* item) {
  if (!item || !table.member) return;
  HashLink<T>& l = item->*(table.member);
  if (!l.pprev) return;  // in no table
  *l.pprev = l.next;
  if (l.next) (l.next->*(table.member)).pprev = l.pprev;
  l.next = nullptr;
  l.pprev = nullptr;
  --table.numitems;
}

// The newest item of the key's bucket with that key and, when extra is given
// and the table has a comparefunc, accepted by it.
template <typename T, typename Extra>
T* ihash_find(const HashTable<T, Extra>& table, uint32_t key, const Extra* extra = nullptr) {
  if (table.tablesize < 1 || !table.member) return nullptr;
  for (T* at = table.table[ihash_bucket(table, key)]; at; at = (at->*(table.member)).next) {
    if ((at->*(table.member)).key != key) continue;
    if (extra && table.comparefunc && !table.comparefunc(*at, extra)) continue;
    return at;
  }
  return nullptr;
}

// Iteration: start with bucket 0 and item nullptr; each call returns the
// next item (bucket by bucket, newest first) or nullptr at the end. Do not
// continue from an item that was removed.
template <typename T, typename Extra>
T* ihash_next(const HashTable<T, Extra>& table, int& bucket, T*& item) {
  if (!table.member) return nullptr;
  T* found = item ? (item->*(table.member)).next : nullptr;
  while (!found) {
    if (bucket < 0 || bucket >= table.tablesize) {
      item = nullptr;
      return nullptr;
    }
    found = table.table[static_cast<size_t>(bucket)];
    ++bucket;
  }
  item = found;
  return found;
}

// ---- String hash ----

// Seed of the string hash (also the lump index's seed).
constexpr uint32_t kHashSeed = 0xBAAD1DEAu;

uint32_t hashbytes(const void* bytes, size_t count);
uint32_t hashstring(const std::string& text);
