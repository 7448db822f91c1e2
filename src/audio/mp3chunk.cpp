/*
 * Turns an MP3 file into a sample for the mixer in two stages. libmad decodes the frames after the
 * ID3 tag into interleaved 16-bit samples, then SDL's audio converter rewrites those in the rate,
 * format and channel count of the opened device. loadmp3chunk runs both stages and needs the mixer
 * open beforehand, since it asks the mixer for the target format; when a stage fails it returns
 * null.
 */
#include "audio/mp3chunk.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mad.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/bytereader.h"
#include "base/files.h"

namespace {

constexpr size_t kId3HeaderBytes = 10;
constexpr size_t kId3FlagsAt = 5;
constexpr uint8_t kId3FooterFlag = 0x10;

// Bytes of an ID3v2 tag at the start of the data, 0 when there is none.
size_t id3size(const std::string& b) {
  if (b.size() < kId3HeaderBytes || b.compare(0, 3, "ID3") != 0) return 0;
  ByteReader r(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
  r.seek(kId3FlagsAt);
  // The tag's own size field leaves out the 10-byte header and the optional 10-byte footer, so
  // both are added back below.
  const size_t footer = (r.u8() & kId3FooterFlag) ? kId3HeaderBytes : 0;
  // The tag's size: four bytes of 7 bits each, the highest first.
  size_t n = 0;
  // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the whole tag takes 267 bytes without a
  // footer.
  for (int i = 0; i < 4; ++i) n = n << 7 | (r.u8() & 0x7F);
  // A tag claiming more than the file holds is cut to the file's size, and decodemp3 then finds
  // nothing left to decode.
  return std::min(b.size(), kId3HeaderBytes + n + footer);
}

// Adds half an output step to round, clamps, then shifts down to 16 bits. Clamping to one below
// MAD_F_ONE makes full scale come out as 32767 instead of wrapping to -32768.
int16_t tosample(mad_fixed_t f) {
  f += 1L << (MAD_F_FRACBITS - 16);
  f = std::clamp<mad_fixed_t>(f, -MAD_F_ONE, MAD_F_ONE - 1);
  return static_cast<int16_t>(f >> (MAD_F_FRACBITS + 1 - 16));
}

}  // namespace

bool looksmp3(const std::string& b) {
  const size_t at = id3size(b);
  if (at > 0) return true;
  // Without a tag, a frame must start at once: its sync is 11 set bits, the whole first byte and
  // the top three of the second.
  return b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0xFF && (static_cast<uint8_t>(b[1]) & 0xE0) == 0xE0;
}

DecodedMp3 decodemp3(const std::string& bytes) {
  DecodedMp3 out;
  const size_t start = id3size(bytes);
  if (start >= bytes.size()) return out;
  // libmad reads up to MAD_BUFFER_GUARD bytes past the last frame.
  std::vector<unsigned char> data(bytes.begin() + static_cast<long>(start), bytes.end());
  data.resize(data.size() + MAD_BUFFER_GUARD, 0);

  mad_stream stream;
  mad_frame frame;
  mad_synth synth;
  mad_stream_init(&stream);
  mad_frame_init(&frame);
  mad_synth_init(&synth);
  mad_stream_buffer(&stream, data.data(), data.size());
  for (;;) {
    if (mad_frame_decode(&frame, &stream) != 0) {
      // libmad reports running out of input as unrecoverable, which is how this loop normally
      // ends; after lesser errors the next call looks for another frame.
      if (MAD_RECOVERABLE(stream.error)) continue;
      break;  // the end of the data, or damage past repair
    }
    const int channels = MAD_NCHANNELS(&frame.header);
    const int rate = static_cast<int>(frame.header.samplerate);
    // The first decoded frame settles the format of the whole result.
    if (out.rate == 0) {
      out.rate = rate;
      out.channels = channels;
    }
    if (rate != out.rate || channels != out.channels) continue;  // keep one format
    mad_synth_frame(&synth, &frame);
    for (unsigned i = 0; i < synth.pcm.length; ++i)
      for (int c = 0; c < channels; ++c) out.samples.push_back(tosample(synth.pcm.samples[c][i]));
  }
  mad_synth_finish(&synth);
  mad_frame_finish(&frame);
  mad_stream_finish(&stream);
  if (out.samples.empty()) out = {};
  return out;
}

Mix_Chunk* loadmp3chunk(const std::string& file) {
  std::string bytes;
  if (!readwholefile(file, bytes) || !looksmp3(bytes)) return nullptr;
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels)) return nullptr;
  DecodedMp3 mp3 = decodemp3(bytes);
  if (mp3.samples.empty() || mp3.channels < 1 || mp3.channels > 2) return nullptr;

  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(mp3.channels), mp3.rate, format,
                        static_cast<Uint8>(channels), rate) < 0)
    return nullptr;
  // SDL converts in place, so the buffer is sized for the largest stage of the conversion,
  // len_mult times the source.
  const size_t srclen = mp3.samples.size() * sizeof(int16_t);
  // The mixer frees both the sample and its data with free().
  auto* buf = static_cast<Uint8*>(std::malloc(srclen * static_cast<size_t>(std::max(cvt.len_mult, 1))));
  auto* chunk = static_cast<Mix_Chunk*>(std::malloc(sizeof(Mix_Chunk)));
  if (!buf || !chunk) {
    std::free(buf);
    std::free(chunk);
    return nullptr;
  }
  std::memcpy(buf, mp3.samples.data(), srclen);
  cvt.buf = buf;
  cvt.len = static_cast<int>(srclen);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    std::free(buf);
    std::free(chunk);
    return nullptr;
  }
  // This flag makes Mix_FreeChunk release the sample data along with the chunk.
  chunk->allocated = 1;
  chunk->abuf = buf;
  chunk->alen = static_cast<Uint32>(cvt.needed ? static_cast<int>(cvt.len * cvt.len_ratio) : cvt.len);
  chunk->volume = MIX_MAX_VOLUME;
  return chunk;
}
