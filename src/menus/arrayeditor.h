// The debug array editor: one integer array shown and edited word by word.
#pragma once
#include <span>
#include <string>

// Edits the array in place until Esc; the label names it on screen.
void debugarrayedit(std::span<int> array, const std::string& label);
