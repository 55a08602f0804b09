// The preview and video face beauty node ("preview_fb"): beautifies the faces of enabled frames in
// place through the preview beauty library and republishes the frame's face records. Two paths:
// the camera application's own preview, and streams of outside applications that pass
// "diz_facebeauty_params".
#pragma once

#include <cstdint>
#include <vector>

#include "DIZAlgoNode.h"
#include "DIZNodeUtils.h"
#include "DIZFaceBeautyRecords.h"
#include "DIZPointDraw.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParamSet.h"

namespace android {

class FaceBeautyPreview;

// The working record of one frame.
struct pre_face_beauty_meta_t {
    int32_t faceBeautyLevel;  // 103 marks the outside-app mode
    int32_t customParam[8];
    int32_t iso;
    char sensorName[64];
    char locale[64];
    char versionText[64];
    char regionText[64];
    int32_t versionId;
    int32_t colorTemperature;
    int32_t isHDRSceneState;
    float faceLumaRatio;
    float faceLuma;
    int32_t isBackCamera;
    PlatformFaceROIInfo faceROI;
    int32_t pointFlags[4][106];
    int32_t imageWidth;
    int32_t imageHeight;
    int32_t lipHSV[4][3];
    int32_t fbParam[9];
    int32_t countryRegion;
    FfdPreviewAppData* ffd296;
};

constexpr int32_t kPfbOutsideAppLevel = 103;

// The faces of the outside-app path.
struct PfbThirdPartyFaces {
    face_rect_t rects[4];
    int32_t faceIds[4];
    pfb_point_t landmarks[4][PlatformFaceROIInfo::kLandmarks];
    int32_t faceWords[4];
};

// A mapping-curve point (input, output).
struct PfbCurvePoint {
    float in;
    float out;
};

// Parameter rules (process-wide state under one lock).
void updateParamByCurve(float* value, const PfbCurvePoint* curve, int n);
void updateMorphParamByCurve(float* value, const PfbCurvePoint* curve, int n);
void adjustSkinLutType(float faceLumaRatio, int32_t colorTemperature, int32_t* lutType);
// Clears the skin look-up-table vote (a node's construction does).
void resetPfbLutVote();
int adjustPfbParam(const pre_face_beauty_meta_t* meta, const FaceBeautyParamSet_t* set, fb_process_param_t* param);
int adjustPfbParam3rd(const pre_face_beauty_meta_t* meta, const FaceBeautyParamSet3rd* set, fb_process_param_t* param);
// The built-in preview set.
void fillDefaultPfbParamSet(FaceBeautyParamSet_t* set);
// Reads the chosen file over the built-in set into the shared set; copies of the shared sets.
int getFbParamFromFile(fileParseInfo_t* info);
int getFbParamFromFile3rd(fileParseInfo_t* info);
FaceBeautyParamSet_t pfbParamSet();
FaceBeautyParamSet3rd pfbParamSet3rd();

// Lip colour of every face of the record (landmarks 85..102 of the 137-point model).
int calcuLipColor(DizBufferPlanes& planes, pre_face_beauty_meta_t* meta, bool drawPoints);
void drawPointFfd296(DizBufferPlanes& planes, DIZDrawPoint point, int size, const uint8_t colour[3]);
int printDebugInfo(DizBufferPlanes& planes, const pre_face_beauty_meta_t* meta);

// rects[i] = the entry's rectangle scaled (truncated), ids[i] = its id.
void convertFaceROIData2unit(const FaceROIData* entries, face_rect_t* rects, int32_t* ids, float scaleX, float scaleY,
                             int count);

class DIZFaceBeautyNode : public DIZAlgoNode {
public:
    static DIZFaceBeautyNode* create(DIZNodeCreateInfo* info);
    DIZFaceBeautyNode();
    ~DIZFaceBeautyNode() override;

    bool isProcessOnInputMem() override { return true; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    bool tryProcess(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // "isOpen" and up to nine numbers of "fbParam" from the outside-app JSON text.
    static void parseFbParam(const char* text, bool* isOpen, int32_t* numbers);
    // Up to n comma-separated decimal pieces (atoi) into numbers.
    static void str2nums(const char* text, int32_t* numbers, int n);
    // The process-wide library reset request.
    static bool resetPending();

    int getInputMetaData(AlgoPreviewProcessData* frame, pre_face_beauty_meta_t* meta);
    int updataInputMetaData(AlgoPreviewProcessData* frame, pre_face_beauty_meta_t* meta);
    int updataInputMetaData296(AlgoPreviewProcessData* frame, pre_face_beauty_meta_t* meta);
    // Faces of an outside-app frame into m_thirdPartyFaces; the rectangle mode flag.
    int readThirdPartyFaces(AlgoPreviewProcessData* frame, int32_t* faceCount);

    const pre_face_beauty_meta_t* meta() const { return m_pFaceBeautyMetaData; }
    const face_data_app_new_t& faceData() const { return m_faceData; }
    const PfbThirdPartyFaces& thirdPartyFaces() const { return m_thirdPartyFaces; }
    int32_t pointCount() const { return m_pointCount; }
    int32_t platformId() const { return m_platformId; }
    bool inited() const { return m_isInited; }
    int32_t maxNofaceFrames() const { return maxNofaceFrameProcess; }
    int32_t cpuMask() const { return bindCpuMask; }

private:
    int algoProcessDiz(AlgoPreviewProcessData* frame);
    int algoProcess3rdParty(AlgoPreviewProcessData* frame);
    void releaseAdapter();
    void deliver(AlgoPreviewProcessData* frame);
    // True with the lock taken; else the frame is delivered untouched.
    bool lockedOrDelivered(const NodeBufferLock& lock, AlgoPreviewProcessData* frame);

    FaceBeautyPreview* m_pFaceBeautyPreview = nullptr;
    pre_face_beauty_meta_t* m_pFaceBeautyMetaData = nullptr;
    face_data_app_new_t m_faceData{};
    bool m_isFirstReadFbParam = true;
    bool m_isFirstFrame = true;
    int32_t m_versionId = 12;
    int32_t m_platformId = 0;
    int32_t m_drawFFD = 0;
    int32_t m_drawLipPoints = 0;
    int32_t m_printDebugInfo = 0;
    PfbThirdPartyFaces m_thirdPartyFaces{};
    int32_t m_wechatPlatform = 1;
    int64_t m_lastFrameTimestamp = -1;
    std::vector<face_data_app_new_t> m_faceDataQueue;
    int32_t m_pointCount = 137;
    std::vector<FfdPreviewAppData> m_ffdDataQueue296;
    int32_t m_noFaceFrameCount = 0;
    int32_t maxNofaceFrameProcess = 0;
    int32_t bindCpuMask = 255;
    bool m_isInited = false;
    int32_t dataspaceflag = 0;
    bool m_isOpen = true;
    int32_t m_featureWords[4] = {};  // per-face attribute words of the face record
};

}  // namespace android
