// Entry points of face information, both generations: the operations the face-information glue
// routes to (register, unregister, process, get-info) and the inner operations the process calls
// (init, debug, uninit, the inner process). Each generation keeps its own handle and statics.
#pragma once

#include "DIZCommon.h"
#include "FaceInfoMetadata.h"
#include "faceinfo/v0/FaceInfoFactory.h"
#include "faceinfo/v1/FaceInfoFactoryV1.h"

namespace android {

// Generation 0 (SenseTime face SDK).
int faceInfoRegisterV0(AlgoProcessData* request);
int faceInfoUnregisterV0(AlgoProcessData* request);
int faceInfoProcessV0(AlgoProcessData* request);
int faceInfoGetInfoFuncV0(AlgoInfoData* info);
int faceInfo_init(AlgoProcessData* request);
int faceInfo_debug();
int faceInfo_uninit();
int faceInfo_process(AlgoProcessData* request, faceInfo_processParam_t* param, DizBufferPlanes& planes);

// Generation 1 (Vega).
int faceInfoRegisterV1(AlgoProcessData* request);
int faceInfoUnregisterV1(AlgoProcessData* request);
int faceInfoProcessV1(AlgoProcessData* request);
int faceInfoGetInfoFuncV1(AlgoInfoData* info);
int faceInfoInitV1(AlgoProcessData* request);
int faceInfoDebugV1();
int faceInfoUninitV1();
int faceInfoProcessV1(AlgoProcessData* request, faceinfov1::faceInfo_processParam_t* param, DizBufferPlanes& planes);

}  // namespace android

namespace faceinfo {

// The face-information handle of a generation: its factory and its debug switches.
template <class Factory>
struct FaceInfoHandleT {
    Factory* faceInfoFactoryPtr;
    FaceInfoDebug_t faceInfoDebug;
};
using FaceInfoHandle = FaceInfoHandleT<FaceInfoFactory>;
using FaceInfoHandleV1 = FaceInfoHandleT<FaceInfoFactoryV1>;

// The live handles (null when none).
FaceInfoHandle* handleV0();
FaceInfoHandleV1* handleV1();

}  // namespace faceinfo
