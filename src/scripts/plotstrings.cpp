/*
 * Access to the plot string table, with both writers holding a text to kPlotStringMaxBytes: a text
 * of 65530 bytes takes only the first 5 bytes of an append.
 */
#include "scripts/plotstrings.h"

bool plotstrexists(int id) {
  return id >= 0 && id < plotstringcount && id < static_cast<int>(plotstrings.size());
}

PlotString& plotstr(int id) { return plotstrings[static_cast<size_t>(id)]; }

void setplotstrtext(int id, const std::string& text) {
  plotstr(id).s = text.substr(0, kPlotStringMaxBytes);
}

int appendplotstrtext(int id, const std::string& text) {
  std::string& s = plotstr(id).s;
  const size_t room = s.size() < kPlotStringMaxBytes ? kPlotStringMaxBytes - s.size() : 0;
  s.append(text, 0, room);
  return static_cast<int>(s.size());
}
