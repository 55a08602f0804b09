// Hybrid raw, second version: what the normal and the professional capture runs share. A
// CaptureRun holds everything one run takes (process records, colour-lux block, output and mask
// buffers with their locks, locked inputs, image records) and gives back in its destructor what
// the run did not hand to the request; the steps below fill and use it in the runs' order.
#pragma once

#include <cstdint>

#include "DIZBufferAccess.h"
#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/HybridRawRun.h"

namespace android {

class DIZParamsHolder;

namespace hybridraw2 {

// The library's report after the last pass; cleared by every capture run.
extern HybridRawLibParameters gLibParameters;

// A locked buffer of the run; unlocked and released by the destructor unless handed on.
struct RunBuffer {
    void* buffer = nullptr;
    DizBufferPlanes planes;
    bool locked = false;
    RunBuffer() = default;
    RunBuffer(const RunBuffer&) = delete;
    RunBuffer& operator=(const RunBuffer&) = delete;
    ~RunBuffer() { release(); }
    // Allocates (under the name, as the host's memory report shows it) and locks (usage 0x30);
    // false (nothing held) when either fails.
    bool allocate(uint32_t width, uint32_t height, uint32_t format, uint64_t usage, const char* name);
    void unlock();
    void release();
    // The buffer for its new owner: unlocked, no longer held here.
    void* take();
};

struct CaptureRun {
    explicit CaptureRun(AlgoProcessData* request);
    ~CaptureRun();
    CaptureRun(const CaptureRun&) = delete;
    CaptureRun& operator=(const CaptureRun&) = delete;

    AlgoProcessData* data;
    DIZParamsHolder& p;
    bool dumps = false;
    int64_t start = 0;
    int count = 0;     // the request's input frames
    int baseSlot = 0;  // the slot the sizes come from
    int bracket = 0;   // "decision_bracket_mode"
    float* colorLux = nullptr;
    bool recordsHeld = false;  // metadata records of gProcessParams belong to this run
    RunBuffer p010;
    RunBuffer gray;
    hybridraw::InputLocks inputs;
    Image* images = nullptr;  // imageNum records, tracked
    int imageNum = 0;
    Image* grayImage = nullptr;  // tracked
    Image p010Image{};
    HybridRawProcess_OutputParams out{};
};

// Debug switch, start time, dump name ("pictureTitle:%s") and the IPE settings.
void startCapture(CaptureRun& run);
// The process record, capture values and library report cleared; colour-lux block, thermal
// level, base frame, sharpness, sizes and per-frame records; then the process parameters. 0, or
// -1 (logged "hybridRawSetProcessParamV2 failed!", records freed) when the fill fails.
int fillRecord(CaptureRun& run, bool professional);
// The half-crop linear mask and the P010 output (the record's output size), both locked; -1
// with nothing held when either buffer or its lock is missing ("linear mask %dx%d not
// allocated", "outputBuffer error, camDizBufferAllocate failed"). The professional run's mask
// takes usage 0x333 on every platform.
int allocateOutputs(CaptureRun& run, int cropW, int cropH, bool professional);
// Input locks, image records and the input, P010 and mask images prepared; 0 or the failing
// status (-1 for a missing record or lock). A failed mask preparation counts only when
// checkMask is set.
int prepareImages(CaptureRun& run, bool checkMask);
// Input dumps, then one library pass waited for within the bound: the library's status, or -1
// when no completion came. Sets the output rectangle copy after a successful pass.
int runPass(CaptureRun& run, TimeProcessFlag flag);
// The P010 and mask dumps and the object's process time after a successful pass.
void finishPass(CaptureRun& run);
// The fused P010 into slot 0 (the request owns it), slot 0's second buffer from the base slot.
void fusedIntoSlotZero(CaptureRun& run);
// The linear mask into the request's local-HDR record with its fill; released (error line)
// without record.
void maskToLocalHdr(CaptureRun& run);
// With "com.tavro.diz.zslexif.enable" configured: the request's ZSL EXIF metadata becomes a copy of
// frame 0's metadata (first value non-zero and "decision_bracket_mode" 0, 12, 25, 26 or 27) or
// none; a copy it held before is released. Unconfigured: left as it is.
void copyZslExif(AlgoProcessData* data);

}  // namespace hybridraw2
}  // namespace android
