/*
 * Exercises the intrusive lists and hash table, whose links live inside the elements, and the
 * string hash. The list tests share a fixture that keeps its items in one array, so an item's id
 * is also its array index, and results are compared as vectors of ids read from the list in both
 * directions. The hash tests own their items, set each key by hand before adding, and in places
 * look straight into the bucket array, so they depend on new items going to the head of a bucket.
 */
#include "base/containers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

namespace {

struct Item {
  int id = 0;
  ListLink<Item> link;
  ListLink<Item> other;  // the same item may sit in a second list
  HashLink<Item> hash;
};

// The list read forwards must agree with the list read backwards and with
// its count; returns the ids in order.
std::vector<int> ids(const LinkedList<Item>& list) {
  // The backward walk puts each id at the front, so both vectors end up in forward order. A prev
  // pointer that was not updated shows as a difference even when the next chain is right.
  std::vector<int> fwd, back;
  // list.member is a pointer to member that selects which link inside Item the list runs through,
  // so this helper serves lists over link and over other alike.
  for (Item* at = list.first; at; at = (at->*(list.member)).next) fwd.push_back(at->id);
  for (Item* at = list.last; at; at = (at->*(list.member)).prev) back.insert(back.begin(), at->id);
  EXPECT_EQ(fwd, back);
  EXPECT_EQ(static_cast<int>(fwd.size()), list.numitems);
  if (list.first) {
    EXPECT_EQ((list.first->*(list.member)).prev, nullptr);
  }
  if (list.last) {
    EXPECT_EQ((list.last->*(list.member)).next, nullptr);
  }
  return fwd;
}

class ListTest : public ::testing::Test {
 protected:
  // The lists hold pointers into this array, which never reallocates, so the pointers stay valid
  // for the whole test.
  std::array<Item, 8> items;
  LinkedList<Item> a, b;
  // Also called by hand in the swap test to start each case afresh: assigning new items drops
  // their old links, and the init calls give empty lists.
  void SetUp() override {
    for (int i = 0; i < 8; ++i) items[static_cast<size_t>(i)] = Item{i, {}, {}, {}};
    ilist_init(a, &Item::link);
    ilist_init(b, &Item::link);
  }
  Item* it(int i) { return &items[static_cast<size_t>(i)]; }
  // A null anchor means append, so the list order is the order of the ids given.
  void fill(LinkedList<Item>& l, std::initializer_list<int> which) {
    for (int i : which) ilist_insertbefore(l, static_cast<Item*>(nullptr), it(i));
  }
};

// Builds 0 1 2 3 out of order, so the inserts meet an empty list, the front, the end and the
// middle in turn.
TEST_F(ListTest, InsertAndRemove) {
  ilist_insertbefore(a, static_cast<Item*>(nullptr), it(1));
  EXPECT_EQ(a.first, it(1));
  EXPECT_EQ(a.last, it(1));
  ilist_insertbefore(a, it(1), it(0));  // before the first: becomes first
  ilist_insertbefore(a, static_cast<Item*>(nullptr), it(3));
  ilist_insertbefore(a, it(3), it(2));
  EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2, 3}));
  ilist_remove(a, it(2));
  EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 3}));
  // Item 2 stood between 1 and 3; once out it must not keep pointing at either.
  EXPECT_EQ(it(2)->link.next, nullptr);
  EXPECT_EQ(it(2)->link.prev, nullptr);
  ilist_remove(a, it(2));  // already out: nothing happens
  // Taking the first and then the last leaves one item that is both ends at once, so removing that
  // one has to clear first and last together.
  ilist_remove(a, it(0));
  ilist_remove(a, it(3));
  EXPECT_EQ(ids(a), (std::vector<int>{1}));
  ilist_remove(a, it(1));
  EXPECT_EQ(a.first, nullptr);
  EXPECT_EQ(a.last, nullptr);
  EXPECT_EQ(a.numitems, 0);
  // Removing from an empty list must not take the count below zero.
  ilist_remove(a, it(1));
  EXPECT_EQ(a.numitems, 0);
}

// Each of these calls breaks a precondition and has to change nothing: an item of another list, an
// item linked already, or an anchor that is not in the list.
TEST_F(ListTest, MisuseLeavesBothListsIntact) {
  fill(a, {0, 1, 2});
  fill(b, {3, 4, 5});
  // Item 3 has a next but no prev, item 5 a prev but no next. Together they cover both ends of a
  // foreign list, where one of the two pointers is null.
  ilist_remove(a, it(3));  // lies in b and has a next
  ilist_remove(a, it(5));  // lies in b as its last
  EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ids(b), (std::vector<int>{3, 4, 5}));
  ilist_insertbefore(a, static_cast<Item*>(nullptr), it(4));  // already linked
  // An anchor with a null prev looks like the first item of a list. Taken at its word, inserting 6
  // before 3 would make 6 the first of a.
  ilist_insertbefore(a, it(3), it(6));                       // anchor: b's first
  ilist_insertbefore(a, it(5), it(6));                       // anchor: b's last
  ilist_insertbefore(a, it(7), it(6));                       // anchor in no list
  // Item 0 is the first of a, so its prev is null although it is linked; looking at prev alone
  // would take it for free.
  ilist_insertbefore(a, static_cast<Item*>(nullptr), it(0)); // lone first item
#ifndef NDEBUG
  // An anchor inside another list is found by the walk debug builds make.
  ilist_insertbefore(a, it(4), it(6));
#endif
  EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ids(b), (std::vector<int>{3, 4, 5}));
  // A refused insert must not leave half a link in the item.
  EXPECT_EQ(it(6)->link.next, nullptr);
  // One item in two lists through two links.
  LinkedList<Item> c;
  // Items 1 and 4 stay linked in a and b through link; c uses other, so they count as free here.
  ilist_init(c, &Item::other);
  ilist_insertbefore(c, static_cast<Item*>(nullptr), it(1));
  ilist_insertbefore(c, static_cast<Item*>(nullptr), it(4));
  EXPECT_EQ(ids(c), (std::vector<int>{1, 4}));
  EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2}));
}

// Positions count from 1, which leaves 0 to mean that the item is not in the list.
TEST_F(ListTest, IndexOfAndStep) {
  fill(a, {0, 1, 2});
  fill(b, {3});
  EXPECT_EQ(ilist_indexof(a, it(0)), 1);
  EXPECT_EQ(ilist_indexof(a, it(2)), 3);
  EXPECT_EQ(ilist_indexof(a, it(3)), 0);
  struct Case { int from; int n; int want; };  // from/want -1: none
  // With a null start the steps count from the first item: in 0 1 2, n = 2 gives item 2 and n = 3
  // runs off the end to null. From item 2, n = -2 gives item 0.
  const Case cases[] = {{-1, 0, 0}, {-1, 2, 2}, {-1, 3, -1}, {2, 1, -1}, {2, -2, 0},
                        {0, -1, -1}, {1, 0, 1}};
  for (const auto& c : cases) {
    Item* got = ilist_step(a, c.from < 0 ? static_cast<Item*>(nullptr) : it(c.from), c.n);
    EXPECT_EQ(got, c.want < 0 ? nullptr : it(c.want)) << c.from << " " << c.n;
  }
}

TEST_F(ListTest, Swap) {
  struct Case {
    std::vector<int> a, b;  // b empty: swap within a
    int x, y;
    std::vector<int> wanta, wantb;
  };
  // Neighbours are the hard case: in 0 1 2 3, item 1's next is item 2 itself, so simply exchanging
  // the two links would leave an item pointing at itself.
  const std::vector<Case> cases = {
      {{0, 1, 2, 3}, {}, 1, 2, {0, 2, 1, 3}, {}},      // neighbours, in order
      {{0, 1, 2, 3}, {}, 2, 1, {0, 2, 1, 3}, {}},      // neighbours, reversed
      {{0, 1, 2, 3}, {}, 0, 3, {3, 1, 2, 0}, {}},      // the two ends
      {{0, 1}, {}, 0, 1, {1, 0}, {}},
      {{0, 1, 2}, {4, 5, 6}, 0, 6, {6, 1, 2}, {4, 5, 0}},  // first of a, last of b
      {{0}, {4}, 0, 4, {4}, {0}},
      {{0, 1, 2}, {}, 1, 1, {0, 1, 2}, {}},            // the same item: nothing
  };
  for (const auto& c : cases) {
    SetUp();
    for (int i : c.a) ilist_insertbefore(a, static_cast<Item*>(nullptr), it(i));
    for (int i : c.b) ilist_insertbefore(b, static_cast<Item*>(nullptr), it(i));
    // With no second list lb is another name for a, so ilist_swap gets the same list twice and
    // must update its ends correctly.
    LinkedList<Item>& lb = c.b.empty() ? a : b;
    ilist_swap(a, it(c.x), lb, it(c.y));
    EXPECT_EQ(ids(a), c.wanta) << c.x << "<->" << c.y;
    EXPECT_EQ(ids(b), c.wantb) << c.x << "<->" << c.y;
  }
}

struct Named {
  std::string name;
  HashLink<Named> hash;
};

int samename(const Named& item, const std::string* name) { return item.name == *name ? 1 : 0; }

TEST(HashTable, BucketsFindAndDuplicates) {
  std::array<Item, 4> items;
  HashTable<Item> t;
  ihash_init(t, &Item::hash, 256);
  // With 256 buckets, key 256 falls into bucket 0, 0x80000001 into bucket 1, and the two keys of 5
  // share bucket 5. A signed remainder of the second key would be -255, outside the table.
  items[0].hash.key = 256;
  items[1].hash.key = 0x80000001u;  // negative as a signed number
  items[2].hash.key = 5;
  items[3].hash.key = 5;
  for (auto& i : items) ihash_add(t, &i);
  EXPECT_EQ(t.numitems, 4);
  EXPECT_EQ(t.table[0], &items[0]);
  EXPECT_EQ(t.table[1], &items[1]);
  EXPECT_EQ(ihash_find(t, 256), &items[0]);
  EXPECT_EQ(ihash_find(t, 0x80000001u), &items[1]);
  EXPECT_EQ(ihash_find(t, 5), &items[3]);  // the newest of equal keys
  // Key 0 shares bucket 0 with key 256, so the lookup must compare the whole key and not just the
  // bucket.
  EXPECT_EQ(ihash_find(t, 0), nullptr);
  ihash_add(t, &items[3]);  // twice: refused
  EXPECT_EQ(t.numitems, 4);
  // Removing the newest item uncovers the older one with the same key.
  ihash_remove(t, &items[3]);
  EXPECT_EQ(ihash_find(t, 5), &items[2]);
  EXPECT_EQ(items[3].hash.pprev, nullptr);
  // Neither a second removal nor a null item may touch the count, which therefore drops from 4 to
  // 3 only.
  ihash_remove(t, &items[3]);
  ihash_remove(t, static_cast<Item*>(nullptr));
  EXPECT_EQ(t.numitems, 3);
  ihash_remove(t, &items[2]);  // the head of a bucket with nothing after it
  EXPECT_EQ(ihash_find(t, 5), nullptr);
  ihash_free(t);
  EXPECT_TRUE(t.table.empty());
  EXPECT_EQ(ihash_find(t, 256), nullptr);
}

TEST(HashTable, RemoveFromTheMiddleOfABucket) {
  std::array<Item, 3> items;
  HashTable<Item> t;
  ihash_init(t, &Item::hash, 4);
  // Keys 0, 4 and 8 modulo 4 are all 0. New items go to the head, so the chain reads 8, 4, 0 and
  // items[1] is the middle one.
  for (size_t i = 0; i < 3; ++i) {
    items[i].hash.key = static_cast<uint32_t>(i * 4);  // all in bucket 0
    ihash_add(t, &items[i]);
  }
  ihash_remove(t, &items[1]);
  EXPECT_EQ(ihash_find(t, 0), &items[0]);
  EXPECT_EQ(ihash_find(t, 8), &items[2]);
  EXPECT_EQ(ihash_find(t, 4), nullptr);
  ihash_remove(t, &items[2]);
  EXPECT_EQ(t.table[0], &items[0]);
  EXPECT_EQ(t.numitems, 1);
}

TEST(HashTable, CompareFunctionTellsEqualKeysApart) {
  std::array<Named, 3> items = {Named{"alpha", {}}, Named{"beta", {}}, Named{"gamma", {}}};
  HashTable<Named, std::string> t;
  ihash_init(t, &Named::hash, 1);  // one bucket: everything collides
  t.comparefunc = samename;
  for (auto& i : items) {
    i.hash.key = 7;
    ihash_add(t, &i);
  }
  std::string beta = "beta", none = "none";
  // Key and bucket are the same for all three items, so only the compare function can pick out
  // beta; without a name the newest, gamma, is found.
  EXPECT_EQ(ihash_find(t, 7, &beta), &items[1]);
  EXPECT_EQ(ihash_find(t, 7, &none), nullptr);
  EXPECT_EQ(ihash_find(t, 7), &items[2]);
}

TEST(HashTable, ZeroBucketsAreRefused) {
  Item item;
  item.hash.key = 3;
  // With no buckets there is nothing to take a remainder by, so add, find and next all have to
  // stop before computing a bucket.
  for (int buckets : {0, -5}) {
    HashTable<Item> t;
    ihash_init(t, &Item::hash, buckets);
    EXPECT_EQ(t.tablesize, 0);
    ihash_add(t, &item);
    EXPECT_EQ(t.numitems, 0);
    EXPECT_EQ(ihash_find(t, 3), nullptr);
    int bucket = 0;
    Item* cursor = nullptr;
    EXPECT_EQ(ihash_next(t, bucket, cursor), nullptr);
  }
}

TEST(HashTable, IterationVisitsEveryItemOnce) {
  std::array<Item, 10> items;
  HashTable<Item> t;
  ihash_init(t, &Item::hash, 3);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].id = static_cast<int>(i);
    items[i].hash.key = static_cast<uint32_t>(i * 7);
    ihash_add(t, &items[i]);
  }
  std::vector<int> order;
  // The caller holds the position: bucket 0 and a null cursor start the walk, and each call moves
  // both on.
  int bucket = 0;
  Item* cursor = nullptr;
  while (Item* at = ihash_next(t, bucket, cursor)) order.push_back(at->id);
  EXPECT_EQ(order.size(), items.size());
  EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), items.size());
  // Bucket 0 first (keys 0, 21, 42, 63: ids 0, 3, 6, 9), newest first.
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 4)), (std::vector<int>{9, 6, 3, 0}));
  EXPECT_EQ(ihash_next(t, bucket, cursor), nullptr);
}

TEST(StringHash, KnownValues) {
  struct Case { std::string text; uint32_t want; };
  const Case cases[] = {{"", 0x99829982u}, {"abc", 0x0730072Fu}};
  for (const auto& c : cases) EXPECT_EQ(hashstring(c.text), c.want) << c.text;
  // 0x0730072F modulo 512 keeps the low nine bits, 0x12F, which is 303.
  EXPECT_EQ(hashstring("abc") % 512, 303u);
  EXPECT_EQ(kHashSeed, 3131907562u);
  // Every tail length takes its own path; all must differ and be stable.
  std::set<uint32_t> seen;
  const std::string base = "archinym.lmp";
  // The twelve characters give 13 prefixes, from length 0 to 12, and so 13 different hashes.
  for (size_t n = 0; n <= base.size(); ++n) {
    uint32_t h = hashstring(base.substr(0, n));
    EXPECT_EQ(h, hashbytes(base.data(), n));
    seen.insert(h);
  }
  EXPECT_EQ(seen.size(), base.size() + 1);
  // Bytes above 127 count as unsigned.
  EXPECT_NE(hashstring("\xff"), hashstring("\x7f"));
}

}  // namespace
