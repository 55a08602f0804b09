// What the HDR run and the couple-HDR run share: the records of one run and the steps both take
// (frame locks, the parameter block and the library block, frame addresses, input records, the
// output buffer, the fallback copy and the hand-over of buffers). Everything the run holds is
// given back by its destructor, whatever path the run took.
#pragma once

#include "DIZCommon.h"
#include "mergehdr/HybridHDR.h"

namespace android {

struct MergeHdrRun {
    HybridHDR& hdr;
    AlgoProcessData* pd;
    int n = 0;  // frames of the run, fixed at its start
    DizBufferPlanes views[MERGE_HDR_MAX_FRAMES];
    vd_hdr_buffer_t frames{};
    MergeHdrInput input{};
    MergeHdrOffscreen result{};
    MergeHdrHint hint;
    MergeHdrLibraryRecords records{};
    void* output = nullptr;  // new buffer, until it is put into slot 0
    DizBufferPlanes outputView;
    int debugType = 0;

    MergeHdrRun(HybridHDR& owner, AlgoProcessData* request);
    ~MergeHdrRun();
    MergeHdrRun(const MergeHdrRun&) = delete;
    MergeHdrRun& operator=(const MergeHdrRun&) = delete;

    // A frame count the input record can describe (1..8), refused with an error line otherwise.
    static bool frameCountFits(int frames, const char* who);
    // The copy slot of a request that has no couple run released, unless it is one of the
    // request's frames (the request's own release reaches those).
    static void releaseCopySlot(AlgoProcessData* pd, int copy);

    // The zeroed parameter block in mParamPtr, then (with an engine) the library block; false
    // after the given line.
    bool allocateParam(const char* failLine);
    bool allocateBlock(const char* failLine);
    // Locks slots 0..n-1, each with frame 0's format, size and stride, and stores their buffer
    // descriptors; false (locks undone, error line) otherwise.
    bool lockFrames();
    void fillGeometry();
    // Frame ids and plane addresses; false after "input buff is null_%d".
    bool collectPlanes();
    void linkRecords();
    // Input record i from frame i, or n-1-i when reversed; false after failLine.
    bool buildInputs(bool reverse, const char* failLine);
    // New output buffer of frame 0's geometry, locked; false after the allocation line.
    bool allocateOutput();
    // "com.tavro.diz.align.mergehdr" present: the output pitches follow the output buffer.
    static bool alignOutput();
    // The output planes and pitches from the output view (its own strides when aligned).
    void useOutputView(bool align);
    // Frame 0 copied into the output buffer plane by plane, row by row.
    void copyFrame0ToOutput();
    // Slot 0's buffer released and the output buffer put in its place (still locked).
    void outputIntoSlot0();
    // Slots 1..frameNum-1 unlocked and released.
    void releaseOtherSlots();
    void unlock(void* buffer);
    // Library parameters in the log, or the error line when the records are missing.
    void logLibraryParams() const;

private:
    void* locked[kMergeHdrSlots + 1] = {};
    int lockedCount = 0;
    void track(void* buffer);
};

}  // namespace android
