// The debug array editor: one integer array shown and edited word by word.
#pragma once
#include <string>
#include <vector>

// Edits the array in place; the label names it on screen.
void debugarrayedit(std::vector<int>& array, const std::string& label);
