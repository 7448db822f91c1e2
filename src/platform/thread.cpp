#include "platform/thread.h"

#include <chrono>
#include <system_error>

bool Thread::start(void (*fn)()) {
  if (t_.joinable() || !fn) return false;
  try {
    t_ = std::thread(fn);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Thread::join() {
  if (t_.joinable()) t_.join();
}

void threadsleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
