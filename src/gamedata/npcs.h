// NPC definitions (lump "n" of a map) and NPC placements (lump "l").
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kNpcDefCount = 100;     // definitions per map, 0..99
constexpr int kNpcDefFields = 15;     // stored fields, addressed by number
constexpr int kNpcSlotCount = 300;    // placements in the lump and save games
constexpr int kNpcHeaderBytes = 7;    // skipped header of both lumps

struct NpcDefinition {
  int pic = 0;         // walkabout sprite set
  int pal = 0;         // 16-colour palette, -1 the sprite set's default
  int movetype = 0;
  int speed = 0;       // pixels per tick; a stored 3 is held as 10
  int textbox = 0;
  int facetype = 0;
  int item = 0;        // item id + 1, 0 none
  int pushtype = 0;
  int activation = 0;
  int tag1 = 0;
  int tag2 = 0;
  int usetag = 0;      // one-time use: tag 1000 + usetag
  int script = 0;
  int scriptarg = 0;
  int vehicle = 0;     // vehicle definition + 1, 0 none
  bool operator==(const NpcDefinition&) const = default;
};

struct NpcInstance {
  int x = 0, y = 0;      // map pixels
  int xgo = 0, ygo = 0;  // pixels still to walk
  int id = 0;            // definition + 1; 0 empty; negative hidden
  int dir = 0;           // 0 up, 1 right, 2 down, 3 left
  int wtog = 0;
  std::array<int, 3> extra{};  // script-owned values
  bool operator==(const NpcInstance&) const = default;
};

void loadnpcdefs(const std::string& path, std::span<NpcDefinition> defs);
void savenpcdefs(const std::string& path, std::span<const NpcDefinition> defs);
// The same on the bytes of a whole lump in memory; saving keeps the header
// and any tail, and grows a short lump with zeros.
void loadnpcdefsfrom(std::span<const uint8_t> lump, std::span<NpcDefinition> defs);
void savenpcdefsinto(std::vector<uint8_t>& lump, std::span<const NpcDefinition> defs);
void clearnpcdefs(std::span<NpcDefinition> defs);

// Field access by number 0..14; other numbers log and change nothing.
void setnpcdatafield(NpcDefinition& def, int field, int value);
int getnpcdatafield(const NpcDefinition& def, int field);
int read_npc_int(const NpcDefinition& def, int field);
void write_npc_int(NpcDefinition& def, int field, int value);

// Placements: slots 0..299 of the array (as far as it reaches).
// Makes a placement read from a file or save safe to use: an id beyond the
// 100 definitions empties the slot, a facing outside 0..3 is taken mod 4.
// Logs what it changed, naming the slot and where it came from.
void checknpcplacement(NpcInstance& npc, int slot, const std::string& source);

void loadnpcinstances(const std::string& path, std::span<NpcInstance> npcs);
void savenpcinstances(const std::string& path, std::span<const NpcInstance> npcs);
