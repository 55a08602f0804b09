// The fisheye distortion library's algorithm object, over the first-generation adapter. One
// object serves the capture step, another the fisheye preview node.
#pragma once

#include <cstdint>
#include <string>

#include "DIZAlgoBase.h"
#include "FisheyeRecords.h"
#include "dizcommon/DIZGeometry.h"

namespace android {

enum ProcessAlgoType : int32_t { PROCESS_ALGO_PREVIEW = 0, PROCESS_ALGO_CAPTURE = 1 };

extern const char* const LIB_PATH;

// The per-call record; its fields belong to the library, callers pass it zeroed.
struct AlgoFisheyeProcessParam {
    uint8_t reserved[80];
};
DIZ_CHECK_SIZE(AlgoFisheyeProcessParam, 80);

class AlgoFisheye : public DIZAlgoBase {
public:
    explicit AlgoFisheye(ProcessAlgoType type);
    ~AlgoFisheye() override;

    // Loads and initialises the library for width x height frames; rect is the sensor's active
    // array. 0, or the status of the step that failed (what it loaded is released).
    int init(int width, int height, APSRECT rect);
    // Distorts the locked frame in place: 0, -1 when not initialised or the run fails, -22 for
    // a null param.
    int process(DizBufferPlanes* planes, int fd, AlgoFisheyeProcessParam* param);
    // Releases the library when initialised; always 0.
    int uninit();

    bool initialised() const { return mInitialised; }
    const std::string& name() const { return mName; }

private:
    bool mInitialised = false;
    ProcessAlgoType mProcessType;
    std::string mName;
};

}  // namespace android
