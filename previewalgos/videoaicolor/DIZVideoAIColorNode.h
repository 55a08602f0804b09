// The single-camera video colour-retention preview node: the node's own AI colour library table
// and instance, the platform faces scaled to the input buffer with a focus point on the first,
// one render per frame of the first input into the first output.
#pragma once

#include <cstdint>

#include "DIZAlgoNode.h"
#include "DIZBufferAccess.h"
#include "DIZExport.h"
#include "DIZAlgoBaseParams.h"
#include "aicolor/APSAIColorNode.h"

namespace android {

namespace videoaicolor {

struct ProcessParam {
    int32_t focusX;  // -1 without faces
    int32_t focusY;
    int32_t faceOri;  // 2 without faces
    int32_t reserved12;
    int32_t* faceRects;  // 10 x (left, top, right, bottom); null without faces
    int32_t* faceOris;
    int32_t faceCount;
    int32_t reserved36;
};
static_assert(sizeof(ProcessParam) == 40, "40-byte process record");

struct Effect {
    int32_t mode;
    int32_t intensity;
};

}  // namespace videoaicolor

struct VideoAIColorFuncTable {
    void* libHandle;
    void* (*getVersion)();
    int (*init)(void** handle, int mode);
    int (*process)(void* h, void* input, void* param, void* effect, void* output);
    int (*reset)(void* h);
    int (*uninit)(void** handle);
};
static_assert(sizeof(VideoAIColorFuncTable) == 6 * sizeof(void*), "6 slots");

class DIZVideoAIColorNode : public DIZAlgoNode {
public:
    DIZVideoAIColorNode();
    ~DIZVideoAIColorNode() override;

    static DIZ_EXPORT DIZAlgoNode* create(DIZNodeCreateInfo* info);
    static int destroy(int value) { return value; }

    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    int doLoadLibrary();
    int doUnloadLibrary();
    int doLibInit();
    int doVideoAIColorProcess(AlgoPreviewProcessData* frame);
    void getInputMetaData(AlgoPreviewProcessData* frame);
    int getFaceInfo(AlgoPreviewProcessData* frame);
    int debugdrawface(DizBufferPlanes& planes);

    // ---- Node state (read by tests) ----
    uint32_t m_state = 0;
    VideoAIColorFuncTable* m_funcTable = nullptr;
    void* m_algoHandle = nullptr;
    uint8_t m_enableChanged = 1;
    int32_t m_aicolorSign = 0;
    aicolor::Offscreen m_input{};
    aicolor::Offscreen m_output{};
    videoaicolor::Effect m_effect{37, 100};
    videoaicolor::ProcessParam m_param{};
    uint32_t m_facenumber = 0;
    int32_t m_faceRects[10][4] = {};
    int32_t m_faceOris[10] = {};
    int32_t m_debugDraw = 0;
    ::PlatformFaceROIInfo m_faces{};
};

}  // namespace android
