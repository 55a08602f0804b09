// Host capture mode manager: per-capture records (request, pipelines, parallel parameters),
// reached by the library through the request parameter "apsmodemanager_ptr".
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "DIZCommon.h"
#include "ProcPipeline.h"

namespace android {

// Parallel-capture parameters of one capture: the copy method and the host's copy record.
class DIZParalParamMgr {
public:
    DIZParalParamMgr();
    virtual ~DIZParalParamMgr();

    bool useNewCopyMethod() const;
    // The host's copy record (a second request record), or null when none is set.
    AlgoProcessData* getCopyProcData() const;
    // The source slot the copy was taken from.
    void setCopyInfo(int srcFrameIndex);

    // Host and test side.
    void setUseNewCopyMethod(bool on);
    void setCopyProcData(AlgoProcessData* copyRecord);  // not owned
    int getCopyInfo() const;                              // -1 until setCopyInfo

private:
    mutable std::mutex mMutex;
    bool mUseNewCopyMethod = false;
    AlgoProcessData* mCopyProcData = nullptr;
    int mCopyFrameIndex = -1;
};

// One capture as the host keeps it.
struct AlgoCaptureProcessDataInfo {
    std::vector<pipeline::ProcPipeline> pipelines;  // the capture's stages
    AlgoProcessData* procData = nullptr;            // the request (not owned)
    DIZParalParamMgr* paralParamMgr = nullptr;      // owned by the manager's entry
};

DIZ_CHECK_HOST_OFFSET(AlgoCaptureProcessDataInfo, procData, 24);
DIZ_CHECK_HOST_OFFSET(AlgoCaptureProcessDataInfo, paralParamMgr, 32);

class DIZCaptureModeManager {
public:
    DIZCaptureModeManager();
    virtual ~DIZCaptureModeManager();

    // The record of the capture of `request`, or null when the request is not registered.
    AlgoCaptureProcessDataInfo* getAlgoCaptureProcessDataInfo(AlgoProcessData* request);

    // Registers a capture (replacing an earlier one of the same request) with its own
    // parallel-parameter manager; returns its record.
    AlgoCaptureProcessDataInfo* addCapture(AlgoProcessData* request,
                                           std::vector<pipeline::ProcPipeline> pipelines = {});
    void removeCapture(AlgoProcessData* request);
    size_t captureCount() const;

private:
    struct Entry {
        AlgoCaptureProcessDataInfo info;
        std::unique_ptr<DIZParalParamMgr> paralParamMgr;
    };
    mutable std::mutex mMutex;
    std::map<AlgoProcessData*, std::unique_ptr<Entry>> mCaptures;
};

// True for the capture modes served by the parallel pipelines (those with pipeline builders:
// rear/front normal, bokeh and night, high picture size, AI high pixel, master, panorama- and
// street-parallel).
bool isParallelMode(DIZCapMode mode);
// Test side: replaces the set of parallel modes; an empty set restores the default.
void setParallelModes(const std::set<int>& modes);

}  // namespace android
