// A page that draws straight onto the middle 320 x 200 of the visible page,
// so that a modal screen can draw over what is on screen.
#pragma once

// A new page viewing the visible page's pixels, nothing copied; it keeps the
// image it was made from alive, also when the visible page changes later.
// The caller releases it with releasepage.
int visiblepageview();
