/*
 * Writes animation instructions as 16-bit words onto the battle stack and can list them again. The
 * emitters all go through emit, which pushes the opcode and then its arguments; anim_reverse turns
 * the finished program round so that popping yields the first opcode first. A program must
 * therefore be complete before it is reversed, and reversed once. kArgCounts has to agree with the
 * argument lists the emitters pass.
 */
#include "battle/animops.h"

#include <array>
#include <initializer_list>

#include "battle/battlestack.h"

namespace {

// Argument words after each opcode 0..kLastAnimOpcode.
constexpr std::array<int, kLastAnimOpcode + 1> kArgCounts = {
    0,  // end
    0,  // unused
    5,  // setmove
    4,  // place
    0,  // unused
    1,  // show
    1,  // hide
    2,  // frame
    5,  // moveto
    0,  // waitmove
    2,  // inflict
    2,  // setz
    0,  // unused
    1,  // wait
    1,  // walk
    3,  // movez
    1,  // sound
    4,  // align
    4,  // center
    6,  // attach
    5,  // moveby
    2,  // flip
};

// An instruction takes one word plus its arguments: anim_wait(5) pushes 13, then 5. After
// anim_reverse the 13 is popped first and tells the reader to pop one more word.
void emit(AnimOpcode op, std::initializer_list<int> args) {
  bstack_push16(op);
  for (int a : args) bstack_push16(a);
}

}  // namespace

int anim_argcount(int opcode) {
  if (opcode < 0 || opcode > kLastAnimOpcode) return -1;
  return kArgCounts[static_cast<size_t>(opcode)];
}

void anim_end() { emit(opEnd, {}); }
void anim_setmove(int slot, int xticks, int yticks, int xstep, int ystep) {
  emit(opSetMove, {slot, xticks, yticks, xstep, ystep});
}
void anim_place(int slot, int x, int y, int flipped) { emit(opPlace, {slot, x, y, flipped}); }
void anim_show(int slot) { emit(opShow, {slot}); }
void anim_hide(int slot) { emit(opHide, {slot}); }
void anim_frame(int slot, int frame) { emit(opFrame, {slot, frame}); }
void anim_moveto(int slot, int x, int y, int xticks, int yticks) { emit(opMoveTo, {slot, x, y, xticks, yticks}); }
void anim_waitmove() { emit(opWaitMove, {}); }
void anim_inflict(int target, int lasttarget) { emit(opInflict, {target, lasttarget}); }
void anim_setz(int slot, int z) { emit(opSetZ, {slot, z}); }
void anim_wait(int ticks) { emit(opWait, {ticks}); }
void anim_walk(int slot) { emit(opWalk, {slot}); }
void anim_movez(int slot, int zticks, int zstep) { emit(opMoveZ, {slot, zticks, zstep}); }
void anim_sound(int sfx) { emit(opSound, {sfx}); }
void anim_align(int slot, int other, int mode, int offset) { emit(opAlign, {slot, other, mode, offset}); }
void anim_center(int slot, int other, int xoffset, int yoffset) { emit(opCenter, {slot, other, xoffset, yoffset}); }
void anim_attach(int slot, int other, int right, int bottom, int xoffset, int yoffset) {
  emit(opAttach, {slot, other, right, bottom, xoffset, yoffset});
}
void anim_moveby(int slot, int dx, int dy, int xticks, int yticks) { emit(opMoveBy, {slot, dx, dy, xticks, yticks}); }
void anim_flip(int slot, int flipped) { emit(opFlip, {slot, flipped}); }

void anim_reverse() { bstack_reverseabovemark(); }

// Walks from the top of the stack down to the mark, so before anim_reverse the words come out last
// first. The mark counts bytes and the span is indexed by value, hence the division.
std::vector<int> programabovemark() {
  const std::span<const int16_t> values = bstack_values();
  const size_t mark = static_cast<size_t>(bstack_mark() / kBattleStackValueBytes);
  std::vector<int> words;
  for (size_t i = values.size(); i > mark; --i) words.push_back(values[i - 1]);
  return words;
}
