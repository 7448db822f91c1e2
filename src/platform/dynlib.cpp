#include "platform/dynlib.h"

#include <dlfcn.h>


std::unique_ptr<DynLib> DynLib::open(const std::string& path) {
  // Only absolute paths: a bare name would let the loader search elsewhere.
  if (path.empty() || path[0] != '/') return nullptr;
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return nullptr;
  return std::unique_ptr<DynLib>(new DynLib(h));
}

DynLib::~DynLib() {
  if (handle_) dlclose(handle_);
}

void* DynLib::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
