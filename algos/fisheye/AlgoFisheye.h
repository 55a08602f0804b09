// The fisheye distortion library's algorithm object, over the first-generation adapter. One
// object serves the capture step, another the fisheye preview node.
#pragma once

#include <cstdint>
#include <string>

#include "DIZAlgoBase.h"
#include "dizcommon/DIZGeometry.h"

namespace android {

enum ProcessAlgoType : int32_t { PROCESS_ALGO_PREVIEW = 0, PROCESS_ALGO_CAPTURE = 1 };

extern const char* const LIB_PATH;

// Handed to the library once at init (setParameters type 0).
struct AlgoFisheyeInitParam {
    float f;
    int32_t width;
    int32_t height;
    int32_t sensorWidth;
    int32_t sensorHeight;
    int32_t processMode;
    int32_t forwardType;
    int32_t backward;
    double k1;
    double k2;
};
DIZ_CHECK_OFFSET(AlgoFisheyeInitParam, processMode, 20);
DIZ_CHECK_OFFSET(AlgoFisheyeInitParam, k1, 32);
DIZ_CHECK_SIZE(AlgoFisheyeInitParam, 48);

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
