// Text boxes: the records of the game's ".say" lump.
#pragma once
#include <array>
#include <string>

class LumpInMemory;

constexpr int kTextBoxLines = 8;
constexpr int kTextBoxLineBytes = 38;
constexpr int kTextBoxChoiceBytes = 15;

struct TextBox {
  std::array<std::string, kTextBoxLines> lines;
  int instead_tag = 0, instead = 0;
  int settag_tag = 0, settag1 = 0, settag2 = 0;
  int battle_tag = 0, battle = 0;
  int shop_tag = 0, shop = 0;
  int hero_tag = 0, hero_addrem = 0, hero_swap = 0, hero_lock = 0;
  int after_tag = 0, after = 0;
  int money_tag = 0, money = 0;
  int door_tag = 0, door = 0;
  int item_tag = 0, item = 0;
  int menu_tag = 0, menu = 0;
  int choice_enabled = 0, no_box = 0, opaque = 0, restore_music = 0;
  std::array<std::string, 2> choice;
  std::array<int, 2> choice_tag{};
  int vertical = 0;
  int shrink = 0;  // -1 automatic height
  int textcolor = 0;
  int boxstyle = 0;
  int backdrop = 0;
  int music = 0;
  int portrait_box = 0;
  int portrait_type = 0;
  int portrait_id = 0;
  int portrait_pal = 0;
  int portrait_x = 0, portrait_y = 0;
  int sound = 0;
  int stop_sound_after = 0;
  bool operator==(const TextBox&) const = default;
};

void LoadTextBox(TextBox& box, int n);
// Pads the box's own lines and choices with NULs to their stored widths.
void SaveTextBox(TextBox& box, int n);
// The same on the ".say" lump held in memory, for work that visits every box.
void LoadTextBox(TextBox& box, int n, const LumpInMemory& say);
void SaveTextBox(TextBox& box, int n, LumpInMemory& say);
void ResetTextBox(TextBox& box);
int textboxheight(const TextBox& box);
