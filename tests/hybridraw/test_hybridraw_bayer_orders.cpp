// The stand-in library's fusion reads the burst in the record's Bayer order: one colour (red 800,
// greens 400, blue 100) laid out in each of the four orders, with the sensor's pattern index
// naming that order, gives the same frame in slot 0 after the IPE pass and the second pass, on
// both versions (the second reads the base frame's pattern type, the first its raw format). The
// whole chroma plane is checked: the second pass fills every chroma row.
#include <gtest/gtest.h>

#include <algorithm>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawPass.h"

namespace {

// "Y=<y> V=<v> U=<u>" when every pixel of the NV21 frame is the same, else "mixed".
std::string nv21Colour(void* buffer) {
    DizHostBufferLayout l;
    if (buffer == nullptr || !DizHostBuffers::layout(buffer, &l) || l.format != DIZ_FMT_NV21) return "not NV21";
    const uint8_t y0 = DizHostBuffers::planeRow(buffer, 0, 0)[0];
    const uint8_t v0 = DizHostBuffers::planeRow(buffer, 1, 0)[0], u0 = DizHostBuffers::planeRow(buffer, 1, 0)[1];
    for (uint32_t y = 0; y < l.height; ++y)
        for (uint32_t x = 0; x < l.width; ++x) {
            if (DizHostBuffers::planeRow(buffer, 0, y)[x] != y0) return "mixed luma";
            if (y < l.height / 2 && DizHostBuffers::planeRow(buffer, 1, y)[x] != ((x & 1) == 0 ? v0 : u0))
                return "mixed chroma at " + std::to_string(x) + "," + std::to_string(y);
        }
    return "Y=" + std::to_string(y0) + " V=" + std::to_string(v0) + " U=" + std::to_string(u0);
}

TEST(HybridRawBayerOrders, FusionFollowsTheRecordsPattern) {
    struct Order {
        const char* name;
        int patternIndex;  // "NIGHT_SCENE_SENSOR_BAYER_PATTERN": raw type 11, 12, 13 or 14
        int rx, ry, bx, by;
    };
    const Order orders[] = {{"RGGB", 0, 0, 0, 1, 1}, {"GBRG", 3, 0, 1, 1, 0}, {"GRBG", 2, 1, 0, 0, 1},
                            {"BGGR", 1, 1, 1, 0, 0}};
    // The stand-in's BT.601 rule in 10 bits, then the IPE pass's top eight bits.
    const int r = 800, g = 400, b = 100;
    auto c10 = [](int v) { return std::min(1023, std::max(0, v)); };
    const std::string want = "Y=" + std::to_string(c10((77 * r + 150 * g + 29 * b + 128) >> 8) >> 2) +
                             " V=" + std::to_string(c10(((128 * r - 107 * g - 21 * b + 128) >> 8) + 512) >> 2) +
                             " U=" + std::to_string(c10(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 512) >> 2);
    for (int version : {1, 2}) {
        for (const Order& o : orders) {
            SCOPED_TRACE(std::to_string(version) + " " + o.name);
            gluetest::Fixture f;
            f.json = {{"com.tavro.diz.hybridraw.support.version", std::to_string(version)}};
            const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
                android::hybridraw::setPassTimeoutMs(2000);
                DIZJsonParser::setJsonValue("NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[" + std::to_string(o.patternIndex) + "]",
                                            hrtest::kSensor);
                s.params().setValue("total_memory", "10000000001");
                android::hybridRawRegisterItf(&s.request());
                {
                    hrtest::Request req(4, 64, 48);
                    for (int i = 0; i < 4; ++i)
                        for (uint32_t y = 0; y < 48; ++y) {
                            auto* row = reinterpret_cast<uint16_t*>(
                                DizHostBuffers::planeRow(req->dizInputBuff[i].imageBuffer, 0, y));
                            for (int x = 0; x < 64; ++x) {
                                const int cx = x & 1, cy = static_cast<int>(y & 1);
                                row[x] = static_cast<uint16_t>(cx == o.rx && cy == o.ry   ? r
                                                               : cx == o.bx && cy == o.by ? b
                                                                                          : g);
                            }
                        }
                    req.trackMetadata();
                    req.params().set<int>("crop_width", 32);
                    req.params().set<int>("crop_height", 24);
                    android::Quorvel host;
                    req->pAlgoInterface = &host;
                    s.note("ret " + std::to_string(android::hybridRawProcessItf(req.get())));
                    s.note(nv21Colour(req->dizInputBuff[0].imageBuffer));
                }
                android::hybridRawUnregisterItf(&s.request());
            });
            EXPECT_EQ(lines, (std::vector<std::string>{"ret 0", want}));
        }
    }
}

}  // namespace
