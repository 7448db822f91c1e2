// MP3 sound effects: the mixer decodes MP3 only as music, so effects in MP3
// files are decoded here into an ordinary mixer sample.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Mix_Chunk;

// Decoded MP3 audio: interleaved signed 16-bit samples.
struct DecodedMp3 {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
};

// True when the bytes look like an MP3 stream (an ID3 tag or a frame sync).
bool looksmp3(const std::string& bytes);
// Decodes every frame of an MP3 file image; no samples when none decodes.
DecodedMp3 decodemp3(const std::string& bytes);
// A mixer sample in the opened device's format made from an MP3 file, or
// null when the file is no MP3 or the mixer is not open.
Mix_Chunk* loadmp3chunk(const std::string& file);
