// Hybrid raw, staged version: raw align (process type 85). It makes sure the library is
// initialised for the request, fills the request's process record, allocates the fused P010
// output and its side images, locks the inputs, prepares the library's images and runs the
// library's first pass. The pass the library's completion belongs to begins here and ends after
// stage one's bounded wait; on success everything stays for stage one.
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawFallback.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRun.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/HybridRawV3AlignKeys.h"
#include "hybridraw/v3/HybridRawV3Bokeh.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using hybridraw::paramOf;
using namespace hybridraw3;

namespace {

// The allocation usage contains every bit of both lock usages (0x333 & 0x33 is 0x33, and 0x30 lies
// within that). Keep it so when changing one of them, because allocateLocked allocates with the
// first and locks the same buffer with the second.
constexpr uint64_t kOutputUsage = 0x333;
constexpr uint64_t kLockUsage = 0x30;
constexpr uint64_t kInputLockUsage = 0x33;
constexpr int kSkinW = 640;
constexpr int kSkinH = 480;
// Metadata blocks are allocated by this byte count and then cast to HybridRawMetadata, so the size
// of the type plays no part. The number has to stay at least as large as whatever is written into
// or read from a block.
constexpr size_t kMetadataBlockBytes = 53504;

}  // namespace

// On success the caller owns *buffer and, if it passed planes, holds it locked; on a zero size or
// a failed lock *buffer ends up null. The old value of *buffer is overwritten without being
// released, so the slot must be empty beforehand, which is why clearForRequest releases the
// working buffers first.
bool hybridraw3::allocateLocked(uint32_t w, uint32_t h, uint32_t format, void** buffer, DizBufferPlanes* planes) {
    *buffer = nullptr;
    // Halved sizes can reach zero here: a crop width of 1 shifted right by one is 0, and the
    // request for that image is then refused before the allocator is called.
    if (w == 0 || h == 0) return false;
    if (DIZMemTrace::HardwareBuff::allocate(w, h, format, buffer, kOutputUsage, __FILE__, __LINE__) != 0 ||
        *buffer == nullptr)
        return false;
    // A null planes pointer means allocate only, with no lock taken. Otherwise a failed lock
    // counts as a failed allocation.
    if (planes != nullptr && camDizBufferLockPlanes(*buffer, planes, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
        // The release has to come before the pointer is cleared, since this slot holds the only
        // handle to the new buffer.
        DIZMemTrace::HardwareBuff::release(*buffer, __FILE__, __LINE__);
        *buffer = nullptr;
        return false;
    }
    return true;
}

// Allocates one zeroed block per frame, capped at kHybridRawMaxLibFrames, so frames beyond the cap
// have no block and readers must keep to the same limit. The blocks belong to the record; on
// failure those already allocated stay in it for the caller's clean-up. Zero frames allocate
// nothing and still succeed.
bool hybridraw3::allocateMetadata(HybridRawProcess_InputParamsV3& params, int frames) {
    const int blocks = std::min(frames, kHybridRawMaxLibFrames);
    for (int i = 0; i < blocks; ++i) {
        params.metaDatas[i] = static_cast<HybridRawMetadata*>(
            DIZMemTrace::Native::calloc(1, kMetadataBlockBytes, __FILE__, __LINE__));
        // A refused block ends the request here; the fill would refuse the missing block as well.
        if (params.metaDatas[i] == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 failed!");
            return false;
        }
    }
    return true;
}

// The size comes from the staged capture and not from the process record, so outputWidthP010 and
// outputHeightP010 must be final before this call. The buffer stays locked afterwards, and prepare
// reads outputPlanes again for the EV-12 weight table and for the output image.
bool hybridraw3::allocateP010(VimoHybridRaw3& object, HybridRawProcess_OutputParamsV3& out) {
    const StagedCapture& capture = staged();
    if (!allocateLocked(static_cast<uint32_t>(capture.outputWidthP010), static_cast<uint32_t>(capture.outputHeightP010),
                        static_cast<uint32_t>(hybridraw::outputFormat(true)), &object.outputBuffer,
                        &object.outputPlanes)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "outputBuffer: %p, error", object.outputBuffer);
        return false;
    }
    hybridrawGetHardwareBufferInfo(object.outputBuffer, out.outputBufferHandleInfo);
    return true;
}

// Puts the request back to an empty start: new zeroed records, no working buffers, a zeroed sensor
// record. Later steps depend on the zeros, for example prepare tests grayImageEnable and grayImage
// without setting them first. Anything written to the records or to staged().sensor before this
// call is lost, whereas isHR2Dol, which sits outside the sensor record, survives.
void hybridraw3::clearForRequest(VimoHybridRaw3& object, HybridRawRequestState& state) {
    state.clear();
    state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
    state.out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    std::memset(state.params.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
    std::memset(state.out.get(), 0, sizeof(HybridRawProcess_OutputParamsV3));
    object.releaseWorkingBuffers();
    object.reset();
    std::memset(&staged().sensor, 0, sizeof(staged().sensor));
}

::Image* hybridraw3::newImage() {
    // The nothrow form turns an exhausted heap into a null return, so each caller has to test the
    // result before using the image.
    auto* image = new (std::nothrow)::Image{};
    if (image != nullptr) hybridraw::trackObject(image, sizeof(::Image), __FILE__, __LINE__);
    return image;
}

// For a null buffer it returns -1 and leaves info untouched, so an entry in a zeroed record stays
// zero. The callers here ignore the result and rely on their own buffer checks instead.
int hybridrawGetHardwareBufferInfo(void* hardwareBuffer, ImageHandleInfo& info) {
    if (hardwareBuffer == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hardwareBuffer:%p is nullptr", hardwareBuffer);
        return -1;
    }
    info.hardwareBuffer = hardwareBuffer;
    info.nativeHandle = camDizBufferGetHandle(hardwareBuffer);
    info.fd = camDizBufferGetFd(hardwareBuffer);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hardwareBuffer:%p, nativeHandle:%p, fd:%d", info.hardwareBuffer, info.nativeHandle,
             info.fd);
    return 0;
}

// The professional flag only selects the log text; the values read are the same either way.
void hybridraw3::readBurstFields(DIZParamsHolder& p, HybridRawProcess_InputParamsV3& params, int frames,
                                 bool professional) {
    params.gyroDropEv0 = paramOf<int>(p, alignKey(AlignKey::HybridrawGyroDropEv0));
    params.ev0SBaseId = paramOf<int>(p, alignKey(AlignKey::HybridrawRefEv0SbaseId));
    params.brustFlickerMotionType = paramOf<int>(p, alignKey(AlignKey::HybridrawRefBurstMotionType));
    // The count is clamped at both ends: a frame count of -1 asks for 0 values, and one above
    // kHybridRawMaxFrames asks for just that many, so the read can't run past the sharpness array.
    p.getArray<float>("sharpness_value", params.sharpness, std::min(std::max(frames, 0), kHybridRawMaxFrames));
    const float* sh = params.sharpness;
// The log line prints twelve entries whatever the frame count, so the sharpness array needs at
// least twelve. In the staged pass the record was zeroed beforehand, which gives entries nobody
// filled a defined value. The format is a macro so that the compiler can join it with the literal
// that follows it.
#define HR_SHARPNESS "frameNum:%d, Sharpness:[%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f], [%f] "
#define HR_SHARPNESS_ARGS                                                                                            \
    frames, double(sh[0]), double(sh[1]), double(sh[2]), double(sh[3]), double(sh[4]), double(sh[5]), double(sh[6]), \
        double(sh[7]), double(sh[8]), double(sh[9]), double(sh[10]), double(sh[11]), params.gyroDropEv0,            \
        params.ev0SBaseId, params.brustFlickerMotionType
    // The two formats differ by a single comma after gyroDropEv0, so their arguments must stay
    // identical.
    if (professional)
        DIZ_LOGI(ALGO_HYBRIDRAW, HR_SHARPNESS "gyroDropEv0:%d ev0SBaseId:%d, brustFlickerMotionType:%d",
                 HR_SHARPNESS_ARGS);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW, HR_SHARPNESS "gyroDropEv0:%d, ev0SBaseId:%d, brustFlickerMotionType:%d",
                 HR_SHARPNESS_ARGS);
#undef HR_SHARPNESS_ARGS
#undef HR_SHARPNESS
}

// Locks each input frame and describes it to the library as an Image. It returns 0, -1 for a
// missing or unlockable buffer, or the status of prepareImage. On failure it undoes nothing: the
// image array stays with the object and the frames already locked stay locked until failStagedPass
// runs.
int hybridraw3::prepareInputs(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawRequestState& state,
                              int frames) {
    HybridRawProcess_InputParamsV3& params = *state.params;
    object.inputImages = new (std::nothrow)::Image[frames]();
    if (object.inputImages == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "inputImages.imageNum malloc failed!");
        return -1;
    }
    hybridraw::trackObject(object.inputImages, sizeof(::Image) * frames, __FILE__, __LINE__);
    object.inputImageNum = static_cast<uint32_t>(frames);
    params.frameNum = frames;
    // Set before the first lock so that a failure part-way is covered: if frame 3 can't be locked,
    // frames 0 to 2 still are, and the state that failStagedPass hands to unlockInputs already
    // says so.
    state.inputsLocked = true;
    // One format serves the whole burst. It derives from the sensor record that clearForRequest
    // zeroed, so whatever fills rawType has to run before this function.
    const int format = hybridRawGetImgFormatV3(staged().sensor.rawType);
    for (int i = 0; i < frames; ++i) {
        void* buffer = data->dizInputBuff[i].imageBuffer;
        // The handle table has kHybridRawMaxFrames entries. A frame beyond it is still locked and
        // prepared below but gets no handle entry.
        if (i < kHybridRawMaxFrames) hybridrawGetHardwareBufferInfo(buffer, params.inputImagesHandleInfo[i]);
        DizBufferPlanes planes;
        if (buffer == nullptr ||
            camDizBufferLockPlanes(buffer, &planes, kInputLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p", buffer,
                     static_cast<void*>(&object.inputImages[i]));
            return -1;
        }
        DIZ_LOGI(ALGO_HYBRIDRAW, "inputBuffers: %p", static_cast<void*>(planes.planes[0].data));
        const int status = object.prepareImage(&planes, &object.inputImages[i], data, 0);
        if (status != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepare input error, bufferPlanes: %p image: %p", static_cast<void*>(&planes),
                     static_cast<void*>(&object.inputImages[i]));
            return status;
        }
        // The library reads the frames in the sensor's raw format.
        object.inputImages[i].format = format;
        setImageBuffer(object.inputImages[i], buffer);
        DIZ_LOGI(ALGO_HYBRIDRAW, "in frame [%d]: format: %d, ptr: %p wxh:%dx%d", i, format,
                 static_cast<void*>(object.inputImages[i].planes[0].data), object.inputImages[i].imageWidth,
                 object.inputImages[i].imageHeight);
    }
    return 0;
}

namespace {

// Everything the library needs for both passes; false at the first missing piece (logged).
int prepare(AlgoProcessData* data, VimoHybridRaw3& object, HybridRawRequestState& state, int frames) {
    // Returns 0 when everything is ready, otherwise -1 or the status of a failed prepareImage. It
    // can stop half-way with buffers allocated and inputs locked and cleans up none of it;
    // whatever it obtains is stored in the object, the records or the state, and the caller passes
    // any non-zero result to failStagedPass.
    DIZParamsHolder& p = *data->pParamsHolder;
    HybridRawProcess_InputParamsV3& params = *state.params;
    HybridRawProcess_OutputParamsV3& out = *state.out;
    // Clamps the reference to an existing frame because its buffer supplies the size: with 6
    // frames, -1 becomes 0 and 9 becomes 5. This needs at least one frame, which the caller has
    // checked. The record's baseFrameIndex isn't clamped and stays -1 for such values.
    const int base = std::min(std::max(0, paramOf<int>(p, alignKey(AlignKey::RefFrameIndex))), frames - 1);
    DizBufferDesc desc;
    camDizBufferDesc(data->dizInputBuff[base].imageBuffer, &desc);
    params.width = params.inputImageWidthStageOne = static_cast<int32_t>(desc.width);
    params.height = params.inputImageHeightStageOne = static_cast<int32_t>(desc.height);
    // Without "crop_width" and "crop_height" the crop is this request's frame, not the size a
    // previous request left in the process record.
    const int cropW = p.get<int>("crop_width", params.width);
    const int cropH = p.get<int>("crop_height", params.height);
    DIZ_LOGI(ALGO_HYBRIDRAW, " process cropWidth %d, cropHeight: %d", cropW, cropH);
    DIZ_LOGI(ALGO_HYBRIDRAW, " process desc width:%d, height:%d, outputWidthP010 %d, outputHeightP010: %d",
             params.width, params.height, params.width, params.height);
    // The blocks must exist before hybridRawSetProcessParamV3 runs, since it fills them.
    if (!allocateMetadata(params, frames)) return -1;
    hybridraw3::StagedCapture& capture = hybridraw3::staged();
    // The P010 size starts as the frame size, and only feature type 72 may replace it. This has to
    // be settled before allocateP010, the linear mask and the bokeh sizes below, which all use it.
    capture.outputWidthP010 = params.width;
    capture.outputHeightP010 = params.height;
    if (paramOf<int>(p, alignKey(AlignKey::CaptureFeatureType)) == 72)
        hybridrawGet10XQBCConfigV3(data, capture.outputWidthP010, capture.outputHeightP010);
    params.frameNum = frames;
    if (hybridRawSetProcessParamV3(data) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 failed!");
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, " 25M defaultAspectSize width:%d, height:%d", capture.outputWidthP010,
             capture.outputHeightP010);
    // The P010 output takes the P010 output size (the 10X QBC size of feature type 72); the
    // process record keeps the frame size.
    if (!allocateP010(object, out)) return -1;
    // The grey image and the linear mask exclude each other: without ultra HDR the grey image is
    // tried, with it the linear mask is tried if its debug property is set. Both are optional, so
    // a refused buffer leaves the enable flag at 0 and the pass goes on without the image.
    const bool ultraHdr = paramOf<bool>(p, alignKey(AlignKey::UltraHdrEnable));
    if (!ultraHdr) {
        // Camera 1 gets a grey image of the full crop, the others one of half the size in each
        // direction: a 4000 x 3000 crop gives 2000 x 1500.
        const bool full = data->logicCameraId == 1;
        const auto w = static_cast<uint32_t>(full ? cropW : cropW >> 1);
        const auto h = static_cast<uint32_t>(full ? cropH : cropH >> 1);
        if (allocateLocked(w, h, DIZ_FMT_RAW16, &object.grayBuffer, &object.grayPlanes)) {
            hybridrawGetHardwareBufferInfo(object.grayBuffer, out.grayImageHandleInfo);
            out.grayImageEnable = 1;
            out.grayImage = newImage();
        }
    } else if (hybridraw::debugProperty(hybridraw::Prop::LinearMask) != 0) {
        if (allocateLocked(static_cast<uint32_t>(capture.outputWidthP010 / 2),
                           static_cast<uint32_t>(capture.outputHeightP010 / 2),
                           DIZ_FMT_RAW16, &object.linearMaskBuffer, &object.linearPlanes)) {
            out.linearImageEnable = 1;
            out.linearImage = newImage();
        }
    }
    // An enable flag that is set while its image is null would announce something the record
    // doesn't hold. So once the buffer exists, a failed image object ends the request, unlike a
    // failed buffer.
    if (out.grayImageEnable != 0 && out.grayImage == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "grayImage is nullptr failed!");
        return -1;
    }
    if (out.linearImageEnable != 0 && out.linearImage == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "linearImage is nullptr failed!");
        return -1;
    }
    DizBufferPlanes skinPlanes;
    out.skinMaskForFaceInfo = newImage();
    // Unlike the grey image, the skin mask is required: either a missing buffer or a missing image
    // object fails the request. skinPlanes is a local that must stay in scope until the image is
    // prepared further down.
    if (!allocateLocked(kSkinW, kSkinH, DIZ_FMT_Y8, &object.skinMaskBuffer, &skinPlanes) ||
        out.skinMaskForFaceInfo == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pSkinMaskForFaceInfoBuffer:%p, outputParams.skinMaskForFaceInfo:%p",
                 object.skinMaskBuffer, static_cast<void*>(out.skinMaskForFaceInfo));
        return -1;
    }
    {
        // The library's side tables: 1024 x 768 masks, the EV-12 weight at half the output.
        struct Table {
            // Points at the pointer inside the process record, so a table created in the loop
            // lands directly in the record.
            RemapTableInfo** info;
            const char* name;
            int width;
            int height;
        };
        // The last row takes its size from the locked P010 planes, so this list can't be built
        // before allocateP010: a plane width of 4096 gives a table width of 2048.
        const Table tables[] = {{&params.pFaceMask, "pFaceMask", 1024, 768},
                                {&params.hairMask, "hairMask", 1024, 768},
                                {&params.petMask, "petMask", 1024, 768},
                                {&params.pSkyMask, "pSkyMask", 1024, 768},
                                {&params.skinMask, "skinMask", 1024, 768},
                                {&params.ev12FusionWeight, "ev12FusionWeight", int(object.outputPlanes.width / 2),
                                 int(object.outputPlanes.height / 2)}};
        for (const Table& t : tables) {
            // The first failure stops the loop, and tables created before it stay in the record.
            // The double dereference below is valid only after this call has returned 0.
            if (hybridrawInitRemapTableInfo(*t.info, t.width, t.height, 1) != 0) {
                DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawProcParam.%s alloc error!", t.name);
                return -1;
            }
            const RemapTableInfo& r = **t.info;
            DIZ_LOGI(ALGO_HYBRIDRAW, "%s tableInfo:%p srcWidth:%d srcHeight:%d hardwareBuffer:%p nativeHandle:%p",
                     t.name, r.table, r.srcWidth, r.srcHeight, r.hardwareBuffer, r.nativeHandle);
        }
    }
    out.lightUpCoeff = object.lightUpCoeff;
    // Declared outside the bokeh block because the same variable goes to both bokeh steps,
    // hybridrawSetBokehParam here and hybridrawPrepareBokehImage after the outputs are prepared.
    bool negEv24 = false;
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH) {
        // The handle arrives as a 64-bit integer parameter; the step through uintptr_t brings it
        // to pointer width before it becomes a pointer.
        params.bokehHandle =
            reinterpret_cast<void*>(static_cast<uintptr_t>(paramOf<long long>(p, alignKey(AlignKey::BokehHandleToHr))));
        // The darker images are sized from the P010 output, which the 10X QBC size may change.
        const PictureSize size{params.width, params.height};
        const PictureSize outSize{capture.outputWidthP010, capture.outputHeightP010};
        if (hybridrawSetBokehParam(data, out, negEv24, size, outSize) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "hybridrawSetBokehParam failed ret:%d!", -1);
            return -1;
        }
    }
    const int mode = static_cast<int>(data->capMode);
    // Capture modes 2 and 3 set up the spotlight in two steps. This one comes first, and
    // data->spotlightImgo is read only after it has succeeded; the image object and the lock
    // follow once the other outputs are ready.
    if (mode == 2 || mode == 3) {
        if (hybridrawSetSpotlightImgInfo(data, PictureSize{params.width, params.height}) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "hybridrawSetSpotlightImgInfo failed ret:%d!", -1);
            return -1;
        }
        hybridrawGetHardwareBufferInfo(data->spotlightImgo, out.spotLightHandleInfo);
    }
    // Inputs: locked for both passes; the library's completion unlocks them.
    int status = prepareInputs(data, object, state, frames);
    if (status != 0) return status;
    // The outputs are prepared as a chain: each step runs only while status is 0, so the first
    // failure skips the rest and reaches the one check below. That check logs the main output's
    // addresses even when the grey, linear or skin image was the one that failed.
    setImageBuffer(object.outputImage, object.outputBuffer);
    status = object.prepareImage(&object.outputPlanes, &object.outputImage, data, 0);
    if (status == 0 && out.grayImage != nullptr) {
        setImageBuffer(*out.grayImage, object.grayBuffer);
        status = object.prepareImage(&object.grayPlanes, out.grayImage, data, 0);
    }
    if (status == 0 && out.linearImage != nullptr) {
        setImageBuffer(*out.linearImage, object.linearMaskBuffer);
        status = object.prepareImage(&object.linearPlanes, out.linearImage, data, 0);
    }
    if (status == 0 && out.skinMaskForFaceInfo != nullptr) {
        setImageBuffer(*out.skinMaskForFaceInfo, object.skinMaskBuffer);
        status = object.prepareImage(&skinPlanes, out.skinMaskForFaceInfo, data, 0);
    }
    if (status != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "prepare output error, bufferPlanes: %p image: %p",
                 static_cast<void*>(&object.outputPlanes), static_cast<void*>(&object.outputImage));
        return status;
    }
    // The second bokeh step comes after hybridrawSetBokehParam has succeeded and the main output
    // is prepared. Its plane records live in the object, so they outlast this function.
    if (data->capMode == DIZ_CAPMODE_REAR_BOKEH &&
        hybridrawPrepareBokehImage(data, object, out, negEv24, object.ev12Planes, object.ev24Planes) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridrawPrepareBokehImage ret: %d", -1);
        return -1;
    }
    params.sunsetStatus = paramOf<int>(p, alignKey(AlignKey::SunsetStatus));
    DIZ_LOGI(ALGO_HYBRIDRAW, "sunsetStatus: %d", params.sunsetStatus);
    if (mode == 2 || mode == 3) {
        // The spotlight output: locked for the library until stage one hands it over.
        out.spotLightImage = newImage();
        DizBufferPlanes spot;
        if (out.spotLightImage == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "spotLightImage :%p", static_cast<void*>(out.spotLightImage));
            // -1, not 0: a pass without its spotlight image must not end as a success.
            return -1;
        }
        if (camDizBufferLockPlanes(data->spotlightImgo, &spot, kLockUsage, -1, stepinput::oneEmptyEntry()) != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepareImage spotLightImgPlanes ret: %d", -1);
            return -1;
        }
        // Recorded straight after the lock, so that if prepareImage fails next the state still
        // names the spotlight buffer that is held locked.
        state.spotlightLocked = data->spotlightImgo;
        setImageBuffer(*out.spotLightImage, data->spotlightImgo);
        const int prepared = object.prepareImage(&spot, out.spotLightImage, data, 0);
        if (prepared != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "prepareImage spotLightImgPlanes ret: %d", prepared);
            return prepared;
        }
        DIZ_LOGI(ALGO_HYBRIDRAW, "spotLightImgPlanes  data:%p, width:%d height:%d, stride:%d, scanline:%d",
                 static_cast<void*>(spot.planes[0].data), int(spot.width), int(spot.height),
                 int(spot.planes[0].rowStride), int(spot.height));
    }
    // By now every input and output image is prepared, so the dump can read the inputs through the
    // object. The same flag is passed on to prepareSegmentation.
    const int dump = dumpsOn() ? 1 : 0;
    if (dump != 0) dumpInputs(data, object);
    // Camera mode 16 hands the masks over here; the others leave them to stage one.
    if (capture.sensor.cameraMode == 16) prepareSegmentation(data, object, params, dump);
    return 0;
}

// The process bypass without the software conversion: the records the fallback reads (frame
// count and size, a metadata block per frame, the process parameters, the base frame's crop
// region), the fallback, the blocks freed again.
void bypassToFallback(AlgoProcessData* data, HybridRawRequestState* state, VimoHybridRaw3* object) {
    // The caller returns -1 after this whatever happens here, so failures are at most logged and
    // the fallback is called on every path.
    DIZParamsHolder& p = *data->pParamsHolder;
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    const int reference = paramOf<int>(p, alignKey(AlignKey::RefFrameIndex));
    // Without a state there is nowhere to keep the records, and without frames the clamp below
    // would give index -1. The fallback then gets a zeroed local record that carries only the
    // reference index as it was read.
    if (state == nullptr || frames < 1) {
        HybridRawProcess_InputParamsV3 record{};
        record.baseFrameIndex = reference;
        hybridRawFailProcessV3(data, record, object);
        return;
    }
    // Builds fresh records much as clearForRequest does, but leaves the object's working buffers
    // and the sensor record alone.
    state->clear();
    state->params = std::make_unique<HybridRawProcess_InputParamsV3>();
    state->out = std::make_unique<HybridRawProcess_OutputParamsV3>();
    std::memset(state->params.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
    std::memset(state->out.get(), 0, sizeof(HybridRawProcess_OutputParamsV3));
    HybridRawProcess_InputParamsV3& params = *state->params;
    // Two forms of the reference are kept: a clamped one that can index the buffers, and one in
    // the record that is -1 when out of range. With 4 frames and a reference of 7, base is 3 and
    // baseFrameIndex is -1.
    const int base = std::min(std::max(0, reference), frames - 1);
    params.frameNum = frames;
    params.baseFrameIndex = reference >= 0 && reference < frames ? reference : -1;
    DizBufferDesc desc;
    // If the description can't be read, the size stays 0 from the memset and the fallback still
    // runs.
    if (camDizBufferDesc(data->dizInputBuff[base].imageBuffer, &desc) == 0) {
        params.width = params.inputImageWidthStageOne = static_cast<int32_t>(desc.width);
        params.height = params.inputImageHeightStageOne = static_cast<int32_t>(desc.height);
    }
    // Filling the parameters and the crop region needs the metadata blocks, so both are skipped if
    // a block was refused. A failed fill is only logged and the crop region is still updated.
    if (allocateMetadata(params, frames)) {
        if (hybridRawSetProcessParamV3(data) != 0) DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 failed!");
        hybridrawUpdateCropRegion(data, base, base);
    }
    // The clear has to come after this call, because params refers to the record the state owns.
    hybridRawFailProcessV3(data, params, object);
    state->clear();
}

}  // namespace

// Returns null when the request has no record and never creates one, so callers must test it.
HybridRawRequestState* requestStateOf(AlgoProcessData* data) {
    HybridRawGlobalObject* record = recordOf(data);
    return record != nullptr ? &stateOf(record) : nullptr;
}

// Shared exit for a pass that fails once its records exist. It unlocks the inputs, runs the
// fallback on the process record, and only then releases the request's buffers; the fallback reads
// that record, so it must come before the release. A null state skips the first two steps. The
// given status is returned unchanged, which lets callers return this call directly.
int failStagedPass(AlgoProcessData* data, HybridRawRequestState* state, int status, int64_t start,
                   const char* exitLog) {
    if (state != nullptr) unlockInputs(data, *state);
    if (state != nullptr && state->params != nullptr) hybridRawFailProcessV3(data, *state->params, gHybridRawObj);
    hybridrawProcessReleaseAllBuffer(data);
    releaseHybridRawVrmsV3(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "failed process_time: %d", static_cast<int>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "%s", exitLog);
    return status;
}

// Control runs through guards, the debug bypass, re-initialisation, the professional branch, the
// request's records, prepare and finally the library call. Exits before clearForRequest return
// directly because this pass has built no records and locked no inputs yet; later failures must go
// through failStagedPass.
int hybridRawProcessStageOneRawAlign(AlgoProcessData* data) {
    VimoHybridRaw3* object = gHybridRawObj;
    if (data == nullptr || object == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: %p, gHybridRawObj: %p; param is NULL, returning", static_cast<void*>(data),
                 static_cast<void*>(object));
        return -1;
    }
    DIZTraceScope trace("hybridRawProcessStageOneRawAlign");
    DIZParamsHolder& p = *data->pParamsHolder;
    HybridRawRequestState* state = requestStateOf(data);
    // Cleared before anything can fail, so that an early exit doesn't leave the flags of a
    // previous pass standing. A null state is tolerated here because the bypass below can work
    // without one.
    if (state != nullptr) state->rawAlignDone = state->stageOneDone = state->ipeDone = false;
    // A cancel raised before this point isn't carried into the new pass.
    setCancelFlag(false);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess remapped %d",
             paramOf<bool>(p, alignKey(AlignKey::CaptureFeatureRemapped)) ? 1 : 0);
    const int64_t start = getPresentTime();
    // The bypass comes before the state check and the initialisation, so it works without either.
    // The software conversion returns its own result, while the fallback route returns -1 even
    // though the fallback has run.
    if (hybridraw::debugProperty(hybridraw::Prop::ProcessBypass) != 0) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcess bypass");
        if (hybridraw::debugProperty(hybridraw::Prop::SwRaw2P010) != 0)
            return softwareRawToP010(data, hybridraw::debugProperty(hybridraw::Prop::LinearMask));
        bypassToFallback(data, state, object);
        return -1;
    }
    if (state == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridraw_global_object is missing: stage-one init did not run");
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageOneRawAlign E");
    const int type = hybridrawGetInitTypeV3(data);
    const int mode = hybridrawGetInitCameraModeV3(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "algoType:%d, cameraMode:%d, gLastInitAlgoInfo algoType:%d, cameraMode:%d", type, mode,
             gLastInitAlgoInfo.algoType, gLastInitAlgoInfo.cameraMode);
    // A difference in either value is enough: the same type with another camera mode also discards
    // the current set-up.
    if (type != gLastInitAlgoInfo.algoType || mode != gLastInitAlgoInfo.cameraMode) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUninitV3!");
        uninitObject();
    }
    if (!object->config.isInited) {
        const int status = hybridRawInitV3(data);
        if (status != 0) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawInitV3 failed!");
            return status;
        }
        // The global is read again because initialisation may have replaced the object, and the
        // local pointer from the top of the function would then be stale. The check after the
        // pre-process step covers both a null object and one that isn't initialised.
        object = gHybridRawObj;
        hybridRawPreProcessV3(data);
        if (object == nullptr || !object->config.isInited) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "hybrid hdr is not inited, return");
            return -1;
        }
    }
    // The cap keeps every later index into data->dizInputBuff within the array.
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    hybridraw3::StagedCapture& capture = hybridraw3::staged();
    const hybridraw::BasicTone tone = hybridraw::basicTone(data);
    const bool tenBitTone = tone.tenBit();
    DIZ_LOGI(ALGO_HYBRIDRAW, "basicToneEnable:%d, capMode:%d", tone.enabled ? 1 : 0, static_cast<int>(data->capMode));
    const int feature = paramOf<int>(p, alignKey(AlignKey::CaptureFeatureType));
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType:%d", feature);
    // Writes the preferred output size over the crop parameters. prepare reads them back as cropW
    // and cropH, so for this feature type they decide the size of the grey image.
    if (feature == 77 && paramOf<bool>(p, alignKey(AlignKey::FullBiningQbcOpen))) {
        p.set<int>("crop_width", paramOf<int>(p, alignKey(AlignKey::PrefOutputWidth)));
        p.set<int>("crop_height", paramOf<int>(p, alignKey(AlignKey::PrefOutputHeight)));
    }
    const int capMode = static_cast<int>(data->capMode);
    // Needs both a listed capture mode and a listed feature type: mode 2 with type 77 gives 1,
    // mode 1 with type 77 gives 0.
    capture.isHR2Dol = (capMode == 0 || capMode == 2 || capMode == 4) &&
                               (feature == 61 || feature == 62 || feature == 77 || feature == 78)
                           ? 1
                           : 0;
    // Professional captures ignore the capture mode and leave out type 77, so the value is worked
    // out again here. They return before clearForRequest, so the staged records aren't rebuilt for
    // them.
    if (professionalMode(data)) {
        capture.isHR2Dol = feature == 61 || feature == 62 || feature == 78 ? 1 : 0;
        // The professional captures answer 0 whatever their unit did.
        hybridRawProcessProfStageOneRawAlign(data);
        return 0;
    }
    // Must come before the reference below is taken, because it replaces the record that params
    // refers to, and before sensor.inputMode is set, because it zeroes the sensor record.
    clearForRequest(*object, *state);
    HybridRawProcess_InputParamsV3& params = *state->params;
    const int reference = paramOf<int>(p, alignKey(AlignKey::RefFrameIndex));
    // An out-of-range reference is stored as -1, and data->baseFrameIndex then keeps its earlier
    // value. With 5 frames, 4 is accepted and 5 becomes -1.
    params.baseFrameIndex = reference >= 0 && reference < frames ? reference : -1;
    if (params.baseFrameIndex >= 0) data->baseFrameIndex = params.baseFrameIndex;
    params.thermalLevel = paramOf<int>(p, alignKey(AlignKey::CaptureThermalLevel));
    params.IsOpenSD = paramOf<int>(p, alignKey(AlignKey::AiHdSdsrEnable));
    params.isHdrDisplay = paramOf<bool>(p, alignKey(AlignKey::UltraHdrEnable)) ? 1 : 0;
    params.captureFeatureType = paramOf<int>(p, alignKey(AlignKey::CaptureFeatureType));
    params.jobLevel = paramOf<int>(p, alignKey(AlignKey::JobLevel));
    // Takes IsOpenSD as input, so that field has to be read first.
    params.switchSDToGanEnable = hyrbidrawGetSwitchSDToGANInfoV3(data, params.IsOpenSD);
    params.highTemp = paramOf<int>(p, alignKey(AlignKey::AlgoSnapshotHighTemp));
    const int bracket = paramOf<int>(p, alignKey(AlignKey::DecisionBracketMode));
    capture.sensor.inputMode = hybridRawGetBracketModeV3(data, bracket);
    params.captureFeatureRemaped = paramOf<bool>(p, alignKey(AlignKey::CaptureFeatureRemapped)) ? 1 : 0;
    params.evMinusGamma = paramOf<bool>(p, alignKey(AlignKey::CaptureUseEvminusgamma)) ? 1 : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "base frame:%d isHdrDisplay:%d, thermal level: %d jobLevel:%d,captureFeatureRemaped:%d, "
             "switchSDToGanEnable:%d",
             params.baseFrameIndex, params.isHdrDisplay, params.thermalLevel, params.jobLevel,
             params.captureFeatureRemaped, params.switchSDToGanEnable);
    readBurstFields(p, params, frames, false);
    params.reserved = -1;
    std::string title = p.getValue("picture_title");
    // A request without a title is named after the current time, so the record doesn't get an
    // empty title.
    if (title.empty()) {
        char text[128] = {};
        getFormatTime(text, sizeof(text));
        title = text;
    }
    // The dump name must stay inside the dump folder.
    gDumpName = hybridraw::dumpName(data);
    // The title goes through "%s", so percent signs in it are copied as text, and a long title is
    // cut to the field with its terminator kept.
    std::snprintf(params.pictureTitle, sizeof(params.pictureTitle), "%s", title.c_str());
    // Either an HDR display or a ten-bit tone is enough to select the first format value.
    p.set<int>("ipe_output_buffer_format", params.isHdrDisplay != 0 || tenBitTone ? 2141391882 : 17);
    p.set<int>("ipe_crop", 0);
    p.set<int>("crop_type", data->capMode == 1 ? 3 : 5);
    p.set<int>("crop_stage", data->capMode == 1 ? 16 : 256);
    // Has to precede prepare, whose clamp to frames - 1 would otherwise give index -1. The records
    // exist by now, so this exit goes through failStagedPass and the fallback sees baseFrameIndex
    // as -1.
    if (frames < 1) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 failed!");
        return failStagedPass(data, state, -1, start);
    }
    int status = prepare(data, *object, *state, frames);
    if (status != 0) return failStagedPass(data, state, status, start);
    params.processType = 4;
    DIZ_LOGI(ALGO_HYBRIDRAW, "process img frame num:%d  w h:%d %d, processType:%d, idx:%d bypass:%d!", params.frameNum,
             params.width, params.height, params.processType, params.baseFrameIndex, params.bypass);
    // The parameter is optional, and without it the field keeps what the record already held.
    if (p.hasValue("is_ref_frame_align_failed")) {
        params.refFrameAlignFailed = paramOf<int>(p, alignKey(AlignKey::IsRefFrameAlignFailed));
        DIZ_LOGI(ALGO_HYBRIDRAW, "is ref frame align failed :%d", params.refFrameAlignFailed);
    }
    // Four integers in the order left, top, right, bottom.
    if (p.hasValue("original_ref_lib_offset")) {
        p.getArray<int>("original_ref_lib_offset", params.offsetRect, 4);
        DIZ_LOGI(ALGO_HYBRIDRAW, "offset rect: left:%d, top:%d, right:%d, bottom:%d", params.offsetRect[0],
                 params.offsetRect[1], params.offsetRect[2], params.offsetRect[3]);
    }
    // The pass stage one waits for starts with the library call that may already post.
    passState().begin(data);
    // This descriptor is a local, but the image array it points to belongs to the object and stays
    // there after this function returns.
    InputImage in{object->inputImages, object->inputImageNum, 0};
    status = object->processImage(&in, &object->outputImage, state->params.get(), state->out.get(), nullptr,
                                  TIME_PROCESS_4);
    DIZ_LOGI(ALGO_HYBRIDRAW, "ret:%d", status);
    if (status != 0) {
        // The pass is ended before failStagedPass releases the buffers, so it doesn't remain open
        // for a library call that was refused.
        passState().end();
        DIZ_LOGE(ALGO_HYBRIDRAW, "ret:%d goto HR_EXIT", status);
        return failStagedPass(data, state, status, start);
    }
    // Within this function the flag is set only here, after the library has accepted the pass; the
    // failure exits leave it false.
    state->rawAlignDone = true;
    DIZ_LOGI(ALGO_HYBRIDRAW, " hybridRawProcStageOneRawAlign:%d, process_time: %d", 1,
             static_cast<int>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawProcessStageOneRawAlign X");
    return 0;
}

}  // namespace android
