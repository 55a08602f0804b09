// Face rectify, staged generation: one object per capture request, shared by the register,
// pre-process, analysis, correction and unregister units and taken from / given back to a pool
// so that a later request finds its libraries loaded. The object is found again through the
// request's "face_rectify_object" parameter (its address as decimal text).
#pragma once

#include <cstdint>
#include <string>

#include "AlgoObjectManager.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "DIZAlgoBase_V2.h"
#include "FaceRectifyV3Records.h"

namespace android {

struct DizFaceRectifyFaceDetectLibHandle;
struct DizFaceRectifySegLibHandle;

// Function table of the person-segmentation SDK (filled by its table entry).
struct IxoSegmentSdkFunctions {
    void* fn[6];
};

class VimoFaceRectifyV3 : public DIZAlgoBase_V2 {
public:
    VimoFaceRectifyV3();
    ~VimoFaceRectifyV3() override;

    int init(AlgoProcessData* data);
    int unInit(AlgoProcessData* data);
    int releaseResource(AlgoProcessData* data);
    int getFDCInitParam(AlgoProcessData* data);
    int getFDCReleaseParams(AlgoProcessData* data);
    int getCapMode(AlgoProcessData* data);
    int getInfoFunc(AlgoInfoData* info);
    // Engines of the analysis units (undone by the unregister units); 0 when nothing to undo.
    int segmentDeinit(AlgoProcessData* data);
    // Segmentation SDK: loaded at registration; its handle per registration, or per run when
    // saving resources.
    int segmentInit(AlgoProcessData* data);
    int segmentInit(const char* modelFolder, const char* modelFileFolder);
    int segmentProcess(AlgoProcessData* data);
    int segmentRun(const uint8_t* pixels, int width, int height, int orientation, int type, uint8_t* mask);
    void segmentUninit();
    // Face SDK: loaded and its detector made once per registration, closed by the unregister.
    int faceDetectInit(AlgoProcessData* data);
    int faceDetectInit(const char* modelDir);
    int faceDetectProcess(AlgoProcessData* data);
    // The SDK call: faces of the plane as the three face texts; 0 with empty texts when none.
    int detectFaces(const uint8_t* pixels, int width, int height, int stride, int orientation, std::string& boxes,
                    std::string& confidences, std::string& landmarks);
    int faceDetectDeinit();
    static VimoFaceRectifyV3* getInstance();

    // Library process record of the request (metadata, parameters, JSON values); 0 or -1.
    int prepareFDCProcessParams(AlgoProcessData* data);
    // Reserved slot 0: the wide execution mode for rear self-portraits and flipped screens.
    void doScreenTypeFlip(AlgoProcessData* data);
    // Picks the input frame, builds the working images and runs the library's pre-process.
    int preProcess(AlgoProcessData* data);
    int getPreInputImage(AlgoProcessData* data);
    int lineDetectProcess(AlgoProcessData* data);
    // Correction: frame 0 is replaced by the corrected buffer.
    int process(AlgoProcessData* data);
    // Difference step: the library fills the local-HDR record's difference buffer.
    int processDiff(AlgoProcessData* data);
    // Remap step: the correction through the request's mesh, then the crop update.
    int processRemap(AlgoProcessData* data);
    // After a remap: the request's crop narrowed to the library's region (left, top, width,
    // height) when procType is 5, copied to the local-HDR record.
    void updFdcProcCropInfo(AlgoProcessData* data, const int32_t* region, int width, int height);
    static bool isCropRectVaild(const int32_t* region, int width, int height);
    // The three face texts from the request's capture face block (working-image coordinates).
    int prepareFaceInfo(AlgoProcessData* data);
    // True when the pre-process succeeded and its images are present.
    bool preProcessed() const;

    bool mAlgoInited = false;
    bool mSegInited = false;
    bool mFaceDetectInited = false;
    FDCInitParams mFDCInitParams{};
    FDCProcessParams mFDCProcessParams{};
    FDCSceneInfo mSceneInfo;
    FDCReleaseParams mFDCReleaseParams{};
    InputImage* mInputImages = nullptr;
    void* mLineImgBuffer = nullptr;
    void* mMaskImgBuffer = nullptr;
    int32_t mPhyCameraId = 0;
    int32_t mProcessTimeEstimate = 50;
    int32_t mLastProcessTime = 50;
    void* mFaceDetectHandle = nullptr;
    IxoSegmentSdkFunctions mSegFunctions{};
    void* mSegHandle = nullptr;
    DizFaceRectifyFaceDetectLibHandle* mFaceDetectLibHandle = nullptr;
    DizFaceRectifySegLibHandle* mSegLibHandle = nullptr;
    int32_t mDumpEnable = 0;
    int32_t mZeroCopy = 1;
    int32_t mPreProcessStatus = 0;
    int32_t mResourceSaving = 0;
    char mDumpTxtPath[512] = {};
    char mDumpPrefix[512] = {};
    bool mFaceDetectDebug = false;
};

// The pool of request objects ("FaceRectifyV3").
AlgoObjectManager<VimoFaceRectifyV3>& faceRectifyV3Pool();
// The request's object, bound (allocated, keyed, cleanup registered) on first use under the
// look-up lock; null without a request or parameter holder.
VimoFaceRectifyV3* faceRectifyV3HandleObject(AlgoProcessData* data);
// The object the request is bound to, or null (never binds).
VimoFaceRectifyV3* faceRectifyV3BoundObject(AlgoProcessData* data);
// Undoes the engines of every idle pooled object and destroys them; bound ones stay.
void faceRectifyV3UninitAllHandleObjects(AlgoProcessData* data);

int faceRectifyRegisterV3(AlgoProcessData* data);
int faceRectifyPreProcessV3(AlgoProcessData* data);
int faceRectifyLineDetectProcessV3(AlgoProcessData* data);
int faceRectifyProcessV3(AlgoProcessData* data);
int faceRectifyProcessDiffV3(AlgoProcessData* data);
int faceRectifyProcessRemapV3(AlgoProcessData* data);
int faceRectifyFaceDetectRegisterV3(AlgoProcessData* data);
int faceRectifySegmentRegisterV3(AlgoProcessData* data);
int faceRectifySegmentProcessV3(AlgoProcessData* data);
int faceRectifySegmentUnregisterV3(AlgoProcessData* data);
int faceRectifyFaceDetectProcessV3(AlgoProcessData* data);
int faceRectifyFaceDetectUnregisterV3(AlgoProcessData* data);
int faceRectifyUnRegisterV3(AlgoProcessData* data);
int faceRectifyReleaseResourceV3(AlgoProcessData* data);
int faceRectifyGetInfoFuncV3(AlgoInfoData* info);
int faceRectifyCancelV3(AlgoProcessData* data);

}  // namespace android
