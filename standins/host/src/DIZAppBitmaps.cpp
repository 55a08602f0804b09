#include "DIZAppBitmaps.h"

#include <cstring>
#include <map>
#include <mutex>

#include "DIZDataUtils.h"

namespace {

struct Bitmap {
    uint32_t width = 0, height = 0, format = 0, stride = 0;
    std::vector<uint8_t> bytes;
};

struct Registry {
    std::mutex lock;
    std::map<long, Bitmap> bitmaps;
    std::vector<std::string> envs;
    long next = 1000;
    bool failCreate = false;
    int failGetIn = 0;  // look-ups until the failing one (0: none)
    uint32_t larger = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

constexpr uint32_t kRgba8888 = 1;  // the format word of an ARGB_8888 bitmap

}  // namespace

namespace DizAppBitmaps {

long add(uint32_t width, uint32_t height, uint32_t format, uint32_t stride, std::vector<uint8_t> bytes) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    const long id = r.next++;
    r.bitmaps[id] = Bitmap{width, height, format, stride, std::move(bytes)};
    return id;
}

std::vector<uint8_t> bytes(long id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.bitmaps.find(id);
    return it != r.bitmaps.end() ? it->second.bytes : std::vector<uint8_t>{};
}

bool exists(long id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.bitmaps.count(id) != 0;
}

std::vector<std::string> envs() {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.envs;
}

void failCreate(bool on) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.failCreate = on;
}

void failNthGet(int n) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.failGetIn = n > 0 ? n : 0;
}

void createLarger(uint32_t extra) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.larger = extra;
}

void clear() {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.bitmaps.clear();
    r.envs.clear();
    r.failCreate = false;
    r.failGetIn = 0;
    r.larger = 0;
}

}  // namespace DizAppBitmaps

namespace DIZDataUtils {

bool getAppBitmap(long id, buffer_info_t& info, std::string env) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.envs.push_back(env);
    auto it = r.bitmaps.find(id);
    if (r.failGetIn > 0 && --r.failGetIn == 0) return false;
    if (it == r.bitmaps.end()) return false;
    info.data = it->second.bytes.data();
    info.format = it->second.format;
    info.width = it->second.width;
    info.height = it->second.height;
    info.stride = it->second.stride;
    return true;
}

long createAppBitmap(int width, int height, std::string env, std::string pixelFormat) {
    uint32_t extra = 0;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> hold(r.lock);
        r.envs.push_back(env);
        if (r.failCreate || width <= 0 || height <= 0 || pixelFormat != "ARGB_8888") return 0;
        extra = r.larger;
    }
    const uint32_t w = uint32_t(width) + extra, h = uint32_t(height) + extra, stride = w * 4;
    return DizAppBitmaps::add(w, h, kRgba8888, stride, std::vector<uint8_t>(size_t(stride) * size_t(h), 0));
}

int array2rgba(void* bytes, const buffer_info_t& info, std::string env) {
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.envs.push_back(env);
    for (auto& kv : r.bitmaps) {
        Bitmap& b = kv.second;
        if (b.bytes.data() != info.data) continue;
        if (bytes == nullptr || b.format != kRgba8888 || info.width != b.width || info.height != b.height ||
            b.stride < 4 * b.width)
            return -1;
        const auto* src = static_cast<const uint8_t*>(bytes);
        for (uint32_t y = 0; y < b.height; ++y)
            for (uint32_t x = 0; x < b.width; ++x) {
                uint8_t* px = b.bytes.data() + size_t(y) * b.stride + size_t(x) * 4;
                const uint8_t v = src[size_t(y) * b.width + x];
                px[0] = px[1] = px[2] = v;
                px[3] = 255;
            }
        return 0;
    }
    return -1;
}

}  // namespace DIZDataUtils
