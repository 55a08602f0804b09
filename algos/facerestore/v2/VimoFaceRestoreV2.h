// Face restore, second generation: the library object kept across requests on a pooled
// per-request object, its register, pre-process, unregister and camera-mode reset, and the
// capture conditions told to the library.
#pragma once

#include <mutex>

#include <cstdint>

#include "AlgoObjectManager.h"
#include "DIZAlgoBase_V2.h"
#include "facerestore/VimoFaceRestoreInterface.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "FaceRestoreV2Records.h"

namespace android {

class DIZFaceRestoreV2 : public DIZAlgoBase_V2 {
public:
    DIZFaceRestoreV2() = default;
    ~DIZFaceRestoreV2() override;
    // Sends a changed library camera mode; 22 for a null request, -1 on failure.
    int resetAlgo(void* request);

    int32_t mInitCameraId = -1;
    int32_t estimateTime = 100;
    int32_t runTimeMemSize = 500;
    facerestorev2::sFaceRestoreInitParam mInitParam{};
};

namespace facerestorev2 {

constexpr int kPreviewFaces = 10;

struct FaceRestoreGlobalObject {
    DIZFaceRestoreV2* pFaceRestoreV2;
    // Faces of the pre-process call: per request, so overlapping requests never share them.
    sFaceRestoreFace preprocessFaces[kPreviewFaces];
    // Held by the request's pre-process, process and unregister around the library object: the
    // host may run a request's pre-process beside its process and the unregister that follows it.
    std::recursive_mutex useLock;
};

AlgoObjectManager<FaceRestoreGlobalObject>& faceRestoreV2Pool();
// The object bound under "face_restore_object", or null.
FaceRestoreGlobalObject* faceRestoreV2BoundObject(AlgoProcessData* data);

// The bound object, or a new one from the pool bound under the key with one cleanup callback;
// name ("obj", "gObj") is the binding line's.
FaceRestoreGlobalObject* faceRestoreV2Bind(AlgoProcessData* data, const char* name);

// The bound object holding a library object, registering an empty one first; null (logged) when
// none can be had.
FaceRestoreGlobalObject* faceRestoreV2Loaded(AlgoProcessData* data);

int faceRestoreGetInfoFuncV2(AlgoInfoData* info);
// A version text as an integer with its dots removed ("3.1.2" 312); 0 (logged) when invalid.
int32_t convertVersionToInt(const char* text);

// Capture conditions.
int32_t getFaceRestoreCapMode(AlgoProcessData* data);
float getLuxIndex(AlgoProcessData* data);
bool isThermalLevelOk(AlgoProcessData* data);
int32_t getThermalLimit();
int32_t faceRestoreGetOrientation(AlgoProcessData* data);
int32_t faceRestoreGetISO(AlgoProcessData* data);
int32_t faceRestoreGetRawBaseMode(AlgoProcessData* data);
bool isShutter(AlgoProcessData* data);
// "ref_frame_index" clamped to the input frames.
int32_t baseFrameIndex(AlgoProcessData* data);

// The last camera-mode record sent while debugging (for the dumps); false when none was.
void keepSetParamForDump(const sFaceRestoreSetParam& record);
bool lastSetParamForDump(sFaceRestoreSetParam* out);

// Library records.
int faceRestoreSetCandidPhotoParam(AlgoProcessData* data, sFaceRestoreCandidPhotoParam* record);
// Faces of the platform's preview detection for the pre-process call, on the bound object's array.
void getFaceInfoForPreprocess(AlgoProcessData* data, sFaceRestoreProcessFaceInfo& info);
int faceRestoreSetPreProcessParam(AlgoProcessData* data, sFaceRestoreInputParam& in);
// The capture call's record: faces of the capture block then of the preview record, conditions,
// crop of the P010 copy. What it allocates stays on the record, also on failure, until
// faceRestoreReleaseInputParam.
int faceRestorePrepareInputParam(AlgoProcessData* data, sFaceRestoreInputParam& in, const Image& image0);
void faceRestoreReleaseInputParam(sFaceRestoreInputParam& in);

// The platform face record under tag in meta (null when absent or short).
bool readPlatformFaces(AlgoProcessData* data, camera_metadata* meta, const char* tag, PlatformFaceROIInfo& out);
// HAL entry j of the record: id, 4 bytes, left, top, width, height.
void halFaceEntry(const PlatformFaceROIInfo& record, int j, int32_t entry[6]);
// Face rectangles widened by 15 % on each side, clamped to a w x h image: a preview entry scaled
// by (sW, sH), or a HAL entry as it is.
void roiFromPreviewEntry(sFaceRestoreFace& face, const FaceROIData& e, float sW, float sH, int32_t w, int32_t h);
void roiFromHalEntry(sFaceRestoreFace& face, const int32_t entry[6], int32_t w, int32_t h);

}  // namespace facerestorev2
}  // namespace android
