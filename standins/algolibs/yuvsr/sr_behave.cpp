// Behaviour of the stand-in SR library: a handle per create (the module info journalled), every
// parameter block journalled as "block <group>.<index> type <type> size <size> hash <fnv1a>",
// and the run: the rounded mean of the inputs over the crop (x, y, width, height; the whole
// frame when empty) scaled (nearest sample) to the output, luma and interleaved chroma, 8-bit
// (format 2) or 16-bit (770) samples. "null_handle" makes create give none.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "YuvsrRecords.h"
#include "standin_rt.h"

namespace {

using android::yuvsr::YuvsrImage;
using android::yuvsr::YuvsrModuleInfo;

standin_lib* self() { return standin_self(); }

uint32_t fnv1a(const void* data, size_t size) {
    uint32_t h = 2166136261u;
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 16777619u;
    return h;
}

int sampleAt(const void* plane, size_t rowBytes, int x, int y, bool wide) {
    const auto* row = static_cast<const uint8_t*>(plane) + static_cast<size_t>(y) * rowBytes;
    if (!wide) return row[x];
    uint16_t v;
    std::memcpy(&v, row + 2 * static_cast<size_t>(x), 2);
    return v;
}

void put(void* plane, size_t rowBytes, int x, int y, bool wide, int v) {
    auto* row = static_cast<uint8_t*>(plane) + static_cast<size_t>(y) * rowBytes;
    if (!wide) {
        row[x] = static_cast<uint8_t>(v);
        return;
    }
    const auto w = static_cast<uint16_t>(v);
    std::memcpy(row + 2 * static_cast<size_t>(x), &w, 2);
}

// Row bytes of an image: its stride, which P010 images give in samples.
size_t rowBytes(const YuvsrImage& im) {
    return im.format == android::yuvsr::kFormatP010 ? static_cast<size_t>(im.stride) * 2 : static_cast<size_t>(im.stride);
}

}  // namespace

int behave_sr_create_ex(const YuvsrModuleInfo* info, void** handle) {
    standin_journal_record(self(), "YuvsrModuleInfo", info, info != nullptr ? sizeof(YuvsrModuleInfo) : 0);
    if (info != nullptr)
        standin_journal(self(), "module id %d name %s", info->id, info->name != nullptr ? info->name : "(null)");
    if (handle == nullptr) return -1;
    if (standin_control_int(self(), "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    *handle = standin_handle_new(self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_sr_set_extention_ptr(void* /*handle*/, int group, int index, int size, int type, const void* data,
                                int /*count*/, void* /*reserved*/) {
    const uint32_t h = data != nullptr && size > 0 ? fnv1a(data, static_cast<size_t>(size)) : 0;
    standin_journal(self(), "block %d.%d type %d size %d hash %08x", group, index, type, size, h);
    if (data != nullptr && size > 0) standin_journal_record(self(), "block", data, static_cast<size_t>(size));
    return 0;
}

int behave_sr_run_ex(void* /*handle*/, const YuvsrImage* in, int count, int reference, const int* crop,
                     const void* /*isp*/, YuvsrImage* out) {
    standin_journal(self(), "run count %d reference %d crop %d,%d,%d,%d", count, reference, crop != nullptr ? crop[0] : 0,
                    crop != nullptr ? crop[1] : 0, crop != nullptr ? crop[2] : 0, crop != nullptr ? crop[3] : 0);
    if (in != nullptr && count > 0) standin_journal_record(self(), "inputs", in, sizeof(YuvsrImage) * static_cast<size_t>(count));
    if (out != nullptr) standin_journal_record(self(), "output", out, sizeof(YuvsrImage));
    if (in == nullptr || out == nullptr || count < 1 || out->luma == nullptr || out->chroma == nullptr) return -2;
    for (int i = 0; i < count; ++i)
        if (in[i].luma == nullptr || in[i].chroma == nullptr) return -3;
    const YuvsrImage& f = in[0];
    const bool wide = f.format == android::yuvsr::kFormatP010;
    int l = 0, t = 0, cw = f.width, ch = f.height;
    if (crop != nullptr && crop[2] > 0 && crop[3] > 0) {
        l = std::clamp(crop[0], 0, f.width - 1);
        t = std::clamp(crop[1], 0, f.height - 1);
        cw = std::max(1, std::min(crop[2], f.width - l));
        ch = std::max(1, std::min(crop[3], f.height - t));
    }
    const int ow = out->width, oh = out->height;
    const size_t outRow = rowBytes(*out);
    for (int y = 0; y < oh; ++y) {
        const int sy = t + static_cast<int>(static_cast<long long>(y) * ch / oh);
        for (int x = 0; x < ow; ++x) {
            const int sx = l + static_cast<int>(static_cast<long long>(x) * cw / ow);
            int sum = 0;
            for (int i = 0; i < count; ++i) sum += sampleAt(in[i].luma, rowBytes(in[i]), sx, sy, wide);
            put(out->luma, outRow, x, y, wide, (sum + count / 2) / count);
        }
    }
    for (int y = 0; y < oh / 2; ++y) {
        const int sy = (t + static_cast<int>(static_cast<long long>(2 * y) * ch / oh)) / 2;
        for (int x = 0; x + 1 < ow; x += 2) {
            const int sx = (l + static_cast<int>(static_cast<long long>(x) * cw / ow)) & ~1;
            for (int k = 0; k < 2; ++k) {
                int sum = 0;
                for (int i = 0; i < count; ++i) sum += sampleAt(in[i].chroma, rowBytes(in[i]), sx + k, sy, wide);
                put(out->chroma, outRow, x + k, y, wide, (sum + count / 2) / count);
            }
        }
    }
    return 0;
}
