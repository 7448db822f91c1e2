// Shared helpers for tests live beside this file.
#include "testsupport.h"

#include <thread>

#include "graphics/pages.h"

bool waitfor(const std::function<bool()>& done, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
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
