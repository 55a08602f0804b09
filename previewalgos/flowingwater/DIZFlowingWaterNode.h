// The flowing water node ("preview_flowing_water"): a long-exposure style library (flowing water
// or traffic trails) that accumulates frames on its own; the capture's last frame starts a run,
// is fed, stops the run and takes the result. Every frame is handed back.
#pragma once

#include <cstdint>

#include "DIZAlgoNode.h"
#include "DIZFlowingWaterRecords.h"

struct DizBufferPlanes;

namespace android {

// The library's function table as its get-API entry fills it.
struct FlowingWaterApi {
    const char* (*get_version)();
    void (*set_log_status)(int flag);
    void* (*init_handle)();
    int (*start_process)(void* handle);
    int (*process_image)(void* handle, void* image, void* frame);
    int (*get_process_image_result)(void* handle, void* image, void* frame);
    void (*stop_process)(void* handle);
    int (*release)(void* handle);
};

class DIZFlowingWaterNode : public DIZAlgoNode {
public:
    static DIZFlowingWaterNode* create(DIZNodeCreateInfo* info);
    ~DIZFlowingWaterNode() override;

    bool isProcessOnInputMem() override { return true; }
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData*) override { return 0; }

    int doLoadlib(const char* symbol, const char* path);
    int doFlowingwaterInit(int logStatus, const char* algoName);
    int startProcess();
    int stopProcess();
    int singleProcessImage(AlgoPreviewProcessData* frame);
    int getResultProcessImage(AlgoPreviewProcessData* frame);
    int prepareImage(DizBufferPlanes* planes, FlowingWaterImage* image);

    const char* algoName() const { return mAlgoName; }
    int32_t algoState() const { return algoState_; }

private:
    using ImageCall = int (*)(void*, void*, void*);
    int runImage(AlgoPreviewProcessData* frame, ImageCall call);
    void closeLibrary();

    void* mLibrary = nullptr;
    FlowingWaterApi mApi{};
    void* mAlgoHandle = nullptr;
    char mAlgoName[256] = {};
    int32_t algoState_ = 0;
};

}  // namespace android
