#include "menus/screenview.h"

#include <cmath>

#include "base/utils.h"
#include "base/debuglog.h"
#include "graphics/frame.h"
#include "graphics/pages.h"

int visiblepageview() {
  Frame* visible = pageframe(visiblepage);
  if (!visible) {
    // Screens still get a page to draw on, off screen.
    debug("visiblepageview: no visible page " + std::to_string(visiblepage));
    return newpage(kPageWidth, kPageHeight);
  }
  const int x = roundhalfeven((visible->w - kPageWidth) / 2.0);
  const int y = roundhalfeven((visible->h - kPageHeight) / 2.0);
  FrameRef view = frame_subview(visible, x, y, kPageWidth, kPageHeight);
  // The page takes a reference of its own; this one goes with `view`.
  return pagefromimage(view.get());
}
