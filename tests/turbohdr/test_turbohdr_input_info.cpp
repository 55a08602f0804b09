// Frames added to the SDK at the start of the process step: which frames, in which order, with
// which gains, DRC gain, overrides and input record, and the first failing add ending the walk.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <memory>
#include <regex>
#include <vector>

#include "LogCapture.h"
#include "LogMasks.h"
#include "TurboRequest.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "turbohdr/TurboHdrInputInfo.h"
#include "turbohdr/v1/VimoTurboHdrParams.h"

using android::TRImgInputInfo;
using android::TRMetaInfo;
using android::turbohdr::InputInfoSource;

namespace {

struct Added {
    int index, count;
    float ev, drc, sensor, shutter;
    int32_t format, width, lux;
    int32_t cameraState = 0, height = 0, pitch = 0, fd = 0;
    float total = 0;
};
std::vector<Added> gAdded;
int gFailAt = -1;

int fakeAdd(void*, void* meta, void* input) {
    const auto* m = static_cast<const TRMetaInfo*>(meta);
    const auto* in = static_cast<const TRImgInputInfo*>(input);
    gAdded.push_back({in->index, in->imgNum, in->ev, m->fAdrcGain, m->fSensorGain, m->fShutter, in->images[0].format,
                      in->images[0].width, m->i32LuxIndex, in->cameraState, in->images[0].height, in->images[0].pitch[0],
                      in->fd[0], m->fTotalGain});
    return static_cast<int>(gAdded.size()) - 1 == gFailAt ? 5 : 0;
}

// n frames of exposure time t_i ms (ISO 100, DRC gain 1, lux index 100 + i): products t_i.
std::unique_ptr<trtest::Request> burst(const std::vector<int64_t>& ms) {
    std::vector<std::vector<trtest::Entry>> per;
    for (int64_t t : ms)
        per.push_back({trtest::standard<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64, {t * 1000000}),
                       trtest::standard<int32_t>(ANDROID_SENSOR_SENSITIVITY, TYPE_INT32, {100}),
                       trtest::floats("com.qti.stats_control.drc_gain", {1.0f}),
                       trtest::floats("com.tavro.rawhdr.isp.luxindex", {100.0f + static_cast<float>(per.size())})});
    return std::make_unique<trtest::Request>(static_cast<int>(ms.size()), 8, 8, std::vector<trtest::Entry>{},
                                             std::vector<trtest::Entry>{}, per);
}

int fakeSet(void*, int, void*) { return 0; }

struct AddRun {
    int result;
    std::vector<Added> added;
    std::vector<LogLine> lines;
    // Lines whose whole message, after the logger's prefix, matches pattern.
    int matching(const std::string& pattern) const {
        const std::regex re(pattern);
        int n = 0;
        for (const LogLine& l : lines) {
            const size_t at = l.text.find("()  ");
            n += at != std::string::npos && std::regex_match(l.text.substr(at + 4), re) ? 1 : 0;
        }
        return n;
    }
};

AddRun addAll(trtest::Request& req, int generation, int32_t* ev, bool adrcForced = false, int failAt = -1,
             int refFrame = 0) {
    static int handle;
    InputInfoSource s;
    s.refFrame = refFrame;
    s.raw.generation = generation;
    s.raw.rawType = 3337;
    s.raw.evList = ev;
    int32_t metaEv[20] = {};
    s.raw.metaEv = metaEv;
    s.width = 8;
    s.height = 8;
    s.stride = 16;
    s.adrcForced = adrcForced;
    s.handle = &handle;
    s.add = fakeAdd;
    s.setParam = fakeSet;
    s.inputMode = 3;
    s.cameraState = 7;
    std::vector<DizBufferPlanes> buffers(req.get()->frameNum);
    static uint16_t pixels[64];
    for (auto& b : buffers) {
        // Room for any frame the record names; the fake SDK reads no pixel.
        b.width = 64;
        b.height = 64;
        b.planes[0].data = pixels;
        b.planes[0].rowStride = 128;
    }
    auto R = std::make_unique<TRMetaInfo>();
    TRImgInputInfo in{};
    gAdded.clear();
    gFailAt = failAt;
    LogMasksOn masks;
    LogCapture log;
    const int r = android::turbohdr::prepareInputInfo(s, req.get(), buffers, *R, in);
    return {r, gAdded, log.take()};
}

TEST(TurboInputInfo, DrcGainByExposureAndEv) {
    using android::turbohdr::frameDrcGain;
    EXPECT_FLOAT_EQ(frameDrcGain(0, 160, 40, 1.0f, false), 4.0f);
    EXPECT_FLOAT_EQ(frameDrcGain(0, 160, 80, 1.0f, false), 2.0f);
    EXPECT_FLOAT_EQ(frameDrcGain(0, 160, 80, 1.5f, false), 3.0f);   // the frame's own DRC gain
    EXPECT_FLOAT_EQ(frameDrcGain(0, 160, 128, 1.0f, false), 1.25f);  // 1.0 or more is kept
    EXPECT_FLOAT_EQ(frameDrcGain(-12, 160, 160, 1.0f, false), 1.0f);  // 0.25 raised
    EXPECT_FLOAT_EQ(frameDrcGain(6, 160, 160, 1.5f, false), 3.0f);
    EXPECT_FLOAT_EQ(frameDrcGain(-6, 160, 40, 1.0f, false), 2.0f);  // 2^-1 x 160 / 40
    EXPECT_FLOAT_EQ(frameDrcGain(0, 160, 40, 1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(frameDrcGain(0, 160, 0, 1.0f, false), 1.0f);  // no exposure: no division
    EXPECT_FLOAT_EQ(frameDrcGain(1000, 160, 1, 1.0f, false), 1.0f);  // overflow
}

TEST(TurboInputInfo, AddsTheFramesNotPreSentInOrder) {
    auto req = burst({40, 80, 160, 40, 40});
    req->params().setValue("is_preSendAlgo", "[1, 1, 0, 0, 0]");
    int32_t ev[20] = {0, 0, -12, 0, 0};
    const AddRun r = addAll(*req, 1, ev);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.added.size(), 3u);
    EXPECT_EQ(r.matching("prepareTurboHdrInputInfo start"), 1);
    EXPECT_EQ(r.matching("prepareTurboHdrInputInfo process_time [0-9]+ ms"), 1);
    EXPECT_EQ(r.matching("set inputmode: 3"), 3);  // before each frame added
    // The measurements kept for the first generation's later steps.
    const float products[5] = {40, 80, 160, 40, 40};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(android::gTurboHdrParam.fExposure[i], products[i]) << i;
        EXPECT_FLOAT_EQ(android::gTurboHdrParam.fAdrcGain[i], 1.0f) << i;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.matching("ARC_Turbo_HDR_AddOneInputInfo nRet = 0, cureIndex:" + std::to_string(i)), i >= 2 ? 1 : 0);
    EXPECT_EQ(r.matching("addTRImgInputInfo .*"), 0);  // the second generation's line
    EXPECT_EQ(r.matching("refframe info, .*"), 0);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.added[k].index, static_cast<int>(k) + 2);
        EXPECT_EQ(r.added[k].count, 5);
        EXPECT_EQ(r.added[k].width, 8);
        EXPECT_EQ(r.added[k].format, 3337);
        EXPECT_EQ(r.added[k].cameraState, 7);
        const int slot = static_cast<int>(k) + 2;
        EXPECT_EQ(r.added[k].fd, camDizBufferGetFd(req->get()->dizInputBuff[slot].imageBuffer)) << k;
    }
    EXPECT_FLOAT_EQ(r.added[0].drc, 1.0f);
    EXPECT_FLOAT_EQ(r.added[0].ev, -12.0f);
    EXPECT_FLOAT_EQ(r.added[1].drc, 4.0f);
    EXPECT_FLOAT_EQ(r.added[1].shutter, 40.0f);
    EXPECT_FLOAT_EQ(r.added[1].sensor, 1.0f);
    const AddRun forced = addAll(*req, 1, ev, true);
    for (const Added& a : forced.added) EXPECT_FLOAT_EQ(a.drc, 1.0f);
}

// The exposure product multiplies time, sensor gain and ISP gain: ms 10, 20, 40 at ISO 100, 400,
// 100 with ISP gains 2, 0.5, 1 give 20, 40, 40, so only frame 0 is raised (40 / 20).
TEST(TurboInputInfo, ExposureProductTakesTheIspGain) {
    const struct {
        int64_t ms;
        int32_t iso;
        float isp, drc;
    } frames[] = {{10, 100, 2.0f, 2.0f}, {20, 400, 0.5f, 1.0f}, {40, 100, 1.0f, 1.0f}};
    std::vector<std::vector<trtest::Entry>> per;
    for (const auto& f : frames)
        per.push_back({trtest::standard<int64_t>(ANDROID_SENSOR_EXPOSURE_TIME, TYPE_INT64, {f.ms * 1000000}),
                       trtest::standard<int32_t>(ANDROID_SENSOR_SENSITIVITY, TYPE_INT32, {f.iso}),
                       trtest::floats("com.tavro.rawhdr.isp.digital.gain", {f.isp}),
                       trtest::floats("com.qti.stats_control.drc_gain", {1.0f})});
    trtest::Request req(3, 8, 8, {}, {}, per);
    int32_t ev[20] = {};
    const AddRun r = addAll(req, 1, ev);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.added.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r.added[i].drc, frames[i].drc) << i;
}

TEST(TurboInputInfo, LimitsOverridesAndFailures) {
    auto big = burst(std::vector<int64_t>(24, 10));
    int32_t ev[20] = {};
    const AddRun all = addAll(*big, 2, ev);
    ASSERT_EQ(all.added.size(), 20u);
    EXPECT_EQ(all.added.back().index, 19);
    EXPECT_EQ(all.added.back().count, 24);
    // Every frame gets one frame's lux index, that frame held to the last of the twenty entries.
    const AddRun firstGeneration = addAll(*big, 1, ev);
    const AddRun pastReference = addAll(*big, 2, ev, false, -1, 22);
    ASSERT_EQ(firstGeneration.added.size(), 20u);
    ASSERT_EQ(pastReference.added.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(all.added[i].lux, 100) << i;
        EXPECT_EQ(firstGeneration.added[i].lux, 119) << i;
        EXPECT_EQ(pastReference.added[i].lux, 119) << i;
    }

    auto req = burst({40, 80, 160, 40, 40});
    const AddRun failing = addAll(*req, 2, ev, false, 2);
    EXPECT_EQ(failing.result, 5);
    EXPECT_EQ(failing.added.size(), 3u);
    EXPECT_EQ(failing.matching("ARC_Turbo_HDR_AddOneInputInfo fail, index = 2, nRet = 5 \n"), 1);
    EXPECT_EQ(failing.matching("ARC_Turbo_HDR_AddOneInputInfo nRet = 5, cureIndex:2"), 1);
    EXPECT_EQ(failing.matching("prepareTurboHdrInputInfo process_time .*"), 0);
    EXPECT_EQ(failing.matching("set inputmode: .*"), 0);  // the first generation's
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(failing.matching("addTRImgInputInfo index:" + std::to_string(i) + " i32RawType:3337 curIndex:" +
                                   std::to_string(i) + " imgNum:5 w:8, h:8, ev:0\\.000000"),
                  1)
            << i;

    req->params().setValue("decision_bracket_mode", "39");
    const AddRun bracket39 = addAll(*req, 2, ev);
    for (const Added& a : bracket39.added) EXPECT_EQ(a.drc, 0.0f);
    const AddRun bracket39First = addAll(*req, 1, ev);  // the first generation computes it still
    ASSERT_EQ(bracket39First.added.size(), 5u);
    EXPECT_FLOAT_EQ(bracket39First.added[0].drc, 4.0f);

    req->params().setValue("thdr_sensor_gain", "[2, 2, 2, 2, 2]");
    req->params().setValue("thdr_isp_gain", "[3, 3, 3, 3, 3]");
    req->params().setValue("thdr_adrc_gain", "[1.5, 1.5, 1.5, 1.5, 1.5]");
    req->params().setValue("thdr_total_gain", "[4, 4, 4, 4, 4]");
    req->params().setValue("thdr_shutter", "[9, 9, 9, 9, 9]");
    req->params().setValue("thdr_ev_list", "[0, -6, 6, 0, 0]");
    const AddRun over = addAll(*req, 2, ev);
    ASSERT_EQ(over.added.size(), 5u);
    // Each list in order, the entries past the five given zero.
    auto five = [](const std::string& v) { return v + "(\\.0+)?(," + v + "(\\.0+)?){4}(,0(\\.0+)?)*"; };
    for (const auto& [list, values] : std::vector<std::pair<std::string, std::string>>{
             {"fSensorGain", five("2")}, {"fISPGain", five("3")}, {"fAdrcGain", "1\\.50*(,1\\.50*){4}(,0(\\.0+)?)*"},
             {"fTotalGain", five("4")}, {"fShutter", five("9")}, {"i32EV", "0,-6,6,0,0(,0)*"}})
        EXPECT_EQ(over.matching("refframe info, " + list + ": " + values), 1) << list;
    EXPECT_EQ(over.matching("addTRImgInputInfo index:1 i32RawType:3337 curIndex:1 imgNum:5 w:8, h:8, ev:-6\\.000000"), 1);
    EXPECT_FLOAT_EQ(over.added[1].sensor, 2.0f);
    EXPECT_FLOAT_EQ(over.added[1].drc, 1.5f);
    EXPECT_FLOAT_EQ(over.added[1].shutter, 9.0f);
    EXPECT_FLOAT_EQ(over.added[1].ev, -6.0f);
    EXPECT_FLOAT_EQ(over.added[1].total, 4.0f);
    EXPECT_EQ(ev[2], 6);

    InputInfoSource none;
    int32_t evs[20] = {};
    none.raw.evList = evs;
    std::vector<DizBufferPlanes> buffers(5);
    auto R = std::make_unique<TRMetaInfo>();
    TRImgInputInfo in{};
    EXPECT_EQ(android::turbohdr::prepareInputInfo(none, req->get(), buffers, *R, in), -1) << "unlocked frames";
    static uint16_t px[4];
    for (auto& b : buffers) b.planes[0].data = px;
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(android::turbohdr::prepareInputInfo(none, req->get(), buffers, *R, in), -1) << "no SDK entry";
    AddRun bare{-1, {}, log.take()};
    EXPECT_EQ(bare.matching("ARC_Turbo_HDR_AddOneInputInfo fail, index = 0, nRet = -1 \n"), 1);
}

// A resolution-enhance frame (frame type 6) of the second generation goes with its own buffer's
// size and pitch and the code plus 1036; the others with the snapshot's.
TEST(TurboInputInfo, AResolutionEnhanceFrameTakesItsOwnSize) {
    auto req = burst({40, 40, 40});
    android::AlgoProcessData* pd = req->get();
    DIZMemTrace::HardwareBuff::release(pd->dizInputBuff[1].imageBuffer);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(16, 12, DIZ_FMT_RAW16, &pd->dizInputBuff[1].imageBuffer, 0x20003), 0);
    pd->dizInputBuff[1].qbcMode = 6;
    DizBufferDesc desc;
    ASSERT_EQ(camDizBufferDesc(pd->dizInputBuff[1].imageBuffer, &desc), 0);
    int32_t ev[20] = {};
    for (int generation : {2, 1}) {
        SCOPED_TRACE(generation);
        const AddRun r = addAll(*req, generation, ev);
        ASSERT_EQ(r.added.size(), 3u);
        const bool own = generation == 2;
        EXPECT_EQ(r.added[1].format, own ? 3337 + 1036 : 3337);
        EXPECT_EQ(r.added[1].width, own ? 16 : 8);
        EXPECT_EQ(r.added[1].height, own ? 12 : 8);
        EXPECT_EQ(r.added[1].pitch, own ? static_cast<int32_t>(desc.rowStride) : 16);
        EXPECT_EQ(r.added[0].format, 3337);
        EXPECT_EQ(r.added[0].pitch, 16);
    }
}

}  // namespace
