// The host's pre-processing store: a pre-processing job leaves a node's result in the job's
// store, the capture that follows takes it from there (waiting up to a time-out). Results travel
// as SegResultIOFormat objects, which own the masks they carry.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "DIZCommon.h"

namespace android {

struct SegResultInfo;

// A segmentation result in transport form: the portrait, hair and pet masks (tracked native
// blocks, owned) with their geometry, and each stage block's crop (its images are not carried).
class SegResultIOFormat {
public:
    struct Mask {
        void* data = nullptr;
        uint32_t stride = 0, scanline = 0, width = 0, height = 0;
    };
    // Takes the three masks of seg (its pointers are cleared) and copies the stage crops.
    explicit SegResultIOFormat(SegResultInfo* seg);
    ~SegResultIOFormat();
    SegResultIOFormat(const SegResultIOFormat&) = delete;
    SegResultIOFormat& operator=(const SegResultIOFormat&) = delete;

    // Moves the masks into seg (masks it held before are freed) and writes the crops; -1 for a
    // null seg.
    int GetSegResultFromIOFormat(SegResultInfo* seg);
    // Writes each mask to "<dump folder>segmentdump/<name>_preproc_<i>.gray".
    void dump(const std::string& name) const;

    Mask masks[3];
    int32_t doCrop[3] = {};
    int32_t crop[3][4] = {};
};

class DIZPreProcessorResult {
public:
    DIZPreProcessorResult() = default;
    ~DIZPreProcessorResult();
    DIZPreProcessorResult(const DIZPreProcessorResult&) = delete;
    DIZPreProcessorResult& operator=(const DIZPreProcessorResult&) = delete;

    // Stores the result of a node type (ownership passes; an earlier one is deleted) and wakes
    // the waiters. 0, or -1 for a null result.
    int setNodeResult(int nodeType, SegResultIOFormat* result);
    // Takes the result of a node type, waiting up to timeoutMs for it; null on time-out. The
    // caller owns it.
    SegResultIOFormat* getNodeResult(int nodeType, int timeoutMs);

private:
    std::mutex mMutex;
    std::condition_variable mCond;
    std::map<int, SegResultIOFormat*> mResults;
};

// The host's pre-processing job callback. Its third virtual operation makes the request's
// store available (pPreProcessorResult) for the job of the identity. Callback objects register
// themselves while they live; a step only calls an address the registry knows.
class DIZPreProcJobCallback {
public:
    DIZPreProcJobCallback();
    virtual ~DIZPreProcJobCallback();
    virtual void onJobResultRequest(int64_t identity, AlgoProcessData* data) = 0;
    DIZPreProcJobCallback(const DIZPreProcJobCallback&) = delete;
    DIZPreProcJobCallback& operator=(const DIZPreProcJobCallback&) = delete;

    // The live callback at address, or null.
    static DIZPreProcJobCallback* registered(const void* address);
};

}  // namespace android
