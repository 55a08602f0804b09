// Dual-portrait bokeh: the reference frame of a quick-JPEG capture rendered by the live preview
// libraries, with the frame's faces, focus, exposure and a blur level from the RTB tables.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <memory>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoFrameMeta.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "aicolor/APSAIColorNode.h"
#include "rtb/APSRTBNodeInterface.h"
#include "APSRTBRecords.h"
#include "rtb/v2/APSRTBDepth.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

namespace {

// Renders input frame 0 again with the preview bokeh library and, on success, puts the result in
// that frame's slot. bokehRefProcess locks the input, allocates an output of the same size and
// format, and has refInputMetaData turn the frame's metadata into an image record and a refocus
// record. The image size must be filled in before that step, because faces and focus are scaled to
// it. The blur level comes from the metadata or from a table looked up by face width or object
// distance, with built-in tables as defaults for the JSON ones. Both buffers stay locked until the
// library and the dumps are done with them.
constexpr int kRtbWords = 326;
constexpr int kBlurRows = 13;
// One word for the scene id, then nine steps of three words: face width, distance and intensity,
// so 1 + 9 * 3 = 28.
constexpr int kBlurRowWords = 28;
constexpr int kBlurSteps = 9;
constexpr uint64_t kRefLockUsage = 51;
constexpr uint64_t kRefOutputUsage = 0x20003;
// The input metadata is copied whole only when it has exactly this many bytes.
constexpr size_t kRefInputMetaSize = 111192;
constexpr size_t kRefFaceRecordSize = 12072;
constexpr int kRefMaxFaces = 10;

using RtbTable = std::array<int32_t, kRtbWords>;
using BlurTable = std::array<int32_t, kBlurRows * kBlurRowWords>;

// Parameter blocks of 21 words lie at fixed starts, the same ones refRtbBlockStart returns. Words
// that no block or tail covers stay 0.
RtbTable refBuiltInRtb() {
    RtbTable t{};
    const int32_t front[21] = {270, 1, 1, 2, 6, 12, 200, 10, 6000, 5600, 1440, 1080, 0, 2, 0, 2, 3280, 2464, 2304, 1728, 0};
    const int32_t plain[21] = {0, 1, 1, 2, 6, 12, 200, 10, 6000, 5600, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 2816, 2112, 0};
    const int32_t wide[21] = {0, 1, 1, 2, 6, 12, 400, 30, 6000, 5600, 1440, 1080, 0, 2, 0, 2, 4000, 3000, 4000, 3000, 0};
    std::copy(std::begin(plain), std::end(plain), t.begin());
    std::copy(std::begin(plain), std::end(plain), t.begin() + 294);
    std::copy(std::begin(front), std::end(front), t.begin() + 21);
    for (int start : {42, 102, 134, 166, 198, 230, 262}) std::copy(std::begin(wide), std::end(wide), t.begin() + start);
    const int32_t tail[6] = {150, 1, 76, 80, 100, 0};
    // The tail follows the block at 42 directly, since 42 + 21 = 63. Its values land in words 63
    // to 68, so word 67, read later as the blur slope, is 100 and word 68, the intercept, is 0.
    std::copy(std::begin(tail), std::end(tail), t.begin() + 63);
    return t;
}

// Only rows 0 and 1 are filled. The other rows keep scene id 0, which does no harm to a search for
// scene 0 because row 0 is found first.
BlurTable refBuiltInBlur() {
    BlurTable t{};
    const int32_t widths[kBlurSteps] = {320, 265, 175, 155, 135, 110, 85, 80, 0};
    const int32_t distances[kBlurSteps] = {20, 50, 80, 120, 160, 200, 300, 400, 90000};
    for (int row = 0; row < 2; ++row) {
        int32_t* r = t.data() + row * kBlurRowWords;
        r[0] = row;
        for (int i = 0; i < kBlurSteps; ++i) {
            r[1 + 3 * i] = widths[i];
            // The last distance is 500 in row 1 and 90000 in row 0; the remaining steps are the
            // same in both rows.
            r[2 + 3 * i] = row == 1 && i == kBlurSteps - 1 ? 500 : distances[i];
            r[3 + 3 * i] = 100;
        }
    }
    return t;
}

// The last JSON blur table; bytes past a shorter table keep what an earlier one left.
BlurTable& refJsonBlurBuffer() {
    // The buffer outlives the call, so a pointer to it remains usable after the block that filled
    // it.
    static BlurTable buffer{};
    return buffer;
}

// A request without a parameter holder gets the default, so callers need no check of their own.
int refParam(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

// Returns null whenever there is no value to read, with count set to 0. A caller that has checked
// for null may therefore read element 0; further elements need a check of count.
const int32_t* refJsonInts(const char* key, const char* sensor, size_t* count) {
    const void* v = nullptr;
    *count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, count, sensor) != 0 || v == nullptr) *count = 0;
    return *count > 0 ? static_cast<const int32_t*>(v) : nullptr;
}

// Later checks override earlier ones. For instance, mode 0x8010 picks 42, but a 6x fallback in the
// same request moves the start to 262.
int refRtbBlockStart(AlgoProcessData* r, int mode) {
    int start = 0;
    if (mode == 0x8010) start = 42;
    else if (r->cameraId == 1) start = 21;
    else if (mode == 0x8030) start = 102;
    if (DIZUtils::isRearBokeh_1_5X(r)) start = 198;
    if (DIZUtils::isRearBokeh_3_7X(r)) start = 230;
    if (isPortrait6xFallback(r->pParamsHolder)) start = 262;
    else if (isPortrait3xFallback(r->pParamsHolder)) start = 294;
    return start;
}

// The blur intensity of a scene's row: by face width (scene 0) or object distance.
int refBlurIntensity(AlgoProcessData* r, int scene, int faceWidth, int distance, const char* sensor) {
    const int mode = refParam(r, "operation_mode", 0x8011);
    // Here the first match wins, so mode 0x8030 takes its own table before the rear portrait
    // checks are asked.
    const char* key = mode == 0x8030               ? "diz.params.rtb.blus.param.izoom"
                      : DIZUtils::isRearBokeh_1_5X(r) ? "diz.params.rtb.blus.param.35mm"
                      : DIZUtils::isRearBokeh_3_7X(r) ? "diz.params.rtb.blus.param.85mm"
                                                      : "diz.params.rtb.blus.param";
    size_t count = 0;
    const int32_t* json = refJsonInts(key, sensor, &count);
    // Built once on the first call and only read afterwards; JSON values go to the separate
    // buffer.
    static const BlurTable kBuiltIn = refBuiltInBlur();
    const BlurTable* table = &kBuiltIn;
    if (json != nullptr) {
        // A table past the buffer's 364 values is cut there.
        BlurTable& buffer = refJsonBlurBuffer();
        std::copy(json, json + std::min(count, buffer.size()), buffer.begin());
        table = &buffer;
    }
    // A scene that no row names falls back to the first row.
    const int32_t* row = table->data();
    for (int i = 0; i < kBlurRows; ++i)
        if ((*table)[i * kBlurRowWords] == scene) {
            row = table->data() + i * kBlurRowWords;
            break;
        }
    // Widths fall and distances rise along the built-in row, so the first step that matches is the
    // tightest one. A face 160 wide fails 320, 265 and 175 and stops at 155, step 3; a distance of
    // 90 passes 20, 50 and 80 and stops at 120, also step 3. When nothing matches, step 0 is used.
    int step = 0;
    for (int i = 0; i < kBlurSteps; ++i)
        if (scene == 0 ? faceWidth >= row[1 + 3 * i] : distance <= row[2 + 3 * i]) {
            step = i;
            break;
        }
    return row[3 + 3 * step];
}

// Faces take precedence: the width of the first face selects the step in scene 0. Without faces
// the object distance selects it in scene 1, and a negative face count gives 0. The face list and
// the distance must therefore be in the image record before this is called.
int adjustBlurLevelDynamic(AlgoProcessData* r, const rtb::image_data_t& image, const char* sensor) {
    DIZ_LOGD(ALGO_RTB, "adjustBlurLevelDynamic");
    if (image.face_num > 0) return refBlurIntensity(r, 0, image.faceROI[0][2], 0, sensor);
    if (image.face_num < 0) return 0;
    return refBlurIntensity(r, 1, 0, image.object_distance, sensor);
}

int configAlogProcessParams(AlgoProcessData* r, const rtb::image_data_t& image, const char* sensor) {
    int level = bokehPropInt(BokehProp::BlurPreview);
    // -1 in the debug property means no override; any other value is used as the level without
    // consulting the tables.
    if (level == -1) level = adjustBlurLevelDynamic(r, image, sensor);
    DIZ_LOGI(ALGO_RTB, "blurIntensity: %d", level);
    return level;
}

// The lower bound of each range is excluded and the upper one included: 45 gives 0, 46 gives 90
// and 135 still gives 90. Rolls above 315 and negative ones give 0.
int refAngleBucket(float roll) {
    if (roll > 45.0f && roll <= 135.0f) return 90;
    if (roll > 135.0f && roll <= 225.0f) return 180;
    if (roll > 225.0f && roll <= 315.0f) return 270;
    return 0;
}

int32_t refTrunc(double v) {
    // Only NaN differs from itself. It becomes 0 here because clamping would not remove it.
    if (!(v == v)) return 0;
    // Converting a double outside the int32 range is undefined in C++, so the value is clamped
    // first. The cast then drops the fraction toward zero: 2.7 becomes 2 and -2.7 becomes -2.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The picture size of the request metadata by operation mode and rear portrait kind.
void refPictureSize(AlgoProcessData* r, int mode, int32_t size[2]) {
    // Zeros remain when no tag can be read, because the reader writes only after it has found two
    // values.
    size[0] = size[1] = 0;
    // The request metadata's tag (width and height first).
    auto read = [r, size](const char* name) {
        size_t count = 0;
        const auto* v = static_cast<const int32_t*>(bokehGetMetaData(r, name, &count));
        if (v == nullptr || count < 2) return false;
        std::copy(v, v + 2, size);
        return true;
    };
    const char* tag = "com.tavro.bokeh.picture.size";
    // The general tag wins; the tags per mode are tried only when it is missing or too short.
    if (read(tag)) return;
    tag = mode == 0x8011 ? "com.tavro.bokeh.picture.size.1x"
          : mode == 0x8010 ? "com.tavro.bokeh.picture.size.2x"
          : mode == 0x8030 ? "com.tavro.bokeh.picture.size.2xizoom"
                           : nullptr;
    // The rear portrait kinds replace the tag chosen by mode, and they also supply one when the
    // mode has none.
    if (DIZUtils::isRearBokeh_1_5X(r)) tag = "com.tavro.bokeh.picture.size.1.5x";
    if (DIZUtils::isRearBokeh_3_7X(r)) tag = "com.tavro.bokeh.picture.size.3.7x";
    if (tag != nullptr) read(tag);
}

// One camera block of the bokeh input metadata (13896 bytes apart after a 16-byte head).
const CameraMetadataDIZ& refCameraBlock(const uint8_t* input, int i) {
    // Nothing is checked here, so the caller must know that the input covers block i. Two blocks
    // need 16 + 2 * 13896 = 27808 bytes.
    return *reinterpret_cast<const CameraMetadataDIZ*>(input + 16 + sizeof(CameraMetadataDIZ) * static_cast<size_t>(i));
}

// Fills the image and refocus records from the metadata of frame 0. The image must already carry
// its width and height, and scratch must be large enough to keep the copied records, whose face
// rectangles are rescaled in place. Without usable input metadata it returns halfway: rotation and
// the table values are set, but faces, exposure, focus rectangle and blur level keep the zeros
// they started with.
void refInputMetaData(AlgoProcessData* r, rtb::image_data_t* image, tavrv::refocus_param_t* refocus,
                      tavrv::BokehMetaData* scratch) {
    const tavrv::FrameMeta frame{r, 0};
    size_t count = 0, bytes = 0;
    const void* input = frame.find("com.tavro.InputMetadataBokehDIZ", &count, &bytes);
    if (input == nullptr) {
        DIZ_LOGE(ALGO_RTB, "get meta data [InputMetadataBokeh] entryCount:%zu fail", count);
        input = frame.find("com.qti.chi.multicamerainputmetadata.InputMetadat", &count, &bytes);
    }
    // A value shorter than the two camera blocks it is read for counts as absent.
    if (input != nullptr && bytes == kRefInputMetaSize) {
        // Not logged block by block at debug level (nor the face record below): kept out of this
        // per-capture path; the preview parameter dump carries the values a reader needs.
        std::memcpy(static_cast<void*>(&scratch->inputMeta), input, kRefInputMetaSize);
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data com.qti.chi.multicamerainputmetadata.InputMetadat fail");
        // A value of another size is still used as long as it covers the head and both camera
        // blocks.
        if (bytes < 16 + 2 * sizeof(CameraMetadataDIZ)) input = nullptr;
    }
    char sensor[32] = {};
    const void* name = frame.find("com.tavro.SensorName", &count, &bytes);
    if (name != nullptr && bytes > 0) {
        // At most 31 bytes are copied into a zeroed array, so the name stays terminated for the
        // JSON lookups that use it as a key.
        std::memcpy(sensor, name, std::min(bytes, sizeof(sensor) - 1));
        DIZ_LOGI(ALGO_RTB, "SensorName sensorName %s", sensor);
    } else {
        DIZ_LOGE(ALGO_RTB, "sensorName is null ");
    }
    // The RTB table: defaults, replaced from the start by a JSON table of at most 326 values.
    RtbTable rtb = refBuiltInRtb();
    const int32_t* json = refJsonInts("com.tavro.diz.params.rtb", "", &count);
    // A longer table is refused as a whole rather than cut. A shorter one replaces only the
    // leading words, and the blur slope and intercept keep their defaults unless it reaches words
    // 67 and 68.
    if (json != nullptr && count <= static_cast<size_t>(kRtbWords)) std::copy(json, json + count, rtb.begin());
    else DIZ_LOGE(ALGO_RTB, "rtb json para get failed !!!");
    const int mode = refParam(r, "operation_mode", 0x8011);
    const int32_t* block = rtb.data() + refRtbBlockStart(r, mode);
    // Cleared before the table values go in, so that the focus rectangle and blur level are zero
    // on the early return below.
    std::memset(static_cast<void*>(refocus), 0, sizeof(*refocus));
    refocus->focusValid = block[1] != 0 ? 1 : 0;
    refocus->word20 = block[3];
    refocus->flag36 = block[20] != 0 ? 1 : 0;
    // The table stores this value in tenths. The built-in block at 0 holds 12, which gives 1.2;
    // the same block gives word20 = 2 and word48 = 6.
    refocus->word40 = static_cast<float>(block[5]) / 10.0f;
    refocus->word48 = block[4];
    DIZ_LOGD(ALGO_RTB, "rtbParams: %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d", block[1],
             block[2], block[3], block[4], block[5], block[10], block[11], block[12], block[13], block[14], block[15],
             block[16], block[17], block[18], block[19], block[20], block[0]);

    float ispGain = 1.0f;
    const int32_t* ispEnable = refJsonInts("RTB_ISP_GAIN_ENABLE", sensor, &count);
    if (ispEnable != nullptr && ispEnable[0] != 0) {
        int32_t boost = 0;
        if (frame.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost)) {
            // Android expresses this boost in hundredths, so 250 means a gain of 2.5. The factor
            // stays 1 when the sensor has not enabled it or the tag is absent.
            ispGain = static_cast<float>(boost) / 100.0f;
            DIZ_LOGI(ALGO_RTB, "ISPgain is %f", static_cast<double>(ispGain));
        } else {
            DIZ_LOGE(ALGO_RTB, "getMetadata ISP digital gain is null");
        }
    } else {
        DIZ_LOGI(ALGO_RTB, "sensor %s : ispGainEnable not config !!!", sensor);
    }

    ::PlatformFaceROIInfo& faces = scratch->faceRoi;
    const void* faceTag = frame.find("com.tavro.PlatformFaceROIInfoDIZ", &count, &bytes);
    if (faceTag != nullptr && bytes == kRefFaceRecordSize) {
        std::memcpy(static_cast<void*>(&faces), faceTag, sizeof(faces));
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] entryCount:%zu fail", "com.tavro.PlatformFaceROIInfoDIZ", count);
        // A record of any other size is treated as no faces, since its layout could not be relied
        // on.
        std::memset(static_cast<void*>(&faces), 0, sizeof(faces));
    }
    // The host's count is unsigned and unbounded, so it is capped at 10 before it indexes the face
    // arrays.
    const int faceCount = static_cast<int>(std::min<uint32_t>(faces.faceNum, kRefMaxFaces));
    int32_t picture[2];
    refPictureSize(r, mode, picture);

    // Word 0 is the focus type; words 1 to 4 are left, top, right and bottom, which is why width
    // and height are formed by subtraction further down.
    int32_t roi[6] = {};
    const void* focus = frame.find("com.tavro.af.focus.roi", &count, &bytes);
    if (focus != nullptr) {
        // A focus tag of another shape leaves the region at zero. The other sources are consulted
        // only when the tag is absent.
        if (count == 6 && bytes >= sizeof(roi)) std::memcpy(roi, focus, sizeof(roi));
    } else if (r->capMode == 3) {
        // Capture mode 3 without a focus tag gets a 200 by 200 square in the middle of the
        // picture. For 4000 x 3000 that is 1900, 1400, 2100, 1600. The arithmetic is 64-bit so
        // that an extreme size from the metadata cannot overflow.
        roi[1] = static_cast<int32_t>((static_cast<int64_t>(picture[0]) - 200) / 2);
        roi[2] = static_cast<int32_t>((static_cast<int64_t>(picture[1]) - 200) / 2);
        roi[3] = static_cast<int32_t>((static_cast<int64_t>(picture[0]) + 200) / 2);
        roi[4] = static_cast<int32_t>((static_cast<int64_t>(picture[1]) + 200) / 2);
    } else if (const void* mtk = frame.find("com.mediatek.3afeature.afroi", &count, &bytes); mtk != nullptr && bytes >= 24) {
        const auto* v = static_cast<const int32_t*>(mtk);
        // The rectangle is taken from words 2 to 5, hence the check for 24 bytes. The focus type
        // stays 0.
        std::copy(v + 2, v + 6, roi + 1);
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [com.tavro.af.focus.roi] fail");
    }

    int32_t orientation = 0;
    if (frame.vendor("com.tavro.preview.orientation", &orientation)) {
        DIZ_LOGD(ALGO_RTB, "get meta data [%s], orientation: %d", "com.tavro.preview.orientation", orientation);
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] fail", "com.tavro.preview.orientation");
    }
    // 0 and 180 are exchanged, with 360 counted as 0, and other angles pass unchanged. A missing
    // orientation counts as 0 and so gives 180.
    image->rotation = orientation == 0 || orientation == 360 ? 180 : orientation == 180 ? 0 : orientation;

    if (faces.faceNum != 0) {
        // Both dimensions are divisors below. If either is 0, the rectangles stay in the
        // coordinates of the record.
        if (faces.fdDimensionW == 0 || faces.fdDimensionH == 0) {
            DIZ_LOGE(ALGO_RTB, "fdDimension is 0!");
        } else {
            DIZ_LOGI(ALGO_RTB, "FD: w*h: %d*%d, IMG: w*h: %d*%d", faces.fdDimensionW, faces.fdDimensionH, image->width,
                     image->height);
            const float rw = static_cast<float>(image->width) / static_cast<float>(faces.fdDimensionW);
            const float rh = static_cast<float>(image->height) / static_cast<float>(faces.fdDimensionH);
            // The larger ratio makes the detection frame cover the whole image, so the other axis
            // overshoots. Half of that surplus is then taken off the face position, as for a
            // centred crop. With detection 1000 x 750 and image 2000 x 1000 the ratio is 2, the
            // scaled height is 1500 and the surplus 500, so a face top of 400 becomes 800 - 250 =
            // 550.
            const float ratio = std::max(rw, rh);
            for (int i = 0; i < faceCount; ++i) {
                int32_t f[4];
                std::memcpy(f, &faces.faces[i], sizeof(f));
                for (int k = 0; k < 4; ++k) f[k] = refTrunc(static_cast<double>(static_cast<float>(f[k]) * ratio));
                // Wide arithmetic: the record's values are the host's, of any size.
                if (rw > rh)
                    f[1] = refTrunc(static_cast<double>(f[1]) -
                                    static_cast<double>((static_cast<int64_t>(refTrunc(static_cast<double>(
                                                             rw * static_cast<float>(faces.fdDimensionH)))) -
                                                         image->height) /
                                                        2));
                else
                    f[0] = refTrunc(static_cast<double>(f[0]) -
                                    static_cast<double>((static_cast<int64_t>(refTrunc(static_cast<double>(
                                                             rh * static_cast<float>(faces.fdDimensionW)))) -
                                                         image->width) /
                                                        2));
                // Written back in place, because the loop that fills the image record reads the
                // faces from here.
                std::memcpy(&faces.faces[i], f, sizeof(f));
            }
        }
    }
    // Everything from here on reads the two camera blocks.
    if (input == nullptr) return;

    const auto* blocks = static_cast<const uint8_t*>(input);
    const CameraMetadataDIZ& b0 = refCameraBlock(blocks, 0);
    // Block 0 is the master when its own camera id equals the master id it names; otherwise block
    // 1 is, and the slave is whichever remains.
    const int masterIndex = b0.cameraId == b0.masterCameraId ? 0 : 1;
    DIZ_LOGI(ALGO_RTB, "InputMetadata masterIndex: %d, InputMetadata slaveIndex: %d", masterIndex, 1 - masterIndex);
    const CameraMetadataDIZ& master = refCameraBlock(blocks, masterIndex);
    const CameraMetadataDIZ& slave = refCameraBlock(blocks, 1 - masterIndex);
    int32_t afWidth = master.fovRectIFE.width, afHeight = master.fovRectIFE.height;
    // The picture size stands in only when both sides are 0; a single zero side is dealt with by
    // the ratio below.
    if (afWidth == 0 && afHeight == 0) {
        afWidth = picture[0];
        afHeight = picture[1];
    }
    const int32_t* izoom = refJsonInts("com.tavro.diz.params.bokeh.izoom", "", &count);
    const double zoom = r->pParamsHolder != nullptr ? r->pParamsHolder->get<double>("zoom_ratio", 1.0) : 1.0;
    const int32_t* binning = refJsonInts("com.tavro.diz.support.bokeh2x.binning", sensor, &count);
    // Doubling the focus area halves both ratios. With an image 1440 wide and an area 4000 wide,
    // the ratio drops from 0.36 to 0.18. Mode 0x8030 qualifies only while binning is not
    // configured for the sensor or is switched off.
    if ((izoom != nullptr && izoom[0] != 0 && zoom >= 2.0) || (mode == 0x8030 && (binning == nullptr || binning[0] == 0))) {
        DIZ_LOGI(ALGO_RTB, "IZoom case, modify afWidth and afHeight");
        afWidth = refTrunc(2.0 * afWidth);
        afHeight = refTrunc(2.0 * afHeight);
    }
    float rx = 1.0f, ry = 1.0f;
    // If the focus region has already been converted, both ratios stay 1. Otherwise a side below 1
    // gives ratio 0, which collapses the rectangle on that axis instead of dividing by zero.
    if (r->pParamsHolder == nullptr || !r->pParamsHolder->get<bool>("foucusroi_transfered_by_isp", false)) {
        rx = afWidth >= 1 ? static_cast<float>(image->width) / static_cast<float>(afWidth) : 0.0f;
        ry = afHeight >= 1 ? static_cast<float>(image->height) / static_cast<float>(afHeight) : 0.0f;
    }
    DIZ_LOGI(ALGO_RTB, "afRect(%dx%d), masterRatio(%fx%f), face_num(%d)", afWidth, afHeight, static_cast<double>(rx),
             static_cast<double>(ry), faceCount);

    image->face_num = faceCount;
    if (faceCount == 0) std::memset(image->faceROI, 0, sizeof(image->faceROI));
    for (int i = 0; i < faceCount; ++i) {
        image->faceAngles[i] = refAngleBucket(faces.roll[i]);
        DIZ_LOGD(ALGO_RTB, "faceAngles[%d]=%d", i, image->faceAngles[i]);
        // The rectangle is the rescaled one. Its third value, the width, is what the blur table
        // lookup compares.
        std::memcpy(image->faceROI[i], &faces.faces[i], sizeof(image->faceROI[i]));
        DIZ_LOGD(ALGO_RTB, "%s: faceId:%d, master FaceROI = [%d, %d, %d, %d]", __func__, i, image->faceROI[i][0],
                 image->faceROI[i][1], image->faceROI[i][2], image->faceROI[i][3]);
    }
    // Nanoseconds to seconds: 10000000 becomes 0.01.
    image->fexp_time = static_cast<float>(static_cast<double>(master.exposureTime) / 1e9);
    image->freal_gain = ispGain * static_cast<float>(master.isoSensitivity);
    image->af_state = static_cast<uint32_t>(master.afState);
    // The slave's distance stands in when the master block is not marked valid. This has to be set
    // before the blur level, which may depend on it.
    image->object_distance = refTrunc(static_cast<double>(master.isValid != 0 ? master.focusDistCm : slave.focusDistCm));
    if (r->cameraId == 1) {
        image->focusType = faceCount > 0 ? 1 : 0;
        // Camera 1 focuses on the first face, already in image coordinates. Without a face the
        // rectangle keeps its zeros.
        if (faceCount > 0) std::memcpy(refocus->focusRect, image->faceROI[0], sizeof(refocus->focusRect));
    } else {
        image->focusType = roi[0];
        refocus->focusRect[0] = refTrunc(static_cast<double>(rx * static_cast<float>(roi[1])));
        refocus->focusRect[1] = refTrunc(static_cast<double>(ry * static_cast<float>(roi[2])));
        // Right and left become a width here. With a ratio of 0.5, edges 1900 and 2100 give left
        // 950 and width 100. The difference is formed in 64 bits so that extreme edges cannot
        // overflow.
        refocus->focusRect[2] = refTrunc(static_cast<double>(rx * static_cast<float>(static_cast<int64_t>(roi[3]) - roi[1])));
        refocus->focusRect[3] = refTrunc(static_cast<double>(ry * static_cast<float>(static_cast<int64_t>(roi[4]) - roi[2])));
    }

    // Read from the whole table, not from the selected block, so all modes share one slope and
    // intercept.
    const int slope = rtb[67], intercept = rtb[68];
    float level = -1.0f;
    if (frame.vendor("com.tavro.bokeh.level", &level)) {
        DIZ_LOGD(ALGO_RTB, "get meta data [%s], bokehLevel: %d", "com.tavro.bokeh.level",
                 refTrunc(static_cast<double>(level * 100.0f)));
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] fail", "com.tavro.bokeh.level");
        // Restores the marker after a failed read, so the test below sees the level as absent.
        level = -1.0f;
    }
    const int32_t* dynamic = refJsonInts("com.diz.params.rtb.enableDynamicblurIntensity", sensor, &count);
    if (dynamic == nullptr) DIZ_LOGI(ALGO_RTB, "sensor %s : enableDynamicblurIntensity not config !!!", sensor);
    if (level == -1.0f) {
        DIZ_LOGI(ALGO_RTB, "get pBlurlevel NULL");
        // Runs only now because the table lookup needs the faces and object distance set above.
        refocus->blurLevel = configAlogProcessParams(r, *image, sensor);
    } else if (dynamic == nullptr || dynamic[0] == 0) {
        // With the default slope 100 and intercept 0, a level of 0.5 gives (50 * 100 - 1) / 100 =
        // 49, stored as 50. Results from 0 to 99 thus become levels 1 to 100, and anything outside
        // falls back to the computed level.
        const int64_t v = (static_cast<int64_t>(refTrunc(static_cast<double>(level * 100.0f))) * slope - 1) / 100 + intercept;
        refocus->blurLevel = v >= 0 && v <= 99 ? static_cast<int32_t>(v) + 1 : configAlogProcessParams(r, *image, sensor);
    } else {
        const int t = adjustBlurLevelDynamic(r, *image, sensor);
        // Here the level scales the table's intensity. With 0.5, intensity 100, slope 100 and
        // intercept 0 the result is 50 + 0 + 1 = 51.
        refocus->blurLevel = refTrunc(static_cast<double>(level) * t * slope / 100 + intercept + 1);
        DIZ_LOGI(ALGO_RTB, "tempbokehLevel: %d, appBokehLevel: %f, blurSlope: %d, m_blurIntercept: %d, bokehLevel: %d", t,
                 static_cast<double>(level), slope, intercept, refocus->blurLevel);
    }
    DIZ_LOGD(ALGO_RTB, "master fexp_time:%f, freal_gain:%f, af_state:%d,object_distance:%d",
             static_cast<double>(image->fexp_time), static_cast<double>(image->freal_gain), image->af_state,
             image->object_distance);
    DIZ_LOGI(ALGO_RTB, "master FocusROI = [%d, %d, %d, %d]", refocus->focusRect[0], refocus->focusRect[1],
             refocus->focusRect[2], refocus->focusRect[3]);
}

// Stores borrowed plane addresses, so the record may be used only while the buffer is locked.
// Stride and scanline are those of plane 0; pV takes plane 1 and plane2 takes plane 2.
void refFillImage(rtb::image_data_t* image, const DizBufferPlanes& planes) {
    image->width = static_cast<int32_t>(planes.width);
    image->height = static_cast<int32_t>(planes.height);
    image->stride = static_cast<int32_t>(planes.planes[0].rowStride);
    image->scanline = static_cast<int32_t>(planes.planes[0].scanline);
    image->pY = static_cast<uint8_t*>(planes.planes[0].data);
    image->plane2 = static_cast<uint8_t*>(planes.planes[2].data);
    image->pV = static_cast<uint8_t*>(planes.planes[1].data);
}

// The request's dump name: its picture title (folder parts replaced) or the time.
std::string refDumpTitle(AlgoProcessData* r) {
    std::string title = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue("picture_title") : std::string();
    // An empty title counts as missing; the substitute is the current time in seconds.
    if (title.empty()) title = std::to_string(static_cast<long long>(std::time(nullptr)));
    return tavrv::safeDumpPrefix(title.c_str());
}

void dumpRtb(AlgoProcessData* r, const rtb::image_data_t& image, const char* name) {
    char path[256];
    std::snprintf(path, sizeof(path), "%sbokehdump/%s_%dx%d_idx_%d_Ref_%s.yuv", DIZDump::getDumpPath().c_str(),
                  refDumpTitle(r).c_str(), image.stride, image.scanline, r->frameIndex, name);
    DIZ_LOGI(ALGO_RTB, "dump file name: %s", path);
    // Luma plus half as much chroma: 1440 x 1080 gives 2332800 bytes. The product is formed in 64
    // bits. All bytes are read onward from pY, so the chroma has to follow the luma in the same
    // mapping.
    const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(image.stride)) *
                          static_cast<uint32_t>(image.scanline) * 3 / 2;
    if (image.pY != nullptr && size > 0) DIZDump::dumpImage(path, image.pY, static_cast<size_t>(size));
}

// Builds the whole text in memory and opens the file last; if it cannot be opened, nothing is
// written and processing goes on.
void dumpRefText(AlgoProcessData* r, const rtb::image_data_t& image, const tavrv::refocus_param_t& refocus) {
    char path[256];
    std::snprintf(path, sizeof(path), "%sbokehdump/%s_Ref_Bokeh_PreviewParams_frameID%d.txt",
                  DIZDump::getDumpPath().c_str(), refDumpTitle(r).c_str(), r->frameIndex);
    DIZ_LOGD(ALGO_RTB, "dump APSRTBNode output:%s", path);
    std::string text = "PARAMS: start\nmetaData==>\n--master info:\n";
    char line[160];
    std::snprintf(line, sizeof(line), "  image_metadata_t size(%dx%d)\n  face: face_num=%d\n", image.width, image.height,
                  image.face_num);
    text += line;
    // The clamp keeps the index inside the face array whatever count the record holds.
    for (int i = 0; i < std::clamp(image.face_num, 0, kRefMaxFaces); ++i) {
        std::snprintf(line, sizeof(line), "    face[%d] coordinate(%d,%d,%d,%d),angles(%d)\n", i, image.faceROI[i][0],
                      image.faceROI[i][1], image.faceROI[i][2], image.faceROI[i][3], image.rotation);
        text += line;
    }
    const int32_t* f = refocus.focusRect;
    // The focus point is the centre of the rectangle: left 950 and width 100 give 1000.
    std::snprintf(line, sizeof(line), "--focus info\n  image_metadata_t:ptFocus:[%d,%d], rtFocus[%d,%d,%d,%d]\n",
                  f[0] + f[2] / 2, f[1] + f[3] / 2, f[0], f[1], f[2], f[3]);
    text += line;
    std::snprintf(line, sizeof(line), "--blur info:%d\n--Crop info\nPARAMS: end\n", refocus.blurLevel);
    text += line;
    FILE* file = dizfs::fopen(path, "w");
    if (file == nullptr) return;
    const size_t written = std::fwrite(text.data(), 1, text.size(), file);
    DIZ_LOGD(ALGO_RTB, "dumped file: %s size: %d", path, static_cast<int>(written));
    std::fclose(file);
}

}  // namespace

// Registration, unregistration and preprocessing leave the request untouched, as this stage keeps
// no context between calls.
int bokehRefRegister(AlgoProcessData*) { return 0; }
int bokehRefUnregister(AlgoProcessData*) { return 0; }
int bokehRefPreProcess(AlgoProcessData*) { return 0; }

// Each path returns 0, so a failure shows only in the log and the request carries on with its
// original frame. On success slot 0 owns the new buffer and the old one is released; on failure it
// is the other way round.
int bokehRefProcess(AlgoProcessData* data) {
    if (data == nullptr || refParam(data, "quick_jpeg_version", 1) != 2) return 0;
    AutoTimeCalculater timer("bokehRefProcess");
    DIZ_LOGI(ALGO_RTB, "bokehRefProcess E");
    // Cannot be null here: without a holder the version check above sees its default 1 and has
    // already returned.
    DIZParamsHolder* holder = data->pParamsHolder;
    const long long timestamp = holder->get<long long>("ref_frame_timestamp", -1LL);
    const int retention = holder->get<int>("retention_enable", 0);
    void* input = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes in;
    // Nothing has been allocated or locked at this point if the lock fails, so returning needs no
    // cleanup.
    if (input == nullptr || camDizBufferLockPlanes(input, &in, kRefLockUsage, -1) != 0) {
        DIZ_LOGE(ALGO_RTB, "bokeh ref rtb process error %d", -1);
        DIZ_LOGI(ALGO_RTB, "bokehRefProcess X");
        return 0;
    }
    rtb::image_data_t master{}, outImage{};
    refFillImage(&master, in);
    void* output = nullptr;
    DizBufferPlanes out;
    // True only when the output is both allocated and locked. If just the lock fails, output stays
    // set and is released at the end.
    const bool haveOutput =
        DIZMemTrace::HardwareBuff::allocate(in.width, in.height, in.format, &output, kRefOutputUsage, "bokehRef", __LINE__) ==
            0 &&
        output != nullptr && camDizBufferLockPlanes(output, &out, kRefLockUsage, -1) == 0;
    if (haveOutput) refFillImage(&outImage, out);
    DIZ_LOGI(ALGO_RTB,
             "frame number: %d, master format: %d, width: %d, height: %d, output format: %d, stride: %d, scanline: %d, "
             "timestamp: %lld",
             data->frameIndex, static_cast<int>(in.format), master.width, master.height,
             haveOutput ? static_cast<int>(out.format) : 0, master.stride, master.scanline, timestamp);
    // Kept on the heap because the copied input metadata alone takes 111192 bytes. It is zeroed so
    // that records not found read as empty.
    auto scratch = std::make_unique<tavrv::BokehMetaData>();
    std::memset(static_cast<void*>(scratch.get()), 0, sizeof(tavrv::BokehMetaData));
    tavrv::refocus_param_t refocus{};
    // Needs the image size filled in from the locked planes above, and must finish before a
    // library reads either record.
    refInputMetaData(data, &master, &refocus, scratch.get());
    const bool dumps = bokehPropInt(BokehProp::RefBokehDump) != 0;
    if (dumps) {
        DIZ_LOGI(ALGO_RTB, "master pY: %p, pV: %p", static_cast<void*>(master.pY), static_cast<void*>(master.pV));
        // Written before rendering, so the dump shows the frame as the library receives it.
        dumpRtb(data, master, "RTB_master");
    }

    // Stays at failure when there is no output, so the input frame is kept.
    int rc = -1;
    if (haveOutput) {
        // Version 2 takes precedence over the retention setting, which matters only for other
        // versions.
        if (APSRTBNodeInterface::getVersion() == 2) {
            depth_map_data depth;
            depth.width = data->previewDepthWidth;
            depth.height = data->previewDepthHeight;
            depth.length = data->previewDepthSize;
            // The depth map is borrowed from the request, and the pointer is taken out again after
            // the call.
            depth.buffer = static_cast<uint8_t*>(data->previewDepthBuffer);
            depth.params = data->previewDepthParams;
            quickProcessInputParam q;
            // The record holds addresses of locals, so it is valid only for the call below.
            q.master = &in;
            q.output = &out;
            q.refocus = &refocus;
            q.timestamp = timestamp;
            q.params = holder;
            q.image = &master;
            q.depth = &depth;
            rc = APSRTBNodeV2::rtbQuickProcess(q);
            depth.buffer = nullptr;  // the request's
        } else if (retention != 0) {
            rc = APSAIColorNode::AiColorQuickProcess(in, &refocus, timestamp, out);
        } else {
            rc = APSRTBNodeInterface::rtbQuickProcess(&master, &refocus, timestamp, &outImage);
        }
    }
    if (bokehPropInt(BokehProp::RefDumpText) != 0) dumpRefText(data, master, refocus);
    if (dumps && haveOutput) {
        DIZ_LOGI(ALGO_RTB, "output pY: %p, pV: %p", static_cast<void*>(outImage.pY), static_cast<void*>(outImage.pV));
        dumpRtb(data, outImage, "RTB_output");
    }
    // Exactly one buffer is left over: the new one unless the swap below takes place, then the old
    // one.
    void* spare = output;
    if (rc == 0) {
        data->dizInputBuff[0].imageBuffer = output;
        spare = input;
    } else {
        DIZ_LOGE(ALGO_RTB, "bokeh ref rtb process error %d", rc);
    }
    // Uses the local pointer, because slot 0 may by now hold the output. Both unlocks come before
    // the release, so no buffer is given back while still locked.
    camDizBufferUnlock(input);
    if (haveOutput) camDizBufferUnlock(output);
    // Null when the allocation gave no buffer; the input then stays in its slot and there is
    // nothing to release.
    if (spare != nullptr) DIZMemTrace::HardwareBuff::release(spare, __FILE__, __LINE__);
    DIZ_LOGI(ALGO_RTB, "bokehRefProcess X");
    return 0;
}

}  // namespace android
