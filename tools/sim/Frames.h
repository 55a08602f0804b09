// Input frames in plain memory: generated scenes, raw files, decoded JPEGs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Scenario.h"

namespace sim {

struct Frame {
    PixelFormat format = PixelFormat::NV21;
    int width = 0;
    int height = 0;
    int stride = 0;             // bytes per row, all planes
    std::vector<uint8_t> data;  // luma (or Bayer) plane, then the interleaved chroma plane
    size_t chromaOffset() const { return size_t(stride) * size_t(height); }
    size_t lumaBytes() const { return chromaOffset(); }
    size_t chromaBytes() const { return data.size() - chromaOffset(); }
};

// The synthetic scene with brightness scaled by 2^ev (clamped). Patterns:
// gradient, checker, bars, flat, noise. RAW16 is an RGGB mosaic of 10-bit values.
Frame generateFrame(PixelFormat format, int width, int height, double ev, const std::string& pattern);
// Adds Gaussian noise of sigma (8-bit code values; 10-bit samples get four times as much) to
// every luma or Bayer sample, clamped, from a generator seeded with seed.
void addNoise(Frame* frame, double sigma, uint32_t seed);

// Reads a raw frame of the given geometry; throws ScenarioError naming `where`.
Frame loadRawFrame(const FrameSpec& spec, const std::string& where);

// Decodes a JPEG into NV21 (an odd last row or column is dropped).
Frame decodeJpegToNv21(const std::string& path, const std::string& where);

// Compresses a frame for looking at (YUV as YCbCr, RAW16 as a half-size colour image).
// Returns false with *error set on failure.
bool writeJpeg(const Frame& frame, const std::string& path, int quality, std::string* error);

}  // namespace sim
