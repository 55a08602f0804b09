// Debug overlay of the stand-in host.
#include "DIZAlgoVisual.h"

#include <cstring>
#include <mutex>

#include "HostCoreLog.h"

namespace android {

namespace {

struct Overlay {
    std::mutex lock;
    std::vector<params_key_value_t> list;
};

Overlay& overlay() {
    static Overlay o;
    return o;
}

constexpr int kMaxFaces = 4;
constexpr int kPoints = 137;
constexpr size_t kFaceCountAt = 4;
constexpr size_t kBlocksAt = 48;
constexpr size_t kBlockBytes = 3 * kPoints * 4;

int32_t wordAt(const uint8_t* record, size_t offset) {
    int32_t v;
    std::memcpy(&v, record + offset, 4);
    return v;
}

}  // namespace

void DIZAlgoVisual::fillExtensionVector(std::vector<params_key_value_t>& list) {
    Overlay& o = overlay();
    std::lock_guard<std::mutex> g(o.lock);
    o.list = list;
}

std::vector<params_key_value_t> DIZAlgoVisual::extensionVector() {
    Overlay& o = overlay();
    std::lock_guard<std::mutex> g(o.lock);
    return o.list;
}

void DIZAlgoVisual::clearExtensionVector() {
    Overlay& o = overlay();
    std::lock_guard<std::mutex> g(o.lock);
    o.list.clear();
}

int drawFFDPoint(DizBufferPlanes& planes, const void* faceRecord) {
    DizBufferPlane& y = planes.planes[0];
    if (faceRecord == nullptr || y.data == nullptr || planes.width == 0 || planes.height == 0) {
        HOST_LOGE("drawFFDPoint: null record or luma plane");
        return -1;
    }
    const auto* rec = static_cast<const uint8_t*>(faceRecord);
    const bool wide = planes.format == 54 || planes.format == 0x7FA30C0A;
    int faces = wordAt(rec, kFaceCountAt);
    if (faces < 0) faces = 0;
    if (faces > kMaxFaces) faces = kMaxFaces;
    const int w = static_cast<int>(planes.width);
    const int h = static_cast<int>(planes.height);
    int drawn = 0;
    for (int f = 0; f < faces; ++f) {
        const size_t block = kBlocksAt + static_cast<size_t>(f) * kBlockBytes;
        for (int p = 0; p < kPoints; ++p) {
            const int px = wordAt(rec, block + static_cast<size_t>(p) * 4);
            const int py = wordAt(rec, block + (kPoints + static_cast<size_t>(p)) * 4);
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = px + dx;
                    const int yy = py + dy;
                    if (x < 0 || yy < 0 || x >= w || yy >= h) continue;
                    auto* row = static_cast<uint8_t*>(y.data) + static_cast<size_t>(yy) * y.rowStride;
                    if (wide) {
                        const uint16_t white = 0xFFC0;
                        std::memcpy(row + static_cast<size_t>(x) * 2, &white, 2);
                    } else {
                        row[x] = 255;
                    }
                }
            }
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace android
