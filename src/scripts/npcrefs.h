// NPC references of scripts: -300..-1 name instance -1 - reference, 0..99 a
// definition whose copy-th enabled instance is meant.
#pragma once

// The instance index 0..299, or -1 when the reference names nothing.
int resolvenpcref(int reference, int copy);
