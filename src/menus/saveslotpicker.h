// The save-slot picker: one of the four slots of the game's save file,
// chosen to save into or to load from, with what each slot holds.
#pragma once

// Mode 0 saves: the slot 0..3, or -1 when cancelled. Mode 1 loads: a used
// slot 0..3, -1 for "New Game" (also at once when no slot is used), -2 for
// "Exit" or cancel. Mode 2 loads at start-up, as mode 1 on a blank screen
// that fades in. A chosen slot becomes recentsaveslot - 1; controls 4 and 5
// are 0 afterwards. The picker only chooses: the caller saves or loads.
int saveslotpicker(int mode);
