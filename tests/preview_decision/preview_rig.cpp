/*
 * Drives one preview decision object with prebuilt metadata, so that repeated frames can be timed
 * or their allocations counted. The constructor resets the process-wide decision, tuning, property
 * and platform state, then creates and initialises the decision and builds two metadata blocks;
 * each frame call hands one block to the decision and reuses the same result record. The
 * destructor puts the shared state back, so two rigs alive together would disturb each other.
 * Beside the rig stand a log hook that counts error lines in file-level globals and a table that
 * predicts the allocations caused by holder keys.
 */
#include "preview_rig.h"

#include <android/log.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <system/camera_metadata.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DizPreviewDecisionMTK.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"
#include "preview_frames.h"

// The position of a row matters: the scene masks below use it as a bit number, so a row inserted
// in the middle shifts their meaning.
const PreviewRigScene kPreviewRigScenes[] = {
    {"rear_normal/full", "common", 0, true, false},     {"rear_normal/sparse", "common", 0, false, false},
    {"night/full", "night", 0, true, false},            {"night/sparse", "night", 0, false, false},
    {"bokeh/full", "portrait", 0, true, false},         {"bokeh/sparse", "portrait", 0, false, false},
    {"front_turbo_raw/full", "portrait", 1, true, false}, {"front_turbo_raw/sparse", "portrait", 1, false, false},
    {"rear_normal/sensor_switch", "common", 0, true, true},
};
const int kPreviewRigSceneCount = static_cast<int>(sizeof kPreviewRigScenes / sizeof kPreviewRigScenes[0]);

namespace {

// Bit n stands for row n of the scene table. 0x1FF covers the nine rows, rear normal is rows 0, 1
// and 8, front turbo raw is rows 6 and 7.
enum Scenes : unsigned {
    kAll = 0x1FF,
    kRearNormal = 1u << 0 | 1u << 1 | 1u << 8,
    kFrontTurboRaw = 1u << 6 | 1u << 7,
};

struct KeyUse {
    const char* key;
    int copies;  // 1 for set/setValue, 2 for get
    unsigned scenes;
};

// A key may stand in several rows and their copies add up: for scene 6 "is_remap_low_light" costs
// 1 + 2 = 3.
const KeyUse kKeyUses[] = {
    // The tuning dispatch's parameters, every frame.
    {"is_support_2dol", 1, kAll},
    {"is_remap_low_light", 1, kAll},
    {"remap_low_light_th", 1, kAll},
    {"is_support_hybridraw", 1, kAll},
    // The flow.
    {"is_diz_parallel_mode", 2, kAll},
    {"algo_visualization_enable", 2, kAll},
    // The rear single decision and its AI-scene state.
    {"ai_high_pixel_enable", 2, kRearNormal},
    {"asd_motion_state", 2, kRearNormal},
    {"ais_dct_ainr_support", 2, kRearNormal},
    {"runtime_memory_size", 2, kRearNormal},
    {"asd_moving_object", 2, kRearNormal},
    // The turbo-raw decision and its capture remap.
    {"is_remap_low_light", 2, kFrontTurboRaw},
    {"remap_low_light_th", 2, kFrontTurboRaw},
    {"asd_moving_object", 2, kFrontTurboRaw},
};

}  // namespace

long previewRigKeyAllocations(int scene) {
    // An empty string's capacity is the size of the inline buffer, which differs between standard
    // libraries. With 15 characters "is_support_2dol" still fits and costs nothing, while
    // "is_remap_low_light" with 18 does not.
    const size_t inline_ = std::string().capacity();
    long n = 0;
    for (const KeyUse& u : kKeyUses)
        if ((u.scenes >> scene & 1u) != 0 && std::strlen(u.key) > inline_) n += u.copies;
    return n;
}

PreviewRig::PreviewRig(const PreviewRigScene& scene, const std::string& tuningFile, int debugMode,
                       bool secondPlatform)
    : mCaptureMode(scene.captureMode), mSwitch(scene.sensorSwitch) {
    // What an earlier rig or test left must go before the tuning file is loaded, or the load would
    // be wiped with it.
    resetDizPreviewStatics();
    resetDizMtkStatics();
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::resetZoomValues();
    if (!tuningFile.empty()) DIZJsonParser::loadJsonFile(tuningFile.c_str());
    dizandroid::clearProperties();
    g_PropEnableFlag = debugMode != 0;
    if (debugMode != 0) dizandroid::setProperty("persist.vendor.camera.debugPreviewDecisionMode", std::to_string(debugMode));
    android::setPlatform(secondPlatform ? 2 : 1);
    registerPreviewTags();

    const int mode = android::getDIZCapMode(scene.captureMode, scene.cameraId);
    if (secondPlatform) {
        mDecision = std::make_unique<DizPreviewDecisionMTK>();
    } else {
        mDecision = std::make_unique<DizPreviewDecision>();
    }
    mRequest = std::make_unique<android::AlgoProcessData>();
    for (int a = 0; a < DIZ_ALGO_MAX; ++a) mRequest->enabledAlgoList.push_back(static_cast<AlgoType>(a));
    // This holder belongs to the request given to init; the frames use the separate mHolder
    // member.
    auto* holder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(holder, sizeof(*holder), __FILE__, __LINE__));
    mRequest->pParamsHolder = holder;
    mRequest->cameraId = scene.cameraId;
    std::map<std::string, unsigned> tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    mDecision->init(mRequest.get(), static_cast<android::DIZCapMode>(mode), tags);

    FrameMeta meta = scene.full ? fullFrame() : defaultScene();
    // The host sends the scene detection's text with every frame.
    if (!scene.full)
        meta.text("com.tavro.diz.result.data",
                  "ASD_scene_icon;1;0;ASD_hdr_scope;1;0;ASD_hdr_scene;1;0;ASD_capture_scene;1;0;star_video_enable;1;0;");
    if (secondPlatform) {
        meta.i32("com.tavro.control.bv", {45})
            .i32("com.tavro.control.dr.oeratio", {900})
            .i32("com.tavro.control.dr.b2d", {3000})
            .i32("com.tavro.aishutter.enable", {1})
            .i32("com.mediatek.3afeature.aishutISO", {1200})
            .i32("com.mediatek.3afeature.aeCaptureSelectionShutter", {10})
            .i32("com.mediatek.3afeature.aishutExistMotion", {0});
    }
    // Built before the sensor name changes, so the two blocks differ in that entry alone. The
    // destructor frees both.
    mMeta[0] = meta.build();
    meta.text("com.tavro.SensorName", "OV64B");
    mMeta[1] = meta.build();
    mInput.mZoomRatio = 1.0f;
    mInput.mCameraId = scene.cameraId;
    // The pointer goes into the rig's own string, which lives as long as the input record does.
    mInput.mCaptureMode = mCaptureMode.c_str();
    mInput.mParamsHolder = &mHolder;
    mResult.mCameraId = scene.cameraId;
}

PreviewRig::~PreviewRig() {
    // The decision goes first, while the request, the metadata and the shared state it worked with
    // still exist.
    mDecision.reset();
    for (camera_metadata* m : mMeta) free_camera_metadata(m);
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    DIZJsonParser::clearJsonValues();
    resetDizPreviewStatics();
    resetDizMtkStatics();
    android::setPlatform(1);
}

int PreviewRig::frame() {
    // A switching scene alternates blocks 0, 1, 0, 1, so the sensor name changes on each frame
    // after the first.
    const camera_metadata* meta = mMeta[mSwitch ? (mFrames & 1) : 0];
    ++mFrames;
    return mDecision->handlerPreviewMetaArrived(mResult, meta, mInput);
}

int PreviewRig::frame(const camera_metadata* meta) { return mDecision->handlerPreviewMetaArrived(mResult, meta, mInput); }

namespace {
std::atomic<long> gErrorLines{0};
const char* const* gNotCounted = nullptr;
char gFirstLine[256];
// The text of a library line after its "func()  " prefix; the whole line when it has none.
const char* lineBody(const char* message) {
    // Looks for "()" followed by two spaces: "run()  failed" gives "failed". A ")" without that
    // pattern is passed over.
    for (const char* p = std::strchr(message, ')'); p != nullptr; p = std::strchr(p + 1, ')'))
        if (p > message && p[-1] == '(' && p[1] == ' ' && p[2] == ' ') return p + 3;
    return message;
}
bool startsWith(const char* text, const char* prefix) {
    while (*prefix != '\0' && *text == *prefix) ++text, ++prefix;
    return *prefix == '\0';
}
void countErrorLine(const struct __android_logger_data* data, const char* message) {
    if (data->priority < ANDROID_LOG_ERROR) return;
    if (message != nullptr && gNotCounted != nullptr && *gNotCounted != nullptr) {
        const char* body = lineBody(message);
        for (const char* const* p = gNotCounted; *p != nullptr; ++p)
            if (startsWith(body, *p)) return;
    }
    // Only the caller that raises the count from 0 writes the first line, so threads logging
    // together do not both fill the buffer.
    if (gErrorLines.fetch_add(1) == 0 && message != nullptr)
        std::snprintf(gFirstLine, sizeof gFirstLine, "%s", message);
}
}  // namespace

ErrorLineCount::ErrorLineCount(const char* const* notCounted) {
    gErrorLines = 0;
    gNotCounted = notCounted;
    gFirstLine[0] = '\0';
    // Installed last, so that the first line to arrive already finds the counter and the list set.
    __android_log_set_logger(countErrorLine);
}
ErrorLineCount::~ErrorLineCount() {
    // The hook is taken out before the list pointer is cleared.
    __android_log_set_logger(__android_log_stderr_logger);
    gNotCounted = nullptr;
}
long ErrorLineCount::count() const { return gErrorLines.load(); }
const char* ErrorLineCount::first() const { return gFirstLine; }
