// The title screen, shown once per playthrough with the game's title
// picture and song, and the quit prompt of the menus' Quit item.
#pragma once

// Shows the title picture until a key, the use control or a joystick
// button: 0 when the cancel control ended it, else -1. The picture stays in
// page 3 and the title song goes on playing.
int showtitle();
// Asks "Quit Playing?": the player walks the leader left for yes, right for
// no. Yes sets quitrequest to 1 and fades the screen to black, cancel sets
// it to 0, no leaves it. Controls 0..7 are 0 afterwards.
void quitprompt();
