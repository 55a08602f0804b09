// Automatic correction, generation 2: registration of the libraries, get-info, the dispatch
// between the two paths and the normal path.
#include "pfv2/VimoPfV2.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZSaturate.h"
#include "facewhiten/TzFaceLibrary.h"
#include "glue/DIZGlueObjects.h"
#include "hybridraw/HybridRawMeta.h"
#include "pfv2/PfV2Common.h"
#include "dizcommon/DIZFaceCount.h"

namespace android {

// The single context of generation 2, null while unregistered. perfectlyClearRegisterV2 allocates
// it, and perfectlyClearUnregisterV2 or a failed registration frees it. The helpers here that read
// it directly, such as fillGeometry and runPerfectColor, rely on the process functions having
// checked it.
PfV2Context* gCamPf = nullptr;

namespace pfv2 {

namespace {

constexpr const char* kPerfectColor = "/odm/lib64/libPerfectColor.so";
constexpr const char* kFaceBeauty = "/odm/lib64/libFaceBeautyPICap.so";
constexpr const char* kSegLibrary = "/odm/lib64/libIxoSegBaseSdk.so";
constexpr const char* kLutFolder = "/odm/etc/camera/pf/PerfectColorSet";
constexpr const char* kModelFile = "/odm/etc/camera/ixosegbase/model.data";
constexpr const char* kModelFolder = "/odm/etc/camera/ixosegbase";

// Read from the property at registration only, so a change takes effect at the next one.
int gDump = 0;
// Set only after the segmentation handle was created, so that teardown releases it exactly when
// there is something to release.
bool gSegHandleMade = false;
// Both times are in milliseconds, unlike generation 1, which keeps its last time in microseconds.
int32_t gEstimate = 500;
int64_t gLastMs = 500;

void setText(char (&dst)[200], const char* text) { std::snprintf(dst, sizeof(dst), "%s", text); }

// Has to run while the segmentation library is still open, since release is a function inside it.
// A failing release is only logged; the handle is dropped regardless, so it is not tried twice.
void releaseSegHandle(PfV2Context* c) {
    if (!gSegHandleMade) return;
    if (c != nullptr && c->seg.release != nullptr) {
        const int rc = c->seg.release(c->segHandle);
        if (rc != 0) DIZ_LOGE(ALGO_PF, "ixo release handle failed! rc: %d", rc);
        c->segHandle = nullptr;
    }
    gSegHandleMade = false;
}

// Unloads the adapter's library before deleting the adapter, because the unload call needs the
// live object. Null is accepted, which lets teardown run from any stage of registration.
void dropAdapter(DIZAlgoBase*& adapter) {
    if (adapter == nullptr) return;
    adapter->unLoadAlgoApi();
    glue::deleteTracked(adapter, __FILE__, __LINE__);
}

// A derived pointer can't bind to dropAdapter's base pointer reference, so a base copy is passed
// and the real member is cleared afterwards.
template <typename T>
void dropAdapterOf(T*& adapter) {
    DIZAlgoBase* base = adapter;
    dropAdapter(base);
    adapter = nullptr;
}

// Releases the raw block without running destructors, so whatever the context owns has to be
// released before this.
void freeContext() {
    DIZMemTrace::Native::free(gCamPf, dizBaseName(__FILE__), __LINE__);
    gCamPf = nullptr;
}

// Undoes a registration from whatever point it reached. This works because the context is zeroed
// at allocation: a member still null was never acquired and is skipped. The segmentation handle
// goes first, while its library is open.
int failRegister() {
    PfV2Context* c = gCamPf;
    releaseSegHandle(c);
    if (c != nullptr) {
        if (c->segLibrary != nullptr) dizfs::dlclose(c->segLibrary);
        dropAdapterOf(c->faceBeauty);
        dropAdapterOf(c->perfectColor);
        freeContext();
    }
    return -1;
}

// The three version words, or false when the key does not hold exactly three.
bool segVersion(int32_t out[3]) {
    const void* v = nullptr;
    size_t count = 0;
    // The count has to match exactly, as three words are then copied without further checks. On
    // false, out is left unwritten.
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.ixosegbase", &v, &count, "") != 0 || count != 3 ||
        v == nullptr)
        return false;
    std::memcpy(out, v, 3 * sizeof(int32_t));
    return true;
}

// Loads segmentation and face beauty for the portrait path. It returns -1 without cleaning up;
// perfectlyClearRegisterV2 then calls failRegister, which releases whatever was stored in c so
// far. Members are therefore filled as soon as each step succeeds.
int registerPortrait(PfV2Context& c) {
    int32_t version[3];
    if (!segVersion(version)) {
        DIZ_LOGE(ALGO_PF, "get %s failed", "com.tavro.diz.params.ixosegbase");
        return -1;
    }
    DIZ_LOGI(ALGO_PF, "version major :%d, versin minor: %d, version patch : %d", version[0], version[1], version[2]);
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives to the
    // next registration. RTLD_LAZY puts off binding functions until their first call.
    c.segLibrary = dizfs::dlopen(kSegLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (c.segLibrary == nullptr) {
        DIZ_LOGE(ALGO_PF, "load IxoSegBase failed! reason = %s", dlerror());
        return -1;
    }
    c.getFunctions = dizfs::dlsym(c.segLibrary, "_ixo_segbase_sdk_get_funcstions");
    if (c.getFunctions == nullptr) {
        DIZ_LOGE(ALGO_PF, "ixo_segbase_sdk_get_funcstions not found!");
        return -1;
    }
    using GetFunctions = int (*)(void*, int32_t, int32_t, int32_t, int32_t);
    GetFunctions get = nullptr;
    // Byte copy for the same reason as in pfRegister_V1: a data pointer is not portably castable
    // to a function pointer.
    std::memcpy(&get, &c.getFunctions, sizeof(get));
    // Passes the table's size and the configured version so the library can fill c.seg. create and
    // segment are required here; setLogLevel and release may be null and are tested before use. A
    // table lacking a required entry is logged as -1 even when the call itself returned 0.
    int rc = get(&c.seg, int(sizeof(c.seg)), version[0], version[1], version[2]);
    if (rc != 0 || c.seg.create == nullptr || c.seg.segment == nullptr) {
        DIZ_LOGE(ALGO_PF, "ixoGetFunctions failed! rc: %d", rc != 0 ? rc : -1);
        return -1;
    }
    if (c.seg.setLogLevel != nullptr) c.seg.setLogLevel(gDump != 0 ? 4 : 2);
    c.segConfig.modelPath = kModelFile;
    c.segConfig.cacheDir = kModelFolder;
    rc = c.seg.create(&c.segConfig, &c.segHandle);
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "ixoGetFunctions failed! rc: %d", rc);
        return -1;
    }
    // Set after create has succeeded and before face beauty is loaded, so a failure in the steps
    // below still releases the handle.
    gSegHandleMade = true;
    c.faceBeauty = glue::newTracked<VimoFaceBeautyV2>(__FILE__, __LINE__);
    if (c.faceBeauty == nullptr) return -1;
    rc = c.faceBeauty->loadAlgoAPI(kFaceBeauty, "VimoFaceBeautyV2");
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "VimoFaceBeautyV2 loadAlgoAPI failed! rc: %d", rc);
        return -1;
    }
    return 0;
}

}  // namespace

int dumpOn() { return gDump; }

void recordTime(int64_t ms) { gLastMs = ms; }

// Writes left, top, width and height per face, converted to int32_t, and returns how many rows
// were filled. The count is limited for kMaxFaces, the size of out; rows beyond it are not
// written.
int faceList(const PlatformFaceROIInfo& record, int32_t out[kMaxFaces][4]) {
    const int count = dizcommon::heldFaceCount(record.ROICount, kMaxFaces);
    for (int i = 0; i < count; ++i) {
        const FaceROIData& f = record.faces[i];
        out[i][0] = int32_t(f.left);
        out[i][1] = int32_t(f.top);
        out[i][2] = int32_t(f.width);
        out[i][3] = int32_t(f.height);
    }
    return count;
}

// Pipelines outside 0..2 get 1.0, the same slope registration uses when the configuration is
// absent.
float slopeFor(const PfV2Context& c, int32_t masterPipeline) {
    return masterPipeline >= 0 && masterPipeline < 3 ? c.skinSoftenLevelSlope[masterPipeline] : 1.0f;
}

void reset() {
    // Has to come before the flags are cleared: unregistering looks at gSegHandleMade, and a false
    // there would skip the release.
    if (gCamPf != nullptr) perfectlyClearUnregisterV2(nullptr);
    gSegHandleMade = false;
    gDump = 0;
    gEstimate = 500;
    gLastMs = 500;
}

// Works on the first input buffer. After false nothing is locked, so unlockImage must not follow;
// after true it has to be called once on every way out.
bool lockImage(AlgoProcessData* data, DizBufferPlanes& planes) {
    planes.reset();
    void* buffer = data->dizInputBuff[0].imageBuffer;
    return buffer != nullptr && camDizBufferLockPlanes(buffer, planes, 51, -1, stepinput::oneEmptyEntry()) == 0;
}

void unlockImage(AlgoProcessData* data) {
    camDizBufferUnlock(data->dizInputBuff[0].imageBuffer, 0, stepinput::oneEmptyEntry());
}

bool supportedFormat(uint32_t format) { return format == 17 || format == 35 || isWide(format); }

// The codes that make pfNormalProcess ask for pixel format 10 instead of 8.
bool isWide(uint32_t format) { return format == 54 || format == 0x7FA30C0A; }

void dumpPlanes(AlgoProcessData* data, DizBufferPlanes& planes, const char* name) {
    if (gDump != 0) DIZDump::dumpImage(&planes, data->frameIndex, data->frameIndex, name, "");
}

// Needs a registered context and locked planes; stride and scanline are those of plane 0.
void fillGeometry(PerfectColorInit& r, const DizBufferPlanes& planes) {
    r.lutFolder = gCamPf->lutFolder;
    r.width = int32_t(planes.width);
    r.height = int32_t(planes.height);
    r.stride = int32_t(planes.planes[0].rowStride);
    r.scanline = int32_t(planes.planes[0].scanline);
}

// Init, optional LUT parameters, then grading, in that order. Failure at either end is reported as
// -1 with the library's own code only in the log. The record is handed to both init and
// processing, so it has to stay alive across the call.
int runPerfectColor(AlgoProcessData* data, DizBufferPlanes& planes, PerfectColorInit& record, bool lutStep) {
    VimoPerfectColorV2* pc = gCamPf->perfectColor;
    int rc = pc->initAlgo(&record, 1);
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "VimoPerfectColorV2 initAlgo failed! rc: %d", rc);
        return -1;
    }
    if (lutStep) {
        PerfectColorLutParams lut = lutParams(data);
        pc->setParameters(&lut, 1);
    }
    DIZAlgoBase::IMAGE_ORIENTATION orientation = 0;
    pc->getOrientation(data, orientation);
    DIZAlgoBase::Image image;
    pc->prepareImage(&planes, &image, 0);
    rc = pc->singleProcessImage(&image, &record, nullptr);
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "VimoPerfectColorV2 process failed! rc: %d", rc);
        return -1;
    }
    return 0;
}

// A missing tag is not an error: colour temperature and lux fall back to 0 and grading goes on.
PerfectColorLutParams lutParams(AlgoProcessData* data) {
    PerfectColorLutParams p;
    camera_metadata* meta = tzface::requestMeta(data);
    using hybridraw::firstValue;
    using hybridraw::vendorTag;
    if (!firstValue(vendorTag(data, meta, "com.tavro.pf.colortemperature"), &p.colorTemperature)) {
        DIZ_LOGI(ALGO_PF, "get meta data com.tavro.pf.colortemperature is null");
        p.colorTemperature = 0;
    }
    float lux = 0.0f;
    // The raw HDR lux index is preferred, and the AEC tag is asked only when it is missing. Both
    // are rounded the same way, so the source does not alter the scale.
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.luxindex"), &lux)) {
        p.luxIndex = roundedLux(lux);
    } else {
        DIZ_LOGI(ALGO_PF, "get meta data com.tavro.rawhdr.isp.luxindex is NULL");
        if (firstValue(vendorTag(data, meta, "com.qti.chi.statsaec.AecLux"), &lux)) {
            p.luxIndex = roundedLux(lux);
        } else {
            DIZ_LOGI(ALGO_PF, "get meta data com.qti.chi.statsaec.AecLux is NULL");
            p.luxIndex = 0;
        }
    }
    const AiSceneOut& scene = data->processDataResult.asdPipelineResult.sceneOut;
    p.confidence = scene.clsOut[0].precision;
    DIZ_LOGI(ALGO_LAO, "pi_enable: %d, aiScene: %d, confidence: %f, luxIndex: %d, cct: %d", 0, scene.outScene,
             double(p.confidence), p.luxIndex, p.colorTemperature);
    return p;
}

// The sum is done in double so that adding 0.5 does not lose bits of a large float. 312.5 becomes
// 313. As trunc cuts towards zero, negative values are not rounded to nearest: -2.7 becomes -2.
int32_t roundedLux(float lux) {
    return dizcommon::saturatedInt32(std::trunc(double(lux) + 0.5));
}

// Counts as off when the request has no parameter holder or the key is not set.
int piEnable(AlgoProcessData* data) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("pi_enable", 0) : 0;
}

}  // namespace pfv2

using namespace pfv2;

int perfectlyClearRegisterV2(AlgoProcessData* data) {
    DIZTraceScope trace("pfRegisterV2");
    DIZ_LOGI(ALGO_PF, "pfRegister E param: %p", static_cast<void*>(data));
    // A second registration first tears down the earlier one; otherwise its libraries and context
    // would be lost when gCamPf is overwritten.
    if (gCamPf != nullptr) perfectlyClearUnregisterV2(data);
    AutoMemCalculator meter("pfV2");
    gDump = g_PropEnableFlag ? stepinput::propertyInt("persist.camera.debug.pf.dump", 0) : 0;
    gCamPf = static_cast<PfV2Context*>(
        DIZMemTrace::Native::malloc(sizeof(PfV2Context), dizBaseName(__FILE__), __LINE__));
    if (gCamPf == nullptr) {
        DIZ_LOGE(ALGO_PF, "malloc fail!");
        return -1;
    }
    // Teardown depends on this: pointers not yet set read as null, and isSuppotPortrait stays 0
    // when its configuration is absent.
    std::memset(static_cast<void*>(gCamPf), 0, sizeof(PfV2Context));
    PfV2Context& c = *gCamPf;

    const void* v = nullptr;
    size_t count = 0;
    // The key has to hold exactly nine words, of which only the last is used. With another count
    // the portrait path stays off.
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.pf.preview", &v, &count, "") == 0 && count == 9 &&
        v != nullptr)
        std::memcpy(&c.isSuppotPortrait, static_cast<const int32_t*>(v) + 8, sizeof(int32_t));
    // Cleared so that a failed second query can't be judged by the first one's pointer and count.
    v = nullptr;
    count = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.params.pf", &v, &count, "") == 0 && count == 3 && v != nullptr)
        std::memcpy(c.skinSoftenLevelSlope, v, sizeof(c.skinSoftenLevelSlope));
    else
        c.skinSoftenLevelSlope[0] = c.skinSoftenLevelSlope[1] = c.skinSoftenLevelSlope[2] = 1.0f;
    DIZ_LOGI(ALGO_PF, "isSuppotPortrait is %d, skinSoftenLevelSlope is %f, %f, %f", c.isSuppotPortrait,
             double(c.skinSoftenLevelSlope[0]), double(c.skinSoftenLevelSlope[1]), double(c.skinSoftenLevelSlope[2]));

    c.perfectColor = glue::newTracked<VimoPerfectColorV2>(__FILE__, __LINE__);
    if (c.perfectColor == nullptr) return failRegister();
    const int rc = c.perfectColor->loadAlgoAPI(kPerfectColor, "VimoPerfectColorV2");
    if (rc != 0) {
        DIZ_LOGE(ALGO_PF, "VimoPerfectColorV2 loadAlgoAPI failed! rc: %d", rc);
        return failRegister();
    }
    char normal[420];
    std::snprintf(normal, sizeof(normal), "%s/%s", kLutFolder, "normal");
    struct stat st {};
    // Chosen once per registration by whether the folder exists; pfNormalProcess uses the name
    // when pi_enable is on.
    if (dizfs::stat(normal, &st) == 0 && S_ISDIR(st.st_mode)) {
        setText(c.normalSet, "normal");
        DIZ_LOGI(ALGO_PF, "VimoPerfectColorV2 use normal path");
    } else {
        setText(c.normalSet, "default");
        DIZ_LOGI(ALGO_PF, "VimoPerfectColorV2 use default path");
    }
    setText(c.portraitSet, "portrait");
    setText(c.lutFolder, kLutFolder);
    setText(c.colorMapSet, "colormap");
    // The portrait libraries are loaded only when the configuration allows that path. Otherwise
    // their members stay null and teardown skips them.
    if (c.isSuppotPortrait != 0 && registerPortrait(c) != 0) return failRegister();
    DIZ_LOGI(ALGO_PF, "pfRegister X");
    return 0;
}

int perfectlyClearUnregisterV2(AlgoProcessData* data) {
    DIZTraceScope trace("pfUnregisterV2");
    DIZ_LOGI(ALGO_PF, "pfUnregister E param: %p", static_cast<void*>(data));
    // Done before the null check and before the library is closed; with no context it still clears
    // the flag.
    releaseSegHandle(gCamPf);
    if (gCamPf == nullptr) {
        DIZ_LOGI(ALGO_PF, "gCamPf is NULL pfUnregister X");
        return -1;
    }
    PfV2Context& c = *gCamPf;
    if (c.segLibrary != nullptr) dizfs::dlclose(c.segLibrary);
    // Uninitialises face beauty only when fbFormat is nonzero, and before its adapter is unloaded
    // and deleted.
    if (c.faceBeauty != nullptr && c.fbFormat != 0) c.faceBeauty->uninitAlog(nullptr);
    dropAdapterOf(c.faceBeauty);
    dropAdapterOf(c.perfectColor);
    // Last, because c refers into this block and the steps above still read it.
    freeContext();
    DIZ_LOGI(ALGO_PF, "pfUnregister X");
    return 0;
}

int perfectlyClearCancelV2(AlgoProcessData*) { return 0; }

int perfectlyClearGetInfoFuncV2(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Halves the distance to the last measured run at each call: 500 with a last run of 100 ms
    // gives 300. No division by 1000 is needed, as gLastMs is already in milliseconds.
    gEstimate = int32_t((int64_t(gEstimate) + gLastMs) / 2);
    info->processTimeEstimate = gEstimate;
    const int64_t pixels = int64_t(info->width) * info->height;
    // Same formula as generation 1; for images above 16777215 pixels the field is left as the
    // caller set it.
    if (pixels <= 16777215) info->runTimeMemSize = int32_t(((pixels * 13) >> 20) + 40);
    return 0;
}

int perfectlyClearProcessV2(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_PF, "pfProcess E");
    // Bypass returns -1 with the image untouched and records no time, so the estimate is not
    // pulled down by skipped requests.
    if (g_PropEnableFlag && stepinput::propertyInt("persist.camera.pf.bypass", 0) != 0) {
        DIZ_LOGI(ALGO_PF, "Debug process bypass !");
        return -1;
    }
    AutoTimeCalculater timing("pfProcessV2", 20, 0);
    if (data == nullptr || gCamPf == nullptr) {
        DIZ_LOGE(ALGO_PF, "gCamPf: %p param: %p, return", static_cast<void*>(gCamPf), static_cast<void*>(data));
        return -1;
    }
    const AiSceneOut& scene = data->processDataResult.asdPipelineResult.sceneOut;
    // These three AI scenes are the portrait candidates; the scene alone is not enough, as the
    // dispatch below shows.
    const bool portrait = scene.outScene == 10 || scene.outScene == 16 || scene.outScene == 17;
    DIZ_LOGI(ALGO_LAO, "outScene: %d, aiScene: %d, isPortrait: %d, isSuppotPortrait: %d", scene.outScene,
             scene.clsOut[0].cls, portrait ? 1 : 0, gCamPf->isSuppotPortrait);
    DIZTraceScope trace("pfProcess_V2");
    // The portrait path needs the scene, the configuration read at registration and pi_enable on
    // this request. If one is missing, the image goes through the normal path. isSuppotPortrait
    // being set also means registerPortrait succeeded, as registration fails otherwise.
    const int rc = portrait && gCamPf->isSuppotPortrait != 0 && piEnable(data) != 0 ? pfPortraitProcess(data)
                                                                                     : pfNormalProcess(data);
    // Recorded whatever rc is, so failed runs count in the estimate too.
    recordTime(timing.getAlgoProcTime());
    DIZ_LOGI(ALGO_PF, "pfProcess end! rc: %d", rc);
    return rc;
}

int pfNormalProcess(AlgoProcessData* data) {
    if (data == nullptr || gCamPf == nullptr) return -1;
    DizBufferPlanes planes;
    if (!lockImage(data, planes)) {
        DIZ_LOGE(ALGO_PF, "lock input buffer failed");
        return -1;
    }
    DIZ_LOGI(ALGO_PF, "format is 0x%x", planes.format);
    int result = 0;
    // An unsupported format yields 22 rather than -1, so callers can tell it from a processing
    // failure. It skips grading but still passes the unlock below.
    if (!supportedFormat(planes.format)) {
        DIZ_LOGE(ALGO_PF, "format not support");
        result = 22;
    } else {
        dumpPlanes(data, planes, "pfInput");
        const int pi = piEnable(data);
        const int32_t outScene = data->processDataResult.asdPipelineResult.sceneOut.outScene;
        PerfectColorInit record;
        // Scene numbers from 35 upward are replaced by 0 before they reach the library.
        record.scene = outScene < 35 ? outScene : 0;
        record.pixelFormat = isWide(planes.format) ? 10 : 8;
        record.mode = 1;
        // pi_enable decides two things together: on, it uses the set chosen at registration and no
        // LUT parameters; off, it uses the colormap set, for which runPerfectColor also sends lux,
        // colour temperature and confidence.
        record.lutSet = pi != 0 ? gCamPf->normalSet : gCamPf->colorMapSet;
        fillGeometry(record, planes);
        result = runPerfectColor(data, planes, record, pi == 0);
        if (result == 0) dumpPlanes(data, planes, "pfOutput");
    }
    // Every path after a successful lock comes through here, so failures need no cleanup of their
    // own. This is also where the initAlgo call made in runPerfectColor is undone.
    unlockImage(data);
    gCamPf->perfectColor->uninitAlog(nullptr);
    return result;
}

}  // namespace android
