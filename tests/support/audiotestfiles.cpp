/*
 * Makes small sound files for tests and reads sound files back as bytes or samples. The WAV writer
 * builds the whole file in a byte vector with put16 and put32, low byte first, and hands it to
 * writeallbytes; readwavsamples goes the other way through readallbytes, get32 and get16. The
 * tracker module is only built in memory, and its two-byte numbers have the high byte first, so it
 * is put together without those helpers.
 */
#include "audiotestfiles.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
}  // namespace

std::string audioscratch(const std::string& name) {
  auto dir = std::filesystem::path(VELD_TEST_TMP) / ("audio_" + name);
  // Whatever an earlier run left under this name is deleted, so two tests that share a name would
  // wipe each other's files.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

void writesinewav(const std::string& path, int rate, int frequency, double seconds, int amplitude) {
  const uint32_t count = static_cast<uint32_t>(rate * seconds);
  std::vector<uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36. At rate 8000 and 0.5 seconds, count is 4000 and the size 8036.
  put32(b, 36 + count * 2);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, 1);
  put16(b, 1);
  put32(b, rate);
  put32(b, rate * 2);
  put16(b, 2);
  put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, count * 2);
  for (uint32_t i = 0; i < count; ++i) {
    const double v = amplitude * std::sin(2 * M_PI * frequency * i / rate);
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
  }
  writeallbytes(path, b);
}

std::vector<int16_t> readwavsamples(const std::string& path) {
  std::vector<uint8_t> b = readallbytes(path);
  std::vector<int16_t> out;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return out;
  // Stays false until a format chunk has been read, so a data chunk that comes first gives an
  // empty result.
  bool pcm16 = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t len = get32(&b[at + 4]);
    const size_t body = at + 8;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && body + 16 <= b.size()) {
      pcm16 = get16(&b[body]) == 1 && get16(&b[body + 14]) == 16;
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      if (!pcm16) return out;
      // Streaming writers may leave the length open; take what is there.
      const size_t end = (len == 0 || len == 0xFFFFFFFF || body + len > b.size()) ? b.size() : body + len;
      for (size_t i = body; i + 1 < end; i += 2) out.push_back(static_cast<int16_t>(get16(&b[i])));
      return out;
    }
    // Chunks are padded to an even length, and the pad byte is not counted in len: a chunk with
    // len 5 takes 8 + 5 + 1 = 14 bytes.
    at = body + len + (len & 1);
  }
  return out;
}

int peak(const std::vector<int16_t>& samples) {
  int p = 0;
  // Widened to int first, so that -32768 gives 32768, which an int16_t cannot hold.
  for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

std::vector<uint8_t> readallbytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeallbytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readtext(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL_mixer keeps a few bytes of its MIDI set-up on every opening of the
// device and never frees them; the leak checker of sanitizer builds is told
// to pass over leaks made inside that library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL_mixer-1.2.so\n"; }

// A four-channel tracker module: one pattern whose first row starts a looped
// square-wave sample.
std::vector<uint8_t> makemod() {
  std::vector<uint8_t> b(20, 0);
  for (int i = 0; i < 31; ++i) {
    std::vector<uint8_t> header(30, 0);
    if (i == 0) {
      // 2000 words are the 4000 sample bytes appended at the end; the two lengths must change
      // together.
      header[22] = 2000 >> 8;  // length in words
      header[23] = 2000 & 0xFF;
      header[25] = 64;         // volume
      header[28] = 2000 >> 8;  // loop length in words
      header[29] = 2000 & 0xFF;
    } else {
      header[29] = 1;
    }
    b.insert(b.end(), header.begin(), header.end());
  }
  b.push_back(1);    // song length
  b.push_back(127);
  std::vector<uint8_t> orders(128, 0);
  b.insert(b.end(), orders.begin(), orders.end());
  b.insert(b.end(), {'M', '.', 'K', '.'});
  std::vector<uint8_t> pattern(64 * 4 * 4, 0);
  const int period = 428;
  // The period 428 is 0x1AC, stored as 1 and 0xAC.
  pattern[0] = period >> 8;
  pattern[1] = period & 0xFF;
  pattern[2] = 1 << 4;  // sample 1
  b.insert(b.end(), pattern.begin(), pattern.end());
  // Signed 8-bit samples, 16 low and then 16 high. The 4000 bytes hold 125 whole cycles of 32, so
  // the loop joins without a break.
  for (int i = 0; i < 4000; ++i) b.push_back(static_cast<uint8_t>((i / 16) % 2 ? 100 : -100));
  return b;
}
