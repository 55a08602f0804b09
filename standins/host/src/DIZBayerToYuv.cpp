// Stand-in Bayer-to-YUV conversion: nearest-cell demosaic and BT.601 into NV21.
#include "DIZBayerToYuv.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "HostCoreLog.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace android {

namespace {

std::mutex gJournalMutex;
std::vector<std::string> gJournal;
std::atomic<bool> gFail{false};

uint8_t clamp8(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

struct Rgb {
    int r, g, b;
};

// Red and blue places (x, y) in a 2 x 2 cell.
struct CellOrder {
    uint32_t rx, ry, bx, by;
};

// The request's colour-filter arrangement (0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR); RGGB without one.
CellOrder cellOrderOf(AlgoProcessData* request) {
    static constexpr CellOrder kOrders[4] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}};
    camera_metadata_ro_entry_t e{};
    if (request == nullptr || request->staticMetadata == nullptr ||
        find_camera_metadata_ro_entry(request->staticMetadata, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &e) !=
            0 ||
        e.count < 1 || e.type != TYPE_BYTE || e.data.u8[0] > 3)
        return kOrders[0];
    return kOrders[e.data.u8[0]];
}

}  // namespace

namespace b2y {
std::vector<std::string> journal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    return gJournal;
}
void clearJournal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    gJournal.clear();
}
void setFail(bool fail) { gFail.store(fail); }
}  // namespace b2y

int b2yProcess(AlgoProcessData* request, DIZBufferInfo slot, void** out, void** /*second*/, int width,
               int height, int baseIndex, APSRECT* crop, bool /*flag*/) {
    {
        std::string line = "b2yProcess " + std::to_string(width) + "x" + std::to_string(height) + " base " +
                           std::to_string(baseIndex) + " crop ";
        line += crop == nullptr ? std::string("none")
                                : std::to_string(crop->left) + "," + std::to_string(crop->top) + "," +
                                      std::to_string(crop->width) + "," + std::to_string(crop->height);
        std::lock_guard<std::mutex> lock(gJournalMutex);
        gJournal.push_back(line);
    }
    if (out == nullptr) return -1;
    *out = nullptr;
    DizHostBufferLayout in;
    if (gFail.load() || !DizHostBuffers::layout(slot.imageBuffer, &in) || in.format != DIZ_FMT_RAW16 ||
        width <= 0 || height <= 0 || ((width | height) & 1) != 0 || in.width < 2 || in.height < 2) {
        HOST_LOGE("b2yProcess: refused (%dx%d from %p)", width, height, slot.imageBuffer);
        return -1;
    }
    uint32_t cl = 0, ct = 0, cw = in.width, ch = in.height;
    if (crop != nullptr) {
        cl = std::min(crop->left, in.width - 1);
        ct = std::min(crop->top, in.height - 1);
        cw = std::min(crop->width, in.width - cl);
        ch = std::min(crop->height, in.height - ct);
        if (cw == 0 || ch == 0) {
            HOST_LOGE("b2yProcess: empty crop");
            return -1;
        }
    }
    void* buffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                            DIZ_FMT_NV21, &buffer, 0x20003, "b2y output", __FILE__,
                                            __LINE__) != 0) {
        return -1;
    }
    const CellOrder o = cellOrderOf(request);
    auto cell = [&](int x, int y) {
        // Nearest source pixel, then its 2x2 cell in the request's colour order.
        uint32_t sx = cl + static_cast<uint32_t>(static_cast<uint64_t>(x) * cw / static_cast<uint32_t>(width));
        uint32_t sy = ct + static_cast<uint32_t>(static_cast<uint64_t>(y) * ch / static_cast<uint32_t>(height));
        sx = std::min(sx & ~1u, in.width - 2);
        sy = std::min(sy & ~1u, in.height - 2);
        const uint16_t* rows[2] = {
            reinterpret_cast<const uint16_t*>(DizHostBuffers::planeRow(slot.imageBuffer, 0, sy)) + sx,
            reinterpret_cast<const uint16_t*>(DizHostBuffers::planeRow(slot.imageBuffer, 0, sy + 1)) + sx};
        const int r = rows[o.ry][o.rx], b = rows[o.by][o.bx];
        const int g = rows[0][0] + rows[0][1] + rows[1][0] + rows[1][1] - r - b;
        return Rgb{r >> 2, g >> 3, b >> 2};
    };
    auto luma = [](const Rgb& c) { return clamp8((77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8); };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
        for (int x = 0; x < width; ++x) row[x] = luma(cell(x, y));
    }
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
        for (int x = 0; x < width / 2; ++x) {
            const Rgb c = cell(2 * x, 2 * y);
            row[2 * x] = clamp8(((128 * c.r - 107 * c.g - 21 * c.b + 128) >> 8) + 128);     // V
            row[2 * x + 1] = clamp8(((-43 * c.r - 85 * c.g + 128 * c.b + 128) >> 8) + 128);  // U
        }
    }
    *out = buffer;
    return 0;
}

}  // namespace android
