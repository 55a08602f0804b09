/*
 * Moves frames between the simulator's own memory and host image buffers, and describes such
 * buffers for the report. Creation follows one order: allocate, lock for CPU writing, copy row by
 * row with each side's stride, unlock, and hand the caller the one reference, to be given back
 * through releaseHostBuffer. RAW10 has its own path because its samples are packed while being
 * copied. The description hashes only image bytes, so equal pictures give equal checksums even
 * when their strides differ.
 */
#include "HostBuffers.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"

namespace sim {

namespace {

// NV12 goes out under the flexible 4:2:0 code, so a buffer's format code alone does not spell out
// its chroma order. The 0 after the switch is reached only by a value outside the enumeration.
uint32_t hostFormat(PixelFormat f) {
    switch (f) {
        case PixelFormat::NV21: return DIZ_FMT_NV21;
        case PixelFormat::NV12: return DIZ_FMT_YCBCR_420_888;
        case PixelFormat::P010: return DIZ_FMT_P010;
        case PixelFormat::RAW16: return DIZ_FMT_RAW16;
    }
    return 0;
}

constexpr uint64_t kUsageCpuRead = 0x3;    // CPU read often
constexpr uint64_t kUsageCpuWrite = 0x30;  // CPU write often

// Copies `rows` rows of `rowBytes` between strided planes.
void copyPlane(uint8_t* dst, uint32_t dstStride, const uint8_t* src, size_t srcStride, size_t rowBytes, size_t rows) {
    // One memcpy per row, because the two strides may differ; padding bytes at the end of a
    // destination row are not written.
    for (size_t y = 0; y < rows; ++y) std::memcpy(dst + y * dstStride, src + y * srcStride, rowBytes);
}

}  // namespace

// On failure this throws and leaves no buffer behind; on success the caller must release the
// result.
void* makeHostBuffer(const Frame& f, const std::string& where) {
    void* buffer = nullptr;
    const uint32_t format = hostFormat(f.format);
    if (DIZMemTrace::HardwareBuff::allocate(uint32_t(f.width), uint32_t(f.height), format, &buffer, kUsageCpuWrite,
                                            where.c_str(), __FILE__, __LINE__) != 0 ||
        !buffer)
        throw ScenarioError(where + ": the host could not allocate a " + formatName(f.format) + " buffer of " +
                            std::to_string(f.width) + "x" + std::to_string(f.height));
    DizBufferPlanes view;
    if (camDizBufferLockPlanes(buffer, &view, kUsageCpuWrite, -1) != 0) {
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        throw ScenarioError(where + ": cannot lock the host buffer");
    }
    // Chroma rows are as long as luma rows, since two half-width components are interleaved, but
    // there are half as many. An NV12 frame of 640x480 with one byte a sample copies 480 rows of
    // 640 and then 240 rows of 640. RAW16 has no chroma plane.
    const size_t rowBytes = size_t(f.width) * bytesPerSample(f.format);
    const size_t lumaRows = size_t(f.height);
    const size_t chromaRows = f.format == PixelFormat::RAW16 ? 0 : lumaRows / 2;
    // The layout is the host's choice, so pointer, stride and row count are checked before the
    // first byte is copied; a stride shorter than the row would make rows overwrite each other.
    bool fits = view.planes[0].data && view.planes[0].rowStride >= rowBytes && view.planes[0].scanline >= lumaRows;
    if (chromaRows)
        fits = fits && view.planes[1].data && view.planes[1].rowStride >= rowBytes;
    if (fits) {
        copyPlane(static_cast<uint8_t*>(view.planes[0].data), view.planes[0].rowStride, f.data.data(), size_t(f.stride),
                  rowBytes, lumaRows);
        // NV21's plane 1 is V, NV12's U: both start the interleaved chroma plane, as our frames do.
        if (chromaRows) {
            copyPlane(static_cast<uint8_t*>(view.planes[1].data), view.planes[1].rowStride, f.data.data() + f.chromaOffset(), size_t(f.stride), rowBytes,
                      chromaRows);
        }
    }
    // The unlock comes before the verdict on fits, so the buffer is no longer locked when it is
    // released on the failure path.
    camDizBufferUnlock(buffer, -1);
    if (!fits) {
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        throw ScenarioError(where + ": the host buffer's planes do not fit the frame");
    }
    return buffer;
}

void* makeRaw10HostBuffer(const Frame& f, const std::string& where) {
    void* buffer = nullptr;
    // Four samples share five bytes, so the width must be a multiple of 4. The format and width
    // tests come first and keep an unsuitable frame from reaching the allocator; all of these
    // cases throw the same message.
    if (f.format != PixelFormat::RAW16 || f.width % 4 != 0 ||
        DIZMemTrace::HardwareBuff::allocate(uint32_t(f.width), uint32_t(f.height), DIZ_FMT_RAW10, &buffer,
                                            kUsageCpuWrite, where.c_str(), __FILE__, __LINE__) != 0 ||
        !buffer)
        throw ScenarioError(where + ": the host could not allocate a RAW10 buffer of " + std::to_string(f.width) + "x" +
                            std::to_string(f.height));
    DizBufferPlanes view;
    // A width of 640 gives 160 groups and 800 bytes a row.
    const size_t packedBytes = size_t(f.width) / 4 * 5;
    if (camDizBufferLockPlanes(buffer, &view, kUsageCpuWrite, -1) != 0 || !view.planes[0].data ||
        view.planes[0].rowStride < packedBytes) {
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        throw ScenarioError(where + ": the host's RAW10 buffer does not fit the frame");
    }
    for (int y = 0; y < f.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(f.data.data() + size_t(y) * size_t(f.stride));
        uint8_t* out = static_cast<uint8_t*>(view.planes[0].data) + size_t(y) * view.planes[0].rowStride;
        for (int g = 0; g < f.width / 4; ++g) {
            uint8_t low = 0;
            for (int k = 0; k < 4; ++k) {
                // Keeps the low ten bits and drops anything above. For 0x2A5 the high byte is 0xA9
                // and the remaining two bits are 1; as the second sample of its group (k = 1) it
                // adds 1 << 2 = 4 to the shared byte.
                const uint16_t v = uint16_t(row[4 * g + k] & 0x3FF);
                out[5 * g + k] = uint8_t(v >> 2);
                low = uint8_t(low | ((v & 3) << (2 * k)));
            }
            out[5 * g + 4] = low;
        }
    }
    camDizBufferUnlock(buffer, -1);
    return buffer;
}

void releaseHostBuffer(void* buffer) {
    if (buffer) DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
}

// Null yields null, and a failed description yields an object with just the error. If only the
// lock fails, the geometry is still reported and the fnv1a key is absent.
json_object* describeHostBuffer(void* buffer) {
    if (!buffer) return nullptr;
    DizBufferDesc desc;
    json_object* o = json_object_new_object();
    if (camDizBufferDesc(buffer, &desc) != 0) {
        json_object_object_add(o, "error", json_object_new_string("camDizBufferDesc failed"));
        return o;
    }
    json_object_object_add(o, "name", json_object_new_string(DizHostBuffers::name(buffer).c_str()));
    json_object_object_add(o, "format", json_object_new_int64(desc.format));
    json_object_object_add(o, "width", json_object_new_int64(desc.width));
    json_object_object_add(o, "height", json_object_new_int64(desc.height));
    json_object_object_add(o, "rowStride", json_object_new_int64(desc.rowStride));
    json_object_object_add(o, "allocSize", json_object_new_int64(desc.allocSize));
    // Checksum of the image rows (no padding), read through the CPU lock.
    DizBufferPlanes view;
    if (camDizBufferLockPlanes(buffer, &view, kUsageCpuRead, -1) == 0) {
        uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
        // Starts each row at its stride but hashes only rowBytes of it. The running value is
        // captured by reference, so the planes chain into one checksum and their order matters; a
        // plane without data adds nothing.
        auto hashPlane = [&h](const DizBufferPlane& p, size_t rowBytes, size_t rows) {
            const auto* base = static_cast<const uint8_t*>(p.data);
            for (size_t y = 0; base && y < rows; ++y)
                for (size_t x = 0; x < rowBytes; ++x) h = (h ^ base[y * p.rowStride + x]) * 0x100000001b3ull;
        };
        // A packed plane (RAW10: no whole bytes per pixel) hashes its five bytes per four pixels.
        const size_t row0 = view.planes[0].colStride != 0 ? size_t(view.width) * view.planes[0].colStride
                                                          : size_t(view.width) / 4 * 5;
        hashPlane(view.planes[0], row0, view.height);
        // Only plane 1 is hashed besides luma, because the interleaved row holds both components.
        // At width 640 with a column stride of 2 that is 320 * 2 = 640 bytes for each of height /
        // 2 rows.
        if (view.planeCount > 1)
            hashPlane(view.planes[1], size_t(view.width / 2) * view.planes[1].colStride, view.height / 2);
        camDizBufferUnlock(buffer, -1);
        char text[24];
        // Sixteen hex digits with leading zeros, plus the terminator, fit the 24 characters. As
        // text the full 64 bits survive JSON readers that keep numbers as doubles.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        json_object_object_add(o, "fnv1a", json_object_new_string(text));
    }
    return o;
}

}  // namespace sim
