/*
 * Checks the RELOAD document code from both ends: trees built through the node functions are
 * serialized and compared with exact bytes, and hand-assembled bytes are parsed and inspected. The
 * small builders below make records and complete files in which a single field can be spoiled. Doc
 * holds a document for the length of a test, and the link checkers walk child lists after parsing
 * or rearranging. New nodes belong to no tree until they are appended or made the root, so most
 * tests do that first. The later tests cover moving and freeing nodes, ownership, value
 * conversion, path queries and printing.
 */
#include "base/reload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "gamebuilder.h"
#include "lumps_support.h"
#include "testfolder.h"

namespace {

// Hand-made file pieces, so the reader is checked against the layout
// rather than against the writer.
Bytes record(const Bytes& body) {
  Bytes b;
  // The size counts the body alone, not its own four bytes. A body of 00 00 00 becomes 03 00 00 00
  // 00 00 00.
  appendu32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Joins the pieces in the order given, which lets a parent's body be written as its own fields
// followed by finished child records.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// Lays out the 13-byte header (4 of magic, 1 version, 4 header size, 4 table offset), then the
// root record, then the string table. The default table holds one string of length zero, which is
// also what the writer produces for a document without names.
Bytes relfile(const Bytes& root, const Bytes& table = {0x01, 0x00}, uint8_t version = 1,
              uint32_t headersize = 13) {
  Bytes b = textbytes("RELD");
  b.push_back(version);
  appendu32(b, headersize);
  // The table offset is worked out from the real 13 bytes, whatever header size was passed, so a
  // wrong header size is the one thing wrong with the file. With the 7-byte null root it is 20.
  appendu32(b, static_cast<uint32_t>(13 + root.size()));
  return cat({b, root, table});
}

const Bytes nullroot = record({0x00, 0x00, 0x00});  // unnamed, null, no children

// Owns a document for one test and frees it, with the tree under its root, at scope end. The raw
// pointer is initialised from the owner, so the owner must stay declared first.
struct Doc {
  DocumentPtr owner = CreateDocument();
  ReloadDocument* d = owner.get();
  // Without a parent the node is created but stays detached. The caller then has to make it the
  // root, attach it or free it, since disposing of the document reaches only its tree.
  ReloadNode* node(const std::string& name, ReloadNode* parent = nullptr) {
    ReloadNode* n = NewNode(d, name);
    if (parent) AppendChildNode(parent, n);
    return n;
  }
};

// Checks two trees for equal names, values and shape, and every link of
// the second for consistency.
void expectsame(const ReloadNode* a, const ReloadNode* b, const std::string& where = "/") {
  // Both pointers are read straight after this, so a missing node has to end the comparison here.
  ASSERT_TRUE(a && b) << where;
  EXPECT_EQ(a->Name, b->Name) << where;
  EXPECT_EQ(a->NodeType, b->NodeType) << where;
  if (a->NodeType == rliInt) {
    EXPECT_EQ(a->IntValue, b->IntValue) << where;
  }
  if (a->NodeType == rliString) {
    EXPECT_EQ(a->StringValue, b->StringValue) << where;
  }
  if (a->NodeType == rliFloat) {
    // Compares the bits, because == would accept 0.0 in place of -0.0.
    EXPECT_EQ(std::memcmp(&a->FloatValue, &b->FloatValue, 8), 0) << where;
  }
  // An assertion leaves only the current call. A wrong count stops this level before its children
  // are paired, while the callers carry on with the next sibling.
  ASSERT_EQ(a->NumChildren, b->NumChildren) << where;
  const ReloadNode* ca = a->FirstChild;
  const ReloadNode* cb = b->FirstChild;
  const ReloadNode* prev = nullptr;
  int n = 0;
  for (; ca && cb; ca = ca->NextSibling, cb = cb->NextSibling, ++n) {
    EXPECT_EQ(cb->Parent, b) << where;
    EXPECT_EQ(cb->PrevSibling, prev) << where;
    prev = cb;
    // The label grows with the depth, so a failure shows where it happened: the first child of
    // "root" is reported under "/root/0:".
    expectsame(ca, cb, where + a->Name + "/" + std::to_string(n) + ":");
  }
  // The loop ends when either list runs out, so both must be at their end here, or one had more
  // children than the other.
  EXPECT_EQ(ca, nullptr);
  EXPECT_EQ(cb, nullptr);
  // For a node without children this expects null, as the loop never set the pointer.
  EXPECT_EQ(b->LastChild, prev) << where;
}

// Checks one child list after it was changed: parent and back links, the stored count, and the
// last-child pointer. It does not go down into grandchildren, so a test calls it for each parent
// it wants checked.
void expectlinks(const ReloadNode* parent) {
  int n = 0;
  const ReloadNode* prev = nullptr;
  for (const ReloadNode* c = parent->FirstChild; c; c = c->NextSibling, ++n) {
    EXPECT_EQ(c->Parent, parent);
    EXPECT_EQ(c->PrevSibling, prev);
    prev = c;
  }
  EXPECT_EQ(n, parent->NumChildren);
  EXPECT_EQ(parent->LastChild, prev);
}

// Names in sibling order, so that one comparison covers both which children there are and how they
// are arranged.
std::vector<std::string> childnames(const ReloadNode* parent) {
  std::vector<std::string> names;
  for (const ReloadNode* c = parent->FirstChild; c; c = c->NextSibling) names.push_back(c->Name);
  return names;
}

}  // namespace

TEST(ReloadFormat, SingleUnnamedNullNode) {
  Doc doc;
  SetDocumentRoot(doc.d, doc.node(""));
  bool ok;
  Bytes bytes = SerializeDocument(doc.d, ok);
  ASSERT_TRUE(ok);
  // The root record begins at 13 and takes 7 bytes: size 3, then zero for the name index, the type
  // and the child count. The table therefore starts at 20, with a count of one and an empty
  // string.
  EXPECT_EQ(bytes, (Bytes{'R', 'E', 'L', 'D', 1, 13, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0,
                          0x01, 0x00}));
  DocumentPtr back = ParseDocument(bytes, "x");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Version, 1);
  EXPECT_EQ(back->Root->Name, "");
  EXPECT_EQ(back->Root->NodeType, rliNull);
}

TEST(ReloadFormat, IntegersUseTheNarrowestType) {
  struct Case {
    int64_t value;
    uint8_t type;
    int width;
  };
  // The pairs sit on both sides of each signed limit: -128 still fits one byte, and -129 needs
  // two.
  const Case cases[] = {
      {0, 1, 1},          {127, 1, 1},         {-128, 1, 1},
      {128, 2, 2},        {32767, 2, 2},       {-129, 2, 2},
      {-32768, 2, 2},     {32768, 3, 4},       {INT32_MIN, 3, 4},
      {INT32_MAX, 3, 4},  {int64_t(INT32_MAX) + 1, 4, 8}, {INT64_MIN, 4, 8},
      {INT64_MAX, 4, 8},
  };
  for (const Case& c : cases) {
    Doc doc;
    ReloadNode* root = doc.node("");
    SetNodeInt(root, c.value);
    SetDocumentRoot(doc.d, root);
    bool ok;
    Bytes bytes = SerializeDocument(doc.d, ok);
    ASSERT_TRUE(ok);
    // header 13, size 4, name index 1, then the type byte and the payload
    EXPECT_EQ(bytes[18], c.type) << c.value;
    uint64_t payload = 0;
    // Rebuilds the number with its low byte first. Each byte is widened before the shift, since
    // shifting an int by 32 or more would be undefined.
    for (int i = 0; i < c.width; ++i) payload |= uint64_t(bytes[19 + i]) << (8 * i);
    // Cuts the value down to the stored width, so negatives compare as two's complement: -129 in
    // two bytes is FF7F. Width 8 has its own branch because a shift by 64 is undefined.
    uint64_t mask = c.width == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * c.width)) - 1;
    EXPECT_EQ(payload, static_cast<uint64_t>(c.value) & mask) << c.value;
    DocumentPtr back = ParseDocument(bytes, "x");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Root->NodeType, rliInt);
    EXPECT_EQ(back->Root->IntValue, c.value);
  }
}

TEST(ReloadFormat, VariableLengthIntegers) {
  struct Case {
    int64_t value;
    Bytes bytes;
  };
  // The first byte holds a continue bit (80), a sign bit (40) and the low six bits of the
  // magnitude; each later byte holds a continue bit and seven more. So -5 is 45, and 64 needs a
  // second byte: 80 01. The last three cases list no bytes and are checked by round trip alone.
  // INT64_MIN matters there, as its magnitude does not fit a signed 64-bit number.
  const Case cases[] = {
      {0, {0x00}},
      {5, {0x05}},
      {-5, {0x45}},
      {63, {0x3F}},
      {-63, {0x7F}},
      {64, {0x80, 0x01}},
      {-64, {0xC0, 0x01}},
      {8191, {0xBF, 0x7F}},
      {8192, {0x80, 0x80, 0x01}},
      {INT64_MAX, {}},
      {INT64_MIN, {}},
      {-1234567890123, {}},
  };
  for (const Case& c : cases) {
    Bytes out;
    WriteVLI(out, c.value);
    if (!c.bytes.empty()) {
      EXPECT_EQ(out, c.bytes) << c.value;
    }
    size_t pos = 0;
    int64_t back = 0;
    ASSERT_TRUE(ReadVLI(out, out.size(), pos, back)) << c.value;
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(pos, out.size());
    // Any shorter piece is cut off.
    for (size_t cut = 0; cut < out.size(); ++cut) {
      // ReadVLI starts at the position it is given, so it must be set back before each attempt.
      pos = 0;
      EXPECT_FALSE(ReadVLI(out, cut, pos, back)) << c.value << " cut at " << cut;
    }
  }
  // Eleven continuation bytes hold more than 64 bits.
  Bytes toolong(11, 0xFF);
  // This byte ends the number properly, so the refusal is due to its width and not to the input
  // running out. The eleven bytes before it already carry 6 + 10 * 7 = 76 bits.
  toolong.push_back(0x01);
  size_t pos = 0;
  int64_t v;
  EXPECT_FALSE(ReadVLI(toolong, toolong.size(), pos, v));
}

TEST(ReloadFormat, NamesAreStoredOnceInFirstMetOrder) {
  Doc doc;
  ReloadNode* root = doc.node("a");
  doc.node("b", root);
  doc.node("", root);
  doc.node("a", root);
  doc.node("b", root);
  SetDocumentRoot(doc.d, root);
  bool ok;
  Bytes bytes = SerializeDocument(doc.d, ok);
  ASSERT_TRUE(ok);
  // "a" is met first and gets index 1, "b" gets 2, and later nodes of the same name reuse those
  // numbers. The unnamed child uses index 0, which has no entry in the table, so the table counts
  // two strings.
  Bytes expectroot = record(cat({{0x01, 0x00, 0x04}, record({0x02, 0x00, 0x00}),
                                 record({0x00, 0x00, 0x00}), record({0x01, 0x00, 0x00}),
                                 record({0x02, 0x00, 0x00})}));
  EXPECT_EQ(bytes, relfile(expectroot, {0x02, 0x01, 'a', 0x01, 'b'}));
  DocumentPtr back = ParseDocument(bytes, "x");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Root->Name, "a");
  EXPECT_EQ(childnames(back->Root), (std::vector<std::string>{"b", "", "a", "b"}));
}

TEST(ReloadFormat, RoundTripOfEveryKind) {
  Doc doc;
  ReloadNode* root = doc.node("root");
  SetDocumentRoot(doc.d, root);
  doc.node("nothing", root);
  // One value for each stored width: -7 takes one byte, 300 two, -70000 four and 2 to the power of
  // 40 eight.
  for (int64_t v : {int64_t(-7), int64_t(300), int64_t(-70000), int64_t(1) << 40})
    SetNodeInt(doc.node("int", root), v);
  for (double v : {0.5, -0.0, 1e300, -std::numeric_limits<double>::infinity()})
    SetNodeFloat(doc.node("float", root), v);
  SetNodeString(doc.node("text", root), "");
  // The length is given explicitly, since the string would otherwise end at the zero byte and the
  // test would lose its point.
  SetNodeString(doc.node("text", root), std::string("nul\0inside", 10));
  SetNodeString(doc.node("long", root), std::string(5000, 'x'));
  // A name longer than one length byte, nesting, and a wide node.
  ReloadNode* deep = doc.node(std::string(200, 'n'), root);
  for (int i = 0; i < 40; ++i) {
    deep = doc.node("level" + std::to_string(i), deep);
    SetNodeInt(deep, i);
  }
  ReloadNode* wide = doc.node("wide", root);
  // 500 children are too many for a one-byte count, which stops at 63.
  for (int i = 0; i < 500; ++i) SetNodeString(doc.node("item", wide), std::to_string(i));

  std::string dir = testfolder("reload_roundtrip");
  ASSERT_TRUE(SaveDocument(dir + "doc.reld", doc.d));
  // Saving goes through a .tmp file next to the target, and none may remain after a success.
  EXPECT_FALSE(std::filesystem::exists(dir + "doc.reld.tmp"));
  DocumentPtr back = LoadDocument(dir + "doc.reld");
  ASSERT_NE(back, nullptr);
  expectsame(doc.d->Root, back->Root);
  // The parsed nodes must point to the document that now owns them.
  EXPECT_EQ(back->Root->Document, back.get());
}

TEST(ReloadFormat, SaveReplacesAndKeepsOldOnFailure) {
  std::string dir = testfolder("reload_save");
  Doc first;
  SetDocumentRoot(first.d, first.node("first"));
  Doc second;
  SetDocumentRoot(second.d, second.node("second"));
  ASSERT_TRUE(SaveDocument(dir + "d.reld", first.d));
  ASSERT_TRUE(SaveDocument(dir + "d.reld", second.d));
  {
    DocumentPtr back = LoadDocument(dir + "d.reld");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Root->Name, "second");
  }
  // Capturing starts after the successful saves, so the non-empty log expected at the end comes
  // from the two failures.
  LogCapture log("reload_save");
  // A folder in the way cannot be replaced: nothing is lost and no .tmp stays.
  std::filesystem::create_directories(dir + "busy/inner");
  EXPECT_FALSE(SaveDocument(dir + "busy", first.d));
  // The target is a folder with something in it; its contents must still be there after the
  // refused save.
  EXPECT_TRUE(std::filesystem::exists(dir + "busy/inner"));
  EXPECT_FALSE(std::filesystem::exists(dir + "busy.tmp"));
  EXPECT_FALSE(SaveDocument(dir + "no/such/folder/d.reld", first.d));
  EXPECT_NE(log.take(), "");
}

TEST(ReloadFormat, WriterRefusesWhatCannotBeLoaded) {
  std::string dir = testfolder("reload_refuse");
  LogCapture log("reload_refuse");
  struct Case {
    const char* what;
    std::function<void(Doc&)> build;
    const char* log;
  };
  // Both oversized trees go over by exactly one. The root's name plus n0 to n32766 makes 32768
  // distinct names, and the root plus 1000 nested nodes makes 1001 levels.
  const Case cases[] = {
      {"no root", [](Doc&) {}, "SaveDocument: document has no root\r\n"},
      {"too many names",
       [](Doc& doc) {
         ReloadNode* root = doc.node("root");
         SetDocumentRoot(doc.d, root);
         for (int i = 0; i < maxreloadnames; ++i) doc.node("n" + std::to_string(i), root);
       },
       "SaveDocument: more than 32767 distinct names\r\n"},
      {"too deep",
       [](Doc& doc) {
         ReloadNode* n = doc.node("root");
         SetDocumentRoot(doc.d, n);
         for (int i = 0; i < maxreloaddepth; ++i) n = doc.node("", n);
       },
       "SaveDocument: tree deeper than 1000 levels\r\n"},
  };
  for (const Case& c : cases) {
    Doc doc;
    c.build(doc);
    EXPECT_FALSE(SaveDocument(dir + "d.reld", doc.d)) << c.what;
    // The refusal must come before a target file exists, so that a document which could not be
    // loaded again never reaches the disk.
    EXPECT_FALSE(std::filesystem::exists(dir + "d.reld")) << c.what;
    EXPECT_EQ(log.take(), c.log) << c.what;
  }
  // Exactly the limits are fine.
  Doc names;
  // The root is unnamed here and uses no table entry, which leaves the full 32767 for the
  // children.
  ReloadNode* root = names.node("");
  SetDocumentRoot(names.d, root);
  for (int i = 0; i < maxreloadnames; ++i) names.node("n" + std::to_string(i), root);
  EXPECT_TRUE(SaveDocument(dir + "names.reld", names.d));
  DocumentPtr back = LoadDocument(dir + "names.reld");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Root->NumChildren, maxreloadnames);
  EXPECT_EQ(back->Root->FirstChild->Name, "n0");
}

// Every corrupt document is refused and freed; none ends the program.
TEST(ReloadFormat, CorruptDocuments) {
  // Builds a chain from the inside out: the null root is the deepest level, and each pass wraps
  // the result in a parent with one child. nested(3) therefore wraps twice.
  auto nested = [](int levels) {
    Bytes r = nullroot;
    for (int i = 1; i < levels; ++i) r = record(cat({{0x00, 0x00, 0x01}, r}));
    return r;
  };
  struct Case {
    const char* what;
    Bytes file;
    const char* log;  // "" for the refusals that log nothing
  };
  // Refusals at the header are silent, while damage behind a valid header is logged. The oversized
  // counts are well-formed numbers: BF 7F is 8191, BF FF FF 7F is 134217727 and 41 is -1, so it is
  // the bounds check that must reject them. In "size smaller than consumed" the integer's byte
  // does exist in the file, but lies beyond the record's two bytes, so the reader has to stop at
  // the record's end.
  const Case cases[] = {
      {"wrong magic", [] {
         Bytes b = relfile(nullroot);
         b[3] = 'F';
         return b;
       }(), ""},
      {"version 2", relfile(nullroot, {0x01, 0x00}, 2), ""},
      {"header size 12", relfile(nullroot, {0x01, 0x00}, 1, 12), ""},
      {"shorter than the header", Bytes{'R', 'E', 'L', 'D', 1}, ""},
      {"unknown type", relfile(record({0x00, 0x07, 0x00})), "unknown type 7"},
      {"failed child", relfile(record(cat({{0x00, 0x00, 0x01}, record({0x00, 0x09, 0x00})}))),
       "unknown type 9"},
      {"size larger than consumed", relfile(record({0x00, 0x00, 0x00, 0x00})),
       "OHFUCK read 3 bytes instead of 4!"},
      {"size smaller than consumed", relfile(cat({{0x02, 0, 0, 0}, {0x00, 0x01, 0x05, 0x00}})),
       "cut-off integer"},
      {"size past the end", relfile(cat({{0xFF, 0xFF, 0xFF, 0x7F}, {0x00, 0x00, 0x00}})),
       "node size 2147483647 runs past its parent or the file"},
      {"child count past the record", relfile(record({0x00, 0x00, 0xBF, 0xFF, 0xFF, 0x7F})),
       "does not fit"},
      {"negative child count", relfile(record({0x00, 0x00, 0x41})), "child count -1 does not fit"},
      {"text length past the record", relfile(record({0x00, 0x06, 0xBF, 0x7F, 'a', 0x00})),
       "text length 8191 does not fit"},
      {"child bigger than parent",
       relfile(record(cat({{0x00, 0x00, 0x01}, {10, 0, 0, 0}, {0x00, 0x00, 0x00}}))),
       "node size 10 runs past"},
      {"missing string table", relfile(nullroot, {}), "cut-off string table"},
      {"string count past the end", relfile(nullroot, {0xBF, 0xFF, 0x7F}), "does not fit"},
      {"string length past the end", relfile(nullroot, {0x01, 0x3F, 'a'}), "string length 63"},
      {"too deep", relfile(nested(maxreloaddepth + 1)), "tree deeper than 1000 levels"},
      {"empty file", Bytes{}, ""},
  };
  std::string dir = testfolder("reload_corrupt");
  LogCapture log("reload_corrupt");
  for (const Case& c : cases) {
    writefilebytes(dir + "bad.reld", c.file);
    EXPECT_EQ(LoadDocument(dir + "bad.reld"), nullptr) << c.what;
    std::string logged = log.take();
    // Logged messages are matched by a part of their text, as the rest varies with the case. An
    // empty expectation is strict and demands that nothing was logged.
    if (*c.log)
      EXPECT_NE(logged.find(c.log), std::string::npos) << c.what << ": " << logged;
    else
      EXPECT_EQ(logged, "") << c.what;
  }
  EXPECT_EQ(LoadDocument(dir + "missing.reld"), nullptr);
  // The deepest accepted tree still loads.
  DocumentPtr deepest = ParseDocument(relfile(nested(maxreloaddepth)), "x");
  EXPECT_NE(deepest, nullptr);
}

TEST(ReloadFormat, EveryCutOffPrefixIsRefused) {
  Doc doc;
  ReloadNode* root = doc.node("root");
  SetDocumentRoot(doc.d, root);
  SetNodeString(doc.node("t", root), "text");
  SetNodeFloat(doc.node("f", root), 2.5);
  // The inner call creates and attaches "sub" first, then "i" goes below it, which puts a nested
  // record among the places where the file is cut.
  SetNodeInt(doc.node("i", doc.node("sub", root)), 100000);
  bool ok;
  Bytes full = SerializeDocument(doc.d, ok);
  ASSERT_TRUE(ok);
  LogCapture log("reload_prefix");
  // Starts with no bytes at all and stops one short of the full length. The string table comes
  // last, so even the longest prefix lacks part of a name.
  for (size_t n = 0; n < full.size(); ++n) {
    Bytes cut(full.begin(), full.begin() + n);
    EXPECT_EQ(ParseDocument(cut, "cut"), nullptr) << n;
  }
  // The complete bytes have to parse, or the refusals above would prove nothing.
  DocumentPtr whole = ParseDocument(full, "whole");
  ASSERT_NE(whole, nullptr);
  expectsame(doc.d->Root, whole->Root);
}

TEST(ReloadFormat, BadNameIndexLeavesPlaceholder) {
  // Root named by index 1; its child has index 5 (past the table) and a
  // grandchild with a good index, which stays unresolved with it. An index
  // beyond 16 bits does not wrap around to a valid name.
  Bytes grandchild = record({0x01, 0x00, 0x00});
  Bytes child = record(cat({{0x05, 0x00, 0x01}, grandchild}));
  // The three bytes decode to 1 + 0 + (8 << 13) = 65537. Cut to 16 bits that would be 1, and the
  // node would wrongly be called "a".
  Bytes wrapped = record({0x81, 0x80, 0x08, 0x00, 0x00});  // 65537
  Bytes root = record(cat({{0x01, 0x00, 0x02}, child, wrapped}));
  DocumentPtr doc = ParseDocument(relfile(root, {0x01, 0x01, 'a'}), "x");
  // A bad name index does not make the document unreadable: it loads, and the nodes concerned
  // carry "!" for a name.
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Root->Name, "a");
  EXPECT_EQ(doc->Root->FirstChild->Name, "!");
  EXPECT_EQ(doc->Root->FirstChild->FirstChild->Name, "!");
  EXPECT_EQ(doc->Root->FirstChild->NextSibling->Name, "!");
}

TEST(ReloadTree, AppendRefusesCycles) {
  Doc doc;
  ReloadNode* a = doc.node("a");
  SetDocumentRoot(doc.d, a);
  ReloadNode* b = doc.node("b", a);
  ReloadNode* c = doc.node("c", b);
  // The child is returned even when the move is refused, so the return value does not tell whether
  // it happened. The parent links checked below do.
  EXPECT_EQ(AppendChildNode(c, a), a);  // a is an ancestor of c
  EXPECT_EQ(AppendChildNode(b, b), b);
  EXPECT_EQ(a->Parent, nullptr);
  EXPECT_EQ(b->Parent, a);
  EXPECT_EQ(c->Parent, b);
  EXPECT_EQ(c->NumChildren, 0);
  // Moving a node detaches it from its old parent.
  AppendChildNode(a, c);
  // The moved node goes to the end of its new parent's list, and its old parent's count drops to
  // zero.
  EXPECT_EQ(childnames(a), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(b->NumChildren, 0);
  expectlinks(a);
  // With no parent the child is only detached.
  EXPECT_EQ(AppendChildNode(nullptr, c), c);
  EXPECT_EQ(c->Parent, nullptr);
  expectlinks(a);
  // After being detached, this node is no longer reached from the root, so freeing the document
  // would miss it.
  FreeNode(c);
}

TEST(ReloadTree, Siblings) {
  Doc doc;
  ReloadNode* root = doc.node("root");
  SetDocumentRoot(doc.d, root);
  ReloadNode* b = doc.node("b", root);
  ReloadNode* d = doc.node("d", root);
  // The new siblings are created without a parent and take the parent of the node they are placed
  // beside. They go before the first child, between two children and after the last, so each kind
  // of link is changed once.
  AddSiblingBefore(b, doc.node("a"));
  AddSiblingAfter(b, doc.node("c"));
  AddSiblingAfter(d, doc.node("e"));
  EXPECT_EQ(childnames(root), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  expectlinks(root);
  // Already a sibling, the node itself, or an ancestor: refused.
  AddSiblingAfter(b, d);
  AddSiblingBefore(b, b);
  ReloadNode* inner = doc.node("inner", d);
  AddSiblingAfter(inner, d);
  AddSiblingBefore(inner, root);
  // The refused calls must leave the order as it was; in particular "d" is not moved next to "b",
  // although both are in the same list.
  EXPECT_EQ(childnames(root), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(inner->Parent, d);
  EXPECT_EQ(root->Parent, nullptr);
  expectlinks(root);
  expectlinks(d);
  // Freeing a middle child mends its neighbours.
  FreeNode(b);
  // The pointer to "b" is dead from here on, so the later checks look for it by name.
  EXPECT_EQ(childnames(root), (std::vector<std::string>{"a", "c", "d", "e"}));
  expectlinks(root);
  // The descendant search includes the node it starts from and goes to any depth, while the child
  // search looks at direct children alone and accepts a null parent.
  EXPECT_EQ(FindDescendantNamed(root, "inner"), inner);
  EXPECT_EQ(FindDescendantNamed(root, "root"), root);
  EXPECT_EQ(FindDescendantNamed(root, "b"), nullptr);
  EXPECT_EQ(FindChildNamed(root, "inner"), nullptr);
  EXPECT_EQ(FindChildNamed(root, "d"), d);
  EXPECT_EQ(FindChildNamed(nullptr, "d"), nullptr);
}

TEST(ReloadTree, DocumentRoot) {
  Doc doc;
  ReloadNode* root = doc.node("root");
  SetDocumentRoot(doc.d, root);
  ReloadNode* child = doc.node("child", root);
  // A node inside the current tree frees nothing; the tree stays whole and
  // disposing of the document frees all of it.
  SetDocumentRoot(doc.d, child);
  // The root can thus be a node that has a parent. Code that frees or walks the whole tree cannot
  // assume that the root is its top.
  EXPECT_EQ(doc.d->Root, child);
  EXPECT_EQ(child->Parent, root);
  EXPECT_EQ(root->Name, "root");
  // A node outside replaces (and frees) the current tree.
  Doc other;
  // No pointer to "old" is kept, because the replacement below frees it.
  SetDocumentRoot(other.d, other.node("old"));
  ReloadNode* fresh = other.node("fresh");
  SetDocumentRoot(other.d, fresh);
  EXPECT_EQ(other.d->Root, fresh);
  LogCapture log("reload_root");
  // Freeing null is tolerated but leaves a line in the log.
  FreeNode(nullptr);
  EXPECT_EQ(log.take(), "FreeNode ptr already null\r\n");
  EXPECT_EQ(NewNode(nullptr, "x"), nullptr);
}

// Under the sanitizer build a tree freed twice, or never, fails these.
TEST(ReloadOwnership, DocumentsAreFreedOnceByTheirLastOwner) {
  DocumentPtr first = CreateDocument();
  ReloadNode* root = NewNode(first.get(), "root");
  SetDocumentRoot(first.get(), root);
  AppendChildNode(root, NewNode(first.get(), "kept"));
  bool ok;
  const Bytes bytes = SerializeDocument(first.get(), ok);
  ASSERT_TRUE(ok);

  DocumentPtr second = std::move(first);
  EXPECT_EQ(first, nullptr) << "a moved-from owner holds nothing";
  // Moving the owner hands over the same tree, so node pointers taken earlier stay valid until
  // that document is replaced.
  EXPECT_EQ(second->Root, root);
  // Replacing the document frees the old tree; the parsed one goes at scope end.
  second = ParseDocument(bytes, "again");
  ASSERT_NE(second, nullptr);
  // Reads from the new tree after the old one was freed, which shows that the parsed document
  // shares no nodes with it. The earlier root pointer must not be used any more.
  EXPECT_EQ(second->Root->FirstChild->Name, "kept");
  first = CreateDocument();
  first.reset();
  EXPECT_EQ(first, nullptr);
}

TEST(ReloadValues, Conversions) {
  Doc doc;
  ReloadNode* n = doc.node("n");
  SetDocumentRoot(doc.d, n);
  struct Case {
    std::function<void()> set;
    const char* text;
    int64_t integer;
    double real;
  };
  // Floats round to the nearest integer with halves going to the even one (2.5 gives 2, 3.5 gives
  // 4), stop at the 32-bit limits, and NaN gives 0. Integer nodes keep their full 64 bits. Text is
  // read up to the first character that does not fit, and its fraction is dropped: "  -7.5x" gives
  // -7. The &H, &O and &B forms wrap to signed 32 bits, so &hffffffff is -1, and count as 0.0 when
  // read as a float.
  const Case cases[] = {
      {[&] { SetNodeNull(n); }, "", 0, 0.0},
      {[&] { SetNodeInt(n, -42); }, "-42", -42, -42.0},
      {[&] { SetNodeInt(n, INT64_MAX); }, "9223372036854775807", INT64_MAX, 9.223372036854775807e18},
      {[&] { SetNodeFloat(n, 2.5); }, "2.5", 2, 2.5},
      {[&] { SetNodeFloat(n, 3.5); }, "3.5", 4, 3.5},
      {[&] { SetNodeFloat(n, -2.5); }, "-2.5", -2, -2.5},
      {[&] { SetNodeFloat(n, 0.1); }, "0.1", 0, 0.1},
      {[&] { SetNodeFloat(n, 1e16); }, "1e+16", INT32_MAX, 1e16},
      {[&] { SetNodeFloat(n, 1234567890123456.0); }, "1234567890123456", INT32_MAX,
       1234567890123456.0},
      {[&] { SetNodeFloat(n, 0.0001); }, "0.0001", 0, 0.0001},
      {[&] { SetNodeFloat(n, 0.00001); }, "1e-05", 0, 0.00001},
      {[&] { SetNodeFloat(n, -1e300); }, "-1e+300", INT32_MIN, -1e300},
      {[&] { SetNodeFloat(n, std::nan("")); }, nullptr, 0, 0.0},
      {[&] { SetNodeString(n, "12abc"); }, "12abc", 12, 12.0},
      {[&] { SetNodeString(n, "  -7.5x"); }, "  -7.5x", -7, -7.5},
      {[&] { SetNodeString(n, "&HFF"); }, "&HFF", 255, 0.0},
      {[&] { SetNodeString(n, "&hffffffff"); }, "&hffffffff", -1, 0.0},
      {[&] { SetNodeString(n, "&o17"); }, "&o17", 15, 0.0},
      {[&] { SetNodeString(n, "&B101"); }, "&B101", 5, 0.0},
      {[&] { SetNodeString(n, "99999999999"); }, "99999999999", INT32_MAX, 99999999999.0},
      {[&] { SetNodeString(n, "+3"); }, "+3", 3, 3.0},
      {[&] { SetNodeString(n, "abc"); }, "abc", 0, 0.0},
  };
  for (const Case& c : cases) {
    // One node goes through all the cases, so each setter also has to override the type left by
    // the one before.
    c.set();
    // The NaN case has no expected text, so its spelling is left open.
    if (c.text) {
      EXPECT_EQ(NodeAsString(n), c.text);
    }
    EXPECT_EQ(NodeAsInteger(n), c.integer) << NodeAsString(n);
    // Skips the comparison for a NaN node, since NaN equals nothing. The type is tested too
    // because the float field may still hold NaN after the node has become text.
    if (!std::isnan(n->FloatValue) || n->NodeType != rliFloat) {
      EXPECT_DOUBLE_EQ(NodeAsFloat(n), c.real) << NodeAsString(n);
    }
  }
  // Sets a type that no setter produces, to reach the fallback text. A null node, by contrast,
  // reads as empty text or zero.
  n->NodeType = 9;
  EXPECT_EQ(NodeAsString(n), "Unknown value: 9");
  EXPECT_EQ(NodeAsString(nullptr), "");
  EXPECT_EQ(NodeAsInteger(nullptr), 0);
  EXPECT_EQ(NodeAsFloat(nullptr), 0.0);
}

// The path queries log as they go; the log is read back from a folder of the test's own.
class ReloadQuery : public LoggedTestFolder {
 protected:
  ReloadQuery() : LoggedTestFolder("reloadquery_") {}
};

TEST_F(ReloadQuery, PathsAndPrinting) {
  Doc doc;
  ReloadNode* root = doc.node("root");
  SetDocumentRoot(doc.d, root);
  ReloadNode* a1 = doc.node("a", root);
  ReloadNode* b1 = doc.node("b", a1);
  SetNodeInt(b1, 1);
  ReloadNode* a2 = doc.node("a", root);
  ReloadNode* b2 = doc.node("b", a2);
  SetNodeString(b2, "two");
  doc.node("b", root);  // a "b" not under an "a"

  // Blanks around the path are ignored. Each step is matched against the children of all nodes
  // found so far, so "a/b" goes through both "a" nodes and returns their "b" children in tree
  // order.
  auto result = QueryNodePath("  a/b ", root);
  auto none = QueryNodePath("a/zz", root);
  auto empty = QueryNodePath("   ", root);
  const std::string logged = log();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->count, 2);
  EXPECT_EQ(result->doc, doc.d);
  EXPECT_EQ(result->nodes, (std::vector<ReloadNode*>{b1, b2}));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(empty, nullptr);
  // Each step is logged as it is taken, followed by the count. The blank path adds nothing, and a
  // search without hits returns null rather than an empty result.
  EXPECT_EQ(logged, "a\r\nb\r\nfound: 2\r\na\r\nzz\r\nfound: 0\r\n");
  FreeNodeQueryResult(result);
  // Freeing also clears the caller's pointer, so it cannot be used again by mistake.
  EXPECT_EQ(result, nullptr);

  // Captures standard output, which is where the printer writes. The capture lasts until the text
  // is fetched below, so nothing in between may print.
  testing::internal::CaptureStdout();
  Doc small;
  ReloadNode* top = small.node("top");
  SetDocumentRoot(small.d, top);
  SetNodeInt(top, 5);
  small.node("empty", top);
  SetNodeString(small.node("s", top), "hi");
  SetNodeFloat(small.node("", top), 0.5);
  DebugPrintDocument(small.d);
  // A node with children prints its value on a line of its own, and the children follow one tab
  // deeper. A childless null node closes itself, and an unnamed one prints its bare value without
  // tags.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "<top>\n5\n\t<empty />\n\t<s>hi</s>\n\t0.5\n</top>\n");
}
