// Super-clear portrait: the request record from the first image and the request's metadata,
// with the platform's face boxes mapped from the face detector's frame into input pixels.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZSaturate.h"
#include "scportrait/VimoSCPortrait.h"

namespace android {

namespace {

constexpr const char* kScpFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kScpZoomTag = "com.tavro.InputMetadataOpticalZoomDIZ";
// The fixed offsets read below rely on this minimum size. The 24-byte box entries of the tables at
// 20 and 260 leave room for (260 - 20) / 24 = 10 faces, and the 4-byte angle tables at 11912 and
// 11952 are likewise ten slots apart.
constexpr size_t kScpFaceRecordBytes = 12072;
constexpr size_t kScpZoomEntryBytes = 13896;
constexpr size_t kScpZoomFirstEntry = 20;
constexpr int kScpZoomEntries = 4;

struct ScpMetaReader {
    camera_metadata* meta;
    DIZVendorTagMap* tags;

    // The tag's bytes when it holds at least `need` of them, else null.
    uint8_t* bytes(const char* name, size_t need, size_t* have = nullptr) const {
        void* p = nullptr;
        size_t count = 0, element = 0;
        if (tags == nullptr || DIZMetadata::getMetadata(meta, *tags, name, &p, &count, &element) != 0 || p == nullptr)
            return nullptr;
        if (count * element < need) return nullptr;
        if (have != nullptr) *have = count * element;
        return static_cast<uint8_t*>(p);
    }
    template <typename T>
    bool value(const char* name, T* out) const {
        // Copied with memcpy because the tag's bytes need not be aligned for T. On failure *out
        // keeps its earlier value, which readSingles counts on.
        const uint8_t* p = bytes(name, sizeof(T));
        if (p == nullptr) return false;
        std::memcpy(out, p, sizeof(T));
        return true;
    }
};

// Reads a T at any byte offset, aligned or not. Nothing is bounds-checked here: the caller must
// first have asked bytes() for a length that covers offset + sizeof(T).
template <typename T>
T scpAt(const uint8_t* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof(v));
    return v;
}

// A tag with fewer than n values counts as missing, and out is then left untouched. The element
// type is not checked, so tag must be one that holds 32-bit integers.
bool standardInts(camera_metadata* meta, uint32_t tag, int32_t* out, size_t n) {
    void* p = nullptr;
    size_t count = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &p, &count) != 0 || p == nullptr || count < n)
        return false;
    std::memcpy(out, p, n * sizeof(int32_t));
    return true;
}

// Converts v from a scale of divisor units to one of size pixels: 2000 in an 8000-wide array is
// 2000 * 4000 / 8000 = 1000 in a 4000-wide image. The 64-bit product can't overflow, and a zero
// divisor yields 0, which ends up as an empty crop.
int32_t scaled(int32_t v, int32_t size, int32_t divisor) {
    return divisor != 0 ? int32_t(int64_t(v) * size / divisor) : 0;
}
uint32_t scaledU(uint32_t size, uint32_t v, uint32_t divisor) { return divisor != 0 ? size * v / divisor : 0; }

// Each tag is optional: a missing one is logged, its field keeps the caller's value and the
// request goes on. Must run before satCrop, which picks its entry by param->pipeline.
void readSingles(const ScpMetaReader& r, SCP_param_t* param) {
    size_t nameBytes = 0;
    if (const uint8_t* name = r.bytes("com.tavro.SensorName", 1, &nameBytes)) {
        // The tag need not end in a zero byte, so a name is cut to size - 1 bytes and terminated
        // here.
        const size_t n = std::min(nameBytes, sizeof(param->sensorName) - 1);
        std::memcpy(param->sensorName, name, n);
        param->sensorName[n] = '\0';
        DIZ_LOGI(ALGO_SCPORTRAIT, "com.tavro.SensorName sensorName %s", param->sensorName);
    } else {
        DIZ_LOGE(ALGO_SCPORTRAIT, "sensorName vendorTAG is null ");
    }
    if (r.value("com.tavro.pf.colortemperature", &param->color_temperature))
        DIZ_LOGI(ALGO_SCPORTRAIT, "colortemperature: %d", param->color_temperature);
    else
        DIZ_LOGE(ALGO_SCPORTRAIT, "com.tavro.pf.colortemperature is null");
    size_t expoBytes = 0;
    if (const uint8_t* e = r.bytes("com.tavro.rawhdr.sensor.exposure.time", 4, &expoBytes)) {
        // Takes either width of the tag: with 8 bytes or more the low 32 bits of a 64-bit value,
        // with 4 to 7 bytes a 32-bit value.
        param->expo = expoBytes >= 8 ? int32_t(uint32_t(scpAt<uint64_t>(e, 0))) : scpAt<int32_t>(e, 0);
        DIZ_LOGI(ALGO_SCPORTRAIT, "get tavro iShutter[%d]: %d", 0, param->expo);
    } else {
        DIZ_LOGI(ALGO_SCPORTRAIT, "rawhdr.sensor.exposure.time is null");
    }
    if (standardInts(r.meta, ANDROID_JPEG_ORIENTATION, &param->orientation, 1))
        DIZ_LOGI(ALGO_SCPORTRAIT, "orientation: %d", param->orientation);
    else
        DIZ_LOGE(ALGO_SCPORTRAIT, "get meta data com.tavro.preview.orientation fail");
    if (r.value("com.qti.stats_control.aec_short_gain", &param->aec_short_gain))
        DIZ_LOGI(ALGO_SCPORTRAIT, "aec_short_gain _%d_%f", 0, param->aec_short_gain);
    else
        DIZ_LOGE(ALGO_SCPORTRAIT, "aec_short_gain vendorTAG is null");
    if (r.value("com.qti.stats_control.drc_gain", &param->adrc_gain))
        DIZ_LOGI(ALGO_SCPORTRAIT, "adrc_gain _%d_%.2f", 0, param->adrc_gain);
    else
        DIZ_LOGE(ALGO_SCPORTRAIT, "adrc_gain vendorTAG is null");
    if (r.value("com.qti.stats_control.dark_boost_gain", &param->dark_boost_gain))
        DIZ_LOGI(ALGO_SCPORTRAIT, "dark_boost_gain _%d_%.2f", 0, param->dark_boost_gain);
    else
        DIZ_LOGE(ALGO_SCPORTRAIT, "dark_boost_gain vendorTAG is null");
    // ISO 100 stands unless both gains exceed 0.9; a gain whose tag is missing is still 0 in a
    // zeroed record and so keeps the default. Gains of 4.0 (short), 1.5 (adrc) and 1.0 (dark
    // boost) give 1.0 * (4.0 * 1.5) * 100 = 600; the added 0.5 is for rounding.
    param->iso = 100;
    if (param->aec_short_gain > 0.9f && param->dark_boost_gain > 0.9f) {
        const float product = param->dark_boost_gain * (param->aec_short_gain * param->adrc_gain) * 100.0f;
        param->iso = dizcommon::saturatedInt32(double(product) + 0.5);
    }
    if (r.value("com.tavro.diz.sat.snapshot.master.pipeline", &param->pipeline))
        DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait:_%d_pipeline:%d", 0, param->pipeline);
    else
        DIZ_LOGE(ALGO_SCPORTRAIT, "SCPortrait state_pipeline vendorTAG is null");
}

// The crop of the chosen camera of a multi-camera capture; false when no entry matches.
bool satCrop(const uint8_t* z, size_t bytes, const SCP_param_t* param, SCP_rect_t& crop, float& ratio) {
    DIZ_LOGI(ALGO_SCPORTRAIT, "[ARC_TCF] GetMetaData 'InputMetadataOpticalZoom' success");
    // Both shifts lie in bytes 8 to 15 of the record's header, hence the caller's minimum of 16
    // bytes.
    const int32_t shiftX = scpAt<int32_t>(z, 8), shiftY = scpAt<int32_t>(z, 12);
    for (int e = 0; e < kScpZoomEntries; ++e) {
        const size_t base = kScpZoomFirstEntry + kScpZoomEntryBytes * size_t(e);
        if (base + kScpZoomEntryBytes > bytes) break;
        // The field offsets below include the 20-byte header, so the pointer is set 20 bytes
        // before the entry. Entry 1 begins at 13916; the pointer is at 13896 and the camera id is
        // read at 13896 + 20.
        const uint8_t* entry = z + base - kScpZoomFirstEntry;
        const int32_t cameraId = scpAt<int32_t>(entry, 20), master = scpAt<int32_t>(entry, 24);
        int32_t pipe[4], snap[4];
        std::memcpy(pipe, entry + 44, sizeof(pipe));
        std::memcpy(snap, entry + 396, sizeof(snap));
        const int32_t aw = scpAt<int32_t>(entry, 184), ah = scpAt<int32_t>(entry, 188);
        DIZ_LOGI(ALGO_SCPORTRAIT, "cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d", cameraId, e, master,
                 aw, ah);
        DIZ_LOGI(ALGO_SCPORTRAIT, "snapshotCropRegion: left_%d, top_%d, width_%d, height_%d.", snap[0], snap[1],
                 snap[2], snap[3]);
        DIZ_LOGI(ALGO_SCPORTRAIT, "pipelineCropRegion: left_%d, top_%d, width_%d, height_%d.", pipe[0], pipe[1],
                 pipe[2], pipe[3]);
        DIZ_LOGI(ALGO_SCPORTRAIT, "outputShiftSnapshot: horizonalShift_%d, verticalShift_%d.", shiftX, shiftY);
        int32_t s[4];
        // An entry fits only if its camera id goes with the master pipeline: 3 with 2, 0 with 1, 2
        // with 0. The first two pairs take the snapshot crop, the last the pipeline crop. The
        // width tests also keep 0 out of the divisor of ratio.
        if ((cameraId == 3 && param->pipeline == 2 && snap[2] != 0) ||
            (cameraId == 0 && param->pipeline == 1 && snap[2] != 0)) {
            std::memcpy(s, snap, sizeof(s));
        } else if (cameraId == 2 && param->pipeline == 0 && pipe[2] != 0) {
            std::memcpy(s, pipe, sizeof(s));
            // Added as unsigned, extreme values wrap around; signed overflow would be undefined.
            s[0] = int32_t(uint32_t(s[0]) + uint32_t(shiftX));
            s[1] = int32_t(uint32_t(s[1]) + uint32_t(shiftY));
        } else {
            continue;
        }
        // From active-array units to input pixels, s being left, top, width, height. With a
        // 4000-wide input, an 8000-wide array, left 2000 and width 4000: left = 1000, right = 2000
        // + 1000 = 3000, ratio = 8000 / 4000 = 2. An array size of 0 gives an empty crop, which
        // the caller turns into no faces.
        crop.left = scaled(s[0], param->inputWidth, aw);
        crop.top = scaled(s[1], param->inputHeight, ah);
        crop.right = int32_t(uint32_t(scaled(s[2], param->inputWidth, aw)) + uint32_t(crop.left));
        crop.bottom = int32_t(uint32_t(scaled(s[3], param->inputHeight, ah)) + uint32_t(crop.top));
        ratio = float(aw) / float(s[2]);
        return true;
    }
    return false;
}

}  // namespace

// Returns 0 when the request could be read, even without a usable face, and -1 when a required
// item is missing. param must arrive zeroed, since missing tags leave fields alone and
// validFaceNum counts up from its present value. Every -1 return comes before the first face is
// stored, so the count then still shows no face.
int scpGetAlgoMetaData(SCP_param_t* param, AlgoProcessData* data, std::vector<DizBufferPlanes>& planes) {
    if (param == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "param is NULL!!!");
        return -1;
    }
    if (!planes.empty()) {
        const DizBufferPlanes& first = planes.front();
        param->inputWidth = int32_t(first.width);
        param->inputHeight = int32_t(first.height);
        param->inputStride = int32_t(first.planes[0].rowStride);
        param->inputScanline = int32_t(first.planes[0].scanline);
    }
    param->gamma = 2.2f;
    param->expo = 0;
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "staticMetadata is NULL!!!");
        return -1;
    }
    int32_t array[4];
    if (!standardInts(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, array, 4)) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return -1;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, "rectify sensorArray(%d, %d, %d, %d)", array[0], array[1], array[2], array[3]);
    DIZ_LOGI(ALGO_SCPORTRAIT, "inputWidth_%d, inputHeight_%d, inputStride_%d, inputScanline_%d ", param->inputWidth,
             param->inputHeight, param->inputStride, param->inputScanline);
    camera_metadata* meta = data->metaIndex >= 0 && data->metaIndex < AlgoProcessData::kMaxBuffers
                                ? data->logicMeta[data->metaIndex]
                                : nullptr;
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "metaAddr is NULL!!!");
        return -1;
    }
    const ScpMetaReader r{meta, data->vendorTagMap};
    readSingles(r, param);

    uint8_t* faces = r.bytes(kScpFaceTag, kScpFaceRecordBytes);
    if (faces == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "com.tavro.PlatformFaceROIInfoDIZ is null");
        return -1;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, "SCPortrait: get com.tavro.PlatformFaceROIInfoDIZ");
    param->previewFaceNum = scpAt<int32_t>(faces, 8);
    const uint32_t fdW = scpAt<uint32_t>(faces, 11740), fdH = scpAt<uint32_t>(faces, 11744);

    SCP_rect_t crop{0, 0, param->inputWidth, param->inputHeight};
    float ratio = 1.0f;
    size_t zoomBytes = 0;
    if (const uint8_t* z = r.bytes(kScpZoomTag, 16, &zoomBytes)) {
        // The tag's presence alone sets useSAT, even if no entry matches and the whole frame
        // serves as the crop.
        param->useSAT = 1;
        if (!satCrop(z, zoomBytes, param, crop, ratio)) {
            ratio = 1.0f;
            crop = {0, 0, param->inputWidth, param->inputHeight};
        }
        DIZ_LOGI(ALGO_SCPORTRAIT,
                 "input: width_%d, height_%d. rectify snapshotCropRegion or pipelineCropRegion: left_%d, top_%d, "
                 "right_%d, bottom_%d. zoomRation:%f.",
                 param->inputWidth, param->inputHeight, crop.left, crop.top, crop.right, crop.bottom, ratio);
    } else {
        int32_t region[4];
        if (!standardInts(meta, ANDROID_SCALER_CROP_REGION, region, 4)) {
            DIZ_LOGE(ALGO_SCPORTRAIT, "GetMetaData 'android.scaler.cropRegion' failed");
            return -1;
        }
        DIZ_LOGI(ALGO_SCPORTRAIT, "rectify crop region(%d, %d, %d, %d)", region[0], region[1], region[2], region[3]);
        const uint32_t iw = uint32_t(param->inputWidth), ih = uint32_t(param->inputHeight);
        const uint32_t aw = uint32_t(array[2]), ah = uint32_t(array[3]);
        crop.left = int32_t(scaledU(iw, uint32_t(region[0]), aw));
        crop.top = int32_t(scaledU(ih, uint32_t(region[1]), ah));
        const uint32_t cropW = scaledU(iw, uint32_t(region[2]), aw);
        crop.right = int32_t(cropW + uint32_t(crop.left));
        crop.bottom = int32_t(scaledU(ih, uint32_t(region[3]), ah) + uint32_t(crop.top));
        // A crop width of 0 also makes crop.right equal to crop.left, so the empty-crop test
        // further down then reports no faces.
        ratio = float(iw) / float(cropW);
        DIZ_LOGI(ALGO_SCPORTRAIT,
                 "input: width_%d, height_%d. rectify snapshotCropRegion or pipelineCropRegion: left_%d, top_%d, "
                 "right_%d, bottom_%d. zoomRation:%f",
                 param->inputWidth, param->inputHeight, crop.left, crop.top, crop.right, crop.bottom, ratio);
        const float sx = scpAt<float>(faces, 11452), sy = scpAt<float>(faces, 11456);
        // A scale of exactly 1.0 is not used when the detector's frame differs in size from the
        // input. Both scales are then recomputed, even if one alone met the test: a 4000-wide
        // region over a 1000-wide detector frame gives 4.0.
        if ((sx == 1.0f && iw != fdW) || (sy == 1.0f && ih != fdH)) {
            DIZ_LOGI(ALGO_SCPORTRAIT, "adjust scale for MTK");
            const float nx = float(uint32_t(region[2])) / float(fdW), ny = float(uint32_t(region[3])) / float(fdH);
            // Stored back into the record because the mapping below reads both scales from there
            // again.
            std::memcpy(faces + 11452, &nx, sizeof(nx));
            std::memcpy(faces + 11456, &ny, sizeof(ny));
        }
    }
    param->ratio = ratio;
    // Both successful returns report the whole input as cropRegion; the crop found above just
    // serves to map the faces, and the zoom lives on in ratio.
    const SCP_rect_t whole{0, 0, param->inputWidth, param->inputHeight};
    const int64_t cropW = int64_t(crop.right) - crop.left, cropH = int64_t(crop.bottom) - crop.top;
    const float zoomW = float(param->inputWidth) / float(cropW), zoomH = float(param->inputHeight) / float(cropH);
    const float sx = scpAt<float>(faces, 11452), sy = scpAt<float>(faces, 11456);
    DIZ_LOGI(ALGO_SCPORTRAIT, "zoomRatioW: %.2f, zoomRatioH: %.2f", zoomW, zoomH);
    DIZ_LOGI(ALGO_SCPORTRAIT, "FDFaceROIInfo: faceNum_%d", param->previewFaceNum);
    DIZ_LOGI(ALGO_SCPORTRAIT, "FDFaceROIInfo: fdDimensionW_%d, fdDimensionH_%d, previewScaleRatioW_%f,previewScaleRatioH_%f",
             fdW, fdH, sx, sy);
    // An empty crop has no mapping: no faces. The record's count word is taken as the signed
    // previewFaceNum, as the other readers of the record take it: a negative count names no face.
    if (param->previewFaceNum < 1 || cropW <= 0 || cropH <= 0) {
        param->validFaceNum = 0;
        param->cropRegion = whole;
        return 0;
    }
    const int n = std::min(param->previewFaceNum, int32_t(SCP_param_t::kMaxFaces));
    for (int i = 0; i < n; ++i) {
        // All three boxes are logged, but R alone is mapped. Each is left, top, width, height: 16
        // bytes of a 24-byte entry.
        int32_t un[4], st[4], R[4];
        std::memcpy(un, faces + 20 + 24 * i, sizeof(un));
        std::memcpy(st, faces + 260 + 24 * i, sizeof(st));
        std::memcpy(R, faces + 11468 + 24 * i, sizeof(R));
        const float yaw = scpAt<float>(faces, 11912 + 4 * i);
        DIZ_LOGI(ALGO_SCPORTRAIT, "FDFaceROIInfo->unstabilizedROI[%d]: left_%d, top_%d, width_%d, height_%d", i, un[0],
                 un[1], un[2], un[3]);
        DIZ_LOGI(ALGO_SCPORTRAIT, "FDFaceROIInfo->stabilizedROI[%d]: left_%d, top_%d, width_%d, height_%d", i, st[0],
                 st[1], st[2], st[3]);
        DIZ_LOGI(ALGO_SCPORTRAIT, "FDFaceROIInfo->resultROI[%d]: left_%d, top_%d, width_%d, height_%d", i, R[0], R[1],
                 R[2], R[3]);
        DIZ_LOGI(ALGO_SCPORTRAIT, "FDFaceROIInfo->yaw[%d]: %.2f", i, yaw);
        using dizcommon::saturatedInt32;
        // The detector's frame, enlarged by sx and sy, is centred in the input. With input width
        // 4000, fdW 1000 and sx 3, the margin is (4000 - 3000) / 2 = 500, so R[0] = 400 lands at
        // 500 + 3 * 400 = 1700.
        const int32_t x0 = saturatedInt32((float(param->inputWidth) - sx * float(fdW)) * 0.5f + sx * float(R[0]));
        const int32_t y0 = saturatedInt32((float(param->inputHeight) - sy * float(fdH)) * 0.5f + sy * float(R[1]));
        // Shifts the origin to the crop's corner, then stretches the crop to the full input. With
        // crop.left 1000 and zoomW 2, 1700 becomes 1400, and a box width of 200 puts right at 2 *
        // (3 * 200) + 1400 = 2600.
        const int32_t left = saturatedInt32(zoomW * float(int64_t(x0) - crop.left));
        const int32_t top = saturatedInt32(zoomH * float(int64_t(y0) - crop.top));
        const int32_t right = saturatedInt32(zoomW * (sx * float(R[2])) + float(left));
        const int32_t bottom = saturatedInt32(zoomH * (sy * float(R[3])) + float(top));
        DIZ_LOGI(ALGO_SCPORTRAIT, "rect[%d]: left_%d, top_%d, right_%d, bottom_%d", i, left, top, right, bottom);
        const SCP_rect_t c{std::max(left, 0), std::max(top, 0), std::min(right, param->inputWidth),
                           std::min(bottom, param->inputHeight)};
        DIZ_LOGI(ALGO_SCPORTRAIT, "rectify_rect[%d]: left_%d, top_%d, right_%d, bottom_%d", i, c.left, c.top, c.right,
                 c.bottom);
        const int64_t w = int64_t(c.right) - c.left, h = int64_t(c.bottom) - c.top;
        float areaRatio = 0;
        // The share of the box left after clipping. With w and h at least 1, the unclipped sides
        // are no smaller, so neither divisor is 0. A 500 x 500 box cut to 450 x 500 scores 0.9 and
        // stays; cut to 300 x 500 it scores 0.6 and goes.
        if (w >= 1 && h >= 1)
            areaRatio = (float(w) / float(int64_t(right) - left)) * (float(h) / float(int64_t(bottom) - top));
        DIZ_LOGI(ALGO_SCPORTRAIT, "area_ratio: %.2f", areaRatio);
        if (w > 29 && h > 29 && double(areaRatio) >= 0.8) {
            // Accepted faces are packed without gaps, so k can fall behind i. The angles must go
            // into the same slot as the box, because filterFaces reads yaw by the box's index.
            const int k = param->validFaceNum++;
            param->rect[k] = c;
            param->yaw[k] = yaw;
            param->roll[k] = scpAt<float>(faces, 11952 + 4 * i);
            param->pitch[k] = scpAt<float>(faces, 11992 + 4 * i);
            DIZ_LOGI(ALGO_SCPORTRAIT, "ptrParam->rect[%d]: left_%d, top_%d, right_%d, bottom_%d", k, c.left, c.top,
                     c.right, c.bottom);
        }
    }
    param->cropRegion = whole;
    return 0;
}

}  // namespace android
