/*
 * Converts vehicle records between their packed words and VehicleDefinition. Word 0 starts with
 * the name length in its low byte and the name follows up to word 7; word 8 is the speed, word 9
 * the flag bits and words 11 to 21 the rule fields. Loading and saving both go through rulefields,
 * which keeps the two directions in step.
 */
#include "gamedata/vehicles.h"

#include <algorithm>
#include <vector>

#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "gamedata/texts.h"

namespace {

constexpr int kNameChars = 15;
constexpr int kFirstRuleWord = 11;  // random_battles .. elevation are words 11..21

// The order here is the order of the words in the record, so moving an entry changes the stored
// format. The pointers are valid only while v exists.
std::array<int*, 11> rulefields(VehicleDefinition& v) {
  return {&v.random_battles, &v.use_button,     &v.menu_button, &v.riding_tag,
          &v.on_mount,       &v.on_dismount,    &v.override_walls, &v.blocked_by,
          &v.mount_from,     &v.dismount_to,    &v.elevation};
}

}  // namespace

void loadvehicledef(const std::string& path, VehicleDefinition& veh, int id) {
  if (id < 0) {
    debug("loadvehicledef: invalid vehicle id " + std::to_string(id));
    return;
  }
  std::vector<int> w(kVehicleWords, 0);
  loadrecord(w, path, kVehicleWords, id);
  // A damaged length byte such as 200 is cut to 15, which keeps the name inside words 0 to 7.
  int len = std::clamp(w[0] & 0xFF, 0, kNameChars);
  veh.name.assign(static_cast<size_t>(len), '\0');
  textfromints(w, 1, veh.name);
  veh.speed = w[8];
  std::array<int*, 11> rules = rulefields(veh);
  for (int i = 0; i < 11; ++i) *rules[i] = w[kFirstRuleWord + i];
  // Bit i becomes flag i: a word of 5 sets flags 0 and 2 to -1 and the others to 0.
  for (int i = 0; i < kVehicleFlags; ++i) veh.flags[i] = (w[9] >> i) & 1 ? -1 : 0;
}

void savevehicledef(const std::string& path, const VehicleDefinition& veh, int id) {
  if (id < 0) {
    debug("savevehicledef: invalid vehicle id " + std::to_string(id));
    return;
  }
  std::vector<int> w(kVehicleWords, 0);
  // rulefields needs an object it may change, so a copy stands in for the const argument.
  VehicleDefinition copy = veh;
  w[8] = copy.speed;
  std::array<int*, 11> rules = rulefields(copy);
  for (int i = 0; i < 11; ++i) w[kFirstRuleWord + i] = *rules[i];
  for (int i = 0; i < kVehicleFlags; ++i)
    if (copy.flags[i]) w[9] |= 1 << i;
  int len = std::clamp(static_cast<int>(copy.name.size()), 0, kNameChars);
  poke8bit(w, 0, len);
  textintoints(copy.name.substr(0, static_cast<size_t>(len)), w, 1);
  storerecord(w, path, kVehicleWords, id);
}

void zerovehicledef(VehicleDefinition& veh) {
  std::string name = std::move(veh.name);
  veh = VehicleDefinition{};
  veh.name = std::move(name);
}
