// Screenshots: the visible page saved as a BMP (or by the backend), and the
// F12 key that takes numbered shots in the current folder.
#pragma once
#include <string>
#include <vector>

// Shots taken into the temporary folder while F12 is held, not yet kept.
extern std::vector<std::string> pendingshots;
// The number the next shot's name search starts from; 0 while F12 is up.
extern int nextshotnumber;

// Saves the visible page as name + an extension (".bmp" when we write it).
void screenshot(const std::string& name);
// The free numbered name (base + 4 digits, without extension) from
// nextshotnumber up, checked against the extensions a backend may write in
// folder ("" the current folder). "" when 0000 to 9999 are all in use.
std::string nextscreenshotname(const std::string& base, const std::string& folder = "");
// Handles F12 on every key refresh.
void checkscreenshotkey();
// Makes the key refresh call checkscreenshotkey.
void installscreenshotkey();
