// One process run of blurless versions 4, 5 and 6: the run's frames locked in order, the request
// record with frame 0's geometry, the frames handed to the engine and their image records, the
// output buffer, the copies between frame 0 and the output, and the frames kept at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessProcess.h"

namespace android {
namespace blurless {

class LateRun {
public:
    using DumpFn = int (*)(const void*, const void*, int, int, int, const char*);

    // Locks the slots in order and sets the record's geometry from the first.
    LateRun(AlgoProcessData* request, const std::vector<int>& slots);

    vd_blurless_param_t& record() { return *mRecord; }
    RunFrames& frames() { return mFrames; }
    int n() const { return mFrames.count(); }
    uint32_t format0() { return n() > 0 ? mFrames.view(0).format : 0; }

    // "framenum %d format %d" when fewer than minFrames or frame 0 is RAW16; false then.
    bool frameCheck(int minFrames);
    // "wxh_{...}" and "the total frameNum is %d".
    void logGeometry();
    // The leading frames whose camera role is the first frame's ("this role %d is not the master"
    // at the first other one): the frames handed to the engine.
    int walkRoles();

    // Image records of the frames handed over. fromView: version 4's sample steps of each frame's
    // view and its plane 2; otherwise the fixed steps and the chroma address + 1 (+ 2 for P010).
    std::vector<blurless_image_t> inputImages(int32_t format, bool fromView);
    blurless_image_t outputImage(int32_t format, bool fromView);
    // The first frame handed over without luma or chroma ("input buff [%d] is null"), -1 when none.
    int nullPlane();

    bool allocateOutput(uint32_t format);
    bool lockOutput();
    OutputBuffer& output() { return mOutput; }
    // Dumps the frames handed over as "blurless_in%d".
    void dumpInputs(DumpFn dump);
    void dumpOutput(DumpFn dump);

    // Frame 0 into the output, and the output into frame 0, each within both images.
    void copyFrame0ToOutput();
    void copyOutputToFrame0();

    void startClock() { mStartUs = monotonicUs(); }
    uint64_t elapsedUs() const { return monotonicUs() - mStartUs; }

    // Unlocks the output and the frames.
    void unlock();
    // Releases the frames at positions 1 .. n-1 and closes the gaps, so that the request's count
    // covers only frames that remain.
    void keepFirstFrameOnly();

private:
    AlgoProcessData* mRequest;
    std::unique_ptr<vd_blurless_param_t> mRecord;
    RunFrames mFrames;
    OutputBuffer mOutput;
    int mGiven = 0;
    uint64_t mStartUs = 0;
};

// Whether "ais_state" selects the AI noise-reduction path (3 to 6).
inline bool aisPath(int aisState) { return aisState >= 3 && aisState <= 6; }

}  // namespace blurless
}  // namespace android
