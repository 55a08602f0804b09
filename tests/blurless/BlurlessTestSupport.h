// Blurless capture requests for the tests: bursts of noisy copies of a textured pattern (any
// frame blurred) in NV21 or P010 host buffers, per-frame and static metadata, the 12072-byte
// face record, the stand-in's fusion rule as the tests compute it, and its journal records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BlurlessBuilds.h"
#include "DIZCommon.h"
#include "dizcommon/AlgoProcessData.h"

struct camera_metadata;

namespace blurlesstest {

using android::AlgoProcessData;

constexpr const char* kLib = "libVDBlurless";
constexpr const char* kFile = "libVDBlurless.so";
constexpr const char* kSensor = "IMX_BLUR";


// One metadata entry: a vendor tag by name or a standard tag by number, with its bytes.
struct Entry {
    std::string name;
    uint32_t tag = 0;
    int type = 0;  // TYPE_BYTE, TYPE_INT32, TYPE_FLOAT, TYPE_INT64
    std::vector<uint8_t> bytes;
    size_t count = 0;
};
Entry vendorInt(const std::string& name, int32_t v);
Entry vendorInt64(const std::string& name, int64_t v);
Entry vendorFloat(const std::string& name, float v);
Entry vendorBytes(const std::string& name, const std::vector<uint8_t>& bytes);
Entry sensorName(const std::string& name);
Entry stdByte(uint32_t tag, uint8_t v);
Entry stdInt(uint32_t tag, int32_t v);
Entry stdInt64(uint32_t tag, int64_t v);
Entry stdFloats(uint32_t tag, const std::vector<float>& v);

// Metadata holding the entries (one native block; release with DIZMemTrace::Native::free).
camera_metadata* metadataOf(const std::vector<Entry>& entries);

// The platform face record: faces (left, top, width, height) on a detection frame of fdW x fdH.
struct FaceRect {
    uint32_t left, top, width, height;
};
std::vector<uint8_t> faceRecord(const std::vector<FaceRect>& faces, int fdW, int fdH, int orientation = 0,
                                int32_t count = -1);

// A frame of the burst: luma and interleaved chroma, 8- or 16-bit samples.
struct Pixels {
    int width = 0, height = 0;
    bool wide = false;
    std::vector<uint16_t> y, uv;  // row-major, width samples per row (uv: height / 2 rows)
};
// The clean pattern; a noisy copy (seed, amplitude); the same box-blurred.
Pixels pattern(int width, int height, bool wide);
Pixels noisy(const Pixels& clean, uint32_t seed, int amplitude);
Pixels blurred(const Pixels& frame, int radius);

struct FrameSpec {
    Pixels pixels;
    int32_t role = 1;
    int64_t frameId = 0;
    std::vector<Entry> meta;  // besides the burst's common entries
};

class Burst {
public:
    // format: 17 NV21 or 54 / 0x7FA30C0A P010. The common entries go on every frame.
    // chromaStride: the chroma planes' row stride in bytes (0: the luma row stride).
    Burst(std::vector<FrameSpec> frames, uint32_t format, std::vector<Entry> common, bool front = false,
          uint32_t chromaStride = 0);
    ~Burst();
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;

    AlgoProcessData& pd() { return *pd_; }
    void param(const std::string& key, const std::string& value);
    // The image of a slot as it stands.
    Pixels read(int slot) const;
    uint8_t* lumaAddress(int slot) const;  // plane 0 as the buffer holds it
    // The byte entry ANDROID_NOISE_REDUCTION_STRENGTH of a slot's metadata, -1 when absent.
    int noiseReductionStrength(int slot) const;

private:
    std::unique_ptr<AlgoProcessData> pd_;
    camera_metadata* static_ = nullptr;
    int width_, height_;
    uint32_t format_;
};

// A burst of n noisy copies of the pattern, frame `blurredFrame` (-1: none) blurred, frame ids
// 100 + i, roles 1, the sensor name and gain 4.0 on every frame.
std::unique_ptr<Burst> texturedBurst(int n, int width, int height, uint32_t format, int blurredFrame = 2,
                                     std::vector<Entry> extra = {}, bool front = false, uint32_t chromaStride = 0);
std::vector<Pixels> texturedFrames(int n, int width, int height, bool wide, int blurredFrame);

// The stand-in's rule as this test reads it: sharpness = mean |4c - l - r - u - d| of luma;
// frames below 0.6 x the sharpest dropped; rounded per-sample means of the rest.
double sharpness(const Pixels& p);
Pixels fusion(const std::vector<Pixels>& frames, int* used = nullptr, int* sharpest = nullptr);
// The weight mask: per 4 x 4 block the spread of the kept frames' block means (16-bit >> 2).
std::vector<uint8_t> weightMask(const std::vector<Pixels>& frames);
// A frame from the bytes of a raw file (luma rows, then chroma rows, no padding); empty when short.
Pixels rawPixels(const std::string& bytes, int width, int height, bool wide);
// Sum of absolute sample differences (luma and chroma).
uint64_t distance(const Pixels& a, const Pixels& b);

// The stand-in's journal, and its byte-for-byte records ("record <name> <bytes> <hex>"), in order.
std::vector<std::string> journal();
void clearJournal();
std::vector<std::vector<uint8_t>> records(const std::string& name);
template <typename T>
T recordAs(const std::vector<uint8_t>& bytes);

}  // namespace blurlesstest

#include <cstring>

template <typename T>
T blurlesstest::recordAs(const std::vector<uint8_t>& bytes) {
    T out{};
    std::memcpy(&out, bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
    return out;
}
