// HDR capture requests for the tests: EV-bracketed NV21 host buffers of a synthetic scene, the
// reference frame's metadata (standard and vendor tags), request parameters, a private device root
// with the stand-in engine, tuning values and noise packs.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "OwnProcess.h"
#include "dizcommon/AlgoProcessData.h"

class StandinRoot;
struct camera_metadata;

namespace hdrtest {

using android::AlgoProcessData;

constexpr const char* kEngineLib = "libarcsoft_hdr_denoise_api";
constexpr const char* kSensor = "IMX_TEST";

// Luma of the synthetic scene at EV 0: a horizontal ramp from 4 to 251 over the width, and
// chroma a slow pattern around 128.
uint8_t sceneLuma(int x, int width);

struct Face {
    uint32_t left, top, width, height;
    float angle;
};

// The 12072-byte platform face block.
// count: the block's face count (default: the number of faces given).
constexpr int32_t kFacesGiven = INT32_MIN;
std::vector<uint8_t> faceBlock(const std::vector<Face>& faces, int spaceWidth, int spaceHeight,
                               int32_t count = kFacesGiven);

// Metadata entries of the reference frame.
struct Meta {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> bytes;   // vendor byte tags
    std::vector<std::pair<std::string, std::vector<float>>> floats;    // vendor float tags
    std::vector<std::pair<std::string, std::vector<int32_t>>> ints;    // vendor int32 tags
    std::vector<std::pair<uint32_t, int32_t>> standard;                // standard int32 tags
    std::vector<std::pair<uint32_t, std::vector<float>>> standardFloats;
    std::vector<std::pair<uint32_t, int64_t>> standardInt64;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> standardRationals;  // numerator, denominator pairs
    static Meta typical();  // sensor name, ISO gain, lux, scene labels
};

// A frame's metadata (owned by the request slot it is stored in) and the vendor-tag map of the
// requests.
camera_metadata* buildMetadata(const Meta& meta);
android::DIZVendorTagMap& vendorTagMap();

class Capture {
public:
    // frames NV21 buffers at the given EVs (frame ids 10, 11, ...), metadata on every frame;
    // camera id 1. A P010 capture holds the same scene in 10-bit samples.
    Capture(std::vector<double> evs, int width = 64, int height = 48, const Meta& meta = Meta::typical(),
            uint32_t format = 17);
    AlgoProcessData& pd() { return *pd_; }
    void param(const std::string& key, const std::string& value);
    // Luma rows of the slot's buffer (P010: the high byte of each sample).
    std::vector<uint8_t> luma(int slot);
    std::vector<uint8_t> chroma(int slot);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::unique_ptr<AlgoProcessData> pd_;
    int width_, height_;
    bool p010_;
};

int countAtLeast(const std::vector<uint8_t>& plane, int value);
int countAtMost(const std::vector<uint8_t>& plane, int value);

// A noise-calibration pack: (ISO, width, height) per entry, table k filled with byte k + 1.
std::vector<uint8_t> noisePack(const std::vector<std::vector<int32_t>>& entries);
uint32_t tableChecksum(uint8_t fill);  // FNV-1a of a 4096-byte table of one byte value

// The process's device root: the staged libraries linked in, set before the host maps a path.
const StandinRoot& hdrRoot();

// Lines of an engine stand-in's journal since the last clear.
std::vector<std::string> journal(const char* lib = kEngineLib);
bool journalHas(const std::string& text, const char* lib = kEngineLib);
void clearJournal(const char* lib = kEngineLib);

}  // namespace hdrtest
