// The dual-camera colour-retention preview node: the AI colour library's entry table and instance
// (class statics shared with the capture side's reference render under m_Mutex), the two colour
// look-up tables from their bitmaps, the frame's metadata and the reduced refocus message. The
// calibration and tag readers are the preview bokeh node's.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "DIZExport.h"
#include "rtb/v0/APSRTBNode.h"
#include "AiColorRecords.h"

namespace android {

namespace aicolor {

// The library's image record: format code, width, height, four planes and pitches.
struct Offscreen {
    uint32_t format;  // 2049 NV12, 2050 NV21, 1793 grey, 513 24-bit B, G, R
    int32_t width;
    int32_t height;
    uint8_t* planes[4];
    int32_t pitches[4];
};
static_assert(sizeof(Offscreen) == 64, "64-byte image record");

struct LevelParam {
    int32_t kind;  // 47
    int32_t level;
    int32_t level2;
};

struct CameraImageParam {
    int32_t masterWidth, masterHeight, slaveWidth, slaveHeight, reserved;
};

constexpr size_t kTableBytes = 512 * 512 * 3;

}  // namespace aicolor

// The library's entry table (slot 0 the library handle), each entry in the library's own call
// form (records passed untyped).
struct AIColorFuncTable {
    void* libHandle;
    void* (*getVersion)();
    int (*init)(void** handle, int a, int b);
    int (*setCameraImageInfo)(void* h, void* info);
    int (*setCaliData)(void* h, void* calib);
    int (*setLookUpTable)(void* h, void* background, void* portrait);
    int (*process)(void* h, void* master, void* slave, void* param, void* level, void* output);
    int (*reset)(void* h);
    int (*uninit)(void** handle);
    int (*processEx)(void* h, void* master, void* slave, long long timestamp, void* param, void* level, void* output);
    int (*getQuickViewImage)(void* h, void* input, long long timestamp, void* output);
};
static_assert(sizeof(AIColorFuncTable) == 11 * sizeof(void*), "11 slots");

class APSAIColorNode : public APSRTBNode {
public:
    APSAIColorNode();
    ~APSAIColorNode() override;

    static DIZ_EXPORT DIZAlgoNode* create(DIZNodeCreateInfo* info);
    static int destroy(int value) { return value; }
    // The capture side's reference render with the live instance; -1 without one.
    static DIZ_EXPORT int AiColorQuickProcess(DizBufferPlanes& input, void* refocusParameters, long long timestamp,
                                              DizBufferPlanes& output);

    int getPriority() override { return DIZAlgoNode::getPriority(); }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    int doAIColorInit(AlgoPreviewProcessData* frame);
    int doLoadLibrary();
    int doUnloadLibrary();
    int doAIColorDeInit();
    int loadLUPTable(uint8_t* background, uint8_t* portrait);
    static int loadBitmap(uint8_t* destination, const char* path);
    static void saveBitmap(int width, int height, const uint8_t* pixels, const std::string& path);
    // False (record unfilled) for a format other than NV21, NV12 and Y8.
    static bool prepareAlgoImage(DizBufferPlanes& planes, aicolor::Offscreen* offscreen);
    static int getAIColorOri(float angle);
    int getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta);
    int getImageParam(AlgoPreviewProcessData* frame, aicolor::CameraImageParam* info);
    int configRTBMsg(rtb::rtb_process_params_t* params, int32_t* message);
    int doAIColorProcess(AlgoPreviewProcessData* frame);
    int copyImage(rtb::image_data_t* dst, rtb::image_data_t* src);
    void releaseTables();

    // ---- Class statics, shared with the capture side ----
    static AIColorFuncTable* mAIColorLibHandle;
    static void* m_algoHandle;
    static std::mutex m_Mutex;
    static APSAIColorNode* s_libraryOwner;  // the node whose init made them (under m_Mutex)

    // ---- Node state (read by tests) ----
    uint32_t m_previewWidth = 0;
    uint32_t m_previewHeight = 0;
    int64_t* m_masterTimestamp = nullptr;
    int32_t m_faceCount = -1;
    float m_faceAngles[10] = {};
    int32_t m_faceRects[10][4] = {};
    int32_t m_faceOris[10] = {};
    int32_t m_prevFaceCount = -1;
    int32_t* m_prevFaceRects = nullptr;
    int32_t* m_prevFaceOris = nullptr;
    int32_t m_prevFaceOri = 0;
    aicolor::Offscreen m_offscreen[3]{};  // master, slave, output
    uint8_t* m_portraitTable = nullptr;
    uint8_t* m_backgroundTable = nullptr;
    aicolor::Offscreen m_tableOffscreen[2]{};  // background, portrait
    uint8_t m_resetRequest = 1;
    int32_t m_lastEnable = 0;
    int32_t m_processTime = 0;
    float m_tuning[4] = {0.02f, 8000.0f, 7600.0f, 400.0f};  // faceRatio, iso high, iso low, distance
};

}  // namespace android
