/*
 * Turns a trigger id into a script id by reading one record of the table for the given kind.
 */
#include "scripts/triggers.h"

#include <vector>

#include "base/binfile.h"
#include "gamedata/binsize.h"
#include "gamedata/texts.h"
#include "scripts/scripterrors.h"

namespace {
constexpr int kTriggerNameChars = 36;
}

int decodetrigger(int id, int kind) {
  if (id < kFirstTriggerId) return id;
  std::vector<int> record(kTriggerRecordWords, 0);
  const std::string table = workfolderlump("lookup" + std::to_string(kind) + ".bin");
  // Records count from the first trigger id, so id 16390 reads record 6.
  if (!loadrecord(record, table, kTriggerRecordWords, id - kFirstTriggerId, -1)) return id;
  if (record[0] != 0) return record[0];
  Scripterr("Script " + readpackedstring(record, 1, kTriggerNameChars) + " is used but has not been imported",
            errBadData);
  return 0;
}
