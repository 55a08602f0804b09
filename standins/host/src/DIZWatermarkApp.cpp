// The stand-in camera application for watermarks, the slogan release and the bitmap conversion.
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "DIZBufferAccess.h"
#include "DIZDataUtils.h"
#include "DIZMemTrace.h"
#include "DIZWatermarkApp.h"
#include "HostCoreLog.h"
#include "standin_slogan_blend.h"

namespace {

using DizWatermarkApp::Answer;

// Plays the application side of a watermark exchange: push queues scripted answers, and
// getWaterMarkFromApp records its request list, takes the front answer and returns a future for
// it. For an answer to be delivered, build makes the slogan bitmaps, their converted layouts, the
// final buffer and the gain map, and passes their addresses on as decimal text. releaseSloganParam
// frees the slogan blocks and counts them. The queue, the recorded requests, the counters, the
// delivery threads and the open promises live in one App guarded by its mutex; reset joins the
// threads before it clears the rest.
struct App {
    std::mutex mutex;
    std::deque<Answer> queue;
    std::vector<std::vector<std::string>> requests;
    std::vector<std::thread> threads;
    std::vector<std::promise<slogan_info_v>> pending;  // never answered
    size_t releaseCalls = 0;
    size_t releasedBlocks = 0;

    // Destroying a std::thread that is still joinable terminates the process, so the delivery
    // threads are joined before their vector goes.
    ~App() { joinAll(); }
    // Takes the threads out under the lock but joins them without it, so a delivery delay does not
    // block other users of the mutex. A second call finds an empty list and returns at once.
    void joinAll() {
        std::vector<std::thread> t;
        {
            std::lock_guard<std::mutex> g(mutex);
            t.swap(threads);
        }
        for (std::thread& th : t) th.join();
    }
};

App& app() {
    static App a;
    return a;
}

constexpr const char* kFile = "DIZWatermarkApp";

void* addressOf(uint64_t v) { return reinterpret_cast<void*>(static_cast<uintptr_t>(v)); }

// The list is flat, with a key at each even index and its value behind it: {"jpeg_width", "4000"}
// gives "4000" for jpeg_width. The first match wins, a last key without a value is ignored, and a
// missing key looks the same as an empty value.
std::string valueOf(const std::vector<std::string>& list, const char* key) {
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        if (list[i] == key) return list[i + 1];
    return "";
}

// A missing key and text without leading digits both give 0, so callers cannot tell them from a
// real 0.
int64_t numberOf(const std::vector<std::string>& list, const char* key) {
    const std::string v = valueOf(list, key);
    return v.empty() ? 0 : std::strtoll(v.c_str(), nullptr, 10);
}

// The slogan layout of an RGBA image into dst (2.5 w h bytes).
void toSloganLayout(const uint8_t* rgba, uint32_t w, uint32_t h, uint32_t stride, uint8_t* dst) {
    // Three planes lie back to back: w * h luma, w * (h / 2) interleaved chroma, w * h alpha. For
    // 4 x 2 pixels luma starts at 0, chroma at 8 and alpha at 12, and the end is at 20.
    uint8_t* y = dst;
    uint8_t* vu = dst + size_t(w) * h;
    uint8_t* a = vu + size_t(w) * (h / 2);
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = rgba + size_t(r) * stride + size_t(x) * 4;
            // Integer RGB to limited-range luma: black gives 0 + 16 = 16, and white gives (56100 +
            // 128) >> 8 = 219, plus 16 = 235.
            y[size_t(r) * w + x] = uint8_t(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
            a[size_t(r) * w + x] = p[3];
        }
    for (uint32_t r = 0; r < h / 2; ++r) {
        uint8_t* row = vu + size_t(r) * w;
        // Neutral chroma first, because the loop below writes whole pairs: with an odd width the
        // last byte of the row keeps 128.
        std::memset(row, 128, w);
        for (uint32_t x = 0; x + 1 < w; x += 2) {
            // Each 2 x 2 block takes its chroma from its top-left pixel alone, without averaging.
            const uint8_t* p = rgba + size_t(2 * r) * stride + size_t(x) * 4;
            // V comes before U, the NV21 order. The factors of each sum cancel out, so grey gives
            // 128; pure red gives V = (28560 + 128 >> 8) + 128 = 240.
            row[x] = uint8_t(((112 * p[0] - 94 * p[1] - 18 * p[2] + 128) >> 8) + 128);
            row[x + 1] = uint8_t(((-38 * p[0] - 74 * p[1] + 112 * p[2] + 128) >> 8) + 128);
        }
    }
}

bool isP010(uint32_t f) { return f == DIZ_FMT_P010 || f == DIZ_FMT_P010_QC; }

// The application's own composition: the photo at the top-left of a width x height buffer of its
// format, white around it, every slogan blended by the stand-in rule.
void* composeFinal(void* photo, uint32_t width, uint32_t height, const std::vector<DizWatermarkApp::Slogan>& slogans) {
    DizBufferDesc desc;
    if (camDizBufferDesc(photo, &desc) != 0) return nullptr;
    void* out = nullptr;
    // The new buffer takes the photo's own format, so the rows can be copied below without
    // conversion.
    if (DIZMemTrace::HardwareBuff::allocate(width, height, desc.format, &out, 0x20003, "app_final", kFile, __LINE__) != 0)
        return nullptr;
    DizBufferPlanes src, dst;
    if (camDizBufferLockPlanes(photo, &src, 0x33, -1) != 0) return out;
    camDizBufferLockPlanes(out, &dst, 0x33, -1);
    const uint32_t bpp = isP010(desc.format) ? 2 : 1;
    const uint16_t white[2] = {uint16_t(bpp == 2 ? 1023 : 255), uint16_t(bpp == 2 ? 512 : 128)};
    for (int plane = 0; plane < 2; ++plane) {
        const uint32_t rows = plane == 0 ? height : height / 2;
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* d = static_cast<uint8_t*>(dst.planes[plane].data) + uint64_t{r} * dst.planes[plane].rowStride;
            // A chroma row holds two samples per pixel pair, so an odd width is rounded down:
            // width 5 writes 4 chroma samples.
            for (uint32_t x = 0; x < (plane == 0 ? width : width / 2 * 2); ++x) {
                if (bpp == 2)
                    std::memcpy(d + 2 * x, &white[plane], 2);
                else
                    d[x] = uint8_t(white[plane]);
            }
            // The photo goes over the left part of the white row, cut to the narrower of the two
            // widths. With a photo of 4000 rows in a height of 4200, luma rows 4000 to 4199 and
            // chroma rows 2000 to 2099 stay white.
            const uint32_t srcRows = plane == 0 ? src.height : src.height / 2;
            if (r < srcRows)
                std::memcpy(d, static_cast<uint8_t*>(src.planes[plane].data) + uint64_t{r} * src.planes[plane].rowStride,
                            size_t(std::min(src.width, width)) * bpp);
        }
    }
    standin_wm::Main m;
    m.kind = bpp == 2 ? standin_wm::MainKind::P010
                      : (desc.format == DIZ_FMT_NV21 ? standin_wm::MainKind::Nv21 : standin_wm::MainKind::Nv12);
    m.width = int(width);
    m.height = int(height);
    m.luma = static_cast<uint8_t*>(dst.planes[0].data);
    m.lumaStride = int(dst.planes[0].rowStride);
    m.chroma = static_cast<uint8_t*>(dst.planes[1].data);
    m.chromaStride = int(dst.planes[1].rowStride);
    for (const DizWatermarkApp::Slogan& s : slogans) {
        // A slogan with fewer bytes than its size needs is left out, since the conversion reads
        // width * height * 4 of them.
        if (s.rgba.size() < size_t(s.width) * s.height * 4) continue;
        // The spare row is slack above what the layout needs: 3 x 3 pixels use 9 + 3 + 9 = 21
        // bytes of 22 + 3 = 25.
        std::vector<uint8_t> layout(size_t(s.width) * s.height * 5 / 2 + s.width);
        toSloganLayout(s.rgba.data(), s.width, s.height, s.width * 4, layout.data());
        standin_wm::Slogan sl;
        sl.width = int(s.width);
        sl.height = int(s.height);
        sl.luma = layout.data();
        sl.lumaStride = int(s.width);
        sl.chroma = layout.data() + size_t(s.width) * s.height;
        sl.chromaStride = int(s.width);
        sl.alpha = sl.chroma + size_t(s.width) * (s.height / 2);
        sl.alphaStride = int(s.width);
        // borderY counts up from the bottom edge: height 4200, slogan height 100 and border 20 put
        // the top row at 4080. The sum is done in signed int, so a slogan taller than the buffer
        // gives a negative row.
        standin_wm::blend(m, sl, s.borderX, int(height) - int(s.height) - s.borderY);
    }
    camDizBufferUnlock(photo, nullptr);
    camDizBufferUnlock(out, nullptr);
    return out;
}

// Gives the buffer to announce under "gain_map", or null when there is none to announce. Handed
// fills the buffer that the request itself names; the other kinds that get past the first line
// allocate a new one.
void* makeGainMap(const Answer& a, const std::vector<std::string>& list) {
    // This must return before the lock and fill below, because the address is a bare number with
    // no allocation made for it.
    if (a.gainMap == DizWatermarkApp::GainMap::Forged) return reinterpret_cast<void*>(uintptr_t{0x1000});
    const uint32_t format = a.gainMap == DizWatermarkApp::GainMap::WrongFormat ? DIZ_FMT_Y8 : DIZ_FMT_RGB_888;
    void* map = nullptr;
    if (a.gainMap == DizWatermarkApp::GainMap::Handed) {
        map = addressOf(uint64_t(numberOf(list, "gain_map")));
        if (map == nullptr) return nullptr;
    } else if (DIZMemTrace::HardwareBuff::allocate(a.gainWidth, a.gainHeight, format, &map, 0x20003, "app_gain_map",
                                                   kFile, __LINE__) != 0) {
        return nullptr;
    }
    DizBufferPlanes p;
    if (camDizBufferLockPlanes(map, &p, 0x33, -1) == 0) {
        // Fills whole rows with their padding, so the stride counts here and not the pixel width.
        std::memset(p.planes[0].data, a.gainFill, uint64_t{p.planes[0].rowStride} * p.planes[0].scanline);
        camDizBufferUnlock(map, nullptr);
    }
    return map;
}

// The answer's slogan block; every block and buffer it names is new.
slogan_info_v build(const Answer& a, const std::vector<std::string>& list) {
    slogan_info_v v;
    // Cleared so that the block holds just the answer's slogans, whatever the constructor put in.
    v.slogans.clear();
    v.bgWidth = a.bgWidth;
    v.bgHeight = a.bgHeight;
    v.bgType = a.bgType;
    v.makeupX = a.makeupX;
    v.makeupY = a.makeupY;
    for (const DizWatermarkApp::Slogan& s : a.slogans) {
        slogan_info_t t;
        t.refWidth = s.refWidth;
        t.sloganWidth = s.width;
        t.sloganHeight = s.height;
        // With too few pixel bytes null is passed on, and createBitmap then makes a zeroed bitmap
        // instead of reading past the end of the vector.
        const bool whole = s.rgba.size() >= size_t(s.width) * s.height * 4;
        const uint64_t bitmap = DizWatermarkApp::createBitmap(s.width, s.height, whole ? s.rgba.data() : nullptr);
        // releaseSloganParam finds the bitmap by this exact key spelling and parses the decimal
        // text back, so both places must change together.
        t.KV = {{"waterwarkbmpobj", std::to_string(bitmap)}, {"watermark_border_x", std::to_string(s.borderX)},
                {"watermark_border_Y", std::to_string(s.borderY)}};
        t.KV.insert(t.KV.end(), s.extraKV.begin(), s.extraKV.end());
        // The converted layout is a second block beside the bitmap; each is freed on its own by
        // releaseSloganParam.
        if (s.convert && bitmap != 0) {
            buffer_info_t info;
            info.data = addressOf(bitmap);
            info.width = s.width;
            info.height = s.height;
            info.stride = s.width * 4;
            t.sloganAddr = DIZDataUtils::sloganBitmap2YUV(info);
        }
        v.slogans.push_back(t);
    }
    v.reserves = a.reserves;
    const uint32_t w = uint32_t(numberOf(list, "jpeg_width")), h = uint32_t(numberOf(list, "jpeg_height"));
    void* photo = addressOf(uint64_t(numberOf(list, "origin_image")));
    void* final = nullptr;
    switch (a.finalBuffer) {
        case DizWatermarkApp::FinalBuffer::None: break;
        case DizWatermarkApp::FinalBuffer::Compose: final = composeFinal(photo, w, h, a.slogans); break;
        case DizWatermarkApp::FinalBuffer::Forged: final = reinterpret_cast<void*>(uintptr_t{0x2000}); break;
        // Half the requested size, rounded down to even: 4002 / 2 = 2001 becomes 2000. No slogan
        // is blended into it.
        case DizWatermarkApp::FinalBuffer::WrongSize: final = composeFinal(photo, w / 2 & ~1u, h / 2 & ~1u, {}); break;
        case DizWatermarkApp::FinalBuffer::WrongFormat:
            DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_RAW16, &final, 0x20003, "app_final", kFile, __LINE__);
            break;
    }
    // A null buffer leaves the key out altogether, so the reader never sees a "0" here.
    if (final != nullptr) v.reserves.push_back({"final_buffer", std::to_string(reinterpret_cast<uintptr_t>(final))});
    if (a.gainMap != DizWatermarkApp::GainMap::None) {
        void* map = makeGainMap(a, list);
        if (map != nullptr) v.reserves.push_back({"gain_map", std::to_string(reinterpret_cast<uintptr_t>(map))});
    }
    return v;
}

// Returns whether a block was really freed, which the caller adds up as 0 or 1. An address the
// trace does not know as a live native block, such as one freed before, is logged and left alone.
bool freeIfLive(void* p, int line) {
    if (p == nullptr) return false;
    if (!DIZMemTrace::isAllocated(p, DIZMemTrace::Kind::Native)) {
        HOST_LOGE("releaseSloganParam: %p is not a live block, left alone", p);
        return false;
    }
    DIZMemTrace::Native::free(p, kFile, line);
    return true;
}

}  // namespace

namespace DIZDataUtils {

// Returns without waiting for the delivery, but building the answer happens inside the call. The
// request pointer and the wait flag are not used; whatever build needs comes from the list.
std::future<slogan_info_v> getWaterMarkFromApp(android::AlgoProcessData* /*request*/, std::vector<std::string> list,
                                               bool /*wait*/) {
    App& a = app();
    Answer answer;
    bool scripted = false;
    {
        // The lock ends with this block because the mutex is not recursive and is taken again
        // further down.
        std::lock_guard<std::mutex> g(a.mutex);
        a.requests.push_back(list);
        if (!a.queue.empty()) {
            answer = a.queue.front();
            a.queue.pop_front();
            scripted = true;
        }
    }
    std::promise<slogan_info_v> promise;
    std::future<slogan_info_v> future = promise.get_future();
    // Without a scripted answer the future is ready at once and holds a block with no slogans.
    if (!scripted) {
        slogan_info_v empty;
        empty.slogans.clear();
        promise.set_value(std::move(empty));
        return future;
    }
    if (answer.delivery == DizWatermarkApp::Delivery::Never) {
        std::lock_guard<std::mutex> g(a.mutex);
        // The promise has to stay alive: destroying it would make the future ready with a
        // broken-promise error instead of leaving it waiting. reset ends that wait.
        a.pending.push_back(std::move(promise));
        return future;
    }
    // Built now, while the photo is the request's: the thread only delivers it.
    slogan_info_v block;
    // Other deliveries skip the build, so no blocks are allocated that nobody would receive.
    if (answer.delivery == DizWatermarkApp::Delivery::Answer) block = build(answer, list);
    const bool breakIt = answer.delivery == DizWatermarkApp::Delivery::BreakPromise;
    // The lambda owns the promise and the block, and is mutable because it moves out of both.
    std::thread t([p = std::move(promise), b = std::move(block), breakIt, delay = answer.delayMs]() mutable {
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (breakIt) {
            std::promise<slogan_info_v> gone(std::move(p));  // destroyed unfulfilled: a broken promise
            return;
        }
        p.set_value(std::move(b));
    });
    std::lock_guard<std::mutex> g(a.mutex);
    // Kept for joinAll, since a joinable thread must not be destroyed.
    a.threads.push_back(std::move(t));
    return future;
}

// Frees the converted layout and the bitmaps named in the pairs, then zeroes each address, so a
// second call with the same block frees nothing more. The reserves, with the final buffer and the
// gain map, are not touched.
void releaseSloganParam(slogan_info_v& block) {
    size_t freed = 0;
    for (slogan_info_t& s : block.slogans) {
        freed += freeIfLive(addressOf(s.sloganAddr), __LINE__);
        s.sloganAddr = 0;
        for (params_key_value_t& kv : s.KV) {
            if (kv.key != "waterwarkbmpobj" && kv.key != "watermark_elements") continue;
            // Text without a number parses to 0, which freeIfLive treats as null and does not
            // count.
            freed += freeIfLive(addressOf(std::strtoull(kv.value.c_str(), nullptr, 10)), __LINE__);
            kv.value = "0";
        }
    }
    // The lock covers the counters alone; the freeing above works on the caller's block and needs
    // no App state.
    std::lock_guard<std::mutex> g(app().mutex);
    ++app().releaseCalls;
    app().releasedBlocks += freed;
}

// Returns the address of a new block in the slogan layout, or 0 on refusal or failed allocation.
// The bitmap stays the caller's, and the new block is the receiver's to free.
uint64_t sloganBitmap2YUV(const buffer_info_t& bitmap) {
    const uint32_t w = bitmap.width, h = bitmap.height;
    // Widened before multiplying: a stride of 65536 with 65536 rows would wrap to 0 in 32 bits and
    // pass the size check.
    const uint64_t need = uint64_t{bitmap.stride} * h;
    // The order matters: the size is asked for only after the trace has confirmed that the address
    // is a live block.
    if (bitmap.data == nullptr || w == 0 || h == 0 || bitmap.stride < uint64_t{w} * 4 ||
        !DIZMemTrace::isAllocated(bitmap.data, DIZMemTrace::Kind::Native) ||
        DIZMemTrace::allocationSize(bitmap.data) < need) {
        HOST_LOGE("sloganBitmap2YUV: %p is not a live bitmap of %ux%u (stride %u), refused", bitmap.data, w, h,
                  bitmap.stride);
        return 0;
    }
    auto* out = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(size_t(w) * h * 2 + size_t(w) * (h / 2), kFile, __LINE__));
    if (out == nullptr) return 0;
    toSloganLayout(static_cast<const uint8_t*>(bitmap.data), w, h, bitmap.stride, out);
    return reinterpret_cast<uintptr_t>(out);
}

// Converts the top-left width x height part of an application bitmap into an NV21 buffer and a
// separate alpha block, both handed to the caller. Returns 0, or -1 with both outputs null.
int rgba2Nv21WithAlphaInfo(void*& nv21, void*& alpha, long bitmapId, RGBAFormat, bool, int width, int height,
                           std::string env) {
    nv21 = nullptr;
    alpha = nullptr;
    buffer_info_t info;
    // The signs are tested before the casts, as a negative size would turn into a huge unsigned
    // one.
    if (!getAppBitmap(bitmapId, info, std::move(env)) || info.data == nullptr || width <= 0 || height <= 0 ||
        uint32_t(width) > info.width || uint32_t(height) > info.height || info.stride < 4 * info.width) {
        HOST_LOGE("%s: bitmap %ld cannot give %dx%d", __func__, bitmapId, width, height);
        return -1;
    }
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    std::vector<uint8_t> layout(size_t(w) * h * 2 + size_t(w) * (h / 2));
    toSloganLayout(static_cast<const uint8_t*>(info.data), w, h, info.stride, layout.data());
    if (DIZMemTrace::HardwareBuff::allocate(w, h, DIZ_FMT_NV21, &nv21, 0x20003, "slogan_nv21", kFile, __LINE__) != 0)
        return -1;
    DizBufferPlanes view;
    if (camDizBufferLockPlanes(nv21, &view, 0x33, -1) != 0) {
        DIZMemTrace::HardwareBuff::release(nv21);
        nv21 = nullptr;
        return -1;
    }
    // Copied row by row because the buffer's stride may be larger than the width, while the layout
    // is packed.
    for (uint32_t r = 0; r < h; ++r)
        std::memcpy(static_cast<uint8_t*>(view.planes[0].data) + size_t(r) * view.planes[0].rowStride,
                    layout.data() + size_t(r) * w, w);
    for (uint32_t r = 0; r < h / 2; ++r)
        std::memcpy(static_cast<uint8_t*>(view.planes[1].data) + size_t(r) * view.planes[1].rowStride,
                    layout.data() + size_t(w) * h + size_t(r) * w, w);
    camDizBufferUnlock(nv21);
    auto* a = new uint8_t[size_t(w) * h];
    // Alpha lies behind w * h luma and w * (h / 2) chroma bytes in the layout.
    std::memcpy(a, layout.data() + size_t(w) * h + size_t(w) * (h / 2), size_t(w) * h);
    // The block comes from new[], so it is entered in the memory trace by hand with its size.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(a, size_t(w) * h, kFile, __LINE__));
    alpha = a;
    return 0;
}

}  // namespace DIZDataUtils

namespace DizWatermarkApp {

// Answers are used in the order they were pushed, one for each request.
void push(const Answer& answer) {
    std::lock_guard<std::mutex> g(app().mutex);
    app().queue.push_back(answer);
}

void reset() {
    App& a = app();
    // Joined before the lock is taken, as joinAll locks the same mutex itself.
    a.joinAll();
    std::vector<std::promise<slogan_info_v>> pending;
    {
        std::lock_guard<std::mutex> g(a.mutex);
        // The open promises are moved out and destroyed after the lock is released; futures still
        // waiting on them then get a broken-promise error.
        pending.swap(a.pending);
        a.queue.clear();
        a.requests.clear();
        a.releaseCalls = a.releasedBlocks = 0;
    }
}

// Hands out a copy made under the lock, so later requests do not change it.
std::vector<std::vector<std::string>> requests() {
    std::lock_guard<std::mutex> g(app().mutex);
    return app().requests;
}

size_t releaseCalls() {
    std::lock_guard<std::mutex> g(app().mutex);
    return app().releaseCalls;
}

size_t releasedBlocks() {
    std::lock_guard<std::mutex> g(app().mutex);
    return app().releasedBlocks;
}

// Returns the address of a new native block, or 0 when the size is empty or the allocation fails.
// A null rgba gives all zero bytes, which is transparent black; otherwise it must hold width *
// height * 4 bytes.
uint64_t createBitmap(uint32_t width, uint32_t height, const uint8_t* rgba) {
    const size_t bytes = size_t(width) * height * 4;
    if (bytes == 0) return 0;
    void* p = DIZMemTrace::Native::malloc(bytes, kFile, __LINE__);
    if (p == nullptr) return 0;
    if (rgba != nullptr)
        std::memcpy(p, rgba, bytes);
    else
        std::memset(p, 0, bytes);
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace DizWatermarkApp
