#include "base/debuglog.h"

int main(int, char**) {
  archivedebuglog();
  appenddebugline("Veldrane game player " VELD_VERSION " " VELD_BUILD_DATE);
  closedebuglog();
  return 0;
}
