// The capture summary of the older interface: geometry, gains, faces, the sensor name and the
// zoom crop, from the scaler crop region or the multi-camera zoom record.
#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "superphoto/SuperphotoShared.h"
#include "superphoto/v2/SuperphotoV2.h"

namespace android {
namespace superphotov2 {

namespace {

using fusion::OpticalZoomCamera;

// The record splits here into a fixed head and the per-camera entries. zoomEntriesFrom copies the
// head and counts entries from this offset.
constexpr size_t kEntriesAt = offsetof(fusion::InputMetadataOpticalZoom, cameraMetadata);
// This caps both the copy in zoomEntriesFrom and the loop in cropFromZoomRecord, so the
// cameraMetadata array must have room for at least this many entries.
constexpr int kMaxEntries = 4;

// A plain cast of an out-of-range double to int is undefined in C++, so the crop edges and the ISO
// value are converted through the saturating helper.
int32_t trunc32(double v) { return dizcommon::saturatedInt32(v); }

// The values of an integer tag of any width, summed as unsigned 32-bit words; false when absent.
bool tagSum(AlgoProcessData* data, camera_metadata* meta, const char* name, uint32_t* sum) {
    void* v = nullptr;
    size_t n = 0, size = 0;
    // An absent tag, a null value and an empty one all end here, and *sum is not written in any of
    // these cases.
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &v, &n, &size) != 0 || v == nullptr || n == 0)
        return false;
    *sum = 0;
    // Elements are read by byte offset because their width is known only at run time. Clearing w
    // first leaves the upper bytes of a two-byte value zero, and an element wider than four bytes
    // gives only its first four. Bytes {1, 0, 1} sum to 2, which the caller uses as a count of
    // sensors.
    for (size_t i = 0; i < n; ++i) {
        const auto* at = static_cast<const uint8_t*>(v) + i * size;
        uint32_t w = 0;
        if (size == 1)
            w = *at;
        else
            std::memcpy(&w, at, size < 4 ? size : 4);
        *sum += w;
    }
    return true;
}

template <typename T>
bool tagFirst(AlgoProcessData* data, camera_metadata* meta, const char* name, T* out) {
    // Callers that need a certain fallback write it themselves after a false return, as
    // getAlgoMetaData does for izoomSnapshot and masterPipeline.
    return fusion::tagValue(data, meta, name, out);
}

void logEntry(int i, const OpticalZoomCamera& e, const fusion::InputMetadataOpticalZoom& r) {
    DIZ_LOGI(ALGO_SUPERPHOTO, "i:%d, cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d", i, e.cameraId,
             e.cameraId, e.masterCameraId, static_cast<int>(e.activeWidth), static_cast<int>(e.activeHeight));
    // The region lines' layout is this module's own; no reader parses them.
    DIZ_LOGI(ALGO_SUPERPHOTO, "snapshotCropRegion(%d, %d, %d, %d), pipelineCropRegion(%d, %d, %d, %d)",
             e.snapshotCrop.left, e.snapshotCrop.top, e.snapshotCrop.width, e.snapshotCrop.height,
             e.pipelineCropRegion.left, e.pipelineCropRegion.top, e.pipelineCropRegion.width,
             e.pipelineCropRegion.height);
    // The shift belongs to the record and not to the entry, so the same pair is printed for each
    // entry.
    DIZ_LOGI(ALGO_SUPERPHOTO, "userCropRegion(%d, %d, %d, %d), outputShift(%d, %d)", e.userCropRegion.left,
             e.userCropRegion.top, e.userCropRegion.width, e.userCropRegion.height, r.outputShiftSnapshot[0],
             r.outputShiftSnapshot[1]);
}

}  // namespace

// Copies a raw tag value into a typed record and returns how many whole entries it holds, from 0
// to 4. Working on a copy means that the tag's bytes need no particular alignment and that a short
// value cannot be read past its end.
int zoomEntriesFrom(const void* bytes, size_t size, fusion::InputMetadataOpticalZoom* out) {
    if (out == nullptr) return 0;
    // Whatever the value is too short to fill stays zero, so cropFromZoomRecord can recognise
    // missing sizes by testing for zero.
    std::memset(out, 0, sizeof(*out));
    // A value that ends inside the head still gives up the bytes it has, but counts no entries.
    if (bytes == nullptr || size < kEntriesAt) {
        if (bytes != nullptr) std::memcpy(out, bytes, size);
        return 0;
    }
    // Integer division drops a trailing partial entry: bytes for two and a half entries count as
    // 2. The copy below therefore stays within size.
    int entries = static_cast<int>((size - kEntriesAt) / sizeof(OpticalZoomCamera));
    if (entries > kMaxEntries) entries = kMaxEntries;
    std::memcpy(out, bytes, kEntriesAt + static_cast<size_t>(entries) * sizeof(OpticalZoomCamera));
    return entries;
}

// Takes crop and zoom from the first entry whose camera and master ids form a known pair, and
// ignores the entries after it. The crop is written as left, top, right and bottom edges in image
// pixels, while the record holds left, top, width and height in active-array pixels.
void cropFromZoomRecord(const fusion::InputMetadataOpticalZoom& record, int entries, vd_superphoto_param_t* p) {
    // Set before an entry is looked at, so it holds even when none matches. superphotoProcessV2
    // reads it to choose p->crop over the zoom ratio when it fills the engine record.
    state().sat = true;
    const double W = p->width, H = p->height;
    const int32_t hs = record.outputShiftSnapshot[0], vs = record.outputShiftSnapshot[1];
    for (int i = 0; i < entries && i < kMaxEntries; ++i) {
        const OpticalZoomCamera& e = record.cameraMetadata[i];
        logEntry(i, e, record);
        const int32_t c = e.cameraId, m = e.masterCameraId;
        // Accepted pairs of camera and master are 3/3, 2/3, 2/2 and 0/0. An entry such as 0/3 is
        // passed over and the search goes on.
        const bool known = (c == 3 && m == 3) || (c == 2 && (m == 3 || m == 2)) || (c == 0 && m == 0);
        if (!known) continue;
        const fusion::APSRECT& s = e.snapshotCrop;
        // Camera 2 measures its zoom against the pipeline crop, the others against the snapshot
        // crop. The value is chosen before the zero test because it becomes the divisor of the
        // zoom ratio.
        const uint32_t divisor = c == 2 ? uint32_t(e.pipelineCropRegion.width) : uint32_t(s.width);
        // Sizes of zero would divide by zero: no crop, zoom 1.
        if (e.activeWidth == 0 || e.activeHeight == 0 || divisor == 0) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "zoom entry %d has a zero size, no crop", i);
            std::memset(p->crop, 0, sizeof(p->crop));
            p->zoomRatio = 1.0f;
            return;
        }
        // The scales sx and sy turn active-array pixels into image pixels: an image 4000 wide from
        // an array 8000 wide gives 0.5. The zoom is the array width over the divisor, so 8000 over
        // 4000 gives 2.0.
        const float aw = static_cast<float>(e.activeWidth), ah = static_cast<float>(e.activeHeight);
        const float sx = static_cast<float>(W) / aw, sy = static_cast<float>(H) / ah;
        p->zoomRatio = aw / static_cast<float>(divisor);
        // This pair supplies the zoom ratio alone. The crop keeps what the caller put there, which
        // is zeros when the call comes from superphotoProcessV2.
        if (c == 2 && m == 3) return;
        // Here the image is taken to cover the central half of the array, so a quarter of the
        // array is subtracted and the scale is doubled. With an array 8000 wide, an image 4000
        // wide and no shift, x2 is 1.0. A region at left 3000 with width 2000 then gives edges
        // 1000 and 3000.
        if (c == 0 && p->izoomSnapshot != 0) {
            const double x2 = 2.0 * W / aw, y2 = 2.0 * H / ah;
            p->crop[0] = trunc32((double(uint32_t(s.left)) - double(aw) / 4.0 + hs) * x2);
            p->crop[1] = trunc32((double(uint32_t(s.top)) - double(ah) / 4.0 + vs) * y2);
            // The far edges build on the near edges already truncated above, so crop[0] and
            // crop[1] must be written first.
            p->crop[2] = trunc32(x2 * double(uint32_t(s.width)) + p->crop[0]);
            p->crop[3] = trunc32(y2 * double(uint32_t(s.height)) + p->crop[1]);
            return;
        }
        // The unsigned sum lets a negative shift work by wrapping: a left of 100 and a shift of
        // -20 add up to 80. This holds as long as the shift does not take the sum below zero.
        if (c == 2) {
            p->crop[0] = trunc32(double(sx * static_cast<float>(uint32_t(hs) + uint32_t(s.left))));
            p->crop[1] = trunc32(double(sy * static_cast<float>(uint32_t(vs) + uint32_t(s.top))));
        } else {
            p->crop[0] = trunc32(double(sx * static_cast<float>(uint32_t(s.left))));
            p->crop[1] = trunc32(double(sy * static_cast<float>(uint32_t(s.top))));
        }
        // The far edge is the scaled width added to the near edge. With sx at 0.5, a left of 1000
        // and a width of 4000 give edges 500 and 2500.
        p->crop[2] = trunc32(double(sx * static_cast<float>(uint32_t(s.width))) + p->crop[0]);
        p->crop[3] = trunc32(double(sy * static_cast<float>(uint32_t(s.height))) + p->crop[1]);
        return;
    }
    // Reached when no entry matched. The crop is left alone, and a zoom of 1 makes
    // superphotoProcessV2 use the whole image.
    p->zoomRatio = 1.0f;
}

// Scales a region given as left, top, width and height on the active array to edges in the image.
// With W at 4000 and aw at 8000, a left of 2000 and a width of 4000 become edges 1000 and 3000,
// and the zoom is 4000 / 2000 = 2.
void cropFromScaler(const int32_t r[4], uint32_t aw, uint32_t ah, bool inSensorZoom, vd_superphoto_param_t* p) {
    const uint32_t W = uint32_t(p->width), H = uint32_t(p->height);
    // Multiplying before dividing keeps the precision that size / a would lose in integers. The
    // product has to stay below 2^32 to be exact. An array size of zero yields 0 instead of a
    // division by zero.
    auto scaled = [](uint32_t size, int32_t v, uint32_t a) { return a == 0 ? 0u : size * uint32_t(v) / a; };
    const uint32_t cw = scaled(W, r[2], aw);
    p->crop[0] = int32_t(scaled(W, r[0], aw));
    p->crop[1] = int32_t(scaled(H, r[1], ah));
    p->crop[2] = int32_t(uint32_t(p->crop[0]) + cw);
    p->crop[3] = int32_t(uint32_t(p->crop[1]) + scaled(H, r[3], ah));
    // An empty crop names no zoom.
    p->zoomRatio = cw != 0 ? static_cast<float>(W) / static_cast<float>(cw) : 1.0f;
    // Saved before the in-sensor step below rewrites p->zoomRatio. superphotoProcessV2 picks the
    // tuning by this value and not by the adjusted one.
    state().userZoom = p->zoomRatio;
    if (!inSensorZoom) return;
    DIZ_LOGI(ALGO_SUPERPHOTO, "reset insensor zoom crop region");
    // Integer sums wrap as 32-bit values instead of overflowing.
    auto wrap = [](int64_t v) { return int32_t(uint32_t(uint64_t(v))); };
    // Adding half the width on both sides doubles the crop about its centre: edges 1000 and 3000
    // become 0 and 4000. Both halves are computed before an edge moves, since they depend on the
    // old edges.
    const int32_t hw = wrap((int64_t(p->crop[2]) - p->crop[0]) / 2), hh = wrap((int64_t(p->crop[3]) - p->crop[1]) / 2);
    p->crop[0] = wrap(int64_t(p->crop[0]) - hw);
    p->crop[2] = wrap(int64_t(p->crop[2]) + hw);
    p->crop[1] = wrap(int64_t(p->crop[1]) - hh);
    p->crop[3] = wrap(int64_t(p->crop[3]) + hh);
    // The width is taken in 64 bits so that wrapped edges show up as a non-positive value, which
    // gives zoom 1. For edges 0 and 4000, an image width of 4000 and a base of 2, the ratio is 2 *
    // 1 / 2 = 1.
    const int64_t width = int64_t(p->crop[2]) - p->crop[0];
    const float base = state().inSensorZoomBase;
    p->zoomRatio = width > 0 && base != 0.0f
                       ? 2.0f * (static_cast<float>(W) / static_cast<float>(width)) / base
                       : 1.0f;
}

// Fills the summary in stages and returns early when the static metadata, the active array or the
// frame metadata is missing, keeping what was set so far. The caller must pass a zeroed summary,
// because the crop and the sensor name are not cleared here.
void getAlgoMetaData(vd_superphoto_param_t* p, AlgoProcessData* data, std::vector<DizBufferPlanes>& frames) {
    if (p == nullptr || data == nullptr) return;
    // The first frame's geometry stands for the whole burst, and the output takes the same size,
    // stride and scanline.
    if (!frames.empty()) {
        const DizBufferPlanes& v = frames[0];
        p->width = p->outputWidth = static_cast<int32_t>(v.width);
        p->height = p->outputHeight = static_cast<int32_t>(v.height);
        p->stride = p->outputStride = static_cast<int32_t>(v.planes[0].rowStride);
        p->scanline = p->outputScanline = static_cast<int32_t>(v.planes[0].scanline);
    }
    p->frameCount = data->frameNum;
    // A provisional value: it survives only the early returns below. Past them, either the zoom
    // record or the scaler crop path overwrites it.
    p->zoomRatio = data->pParamsHolder != nullptr ? data->pParamsHolder->get<float>("zoom_ratio", 1.0f) : 1.0f;
    p->masterPipeline = -1;
    int32_t active[4] = {};
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "staticMetadata is NULL!!!");
        return;
    }
    if (!superphoto::region(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return;
    }
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "meta is NULL, return");
        return;
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "rectify sensorArray(%d, %d, %d, %d)", active[0], active[1], active[2], active[3]);
    uint32_t sensors = 0;
    if (tagSum(data, meta, "com.tavro.diz.sat.snapshot.sensors.mask", &sensors)) {
        // The burst holds frames from several sensors, so the total is divided by their number: 8
        // frames from 2 sensors leave 4. superphotoProcessV2 merges that many frames from the
        // start of the list.
        if (sensors != 0) p->frameCount = p->frameCount / static_cast<int32_t>(sensors);
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto: captureCount=%d, sensorNum=%d", p->frameCount, static_cast<int>(sensors));
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "diz.sat.snapshot.sensors.mask vendorTAG is null");
    }
    int32_t inSensor = 0;
    if (tagFirst(data, meta, "com.mediatek.control.capture.inSensorZoom.mode", &inSensor))
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto: inSensorZoomEnable=%d", inSensor);
    else
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.mediatek.control.capture.inSensorZoom.mode vendorTAG is null");
    // This tag lands in the same variable as the one before, so its value decides when both are
    // present. Later a non-zero value selects the in-sensor branch of cropFromScaler.
    if (tagFirst(data, meta, "com.mediatek.control.capture.seamless.remosaicenable", &inSensor))
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto: inSensorZoomEnable=%d", inSensor);
    else
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null");
    if (!tagFirst(data, meta, "com.qti.stats_control.aec_short_gain", &p->shortGain))
        DIZ_LOGE(ALGO_SUPERPHOTO, "aec_short_gain vendorTAG is null");
    if (!tagFirst(data, meta, "com.qti.stats_control.drc_gain", &p->adrcGain))
        DIZ_LOGE(ALGO_SUPERPHOTO, "adrc_gain vendorTAG is null");
    if (!tagFirst(data, meta, "com.qti.stats_control.dark_boost_gain", &p->darkBoostGain))
        DIZ_LOGE(ALGO_SUPERPHOTO, "dark_boost_gain vendorTAG is null");
    const GeneralBlock& g = state().general;
    // Thresholds are stored in hundredths, so 150 means a gain of 1.5.
    const float t1 = static_cast<float>(g.gainThreshold[0]) / 100.0f, t2 = static_cast<float>(g.gainThreshold[1]) / 100.0f;
    DIZ_LOGI(ALGO_SUPERPHOTO, "aecShotGainThreshold: %f, darkBoostGainThreshold: %f", static_cast<double>(t1),
             static_cast<double>(t2));
    // Both gains must be strictly above their thresholds, otherwise the ISO is 100. The 0.5 rounds
    // to the nearest whole number before truncation: gains of 2.0, 1.5 and 2.0 give 600.5 and so
    // 600.
    p->iso = p->shortGain > t1 && p->darkBoostGain > t2
                 ? trunc32(double(p->darkBoostGain * (p->shortGain * p->adrcGain) * 100.0f + 0.5f))
                 : 100;
    if (!tagFirst(data, meta, "com.qti.stats_control.aec_face_num", &p->faceCount))
        DIZ_LOGE(ALGO_SUPERPHOTO, "facecount vendorTAG is null");
    if (!tagFirst(data, meta, "com.tavro.IZOOMsnapshot", &p->izoomSnapshot)) {
        p->izoomSnapshot = 0;
        DIZ_LOGE(ALGO_SUPERPHOTO, "state_izoom_snapshot vendorTAG is null");
    }
    if (!tagFirst(data, meta, "com.tavro.diz.sat.snapshot.master.pipeline", &p->masterPipeline)) {
        p->masterPipeline = -1;
        DIZ_LOGE(ALGO_SUPERPHOTO, "supersensor state_pipeline vendorTAG is null");
    }
    // The size passed leaves out the last byte, so the zero put there by superphotoProcessV2 can
    // still end the string for the strlen below.
    if (!fusion::sensorNameOf(data, meta, p->sensorName, sizeof(p->sensorName) - 1))
        DIZ_LOGE(ALGO_SUPERPHOTO, "sensorName vendorTAG is null ");
    if (p->izoomSnapshot == 1) {
        const char* key = "com.tavro.diz.params.superphoto.izoomparam.lowResInSensor";
        int32_t lowRes = 0;
        // The suffix changes the name under which APSsuperZoomConfigPara looks up the stored sets,
        // so such captures can have tuning of their own. The strncat bound counts the characters
        // already there and one byte for the terminator.
        if (singleGlobalInt(key, &lowRes)) {
            if (lowRes != 0)
                std::strncat(p->sensorName, "LowResinsensor", sizeof(p->sensorName) - 1 - std::strlen(p->sensorName));
        } else {
            DIZ_LOGE(ALGO_SUPERPHOTO, "tag:%s not used", key);
        }
    }

    void* blob = nullptr;
    size_t count = 0, element = 0;
    // A zoom record takes precedence over the scaler crop. Once the tag is found the function
    // returns from this branch, even if no entry in it was usable.
    if (data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, fusion::kOpticalZoomTag, &blob, &count, &element) == 0 &&
        blob != nullptr) {
        auto record = std::make_unique<fusion::InputMetadataOpticalZoom>();
        // The byte length is count times element size, with an element size of zero counted as one
        // byte.
        const int entries = zoomEntriesFrom(blob, count * (element > 0 ? element : 1), record.get());
        cropFromZoomRecord(*record, entries, p);
        return;
    }
    // Replaces the provisional ratio first, so a missing crop region ends with zoom 1 and not with
    // the value from the params holder.
    p->zoomRatio = 1.0f;
    int32_t crop[4];
    if (!superphoto::region(meta, ANDROID_SCALER_CROP_REGION, crop)) {
        DIZ_LOGE(ALGO_SUPERPHOTO, "GetMetaData 'android.scaler.cropRegion' failed");
        return;
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "rectify crop region(%d, %d, %d, %d)", crop[0], crop[1], crop[2], crop[3]);
    // The third and fourth active-array values serve as the sizes to scale against. Either an
    // in-sensor tag or the izoom snapshot flag is enough to widen the crop.
    cropFromScaler(crop, uint32_t(active[2]), uint32_t(active[3]), inSensor != 0 || p->izoomSnapshot != 0, p);
    DIZ_LOGI(ALGO_SUPERPHOTO,
             "input: width_%d, height_%d. rectify snapshotCropRegion or pipelineCropRegion: left_%d, top_%d, right_%d, "
             "bottom_%d. zoomRation:%f",
             p->width, p->height, p->crop[0], p->crop[1], p->crop[2], p->crop[3], static_cast<double>(p->zoomRatio));
    DIZ_LOGI(ALGO_SUPERPHOTO, "com.tavro.zoom.ratio %f, preview_iso:%d", static_cast<double>(p->zoomRatio), p->iso);
}

}  // namespace superphotov2
}  // namespace android
