// The emitters write each instruction as its opcode and arguments, in the
// order the executor pops them once the program is reversed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "battle/animops.h"
#include "battle/battlestack.h"

namespace {

class AnimOps : public ::testing::Test {
 protected:
  // The stack outlives a test, so it is released and created afresh. The 555 under the mark then
  // gives a known word that popping a program must leave alone.
  void SetUp() override {
    bstack_release();
    bstack_create();
    bstack_push16(555);  // something of another battle's below the mark
    bstack_setmark();
  }
};

TEST_F(AnimOps, EachEmitterWritesItsOpcodeAndArgumentsInOrder) {
  const struct {
    const char* name;
    std::function<void()> emit;
    // The expected words are the opcode first, then its arguments. The last row shows that
    // arguments keep only 16 bits as signed words: 70000 - 65536 = 4464 and -40000 + 65536 =
    // 25536.
    std::vector<int> words;
  } cases[] = {
      {"end", anim_end, {0}},
      {"setmove", [] { anim_setmove(3, -5, 0, 4, 0); }, {2, 3, -5, 0, 4, 0}},
      {"place", [] { anim_place(12, 270, 52, 1); }, {3, 12, 270, 52, 1}},
      {"show", [] { anim_show(24); }, {5, 24}},
      {"hide", [] { anim_hide(13); }, {6, 13}},
      {"frame", [] { anim_frame(0, 6); }, {7, 0, 6}},
      {"moveto", [] { anim_moveto(12, 40, 100, 6, 7); }, {8, 12, 40, 100, 6, 7}},
      {"waitmove", anim_waitmove, {9}},
      {"inflict", [] { anim_inflict(5, 2); }, {10, 5, 2}},
      {"setz", [] { anim_setz(14, 180); }, {11, 14, 180}},
      {"wait", [] { anim_wait(3); }, {13, 3}},
      {"walk", [] { anim_walk(1); }, {14, 1}},
      {"movez", [] { anim_movez(2, -10, 20); }, {15, 2, -10, 20}},
      {"sound", [] { anim_sound(7); }, {16, 7}},
      {"align", [] { anim_align(0, 5, 2, -3); }, {17, 0, 5, 2, -3}},
      {"center", [] { anim_center(0, 5, 1, -1); }, {18, 0, 5, 1, -1}},
      {"attach", [] { anim_attach(24, 0, 1, 0, -4, 16); }, {19, 24, 0, 1, 0, -4, 16}},
      {"moveby", [] { anim_moveby(0, -40, 0, 7, 0); }, {20, 0, -40, 0, 7, 0}},
      {"flip", [] { anim_flip(3, 1); }, {21, 3, 1}},
      {"16 bits", [] { anim_place(12, 70000, -40000, 1); }, {3, 12, 4464, 25536, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous row's words are still on the stack, because reading a program back does not pop
    // it. Without the discard they would be compared as part of this row.
    bstack_discardabovemark();
    c.emit();
    anim_reverse();
    EXPECT_EQ(programabovemark(), c.words);
    // The argument count has to match what the emitter wrote, since a wrong count would make the
    // next opcode be taken from the wrong word.
    EXPECT_EQ(anim_argcount(c.words[0]), static_cast<int>(c.words.size()) - 1);
  }
}

TEST_F(AnimOps, AReversedProgramPopsInTheOrderItWasWritten) {
  anim_wait(3);
  anim_hide(12);
  anim_end();
  anim_reverse();
  const std::vector<int> program = {13, 3, 6, 12, 0};
  EXPECT_EQ(programabovemark(), program);
  for (int word : program) EXPECT_EQ(bstack_popabovemark(), word);
  // Popping the whole program must end exactly at the mark, leaving 555 as the next word.
  EXPECT_EQ(bstack_pop16(), 555);
}

TEST_F(AnimOps, CodesNeverEmittedTakeNoArguments) {
  for (int code : {1, 4, 12}) EXPECT_EQ(anim_argcount(code), 0) << code;
  EXPECT_EQ(anim_argcount(-1), -1);
  // A code outside the range gives -1, which keeps it distinct from a known code with 0 arguments.
  EXPECT_EQ(anim_argcount(kLastAnimOpcode + 1), -1);
}

}  // namespace
