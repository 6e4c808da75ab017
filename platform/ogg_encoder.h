#pragma once

#include <cstdint>
#include <vector>

// Encodes interleaved 16-bit samples (one or two channels) as an Ogg Vorbis
// file at a quality of -0.1 to 1.0. The stream serial is given, so the same
// samples always give the same bytes. Empty when the encoder refuses.
std::vector<uint8_t> encodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality,
                                     int serial);
