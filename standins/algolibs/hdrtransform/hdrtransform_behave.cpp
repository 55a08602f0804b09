// Behaviour of the three HDR transform libraries (capture, quick and portrait files). The handle
// keeps a copy of the 280-byte init record. Every process call journals the input record's
// fields by offset, the table checksums and the output record's pointers (curveIn, dstIn: whether
// the tone curve and the two destination tables came zero-filled; maskUsage, maskLockKey: the
// gain-mask buffer's usage and the first attribute key of its last lock), then converts:
//   HLG to sRGB (0) and light-up (4): Y8 = min(255, hlg[Y16 >> 8] >> 2), chroma through the sRGB
//     table (V then U in NV21); gain mask (x, y) = Y8 at (2x, 2y) in all three bytes;
//   sRGB to HLG (1): Y16 = Y8 << 8 (8-bit or P010 input) into a P010 output, the samples unchanged
//     into an 8-bit output;
//   YUV to RGB (2): half-float RGBA on the lent host buffer (locked through the host), R = G = B =
//     Y8 / 255, A = 1;
//   RGB to YUV (3): the inverse, chroma 128.
// Every run writes hlgDst = the input sRGB table, srgbDst = the input HLG table and a tone curve
// of 16k. Control keys: "null_handle" (init answers 0 without a handle).

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "standin_algobase.h"
#include "standin_host_buffers.h"
#include "standin_rt.h"

namespace {

// Converts images between HLG, sRGB and half-float RGB while journalling the records that ask for
// it. Init hands out a handle holding a copy of its record, processing requires a non-null handle,
// and release gives it back. A process call reads its record by byte offset, journals the inputs
// and the incoming state of the output tables, picks one conversion by the type word, and fills
// the output tables only after that conversion succeeded. YUV images are reached through their
// plane pointers, whereas the RGB buffer is locked through the host for the length of one
// conversion.
constexpr size_t kInitBytes = 280;
// 8-bit samples reach only entries 0 to 255; entry 256 is still checksummed, journalled and
// copied.
constexpr int kTable = 257;

template <typename T>
T at(const void* record, size_t offset) {
    T v{};
    // memcpy lets a field be read at any offset without alignment or aliasing trouble. T must be
    // trivially copyable, and the record must extend to offset + sizeof(T).
    std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof(v));
    return v;
}

uint32_t checksum(const int32_t* table) {
    // A missing table yields 0, so the journal line needs no separate null case.
    if (table == nullptr) return 0;
    uint32_t h = 2166136261u;
    for (int i = 0; i < kTable; ++i) {
        uint32_t v = static_cast<uint32_t>(table[i]);
        // Bytes are taken from the value, lowest first, not from memory, so the hash does not
        // depend on the machine's byte order.
        for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 16777619u;
    }
    return h;
}

bool zeroBytes(const void* record, size_t from, size_t to) {
    const auto* p = static_cast<const uint8_t*>(record);
    // The range is half-open, and an empty one counts as zero.
    for (size_t i = from; i < to; ++i)
        if (p[i] != 0) return false;
    return true;
}

uint8_t through(const int32_t* table, int index) {
    if (table == nullptr) return 0;
    // Drops two bits and then clamps: 1023 gives 255, 2000 gives 500 and so 255, and a negative
    // entry gives 0. The index is not checked; callers pass 8-bit samples, which stay inside the
    // table.
    const int v = table[index] >> 2;
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

uint16_t sample16(const StandinAlgoPlane& p, int x, int y, int colBytes) {
    uint16_t v = 0;
    // x counts samples of colBytes each, while the stride is in bytes.
    std::memcpy(&v, p.data + static_cast<size_t>(y) * p.stride + static_cast<size_t>(x) * colBytes, 2);
    return v;
}

// 8-bit luma and chroma (u, v) of a P010 or 8-bit 4:2:0 input at (x, y).
uint8_t lumaOf(const Image& in, int x, int y) {
    // Format 9 keeps its value in the high bits of a 16-bit word, so the top byte is the 8-bit
    // sample: 0x8040 gives 0x80, and the two lowest of the ten bits are lost.
    if (in.format == 9) return static_cast<uint8_t>(sample16(in.planes[0], x, y, 2) >> 8);
    return in.planes[0].data[static_cast<size_t>(y) * in.planes[0].stride + x];
}

// cx and cy count chroma pairs, so one step covers two luma pixels in each direction.
void chromaOf(const Image& in, int cx, int cy, uint8_t* u, uint8_t* v) {
    const StandinAlgoPlane& p = in.planes[1];
    if (in.format == 9) {
        *u = static_cast<uint8_t>(sample16(p, 2 * cx, cy, 2) >> 8);
        *v = static_cast<uint8_t>(sample16(p, 2 * cx + 1, cy, 2) >> 8);
        return;
    }
    const uint8_t* row = p.data + static_cast<size_t>(cy) * p.stride + 2 * cx;
    // Format 5 stores V before U. Any other format that reaches this line is read as U before V.
    const bool nv21 = in.format == 5;
    *u = nv21 ? row[1] : row[0];
    *v = nv21 ? row[0] : row[1];
}

// Has to pass before a conversion touches the planes, since the loops do not test the pointers
// again. Strides are taken as given.
bool planesReady(const Image& img) {
    return img.imageWidth > 0 && img.imageHeight > 0 && img.planes[0].data != nullptr &&
           img.planes[1].data != nullptr;
}

void hlgToSrgb(const Image& in, Image& out, const int32_t* hlg, const int32_t* srgb, Image* mask) {
    // Working on the smaller of the two sizes keeps the loops inside both images; anything beyond
    // it in a larger output stays as it was.
    const int w = in.imageWidth < out.imageWidth ? in.imageWidth : out.imageWidth;
    const int h = in.imageHeight < out.imageHeight ? in.imageHeight : out.imageHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.planes[0].data[static_cast<size_t>(y) * out.planes[0].stride + x] = through(hlg, lumaOf(in, x, y));
    // Halving rounds down, so with w = 5 only two chroma pairs per row are written.
    for (int cy = 0; cy < h / 2; ++cy)
        for (int cx = 0; cx < w / 2; ++cx) {
            uint8_t u = 0, v = 0;
            chromaOf(in, cx, cy, &u, &v);
            uint8_t* row = out.planes[1].data + static_cast<size_t>(cy) * out.planes[1].stride + 2 * cx;
            // The pair goes out as 8-bit V then U without a look at out.format, unlike in
            // srgbToHlg, so the output has to be laid out that way.
            row[0] = through(srgb, v);
            row[1] = through(srgb, u);
        }
    // The mask is optional, and luma and chroma are already complete at this point.
    if (mask == nullptr || mask->planes[0].data == nullptr) return;
    // The second condition stops the mask where the converted area ends. Mask pixel (10, 5) takes
    // luma (20, 10), so a mask larger than half the image is filled only in part.
    for (int y = 0; y < mask->imageHeight && 2 * y < h; ++y)
        for (int x = 0; x < mask->imageWidth && 2 * x < w; ++x) {
            uint8_t* px = mask->planes[0].data + static_cast<size_t>(y) * mask->planes[0].stride + 3 * x;
            // The value is computed again from the input and not read from the output.
            px[0] = px[1] = px[2] = through(hlg, lumaOf(in, 2 * x, 2 * y));
        }
}

// Writes in the output's own format: P010 samples Y8 << 8, an 8-bit output the samples as they are
// (the host may hand an output of the source's format).
void srgbToHlg(const Image& in, Image& out) {
    const int w = in.imageWidth < out.imageWidth ? in.imageWidth : out.imageWidth;
    const int h = in.imageHeight < out.imageHeight ? in.imageHeight : out.imageHeight;
    const bool wide = out.format == 9;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* row = out.planes[0].data + static_cast<size_t>(y) * out.planes[0].stride;
            const uint8_t l = lumaOf(in, x, y);
            if (!wide) {
                row[x] = l;
                continue;
            }
            // The low byte stays 0: 0x80 becomes 0x8000, and taking the high byte again returns
            // 0x80 exactly.
            const uint16_t v = static_cast<uint16_t>(l << 8);
            std::memcpy(row + 2 * x, &v, 2);
        }
    for (int cy = 0; cy < h / 2; ++cy)
        for (int cx = 0; cx < w / 2; ++cx) {
            uint8_t u = 0, v = 0;
            chromaOf(in, cx, cy, &u, &v);
            uint8_t* row = out.planes[1].data + static_cast<size_t>(cy) * out.planes[1].stride;
            if (!wide) {
                // chromaOf has already sorted out the input's order, so only the output's order
                // counts here; an NV12 input going to an NV21 output has its pairs swapped.
                const bool nv21 = out.format == 5;
                row[2 * cx] = nv21 ? v : u;
                row[2 * cx + 1] = nv21 ? u : v;
                continue;
            }
            const uint16_t uv[2] = {static_cast<uint16_t>(u << 8), static_cast<uint16_t>(v << 8)};
            // A 16-bit pair takes 4 bytes, U first.
            std::memcpy(row + 4 * cx, uv, 4);
        }
}

uint16_t halfOf(float f) {
    // Zero and negative values become 0, so the sign bit is never needed.
    if (f <= 0.0f) return 0;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    // Moves the exponent from the float bias of 127 to the half bias of 15. For 1.0 it goes from
    // 127 to 15 and gives 0x3C00; for 0.5 it is 14 and gives 0x3800.
    const int exp = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    // Values below 2^-14 flush to 0. The smallest non-zero input from the luma path, 1/255, is far
    // above that.
    if (exp <= 0) return 0;
    // The mantissa is cut to 10 bits, not rounded. There is no upper clamp, so f must stay below
    // 65536; the calls here pass 0 to 1.
    return static_cast<uint16_t>((exp << 10) | ((bits >> 13) & 0x3FF));
}

// The lent RGBA buffer (a host buffer handle, 8 bytes a pixel), locked through the host for one
// conversion: rows at the buffer's own stride, never past its size.
class LockedRgba {
public:
    LockedRgba(void* buffer, uint64_t usage) : buffer_(buffer) {
        const auto lock = standin_host::lock();
        const auto desc = standin_host::desc();
        // Fetched before the lock is tried, so a lock is never taken without a way to release it.
        unlock_ = standin_host::unlock();
        DizBufferDesc d;
        // The order matters: pointers are tested before they are called, and the format is tested
        // before locking. Any failure thus leaves nothing locked, addr_ is null and ok() answers
        // false.
        if (buffer == nullptr || lock == nullptr || desc == nullptr || unlock_ == nullptr ||
            desc(buffer, &d, nullptr) != 0 || d.format != 22 || lock(buffer, &addr_, usage, -1, nullptr) != 0)
            addr_ = nullptr;
        width_ = static_cast<int>(d.width);
        height_ = static_cast<int>(d.height);
        stride_ = d.rowStride;
    }
    ~LockedRgba() {
        // A null address means that no lock is held, so there is nothing to release.
        if (addr_ != nullptr) unlock_(buffer_, DizUnlockArg{}, nullptr);
    }
    // A copy would unlock the same buffer a second time when it is destroyed.
    LockedRgba(const LockedRgba&) = delete;
    LockedRgba& operator=(const LockedRgba&) = delete;
    bool ok() const { return addr_ != nullptr; }
    // Null outside the buffer.
    uint8_t* pixel(int x, int y) const {
        // The last test makes the whole 8-byte pixel fit in the row: a stride of 64 allows x up to
        // 7, as 7 * 8 + 8 = 64.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || static_cast<size_t>(x) * 8 + 8 > stride_) return nullptr;
        return static_cast<uint8_t*>(addr_) + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 8;
    }

private:
    void* buffer_;
    void* addr_ = nullptr;
    standin_host::UnlockFn unlock_ = nullptr;
    int width_ = 0, height_ = 0;
    size_t stride_ = 0;
};

}  // namespace

const char* behave_statusToString(int status) { return status == 0 ? "HDRTRANSFORM_OK" : "HDRTRANSFORM_FAILED"; }

int behave_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    // param must have 280 readable bytes. The tail reads "zero" only if byte 11 and bytes 24 to
    // 279 are all zero, so a value in a field not named here still shows up as "set".
    standin_journal(lib,
                    "init word0=%d APIType=%d GammaEnable=%u LutEnable=%u SharpenEnable=%u tmcModeFlag=%d "
                    "HRCameraMode=%d hdrTransformFlag=%d tail=%s",
                    at<int32_t>(param, 0), at<int32_t>(param, 4), at<uint8_t>(param, 8), at<uint8_t>(param, 9),
                    at<uint8_t>(param, 10), at<int32_t>(param, 12), at<int32_t>(param, 16), at<int32_t>(param, 20),
                    zeroBytes(param, 24, kInitBytes) && at<uint8_t>(param, 11) == 0 ? "zero" : "set");
    // Success without a handle lets a test see how the caller copes with that answer; nothing is
    // allocated on this path.
    if (standin_control_int(lib, "null_handle", 0) != 0) {
        *handle = nullptr;
        return 0;
    }
    auto* copy = static_cast<uint8_t*>(standin_handle_new(lib, kInitBytes));
    if (copy == nullptr) return -1;
    // The handle owns its copy, so the caller may reuse or drop the record once init returns.
    std::memcpy(copy, param, kInitBytes);
    *handle = copy;
    return 0;
}

int behave_releaseHandle(void* h, void* param) {
    standin_lib* lib = standin_self();
    // A null record is accepted and shows as flag -1 with tail "set"; a non-null one is read up to
    // byte 264.
    standin_journal(lib, "release hdrTransformFlag=%d tail=%s", param ? at<int32_t>(param, 4) : -1,
                    param && zeroBytes(param, 8, 264) && at<int32_t>(param, 0) == 0 ? "zero" : "set");
    return standin_handle_free(lib, h) ? 0 : -1;
}

int behave_processImage(void* h, InputImage* in, Image* out, void* rec, void* outRec) {
    standin_lib* lib = standin_self();
    // in is not tested here because the RGB to YUV conversion works without it; the other
    // conversions check their source in the switch.
    if (rec == nullptr || outRec == nullptr || out == nullptr || h == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const int type = at<int32_t>(rec, 8);
    auto* hlg = at<int32_t*>(rec, 200);
    auto* srgb = at<int32_t*>(rec, 208);
    auto* coeff = at<float*>(rec, 288);
    auto* ccm = at<float*>(rec, 336);
    const char* stamp = at<const char*>(rec, 328);
    // Written before the type is checked, so refused calls are journalled too. Null pointers print
    // placeholders such as -1 or "null", but a non-null table must hold 257 entries, coeff 5 and
    // ccm 9.
    standin_journal(lib,
                    "process renderMode=%d APIType=%d transTypeFlag=%d FrameNum=%d tmcModeFlag=%d meta=%s "
                    "metaTail=%s GammaEnable=%u lengths=%d,%d hlg=%08x srgb=%08x hlg256=%d srgb256=%d LutEnable=%u "
                    "lut=%s SharpenEnable=%u kernelSize=%d sigma=%g size=%dx%d scale=%d lightUpEnable=%u "
                    "linearImage=%s coeff=%g,%g,%g,%g,%g HDRTransformFlag=%d inputHandle=%s hardWareBuffer=%s "
                    "timeStamp=%s ccm=%g,%g,%g,%g,%g,%g,%g,%g,%g",
                    at<int32_t>(rec, 0), at<int32_t>(rec, 4), type, at<int32_t>(rec, 12), at<int32_t>(rec, 16),
                    standin_ptr(at<void*>(rec, 24)), zeroBytes(rec, 32, 184) ? "zero" : "set", at<uint8_t>(rec, 184),
                    at<int32_t>(rec, 188), at<int32_t>(rec, 192), checksum(hlg), checksum(srgb), hlg ? hlg[256] : -1,
                    srgb ? srgb[256] : -1, at<uint8_t>(rec, 216), standin_ptr(at<void*>(rec, 224)),
                    at<uint8_t>(rec, 232), at<int32_t>(rec, 236), static_cast<double>(at<float>(rec, 240)),
                    at<int32_t>(rec, 252), at<int32_t>(rec, 256), at<int32_t>(rec, 260), at<uint8_t>(rec, 264),
                    standin_ptr(at<void*>(rec, 272)), coeff ? coeff[0] : -1.0, coeff ? coeff[1] : -1.0,
                    coeff ? coeff[2] : -1.0, coeff ? coeff[3] : -1.0, coeff ? coeff[4] : -1.0, at<int32_t>(rec, 296),
                    standin_ptr(at<void*>(rec, 304)), standin_ptr(at<void*>(rec, 312)), stamp ? stamp : "null",
                    ccm ? ccm[0] : -1.0, ccm ? ccm[1] : -1.0, ccm ? ccm[2] : -1.0, ccm ? ccm[3] : -1.0,
                    ccm ? ccm[4] : -1.0, ccm ? ccm[5] : -1.0, ccm ? ccm[6] : -1.0, ccm ? ccm[7] : -1.0,
                    ccm ? ccm[8] : -1.0);
    auto* hlgDst = at<int32_t*>(outRec, 8);
    auto* srgbDst = at<int32_t*>(outRec, 16);
    auto* curve = at<float*>(outRec, 24);
    auto* mask = at<Image*>(outRec, 56);
    // Used before anything is converted or written, so it reports what the caller put into the
    // tables, not the results of this call.
    auto state = [](const void* block, size_t bytes) {
        return block == nullptr ? "null" : zeroBytes(block, 0, bytes) ? "zero" : "set";
    };
    void* maskBuffer = nullptr;
    // The buffer handle is stored as raw bytes in a reserved field and is copied out to avoid an
    // aliased pointer read.
    if (mask != nullptr) std::memcpy(&maskBuffer, mask->reserved160, sizeof(maskBuffer));
    DizBufferDesc maskDesc{};
    const auto describe = standin_host::desc();
    // If there is no buffer or the host cannot describe it, the usage is journalled as 0.
    const bool described = maskBuffer != nullptr && describe != nullptr && describe(maskBuffer, &maskDesc, nullptr) == 0;
    char maskKey[64] = "-";
    using KeyFn = size_t (*)(const void*, char*, size_t);
    // The symbol is looked up at run time and may be absent, in which case the key stays "-".
    if (auto key = reinterpret_cast<KeyFn>(dlsym(RTLD_DEFAULT, "dizhost_last_lock_key")); key && maskBuffer)
        key(maskBuffer, maskKey, sizeof(maskKey));
    standin_journal(lib,
                    "output tmcModeFlag=%d hlgDst=%s srgbDst=%s curve=%s outputHandle=%s gainMask=%s maskHandle=%s "
                    "curveIn=%s dstIn=%s,%s maskUsage=0x%llx maskLockKey='%s'",
                    at<int32_t>(outRec, 0), standin_ptr(hlgDst), standin_ptr(srgbDst), standin_ptr(curve),
                    standin_ptr(at<void*>(outRec, 40)), standin_ptr(mask), standin_ptr(at<void*>(outRec, 64)),
                    state(curve, 65 * sizeof(float)), state(hlgDst, sizeof(int32_t) * kTable),
                    state(srgbDst, sizeof(int32_t) * kTable),
                    described ? static_cast<unsigned long long>(maskDesc.usage) : 0ull, maskKey);
    void* rgba = at<void*>(rec, 312);
    // Only the first image is converted, whatever imageNum says; an empty list counts as no
    // source.
    const Image* src = in != nullptr && in->image != nullptr && in->imageNum > 0 ? &in->image[0] : nullptr;
    // The hardware buffer each image names (null: the record's hardWareBuffer stands for it).
    void* inBuffer = nullptr;
    void* outBuffer = nullptr;
    // Both image buffers serve the journal alone. Pixels travel through the planes, or through the
    // record's buffer at offset 312 for the RGB conversions.
    if (src != nullptr) std::memcpy(&inBuffer, src->reserved160, sizeof(inBuffer));
    std::memcpy(&outBuffer, out->reserved160, sizeof(outBuffer));
    standin_journal(lib, "images inBuffer=%s outBuffer=%s", standin_ptr(inBuffer), standin_ptr(outBuffer));
    switch (type) {
        case 0:
        // Type 4 shares the whole path of type 0, mask included.
        case 4:
            if (src == nullptr || !planesReady(*src) || !planesReady(*out)) return STANDIN_ALGO_BAD_PARAM;
            hlgToSrgb(*src, *out, hlg, srgb, mask);
            break;
        case 1:
            if (src == nullptr || !planesReady(*src) || !planesReady(*out)) return STANDIN_ALGO_BAD_PARAM;
            srgbToHlg(*src, *out);
            break;
        case 2: {
            if (src == nullptr || !planesReady(*src)) return STANDIN_ALGO_BAD_PARAM;
            // The braces of the case bound the lock's lifetime, so the buffer is unlocked on break
            // and on the early return alike.
            LockedRgba target(rgba, 48);
            if (!target.ok()) {
                standin_journal(lib, "rgba buffer not reachable");
                return STANDIN_ALGO_BAD_PARAM;
            }
            for (int y = 0; y < src->imageHeight; ++y)
                for (int x = 0; x < src->imageWidth; ++x) {
                    // Luma 255 becomes 1.0, stored as 0x3C00, and luma 0 becomes 0.
                    const uint16_t c = halfOf(static_cast<float>(lumaOf(*src, x, y)) / 255.0f);
                    const uint16_t px[4] = {c, c, c, halfOf(1.0f)};
                    // Source pixels outside the buffer are skipped, so a smaller buffer receives a
                    // cropped picture.
                    if (uint8_t* p = target.pixel(x, y)) std::memcpy(p, px, 8);
                }
            break;
        }
        case 3: {
            if (!planesReady(*out)) return STANDIN_ALGO_BAD_PARAM;
            LockedRgba source(rgba, 51);
            if (!source.ok()) {
                standin_journal(lib, "rgba buffer not reachable");
                return STANDIN_ALGO_BAD_PARAM;
            }
            for (int y = 0; y < out->imageHeight; ++y)
                for (int x = 0; x < out->imageWidth; ++x) {
                    uint16_t c = 0;
                    // Only the first channel is read, which is enough for the grey pixels that
                    // type 2 writes. Outside the buffer c stays 0 and the luma comes out black.
                    if (const uint8_t* p = source.pixel(x, y)) std::memcpy(&c, p, 2);
                    // The mask drops the sign bit, and an exponent of 0 is taken as 0, subnormals
                    // included.
                    const int e = (c >> 10) & 0x1F;
                    const float f = e == 0 ? 0.0f : std::ldexp(1.0f + (c & 0x3FF) / 1024.0f, e - 15);
                    // Rounding makes up for the bits halfOf cuts off: luma 128 is stored as about
                    // 0.50195, which times 255 is just under 128 and rounds back to 128.
                    const int v = static_cast<int>(std::lround(f * 255.0f));
                    // Only the upper bound needs a clamp, because f cannot be negative here.
                    out->planes[0].data[static_cast<size_t>(y) * out->planes[0].stride + x] =
                        static_cast<uint8_t>(v > 255 ? 255 : v);
                }
            for (int cy = 0; cy < out->imageHeight / 2; ++cy)
                std::memset(out->planes[1].data + static_cast<size_t>(cy) * out->planes[1].stride, 128,
                            static_cast<size_t>(out->imageWidth));
            break;
        }
        default:
            // An unknown type leaves before the tables below are written.
            return STANDIN_ALGO_BAD_PARAM;
    }
    // The tables are crossed on purpose: the input sRGB table lands in hlgDst and the HLG table in
    // srgbDst. A null on either side skips that copy and leaves the destination as it came.
    if (hlgDst != nullptr && srgb != nullptr) std::memcpy(hlgDst, srgb, sizeof(int32_t) * kTable);
    if (srgbDst != nullptr && hlg != nullptr) std::memcpy(srgbDst, hlg, sizeof(int32_t) * kTable);
    // 65 points in steps of 16, from curve[0] = 0 to curve[64] = 1024.
    if (curve != nullptr)
        for (int k = 0; k < 65; ++k) curve[k] = 16.0f * static_cast<float>(k);
    return 0;
}
