// Helpers shared by the archive, lump index and Reload tests.
#pragma once

#include <string>

#include "base/debuglog.h"
#include "gamebuilder.h"

// Points the debug log at a fresh folder for the life of the object, so a
// test can read back exactly the lines it caused.
struct LogCapture {
  explicit LogCapture(const std::string& name) : folder(testfolder(name + "_log")) {
    saved = logfolder;
    logfolder = folder;
  }
  ~LogCapture() { logfolder = saved; }
  // The log so far, and forget it.
  std::string take() {
    std::string path = folder + "g_debug.txt";
    Bytes b = readfilebytes(path);
    writefilebytes(path, {});
    return std::string(b.begin(), b.end());
  }
  std::string folder;
  std::string saved;
};
