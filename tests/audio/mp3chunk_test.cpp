/*
 * Checks decodemp3 and looksmp3 from both sides: a tone encoded by lame must come back with its
 * rate, channel count and loudness, while data that is not MP3 must give an empty result with rate
 * 0.
 */
#include "audio/mp3chunk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audiotestfiles.h"
#include "platform/process.h"

namespace {

std::string bytesof(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(Mp3Decode, DecodesAnEncodedTone) {
  if (!std::filesystem::exists("/usr/bin/lame")) GTEST_SKIP() << "no MP3 encoder (lame) is installed";
  const std::string dir = audioscratch("mp3decode");
  writesinewav(dir + "tone.wav", 22050, 440, 0.5, 12000);
  // The forced ID3v2 tag sits ahead of the audio, so detection and decoding must both cope with a
  // tag before the first frame.
  ASSERT_EQ(runprocess({"/usr/bin/lame", "--quiet", "--add-id3v2", dir + "tone.wav", dir + "tone.mp3"}).exitcode, 0);
  const std::string mp3 = bytesof(readallbytes(dir + "tone.mp3"));
  ASSERT_TRUE(looksmp3(mp3));
  DecodedMp3 d = decodemp3(mp3);
  EXPECT_EQ(d.rate, 22050);
  EXPECT_EQ(d.channels, 1);
  // Half a second at 22050 Hz is about 11025 samples.
  EXPECT_GT(d.samples.size(), 10000u);
  EXPECT_GT(peak(d.samples), 8000);

  // Damaged copies decode what they can and never read past their end.
  const std::string cuts[] = {mp3.substr(0, mp3.size() / 2), mp3.substr(0, 12), mp3.substr(0, 3)};
  for (const std::string& cut : cuts) {
    DecodedMp3 part = decodemp3(cut);
    EXPECT_LE(part.samples.size(), d.samples.size());
  }
}

TEST(Mp3Decode, NonMp3DataGivesNothing) {
  // The last case starts with a frame sync followed by filler, so a matching header alone must not
  // yield samples or a rate.
  const std::string cases[] = {
      "",
      "RIFF....WAVE",
      std::string("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10),  // a tag longer than the file
      std::string(4000, '\0'),
      std::string("\xff\xfb\x90\x00", 4) + std::string(100, '\x55'),
  };
  for (const std::string& c : cases) {
    DecodedMp3 d = decodemp3(c);
    EXPECT_TRUE(d.samples.empty());
    EXPECT_EQ(d.rate, 0);
  }
  EXPECT_FALSE(looksmp3("RIFF....WAVE"));
  EXPECT_FALSE(looksmp3(""));
}

}  // namespace
