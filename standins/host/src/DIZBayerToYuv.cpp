// Stand-in Bayer-to-YUV conversion: nearest-cell demosaic and BT.601 into NV21 (or the
// 8-bit and 10-bit forms the raw pass asks for).
#include "DIZBayerToYuv.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
std::vector<std::vector<std::string>> gLiveNames;  // per call, the named hardware buffers then live
std::atomic<bool> gFail{false};
std::atomic<bool> gSucceedEmpty{false};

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
std::vector<std::vector<std::string>> liveBuffersAtCalls() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    return gLiveNames;
}
void clearJournal() {
    std::lock_guard<std::mutex> lock(gJournalMutex);
    gJournal.clear();
    gLiveNames.clear();
}
void setFail(bool fail) { gFail.store(fail); }
bool failing() { return gFail.load(); }
void setSucceedEmpty(bool empty) { gSucceedEmpty.store(empty); }
}  // namespace b2y

namespace b2y {

int convert(AlgoProcessData* request, void* raw, int width, int height, const APSRECT* crop, uint32_t format,
            const char* name, void** out) {
    if (out == nullptr) return -1;
    *out = nullptr;
    const bool tenBit = format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC;
    const bool uFirst = format != DIZ_FMT_NV21;
    DizHostBufferLayout in;
    if ((!tenBit && format != DIZ_FMT_NV21 && format != DIZ_FMT_YCBCR_420_888) || !DizHostBuffers::layout(raw, &in) ||
        in.format != DIZ_FMT_RAW16 || width <= 0 || height <= 0 || in.width < 2 || in.height < 2) {
        HOST_LOGE("b2yProcess: refused (%dx%d format 0x%x from %p)", width, height, format, raw);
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
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), format, &buffer,
                                            0x20003, name, __FILE__, __LINE__) != 0 ||
        buffer == nullptr) {
        return -1;
    }
    const CellOrder o = cellOrderOf(request);
    // Even source column of each output column's nearest cell; the rows are fetched once per
    // output row.
    std::vector<uint32_t> cellX(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const uint32_t sx = cl + static_cast<uint32_t>(static_cast<uint64_t>(x) * cw / static_cast<uint32_t>(width));
        cellX[static_cast<size_t>(x)] = std::min(sx & ~1u, in.width - 2);
    }
    struct CellRows {
        const uint16_t* rows[2];
    };
    auto cellRows = [&](int y) {
        uint32_t sy = ct + static_cast<uint32_t>(static_cast<uint64_t>(y) * ch / static_cast<uint32_t>(height));
        sy = std::min(sy & ~1u, in.height - 2);
        return CellRows{{reinterpret_cast<const uint16_t*>(DizHostBuffers::planeRow(raw, 0, sy)),
                         reinterpret_cast<const uint16_t*>(DizHostBuffers::planeRow(raw, 0, sy + 1))}};
    };
    // R, the mean of the greens and B of the nearest source pixel's 2x2 cell in the request's
    // colour order, 10-bit.
    auto cell = [&](const CellRows& src, int x) {
        const uint32_t sx = cellX[static_cast<size_t>(x)];
        const uint16_t* rows[2] = {src.rows[0] + sx, src.rows[1] + sx};
        const int r = rows[o.ry][o.rx], b = rows[o.by][o.bx];
        const int g = rows[0][0] + rows[0][1] + rows[1][0] + rows[1][1] - r - b;
        return tenBit ? Rgb{r, g >> 1, b} : Rgb{r >> 2, g >> 3, b >> 2};
    };
    // BT.601 full range at 8 or 10 bits.
    const int top = tenBit ? 1023 : 255, mid = tenBit ? 512 : 128;
    auto fit = [top](int v) { return std::min(top, std::max(0, v)); };
    auto put = [tenBit](uint8_t* row, int x, int v) {
        if (tenBit) {
            const uint16_t w = static_cast<uint16_t>(v << 6);
            std::memcpy(row + 2 * x, &w, 2);
        } else {
            row[x] = static_cast<uint8_t>(v);
        }
    };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
        const CellRows src = cellRows(y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = cell(src, x);
            put(row, x, fit((77 * c.r + 150 * c.g + 29 * c.b + 128) >> 8));
        }
    }
    for (int y = 0; y < (height + 1) / 2; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
        const CellRows src = cellRows(2 * y);
        for (int x = 0; x < (width + 1) / 2; ++x) {
            const Rgb c = cell(src, 2 * x);
            const int v = fit(((128 * c.r - 107 * c.g - 21 * c.b + 128) >> 8) + mid);
            const int u = fit(((-43 * c.r - 85 * c.g + 128 * c.b + 128) >> 8) + mid);
            put(row, 2 * x, uFirst ? u : v);
            put(row, 2 * x + 1, uFirst ? v : u);
        }
    }
    *out = buffer;
    return 0;
}

}  // namespace b2y

int b2yProcess(AlgoProcessData* request, DIZBufferInfo slot, void** out, void** /*second*/, int width,
               int height, int baseIndex, APSRECT* crop, bool /*flag*/) {
    {
        std::string line = "b2yProcess " + std::to_string(width) + "x" + std::to_string(height) + " base " +
                           std::to_string(baseIndex) + " crop ";
        line += crop == nullptr ? std::string("none")
                                : std::to_string(crop->left) + "," + std::to_string(crop->top) + "," +
                                      std::to_string(crop->width) + "," + std::to_string(crop->height);
        std::vector<std::string> live;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::HardwareBuff))
            if (!a.name.empty()) live.push_back(a.name);
        std::lock_guard<std::mutex> lock(gJournalMutex);
        gJournal.push_back(line);
        gLiveNames.push_back(std::move(live));
    }
    if (out == nullptr) return -1;
    *out = nullptr;
    if (gSucceedEmpty.load()) return 0;
    if (gFail.load() || ((width | height) & 1) != 0) {
        HOST_LOGE("b2yProcess: refused (%dx%d from %p)", width, height, slot.imageBuffer);
        return -1;
    }
    return b2y::convert(request, slot.imageBuffer, width, height, crop, DIZ_FMT_NV21, "b2y output", out);
}

}  // namespace android
