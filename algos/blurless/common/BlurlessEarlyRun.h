// One process run of blurless versions 1 and 2: the first n frames locked, the request record
// with frame 0's geometry, the output buffer, the frames gathered for the library, their image
// records, the tuning choice and the output put in place at the end.
#pragma once

#include <memory>
#include <vector>

#include "blurless/common/BlurlessProcess.h"

namespace android {
namespace blurless {

class EarlyRun {
public:
    using DumpFn = int (*)(const void*, const void*, int, int, int, const char*);
    using RearFn = void (*)(vd_blurless_param_t*, engine_cfg_t&, const blurless_params_framecnt*, int, int, int, int*);
    using FrontFn = void (*)(const char*, unsigned char, engine_cfg_t&, int, float, float, int*);

    // Locks frames 0 .. n-1 and sets the record's geometry from frame 0.
    EarlyRun(AlgoProcessData* request, int n);
    ~EarlyRun() = default;
    EarlyRun(const EarlyRun&) = delete;
    EarlyRun& operator=(const EarlyRun&) = delete;

    vd_blurless_param_t& record() { return *mRecord; }
    RunFrames& frames() { return mFrames; }
    int count() const { return mFrames.count(); }

    // "wxh_{...}" and "the total frameNum is %d".
    void logGeometry();
    // Frame 0's size, format (0: frame 0's own), usage 0x20003; logs the failure.
    bool allocateOutput(uint32_t format);
    // Appends position i to the frames handed to the library.
    void gather(int i);
    int gathered() const { return static_cast<int>(mGathered.size()); }
    uint8_t* luma(int j) { return mFrames.plane(mGathered[static_cast<size_t>(j)], 0); }
    uint8_t* chroma(int j) { return mFrames.plane(mGathered[static_cast<size_t>(j)], 1); }
    // The first gathered position with a null plane ("input buff is null_%d"), -1 when none.
    int nullPlane();
    bool lockOutput();
    uint8_t* outputLuma() { return mOutput.plane(0); }
    uint8_t* outputChroma() { return mOutput.plane(1); }
    // Dumps the gathered frames as "blurless_in%d" when on.
    void dumpInputs(DumpFn dump, bool on);
    // Logs the library's version text while info logging is on and starts the clock.
    void startClock(const char* (*version)());
    // The records of the gathered frames and of the output (format 11, steps 1, 2, 2, frame 0's
    // row stride for every plane).
    std::vector<blurless_image_t> images();
    blurless_image_t outputImage();

    // The ISO after "vendor.diz.override.preview.iso" and flash_mode after
    // "vendor.diz.override.flashmode", then the zone of the camera (openId 0 rear, 1 front).
    void chooseSettings(RearFn rear, FrontFn front, const blurless_params_framecnt* table, int frames);
    const engine_cfg_t& settings() const { return mSettings; }

    // "process_time = %llu" and, when dumping, the output as "output" with id 15.
    void stopClock(DumpFn dump, bool on);
    // Unlocks the output and the frames, then puts the output into slot target (-1: nothing fused,
    // the frames stay and the output is released).
    void finish(int target);

private:
    AlgoProcessData* mRequest;
    std::unique_ptr<vd_blurless_param_t> mRecord;
    RunFrames mFrames;
    OutputBuffer mOutput;
    std::vector<int> mGathered;
    engine_cfg_t mSettings{};
    int mIndex = 0;
    int mIso = 0;
    uint64_t mStartUs = 0;
};

}  // namespace blurless
}  // namespace android
