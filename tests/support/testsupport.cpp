// Shared helpers for tests live beside this file.
#include "testsupport.h"

#include <iterator>

#include <fstream>

#include <algorithm>

#include <thread>

#include "graphics/pages.h"

bool waitfor(const std::function<bool()>& done, std::chrono::seconds bound) {
  // A steady clock keeps changes to the system time from stretching or cutting the wait.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    // Checked only after done() has failed, so even a bound of zero tries the condition once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

int livepages() {
  int n = 0;
  for (const FrameRef& page : pagetable) n += page ? 1 : 0;
  return n;
}

std::string readtext(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // The iterator gives entries in no set order, and throws when the folder cannot be opened.
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
