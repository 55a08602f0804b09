// The fusion's blurless engine: library binding, frame metadata, sharpest frame and burst merge.
#include "fusion/qcom/blurless/VimoFusionBlurless.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "fusion/qcom/FusionEngineCommon.h"

namespace android {

using fusion::BlurlessInitConfig;
using fusion::FusionBlurlessLib;
using fusion::tagValue;
using fusion::planeBytes;
using fusion::vd_blurless_param_t;

namespace {

// Scores burst frames for sharpness and merges the burst into one image with a separately loaded
// library. Register allocates one shared library record and binds it; the sharpness query and the
// merge refuse to run until that has succeeded. Both read the frame metadata into a parameter
// record, create an engine for the call and release it before returning. The merge writes into a
// newly allocated buffer and, only when frames were really merged, swaps it into the base frame's
// input slot; on failure the input frames stay as they were.
constexpr const char* kLibPath = "/odm/lib64/libVDBlurlessAPI_v2.so";
constexpr uint64_t kOutputUsage = 0x20003;
constexpr uint64_t kLockUsage = 0x30;
constexpr int kCores = 8;

// One record for the process, without a count of registrations: a second register changes nothing,
// and a single unregister ends it for all users.
FusionBlurlessLib* g_diz_fusion_blurless_lib = nullptr;

// Fills the record allocated by register. Either all six entries are bound and loaded is set, or
// the record is left empty and -1 is returned.
int fusionBlurlessLoadlib() {
    FusionBlurlessLib* lib = g_diz_fusion_blurless_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_fusion_blurless_lib Blurless not register");
        return -1;
    }
    lib->handle = dizfs::dlopen(kLibPath, RTLD_LAZY | RTLD_NODELETE);
    if (lib->handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_BLURLESS, "loadlibrary: %s load failed reason = %s", kLibPath, why != nullptr ? why : "");
        return -1;
    }
    const fusion::EntrySlot entries[] = {
        {"VDInitializeBlurlessWithCores", &lib->VDInitializeBlurlessWithCores,
         "loadlibrary: find VDInitializeBlurlessWithCores failed"},
        {"VDBlurless_ProcessRear_YUVPlanar", &lib->VDBlurless_ProcessRear_YUVPlanar,
         "loadlibrary: find VDblurless_ProcessRear_YUVPlanar failed"},
        {"VDBlurless_ProcessFront_YUVPlanar", &lib->VDBlurless_ProcessFront_YUVPlanar,
         "loadlibrary: find VDblurless_ProcessFront_YUVPlanar failed"},
        {"VDReleaseBlurless", &lib->VDReleaseBlurless, "loadlibrary: find VDReleaseBlurless failed"},
        {"VDBlurless_GetSharpness", &lib->VDBlurless_GetSharpness, "loadlibrary: find VDblurless_GetSharpness failed"},
        {"VDBlurless_GetVersion", &lib->VDBlurless_GetVersion, "loadlibrary: find VDBlurless_GetVersion failed"},
    };
    if (const fusion::EntrySlot* missing = fusion::bindEntries(lib->handle, entries, std::size(entries))) {
        DIZ_LOGE(ALGO_BLURLESS, "%s", missing->missing);
        // The close comes before the reset, which wipes the handle. With the handle null
        // afterwards, fusionBlurlessUnloadlib does not close it a second time.
        dizfs::dlclose(lib->handle);
        *lib = FusionBlurlessLib{};
        return -1;
    }
    // Set after the last binding step, so engineReady never reports a partly bound record.
    lib->loaded = true;
    // The level test spares the call into the library when the line would not be logged.
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_BLURLESS.id)) DIZ_LOGI(ALGO_BLURLESS, "VDget_version:%s", lib->VDBlurless_GetVersion());
    return 0;
}

void fusionBlurlessUnloadlib() {
    if (g_diz_fusion_blurless_lib == nullptr) return;
    if (g_diz_fusion_blurless_lib->handle != nullptr) dizfs::dlclose(g_diz_fusion_blurless_lib->handle);
    // Pairs with the traced malloc in register. The record was built there by placement new, so
    // delete would be the wrong way to return its memory.
    DIZMemTrace::Native::free(g_diz_fusion_blurless_lib, dizBaseName(__FILE__), __LINE__);
    g_diz_fusion_blurless_lib = nullptr;
}

bool engineReady() { return g_diz_fusion_blurless_lib != nullptr && g_diz_fusion_blurless_lib->loaded; }

// The first view speaks for the whole burst, so the frames are expected to share one geometry.
// Output size equals input size: the merge does not scale. Without views the record is left alone.
void geometryOf(const std::vector<DizBufferPlanes>& planes, vd_blurless_param_t* p) {
    if (planes.empty()) return;
    const DizBufferPlanes& v = planes[0];
    p->inputWidth = p->outputWidth = static_cast<int32_t>(v.width);
    p->inputHeight = p->outputHeight = static_cast<int32_t>(v.height);
    p->stride = static_cast<int32_t>(v.planes[0].rowStride);
    p->scanline = static_cast<int32_t>(v.planes[0].scanline);
}

// Face ROI, the two ratios, the sensor name and the camera id: what both readers take.
camera_metadata* commonMetaData(AlgoProcessData* data, const std::vector<DizBufferPlanes>& planes,
                                vd_blurless_param_t* p) {
    // Filled before the metadata test, so the sizes are present even when the frame has no
    // metadata.
    geometryOf(planes, p);
    // Metadata of frame 0 is used for all frames. When it is null, both readers stop here and the
    // ISO, sensor name and camera id are not filled in.
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "metaAddr _%p, meta is NULL, return", static_cast<void*>(meta));
        return nullptr;
    }
    void* faces = nullptr;
    size_t count = 0, element = 0;
    if (data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &faces, &count,
                                 &element) == 0 &&
        faces != nullptr && count * element >= 12) {
        int32_t faceCount = 0;
        std::memcpy(&faceCount, static_cast<const uint8_t*>(faces) + 8, sizeof(faceCount));
        // The mask is 1 when the platform reports faces and 2 when it reports none; a missing or
        // short tag also counts as no faces.
        p->mask = faceCount != 0 ? 1 : 2;
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "fusionblurless:com.tavro.PlatformFaceROIInfoDIZ is null");
        p->mask = 2;
    }
    if (!tagValue(data, meta, "com.qti.stats_control.aec_3hdr_ratio", &p->aec_3hdr_ratio))
        DIZ_LOGE(ALGO_BLURLESS, "aec_3hdr_ratio is null");
    if (!tagValue(data, meta, "com.tavro.aec.roiAdjustRatio", &p->roiAdjustRatio))
        DIZ_LOGE(ALGO_BLURLESS, "roiAdjustRatio is null");
    return meta;
}

void sensorAndCamera(AlgoProcessData* data, camera_metadata* meta, vd_blurless_param_t* p) {
    if (!fusion::sensorNameOf(data, meta, p->sensorName, 31)) DIZ_LOGE(ALGO_BLURLESS, "sensorName is null ");
    // The merge later uses this id to choose between the rear and the front entry.
    p->openId = data->cameraId;
}

// Reader for the merge. It differs from getFusionBlurlessAlgoMetaData in taking the ISO from three
// gains and in reading the face count, which together decide whether a merge is worth running.
void fusionBlurlessGetAlgoMetaData(AlgoProcessData* data, const std::vector<DizBufferPlanes>& planes,
                                   vd_blurless_param_t* p) {
    camera_metadata* meta = commonMetaData(data, planes, p);
    if (meta == nullptr) return;
    if (!tagValue(data, meta, "com.qti.stats_control.aec_short_gain", &p->aec_short_gain))
        DIZ_LOGE(ALGO_BLURLESS, "aec_short_gain vendorTAG is null");
    if (!tagValue(data, meta, "com.qti.stats_control.drc_gain", &p->drc_gain))
        DIZ_LOGE(ALGO_BLURLESS, "adrc_gain vendorTAG is null");
    if (!tagValue(data, meta, "com.qti.stats_control.dark_boost_gain", &p->dark_boost_gain))
        DIZ_LOGE(ALGO_BLURLESS, "dark_boost_gain vendorTAG is null");
    // Must follow the three reads above, since it works on the values they stored.
    p->iso_value = fusion::isoFromGains(p->aec_short_gain, p->drc_gain, p->dark_boost_gain);
    if (!tagValue(data, meta, "com.qti.stats_control.aec_face_num", &p->facecount))
        DIZ_LOGE(ALGO_BLURLESS, "facecount vendorTAG is null");
    sensorAndCamera(data, meta, p);
}

// Reader for the sharpness query: the ISO comes from the long exposure gain alone, so it can
// differ from the ISO the merge computes for the same request.
void getFusionBlurlessAlgoMetaData(AlgoProcessData* data, const std::vector<DizBufferPlanes>& planes,
                                   vd_blurless_param_t* p) {
    camera_metadata* meta = commonMetaData(data, planes, p);
    if (meta == nullptr) return;
    float longGain = 0;
    // Adding 0.5 before the truncation rounds to the nearest ISO: a gain of 1.248 gives 125.3 and
    // so 125.
    if (tagValue(data, meta, "com.qti.stats_control.aec_long_gain", &longGain))
        p->iso_value = fusion::truncatedIso(static_cast<double>(longGain) * 100.0 + 0.5);
    sensorAndCamera(data, meta, p);
    DIZ_LOGI(ALGO_BLURLESS, "sharpness query: iso %d, sensor %s, camera %d, mask %d", p->iso_value, p->sensorName,
             p->openId, p->mask);
}

// The library is told the padding rather than the full stride. A stride of 4096 for a width of
// 4000 gives 96 extra bytes, and a scanline of 3008 for a height of 3000 gives 8 extra rows.
BlurlessInitConfig initConfig(int mode, const vd_blurless_param_t& p, int frames) {
    BlurlessInitConfig c;
    c.mode = mode;
    c.width = p.inputWidth;
    c.height = p.inputHeight;
    c.extraRows = p.scanline - p.inputHeight;
    c.extraBytes = p.stride - p.inputWidth;
    c.frames = frames;
    return c;
}

}  // namespace

namespace {

// Writes w x h luma bytes and w x h / 2 chroma bytes of a locked view (each held to its plane).
void diz_fusion_blurless_dump(const DizBufferPlanes& view, int w, int h, int index, const char* tag, bool fused,
                              const DateTime& when, int group) {
    char path[512];
    const DateTime& t = when;
    // The folder and suffix tell a fused burst from one whose fusion failed or was off. Years
    // count from 1900 and months from 0 in the time record, so both are shifted for the name.
    std::snprintf(path, sizeof(path),
                  fused ? "%sfusionblurless/IMG%04u%02u%02u%02u%02u%02u_gp%d_id%d_%dx%d_%s_f.NV21"
                        : "%sfusionfailed/IMG%04u%02u%02u%02u%02u%02u_gp%d_id%d_%dx%d_%s.NV21",
                  DIZDump::getDumpPath().c_str(), static_cast<unsigned>(t.year + 1900), static_cast<unsigned>(t.month + 1),
                  static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                  static_cast<unsigned>(t.second), group, index, w, h, tag);
    const DizBufferPlane& y = view.planes[0];
    const DizBufferPlane& uv = view.planes[1];
    // The plane sizes go along with the data so that a view smaller than w x h is not read past
    // its end.
    const long written = fusion::writeYuvDump(path, y.data, planeBytes(y), uv.data, planeBytes(uv), w, h);
    if (written >= 0)
        DIZ_LOGI(ALGO_BLURLESS, "success write dump to :%s, length:%d ", path, static_cast<int>(written));
    else
        DIZ_LOGE(ALGO_BLURLESS, "failed to write dump to :%s, length:%d ", path, w * h * 3 / 2);
}

}  // namespace

// Answers 0 at once when a record already exists, without loading again. Such a record is known to
// be bound, because a failed load removes it below.
int fusionBlurlessRegister(AlgoProcessData* data) {
    if (data == nullptr) return -1;
    if (g_diz_fusion_blurless_lib != nullptr) return 0;
    void* block = DIZMemTrace::Native::malloc(sizeof(FusionBlurlessLib), dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_fusion_blurless_lib malloc fail!");
        return -1;
    }
    g_diz_fusion_blurless_lib = new (block) FusionBlurlessLib();
    if (fusionBlurlessLoadlib() != 0) {
        // A record left behind would make every later register answer 0 with nothing bound.
        DIZ_LOGE(ALGO_BLURLESS, " blurlessRegister fail!");
        fusionBlurlessUnloadlib();
        return -1;
    }
    return 0;
}

int fusionBlurlessUnregister(AlgoProcessData* data) {
    if (data == nullptr) return 0;
    fusionBlurlessUnloadlib();
    return 0;
}

// Stops nothing: a merge already under way runs to its end.
int fusionBlurlessCancel(AlgoProcessData* /*data*/) { return 0; }

// Returns the index of the sharpest frame, or -1 both when the query fails and when no frame
// scores above 0. The merge accepts that -1 as its base frame.
int getBlurlessSharpness(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes) {
    if (data == nullptr || !engineReady()) {
        DIZ_LOGE(ALGO_BLURLESS, "param:%p g_diz_fusion_blurless_lib:%p;param is NULL return ", static_cast<void*>(data),
                 static_cast<void*>(g_diz_fusion_blurless_lib));
        return -1;
    }
    FusionBlurlessLib& lib = *g_diz_fusion_blurless_lib;
    std::unique_ptr<vd_blurless_param_t> param(new (std::nothrow) vd_blurless_param_t());
    if (param == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "out of memory!");
        return -1;
    }
    getFusionBlurlessAlgoMetaData(data, planes, param.get());
    // Half of the frame count, rounded down, after holding it to the buffer limit: 8 or 9 frames
    // give 4, and views 0 to 3 are scored.
    const int n = std::max(0, std::min(data->frameNum, AlgoProcessData::kMaxBuffers)) / 2;
    BlurlessInitConfig config = initConfig(fusion::kBlurlessModeSharpness, *param, n);
    void* engine = nullptr;
    // Passed by address, so the library can change the request; the merge logs the value it finds
    // afterwards.
    int useDsp = 1;
    const int init = lib.VDInitializeBlurlessWithCores(&config, kCores, &useDsp, &engine);
    DIZ_LOGI(ALGO_BLURLESS, "VDInitializeBlurlessWithCores ret:%d", init);
    // A refused set-up ends the query: the library is not called with an engine it did not make.
    if (init != 0 || engine == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "blurless engine not initialised (%d), no sharpness", init);
        if (engine != nullptr) lib.VDReleaseBlurless(&engine);
        return -1;
    }
    // A frame has to beat 0, and then the best so far, strictly. Scores 3.1, 4.0 and 4.0 give
    // index 1, the earlier of the equal frames.
    int best = -1;
    float bestScore = 0.0f;
    for (int i = 0; i < n; ++i) {
        const bool have = static_cast<size_t>(i) < planes.size();
        unsigned char* luma = have ? static_cast<unsigned char*>(planes[i].planes[0].data) : nullptr;
        const void* chroma = have ? planes[i].planes[1].data : nullptr;
        if (luma == nullptr || chroma == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, "input buff is null_%d", i);
            // The engine exists by now, so this early exit has to release it too.
            lib.VDReleaseBlurless(&engine);
            return -1;
        }
        int word = 0;
        const float score = lib.VDBlurless_GetSharpness(luma, i, &word, nullptr, 0, engine, 0.0f);
        DIZ_LOGI(ALGO_BLURLESS, "VDblurless_GetSharpness %f", static_cast<double>(score));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    lib.VDReleaseBlurless(&engine);
    return best;
}

namespace {

// The property is read only when the general gate is open, and just the value 1 turns the dumps
// on.
bool swmfDumpOn() { return g_PropEnableFlag && stepinput::propertyInt("persist.camera.swmf.debug", 0) == 1; }

// The merged image, allocated and locked; released unless handed to the request.
struct MergeOutput {
    void* buffer = nullptr;
    DizBufferPlanes view;
    bool locked = false;
    // Covers each early return of the merge. The unlock comes before the release, and after the
    // hand-over both conditions are false, so nothing happens.
    ~MergeOutput() {
        if (locked) camDizBufferUnlock(buffer);
        if (buffer != nullptr) DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__);
    }
};

}  // namespace

// Returns 0 when the merge is skipped as needless, -1 when it fails, and otherwise the status of
// the engine's release. After a merge the base frame's slot and its view refer to a new buffer, so
// plane addresses taken earlier from that slot are no longer valid.
int fusionBlurlessProcess(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, int baseFrame,
                          int enableFusion, fusion::Fusion_Result fusionResult, DateTime* dateTime) {
    if (data == nullptr || !engineReady()) {
        DIZ_LOGE(ALGO_BLURLESS, "param:%p g_diz_fusion_blurless_lib:%p;param is NULL return ", static_cast<void*>(data),
                 static_cast<void*>(g_diz_fusion_blurless_lib));
        return -1;
    }
    FusionBlurlessLib& lib = *g_diz_fusion_blurless_lib;
    std::unique_ptr<vd_blurless_param_t> param(new (std::nothrow) vd_blurless_param_t());
    if (param == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "out of memory!");
        return -1;
    }
    vd_blurless_param_t& p = *param;
    fusionBlurlessGetAlgoMetaData(data, planes, &p);
    // A successful fusion in good light is left as it is: ISO 249 without faces skips the merge,
    // while ISO 250, a counted face or a negative base frame goes on. The line is logged as an
    // error but is a normal outcome.
    if (fusionResult == fusion::FUSION_RESULT_OK && p.iso_value <= 249 && baseFrame >= 0 && p.facecount == 0) {
        DIZ_LOGE(ALGO_BLURLESS, "outdoor use fusion not use blurless");
        return 0;
    }
    const int frames = std::max(0, std::min(data->frameNum, AlgoProcessData::kMaxBuffers));
    const int n = frames / 2;
    // No sharpest frame: the merge takes and replaces slot 0.
    const int base = baseFrame >= 0 && baseFrame < frames ? baseFrame : 0;
    if (base != baseFrame) DIZ_LOGE(ALGO_BLURLESS, "base frame %d is no frame of %d, slot 0 taken", baseFrame, frames);
    // Zeroed so that entries past the n frames in use reach the library as null.
    unsigned char* luma[fusion::kBlurlessMaxFrames] = {};
    unsigned char* chroma[fusion::kBlurlessMaxFrames] = {};
    for (int i = 0; i < n; ++i) {
        const bool have = static_cast<size_t>(i) < planes.size();
        luma[i] = have ? static_cast<unsigned char*>(planes[i].planes[0].data) : nullptr;
        chroma[i] = have ? static_cast<unsigned char*>(planes[i].planes[1].data) : nullptr;
        if (luma[i] == nullptr || chroma[i] == nullptr) {
            DIZ_LOGE(ALGO_BLURLESS, "input buff is null_%d", i);
            return -1;
        }
    }
    // The loop above vouches for views 0 to n - 1 only. The base frame may lie beyond them, and
    // with n at 0 nothing was checked, yet view 0 is needed below for the output's size.
    if (planes.empty() || static_cast<size_t>(base) >= planes.size()) {
        DIZ_LOGE(ALGO_BLURLESS, "no view of base frame %d", base);
        return -1;
    }
    MergeOutput out;
    // Same width, height and format as the first view, because the result takes the place of an
    // input buffer.
    if (DIZMemTrace::HardwareBuff::allocate(planes[0].width, planes[0].height, planes[0].format, &out.buffer,
                                            kOutputUsage, dizBaseName(__FILE__), __LINE__) != 0 ||
        out.buffer == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "blurless output allocation failed, frames kept");
        // Keeps the destructor from releasing a buffer whose allocation was reported as failed.
        out.buffer = nullptr;
        return -1;
    }
    out.locked = camDizBufferLockPlanes(out.buffer, &out.view, kLockUsage, -1) == 0;
    // When the lock succeeded but a plane is missing, the destructor still unlocks the buffer,
    // since locked was recorded first.
    if (!out.locked || out.view.planes[0].data == nullptr || out.view.planes[1].data == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "blurless output lock failed, frames kept");
        return -1;
    }
    DateTime when;
    if (dateTime != nullptr) when = *dateTime;
    const bool fused = fusionResult == fusion::FUSION_RESULT_OK && enableFusion == 1;
    const bool dump = swmfDumpOn();
    // Whole seconds modulo 10000, shared by all dumps of this run so that inputs and output can be
    // matched: 12345678901 microseconds give group 2345.
    const int group = static_cast<int>(fusion::monotonicUs() / 1000000 % 10000);
    // The inputs are written before the merge, because the base frame's buffer is released once
    // the result replaces it.
    if (dump) {
        for (int i = 0; i < n; ++i) {
            char tag[160];
            if (i == base)
                std::snprintf(tag, sizeof(tag), "bless_FRT_%d_BaseFr_in%d_iso_%d_drc_%.2f_%s", static_cast<int>(fusionResult),
                              base, p.iso_value, static_cast<double>(p.drc_gain), p.sensorName);
            else
                std::snprintf(tag, sizeof(tag), "bless_in%d_iso_%d_%s", i, p.iso_value, p.sensorName);
            diz_fusion_blurless_dump(planes[i], static_cast<int>(out.view.planes[0].rowStride),
                                             static_cast<int>(out.view.planes[0].scanline), i, tag, fused, when, group);
        }
    }
    // Taken after the input dumps, so the logged time covers engine set-up, tuning, merge and
    // release but no dump writing.
    const int64_t start = fusion::monotonicUs();
    BlurlessInitConfig config = initConfig(fusion::kBlurlessModeMerge, p, n);
    void* engine = nullptr;
    int useDsp = 1;
    const int init = lib.VDInitializeBlurlessWithCores(&config, kCores, &useDsp, &engine);
    DIZ_LOGI(ALGO_BLURLESS, "VDInitializeBlurlessWithCores  ret:%d Mask:%d baseFrame:%d useHexagonDSP:%d", init, p.mask,
             base, useDsp);
    // A refused set-up ends the merge with the frames kept: no call on an engine it did not make.
    if (init != 0 || engine == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "blurless engine not initialised (%d), frames kept", init);
        if (engine != nullptr) lib.VDReleaseBlurless(&engine);
        return -1;
    }
    fusion::engine_cfg_t* cfg = nullptr;
    int row = 0;
    // Points cfg at the shared ISO table for this sensor and ISO, from the JSON or the built-in
    // rows.
    dizFusionBlurlessProcessRear(&p, &cfg, nullptr, p.iso_value, 0, &row, enableFusion, fusionResult);
    DIZ_LOGI(ALGO_BLURLESS, "sensor %s, iso %d, frames %d, row %d, aec_3hdr_ratio %f, roiAdjustRatio %f", p.sensorName,
             p.iso_value, n, row, static_cast<double>(p.aec_3hdr_ratio), static_cast<double>(p.roiAdjustRatio));
    DIZ_LOGI(ALGO_BLURLESS, "noiseReduction:%f,colorFilter:%f,sharpen:%f,brightening:%d,colorBoost:%d,Removal:%d,openId:%d",
             static_cast<double>(cfg->noiseReduction), static_cast<double>(cfg->colorFilter),
             static_cast<double>(cfg->sharpen), cfg->brightening, cfg->colorBoost, cfg->Removal, p.openId);
    DIZ_LOGI(ALGO_BLURLESS,
             "SharpnessThreshold:%d,forceTwoF:%d,baseFrame:%d,noiseReductionAdjustment:%d,%d,%d,%d,%d,%d",
             cfg->SharpnessThreshold, cfg->forceTwoF, base, cfg->noiseReductionAdjustment[0],
             cfg->noiseReductionAdjustment[1], cfg->noiseReductionAdjustment[2], cfg->noiseReductionAdjustment[3],
             cfg->noiseReductionAdjustment[4], cfg->noiseReductionAdjustment[5]);
    fusion::bRuntimeParameters runtime;
    // The library works on this copy instead of the shared table, which the next tuning lookup
    // rewrites.
    runtime.cfg = *cfg;
    // The library gets the base frame as given, -1 included; the merged image takes slot `base`.
    runtime.baseFrame = baseFrame;
    // Camera id 0 takes the rear entry and all other ids take the front one; both have the same
    // signature.
    auto process = p.openId == 0 ? lib.VDBlurless_ProcessRear_YUVPlanar : lib.VDBlurless_ProcessFront_YUVPlanar;
    const int used = process(luma, chroma, static_cast<unsigned char*>(out.view.planes[0].data),
                             static_cast<unsigned char*>(out.view.planes[1].data), &runtime, nullptr, 0, engine);
    DIZ_LOGI(ALGO_BLURLESS, "blurless VDblurless_ProcessRear_YUVPlanar select_frames %d", used);
    // Released before the result is judged, so the engine is gone on the success and the failure
    // path alike.
    const int status = lib.VDReleaseBlurless(&engine);
    DIZ_LOGI(ALGO_BLURLESS, "blurless VDReleaseBlurless %d...\n", status);
    DIZ_LOGI(ALGO_BLURLESS, "process_time = %llu", static_cast<unsigned long long>(fusion::monotonicUs() - start));
    if (used <= 0) {
        // Nothing merged: the output holds no image, the base frame stays.
        DIZ_LOGE(ALGO_BLURLESS, "blurless merged no frame (%d), frames kept", used);
        return -1;
    }
    // Has to come before the hand-over below, which moves the output's view away.
    if (dump) {
        char tag[96];
        std::snprintf(tag, sizeof(tag), "output_Nr_%.2f_Idx_%d", static_cast<double>(cfg->noiseReduction), row);
        diz_fusion_blurless_dump(out.view, static_cast<int>(planes[0].planes[0].rowStride),
                                         static_cast<int>(planes[0].planes[0].scanline), 15, tag, fused, when, group);
    }
    // From here on the request owns the merged buffer. The old one is unlocked and released first,
    // then the slot and the matching view are replaced together, so that later readers of planes
    // do not follow addresses into the released buffer.
    DIZBufferInfo& slot = data->dizInputBuff[base];
    if (slot.imageBuffer != nullptr) {
        camDizBufferUnlock(slot.imageBuffer);
        DIZMemTrace::HardwareBuff::release(slot.imageBuffer, dizBaseName(__FILE__), __LINE__);
    }
    slot.imageBuffer = out.buffer;
    planes[static_cast<size_t>(base)] = std::move(out.view);
    // Disarms the destructor. The buffer stays locked, because the view now stored in planes still
    // points into its memory, and unlocking it becomes the task of the slot's later user.
    out.buffer = nullptr;
    out.locked = false;
    return status;
}

namespace {

// A dump file created 0660 (emptied when it exists), open for writing.
int createDumpFile(const char* path) { return dizfs::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0660); }

}  // namespace

// Writes a text file about the burst and one raw image per frame. When file is given, the open
// text stream is handed over through it and the caller must close it; it is null if the stream
// could not be opened.
void fusionBlurlessdumpInput(int group, FILE** file, vd_blurless_param_t* param, int frameCount, unsigned char** luma,
                             unsigned char** chroma) {
    // Cleared first so that the caller finds a defined value even when the parameter record is
    // null.
    if (file != nullptr) *file = nullptr;
    if (param == nullptr) return;
    const std::string root = DIZDump::getDumpPath();
    char path[512];
    std::snprintf(path, sizeof(path), "%s%dgroup_info.txt", root.c_str(), group);
    const int infoFd = createDumpFile(path);
    FILE* fp = infoFd >= 0 ? ::fdopen(infoFd, "w") : nullptr;
    // If no stream could be made, the descriptor is still ours to close; otherwise closing the
    // stream closes it as well.
    if (infoFd >= 0 && fp == nullptr) ::close(infoFd);
    if (file != nullptr) *file = fp;
    // Bounds the walk through the face blocks and frame pointers; the text line still reports the
    // count as it was passed in.
    const int frames = std::clamp(frameCount, 0, fusion::kBlurlessMaxFrames);
    if (fp != nullptr) {
        std::fprintf(fp,
                     "input_frame_num:%d, sensorName:%s, cam_position_t:%d iso_value:%d, inputWidth:%d, inputHeight:%d, "
                     "stride:%d, scanline:%d mask:%d\n",
                     frameCount, param->sensorName, param->openId, param->iso_value, param->inputWidth,
                     param->inputHeight, param->stride, param->scanline, param->mask);
        for (int i = 0; i < frames; ++i) {
            const auto& block = param->faces[i];
            // At most ten faces are printed per frame, while the line shows the stored count.
            const int faces = std::clamp(block.count, 0, 10);
            std::fprintf(fp, "idx:%d faceCnt:%d (faceid,top,left,width,height,angle,yaw)", i, block.count);
            for (int k = 0; k < faces; ++k) {
                const int32_t* f = block.faces[k];
                // The output order differs from the stored one: the heading names top before left
                // and angle before yaw, so words 2 and 1, and 6 and 5, are swapped.
                std::fprintf(fp, "(%d,%d,%d,%d,%d,%d,%d)", f[0], f[2], f[1], f[3], f[4], f[6], f[5]);
            }
            std::fprintf(fp, "\n");
        }
        // A file nobody is handed is finished here.
        if (file == nullptr) std::fclose(fp);
    }
    // Stride and scanline must be positive before the cast below, where a negative value would
    // become a huge length.
    if (luma == nullptr || chroma == nullptr || param->stride <= 0 || param->scanline <= 0) return;
    // Padding is written too: a stride of 4096 and a scanline of 3008 give 12320768 luma bytes and
    // half as many for chroma. The file name carries the unpadded size, so a viewer needs the
    // stride and scanline from the text file.
    const size_t bytes = static_cast<size_t>(param->stride) * static_cast<size_t>(param->scanline);
    for (int i = 0; i < frames; ++i) {
        std::snprintf(path, sizeof(path), "%s%dgroup_%dx%d_iso%d_%d_int.yuv", root.c_str(), group, param->inputWidth,
                      param->inputHeight, param->iso_value, i);
        const int fd = createDumpFile(path);
        if (fd < 0) {
            DIZ_LOGE(ALGO_BLURLESS, "open file:%s failed!", path);
            // One file that cannot be opened does not stop the dumps of the remaining frames.
            continue;
        }
        // A null plane is skipped without counting as a failure. A short write does count, and
        // after a failed luma write the chroma is not attempted.
        bool ok = luma[i] == nullptr || ::write(fd, luma[i], bytes) == static_cast<ssize_t>(bytes);
        if (ok && chroma[i] != nullptr) ok = ::write(fd, chroma[i], bytes / 2) == static_cast<ssize_t>(bytes / 2);
        if (!ok) DIZ_LOGE(ALGO_BLURLESS, "write file:%s failed!", path);
        ::close(fd);
    }
}

}  // namespace android
