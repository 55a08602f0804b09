// AI deblur: removes blur from input frame 0 through the first-generation adapter, guided by the
// frame's faces and the detection maps, and puts the result in its place (algorithm type 44).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBase.h"
#include "DIZRunFigures.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

class VimoAIDeblur : public DIZAlgoBase {
public:
    VimoAIDeblur() = default;
    ~VimoAIDeblur() override = default;
};

extern VimoAIDeblur* gAIDeblurObj;

struct deblurParam_t {
    static constexpr int kMaxFaces = 5;
    struct Face {
        int32_t left, top, width, height;  // image pixels
        float yaw, roll, pitch;            // degrees
    };
    int32_t faceNum;
    int32_t orientation;
    Face faces[kMaxFaces];
    uint8_t reserved148[140];
    int32_t tuning[2];  // defaults 1 and 165
    int32_t iso;
    uint8_t reserved300[16];
};
DIZ_CHECK_OFFSET(deblurParam_t, faces, 8);
DIZ_CHECK_OFFSET(deblurParam_t, tuning, 288);
DIZ_CHECK_OFFSET(deblurParam_t, iso, 296);
DIZ_CHECK_SIZE(deblurParam_t, 316);

int deblurRegister(AlgoProcessData* data);
int deblurUnregister(AlgoProcessData* data);
int deblurProcess(AlgoProcessData* data);
int deblurGetInfo(AlgoInfoData* info);
int deblurCancel(AlgoProcessData* data);
// Faces, orientation and ISO of frame `frame`: 0 when its face tag was found, else -1.
int deblurGetMetadata(deblurParam_t* param, AlgoProcessData* data, int width, int height, int frame);
int deblurDizDumpParams(const char* path, deblurParam_t* param, int unused);

namespace aideblur {
RunFigures& runFigures();
inline uint32_t& timeEstimate() { return runFigures().estimate; }
inline uint32_t& lastRunMs() { return runFigures().lastRunMs; }
}  // namespace aideblur

}  // namespace android
