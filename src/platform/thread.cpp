/*
 * Starts and joins one std::thread, reporting a failed start as false.
 */
#include "platform/thread.h"

#include <system_error>

bool Thread::start(void (*fn)()) {
  // Assigning over a joinable std::thread would terminate the process.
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
