// One worker thread and one plain (not re-entrant) lock, for the graphics
// library's key polling thread and its backend lock.
#pragma once
#include <mutex>
#include <thread>

class Mutex {
 public:
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }

 private:
  std::mutex m_;
};

// Runs fn on its own thread from start() until join(); joins on destruction.
class Thread {
 public:
  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread() { join(); }
  bool start(void (*fn)());
  void join();
  bool running() const { return t_.joinable(); }

 private:
  std::thread t_;
};
