// A capture request with a host mode manager and copy record, image helpers and the
// memory-trace check that every test ends with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"

struct BufferGeometry {
    const char* name;
    uint32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t rowStride;  // source row stride in bytes
    uint32_t scanline;   // source luma rows
    int64_t planeGap;    // source bytes between luma and chroma
};

// A new source buffer of that geometry, every byte (padding included) a function of its
// offset and the seed.
void* makeImage(const BufferGeometry& g, uint8_t seed);
// Image bytes of every row of every plane equal (same format and size required).
::testing::AssertionResult rowsEqual(void* a, void* b);
// A tracked metadata block holding ANDROID_SENSOR_SENSITIVITY = value.
camera_metadata* makeMeta(int32_t value);
int32_t metaValue(camera_metadata* meta);  // -1 when absent
uint32_t widthOf(void* buffer);
// Runs a step on another thread and waits for it to return; the bound only detects a hang.
int runStepWithHangDetector(int (*step)(android::AlgoProcessData*), android::AlgoProcessData* data);
uint32_t formatOf(void* buffer);

// Destinations come from the host's default layout: 128-byte strides, 32-row scanlines and a
// 64-byte plane gap, so a copy always crosses strides, scanlines and plane offsets.
//
// Teardown is the host's: both records are destroyed through their own destructors, then the
// host releases, through its own handles, every buffer and metadata block it put at or beyond
// the request's frameNum (its output and other frames, which the record does not own). The
// memory trace must then be back where it started with no free of an unknown or freed block:
// a copy nobody released shows as outstanding, a host block the library released shows as a
// double free.
class FrameCopyFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A frame in `slot` (with a tdata buffer and two metadata blocks when asked). Slots at or
    // beyond the request's frameNum at teardown stay the host's.
    void putFrame(int slot, const BufferGeometry& g, bool tdata = false, bool meta = true);
    // Destroys the request record (and the copy record) now, as the host does at the end of a
    // request; the checks run at teardown. Further calls do nothing.
    void destroyRecords();
    void useNewMethod(bool on) { info->paralParamMgr->setUseNewCopyMethod(on); }
    // The steps' "[after]" line of request slot i holding the frame putFrame placed there with
    // geometry g (frame id 1000 + i, role i % 3) and the given timestamp.
    std::string slotListing(int i, const BufferGeometry& g, long long timestamp = 0);
    // The "[after]" lines among the captured ones, in order.
    static std::vector<std::string> slotListings(const std::vector<LogLine>& lines);

    android::AlgoProcessData& req() { return *request; }
    android::AlgoProcessData& copyRec() { return *copy; }
    android::DIZParamsHolder& params() { return *request->pParamsHolder; }
    android::DIZParamsHolder& copyParams() { return *copy->pParamsHolder; }
    android::DIZBufferInfo& slot(int i) { return request->dizInputBuff[i]; }
    size_t outstandingBuffers() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count; }

    android::DIZCaptureModeManager manager;
    android::AlgoCaptureProcessDataInfo* info = nullptr;
    std::unique_ptr<android::AlgoProcessData> request;
    std::unique_ptr<android::AlgoProcessData> copy;
    DIZMemTrace::Usage before;
    size_t memErrors = 0;
    size_t bufferErrors = 0;
    DizHostLayoutConfig savedLayout;

private:
    struct Placed {
        int slot;
        void* blocks[4];     // image, tdata, logical and physical metadata (null when absent)
        uint64_t serials[4];  // their allocation numbers in the memory trace
    };
    std::vector<Placed> mPlaced;  // frames the host put into the request
    std::vector<Placed> mHostKept;  // those at or beyond frameNum, taken when the records go
    bool mDestroyed = false;
};

// A common 4:2:0 frame for tests whose pixels do not matter.
constexpr BufferGeometry kNv21Frame{"NV21", DIZ_FMT_NV21, 64, 48, 80, 56, 0};
