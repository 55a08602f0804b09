// The second version's second pass alone on frame 0 (an NV21 gradient of 64 x 48, as the IPE pass
// leaves it) into the 32 x 24 crop: the output is the nearest resample of the first pass's motion
// crop region, not of the whole frame; an instance that cannot be loaded or initialised keeps
// frame 0 and answers its status.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "HybridRawSlots.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "standin_rt.h"

namespace {

constexpr int kW = 64, kH = 48, kOutW = 32, kOutH = 24;

uint8_t lumaAt(int x, int y) { return static_cast<uint8_t>(3 * x + 7 * y); }
uint8_t chromaAt(int x, int y) { return static_cast<uint8_t>(128 + x + 5 * y); }

// The expected NV21 bytes: the region (left, top, width, height, even) resampled, chroma pairs
// keeping their order.
std::vector<uint8_t> expectedFrame(int l, int t, int w, int h) {
    std::vector<uint8_t> out;
    for (int y = 0; y < kOutH; ++y)
        for (int x = 0; x < kOutW; ++x) out.push_back(lumaAt(l + x * w / kOutW, t + y * h / kOutH));
    for (int y = 0; y < kOutH / 2; ++y)
        for (int x = 0; x < kOutW; ++x)
            out.push_back(chromaAt(l + (((x * w / kOutW) & ~1) | (x & 1)), t / 2 + y * (h / 2) / (kOutH / 2)));
    return out;
}

std::vector<uint8_t> frameBytes(void* b) {
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < kOutH; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(b, 0, y);
        out.insert(out.end(), row, row + kOutW);
    }
    for (uint32_t y = 0; y < kOutH / 2; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(b, 1, y);
        out.insert(out.end(), row, row + kOutW);
    }
    return out;
}

TEST(HybridRawSecondPassV2, ResamplesTheMotionCropRegionOrKeepsFrameZero) {
    struct Row {
        const char* what;
        int32_t motion[4];  // the first pass's motion crop (left, top, right, bottom)
        const char* control;  // the stand-in's control file just before the pass ("" none)
        int region[4];        // the region expected in the output (left, top, width, height)
        std::vector<std::string> expected;
        bool cropFromRecord = false;  // no "crop_width" or "crop_height": the record's size
    };
    // The call's own instance is uninitialised (its handle released) whenever it was initialised.
    // The library's input and output images carry their buffers' handles.
    const std::vector<std::string> resampled = {"ret 0", "releases 1", "slot0 new 32x24", "pixels match",
                                                "pass2 handles in=set out=set", "locks 0", "buffers 0",
                                                "lock errors 0", hrtest::kPlainCalls, "output unlock entries 1"};
    const std::vector<std::string> kept = {"ret 1", "releases 0", "slot0 kept", "locks 0", "buffers 0", "lock errors 0",
                                           hrtest::kPlainCalls};
    const Row rows[] = {
        {"inside the frame", {8, 4, 56, 40}, "", {8, 4, 48, 36}, resampled},
        {"odd corners made even", {9, 5, 57, 41}, "", {8, 4, 48, 36}, resampled},
        {"past the frame held to it", {-6, -2, 100, 90}, "", {0, 0, 64, 48}, resampled},
        {"none: the whole frame", {0, 0, 0, 0}, "", {0, 0, 64, 48}, resampled},
        {"right of the frame: the whole frame", {70, 4, 90, 40}, "", {0, 0, 64, 48}, resampled},
        {"crop size of the record", {8, 4, 56, 40}, "", {8, 4, 48, 36}, resampled, true},
        // The library's table refused for the call's own instance (the capture's instance was
        // bound at register): frame 0 stays as the IPE pass left it.
        {"instance not loaded", {8, 4, 56, 40}, "{\"status\": {\"getAlgoAPI\": -4}}", {},
         [&] {
             std::vector<std::string> v = kept;
             v.insert(v.begin() + 3, "1 x loadAlgoAPI failed: 1");
             return v;
         }()},
        {"instance not initialised", {8, 4, 56, 40}, "{\"fail_init_type\": 4}", {},
         [&] {
             std::vector<std::string> v = kept;
             v.insert(v.begin() + 3, "1 x initAlgo failed: 1");
             return v;
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            const size_t lockErrors = DizHostBuffers::errorCount();
            const hrtest::BufferCalls calls;
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
            {
                hrtest::Request r(0);
                r->frameNum = 1;
                void*& b = r->dizInputBuff[0].imageBuffer;
                DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_NV21, &b, 0, __FILE__, __LINE__);
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) DizHostBuffers::planeRow(b, 0, y)[x] = lumaAt(x, y);
                for (int y = 0; y < kH / 2; ++y)
                    for (int x = 0; x < kW; ++x) DizHostBuffers::planeRow(b, 1, y)[x] = chromaAt(x, y);
                void* frame0 = b;
                if (!row.cropFromRecord) {
                    r.params().set<int>("crop_width", kOutW);
                    r.params().set<int>("crop_height", kOutH);
                }
                // The record as a first pass leaves it (no per-frame records of earlier tests).
                android::hybridraw2::gProcessParams = {};
                if (row.cropFromRecord) {
                    android::hybridraw2::gProcessParams.width = kOutW;
                    android::hybridraw2::gProcessParams.height = kOutH;
                }
                std::memcpy(android::hybridraw2::gOutputCropRegion, row.motion, sizeof(row.motion));
                if (row.control[0] != '\0') {
                    const std::string path = s.root() + "/standin/libTZAlgoCamHybridRaw.json";
                    std::ofstream(path + ".tmp") << row.control;
                    std::rename((path + ".tmp").c_str(), path.c_str());
                    standin_control_reload("libTZAlgoCamHybridRaw");
                }
                const size_t released = s.standinCalls("libTZAlgoCamHybridRaw", "releaseHandle");
                s.note("ret " + std::to_string(android::hybridRawPostProcessV2(r.get())));
                s.note("releases " +
                       std::to_string(s.standinCalls("libTZAlgoCamHybridRaw", "releaseHandle") - released));
                void* out = r->dizInputBuff[0].imageBuffer;
                DizHostBufferLayout l{};
                DizHostBuffers::layout(out, &l);
                s.note(out == frame0 ? "slot0 kept"
                                     : "slot0 new " + std::to_string(l.width) + "x" + std::to_string(l.height));
                if (out != frame0) {
                    const std::vector<uint8_t> want =
                        expectedFrame(row.region[0], row.region[1], row.region[2], row.region[3]);
                    s.note(frameBytes(out) == want ? "pixels match" : "pixels differ");
                    for (const std::string& l : hrtest::journalLines({"pass2 handles"})) s.note(l);
                }
                for (const char* line : {"loadAlgoAPI failed: 1", "initAlgo failed: 1"})
                    if (const size_t n = s.logged(line, ANDROID_LOG_ERROR); n > 0)
                        s.note(std::to_string(n) + " x " + line);
                s.note("locks " + std::to_string(DizHostBuffers::lockCount(out)));
                // Frame 0 or its replacement: one buffer either way.
                s.note("buffers " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count -
                                                   before - 1));
                s.note("lock errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors));
                s.note(calls.text());
                // The output's unlock passes one empty attribute entry.
                if (out != frame0)
                    s.note("output unlock entries " + std::to_string(DizHostBuffers::lastUnlockAttributes(out)));
            }
            android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, row.expected);
    }
}

}  // namespace
