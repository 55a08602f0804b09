// Automatic-correction engine stand-ins (the engine and its optimised build): journal the image
// record and the parameter block; with the switch on, stretch luma contrast around 128 by iStrength
// percent (x (100 + iStrength) / 100); the optimised build also pulls chroma away from 128 by
// iVibrancy percent.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "PfRecords.h"
#include "standin_rt.h"

namespace {

// Journals the image and parameters, then scales samples away from 128 in place. Both entry points
// go through pfCorrect for luma; the one with the larger parameter block passes its head along
// with the size of the whole block, so the journal records it in full. That entry point then
// treats chroma itself, and only after pfCorrect has succeeded.
int pfCorrect(android::PFCIMAGE* image, void* reserved, const android::pf_param_t* params, size_t blockBytes,
              int32_t preset) {
    if (image == nullptr || params == nullptr || image->luma == nullptr) return -2;
    standin_journal_record(standin_self(), "image", image, sizeof(*image));
    standin_journal_record(standin_self(), "params", params, blockBytes);
    const android::PFCRECT& f = params->m_faceData.pfcrFaces[0];
    standin_journal(standin_self(),
                    "correct %dx%d stride %d format %d reserved %d enable %d strength %d preset %d faces %d (%d,%d,%d,%d)",
                    image->width, image->height, image->stride, image->format, reserved != nullptr ? 1 : 0,
                    params->bEnable, params->iStrength, preset, params->m_faceData.iNumFaces, f.left, f.top, f.width,
                    f.height);
    standin_journal(standin_self(), "params max %d black %d contrast %d mode %d sharpen %g denoise %d vibrancy %d colour %d",
                    params->iMaxStrength, params->iBlackEnhancement, params->iContrast, params->eContrastMode,
                    static_cast<double>(params->fSharpenScale), params->iDenoise, params->iVibrancy,
                    params->iColorVibrancy);
    // Switched off counts as success: the records are journaled and the pixels stay untouched.
    if (params->bEnable == 0) return 0;
    const int gain = 100 + std::clamp(params->iStrength, 0, 100);
    for (int y = 0; y < image->height; ++y) {
        uint8_t* row = image->luma + static_cast<size_t>(y) * image->stride;
        // With strength 50 the gain is 150, so 200 becomes 236, while 28 would reach -22 and is
        // held to 0. 128 itself never moves.
        for (int x = 0; x < image->width; ++x) row[x] = static_cast<uint8_t>(std::clamp(128 + (row[x] - 128) * gain / 100, 0, 255));
    }
    return 0;
}

}  // namespace

// The preset is read before pfCorrect can test params, hence the null check here.
int behave_PFC_AutoCorrect(android::PFCIMAGE* image, void* reserved, android::pf_param_t* params) {
    return pfCorrect(image, reserved, params, sizeof(*params), params != nullptr ? params->scenetype : 0);
}

int behave_PerfectlyClearCruxOpt(android::PFCIMAGE* image, void* reserved, android::pf_v1_param_t* params) {
    if (params == nullptr) return -2;
    const int status = pfCorrect(image, reserved, &params->head, sizeof(*params), params->scenetype);
    // Besides passing on the error, this return ensures image is not null when its chroma is read
    // below.
    if (status != 0) return status;
    standin_journal(standin_self(), "scene %d lce %d highlight %d shadow %d", params->iSceneType(), params->iLceStrength,
                    params->iHighlight, params->iShadow);
    // pfCorrect also returns 0 when the switch is off, so the switch has to be tested again before
    // chroma is changed.
    if (params->head.bEnable == 0 || image->chroma == nullptr) return 0;
    const int gain = 100 + std::clamp(params->head.iVibrancy, 0, 100);
    // Chroma has half the rows, spaced by the same stride as luma, and width bytes in each because
    // the two components alternate.
    for (int y = 0; y < image->height / 2; ++y) {
        uint8_t* row = image->chroma + static_cast<size_t>(y) * image->stride;
        for (int x = 0; x < image->width; ++x) row[x] = static_cast<uint8_t>(std::clamp(128 + (row[x] - 128) * gain / 100, 0, 255));
    }
    return 0;
}
