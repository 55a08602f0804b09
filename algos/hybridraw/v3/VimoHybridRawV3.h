// Hybrid raw, staged version: one process-wide algorithm object that the pipeline units share,
// and per request a hand-off record from a pool, bound by stage-one init and returned by the
// request's destruction callback. The units run one request's stage one at a time; what a
// later request must not clear for an earlier one (its stage results) is kept per request in
// RequestState, beside the pooled record.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "AlgoObjectManager.h"
#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZDeferBoost.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Records.h"


namespace android {

class DIZParamsHolder;

class VimoHybridRaw3 : public DIZAlgoBase_V2, public InnerSchedInterface, public DeferBoostListener {
public:
    VimoHybridRaw3() { reset(); }
    ~VimoHybridRaw3() override = default;

    int applyInnerSchedQMV(void* event, int unused) override;
    int cancelInnerSchedQMV(void* unused, int unusedEvent) override;
    void onDeferBoostHint(DeferBoostHint hint) override;

    // The per-use working state back to its initial values; configuration, isInited and
    // isPreprocess stay.
    void reset();
    // Unlocks and releases the working buffers and images the object still holds (a request
    // that never reached stage one leaves them); the plane views are reset.
    void releaseWorkingBuffers();

    hybridraw::ObjectConfig config;
    int32_t isInnerTuneloEnable = 0;
    int32_t durTuneloTimeout = 1000;  // ms
    bool isPreprocess = false;

    // Per-use working state.
    void* outputBuffer = nullptr;
    void* grayBuffer = nullptr;
    void* linearMaskBuffer = nullptr;
    void* skinMaskBuffer = nullptr;
    ::Image* inputImages = nullptr;  // tracked
    uint32_t inputImageNum = 0;
    ::Image outputImage{};
    ::Image segImages[3]{};
    DizBufferPlanes outputPlanes;
    DizBufferPlanes linearPlanes;
    DizBufferPlanes grayPlanes;
    DizBufferPlanes ev12Planes;
    DizBufferPlanes ev24Planes;
    RawImage* outputRawImage = nullptr;
    float lightUpCoeff[5] = {};
};

// What one request's units leave for its later units: the stage results, the process and
// output records of its library passes, its per-frame metadata blocks and the saved output
// rectangle. Kept beside the request's pooled record, so a later request's raw align cannot
// clear what this one's later units still read.
struct HybridRawRequestState {
    bool rawAlignDone = false;
    bool stageOneDone = false;
    bool ipeDone = false;
    bool inputsLocked = false;  // raw align locked the inputs for the library
    void* spotlightLocked = nullptr;  // the request's spotlight buffer while locked for the library
    std::unique_ptr<HybridRawProcess_InputParamsV3> params;
    std::unique_ptr<HybridRawProcess_OutputParamsV3> out;
    int32_t outputRect[4] = {};
    // Left, top, width, height of the base frame's crop and of the bokeh's adjusted crop (post).
    int32_t baseCropRegion[4] = {};
    int32_t adjustedCropRegion[4] = {};
    // The crop rectangle of the last frame (left, top, width, height) and the P010 output size.
    int32_t cropRect[4] = {};
    int32_t p010Size[2] = {};
    // Frees the per-frame metadata blocks.
    void releaseMetadata();
    // Frees the metadata blocks and the output record's image records (not their buffers).
    void releaseRecords();
    // Releases the side tables raw align made for the library (face, sky, hair, pet and skin
    // masks, the EV-12 fusion weight).
    void releaseSideTables();
    // Unlocks the spotlight buffer raw align locked (the request still owns it).
    void unlockSpotlight();
    // Clears the stage results and drops the records after releaseRecords.
    void clear();
};

namespace hybridraw3 {

constexpr size_t kObjectBytes = 18544;

extern VimoHybridRaw3* gHybridRawObj;
struct LastInitInfo {
    int32_t algoType = 0;
    int32_t cameraMode = 0;
};
extern LastInitInfo gLastInitAlgoInfo;
extern DeferBoostImpl* gDeferBoostImpl;
extern int32_t gCoreThreadIds[kHybridRawCoreThreads];
extern std::atomic<bool> gThreadsInBackground;
extern std::atomic<bool> gCancelFlag;
// Stores the cancel flag and, with tracing on, sets the counter "HRV3_CANCEL" to the value read back.
void setCancelFlag(bool cancel);
extern int32_t gLastL0TimeMs;
extern int32_t gL0L1Count;

// The pass a library call of raw align begins and stage one ends (bounded wait).
hybridraw::PassState& passState();

// The request pool and the state kept beside each of its records.
AlgoObjectManager<HybridRawGlobalObject>& pool();
// The pool as the library's load made it.
extern AlgoObjectManager<HybridRawGlobalObject>* const gPoolAtLoad;
HybridRawRequestState& stateOf(HybridRawGlobalObject* record);

// The request's "hybridraw_global_object" (null when absent or without parameters).
HybridRawGlobalObject* recordOf(AlgoProcessData* data);
// Takes a record for the request: destruction callback, key, cleared record (result 1), cleared
// request state. Sub-records a request left in a reused record are released first. Null when no
// record can be made.
HybridRawGlobalObject* bindRecord(AlgoProcessData* data);
// Releases every sub-record a record names (the hand-off buffers) and clears their pointers.
void releaseHandOff(HybridRawGlobalObject* record);
// Rear bokeh: the request's own record, or every pooled record (under the pool's lock).
void releaseRequestHandOff(AlgoProcessData* data);

// Unloads and deletes the object, unregistering its defer-boost listener first.
void destroyObject();
// Uninitialises an initialised object (it stays loaded); isPreprocess cleared.
void uninitObject();

// Unlocks the inputs raw align locked for a pass that did not hand them back.
void unlockInputs(AlgoProcessData* data, HybridRawRequestState& state);

// Captures whose units run the professional passes (Bayer output beside the P010): 7, 29, 33, 34.
bool professionalMode(const AlgoProcessData* data);

// Raw align's helpers its professional form shares: a tracked hardware buffer (usage 0x333) locked
// into planes (usage 0x30); a cleared 53,504-byte metadata block for each frame the library takes
// (at most 19); a zeroed, tracked Image; the inputs locked for both passes (usage 0x33, handle
// information first) and prepared as the library's images in the staged raw format (the failing
// status, logged).
bool allocateLocked(uint32_t w, uint32_t h, uint32_t format, void** buffer, DizBufferPlanes* planes);
bool allocateMetadata(HybridRawProcess_InputParamsV3& params, int frames);
::Image* newImage();
// A request's fresh records: cleared process and output records, the object's working buffers and
// images released, the staged sensor values cleared.
void clearForRequest(VimoHybridRaw3& object, HybridRawRequestState& state);
// The P010 output of the P010 output size, locked into the object's output planes, its handle in the
// output record; false (logged) without it.
bool allocateP010(VimoHybridRaw3& object, HybridRawProcess_OutputParamsV3& out);
int prepareInputs(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawRequestState& state, int frames);
// The fusion pass over the burst raw align prepared, waited for whatever the library answered (a
// library that never posts fails it); -1 (logged) when no pass of this request is running.
int runFusionPass(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawRequestState& state, int timeFlag);
// The burst's gyro, EV-zero base, flicker motion and sharpness values into the record (logged in the
// professional or the normal form).
void readBurstFields(DIZParamsHolder& p, HybridRawProcess_InputParamsV3& params, int frames, bool professional);
// "is_ref_frame_align_failed", when present, into the record (logged).
void readRefAlignFailed(DIZParamsHolder& p, HybridRawProcess_InputParamsV3& params);
// Stage one's hand-over: the P010 into slot 0 (the base slot's second buffer copied when slot 0 has
// none) and the mask into the local-HDR record; the request owns both.
void fusedToRequest(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawProcess_OutputParamsV3& out, int base);

// The bypass of the units: the init bypass and the software raw-to-P010 property both set.
bool unitsBypassed();

// Raw align's software bypass: the base frame converted to P010 into slot 0; with linearMask a
// full-weight mask goes to the local-HDR record. 0 on success, -1 when a buffer is missing.
int softwareRawToP010(AlgoProcessData* data, int linearMask);

// Image dumps under "hybridRawDump/" while "vendor.camera.hybrid.raw.debug" is set (dumpsOn
// also makes the folder): an image's first plane (stride x scanline bytes) as
// "<name>_rawdump_<width>x<height><suffix>", suffix a format of at most one unsigned (index); a
// P010 view's two planes with its luma stride and its luma height (lumaHeight) or scanline in the
// name; raw align's inputs ("_%02u.raw") and stage one's outputs (the professional one's P010 by
// its scanline).
bool dumpsOn();
void dumpImage(const ::Image& image, const char* suffix, unsigned index = 0);
void dumpP010(const DizBufferPlanes& planes, const char* suffix, bool lumaHeight);
void dumpInputs(AlgoProcessData* data, const VimoHybridRaw3& object);
void dumpStageOneOutputs(const VimoHybridRaw3& object, const HybridRawProcess_OutputParamsV3& out, bool lumaHeight);

// The request's segmentation masks into the object's three images, named by the process record
// (portrait, hair, pet), with the crop flag; logged "seg_cameraMode:%d".
void prepareSegmentation(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawProcess_InputParamsV3& params,
                         int dump);

}  // namespace hybridraw3

// The dump writers: width x height bytes of data; plane 0's width x height and plane 1's half.
void hybridRawDumpRawV3(const char* data, const char* path, int width, int height);
void hybridRawDumpOutImageV3(const char* plane0, const void* plane1, const char* path, int width, int height);
// bytes of data into a new file at path (logged when it cannot be opened).
void hybridRawDumpDataV3(const char* data, const char* path, int bytes);
// Appends frame i's values (and after the last frame the capture-wide ones) to the capture's
// parameter text file, from the request's process and output records.
void hybridRawSaveParametesV3(AlgoProcessData* data, int frameIndex);
// Points the record's three segmentation images at the request's masks and takes the crop flag.
void hybridRawGetSegResult(AlgoProcessData* data, HybridRawProcess_InputParamsV3& params, int dump);

int hybridRawInitV3(AlgoProcessData* data);
int hybridRawUninitV3();
int hybridrawParseConfigV3(AlgoProcessData* data);
int hybridrawGetInitTypeV3(AlgoProcessData* data);
int hybridrawGetInitCameraModeV3(AlgoProcessData* data);
int hybridrawProcessReleaseAllBuffer(AlgoProcessData* data);

// Pre-process helpers: sensor mode by feature type (-1 without request) and the shutter lag of
// each frame (2 for a PSL frame).
int hybridrawGetSensorModePre(AlgoProcessData* data, int unused, int captureFeatureType);
int hybridRawGetPreprocessShutterLag(AlgoProcessData* data, int* shutterLag, int capacity);

namespace hybridraw3 {
// Deletes the output record's image records (gray, linear, fusion, spotlight, skin mask) and the
// library's warped-image records, clearing each field; their buffers are not released.
void releaseOutputImages(HybridRawProcess_OutputParamsV3& out);
}  // namespace hybridraw3

// The request's state (null without a hand-off record).
HybridRawRequestState* requestStateOf(AlgoProcessData* data);

// The failure path of the library's units: the raw-to-YUV fallback, every stage buffer released,
// the hint ended; logs the time and exitLog, gives status.
int failStagedPass(AlgoProcessData* data, HybridRawRequestState* state, int status, int64_t start,
                   const char* exitLog = "hybridRawProcess X");
// The professional units that take the place of raw align's and stage one's own work.
int hybridRawProcessProfStageOneRawAlign(AlgoProcessData* data);
int hybridRawProcessProfStageOne(AlgoProcessData* data);
// Stage one's release of the inputs but the base frame: its metadata first, one frame left.
int hybridrawReleaseInputBuffer(AlgoProcessData* data, int baseIndex);
// A buffer's hardware buffer, native handle and file descriptor; -1 (logged) without a buffer.
int hybridrawGetHardwareBufferInfo(void* hardwareBuffer, ImageHandleInfo& info);

void HRAlgoCallbackV3(int type, void* user);
int hybridProcessCallbackV3(void* user);
int addHybridRawVrmsV3(int32_t event);
int releaseHybridRawVrmsV3();
// The hint of the given request (the units' own).
int releaseHybridRawVrmsV3(AlgoProcessData* request);
bool isBypassInnerQmvWhenDeferJobV3(AlgoProcessData* request);
int hyrbidrawGetSwitchSDToGANInfoV3(AlgoProcessData* data, int isOpenSD);

}  // namespace android
