// Reload: trees of named nodes, each holding nothing, a 64-bit integer, a
// double or a text, stored in the compact "RELD" binary format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ReloadDocument;

enum ReloadNodeType : uint8_t { rliNull = 0, rliInt = 1, rliFloat = 2, rliString = 3 };

struct ReloadNode {
  std::string Name;
  int16_t NameIndex = 0;  // string table index while loading
  uint8_t NodeType = rliNull;
  std::string StringValue;
  int64_t IntValue = 0;
  double FloatValue = 0.0;
  int32_t NumChildren = 0;
  ReloadNode* FirstChild = nullptr;    // owned, with all its siblings
  ReloadDocument* Document = nullptr;  // the document it was made for
  ReloadNode* Parent = nullptr;
  ReloadNode* NextSibling = nullptr;
  ReloadNode* PrevSibling = nullptr;
  ReloadNode* LastChild = nullptr;     // kept so appending takes constant time
};

struct ReloadDocument {
  int32_t Version = 1;
  ReloadNode* Root = nullptr;  // owned with its tree
};

// Deepest tree the reader accepts and the writer stores.
constexpr int maxreloaddepth = 1000;
// Names a file can hold: name indices are 16-bit signed on reading.
constexpr int maxreloadnames = 32767;

// ---- model ----
// Frees a document with its whole tree; the deleter of DocumentPtr.
void DisposeDocument(ReloadDocument* doc);
struct DocumentDeleter {
  void operator()(ReloadDocument* doc) const { DisposeDocument(doc); }
};
// The one owner of a document: its tree goes with it.
using DocumentPtr = std::unique_ptr<ReloadDocument, DocumentDeleter>;

// Documents and nodes are made and freed only through these calls.
DocumentPtr CreateDocument();
ReloadNode* NewNode(ReloadDocument* doc, const std::string& name);
void FreeNode(ReloadNode* node);
void SetNodeString(ReloadNode* node, const std::string& text);
void SetNodeInt(ReloadNode* node, int64_t value);
void SetNodeFloat(ReloadNode* node, double value);
void SetNodeNull(ReloadNode* node);
ReloadNode* AppendChildNode(ReloadNode* parent, ReloadNode* child);
ReloadNode* AddSiblingAfter(ReloadNode* node, ReloadNode* newnode);
ReloadNode* AddSiblingBefore(ReloadNode* node, ReloadNode* newnode);
void SetDocumentRoot(ReloadDocument* doc, ReloadNode* node);
void DetachNode(ReloadNode* node);
ReloadNode* FindChildNamed(ReloadNode* node, const std::string& name);
ReloadNode* FindDescendantNamed(ReloadNode* node, const std::string& name);
std::string NodeAsString(const ReloadNode* node);
int64_t NodeAsInteger(const ReloadNode* node);
double NodeAsFloat(const ReloadNode* node);

// ---- files ----
// Writes the document through a ".tmp" file moved into place, so a failed
// save leaves any earlier file intact. False (logged) when nothing was saved.
bool SaveDocument(const std::string& filename, const ReloadDocument* doc);
// The document, or nullptr for a missing, foreign or corrupt file.
DocumentPtr LoadDocument(const std::string& filename);
// The same on bytes already in memory.
std::vector<uint8_t> SerializeDocument(const ReloadDocument* doc, bool& ok);
DocumentPtr ParseDocument(const std::vector<uint8_t>& bytes, const std::string& source);

// Variable-length integers: first byte continuation (bit 7), sign (bit 6)
// and the lowest 6 magnitude bits; each further byte continuation and the
// next 7 bits, least significant group first.
void WriteVLI(std::vector<uint8_t>& out, int64_t value);
// Reads at pos, advancing it; false when cut off or too long for 64 bits.
bool ReadVLI(const std::vector<uint8_t>& in, size_t end, size_t& pos, int64_t& value);

// ---- path queries (they log as they go) and the debugging print (to standard output) ----
struct NodePath {
  int count = 0;
  std::vector<std::string> names;
};
struct NodeQueryResult {
  int count = 0;
  ReloadDocument* doc = nullptr;
  std::vector<ReloadNode*> nodes;
};
std::unique_ptr<NodePath> SplitNodePath(const std::string& path);
void FreeNodePath(std::unique_ptr<NodePath>& path);
int MatchNodePath(const NodePath* path, int depth, ReloadNode* node,
                  std::vector<ReloadNode*>& results);
std::unique_ptr<NodeQueryResult> RunNodePath(const NodePath* path, ReloadNode* node);
std::unique_ptr<NodeQueryResult> QueryNodePath(const std::string& path, ReloadNode* node);
void FreeNodeQueryResult(std::unique_ptr<NodeQueryResult>& result);
void DebugPrintDocument(const ReloadDocument* doc);
