// Small helpers shared by the test programs.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Waits for another thread to bring something about, checking again and again;
// false once the bound has passed without it (a test fails rather than hangs).
bool waitfor(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(10));

// The number of pages in the page table, to check that a test gives back
// every page it made.
int livepages();

// A whole file as text ("" when it cannot be read).
std::string readtext(const std::filesystem::path& p);
// The names of a folder's entries, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder);
