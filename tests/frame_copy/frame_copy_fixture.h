// A capture request with a host mode manager and copy record, image helpers and the
// memory-trace check that every test ends with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCaptureModeManager.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"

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
class FrameCopyFixture : public ::testing::Test {
public:
    void SetUp() override;
    // Releases what both records hold, then checks that nothing is left in the memory trace
    // and that no free or lock went wrong.
    void TearDown() override;

    // An input frame in `slot` (with a tdata buffer and two metadata blocks when asked).
    void putFrame(int slot, const BufferGeometry& g, bool tdata = false, bool meta = true);
    void useNewMethod(bool on) { info->paralParamMgr->setUseNewCopyMethod(on); }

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
};

// A common 4:2:0 frame for tests whose pixels do not matter.
constexpr BufferGeometry kNv21Frame{"NV21", DIZ_FMT_NV21, 64, 48, 80, 56, 0};
