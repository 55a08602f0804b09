// Preset gamma interpolation: one 257-entry table from the gamma tuning file of a processing
// mode and camera, selected or blended by the scene's lux index and, with faces, by the face
// light ratio. A scene outside every range and gap leaves the destination as it was.
#pragma once

#include <vector>

#include "DIZExport.h"
#include "DIZPresetGamma.h"
#include "fbhdrconvert/gamma_config/GammaConfigParams.h"

namespace fbhdrconvert {

class DIZ_EXPORT GetPresetGammaFP32 {
public:
    virtual ~GetPresetGammaFP32();
    virtual int init();
    // 0 when done (also when nothing was selected); -1 when the list the scene needs is empty.
    virtual int process(void* output, void* input);
    virtual int destroy();

    int getInterGamL1(std::vector<FaceGammaParams>& face, int* dst, int first, int end, int count, int length,
                      float ratio, int bytes);
    int calWeightedGam(int* a, int* b, int* dst, int n, float weight);
    int interGam_L1(int* a, int* b, int* dst, int n, float x, float low, float high);
};

}  // namespace fbhdrconvert
