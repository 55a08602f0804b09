// The preview beauty stages: one 2D slender instance over GPU textures, fed per frame with the
// faces' strengths, landmarks and analyses. Three variants differ in the features they keep.
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"
#include "facebeauty/v0/AiFaceBeauty/ProcessRecords.h"

// What the 2D slender library is given at init (152 bytes).
struct Slender2DInitRecord {
    int32_t width;
    int32_t height;
    int32_t width2;
    int32_t height2;
    int32_t reserved16;
    int32_t versionID;
    int32_t region;
    int32_t reserved28[3];
    const char* modelPath;
    int32_t featureBits;
    int32_t skinSoftenType;
    int32_t reserved56;
    int32_t skinWhitenType;
    const char* shaderPath;
    uint8_t reserved72[80];
};
DIZ_CHECK_OFFSET(Slender2DInitRecord, versionID, 20);
DIZ_CHECK_OFFSET(Slender2DInitRecord, region, 24);
DIZ_CHECK_OFFSET(Slender2DInitRecord, modelPath, 40);
DIZ_CHECK_OFFSET(Slender2DInitRecord, featureBits, 48);
DIZ_CHECK_OFFSET(Slender2DInitRecord, skinSoftenType, 52);
DIZ_CHECK_OFFSET(Slender2DInitRecord, skinWhitenType, 60);
DIZ_CHECK_OFFSET(Slender2DInitRecord, shaderPath, 64);
DIZ_CHECK_SIZE(Slender2DInitRecord, 152);

// What the 2D slender library is given per frame (152 bytes).
struct Slender2DProcessRecord {
    int32_t reserved0;
    int32_t faceNum;
    int32_t* genderMale;        // [4]
    uint8_t* scratch;           // 16 zeroed bytes
    const char* modelPath;
    int32_t* landmarks;         // (x, y, 0) per point, faces packed
    int32_t* beautyParam;       // [4][27]
    uint8_t reserved48[12];
    uint8_t videoFlag;
    uint8_t stickerFlag;
    uint8_t noWhiten;
    uint8_t reserved63;
    int32_t skinLutType;
    uint8_t contourFlag;
    uint8_t reserved69[7];
    int32_t AIMakeUpType;
    float* regionRatios;        // [4][8]
    uint8_t reserved88[64];
};
DIZ_CHECK_OFFSET(Slender2DProcessRecord, faceNum, 4);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, genderMale, 8);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, scratch, 16);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, modelPath, 24);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, landmarks, 32);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, beautyParam, 40);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, videoFlag, 60);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, stickerFlag, 61);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, noWhiten, 62);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, skinLutType, 64);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, contourFlag, 68);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, AIMakeUpType, 76);
DIZ_CHECK_OFFSET(Slender2DProcessRecord, regionRatios, 80);
DIZ_CHECK_SIZE(Slender2DProcessRecord, 152);

constexpr int kPreviewParamSlots = 27;
constexpr int kPreviewMaxPoints = 296;

class DIZPreviewProcess {
public:
    explicit DIZPreviewProcess(const configParam_t* config) : DIZPreviewProcess(config, Variant::kAll) {}
    virtual ~DIZPreviewProcess();
    DIZPreviewProcess(const DIZPreviewProcess&) = delete;
    DIZPreviewProcess& operator=(const DIZPreviewProcess&) = delete;

    // An instance made by an earlier init is destroyed first.
    void init(pfbInitParam_t* p);
    void getParameters() {}
    void process(previewProcessParam_t* p);
    void reset();
    void setParameters(previewProcessParam_t* p);
    void uninit();
    void saveTexture(int, int, int, const char*) {}
    void saveBitmap(int, int, unsigned char*, const char*) {}

    // For tests: what the stage holds.
    void* handle() const { return m_pfb_handle; }
    const int32_t (*beautyParam() const)[kPreviewParamSlots] { return m_beauty_param; }
    const int32_t* landmarks() const { return m_landmarks; }
    const int32_t* genderMale() const { return m_gender_male; }
    int faceNum() const { return m_faceNum; }
    uint64_t frameCount() const { return m_frame_count; }
    float zoomScale() const { return mZoomScale; }

protected:
    enum class Variant { kAll, kWithoutSoften, kWithoutSoftenWhiten };
    DIZPreviewProcess(const configParam_t* config, Variant variant);

private:
    int featureBits(const pfbInitParam_t* p) const;

    const Variant mVariant;
    const char* mName;
    void* m_pfb_handle = nullptr;
    int32_t m_switches[28] = {};
    int32_t m_beauty_param[kFbMaxFaces][kPreviewParamSlots] = {};
    int32_t m_versionID = 6;
    int32_t m_faceNum = 0;
    int32_t m_landmarks[kFbMaxFaces * kPreviewMaxPoints * 3] = {};
    int32_t m_gender[kFbMaxFaces] = {};
    int32_t m_gender_male[kFbMaxFaces] = {};
    float m_regionRatios[kFbMaxFaces][8] = {};
    uint8_t m_front_camera_flag = 0;
    uint8_t m_isEnableAI = 1;
    uint8_t m_isNewVersion = 0;
    int32_t m_pointCount = 137;
    uint8_t m_isVideoMode = 0;
    uint8_t m_isStickerMode = 0;
    uint64_t m_frame_count = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float mZoomScale = 1.0f;
    const char* logTag = nullptr;
    int32_t logLevel = 0;
    uint8_t option = 0;
};

class DIZPreviewProcessWithoutSoften : public DIZPreviewProcess {
public:
    explicit DIZPreviewProcessWithoutSoften(const configParam_t* config)
        : DIZPreviewProcess(config, Variant::kWithoutSoften) {}
};

class DIZPreviewProcessWithoutSoftenWhiten : public DIZPreviewProcess {
public:
    explicit DIZPreviewProcessWithoutSoftenWhiten(const configParam_t* config)
        : DIZPreviewProcess(config, Variant::kWithoutSoftenWhiten) {}
};
