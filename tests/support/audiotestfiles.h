// Sound files made and measured by the audio tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh, empty scratch folder for one test, ending with "/".
std::string audioscratch(const std::string& name);

// Writes a 16-bit mono PCM WAV file holding a sine tone.
void writesinewav(const std::string& path, int rate, int frequency, double seconds, int amplitude);
// The 16-bit samples of a PCM WAV file (all channels interleaved); empty when
// the file is not a 16-bit PCM WAV file.
std::vector<int16_t> readwavsamples(const std::string& path);
// The largest absolute sample value.
int peak(const std::vector<int16_t>& samples);
// Every byte of a file (empty when unreadable).
std::vector<uint8_t> readallbytes(const std::string& path);
void writeallbytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole text of a file (empty when unreadable).
std::string readtext(const std::string& path);
// A four-channel tracker module that plays a looped square wave.
std::vector<uint8_t> makemod();
