// The generation-2 node's motion samples as the library's parameter entry receives them: both
// cameras' Hall samples, the nearest gyro sample, the coefficient triple of the mode and the
// frames that lack tags or samples.
#include <system/camera_metadata.h>

#include "RtbV2Fixture.h"

namespace {

using android::APSRTBNodeV2;

constexpr const char* kV2GyroTag = "com.tavro.camera.gyro.value.gyrotoeis";
constexpr const char* kV2OisTag = "com.tavro.camera.ois.value.oistoeis";
constexpr const char* kV2Coeff = "coeff=-0.0868961,0.0868961,1544";

class RtbV2Ois : public RtbV2Test {
protected:
    APSRTBNodeV2* started() {
        APSRTBNodeV2* node = make();
        RtbFrame init(0);
        EXPECT_EQ(node->doInit(&init.data), 0);
        standin_journal_clear(kRtbV2Lib);
        messages();
        return node;
    }
    static std::string lastSet() {
        const auto lines = journalWith("setParameters");
        return lines.empty() ? std::string() : lines.back();
    }
};

TEST_F(RtbV2Ois, BothCamerasSamplesAndTheNearestGyroReachTheLibrary) {
    APSRTBNodeV2* node = started();
    RtbFrame frame(3);
    // Stamps 100, 200, 300 against a start of frame of 250: the tie goes to the later sample.
    frame.setTagBytes(0, kV2GyroTag, rtbGyroPayload(3, 250, {100, 200, 300}).data(), 2896);
    const auto master = rtbOisPayload({{100, 65535, 100}, {32769, 32768, 200}, {7, 8, 300}});
    frame.setTagBytes(0, kV2OisTag, master.data(), master.size());
    const auto slave = rtbOisPayload({{5, 6, 240}});
    frame.setTagBytes(1, kV2OisTag, slave.data(), slave.size());
    frame.setTag(0, "com.tavro.af.dac.value", std::vector<int32_t>{11, 22, 33});
    EXPECT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(lastSet(), std::string("setParameters dualOis=1 slave=1 gyro=2,4,6 master[n=3 ") + kV2Coeff +
                             " sof=250 first=100,-1@100 last=7,8@300] slave[n=1 " + kV2Coeff +
                             " sof=250 first=5,6@240 last=5,6@240]");
    EXPECT_EQ(node->m_afDac[2], 33);
    const auto lines = messages();
    for (const char* line : {"get gyro failed", "get OIS failed.", "get OIS slave failed.", "get af dac failed"})
        EXPECT_FALSE(has(lines, line)) << line;
    // The first sample of each camera; the master's last one with the count.
    EXPECT_TRUE(has(lines, "OIS []x: 100.000000, y: -1.000000, ts: 100   slave   5.000000  6.000000  240"));
    EXPECT_TRUE(has(lines, "ois data 7.000000 8.000000 3 300"));
    // Each camera's sample count: the master's bare, the slave's with the frame number.
    EXPECT_TRUE(has(lines, "activeNum: 3"));
    EXPECT_TRUE(has(lines, "frameNumber: 3, activeNum: 1"));
    for (const char* l : {"gyro [0] x: 0.000000, y: 0.000000, z: 0.000000, ts: 100",
                          "gyro [1] x: 1.000000, y: 2.000000, z: 3.000000, ts: 200",
                          "gyro [2] x: 2.000000, y: 4.000000, z: 6.000000, ts: 300"})
        EXPECT_TRUE(has(lines, l)) << l;
}

TEST_F(RtbV2Ois, MissingTagsAndSampleCountsLeaveTheirHalvesEmpty) {
    struct Case {
        const char* name;
        int32_t masterActive;  // -1: no master tag
        bool slaveTag;
        int32_t dualOis;
        const char* masterHalf;
        const char* slaveHalf;
        std::vector<const char*> logs;
        int32_t slaveSamples = 1;
    };
    const std::string coeff = kV2Coeff;
    const Case cases[] = {
        {"no tags", -1, false, 1, "n=0", "n=0", {"get gyro failed", "get OIS failed.", "get OIS slave failed.",
                                                     "get af dac failed"}},
        {"no master samples", 0, true, 1, "n=0", "n=1", {"m_ois_data.activeNum is 0"}},
        // The payload holds 100 samples; a larger count uses those.
        {"count over the payload", 150, true, 1, "n=100", "n=1", {}},
        {"dual OIS off", 2, true, 0, "n=2", "n=0", {"get OIS slave failed."}},
        {"dual OIS 2 is not on", 2, true, 2, "n=2", "n=0", {"get OIS slave failed."}},
        {"no slave samples", 2, true, 1, "n=2", "n=0", {"m_ois_data_slave.activeNum is 0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        APSRTBNodeV2* node = started();
        node->m_dualOis = c.dualOis;
        RtbFrame frame(4);
        if (c.masterActive >= 0) {
            std::vector<std::array<uint64_t, 3>> samples;
            for (int i = 0; i < std::min(c.masterActive, 100); ++i) samples.push_back({uint64_t(i), 1, uint64_t(10 * i)});
            auto payload = rtbOisPayload(samples);
            std::memcpy(payload.data(), &c.masterActive, 4);
            frame.setTagBytes(0, kV2OisTag, payload.data(), payload.size());
        }
        if (c.slaveTag) {
            const auto slave = c.slaveSamples == 0 ? rtbOisPayload({}) : rtbOisPayload({{5, 6, 240}});
            frame.setTagBytes(1, kV2OisTag, slave.data(), slave.size());
        }
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        const std::string set = lastSet();
        EXPECT_NE(set.find(std::string("master[") + c.masterHalf + " " + coeff), std::string::npos) << set;
        EXPECT_NE(set.find(std::string("slave[") + c.slaveHalf + " " + coeff), std::string::npos) << set;
        EXPECT_NE(set.find(std::string("slave=") + (std::string(c.slaveHalf) == "n=0" ? "0" : "1")), std::string::npos);
        EXPECT_EQ(set.rfind("setParameters dualOis=" + std::to_string(c.dualOis) + " ", 0), 0u) << set;
        const auto lines = messages();
        for (const char* line : c.logs) EXPECT_TRUE(has(lines, line)) << line;
        release();
        standin_journal_clear(kRtbV2Lib);
    }
    {
        // The slave's half of one frame is not left for the next; one input image has no slave.
        APSRTBNodeV2* node = started();
        RtbFrame both(4);
        const auto master = rtbOisPayload({{1, 1, 10}, {2, 2, 20}});
        both.setTagBytes(0, kV2OisTag, master.data(), master.size());
        const auto slave = rtbOisPayload({{5, 6, 240}});
        both.setTagBytes(1, kV2OisTag, slave.data(), slave.size());
        EXPECT_EQ(node->doProcess(&both.data), 0);
        ASSERT_NE(lastSet().find("slave[n=1 "), std::string::npos) << lastSet();
        RtbFrame masterOnly(5);
        masterOnly.setTagBytes(0, kV2OisTag, master.data(), master.size());
        EXPECT_EQ(node->doProcess(&masterOnly.data), 0);
        EXPECT_NE(lastSet().find("slave[n=0 "), std::string::npos) << lastSet();
        RtbFrame single(6);
        single.data.inputImages.resize(1);
        single.data.inputImages[0].role = 2;
        single.setTagBytes(0, kV2OisTag, master.data(), master.size());
        node->doProcess(&single.data);
        EXPECT_NE(lastSet().find("slave[n=0 "), std::string::npos) << lastSet();
        release();
        standin_journal_clear(kRtbV2Lib);
    }
    {
        // Each camera's coefficients come from its own key.
        DIZJsonParser::setJsonFloats("com.tavro.rear.bokeh.slave.ois", {1.0f, 2.0f, 3.0f});
        APSRTBNodeV2* node = started();
        RtbFrame frame(4);
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        const std::string set = lastSet();
        EXPECT_NE(set.find("master[n=0 " + coeff), std::string::npos) << set;
        EXPECT_NE(set.find("slave[n=0 coeff=1,2,3"), std::string::npos) << set;
        DIZJsonParser::removeJsonValue("com.tavro.rear.bokeh.slave.ois");
        release();
        standin_journal_clear(kRtbV2Lib);
    }
    // A frame without metadata on its first input hands nothing over.
    APSRTBNodeV2 bare;
    RtbFrame frame(5);
    frame.data.inputImages[0].metadata = nullptr;
    EXPECT_EQ(bare.setRtbOISParams(&frame.data), -1);
    EXPECT_TRUE(has(messages(), "metaAddr is null"));
    // Without the library instance the block is built and the failure logged.
    RtbFrame tagged(6);
    EXPECT_EQ(bare.setRtbOISParams(&tagged.data), 0);
    EXPECT_TRUE(has(messages(), "bokehSet OIS params failed, rc = -1"));
}

TEST_F(RtbV2Ois, CoefficientTripleOfTheMode) {
    struct Case {
        size_t values;  // tuning values i + 1 for i below this
        int mode;
        bool fallback6x;
        int triple;  // -1: the defaults
        const char* sensorTag = nullptr;  // a sensor-mode list of the first input (mode 1 at camera 0)
    };
    const Case cases[] = {
        {3, 32784, false, 0},    // too few for a mode triple
        {6, 32784, false, 1},    // 32784 needs only four values
        {6, 32816, false, 0},    // the 2x triple needs seven
        {9, 32816, false, 2},
        {9, 32817, false, 0},    // the 32817 triple needs ten
        {12, 32817, false, 3},
        {12, 32785, false, 0},
        {12, 32817, true, 1},    // the 6x fallback takes triple 1
        {3, 32785, true, -1},    // ... even when it is not tuned
        {30, 32817, false, 3},   // only 21 values are read
        {21, 32818, false, 0},   // triples 4 to 6 are not chosen
        {9, 32785, false, 2, "com.tavro.sensor.mode.list.result"},  // the sensor's 2x zoom
        {9, 32785, false, 0, "com.tavro.sensor.mode.list"},         // only the result list counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values << " values, mode " << c.mode << " fallback " << c.fallback6x << " "
                                        << (c.sensorTag != nullptr ? c.sensorTag : ""));
        std::vector<float> tuning;
        for (size_t i = 0; i < c.values; ++i) tuning.push_back(float(i + 1));
        DIZJsonParser::setJsonFloats("com.tavro.rear.bokeh.ois", tuning);
        APSRTBNodeV2 node;
        RtbFrame frame(1);
        frame.setParam("operation_mode", std::to_string(c.mode));
        if (c.fallback6x) frame.setParam("portrait_6x_fallback", "1");
        if (c.sensorTag != nullptr) frame.setTag(0, c.sensorTag, std::vector<int32_t>{1, 0});
        android::paral::ConfigHalCoeff got{};
        node.getRtbHalCoeffData(&frame.data, got, "com.tavro.rear.bokeh.ois");
        const float base = float(3 * c.triple + 1);
        if (c.triple < 0) {
            EXPECT_FLOAT_EQ(got.xcoeff, -0.0868961f);
            EXPECT_FLOAT_EQ(got.zcoeff, 1544.0f);
        } else {
            EXPECT_EQ(got.xcoeff, base);
            EXPECT_EQ(got.ycoeff, base + 1);
            EXPECT_EQ(got.zcoeff, base + 2);
        }
    }
}

}  // namespace
