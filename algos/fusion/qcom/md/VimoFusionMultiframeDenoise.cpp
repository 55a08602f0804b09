// Dual-camera multi-frame denoise: library binding, metadata of the auxiliary burst, ISO tuning
// and the denoise into the frame the library picks.
#include "fusion/qcom/md/VimoFusionMultiframeDenoise.h"

#include <dlfcn.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

using fusion::blurlessParams;
using fusion::dc_blurless_process_param_t;
using fusion::DcBlurlessInitConfig;
using fusion::MdBlock;
using fusion::MdIsoRow;
using fusion::planeBytes;
using fusion::vd_blurless_param_t;

namespace {

// Reduces noise in the auxiliary half of a dual-camera burst with a library loaded at run time and
// writes the result over the frame the library picks as base. The library must be loaded first;
// its handle and entry points stay in one shared record, while an engine is made and released
// within each process call. Metadata of the capture gives size, face count and ISO, which select a
// row of the tuning table, and that row fills the engine's parameters. The table starts from
// built-in defaults and is replaced as a whole by a complete tuning record. Because the record is
// shared, process calls must not overlap each other or an unload.
constexpr const char* kLibPath = "/odm/lib64/libVDDualCameraBlurlessAPI.so";
constexpr const char* kTuningKey = "diz.params.fusion.proc.blurless";
constexpr uint64_t kOutputUsage = 0x20003;
constexpr uint64_t kLockUsage = 0x30;
constexpr int kCores = 4;

// Built by placement new in a traced block and freed without a destructor call, so a member that
// owned memory would leak.
struct MdEngine {
    void* handle = nullptr;
    const char* (*GetVersion)() = nullptr;
    int (*InitializeWithCores)(void* config, int cores, int* useDsp, void** engine) = nullptr;
    float (*GetSharpness)(unsigned char* luma, void* engine) = nullptr;
    int (*Process)(unsigned char** luma, unsigned char* output, void* params, void* reserved, void* engine) = nullptr;
    int (*GetNumberOfFramesUsedForOutput)(void* engine) = nullptr;
    int (*Release)(void** engine) = nullptr;
    // Set for the length of one dualCameraBlurlessProcess call, unlike the handle, which lasts
    // until the unload.
    void* engine = nullptr;
    dc_blurless_process_param_t params;
};

// Null until the first load. A failed load leaves the record in place with a null handle, so its
// presence alone does not mean the library is ready.
MdEngine* md_engine = nullptr;

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

// Lays the defaults out as the flat float list a tuning record has and sends them through the same
// parser, so both sources give the same table form. The rows must stay in falling ISO order,
// because mdIsoRow stops at the first match.
blurlessParams makeDefaults() {
    // ISO, lnr, cnr, sharpen, brightening, cb, monr, sharpTh, fnrs, snrs.
    static const float kRows[15][10] = {
        {9000, 4, 2, 0.7f, 0, 0, 2, 55, 4, 4}, {8000, 4, 2, 1, 0, 0, 2, 55, 4, 4}, {7200, 3, 2, 1, 0, 0, 2, 45, 3, 4},
        {6400, 3, 2, 1, 0, 0, 2, 45, 3, 3},    {5600, 3, 2, 1, 0, 0, 2, 45, 3, 3}, {4800, 3, 2, 1, 0, 0, 2, 35, 3, 3},
        {4000, 3, 1, 1, 0, 0, 2, 35, 3, 3},    {3200, 3, 1, 1, 0, 0, 2, 35, 3, 3}, {2800, 3, 1, 1, 0, 0, 2, 35, 3, 3},
        {2400, 3, 0, 1, 0, 0, 2, 25, 3, 3},    {2000, 2, 0, 1, 0, 0, 2, 25, 2, 2}, {1600, 2, 0, 1, 0, 0, 2, 25, 2, 2},
        {1200, 2, 0, 1, 0, 0, 2, 25, 2, 2},    {800, 2, 0, 1, 0, 0, 2, 25, 2, 1},  {400, 1, 0, 1, 0, 0, 2, 25, 1, 1},
    };
    // ISO 0 at the end catches every value below 400 that is not negative.
    static const float kLast[10] = {0, 1, 0, 1, 0, 0, 2, 25, 0, 0};
    std::vector<float> json(fusion::kMdJsonValues, 0.0f);
    // Blocks 0 and 1 stay zero, since the row choice in setup_multiframe_param starts at block 2.
    for (int b = 2; b < fusion::kMdBlocks; ++b) {
        float* block = json.data() + b * fusion::kMdBlockValues;
        // A block opens with its process type: 0 for block 2 and 1 for block 3. The rows follow
        // from offset 1.
        block[0] = static_cast<float>(b - 2);
        // Row 14 is the ISO 400 row, and any row from 15 on repeats the ISO 0 row.
        for (int r = 0; r < fusion::kMdRows; ++r)
            std::copy(r < 15 ? kRows[r] : kLast, (r < 15 ? kRows[r] : kLast) + 10, block + 1 + r * fusion::kMdRowValues);
    }
    blurlessParams table;
    // The result needs no test, as the list is built with exactly the number of values the parser
    // asks for.
    fusion::populateJsonToDIZData(json.data(), json.size(), table);
    return table;
}

int truncated(float v) {
    // A plain cast of a float outside the int range is undefined in C++, and tuning values come
    // from outside, hence the saturating helper.
    return dizcommon::saturatedInt32(v);
}

// Maps 0x11 to 8 and 0x23 to 9 for the library. Any other format gives 0, which still goes into
// the set-up record, so the caller then acts on the library's own answer.
int formatCode(uint32_t format) {
    if (format == 0x11) return 8;
    if (format == 0x23) return 9;
    DIZ_LOGE(ALGO_FUSION, "input format is error %d", static_cast<int>(format));
    return 0;
}

void getBlurlessAlgoMetaData(vd_blurless_param_t* p, AlgoProcessData* data, const std::vector<DizBufferPlanes>& planes,
                             int start) {
    // The process function checks start only after this call, so the index is tested here as well.
    // The sizes are filled before the metadata test because the engine set-up needs them even when
    // the capture has no metadata.
    if (start >= 0 && static_cast<size_t>(start) < planes.size()) {
        const DizBufferPlanes& v = planes[static_cast<size_t>(start)];
        p->inputWidth = p->outputWidth = static_cast<int32_t>(v.width);
        p->inputHeight = p->outputHeight = static_cast<int32_t>(v.height);
        p->stride = static_cast<int32_t>(v.planes[0].rowStride);
        p->scanline = static_cast<int32_t>(v.planes[0].scanline);
    }
    camera_metadata* meta = data->logicMeta[0];
    camera_metadata* staticMeta = data->staticMetadata;
    if (meta == nullptr || staticMeta == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "metaAddr _%p staticMetaAddr:%p ,meta is NULL,return", static_cast<void*>(meta),
                 static_cast<void*>(staticMeta));
        return;
    }
    using fusion::tagValue;
    // A missing tag is logged and the rest goes on, so one absent value does not cost the others.
    if (!tagValue(data, meta, "com.qti.stats_control.aec_face_num", &p->facecount))
        DIZ_LOGE(ALGO_FUSION, "blurless vendorTAG is null");
    // Depends on the face count read just above: 3 faces give 1, no face gives 2.
    p->mask = p->facecount != 0 ? 1 : 2;
    if (!tagValue(data, meta, "com.qti.stats_control.aec_3hdr_ratio", &p->aec_3hdr_ratio))
        DIZ_LOGE(ALGO_FUSION, "aec_3hdr_ratio is null");
    if (!tagValue(data, meta, "com.tavro.aec.roiAdjustRatio", &p->roiAdjustRatio))
        DIZ_LOGE(ALGO_FUSION, "roiAdjustRatio is null");
    if (!tagValue(data, meta, "com.qti.stats_control.aec_short_gain", &p->aec_short_gain))
        DIZ_LOGE(ALGO_FUSION, "aec_short_gain vendorTAG is null");
    if (!tagValue(data, meta, "com.qti.stats_control.drc_gain", &p->drc_gain))
        DIZ_LOGE(ALGO_FUSION, "adrc_gain vendorTAG is null");
    if (!tagValue(data, meta, "com.qti.stats_control.dark_boost_gain", &p->dark_boost_gain))
        DIZ_LOGE(ALGO_FUSION, "dark_boost_gain vendorTAG is null");
    // Must follow the three gain reads it combines. setup_multiframe_param uses the result to
    // choose the tuning row.
    p->iso_value = fusion::isoFromGains(p->aec_short_gain, p->drc_gain, p->dark_boost_gain);
    DIZ_LOGI(ALGO_FUSION, "##ptrParam->preview_iso:%d", p->iso_value);
    if (!fusion::sensorNameOf(data, meta, p->sensorName, 63)) DIZ_LOGE(ALGO_FUSION, "sensorName is null ");
    // The facing tag is a single byte. Front gives 1, and back or external gives 0.
    void* facing = nullptr;
    size_t count = 0;
    if (DIZMetadata::getMetadata(staticMeta, ANDROID_LENS_FACING, &facing, &count) == 0 && facing != nullptr && count > 0)
        p->openId = *static_cast<const uint8_t*>(facing) == ANDROID_LENS_FACING_FRONT ? 1 : 0;
    else
        DIZ_LOGE(ALGO_FUSION, "openId is null ");
}

// Takes the pointer by reference and clears it, so the caller cannot release the same buffer
// twice. The flag covers a buffer that was allocated but could not be locked.
void unlockRelease(void*& buffer, bool locked) {
    if (locked) camDizBufferUnlock(buffer);
    DIZMemTrace::HardwareBuff::release(buffer, dizBaseName(__FILE__), __LINE__);
    buffer = nullptr;
}


void blurless_dump(AlgoProcessData* data, const DateTime& t, const void* luma, size_t lumaBytes, const void* chroma,
                   size_t chromaBytes, int w, int h, const char* tag) {
    fusion::dumpFrame("fusionblurless/blurless/", "group", data->frameIndex, t, luma, lumaBytes, chroma, chromaBytes, w, h, tag);
}

}  // namespace

namespace fusion {

const blurlessParams& mdIsoDefaults() {
    // Built on the first call and shared afterwards; C++ makes this first build happen once even
    // with several threads. Callers that want to change values must copy the table, as
    // setup_multiframe_param does.
    static const blurlessParams kDefaults = makeDefaults();
    return kDefaults;
}

bool populateJsonToDIZData(const float* values, size_t count, blurlessParams& table) {
    // Tested before the first write, so a false result leaves the table untouched and the defaults
    // in it remain valid. Values beyond the expected number are ignored.
    if (values == nullptr || count < static_cast<size_t>(kMdJsonValues)) return false;
    for (int b = 0; b < kMdBlocks; ++b) {
        const float* block = values + b * kMdBlockValues;
        MdBlock& out = table.blocks[b];
        out.processType = truncated(block[0]);
        for (int r = 0; r < kMdRows; ++r) {
            // Each block is one process type followed by its rows, so row r starts 1 + r *
            // kMdRowValues into the block.
            const float* v = block + 1 + r * kMdRowValues;
            MdIsoRow& row = out.rows[r];
            row.iso = truncated(v[0]);
            row.lnr = v[1];
            row.cnr = v[2];
            row.sharpen = v[3];
            row.brightening = truncated(v[4]);
            row.cb = truncated(v[5]);
            row.monr = truncated(v[6]);
            row.sharpTh = truncated(v[7]);
            row.fnrs = v[8];
            row.snrs = v[9];
        }
    }
    return true;
}

// Picks the highest row not above the ISO, which holds only while rows run from high to low. With
// the defaults, ISO 1000 passes 1200 and stops at 800, row 13; 1190 gives the same row, as nothing
// is rounded to the nearest.
int mdIsoRow(const MdBlock& block, int iso) {
    for (int r = 0; r < kMdRows; ++r) {
        if (block.rows[r].iso <= iso) return r;
    }
    // Reached when every row lies above the ISO. In a table ending at 0 that takes a negative
    // value, and it gets the top row.
    return 0;
}

// Needs the sensor name, face count and ISO already in param. It reads the tuning record for that
// sensor, picks a block by faces and a row by ISO, and fills process, apart from baseFrame, which
// the caller sets afterwards.
void setup_multiframe_param(vd_blurless_param_t* param, dc_blurless_process_param_t* process) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(kTuningKey, &value, &count, param->sensorName);
    DIZ_LOGI(ALGO_FUSION, "get blurless json param %s , pData: %p, count: %lu, sensorName: %s, size: %lu", kTuningKey,
             value, static_cast<unsigned long>(count), param->sensorName, static_cast<unsigned long>(count * sizeof(float)));
    // A private copy of the defaults, so parsing over it leaves the shared table alone. It lives
    // on the heap and is freed when the function returns.
    std::unique_ptr<blurlessParams> table(new blurlessParams(mdIsoDefaults()));
    if (value == nullptr || count == 0) {
        DIZ_LOGE(ALGO_FUSION, "get blurless json param %s failed, use default param", kTuningKey);
        DIZ_LOGE(ALGO_FUSION, "get jason params failed, use default params");
    } else if (!populateJsonToDIZData(static_cast<const float*>(value), count, *table)) {
        // Too few values change nothing in the table, so this path continues with the full set of
        // defaults and not with a mixture.
        DIZ_LOGE(ALGO_FUSION, "blurless json param %s holds %zu of %d values, use default params", kTuningKey, count,
                 kMdJsonValues);
    }
    for (int b = 0; b < 2; ++b) {
        DIZ_LOGD(ALGO_FUSION, "[%d/%d]half process type: %d, json process_type: %f", b, 2, table->blocks[b].processType,
                 static_cast<double>(table->blocks[b].processType));
        DIZ_LOGD(ALGO_FUSION, "[%d/%d]full process type: %d", b, 2, table->blocks[2 + b].processType);
    }
    // The row reaches the library (the process record's fields, not only its base frame), and
    // faces pick the second full block.
    const int type = param->facecount > 0 ? 1 : 0;
    // Two faces give type 1 and block 3, no face gives type 0 and block 2. Blocks 0 and 1 are
    // logged above and have no effect on the parameters.
    const MdBlock& block = table->blocks[2 + type];
    int iso = param->iso_value;
    const int debugIso = stepinput::propertyInt("persist.camera.fusion.blurless.iso", 0);
    // Only a positive property value replaces the ISO from the metadata, so the default of 0 means
    // no override.
    if (debugIso > 0) iso = debugIso;
    const int r = mdIsoRow(block, iso);
    DIZ_LOGI(ALGO_FUSION, "debug_boken_ISO_match blurless_param_process_index: %u, ISO: %d", static_cast<unsigned>(r), iso);
    DIZ_LOGI(ALGO_FUSION,
             "fusionblurlesssensor_name:%s, faceCnt:%d, process_setting_type:%d, iso_value:%d, blurless_sensor_index:%u, "
             "blurless_param_process_index:%u",
             param->sensorName, param->facecount, type, iso, static_cast<unsigned>(-1), static_cast<unsigned>(r));
    for (int i = 0; i < kMdRows; ++i) {
        const MdIsoRow& w = block.rows[i];
        DIZ_LOGD(ALGO_FUSION,
                 "[%2d/%d]: iso: %5d, lnr: %f, cnr: %f, sharpen: %.2f, brightening: %d, cb: %d, monr: %d, sharpTh: %d, "
                 "fnrs: %f, snrs: %f",
                 i, kMdRows, w.iso, static_cast<double>(w.lnr), static_cast<double>(w.cnr), static_cast<double>(w.sharpen),
                 w.brightening, w.cb, w.monr, w.sharpTh, static_cast<double>(w.fnrs), static_cast<double>(w.snrs));
    }
    const MdIsoRow& row = block.rows[r];
    // The library takes the strengths as integers while the table holds them as floats, so these
    // four are converted; sharpen stays a float.
    process->luminanceNoiseReduction = truncated(row.lnr);
    process->chromaNoiseReduction = truncated(row.cnr);
    process->sharpen = row.sharpen;
    process->brightening = row.brightening;
    process->colorBoost = row.cb;
    process->movingObjectNoiseRemoval = row.monr;
    process->inputSharpnessThreshold = row.sharpTh;
    process->allocate = 0;
    process->faceNoiseReductionStrength = truncated(row.fnrs);
    process->skinNoiseReductionStrength = truncated(row.snrs);
}

}  // namespace fusion

// Can be called again at any time: a loaded library returns 0 at once, and after a failed load the
// existing record is used for another try.
int dualCameraBlurlessMdLoadLibrary() {
    if (md_engine == nullptr) {
        void* block = DIZMemTrace::Native::malloc(sizeof(MdEngine), dizBaseName(__FILE__), __LINE__);
        if (block == nullptr) {
            DIZ_LOGE(ALGO_FUSION, "invalid arguments");
            return -1;
        }
        // The allocator returns raw memory, and the constructor call sets the handle and the entry
        // pointers to null, which the test below relies on.
        md_engine = new (block) MdEngine();
    }
    if (md_engine->handle != nullptr) return 0;
    void* dl = dizfs::dlopen(kLibPath, RTLD_LAZY);
    if (dl == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "%s dlopen failed!! dlerror:%s", kLibPath, loaderError());
        return -1;
    }
    MdEngine& e = *md_engine;
    const fusion::EntrySlot entries[] = {
        {"VDDualCameraBlurless_InitializeWithCores", &e.InitializeWithCores, nullptr},
        {"VDDualCameraBlurless_GetSharpness", &e.GetSharpness, nullptr},
        {"VDDualCameraBlurless_GetVersion", &e.GetVersion, nullptr},
        {"VDDualCameraBlurless_Process", &e.Process, nullptr},
        {"VDDualCameraBlurless_GetNumberOfFramesUsedForOutput", &e.GetNumberOfFramesUsedForOutput, nullptr},
        {"VDDualCameraBlurless_Release", &e.Release, nullptr},
    };
    if (const fusion::EntrySlot* missing = fusion::bindEntries(dl, entries, std::size(entries))) {
        // This line carries the module tag in brackets (GroupToString), not the logger's prefix.
        if (dizLogEnabled(DIZ_LOG_ERROR, diztag::ALGO_FUSION.id)) {
            DIZInterfaceLog::logPrint(0, "[ERROR] %s %s: %d  %s()  can not find function %s",
                                      DIZInterfaceLog::GroupToString(diztag::ALGO_FUSION.text()), dizBaseName(__FILE__),
                                      __LINE__, __func__, missing->name);
        }
        DIZ_LOGE(ALGO_FUSION, "%s failed!! dlerror:%s", missing->name, loaderError());
        // The failed binding may already have filled some entries. The reset that follows clears
        // them so that none points into a closed library.
        dizfs::dlclose(dl);
        *md_engine = MdEngine();
        DIZ_LOGE(ALGO_FUSION, "parse lib:%s failed!!", kLibPath);
        return -1;
    }
    // Set last, once every entry is bound, because a non-null handle is the sign the process
    // function takes for a usable library.
    e.handle = dl;
    DIZ_LOGI(ALGO_FUSION, "parse lib:%s OK", kLibPath);
    return 0;
}

// There is no engine to release here, since each process call releases the one it made. The
// library closes before the record goes, as the handle is stored in it.
int dualCameraBlurlessMdUnloadLibrary() {
    if (md_engine == nullptr) return 0;
    if (md_engine->handle != nullptr) dizfs::dlclose(md_engine->handle);
    // A record left by a failed load goes too, so an unregister leaves no block outstanding.
    DIZMemTrace::Native::free(md_engine, dizBaseName(__FILE__), __LINE__);
    md_engine = nullptr;
    return 0;
}

bool isdualCameraBlurlessMdLibraryLoaded() { return md_engine != nullptr && md_engine->handle != nullptr; }

// The base frame goes in as a wish and comes back as the library's choice, counted from start.
// Returns -1, or the library's refusal code, when it stops before denoising. After that it returns
// the set-up status, 0, even if the library names no valid base frame.
int dualCameraBlurlessProcess(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes, int& baseFrame,
                              DateTime dateTime, int start) {
    if (data == nullptr || !isdualCameraBlurlessMdLibraryLoaded()) {
        DIZ_LOGE(ALGO_FUSION, "input param is NULL  md_engine:%p param:%p", static_cast<void*>(md_engine),
                 static_cast<void*>(data));
        return -1;
    }
    MdEngine& e = *md_engine;
    DIZ_LOGI(ALGO_FUSION, "dualCameraBlurlessProcess framenum %d", data->frameNum);
    const bool dump = stepinput::propertyInt("persist.camera.swmf.debug", 0) != 0;
    // Value-initialised, so a field whose metadata is missing does not hold random memory.
    std::unique_ptr<vd_blurless_param_t> param(new (std::nothrow) vd_blurless_param_t());
    if (param == nullptr) return -1;
    vd_blurless_param_t& p = *param;
    getBlurlessAlgoMetaData(&p, data, planes, start);
    const int frames = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (frames < 2) {
        DIZ_LOGE(ALGO_FUSION, "input frameNum %d", data->frameNum);
        return -1;
    }
    // Half of the frames belong to the auxiliary camera: 6 frames give 3, and an odd 5 gives 2.
    // With at least 2 frames this is never 0.
    const int n = frames / 2;
    // The sign of start is tested before the casts, which would turn a negative value into a huge
    // one. Start 3 with 3 frames needs 6 views.
    if (start < 0 || static_cast<size_t>(start) + static_cast<size_t>(n) > planes.size() || planes.empty()) {
        DIZ_LOGE(ALGO_FUSION, "frames %d..%d have no view (%zu views)", start, start + n - 1, planes.size());
        return -1;
    }
    const DizBufferPlanes& first = planes[static_cast<size_t>(start)];
    DcBlurlessInitConfig config;
    config.format = formatCode(first.format);
    config.width = p.inputWidth;
    config.height = p.inputHeight;
    // The library takes padding and not full strides: a scanline of 3072 for height 3000 gives 72
    // extra rows, and a stride of 4096 for width 4000 gives 96 extra bytes.
    config.extraRows = p.scanline - p.inputHeight;
    config.extraBytes = p.stride - p.inputWidth;
    config.frames = n;
    DIZ_LOGI(ALGO_FUSION, "VD denoise frame_count:%d  size %d x %d  padding %d x %d frame_num %d", n, p.inputWidth,
             p.inputHeight, p.stride, p.scanline, n);
    int useDsp = 0;
    // Cleared first, so that a set-up that writes no pointer is seen as having made no engine.
    e.engine = nullptr;
    const int init = e.InitializeWithCores(&config, kCores, &useDsp, &e.engine);
    DIZ_LOGI(ALGO_FUSION, "VDDualCameraBlurless_InitializeWithCores ret:%d, use_dsp:%d", init, useDsp);
    // A refused set-up ends the denoise with the frames kept: no call on an engine it did not make.
    if (init != 0 || e.engine == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "dual-camera blurless engine not initialised (%d), frames kept", init);
        // A refusing library may still have handed over an engine, which has to be released here.
        // Status 0 without an engine becomes -1, so the caller does not read it as success.
        if (e.engine != nullptr) e.Release(&e.engine);
        return init != 0 ? init : -1;
    }
    // The library gets nothing but the first plane's address for each frame, so it has to find the
    // chroma from the sizes and padding in config. kBlurlessMaxFrames must cover half of
    // kMaxBuffers, the largest possible n.
    unsigned char* luma[fusion::kBlurlessMaxFrames] = {};
    for (int i = 0; i < n; ++i) {
        const DizBufferPlanes& v = planes[static_cast<size_t>(start + i)];
        luma[i] = static_cast<unsigned char*>(v.planes[0].data);
        if (dump) {
            char tag[64];
            std::snprintf(tag, sizeof(tag), "in%dISO%d", i, p.iso_value);
            // Named by the luma plane's sizes; the library takes one stride for both planes.
            blurless_dump(data, dateTime, v.planes[0].data, planeBytes(v.planes[0]), v.planes[1].data, planeBytes(v.planes[1]),
                          static_cast<int>(v.planes[0].rowStride), static_cast<int>(v.planes[0].scanline), tag);
        }
    }
    // Reset on each call, so nothing from the previous capture remains. The base frame is written
    // after the tuning step, which does not set it.
    e.params = dc_blurless_process_param_t();
    fusion::setup_multiframe_param(&p, &e.params);
    e.params.baseFrame = baseFrame;
    // The level is tested first to spare the call into the library when the line would not be
    // logged.
    if (dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_FUSION.id))
        DIZ_LOGI(ALGO_FUSION, "VDDualCameraBlurless version:%s", e.GetVersion());
    const dc_blurless_process_param_t& q = e.params;
    DIZ_LOGI(ALGO_FUSION,
             "fusionblurlessVDDualCameraBlurless luminanceNoiseReduction:%d chromaNoiseReduction:%d sharpen:%f "
             "brightening:%dcolorBoost:%d movingObjectNoiseRemoval:%d inputSharpnessThreshold:%d allocate:%dbaseFrame:%d "
             "faceNoiseReductionStrength:%d skinNoiseReductionStrength:%d",
             q.luminanceNoiseReduction, q.chromaNoiseReduction, static_cast<double>(q.sharpen), q.brightening,
             q.colorBoost, q.movingObjectNoiseRemoval, q.inputSharpnessThreshold, q.allocate, q.baseFrame,
             q.faceNoiseReductionStrength, q.skinNoiseReductionStrength);
    const DizBufferPlanes& frame0 = planes[0];
    void* output = nullptr;
    DizBufferPlanes outView;
    bool locked = false;
    // Sized by stride and scanline and not by picture size, so the padding has room too: 4096 by
    // 3072 for a picture of 4000 by 3000.
    if (DIZMemTrace::HardwareBuff::allocate(frame0.planes[0].rowStride, frame0.planes[0].scanline, frame0.format, &output,
                                            kOutputUsage, dizBaseName(__FILE__), __LINE__) != 0 ||
        output == nullptr ||
        !(locked = camDizBufferLockPlanes(output, &outView, kLockUsage, -1) == 0) || outView.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "denoise output buffer not ready, frames kept");
        if (output != nullptr) unlockRelease(output, locked);
        // The engine already exists at this point, so this early exit has to release it as well as
        // the buffer.
        e.Release(&e.engine);
        return -1;
    }
    // The return value is the index of the base frame within the burst and not a status. The
    // result goes to a separate buffer because the burst frames are still being read.
    const int b = e.Process(luma, static_cast<unsigned char*>(outView.planes[0].data), &e.params, nullptr, e.engine);
    // Read after the call, so the dump name shows the base frame as the library left it in the
    // parameters.
    const int handedBase = e.params.baseFrame;
    if (b >= 0 && b < n) {
        baseFrame = b;
        // The index counts from start: with start 3, base frame 1 is view 4.
        DizBufferPlanes& target = planes[static_cast<size_t>(start + b)];
        // A single copy runs on from the first plane, so both buffers must place their planes and
        // strides alike for the chroma to land correctly. The smaller size keeps it inside both.
        const size_t bytes = std::min(fusion::bytesOf(target), fusion::bytesOf(outView));
        if (target.planes[0].data != nullptr) std::memcpy(target.planes[0].data, outView.planes[0].data, bytes);
    } else {
        // The caller's base frame also keeps its value here, so it never receives an index outside
        // the burst.
        DIZ_LOGE(ALGO_FUSION, "library base frame %d is no frame of %d, nothing copied", b, n);
    }
    // Comes before the output buffer is unlocked and released, so no engine is left that was given
    // its address. The status is logged and does not change the return value.
    const int status = e.Release(&e.engine);
    DIZ_LOGI(ALGO_FUSION, " status %d", status);
    if (dump && b >= 0 && b < n) {
        const DizBufferPlanes& target = planes[static_cast<size_t>(start + b)];
        char tag[64];
        // Base frame 0 with sharpen 1 gives out_bf0sh1.0.
        std::snprintf(tag, sizeof(tag), "out_bf%dsh%.1f", handedBase, static_cast<double>(e.params.sharpen));
        blurless_dump(data, dateTime, outView.planes[0].data, planeBytes(outView.planes[0]), outView.planes[1].data,
                      planeBytes(outView.planes[1]),
                      static_cast<int>(target.planes[0].rowStride), static_cast<int>(target.planes[0].scanline), tag);
    }
    unlockRelease(output, locked);
    return init;
}

}  // namespace android
