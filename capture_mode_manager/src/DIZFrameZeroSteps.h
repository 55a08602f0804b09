// The steps that work on input frame 0's buffer: which of them hand their output over in slot 0
// and release the buffer that held it, which read, lock or write that buffer, and where each sits
// in a capture's data flow. The capture pipeline builder orders such stages (orderFrameZeroReplacers).
#pragma once

#include <cstdint>

#include "DIZCommon.h"

namespace framezero {

constexpr int16_t kAnyType = -1;  // every process type of the step

// When a step replaces frame 0.
enum class Replaces : uint8_t {
    kNever,
    kAlways,
    kFbReplay,             // face base retouch: offline replay mode 3 of the face-beauty command file
    kFbOffline,            // face beauty: offline image, debug level 2 of that file
    kFbSimulation10bit,    // portrait HDR conversion: offline image, mode 4 of that file and its property
    kFaceInfoSimulation,   // face information: simulation input, mode 2 of its switches
    kRectifyOutputBuffer,  // rectify: output buffer mode (JSON)
};

// Which frame a step works on.
enum class Frame : uint8_t {
    kSlotZero,    // input slot 0
    kCopiedBase,  // the copied base frame when a copy-frame step ran before it, else slot 0
    kCopiedBaseInParallelFacePath,  // the same, in parallel mode ("is_diz_parallel_mode") off the
                                    // serial face path ("faceinfo_serial_process"); else slot 0
    kCopiedBaseOffRearBokehSerial,  // the same, except on the serial face path of a rear bokeh capture
};

struct StepRow {
    int16_t subAlgo;
    int8_t funcType;  // AlgoFuncType
    int16_t processType;
    Replaces replaces;
    Frame frame;
    int16_t flow;  // position in the data flow: the higher, the later the step takes frame 0
};

// The row of a step (an exact process type before kAnyType); null: the step leaves frame 0 alone.
const StepRow* findStep(int32_t subAlgo, int32_t funcType, int32_t processType);

// The table, for tests.
const StepRow* stepRows(int* count);

// What decides, for one capture, whether a step replaces frame 0 and which frame it takes: the
// request's parameters and the steps' debug and configuration switches (read once, when asked).
class Switches {
public:
    explicit Switches(const android::AlgoProcessData* request);
    bool on(Replaces r);
    // True when a step of that frame kind takes the copy once a copy-frame step ran before it.
    bool takesCopy(Frame f) const;

private:
    void readCommandFile();
    bool mParallel = false;
    bool mSerialFace = false;
    bool mRearBokeh = false;
    bool mRead = false;
    uint32_t mFbMode = 0;        // value 1 of the face-beauty command file's "FbParams:" section
    int32_t mFaceInfoMode = 0;   // value 0 of its "FaceInfoParams:" section
};

// The copy-frame step (its copy goes to a free slot).
bool isCopyFrameStep(int32_t subAlgo, int32_t funcType);

}  // namespace framezero
