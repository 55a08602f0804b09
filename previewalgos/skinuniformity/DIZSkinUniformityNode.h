// The preview skin uniformity node ("preview_skin_uniformity"): evens the skin colour of the
// faces of front-camera frames (and of rear-camera frames while face beauty is off) in place,
// through an outside library, with a colour target chosen by lux, colour temperature and gender.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZAlgoNode.h"
#include "DIZSkinUniformityRecords.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {

// 0, 1 or 2 from the version, region and language texts.
int skinCountryRegion(const char* version, const char* region, const char* language);
// The face record scaled to cover a preview of width x height, centred (the excess cut equally
// from both ends of the longer side).
void scaleSkinFaces(int width, int height, PlatformFaceROIInfo& faces);
// The target's six bytes from the tuning record for a lux value, colour temperature and gender.
void skinTargetFromTable(const int32_t* table, int lux, int cct, int gender, RealTimeParam* target);

// The per-frame input record.
struct PreSkinUniformityMeta {
    char locale[64];
    char version[64];
    char region[64];
    int32_t lensFacing;  // 0 front
    int32_t previewWidth;
    int32_t previewHeight;
    int32_t countryRegion;
    PlatformFaceROIInfo faces;
};

class DIZSkinUniformityNode : public DIZAlgoNode {
public:
    static constexpr int kParamCount = 199;

    static DIZSkinUniformityNode* create(DIZNodeCreateInfo* info);
    ~DIZSkinUniformityNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // The process-wide reset request (shared by all nodes, so atomic).
    static bool resetPending() { return sNeedReset.load() != 0; }
    const PreSkinUniformityMeta* meta() const { return m_pSkinUniformityMetaData; }
    const int32_t* uniformityParam() const { return UniformityParam; }
    bool hasInstance() const { return m_instance != nullptr; }

private:
    struct Ops {
        void* handle;
        int (*printVersion)();
        void* (*init)(void* record);
        int (*process)(void* instance, void* image, void* process);
        int (*uninit)(void* instance);
        int (*reset)(void* instance);
    };

    int doLoadLib();
    int failInit();
    // Closes the table's library and frees it (ops is left null).
    static void releaseOps(Ops*& ops);
    void getJsonParams();
    RealTimeParam getSkinColorTarget(camera_metadata* meta, DIZVendorTagMap* tags, int gender);
    int algoProcessDiz(AlgoPreviewProcessData* frame);

    static std::atomic<int32_t> sNeedReset;

    int32_t m_platformId = 1;
    int32_t m_type = 2;
    bool m_firstFrame = true;
    void* m_instance = nullptr;
    Ops* m_pSkinUniformityOps = nullptr;
    PreSkinUniformityMeta* m_pSkinUniformityMetaData = nullptr;
    int32_t UniformityParam[kParamCount] = {};
};

}  // namespace android
