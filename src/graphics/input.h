// Keyboard, mouse and joystick state, read from the active backend.
// Key values: bit value 1 held, 2 newly pressed or repeated, 4 newly pressed;
// a value above 1 is a new press. keystate[-1] is the window-close request.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class Mutex;

// PC set-1 scan codes: the key numbers of keystate and keystatus.
enum ScanCode {
  scEsc = 1,
  sc1 = 2, sc2 = 3, sc3 = 4, sc4 = 5, sc5 = 6, sc6 = 7, sc7 = 8, sc8 = 9, sc9 = 10, sc0 = 11,
  scMinus = 12,
  scEquals = 13,
  scBackspace = 14,
  scTab = 15,
  scQ = 16, scW = 17, scE = 18, scR = 19, scT = 20, scY = 21, scU = 22, scI = 23, scO = 24, scP = 25,
  scLeftBracket = 26,
  scRightBracket = 27,
  scEnter = 28,
  scCtrl = 29,
  scA = 30, scS = 31, scD = 32, scF = 33, scG = 34, scH = 35, scJ = 36, scK = 37, scL = 38,
  scSemicolon = 39,
  scQuote = 40,
  scBackquote = 41,
  scLeftShift = 42,
  scBackslash = 43,
  scZ = 44, scX = 45, scC = 46, scV = 47, scB = 48, scN = 49, scM = 50,
  scComma = 51,
  scPeriod = 52,
  scSlash = 53,
  scRightShift = 54,
  scNumpadAsterisk = 55,
  scAlt = 56,
  scSpace = 57,
  scCapsLock = 58,
  scF1 = 59, scF2 = 60, scF3 = 61, scF4 = 62, scF5 = 63,
  scF6 = 64, scF7 = 65, scF8 = 66, scF9 = 67, scF10 = 68,
  scNumLock = 69,
  scScrollLock = 70,
  scHome = 71,
  scUp = 72,
  scPageUp = 73,
  scNumpadMinus = 74,
  scLeft = 75,
  scNumpad5 = 76,
  scRight = 77,
  scNumpadPlus = 78,
  scEnd = 79,
  scDown = 80,
  scPageDown = 81,
  scInsert = 82,
  scDelete = 83,
  scF11 = 87,
  scF12 = 88,
};
constexpr int kScanCodeCount = 128;  // codes 0..127
// keystate's index of the window-close request.
constexpr int kCloseRequestKey = -1;
// waitkeyorbutton answers joystick button n (1..kJoyButtons) as this + n.
constexpr int kJoyButtonKeyBase = 127;
constexpr int kJoyButtons = 16;

extern int32_t keystatestorage[kScanCodeCount + 1];
inline int32_t* const keystate = keystatestorage + 1;  // indexed -1..127
extern int32_t keyheldticks[kScanCodeCount];
extern int32_t polledkeys[kScanCodeCount];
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
// through endprogram without a fade, with closerequestexitcode (tests
// replace it).
extern void (*closeprogramhook)();
// The exit code of an end by the close request: exitnormal, or exiterror
// while the fatal-error screen waits (closing it is answering ESC).
extern int closerequestexitcode;
// Called by refreshkeys on every refresh for the screenshot key.
extern void (*screenshotkeyhook)();

int keystatus(int code, int wait = 0, int rate = 0);
// Reads the keys from the backend. A pending end signal ends the program
// here first (endifsignalled); so does the close request (closeprogramhook).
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
// The repeat wait and rate keystatus uses when it is given 0 for them; a
// rate below 1 is taken as 1 (a repeat every refresh).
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
