/*
 * Keeps trees of named values in memory and converts them to a compact binary form and back, with
 * value conversions, slash-path searches and a printed dump on top. Nodes are raw pointers linked
 * to parent, siblings and first and last child, so whatever changes a link must keep the others
 * and NumChildren in step; the writer depends on that count. Saving walks the tree once to number
 * its distinct names, then writes nested, size-prefixed records that refer to names by number,
 * then the name table. Loading meets the records first, so nodes stay without real names until the
 * table behind them has been read.
 */
#include "base/reload.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"

namespace {

// The on-disk value types.
enum : uint8_t { binNull = 0, binInt8, binInt16, binInt32, binInt64, binDouble, binString };

// The letters "RELD" (4), the version (1), the header size (4) and the string table's offset (4)
// make 13 bytes. The root record starts right behind them, and ParseDocument refuses a file that
// gives another header size.
constexpr size_t headersize = 13;
// Smallest node record: size field, name index, type byte, child count.
constexpr size_t minnoderecord = 7;

// Visits `top` and its subtree depth first, parents before children, without
// recursion (trees built in memory may be deeper than the stack allows).
// The visitor gets the node and its depth below `top` and returns false to stop.
template <typename Visit>
void walktree(ReloadNode* top, Visit visit) {
  ReloadNode* n = top;
  int depth = 0;
  while (n) {
    if (!visit(n, depth)) return;
    if (n->FirstChild) {
      n = n->FirstChild;
      ++depth;
      continue;
    }
    // A subtree is finished: climb until some ancestor has a next sibling. Stopping at `top` keeps
    // the walk inside its subtree, even when `top` itself has siblings or a parent.
    while (n != top && !n->NextSibling) {
      n = n->Parent;
      --depth;
    }
    if (n == top) return;
    n = n->NextSibling;
  }
}

// True when a is b or one of b's ancestors.
bool contains(const ReloadNode* a, const ReloadNode* b) {
  if (!a) return false;
  for (const ReloadNode* p = b; p; p = p->Parent)
    if (p == a) return true;
  return false;
}

// With a parent, comparing parents is enough. Nodes without one may still be chained to each
// other, because AddSiblingAfter and AddSiblingBefore accept a parentless node, so both directions
// of the chain are searched.
bool aresiblings(const ReloadNode* node, const ReloadNode* other) {
  if (node->Parent) return other->Parent == node->Parent;
  for (const ReloadNode* s = node->PrevSibling; s; s = s->PrevSibling)
    if (s == other) return true;
  for (const ReloadNode* s = node->NextSibling; s; s = s->NextSibling)
    if (s == other) return true;
  return false;
}

// ---- names of a document ----

struct StringTable {
  // Starts with one empty entry, a placeholder that the first real name overwrites.
  std::vector<std::string> entries{std::string()};
  std::unordered_map<std::string, int> lookup;  // name -> index (position + 1)
};

// Returns 0 for the empty name, which needs no table entry, and -1 for a name not in the table.
// Real names count from 1.
int FindStringIndex(const std::string& name, const StringTable& table) {
  if (name.empty()) return 0;
  auto it = table.lookup.find(name);
  return it == table.lookup.end() ? -1 : it->second;
}

int AddStringToTable(const std::string& name, StringTable& table) {
  int found = FindStringIndex(name, table);
  if (found != -1) return found;
  int index;
  // Only the untouched placeholder can match here, since empty names were answered with 0 above.
  // The names "a", "", "b", "a" get the indices 1, 0, 2, 1 and leave the table "a", "b". A tree
  // with only empty names keeps the placeholder and stores a table of one empty text.
  if (table.entries.size() == 1 && table.entries[0].empty()) {
    table.entries[0] = name;
    index = 1;
  } else {
    table.entries.push_back(name);
    index = static_cast<int>(table.entries.size());
  }
  table.lookup.emplace(name, index);
  return index;
}

// Fails (logged) for a tree the reader would refuse: too deep or too many names.
bool BuildStringTable(ReloadNode* root, StringTable& table) {
  bool ok = true;
  walktree(root, [&](ReloadNode* n, int depth) {
    // Depth counts from 0 at the root, as in ReadNode, so 1000 levels pass and the next one fails.
    // serializeBin recurses once per level without a check of its own and relies on this one.
    if (depth >= maxreloaddepth) {
      debug("SaveDocument: tree deeper than " + std::to_string(maxreloaddepth) + " levels");
      return ok = false;
    }
    AddStringToTable(n->Name, table);
    // The newest name's index equals the number of entries, so this also keeps every index within
    // the 16-bit signed range that ReadNode accepts.
    if (table.entries.size() > static_cast<size_t>(maxreloadnames)) {
      debug("SaveDocument: more than " + std::to_string(maxreloadnames) + " distinct names");
      return ok = false;
    }
    return true;
  });
  return ok;
}

// ---- writing ----

void putle(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  // Lowest byte first; higher bytes that do not fit are dropped. 300 in two bytes becomes 2C 01,
  // and a negative number keeps its two's complement pattern.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void setle32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void writetext(std::vector<uint8_t>& out, const std::string& s) {
  WriteVLI(out, static_cast<int64_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

void serializeBin(const ReloadNode* node, std::vector<uint8_t>& out, const StringTable& table) {
  if (!node) {
    debug("serializeBin null node ptr");
    return;
  }
  // The record's size is known only once its children are written, so four bytes are reserved here
  // and filled in at the end. The position is kept as an offset because a growing vector may move
  // its bytes.
  size_t sizeat = out.size();
  putle(out, 0, 4);
  size_t start = out.size();
  WriteVLI(out, FindStringIndex(node->Name, table));
  switch (node->NodeType) {
    case rliInt: {
      // Picks the narrowest width whose signed range holds the value. 200 takes two bytes (C8 00),
      // since the single byte C8 means -56 when read as signed.
      int64_t v = node->IntValue;
      if (v >= -128 && v <= 127) {
        out.push_back(binInt8);
        putle(out, static_cast<uint64_t>(v), 1);
      } else if (v >= -32768 && v <= 32767) {
        out.push_back(binInt16);
        putle(out, static_cast<uint64_t>(v), 2);
      } else if (v >= INT32_MIN && v <= INT32_MAX) {
        out.push_back(binInt32);
        putle(out, static_cast<uint64_t>(v), 4);
      } else {
        out.push_back(binInt64);
        putle(out, static_cast<uint64_t>(v), 8);
      }
      break;
    }
    case rliFloat: {
      uint64_t bits;
      // The bit pattern is copied rather than converted, so negative zero, infinities and NaNs are
      // stored unchanged.
      std::memcpy(&bits, &node->FloatValue, 8);
      out.push_back(binDouble);
      putle(out, bits, 8);
      break;
    }
    case rliString:
      out.push_back(binString);
      writetext(out, node->StringValue);
      break;
    default:
      out.push_back(binNull);
      break;
  }
  // The count comes from NumChildren but the records come from the sibling chain. If the two ever
  // differ, the reader finds too few or too many bytes in the record and refuses the file.
  WriteVLI(out, node->NumChildren);
  for (const ReloadNode* c = node->FirstChild; c; c = c->NextSibling) serializeBin(c, out, table);
  // The size leaves out its own four bytes. A childless node with name index 1 and the integer 5
  // is 04 00 00 00, then 01 (name), 01 (type), 05 (value), 00 (child count).
  setle32(out, sizeat, static_cast<uint32_t>(out.size() - start));
}

// ---- reading ----

// A variable-length integer (see WriteVLI). One cut off or too long for 64
// bits faults the reader with "cut-off " + what.
bool readvli(ByteReader& r, int64_t& value, const char* what) {
  auto toolong = [&] { return r.fail(std::string("cut-off ") + what); };
  // The bytes AC 04 show the layout: AC has the continuation bit set, the sign bit clear and 44 in
  // its low six bits; 04 then adds 4 << 6 = 256, giving 300.
  uint8_t b = r.u8(what);
  if (!r.ok()) return false;
  bool negative = b & 0x40;
  uint64_t mag = b & 0x3F;
  int shift = 6;
  while (b & 0x80) {
    b = r.u8(what);
    if (!r.ok()) return false;
    // The shift runs 6, 13, 20 and so on to 62, where only two bits are left, so that group may be
    // at most 3. One more byte would need shift 69 and is refused even if it holds zero.
    uint64_t group = b & 0x7F;
    // Refuse groups that would not fit in 64 bits.
    if (shift >= 64 || (shift > 57 && (group >> (64 - shift)) != 0)) return toolong();
    mag |= group << shift;
    shift += 7;
  }
  if (negative) {
    // The negative side reaches one further than the positive: a magnitude of 2^63 is the smallest
    // 64-bit integer. Negating while still unsigned avoids signed overflow for exactly that value.
    if (mag > (uint64_t(1) << 63)) return toolong();
    value = static_cast<int64_t>(0 - mag);
  } else {
    if (mag > static_cast<uint64_t>(INT64_MAX)) return toolong();
    value = static_cast<int64_t>(mag);
  }
  return true;
}

// Reads one node record from `in` (its parent's record, or the file). The
// record's size field bounds everything inside it: texts, child counts and
// children. A fault inside the record is passed on to `in`.
ReloadNode* ReadNode(ByteReader& in, ReloadDocument* doc, int depth) {
  // Checked before anything is read or allocated, so a deeply nested file cannot exhaust the stack
  // through the recursion below.
  if (depth >= maxreloaddepth) {
    in.fail("tree deeper than " + std::to_string(maxreloaddepth) + " levels");
    return nullptr;
  }
  uint32_t size = in.u32("node size");
  if (!in.ok()) return nullptr;
  if (!in.fits(size)) {
    in.fail("node size " + std::to_string(size) + " runs past its parent or the file");
    return nullptr;
  }
  ByteReader r = in.take(size);
  // "!" is a placeholder. ResolveNodeNames replaces it later, and it remains where the name index
  // turns out to be unusable.
  ReloadNode* node = NewNode(doc, "!");
  // The one way out on failure once the node exists: it hands the fault to the enclosing reader
  // and frees the node with the children linked so far. The text is empty where a reader call or a
  // nested ReadNode has already failed with its own reason.
  auto drop = [&](const std::string& why) {
    r.fail(why);
    in.fail(r.fault());
    FreeNode(node);
    return nullptr;
  };

  int64_t nameindex;
  if (!readvli(r, nameindex, "name index")) return drop("");
  // Indices beyond 16 bits are not valid names; -1 leaves the name unresolved.
  node->NameIndex = (nameindex < INT16_MIN || nameindex > INT16_MAX)
                        ? int16_t(-1)
                        : static_cast<int16_t>(nameindex);

  uint8_t type = r.u8("type");
  if (!r.ok()) return drop("");
  switch (type) {
    case binNull:
      break;
    case binInt8:
    case binInt16:
    case binInt32:
    case binInt64: {
      int width = type == binInt8 ? 1 : type == binInt16 ? 2 : type == binInt32 ? 4 : 8;
      int64_t v = r.sint(width, "integer");
      if (!r.ok()) return drop("");
      SetNodeInt(node, v);
      break;
    }
    case binDouble: {
      uint64_t raw = r.u64("double");
      if (!r.ok()) return drop("");
      double d;
      std::memcpy(&d, &raw, 8);
      SetNodeFloat(node, d);
      break;
    }
    case binString: {
      int64_t n;
      if (!readvli(r, n, "text length")) return drop("");
      if (!r.fits(n)) return drop("text length " + std::to_string(n) + " does not fit");
      SetNodeString(node, r.text(static_cast<size_t>(n)));
      break;
    }
    default:
      return drop("unknown type " + std::to_string(type));
  }

  int64_t count;
  if (!readvli(r, count, "child count")) return drop("");
  // Each child takes at least a minimal record, which bounds the count.
  if (!r.fits(count, minnoderecord))
    return drop("child count " + std::to_string(count) + " does not fit");
  ReloadNode* tail = nullptr;
  for (int64_t i = 0; i < count; ++i) {
    ReloadNode* child = ReadNode(r, doc, depth + 1);
    if (!child) return drop("");
    // Each child is linked before the next is read, so that drop can free all of them through the
    // parent. A child that fails has already freed itself and is never linked.
    child->Parent = node;
    child->PrevSibling = tail;
    if (tail)
      tail->NextSibling = child;
    else
      node->FirstChild = child;
    tail = child;
    node->LastChild = child;
    node->NumChildren++;
  }
  // The contents must use up the record exactly. Leftover bytes mean the size field and the
  // contents disagree, and the whole document is then rejected.
  if (r.remaining() != 0) {
    return drop("OHFUCK read " + std::to_string(r.position()) + " bytes instead of " +
                std::to_string(size) + "!");
  }
  return node;
}

bool ReadStringTable(ByteReader& r, std::vector<std::string>& table) {
  int64_t count;
  if (!readvli(r, count, "string table")) return false;
  // Every entry takes at least its length byte.
  if (!r.fits(count)) return r.fail("string count " + std::to_string(count) + " does not fit");
  // Reserving is acceptable only after the check above: the count comes from the file, and the
  // bytes left now bound the allocation.
  table.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    int64_t n;
    if (!readvli(r, n, "string length")) return false;
    if (!r.fits(n)) return r.fail("string length " + std::to_string(n) + " does not fit");
    table.push_back(r.text(static_cast<size_t>(n)));
  }
  return true;
}

void ResolveNodeNames(ReloadNode* root, const std::vector<std::string>& table) {
  // A bad index leaves the node and its whole subtree named "!".
  ReloadNode* n = root;
  while (n) {
    bool descend = false;
    // Indices count from 1, so an index equal to the table's size is the last entry, and 0 is the
    // empty name. Children are visited only below a node whose own index was good.
    if (n->NameIndex >= 0 && static_cast<size_t>(n->NameIndex) <= table.size()) {
      n->Name = n->NameIndex == 0 ? std::string() : table[n->NameIndex - 1];
      descend = n->FirstChild != nullptr;
    }
    if (descend) {
      n = n->FirstChild;
      continue;
    }
    while (n != root && !n->NextSibling) n = n->Parent;
    if (n == root) return;
    n = n->NextSibling;
  }
}

// ---- value text ----

std::string floattext(double v) {
  // Sixteen significant digits keep common fractions short: 0.1 gives "0.1", where seventeen would
  // give "0.10000000000000001". The price is that some doubles do not come back bit for bit from
  // their text.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.16g", v);
  return buf;
}

// The leading integer of a text as a 32-bit value: blanks skipped, then a
// signed decimal number, or "&H", "&O", "&B" and digits of that base.
int32_t leadinginteger(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i + 1 < s.size() && s[i] == '&') {
    char k = static_cast<char>(s[i + 1] | 0x20);
    int base = k == 'h' ? 16 : k == 'o' ? 8 : k == 'b' ? 2 : 0;
    if (base) {
      // Unsigned arithmetic wraps, so digits beyond 32 bits push the highest ones out and the top
      // bit becomes the sign: "&HFFFFFFFF" gives -1. Reading stops at the first digit too large
      // for the base, so "&B102" gives 2.
      uint32_t v = 0;  // the low 32 bits of the pattern
      for (i += 2; i < s.size(); ++i) {
        int c = static_cast<unsigned char>(s[i]), d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
        else break;
        if (d >= base) break;
        v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
      }
      return static_cast<int32_t>(v);
    }
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Held at 2^31, one above the largest positive result, so that the smallest negative one can
    // still be reached. "-3000000000" ends as -2147483648 and "3000000000" as 2147483647. It also
    // keeps long digit runs from overflowing the 64-bit value.
    if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;  // saturate
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

double leadingfloat(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // std::from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0.0;
  auto res = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  // Text without a leading number, or with one outside the range of a double, counts as 0.
  // Anything after the number is ignored: "1.5kg" gives 1.5.
  if (res.ec != std::errc()) return 0.0;
  return v;
}

}  // namespace

// ---- model ----

DocumentPtr CreateDocument() { return DocumentPtr(new ReloadDocument()); }

// The new node hangs in no tree, and the document keeps no list of such nodes. Until it is linked
// into a tree or made the root, the caller must free it. Without a document no node is made.
ReloadNode* NewNode(ReloadDocument* doc, const std::string& name) {
  if (!doc) return nullptr;
  auto node = std::make_unique<ReloadNode>();
  node->Name = name;
  node->Document = doc;
  return node.release();
}

void DetachNode(ReloadNode* node) {
  if (!node) return;
  // The parent's end pointers are moved while the node's own sibling links are still intact, since
  // those supply the replacements. An only child leaves both ends null.
  if (ReloadNode* p = node->Parent) {
    if (p->FirstChild == node) p->FirstChild = node->NextSibling;
    if (p->LastChild == node) p->LastChild = node->PrevSibling;
    p->NumChildren--;
  }
  // Sibling links are mended even without a parent, so no neighbour keeps
  // a link to a node that is moved or freed.
  if (node->NextSibling) node->NextSibling->PrevSibling = node->PrevSibling;
  if (node->PrevSibling) node->PrevSibling->NextSibling = node->NextSibling;
  node->Parent = nullptr;
  node->NextSibling = nullptr;
  node->PrevSibling = nullptr;
}

void FreeNode(ReloadNode* node) {
  if (!node) {
    debug("FreeNode ptr already null");
    return;
  }
  DetachNode(node);
  // An explicit stack replaces recursion, so depth does not matter. A node's children are all
  // pushed before any of them is freed, which keeps the NextSibling links readable during the
  // loop.
  std::vector<ReloadNode*> pending{node};
  while (!pending.empty()) {
    std::unique_ptr<ReloadNode> n(pending.back());
    pending.pop_back();
    for (ReloadNode* c = n->FirstChild; c; c = c->NextSibling) pending.push_back(c);
  }
}

void DisposeDocument(ReloadDocument* doc) {
  if (!doc) return;
  std::unique_ptr<ReloadDocument> owned(doc);
  // The root may have been set to a node inside another tree; free the
  // whole tree it hangs in.
  ReloadNode* top = doc->Root;
  while (top && top->Parent) top = top->Parent;
  if (top) FreeNode(top);
}

// The setters change the type and that type's own field only. Values of other types stay behind in
// their fields, so NodeType must be checked before a field is read.
void SetNodeString(ReloadNode* node, const std::string& text) {
  if (!node) return;
  node->NodeType = rliString;
  node->StringValue = text;
}

void SetNodeInt(ReloadNode* node, int64_t value) {
  if (!node) return;
  node->NodeType = rliInt;
  node->IntValue = value;
}

void SetNodeFloat(ReloadNode* node, double value) {
  if (!node) return;
  node->NodeType = rliFloat;
  node->FloatValue = value;
}

void SetNodeNull(ReloadNode* node) {
  if (node) node->NodeType = rliNull;
}

ReloadNode* AppendChildNode(ReloadNode* parent, ReloadNode* child) {
  // Refuses to hang a node under itself or its own descendant, which would form a cycle, and then
  // returns it unmoved. A null parent simply detaches the child. A node already under this parent
  // moves to the end, because it is detached first and so counted once.
  if (!child || child == parent || contains(child, parent)) return child;
  DetachNode(child);
  if (!parent) return child;
  child->Parent = parent;
  if (ReloadNode* last = parent->LastChild) {
    last->NextSibling = child;
    child->PrevSibling = last;
  } else {
    parent->FirstChild = child;
  }
  parent->LastChild = child;
  parent->NumChildren++;
  return child;
}

namespace {

// Shared checks of AddSiblingAfter/Before: besides the obvious misuse, a
// node may not become a sibling of its own descendant, which would make
// the tree a cycle.
bool cannotbesibling(ReloadNode* node, ReloadNode* newnode) {
  return !node || !newnode || newnode == node || aresiblings(node, newnode) ||
         contains(newnode, node);
}

}  // namespace

ReloadNode* AddSiblingAfter(ReloadNode* node, ReloadNode* newnode) {
  // A refused node is returned just as an accepted one is, so the result does not tell them apart.
  // Nodes that are already siblings keep their order.
  if (cannotbesibling(node, newnode)) return newnode;
  DetachNode(newnode);
  newnode->Parent = node->Parent;
  newnode->PrevSibling = node;
  newnode->NextSibling = node->NextSibling;
  if (node->NextSibling) node->NextSibling->PrevSibling = newnode;
  node->NextSibling = newnode;
  // A parentless node may gain siblings too; there is then no count or end pointer to update.
  if (ReloadNode* p = node->Parent) {
    p->NumChildren++;
    if (p->LastChild == node) p->LastChild = newnode;
  }
  return newnode;
}

ReloadNode* AddSiblingBefore(ReloadNode* node, ReloadNode* newnode) {
  if (cannotbesibling(node, newnode)) return newnode;
  DetachNode(newnode);
  newnode->Parent = node->Parent;
  newnode->NextSibling = node;
  newnode->PrevSibling = node->PrevSibling;
  if (node->PrevSibling) node->PrevSibling->NextSibling = newnode;
  node->PrevSibling = newnode;
  if (ReloadNode* p = node->Parent) {
    p->NumChildren++;
    if (p->FirstChild == node) p->FirstChild = newnode;
  }
  return newnode;
}

void SetDocumentRoot(ReloadDocument* doc, ReloadNode* node) {
  if (!doc) return;
  // The old root's tree is freed unless old and new root lie on one line of descent, where freeing
  // could take the new root with it or tear a branch out of its tree. Passing null frees the old
  // tree and leaves the document without a root.
  if (doc->Root && !contains(doc->Root, node) && !contains(node, doc->Root)) FreeNode(doc->Root);
  doc->Root = node;
}

ReloadNode* FindChildNamed(ReloadNode* node, const std::string& name) {
  if (!node) return nullptr;
  for (ReloadNode* c = node->FirstChild; c; c = c->NextSibling)
    if (c->Name == name) return c;
  return nullptr;
}

ReloadNode* FindDescendantNamed(ReloadNode* node, const std::string& name) {
  ReloadNode* found = nullptr;
  // The search includes the starting node itself and takes the first match in depth-first order;
  // returning false then ends the walk.
  walktree(node, [&](ReloadNode* n, int) {
    if (n->Name == name) found = n;
    return found == nullptr;
  });
  return found;
}

std::string NodeAsString(const ReloadNode* node) {
  if (!node) return "";
  switch (node->NodeType) {
    case rliNull: return "";
    case rliInt: return std::to_string(node->IntValue);
    case rliFloat: return floattext(node->FloatValue);
    case rliString: return node->StringValue;
    default: return "Unknown value: " + std::to_string(node->NodeType);
  }
}

int64_t NodeAsInteger(const ReloadNode* node) {
  if (!node) return 0;
  switch (node->NodeType) {
    // Integers come back in full 64 bits, while numbers converted from doubles and texts stay
    // within 32 bits.
    case rliInt: return node->IntValue;
    case rliFloat: {
      // Halves go to the even neighbour; out-of-range values are clamped
      // to the 32-bit range instead of being converted undefinedly.
      double v = node->FloatValue;
      if (std::isnan(v)) return 0;
      if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
      if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
      // std::remainder measures from the nearest whole number, ties going to the even one: 2.5
      // leaves 0.5 and gives 2, 3.5 leaves -0.5 and gives 4. Rounding can land on a limit, hence
      // the second pair of checks.
      double r = v - std::remainder(v, 1.0);
      if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
      if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
      return static_cast<int32_t>(r);
    }
    case rliString: return leadinginteger(node->StringValue);
    default: return 0;
  }
}

double NodeAsFloat(const ReloadNode* node) {
  if (!node) return 0.0;
  switch (node->NodeType) {
    case rliInt: return static_cast<double>(node->IntValue);
    case rliFloat: return node->FloatValue;
    case rliString: return leadingfloat(node->StringValue);
    default: return 0.0;
  }
}

// ---- variable-length integers ----

void WriteVLI(std::vector<uint8_t>& out, int64_t value) {
  // Negating as unsigned also works for the smallest 64-bit integer, whose magnitude has no signed
  // counterpart.
  uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint8_t first = static_cast<uint8_t>(mag & 0x3F);
  if (value < 0) first |= 0x40;
  // Six bits went into the first byte; the loop writes the rest seven at a time and marks each
  // byte that has a successor. For -1000 the low six bits are 40 and 15 remains, so the bytes are
  // E8 0F.
  mag >>= 6;
  if (mag) first |= 0x80;
  out.push_back(first);
  while (mag) {
    uint8_t b = static_cast<uint8_t>(mag & 0x7F);
    mag >>= 7;
    if (mag) b |= 0x80;
    out.push_back(b);
  }
}

bool ReadVLI(const std::vector<uint8_t>& in, size_t end, size_t& pos, int64_t& value) {
  // `end` is clamped to the vector's size. On failure `value` stays as it was, though `pos` may
  // have moved past the bytes already read.
  ByteReader r(std::span<const uint8_t>(in).first(std::min(end, in.size())));
  if (!r.seek(static_cast<int64_t>(pos))) return false;
  int64_t v = 0;
  bool ok = readvli(r, v, "number");
  pos = r.position();
  if (ok) value = v;
  return ok;
}

// ---- files ----

std::vector<uint8_t> SerializeDocument(const ReloadDocument* doc, bool& ok) {
  ok = false;
  std::vector<uint8_t> out;
  if (!doc) return out;
  // A file without a root record could not be loaded again.
  if (!doc->Root) {
    debug("SaveDocument: document has no root");
    return out;
  }
  StringTable table;
  // The table must be complete before the first record is written, because serializeBin only looks
  // names up. Failures up to this point return an empty vector with `ok` false.
  if (!BuildStringTable(doc->Root, table)) return out;
  out.insert(out.end(), {'R', 'E', 'L', 'D', 1});
  putle(out, headersize, 4);
  putle(out, 0, 4);
  serializeBin(doc->Root, out, table);
  // Offset 9 is the table offset field, after 4 + 1 + 4 bytes. It was written as zero because the
  // root record's length was not yet known.
  setle32(out, 9, static_cast<uint32_t>(out.size()));
  WriteVLI(out, static_cast<int64_t>(table.entries.size()));
  for (const std::string& s : table.entries) writetext(out, s);
  ok = true;
  return out;
}

bool SaveDocument(const std::string& filename, const ReloadDocument* doc) {
  if (!doc) return false;
  bool ok;
  std::vector<uint8_t> bytes = SerializeDocument(doc, ok);
  if (!ok) return false;
  // Replaced in one step, so a failure at any point leaves the previous
  // document in place.
  if (!replacewholefile(filename, std::string(bytes.begin(), bytes.end()))) {
    debug("SaveDocument: could not write " + filename);
    return false;
  }
  return true;
}

DocumentPtr ParseDocument(const std::vector<uint8_t>& bytes, const std::string& source) {
  // Data too short or not starting with "RELD" is turned down without a log line; only a document
  // that passes the header checks is reported as corrupt.
  if (bytes.size() < headersize || std::memcmp(bytes.data(), "RELD", 4) != 0) return nullptr;
  ByteReader r(bytes);
  r.skip(4);
  uint8_t version = r.u8();
  uint32_t hsize = r.u32();
  r.u32();  // the string table's offset: the table is read where the root ends
  if (version != 1 || hsize != headersize) return nullptr;

  DocumentPtr doc = CreateDocument();
  doc->Version = version;
  ReloadNode* root = ReadNode(r, doc.get(), 0);
  std::vector<std::string> table;
  if (!root || !ReadStringTable(r, table)) {
    debug("Reload document " + source + " is corrupt: " + r.fault());
    // The document does not own the tree yet, as Root is set only on success, so the tree has to
    // be freed here.
    if (root) FreeNode(root);
    return nullptr;
  }
  doc->Root = root;
  ResolveNodeNames(root, table);
  return doc;
}

DocumentPtr LoadDocument(const std::string& filename) {
  std::vector<uint8_t> bytes;
  if (!readwholefile(filename, bytes)) return nullptr;
  return ParseDocument(bytes, filename);
}

// ---- queries ----

namespace {

// A node's or a path's identity in a log line.
std::string identity(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

}  // namespace

std::unique_ptr<NodePath> SplitNodePath(const std::string& text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return nullptr;
  size_t b = text.find_last_not_of(' ');
  std::string t = text.substr(a, b - a + 1);
  auto path = std::make_unique<NodePath>();
  size_t start = 0;
  // Only spaces at the two ends were trimmed; empty parts are kept as names. "a//b" gives "a", ""
  // and "b", and the middle one matches a child whose name is empty.
  while (true) {
    size_t slash = t.find('/', start);
    path->names.push_back(t.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    debug(path->names.back());
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  path->count = static_cast<int>(path->names.size());
  return path;
}

void FreeNodePath(std::unique_ptr<NodePath>& path) { path.reset(); }

int MatchNodePath(const NodePath* path, int depth, ReloadNode* node,
                  std::vector<ReloadNode*>& results) {
  if (!path || !node) {
    debug("from: " + identity(node) + " query: " + identity(path));
    return 0;
  }
  // `depth` is the position in the path of the name this node has to match, not the node's level
  // in the tree.
  if (depth < 0 || depth >= path->count) return 0;
  int count = 0;
  if (node->Name == path->names[depth]) {
    // The last name completes a match and adds the node; an earlier one passes the next name on to
    // the children. Each addition counts one, so the return value equals the number of entries
    // appended to `results`.
    if (depth == path->count - 1) {
      results.push_back(node);
      count = 1;
    } else {
      for (ReloadNode* c = node->FirstChild; c; c = c->NextSibling)
        count += MatchNodePath(path, depth + 1, c, results);
    }
  }
  // Whether or not this node matched, the path also starts afresh at its children, so a match may
  // begin at any level. Under a root "r", the path "a/b" fails on "r", restarts on its child "a"
  // and then finds "b" below that.
  for (ReloadNode* c = node->FirstChild; c; c = c->NextSibling)
    count += MatchNodePath(path, 0, c, results);
  return count;
}

std::unique_ptr<NodeQueryResult> RunNodePath(const NodePath* path, ReloadNode* node) {
  if (!path) return nullptr;
  std::vector<ReloadNode*> list;
  int count = MatchNodePath(path, 0, node, list);
  debug("found: " + std::to_string(count));
  // No match gives a null result rather than an empty one. A null start node ends here too, since
  // MatchNodePath returns 0 for it.
  if (count <= 0) return nullptr;
  auto result = std::make_unique<NodeQueryResult>();
  // The result holds plain pointers into the tree and owns none of the nodes, so it must not be
  // used after they are freed.
  result->count = count;
  result->doc = node ? node->Document : nullptr;
  result->nodes.assign(list.begin(), list.begin() + count);
  return result;
}

// A null result means either that nothing matched or that the text was empty or all spaces, for
// which SplitNodePath returns no path.
std::unique_ptr<NodeQueryResult> QueryNodePath(const std::string& text, ReloadNode* node) {
  std::unique_ptr<NodePath> path = SplitNodePath(text);
  std::unique_ptr<NodeQueryResult> result = RunNodePath(path.get(), node);
  FreeNodePath(path);
  return result;
}

void FreeNodeQueryResult(std::unique_ptr<NodeQueryResult>& result) { result.reset(); }

namespace {

// A node with neither value nor children becomes a single "<name />" line, and one with only a
// value stays on one line, as in "<n>5</n>". With both, the value gets its own unindented line
// before the children. Otherwise an unnamed node prints its contents without tags. Values are
// printed unescaped, so the output is for reading, not parsing.
void printnode(const ReloadNode* node, int depth) {
  std::string indent(static_cast<size_t>(depth), '\t');
  bool haschildren = node->FirstChild != nullptr;
  bool hasvalue = node->NodeType != rliNull;
  if (!hasvalue && !haschildren) {
    std::printf("%s<%s />\n", indent.c_str(), node->Name.c_str());
    return;
  }
  std::printf("%s", indent.c_str());
  if (!node->Name.empty()) std::printf("<%s>", node->Name.c_str());
  if (hasvalue && haschildren) std::printf("\n");
  std::printf("%s", NodeAsString(node).c_str());
  if (haschildren) {
    std::printf("\n");
    for (const ReloadNode* c = node->FirstChild; c; c = c->NextSibling) printnode(c, depth + 1);
    std::printf("%s", indent.c_str());
  }
  if (!node->Name.empty())
    std::printf("</%s>\n", node->Name.c_str());
  else
    std::printf("\n");
}

}  // namespace

void DebugPrintDocument(const ReloadDocument* doc) {
  if (doc && doc->Root) printnode(doc->Root, 0);
}
