// The hero picker: which hero of the active party a menu item or a script
// acts on.
#pragma once
#include <string>

// The chosen active slot 0..3, or -1 when cancelled or when no active slot
// holds a hero. Without `force`, a party of one hero is answered at once
// with that hero's slot, showing nothing. Controls 0..7 are 0 afterwards.
int heropicker(const std::string& prompt, bool force);
