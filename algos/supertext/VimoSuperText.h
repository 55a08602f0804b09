// Document capture: the document library's binding, the wrapper entries (register loads the
// library, process does no image work) and afterProcess, which finds, rectifies and enhances the
// page of the captured frame into the request's output frame.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZBufferAccess.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "SuperTextSdk.h"

namespace android {

class SuperTextAlgo {
public:
    SuperTextAlgo() = default;
    virtual ~SuperTextAlgo() = default;
    static SuperTextAlgo* getInstance();

    int init(AlgoProcessData* data);
    int unInit(AlgoProcessData* data);
    int process(AlgoProcessData* data);
    int loadModel();

    bool modelLoaded = false;
};

// The document library's binding; the last two entries are optional.
struct SuperTextWrapperLib {
    void* libHandle;
    supertextsdk::InitFn init;
    supertextsdk::FindFn find;
    supertextsdk::QuadrilateralFn quadrilateral;
    supertextsdk::VerticesFn vertices;
    supertextsdk::QuadrilateralParaFn quadrilateralPara;
    supertextsdk::RectifyQuadFn rectifyQuad;
    supertextsdk::CreateAndEnhanceFn createAndEnhance;
    supertextsdk::BGR2YUV420SPFn bgr2yuv;
    supertextsdk::YUV420SP2BGRFn yuv2bgr;
    supertextsdk::SetParamsFn setParams;
    supertextsdk::GetParamsFn getParams;
};
extern SuperTextWrapperLib pWrapper;

int superTextRegister(AlgoProcessData* data);
int superTextUnregister(AlgoProcessData* data);
int superTextProcess(AlgoProcessData* data);
int superTextCancel(AlgoProcessData* data);
int superTextGetInfoFunc(AlgoInfoData* info);

int superTextWrapperLoadLib();
void superTextWrapperunLoadLib();
int copyImageBuffer(AlgoProcessData* data, DizBufferPlanes* source);
std::vector<ptsPoint> convert(float* values, int n);
std::vector<ptsPoint> arr2vec(ptsArr* list);
void freeQuad(xsdk::Quadrilateral* quad);
void dumpBGR(SuperTextImage image, const char* tag);

namespace supertext {
// Whether the eight preview values are all numbers within -0.5 to 1.5 (each logged).
bool verticesValid(const float* values, int count);
}  // namespace supertext

}  // namespace android

extern "C" int afterProcess(android::AlgoProcessData* data);
