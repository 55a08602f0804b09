// Automatic-correction engine stand-in: journals the image record and the parameter block; with
// the switch on, stretches luma contrast around 128 by iStrength percent (x (100 + iStrength) / 100).
#include <algorithm>
#include <cstdint>

#include "PfRecords.h"
#include "standin_rt.h"

int behave_PFC_AutoCorrect(android::PFCIMAGE* image, void* reserved, android::pf_param_t* params) {
    if (image == nullptr || params == nullptr || image->luma == nullptr) return -2;
    standin_journal_record(standin_self(), "image", image, sizeof(*image));
    standin_journal_record(standin_self(), "params", params, sizeof(*params));
    const android::PFCRECT& f = params->m_faceData.pfcrFaces[0];
    standin_journal(standin_self(),
                    "correct %dx%d stride %d format %d reserved %d enable %d strength %d preset %d faces %d (%d,%d,%d,%d)",
                    image->width, image->height, image->stride, image->format, reserved != nullptr ? 1 : 0,
                    params->bEnable, params->iStrength, params->scenetype, params->m_faceData.iNumFaces, f.left, f.top,
                    f.width, f.height);
    standin_journal(standin_self(), "params max %d black %d contrast %d mode %d sharpen %g denoise %d vibrancy %d colour %d",
                    params->iMaxStrength, params->iBlackEnhancement, params->iContrast, params->eContrastMode,
                    static_cast<double>(params->fSharpenScale), params->iDenoise, params->iVibrancy,
                    params->iColorVibrancy);
    if (params->bEnable == 0) return 0;
    const int gain = 100 + std::clamp(params->iStrength, 0, 100);
    for (int y = 0; y < image->height; ++y) {
        uint8_t* row = image->luma + static_cast<size_t>(y) * image->stride;
        for (int x = 0; x < image->width; ++x) row[x] = static_cast<uint8_t>(std::clamp(128 + (row[x] - 128) * gain / 100, 0, 255));
    }
    return 0;
}
