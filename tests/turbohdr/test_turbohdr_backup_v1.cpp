// The first generation's backup of the base frame: a copy of the base frame's plane into a buffer
// of frame 0's size, row by row, as much as both hold. A failed run corrects the backup into
// slot 0, so slot 0 shows what the backup held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "TurboBurst.h"
#include "TurboTest.h"
#include "turbo_raw_merge.h"
#include "TurboHdrRecords.h"
#include "turbohdr/v1/VimoTurboHdr.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

using namespace trburst;

namespace {

// A sample of the base frame: distinct from the scene's frames, never clipped.
uint16_t baseSample(int x, int y) { return static_cast<uint16_t>(100 + 20 * x + 7 * y); }

// The values after "key=" in a journal line, comma-separated.
std::vector<double> values(const std::string& line, const std::string& key) {
    std::vector<double> v;
    const size_t p = line.find(" " + key + "=");
    if (p == std::string::npos) return v;
    const size_t s = p + key.size() + 2;
    std::stringstream ss(line.substr(s, line.find(' ', s) - s));
    for (std::string item; std::getline(ss, item, ',');) v.push_back(std::stod(item));
    return v;
}

// The stand-in's correction of a frame 0-sized backup whose first rows x columns hold the base
// frame's samples (zero elsewhere), with the record the correction received: its luma and chroma.
std::vector<uint16_t> corrected(int rows, int columns) {
    trstandin::Frame f;
    for (const std::string& l : trtest::journal(trtest::kSdk, "meta ")) {
        f.meta.i32RawType = static_cast<int32_t>(values(l, "raw").at(0));
        const std::vector<double> white = values(l, "white"), black = values(l, "black"), wb = values(l, "wb");
        for (size_t k = 0; k < 4; ++k) {
            f.meta.i32BrightLevel[k] = static_cast<int32_t>(white.at(k));
            f.meta.i32BlackLevel[k] = static_cast<int32_t>(black.at(k));
            f.meta.fWBGain[k] = static_cast<float>(wb.at(k));
        }
    }
    f.width = kW;
    f.height = kH;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) f.samples.push_back(y < rows && x < columns ? baseSample(x, y) : 0);
    trstandin::Merger m;
    m.add(f);
    std::vector<uint16_t> out(kW * kH * 3 / 2);
    trstandin::ImgInputInfo info{};
    info.imgNum = 1;
    info.images[0] = {trstandin::kFormatP010, kW, kH, 0, {out.data(), out.data() + kW * kH}, {2 * kW, 2 * kW}};
    m.write(static_cast<const trstandin::ColourParam*>(static_cast<const void*>(&android::gTurboHdrProcParam)), info);
    return out;
}

// Rows of slot 0's luma and chroma planes that differ from the reference.
int differingRows(void* slot0, const std::vector<uint16_t>& ref) {
    DizBufferPlanes p;
    if (camDizBufferLockPlanes(slot0, &p, 3, -1) != 0) return -1;
    int n = 0;
    for (int row = 0; row < kH * 3 / 2; ++row) {
        const int k = row < kH ? 0 : 1, y = row < kH ? row : row - kH;
        n += std::memcmp(static_cast<const uint8_t*>(p.planes[k].data) + static_cast<size_t>(y) * p.planes[k].rowStride,
                         &ref[static_cast<size_t>(row) * kW], kW * 2) != 0;
    }
    camDizBufferUnlock(slot0);
    return n;
}

}  // namespace

// The run stops before the SDK (the rear spotlight image cannot be allocated), so no frame
// reaches the SDK and CorrectImage gets the backup of base frame 1, whose size differs.
TEST(TurboHdrRunV1, BackupOfTheBaseFrame) {
    using namespace android;
    struct Case {
        const char* what;
        int width, height;  // base frame 1; frame 0 is kW x kH
        const char* rows;   // slot 0 against the correction of a backup holding these rows and columns
    };
    const std::vector<Case> cases = {
        {"base frame of frame 0's size: all of it", kW, kH, "12x16"},
        {"smaller base frame: its rows, the rest of the backup zero", kW / 2, kH / 2, "6x8"},
        {"larger base frame: what the backup holds", kW + 8, kH + 4, "12x16"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        f.json = {{"com.tavro.diz.spotlight.enable", "[1]"}};
        const Case k = c;
        rows.push_back({c.what, f, [k](Session& s) {
            setPlatform(2);
            tuning();
            auto r = burst({0, 0, -6, -12, 6, 0});
            AlgoProcessData* d = r->get();
            d->capMode = DIZ_CAPMODE_REAR_BOKEH;
            d->baseFrameIndex = 1;
            DIZMemTrace::HardwareBuff::release(d->dizInputBuff[1].imageBuffer, __FILE__, __LINE__);
            DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(k.width), static_cast<uint32_t>(k.height), 32,
                                                &d->dizInputBuff[1].imageBuffer, 0x20003, __FILE__, __LINE__);
            DizBufferPlanes p;
            camDizBufferLockPlanes(d->dizInputBuff[1].imageBuffer, &p, 3, -1);
            for (int y = 0; y < k.height; ++y) {
                auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(p.planes[0].data) + y * p.planes[0].rowStride);
                for (int x = 0; x < k.width; ++x) row[x] = baseSample(x, y);
            }
            camDizBufferUnlock(d->dizInputBuff[1].imageBuffer);
            void* own = d->dizInputBuff[0].imageBuffer;
            turboHdrRegisterV1(d);
            DIZMemTrace::failAllocationsNamed("spotlightImg");
            s.note("process " + std::to_string(turboHdrProcessV1(d)));
            DIZMemTrace::clearFaults();
            s.note(std::string("slot 0 ") + (d->dizInputBuff[0].imageBuffer == own ? "own" : "new") + ", fallback " +
                   std::to_string(s.loggedLine("SN_EXIT nRet != MOK")) + ", corrected " +
                   std::to_string(s.logged("SN_EXIT ARC_Turbo_HDR_CorrectImage nRet = 0")) + ", frames to the SDK " +
                   std::to_string(trtest::journal(trtest::kSdk, "input state=").size()));
            const int height = std::min(k.height, kH), width = std::min(k.width, kW);
            s.note("rows differing from the correction of " + std::to_string(height) + "x" + std::to_string(width) + " " +
                   std::to_string(differingRows(d->dizInputBuff[0].imageBuffer, corrected(height, width))));
            r.reset();
            turboHdrUnregisterV1(&s.request());
            s.note(std::to_string(outstandingBuffers()) + " buffers outstanding");
        }, {"process 0", "slot 0 new, fallback 1, corrected 1, frames to the SDK 0",
            std::string("rows differing from the correction of ") + c.rows + " 0", "0 buffers outstanding"}});
    }
    gluetest::runRows(rows);
}
