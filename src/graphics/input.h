// Keyboard, mouse and joystick state, read from the active backend.
// Key values: bit value 1 held, 2 newly pressed or repeated, 4 newly pressed;
// a value above 1 is a new press. keystate[-1] is the window-close request.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class Mutex;

extern int32_t keystatestorage[129];
inline int32_t* const keystate = keystatestorage + 1;  // indexed -1..127
extern int32_t keyheldticks[128];
extern int32_t polledkeys[128];
extern std::atomic<int> closerequestflag;
extern std::atomic<int> pollquit;

// The backend lock: one holder at a time, not re-entrant.
extern std::unique_ptr<Mutex> backendmutex;

// Holds the backend lock (when it exists) for its lifetime.
class BackendLock {
 public:
  BackendLock();
  ~BackendLock();
  BackendLock(const BackendLock&) = delete;
  BackendLock& operator=(const BackendLock&) = delete;

 private:
  Mutex* held_;
};

// Called by refreshkeys when the close request is seen: ends the program
// through endprogram without a fade (tests replace it).
extern void (*closeprogramhook)();
// Called by refreshkeys on every refresh for the screenshot key.
extern void (*screenshotkeyhook)();

int keystatus(int code, int wait = 0, int rate = 0);
void refreshkeys();
void resetkey(int code);
int waitkeypress(bool includemodifiers = false);
int waitkeyorbutton();
void requestclose();
int mouseavailable();
void hidemouse();
void showmouse();
void placemouse(int x, int y);
// x, y, buttons held, buttons clicked since the previous call.
void pollmouse(std::array<int, 4>& mouse);
void confinemouse(int left, int right, int top, int bottom);
// x, y, first button, second button (0 held, -1 up); -1 when read, else 0.
int polljoystick(std::array<int, 4>& joy, int n);
int readjoystick(int n, int& buttons, int& x, int& y);
void setkeyrepeat(int wait = 8, int rate = 1);

// Zeroes the key state, held ticks, polled keys and mouse latches.
void resetinputstate();
// Starts and stops the key polling thread (stop joins it).
void startkeypolling();
void stopkeypolling();
bool keypollingrunning();
void keypollthread();
// One pass of the polling thread, without its sleep.
void keypollpass();
// The polled defaults of io_keybits and io_mousebits.
void polled_io_keybits(int32_t* keys);
void polled_io_mousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks);

// Mouse confinement, kept on the built-in backends.
extern int mouseconfined, mousefreed;
extern int confineleft, confineright, confinetop, confinebottom;
