/*
 * Swaps the surroundings of the graphics library for ones held in memory: the page table, the
 * backend function table and the clock source are globals that a test replaces on entry and resets
 * afterwards. The fk_ functions carry data both ways through the global `fake`: tests set its
 * input fields before the library asks, then read what the library handed over. A sleep through
 * the fake clock is recorded and moves `fakeclock.now` on, so waits take no real time. All of this
 * is shared state, so anything a test sets in `fake` or `fakeclock` must come after the matching
 * install call, which starts it from defaults.
 */
#include "gfxtest.h"

#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include "base/debuglog.h"
#include "graphics/backends/backend.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/timing.h"
#include "platform/clock.h"
#include "platform/env.h"

LogCapture::LogCapture() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test current_test_info() is null, hence the fallback name.
  std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "gfx";
  // Parameterized tests have '/' in their names, which would turn one folder into nested ones.
  for (char& c : name)
    if (c == '/') c = '_';
  folder_ = std::string(VELD_TEST_TMP) + "/gfx_" + name + "/";
  // Leftovers of a run that ended early would otherwise show up in text().
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  logfolder = folder_;
}

LogCapture::~LogCapture() {
  logfolder.clear();
  // The error_code overload reports a failure instead of throwing, which would end the program
  // from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string LogCapture::text() const {
  // A log not written yet leaves the stream failed and gives an empty string.
  std::ifstream in(folder_ + "g_debug.txt", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void LogCapture::clear() { std::filesystem::remove(folder_ + "g_debug.txt"); }

namespace {
// One slot for the saved table, so only one ScopedPages may be alive at a time.
std::vector<FrameRef> savedpages;
}

ScopedPages::ScopedPages(int count, int w, int h) {
  savedpages = std::move(pagetable);
  pagetable.clear();
  for (int i = 0; i < count; ++i) pagetable.push_back(frame_create(w, h, 1, true, false));
  cliprect(0, 0, 9999, 9999, 0);
}

ScopedPages::~ScopedPages() {
  for (FrameRef& f : pagetable) f.reset();
  pagetable = std::move(savedpages);
  savedpages.clear();
  cliptarget = nullptr;
}

namespace {
char encode(int v) {
  // 10 is 'a' and 35 is 'z'; 36 is 'a' again, so decode() gives back the value only for 0 to 35.
  if (v == 0) return '.';
  if (v < 10) return static_cast<char>('0' + v);
  return static_cast<char>('a' + (v - 10) % 26);
}
int decode(char c) {
  if (c == '.') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  return c - 'a' + 10;
}
}  // namespace

std::string framerows(const Frame* f) {
  std::string s;
  for (int y = 0; y < f->h; ++y) {
    if (y) s += '|';
    // Rows lie pitch bytes apart, which need not equal the visible width.
    for (int x = 0; x < f->w; ++x) s += encode(f->img[y * f->pitch + x]);
  }
  return s;
}

FrameRef framefromrows(const std::vector<std::string>& rows, bool withmask) {
  // The first row sets the width, so there must be one, and no later row may be shorter.
  FrameRef f = frame_create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1, true, withmask);
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x) f->img[y * f->pitch + x] = static_cast<uint8_t>(decode(rows[y][x]));
  return f;
}

FakeBackend fake;

namespace {

int fk_init(void (*)(), const char*, char* info, int) {
  std::snprintf(info, 256, ", fake");
  return 1;
}
void fk_nothing() {}
int fk_version() { return 1; }
void fk_showpage(const uint8_t* p, int w, int h) {
  fake.lastpage.assign(p, p + static_cast<long>(w) * h);
  fake.lastw = w;
  fake.lasth = h;
  fake.showcalls++;
}
void fk_setpal(const void* pal) {
  fake.setpalcalls++;
  std::memcpy(fake.lastpal.data(), pal, sizeof(Palette));
}
int fk_screenshot(const char*) { return 0; }
void fk_setint(int) {}
void fk_title(const char* t) { fake.title = t; }
int32_t* fk_windowstate() { return nullptr; }
int fk_getresize(int32_t* size) {
  // A resize is reported once: the flag drops here, and size is written only when there is one to
  // report.
  if (!fake.resized) return 0;
  fake.resized = 0;
  size[0] = fake.resizew;
  size[1] = fake.resizeh;
  return -1;
}
int fk_setoption(const char*, const char*) { return 0; }
const char* fk_describe() { return "-fake  nothing"; }
void fk_waitprocessing() { fake.waitprocessingcalls++; }
void fk_pollkeyevents() { fake.pollcalls++; }
void fk_keybits(int32_t* keys) {
  // The count goes up before the schedule is checked, so {3, code, 7} is seen by the third call
  // itself. After reporting, only bit 1 stays: 7 reads as 1 next time, and 6 as 0.
  fake.keybitscalls++;
  for (const auto& k : fake.scheduled)
    if (k[0] == fake.keybitscalls) fake.keys[k[1]] = k[2];
  for (int i = 0; i < kScanCodeCount; ++i) {
    keys[i] = fake.keys[i];
    fake.keys[i] &= 1;
  }
}
void fk_updatekeys(int32_t* keys) {
  for (int i = 0; i < kScanCodeCount; ++i)
    if (fake.down[i]) keys[i] |= 8;
}
void fk_mousebits(int32_t* x, int32_t* y, int32_t*, int32_t* b, int32_t* c) {
  *x = fake.mousex;
  *y = fake.mousey;
  *b = fake.mousebuttons;
  *c = 0;
}
void fk_getmouse(int32_t* x, int32_t* y, int32_t*, int32_t* b) {
  *x = fake.mousex;
  *y = fake.mousey;
  *b = fake.mousebuttons;
}
void fk_setmouse(int, int) {}
void fk_mouserect(int l, int r, int t, int b) { fake.mouserects.push_back({l, r, t, b}); }
int fk_readjoy(int, int32_t* b, int32_t* x, int32_t* y) {
  // Without a joystick the outputs stay untouched, so the caller keeps its old values.
  if (!fake.joyok) return 0;
  *b = fake.joybuttons;
  *x = fake.joyx;
  *y = fake.joyy;
  return 1;
}

}  // namespace

void installfakebackend(bool polled) {
  fake = FakeBackend{};
  GfxBackendFuncs& f = gfxfuncs;
  f = GfxBackendFuncs{};
  f.gfx_init = fk_init;
  f.gfx_close = fk_nothing;
  f.gfx_getversion = fk_version;
  f.gfx_showpage = fk_showpage;
  f.gfx_setpal = fk_setpal;
  f.gfx_screenshot = fk_screenshot;
  f.gfx_setwindowed = fk_setint;
  f.gfx_windowtitle = fk_title;
  f.gfx_getwindowstate = fk_windowstate;
  f.gfx_getresize = fk_getresize;
  f.gfx_setresizable = fk_setint;
  f.gfx_setoption = fk_setoption;
  f.gfx_describe_options = fk_describe;
  f.io_init = fk_nothing;
  f.io_pollkeyevents = fk_pollkeyevents;
  f.io_waitprocessing = fk_waitprocessing;
  // fake.keys and fake.scheduled are read only by fk_keybits; polled tests press keys through
  // fake.down.
  f.io_keybits = polled ? polled_io_keybits : fk_keybits;
  f.io_updatekeys = fk_updatekeys;
  f.io_mousebits = polled ? polled_io_mousebits : fk_mousebits;
  f.io_getmouse = fk_getmouse;
  f.io_setmouse = fk_setmouse;
  f.io_setmousevisibility = fk_setint;
  f.io_mouserect = fk_mouserect;
  f.io_readjoysane = fk_readjoy;
  // Key state lives outside `fake`, so keys of an earlier test would otherwise carry over.
  resetinputstate();
}

void removefakebackend() { gfxfuncs = GfxBackendFuncs{}; }

FakeClock fakeclock;

namespace {
// Seconds to whole microseconds; the 0.5 rounds to nearest, since the cast alone could lose one to
// a fraction just below.
int64_t fc_now() { return static_cast<int64_t>(fakeclock.now * 1e6 + 0.5); }
void fc_sleep(int ms) {
  fakeclock.sleeps.push_back(ms);
  fakeclock.now += ms / 1000.0;
}
}  // namespace

void installfakeclock() {
  fakeclock = FakeClock{};
  setclocksource(fc_now, fc_sleep);
}

void removefakeclock() { setclocksource(nullptr, nullptr); }

void detachfromuser() {
  unsetenv("DISPLAY");
  const int none = open("/dev/null", O_RDONLY);
  if (none >= 0) dup2(none, 0);
  dup2(2, 1);
}

ScopedWindow::ScopedWindow() : saved_(platform::getenvvar("SDL_VIDEODRIVER")) {
  platform::setenvvar("SDL_VIDEODRIVER", "x11");
}

ScopedWindow::~ScopedWindow() {
  // Empty stands for unset, so a variable that was set but empty ends up unset.
  if (saved_.empty())
    platform::unsetenvvar("SDL_VIDEODRIVER");
  else
    platform::setenvvar("SDL_VIDEODRIVER", saved_);
}

std::string exactregex(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}
