// A warm preview decision for repeated frames (benchmarks and the allocation harness): one
// scene's decision object after init, a frame holder, one reused result record and prebuilt
// metadata blocks. No test framework.
#pragma once

#include <memory>
#include <string>

#include "DIZParamsHolder.h"
#include "DizPreviewDecision.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZDecisionRecords.h"

struct camera_metadata;

struct PreviewRigScene {
    const char* name;
    const char* captureMode;  // the capture-mode name of the input record
    int cameraId;
    bool full;                // every entry the parse reads, else the base entries only
    bool sensorSwitch;        // every frame another sensor (a tuning load per frame)
};

// Rear normal, night, bokeh and front turbo raw (full and sparse), and rear normal switching
// sensors.
extern const PreviewRigScene kPreviewRigScenes[];
extern const int kPreviewRigSceneCount;

// Allocations a steady frame of the scene makes for the holder keys it passes by value: a key
// longer than std::string's inline buffer costs one per copy (set and setValue take one copy,
// get<T> two: it copies its key once more to look it up).
long previewRigKeyAllocations(int scene);

// Counts the system-log lines at error level or above while it lives, without allocating; the
// standard-error logger is back when it is destroyed. One at a time. Lines whose message
// (after the "func()  " prefix of the library's lines) begins with one of the given texts (a
// null-terminated list the caller keeps) are not counted.
class ErrorLineCount {
public:
    explicit ErrorLineCount(const char* const* notCounted = nullptr);
    ~ErrorLineCount();
    ErrorLineCount(const ErrorLineCount&) = delete;
    ErrorLineCount& operator=(const ErrorLineCount&) = delete;
    long count() const;
    // The first counted line (its first 255 bytes; empty when none).
    const char* first() const;
};

class PreviewRig {
public:
    // tuningFile: the JSON parameter file ("" loads none); debugMode: the decision's debug mode (4 times
    // each frame itself); secondPlatform: the second platform's class, with its vendor tags in the frames.
    PreviewRig(const PreviewRigScene& scene, const std::string& tuningFile, int debugMode = 0,
               bool secondPlatform = false);
    ~PreviewRig();
    PreviewRig(const PreviewRig&) = delete;
    PreviewRig& operator=(const PreviewRig&) = delete;

    // One handlerPreviewMetaArrived with the scene's metadata (or the given block); its status.
    int frame();
    int frame(const camera_metadata* meta);
    const DizPreviewDecision& decision() const { return *mDecision; }
    const decisionResult_info_t& result() const { return mResult; }

private:
    std::unique_ptr<DizPreviewDecision> mDecision;
    std::unique_ptr<android::AlgoProcessData> mRequest;
    android::DIZParamsHolder mHolder;
    android::decisionInput_info_t mInput;
    decisionResult_info_t mResult;
    std::string mCaptureMode;
    camera_metadata* mMeta[2] = {nullptr, nullptr};
    bool mSwitch = false;
    int mFrames = 0;
};
