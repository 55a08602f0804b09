// Hybrid raw: the log lines of the gathering and the staged filling as the system writes them:
// the preview lux index's two texts, the first version's missing platform face block, the staged
// shading map of a frame, the AEC face count, the sensor name and the black levels each once.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "HybridRawRequest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

using namespace android;

namespace {

// The lines at a level ("INFO", "ERROR", ...) whose message, after the standard prefix, is text.
size_t logLines(const std::vector<LogLine>& all, const char* level, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : all) {
        const size_t body = l.text.find("()  ");
        if (l.text.rfind(std::string("[") + level + "]", 0) == 0 && body != std::string::npos &&
            l.text.compare(body + 4, std::string::npos, text) == 0)
            ++n;
    }
    return n;
}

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
            const std::vector<LogLine> all = log.take();
            EXPECT_EQ(logLines(all, "INFO", c.preview), 1u);
            EXPECT_EQ(logLines(all, "INFO", c.frame), 1u);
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
    EXPECT_EQ(logLines(log.take(), "ERROR", "com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
    EXPECT_EQ(hybridraw1::gSensorInfo.faceCount, 0);
}

// The staged request bound to a pooled record with a process record and metadata blocks.
struct LogStaged {
    explicit LogStaged(int frames) : r(frames) {
        hybridraw3::staged() = hybridraw3::StagedCapture{};
        HybridRawRequestState& state = hybridraw3::stateOf(hybridraw3::bindRecord(r.get()));
        state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
        std::memset(state.params.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
        state.out = std::make_unique<HybridRawProcess_OutputParamsV3>();
        params = state.params.get();
        params->frameNum = frames;
        params->width = 64;
        params->height = 48;
        for (int i = 0; i < frames; ++i)
            params->metaDatas[i] = static_cast<HybridRawMetadata*>(DIZMemTrace::Native::calloc(1, 53504));
    }
    ~LogStaged() {
        if (HybridRawGlobalObject* record = hybridraw3::recordOf(r.get())) {
            hybridraw3::stateOf(record).clear();
            hybridraw3::pool().cache(record);
        }
        DIZMemTrace::Native::free(reinterpret_cast<void*>(
            static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
    }
    hrtest::Request r;
    HybridRawProcess_InputParamsV3* params = nullptr;
};

TEST(HybridRawLogLines, StagedFillingWritesEachLineOnce) {
    LogMasksOn masks;
    // Shading on without a map, dynamic black levels of a RAW12 sensor.
    hrtest::sensorJson({{"NIGHT_AI_PURERAW_ENABLE_LSC", "[1]"},
                        {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[6]"},
                        {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "[1]"}});
    LogStaged s(2);
    for (int f = 0; f < 2; ++f) s.r.standard<float>(f, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {16.0f, 16.0f, 16.0f, 16.0f});
    LogCapture log;
    ASSERT_EQ(hybridRawSetProcessParamV3(s.r.get()), 0);
    const std::vector<LogLine> all = log.take();
    EXPECT_EQ(logLines(all, "INFO", std::string("com.tavro.SensorName: ") + hrtest::kSensor), 1u);
    EXPECT_EQ(logLines(all, "ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP is null index 0 "), 1u);
    EXPECT_EQ(logLines(all, "ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP is null index 1 "), 1u);
    EXPECT_EQ(logLines(all, "ERROR", "faceNum is null"), 2u);
    EXPECT_EQ(logLines(all, "INFO", "DynamicOb blacklevel[0]: 16.000000"), 2u);
    EXPECT_EQ(logLines(all, "INFO", "RAW12 staticOb blacklevel[0]: 64.000000"), 2u);  // 16 x 4
    EXPECT_EQ(logLines(all, "INFO", "rawFormat[27], patternType:0"), 2u);
}

}  // namespace
