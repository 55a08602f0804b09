/*
 * Fills the two records that a night run hands to its library. prepareParams derives geometry,
 * format, camera mode and frame count from frame 0 and its metadata; prepareInput then turns the
 * locked planes into image descriptors and chooses gains and tuning words by ISO. prepareParams
 * has to succeed first, because prepareInput reads size, format, state and frame count back from
 * the side's shared record. Nothing here locks or owns a buffer, so the plane pointers stored are
 * good only while the caller keeps the frames locked.
 */
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZSaturate.h"
#include "yuvnight/YuvNightLib.h"

namespace android {
namespace yuvnight {

namespace {

// One leading zone count plus four values for each of ten zones, 41 floats; parseTuning refuses a
// shorter array even if its count names fewer zones.
constexpr size_t kTuningValues = 1 + 4 * kYuvNightIsoZones;

// Copies four bytes of the entry; when the metadata or tag is absent, out keeps its old value, so
// callers must test the result.
bool metaInt(camera_metadata* meta, uint32_t tag, int32_t& out) {
    void* v = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, int(tag), &v) != 0 || v == nullptr) return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// The sensor name of frame 0, whole (up to its end or the tag's size); false when absent.
bool sensorName(AlgoProcessData* data, std::string& out) {
    out.clear();
    void* v = nullptr;
    size_t n = 0;
    if (data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.SensorName", &v, &n) != 0 ||
        v == nullptr || n == 0)
        return false;
    // A name past 127 characters was cut there and looked up under a name no sensor has.
    out.assign(static_cast<const char*>(v), strnlen(static_cast<const char*>(v), n));
    return true;
}

// An error line of the side's own text, "%s" taking arg.
void logWith(const DIZLogModule& tag, const char* text, const char* arg) {
    // The text serves as the format string, so it may take no more than the one string argument; a
    // line past 255 characters is cut.
    char line[256];
    std::snprintf(line, sizeof(line), text, arg != nullptr ? arg : "");
    DIZ_LOGE_TAG(tag, "%s", line);
}

}  // namespace

int parseTuning(const ParamSide& side, const char* key, const char* sensor, JsonParamsYUVNIGHTSetting* out) {
    const void* data = nullptr;
    size_t count = 0;
    if (out == nullptr || DIZJsonParser::getJsonMetadata(key, &data, &count, sensor != nullptr ? sensor : "") != 0 ||
        data == nullptr || count < kTuningValues) {
        logWith(side.tag, side.parserFailed, key);
        return -1;
    }
    // v[0] is the zone count and zone k fills v[4k-3] to v[4k]. A count of 2.5 copies zones 1 to
    // 3, the last from v[9] to v[12]; zones past the count keep what out already held.
    float v[kTuningValues];
    std::memcpy(v, data, sizeof(v));
    // Zones up to the smallest whole number not below the count, at most the table's ten.
    for (int k = 1; k <= kYuvNightIsoZones && v[0] > float(k - 1); ++k)
        for (int j = 0; j < 4; ++j) out->zones[k - 1][j] = dizcommon::saturatedInt32(double(v[1 + 4 * (k - 1) + j]));
    return 0;
}

int prepareParams(const ParamSide& side, AlgoProcessData* data) {
    YuvNightGlobalParams& g = side.params;
    // Cleared before any check, so a return of -1 leaves an all-zero record, and a return of 22
    // leaves input_num at 0.
    std::memset(&g, 0, sizeof(g));
    camera_metadata* meta = data != nullptr ? data->logicMeta[0] : nullptr;
    if (meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE_TAG(side.tag, "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(meta),
                     data != nullptr ? static_cast<void*>(data->staticMetadata) : nullptr);
        return -1;
    }
    DizBufferDesc desc;
    desc.reset();
    camDizBufferDesc(data->dizInputBuff[0].imageBuffer, desc, stepinput::oneEmptyEntry());
    void* v = nullptr;
    size_t n = 0;
    int32_t size[2] = {0, 0};
    const bool sized =
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.yuvnight.snapshot.size", &v, &n) == 0 &&
        v != nullptr && n >= 2;
    if (sized) std::memcpy(size, v, sizeof(size));
    // The tag's size wins over the buffer's own; a width of 0 or less counts as no size at all.
    if (sized && size[0] >= 1) {
        g.src_w = size[0];
        g.src_h = size[1];
        // Doubled in floating point so that a huge width cannot overflow an int32 before the
        // conversion. prepareInput takes its pitch from the locked planes, not from this field.
        g.src_stride = dizcommon::saturatedInt32(2.0 * size[0]);
        DIZ_LOGI_TAG(side.tag, "iWidth: %d, iHeight: %d", size[0], size[1]);
    } else {
        if (sized) {
            DIZ_LOGI_TAG(side.tag, "do not get right size");
        } else {
            DIZ_LOGI_TAG(side.tag, "getHDRAlgoMetaData yuvnight.snapshot.size is null");
            g.camera_id = int32_t(data->dizInputBuff[0].role);
        }
        g.src_w = int32_t(desc.width);
        g.src_h = int32_t(desc.height);
        g.src_stride = int32_t(desc.rowStride);
    }
    std::string sensor;
    // The side's default stands unless the JSON entry for this sensor gives a value. That value is
    // copied bit for bit as an int32, unlike the tuning table, whose values are floats.
    g.camera_mode = side.defaultCameraMode;
    if (sensorName(data, sensor)) {
        const void* mode = nullptr;
        size_t count = 0;
        if (DIZJsonParser::getJsonMetadata("YUVNIGHT_SCENE_CAMERA_MODE", &mode, &count, sensor.c_str()) == 0 && mode != nullptr &&
            count >= 1)
            std::memcpy(&g.camera_mode, mode, sizeof(int32_t));
        else
            logWith(side.tag, side.notConfigured, sensor.c_str());
    } else {
        DIZ_LOGE_TAG(side.tag, "%s", side.noSensorName);
    }
    const int32_t format = int32_t(desc.format);
    // A format that is neither of the two is kept as it came, so that the error line shows the raw
    // code.
    g.src_format = format == DIZ_FMT_YCBCR_420_888 ? 0x801 : (format == DIZ_FMT_NV21 ? 0x802 : format);
    if (g.src_format != 0x801 && g.src_format != 0x802) {
        DIZ_LOGE_TAG(side.tag, "Invalid input format %d", g.src_format);
        return 22;
    }
    g.input_num = data->frameNum;
    const int scene = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("super_night_scene", 2) : 2;
    g.camera_state = scene == 1 ? 1 : 2;
    DIZ_LOGI_TAG(side.tag, "setYUVInputParams, input_num:%d, src_w:%d src_h:%dcamera_mode:%d camera_state:%d",
                 g.input_num, g.src_w, g.src_h, g.camera_mode, g.camera_state);
    return 0;
}

// The gains and tuning words are single fields rewritten on each pass, so the library gets those
// left by the last frame. A frame without a sensitivity keeps the sensor gain of the frame before
// it, while its iso starts again at 0.
int prepareInput(const ParamSide& side, AlgoProcessData* data, std::vector<DizBufferPlanes>& planes) {
    static const char* const kStep = "ARC_YN::prepare yuvInfo & add one input";
    DIZ_LOGI_TAG(side.tag, "%s start", kStep);
    const int64_t start = getPresentTime();
    YuvNightGlobalParams& g = side.params;
    YuvNightInputImages& in = side.input;
    JsonParamsYUVNIGHTSetting table;
    std::memset(&table, 0, sizeof(table));
    // The record holds 20 frames; the library is told of those it holds.
    const int frames = std::min({g.input_num, kYuvNightMaxFrames, int(planes.size())});
    for (int i = 0; i < frames; ++i) {
        in.i32CameraState = g.camera_state;
        in.i32FrameIndex = i;
        in.i32InputNum = frames;
        __tag_ASVL_OFFSCREEN& d = in.InputImages[i];
        const DizBufferPlane& p0 = planes[size_t(i)].planes[0];
        d.u32PixelArrayFormat = uint32_t(g.src_format);
        d.i32Width = g.src_w;
        d.i32Height = g.src_h;
        d.ppu8Plane[0] = static_cast<uint8_t*>(p0.data);
        // Chroma starts right after the luma rows: a stride of 4096 and a scanline of 3072 give an
        // offset of 12582912. A frame without plane data gets null here, not an offset from null.
        d.ppu8Plane[1] = p0.data != nullptr ? d.ppu8Plane[0] + size_t(p0.rowStride) * p0.scanline : nullptr;
        d.pi32Pitch[0] = d.pi32Pitch[1] = int32_t(p0.rowStride);
        // Each pass loads the whole EV list, not just entry i.
        if (data->pParamsHolder != nullptr)
            data->pParamsHolder->getArray<float>("input_ev_list:", in.InputImagesEV, kYuvNightMaxFrames);
        DIZ_LOGD_TAG(side.tag, "InputImagesEV[%d]: %f", i, double(in.InputImagesEV[i]));
        std::string sensor;
        if (sensorName(data, sensor))
            DIZ_LOGI_TAG(side.tag, "SensorName: %s", sensor.c_str());
        else
            DIZ_LOGE_TAG(side.tag, "SensorName is null");
        camera_metadata* meta = data->logicMeta[side.isoOfEachFrame ? i : 0];
        int32_t iso = 0;
        int32_t value = 0;
        if (metaInt(meta, ANDROID_SENSOR_SENSITIVITY, value)) {
            g.pParam.fSensorGain = float(value) / 100.0f;
            iso = value;
            DIZ_LOGI_TAG(side.tag, "get tavro sensor gain: %f, preview_iso: %d", double(g.pParam.fSensorGain), iso);
        } else {
            DIZ_LOGE_TAG(side.tag, "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null");
        }
        if (metaInt(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, value)) {
            g.pParam.fISPGain = float(value) / 100.0f;
            // Sensitivity 800 gives a gain of 8.0; a boost of 150 gives 1.5, so iso becomes 1200
            // and the total gain 12.0.
            iso = dizcommon::saturatedInt32(double(g.pParam.fISPGain * float(iso)));
            DIZ_LOGI_TAG(side.tag, "get tavro fISPGain: %f, preview_iso: %d", double(g.pParam.fISPGain), iso);
        } else {
            DIZ_LOGE_TAG(side.tag, "%s", side.ispGainMissing);
            // Without a boost value the factor is 1, and iso stays the plain sensor sensitivity.
            g.pParam.fISPGain = 1.0f;
        }
        if (i == frames - 1) g.pParam.totalGain = g.pParam.fSensorGain * g.pParam.fISPGain;
        if (parseTuning(side, "com.tavro.diz.params.yuvnight", sensor.c_str(), &table) != 0) {
            DIZ_LOGE_TAG(side.tag, "arcsoft_param_ptr is NULL!!!");
            g.pParam.i32CurveBrightness = g.pParam.i32CurveContrast = g.pParam.i32Sharpness = 20;
        } else {
            for (const auto& zone : table.zones) {
                // The first zone whose threshold lies below iso wins, so the table must run from
                // high to low. With 3200, 1600 and 0, an iso of 1600 is not above 1600 and takes
                // the third zone.
                if (iso <= zone[0]) continue;
                g.pParam.i32CurveBrightness = zone[1];
                g.pParam.i32CurveContrast = zone[2];
                g.pParam.i32Sharpness = zone[3];
                break;
            }
        }
        DIZ_LOGD_TAG(side.tag, "i32CurveBrightness: %d", g.pParam.i32CurveBrightness);
        DIZ_LOGD_TAG(side.tag, "i32CurveContrast: %d", g.pParam.i32CurveContrast);
        DIZ_LOGD_TAG(side.tag, "i32Sharpness: %d", g.pParam.i32Sharpness);
    }
    DIZ_LOGI_TAG(side.tag, "%s cost time %ld ms", "ARC_SN::prepare yuvInfo & add one input",
                 long(getPresentTime() - start));
    return 0;
}

}  // namespace yuvnight
}  // namespace android
