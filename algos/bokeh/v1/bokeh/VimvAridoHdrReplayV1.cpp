// Generation-1 replays of whole dumped captures into a context, its buffer set and the platform
// parameters: the HDR group, the bokeh bundle and the denoise bundle.
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoHdrReplay.h"
#include "bokeh/v1/bokeh/VimvAridoReplayV1.h"

namespace android {
namespace bokehv1 {

namespace {

constexpr size_t kPlatformExposureV1 = 56;  // f32
constexpr size_t kPlatformIsoV1 = 60;       // i32

// The returned function keeps the context pointer and looks at the handles when it is called, not
// when it is made. It answers 1 if the library, the algorithm handle or the entry point is absent,
// and otherwise the library's own result.
std::function<int(calibData_t*)> libraryCalib(Vbokeh* ctx) {
    return [ctx](calibData_t* calib) {
        return ctx->libHandle != nullptr && ctx->algoHandle != nullptr && ctx->funcs.bokehSetCalibData != nullptr
                   ? ctx->funcs.bokehSetCalibData(ctx->algoHandle, ctx->dualCaliType, calib)
                   : 1;
    };
}

void applyRecord(Vbokeh* ctx, const BokehInputParams& r) {
    // Copies as many bytes as the record holds, so refocusParam must be at least that large and
    // keep the same layout as the dumped record.
    std::memcpy(static_cast<void*>(&ctx->param.refocusParam), r.refocus, sizeof(r.refocus));
    ctx->param.foregroundBlurScale = r.foregroundBlurScale;
}

// Clearing the pointer makes a repeated call harmless, which the replay below relies on when it
// frees both before loading and after a failed read.
void freeReplayDenoise(Vbokeh* ctx) {
    if (ctx->replayDenoise != nullptr) DIZMemTrace::Native::free(ctx->replayDenoise, dizBaseName(__FILE__), __LINE__);
    ctx->replayDenoise = nullptr;
}

bool loadFrame(const char* name, const image_data_t& image, BokehBufferSlot* slot, const char* what) {
    // Only a negative result counts as failure. Any other length is accepted and logged, so a
    // short file does not stop the replay here.
    const long got = bokehreplay::loadSlot(name, {image.width, image.height, image.stride, image.scanline}, slot,
                                           true, true);
    if (got < 0) {
        DIZ_LOGE(ALGO_BOKEH, "read %s file, file_fd:%d, open failed!", what, -1);
        return false;
    }
    DIZ_LOGI(ALGO_BOKEH, "read %s readed_len:%d", what, static_cast<int>(got));
    return true;
}

// Loads the parameter record first, because it supplies the geometry for reading both frames, then
// the master, the slave and the optional denoised result. A problem with the record or either
// frame gives -1, while a missing result still gives 0. The context is changed before the first
// read, so after -1 it can hold part of the new capture.
int replayBundle(Vbokeh* ctx, p_buffer_construct_t* buffers, bokeh_platform_param_t* platform,
                 BokehBundleInfo* bundle, bool denoise) {
    if (ctx == nullptr || buffers == nullptr || platform == nullptr || bundle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return -1;
    }
    ctx->dumpId = bundle->group;
    ctx->param.mdEnable = 0;
    // The bokeh replay turns HDR off, while the denoise replay leaves the flag as it was. Denoise
    // itself is off in both, since its result comes from a file.
    if (!denoise) ctx->param.hdrEnable = 0;
    BokehInputParams record{};
    char path[bokehdump::kNameSize];
    // An empty parameter or slave name falls back to a fixed file name. The master has no such
    // default.
    const char* params = bundle->names[kBundleParams][0] != '\0' ? bundle->names[kBundleParams] : "params.bin";
    if (!bokehdump::dumpName(path, "%s", params) ||
        !bokehreplay::loadBundleParams(path, &record, sizeof(record), libraryCalib(ctx))) {
        return -1;
    }
    applyRecord(ctx, record);
    // The two 4-byte values sit next to each other, at bytes 56 to 59 and 60 to 63. Copying bytes
    // avoids relying on the block's alignment.
    std::memcpy(platform->bytes + kPlatformExposureV1, &record.exp_time, sizeof(record.exp_time));
    std::memcpy(platform->bytes + kPlatformIsoV1, &record.iso_value, sizeof(record.iso_value));
    const image_data_t& m = record.master;
    const image_data_t& s = record.slave;
    DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, buf:%s", m.stride, m.scanline,
             bundle->names[kBundleMaster]);
    if (!loadFrame(bundle->names[kBundleMaster], m, &buffers->slots[0], "master")) return -1;
    const char* slave = bundle->names[kBundleSlave][0] != '\0' ? bundle->names[kBundleSlave] : "slave.yuv";
    DIZ_LOGI(ALGO_BOKEH, "params.slave.stride:%d, scanline:%d, %s", s.stride, s.scanline, slave);
    if (!loadFrame(slave, s, &buffers->slots[1], "slave")) return -1;
    // The face list comes from the master's record only.
    bokehreplay::putFaceList(platform, m.meta);

    DIZ_LOGI(ALGO_BOKEH, "params.master.stride:%d, scanline:%d, %s", m.stride, m.scanline,
             bundle->names[kBundleAfterDenoise]);
    // The buffer of an earlier replay goes before the optional part starts, so the returns of 0
    // below that load nothing leave a null pointer, not an old picture.
    freeReplayDenoise(ctx);
    if (bundle->names[kBundleAfterDenoise][0] == '\0') return 0;  // no result to replay
    const int64_t bytes = bokehreplay::frameBytes(m.stride, m.scanline);
    // A name past the path's room reads as a missing result file: no result, status 0.
    if (!bokehdump::dumpName(path, "%s", bundle->names[kBundleAfterDenoise])) return 0;
    // A file shorter than the frame its record names holds no result (nor asks its memory).
    if (bytes > 0 && bokehreplay::fileLength(path) >= bytes) {
        ctx->replayDenoise = static_cast<uint8_t*>(
            DIZMemTrace::Native::calloc(1, static_cast<size_t>(bytes), dizBaseName(__FILE__), __LINE__));
    }
    // Without a buffer the capacity passed is 0, so nothing can be stored through the null
    // pointer.
    const long got =
        bokehreplay::readInto(path, ctx->replayDenoise, ctx->replayDenoise != nullptr ? bytes : 0, bytes, true);
    // A buffer whose read failed is dropped, so a non-null replayDenoise means that the read
    // succeeded.
    if (got < 0 || ctx->replayDenoise == nullptr) {
        freeReplayDenoise(ctx);
        return 0;
    }
    DIZ_LOGI(ALGO_BOKEH, "read after denoise readed_len:%d", static_cast<int>(got));
    return 0;
}

}  // namespace

int readAllHdrYuvFileV1(bokeh_hdr_yuv_file* table) { return bokehreplay::scanHdrBundles(table); }

// Unlike the bundle replays, this one turns HDR on so that the replayed frames go through the HDR
// engine. The shared loader does the reading and uses the two callbacks to reach this generation's
// calibration and refocus fields.
int bokehReadHdrParamAndYuvFromDumpFileV1(Vbokeh* context, p_buffer_construct_t* buffers,
                                          bokeh_platform_param_t* platform, bokeh_hdr_simulate_info* group) {
    if (context == nullptr || buffers == nullptr || platform == nullptr || group == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "Invalid input");
        return -1;
    }
    context->dumpId = group->group;
    context->param.hdrEnable = 1;
    context->param.mdEnable = 0;
    return bokehreplay::replayHdrGroup<BokehInputParams>(
        *group, buffers, platform, true, libraryCalib(context),
        [context](const BokehInputParams& r) { applyRecord(context, r); });
}

int readInputParamsAndYuvFormDumpFileV1(Vbokeh* context, p_buffer_construct_t* buffers,
                                        bokeh_platform_param_t* platform, BokehBundleInfo* bundle) {
    return replayBundle(context, buffers, platform, bundle, false);
}

// Same loading as the bokeh replay, except that hdrEnable keeps the value the context already has.
int readDenoiseInputParamsAndYuvFormDumpFileV1(Vbokeh* context, p_buffer_construct_t* buffers,
                                               bokeh_platform_param_t* platform, BokehBundleInfo* bundle) {
    return replayBundle(context, buffers, platform, bundle, true);
}

}  // namespace bokehv1
}  // namespace android
