/*
 * Looks up captions by number and builds the numbered fallback names of elements and armour slots.
 */
#include "menus/screentexts.h"

#include "gamedata/texts.h"

namespace {

constexpr int kFirstElementText = 17;  // 17..24: elements 0..7
constexpr int kFirstArmourText = 24;   // 25..28: armour slots 1..4
constexpr int kNameChars = 10;

}  // namespace

std::string screentext(const GlobalText& text) { return getglobaltext(text.id, text.fallback, text.maxlength); }

std::string elementtext(int element) {
  // Elements count from 0 but their fallback names from 1: element 2 reads text 19 or becomes
  // "Type3".
  return getglobaltext(kFirstElementText + element, "Type" + std::to_string(element + 1), kNameChars);
}

std::string armourslottext(int slot) {
  return getglobaltext(kFirstArmourText + slot, "Armor" + std::to_string(slot), kNameChars);
}
