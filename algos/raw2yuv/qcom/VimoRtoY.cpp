/*
 * Turns a request's raw Bayer input into YUV by picking the slot, metadata slot, crop and frame
 * count and handing them to b2yProcess. rtoyProcess is the entry: it checks that slot 0 holds a
 * raw buffer, then takes the DNG path, the plain single-frame path or the long-exposure path, and
 * each ends in rtoy::convert. The DNG path first stores the sensor's Bayer pattern in SAT mode and
 * puts a scaled raw copy on the request. Results travel through the request and its parameter
 * holder, and the rtoy helpers also serve the parallel conversions.
 */
#include "raw2yuv/qcom/VimoRtoY.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"

namespace android {

namespace {

constexpr const char* kSatMasterTag = "com.tavro.diz.sat.snapshot.master.pipeline";
constexpr uint32_t kRawUsage = 0x20003;

// Built once under call_once; rows is itself static, so the pointer and the returned reference
// stay valid after the lambda ends. The two numberings differ only in 1 and 3, which swap: tuning
// value 1 gives 3, 3 gives 1, while 0 and 2 stay as they are.
const std::map<BAYER_PATTERN, SensorPatternType>& patternTable() {
    static std::once_flag once;
    static std::map<BAYER_PATTERN, SensorPatternType>* table = nullptr;
    std::call_once(once, [] {
        static std::map<BAYER_PATTERN, SensorPatternType> rows = {
            {BAYER_PATTERN(0), SensorPatternType(0)},
            {BAYER_PATTERN(1), SensorPatternType(3)},
            {BAYER_PATTERN(2), SensorPatternType(2)},
            {BAYER_PATTERN(3), SensorPatternType(1)},
        };
        table = &rows;
    });
    return *table;
}

// The description is reset before the null test, so a failed call doesn't leave values from an
// earlier buffer in desc.
bool describe(void* buffer, DizBufferDesc& desc) {
    desc.reset();
    return buffer != nullptr && camDizBufferDesc(buffer, desc) == 0;
}

bool isRawFormat(uint32_t format) { return format == DIZ_FMT_RAW16 || format == DIZ_FMT_RAW10; }

// Writes the raw image left by scaleToRawOutput, or nothing when there is no image or address. The
// size assumes two bytes a pixel without row padding, so 4000x3000 writes 24,000,000 bytes.
void dumpScaled(AlgoProcessData* data, const char* dumpName) {
    RawImage* image = data->pOutputRawImage;
    if (image == nullptr) return;
    void* addr = image->getAddr();
    if (addr == nullptr) return;
    char path[256] = {0};
    std::snprintf(path, sizeof(path), "%sR2YDump/%s_rawdump_%ux%u_scaleOutputBayer.raw",
                  DIZDump::getDumpPath().c_str(), dumpName, uint32_t(image->width), uint32_t(image->height));
    DIZDump::dumpImage(path, addr, size_t(uint32_t(image->width)) * uint32_t(image->height) * 2);
}

// Expects rtoyProcess to have checked data and its parameter holder, and in to describe slot 0.
// The returned status is that of the conversion alone; when scaling fails, the conversion still
// runs.
int dngProcess(AlgoProcessData* data, const DizBufferDesc& in) {
    DIZParamsHolder& params = *data->pParamsHolder;
    const int dumpSwitch = stepinput::propertyInt("vendor.camera.offlineR2Y.debug", 0);
    char dumpName[128] = {0};
    // The formatted time is the fallback name; a picture title replaces it, cut to 127 characters
    // by the buffer size.
    getFormatTime(dumpName, sizeof(dumpName));
    const std::string title = params.getValue("picture_title");
    if (!title.empty()) std::snprintf(dumpName, sizeof(dumpName), "%s", title.c_str());
    // Without a requested output size the raw copy keeps the input's size.
    const uint32_t outW = params.get<unsigned int>("output_width", in.width);
    const uint32_t outH = params.get<unsigned int>("output_height", in.height);
    if (isSATMode(data)) setRawPatternType(data);

    APSRECT adjusted{};
    // Two crops leave this call: the ratio-fitted one drives the raw scaling, while the unfitted
    // one goes to the YUV conversion below.
    APSRECT crop = rtoy::dngCrop(data, &adjusted);
    const APSRECT inCrop = rtoy::inputCrop(adjusted, uint32_t(getQCFAFactor(data, 0)), in.width, in.height);
    rtoy::scaleToRawOutput(data, in.width, in.height, outW, outH, inCrop);
    if (dumpSwitch != 0) dumpScaled(data, dumpName);
    return rtoy::convert(data, 0, 0, 0, false, &crop, data->frameNum);
}

}  // namespace

namespace rtoy {

// A raw image over a buffer the record holds one reference to, entered in the memory trace.
RawImage* newRawImage(void* buffer, uint32_t width, uint32_t height) {
    RawImage* image = new RawImage();
    image->hwBuffer = buffer;
    image->width = int32_t(width);
    image->height = int32_t(height);
    // The stride is in bytes, so a width of 4000 gives 8000.
    image->stride = int32_t(width * 2);
    image->bytesPerPixel = 2;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(image, sizeof(RawImage), dizBaseName(__FILE__), __LINE__));
    return image;
}

void deleteRawImage(RawImage* image) {
    if (image == nullptr) return;
    // The trace entry is keyed by the image pointer, so it is removed while that pointer still
    // names a live object.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(image, dizBaseName(__FILE__), __LINE__));
    delete image;
}

APSRECT dngCrop(AlgoProcessData* data, APSRECT* adjusted) {
    APSRECT crop{};
    DIZCropUtils::getCropRegion(data, crop, data->pParamsHolder->get<int>("ref_frame_index", 0), true);
    DIZ_LOGI(ALGO_SUPERRAW, "cropRegion (l: %u, t: %u, w: %u, h: %u)", crop.left, crop.top, crop.width, crop.height);
    *adjusted = crop;
    // Works on the caller's copy, which leaves the returned crop as getCropRegion gave it.
    DIZCropUtils::adjustFrameRatio(data, *adjusted);
    return crop;
}

void scaleToRawOutput(AlgoProcessData* data, uint32_t width, uint32_t height, uint32_t outW, uint32_t outH,
                      const APSRECT& inCrop) {
    void* slot0 = data->dizInputBuff[0].imageBuffer;
    // The temporary input image counts one reference as its own, so it takes an extra one here and
    // the request keeps the one it has on slot 0.
    DIZMemTrace::HardwareBuff::acquire(slot0, dizBaseName(__FILE__), __LINE__);
    RawImage* input = newRawImage(slot0, width, height);
    void* outBuffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(outW, outH, DIZ_FMT_RAW16, &outBuffer, kRawUsage, dizBaseName(__FILE__),
                                            __LINE__) != 0)
        outBuffer = nullptr;
    // inCrop is const and scale takes a pointer to a changeable crop, so it gets a local copy.
    APSRECT crop = inCrop;
    DIZ_LOGI(ALGO_SUPERRAW, "inputCropRegion (l: %u, t: %u, w: %u, h: %u)", crop.left, crop.top, crop.width,
             crop.height);
    if (outBuffer == nullptr) {
        DIZ_LOGE(ALGO_SUPERRAW, "allocate %ux%u output raw buffer failed, scaling skipped", outW, outH);
    } else {
        RawImage* output = newRawImage(outBuffer, outW, outH);
        // On success the request takes over output; otherwise it is deleted here. The input image
        // is deleted on both ways out, and after a failed allocation too.
        if (DIZFormatConverter::scale(input, output, &crop) == 0) {
            DIZ_LOGI(ALGO_SUPERRAW, "scale success, pOutputRawImage %p", static_cast<void*>(output));
            // A raw image already in the slot is released, not leaked, when the new one replaces it.
            deleteRawImage(data->pOutputRawImage);
            data->pOutputRawImage = output;
        } else {
            deleteRawImage(output);
        }
    }
    deleteRawImage(input);
}

bool slotIsRaw(AlgoProcessData* data, int slot, uint32_t* width, uint32_t* height) {
    if (slot < 0 || slot >= AlgoProcessData::kMaxBuffers) return false;
    // The sizes are written only once the buffer has proved to be raw, so callers must not read
    // them after false.
    DizBufferDesc desc;
    if (!describe(data->dizInputBuff[slot].imageBuffer, desc) || !isRawFormat(desc.format)) return false;
    if (width != nullptr) *width = desc.width;
    if (height != nullptr) *height = desc.height;
    return true;
}

int convert(AlgoProcessData* data, int slot, int metaSlot, int third, bool flag, APSRECT* crop, int frames) {
    const int status = b2yProcess(data, slot, metaSlot, third, flag, crop, frames);
    if (status != 0) DIZ_LOGE(ALGO_RAW2YUV, "b2yProcess fail");
    return status;
}

APSRECT inputCrop(const APSRECT& rect, uint32_t factor, uint32_t width, uint32_t height) {
    // Adding one and clearing the lowest bit rounds odd values up to even. With factor 2, 102
    // becomes 51 and then 52, while 100 stays at 50. A factor of 0 gives 0 instead of dividing by
    // it.
    auto down = [factor](uint32_t v) { return factor == 0 ? 0u : ((v / factor + 1) & ~1u); };
    APSRECT r{down(rect.left), down(rect.top), down(rect.width), down(rect.height)};
    // A corner outside the image leaves no width or height instead of wrapping round.
    if (uint64_t{r.left} + r.width > width) r.width = r.left < width ? width - r.left : 0;
    if (uint64_t{r.top} + r.height > height) r.height = r.top < height ? height - r.top : 0;
    return r;
}

}  // namespace rtoy

int rtoyRegister(AlgoProcessData*) {
    DIZTraceScope trace("rtoyRegister");
    return 0;
}

int rtoyUnregister(AlgoProcessData*) {
    DIZTraceScope trace("rtoyUnregister");
    return 0;
}

int rtoyGetInfo(AlgoInfoData* info) {
    // A null info counts as success with nothing to fill in.
    if (info == nullptr) return 0;
    info->processTimeEstimate = 50;
    info->runTimeMemSize = 200;
    return 0;
}

int rtoyGroupProcess(AlgoProcessData*) {
    DIZTraceScope trace("rtoyGroupProcess");
    DIZ_LOGI(ALGO_RAW2YUV, "start");
    DIZ_LOGI(ALGO_RAW2YUV, "end");
    return 0;
}

// Returns -1 when the request or its parameters are missing, and otherwise the status of the
// conversion. Input that isn't raw, or can't be described, is no error: there is nothing to
// convert, so it returns 0.
int rtoyProcess(AlgoProcessData* data) {
    DIZTraceScope trace("rtoyProcess");
    DIZ_LOGI(ALGO_RAW2YUV, "start");
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_RAW2YUV, "request or its parameters missing");
        return -1;
    }
    DizBufferDesc in;
    if (!describe(data->dizInputBuff[0].imageBuffer, in) || !isRawFormat(in.format)) {
        DIZ_LOGI(ALGO_RAW2YUV, "end");
        return 0;
    }
    int status = 0;
    // A dng_fd other than -1 wins over the capture mode, so a DNG request in mode 22 also takes
    // the DNG path.
    if (data->pParamsHolder->get<int>("dng_fd", -1) != -1) {
        status = dngProcess(data, in);
    } else if (data->capMode != DIZCapMode(22)) {
        // The plain path converts one frame without a crop and is the one that reads metaIndex;
        // the other two use metadata slot 0 and pass frameNum.
        status = rtoy::convert(data, 0, data->metaIndex, 0, false, nullptr, 1);
    } else {
        APSRECT rect{};
        DIZCropUtils::getCropRegionLongExposure(data, rect, 0);
        // The crop is multiplied by the factor here, the reverse of inputCrop, which divides. With
        // factor 2, a width of 2000 becomes 4000.
        const uint32_t f = uint32_t(getQCFAFactor(data, 0));
        rect.left *= f;
        rect.top *= f;
        rect.width *= f;
        rect.height *= f;
        DIZ_LOGI(ALGO_RAW2YUV, "LongExposure cropRegion (l: %u, t: %u, w: %u, h: %u)", rect.left, rect.top,
                 rect.width, rect.height);
        status = rtoy::convert(data, 0, 0, 0, false, &rect, data->frameNum);
    }
    DIZ_LOGI(ALGO_RAW2YUV, "end");
    return status;
}

bool isSATMode(AlgoProcessData* data) {
    if (data == nullptr || data->vendorTagMap == nullptr) return false;
    void* value = nullptr;
    // Only the tag's presence counts; the value behind the pointer isn't read.
    return DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, kSatMasterTag, &value) == 0 &&
           value != nullptr;
}

bool getSensorPattern(const char* sensorName, SensorPatternType& pattern) {
    const char* sensor = sensorName != nullptr ? sensorName : "";
    const void* value = nullptr;
    size_t count = 0;
    // A sensor without a configured pattern and one whose value is missing from patternTable both
    // fail, each with its own log line.
    if (DIZJsonParser::getJsonMetadata("NIGHT_SCENE_SENSOR_BAYER_PATTERN", &value, &count, sensor) != 0 ||
        value == nullptr || count < 1) {
        DIZ_LOGE(ALGO_SUPERRAW, "err: sensor %s : bayer pattern not config !!!", sensor);
        return false;
    }
    int32_t raw = 0;
    // The value arrives as an untyped pointer, so it is copied out rather than read through a
    // cast. A configured 1 is then found in the table and comes back as 3.
    std::memcpy(&raw, value, sizeof(raw));
    const auto& table = patternTable();
    const auto it = table.find(BAYER_PATTERN(raw));
    if (it == table.end()) {
        DIZ_LOGE(ALGO_SUPERRAW, "err: sensor %s : bayer pattern :%d not config !!!", sensor, raw);
        return false;
    }
    pattern = it->second;
    return true;
}

// Gives up without touching the parameter when the name, the RAW16 format or the pattern can't be
// established, so an earlier value stays in place.
void setRawPatternType(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr || data->vendorTagMap == nullptr) return;
    void* value = nullptr;
    size_t count = 0;
    if (DIZMetadata::getMetadata(data->logicMeta[0], *data->vendorTagMap, "com.tavro", "SensorName", &value, &count) !=
            0 ||
        value == nullptr || count == 0) {
        DIZ_LOGE(ALGO_SUPERRAW, "get SensorName failed!");
        return;
    }
    // strnlen stops at the metadata's count, so a name stored without a terminating zero isn't
    // read past its end.
    const std::string sensor(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), count));
    DIZ_LOGI(ALGO_SUPERRAW, "get SensorName:%s", sensor.c_str());
    DizBufferDesc desc;
    // Stricter than isRawFormat: RAW10 input passes rtoyProcess but gets no pattern here.
    if (!describe(data->dizInputBuff[0].imageBuffer, desc) || desc.format != DIZ_FMT_RAW16) {
        DIZ_LOGE(ALGO_SUPERRAW, "err: sensor %s : format is not raw16 !!!", sensor.c_str());
        return;
    }
    // The -1 is a placeholder that isn't stored, since a failed lookup returns first.
    SensorPatternType pattern = SensorPatternType(-1);
    if (!getSensorPattern(sensor.c_str(), pattern)) return;
    data->pParamsHolder->setValue("dng_bayer_pattern_type", std::to_string(int32_t(pattern)));
    DIZ_LOGI(ALGO_SUPERRAW, "set DNG bayer pattern type %d", int32_t(pattern));
}

}  // namespace android
