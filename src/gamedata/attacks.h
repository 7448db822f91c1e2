// Attacks: 40 words in ".dt6" joined with the rest in "attack.bin".
#pragma once
#include <array>
#include <string>
#include <vector>

constexpr int kAttackDt6Words = 40;
constexpr int kAttackDt6Bytes = 80;

struct AttackChain {
  std::array<int, 5> values{};
  std::array<int, 2> flags{};  // -1 set, 0 clear
  bool operator==(const AttackChain&) const = default;
};

struct AttackRecord {
  std::string name;    // up to 10 characters
  std::string text_b;  // up to 38 characters
  std::string text_a;  // up to 38 characters
  std::array<int, 27> v{};
  std::array<std::array<int, 3>, 2> triples{};
  std::array<std::array<int, 2>, 3> pairs{};
  AttackChain chain_a, chain_b, chain_c;
  std::array<int, 64> bits64{};  // -1 set, 0 clear
  std::array<int, 20> bits20{};
  bool operator==(const AttackRecord&) const = default;
};

// Words a joined attack array needs: both stored and current layouts + 1.
int attackwordcount();

// False for an id outside 0..last attack (the array is then zeroed).
bool loadattackrecord(AttackRecord& rec, int id);
bool loadattackwords(std::vector<int>& words, int id);
void unpackattack(const std::vector<int>& words, AttackRecord& rec);
bool saveattackwords(const std::vector<int>& words, int id);
bool loaddt6part(std::vector<int>& words, int id);
bool savedt6part(const std::vector<int>& words, int id);
bool loadattackbinpart(std::vector<int>& words, int id);
bool saveattackbinpart(const std::vector<int>& words, int id);
