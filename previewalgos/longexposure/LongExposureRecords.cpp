// The fill of the long-exposure engine's input record: common, preview and capture fields, and
// the face block from the platform face record.
#include "LongExposureFill.h"

#include <system/camera_metadata.h>

#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZNodeUtils.h"
#include "dizcommon/AlgoPreviewProcessData.h"
#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {

namespace {

// Turns one frame's metadata, the sensor's JSON values and the locked planes into the record the
// engine reads. ptSensorName gives the key for the JSON lookups, ptFillPreview or ptFillCapture
// writes the fields of its pipeline including the image format, and ptFillCommon follows, since it
// copies that format to the output descriptor. The caller must have set the image pointers of both
// records and must free the face block after the engine has run. PtFillState carries the shake
// count from frame to frame.
constexpr const char* kPtFile = "LongExposureRecords.cpp";

camera_metadata* ptMeta(AlgoPreviewProcessData* frame) {
    return frame->inputImages.empty() ? nullptr : frame->inputImages[0].metadata;
}

// Values of a standard tag (null when absent); count in *count.
const void* ptTag(camera_metadata* meta, int tag, size_t* count = nullptr) {
    void* data = nullptr;
    size_t n = 0;
    // The tests run left to right, so getMetadata is never called with a null metadata block. On
    // failure *count is not written and keeps the caller's value.
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &data, &n) != 0 || data == nullptr || n == 0)
        return nullptr;
    if (count != nullptr) *count = n;
    return data;
}

// out is written only on success. Callers reuse one variable for several tags and use it only
// after a true result.
bool ptVendorFloat(AlgoPreviewProcessData* frame, const char* name, float* out) {
    const void* v = readVendorRecord(ptMeta(frame), frame->vendorTagMap, name, sizeof(float));
    if (v == nullptr) return false;
    std::memcpy(out, v, sizeof(float));
    return true;
}

// The first int32 of a per-sensor JSON value.
bool ptJsonInt(const char* key, const std::string& sensor, int32_t* out) {
    const void* v = nullptr;
    size_t count = 0;
    // On failure *out keeps its value. ptFillCapture relies on this to leave its chosen
    // coefficient in place when the sensor has no entry of its own.
    if (DIZJsonParser::getJsonMetadata(key, &v, &count, sensor.c_str()) != 0 || v == nullptr || count == 0) return false;
    std::memcpy(out, v, sizeof(int32_t));
    return true;
}

}  // namespace

std::string ptSensorName(AlgoPreviewProcessData* frame) {
    void* data = nullptr;
    size_t count = 0;
    camera_metadata* meta = ptMeta(frame);
    // The name has no fixed length, so the tag is read with its count instead of through
    // readVendorRecord. strnlen stops at that count, so a name without a terminator is not read
    // past its end.
    if (meta != nullptr && frame->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, *frame->vendorTagMap, "com.tavro.SensorName", &data, &count) == 0 &&
        data != nullptr && count > 0)
        return std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), count));
    return "imx586";
}

// record must hold at least sizeof(PlatformFaceROIInfo) bytes. Working on a local copy means its
// address needs no particular alignment.
PtFaceBlock* ptFacesFromRecord(const void* record, int32_t imageWidth, int32_t imageHeight) {
    PlatformFaceROIInfo info;
    std::memcpy(&info, record, sizeof(info));
    if (info.ROICount == 0) return nullptr;
    // Faces beyond kPtMaxFaces are dropped. The comparison is unsigned, so a huge count cannot
    // turn negative and slip under the limit.
    const int count = info.ROICount < uint32_t(kPtMaxFaces) ? int(info.ROICount) : kPtMaxFaces;
    auto* block = static_cast<PtFaceBlock*>(DIZMemTrace::Native::calloc(1, sizeof(PtFaceBlock), kPtFile, __LINE__));
    int32_t* rects = static_cast<int32_t*>(DIZMemTrace::Native::malloc(sizeof(int32_t) * 4 * size_t(count), kPtFile, __LINE__));
    int32_t* orient = static_cast<int32_t*>(DIZMemTrace::Native::malloc(sizeof(int32_t) * size_t(count), kPtFile, __LINE__));
    // One check covers the three allocations, so each is tested again before it is freed: some may
    // have succeeded.
    if (block == nullptr || rects == nullptr || orient == nullptr) {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "malloc fail!");
        if (block != nullptr) DIZMemTrace::Native::free(block, kPtFile, __LINE__);
        if (rects != nullptr) DIZMemTrace::Native::free(rects, kPtFile, __LINE__);
        if (orient != nullptr) DIZMemTrace::Native::free(orient, kPtFile, __LINE__);
        return nullptr;
    }
    block->rects = rects;
    block->orientations = orient;
    block->count = count;
    const int32_t fdW = int32_t(info.fdDimensionW);
    const int32_t fdH = int32_t(info.fdDimensionH);
    float sx = 1.0f, sy = 1.0f;
    // Scales from the detection size to the image size; a detection size below 1 leaves both
    // factors at 1. With 640x480 detection and a 4000x3000 image both are 6.25, so a face at 64,48
    // sized 128x96 becomes left 400, top 300, right 1200, bottom 900.
    if (fdW >= 1 && fdH >= 1) {
        sx = float(imageWidth) / float(fdW);
        sy = float(imageHeight) / float(fdH);
    }
    int largest = 0;
    for (int i = 0; i < count; ++i) {
        const FaceROIData& f = info.faces[i];
        const float angle = info.roll[i];
        // Roll is sorted into quarter turns: 90 gives 1, 180 gives 2, 270 gives 3. The upper
        // limits are inclusive, so 45 is still 0 and 315 still 3, while anything above 315 is 0
        // again.
        orient[i] = angle > 45 && angle <= 135 ? 1 : angle > 135 && angle <= 225 ? 2 : angle > 225 && angle <= 315 ? 3 : 0;
        const int32_t left = int32_t(sx * float(f.left));
        const int32_t top = int32_t(sy * float(f.top));
        rects[4 * i] = left;
        rects[4 * i + 1] = top;
        // Right and bottom are built on the already truncated left and top, so they refer to the
        // same corner that was stored.
        rects[4 * i + 2] = int32_t(sx * float(f.width) + float(left));
        rects[4 * i + 3] = int32_t(sy * float(f.height) + float(top));
        DIZ_LOGI(ALGO_LONGEXPOSURE, "faceInfo.resultROI[%d], orientation: %d, faceRect: [%d %d %d %d]", i, orient[i],
                 rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]);
        if (i > 0 && (f.width > info.faces[largest].width || f.height > info.faces[largest].height)) largest = i;
    }
    // The cut is a third of the chosen face's area, in unscaled detection units. A 300x300 face
    // gives 90000 / 3 = 30000, so a 100x200 face (20000) is blanked and a 150x200 face (30000)
    // stays.
    const uint32_t big = info.faces[largest].width * info.faces[largest].height / 3;
    for (int i = 0; i < count; ++i) {
        // A small face is blanked, not removed, so count and the matching indexes of rects and
        // orientations stay valid.
        if (info.faces[i].width * info.faces[i].height < big) std::memset(rects + 4 * i, 0, 4 * sizeof(int32_t));
    }
    return block;
}

// The two arrays go first, because their addresses are held in the block. Taking the pointer by
// reference lets it be nulled, so a second call does nothing.
void ptFreeFaces(PtFaceBlock*& faces) {
    if (faces == nullptr) return;
    DIZMemTrace::Native::free(faces->rects, kPtFile, __LINE__);
    DIZMemTrace::Native::free(faces->orientations, kPtFile, __LINE__);
    DIZMemTrace::Native::free(faces, kPtFile, __LINE__);
    faces = nullptr;
}

void ptFillCommon(AlgoPreviewProcessData* frame, const DizBufferPlanes& planes, PtInputInfo* in, PtOutputInfo* out,
                  PtFillState* state) {
    camera_metadata* meta = ptMeta(frame);
    in->frameIndex = frame->frameNumber;
    // Nanoseconds become milliseconds: 33333333 ns gives about 33.33. Without the tag the shutter
    // already in the record stays.
    if (const void* v = ptTag(meta, ANDROID_SENSOR_EXPOSURE_TIME)) {
        int64_t ns = 0;
        std::memcpy(&ns, v, sizeof(ns));
        in->shutterMs = float(double(ns) / 1e6);
        DIZ_LOGI(ALGO_LONGEXPOSURE, "input image Shutter: %lf ms", double(in->shutterMs));
    }
    float lux = 0.0f;
    // The first tag is truncated and the second rounded: 320.7 gives 320 from the first but 321
    // from the second. With neither the index is 0, below the lux thresholds of the node and the
    // engine wrapper.
    if (ptVendorFloat(frame, "com.tavro.rawhdr.isp.luxindex", &lux)) {
        in->i32LuxIndex = int32_t(lux);
    } else if (ptVendorFloat(frame, "com.qti.chi.statsaec.AecLux", &lux)) {
        in->i32LuxIndex = int32_t(double(lux) + 0.5);
    } else {
        in->i32LuxIndex = 0;
    }
    DIZ_LOGI(ALGO_LONGEXPOSURE, "input image Lux Index: %d", in->i32LuxIndex);
    // Only nulled, not freed, so the previous frame's block must be released by now. doProcess
    // does that on both of its exits after this fill.
    in->faces = nullptr;
    if (const void* rec = readVendorRecord(meta, frame->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ",
                                           sizeof(PlatformFaceROIInfo)))
        in->faces = ptFacesFromRecord(rec, int32_t(planes.width), int32_t(planes.height));
    float gyro = 0.0f;
    if (ptVendorFloat(frame, "com.tavro.gyroSqrCutom", &gyro)) {
        // Counts shaking frames in a row; a calm frame resets the count only up to 6. From 7 on it
        // stays raised until the node clears it when a sequence opens or ends. Without a gyro
        // value the count is left alone.
        if (double(gyro) > 0.15) {
            ++state->shakeFrames;
        } else if (state->shakeFrames <= 6) {
            state->shakeFrames = 0;
        }
    } else {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "com.tavro.gyroSqrCutom: fail get the gyrotag");
    }
    PtImage* im = in->image;
    PtImage* o = out->image;
    im->width = int32_t(planes.width);
    im->height = int32_t(planes.height);
    // The format comes from the pipeline's own fill, which must therefore have run already for
    // this frame.
    o->format = im->format;
    o->width = im->width;
    o->height = im->height;
    // The descriptors hold four planes: a view's further planes are not carried.
    const uint32_t n = planes.planeCount < 4 ? planes.planeCount : 4;
    for (uint32_t i = 0; i < n; ++i) {
        // Both descriptors get the same addresses, so the engine writes its picture over the frame
        // it was given.
        im->planes[i] = o->planes[i] = static_cast<uint8_t*>(planes.planes[i].data);
        im->pitches[i] = o->pitches[i] = int32_t(planes.planes[i].rowStride);
    }
    DIZ_LOGI(ALGO_LONGEXPOSURE, "input width: %u | height: %u | plane count: %u", planes.width, planes.height,
             planes.planeCount);
}

void ptFillPreview(AlgoPreviewProcessData* frame, const DizBufferPlanes& planes, PtInputInfo* in) {
    in->ev = 0.0f;
    DIZ_LOGI(ALGO_LONGEXPOSURE, "frame EV: %f", double(in->ev));
    float gain = 0.0f;
    // A gain of 1 stands for ISO 100, rounded to a whole number: 2.34 gives 234. Without the tag
    // ISO 100 is assumed.
    in->iso = ptVendorFloat(frame, "com.qti.stats_control.aec_long_gain", &gain) ? float(int32_t(gain * 100 + 0.5f))
                                                                                  : 100.0f;
    DIZ_LOGI(ALGO_LONGEXPOSURE, "frame iso: %f", double(in->iso));
    // Every format other than 17 goes out as 2049, but the log names NV12 only for 35.
    if (planes.format == 17) {
        in->image->format = 2050;
        DIZ_LOGI(ALGO_LONGEXPOSURE, "DIZ_Buffer_format: 0x%x | ASVL_PAF_NV21", planes.format);
    } else {
        in->image->format = 2049;
        if (planes.format == 35) DIZ_LOGI(ALGO_LONGEXPOSURE, "DIZ_Buffer_format: 0x%x | ASVL_PAF_NV12", planes.format);
    }
    in->reserved16464 = nullptr;
}

void ptFillCapture(AlgoPreviewProcessData* frame, const std::string& sensor, PtInputInfo* in, PtFillState* state) {
    camera_metadata* meta = ptMeta(frame);
    struct BayerRow {
        uint32_t format;
        int32_t ob;
    };
    // The JSON pattern number is the row index and selects the format together with its
    // black-level coefficient: pattern 5 gives 3346 and 4. A sensor without the entry keeps the
    // defaults above, which equal row 0.
    static constexpr BayerRow kBayer[] = {{3337, 16}, {3340, 16}, {3338, 16}, {3339, 16},
                                          {3347, 4},  {3346, 4},  {3345, 4},  {3348, 4}};
    uint32_t format = 3337;
    int32_t ob = 16;
    int32_t pattern = 0;
    if (!ptJsonInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, &pattern)) {
        DIZ_LOGW(ALGO_LONGEXPOSURE, "sensor %s: bayer pattern not config!", sensor.c_str());
    } else if (uint32_t(pattern) < 8) {
        format = kBayer[pattern].format;
        ob = kBayer[pattern].ob;
    } else {
        // The unsigned comparison sends negative patterns here along with those of 8 and above.
        format = 3339;
        ob = 1;
    }
    // A coefficient configured for the sensor replaces whichever one was chosen above. The result
    // is not checked because a failed lookup leaves ob unchanged.
    ptJsonInt("LONG_EXPOSURE_SENSOR_OBCOEFF", sensor, &ob);
    DIZ_LOGI(ALGO_LONGEXPOSURE, "sensorName: %s, srcFormat: %d", sensor.c_str(), int(format));
    in->image->format = format;
    if (const void* v = ptTag(meta, ANDROID_COLOR_CORRECTION_GAINS)) {
        std::memcpy(in->wbGains, v, sizeof(in->wbGains));
        DIZ_LOGI(ALGO_LONGEXPOSURE, "input image WBGain: [%f %f %f %f]", double(in->wbGains[0]), double(in->wbGains[1]),
                 double(in->wbGains[2]), double(in->wbGains[3]));
    }
    int32_t pure = 0;
    // Read anew for each frame. It decides whether black levels and the shading map are taken from
    // the metadata; a sensor without the entry counts as not pure raw, and its blackLevel fields
    // are not written here.
    state->isPureRaw = ptJsonInt("LONG_EXPOSURE_PURE_RAW", sensor, &pure) ? pure : 0;
    size_t count = 0;
    if (state->isPureRaw != 0) {
        state->isDynamicOb = false;
        const void* v = ptTag(meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, &count);
        // One count for the check and the copy: the copy never reads past the values the tag holds.
        constexpr size_t kLevels = 4;
        if (v != nullptr && count == kLevels) {
            float levels[kLevels];
            std::memcpy(levels, v, sizeof(levels));
            for (size_t i = 0; i < kLevels; ++i) {
                // Scaled by the coefficient, then truncated: a level of 64.0 with 16 gives 1024.
                // One non-zero result is enough to keep all four.
                in->blackLevel[i] = int32_t(levels[i] * float(ob));
                if (in->blackLevel[i] != 0) state->isDynamicOb = true;
            }
        } else {
            DIZ_LOGE(ALGO_LONGEXPOSURE, "longExposure get android.sensor.dynamicBlackLevel error");
        }
        // Covers a missing tag, a wrong count and four zero levels alike: the engine then gets
        // 1024 for each channel.
        if (!state->isDynamicOb)
            for (int32_t& b : in->blackLevel) b = 1024;
    }
    DIZ_LOGI(ALGO_LONGEXPOSURE,
             "longExposure BlackLevel is %d, %d, %d, %d, count is %lu, mIsPureRaw is %d, mIsDynamicOb is %d",
             in->blackLevel[0], in->blackLevel[1], in->blackLevel[2], in->blackLevel[3], static_cast<unsigned long>(count),
             state->isPureRaw, state->isDynamicOb);
    float f = 0.0f;
    // The vendor tag holds the gain itself, while the standard tag counts in hundredths, so a
    // boost of 200 becomes 2.0. With neither the gain is 1.
    if (ptVendorFloat(frame, "com.tavro.rawhdr.isp.digital.gain", &f)) {
        in->ispGain = f;
    } else if (const void* v = ptTag(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        int32_t boost = 0;
        std::memcpy(&boost, v, sizeof(boost));
        in->ispGain = float(boost) / 100.0f;
    } else {
        in->ispGain = 1.0f;
    }
    DIZ_LOGI(ALGO_LONGEXPOSURE, "input image ISP Gain: %lf", double(in->ispGain));
    // Same order as for the ISP gain: the vendor value first, then the sensitivity, where ISO 400
    // becomes 4.0, then 1.
    if (ptVendorFloat(frame, "com.tavro.rawhdr.sensor.gain", &f)) {
        in->sensorGain = f;
    } else if (const void* v = ptTag(meta, ANDROID_SENSOR_SENSITIVITY)) {
        int32_t iso = 0;
        std::memcpy(&iso, v, sizeof(iso));
        in->sensorGain = float(iso) / 100.0f;
    } else {
        in->sensorGain = 1.0f;
    }
    DIZ_LOGI(ALGO_LONGEXPOSURE, "input image Sensor Gain: %lf", double(in->sensorGain));
    in->drcGain = ptVendorFloat(frame, "com.qti.stats_control.drc_gain", &f) ? f : 1.0f;
    DIZ_LOGI(ALGO_LONGEXPOSURE, "get drc_gain %f", double(in->drcGain));
    // Set before the map is looked up, so a frame without one still carries a grid size of 13
    // rows. The lsc values are not written in that case.
    in->lscWidth = kPtShadingWidth;
    in->lscHeight = 13;
    const void* map = state->isPureRaw != 0 ? ptTag(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, &count) : nullptr;
    if (map != nullptr) {
        // The tag counts floats, four for each grid point: with 17 columns, 884 values give 884 /
        // 68 = 13 rows.
        in->lscHeight = int32_t(uint32_t(count) / uint32_t(kPtShadingWidth * 4));
        // Each channel holds 1024 grid points: a taller map is cut to the rows that fit.
        if (in->lscHeight > kPtShadingPoints / kPtShadingWidth) in->lscHeight = kPtShadingPoints / kPtShadingWidth;
        DIZ_LOGI(ALGO_LONGEXPOSURE, "input image ANDROID_STATISTICS_LENS_SHADING_MAP: %dx%d", in->lscWidth, in->lscHeight);
        const auto* m = static_cast<const float*>(map);
        const int points = in->lscWidth * in->lscHeight;
        // The map interleaves the four channels point by point, while the engine record keeps one
        // array per channel. Point 2 of channel 1 comes from m[4 * 2 + 1], that is m[9].
        for (int k = 0; k < points; ++k)
            for (int j = 0; j < 4; ++j) in->lsc[j][k] = m[4 * k + j];
    } else {
        DIZ_LOGE(ALGO_LONGEXPOSURE, "input image is ideal raw or ANDROID_STATISTICS_LENS_SHADING_MAP is nullptr");
    }
}

}  // namespace android
