/*
 * Turns a QZUM byte stream into a one-track MIDI file by playing the stream: labels, counted
 * repeats and a one-level call are carried out during conversion, so the MIDI track holds the
 * unrolled result. zum2mid reads the input, passes it to zumtomidi and writes the bytes that come
 * back. zumtomidi sends its events through a TrackWriter, which gathers delays until the next
 * event, and looks up instruments with zumpatchprogram. The track length is filled in last, once
 * the final event is in.
 */
#include "audio/zum2mid.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"

namespace {

using Patch = std::array<uint8_t, kZumPatchSize>;

// In kBank1 the row is the program itself; in kBank2 it is an index into kBank2Programs.
struct PatchRow {
  int row;
  Patch bytes;
};

// The voices of the General MIDI programs in the first bank, where known;
// a patch of an unknown row maps to program 0.
constexpr PatchRow kBank1[] = {
    {0, {0x21, 0x31, 0x4F, 0x80, 0xF2, 0x72, 0x52, 0x73, 0x00, 0x00, 0x06}},
    {1, {0x01, 0x01, 0x4B, 0x83, 0xF2, 0x92, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {2, {0x13, 0x11, 0xC6, 0x05, 0xF2, 0xF1, 0xF5, 0xF5, 0x01, 0x00, 0x00}},
    {3, {0x81, 0x41, 0x12, 0x00, 0xF2, 0xF2, 0xF7, 0xF7, 0x00, 0x00, 0x36}},
    {127, {0x06, 0x84, 0x00, 0x00, 0xA0, 0xC6, 0xF0, 0x75, 0x00, 0x00, 0x0E}},
};

// The second bank, where known, and the program each of its rows stands for.
constexpr PatchRow kBank2[] = {
    {0, {0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {1, {0x02, 0x01, 0x50, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {2, {0x01, 0x01, 0x4B, 0x0E, 0xF1, 0xD2, 0x50, 0x76, 0x00, 0x00, 0x06}},
    {127, {0x24, 0x31, 0x54, 0x00, 0x55, 0x50, 0xFD, 0x2D, 0x00, 0x00, 0x0E}},
};

// Indexed by the row of a kBank2 entry: row 2 gives program 1 and row 127 gives 123.
constexpr std::array<uint8_t, 128> kBank2Programs = {
    1,   0,   1,   4,   5,   2,   4,   3,   16,  17,  18,  20,  19,  20,  19,  21,
    6,   6,   6,   7,   7,   7,   8,   8,   62,  63,  62,  63,  38,  39,  38,  39,
    90,  22,  52,  98,  97,  99,  112, 54,  112, 96,  68,  89,  80,  53,  112, 80,
    49,  44,  49,  45,  40,  41,  42,  42,  43,  46,  46,  24,  25,  27,  29,  104,
    32,  32,  33,  33,  36,  37,  35,  35,  73,  73,  72,  72,  74,  75,  64,  65,
    66,  67,  71,  71,  68,  69,  70,  22,  56,  59,  57,  57,  60,  60,  58,  61,
    61,  11,  11,  10,  15,  9,   14,  13,  12,  107, 106, 77,  78,  78,  76,  121,
    47,  117, 118, 114, 127, 116, 116, 119, 107, 13,  55,  116, 123, 105, 94,  123};

// The largest delta a 4-byte variable-length number holds.
constexpr int64_t kMaxDelta = 0x0FFFFFFF;
constexpr int kVelocityOn = 96;
constexpr int kVelocityOff = 64;
// Ticks per quarter note. With the 500000 microsecond quarter set at the start of the track, one
// second is 74 ticks.
constexpr int kDivision = 37;

class TrackWriter {
 public:
  explicit TrackWriter(std::vector<uint8_t>& out) : out_(out) {}

  // Silence adds up here until the next event writes it; the cap keeps the delta within the four
  // groups of writedelta.
  void delay(int ticks) { delta_ = std::min(delta_ + ticks, kMaxDelta); }

  // Each event starts with the delta gathered since the last one.
  void event(std::initializer_list<uint8_t> bytes) {
    writedelta();
    out_.insert(out_.end(), bytes);
    delta_ = 0;
  }

 private:
  void writedelta() {
    uint32_t v = static_cast<uint32_t>(delta_);
    uint8_t groups[4];
    int n = 0;
    // Groups come out lowest first and are written highest first, with the top bit set on all but
    // the last. A delta of 512 becomes 0x84 0x00; a delta of 0 still takes one byte, hence the do
    // loop.
    do {
      groups[n++] = v & 0x7F;
      v >>= 7;
    } while (v != 0);
    while (n > 1) out_.push_back(groups[--n] | 0x80);
    out_.push_back(groups[0]);
  }

  std::vector<uint8_t>& out_;
  int64_t delta_ = 0;
};

void put32be(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = v >> 24;
  out[at + 1] = (v >> 16) & 0xFF;
  out[at + 2] = (v >> 8) & 0xFF;
  out[at + 3] = v & 0xFF;
}

}  // namespace

int zumpatchprogram(std::span<const uint8_t, kZumPatchSize> patch) {
  auto same = [&](const PatchRow& r) { return std::equal(r.bytes.begin(), r.bytes.end(), patch.begin()); };
  for (const PatchRow& r : kBank1)
    if (same(r)) return r.row;
  for (const PatchRow& r : kBank2)
    if (same(r)) return kBank2Programs[r.row];
  return 0;
}

std::vector<uint8_t> zumtomidi(std::span<const uint8_t> zum, const std::string& name) {
  std::vector<uint8_t> out;
  if (zum.size() < 4 || std::memcmp(zum.data(), "QZUM", 4) != 0) return out;

  static const uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, kDivision,
                                   'M', 'T', 'r', 'k', 0, 0, 0, 0};
  out.assign(std::begin(header), std::end(header));
  const size_t trackstart = out.size();
  TrackWriter track(out);
  track.event({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});

  std::array<int, 16> lastnote{};
  std::array<long, 16> label;
  std::array<int, 16> counter;
  label.fill(-1);
  counter.fill(-1);
  long returnpos = -1;

  ByteReader r(zum);
  r.skip(4);
  long commands = 0;
  auto truncated = [&](const char* what) {
    debug("zum2mid: " + name + " ends inside a " + what + " command at byte " +
          std::to_string(r.position() - 1));
  };
  // Labels and the return point are positions in the stream.
  auto jump = [&](long to) { r.seek(to); };

  while (r.remaining() > 0) {
    if (++commands > kZumMaxCommands) {
      debug("zum2mid: " + name + " stopped after " + std::to_string(kZumMaxCommands) +
            " commands (it loops without end)");
      break;
    }
    // Since at least one byte follows a command that is carried out, the one-byte operands below
    // need no check of their own; only the instrument patch does.
    const uint8_t cmd = r.u8();
    // The last byte of the stream is never a command of its own.
    if (r.remaining() == 0) break;
    const int c = cmd & 0x0F;
    if (cmd >= 0x80) {
      // 0x80 waits 4 ticks and 0xFF waits 512.
      track.delay(4 * (cmd - 127));
      continue;
    }
    switch (cmd >> 4) {
      case 0x0:
        jump(static_cast<long>(r.size()));  // end of the stream
        break;
      case 0x1: {
        // A data byte with the top bit set would read as a status byte.
        const int note = r.u8() & 0x7F;
        track.event({static_cast<uint8_t>(0x90 + c), static_cast<uint8_t>(note), kVelocityOn});
        lastnote[c] = note;
        break;
      }
      case 0x2:
        track.event({static_cast<uint8_t>(0x80 + c), static_cast<uint8_t>(lastnote[c]), kVelocityOff});
        break;
      case 0x3: {
        if (r.remaining() < static_cast<size_t>(kZumPatchSize)) {
          truncated("instrument");
          jump(static_cast<long>(r.size()));
          break;
        }
        Patch patch;
        r.read(patch);
        track.event({static_cast<uint8_t>(0xC0 + c), static_cast<uint8_t>(zumpatchprogram(patch))});
        break;
      }
      case 0x4:
        break;
      // The label lies after this byte, so a jump back does not run the label command again and
      // controller 111 is not repeated.
      case 0x5:
        if (c == 0) track.event({0xB0, 111, 127});
        label[c] = static_cast<long>(r.position());
        break;
      case 0x6: {
        // The operand is read even without a label, so that it is not taken for the next command.
        const int n = r.u8();
        if (label[c] < 0) break;
        if (n == 255) {
          // Only one return point is kept, so a call made while another is pending is ignored.
          if (returnpos < 0) {
            returnpos = static_cast<long>(r.position());
            jump(label[c]);
          }
        } else if (n <= 253) {
          // Starting from -1, a count of 2 jumps twice, so the passage plays three times: the
          // counter goes 2, 1, 0 and is then reset to -1 for a later use. A count of 0 does not
          // jump.
          if (counter[c] == -1) counter[c] = n;
          if (counter[c] == 0) {
            counter[c] = -1;
          } else {
            --counter[c];
            jump(label[c]);
          }
        }
        break;
      }
      case 0x7:
        if (returnpos >= 0) {
          jump(returnpos);
          returnpos = -1;
        }
        break;
    }
  }

  // This event also carries any delay still pending, so silence at the end of the song is kept.
  track.event({0xFF, 0x2F, 0x00});
  put32be(out, trackstart - 4, static_cast<uint32_t>(out.size() - trackstart));
  return out;
}

void zum2mid(const std::string& zumfile, std::string midifile) {
  if (midifile.empty()) midifile = zumfile + ".mid";
  std::vector<uint8_t> zum;
  if (!readwholefile(zumfile, zum)) return;
  std::vector<uint8_t> midi = zumtomidi(zum, zumfile);
  if (midi.empty()) return;
  // The old MIDI file goes only once there are bytes to replace it.
  deleteifexists(midifile);
  if (!writewholefile(midifile, std::string(midi.begin(), midi.end()))) {
    debug("zum2mid: could not write " + midifile);
    deleteifexists(midifile);
  }
}
