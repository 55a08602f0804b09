/*
 * Runs a burst of RAW16 frames through a dynamically loaded star-mode library and copies the
 * result over frame 0. Registration allocates the shared record gStarModeLib and fills its
 * function table; each request then locks its frames, creates a library instance if none is held,
 * checks that the frames match, runs the library and unlocks. When the raw-to-YUV step is enabled,
 * the request is finally cut down to one frame for it. The record, the image size and the
 * orientation and Bayer codes are globals without a lock, so calls have to come one at a time,
 * with registration first.
 */
#include "starmode/VimoStarMode.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "supernight/TurboFusionEngine.h"

namespace android {

ImageAlgoStaticLib* gStarModeLib = nullptr;
// These starting codes last until a parameter preparation gets past its metadata checks; one that
// stops earlier leaves the previous codes in force.
int32_t rawImageType = 15;
int32_t gOrientation = 0;

namespace {

// Size of the current run, set by process from frame 0 before fillImage reads it. One size serves
// all images because framesAgree has already compared the frames.
int32_t gWidth = 0;
int32_t gHeight = 0;

constexpr uint32_t kRaw16 = 32;
// Applies to capture mode 17 alone: 14 frames are refused there and 15 run, while a video request
// may bring a single frame.
constexpr int kStarModeMinFrames = 15;

// Decides when an old instance is dropped, how a new one is created and which library entries run,
// so a further video mode belongs here.
bool videoMode(int mode) { return mode == 18 || mode == 21; }

// Ends the instance but keeps the library loaded. The pointer is cleared because initImageAlgo
// takes a non-null instance as ready for use, and a second call here would otherwise destroy it
// twice.
void destroyInstance() {
    if (gStarModeLib == nullptr || gStarModeLib->instance == nullptr) return;
    if (gStarModeLib->api.destroy != nullptr) gStarModeLib->api.destroy(gStarModeLib->instance);
    gStarModeLib->instance = nullptr;
}

// Describes one image without taking ownership: data stays the caller's and must remain valid
// until the library call returns. Reads gWidth, gHeight and rawImageType, so those must be set
// beforehand.
void fillImage(StarModeImage& image, int32_t orientation, int32_t rowStride, uint8_t* data) {
    std::memset(&image, 0, sizeof(image));
    image.width = gWidth;
    image.height = gHeight;
    image.fixed1 = 1;
    image.fixed3 = 3;
    image.orientation = orientation;
    image.rawImageType = rawImageType;
    image.rowStride = rowStride;
    image.data = data;
}

// Frames the library can take together: every one locked, RAW16 and of frame 0's size and stride.
bool framesAgree(const std::vector<DizBufferPlanes>& frames) {
    const DizBufferPlanes& f0 = frames[0];
    // Starts at 0, not 1, so that frame 0's own data pointer is tested too. Stride and scanline
    // must match because the output block is sized and described from frame 0. The list must not
    // be empty; starModeProcess refuses a request without frames earlier.
    for (size_t i = 0; i < frames.size(); ++i) {
        const DizBufferPlanes& f = frames[i];
        if (f.planes[0].data == nullptr || f.format != f0.format || f.width != f0.width || f.height != f0.height ||
            f.planes[0].rowStride != f0.planes[0].rowStride || f.planes[0].scanline != f0.planes[0].scanline) {
            DIZ_LOGE(ALGO_STAR_MODE, "frame %zu (%p, format %d, %dx%d, stride %d) differs from frame 0, not run", i,
                     f.planes[0].data, int(f.format), int(f.width), int(f.height), int(f.planes[0].rowStride));
            return false;
        }
    }
    return true;
}

// The offline raw-to-YUV step gets one frame carrying the base frame's metadata.
void handToRaw2Yuv(AlgoProcessData* data) {
    const int count = std::min<int>(data->frameNum, AlgoProcessData::kMaxBuffers);
    // The base frame is the record's baseFrameIndex (the base-frame step's choice), not the host's metaIndex.
    const int base = data->baseFrameIndex;
    // Checked before anything changes, so a bad index leaves metadata, buffers and frame count as
    // they were.
    if (base < 0 || base >= std::max(count, 1)) {
        DIZ_LOGE(ALGO_STAR_MODE, "baseFrameIndex %d outside the %d frames, the frames are kept", base, count);
        return;
    }
    // The result lies in buffer 0, so the base frame's metadata has to move to slot 0. With base
    // 3, slots 0 and 3 trade pointers, so neither is lost.
    std::swap(data->logicMeta[0], data->logicMeta[base]);
    data->baseFrameIndex = 0;
    // metaIndex too: with one frame left, any other index names a released slot.
    data->metaIndex = 0;
    // Slot 0 holds the result and is kept. The buffers must already be unlocked, and the host is
    // told only once the record says one frame.
    for (int i = 1; i < count; ++i) data->releaseInputBuffer(i);
    data->frameNum = 1;
    tfusion::notifyHost(data);
}

}  // namespace

int starModeLoadLib() {
    if (gStarModeLib == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "ImageAlgoStaticLib starMode not register.");
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static state survives an
    // unregister and a later register; RTLD_GLOBAL opens its symbols to libraries loaded
    // afterwards.
    void* lib = dizfs::dlopen(kStarModeLibPath, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    if (lib == nullptr) {
        // dlerror may return null, which must not reach a %s.
        const char* why = dlerror();
        DIZ_LOGE(ALGO_STAR_MODE, "loadlibrary: %s load failed reason = %s", kStarModeLibPath,
                 why != nullptr ? why : "");
        return -1;
    }
    using GetApi = int (*)(StarModeApi*);
    auto getApi = reinterpret_cast<GetApi>(dizfs::dlsym(lib, "image_algo_get_api"));
    if (getApi == nullptr || getApi(&gStarModeLib->api) != 0) {
        DIZ_LOGE(ALGO_STAR_MODE, "loadlibrary: find image_algo_get_api failed!");
        // A failed call may have filled part of the table; zeroing it leaves no entry pointing
        // into the library closed next.
        std::memset(&gStarModeLib->api, 0, sizeof(gStarModeLib->api));
        dizfs::dlclose(lib);
        return -1;
    }
    // Stored only on success, so the unload closes nothing after a failed load.
    gStarModeLib->libHandle = lib;
    return 0;
}

// Does not clear libHandle, so it is meant to run once per load; starModeUnregister frees the
// record straight after.
int starModeUnloadLib() {
    if (gStarModeLib != nullptr && gStarModeLib->libHandle != nullptr) dizfs::dlclose(gStarModeLib->libHandle);
    return 0;
}

int starModeRegister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_STAR_MODE, "starModeRegister E");
    AutoMemCalculator meter("starMode");
    // Registrations are not counted: a repeated one changes nothing, and a single unregister ends
    // them all.
    if (gStarModeLib != nullptr) {
        DIZ_LOGI(ALGO_STAR_MODE, "starModeRegister out");
        return 0;
    }
    // Zeroed memory matters: a null instance, handle or table entry is what the other functions
    // test before using them.
    gStarModeLib = static_cast<ImageAlgoStaticLib*>(
        DIZMemTrace::Native::calloc(1, sizeof(ImageAlgoStaticLib), dizBaseName(__FILE__), __LINE__));
    if (gStarModeLib == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "ImageAlgoStaticLib malloc fail!");
        return -1;
    }
    if (starModeLoadLib() != 0) {
        DIZ_LOGE(ALGO_STAR_MODE, "starModeLoadLib fail");
        DIZMemTrace::Native::free(gStarModeLib, dizBaseName(__FILE__), __LINE__);
        gStarModeLib = nullptr;
        return -1;
    }
    DIZ_LOGI(ALGO_STAR_MODE, "starModeRegister X");
    return 0;
}

int starModeUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_STAR_MODE, "starModeUnregister E");
    if (gStarModeLib != nullptr) {
        // The order is fixed: destroying the instance calls into the library, so it comes before
        // the unload, and both read the record, so it is freed last.
        destroyInstance();
        starModeUnloadLib();
        DIZMemTrace::Native::free(gStarModeLib, dizBaseName(__FILE__), __LINE__);
        gStarModeLib = nullptr;
    }
    DIZ_LOGI(ALGO_STAR_MODE, "starModeUnregister X");
    return 0;
}

// Written only while registered (the step's record exists) and into a non-null info.
int starModeGetInfoFunc(AlgoInfoData* info) {
    if (info != nullptr && gStarModeLib != nullptr) {
        info->processTimeEstimate = 2500;
        info->runTimeMemSize = 800;
    }
    return 0;
}

int initImageAlgo(AlgoProcessData* data) {
    // An existing instance is kept, which is how a video sequence carries its state from one
    // request to the next.
    if (gStarModeLib == nullptr || gStarModeLib->instance != nullptr) return 0;
    DIZ_LOGI(ALGO_STAR_MODE, "initImageAlgo start get_version\n");
    const char* version = gStarModeLib->api.version != nullptr ? gStarModeLib->api.version() : nullptr;
    DIZ_LOGI(ALGO_STAR_MODE, "initImageAlgo get version %s\n", version != nullptr ? version : "");
    StarModeInit init{};
    // Only video passes a size and Bayer code at creation; otherwise the record stays zero. The
    // code is read from the metadata here because the global is set later, in process.
    if (data != nullptr && videoMode(int(data->capMode))) {
        DizBufferDesc desc;
        desc.reset();
        camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc, stepinput::oneEmptyEntry());
        init.videoFlag = 1;
        init.rawImageType = getRawImageType(data, data->logicMeta[0]);
        init.width = int32_t(desc.width);
        init.height = int32_t(desc.height);
    }
    gStarModeLib->instance = gStarModeLib->api.create != nullptr ? gStarModeLib->api.create(&init) : nullptr;
    if (gStarModeLib->instance == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "initImageAlgo get algohandle fail\n");
        return -1;
    }
    return 0;
}

int uninitImageAlgo() {
    destroyInstance();
    return 0;
}

int process(AlgoProcessData* data, std::vector<DizBufferPlanes>& frames) {
    if (data == nullptr || frames.empty() || gStarModeLib == nullptr) return -1;
    // Must precede fillImage, which uses the orientation and Bayer codes set here.
    prepareInputParametersInfo(data);
    DizBufferPlanes& f0 = frames[0];
    gWidth = int32_t(f0.width);
    gHeight = int32_t(f0.height);
    DIZ_LOGI(ALGO_STAR_MODE, "width %d height %d", gWidth, gHeight);
    // Static and so cleared on each run; imageNum has to restart at 0 because the loop below uses
    // it as the write index.
    static inputImage input;
    std::memset(&input, 0, sizeof(input));
    const int count = std::min<int>(int(frames.size()), kStarModeMaxImages);
    for (int i = 0; i < count; ++i)
        fillImage(input.images[input.imageNum++], gOrientation, int32_t(frames[i].planes[0].rowStride),
                  static_cast<uint8_t*>(frames[i].planes[0].data));
    DIZ_LOGI(ALGO_STAR_MODE, "param->frameNum %d inputImage.imageNum %d", data->frameNum, input.imageNum);
    // The scan-line count is the plane's scanline here (colStride holds the pixel step).
    DIZ_LOGI(ALGO_STAR_MODE, "rowStride %d colStride %d", int(f0.planes[0].rowStride), int(f0.planes[0].scanline));
    // Computed in 64 bits: stride 8000 with 3000 lines is 24000000 bytes, while 65536 by 32768 is
    // 2147483648, one past INT32_MAX, and is refused.
    const int64_t size = int64_t(f0.planes[0].rowStride) * int64_t(f0.planes[0].scanline);
    uint8_t* block = size >= 1 && size <= INT32_MAX
                         ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size_t(size), dizBaseName(__FILE__), __LINE__))
                         : nullptr;
    if (block == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "data is NULL!");
        return -1;
    }
    // The library writes to a separate block because frame 0's plane is one of its inputs. The
    // plane is overwritten only after status 0, so a failed run leaves the captured frame in
    // place.
    StarModeImage output;
    fillImage(output, 0, int32_t(f0.planes[0].rowStride), block);
    const StarModeApi& api = gStarModeLib->api;
    void* instance = gStarModeLib->instance;
    // Stands as the result when the table lacks the entry needed.
    int status = -1;
    if (videoMode(int(data->capMode))) {
        StarModeRect rect{0, 0, gWidth, gHeight};
        // The single-call entry is preferred; without it the images are added first and processed
        // by a second call, whose status alone counts.
        if (api.processVideoOnce != nullptr) {
            status = api.processVideoOnce(instance, &input, &output, &rect);
        } else {
            // A table without the entry adds nothing: logged as -1.
            const int added = api.addImages != nullptr ? api.addImages(instance, &input) : -1;
            DIZ_LOGI(ALGO_STAR_MODE, "add_image_videoMode, ret: %d", added);
            if (api.processVideo != nullptr) status = api.processVideo(instance, &output, &rect);
        }
    } else {
        // The library's rectangle, whatever the image size.
        StarModeRect rect{0, 0, 4000, 3000};
        if (api.process != nullptr) status = api.process(instance, &input, &output, &rect);
    }
    if (status == 0) {
        DIZ_LOGI(ALGO_STAR_MODE, "successfully runned, copy output");
        std::memcpy(f0.planes[0].data, block, size_t(size));
    } else {
        DIZ_LOGE(ALGO_STAR_MODE, "Not successfully runned ! copy input to output, ret: %d\n", status);
    }
    DIZMemTrace::Native::free(block, dizBaseName(__FILE__), __LINE__);
    return status;
}

int starModeProcess(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "input params error");
        return -1;
    }
    AutoTimeCalculater timer("starModeProcess", 0, 0);
    DIZ_LOGI(ALGO_STAR_MODE, "starModeProcess E");
    // Read once, since it governs both the output settings here and the hand-over at the end. Both
    // happen even when the run itself is refused, so the next step still gets one frame.
    const bool toRaw2Yuv = isAlgoEnabled(data, DIZ_ALGO_RAW2YUV);
    if (toRaw2Yuv) {
        const bool tenBits = data->pParamsHolder != nullptr && data->pParamsHolder->get<bool>("10bits_enable", false);
        if (data->pParamsHolder != nullptr) {
            data->pParamsHolder->setValue("ipe_output_buffer_format", tenBits ? "2141391882" : "17");
            data->pParamsHolder->setValue("ipe_crop", "1");
        }
    }
    // A negative frame count becomes 0; converted unchanged to size_t it would ask for an enormous
    // vector.
    const int count = std::max(0, std::min<int>(data->frameNum, AlgoProcessData::kMaxBuffers));
    std::vector<DizBufferPlanes> frames(static_cast<size_t>(count));
    // Kept per slot because a failed lock does not stop the loop, and only the locked buffers may
    // be unlocked at the end.
    std::vector<bool> locked(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        frames[i].reset();
        locked[i] = camDizBufferLockPlanes(data->dizInputBuff[i].imageBuffer, frames[i], 51, -1,
                                           stepinput::oneEmptyEntry()) == 0;
    }
    // With no frames there is no frames[0] to read.
    const uint32_t format0 = count > 0 ? uint32_t(frames[0].format) : 0;
    DIZ_LOGW(ALGO_STAR_MODE, "param->frameNum %d bufferPlaness[0].format 0x%x", data->frameNum, format0);
    const int mode = int(data->capMode);
    int status = 0;
    // A burst past the input list's 20 images is refused like any bad input.
    if (data->frameNum < 1 || data->frameNum > kStarModeMaxImages || (mode == 17 && data->frameNum < kStarModeMinFrames) ||
        format0 != kRaw16) {
        DIZ_LOGE(ALGO_STAR_MODE, "inputRawNum:%d, p_buffer:%p format:%d input params error! just Ignore it.",
                 data->frameNum, static_cast<void*>(data), int(format0));
        status = -1;
    } else if (gStarModeLib != nullptr) {
        const int frameFlag = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("frame_flag", 0) : 0;
        DIZ_LOGI(ALGO_STAR_MODE, "starModeProcess, frameFlag: %d", frameFlag);
        // Flag 0, also the default when none is set, opens a new video sequence, so an instance
        // left from an earlier one is dropped and initImageAlgo makes a fresh one. Later requests
        // reuse it.
        if (frameFlag == 0 && videoMode(mode)) destroyInstance();
        if (initImageAlgo(data) != 0) {
            DIZ_LOGE(ALGO_STAR_MODE, "starModeProcess initImageAlgo fail");
            status = -1;
        } else {
            status = framesAgree(frames) ? process(data, frames) : -1;
            if (status != 0) DIZ_LOGE(ALGO_STAR_MODE, "starModeProcess fail");
            // The last video request and each mode 17 run give up the instance, and report 0
            // whatever the library returned. A failure in the middle of a video keeps its status
            // and the instance.
            if (frameFlag == -1 || mode == 17) {
                destroyInstance();
                status = 0;
            }
        }
    }
    for (int i = 0; i < count; ++i)
        if (locked[i]) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer, 0, stepinput::oneEmptyEntry());
    // Follows the unlock loop because it releases the input buffers from slot 1 upwards.
    if (toRaw2Yuv) handToRaw2Yuv(data);
    DIZ_LOGI(ALGO_STAR_MODE, "starModeProcess X, ret: %d", status);
    return status;
}

}  // namespace android
