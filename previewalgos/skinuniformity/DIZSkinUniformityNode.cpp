// The preview skin uniformity node: the library and its instance, the enable and first-frame
// rules, the face record scaled to the preview, the colour target, and the in-place run.
#include "DIZSkinUniformityNode.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "DIZAlgoPipeline.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeCreate.h"
#include "DIZNodeUtils.h"
#include "DIZTimeCalculater.h"

namespace android {

std::atomic<int32_t> DIZSkinUniformityNode::sNeedReset{0};

namespace {

constexpr const char* kSkinFile = "DIZSkinUniformityNode.cpp";
constexpr const char* kSkinLibrary = "/odm/lib64/libSkinUniformity_Prv.so";
constexpr const char* kSkinFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A tag's first value, or false when absent.
template <typename T>
bool skinTagValue(DIZAlgoNode* node, camera_metadata* meta, DIZVendorTagMap* tags, const char* name, T* out) {
    size_t count = 0;
    const void* v = node->getMetaData(meta, tags, name, &count);
    if (v == nullptr || count == 0) return false;
    std::memcpy(out, v, sizeof(T));
    return true;
}

void skinText(const char* property, char (&out)[64]) {
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(property, value, "");
    std::snprintf(out, sizeof(out), "%s", value);
}

}  // namespace

int skinCountryRegion(const char* version, const char* region, const char* language) {
    if (version == nullptr || region == nullptr || language == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "country region info is NULL!");
        return 0;
    }
    int result = 0;
    if (startsWith(version, "US")) {
        static const char* const kTwo[] = {"RU", "ES", "FR", "IT", "PL", "NL", "TR", "KZ", "NZ", "GB", "AE", "SA"};
        for (const char* r : kTwo)
            if (startsWith(region, r)) result = 2;
        if (startsWith(region, "IN")) result = 1;
    }
    if (startsWith(language, "ru-RU")) result = 2;
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "version: %s, region: %s, language: %s, countryRegion: %d", version, region, language,
             result);
    return result;
}

void scaleSkinFaces(int width, int height, PlatformFaceROIInfo& faces) {
    if (faces.fdDimensionW == 0 || faces.fdDimensionH == 0) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "fdDimension is 0!");
        return;
    }
    if (faces.previewScaleRatioW == 1.0f && faces.previewScaleRatioH == 1.0f) {
        DIZ_LOGD(ALGO_SKIN_UNIFORMITY, "ratioW is 1.0");
        return;
    }
    const float sx = float(width) / float(faces.fdDimensionW);
    const float sy = float(height) / float(faces.fdDimensionH);
    const float scale = sx > sy ? sx : sy;
    // The products are held to the int range before the conversion (odd dimensions overflow it).
    auto toInt = [](double v) { return int64_t(std::clamp(v, -2147483648.0, 2147483647.0)); };
    const int64_t offX = (toInt(double(sy * float(faces.fdDimensionW))) - width) / 2;
    const int64_t offY = (toInt(double(sx * float(faces.fdDimensionH))) - height) / 2;
    const uint32_t n = std::min<uint32_t>(faces.ROICount, PlatformFaceROIInfo::kMaxFaces);
    for (uint32_t i = 0; i < n; ++i) {
        FaceROIData& f = faces.faces[i];
        auto scaled = [scale](uint32_t v) { return uint32_t(std::clamp(double(float(v) * scale), 0.0, 4294967295.0)); };
        f.left = scaled(f.left);
        f.top = scaled(f.top);
        f.width = scaled(f.width);
        f.height = scaled(f.height);
        for (int k = 0; k < PlatformFaceROIInfo::kLandmarks; ++k) {
            faces.landmarks[i].x[k] *= scale;
            faces.landmarks[i].y[k] *= scale;
        }
        if (sx < sy) {
            f.left -= uint32_t(offX);
            for (float& x : faces.landmarks[i].x) x -= float(offX);
        } else if (sx > sy) {
            f.top -= uint32_t(offY);
            for (float& y : faces.landmarks[i].y) y -= float(offY);
        }
    }
}

void skinTargetFromTable(const int32_t* table, int lux, int cct, int gender, RealTimeParam* target) {
    const int luxIndex = lux > table[2] ? 0 : lux > table[1] ? 1 : lux > table[0] ? 2 : 3;
    const int cctIndex = cct < table[3] ? 0 : cct < table[4] ? 1 : cct < table[5] ? 2 : 3;
    const int base = gender != 0 ? 6 : 102;
    uint8_t* out[6] = {&target->targetU,      &target->targetV,      &target->smoothRangeU,
                       &target->smoothRangeV, &target->changeLimitU, &target->changeLimitV};
    for (int t = 0; t < 6; ++t) *out[t] = uint8_t(table[base + 16 * t + luxIndex * 4 + cctIndex] & 0xFF);
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY,
             "lux and CCT Index:(%d, %d), RealTimeParam target_uv:(%d, %d), smoothRange_uv:(%d,%d), changelimit_uv:(%d,%d)",
             luxIndex, cctIndex, target->targetU, target->targetV, target->smoothRangeU, target->smoothRangeV,
             target->changeLimitU, target->changeLimitV);
}

DIZSkinUniformityNode* DIZSkinUniformityNode::create(DIZNodeCreateInfo* info) {
    sNeedReset.store(0);
    DIZSkinUniformityNode* node = createTrackedNode<DIZSkinUniformityNode>(info, kSkinFile, __LINE__);
    if (node != nullptr) DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "create face white node successed ");
    return node;
}

DIZSkinUniformityNode::~DIZSkinUniformityNode() {
    // Without its uninit the instance and the library would otherwise be left behind.
    if (m_pSkinUniformityOps != nullptr) {
        if (m_instance != nullptr && m_pSkinUniformityOps->uninit != nullptr) m_pSkinUniformityOps->uninit(m_instance);
        m_instance = nullptr;
        releaseOps(m_pSkinUniformityOps);
    }
    if (m_pSkinUniformityMetaData != nullptr) {
        DIZMemTrace::Native::free(m_pSkinUniformityMetaData, kSkinFile, __LINE__);
        m_pSkinUniformityMetaData = nullptr;
    }
}

// A failed init leaves no library table, per-frame record or instance, so getEnable is false.
int DIZSkinUniformityNode::failInit() {
    m_instance = nullptr;
    releaseOps(m_pSkinUniformityOps);
    if (m_pSkinUniformityMetaData != nullptr) {
        DIZMemTrace::Native::free(m_pSkinUniformityMetaData, kSkinFile, __LINE__);
        m_pSkinUniformityMetaData = nullptr;
    }
    return -1;
}

void DIZSkinUniformityNode::releaseOps(Ops*& ops) {
    if (ops == nullptr) return;
    if (ops->handle != nullptr) dizfs::dlclose(ops->handle);
    DIZMemTrace::Native::free(ops, kSkinFile, __LINE__);
    ops = nullptr;
}

int DIZSkinUniformityNode::doLoadLib() {
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "skinUniformityLoadLib E");
    if (m_pSkinUniformityOps == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "m_pSkinUniformityOps is null!");
        return -1;
    }
    void* handle = dizfs::dlopen(kSkinLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "dlopen failed, %s", why != nullptr ? why : "");
        return -1;
    }
    Ops& ops = *m_pSkinUniformityOps;
    struct Bind {
        const char* name;
        void** slot;
    } const binds[] = {{"tz_psu_printVersion", reinterpret_cast<void**>(&ops.printVersion)},
                       {"tz_psu_init", reinterpret_cast<void**>(&ops.init)},
                       {"tz_psu_process", reinterpret_cast<void**>(&ops.process)},
                       {"tz_psu_uninit", reinterpret_cast<void**>(&ops.uninit)},
                       {"tz_psu_reset", reinterpret_cast<void**>(&ops.reset)}};
    for (const Bind& b : binds) {
        *b.slot = dlsym(handle, b.name);
        if (*b.slot == nullptr) {
            const char* why = dlerror();
            DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "load %s failed, %s", b.name, why != nullptr ? why : "");
            dizfs::dlclose(handle);
            std::memset(&ops, 0, sizeof(ops));
            return -1;
        }
    }
    ops.handle = handle;
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "skinUniformityLoadLib X");
    return 0;
}

void DIZSkinUniformityNode::getJsonParams() {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.skincoloruniformity", &data, &count, "");
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "Prv UniformityParam count:%lu, size is %lu, int size is %lu, float size:%lu",
             static_cast<unsigned long>(count), static_cast<unsigned long>(sizeof(UniformityParam)), 4UL, 4UL);
    if (data != nullptr && count == size_t(kParamCount))
        std::memcpy(UniformityParam, data, sizeof(UniformityParam));
    else
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "skin color uniformity json para get failed !!!");
}

int DIZSkinUniformityNode::doInit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "DIZPreSkinUniformity doinit E");
    AutoMemCalculator memory("skinUniformityNode");
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "input param is NULL!");
        return -22;
    }
    // A repeated init: the earlier table (and its instance) goes once the new table is loaded.
    Ops* earlier = m_pSkinUniformityOps;
    auto dropEarlier = [this, &earlier] {
        if (earlier != nullptr && m_instance != nullptr) earlier->uninit(m_instance);
        m_instance = nullptr;
        releaseOps(earlier);
    };
    m_pSkinUniformityOps = static_cast<Ops*>(DIZMemTrace::Native::calloc(1, sizeof(Ops), kSkinFile, __LINE__));
    if (m_pSkinUniformityOps == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "DIZ_NEW m_pSkinUniformityOps failed!");
        dropEarlier();
        return -1;
    }
    if (doLoadLib() != 0) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "load skin uniformity lib failed, result: %d", -1);
        dropEarlier();
        return failInit();
    }
    m_pSkinUniformityOps->printVersion();
    if (m_instance != nullptr) {
        const int rc = m_pSkinUniformityOps->uninit(m_instance);
        m_instance = nullptr;
        DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "uninit result:%d", rc);
    }
    releaseOps(earlier);
    if (m_pSkinUniformityMetaData == nullptr)
        m_pSkinUniformityMetaData = static_cast<PreSkinUniformityMeta*>(
            DIZMemTrace::Native::calloc(1, sizeof(PreSkinUniformityMeta), kSkinFile, __LINE__));
    if (m_pSkinUniformityMetaData == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "DIZ_NEW m_pSkinUniformityMetaData failed!");
        return failInit();
    }
    PreSkinUniformityMeta& meta = *m_pSkinUniformityMetaData;
    camera_metadata_ro_entry_t entry{};
    if (frame->metadata != nullptr && find_camera_metadata_ro_entry(frame->metadata, ANDROID_LENS_FACING, &entry) == 0 &&
        entry.count > 0) {
        meta.lensFacing = entry.data.u8[0];
    } else {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "get meta data ANDROID_LENS_FACING fail!");
        meta.lensFacing = 0;
    }
    skinText("persist.sys.locale", meta.locale);
    skinText("ro.tavro.version", meta.version);
    skinText("persist.sys.tavro.region", meta.region);
    meta.countryRegion = skinCountryRegion(meta.version, meta.region, meta.locale);
    m_platformId = 1;
    getJsonParams();
    m_type = 1;
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "skin uniformity type: %d, feature flag: %d", m_type, 2);
    SkinUniformityPrvInit init{};
    init.width = frame->streamGeometry[0];
    init.height = frame->streamGeometry[1];
    getPreviewStrideAndScanline(init.width, init.height, &init.stride, &init.scanline);
    init.countryRegion = meta.countryRegion;
    init.featureFlag = 2;
    init.type = m_type;
    init.platformId = m_platformId;
    m_instance = m_pSkinUniformityOps->init(&init);
    if (m_instance == nullptr) return failInit();
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "DIZPreSkinUniformity doinit X");
    return 0;
}

bool DIZSkinUniformityNode::getEnable(AlgoPreviewProcessData* frame) {
    if (m_pSkinUniformityMetaData == nullptr) return false;
    int32_t level = 0;
    uint32_t faces = 0;
    if (frame != nullptr && !frame->inputImages.empty()) {
        camera_metadata* meta = frame->inputImages[0].metadata;
        skinTagValue(this, meta, frame->vendorTagMap, "com.tavro.facebeauty.level", &level);
        const void* record = readVendorRecord(meta, frame->vendorTagMap, kSkinFaceTag, 12);
        if (record != nullptr) std::memcpy(&faces, static_cast<const uint8_t*>(record) + 8, sizeof(faces));
    }
    const bool front = m_pSkinUniformityMetaData->lensFacing == 0;
    const bool enable = (front || level == 0) && faces > 0;
    if (!enable) sNeedReset.store(1);
    DIZ_LOGD(ALGO_SKIN_UNIFORMITY, "%d, m_platformId: %d, fbLevel: %d, faceNum: %d, isFrontCamera: %d, fwEnable: %d",
             frame != nullptr ? frame->frameNumber : -1, m_platformId, level, int(faces), front ? 1 : 0, enable ? 1 : 0);
    return DIZAlgoNode::getEnable(frame) && enable;
}

bool DIZSkinUniformityNode::tryProcess(AlgoPreviewProcessData* frame) {
    if (!m_firstFrame) return true;
    m_firstFrame = false;
    const bool rear = m_pSkinUniformityMetaData != nullptr && m_pSkinUniformityMetaData->lensFacing != 0;
    if (rear) return true;
    if (frame == nullptr || frame->inputImages.empty()) return false;
    return getMetaData(frame->inputImages[0].metadata, frame->vendorTagMap, kSkinFaceTag) != nullptr;
}

RealTimeParam DIZSkinUniformityNode::getSkinColorTarget(camera_metadata* meta, DIZVendorTagMap* tags, int gender) {
    RealTimeParam target{};
    target.colorTemperature = 5000;
    target.luxValue = 320;
    uint8_t* out[6] = {&target.targetU,      &target.targetV,      &target.smoothRangeU,
                       &target.smoothRangeV, &target.changeLimitU, &target.changeLimitV};
    for (int t = 0; t < 6; ++t) *out[t] = uint8_t(UniformityParam[6 + 16 * t] & 0xFF);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "metaAddr is NULL!");
        return target;
    }
    int32_t cct = 0;
    if (!skinTagValue(this, meta, tags, "com.tavro.pf.colortemperature", &cct)) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "com.tavro.pf.colortemperature is null");
        return target;
    }
    target.colorTemperature = cct == 0 ? 6500 : cct;
    float luxValue = 0.0f;
    if (!skinTagValue(this, meta, tags, "com.qti.chi.statsaec.AecLux", &luxValue)) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "com.qti.chi.statsaec.AecLux is null");
        return target;
    }
    const int lux = int(luxValue + 0.5f);
    target.luxValue = lux == 0 ? 150 : lux;
    skinTargetFromTable(UniformityParam, target.luxValue, target.colorTemperature, gender, &target);
    if (!skinTagValue(this, meta, tags, "com.tavro.preview.orientation", &target.faceOrientation))
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "get face_orientation fail, com.tavro.preview.orientation is null");
    return target;
}

int DIZSkinUniformityNode::algoProcessDiz(AlgoPreviewProcessData* frame) {
    const auto start = std::chrono::steady_clock::now();
    if (frame->inputImages.empty() || m_pSkinUniformityMetaData == nullptr || m_pSkinUniformityOps == nullptr) return -1;
    NodeBufferLock lock(frame->inputImages[0].imageBuffer, 51);
    if (!lock.ok()) return -1;
    DizBufferPlanes& planes = lock.planes();
    SkinUniformityPrvImage image{};
    image.luma = static_cast<uint8_t*>(planes.planes[0].data);
    image.chroma = static_cast<uint8_t*>(planes.planes[1].data);
    image.imageType = planes.format == 35 ? 0 : 1;
    image.width = int32_t(planes.width);
    image.height = int32_t(planes.height);
    image.stride = int32_t(planes.planes[0].rowStride);
    image.scanline = int32_t(planes.planes[0].scanline);
    DIZ_LOGD(ALGO_SKIN_UNIFORMITY,
             "imageType: %d, width: %d, height: %d,stride: %d, scanline: %d, yBuffer: %p, uvBuffer: %p, format: 0x%x",
             image.imageType, image.width, image.height, image.stride, image.scanline, static_cast<void*>(image.luma),
             static_cast<void*>(image.chroma), planes.format);
    PreSkinUniformityMeta& meta = *m_pSkinUniformityMetaData;
    meta.previewWidth = image.width;
    meta.previewHeight = image.height;
    camera_metadata* frameMeta = frame->inputImages[0].metadata;
    size_t count = 0;
    const void* record = getMetaData(frameMeta, frame->vendorTagMap, kSkinFaceTag, &count);
    if (record != nullptr && count == sizeof(PlatformFaceROIInfo)) {
        std::memcpy(&meta.faces, record, sizeof(meta.faces));
        scaleSkinFaces(meta.previewWidth, meta.previewHeight, meta.faces);
    } else {
        meta.faces.ROICount = 0;
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "get meta data [%s] entryCount:%zu fail", kSkinFaceTag, count);
    }
    const int faceNum = int(std::min<uint32_t>(meta.faces.ROICount, PlatformFaceROIInfo::kMaxFaces));
    if (faceNum < 1) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "faceNum is invalid!");
        return -1;
    }
    auto* rects = static_cast<int32_t*>(DIZMemTrace::Native::calloc(size_t(faceNum), 16, kSkinFile, __LINE__));
    if (rects == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "face_rect is NULL!");
        return -1;
    }
    for (int i = 0; i < faceNum; ++i) {
        const FaceROIData& f = meta.faces.faces[i];
        rects[4 * i] = int32_t(f.left);
        rects[4 * i + 1] = int32_t(f.top);
        rects[4 * i + 2] = int32_t(f.width);
        rects[4 * i + 3] = int32_t(f.height);
    }
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "preview face l:%d t:%d w:%d h:%d, gender[0]:%d", rects[0], rects[1], rects[2],
             rects[3], meta.faces.gender[0]);
    const RealTimeParam target = getSkinColorTarget(frameMeta, frame->vendorTagMap, meta.faces.gender[0]);
    static const uint8_t kZeros[16] = {};
    SkinUniformityPrvProcess process{};
    process.faceNum = faceNum;
    process.faceRects = rects;
    process.zeros = kZeros;
    std::memcpy(process.target, &target, sizeof(process.target));
    process.faceOrientation = target.faceOrientation;
    process.param198 = UniformityParam[198];
    process.dumpLevel = g_PropEnableFlag ? nodeDebugProperty("vendor.tavro.skinuniformity.dump", 0) : 0;
    int32_t pending = 1;
    if (sNeedReset.compare_exchange_strong(pending, 0)) {
        if (m_instance != nullptr)
            m_pSkinUniformityOps->reset(m_instance);
        else
            DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "psu_init failed!");
    }
    const int rc = m_instance != nullptr ? m_pSkinUniformityOps->process(m_instance, &image, &process) : -1;
    DIZMemTrace::Native::free(rects, kSkinFile, __LINE__);
    if (rc != 0) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "skin uniformity process error, rc: %d", rc);
        return -1;
    }
    lock.unlock();
    if (mPipeline != nullptr) mPipeline->deliverBuffer(this, frame, 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "SkinUniformity Preview process_time:%lld", static_cast<long long>(ms.count()));
    return 0;
}

int DIZSkinUniformityNode::doProcess(AlgoPreviewProcessData* frame) {
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "pParams is NULL!");
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    DIZTraceScope trace("DIZSkinUniformityNode::doProcess");
    algoProcessDiz(frame);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "skin uniformity preview process time: %d ms", int(ms.count()));
    return 0;
}

int DIZSkinUniformityNode::doCancel(AlgoPreviewProcessData*) {
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "DIZSkinUniformityNode docancel");
    return 0;
}

int DIZSkinUniformityNode::doUninit(AlgoPreviewProcessData* frame) {
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "DIZSkinUniformityNode douninit");
    DIZAlgoNode::doUninit(frame);
    m_platformId = 1;
    if (m_pSkinUniformityOps == nullptr) {
        DIZ_LOGE(ALGO_SKIN_UNIFORMITY, "m_pSkinUniformityOps is NULL or load library failed!");
        return 0;
    }
    const int rc = m_instance != nullptr ? m_pSkinUniformityOps->uninit(m_instance) : 0;
    m_instance = nullptr;
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "uninit result:%d", rc);
    releaseOps(m_pSkinUniformityOps);
    DIZ_LOGI(ALGO_SKIN_UNIFORMITY, "dlclose finished");
    return 0;
}

}  // namespace android
