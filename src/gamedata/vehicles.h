// Vehicle definitions: the 80-byte records of the game's ".veh" lump.
#pragma once
#include <array>
#include <string>

// Holds one vehicle in unpacked form, with 40 words of 16 bits making up its stored record.
// Loading fills it and saving packs it again, both by record number.
constexpr int kVehicleWords = 40;
// Each flag takes one bit of a single record word.
constexpr int kVehicleFlags = 9;

struct VehicleDefinition {
  std::string name;  // up to 15 characters
  int speed = 0;
  int random_battles = 0;
  int use_button = 0;
  int menu_button = 0;
  int riding_tag = 0;
  int on_mount = 0;
  int on_dismount = 0;
  int override_walls = 0;
  int blocked_by = 0;
  int mount_from = 0;
  int dismount_to = 0;
  int elevation = 0;
  std::array<int, kVehicleFlags> flags{};  // -1 set, 0 clear
  bool operator==(const VehicleDefinition&) const = default;
};

void loadvehicledef(const std::string& path, VehicleDefinition& veh, int id);
void savevehicledef(const std::string& path, const VehicleDefinition& veh, int id);
// Sets everything but the name back to its default.
void zerovehicledef(VehicleDefinition& veh);
