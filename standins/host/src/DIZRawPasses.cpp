// Host passes on 16-bit single-plane frames: crops of raw and Y16 images, and the Bayer-to-YUV
// service. Every pass checks its inputs and returns -1 with a log line before writing anything.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DIZBayerToYuv.h"
#include "DIZBufferAccess.h"
#include "DIZFormatConverter.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HostCoreLog.h"
#include "dizcommon/AlgoProcessData.h"

namespace {

constexpr uint64_t kAllocUsage = 0x20003;
constexpr uint64_t kLockUsage = 51;
const params_list_t kAttrs(1);

// Gate for the crop and scale entry points below. RAW16 and Y16 both hold one plane of two-byte
// samples, so the same copy and scale paths serve both.
bool is16bitSingle(uint32_t f) { return f == DIZ_FMT_RAW16 || f == DIZ_FMT_Y16; }

// A lock that ends with the scope.
struct Lock {
    // A failed lock leaves ok false and the view unusable, so callers test ok before they read any
    // field of view.
    Lock(void* b, uint64_t usage) : buffer(b) { ok = camDizBufferLockPlanes(b, &view, usage, -1, kAttrs) == 0; }
    ~Lock() {
        // Only a lock that was obtained is given back, which lets callers return early from any
        // point without unlocking by hand.
        if (ok) camDizBufferUnlock(buffer, 0, kAttrs);
    }
    void* buffer;
    DizBufferPlanes view;
    bool ok = false;
};

// True when the region is non-empty and lies wholly within a w by h image. The sums are made in 64
// bits: left 4294967295 with width 2 gives 4294967297 and is refused, where a 32-bit sum would
// wrap to 1 and pass.
bool inside(const APSRECT& r, uint32_t w, uint32_t h) {
    return r.width > 0 && r.height > 0 && uint64_t{r.left} + r.width <= w && uint64_t{r.top} + r.height <= h;
}

// Copies the region of s to the top-left corner of d, row by row because the two row strides may
// differ. It checks no bounds itself, so the region must have passed inside() and d must be at
// least as large as the region.
void copyRows(const DizBufferPlanes& s, const APSRECT& r, const DizBufferPlanes& d, uint32_t bytesPerPixel) {
    const size_t rowBytes = size_t{r.width} * bytesPerPixel;
    for (uint32_t y = 0; y < r.height; ++y) {
        // Strides count bytes and left counts pixels. With left 4, top 2, two bytes per pixel and
        // a stride of 8192, the first row starts at 2 * 8192 + 4 * 2 = 16392.
        const uint8_t* from = static_cast<const uint8_t*>(s.planes[0].data) +
                              uint64_t{r.top + y} * s.planes[0].rowStride + uint64_t{r.left} * bytesPerPixel;
        std::memcpy(static_cast<uint8_t*>(d.planes[0].data) + uint64_t{y} * d.planes[0].rowStride, from, rowBytes);
    }
}

// A new buffer of the region's size filled by `fill` under its lock; null (logged) on failure.
template <typename Fill>
void* newFilled(const APSRECT& r, uint32_t format, const char* name, Fill fill) {
    void* out = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(r.width, r.height, format, &out, kAllocUsage, name, __FILE__, __LINE__) !=
            0 ||
        out == nullptr) {
        HOST_LOGE("%s: %ux%u buffer not allocated", name, r.width, r.height);
        return nullptr;
    }
    {
        // The inner block ends the lock before the release below it. On success the lock ends as
        // the function returns, so the caller receives an unlocked buffer that it now owns.
        Lock o(out, kLockUsage);
        if (o.ok) {
            fill(o.view);
            return out;
        }
    }
    DIZMemTrace::HardwareBuff::release(out, __FILE__, __LINE__);
    return nullptr;
}

// Guards both line lists below. Whoever calls b2yLines() or b2yParamLines() must hold it for as
// long as the returned reference is in use.
std::mutex gB2yLock;
std::vector<std::string>& b2yLines() {
    static std::vector<std::string> lines;
    return lines;
}

void journalB2y(const std::string& line) {
    std::lock_guard<std::mutex> lock(gB2yLock);
    b2yLines().push_back(line);
}

std::vector<std::string>& b2yParamLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Picks the output format from the request's parameters. The text is read as decimal, so a missing
// holder or text that does not start with a number counts as 0; a value other than the three
// listed falls back to NV21.
uint32_t b2yFormat(android::AlgoProcessData* data) {
    const std::string v =
        data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("ipe_output_buffer_format") : "";
    const long f = std::strtol(v.c_str(), nullptr, 10);
    switch (static_cast<uint32_t>(f)) {
        case DIZ_FMT_YCBCR_420_888:
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC: return static_cast<uint32_t>(f);
        default: return DIZ_FMT_NV21;
    }
}

// One frame of b2yProcess: slot's RAW16 buffer replaced by its YUV conversion.
int convertSlot(android::AlgoProcessData* data, int slot, const APSRECT* crop, uint32_t forced = 0) {
    // A reference to the slot itself, so the assignment at the end puts the new buffer into the
    // request.
    void*& buffer = data->dizInputBuff[slot].imageBuffer;
    APSRECT r{};
    void* out = nullptr;
    {
        Lock in(buffer, kLockUsage);
        // The RAW16 test also means that a slot can't be converted twice: after a first success it
        // holds a YUV buffer and is refused here.
        if (!in.ok || in.view.format != DIZ_FMT_RAW16 || in.view.width < 2 || in.view.height < 2) {
            HOST_LOGE("b2yProcess: slot %d is not a lockable RAW16 frame", slot);
            return -1;
        }
        r = APSRECT{0, 0, in.view.width, in.view.height};
        // A null crop or one with a zero side means the whole frame. A crop that is used must
        // still pass the bounds check that follows.
        if (crop != nullptr && crop->width > 0 && crop->height > 0) r = *crop;
        if (!inside(r, in.view.width, in.view.height)) {
            HOST_LOGE("b2yProcess: crop (%u, %u, %u, %u) leaves the %ux%u frame", r.left, r.top, r.width, r.height,
                      in.view.width, in.view.height);
            return -1;
        }
        // The host's conversion, in the request's colour-filter order; an open reference session
        // gives the output size and format.
        uint32_t format = forced != 0 ? forced : b2yFormat(data), outW = r.width, outH = r.height;
        // A session with a zero side supplies only its format. For example, a session of 1920x0
        // with a 4000x3000 crop gives a 4000x3000 output in the session's format.
        if (android::b2yRefSessionOutput(data, format, outW, outH) && (outW == 0 || outH == 0)) {
            outW = r.width;
            outH = r.height;
        }
        // On failure the slot keeps its RAW16 buffer, since neither the release nor the
        // replacement below has run.
        if (android::b2y::convert(data, buffer, int(outW), int(outH), &r, format, "b2yProcess", &out) != 0)
            return -1;
    }
    // This stands outside the block above so that the input is unlocked before it is released. The
    // request then holds the converted buffer in its place.
    DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
    buffer = out;
    return 0;
}

}  // namespace

// Copies a region of src into a new buffer of the same format. A given rect wins and ratio is then
// ignored; otherwise the region is centred. *dst is written only on success, and the new buffer
// passes to the caller.
int DIZFormatConverter::cropRaw(void* src, float ratio, void** dst, const char* name, const APSRECT* rect) {
    if (src == nullptr || dst == nullptr) {
        HOST_LOGE("cropRaw: null buffer");
        return -1;
    }
    Lock in(src, kLockUsage);
    if (!in.ok || !is16bitSingle(in.view.format)) {
        HOST_LOGE("cropRaw: source not a lockable 16-bit single-plane image");
        return -1;
    }
    const uint32_t w = in.view.width, h = in.view.height;
    APSRECT r{};
    if (rect != nullptr) {
        r = *rect;
    } else {
        // Written as a negated range test so that a NaN ratio, for which every comparison is
        // false, is refused too.
        if (!(ratio > 0.0f && ratio <= 1.0f)) {
            HOST_LOGE("cropRaw: ratio %f outside (0, 1]", ratio);
            return -1;
        }
        // Sides are cut to whole pixels and then down to even. A width of 1001 at ratio 0.5 gives
        // 500 and a left of (1001 - 500) / 2 = 250. A width of 3 gives 1, then 0, and inside()
        // refuses it.
        r.width = static_cast<uint32_t>(w * ratio) & ~1u;
        r.height = static_cast<uint32_t>(h * ratio) & ~1u;
        r.left = (w - r.width) / 2;
        r.top = (h - r.height) / 2;
    }
    // A Bayer frame keeps its colour order: the corner is taken down to even.
    if (in.view.format == DIZ_FMT_RAW16) {
        // Moving an odd corner by one would swap the colours of the pattern. 251 becomes 250;
        // width and height stay as they were.
        r.left &= ~1u;
        r.top &= ~1u;
    }
    // The check comes after the alignment, so it judges the corner that is really copied.
    if (!inside(r, w, h)) {
        HOST_LOGE("cropRaw: region (%u, %u, %u, %u) leaves the %ux%u image", r.left, r.top, r.width, r.height, w, h);
        return -1;
    }
    void* out = newFilled(r, in.view.format, name != nullptr ? name : "cropRaw",
                          [&](const DizBufferPlanes& o) { copyRows(in.view, r, o, 2); });
    if (out == nullptr) return -1;
    *dst = out;
    return 0;
}

int DIZFormatConverter::scale(android::RawImage* in, android::RawImage* out, APSRECT* crop) {
    if (in == nullptr || out == nullptr || in->hwBuffer == nullptr || out->hwBuffer == nullptr) {
        HOST_LOGE("scale: raw image without a buffer");
        return -1;
    }
    // Both locks are held until the scaling has returned, and both end on every return path.
    Lock s(in->hwBuffer, kLockUsage), d(out->hwBuffer, kLockUsage);
    if (!s.ok || !d.ok || !is16bitSingle(s.view.format) || !is16bitSingle(d.view.format)) {
        HOST_LOGE("scale: raw images not lockable 16-bit single-plane buffers");
        return -1;
    }
    // Only the local views are relabelled, so that the plane overload of scale treats both sides
    // as Y16; the buffers keep their own formats. A null crop is passed on as it is.
    s.view.format = d.view.format = DIZ_FMT_Y16;
    return scale(s.view, d.view, crop, true);
}

int DIZFormatConverter::cropY16(DizBufferPlanes& src, DizBufferPlanes& dst, const APSRECT& rect) {
    if (!is16bitSingle(src.format) || !is16bitSingle(dst.format)) {
        HOST_LOGE("cropY16: formats 0x%x, 0x%x are not 16-bit single-plane", src.format, dst.format);
        return -1;
    }
    if (!inside(rect, src.width, src.height)) {
        HOST_LOGE("cropY16: region (%u, %u, %u, %u) leaves the %ux%u image", rect.left, rect.top, rect.width,
                  rect.height, src.width, src.height);
        return -1;
    }
    // RAW16 and Y16 samples are both 16-bit grey values here: scaled as Y16.
    DizBufferPlanes s = src, d = dst;
    // The copies share the caller's pixel data, but the caller's own plane records keep their
    // format.
    s.format = d.format = DIZ_FMT_Y16;
    return scale(s, d, &rect, true);
}

namespace android {

// Converts `frames` consecutive slots from `slot` on. metaSlot, thirdSlot and flag reach only the
// journal line, which is written for refused calls as well.
int b2yProcess(AlgoProcessData* data, int slot, int metaSlot, int thirdSlot, bool flag, APSRECT* crop, int frames) {
    std::string line = "b2yProcess(slot=" + std::to_string(slot) + ", meta=" + std::to_string(metaSlot) +
                       ", third=" + std::to_string(thirdSlot) + ", flag=" + std::to_string(flag) + ", crop=";
    line += crop == nullptr ? std::string("none")
                            : std::to_string(crop->left) + "," + std::to_string(crop->top) + "," +
                                  std::to_string(crop->width) + "," + std::to_string(crop->height);
    line += ", frames=" + std::to_string(frames) + ")";
    int r = 0;
    // The sum is made in 64 bits so that a large slot can't overflow. With 4 frames in the
    // request, slot 3 and frames 2 give 5 and are refused.
    if (data == nullptr || slot < 0 || frames < 1 || slot + int64_t{frames} > std::min(data->frameNum, AlgoProcessData::kMaxBuffers)) {
        HOST_LOGE("b2yProcess: slots %d..+%d outside the request", slot, frames);
        r = -1;
    }
    if (data != nullptr && data->pParamsHolder != nullptr) {
        const std::string params = "r2y_output_format=" + data->pParamsHolder->getValue("r2y_output_format") +
                                   " offline_isp_feature=" + data->pParamsHolder->getValue("offline_isp_feature");
        // This scope must close before journalB2y runs, since that takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(gB2yLock);
        b2yParamLines().push_back(params);
    }
    // Stops at the first failure. Slots already converted stay YUV and the later ones stay RAW16,
    // so a failed call may leave the request half converted.
    for (int i = 0; r == 0 && i < frames; ++i) r = convertSlot(data, slot + i, crop);
    journalB2y(line + " -> " + std::to_string(r));
    return r;
}

// Treats the frames as pairs, converts the first of each pair, drops the second and closes the
// gaps. flag reaches only the journal line.
int b2yHdrProcess(AlgoProcessData* data, APSRECT* crop, bool flag) {
    std::string line = "b2yHdrProcess(frames=" + std::to_string(data != nullptr ? data->frameNum : 0) + ", crop=";
    line += crop == nullptr ? std::string("none")
                            : std::to_string(crop->left) + "," + std::to_string(crop->top) + "," +
                                  std::to_string(crop->width) + "," + std::to_string(crop->height);
    line += ", flag=" + std::to_string(flag) + ")";
    const int frames = data != nullptr ? std::min(data->frameNum, AlgoProcessData::kMaxBuffers) : 0;
    int r = frames < 1 || b2y::failing() ? -1 : 0;
    if (r != 0) HOST_LOGE("b2yHdrProcess: no frames, or conversions switched to fail");
    const std::string ultraText =
        r == 0 && data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("ultra_hdr_enable") : "";
    // The word "true" is compared separately because strtol would read it as 0.
    const bool ultra = ultraText == "true" || std::strtol(ultraText.c_str(), nullptr, 10) != 0;
    const uint32_t format = ultra ? uint32_t(DIZ_FMT_P010_QC) : uint32_t(DIZ_FMT_YCBCR_420_888);
    // Rounds up, so a last frame without a partner is kept: 5 frames give 3 pairs, from slots 0, 2
    // and 4.
    const int pairs = (frames + 1) / 2;
    // If a conversion fails, nothing is released or moved and frameNum stays, though earlier even
    // slots may already be YUV.
    for (int k = 0; r == 0 && k < pairs; ++k) r = convertSlot(data, 2 * k, crop, format);
    if (r == 0) {
        // Runs before the swaps, while odd indices still name the frames to drop.
        for (int i = 1; i < frames; i += 2) data->releaseInputBuffer(i);
        // Ascending order matters. With 5 frames, slot 1 takes frame 2, then slot 2 takes frame 4;
        // both metadata entries move with their image.
        for (int k = 1; k < pairs; ++k) {
            std::swap(data->dizInputBuff[k], data->dizInputBuff[2 * k]);
            std::swap(data->logicMeta[k], data->logicMeta[2 * k]);
            std::swap(data->physicMeta[k], data->physicMeta[2 * k]);
        }
        data->frameNum = pairs;
    }
    journalB2y(line + " -> " + std::to_string(r));
    return r;
}

std::vector<std::string> b2yJournal() {
    std::lock_guard<std::mutex> lock(gB2yLock);
    return b2yLines();
}

std::vector<std::string> b2yParamJournal() {
    std::lock_guard<std::mutex> lock(gB2yLock);
    return b2yParamLines();
}

void clearB2yJournal() {
    std::lock_guard<std::mutex> lock(gB2yLock);
    b2yLines().clear();
    b2yParamLines().clear();
}

namespace {

// Output asked for by a session opened in b2yCreatorProcessor. There is at most one per request,
// keyed by the request's address.
struct RefSession {
    uint32_t format;
    uint32_t width;
    uint32_t height;
};
// Separate from gB2yLock; the two are not held together, as the journal is written after this one
// is released.
std::mutex gSessionLock;
std::map<const AlgoProcessData*, RefSession>& sessions() {
    static std::map<const AlgoProcessData*, RefSession> s;
    return s;
}

std::string descText(const DizBufferDesc& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height) + "/" + std::to_string(d.format);
}

}  // namespace

int b2yCreatorProcessor(AlgoProcessData* data, int, DizBufferDesc& input, DizBufferDesc& output) {
    int status = data == nullptr ? -1 : 0;
    // The request's parameters can dictate the result: a non-zero number under this key is
    // returned as it is and no session is opened.
    if (status == 0 && data->pParamsHolder != nullptr)
        status = int(std::strtol(data->pParamsHolder->getValue(kB2yCreatorStatusKey).c_str(), nullptr, 10));
    if (status == 0) {
        std::lock_guard<std::mutex> lock(gSessionLock);
        // emplace does not overwrite. A second open for the same request returns -1 and leaves the
        // first session in force until b2yRefDestroySession removes it.
        const bool added = sessions().emplace(data, RefSession{output.format, output.width, output.height}).second;
        if (!added) status = -1;
    }
    if (status != 0) HOST_LOGE("b2yCreatorProcessor: session not opened (%d)", status);
    journalB2y("b2yCreatorProcessor(in=" + descText(input) + ", out=" + descText(output) + ") -> " +
               std::to_string(status));
    return status;
}

void b2yUpdateMetadata(AlgoProcessData*, int frameIndex) {
    journalB2y("b2yUpdateMetadata(frame=" + std::to_string(frameIndex) + ")");
}

int b2yRefDestroySession(AlgoProcessData* data) {
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(gSessionLock);
        // Returns -1 when the request has no open session. As the key is only an address, a
        // session should be closed before its request goes away, or a later request at that
        // address would pick it up.
        status = sessions().erase(data) == 1 ? 0 : -1;
    }
    journalB2y("b2yRefDestroySession -> " + std::to_string(status));
    return status;
}

bool b2yRefSessionOutput(AlgoProcessData* data, uint32_t& format, uint32_t& width, uint32_t& height) {
    std::lock_guard<std::mutex> lock(gSessionLock);
    const auto it = sessions().find(data);
    // The three outputs stay untouched here, and convertSlot relies on that to keep its own
    // defaults.
    if (it == sessions().end()) return false;
    switch (it->second.format) {
        case DIZ_FMT_YCBCR_420_888:
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC: format = it->second.format; break;
        default: format = DIZ_FMT_NV21;
    }
    // Sizes are passed on as stored, zero included; convertSlot deals with a zero side.
    width = it->second.width;
    height = it->second.height;
    return true;
}

}  // namespace android
