// The professional capture's RAW image on a burst whose frames differ from each other and across
// the frame: every sample equals the stand-in's merged mosaic of the crop, read at the crop
// corner and black level of the base frame's record the library was handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawFourFrames.h"
#include "hybridraw/HybridRawPass.h"

namespace {

using hrtest::at;
using hrtest::readFile;

// Frame i's sample at (x, y): a gradient both ways, each frame brighter than the one before.
uint16_t sample(int i, int x, int y) { return static_cast<uint16_t>(200 + 5 * x + 7 * y + 9 * i * (1 + (x & 3))); }

TEST(HybridRawProfessional, RawImageEqualsTheMergedMosaicOfTheCrop) {
    gluetest::Fixture f;
    f.controls = {{"libTZAlgoCamHybridRaw", "{\"dng_baseline_exposure\": 0.5}"}};
    const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
        auto r = hrtest::fourFramesV2(s);
        (*r)->capMode = static_cast<android::DIZCapMode>(33);
        r->trackMetadata();
        for (int i = 0; i < hrtest::kFrames; ++i)
            for (uint32_t y = 0; y < 48; ++y) {
                auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow((*r)->dizInputBuff[i].imageBuffer, 0, y));
                for (int x = 0; x < 64; ++x) row[x] = sample(i, x, static_cast<int>(y));
            }
        r->params().set<int>("crop_width", 32);
        r->params().set<int>("crop_height", 24);
        android::Quorvel host;
        (*r)->pAlgoInterface = &host;
        s.note("ret " + std::to_string(android::hybridRawProcessItf(r->get())));
        // The fusion is the library's first call; its base frame's record gives crop and black level.
        const std::string root = s.root() + "/standin/libTZAlgoCamHybridRaw.record0";
        const int base = at<int32_t>(readFile(root), 16);
        const std::string meta = readFile(root + ".meta" + std::to_string(base));
        const int x0 = std::max(0, at<int32_t>(meta, 284)) & ~1, y0 = std::max(0, at<int32_t>(meta, 288)) & ~1;
        const float black = at<float>(meta, 300);
        s.note("base " + std::to_string(base) + " corner " + std::to_string(x0) + "," + std::to_string(y0) + " black " +
               std::to_string(static_cast<int>(black)));
        android::RawImage* raw = (*r)->pOutputRawImage;
        if (raw == nullptr || raw->getAddr() == nullptr) {
            s.note("no raw");
        } else {
            s.note("kind " + std::to_string(raw->kind) + " " + std::to_string(raw->width) + "x" +
                   std::to_string(raw->height));
            const auto* p = static_cast<const uint8_t*>(raw->getAddr());
            int wrong = 0, distinct = 0;
            uint16_t last = 0;
            std::string first;
            for (int y = 0; y < raw->height; ++y)
                for (int x = 0; x < raw->width; ++x) {
                    int sum = 0;
                    for (int i = 0; i < hrtest::kFrames; ++i) sum += sample(i, std::min(63, x0 + x), std::min(47, y0 + y));
                    const int want = std::max(0, static_cast<int>(static_cast<float>(sum / hrtest::kFrames) - black));
                    uint16_t got;
                    std::memcpy(&got, p + static_cast<size_t>(y) * raw->stride + 2 * x, 2);
                    distinct += got != last ? 1 : 0;
                    last = got;
                    if (got != want && wrong++ == 0)
                        first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
                                " for " + std::to_string(want);
                }
            s.note("wrong samples " + std::to_string(wrong) + first);
            s.note(distinct > raw->width * raw->height / 2 ? "non-uniform" : "near uniform");
        }
        s.note("dng " + r->params().getValue("dng_baseline_exposure"));
        r.reset();
        android::hybridRawUnregisterItf(&s.request());
    });
    // The zoom record's snapshot crop puts the corner inside the frame; the dynamic black level
    // 64 in the RAW16 samples' scale.
    EXPECT_EQ(lines, (std::vector<std::string>{"ret 0", "base 1 corner 8,4 black 256", "kind 1 32x24",
                                               "wrong samples 0", "non-uniform", "dng 0.500000"}));
}

}  // namespace
