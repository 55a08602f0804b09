// Hybrid raw: the log lines of the gathering as the system writes them: the preview lux index's
// two texts and the first version's missing platform face block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

using namespace android;

namespace {

TEST(HybridRawLogLines, PreviewLuxIndexOfEitherTagInBothVersionsThatGatherIt) {
    struct Case {
        const char* tag;
        float value;
        const char* preview;  // the preview line
        const char* frame;    // the frame's own lux line
    };
    const Case cases[] = {
        {"com.tavro.rawhdr.isp.luxindex", 250.7f, "previewLuxIndex 250", "get LuxIndex: 250"},
        {"com.qti.chi.statsaec.AecLux", 99.6f, "previewLuxIndex: 100", "get LuxIndex: 100"},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        for (int version : {2, 3}) {
            SCOPED_TRACE(version);
            hrtest::sensorJson({});
            hrtest::Request r(1);
            r.vendor<float>(0, c.tag, {c.value});
            LogCapture log;
            if (version == 2) {
                hybridraw2::gSensorInfo = {};
                hybridraw2::gFaceBlock = {};
                HybridRawMetadata m{};
                getSensorName(r.get());
                ASSERT_EQ(hybridRawGetMetadataV2(r.get(), 0, &m), 0);
            } else {
                hybridraw3::staged() = hybridraw3::StagedCapture{};
                std::vector<uint8_t> record(53504);
                getSensorNameV3(r.get());
                ASSERT_EQ(hybridRawGetMetadataV3(r.get(), 0, reinterpret_cast<HybridRawMetadata*>(record.data())), 0);
            }
            // The current sensor names are process-wide: leave them as a fresh process has them.
            hybridraw::setCurrentSensorName("none", 4);
            {
                hybridraw::StagedSensorName staged;
                hybridraw::setCurrentSensorName("none", 4);
            }
            const std::vector<LogLine> all = log.take();
            EXPECT_EQ(linesAt(all, "INFO", c.preview), 1u);
            EXPECT_EQ(linesAt(all, "INFO", c.frame), 1u);
        }
    }
}

TEST(HybridRawLogLines, FirstVersionWithoutPlatformFacesSaysSo) {
    LogMasksOn masks;
    hrtest::sensorJson({});
    hrtest::Request r(1);
    hybridraw1::gSensorInfo = {};
    LogCapture log;
    ASSERT_EQ(hybridRawGetMetadata(r.get(), 0, 0), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
    EXPECT_EQ(hybridraw1::gSensorInfo.faceCount, 0);
}

}  // namespace
