/*
 * Turns the event streams of joystick devices into current button and axis state. joystick_read
 * opens a device on first use, drains its waiting events into the slot and copies the slot out; a
 * lost device is closed and reset, so the next call tries to open it again. One mutex guards all
 * slots, and drain and closedevice rely on the caller holding it.
 */
#include "platform/joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace {

constexpr double kAxisFull = 32767.0;
constexpr int kButtonBits = 32;

std::string systemdevice(int n) { return "/dev/input/js" + std::to_string(n); }

struct Device {
  int fd = -1;
  uint32_t buttons = 0;
  std::array<double, joystickaxes> axes{};
};

std::array<Device, joystickcount> devices;
std::mutex joysticklock;

void closedevice(Device& d) {
  if (d.fd >= 0) close(d.fd);
  d = Device{};
}

// Takes every waiting event; false when the device went away.
bool drain(Device& d) {
  js_event e;
  for (;;) {
    const ssize_t got = read(d.fd, &e, sizeof e);
    if (got == static_cast<ssize_t>(sizeof e)) {
      // On opening, the driver sends the present state as events carrying the init flag; dropping
      // the flag lets them fill the slot like ordinary changes.
      const int type = e.type & ~JS_EVENT_INIT;
      if (type == JS_EVENT_BUTTON && e.number < kButtonBits) {
        const uint32_t bit = 1u << e.number;
        d.buttons = e.value ? d.buttons | bit : d.buttons & ~bit;
      } else if (type == JS_EVENT_AXIS && e.number < joystickaxes) {
        // The lowest raw value, -32768, divides to slightly below -1, so the clamp is needed.
        d.axes[e.number] = std::clamp(e.value / kAxisFull, -1.0, 1.0);
      }
      continue;
    }
    // Nothing more waiting (or the end of a plain file); anything else means
    // the joystick is gone.
    return got >= 0 || errno == EAGAIN || errno == EINTR;
  }
}

}  // namespace

// Consulted only while a slot is closed; after changing it, joystick_closeall makes the new path
// take effect.
std::string (*joystickdevice)(int n) = systemdevice;

bool joystick_read(int n, uint32_t& buttons, std::array<double, joystickaxes>& axes) {
  if (n < 0 || n >= joystickcount) return false;
  std::lock_guard<std::mutex> hold(joysticklock);
  Device& d = devices[static_cast<size_t>(n)];
  if (d.fd < 0) {
    // Without O_NONBLOCK, drain would block on an idle joystick with the lock held.
    d.fd = open(joystickdevice(n).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (d.fd < 0) return false;
  }
  if (!drain(d)) {
    closedevice(d);
    return false;
  }
  buttons = d.buttons;
  axes = d.axes;
  return true;
}

void joystick_closeall() {
  std::lock_guard<std::mutex> hold(joysticklock);
  for (Device& d : devices) closedevice(d);
}
