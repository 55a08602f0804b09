// Hybrid raw, staged version: the sharpening stage's process record, as the stand-in library
// received it, after a capture whose post stage made a crop-size frame smaller than the P010.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawRequest.h"
#include "HybridRawUnits.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

using namespace android;

int32_t wordAt(const std::string& bytes, size_t offset) {
    int32_t v = -1;
    if (bytes.size() >= offset + 4) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Frames 60 x 44 with padded rows; crop 40 x 30: the post stage's frame is 40 x 30, which the
// sharpening record takes (width, height), with one frame and pass word 1.
TEST(HybridRawV3Sharpening, TheRecordTakesTheSharpenedFramesSize) {
    gluetest::Fixture f;
    f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
    f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
    const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
        hybridRawRegisterItf(&s.request());
        const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        const DizHostLayoutConfig layout = DizHostBuffers::defaultLayout();
        DizHostLayoutConfig padded = layout;
        padded.strideAlign = 256;
        padded.scanlineAlign = 16;
        DizHostBuffers::setDefaultLayout(padded);
        {
            hrtest::Request r(4, 60, 44);
            r.trackMetadata();
            DIZParamsHolder& p = r.params();
            p.set<int>("crop_width", 40);
            p.set<int>("crop_height", 30);
            p.set<int>("ref_frame_index", 1);
            Quorvel host;
            r->pAlgoInterface = &host;
            hrtest::unit(r.get(), 76);
            std::string results;
            for (int type : {85, 64, 65, 83, 66, 84, 67}) results += std::to_string(hrtest::unit(r.get(), type));
            DizBufferDesc desc;
            camDizBufferDesc(r->dizInputBuff[0].imageBuffer, &desc);
            // The last record the library received is the sharpening's.
            std::string last;
            for (int n = 0;; ++n) {
                const std::string rec =
                    hrtest::readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.record" + std::to_string(n));
                if (rec.empty()) break;
                last = rec;
            }
            s.note("units " + results + " slot0 " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                   " record " + std::to_string(wordAt(last, 4)) + "x" + std::to_string(wordAt(last, 8)) + " frames " +
                   std::to_string(wordAt(last, 0)) + " pass " + std::to_string(wordAt(last, 12)));
            DIZMemTrace::Native::free(
                reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        }
        DizHostBuffers::setDefaultLayout(layout);
        hrtest::closeSession(s, buffers);
    });
    EXPECT_EQ(lines, std::vector<std::string>{"units 0000000 slot0 40x30 record 40x30 frames 1 pass 1"});
}

}  // namespace
