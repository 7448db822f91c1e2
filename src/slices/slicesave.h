// Writing slice subtrees into Reload documents and rebuilding them.
#pragma once
#include <cstdint>
#include <string>

// Declares typed property access on a single node, saving and loading of whole subtrees through a
// node or a file, and Save and Load pairs for single slice types. Those pairs share the signature
// of the hooks that the subtree functions call through a slice's Methods.
struct Slice;
struct ReloadNode;

void SaveProp(ReloadNode* node, const std::string& name, int64_t value);
void SaveProp(ReloadNode* node, const std::string& name, const std::string& text);
// The default also comes back when node is null, which is logged.
int LoadProp(ReloadNode* node, const std::string& name, int defaultvalue = 0);
bool LoadPropBool(ReloadNode* node, const std::string& name, bool defaultvalue = false);
std::string LoadPropStr(ReloadNode* node, const std::string& name, const std::string& defaultvalue = "");

void SliceSaveToNode(Slice* sl, ReloadNode* node);
// Overwrites sl itself, then creates new slices for the stored children.
void SliceLoadFromNode(Slice* sl, ReloadNode* node);
void SliceSaveToFile(Slice* sl, const std::string& filename);
void SliceLoadFromFile(Slice* sl, const std::string& filename);

void SaveRectangleSlice(Slice* sl, ReloadNode* node);
void LoadRectangleSlice(Slice* sl, ReloadNode* node);
void SaveTextSlice(Slice* sl, ReloadNode* node);
void LoadTextSlice(Slice* sl, ReloadNode* node);
void SaveSpriteSlice(Slice* sl, ReloadNode* node);
void LoadSpriteSlice(Slice* sl, ReloadNode* node);
void SaveMapSlice(Slice* sl, ReloadNode* node);
void LoadMapSlice(Slice* sl, ReloadNode* node);
void SaveGridSlice(Slice* sl, ReloadNode* node);
void LoadGridSlice(Slice* sl, ReloadNode* node);
void SaveMenuSlice(Slice* sl, ReloadNode* node);
void LoadMenuSlice(Slice* sl, ReloadNode* node);
void SaveMenuItemSlice(Slice* sl, ReloadNode* node);
void LoadMenuItemSlice(Slice* sl, ReloadNode* node);
