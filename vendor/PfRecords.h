// The automatic-correction engine's records: the image, a rectangle and the parameter block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

// The engine's image record: the luma stride stands for the width.
struct PFCIMAGE {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t stride2 = 0;
    int32_t stride3 = 0;
    int32_t format = 0;  // 8 NV21, 9 otherwise
    uint8_t reserved24[8] = {};
    uint8_t* luma = nullptr;
    uint8_t* chroma = nullptr;  // interleaved, half the rows
};
static_assert(offsetof(PFCIMAGE, format) == 20 && offsetof(PFCIMAGE, luma) == 32 && offsetof(PFCIMAGE, chroma) == 40);

struct PFCRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

constexpr int kPfMaxFaces = 10;
constexpr int kPfRowWords = 22;
constexpr int kPfPresets = 13;
constexpr int kPfConfigs = 10;

// The per-request parameters; the engine is handed a pointer to the start.
struct pf_param_t {
    int32_t bEnable;
    int32_t iBlackEnhancement;
    int32_t bVibrancy;
    int32_t iVibrancy;
    int32_t iStrength;
    int32_t bContrast;
    int32_t eContrastMode;
    int32_t iContrast;
    int32_t bSharpen;
    float fSharpenScale;
    int32_t bUseAutomaticStrengthSelection;
    int32_t bUseFAE;
    int32_t eAggressiveness;
    int32_t iMaxStrength;
    int32_t bDynamicRange;
    int32_t bColorVibrancy;
    int32_t iColorVibrancy;
    struct {
        int32_t iNumFaces;
        PFCRECT pfcrFaces[kPfMaxFaces];
    } m_faceData;
    int32_t bSCurve;
    int32_t bDenoise;
    int32_t iDenoise;
    int32_t eDenoiseMode;
    int32_t bSkin;
    int32_t scenetype;
};
static_assert(offsetof(pf_param_t, fSharpenScale) == 36 && offsetof(pf_param_t, iColorVibrancy) == 64);
static_assert(offsetof(pf_param_t, m_faceData.pfcrFaces) == 72 && offsetof(pf_param_t, bSCurve) == 232);
static_assert(offsetof(pf_param_t, bSkin) == 248 && sizeof(pf_param_t) == 256);

// The optimised engine's block: the fields above through bSkin, then the AI scene words. The
// word after bSkin (offset 252) is this block's iSceneType.
struct pf_v1_param_t {
    pf_param_t head;
    int32_t iLceStrength;
    int32_t iHighlight;
    int32_t iShadow;
    int32_t scenetype;
    int32_t& iSceneType() { return head.scenetype; }
    int32_t iSceneType() const { return head.scenetype; }
};
static_assert(offsetof(pf_v1_param_t, iLceStrength) == 256 && offsetof(pf_v1_param_t, scenetype) == 268);
static_assert(sizeof(pf_v1_param_t) == 272);

}  // namespace android
