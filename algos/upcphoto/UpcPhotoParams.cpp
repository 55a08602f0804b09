// The UPC run's parameters: size, orientation, face rectangle, lens shading, gains, tuning and
// switches; and the library's image record of a locked raw buffer.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"
#include "dizcommon/DIZSaturate.h"
#include "upcphoto/VimoUpcPhoto.h"

namespace android {

// Four channel planes of 221 values, each 13 rows of 17. UpcPhotoParam receives a pointer to this
// table, not a copy, so it must not be refilled while the library is working on a request.
float gLscTable[kLscTableValues] = {};

namespace {

// Orientation and Bayer code are set by getUpcPhotoParam and read by describeRawImage, so the
// parameters must be gathered before any image is described.
int32_t gOrientation = 0;
int32_t gBayerCode = 21;
int32_t gLscSwitch = 0;

// On false, out keeps the caller's value.
bool metaInt(camera_metadata* meta, uint32_t tag, int32_t& out) {
    void* v = nullptr;
    if (DIZMetadata::getMetadata(meta, int(tag), &v) != 0 || v == nullptr) return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// The first value of a per-sensor key, or false.
bool sensorInt(const char* key, const std::string& sensor, int32_t& out) {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, sensor.c_str()) != 0 || v == nullptr || n == 0) return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// Casting a negative float straight to uint32_t is undefined in C++. Going through int32 first
// keeps it defined: -5.0 becomes 4294967291, which a cast to int32_t turns back into -5.
uint32_t trunc32(float v) { return uint32_t(dizcommon::saturatedInt32(v)); }

// A switch property: default when unset (or properties off), else atoi != 0.
uint8_t switchProperty(const char* name, uint8_t def) {
    // The default is a value nobody would set, so an unset property can be told from one set to 0.
    const int v = stepinput::propertyInt(name, -1000000);
    return v == -1000000 ? def : uint8_t(v != 0);
}

// Scales the detected faces from the detector's frame to the raw size w by h. The first face goes
// to the library's parameters and up to ten go to the text record. Without a face, or without the
// tag, the library gets a square around the centre instead.
void faceRect(AlgoProcessData* data, camera_metadata* meta, uint32_t w, uint32_t h, UpcPhotoParam& p) {
    UPCRawInfo& text = upc::rawInfo();
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.PlatformFaceROIInfoDIZ", &v, &n) == 0 &&
        v != nullptr && n >= sizeof(PlatformFaceROIInfo)) {
        PlatformFaceROIInfo info;
        std::memcpy(&info, v, sizeof(info));
        // A detector size of zero leaves the scale at 1.0 and avoids a division by zero.
        float sx = 1.0f, sy = 1.0f;
        if (info.fdDimensionW >= 1 && info.fdDimensionH >= 1) {
            sx = float(w) / float(info.fdDimensionW);
            sy = float(h) / float(info.fdDimensionH);
        }
        // Turns left, top, width, height into left, top, right, bottom. With w 4000 and a detector
        // width of 2000, sx is 2: left 100 and width 300 give left 200 and right 300 * 2 + 200 =
        // 800.
        auto scaled = [&](const PlatformFaceROIInfo::Face& f, int32_t* o) {
            const uint32_t l = trunc32(float(f.left) * sx), t = trunc32(float(f.top) * sy);
            o[0] = int32_t(l);
            o[1] = int32_t(t);
            o[2] = int32_t(trunc32(float(f.width) * sx + float(l)));
            o[3] = int32_t(trunc32(float(f.height) * sy + float(t)));
        };
        text.rotation = info.orientation;
        if (info.faceNum >= 1) {
            scaled(info.faces[0], p.faceRect);
            DIZ_LOGI(ALGO_UPC_PHOTO, "face (l f t b)(%d %d %d %d)", p.faceRect[0], p.faceRect[1], p.faceRect[2],
                     p.faceRect[3]);
            // The minimum is taken unsigned, before the cast, so a huge count becomes 10 and not a
            // negative number.
            text.faceNum = int32_t(std::min<uint32_t>(info.faceNum, 10));
            for (int k = 0; k < text.faceNum; ++k) scaled(info.faces[k], text.faces[k]);
            return;
        }
    } else {
        DIZ_LOGE(ALGO_UPC_PHOTO, "get com.tavro.PlatformFaceROIInfoDIZ failed");
    }
    // A 1000 by 1000 square: a 4000 by 3000 image gives 1500, 1000, 2500, 2000.
    const int32_t cx = int32_t(w / 2), cy = int32_t(h / 2);
    p.faceRect[0] = cx - 500;
    p.faceRect[1] = cy - 500;
    p.faceRect[2] = cx + 500;
    p.faceRect[3] = cy + 500;
    DIZ_LOGI(ALGO_UPC_PHOTO, "no face, set faceRect center");
    // The record outlives the request, so the count is reset or the text dump would list an
    // earlier request's faces.
    text.faceNum = 0;
}

// Rebuilds gLscTable from the interleaved metadata map.
void lensShading(camera_metadata* meta) {
    void* v = nullptr;
    size_t count = 0;
    const bool found = DIZMetadata::getMetadata(meta, int(ANDROID_STATISTICS_LENS_SHADING_MAP), &v, &count) == 0;
    DIZ_LOGI(ALGO_UPC_PHOTO, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %lu", static_cast<unsigned long>(count));
    // Cleared before the checks, so a missing or too short map leaves zeros and not the previous
    // request's shading.
    std::memset(gLscTable, 0, sizeof(gLscTable));
    if (!found || v == nullptr) {
        DIZ_LOGE(ALGO_UPC_PHOTO, "get ANDROID_STATISTICS_LENS_SHADING_MAP failed");
        return;
    }
    const size_t points = count / 4, rows = points / 17;
    // Only logged: 230 points still give 13 full rows, and the last 9 points are dropped.
    if (points != 17 * rows) DIZ_LOGI(ALGO_UPC_PHOTO, "lsc channel length is not integral multiple of column!");
    if (points < 17) return;
    const float* map = static_cast<const float*>(v);
    // Rows past 13 are ignored, as a plane holds 13 * 17 = 221 values. Row 1, column 2, channel 3
    // is read from float 4 * 19 + 3 = 79 and stored at 663 + 19 = 682.
    for (size_t r = 0; r < std::min<size_t>(rows, 13); ++r)
        for (size_t c = 0; c < 17; ++c)
            for (size_t ch = 0; ch < 4; ++ch) gLscTable[221 * ch + 17 * r + c] = map[4 * (17 * r + c) + ch];
}

}  // namespace

namespace upc {
// In order mid_v, face_v, nr_strength and vignetting_strength. upcPhotoRegister overwrites these
// defaults in place when a configuration exists, and the values then last across requests.
float* tuning() {
    static float values[4] = {0.5f, 0.55f, 1.0f, 0.0f};
    return values;
}
// Zeroed on first use, then kept for the life of the process. getUpcPhotoParam and the dump code
// both write to it.
UPCRawInfo& rawInfo() {
    static UPCRawInfo info{};
    return info;
}
int32_t& lscSwitch() { return gLscSwitch; }
int32_t& orientation() { return gOrientation; }
int32_t& bayerCode() { return gBayerCode; }
}  // namespace upc

// Fills the general fields for any format, but the plane only for RAW16. Other formats keep a null
// data pointer, which the dump code tests before writing.
void describeRawImage(const DizBufferPlanes& planes, algov1::Image& image) {
    std::memset(&image, 0, sizeof(image));
    image.imageWidth = int32_t(planes.width);
    image.imageHeight = int32_t(planes.height);
    image.numPlane = int32_t(planes.planeCount);
    // Counts pixels, not bytes, so the dumps double it: 4000 by 3000 is 12000000 here and 24000000
    // bytes in the file.
    image.imageSize = int32_t(planes.width * planes.height);
    image.bufferType = 1;
    image.orientation = gOrientation;
    image.format = gBayerCode;
    if (planes.format != DIZ_FMT_RAW16) return;
    const DizBufferPlane& p = planes.planes[0];
    image.planes[0].width = int32_t(planes.width);
    image.planes[0].height = int32_t(planes.height);
    image.planes[0].stride = int32_t(p.rowStride);
    image.planes[0].scanline = int32_t(p.scanline);
    // Built from stride and scanline, so unlike imageSize it includes padding.
    image.planes[0].plane_size = int32_t(p.rowStride * p.scanline);
    image.planes[0].data = static_cast<uint8_t*>(p.data);
    image.imageBufferSize = image.planes[0].plane_size;
}

// Gathers everything the library needs besides the images, and sets the shared orientation, Bayer
// code, shading switch and black levels on the way.
void getUpcPhotoParam(AlgoProcessData* data, UpcPhotoParam& p) {
    std::memset(&p, 0, sizeof(p));
    DizBufferPlanes locked;
    locked.reset();
    void* slot0 = data->dizInputBuff[0].imageBuffer;
    // Locked only to learn the width and height, then released at once, since upcPhotoProcess
    // takes its own lock on this buffer later.
    if (camDizBufferLockPlanes(slot0, locked, 51, -1, stepinput::oneEmptyEntry()) == 0)
        camDizBufferUnlock(slot0, 0, stepinput::oneEmptyEntry());
    const uint32_t w = locked.width, h = locked.height;
    camera_metadata* meta0 = data->logicMeta[0];
    int32_t orientation = 0;
    gOrientation = metaInt(meta0, ANDROID_JPEG_ORIENTATION, orientation) ? orientation : 0;
    faceRect(data, meta0, w, h, p);
    lensShading(meta0);
    p.lscTable = gLscTable;
    // Gains default to 1.0, so a missing frame or tag has no effect on a product. Only the first
    // three frames are read.
    std::array<float, 3> s = {1.0f, 1.0f, 1.0f}, g = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < std::min(data->frameNum, 3); ++i) {
        int32_t v = 0;
        if (metaInt(data->logicMeta[i], ANDROID_SENSOR_SENSITIVITY, v))
            s[size_t(i)] = float(v) / 100.0f;
        else
            DIZ_LOGE(ALGO_UPC_PHOTO, "get i %d ANDROID_SENSOR_SENSITIVITY null", i);
        if (metaInt(data->logicMeta[i], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, v))
            g[size_t(i)] = float(v) / 100.0f;
        else
            DIZ_LOGE(ALGO_UPC_PHOTO, "get i %d ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST fail", i);
    }
    p.isp_gain0 = g[0];
    p.isp_gain1 = g[1];
    p.isp_gain2 = g[2];
    // Frame 0 only: sensitivity 400 and boost 150 give 4.0 * 1.5 = 6.0.
    p.total_gain = s[0] * g[0];
    DIZ_LOGI(ALGO_UPC_PHOTO, "ev0 total_gain: %f,isp_gain0: %f,isp_gain1: %f,isp_gain2: %f", double(p.total_gain),
             double(g[0]), double(g[1]), double(g[2]));
    std::string sensor = "imx471";
    void* name = nullptr;
    size_t nameCount = 0;
    // The length is bounded by the count, because the metadata string need not end in a null byte.
    // Without the tag, the name set above selects the per-sensor settings.
    if (DIZMetadata::getMetadata(meta0, data->vendorTagMap, "com.tavro.SensorName", &name, &nameCount) == 0 &&
        name != nullptr && nameCount > 0)
        sensor.assign(static_cast<const char*>(name), strnlen(static_cast<const char*>(name), nameCount));
    else
        DIZ_LOGE(ALGO_UPC_PHOTO, "get com.tavro.SensorName is null");
    // Settled before the black level, whose fallback depends on this switch.
    if (!sensorInt("NIGHT_AI_PURERAW_ENABLE_LSC", sensor, gLscSwitch)) {
        gLscSwitch = 0;
        DIZ_LOGI(ALGO_UPC_PHOTO, "sensor %s : pureraw enable not config, use default set: disable", sensor.c_str());
    }
    int32_t pattern = 0;
    if (!sensorInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, pattern)) {
        pattern = 0;
        DIZ_LOGW(ALGO_UPC_PHOTO, "sensor %s : bayer pattern not config !!!", sensor.c_str());
    }
    // Pattern 0 gives 21, 1 gives 24, 2 gives 23, and any other value gives 22.
    gBayerCode = pattern == 0 ? 21 : pattern == 1 ? 24 : pattern == 2 ? 23 : 22;
    int32_t black = 0;
    if (!sensorInt("SENSOR_BLACK_LEVEL", sensor, black)) {
        black = gLscSwitch != 0 ? 256 : 64;
        DIZ_LOGW(ALGO_UPC_PHOTO, "sensor %s : SENSOR_BLACK_LEVEL not config !!!", sensor.c_str());
    }
    for (int k = 0; k < 4; ++k) p.blackLevel[k] = upc::rawInfo().blackLevel[k] = black;
    const float* t = upc::tuning();
    p.mid_v = t[0];
    p.face_v = t[1];
    p.nr_strength = t[2];
    p.vignetting_strength = t[3];
    DIZ_LOGI(ALGO_UPC_PHOTO, "mid_v %f, face_v %f, nr_strength %f, vignetting_strength %f", double(t[0]), double(t[1]),
             double(t[2]), double(t[3]));
    // With fewer than three frames do_hdr stays 0 from the memset. Otherwise one negative EV among
    // the first three is enough: 0, 0, -12 sets it to 1.
    if (data->frameNum >= 3 && data->pParamsHolder != nullptr) {
        int ev[24] = {};
        data->pParamsHolder->getArray<int>("input_ev_list:", ev, 24);
        p.do_hdr = uint8_t(ev[0] < 0 || ev[1] < 0 || ev[2] < 0);
    }
    p.do_deflare = switchProperty("vendor.upc.photo.do_deflare", 1);
    p.do_ep = switchProperty("vendor.upc.photo.do_ep", 1);
    p.dump_intermediate = switchProperty("vendor.upc.photo.dump", 0);
    p.dumpFolder = upc::kDumpFolder;
    DIZ_LOGI(ALGO_UPC_PHOTO, "do_hdr %d, do_deflare %d, dp_ep %d, dump_intermediate %d %s", p.do_hdr, p.do_deflare,
             p.do_ep, p.dump_intermediate, p.dumpFolder);
}

}  // namespace android
