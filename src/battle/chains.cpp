#include "battle/chains.h"

int check_attack_chain(const AttackChain&, Battle&) {
  // Stand-in: no chain fires until attack chains are built
  return 0;
}

int chainstatcheck(int, const std::string&) {
  // Stand-in: no stat number passes until attack chains are built
  return 0;
}

int knowsattack(int, int, const Battle&) {
  // Stand-in: nobody knows an attack until attack chains are built
  return 0;
}

int followchain(const AttackChain&, const AttackRecord&, Battle&) {
  // Stand-in: no chain is followed until attack chains are built
  return 0;
}
