// The signals that ask the program to end: SIGINT, SIGTERM and SIGHUP. The
// handler only records the signal and writes to a pipe; the program ends
// where it next reads keys or waits (a wait on a descriptor also polls
// endsignalfd, so it wakes at once).
#pragma once

namespace platform {

// Installs the handlers; a second call does nothing.
void catchendsignals();
// The first end signal that arrived, 0 while none has.
int endsignal();
// A descriptor that turns readable (and stays so) once an end signal has
// arrived; -1 before catchendsignals.
int endsignalfd();
// Ignores SIGXFSZ: a write past the file-size limit (ulimit -f) then fails
// (EFBIG) like a full disk, so it is reported and its files cleaned up,
// instead of the signal ending the process on the spot.
void ignorefilesizesignal();

}  // namespace platform
