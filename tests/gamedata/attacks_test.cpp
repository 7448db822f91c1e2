// Attacks: ".dt6" words 0..39 joined with "attack.bin" words 40 on.
#include "gamedata/attacks.h"

#include <filesystem>
#include <functional>

#include "builder_heroes.h"
#include "gamedata_fixture.h"

namespace {

// Checks that attack records split between two lumps load, convert and save word for word. Each
// test builds a game in memory, sets the highest attack id, writes it out with open() and runs the
// loaders or savers on the files. buildattack gives plain words values that encode attack and word
// number, and fieldtable says which word a record field must show, so a shifted or swapped field
// fails by name. Odd record sizes, overlong lengths and bad ids have tests of their own.
class AttacksTest : public GameDataTest {};

// Words whose value is plain (not a text, a length or a bit word), each
// given 1000 + its number so a field read from the wrong word shows.
bool plainword(int w) {
  // The single words 104, 110 and 116 are the flag words that close the three chain blocks. Of
  // words 0 to 120, 54 remain plain, and fieldtable names each of them once.
  return !(w >= 20 && w <= 35) && !(w >= 37 && w <= 56) && !(w >= 65 && w <= 92) &&
         w != 104 && w != 110 && w != 116;
}

// Word 58 of attack 3 gets 1000 * 4 + 58 = 4058, so a value tells both its record and its word.
// binbytes must agree with the size given to setbinsizes, or later attacks are looked for at the
// wrong place.
void buildattack(GameBuilder& game, int id, size_t binbytes) {
  for (int w = 0; w <= 120; ++w)
    if (plainword(w)) setattackword(game, id, w, 1000 * (id + 1) + w, binbytes);
  setattackname(game, id, "Fireball");
  setattacktext(game, id, 37, "Burns!", -1, binbytes);
  setattacktext(game, id, 73, "A ball of fire", -1, binbytes);
  // Word 22 is the third bit word from 20 on, so bit 5 is flag 2 * 16 + 5 = 37.
  setattackword(game, id, 22, 1 << 5, binbytes);  // bits64[37]
  setattackword(game, id, 65, 0x8001, binbytes);  // bits20[0] and [15]
  setattackword(game, id, 66, 0x0008, binbytes);  // bits20[19]
  setattackword(game, id, 104, 1, binbytes);
  setattackword(game, id, 110, 3, binbytes);
  setattackword(game, id, 116, 2, binbytes);
}

struct FieldAt {
  const char* name;
  std::function<int(const AttackRecord&)> get;
  int word;
};

std::vector<FieldAt> fieldtable() {
  std::vector<FieldAt> t;
  // The getters copy their index because they run after the loops have ended.
  auto v = [&](int i, int word) {
    t.push_back({"v", [i](const AttackRecord& r) { return r.v[i]; }, word});
  };
  for (int i = 0; i <= 7; ++i) v(i, i);
  v(8, 58);
  // Word 8 goes to v[9] because v[8] sits at word 58. Words 12 and 13 belong to chain_a, so the
  // offset turns from -1 to +1 after v[12].
  for (int i = 9; i <= 12; ++i) v(i, i - 1);
  for (int i = 13; i <= 18; ++i) v(i, i + 1);
  v(19, 100);
  v(20, 36);
  v(21, 57);
  v(22, 99);
  for (int i = 23; i <= 26; ++i) v(i, 117 + i - 23);
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 3; ++j)
      t.push_back({"triple", [k, j](const AttackRecord& r) { return r.triples[k][j]; }, 59 + 3 * k + j});
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 2; ++j)
      t.push_back({"pair", [k, j](const AttackRecord& r) { return r.pairs[k][j]; }, 93 + 2 * k + j});
  // chain_a starts in ".dt6" and goes on in "attack.bin" at word 101; the other two lie whole in
  // "attack.bin", with their second and third words swapped.
  const int a[5] = {12, 13, 101, 102, 103}, b[5] = {105, 107, 106, 108, 109},
            c[5] = {111, 113, 112, 114, 115};
  for (int j = 0; j < 5; ++j) {
    t.push_back({"chain_a", [j](const AttackRecord& r) { return r.chain_a.values[j]; }, a[j]});
    t.push_back({"chain_b", [j](const AttackRecord& r) { return r.chain_b.values[j]; }, b[j]});
    t.push_back({"chain_c", [j](const AttackRecord& r) { return r.chain_c.values[j]; }, c[j]});
  }
  return t;
}

TEST_F(AttacksTest, EveryFieldComesFromItsWord) {
  gen[genMaxAttack] = 3;
  setbinsizes(game, {162});
  buildattack(game, 0, 162);
  buildattack(game, 3, 162);
  open();
  // Attack 3 is the highest valid id and follows two attacks that were not built, so it also
  // proves the record stride in both lumps.
  for (int id : {0, 3}) {
    AttackRecord r;
    ASSERT_TRUE(loadattackrecord(r, id));
    for (const FieldAt& f : fieldtable())
      EXPECT_EQ(f.get(r), 1000 * (id + 1) + f.word) << f.name << " from word " << f.word;
    EXPECT_EQ(r.name, "Fireball");
    EXPECT_EQ(r.text_a, "Burns!");
    EXPECT_EQ(r.text_b, "A ball of fire");
    for (int n = 0; n < 64; ++n) EXPECT_EQ(r.bits64[n], n == 37 ? -1 : 0) << n;
    for (int n = 0; n < 20; ++n) EXPECT_EQ(r.bits20[n], (n == 0 || n == 15 || n == 19) ? -1 : 0) << n;
    EXPECT_EQ(r.chain_a.flags, (std::array<int, 2>{-1, 0}));
    EXPECT_EQ(r.chain_b.flags, (std::array<int, 2>{-1, -1}));
    EXPECT_EQ(r.chain_c.flags, (std::array<int, 2>{0, -1}));
  }
}

TEST_F(AttacksTest, ChainBlocksSwapTheirSecondAndThirdWords) {
  gen[genMaxAttack] = 0;
  setbinsizes(game, {162});
  const int stored[6] = {1, 2, 3, 4, 5, 3};
  for (int i = 0; i < 6; ++i) setattackword(game, 0, 105 + i, stored[i]);
  open();
  AttackRecord r;
  loadattackrecord(r, 0);
  EXPECT_EQ(r.chain_b.values, (std::array<int, 5>{1, 3, 2, 4, 5}));
  EXPECT_EQ(r.chain_b.flags, (std::array<int, 2>{-1, -1}));
}

TEST_F(AttacksTest, StoredLengthsAreClamped) {
  gen[genMaxAttack] = 0;
  setbinsizes(game, {162});
  // The last argument is a stored length larger than the text: 12 for ten letters, and 50 for 38
  // below. Loading must stop at the field's own size.
  setattackname(game, 0, "ABCDEFGHIJ", 12);
  setattacktext(game, 0, 37, std::string(38, 'x'), 50);
  setattacktext(game, 0, 73, std::string(38, 'y'), 50);
  open();
  AttackRecord r;
  loadattackrecord(r, 0);
  EXPECT_EQ(r.name, "ABCDEFGHIJ");
  EXPECT_EQ(r.text_a, std::string(38, 'x'));
  EXPECT_EQ(r.text_b, std::string(38, 'y'));
}

TEST_F(AttacksTest, StoredRecordSizesOfAttackBin) {
  struct Case {
    const char* what;
    std::vector<int> binsizes;  // "binsize.bin"; empty = no file
    size_t binbytes;            // the record size the lump is built with
    int word99, word100, word120;
  };
  const Case cases[] = {
      {"current size", {162}, 162, 2099, 2100, 2120},
      {"no binsize.bin: only .dt6 counts", {}, 162, 0, 0, 0},
      {"smaller old records", {160}, 160, 2099, 2100, 0},
      {"larger newer records", {200}, 200, 2099, 2100, 2120},
  };
  // A 160-byte record holds 80 words, 40 to 119, so word 120 reads 0. With 200 bytes the extra
  // words must not shift attack 1. Without a size file the "attack.bin" words read 0 although the
  // lump exists.
  for (const Case& c : cases) {
    game = GameBuilder();
    gen[genMaxAttack] = 2;
    if (!c.binsizes.empty()) setbinsizes(game, c.binsizes);
    for (int id = 0; id <= 1; ++id)
      for (int w = 40; w < 40 + static_cast<int>(c.binbytes) / 2 && w <= 140; ++w)
        setattackword(game, id, w, 1000 * (id + 1) + w, c.binbytes);
    open();
    AttackRecord r;
    loadattackrecord(r, 1);
    EXPECT_EQ(r.v[22], c.word99) << c.what;
    EXPECT_EQ(r.v[19], c.word100) << c.what;
    EXPECT_EQ(r.v[26], c.word120) << c.what;
    // Attack 2 lies past the end of both lumps: zeros, not attack 1's words.
    std::vector<int> words(attackwordcount(), 77);
    loadattackwords(words, 2);
    EXPECT_EQ(words, std::vector<int>(words.size(), 0)) << c.what;
  }
}

TEST_F(AttacksTest, IdsOutsideTheAttacksReadNothing) {
  gen[genMaxAttack] = 1;
  setbinsizes(game, {162});
  buildattack(game, 0, 162);
  // Attack 2 is present in the lumps while the highest id is 1, so the refusal has to come from
  // the id check, not from the end of a file.
  buildattack(game, 2, 162);
  open();
  for (int id : {-1, 2}) {
    std::vector<int> words(attackwordcount(), 5);
    EXPECT_FALSE(loadattackwords(words, id));
    EXPECT_EQ(words, std::vector<int>(words.size(), 0)) << id;
    EXPECT_TRUE(has(takelog(), "invalid attack id " + std::to_string(id)));
    EXPECT_FALSE(saveattackwords(words, id));
  }
  Bytes dt6 = filebytes(game.lumpname(".dt6"));
  EXPECT_EQ(dt6, game.lump(game.lumpname(".dt6")));  // attack 0 not overwritten
}

TEST_F(AttacksTest, SavedWordsMatchTheLayout) {
  gen[genMaxAttack] = 3;
  setbinsizes(game, {162});
  buildattack(game, 0, 162);
  buildattack(game, 3, 162);
  open();
  std::vector<std::vector<int>> loaded;
  for (int id : {0, 3}) {
    std::vector<int> words;
    loadattackwords(words, id);
    loaded.push_back(words);
  }
  // With both files gone the saves must create them, and comparing whole lumps also covers the
  // unsaved attacks 1 and 2 in between.
  std::filesystem::remove(path(game.lumpname(".dt6")));
  std::filesystem::remove(path("attack.bin"));
  EXPECT_TRUE(saveattackwords(loaded[0], 0));
  EXPECT_TRUE(saveattackwords(loaded[1], 3));
  EXPECT_EQ(filebytes(game.lumpname(".dt6")), game.lump(game.lumpname(".dt6")));
  EXPECT_EQ(filebytes("attack.bin"), game.lump("attack.bin"));
}

}  // namespace
