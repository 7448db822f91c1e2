// The texts of the plot strings as commands fill them. Every text is held to
// a bound, so that a script appending a string to itself over and over
// cannot exhaust memory.
#pragma once
#include <string>

#include "world/gamestate.h"

// The most bytes a plot string's text holds; appends stop there.
constexpr int kPlotStringMaxBytes = 65535;

// Whether plot string `id` exists; no error is reported.
bool plotstrexists(int id);
// Plot string `id`; the id must have been validated (valid_plotstr).
PlotString& plotstr(int id);
// Text of plot string `id` = text, cut at the bound.
void setplotstrtext(int id, const std::string& text);
// Appends what fits under the bound; gives the new length.
int appendplotstrtext(int id, const std::string& text);
