// Hybrid raw, staged version: the post and sharpening stages after a capture whose post stage made
// a crop-size frame smaller than the P010: the sharpening's process record as the stand-in library
// received it, and the post pass's AI tele tag.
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
// sharpening record takes (width, height), with one frame and pass word 1. A non-zero AI tele tag
// of the post pass sets "aigc_flag" to 2.
TEST(HybridRawV3PostAndSharpening, SharpeningRecordTakesItsFramesSizeAndTheTeleTagSetsAigc) {
    struct Case {
        const char* control;
        const char* aigc;
    };
    for (const Case& c : {Case{"{}", "-"}, Case{R"({"ai_tele_algo_tag": 5})", "2"}}) {
        SCOPED_TRACE(c.control);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        f.controls = {{"libTZAlgoCamHybridRaw", c.control}};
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
                       " record " + std::to_string(wordAt(last, 4)) + "x" + std::to_string(wordAt(last, 8)) +
                       " frames " + std::to_string(wordAt(last, 0)) + " pass " + std::to_string(wordAt(last, 12)) +
                       " aigc " + hrtest::keyOr(p, "aigc_flag"));
                DIZMemTrace::Native::free(
                    reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
            DizHostBuffers::setDefaultLayout(layout);
            hrtest::closeSession(s, buffers);
        });
        EXPECT_EQ(lines, std::vector<std::string>{std::string("units 0000000 slot0 40x30 record 40x30 "
                                                              "frames 1 pass 1 aigc ") +
                                                  c.aigc});
    }
}

}  // namespace
