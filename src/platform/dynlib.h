// Dynamic libraries: opened by absolute path, closed when the handle dies.
#pragma once
#include <memory>
#include <string>

class DynLib {
 public:
  // Opens the library at an absolute path; null when it is missing or fails.
  static std::unique_ptr<DynLib> open(const std::string& path);
  DynLib(const DynLib&) = delete;
  DynLib& operator=(const DynLib&) = delete;
  ~DynLib();
  // The address of an exported symbol, or null.
  void* symbol(const char* name) const;

 private:
  explicit DynLib(void* handle) : handle_(handle) {}
  void* handle_;
};
