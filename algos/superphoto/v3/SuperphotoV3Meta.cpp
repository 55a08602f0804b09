// The capture summary of the engine interface: geometry, burst length, gains and ISO, faces, the
// in-sensor-zoom state, the sensor name, the gyro values and the zoom crop, from the multi-camera
// zoom record or the crop region.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZSaturate.h"
#include "FusionRecords.h"
#include "fusion/qcom/FusionEngineCommon.h"
#include "superphoto/SuperphotoShared.h"
#include "superphoto/v3/SuperphotoV3.h"

namespace android {
namespace superphotov3 {

namespace {

// Fills the capture summary from a request's frame metadata and works out the crop and zoom ratio.
// getAlgoMetaData goes in order through geometry, sensor state, gains, ISO and gyro values, and
// ends with the crop, which needs the izoom snapshot, sensor name and in-sensor-zoom value read
// earlier. cropFromRecord serves a burst in which some frame carries a zoom record with a valid
// entry, cropFromRegion the rest. Many absent tags are just logged and early returns skip later
// fields, so the caller must pass an initialised summary. The process-wide state supplies the gain
// thresholds and receives the sat and izoom flags.
constexpr int kMaxEntries = 4;
// The four snapshot words start at byte 396 and take 16 bytes. The last entry therefore needs 412
// bytes, not its full stride.
constexpr size_t kEntryFieldBytes = 412;  // the last field read ends at 412

int32_t trunc32(double v) { return dizcommon::saturatedInt32(v); }

// Builds the word byte by byte, lowest byte first, so the record may sit at any alignment. The
// bytes 0x10 0x02 0x00 0x00 give 528.
uint32_t wordAt(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The int32 values of a vendor tag (count values); null when absent.
const int32_t* tagInts(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t* count) {
    void* v = nullptr;
    size_t n = 0, size = 0;
    *count = 0;
    // An element size other than four bytes counts as absent, which keeps a tag of another type
    // from being read as integers.
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &v, &n, &size) != 0 || v == nullptr || n == 0 ||
        size != sizeof(int32_t))
        return nullptr;
    *count = n;
    // No copy is made here, so the count bounds every read and the values last as long as the
    // storage behind them.
    return static_cast<const int32_t*>(v);
}

template <typename T>
bool tag(AlgoProcessData* data, camera_metadata* meta, const char* name, T* out) {
    return fusion::tagValue(data, meta, name, out);
}

// The izoom form of a crop (left, top, width, height) of an entry.
void izoomForm(const uint32_t c[4], const ZoomEntry& e, int32_t shiftH, int32_t shiftV, double W, double H,
               vd_superphoto_param_t* p) {
    // Twice the plain scale, because the crop is measured inside the centred half of the active
    // array, which starts a quarter in. With W and activeWidth both 4000, a left of 1000, a width
    // of 2000 and no shift, the factor is 2, left is (1000 - 1000) * 2 = 0 and right is 2 * 2000 +
    // 0 = 4000, the full frame.
    const float sx2 = static_cast<float>(2.0 * W / e.activeWidth), sy2 = static_cast<float>(2.0 * H / e.activeHeight);
    p->crop[0] = trunc32((double(c[0]) - double(e.activeWidth) / 4.0 + shiftH) * sx2);
    p->crop[1] = trunc32((double(c[1]) - double(e.activeHeight) / 4.0 + shiftV) * sy2);
    // Right and bottom build on the truncated left and top, so those two have to be stored first.
    p->crop[2] = trunc32(double(sx2 * static_cast<float>(c[2]) + static_cast<float>(p->crop[0])));
    p->crop[3] = trunc32(double(sy2 * static_cast<float>(c[3]) + static_cast<float>(p->crop[1])));
}

void logEntry(int i, const ZoomEntry& e, int role) {
    DIZ_LOGI(ALGO_SUPERPHOTO, "i:%d, cameraId:%d role:%d, masterCameraId:%d, activeArraySize:%dx%d", i, e.cameraId,
             role, e.masterCameraId, static_cast<int>(e.activeWidth), static_cast<int>(e.activeHeight));
    DIZ_LOGI(ALGO_SUPERPHOTO, "snapshotCropRegion: left_%d, top_%d, width_%d, height_%d.", int(e.snapshot[0]),
             int(e.snapshot[1]), int(e.snapshot[2]), int(e.snapshot[3]));
    DIZ_LOGI(ALGO_SUPERPHOTO, "pipelineCropRegion: left_%d, top_%d, width_%d, height_%d.", int(e.pipeline[0]),
             int(e.pipeline[1]), int(e.pipeline[2]), int(e.pipeline[3]));
    DIZ_LOGI(ALGO_SUPERPHOTO, "userCropRegion: left_%d, top_%d, width_%d, height_%d.", e.user[0], e.user[1], e.user[2],
             e.user[3]);
    DIZ_LOGI(ALGO_SUPERPHOTO, "outputShiftSnapshot: horizonalShift_%d, verticalShift_%d.", e.shift[0], e.shift[1]);
}

// The crop rule of the crop region; the zoom ratio set last.
void cropFromRegion(AlgoProcessData* data, camera_metadata* meta, uint32_t aw0, uint32_t ah0, int32_t isz,
                    vd_superphoto_param_t* p) {
    DIZ_LOGE(ALGO_SUPERPHOTO, "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed");
    // Set before the region is read, so that the early return below leaves a ratio of 1 with the
    // crop untouched.
    p->zoomRatio = 1.0f;
    int32_t r[4] = {};
    size_t n = 0;
    const int32_t* mtk = tagInts(data, meta, "com.mediatek.control.capture.scalerCropRegion", &n);
    // The vendor's capture crop wins over the platform crop region, which is read when the vendor
    // tag is absent or has fewer than four values.
    if (mtk != nullptr && n >= 4) {
        std::copy(mtk, mtk + 4, r);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "get metadata scalerCropRegion: fail");
        if (!superphoto::region(meta, ANDROID_SCALER_CROP_REGION, r)) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "GetMetaData ANDROID_SCALER_CROP_REGION failed");
            return;
        }
    }
    DIZ_LOGI(ALGO_SUPERPHOTO, "rectify crop region(%d, %d, %d, %d)", r[0], r[1], r[2], r[3]);
    const uint32_t W = uint32_t(p->width), H = uint32_t(p->height);
    // Multiplying before dividing keeps the fraction: size 4000, value 2000 and array size 8000
    // give 1000. An array size of zero gives 0 instead of a division by zero.
    auto scaled = [](uint32_t size, int32_t v, uint32_t a) { return a == 0 ? 0u : size * uint32_t(v) / a; };
    const uint32_t left = scaled(W, r[0], aw0), top = scaled(H, r[1], ah0);
    p->crop[0] = int32_t(left);
    p->crop[1] = int32_t(top);
    // The region holds left, top, width and height, while the summary wants right and bottom. For
    // a frame 4000 wide on an array of 8000, left 2000 and width 4000 become edges 1000 and 3000.
    p->crop[2] = int32_t(left + scaled(W, r[2], aw0));
    p->crop[3] = int32_t(top + scaled(H, r[3], ah0));
    const bool inSensor = isz != 0 || p->izoomSnapshot != 0;
    // Edge arithmetic runs in 64 bits and then keeps the low 32, because signed 32-bit overflow
    // would be undefined.
    auto wrap = [](int64_t v) { return int32_t(uint32_t(uint64_t(v))); };
    size_t xn = 0;
    const int32_t* xin = static_cast<const int32_t*>(nullptr);
    {
        const void* v = nullptr;
        if (DIZJsonParser::getJsonMetadata("com.tavro.diz.inSensorZoom.Xin1", &v, &xn, "") == 0 && xn >= 4)
            xin = static_cast<const int32_t*>(v);
    }
    // A usable key shuts out the whole branch below, even when in-sensor zoom is off; the crop
    // then stays as scaled above.
    if (xin != nullptr) {
        // Read as integers: the CFR crop reads the same key as integers, and the store keeps one form.
        if (inSensor) {
            // Values 0 and 2 are the horizontal factor and offset, 1 and 3 the vertical ones. With
            // factor 2 and offset 2000, edges 1500 and 2500 become 1000 and 3000, so the width
            // grows from 1000 to 2000.
            const float f0 = float(xin[0]), f1 = float(xin[1]);
            const int32_t f2 = xin[2], f3 = xin[3];
            p->crop[0] = wrap(int64_t(trunc32(double(float(p->crop[0]) * f0))) - f2);
            p->crop[1] = wrap(int64_t(trunc32(double(float(p->crop[1]) * f1))) - f3);
            p->crop[2] = wrap(int64_t(trunc32(double(float(p->crop[2]) * f0))) - f2);
            p->crop[3] = wrap(int64_t(trunc32(double(float(p->crop[3]) * f1))) - f3);
        }
    } else if (state().izoomCropRegion && inSensor) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "reset insensor zoom crop region");
        // Both halves are taken before an edge moves. Pushing each edge out by half the size
        // doubles the crop about its centre: 1500 to 2500 has a half of 500 and becomes 1000 to
        // 3000.
        const int32_t hw = wrap((int64_t(p->crop[2]) - p->crop[0]) / 2), hh = wrap((int64_t(p->crop[3]) - p->crop[1]) / 2);
        p->crop[0] = wrap(int64_t(p->crop[0]) - hw);
        p->crop[2] = wrap(int64_t(p->crop[2]) + hw);
        p->crop[1] = wrap(int64_t(p->crop[1]) - hh);
        p->crop[3] = wrap(int64_t(p->crop[3]) + hh);
        float b = 2.0f, s = 0.0f, a = 0.0f;
        int32_t d = 0, remosaic = 0;
        if (!jsonValue("com.tavro.yuvsr.insensorzoombasicratio", &b)) {
            b = 2.0f;
            DIZ_LOGE(ALGO_SUPERPHOTO, "get insensorzoombasicratio failed!");
        }
        if (!jsonValue("com.tavro.double.insensorzoom.support", &d))
            DIZ_LOGE(ALGO_SUPERPHOTO, "com.tavro.double.insensorzoom.support failed!");
        if (!jsonValue("com.tavro.secend.insensorzoom.threshold", &s))
            DIZ_LOGE(ALGO_SUPERPHOTO, "com.tavro.secend.insensorzoom.threshold !");
        if (tag(data, meta, "com.tavro.remosaic.type", &remosaic)) {
            DIZ_LOGI(ALGO_LAO, "remosaicType=%d", remosaic);
        } else {
            remosaic = 0;
            DIZ_LOGE(ALGO_LAO, "com.tavro.remosaic.type vendorTAG is null");
        }
        // This key is looked up per sensor, so the summary's sensor name has to be filled in
        // before this function runs.
        if (!jsonValue("com.tavro.diz.inSensorZoom.abnormalRatio", &a, p->sensorName))
            DIZ_LOGE(ALGO_SUPERPHOTO, "get abNormalInSensorZoomBasicRatio failed!");
        auto currentZoom = [&]() {
            // Without a params holder the zoom counts as 1.
            const float z = data->pParamsHolder != nullptr
                                ? static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0))
                                : 1.0f;
            DIZ_LOGI(ALGO_SUPERPHOTO, "currentZoomRatio %f", static_cast<double>(z));
            return z;
        };
        // Beyond the in-sensor range the zoom alone applies: no crop.
        auto zoomOnly = [p](float zoom) {
            // Callers return straight after this. Falling through to the ratio below would find a
            // crop width of -1 - (-1) = 0 and put the zoom back to 1.
            std::fill(p->crop, p->crop + 4, -1);
            p->zoomRatio = zoom;
        };
        // Two-stage in-sensor zoom needs its support flag, a remosaic type and a second threshold
        // above a basic ratio above 1. Once these hold, the abnormal ratio is not consulted, even
        // for a type other than 4 and 5.
        if (d != 0 && remosaic != 0 && b > 1.0f && s > b) {
            if (remosaic == 4 || remosaic == 5) {
                // Type 4 is measured against the basic ratio, type 5 against the second threshold.
                // With type 4, a basic ratio of 2 and a zoom of 3, the crop is dropped and the
                // ratio becomes 3 / 2 = 1.5; a zoom of 1.8 keeps the crop.
                const float limit = remosaic == 4 ? b : s;
                const float z = currentZoom();
                if (!(limit > z)) return zoomOnly(z / limit);
            }
        } else if (isz != 0 && a != 0.0f) {
            const float z = currentZoom();
            if (!(a > z)) return zoomOnly(z / a);
        }
    }
    // Taken after the in-sensor adjustment, so the ratio matches the final crop: a frame width of
    // 4000 over edges 1000 and 3000 gives 2, where the unadjusted 1500 and 2500 would have given
    // 4.
    const int64_t width = int64_t(p->crop[2]) - p->crop[0];
    // An empty crop names no zoom.
    p->zoomRatio = width != 0 ? static_cast<float>(p->width) / static_cast<float>(width) : 1.0f;
    DIZ_LOGI(ALGO_LAO,
             "input: width_%d, height_%d. rectify snapshotCropRegion or pipelineCropRegion: left_%d, top_%d, right_%d, "
             "bottom_%d. zoomRation:%f",
             p->width, p->height, p->crop[0], p->crop[1], p->crop[2], p->crop[3], static_cast<double>(p->zoomRatio));
    DIZ_LOGI(ALGO_SUPERPHOTO, "com.tavro.zoom.ratio %f, preview_iso:%d", static_cast<double>(p->zoomRatio), p->iso);
}

}  // namespace

int zoomEntriesFrom(const void* bytes, size_t size, ZoomEntry out[4]) {
    // Clears all four slots first, so that entries past the returned count read as zero and
    // nothing is left from an earlier frame's record.
    std::memset(out, 0, sizeof(ZoomEntry) * kMaxEntries);
    if (bytes == nullptr) return 0;
    const auto* b = static_cast<const uint8_t*>(bytes);
    int n = 0;
    // An entry counts once its first 412 bytes are present. A size of 14308 (13896 + 412) gives
    // two entries, 14307 just one.
    for (; n < kMaxEntries && n * kZoomEntryBytes + kEntryFieldBytes <= size; ++n) {
        const uint8_t* e = b + n * kZoomEntryBytes;
        ZoomEntry& z = out[n];
        z.frameId = wordAt(e);
        z.inputs = e[4];
        z.shift[0] = int32_t(wordAt(e + 8));
        z.shift[1] = int32_t(wordAt(e + 12));
        z.valid = wordAt(e + 16);
        z.cameraId = int32_t(wordAt(e + 20));
        z.masterCameraId = int32_t(wordAt(e + 24));
        for (int i = 0; i < 4; ++i) {
            z.user[i] = int32_t(wordAt(e + 28 + 4 * i));
            z.pipeline[i] = wordAt(e + 44 + 4 * i);
            z.snapshot[i] = wordAt(e + 396 + 4 * i);
        }
        z.activeWidth = wordAt(e + 184);
        z.activeHeight = wordAt(e + 188);
    }
    return n;
}

// One entry with a non-zero valid word is enough; a count of 0 gives false.
bool anyValid(const ZoomEntry* entries, int count) {
    return std::any_of(entries, entries + count, [](const ZoomEntry& e) { return e.valid != 0; });
}

void cropFromRecord(const ZoomEntry* entries, int count, const RecordCropInputs& in, vd_superphoto_param_t* p) {
    DIZ_LOGI(ALGO_SUPERPHOTO, "[ARC_TCF] GetMetaData '%s' success", fusion::kOpticalZoomTag);
    // Set before the entries are looked at, so a record marks the process even when none of its
    // entries yields a crop.
    state().sat = true;
    if (count < 1) {
        p->zoomRatio = 1.0f;
        return;
    }
    const double W = p->width, H = p->height;
    // The shift comes from the first entry, even when a later one ends up supplying the crop.
    const int32_t sh = entries[0].shift[0], sv = entries[0].shift[1];
    for (int i = 0; i < count; ++i) {
        const ZoomEntry& e = entries[i];
        // Role 0 stands for the first frame's role: the inputs carry no request to read it from.
        logEntry(i, e, 0);
        const int32_t c = e.cameraId, m = e.masterCameraId;
        // With the optical zoom parameter present, a camera that is its own master qualifies
        // whatever its id. Otherwise just the camera and master pairs 3/3, 2/3, 2/2 and 0/0 do;
        // camera 0 under master 3, for instance, is skipped.
        const bool first = in.opticalZoomParam && c == m;
        const bool known = first || (c == 3 && m == 3) || (c == 2 && (m == 3 || m == 2)) || (c == 0 && m == 0);
        if (!known) continue;
        // The divisor has to come from the same crop that supplies the size further down: the
        // pipeline crop for these cases, the snapshot crop for the others.
        const bool byPipeline = first || c == 2;
        const uint32_t divisor = byPipeline ? e.pipeline[2] : e.snapshot[2];
        // Sizes of zero would divide by zero: no crop, zoom 1.
        if (e.activeWidth == 0 || e.activeHeight == 0 || divisor == 0) {
            DIZ_LOGE(ALGO_SUPERPHOTO, "zoom entry %d has a zero size, no crop", i);
            std::memset(p->crop, 0, sizeof(p->crop));
            p->zoomRatio = 1.0f;
            return;
        }
        const float aw = static_cast<float>(e.activeWidth), ah = static_cast<float>(e.activeHeight);
        const float fw = in.frameDimension ? static_cast<float>(in.fw) : aw;
        const float fh = in.frameDimension ? static_cast<float>(in.fh) : ah;
        const float sx = static_cast<float>(W) / aw, sy = static_cast<float>(H) / ah;
        // Without a frame dimension fw equals aw and the shift passes through unchanged. With fw
        // 2000, aw 4000 and a shift of 10, shiftX is 5.
        const float shiftX = fw * static_cast<float>(sh) / aw, shiftY = fh * static_cast<float>(sv) / ah;
        // Set ahead of the branches, so camera 2 under master 3 gets a new ratio although its crop
        // is left alone. An active width of 4000 over a divisor of 2000 gives 2.
        p->zoomRatio = aw / static_cast<float>(divisor);
        // The corner comes from the pipeline crop whichever size is passed in. At a scale of 0.5
        // without shift, left 1000 and width 2000 give edges 500 and 1500. Unlike in izoomForm,
        // the shift is added after scaling.
        auto fromPipelineCorner = [&](const uint32_t size[2]) {
            p->crop[0] = trunc32(double(shiftX + sx * static_cast<float>(e.pipeline[0])));
            p->crop[1] = trunc32(double(shiftY + sy * static_cast<float>(e.pipeline[1])));
            p->crop[2] = trunc32(double(sx * static_cast<float>(size[0]) + static_cast<float>(p->crop[0])));
            p->crop[3] = trunc32(double(sy * static_cast<float>(size[1]) + static_cast<float>(p->crop[1])));
        };
        if (first) {
            DIZ_LOGI(ALGO_SUPERPHOTO, "OpticalZoomPipelineCrop frameId: %d, numInputs: %d, cameraId: %d, masterCameraId: %d",
                     int(entries[0].frameId), int(entries[0].inputs), c, m);
            // Either in-sensor signal selects the izoom form here, while the camera 0 case below
            // goes by the izoom snapshot alone.
            if (in.isz != 0 || p->izoomSnapshot != 0)
                izoomForm(e.pipeline, e, sh, sv, W, H, p);
            else
                fromPipelineCorner(e.pipeline + 2);
        } else if (c == 2 && m == 3) {
            // The crop stays as it is.
        } else if (c == 2) {
            fromPipelineCorner(e.pipeline + 2);
        } else if (c == 0 && p->izoomSnapshot != 0) {
            izoomForm(e.snapshot, e, sh, sv, W, H, p);
        } else {
            // Reached by the pair 3/3, and by 0/0 without an izoom snapshot.
            fromPipelineCorner(e.snapshot + 2);
        }
        DIZ_LOGI(ALGO_SUPERPHOTO,
                 "input: width_%d, height_%d. superphoto crop region: left_%d, top_%d, right_%d, bottom_%d. "
                 "zoomRatio:%f, preview_iso:%d",
                 p->width, p->height, p->crop[0], p->crop[1], p->crop[2], p->crop[3], static_cast<double>(p->zoomRatio),
                 p->iso);
        // The first qualifying entry settles the result; later entries are not looked at.
        return;
    }
    // No entry qualified: the ratio is 1 and the crop keeps what the caller had in it.
    p->zoomRatio = 1.0f;
}

int burstLength(AlgoProcessData* data, int featureType) {
    // The result bounds the loops over logicMeta and the gyro slots, so a negative or oversized
    // frame count must not get through.
    const int frames = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    if (featureType != kZoomHdr) return frames;
    const int mfnr = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("capture_mfnr_num", 0) : 0;
    // A count past the frames, or none, is held to them.
    return std::clamp(mfnr, std::min(1, frames), frames);
}

void getAlgoMetaData(vd_superphoto_param_t* p, void* request, const DizBufferPlanes& frame) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (p == nullptr || data == nullptr) return;
    p->width = p->outputWidth = static_cast<int32_t>(frame.width);
    p->height = p->outputHeight = static_cast<int32_t>(frame.height);
    p->stride = p->outputStride = static_cast<int32_t>(frame.planes[0].rowStride);
    p->scanline = p->outputScanline = static_cast<int32_t>(frame.planes[0].scanline);
    p->seamlessRemosaic = false;
    // The raw count for now; the sensor mask and the zoom-HDR burst length may still change it.
    p->frameCount = data->frameNum;
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "staticMetadata is NULL!!!");
        return;
    }
    int32_t active[4] = {};
    if (!superphoto::region(data->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
        DIZ_LOGE(ALGO_SCPORTRAIT, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return;
    }
    DIZ_LOGI(ALGO_SCPORTRAIT, "rectify sensorArray(%d, %d, %d, %d)", active[0], active[1], active[2], active[3]);
    // The first frame's metadata answers for the whole burst, except for the gyro values and the
    // zoom record, which are looked up frame by frame.
    camera_metadata* meta = data->logicMeta[0];
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_PF, "meta is NULL, return");
        return;
    }
    size_t n = 0;
    if (const int32_t* mask = tagInts(data, meta, "com.tavro.diz.sat.snapshot.sensors.mask", &n)) {
        // The frames are shared out among the sensors marked in the mask: a list of 1, 1, 0 sums
        // to 2, so 16 frames become 8.
        int64_t sum = 0;
        for (size_t i = 0; i < n; ++i) sum += mask[i];
        const auto sensors = int32_t(uint32_t(uint64_t(sum)));
        // Any non-zero sum divides, signed; only INT_MIN frames over -1 would overflow.
        if (sensors != 0 && !(sensors == -1 && p->frameCount == INT32_MIN)) p->frameCount /= sensors;
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto: captureCount=%d, sensorNum=%d", p->frameCount, sensors);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "diz.sat.snapshot.sensors.mask vendorTAG is null");
    }
    int32_t isz = 0;
    if (tag(data, meta, "com.mediatek.control.capture.inSensorZoom.mode", &isz)) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto: inSensorZoomEnable=%d", isz);
    } else {
        isz = 0;
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.mediatek.control.capture.inSensorZoom.mode vendorTAG is null");
    }
    const int32_t* modes = tagInts(data, meta, "com.tavro.sensor.mode.list", &n);
    if (modes != nullptr && data->logicCameraId >= 0) {
        // The list overrides the mode read above. It is indexed by camera id, an id past its end
        // takes entry 0, and -1 counts as 0. For the list 0, 2, camera 1 gets 2 and camera 5 gets
        // 0.
        const int32_t v = modes[size_t(data->logicCameraId) < n ? size_t(data->logicCameraId) : 0];
        isz = v == -1 ? 0 : v;
        DIZ_LOGI(ALGO_SUPERPHOTO, "izoom from sensormodelist %d", isz);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.tavro.sensor.mode.list is null or cameraId is -1");
    }
    int32_t seamless = 0;
    if (tag(data, meta, "com.mediatek.control.capture.seamless.remosaicenable", &seamless)) {
        p->seamlessRemosaic = seamless != 0;
        // Has to follow the mode list, which would otherwise overwrite it. A zero flag leaves the
        // value found so far.
        if (seamless != 0) isz = 1;
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto: seamlessRemosaicEnable=%d inSensorZoomEnable=%d", seamless, isz);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.mediatek.control.capture.seamless.remosaicenable vendorTAG is null");
    }
    if (tag(data, meta, "com.qti.stats_control.aec_short_gain", &p->shortGain))
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto:aec_short_gain: %f", static_cast<double>(p->shortGain));
    else
        DIZ_LOGE(ALGO_SUPERPHOTO, "aec_short_gain vendorTAG is null");
    if (tag(data, meta, "com.qti.stats_control.drc_gain", &p->adrcGain))
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto:adrc_gain: %.2f", static_cast<double>(p->adrcGain));
    else
        DIZ_LOGE(ALGO_SUPERPHOTO, "adrc_gain vendorTAG is null");
    if (tag(data, meta, "com.qti.stats_control.dark_boost_gain", &p->darkBoostGain))
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto:dark_boost_gain: %.2f", static_cast<double>(p->darkBoostGain));
    else
        DIZ_LOGE(ALGO_SUPERPHOTO, "dark_boost_gain vendorTAG is null");
    const GeneralBlock& g = state().general;
    // Thresholds are stored in hundredths, so the built-in 90 means a gain of 0.9.
    const float t1 = static_cast<float>(g.v[kShortGainThreshold] / 100.0);
    const float t2 = static_cast<float>(g.v[kDarkBoostThreshold] / 100.0);
    DIZ_LOGI(ALGO_SUPERPHOTO, "aecShotGainThreshold: %f, darkBoostGainThreshold: %f", static_cast<double>(t1),
             static_cast<double>(t2));
    // Both gains must exceed their thresholds, otherwise the ISO is 100. Short gain 4, ADRC gain 2
    // and dark boost gain 1.5 give 1.5 * (4 * 2) * 100 = 1200; the added 0.5 rounds to nearest
    // before the truncation.
    p->iso = p->shortGain > t1 && p->darkBoostGain > t2
                 ? trunc32(double(p->darkBoostGain * (p->shortGain * p->adrcGain) * 100.0f) + 0.5)
                 : 100;
    if (tag(data, meta, "com.qti.stats_control.aec_face_num", &p->faceCount))
        DIZ_LOGI(ALGO_LAO, "superphoto:facecount:%d", p->faceCount);
    else
        DIZ_LOGE(ALGO_LAO, "facecount vendorTAG is null");
    if (tag(data, meta, "com.tavro.IZOOMsnapshot", &p->izoomSnapshot)) {
        state().isSupportIzoom = p->izoomSnapshot != 0;
        DIZ_LOGI(ALGO_SUPERPHOTO, "superphoto:_IZOOMsnapshot:%d", p->izoomSnapshot);
    } else {
        // Cleared when the tag is absent, so that the flag of an earlier capture does not carry
        // over.
        state().isSupportIzoom = false;
        DIZ_LOGE(ALGO_SUPERPHOTO, "state_izoom_snapshot vendorTAG is null");
    }
    if (tag(data, meta, "com.tavro.diz.sat.snapshot.master.pipeline", &p->masterPipeline)) {
        DIZ_LOGI(ALGO_SUPERPHOTO, "supersensor:_pipeline:%d", p->masterPipeline);
    } else {
        p->masterPipeline = -1;
        DIZ_LOGE(ALGO_SUPERPHOTO, "supersensor state_pipeline vendorTAG is null");
    }
    // The size passed is one short of the array, which keeps its last byte for the terminator.
    if (fusion::sensorNameOf(data, meta, p->sensorName, sizeof(p->sensorName) - 1))
        DIZ_LOGI(ALGO_SUPERPHOTO, "com.tavro.SensorName sensorName %s", p->sensorName);
    else
        DIZ_LOGE(ALGO_SUPERPHOTO, "sensorName vendorTAG is null ");
    const int feature = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("capture_feature_type", 0) : 0;
    const int burst = burstLength(data, feature);
    // For zoom HDR the burst length replaces the count divided by sensors; other features keep the
    // divided count, yet still loop over the whole burst below.
    if (feature == kZoomHdr) p->frameCount = burst;
    for (int i = 0; i < burst; ++i) {
        if (tag(data, data->logicMeta[i], "com.tavro.gyroSqrCutom", &p->gyro[i]))
            DIZ_LOGI(ALGO_SUPERPHOTO, "com.tavro.gyroSqrCutom index:%d, : %f", i, static_cast<double>(p->gyro[i]));
        else
            DIZ_LOGE(ALGO_SUPERPHOTO, "com.tavro.gyroSqrCutom is null");
    }
    // Runs before the crop rules, so the summary passed here does not yet hold this capture's crop
    // or zoom ratio.
    set2IPEenableV3(p, data);

    // The first frame whose record holds a valid entry; a record without one counts as none.
    ZoomEntry entries[kMaxEntries];
    int count = 0, reached = 0;
    bool found = false;
    void* blob = nullptr;
    size_t size = 0;
    // The counter also advances past the frame that ends the search, so reached - 1 is that
    // frame's index in the log line, or -1 for an empty burst.
    for (; reached < burst && !found; ++reached) {
        void* v = nullptr;
        size_t c = 0, element = 0;
        camera_metadata* m = data->logicMeta[reached];
        if (m == nullptr || data->vendorTagMap == nullptr ||
            DIZMetadata::getMetadata(m, *data->vendorTagMap, fusion::kOpticalZoomTag, &v, &c, &element) != 0 ||
            v == nullptr)
            continue;
        blob = v;
        size = c;
        // The count is in elements, so it is multiplied by the element size to get bytes; an
        // element size of 0 is taken as 1.
        count = zoomEntriesFrom(v, c * (element > 0 ? element : 1), entries);
        found = anyValid(entries, count);
    }
    DIZ_LOGI(ALGO_SUPERSENSOR, "pData: %p, size: %zu, dataVaild: %d, index: %d", blob, size, found ? 1 : 0,
             reached - 1);
    if (!found) return cropFromRegion(data, meta, uint32_t(active[2]), uint32_t(active[3]), isz, p);
    RecordCropInputs in;
    in.isz = isz;
    void* v = nullptr;
    size_t c = 0, element = 0;
    // Just the tag's presence matters; its value is not read. The map can be dereferenced without
    // a check because found is true only after the loop has seen it non-null.
    in.opticalZoomParam = DIZMetadata::getMetadata(meta, *data->vendorTagMap, "com.tavro.diz.optical.zoom.param", &v,
                                                   &c, &element) == 0 &&
                          v != nullptr;
    const int32_t* dim = tagInts(data, meta, "com.tavro.diz.sat.snapshot.frameDimension", &n);
    if (dim != nullptr && n >= 2) {
        in.frameDimension = true;
        in.fw = dim[0];
        in.fh = dim[1];
        DIZ_LOGI(ALGO_SUPERPHOTO, "frameDimension (%d, %d)", in.fw, in.fh);
    } else {
        DIZ_LOGE(ALGO_SUPERPHOTO, "com.tavro.diz.sat.snapshot.frameDimension is NULL  ");
    }
    cropFromRecord(entries, count, in, p);
}

}  // namespace superphotov3
}  // namespace android
