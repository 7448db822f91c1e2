// The text box on screen, frame by frame: its lines revealed one per drawn
// frame with the line sound, and the blinking of the selected choice.
#pragma once

// The reveal's blink phase, 0 or 1; 0 at program start.
extern int textboxblink;

// Called once for every drawn frame while a text box is shown.
void updatetextbox();
