// The HDR transform tests' fixture: the stand-in capture library in the HDR tests' device root,
// P010 images of a known pattern, requests with an Ultra HDR source or output record, published
// gamma tables, and the balance of buffers and native blocks checked after every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace hdrtranstest {

inline constexpr const char* kLib = "libTZAlgoCamHDRTransformCamera";

// Luma and chroma bytes (the 16-bit samples' high bytes) of the test pattern.
uint8_t lumaAt(int x, int y);
uint8_t uAt(int x, int y);
uint8_t vAt(int x, int y);

// A P010 buffer of the pattern (low bits of every sample set, so a reader must shift); rowStride 0:
// the host's default.
void* patternP010(int width, int height, uint32_t rowStride = 0, uint32_t format = DIZ_FMT_P010);
// A tracked int32[257] table (released by the request): value(i).
int32_t* trackedTable(int32_t (*value)(int));
std::string address(const void* p);
// Bytes of a file under the dump folder ("" when it does not exist); the file is removed.
std::string takeDump(const std::string& name);

// A request whose output (slot 0) is a P010 pattern image, with frame 0's metadata.
struct Request {
    Request(int width, int height, const hdrtest::Meta& meta = hdrtest::Meta::typical());
    android::AlgoProcessData& pd() { return capture->pd(); }
    void param(const std::string& key, const std::string& value) { capture->param(key, value); }
    // The Ultra HDR source record holding a P010 pattern image of the given row stride.
    android::UltraHDRInfo& source(uint32_t rowStride = 0);
    android::UltraHDRInfo& output();
    // "hdrTransformHLGGamma" = 4i, "hdrTransformSRGBGamma" = 4 (255 - i) (clamped at 0).
    void publishRampTables();
    void processType(int type);
    std::unique_ptr<hdrtest::Capture> capture;
    int width, height;
};

// The library's journal and the log lines since the test started.
std::string journal(const char* lib = kLib);
bool journalHas(const std::string& needle);
size_t journalCount(const std::string& needle, const char* lib = kLib);
// Value of "key=<v>" in the occurrence-th journal line beginning with prefix (the lines are
// "process ...").
std::string journalField(const std::string& prefix, const std::string& key, size_t occurrence = 0,
                         const char* lib = kLib);

// "com.tavro.ipe.gamma.info" values 3.9 i with element 50 replaced.
std::vector<float> ispGamma(float at50);
// ANDROID_TONEMAP_CURVE_GREEN of the given points, (i / 255, i / 300), the outputs of the last two
// points set to last2 / 1023 and last1 / 1023.
std::vector<float> toneCurve(size_t points, float last2, float last1);

// Bytes of an 8-bit plane of a buffer (row after row, width bytes each).
std::vector<uint8_t> plane8(void* buffer, int plane, int width, int rows);

class HdrTransformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    bool logged(const std::string& text);
    // Lines seen so far (any level) whose message, after the logger's prefix, matches pattern.
    size_t bodiesMatching(const std::string& pattern);
    const StandinRoot& root = hdrtest::hdrRoot();
    LogMasksOn masks;
    LogCapture logs;
    std::vector<LogLine> seen;
    size_t hardwareBefore = 0, nativeBefore = 0, errorsBefore = 0;
    int64_t trackedBefore = 0;
};

}  // namespace hdrtranstest
