// The instructions of an attack animation program and their emitters. An
// instruction is its opcode followed by its arguments, in the order of the
// emitter's parameters; each emitter pushes them onto the battle stack. The
// builder writes a program in execution order and then calls anim_reverse,
// so that the executor reads the first opcode and its arguments with plain
// pops.
#pragma once
#include <vector>

enum AnimOpcode {
  opEnd = 0,       // everyone goes home; the program ends
  opSetMove = 2,   // slot, x ticks, y ticks, x step, y step
  opPlace = 3,     // slot, x, y, flipped
  opShow = 5,      // slot
  opHide = 6,      // slot
  opFrame = 7,     // slot, frame
  opMoveTo = 8,    // slot, x, y, x ticks, y ticks
  opWaitMove = 9,  // until no slot moves
  opInflict = 10,  // target slot, last target index
  opSetZ = 11,     // slot, z
  opWait = 13,     // ticks
  opWalk = 14,     // slot
  opMoveZ = 15,    // slot, z ticks, z step
  opSound = 16,    // sound effect id
  opAlign = 17,    // slot, other, mode, offset
  opCenter = 18,   // slot, other, x offset, y offset
  opAttach = 19,   // slot, other, right flag, bottom flag, x offset, y offset
  opMoveBy = 20,   // slot, dx, dy, x ticks, y ticks
  opFlip = 21,     // slot, flipped
};
// Opcodes run from 0 to this; 1, 4 and 12 are never emitted and do nothing.
constexpr int kLastAnimOpcode = opFlip;

// The number of argument words that follow the opcode; 0 for the unused
// codes, -1 outside 0..kLastAnimOpcode.
int anim_argcount(int opcode);

void anim_end();
void anim_setmove(int slot, int xticks, int yticks, int xstep, int ystep);
void anim_place(int slot, int x, int y, int flipped);
void anim_show(int slot);
void anim_hide(int slot);
void anim_frame(int slot, int frame);
void anim_moveto(int slot, int x, int y, int xticks, int yticks);
void anim_waitmove();
void anim_inflict(int target, int lasttarget);
void anim_setz(int slot, int z);
void anim_wait(int ticks);
void anim_walk(int slot);
void anim_movez(int slot, int zticks, int zstep);
void anim_sound(int sfx);
void anim_align(int slot, int other, int mode, int offset);
void anim_center(int slot, int other, int xoffset, int yoffset);
void anim_attach(int slot, int other, int right, int bottom, int xoffset, int yoffset);
void anim_moveby(int slot, int dx, int dy, int xticks, int yticks);
void anim_flip(int slot, int flipped);
// Reverses the words above the stack's mark: the word emitted first ends on
// top, the last one just above the mark.
void anim_reverse();

// The words above the mark in the order the executor pops them (after
// anim_reverse: the program in execution order), sign-extended. For tests.
std::vector<int> programabovemark();
