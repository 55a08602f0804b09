#include "bokeh/v0/bokeh/VimvAridoDump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {
namespace bokehdump {

bool dumpName(char (&out)[kNameSize], const char* format, ...) {
    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    int used = std::snprintf(out, sizeof(out), "%s", folder.c_str());
    if (used >= 0 && static_cast<size_t>(used) < sizeof(out)) {
        va_list args;
        va_start(args, format);
        const int rest = std::vsnprintf(out + used, sizeof(out) - static_cast<size_t>(used), format, args);
        va_end(args);
        used = rest < 0 ? -1 : used + rest;
    }
    if (used < 0 || static_cast<size_t>(used) >= sizeof(out)) {
        DIZ_LOGE(ALGO_BOKEH, "dump name too long, not written: %s", out);
        out[0] = '\0';
        return false;
    }
    return true;
}

long writeSpansTo(const char* path, const Span* spans, size_t count) {
    if (path == nullptr || path[0] == '\0') return -1;
    const int fd = dizfs::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0777);
    if (fd < 0) return -1;
    fchmod(fd, 0644);
    if (ftruncate(fd, 0) != 0) DIZ_LOGE(ALGO_BOKEH, "ftruncate error");
    if (lseek(fd, 0, SEEK_SET) != 0) DIZ_LOGE(ALGO_BOKEH, "lseek error");
    long total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (spans[i].data == nullptr || spans[i].size == 0) continue;
        const ssize_t n = ::write(fd, spans[i].data, spans[i].size);
        if (n > 0) total += n;
        if (n < 0 || static_cast<size_t>(n) != spans[i].size) break;
    }
    close(fd);
    return total;
}

long writeSpans(const char* path, const Span* spans, size_t count) {
    const long total = writeSpansTo(path, spans, count);
    if (total < 0) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!, error:%d", path != nullptr ? path : "", -1);
        return -1;
    }
    DIZ_LOGE(ALGO_BOKEH, "dumped file: %s size:%d", path, static_cast<int>(total));
    return total;
}

// Truncated like every dump: a map written over a longer file of the same name would keep the
// old file's tail.
void writeDepthMap(const char* path, const depth_map_data_t* depth) {
    const size_t bytes = depth->buffer != nullptr && depth->bufferLen > 0 ? static_cast<size_t>(depth->bufferLen) : 0;
    DIZ_LOGI(ALGO_BOKEH, "depthMap.bufferLen:%d", depth->bufferLen);
    const Span span{depth->buffer, bytes};
    const long total = writeSpansTo(path, &span, 1);
    if (total < 0) {
        DIZ_LOGE(ALGO_BOKEH, "file:%s open failed!", path);
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "dumped depthmap file: %s size:%d", path, static_cast<int>(total));
}

size_t frameSpans(const uint8_t* luma, const uint8_t* u, const uint8_t* v, int32_t stride, int32_t scanline,
                  Span (&out)[2]) {
    if (luma == nullptr || stride <= 0 || scanline <= 0) return 0;
    const size_t lumaBytes = static_cast<size_t>(stride) * static_cast<size_t>(scanline);
    const size_t total = lumaBytes * 3 / 2;
    const uint8_t* chroma = u == nullptr ? v : (v == nullptr ? u : std::min(u, v));
    if (chroma == nullptr || chroma == luma + lumaBytes) {
        out[0] = {luma, total};
        return 1;
    }
    out[0] = {luma, lumaBytes};
    out[1] = {chroma, total - lumaBytes};
    return 2;
}

uint64_t monotonicMs() { return static_cast<uint64_t>(getPresentTime()); }

const char* hdrOutputKind(int debugMode) {
    const int select = bokehPropInt(BokehProp::HdrSelect);
    if (select == 1) return "VDHdrOutput";
    if (select != 0) return nullptr;
    return debugMode == 9 ? "SimulateArcHdrOutput" : "NormalArcHdrOutput";
}

void writeBytes(const char* path, const void* data, size_t size) {
    if (data == nullptr || size == 0) return;
    const Span span{data, size};
    writeSpans(path, &span, 1);
}

void writeHdrInputs(const char* id, const p_buffer_construct_t* frames) {
    if (frames == nullptr) return;
    const char* const roles[2] = {"Master_HDR+", "Master_HDR-"};
    for (int i = 0; i < 2; ++i) {
        const BokehBufferSlot& slot = frames->slots[i];
        char path[kNameSize];
        if (slot.size > 0 && dumpName(path, "%s_%dx%d_idx%u_%s.yuv", id, slot.stride, slot.scanline,
                                      static_cast<unsigned>(slot.index), roles[i])) {
            writeBytes(path, slot.addr, static_cast<size_t>(slot.size));
        }
    }
}

const char* outputKind(int debugMode) {
    switch (debugMode) {
        case 3:
            return "SimulateNormalbokeh";
        case 9:
            return "SimulateHDRbokeh";
        case 6:
            return "SimulateDenoisebokeh";
        default:
            return "bokeh";
    }
}

}  // namespace bokehdump

int dumpYuvToFile(const char* path, const void* data, unsigned size, bool) {
    const bokehdump::Span span{data, size};
    return static_cast<int>(bokehdump::writeSpans(path, &span, 1));
}

void dumpOutputToFile(uint64_t id, image_data_t* image, int index, int debugMode) {
    if (image == nullptr) return;
    char path[bokehdump::kNameSize];
    if (!bokehdump::dumpName(path, "IMG%llu_%dx%d_idx%d_ts_%llu_%s.yuv", static_cast<unsigned long long>(id),
                             image->stride, image->scanline, index,
                             static_cast<unsigned long long>(bokehdump::monotonicMs()),
                             bokehdump::outputKind(debugMode))) {
        return;
    }
    bokehdump::writeFrame(path, image);
}

void dumpBeforeMultiframeDenoiseToFile(uint64_t id, image_data_t* frame, int index, int sharpness, int iso,
                                       bool chosen) {
    char text[32];
    std::snprintf(text, sizeof(text), "IMG%llu", static_cast<unsigned long long>(id));
    bokehdump::writeBeforeDenoise(text, frame, index, sharpness, iso, chosen);
}

void dumpAfterMultiframeDenoiseToFile(uint64_t id, image_data_t* image, int frameId, int used) {
    if (image == nullptr) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "IMG%llu_id%d_%dx%d_use%d_%s.yuv", static_cast<unsigned long long>(id), frameId,
                            image->stride, image->scanline, used, "after_denoise")) {
        bokehdump::writeFrame(path, image);
    }
}

namespace {

void writePlane(uint64_t id, const image_data_t* image, const char* suffix, const char* extension) {
    // A plane of no rows or columns is an empty file; a negative size would wrap the byte count.
    if (image == nullptr || image->Y == nullptr || image->stride < 0 || image->scanline < 0) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "IMG%llu_%dx%d_%s.%s", static_cast<unsigned long long>(id), image->stride,
                            image->scanline, suffix, extension)) {
        const bokehdump::Span span{image->Y, static_cast<size_t>(image->stride) * static_cast<size_t>(image->scanline)};
        bokehdump::writeSpans(path, &span, 1);
    }
}

}  // namespace

void dumpMultisegmaskToFile(uint64_t id, image_data_t* mask) { writePlane(id, mask, "multisegmask", "gray"); }

void dumpSpotlightImgToFile(uint64_t id, image_data_t* image) { writePlane(id, image, "spotlightimg", "gray16"); }

void dumpHdrInputToFile(uint64_t id, const p_buffer_construct_t* frames) {
    char text[32];
    std::snprintf(text, sizeof(text), "IMG%llu", static_cast<unsigned long long>(id));
    bokehdump::writeHdrInputs(text, frames);
}

void dumpHdrOutputToFile(uint64_t id, void* data, unsigned size, int debugMode) {
    const char* kind = bokehdump::hdrOutputKind(debugMode);
    char path[bokehdump::kNameSize];
    if (kind != nullptr && bokehdump::dumpName(path, "IMG%llu_%s.yuv", static_cast<unsigned long long>(id), kind)) {
        bokehdump::writeBytes(path, data, size);
    }
}

void dumpDepthMapToFile(uint64_t id, depth_map_data_t* depth, int header, int stride) {
    if (depth == nullptr) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "IMG%llu_id_size_%dx%dheader%dstride%d_%llu_type_depthmap.gray",
                            static_cast<unsigned long long>(id), depth->width, depth->height, header, stride,
                            static_cast<unsigned long long>(bokehdump::monotonicMs()))) {
        bokehdump::writeDepthMap(path, depth);
    }
}

void dumpDepthYuvToFile(uint64_t id, image_data_t* image) {
    if (image == nullptr) return;
    char path[bokehdump::kNameSize];
    if (bokehdump::dumpName(path, "IMG%llu_%dx%d_%s.yuv", static_cast<unsigned long long>(id), image->stride,
                            image->scanline, "depth")) {
        bokehdump::writeFrame(path, image);
    }
}

}  // namespace android
