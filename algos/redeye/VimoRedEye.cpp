/*
 * Loads the red-eye library at register, keeps its handle and four entry points in file-level
 * variables, and runs it on the image in input slot 0. 8-bit images are handed to the library
 * directly, while P010 images go through a temporary 8-bit copy, and only the samples that changed
 * are carried back. Both routes meet in runEngine, which creates an engine, feeds it the landmarks
 * and destroys it within the one call. Register must succeed before process, and unregister drops
 * the handle that process checks first. The 8-bit route also records its run time, which the info
 * query blends into the estimate it reports.
 */
#include "redeye/VimoRedEye.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZStepInputs.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

using InitFn = void* (*)(int, int);
using ProcessFn = int (*)(void*, unsigned char*, unsigned char*, int, float*, int);
using DestroyFn = int (*)(void*);
using VersionFn = void (*)();

constexpr const char* kLibrary = "/odm/lib64/libRedeyeReduce.so";
constexpr uint64_t kLockUsage = 51;

// Null means not loaded. The process functions test this handle, not the function pointers, so it
// has to be null whenever those pointers can't be called.
void* redeye_handle = nullptr;
InitFn gInit = nullptr;
ProcessFn gProcess = nullptr;
DestroyFn gDestroy = nullptr;
VersionFn gVersion = nullptr;

const params_list_t& attrs() { return stepinput::oneEmptyEntry(); }

// Leaves the four function pointers as they are; clearing the handle is what stops later process
// calls from reaching them.
void closeLibrary() {
    if (redeye_handle != nullptr) dizfs::dlclose(redeye_handle);
    redeye_handle = nullptr;
}

// Needs redeye_handle to be open. Each caller's pointer type sets the signature the symbol is cast
// to, so the aliases above must match the library's real functions.
template <typename Fn>
bool bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(redeye_handle, name));
    if (fn != nullptr) return true;
    DIZ_LOGE(ALGO_REDEYE, "%s not found!", name);
    return false;
}

bool dumpsOn() { return stepinput::propertyInt("vendor.diz.algo.redeyedump", 0) != 0; }

// A failed open is only logged, so a dump can't change the result of the step. Size 0 with null
// data creates an empty file, which the output marker relies on.
void writeFile(const char* path, const void* data, size_t size, const char* mode = "wb+") {
    FILE* f = dizfs::fopen(path, mode);
    if (f == nullptr) {
        DIZ_LOGE(ALGO_REDEYE, "fopen fail");
        return;
    }
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fflush(f);
    std::fclose(f);
}

int64_t micros(const timespec& a, const timespec& b) {
    // Each nanosecond part is cut to microseconds before subtracting, and the seconds term makes
    // up for a negative difference: 1 s 999999000 ns to 2 s 1000 ns gives 1000000 + 1 - 999999 =
    // 2.
    return int64_t(b.tv_sec - a.tv_sec) * 1000000 + b.tv_nsec / 1000 - a.tv_nsec / 1000;
}

// The face block the step reads; null (logged) when the request has none.
const SnapFaceInfo* faceBlock(AlgoProcessData* data) {
    if (data->pSnapFaceInfo == nullptr) DIZ_LOGE(ALGO_REDEYE, "redeyeProcess face info null");
    return data->pSnapFaceInfo;
}

// One run of the library on an 8-bit semi-planar image; afterInit runs once the engine exists.
bool runEngine(int stride, int scanline, unsigned char* y, unsigned char* uv, int vuOrder, const SnapFaceInfo& faces,
               const std::function<void()>& afterInit) {
    // The engine is sized by stride and scanline, not by visible width and height, so row padding
    // counts as part of the image.
    void* engine = gInit(stride, scanline);
    if (engine == nullptr) {
        DIZ_LOGE(ALGO_REDEYE, "RedeyeReduceInit failed!");
        return false;
    }
    // Called before the library alters any pixel, so the caller can still save the untouched input
    // here.
    afterInit();
    // One static block serves every run, which keeps about 14 KB off the stack; runs must
    // therefore not overlap.
    static redeye::Landmarks landmarks;
    const int count = redeye::fillLandmarks(faces, landmarks);
    // The library call sits inside the log's arguments, as does the destroy call below, so
    // removing either log statement would remove the work too. The returned codes are logged and
    // don't affect the result.
    DIZ_LOGI(ALGO_REDEYE, "RedeyeReduceProcess end, %d", gProcess(engine, y, uv, vuOrder, &landmarks.v[0][0][0], count));
    DIZ_LOGI(ALGO_REDEYE, "RedeyeReduceDestory end %d", gDestroy(engine));
    return true;
}

// Writes what the red-eye run changed in the NV12 copy back into the low-bit P010 image.
void writeBack(const DizBufferPlanes& p010, const uint8_t* before, const uint8_t* after, int stride, int scanline) {
    // Unchanged samples keep their full 10-bit value; rewriting them from 8 bits would lose the
    // two lowest bits. A changed sample is scaled by 4, so 200 becomes 800, stored in the low bits
    // of the 16-bit word.
    const uint32_t w = p010.width, h = p010.height;
    for (uint32_t row = 0; row < h; ++row) {
        // The P010 row stride is in bytes, so the row address is formed on a byte pointer before
        // the cast to 16-bit samples.
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p010.planes[0].data) + size_t(row) * p010.planes[0].rowStride);
        for (uint32_t x = 0; x < w; ++x) {
            const size_t i = size_t(row) * stride + x;
            if (before[i] != after[i]) out[x] = uint16_t(after[i] << 2);
        }
    }
    // Chroma starts right after stride * scanline luma bytes, padding rows included, in both 8-bit
    // blocks.
    const uint8_t* cBefore = before + size_t(stride) * scanline;
    const uint8_t* cAfter = after + size_t(stride) * scanline;
    for (uint32_t row = 0; row < h / 2; ++row) {
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p010.planes[1].data) + size_t(row) * p010.planes[1].rowStride);
        // U and V alternate, so a row holds as many samples as the width, rounded down to whole
        // pairs: width 101 gives 100.
        for (uint32_t x = 0; x < (w & ~1u); ++x) {
            const size_t i = size_t(row) * stride + x;
            if (cBefore[i] != cAfter[i]) out[x] = uint16_t(cAfter[i] << 2);
        }
    }
}

}  // namespace

namespace redeye {

// Milliseconds, unlike lastRunMicros, which is in microseconds; the info query converts before
// mixing them.
int32_t& timeEstimate() {
    static int32_t estimate = 500;
    return estimate;
}

uint64_t& lastRunMicros() {
    static uint64_t last = 500;
    return last;
}

int fillLandmarks(const SnapFaceInfo& faces, Landmarks& out) {
    // The caller reuses the block, so clearing it removes faces left from an earlier run; slots
    // past the returned count stay zero.
    std::memset(&out, 0, sizeof(out));
    const SnapFaceFfdData& d = faces.snapFaceFFdData;
    // A negative count passes as 0 faces: the library takes a face count, never a negative one.
    int count = d.faceNum < 0 ? 0 : d.faceNum;
    // Faces beyond the block's capacity are dropped in input order: with 6 faces the first 4 are
    // used and 4 is returned.
    if (count > kMaxFaces) count = kMaxFaces;
    static_assert(kFaceLandmarkSlots >= kPoints, "face block holds the library's points");
    for (int f = 0; f < count; ++f) {
        for (int p = 0; p < kPoints; ++p) {
            out.v[f][p][0] = float(d.landmarks[f].x[p]);
            out.v[f][p][1] = float(d.landmarks[f].y[p]);
            out.v[f][p][2] = d.landmarks[f].flag[p] != 0 ? 1.0f : 0.0f;
        }
    }
    return count;
}

}  // namespace redeye

int redeyeRegister(AlgoProcessData*) {
    AutoMemCalculator meter("redEye");
    DIZTraceScope trace("redeyeRegister");
    // A repeated register keeps the open handle and only binds the symbols again, so one
    // unregister is enough to close it.
    if (redeye_handle == nullptr) {
        DIZ_LOGW(ALGO_REDEYE, "load libRedeyeReduce.so begin!");
        redeye_handle = dizfs::dlopen(kLibrary, RTLD_NOW | RTLD_GLOBAL);
        DIZ_LOGI(ALGO_REDEYE, "load libRedeyeReduce end!");
        if (redeye_handle == nullptr) {
            DIZ_LOGE(ALGO_REDEYE, "load libRedeyeReduce failed!");
            return -1;
        }
    }
    // Stops at the first missing symbol and closes the library, so a non-null handle after
    // register means that all four pointers are bound.
    if (!bind(gInit, "RedeyeReduce_init") || !bind(gProcess, "RedeyeReduce_process") ||
        !bind(gDestroy, "RedeyeReduce_destory") || !bind(gVersion, "PrintRedeyeReduceVersion")) {
        closeLibrary();
        return -1;
    }
    gVersion();
    return 0;
}

int redeyeUnregister(AlgoProcessData*) {
    closeLibrary();
    return 0;
}

int redeyeGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = redeye::timeEstimate();
    // Averages the old estimate with the last run, so one slow frame moves it only halfway: 500 ms
    // and a run of 30000 us give (500 + 30) / 2 = 265.
    estimate = int32_t((int64_t(estimate) + int64_t(redeye::lastRunMicros() / 1000)) / 2);
    info->processTimeEstimate = estimate;
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    // Memory grows with the pixel count on top of a fixed 40: 4000x3000 gives 156000000 >> 20 =
    // 148, so 188. Above 0xFFFFFF pixels the field keeps the caller's value.
    if (pixels <= 0xFFFFFF) info->runTimeMemSize = int32_t((int64_t(pixels) * 13 >> 20) + 40);
    return 0;
}

int redeyeProcess(AlgoProcessData* data) {
    DIZTraceScope trace("redeyeProcess");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_REDEYE, "redeyeProcess request null");
        return -1;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferDesc desc;
    desc.reset();
    if (buffer != nullptr) camDizBufferDesc(buffer, desc, attrs());
    // Decided from the descriptor before anything is locked, since the P010 function takes its own
    // lock on the same buffer.
    if (desc.format == DIZ_FMT_P010 || desc.format == DIZ_FMT_P010_QC) return redeyeProcessP010(data);
    if (redeye_handle == nullptr) {
        DIZ_LOGI(ALGO_REDEYE, "redeyeProcess redeye_handle null");
        return -1;
    }
    const SnapFaceInfo* faces = faceBlock(data);
    if (faces == nullptr) return -1;
    DizBufferPlanes planes;
    planes.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_REDEYE, "redeyeProcess lock input failed");
        return -1;
    }
    const int w = int(planes.planes[0].rowStride), h = int(planes.planes[0].scanline);
    auto* y = static_cast<unsigned char*>(planes.planes[0].data);
    auto* uv = static_cast<unsigned char*>(planes.planes[1].data);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const bool dumps = dumpsOn();
    const std::string stampText = stepinput::dumpStamp(false);
    const char* stamp = stampText.c_str();
    const std::string dir = DIZDump::getDumpPath();
    // Luma plus half as much interleaved chroma, taken as one block from y: 4032x3024 gives
    // 18289152 bytes.
    const size_t bytes = size_t(w) * h * 3 / 2;
    char path[256] = {0};
    // 1 is passed for NV21 and 0 for the YCBCR_420_888 layout, telling the library the order of
    // the chroma pair.
    int vuOrder = 1;
    if (planes.format == DIZ_FMT_YCBCR_420_888) {
        vuOrder = 0;
    } else if (planes.format != DIZ_FMT_NV21) {
        DIZ_LOGE(ALGO_REDEYE, "RedeyeReduceProcess format err, %d", int(planes.format));
    }
    // The buffer stays locked through the run and the dumps, because y and uv point into it; each
    // exit from here on must unlock it.
    const bool ran = runEngine(w, h, y, uv, vuOrder, *faces, [&] {
        if (!dumps) return;
        std::snprintf(path, sizeof(path), "%sredeyedump/%s-%dx%d_redeye_input.yuv", dir.c_str(), stamp, w, h);
        writeFile(path, y, bytes);
    });
    if (!ran) {
        camDizBufferUnlock(buffer, 0, attrs());
        return -1;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    redeye::lastRunMicros() = uint64_t(micros(start, end));
    if (dumps) {
        const unsigned long long us = redeye::lastRunMicros();
        std::snprintf(path, sizeof(path), "%sredeyedump/%s-%dx%d_REDEYE_output_%lluus.yuv", dir.c_str(), stamp, w, h, us);
        writeFile(path, y, bytes);
        std::snprintf(path, sizeof(path), "%sredeyedump/%s-%dx%d_REDEYE_output_%lluus.txt", dir.c_str(), stamp, w, h, us);
        writeFile(path, nullptr, 0, "w");
    }
    camDizBufferUnlock(buffer, 0, attrs());
    return 0;
}

int redeyeProcessP010(AlgoProcessData* data) {
    DIZTraceScope trace("redeyeProcess");
    AutoTimeCalculater timer("redeyeProcessP010", 20, 0);
    if (redeye_handle == nullptr) {
        DIZ_LOGI(ALGO_REDEYE, "redeyeProcess redeye_handle null");
        return -1;
    }
    if (data == nullptr || faceBlock(data) == nullptr) return -1;
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes in;
    in.reset();
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, in, kLockUsage, -1, attrs()) != 0) {
        DIZ_LOGE(ALGO_REDEYE, "redeyeProcess lock input failed");
        return -1;
    }
    // Checked here as well because this function can be called directly; another format is left
    // untouched and reported as 0.
    if (in.format != DIZ_FMT_P010 && in.format != DIZ_FMT_P010_QC) {
        camDizBufferUnlock(buffer, 0, attrs());
        return 0;
    }
    // The library works on 8-bit samples, so it gets this copy. If the allocation fails, the image
    // stays uncorrected and the step returns 0.
    void* copy = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(in.width, in.height, DIZ_FMT_YCBCR_420_888, &copy, 0x20003,
                                            dizBaseName(__FILE__), __LINE__) != 0 ||
        copy == nullptr) {
        camDizBufferUnlock(buffer, 0, attrs());
        return 0;
    }
    int status = 0;
    DizBufferPlanes nv12;
    nv12.reset();
    if (camDizBufferLockPlanes(copy, nv12, 48, -1, attrs()) == 0) {
        const int stride = int(nv12.planes[0].rowStride), scanline = int(nv12.planes[0].scanline);
        DIZ_LOGI(ALGO_INTERFACE, "nv12 stride %d, scanline %d", stride, scanline);
        auto* y = static_cast<unsigned char*>(nv12.planes[0].data);
        auto* uv = static_cast<unsigned char*>(nv12.planes[1].data);
        DIZFormatConverter::p010LSB2NV12(static_cast<const uint16_t*>(in.planes[0].data), y, int(in.width),
                                         int(in.height), int(in.planes[0].rowStride), int(in.planes[0].scanline),
                                         stride, scanline);
        // The corrected copy reaches the P010 image: only the samples the run changed are written back.
        const size_t bytes = size_t(stride) * scanline * 3 / 2;
        // Snapshot of the copy before the run, which writeBack compares against. Without it
        // nothing is written back and the P010 image keeps its content.
        auto* before = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__));
        const bool dumps = dumpsOn();
        char stamp[128] = {0};
        getFormatTime(stamp, sizeof(stamp));
        char path[92] = {0};
        if (dumps) {
            std::snprintf(path, sizeof(path), "%s/rededeyedump/%s-%dx%d_redeye_input.yuv",
                          DIZDump::getDumpPath().c_str(), stamp, stride, scanline);
            DIZDump::dumpImage(path, y, bytes);
        }
        // The chroma plane follows the luma rows in one block (the converter's layout).
        if (before != nullptr) std::memcpy(before, y, bytes);
        if (!runEngine(stride, scanline, y, uv, 0, *data->pSnapFaceInfo, [] {})) {
            status = -1;
        } else {
            if (dumps) {
                std::snprintf(path, sizeof(path), "%s/rededeyedump/%s-%dx%d_REDEYE_output.yuv",
                              DIZDump::getDumpPath().c_str(), stamp, stride, scanline);
                DIZDump::dumpImage(path, y, bytes);
            }
            // Must come before the snapshot is freed and either buffer is unlocked, as it reads
            // both 8-bit images and writes the input's planes.
            if (before != nullptr) writeBack(in, before, y, stride, scanline);
        }
        if (before != nullptr) DIZMemTrace::Native::free(before, dizBaseName(__FILE__), __LINE__);
        camDizBufferUnlock(copy, 0, attrs());
    }
    DIZMemTrace::HardwareBuff::release(copy, dizBaseName(__FILE__), __LINE__);
    camDizBufferUnlock(buffer, 0, attrs());
    return status;
}

}  // namespace android
