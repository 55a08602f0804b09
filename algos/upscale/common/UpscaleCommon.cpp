/*
 * Provides the steps from which the upscale generations build a run: read the request, choose
 * tuning and crop, lock and allocate buffers, then hand the result over or drop it. A run begins
 * with startRun and ends with endRun, which swaps the output into the first input slot on success
 * and releases it on failure. The library helpers bind entry points into a record owned by the
 * generation. Timing and estimates live in variables the caller passes in, seeded from the tuning
 * arrays at register time and averaged with the last run's time on get-info.
 */
#include "UpscaleCommon.h"

#include <cutils/properties.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"

namespace android {
namespace upscale {

// The parameter holder is checked here because startRun dereferences it right after this call
// succeeds.
void* requestInput(AlgoProcessData* data, DizBufferDesc* desc) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "no request or no parameter holder, nothing done");
        return nullptr;
    }
    void* input = data->dizInputBuff[0].imageBuffer;
    if (camDizBufferDesc(input, desc, oneEmptyEntry()) != 0) {
        DIZ_LOGE(ALGO_UPSCALE, "first input frame has no buffer, nothing done");
        return nullptr;
    }
    return input;
}

TuningPick pickTuning(const TuningBlocks& blocks, const AlgoProcessData* data, int32_t outputWidth, bool p010) {
    const int32_t id = data->logicCameraId;
    const int32_t* set = blocks.base;
    bool ultraWide = false;
    // Ultra-wide is tested first, so capture mode 14 on an 8-bit frame picks it even when the
    // camera id is that of the front or tele block.
    if ((!p010 && data->capMode == 14) || ((p010 || blocks.idPicksUltraWideOn8Bit) && id == blocks.ultraWide[0])) {
        set = blocks.ultraWide;
        ultraWide = true;
    } else if (id == blocks.front[0]) {
        set = blocks.front;
    } else if (id == blocks.tele[0]) {
        set = blocks.tele;
    }
    // The base block has no leading camera id, so the fields of the other blocks sit one place
    // later: threads move from 2 to 3, sharpen from 3 to 4, and the widths from 5 and 6 to 6 and
    // 7.
    const int o = set == blocks.base ? 0 : 1;
    bool sharpens = outputWidth == set[5 + o] || outputWidth == set[6 + o];
    if (ultraWide && !p010) sharpens = sharpens || outputWidth == set[8] || outputWidth == set[9];
    return {set[2 + o], set[3 + o], sharpens};
}

// Copies plane addresses, not pixels, so the buffer must stay locked for as long as the library
// uses the image.
void fillPlaneImage(_VDYUVMultiPlaneImage& img, const DizBufferPlanes& p, int32_t format) {
    img = _VDYUVMultiPlaneImage();
    img.format = format;
    img.width = int32_t(p.width);
    img.height = int32_t(p.height);
    img.yPixelStride = int32_t(p.planes[0].colStride);
    img.yRowStride = int32_t(p.planes[0].rowStride);
    // Despite its name this field takes the plane's scanline count; the step between pixels went
    // into the pixel stride above.
    img.yColumnStride = int32_t(p.planes[0].scanline);
    img.cbPixelStride = int32_t(p.planes[1].colStride);
    img.cbRowStride = int32_t(p.planes[1].rowStride);
    img.crPixelStride = int32_t(p.planes[2].colStride);
    img.crRowStride = int32_t(p.planes[2].rowStride);
    img.y = static_cast<uint8_t*>(p.planes[0].data);
    img.cb = static_cast<uint8_t*>(p.planes[1].data);
    img.cr = static_cast<uint8_t*>(p.planes[2].data);
}

// The clock starts before the request is read, so that work counts in the run's time. On false
// nothing has been locked or allocated, and the caller can simply return.
bool startRun(AlgoProcessData* data, bool takeExtension, RunStart* run) {
    DIZ_LOGI(ALGO_UPSCALE, "E");
    run->start = getPresentTime();
    run->input = requestInput(data, &run->desc);
    if (run->input == nullptr) return false;
    DIZParamsHolder& p = *data->pParamsHolder;
    run->width = run->desc.width;
    run->height = run->desc.height;
    run->outWidth = p.get<unsigned int>("output_width", run->width);
    run->outHeight = p.get<unsigned int>("output_height", run->height);
    run->chdr = p.get<bool>("chdr_crop_enable", false);
    run->extension = takeExtension && p.get<bool>("is_from_camera_extension", false);
    return true;
}

// The hand-over comes before the time is taken, so unlocking and releasing are included. A failed
// run updates the last time too.
int endRun(AlgoProcessData* data, void* input, void* output, int status, int64_t start, int64_t* last) {
    finishOutput(data, input, output, status);
    *last = getPresentTime() - start;
    DIZ_LOGI(ALGO_UPSCALE, "upScale process_time %lld ms", static_cast<long long>(*last));
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return status;
}

bool frontZoomOn(const AlgoProcessData* data, int32_t support) {
    const bool on = support == 1 && (data->capMode == 1 || (data->capMode == 9 && data->cameraId == 1));
    if (on) DIZ_LOGI(ALGO_UPSCALE, "front zoom enable");
    return on;
}

void cropStageAndType(AlgoProcessData* data, const Ratios& ratios, int* stage, int* type, bool hostType) {
    DIZParamsHolder& p = *data->pParamsHolder;
    // Writing the values into the request's parameters, instead of just returning them, lets later
    // readers of the same parameters see the ratio crop.
    if (ratios.any()) {
        p.setValue("crop_type", "4");
        p.setValue("crop_stage", "16");
    }
    *stage = p.get<int>("crop_stage", 0);
    *type = p.get<int>("crop_type", 0);
    if (*stage == 0 || *type == 0) {
        // The stage is read again because setCropStage records it in the parameters. Without
        // hostType the type stays as read, which may be 0.
        const int t = getCropType(data);
        setCropStage(data, t);
        *stage = p.get<int>("crop_stage", 0);
        if (hostType) *type = t;
    }
}

Ratios readRatios(DIZParamsHolder& p) {
    Ratios r;
    r.left = p.get<float>("upscale_crop_left_ratio", 0.0f);
    r.top = p.get<float>("upscale_crop_top_ratio", 0.0f);
    r.right = p.get<float>("upscale_crop_right_ratio", 0.0f);
    r.bottom = p.get<float>("upscale_crop_bottom_ratio", 0.0f);
    return r;
}

void ratioWindow(const Ratios& r, uint32_t w, uint32_t h, int32_t* left, int32_t* top, int32_t* right,
                 int32_t* bottom) {
    // Converting a float outside the int32 range is undefined, so a non-finite or huge product
    // becomes 0. A ratio of 0.25 on 4000 gives 1000. Edges are not clamped to the image;
    // windowInside is the test for that.
    auto edge = [](float ratio, uint32_t size) {
        const float v = ratio * float(size);
        return std::isfinite(v) && std::fabs(v) < 2.0e9f ? int32_t(v) : 0;
    };
    *left = edge(r.left, w);
    *top = edge(r.top, h);
    *right = edge(r.right, w);
    *bottom = edge(r.bottom, h);
}

double zoomRatio(DIZParamsHolder& p) {
    const double z = p.get<double>("zoom_ratio", 1.0);
    // The negated comparison also catches NaN, which a plain z < 1.0 would let through; infinity
    // needs the second test.
    if (!(z >= 1.0) || !std::isfinite(z)) {
        DIZ_LOGE(ALGO_UPSCALE, "zoom_ratio %f is not a zoom, 1.0 used", z);
        return 1.0;
    }
    return z;
}

// Right and bottom are exclusive edges, so a window covering the whole image passes, while an
// empty one fails.
bool windowInside(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
    return left < right && left >= 0 && top >= 0 && top < bottom && right <= width && bottom <= height;
}

int32_t roundDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    // Half the divisor, given the sign of the quotient, turns truncation into rounding. For 7 / 2
    // it is 1 and 8 / 2 gives 4; for -7 / 2 it is -1 and -8 / 2 gives -4. The sum is 64-bit so it
    // cannot overflow.
    int64_t h = b / 2;
    if ((a < 0) != (b < 0)) h = -h;
    return int32_t((int64_t(a) + h) / b);
}

namespace {

// The slogan's bitmap object, an address written signed or unsigned; text is no bitmap.
bool carriesBitmap(const slogan_info_t& s) {
    for (const params_key_value_t& kv : s.KV) {
        // The first entry with this key settles the search. If it yields no address, the slogan's
        // own address field below decides.
        if (kv.key == "waterwarkbmpobj") {
            bool valid = true;
            if (dizrec::parseAddress(kv.value, &valid) != nullptr) return true;
            if (!valid) {
                DIZ_LOGE(ALGO_UPSCALE, "waterwarkbmpobj holds \"%s\", which is not an address: ignored", kv.value.c_str());
            }
            break;
        }
    }
    return s.sloganAddr != 0;
}

}  // namespace

bool pictureSizeRegion(AlgoProcessData* data, int32_t width, int32_t height, PictureSize& size, int32_t region[4]) {
    bool found = false;
    for (const slogan_info_t& s : data->sloganInfo.slogans) {
        if (s.refWidth != 0 && s.sloganHeight != 0 && s.sloganWidth != 0 && carriesBitmap(s)) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // The host works on copies, so the caller's size is unchanged when this returns false.
    int pw = size.width, ph = size.height;
    if (!DIZCropUtils::getUWOutputBySizeMode(data, pw, ph) || pw < 1 || ph < 1) return false;
    // The size is turned to match a portrait input before the aspects are compared.
    if (width < height) std::swap(pw, ph);
    size.width = pw;
    size.height = ph;
    // Cross-multiplying compares the aspects without division, in 64 bits because the products can
    // exceed 32.
    const int64_t a = int64_t(ph) * width, b = int64_t(pw) * height;
    if (a <= b) {
        // Full width, with the height cut and centred. A 4000x3000 input and a 1920x1080 picture
        // give a height of 2250 and a top of 375.
        const int32_t h = int32_t((a + pw / 2) / pw);
        region[0] = 0;
        region[1] = (height - h) >> 1;
        region[2] = width;
        region[3] = h;
    } else {
        // Full height, with the width cut. A 4000x2000 input and a 4000x3000 picture give a width
        // of 2667 and a left of 666, as the odd remainder is shifted down.
        const int32_t w = int32_t((b + ph / 2) / ph);
        region[0] = (width - w) >> 1;
        region[1] = 0;
        region[2] = w;
        region[3] = height;
    }
    return true;
}

bool makeOutput(uint32_t width, uint32_t height, uint32_t format, void** handle, DizBufferPlanes* planes) {
    *handle = nullptr;
    if (width == 0 || height == 0 ||
        DIZMemTrace::HardwareBuff::allocate(width, height, format, handle, kUsageOutput, __FILE__, __LINE__) != 0 ||
        *handle == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "output buffer %ux%u format 0x%x cannot be allocated", width, height, format);
        *handle = nullptr;
        return false;
    }
    if (camDizBufferLockPlanes(*handle, planes, kUsageOutputLock, -1, oneEmptyEntry()) == -1) {
        DIZ_LOGE(ALGO_UPSCALE, "output buffer %ux%u cannot be locked", width, height);
        // The buffer is already allocated at this point, so it has to be released before the
        // handle is cleared. On success it stays locked until finishOutput.
        DIZMemTrace::HardwareBuff::release(*handle, __FILE__, __LINE__);
        *handle = nullptr;
        return false;
    }
    return true;
}

// Expects the input to be locked. A status of 0 needs a real output, because the slot takes the
// pointer as it stands; with any other status the slot keeps the input buffer.
void finishOutput(AlgoProcessData* data, void* input, void* output, int status) {
    camDizBufferUnlock(input, 0, oneEmptyEntry());
    if (output != nullptr) camDizBufferUnlock(output, 0, oneEmptyEntry());
    if (status != 0) {
        DIZ_LOGE(ALGO_UPSCALE, "Upscale failed !");
        if (output != nullptr) DIZMemTrace::HardwareBuff::release(output, __FILE__, __LINE__);
        return;
    }
    DIZ_LOGI(ALGO_UPSCALE, "upscale success");
    DIZMemTrace::HardwareBuff::release(input, __FILE__, __LINE__);
    data->dizInputBuff[0].imageBuffer = output;
}

void dumpImage(const DizBufferPlanes& planes, const char* suffix, bool p010) {
    const std::string dir = DIZDump::getDumpPath();
    const uint32_t stride = planes.planes[0].rowStride, scanline = planes.planes[0].scanline;
    // The dump covers the allocation from plane 0 on, padding included, which is why the file name
    // carries stride and scanline instead of width and height.
    const size_t size = planes.allocSize != 0 ? planes.allocSize : planes.size;
    if (p010) {
        char stamp[128];
        getFormatTime(stamp, sizeof(stamp));
        char name[92];
        snprintf(name, sizeof(name), "%s/IMG%s_%ux%u_%s.yuv", dir.c_str(), stamp, stride, scanline, suffix);
        if (DIZDump::dumpImage(name, planes.planes[0].data, size) != 0) DIZ_LOGE(ALGO_UPSCALE, "dump of %s failed", name);
        return;
    }
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
    char name[256];
    snprintf(name, sizeof(name), "%sIMG%s_%ux%u_%d_%s.yuv", dir.c_str(), stamp, stride, scanline,
             int(now.tv_nsec / 1000000), suffix);
    const int fd = dizfs::open(name, O_RDWR | O_CREAT, 0777);
    if (fd < 0) return;
    if (planes.planes[0].data != nullptr && size > 0) {
        const ssize_t written = ::write(fd, planes.planes[0].data, size);
        (void)written;
    }
    ::close(fd);
}

int32_t memoryMb(double bytesPerPixel, int32_t width, int32_t height) {
    // For example, 1.5 bytes a pixel at 4000x3000 is 18,000,000 bytes, which the shift turns into
    // 17.
    const double bytes = bytesPerPixel * double(int64_t(width) * int64_t(height));
    return int32_t(int64_t(bytes) >> 20);
}

int32_t meanEstimate(int32_t estimate, int64_t last) {
    return int32_t((int64_t(estimate) + int32_t(uint32_t(uint64_t(last)))) / 2);
}

void* bindLibrary(const char* path, const char* openError, const char* const* names, const char* const* logNames,
                  void** slots, int count) {
    void* h = dizfs::dlopen(path, kLoadFlags);
    if (h == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "%s", openError);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        slots[i] = dlsym(h, names[i]);
        // An early failure returns null even though some slots are filled, so callers must go by
        // the returned handle and not by the slots.
        if (slots[i] == nullptr) {
            DIZ_LOGE(ALGO_UPSCALE, "loadlibrary: find %s failed", logNames[i]);
            dizfs::dlclose(h);
            return nullptr;
        }
    }
    return h;
}

// ensureLibrary relies on the zeroing: a null handle field is how it knows that the library still
// has to be loaded.
void* trackedZeroedBlock(size_t size) {
    void* p = DIZMemTrace::Native::malloc(size, __FILE__, __LINE__);
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}

void releaseLibraryRecord(void*& record, void* handle) {
    if (record == nullptr) return;
    // A record whose load failed has no handle and is just freed. The caller reads the handle out
    // beforehand, since it lives inside the block freed here.
    if (handle != nullptr) dizfs::dlclose(handle);
    DIZMemTrace::Native::free(record, __FILE__, __LINE__);
    record = nullptr;
}

void jsonSwitch(const char* key, int32_t* value, const char* name) {
    size_t count = 0;
    if (const int32_t* v = jsonInts(key, &count)) {
        *value = v[0];
        DIZ_LOGI(ALGO_UPSCALE, "%s %d", name, v[0]);
    }
}

// The mean is stored back, so repeated queries move towards the last run's time: an estimate of
// 100 with a last time of 300 gives 200, then 250. At or above the pixel limit the memory figure
// is left as the caller set it.
int fillInfo(AlgoInfoData* info, int32_t* estimate, int64_t last, int32_t memPixelLimit, double bytesPerPixel) {
    if (info == nullptr) return 0;
    *estimate = meanEstimate(*estimate, last);
    info->processTimeEstimate = *estimate;
    // The pixel count in 64 bits: a 32-bit product of a huge size would wrap below the limit.
    if (int64_t(info->width) * info->height < memPixelLimit) {
        info->runTimeMemSize = memoryMb(bytesPerPixel, info->width, info->height);
    }
    return 0;
}

// The result of the unload is dropped, so unregistering reports 0 even if the unload does not.
int unregisterWith(const char* trace, int (*unload)()) {
    DIZTraceScope scope(trace);
    DIZ_LOGI(ALGO_UPSCALE, "E");
    unload();
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return 0;
}

bool takeTuning(const TuningKey& t, bool missingIsWarning, int32_t* estimate, int64_t* last) {
    size_t count = 0;
    const int32_t* v = jsonInts(t.key, &count);
    // An exact count of 0 accepts any array that is not empty. On a mismatch the built-in values
    // stay in force.
    if (v == nullptr || count == 0 || (t.exact != 0 && count != t.exact)) {
        if (missingIsWarning) {
            DIZ_LOGW(ALGO_UPSCALE, "get %s failed", t.key);
        } else {
            DIZ_LOGE(ALGO_UPSCALE, "get %s failed", t.key);
        }
        return false;
    }
    // A longer array is cut to the table's size, and a shorter one leaves the remaining values as
    // they were.
    std::copy(v, v + std::min(count, t.size), t.values);
    // The entry after the estimate is read as well, so the index must be at most the table size
    // minus 2. Estimate and last time get the same value, so the first mean equals the estimate.
    // Registering passes the same two variables for each array, so the last one found wins.
    const int i = t.estimateIndex;
    DIZ_LOGI(ALGO_UPSCALE, "estimateTime: %d, runTimeMemSize: %d", t.values[i], t.values[i + 1]);
    *estimate = t.values[i];
    *last = t.values[i];
    return true;
}

// A null request, or a frame that cannot be described, also goes to the 8-bit run and is not
// answered here.
int processByFormat(AlgoProcessData* data, int (*p010Path)(AlgoProcessData*), int (*run)(AlgoProcessData*, bool)) {
    if (data != nullptr) {
        DizBufferDesc desc;
        if (camDizBufferDesc(data->dizInputBuff[0].imageBuffer, &desc, oneEmptyEntry()) == 0 && isP010(desc.format)) {
            return p010Path(data);
        }
    }
    return run(data, false);
}

// The library format is written only for the two supported formats, so a caller must not use it
// after false.
bool eightBitFormat(uint32_t format, int32_t* libFormat) {
    if (format == kFmtNV21) {
        *libFormat = 8;
    } else if (format == kFmtYCbCr420) {
        *libFormat = 9;
    } else {
        DIZ_LOGI(ALGO_UPSCALE, "Format not support: %d", int(format));
        return false;
    }
    DIZ_LOGI(ALGO_UPSCALE, "Upscale process img inputFormat: %d", *libFormat);
    return true;
}

// A true result leaves the input locked; finishOutput is the step that unlocks it.
bool lockInput(void* input, DizBufferPlanes* in) {
    if (camDizBufferLockPlanes(input, in, kUsageInputLock, -1, oneEmptyEntry()) == -1) {
        DIZ_LOGE(ALGO_UPSCALE, "input buffer cannot be locked, frame left as it was");
        return false;
    }
    return true;
}

int downscaleForExtension(DizBufferPlanes& in, DizBufferPlanes& out) {
    APSRECT roi{0, 0, in.width, in.height};
    const int ret = DIZFormatConverter::scale(in, out, roi, false);
    DIZ_LOGI(ALGO_UPSCALE, "downscale for extension, ret: %d, roi.left: %d, roi.top: %d, roi.width: %d, roi.height: %d",
             ret, int(roi.left), int(roi.top), int(roi.width), int(roi.height));
    // A failed host scale leaves the frame: its output buffer was never written.
    return ret == 0 ? 0 : 1;
}

void logVersion(const char* (*getVersion)()) {
    // The library is not called at all while info logging is off, since its answer is used for the
    // log line alone.
    if (getVersion == nullptr || !dizLogEnabled(DIZ_LOG_INFO, diztag::ALGO_UPSCALE.id)) return;
    const char* v = getVersion();
    DIZ_LOGI(ALGO_UPSCALE, "UpScale_GetVersion:%s", v != nullptr ? v : "(null)");
}

}  // namespace upscale
}  // namespace android
