// Pieces the three crop-and-upscale generations share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"
#include "UpscaleRecords.h"

namespace android {
class DIZParamsHolder;

namespace upscale {

constexpr uint32_t kFmtNV21 = 0x11;
constexpr uint32_t kFmtYCbCr420 = 0x23;
constexpr uint32_t kFmtP010 = 0x36;
constexpr uint32_t kFmtP010Vendor = 0x7FA30C0A;
constexpr uint64_t kUsageInputLock = 0x33;
constexpr uint64_t kUsageOutput = 0x20003;
constexpr uint64_t kUsageOutputLock = 0x30;
constexpr int kLoadFlags = 0x1001;  // lazy binding, no delete

inline bool isP010(uint32_t format) { return format == kFmtP010 || format == kFmtP010Vendor; }

using stepinput::jsonInts;
using stepinput::oneEmptyEntry;
using stepinput::propertyInt;

// The first input frame's buffer and its description, or null (logged) when the request has no
// parameter holder or no buffer.
void* requestInput(AlgoProcessData* data, DizBufferDesc* desc);

// A generation's tuning blocks: the base block (threads at 2, sharpen at 3, sharpen widths at
// 5 and 6) and the ultra-wide, front and tele blocks (a logical camera id first, then as the
// base; the ultra-wide block's further sharpen widths at 8 and 9).
struct TuningBlocks {
    const int32_t* base;
    const int32_t* ultraWide;
    const int32_t* front;
    const int32_t* tele;
    bool idPicksUltraWideOn8Bit;  // the ultra-wide id picks its block on 8-bit frames too
};
struct TuningPick {
    int32_t threads;
    int32_t sharpen;  // the block's sharpen value
    bool sharpens;    // the output width is one of the block's sharpen widths
};
// The block of a request: ultra-wide for capture mode 14 on 8-bit frames or its camera id,
// else the front or tele block of the request's logical camera id, else the base block. The
// ultra-wide block's further widths count on 8-bit frames only.
TuningPick pickTuning(const TuningBlocks& blocks, const AlgoProcessData* data, int32_t outputWidth, bool p010);

// The library image of an 8-bit frame: the sizes, each plane's strides and data.
void fillPlaneImage(_VDYUVMultiPlaneImage& img, const DizBufferPlanes& p, int32_t format);

// The start of a run: the first input frame and what the request asks of it.
struct RunStart {
    int64_t start = 0;
    DizBufferDesc desc{};
    void* input = nullptr;
    uint32_t width = 0, height = 0, outWidth = 0, outHeight = 0;
    bool chdr = false, extension = false;
};
// "E", the start time, the first input frame, the output size asked (the input's by default),
// the cHDR crop switch and, where taken, the camera-extension switch. False when there is no
// input frame (logged).
bool startRun(AlgoProcessData* data, bool takeExtension, RunStart* run);

// The end of a run that made an output: the output handed over (finishOutput), the run's time
// into *last (logged), "X". Returns status.
int endRun(AlgoProcessData* data, void* input, void* output, int status, int64_t start, int64_t* last);

// Front zoom for the request: the switch on, and front capture (mode 1) or mode 9 on camera 1;
// logged when on.
bool frontZoomOn(const AlgoProcessData* data, int32_t support);

// The four "upscale_crop_*_ratio" values.
struct Ratios {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any() const { return left != 0 || top != 0 || right != 0 || bottom != 0; }
};
Ratios readRatios(DIZParamsHolder& p);
// The request's crop stage and type: ratios make them 16 and 4; a stage or type of 0 asks the
// host for the crop type and records its stage (the host's type then replaces *type when
// hostType is set).
void cropStageAndType(AlgoProcessData* data, const Ratios& ratios, int* stage, int* type, bool hostType);

// Window edges from the ratios on a w x h image, each product truncated toward zero.
void ratioWindow(const Ratios& r, uint32_t w, uint32_t h, int32_t* left, int32_t* top, int32_t* right,
                 int32_t* bottom);

// "zoom_ratio" as a usable zoom: below 1, or not a number, gives 1 (logged), so the centred
// window always lies inside the image.
double zoomRatio(DIZParamsHolder& p);

// left < right <= width, top < bottom <= height, left and top not negative.
bool windowInside(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);

// Nearest-integer division, halves away from zero; a zero divisor gives 0.
int32_t roundDiv(int32_t a, int32_t b);

// The ultra-wide picture size and the input region of matching aspect, when a complete
// slogan record carries a bitmap and the host has an ultra-wide size for the size mode.
// Returns false (size and region untouched) otherwise. Region as left, top, width, height.
bool pictureSizeRegion(AlgoProcessData* data, int32_t width, int32_t height, PictureSize& size, int32_t region[4]);

// The picture size of a run and its window on the input (pictureSizeRegion; both untouched
// when there is none), logged. Window as left, top, right, bottom.
template <typename Rect>
void pictureSizeWindow(void* request, const DizBufferDesc& desc, PictureSize& size, Rect& roi) {
    auto* data = static_cast<AlgoProcessData*>(request);
    const int32_t w = int32_t(desc.width), h = int32_t(desc.height);
    int32_t region[4];
    if (data != nullptr && pictureSizeRegion(data, w, h, size, region)) {
        roi = {region[0], region[1], region[0] + region[2], region[1] + region[3]};
    }
    DIZ_LOGI(ALGO_LAO, "input WxH: %d x %d, output WxH: %d x %d Roi(%d %d %d %d)", w, h, size.width, size.height,
             roi.left, roi.top, roi.right, roi.bottom);
}

// The framing of a run: the picture window, whether the picture size differs from the input
// (the output size then becomes it), the crop ratios, the zoom and the crop stage and type.
template <typename Rect>
struct Framing {
    Rect pictureRoi{};
    bool sizeChanged = false;
    Ratios ratios;
    double zoom = 1.0;
    int stage = 0, type = 0;
};
template <typename Rect>
Framing<Rect> frameRun(AlgoProcessData* data, const RunStart& run, uint32_t* outWidth, uint32_t* outHeight) {
    Framing<Rect> f;
    PictureSize size{int32_t(run.width), int32_t(run.height)};
    pictureSizeWindow(data, run.desc, size, f.pictureRoi);
    f.sizeChanged = size.width != int32_t(run.width) || size.height != int32_t(run.height);
    if (f.sizeChanged) {
        *outWidth = uint32_t(size.width);
        *outHeight = uint32_t(size.height);
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    f.ratios = readRatios(p);
    f.zoom = p.get<double>("zoom_ratio", 1.0);
    cropStageAndType(data, f.ratios, &f.stage, &f.type, false);
    return f;
}

// Allocates the output buffer (tracked, usage 0x20003) and locks it for writing; false (with
// nothing left allocated or locked) on failure.
bool makeOutput(uint32_t width, uint32_t height, uint32_t format, void** handle, DizBufferPlanes* planes);

// Unlocks the input and output; on status 0 the output replaces the first input frame's buffer
// (the old one released), otherwise the output is released.
void finishOutput(AlgoProcessData* data, void* input, void* output, int status);

// An image dump named by plane 0's stride and scanline. 8-bit frames:
// "<dump path>IMG<local time>_<stride>x<scanline>_<ms>_<suffix>.yuv", written here (created 0777,
// not truncated, skipped when it cannot be opened). P010 frames:
// "<dump path>/IMG<host time>_<stride>x<scanline>_<suffix>.yuv", at most 91 characters, through the
// host's image dump.
void dumpImage(const DizBufferPlanes& planes, const char* suffix, bool p010);

// Memory estimate in megabytes: bytesPerPixel x w x h >> 20, in 64 bits.
int32_t memoryMb(double bytesPerPixel, int32_t width, int32_t height);

// The mean estimate of get-info: (estimate + low 32 bits of last) / 2.
int32_t meanEstimate(int32_t estimate, int64_t last);

// Opens a library (lazy binding, no delete) and binds the names in order into slots. On a
// failure logs openError or "loadlibrary: find <logName> failed", closes it and returns null;
// slots bound before the missing one keep their addresses.
void* bindLibrary(const char* path, const char* openError, const char* const* names, const char* const* logNames,
                  void** slots, int count);

// A zeroed block of tracked native memory, or null.
void* trackedZeroedBlock(size_t size);

// The library record of a generation: allocated (tracked, zeroed) when missing, and loaded when
// it holds no library (also after an earlier failed load). 0, or 1 after the error lines.
// A failed load is tried again by the next register, so register never answers 0 without a library.
template <typename Lib>
int ensureLibrary(Lib*& record, const char* mallocError, int (*load)()) {
    if (record == nullptr) {
        record = static_cast<Lib*>(trackedZeroedBlock(sizeof(Lib)));
        if (record == nullptr) {
            DIZ_LOGE(ALGO_UPSCALE, "%s", mallocError);
            return 1;
        }
    }
    if (record->handle == nullptr && load() != 0) {
        DIZ_LOGE(ALGO_UPSCALE, "upScaleRegister fail!");
        return 1;
    }
    return 0;
}
// Closes the record's library and gives the record back; the record pointer becomes null.
void releaseLibraryRecord(void*& record, void* handle);

// A switch from the first value of a JSON key, logged as "<name> <value>"; untouched when absent.
void jsonSwitch(const char* key, int32_t* value, const char* name);

// Get-info of a generation: the mean estimate, and the memory figure below the pixel limit.
// A null info is left alone. Returns 0.
int fillInfo(AlgoInfoData* info, int32_t* estimate, int64_t last, int32_t memPixelLimit, double bytesPerPixel);

// Unregister of a generation, traced under its name: "E", the unload, "X".
int unregisterWith(const char* trace, int (*unload)());

// One tuning array of a generation: its JSON key, the array and its size, the count the key
// must carry (0: any), and where the estimate stands in it.
struct TuningKey {
    const char* key;
    int32_t* values;
    size_t size;
    size_t exact;
    int estimateIndex;
};

// One switch of a generation: its JSON key, the value, and the name it is logged under.
struct SwitchKey {
    const char* key;
    int32_t* value;
    const char* name;
};

// What registering a generation names and fills.
struct GenerationRow {
    const char* registerTrace;
    const char* memName;
    const char* mallocError;
    bool missingIsWarning;  // a missing tuning key logs a warning, otherwise an error
    TuningKey tunings[4];
    SwitchKey switches[2];
    int switchCount;
    int32_t* estimate;
    int64_t* last;
};

// Replaces the leading values of a tuning array from its key (at most its size), and the
// estimate and last time from it. False (logged) when the key is missing or its count is off.
bool takeTuning(const TuningKey& t, bool missingIsWarning, int32_t* estimate, int64_t* last);

// The version line of a bound library (only while info logging is on).
void logVersion(const char* (*getVersion)());

// What binding a generation's library names.
struct LibraryRow {
    const char* nullError;  // logged when there is no library record
    int nullStatus;         // returned then
    const char* path;
    const char* openError;
    const char* const* names;     // the three entries: whole image, window, version
    const char* const* logNames;  // as named in the error line
};

// Load of a generation: binds the row's three entries into the record's whole-image and
// window entries and its getVersion. 0, or 1 (nullStatus without a record).
template <auto Whole, auto Window, typename Lib>
int loadLibraryRow(Lib* lib, const LibraryRow& row) {
    DIZ_LOGI(ALGO_UPSCALE, "E");
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_UPSCALE, "%s", row.nullError);
        return row.nullStatus;
    }
    void* slots[3] = {};
    lib->handle = bindLibrary(row.path, row.openError, row.names, row.logNames, slots, 3);
    lib->*Whole = reinterpret_cast<std::remove_reference_t<decltype(lib->*Whole)>>(slots[0]);
    lib->*Window = reinterpret_cast<std::remove_reference_t<decltype(lib->*Window)>>(slots[1]);
    lib->getVersion = reinterpret_cast<decltype(lib->getVersion)>(slots[2]);
    if (lib->handle == nullptr) return 1;
    logVersion(lib->getVersion);
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return 0;
}

// Register of a generation: the library record, then its tuning arrays and switches.
template <typename Lib>
int registerGeneration(AlgoProcessData* data, Lib*& record, const GenerationRow& row, int (*load)()) {
    DIZTraceScope trace(row.registerTrace);
    DIZ_LOGI(ALGO_UPSCALE, "E");
    if (data == nullptr) return -1;
    AutoMemCalculator mem(row.memName);
    if (ensureLibrary(record, row.mallocError, load) != 0) return 1;
    for (const TuningKey& t : row.tunings) takeTuning(t, row.missingIsWarning, row.estimate, row.last);
    for (int i = 0; i < row.switchCount; ++i) jsonSwitch(row.switches[i].key, row.switches[i].value, row.switches[i].name);
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return 0;
}

// The process entry of a generation: frames in P010 go to the P010 path, the rest to the
// 8-bit run.
int processByFormat(AlgoProcessData* data, int (*p010Path)(AlgoProcessData*), int (*run)(AlgoProcessData*, bool));

// The library format of an 8-bit host format, logged: 8 for NV21, 9 for YCbCr 4:2:0; false
// (logged) for any other.
bool eightBitFormat(uint32_t format, int32_t* libFormat);

// Locks the input frame for reading; false (logged, frame left) when it cannot be locked.
bool lockInput(void* input, DizBufferPlanes* in);

// The host's scale of the whole input onto the output, logged; 0, or 1 when it failed.
int downscaleForExtension(DizBufferPlanes& in, DizBufferPlanes& out);

// Closes and frees a generation's library record.
template <typename Lib>
void unloadLibrary(Lib*& record) {
    if (record == nullptr) return;
    void* block = record;
    releaseLibraryRecord(block, record->handle);
    record = nullptr;
}

// Unload of a generation: "E", the record closed and freed, "X".
template <typename Lib>
int unloadGeneration(Lib*& record) {
    DIZ_LOGI(ALGO_UPSCALE, "E");
    unloadLibrary(record);
    DIZ_LOGI(ALGO_UPSCALE, "X");
    return 0;
}


}  // namespace upscale
}  // namespace android
