/*
 * Grows the file to cover both records of each slot, then sets the version; slot 1 has it at word
 * 30000.
 */
#include "builder_saves.h"

Bytes savefilewithversions(const std::map<int, int>& versions) {
  Bytes file;
  for (const auto& [slot, version] : versions) {
    const size_t record = 2 * static_cast<size_t>(slot);
    file.resize(std::max(file.size(), (record + 2) * kSaveRecordBytes), 0);
    setword(file, record * kSaveRecordBytes / 2, version);
  }
  return file;
}
