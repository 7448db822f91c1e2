// Attack chains: an attack's chain and else-chain after it was shown, its
// instead-chain before, each with its chance, condition and knows flag.
#pragma once
#include <string>

#include "battle/battlerecords.h"

// -1 when the chain fires now for the acting combatant.
int check_attack_chain(const AttackChain& c, Battle& b);
// -1 for a stat number 0-15, else the out-of-range report and 0.
int chainstatcheck(int stat, const std::string& context);
// -1 when the combatant in slot knows the attack (its menu and spell lists,
// or an enemy's attack words).
int knowsattack(int slot, int attack, const Battle& b);
// Makes the chained attack the acting combatant's next one; -1 when the
// chain fired. used is the attack just carried out or replaced.
int followchain(const AttackChain& c, const AttackRecord& used, Battle& b);
