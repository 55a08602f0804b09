/*
 * Fills the blurless request record from the camera metadata of the request's frames and from the
 * static metadata. Versions 1 and 2 share earlyReader, versions 4 and 5 share middleReader, and
 * version 6 has its own sequence that reads faces frame by frame. The order matters: bracket mode
 * and faces come before the flags derived from them, and the second-IPE decision follows those
 * flags. The record's input width and height must be set beforehand by the caller in versions 4 to
 * 6, since faces are scaled to them. Most readers log a missing tag and go on, so one absent value
 * does not stop the rest.
 */
#include "blurless/common/BlurlessMeta.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZAlgoBaseParams.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessTuning.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

// Row count of the last lens shading map read for version 5. It is shared by the whole process and
// keeps its former value when a request has no map.
int32_t lsc_height = 0;
// The version 6 counterpart, kept apart so that the two readers do not overwrite each other's row
// count.
int32_t gLscRows_v6 = 0;

namespace {

constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";

// One metadata block with the request's vendor-tag map.
struct Meta {
    // May stay null; both lookups then report the tag as missing, which spares callers a check of
    // their own.
    camera_metadata* meta = nullptr;
    DIZVendorTagMap* tags = nullptr;

    // The tag's values when it holds at least minCount of them (count: how many it holds).
    const void* named(const char* name, size_t minCount = 1, size_t* count = nullptr) const {
        void* data = nullptr;
        size_t n = 0;
        if (meta == nullptr || DIZMetadata::getMetadata(meta, tags, name, &data, &n) != 0) return nullptr;
        // Written before the minimum is tested, so a caller still learns the number found when too
        // few values make the result null.
        if (count != nullptr) *count = n;
        return n >= minCount ? data : nullptr;
    }
    const void* standard(int tag, size_t minCount = 1, size_t* count = nullptr) const {
        void* data = nullptr;
        size_t n = 0;
        if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &data, &n) != 0) return nullptr;
        if (count != nullptr) *count = n;
        return n >= minCount ? data : nullptr;
    }
    // Copies sizeof(T) bytes whatever type the tag holds, so T has to match the stored type. When
    // the tag is missing, out keeps its value, and callers rely on that for their defaults.
    template <typename T>
    bool first(const char* name, T& out) const {
        const void* p = named(name);
        if (p != nullptr) std::memcpy(&out, p, sizeof(T));
        return p != nullptr;
    }
    template <typename T>
    bool firstStd(int tag, T& out) const {
        const void* p = standard(tag);
        if (p != nullptr) std::memcpy(&out, p, sizeof(T));
        return p != nullptr;
    }
};

Meta frameMeta(AlgoProcessData* r, int slot) {
    Meta m;
    // A slot outside the request's array leaves the block null instead of indexing past the end;
    // lookups on it then find nothing.
    if (slot >= 0 && slot < AlgoProcessData::kMaxBuffers) m.meta = r->logicMeta[slot];
    m.tags = r->vendorTagMap;
    return m;
}

Meta staticMeta(AlgoProcessData* r) {
    Meta m;
    m.meta = r->staticMetadata;
    m.tags = r->vendorTagMap;
    return m;
}

// A double held to the 32-bit range, truncated toward zero (NaN: 0).
int32_t clampToInt(double v) {
    return dizcommon::saturatedInt32(v);
}

// The face record of a frame; null (logged) when missing or shorter than the record.
const PlatformFaceROIInfo* faceRecord(const Meta& m, const DIZLogModule& tag) {
    // The count is compared with sizeof below, so it is used as a number of bytes. The cast at the
    // end relies on that check, because callers go on to read any field of the record.
    size_t bytes = 0;
    const void* p = m.named(kFaceTag, 1, &bytes);
    if (p == nullptr) {
        BLURLESS_LOG(tag, DIZ_LOG_ERROR, "ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null");
        return nullptr;
    }
    if (bytes < sizeof(PlatformFaceROIInfo)) {
        BLURLESS_LOG(tag, DIZ_LOG_ERROR, "ERROR", "com.tavro.PlatformFaceROIInfoDIZ holds %zu bytes, %zu needed", bytes,
                     sizeof(PlatformFaceROIInfo));
        return nullptr;
    }
    return static_cast<const PlatformFaceROIInfo*>(p);
}

// On a missing tag bracketMode keeps what the record held before the call.
void readBracketMode(const Meta& m, vd_blurless_param_t* p) {
    if (m.first("com.tavro.BracketMode", p->bracketMode)) {
        DIZ_LOGI(ALGO_BLURLESS, "get bracketMode = %d", p->bracketMode);
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "com.tavro.bracketMode is null");
    }
}

void readSensorName(const Meta& m, vd_blurless_param_t* p, const char* missing) {
    size_t n = 0;
    const void* name = m.named("com.tavro.SensorName", 1, &n);
    if (name == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "%s", missing);
        return;
    }
    char* out = p->frameInfo.sensorName;
    // One byte is held back for the terminator. The length is bounded by both the tag's count and
    // this room, so the name need not be terminated in the metadata and a long one is cut.
    const size_t room = sizeof(p->frameInfo.sensorName) - 1;
    const size_t len = strnlen(static_cast<const char*>(name), n < room ? n : room);
    std::memcpy(out, name, len);
    out[len] = '\0';
    DIZ_LOGI(ALGO_BLURLESS, "SensorName sensorName %s", out);
}

void readRatios(const Meta& m, vd_blurless_param_t* p) {
    blurlessFrameInfo& f = p->frameInfo;
    if (m.first("com.qti.stats_control.aec_3hdr_ratio", f.aec_3hdr_ratio)) {
        DIZ_LOGI(ALGO_BLURLESS, "aec_3hdr_ratio %2.4f", static_cast<double>(f.aec_3hdr_ratio));
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "aec_3hdr_ratio is null");
    }
    if (m.first("com.tavro.aec.roiAdjustRatio", f.roiAdjustRatio)) {
        DIZ_LOGI(ALGO_BLURLESS, "roiAdjustRatio %2.4f", static_cast<double>(f.roiAdjustRatio));
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "roiAdjustRatio is null");
    }
}

// The long-exposure gain x 100, rounded; 100 when missing or not a number.
void readIso(const Meta& m, vd_blurless_param_t* p) {
    float gain = 0.0f;
    if (m.first("com.qti.stats_control.aec_long_gain", gain) && !std::isnan(gain)) {
        // Adding 0.5 before truncation rounds to the nearest integer: a gain of 3.996 gives 399.6
        // + 0.5 and ends as 400. The NaN test above is needed because clampToInt would turn NaN
        // into 0 rather than the default of 100.
        p->frameInfo.iso_value = clampToInt(static_cast<double>(gain) * 100.0 + 0.5);
        DIZ_LOGI(ALGO_BLURLESS, "aec_long_gain %d", p->frameInfo.iso_value);
    } else {
        p->frameInfo.iso_value = 100;
        DIZ_LOGE(ALGO_BLURLESS, "aec_long_gain is null");
    }
}

// underscore: the version 1 and 2 spelling of the two lines ("openID _%d").
void readFacingAndFlash(AlgoProcessData* r, const Meta& m, vd_blurless_param_t* p, bool underscore) {
    uint8_t facing = 0;
    if (staticMeta(r).firstStd(ANDROID_LENS_FACING, facing)) {
        // Every facing other than front, an external camera included, gives 0. The field is not
        // written when the tag is missing.
        p->frameInfo.openId = facing == ANDROID_LENS_FACING_FRONT ? 1 : 0;
        DIZ_LOGI(ALGO_BLURLESS, "openID %s%d", underscore ? "_" : "", p->frameInfo.openId);
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "openId is null ");
    }
    if (m.firstStd(ANDROID_FLASH_MODE, p->frameInfo.flash_mode)) {
        DIZ_LOGI(ALGO_BLURLESS, "flash_mode %s%d", underscore ? "_" : "", p->frameInfo.flash_mode);
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "flash_mode is null ");
    }
}

// The first frame's and the static metadata are there; else logged (versions 1 and 2 spell
// "metaAddr_").
bool haveMeta(AlgoProcessData* r, bool underscore) {
    // The request is tested first, since the other two tests read through it. Readers can use r
    // and its static block freely once this has returned true.
    if (r != nullptr && r->logicMeta[0] != nullptr && r->staticMetadata != nullptr) return true;
    DIZ_LOGE(ALGO_BLURLESS, "metaAddr%s%p staticMetaAddr:%p ,meta is NULL,return", underscore ? "_" : " ",
             r != nullptr ? static_cast<void*>(r->logicMeta[0]) : nullptr,
             r != nullptr ? static_cast<void*>(r->staticMetadata) : nullptr);
    return false;
}

// The shared reader of versions 1 and 2. Version 1 adds the bracket mode and the exposure list,
// and logs the face lines under a different tag; the other steps are the same for both.
void earlyReader(vd_blurless_param_t* p, AlgoProcessData* r, bool v1) {
    if (p == nullptr || !haveMeta(r, true)) return;
    const Meta m = frameMeta(r, 0);
    if (v1) readBracketMode(m, p);
    uint32_t faces = 0;
    const DIZLogModule& faceTag = v1 ? diztag::ALGO_LAO : diztag::ALGO_BLURLESS;
    if (const PlatformFaceROIInfo* info = faceRecord(m, faceTag)) {
        faces = info->faceNum;
        BLURLESS_LOG(faceTag, DIZ_LOG_INFO, "INFO", "face_num: %d", static_cast<int>(faces));
    }
    // Without a face record faces stays 0, so a missing record and a record of no faces give the
    // same pair: mask 2 and hasFace 0.
    p->frameInfo.mask = faces > 0 ? 1 : 2;
    p->frameInfo.hasFace = faces > 0 ? 1 : 0;
    readRatios(m, p);
    readIso(m, p);
    readSensorName(m, p, "sensorName is null ");
    // Set before the read because first leaves its target alone on a miss; a missing tag thus ends
    // as the largest float and not as a leftover value.
    p->gyroSqr = FLT_MAX;
    if (m.first("com.tavro.gyroSqr.value", p->gyroSqr)) {
        DIZ_LOGI(ALGO_BLURLESS, "gyroSqr.value:%f", static_cast<double>(p->gyroSqr));
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "gyroSqr.value is null ");
    }
    p->expTime = 0.0f;
    int64_t ns = 0;
    if (m.firstStd(ANDROID_SENSOR_EXPOSURE_TIME, ns)) {
        // Nanoseconds to seconds: 10,000,000 ns becomes 0.01.
        p->expTime = static_cast<float>(ns) / 1e9f;
        DIZ_LOGI(ALGO_BLURLESS, "expTime:%f", static_cast<double>(p->expTime));
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "ANDROID_SENSOR_EXPOSURE_TIME is NULL");
    }
    p->isStableEnough = 0.0f;
    if (m.first("com.tavro.is.stable.enough", p->isStableEnough)) {
        // The log line shows the float's bit pattern as an integer, so 1.0 appears as 1065353216.
        // The copy moves the bits without a conversion, which would print 1.
        int32_t bits = 0;
        std::memcpy(&bits, &p->isStableEnough, sizeof(bits));
        DIZ_LOGI(ALGO_BLURLESS, "isStableEnough:%d", bits);
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "is.stable.enough is NULL");
    }
    readFacingAndFlash(r, m, p, true);
    if (v1 && r->pParamsHolder != nullptr) {
        int32_t evs[20] = {};
        // The last argument is the capacity of evs, and the returned count bounds the loop.
        // Entries of evList past that count are not written.
        const int n = r->pParamsHolder->getArray<int>("input_ev_list:", evs, 20);
        for (int i = 0; i < n; ++i) {
            p->evList[i] = evs[i];
            DIZ_LOGI(ALGO_BLURLESS, "ptrParam->evList[%d]: %d", i, evs[i]);
        }
    }
}

// Face k of a record scaled by (sx, sy) as left, top, width, height; false when it is dropped.
// Version 4 and 5 rule: left and top not negative, width and height below the image's. Beyond
// it, a face starting outside the image is dropped and one reaching past it clipped: the
// library reads the rectangle's pixels.
bool scaledFace(const PlatformFaceROIInfo::Face& f, float sx, float sy, int w, int h, int32_t (&out)[4]) {
    // With a scale of 4 and an image 4000 wide, a face at left 900 with width 200 becomes left
    // 3600 and width 800. The width passes the test against 4000, and clipping then cuts it to 400
    // because 3600 + 800 runs past the edge.
    const int32_t left = clampToInt(static_cast<double>(sx * static_cast<float>(f.left)));
    const int32_t top = clampToInt(static_cast<double>(sy * static_cast<float>(f.top)));
    int32_t width = clampToInt(static_cast<double>(sx * static_cast<float>(f.width)));
    int32_t height = clampToInt(static_cast<double>(sy * static_cast<float>(f.height)));
    if (left < 0 || top < 0 || width >= w || height >= h) return false;
    // This has to come before the clipping: with left at or beyond w, the difference w - left
    // would be zero or negative and end up as the width.
    if (left >= w || top >= h) return false;
    if (width > w - left) width = w - left;
    if (height > h - top) height = h - top;
    // Written after the last rejection, so a dropped face leaves the target rectangle as it was
    // and the caller can offer the same one again.
    out[0] = left;
    out[1] = top;
    out[2] = width;
    out[3] = height;
    return true;
}

void scales(const PlatformFaceROIInfo& info, const blurlessFrameInfo& f, float& sx, float& sy) {
    // Stays at 1 when the detector's dimensions are not positive, which also avoids a division by
    // zero. Otherwise an input 4000 wide over a detector 1000 wide gives sx = 4; each axis has its
    // own factor.
    sx = sy = 1.0f;
    if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1) {
        sx = static_cast<float>(f.inputWidth) / static_cast<float>(info.fdDimensionW);
        sy = static_cast<float>(f.inputHeight) / static_cast<float>(info.fdDimensionH);
    }
}

// The face reader of versions 4 and 5. It needs the record's input size for the scaling and leaves
// faceCount, mask and hasFace describing the faces that were kept, not those reported.
void readFaces45(const Meta& m, vd_blurless_param_t* p, BlurlessFaces& faces) {
    const PlatformFaceROIInfo* info = faceRecord(m, diztag::ALGO_BLURLESS);
    faces.faceCount = 0;
    if (info != nullptr) {
        const uint32_t n = info->faceNum < static_cast<uint32_t>(BlurlessFaces::kMaxFaces)
                               ? info->faceNum
                               : static_cast<uint32_t>(BlurlessFaces::kMaxFaces);
        DIZ_LOGI(ALGO_BLURLESS, "face_num %d", static_cast<int>(n));
        float sx, sy;
        scales(*info, p->frameInfo, sx, sy);
        faces.faceOrientation = info->orientation;
        int kept = 0;
        for (uint32_t k = 0; k < n; ++k) {
            // kept moves on after an accepted face alone, so accepted rectangles stay packed from
            // index 0. It cannot pass k, and the cap on n therefore bounds both indexes.
            if (!scaledFace(info->faces[k], sx, sy, p->frameInfo.inputWidth, p->frameInfo.inputHeight,
                            faces.faceRects[kept]))
                continue;
            const int32_t* r = faces.faceRects[kept];
            DIZ_LOGI(ALGO_BLURLESS,
                     "faceInfo.resultROI[%d].faceRect.left _%d top %d width %d height %d fdDimensionW = %d "
                     "fdDimensionH = %d oritation = %d",
                     kept, r[0], r[1], r[2], r[3], info->fdDimensionW, info->fdDimensionH, info->orientation);
            ++kept;
        }
        faces.faceCount = kept;
    }
    p->frameInfo.mask = faces.faceCount >= 1 ? 1 : 2;
    p->frameInfo.hasFace = faces.faceCount > 0 ? 1 : 0;
}

// missingAtInfo: version 4 logs a missing safe exposure time at info level.
void readExposureAndGains(const Meta& m, vd_blurless_param_t* p, bool gains, bool missingAtInfo = false) {
    int64_t safe = 0;
    if (m.first("com.qti.stats_control.ais_safe_exposure_time", safe)) {
        // The low 32 bits are kept, so a value such as 20,000,000 passes unchanged. A missing tag
        // leaves CapExposureTime as it was.
        p->frameInfo.CapExposureTime = static_cast<int32_t>(static_cast<uint32_t>(safe & 0xFFFFFFFF));
        DIZ_LOGI(ALGO_BLURLESS, "exposure_time %d", p->frameInfo.CapExposureTime);
    } else if (missingAtInfo) {
        DIZ_LOGI(ALGO_BLURLESS, "exposure_time is null");
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "exposure_time is null");
    }
    // A neutral gain of 1 stands in for whatever is missing.
    float drc = 1.0f, dark = 1.0f;
    if (gains) {
        if (m.first("com.qti.stats_control.drc_gain", drc)) {
            DIZ_LOGI(ALGO_BLURLESS, "get drc_gain %f", static_cast<double>(drc));
        } else {
            drc = 1.0f;
            DIZ_LOGE(ALGO_BLURLESS, "drc_gain is null");
        }
    }
    if (m.first("com.qti.stats_control.dark_boost_gain", dark)) {
        DIZ_LOGI(ALGO_BLURLESS, "get dark_boost_gain %f", static_cast<double>(dark));
    } else {
        dark = 1.0f;
        DIZ_LOGE(ALGO_BLURLESS, "dark_boost_gain is null");
    }
    // Without gains the dark boost is still read and logged above, but neither gain field of the
    // record is touched.
    if (gains) {
        p->frameInfo.adrc_gain = drc;
        p->frameInfo.dark_boost_gain = dark;
    }
}

int32_t masterPipeline(const Meta& m) {
    // A result of -1 means the tag is absent; set2Ipe then falls back on the request's
    // logicCameraId for mode 0.
    int32_t v = -1;
    return m.first("com.tavro.diz.sat.snapshot.master.pipeline", v) ? v : -1;
}

// The lens shading map into four planes of at most 1024 values; rows (values / 17) into rowsOut.
void readLensShading(const Meta& m, vd_blurless_param_t* p, int32_t& rowsOut) {
    size_t count = 0;
    const void* data = m.standard(ANDROID_STATISTICS_LENS_SHADING_MAP, 1, &count);
    DIZ_LOGI(ALGO_BLURLESS, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %zu", data != nullptr ? count : size_t{0});
    if (data == nullptr) return;
    // The tag interleaves four channels, so a quarter of its values belongs to each plane. A map
    // of 17 columns and 13 rows holds 884 values, giving n = 221 and 13 rows.
    size_t n = count / 4;
    if (n > static_cast<size_t>(vd_blurless_param_t::kLensShadingValues)) {
        DIZ_LOGW(ALGO_BLURLESS, "lens shading map of %zu values per channel, the first %d kept", n,
                 vd_blurless_param_t::kLensShadingValues);
        // Bounds the writes into the planes. The rows are worked out after the cut: 1024 values
        // give 60 full rows, or 1020 values, so a cut map also reaches the row-length line below.
        n = vd_blurless_param_t::kLensShadingValues;
    }
    rowsOut = static_cast<int32_t>(n / 17);
    for (int ch = 0; ch < 4; ++ch) {
        p->i32LSChannelLength[ch] = static_cast<int32_t>(n);
        DIZ_LOGI(ALGO_BLURLESS, "i32LSChannelLength[%d]:%d", ch, p->i32LSChannelLength[ch]);
    }
    if (n != static_cast<size_t>(17 * rowsOut)) {
        DIZ_LOGE(ALGO_BLURLESS, "the length of each row is not integral multiple of column!");
    }
    const auto* values = static_cast<const float*>(data);
    // Undoes the interleaving: source value 4 * i + ch goes to index i of plane ch, so values 0 to
    // 3 open the four planes and value 4 is the second entry of plane 0.
    for (size_t i = 0; i < n; ++i) {
        for (int ch = 0; ch < 4; ++ch) std::memcpy(&p->lensShadingMap[ch][i], &values[4 * i + ch], sizeof(float));
    }
}

// Reads from the slot the caller names as the run's last frame, unlike the other tags, which come
// from slot 0. Without that block, or without the tag, blurlessBaseFrame keeps its value.
void readBaseFrame(AlgoProcessData* r, int slot, vd_blurless_param_t* p) {
    const Meta last = frameMeta(r, slot);
    if (last.meta == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "metaAddr %p ,meta is NULL,return", static_cast<void*>(last.meta));
        return;
    }
    if (last.first("com.tavro.hybridHDR.blurlessBaseFrame", p->blurlessBaseFrame)) {
        DIZ_LOGD(ALGO_BLURLESS, "get frameIndex = %d", p->blurlessBaseFrame);
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "com.tavro.hybridHDR.blurlessBaseFrame is null");
    }
}

void readSensorIso(const Meta& m, AlgoProcessData* r, vd_blurless_param_t* p) {
    // Both start at 0 and the reads are not checked, so either tag missing makes the product, and
    // with it sensorIso, 0.
    int32_t s = 0, boost = 0;
    m.firstStd(ANDROID_SENSOR_SENSITIVITY, s);
    m.firstStd(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, boost);
    // Widened before multiplying, since two large 32-bit factors would overflow.
    const int64_t product = static_cast<int64_t>(s) * boost;
    const int mode = r->capMode;
    if (mode == 7 || mode == 13 || mode == 33) {
        // These three modes round to the nearest hundred. A sensitivity of 800 with a boost of 130
        // gives 104,000, then 10.4 + 0.5, which truncates to 10 and ends as 1000; the other modes
        // give 1040.
        const int32_t hundreds = clampToInt(static_cast<double>(static_cast<float>(product) / 10000.0f) + 0.5);
        p->sensorIso = clampToInt(static_cast<double>(hundreds) * 100.0);
    } else {
        p->sensorIso = clampToInt(static_cast<double>(product / 100));
    }
}

// Versions 4 and 5, steps 1 to 14.
void middleReader(vd_blurless_param_t* p, AlgoProcessData* r, BlurlessFaces& faces, bool v5) {
    const Meta m = frameMeta(r, 0);
    // bracketMode has to be known first, because isMDHdr, the keep-FOV flag and the second-IPE
    // decision further down all depend on it.
    readBracketMode(m, p);
    readSensorName(m, p, "sensorName is null");
    if (v5) {
        getCustomJasonPara_v5(p);
    } else {
        getCustomJasonPara(p);
    }
    p->keepFovEnable = 0;
    const bool md = v5 ? (p->bracketMode == 2 || p->bracketMode == 21 || p->bracketMode == 22) : p->bracketMode == 2;
    p->isMDHdr = md ? 1 : 0;
    // The bracket path asks for exactly 1, while the face path below accepts any value but 0. A
    // value of 2 therefore enables keep-FOV through faces alone, in mode 3.
    if (md && p->isNewBluressSupportKeepFov == 1) p->keepFovEnable = 1;
    readFaces45(m, p, faces);
    // Must follow readFaces45: faceCount is the number kept after scaling, so a request whose
    // faces were all dropped does not qualify.
    if (r->capMode == 3 && faces.faceCount >= 1 && p->isNewBluressSupportKeepFov != 0) p->keepFovEnable = 1;
    readRatios(m, p);
    readIso(m, p);
    readExposureAndGains(m, p, true, !v5);
    if (v5) {
        set2IPEenable_v5(p, r, masterPipeline(m));
    } else {
        set2IPEenable_v4(p, r, masterPipeline(m));
    }
    readFacingAndFlash(r, m, p, false);
}

}  // namespace

void getAlgoMetaData(vd_blurless_param_t* param, AlgoProcessData* request) { earlyReader(param, request, true); }

void getAlgoMetaData_v2(vd_blurless_param_t* param, AlgoProcessData* request) { earlyReader(param, request, false); }

void getAlgoMetaData_v4(vd_blurless_param_t* p, AlgoProcessData* r, BlurlessFaces& faces) {
    if (p == nullptr || !haveMeta(r, false)) return;
    middleReader(p, r, faces, false);
}

int getAlgoMetaData_v5(vd_blurless_param_t* p, AlgoProcessData* r, int frameCount, BlurlessFaces& faces, int lastSlot) {
    // The -1 covers a missing record or missing metadata blocks. Single absent tags are logged on
    // the way and still end in 0.
    if (p == nullptr || !haveMeta(r, false)) return -1;
    middleReader(p, r, faces, true);
    const Meta m = frameMeta(r, 0);
    readLensShading(m, p, lsc_height);
    // frameCount serves just as a guard against an empty run; the slot to read comes from
    // lastSlot.
    if (frameCount >= 1) readBaseFrame(r, lastSlot, p);
    readSensorIso(m, r, p);
    return 0;
}

void getAlgoMetaData_v6(vd_blurless_param_t* p, AlgoProcessData* r, int n, BlurlessFrameFaces (&blocks)[kBlurlessFaceFrames],
                        const int* slots) {
    // Every request starts from empty blocks: a frame without a face record hands the library no old faces.
    for (BlurlessFrameFaces& b : blocks) b = BlurlessFrameFaces{};
    if (p == nullptr || r == nullptr || r->logicMeta[0] == nullptr || r->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "metaAddr %p staticMetaAddr:%p ,meta is NULL,returnMaxFrameCounnt is %d totalFrameNum %d",
                 r != nullptr ? static_cast<void*>(r->logicMeta[0]) : nullptr,
                 r != nullptr ? static_cast<void*>(r->staticMetadata) : nullptr, kBlurlessFaceFrames, n);
        return;
    }
    // Past ten frames only the faces are capped: skipping every tag would run the library with no sensor, ISO or gains.
    if (n > kBlurlessFaceFrames) {
        DIZ_LOGW(ALGO_BLURLESS, "%d frames, the faces of the first %d are read", n, kBlurlessFaceFrames);
    }
    // slots maps a run position to a request slot and must hold n entries when given; a null
    // pointer means that both are the same.
    auto slotOf = [&](int i) { return slots != nullptr ? slots[i] : i; };
    // The request-wide tags come from slot 0, the one whose block was checked above, whatever
    // slots says.
    const Meta m = frameMeta(r, 0);
    readBracketMode(m, p);
    readSensorName(m, p, "sensorName is null");
    getCustomJasonPara_v6(p);
    p->keepFovEnable = 0;
    p->isMDHdr = p->bracketMode == 2 ? 1 : 0;
    if (p->isMDHdr && p->isNewBluressSupportKeepFov == 1) p->keepFovEnable = 1;
    const blurlessFrameInfo& f = p->frameInfo;
    for (int i = 0; i < n && i < kBlurlessFaceFrames; ++i) {
        BlurlessFrameFaces& block = blocks[i];
        if (const PlatformFaceROIInfo* info = faceRecord(frameMeta(r, slotOf(i)), diztag::ALGO_BLURLESS)) {
            // Caps the loop, and since kept never exceeds k, the index into rects as well.
            const uint32_t count = info->faceNum < 5u ? info->faceNum : 5u;
            DIZ_LOGI(ALGO_BLURLESS, "frameCount %d", static_cast<int>(count));
            float sx, sy;
            scales(*info, f, sx, sy);
            int kept = 0;
            for (uint32_t k = 0; k < count; ++k) {
                const PlatformFaceROIInfo::Face& face = info->faces[k];
                const int32_t left = clampToInt(static_cast<double>(sx * static_cast<float>(face.left)));
                const int32_t top = clampToInt(static_cast<double>(sy * static_cast<float>(face.top)));
                // This version stores the right and bottom edges rather than a size. With a scale
                // of 4, left 100 and width 50 become 400 and 600. The log line further down prints
                // these edges after the words width and height.
                const int32_t right = clampToInt(static_cast<double>(sx * static_cast<float>(face.width) + static_cast<float>(left)));
                const int32_t bottom = clampToInt(static_cast<double>(sy * static_cast<float>(face.height) + static_cast<float>(top)));
                block.orientation = info->orientation;
                // A face that touches or passes the right or bottom edge is dropped whole here,
                // where versions 4 and 5 would clip it.
                if (left < 0 || top < 0 || right >= f.inputWidth || bottom >= f.inputHeight) continue;
                int32_t* rect = block.rects[kept];
                rect[0] = left;
                rect[1] = top;
                rect[2] = right;
                rect[3] = bottom;
                DIZ_LOGI(ALGO_BLURLESS,
                         "faceInfo.resultROI[%d].faceRect.left _%d top %d width %d height %d fdDimensionW = %d "
                         "fdDimensionH = %d oritation = %d",
                         kept, left, top, right, bottom, info->fdDimensionW, info->fdDimensionH, info->orientation);
                ++kept;
            }
            block.count = kept;
        }
        p->frameInfo.hasFace = block.count >= 1 ? 1 : 0;
        p->frameInfo.mask = block.count >= 1 ? 1 : 2;
        // The flag is raised here and not lowered again in the loop, so faces in a single frame
        // among those read are enough.
        if ((r->capMode == 2 || r->capMode == 3) && block.count >= 1 && p->isNewBluressSupportKeepFov != 0)
            p->keepFovEnable = 1;
    }
    readRatios(m, p);
    readIso(m, p);
    // Passing false logs the dark boost without storing it, and leaves adrc_gain and
    // dark_boost_gain of the record alone.
    readExposureAndGains(m, p, false);
    set2IPEenable_v6(p, r, masterPipeline(m));
    readFacingAndFlash(r, m, p, false);
    readLensShading(m, p, gLscRows_v6);
    // Uses the true last position, which may lie beyond the ten frames whose faces are read.
    if (n >= 1) readBaseFrame(r, slotOf(n - 1), p);
    readSensorIso(m, r, p);
}

// ---- Second-IPE decision ----

namespace {

// Selects how a JSON value of 2 is resolved in set2Ipe; the other JSON values act alike under both
// rules. Version 6 uses V5.
enum class TwoIpeRule { V4, V5 };

void set2Ipe(vd_blurless_param_t* p, AlgoProcessData* r, int master, TwoIpeRule rule) {
    if (r == nullptr) return;
    const int mode = r->capMode;
    // The null test on p is part of this condition, so the branch below may read the record
    // whenever eligible is true. In mode 0 a known pipeline must be 1, and an unknown one needs
    // logicCameraId 0.
    const bool eligible = p != nullptr && ((mode == 0 && (master == 1 || (master == -1 && r->logicCameraId == 0))) ||
                                           mode == 1);
    // The request's present setting survives only for an eligible request whose JSON value is none
    // of 0, 1 and 2.
    int32_t flag = r->get2IPEBlurlessEn();
    if (eligible && !p->isMDHdr) {
        const bool motion = p->bracketMode == 1 || p->bracketMode == 11;
        switch (p->jsonEnable2IPE) {
            case 0: flag = 0; break;
            case 1: flag = 1; break;
            case 2:
                // With bracketMode 1 and aisState 3, V4 gives 1 but V5 gives 0, because states 3
                // and 6 win over motion there. With bracketMode 0 and aisState 4, V4 gives 0 and
                // V5 gives 1.
                if (rule == TwoIpeRule::V4) {
                    flag = motion ? 1 : 0;
                } else if (p->aisState == 3 || p->aisState == 6) {
                    flag = 0;
                } else {
                    flag = (motion || p->aisState >= 1) ? 1 : 0;
                }
                break;
            default: break;
        }
    } else {
        // Reached by ineligible requests and by those with isMDHdr set. Mode 16 alone turns the
        // flag on here, and any earlier setting is replaced.
        flag = mode == 16 ? 1 : 0;
    }
    const int32_t need = g_PropEnableFlag ? blurless::propertyInt("persist.vendor.camera.need2ipe", 0) : 0;
    // The property can force the flag on but not off: 0 or a negative number leaves the decision
    // above in place.
    if (need > 0) flag = 1;
    // Stored before the null test on p, so a request without a record still gets its decision and
    // skips just the log line.
    r->set2IPEBlurlessEn(flag);
    if (p == nullptr) return;
    if (rule == TwoIpeRule::V4) {
        DIZ_LOGI(ALGO_INTERFACE,
                 "2IPEBlurlessEn:%d jsonEnable2IPE:%d capMode:%d                masterPipeline:%d logicCameraId:%d "
                 "bracketMode:%d propNeedPP:%d",
                 flag, p->jsonEnable2IPE, mode, master, r->logicCameraId, p->bracketMode, need);
    } else {
        DIZ_LOGI(ALGO_INTERFACE,
                 "2IPEBlurlessEn:%d jsonEnable2IPE:%d capMode:%d masterPipeline:%d logicCameraId:%d bracketMode:%d "
                 "propNeedPP:%d",
                 flag, p->jsonEnable2IPE, mode, master, r->logicCameraId, p->bracketMode, need);
    }
}

}  // namespace

void set2IPEenable_v4(vd_blurless_param_t* p, AlgoProcessData* r, int master) { set2Ipe(p, r, master, TwoIpeRule::V4); }
void set2IPEenable_v5(vd_blurless_param_t* p, AlgoProcessData* r, int master) { set2Ipe(p, r, master, TwoIpeRule::V5); }
// Version 6 shares the V5 rule, so a change to that rule affects both versions.
void set2IPEenable_v6(vd_blurless_param_t* p, AlgoProcessData* r, int master) { set2Ipe(p, r, master, TwoIpeRule::V5); }

}  // namespace android
