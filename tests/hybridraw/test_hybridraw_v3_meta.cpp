// Hybrid raw, staged version: the per-frame record's staged tail and the values that differ from
// the second version, faces and objects, shading and the local gain-to-LSC correction, the PNC
// copy, the crop steps and the process parameter step's codes and EV list.
#include <gtest/gtest.h>

#include <cutils/properties.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "HybridRawRequest.h"
#include "RowCases.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/DIZKeyValue.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3ParamKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

using namespace android;
using hrtest::Request;

namespace {

// A request bound to a pooled record with raw align's process record and metadata blocks.
struct Staged {
    // Builds the state that raw align would have left behind, without running raw align. The
    // staged capture and the sensor JSON are shared by the whole process, so both are put back to
    // empty first; otherwise values staged by an earlier test would decide the outcome of the
    // next. Only then is a record bound and given its blocks. A second Staged built while the
    // first is alive clears what the first one staged.
    explicit Staged(int frames = 1, uint32_t w = 64, uint32_t h = 48) : r(frames, w, h) {
        hybridraw3::staged() = hybridraw3::StagedCapture{};
        // Clears the tuning values for the new request. A test that wants its own JSON has to set
        // it after building its Staged object, since a list given earlier is lost here.
        hrtest::sensorJson({});
        HybridRawGlobalObject* record = hybridraw3::bindRecord(r.get());
        HybridRawRequestState& state = hybridraw3::stateOf(record);
        state.params = std::make_unique<HybridRawProcess_InputParamsV3>();
        std::memset(state.params.get(), 0, sizeof(HybridRawProcess_InputParamsV3));
        state.out = std::make_unique<HybridRawProcess_OutputParamsV3>();
        // A borrowed pointer: the block belongs to the record's state. It can be used until the
        // destructor clears that state, and no test may free it.
        params = state.params.get();
        // The per-frame steps hold their index against this count, so it has to match the number
        // of metadata blocks handed out below. With two frames, index 2 is refused.
        params->frameNum = frames;
        params->width = static_cast<int32_t>(w);
        params->height = static_cast<int32_t>(h);
        for (int i = 0; i < frames; ++i)
            params->metaDatas[i] = static_cast<HybridRawMetadata*>(DIZMemTrace::Native::calloc(1, 53504));
    }
    // The request's record back to the pool, as its destructor would with the host's holder.
    ~Staged() {
        // The lookup can come back empty, and then there is nothing to hand back. Otherwise the
        // state is cleared before the record goes to the pool: the pool keeps the record beyond
        // this request, and whatever stayed in its state would reach the next request bound to it.
        if (HybridRawGlobalObject* record = hybridraw3::recordOf(r.get())) {
            hybridraw3::stateOf(record).clear();
            hybridraw3::pool().cache(record);
        }
    }
    // Views the frame's metadata block as the staged record: the second version's fields sit in
    // head, the staged tail follows. It is a reference into the same memory as
    // params->metaDatas[i], so a test may read a field through either one, and a later gather of
    // that frame changes what the reference shows.
    HybridRawMetadataV3& meta(int i) { return *staged(params->metaDatas[i]); }
    // Runs the sensor name step ahead of the gathering of frame i. Only the gathering's code is
    // returned; the name step's own result is dropped, so a test about a missing name calls that
    // step itself.
    int gather(int i = 0) {
        getSensorNameV3(r.get());
        return hybridRawGetMetadataV3(r.get(), i, params->metaDatas[i]);
    }
    Request r;
    HybridRawProcess_InputParamsV3* params = nullptr;
};

// Builds a gyro blob: a 32-bit count at byte 0, the start of frame time 777 at byte 8 and 24-byte
// samples from byte 16. The count is written as given and does not limit the samples, so a count
// above or below the real number can be tried and a sample copied too many shows up as a non-zero
// timestamp.
std::vector<uint8_t> gyroBlob(uint32_t count) {
    std::vector<uint8_t> b(kGyroBlobBytes);
    std::memcpy(b.data(), &count, 4);
    const uint64_t sof = 777;
    std::memcpy(b.data() + 8, &sof, 8);
    // Sample i has x = i and timestamp 1000 + i, so a copied sample tells which one it was: the
    // last of 30 copied samples reads 29 and 1029.
    for (int i = 0; i < kHybridRawGyroBlobSamples; ++i) {
        HybridRawGyroSample s{float(i), 0.5f, -1.0f, {}, uint64_t(1000 + i)};
        std::memcpy(b.data() + 16 + 24 * i, &s, sizeof(s));
    }
    return b;
}

// Gathers two frames with opposite contents: frame 0 carries almost none of the optional tags,
// frame 1 carries them. Each expected line and value is then checked on one frame against the
// other, so a value leaking from frame to frame fails as well as a missing one.
TEST(HybridRawV3Gather, StagedTailAndTheValuesThatDifferFromTheSecondVersion) {
    Staged s(2);
    // Makes frame 1 the base frame, so that frame 0 can show what the base-only values look like
    // elsewhere.
    s.params->baseFrameIndex = 1;
    Request& r = s.r;
    // Both frames get the EV minus tag. Frame 0 ending with 0 therefore comes from the base frame
    // rule and not from a missing tag.
    for (int f = 0; f < 2; ++f) {
        r.vendor<float>(f, "com.qti.stats_control.hdr_EV_Minus", {-12.0f});
        r.standard<int32_t>(f, ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {-15});  // -2.5 stops
    }
    // The AEC faces of frame 1 let the EV zero and the portrait tags take effect. With EV zero 6
    // the factor is 2^(6/6) = 2, so the drc gain of 1.2 becomes 2.4. Without faces it would stay
    // 1.2.
    r.vendor<int32_t>(1, "com.qti.stats_control.aec_face_num", {2});
    r.vendor<float>(1, "com.qti.stats_control.hdr_EV_Zero", {6.0f});
    r.vendor<float>(1, "com.qti.stats_control.drc_gain", {1.2f});
    r.vendor<float>(1, "com.qti.stats_control.capture_portrait_face_ev", {3.0f});
    r.vendor<float>(1, "com.qti.stats_control.hdr_EV_Plus", {12.0f});
    // Entry i holds i, which makes the split visible: the first nine values go to the face matrix,
    // whose last entry is then 8, and the next nine to the sky matrix, which starts with 9.
    std::vector<float> ccm(18);
    for (int i = 0; i < 18; ++i) ccm[i] = float(i);
    r.vendor<float>(1, "com.tavro.custom.awb.local.ccm", ccm);
    const auto gyro = gyroBlob(45);
    r.bytes(1, "com.tavro.camera.gyro.base.startOfExposure", gyro.data(), gyro.size());
    // An all-zero blob is present but has a sample count of 0. It takes the path of a found tag
    // without copying samples.
    std::vector<uint8_t> ois(kOisBlobBytes);
    r.bytes(1, "com.tavro.camera.ois.value.oistoeis", ois.data(), ois.size());
    r.standard<int64_t>(1, ANDROID_SENSOR_TIMESTAMP, {123456789});
    r.vendor<int64_t>(1, "com.tavro.camera.touchDown.timestamp", {99});
    r.vendor<int64_t>(1, "com.tavro.capture.shdr.sof", {55});
    r.vendor<int32_t>(1, "com.qti.stats_control.hdr_detected", {1});
    r.vendor<int32_t>(1, "com.tavro.aec.flickermode", {3});
    r.vendor<int32_t>(1, "com.tavro.flickersensor.mag.max", {42});
    r.params().set<int>("hybridraw_ref_motion_type_model", 4);
    r.vendor<float>(1, "com.tavro.color.sensor.lux", {250.5f});
    r.vendor<float>(1, "com.qti.stats_control.capture_portrait_darkboost_ev", {6.0f});
    // The background switch is a tuning value of the sensor, not a request tag, and without it the
    // dark boost tag above would be ignored. The two gamma lists are as short as they can be while
    // still showing order and the zeros after them.
    hrtest::sensorJson({{"Hybrid_RAW_BG_FROM_AE_Enable", "[1]"},
                        {"TURBO_RAW_IPE_GAMMAX", "[100, 200]"},
                        {"TURBO_RAW_IPE_GAMMAY", "[5, 7]"}});
    r.vendor<int32_t>(1, "com.tavro.isPslCapture", {1});
    r.vendor<int32_t>(1, "com.qti.stats_control.motion_detected", {2});
    r.standard<float>(1, ANDROID_COLOR_CORRECTION_GAINS, {2.0f, 1.0f, 1.25f, 1.5f});
    r.vendor<float>(1, "com.tavro.aec.faceLumaRatio", {0.75f});
    r.vendor<float>(1, "com.tavro.rawhdr.isp.irratio", {1.5f});
    // These slot fields reach the log rather than the record's tail: the sensor mode line prints
    // the 2, the testgyro line prints the timestamp of the slot that is gathered.
    r->dizInputBuff[1].qbcMode = 2;
    r->dizInputBuff[0].timestamp = 5000;
    r->dizInputBuff[1].timestamp = 7000;

    std::vector<LogLine> logs[2];
    {
        // The log is captured anew for each frame inside the loop, so a count of one means once
        // for that frame and not once for the capture.
        LogMasksOn masks;
        for (int f = 0; f < 2; ++f) {
            LogCapture log;
            ASSERT_EQ(s.gather(f), 0);
            logs[f] = log.take();
        }
    }
    // Frame 0 holds none of the tail's tags and no AEC face.
    struct Line {
        const char* level;
        const char* text;
    };
    // Each line has to appear exactly once for frame 0 and not at all for frame 1. Lines that
    // print an index or a timestamp are covered by the same check, because frame 1 prints them
    // with other numbers. An empty level leaves the level open.
    for (const Line& l : {Line{"ERROR", "com.tavro.custom.awb.local.ccm is null so faceCCM and skyCCM is null"},
                          Line{"ERROR", "get estoc time failed"}, Line{"INFO", "get shutterTimestamp null"},
                          Line{"ERROR", "get ois.value.oistoeis failed"},
                          Line{"ERROR", "get com.tavro.capture.shdr.sof failed"},
                          Line{"ERROR", "testgyro index:0 image timestamp: 5000"},
                          Line{"INFO", "hdrEVMinu :index:0 gHybridRawProcParam.baseFrameIndex:1"},
                          Line{"INFO", "index: 0  com.tavro.isPslCapture is NULL"},
                          Line{"INFO", "com.qti.stats_control.hdr_detected is null"},
                          Line{"INFO", "get 'com.qti.stats_control.motion_detected' is null !"},
                          Line{"", "ANDROID_COLOR_CORRECTION_GAINS is null"}, Line{"", "faceNum is null"},
                          Line{"INFO", "gIsHR2Dol: 0 sensorMode:0"}, Line{"ERROR", "gIsHR2Dol:0 index:0, ev: 0"},
                          Line{"ERROR", "com.tavro.aec.flickermode is nullptr"},
                          Line{"ERROR", "com.tavro.flickersensor.mag.max is nullptr"}}) {
        EXPECT_EQ(linesAt(logs[0], l.level, l.text), 1u) << l.text;
        EXPECT_EQ(linesAt(logs[1], l.level, l.text), 0u) << l.text;
    }
    // Frame 0 has neither an EV plus nor an AEC face, so both ways of setting the dark boost gain
    // are closed and neither of their lines may show up.
    EXPECT_EQ(countMessages(logs[0], "INFO", [](const std::string& m) { return m.find("darkBoostGain") != std::string::npos; }),
              0u);
    // Frame 1: a portrait face EV of 3 (0.5 a stop), EV plus 12 (two stops less the half), then the
    // portrait dark boost of 6 (one stop) in its place.
    for (const Line& l : {Line{"INFO", "get capture portrait face ev: 0.500000"},
                          Line{"INFO", "get metaData->backgroundEVEnable: 1"},
                          Line{"INFO", "get HDR EV_Plus: 12.000000, darkBoostGain: 4.000000, backgroundFixAE: 1.500000"},
                          Line{"INFO", "portrait darkBoostGain: 2.000000"}, Line{"INFO", "estoc time: 123456789"},
                          Line{"INFO", "get shutterTimestamp: 99"},
                          Line{"INFO", "com.tavro.color.sensor.lux is : 250.500000"},
                          Line{"INFO", "com.tavro.capture.shdr.sof index 1 capture.shdr.sof 55"},
                          Line{"ERROR", "testgyro index:1 image timestamp: 7000"},
                          Line{"INFO", "hdrEVMinu :index:1 gHybridRawProcParam.baseFrameIndex:1"},
                          Line{"INFO", "metaData->hdrEVMinus: -12.000000"},
                          Line{"INFO", "index: 1  com.tavro.isPslCapture: 1"}, Line{"ERROR", "motion_detected: 2"},
                          Line{"ERROR", "index:1 hdrDetected: 1"}, Line{"INFO", "get faceNum: 2"},
                          Line{"INFO", "get HDR EV_Zero: 6.000000, zslEvZeroAdjRatio: 2.000000"},
                          Line{"INFO", "get aDrcGain: 2.400000"}, Line{"INFO", "get faceLumaRatio:0.750000 "},
                          Line{"INFO", "get irratio 1.500000"}, Line{"INFO", "gIsHR2Dol: 0 sensorMode:2"},
                          Line{"ERROR", "gIsHR2Dol:0 index:1, ev: 0"},
                          Line{"INFO", "com.tavro.aec.flickermode is : 3"}})
        EXPECT_EQ(linesAt(logs[1], l.level, l.text), 1u) << l.text;
    // Only the base frame reads its EV minus.
    EXPECT_EQ(countMessages(logs[0], "", [](const std::string& m) { return m.rfind("metaData->hdrEVMinus", 0) == 0; }),
              0u);
    // Neither frame has gains, an exposure time or a luma ratio of its own.
    for (const std::vector<LogLine>& frame : logs)
        for (const char* text : {"motionTypeForModel: 4", "ANDROID_SENSOR_SENSITIVITY and com.tavro.rawhdr.sensor.gain is null",
                                 "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST and com.tavro.rawhdr.isp.digital.gain is null",
                                 "ANDROID_SENSOR_EXPOSURE_TIME is null"})
            EXPECT_EQ(linesAt(frame, "", text), 1u) << text;
    // A missing face luma ratio or IR ratio is silent: these two tags have no null line, so the
    // test looks for the absence of any line about them.
    EXPECT_EQ(countMessages(logs[0], "", [](const std::string& m) {
                  return m.rfind("get faceLumaRatio", 0) == 0 || m.rfind("get irratio", 0) == 0;
              }),
              0u);
    // Both frames have an exposure compensation tag, unlike the other standard tags, so its null
    // line must not be there.
    EXPECT_EQ(linesAt(logs[0], "", "ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null"), 0u);
    // References into the two blocks, not copies. The values of frame 1 have to be checked before
    // that frame is gathered again further down, because the second gathering writes into the same
    // block.
    const HybridRawMetadataV3& a = s.meta(0);
    const HybridRawMetadataV3& b = s.meta(1);
    EXPECT_EQ(a.head.InputFrameIndex, 0);
    EXPECT_EQ(b.head.InputFrameIndex, 1);
    EXPECT_EQ(a.head.MetaEV, -15);
    EXPECT_EQ(a.hdrEVMinus, 0.0f);  // base frame only
    // The tag passes through adjustEvValue before it is stored, so the expected value goes the
    // same way instead of being written as -12.
    EXPECT_FLOAT_EQ(b.hdrEVMinus, adjustEvValue(-12.0f));
    // Absent tags: no face, drc unchanged, -1 markers.
    EXPECT_FLOAT_EQ(a.head.adrc_gain, 1.0f);
    // The blocks start as zeros, so a -1 here can only have been written by the gathering. It
    // tells a missing tag from a measured 0.
    EXPECT_EQ(a.colorSensorLux, -1.0f);
    EXPECT_EQ(a.motionType, -1);
    EXPECT_EQ(a.head.fBackgroundFixAE, 0.0f);
    // Two AEC faces: drc x 2^(EV zero / 6); the EV plus takes the portrait face EV off.
    const float zero = adjustEvValue(6.0f);
    // 1.2 x 2^(6 / 6) = 2.4, the figure the drc line above prints.
    EXPECT_FLOAT_EQ(b.head.adrc_gain, 1.2f * std::exp2(zero / 6.0f));
    const float plus = adjustEvValue(12.0f);
    // 12 / 6 less 3 / 6 gives two stops less half a stop, 1.5.
    EXPECT_FLOAT_EQ(b.head.fBackgroundFixAE, plus / 6.0f - adjustEvValue(3.0f) / 6.0f);
    // The portrait face EV has been used up by the EV plus and is set back to 0, so that it is not
    // counted twice. Without an EV plus it would stay at 0.5.
    EXPECT_EQ(b.portraitFaceEv, 0.0f);
    // The EV plus first gives 2^(12 / 6) = 4. The portrait dark boost of 6 comes afterwards and
    // replaces it with 2^(6 / 6) = 2; the two are not multiplied.
    EXPECT_FLOAT_EQ(b.head.darkBoostGain, 2.0f);
    EXPECT_EQ(b.faceCCM[8], 8.0f);
    EXPECT_EQ(b.skyCCM[0], 9.0f);
    // The blob claims 45 samples, the record holds 30. The count is cut to the record's size, and
    // sample 29 is then the last one copied.
    EXPECT_EQ(b.gyroActiveNum, 30);
    EXPECT_EQ(b.frame_sof, 777u);
    EXPECT_EQ(b.gyro[29].timestamp, 1029u);
    EXPECT_EQ(b.gyro[29].x, 29.0f);
    EXPECT_EQ(b.oisActiveNum, 0);
    EXPECT_EQ(b.ImageTimestamp, 123456789);
    EXPECT_EQ(b.oisDataSof, 55u);
    EXPECT_EQ(b.hdrDetected, 1);
    EXPECT_EQ(b.flickermode, 3);
    EXPECT_EQ(b.flickerMagMax, 42);
    EXPECT_EQ(s.params->shutterTimestamp, 99);
    EXPECT_EQ(s.params->motionTypeForModel, 4);
    // The colour gains are ordered red, two greens, blue, so the first and the last of the four
    // values are the ones stored here.
    EXPECT_EQ(b.head.redGain, 2.0f);
    EXPECT_EQ(b.head.blueGain, 1.5f);
    EXPECT_EQ(a.head.faceLightRatio, -1.0f);
    EXPECT_EQ(b.head.faceLightRatio, 0.75f);
    EXPECT_EQ(b.head.IRRatio, 1.5f);
    // A frame after the base frame has no EV minus either.
    s.params->baseFrameIndex = 0;
    ASSERT_EQ(s.gather(1), 0);
    // The block still held the EV minus of the first pass, when this frame was the base frame.
    // Reading 0 now shows that the gathering resets the field instead of leaving the old value.
    EXPECT_EQ(s.meta(1).hdrEVMinus, 0.0f);
    // Every gathered frame builds the IPE gamma tables.
    for (const std::vector<LogLine>& frame : logs)
        EXPECT_EQ(linesAt(frame, "ERROR", "TAG TURBO_RAW_IPE_GAMMAX is OK jsonCount: 2"), 1u);
    // Row 0 holds the X values and row 1 the Y values. The third entry of each is past the two
    // JSON values and has to be 0.
    const auto& gamma = hybridraw3::staged().ipeGamma;
    EXPECT_EQ((std::vector<uint16_t>{gamma[0][0], gamma[0][1], gamma[0][2], gamma[1][0], gamma[1][1], gamma[1][2]}),
              (std::vector<uint16_t>{100, 200, 0, 5, 7, 0}));
}

// The drc gain, portrait face EV, background fix and dark boost of one frame by its AEC face
// count (absent: no tag) and the EV tags present (NaN: absent).
// The gathering refuses a missing request or record and a frame without metadata, each with its
// line and before reading anything; the reference frame index it logs is held to the frames.
TEST(HybridRawV3Gather, RefusalsAndTheReferenceFrameLine) {
    Staged s(2);
    // A real record, so that each refused call below has exactly one thing wrong with it.
    HybridRawMetadata* record = s.params->metaDatas[0];
    LogMasksOn masks;
    {
        LogCapture log;
        EXPECT_EQ(hybridRawGetMetadataV3(nullptr, 0, record), -1);
        EXPECT_EQ(hybridRawGetMetadataV3(s.r.get(), 0, nullptr), -1);
        // Request and record are both valid here; it is the index that finds no metadata. That is
        // why this call ends in another line than the two before it.
        EXPECT_EQ(hybridRawGetMetadataV3(s.r.get(), 2, record), -1);  // two frames: no metadata for frame 2
        const std::vector<LogLine> all = log.take();
        char noRequest[128];
        char noRecord[128];
        // The expected text is formatted with %p in the test too, so the spelling of a null
        // pointer follows the C library in use.
        std::snprintf(noRequest, sizeof(noRequest), "pParam :%p is nullptr, or mataData:%p is nullptr!", nullptr,
                      static_cast<void*>(record));
        std::snprintf(noRecord, sizeof(noRecord), "pParam :%p is nullptr, or mataData:%p is nullptr!",
                      static_cast<void*>(s.r.get()), nullptr);
        // The list also fixes the order and the number of lines: one for each of the first two
        // calls, none for the third.
        EXPECT_EQ(bodiesAt(all, "ERROR", "pParam :"), (std::vector<std::string>{noRequest, noRecord}));
        char noMeta[64];
        std::snprintf(noMeta, sizeof(noMeta), "pMetadata:%p is nullptr!", nullptr);
        EXPECT_EQ(bodiesAt(all, "ERROR", "pMetadata:"), std::vector<std::string>{noMeta});
        // The testgyro line belongs to the gathering of a frame. None of it here means the
        // refusals came before the tags were looked at.
        EXPECT_EQ(bodiesAt(all, "", "testgyro").size(), 0u);
    }
    // Below 0: frame 0; at or past the frame count: the last frame. The gathering, its crop step and
    // its face step each log it.
    for (const std::pair<int, const char*>& row :
         {std::pair<int, const char*>{-1, "hybridraw ref frame index: 0"}, {1, "hybridraw ref frame index: 1"},
          {2, "hybridraw ref frame index: 1"}}) {
        SCOPED_TRACE(row.first);
        // With two frames -1 is raised to 0, 1 stays, and 2 is lowered to 1, the last frame. The
        // frame gathered is frame 0 in each row; only the logged reference index moves.
        s.r.params().set<int>("ref_frame_index", row.first);
        LogCapture log;
        ASSERT_EQ(s.gather(0), 0);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "hybridraw ref frame index"), std::vector<std::string>(3, row.second));
    }
}

// Runs one frame per row and checks the four derived values together with the lines they print.
// The rows are built so that neighbours differ in one input, which shows what each tag and switch
// contributes.
TEST(HybridRawV3Gather, ExposureExtrasFollowTheAecFaces) {
    // NaN stands for a tag that is not set. A number could not do that, since 0 is a real tag
    // value: the last row has a dark boost of 0 and expects a gain of 1. It must be tested with
    // isnan, because NaN does not equal itself.
    const float none = std::nanf("");
    struct Row {
        const char* what;
        int32_t faces;  // -1: no tag
        float drc, evZero, portrait, evPlus, darkBoost;
        bool backgroundEv;
        float wantDrc, wantPortrait, wantFixAE, wantBoost;
    };
    // The first two rows straddle the tolerance: 1.0000005 is 5e-7 away from 1 and stays, 1.000005
    // is 5e-6 away and is doubled to 2.00001. For a negative EV plus of -6 the result is not -1 -
    // 0.5: the portrait's half stop brings it nearer to zero, -0.5, while the gain is 2^(-1) =
    // 0.5. A negative portrait face EV counts as 0, a negative dark boost leaves the gain of the
    // EV plus alone.
    const Row rows[] = {
        {"drc within 1e-6 of 1", 2, 1.0000005f, 6, none, none, none, false, 1.0000005f, 0, 0, 1},
        {"drc just past 1e-6", 2, 1.000005f, 6, none, none, none, false, 2.00001f, 0, 0, 1},
        {"drc with faces", 2, 1.2f, 6, none, none, none, false, 2.4f, 0, 0, 1},
        {"drc without a face tag", -1, 1.2f, 6, none, none, none, false, 1.2f, 0, 0, 1},
        {"drc with no face", 0, 1.2f, 6, none, none, none, false, 1.2f, 0, 0, 1},
        {"portrait kept without EV plus", 1, none, none, 3, none, none, false, 1, 0.5f, 0, 1},
        {"negative portrait face EV", 1, none, none, -3, none, none, false, 1, 0, 0, 1},
        {"EV plus takes the portrait off", 1, none, none, 3, 12, none, false, 1, 0, 1.5f, 4},
        {"negative EV plus", 1, none, none, 3, -6, none, false, 1, 0, -0.5f, 0.5f},
        {"EV plus without a face", 0, none, none, 3, 12, none, false, 1, 0, 0, 4},
        {"portrait dark boost", 1, none, none, none, none, 6, true, 1, 0, 0, 2},
        {"negative dark boost keeps the gain", 1, none, none, none, 12, -6, true, 1, 0, 2, 4},
        {"dark boost without the background switch", 1, none, none, none, 12, 6, false, 1, 0, 2, 4},
        {"background switch without a dark boost tag", 1, none, none, none, 12, none, true, 1, 0, 2, 4},
        {"dark boost 0 sets the gain to 1", 1, none, none, none, 12, 0, true, 1, 0, 2, 1},
    };
    // Formats the values into one line and wraps it in a one-element list, so an expected line and
    // the empty list can stand on the two sides of the same conditional.
    const auto text = [](const char* format, auto... v) {
        char line[160];
        std::snprintf(line, sizeof(line), format, static_cast<double>(v)...);
        return std::vector<std::string>{line};
    };
    const std::vector<std::string> noLines;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Staged s(1);
        Request& r = s.r;
        // -1 leaves the tag out, while 0 sets a tag that reports no face. Both keep the drc gain
        // as it is, but only the missing tag gives the null line.
        if (row.faces >= 0) r.vendor<int32_t>(0, "com.qti.stats_control.aec_face_num", {row.faces});
        const std::pair<const char*, float> tags[] = {
            {"com.qti.stats_control.drc_gain", row.drc},
            {"com.qti.stats_control.hdr_EV_Zero", row.evZero},
            {"com.qti.stats_control.capture_portrait_face_ev", row.portrait},
            {"com.qti.stats_control.hdr_EV_Plus", row.evPlus},
            {"com.qti.stats_control.capture_portrait_darkboost_ev", row.darkBoost}};
        for (const auto& t : tags)
            if (!std::isnan(t.second)) r.vendor<float>(0, t.first, {t.second});
        // Set after the Staged object was built, because its constructor empties the sensor JSON.
        if (row.backgroundEv) hrtest::sensorJson({{"Hybrid_RAW_BG_FROM_AE_Enable", "[1]"}});
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(s.gather(0), 0);
        const std::vector<LogLine> all = log.take();
        const HybridRawMetadataV3& m = s.meta(0);
        EXPECT_FLOAT_EQ(m.head.adrc_gain, row.wantDrc);
        // The face count and the drc gain are logged as read; no drc tag, no drc line.
        EXPECT_EQ(bodiesAt(all, "INFO", "get faceNum"),
                  row.faces >= 0 ? std::vector<std::string>{"get faceNum: " + std::to_string(row.faces)}
                                 : std::vector<std::string>{});
        EXPECT_EQ(bodiesAt(all, "", "faceNum is null").size(), row.faces >= 0 ? 0u : 1u);
        // The line follows the EV zero tag alone. It appears with the factor 2 even in the rows
        // where no face, or a gain close to 1, keeps the factor from being used.
        EXPECT_EQ(bodiesAt(all, "INFO", "get HDR EV_Zero"),
                  std::isnan(row.evZero) ? std::vector<std::string>{}
                                         : std::vector<std::string>{"get HDR EV_Zero: 6.000000, zslEvZeroAdjRatio: 2.000000"});
        char drcLine[64];
        // The printed gain is the one stored in the record, after the EV zero factor: 2.4 for a
        // tag of 1.2 with faces.
        std::snprintf(drcLine, sizeof(drcLine), "get aDrcGain: %f", static_cast<double>(row.wantDrc));
        EXPECT_EQ(bodiesAt(all, "INFO", "get aDrcGain"),
                  std::isnan(row.drc) ? std::vector<std::string>{} : std::vector<std::string>{drcLine});
        EXPECT_FLOAT_EQ(m.portraitFaceEv, row.wantPortrait);
        EXPECT_FLOAT_EQ(m.head.fBackgroundFixAE, row.wantFixAE);
        EXPECT_FLOAT_EQ(m.head.darkBoostGain, row.wantBoost);
        // The EV plus line, or its null line; the portrait dark boost only with faces and the switch.
        const bool plus = !std::isnan(row.evPlus);
        // The line is written before the portrait dark boost has its turn. In the row with a dark
        // boost of 0 it still prints 2^(12 / 6) = 4, although the record ends with 1.
        EXPECT_EQ(bodiesAt(all, "INFO", "get HDR EV_Plus"),
                  plus ? text("get HDR EV_Plus: %f, darkBoostGain: %f, backgroundFixAE: %f", row.evPlus,
                              std::exp2(row.evPlus / 6.0f), row.wantFixAE)
                       : noLines);
        EXPECT_EQ(bodiesAt(all, "INFO", "get 'com.qti.stats_control.hdr_EV_Plus' is null !").size(), plus ? 0u : 1u);
        // Needs a face as well as the tag. A negative EV is printed as the 0 that is stored, not
        // as it was read.
        EXPECT_EQ(bodiesAt(all, "INFO", "get capture portrait face ev"),
                  row.faces >= 1 && !std::isnan(row.portrait)
                      ? text("get capture portrait face ev: %f", row.portrait >= 0 ? row.portrait / 6.0f : 0.0f)
                      : noLines);
        // The dark boost path has two gates, a face and the sensor's switch. With both open, the
        // switch line is printed whether or not the tag is there.
        const bool portraitBoost = row.faces >= 1 && row.backgroundEv;
        EXPECT_EQ(bodiesAt(all, "INFO", "get metaData->backgroundEVEnable"),
                  portraitBoost ? std::vector<std::string>{"get metaData->backgroundEVEnable: 1"} : noLines);
        EXPECT_EQ(bodiesAt(all, "INFO", "portrait darkBoostGain"),
                  portraitBoost && !std::isnan(row.darkBoost) ? text("portrait darkBoostGain: %f", row.wantBoost) : noLines);
        // The missing tag is only reported where the path was entered; a capture without faces or
        // without the switch does not mention it.
        EXPECT_EQ(bodiesAt(all, "INFO", "get 'com.qti.stats_control.capture_portrait_darkboost_ev' is null !").size(),
                  portraitBoost && std::isnan(row.darkBoost) ? 1u : 0u);
    }
}

// The 2-DOL choice of one frame: long (L: gains 2 x 1.5, 30 ms) or short (S: gains 4 x 1, 10 ms)
// exposure, its EV and drc gain (0.25 read; the L/S ratio is 90 / 40 = 2.25).
TEST(HybridRawV3Gather, TwoDolRecordsTakeTheLongOrTheShortExposure) {
    // The fields run long, middle, short: first the sensor gains, then the ISP gains, then the
    // times in nanoseconds. All values of one kind differ, so taking the wrong exposure is seen in
    // gain and shutter alike. Gain x gain x time is 2 x 1.5 x 30 = 90 for the long and 4 x 1 x 10
    // = 40 for the short exposure.
    const HybridRawDolExposureInfo dol{2.0f, 3.0f, 4.0f, 1.5f, 1.25f, 1.0f, 30000000, 20000000, 10000000};
    // The values double as row numbers of the gain table further down, so their order must match
    // that table.
    enum Take { kLong, kShort, kNone };
    // One frame of a capture, with the neighbours it is judged by. The frame ids and the EV pick
    // the case, the burst and motion switches hand the choice to the slot's own exposure type.
    struct Row {
        const char* what;
        int frames, index;
        std::vector<int64_t> ids;  // frame ids of the slots
        int ev;                    // the staged EV list's entry of the frame
        int32_t qbcMode, hdrType;
        std::vector<std::pair<const char*, const char*>> params;
        Take take;
        int32_t wantEv;
        float wantDrc;
    };
    // For EV 0 the next frame decides: the same id makes this the long frame of a pair, with its
    // gain divided by 2.25; otherwise it is short, takes -6 x log2(0.25) = 12 as its EV and has
    // its gain set to 1. For a negative EV the index decides, even for long and odd for short,
    // except that ais state 7 makes frame 0 short. In burst or motion captures type 0 is long and
    // 2 is short, the EV stays, and only the long frame's gain is scaled.
    const Row rows[] = {
        {"EV 0 paired with the next frame", 2, 0, {1, 1}, 0, -1, -1, {}, kLong, 0, 0.25f / 2.25f},
        {"EV 0 alone", 2, 0, {1, 2}, 0, -1, -1, {}, kShort, 12, 1.0f},
        // The slot after the last frame is not a frame, whatever its id.
        {"EV 0 last frame", 2, 1, {1, 0, 0}, 0, -1, -1, {}, kShort, 12, 1.0f},
        {"EV-- even frame", 3, 2, {1, 1, 2}, -6, -1, -1, {}, kLong, 0, 1.0f},
        {"EV-- odd frame", 3, 1, {1, 2, 3}, -6, -1, -1, {}, kShort, -6, 1.0f},
        {"EV-- frame 0 with ais 7", 2, 0, {1, 2}, -6, -1, -1, {{"ais_state", "7"}}, kShort, -6, 1.0f},
        {"EV-- frame 0 with ais 6", 2, 0, {1, 2}, -6, -1, -1, {{"ais_state", "6"}}, kLong, 0, 1.0f},
        {"EV above 0", 2, 0, {1, 1}, 6, -1, -1, {}, kNone, 6, 0.25f},
        {"sensor mode 6", 2, 0, {1, 1}, 0, 6, -1, {}, kNone, 0, 0.25f},
        {"burst: exposure 2", 2, 0, {1, 1}, 0, -1, 2, {{"burst_capture_type", "2"}}, kShort, 0, 0.25f},
        {"burst: exposure 0", 2, 0, {1, 2}, 3, -1, 0, {{"burst_capture_type", "2"}}, kLong, 3, 0.25f / 2.25f},
        {"motion: exposure 1", 2, 0, {1, 1}, 0, -1, 1, {{"motion_capture_enable", "1"}}, kNone, 0, 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Staged s(row.frames);
        Request& r = s.r;
        // A row may name one id more than it has frames. That writes the slot behind the last
        // frame, which must not be taken as a partner even when its id matches.
        for (size_t i = 0; i < row.ids.size(); ++i) r->dizInputBuff[i].frameId = row.ids[i];
        r->dizInputBuff[row.index].qbcMode = row.qbcMode;
        r->dizInputBuff[row.index].hdrType = row.hdrType;
        // The exposure block is set in every row, also in those that take nothing from it. Zeros
        // there mean the block was passed over.
        r.block(row.index, "com.tavro.DolExposureInfo", dol);
        r.vendor<float>(row.index, "com.qti.stats_control.drc_gain", {0.25f});
        for (const auto& kv : row.params) r.params().setValue(kv.first, kv.second);
        // The flag and the EV are staged by hand in place of the EV list rewriting. They have to
        // come after the Staged object, whose constructor resets both.
        hybridraw3::staged().isHR2Dol = 1;
        hybridraw3::staged().evList[row.index] = row.ev;
        ASSERT_EQ(s.gather(row.index), 0);
        const HybridRawMetadata& m = s.meta(row.index).head;
        // Row by row the sensor gain, the ISP gain and the shutter in milliseconds: 30000000 ns
        // become 30. The last row is zero because the frame has no other exposure tags to fall
        // back on.
        const float gains[3][3] = {{2.0f, 1.5f, 30.0f}, {4.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 0.0f}};
        EXPECT_FLOAT_EQ(m.sensorGain, gains[row.take][0]);
        EXPECT_FLOAT_EQ(m.ispGain, gains[row.take][1]);
        EXPECT_FLOAT_EQ(m.shutter, gains[row.take][2]);
        // ISO is the product of both gains in hundreds, truncated: 2 x 1.5 x 100 = 300 for the
        // long and 4 x 1 x 100 = 400 for the short exposure.
        EXPECT_FLOAT_EQ(m.ISO, std::trunc(gains[row.take][0] * gains[row.take][1] * 100.0f));
        EXPECT_EQ(m.EV, row.wantEv);
        EXPECT_FLOAT_EQ(m.adrc_gain, row.wantDrc);
    }
}

// The BPS gamma fallback: entries 0 to 255 from values 1 to 256, entry 256 = 2 x value 256 -
// value 255, at most 3178 in capture modes 7, 29, 33 and 34, else at most 4095.
TEST(HybridRawV3Gather, OfflineGammaLimitsItsLastEntryByCaptureMode) {
    // One capture mode with the last two of the 257 input values. The entry wanted is the
    // extrapolated one behind them.
    struct Row {
        int32_t mode;
        int32_t v255, v256;
        uint32_t want;
    };
    // 2 x 3000 - 1000 = 5000 is over both limits, so the mode decides between 4095 and 3178. 2 x
    // 1600 - 1000 = 2200 passes under the lower limit unchanged. 2 x 2500 - 1000 = 4000 stays in
    // mode 0, though the other limit would have cut it.
    const Row rows[] = {{0, 1000, 3000, 4095}, {7, 1000, 3000, 3178}, {29, 1000, 3000, 3178}, {33, 1000, 3000, 3178},
                        {34, 1000, 3000, 3178}, {29, 1000, 1600, 2200},  {0, 1000, 2500, 4000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.v256));
        Staged s(1);
        s.r->capMode = static_cast<DIZCapMode>(row.mode);
        std::vector<int32_t> gamma(257);
        // Value i is 10 x i, which makes the shift by one visible: entry 0 of the record reads 10,
        // so input value 0 has been left out.
        for (int i = 0; i < 257; ++i) gamma[i] = 10 * i;
        gamma[255] = row.v255;
        gamma[256] = row.v256;
        s.r.vendor<int32_t>(0, "org.quic.camera.GammaData.OfflineGammaOutput", gamma);
        ASSERT_EQ(s.gather(0), 0);
        const HybridRawMetadata& m = s.meta(0).head;
        EXPECT_EQ(m.bpsGamma[0], 10u);
        EXPECT_EQ(m.bpsGamma[254], uint32_t(row.v255));
        EXPECT_EQ(m.bpsGamma[255], uint32_t(row.v256));
        EXPECT_EQ(m.bpsGamma[256], row.want);
    }
}

// The gyro and OIS counts as the blobs give them, compared signed with the record's 30 and 100
// samples: below the bound the count itself (a negative one too, which copies no sample), else
// the bound; the samples up to the count are copied, none past it.
// The base frame of a portrait with the background EV on, without its EV minus, its dark boost
// or any BPS gamma.
TEST(HybridRawV3Gather, BaseFrameWithoutItsOptionalTagsSaysWhichAreMissing) {
    Staged s(1);
    s.params->baseFrameIndex = 0;
    // One face and the background switch open the dark boost path. Without them the missing dark
    // boost tag would go unreported, and its line could not be checked.
    s.r.vendor<int32_t>(0, "com.qti.stats_control.aec_face_num", {1});
    hrtest::sensorJson({{"Hybrid_RAW_BG_FROM_AE_Enable", "[1]"}});
    LogMasksOn masks;
    LogCapture log;
    ASSERT_EQ(s.gather(0), 0);
    const std::vector<LogLine> all = log.take();
    EXPECT_EQ(linesAt(all, "INFO", "metaData->hdrEVMinus is null"), 1u);
    EXPECT_EQ(linesAt(all, "INFO", "get 'com.qti.stats_control.capture_portrait_darkboost_ev' is null !"), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "get 'org.quic.camera.GammaData.OfflineGammaOutput' is null"), 1u);
    EXPECT_EQ(linesAt(all, "", "ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null"), 1u);
    // No motion type for the model in the request: -1.
    EXPECT_EQ(linesAt(all, "ERROR", "motionTypeForModel: -1"), 1u);
    // The process record started as zeros, so the -1 has been written by the gathering as its mark
    // for a parameter that is not there.
    EXPECT_EQ(s.params->motionTypeForModel, -1);
}

// The 2-DOL exposure lines of three frames: the block's exposures on each, then frame 0 the long
// frame of the pair it makes with frame 1, frame 1 a short frame (a drc gain of 0.25 is 12 EV),
// frame 2 an EV-- frame.
TEST(HybridRawV3Gather, TwoDolFramesLogTheirExposuresAndTheirCase) {
    Staged s(3);
    Request& r = s.r;
    // Frames 0 and 1 share an id, which makes frame 0 the long one of the pair. Frame 1 finds
    // another id behind it and becomes short. Frame 2 does not depend on an id, since its EV is
    // negative.
    const int64_t ids[3] = {1, 1, 2};
    const int evs[3] = {0, 0, -6};
    const HybridRawDolExposureInfo dol{2.0f, 3.0f, 4.0f, 1.5f, 1.25f, 1.0f, 30000000, 20000000, 10000000};
    for (int i = 0; i < 3; ++i) {
        r->dizInputBuff[i].frameId = ids[i];
        // Keeps the slots away from mode 6, in which a frame takes nothing from the exposure
        // block.
        r->dizInputBuff[i].qbcMode = -1;
        r.block(i, "com.tavro.DolExposureInfo", dol);
        r.vendor<float>(i, "com.qti.stats_control.drc_gain", {0.25f});
    }
    LogMasksOn masks;
    std::vector<std::string> cases;
    std::vector<std::string> exposures;
    for (int i = 0; i < 3; ++i) {
        // Both values are set in front of each call, so no frame relies on what the gathering
        // before it left staged.
        hybridraw3::staged().isHR2Dol = 1;
        hybridraw3::staged().evList[i] = evs[i];
        LogCapture log;
        ASSERT_EQ(s.gather(i), 0);
        const std::vector<LogLine> all = log.take();
        for (const std::string& m : bodiesAt(all, "INFO", "2dol case")) cases.push_back(m);
        for (const std::string& m : bodiesAt(all, "INFO", " DolExposureInfo")) exposures.push_back(m);
    }
    EXPECT_EQ(cases, (std::vector<std::string>{
                         "2dol case long frame",
                         "2dol case short frame, fAdrcGain 0.250000, EVValue 12.000000, rawInfo->i32EV[frameIndex] 12",
                         "2dol case psl ev-- frame"}));
    // The block is logged whole whichever exposure is chosen, so the three frames share this text
    // and differ only in the EV in front of it.
    const std::string tail = " sensorGain: 2.000000, middleSensorGain: 3.000000, shortSensorGain: 4.000000, ispGain: "
                             "1.500000, middleIspGain: 1.250000, shortIspGain: 1.000000, exposureTime: 30000000, "
                             "middleExposureTime: 20000000, shortExposureTime: 10000000";
    // Frame 1 prints EV 0 although it ends with 12: the line shows the list's entry before the
    // short frame's EV replaces it.
    EXPECT_EQ(exposures, (std::vector<std::string>{" DolExposureInfo EV 0" + tail, " DolExposureInfo EV 0" + tail,
                                                   " DolExposureInfo EV -6" + tail}));
}

// The gyro and the OIS case of the same position go into one frame, so a count that spills over
// from one blob to the other would be noticed too. The blobs are full whatever their count says,
// which leaves the count alone responsible for how much is copied.
TEST(HybridRawV3Gather, GyroAndOisCountsComparedSignedWithTheirBounds) {
    struct Case {
        uint32_t blobCount;
        int32_t activeNum;
    };
    // 0xFFFFFFFF is the row that tells the comparisons apart. Read as signed it is -1, which is
    // below the bound and stays -1; an unsigned comparison would make it 30. 30 and 31 sit on the
    // bound and just past it.
    const Case gyroCases[] = {{0xFFFFFFFFu, -1}, {0, 0}, {29, 29}, {30, 30}, {31, 30}};
    const Case oisCases[] = {{0xFFFFFFFFu, -1}, {0, 0}, {99, 99}, {100, 100}, {101, 100}};
    // One index serves both lists, so they must have the same length.
    for (size_t k = 0; k < std::size(gyroCases); ++k) {
        const Case& g = gyroCases[k];
        const Case& o = oisCases[k];
        SCOPED_TRACE(testing::Message() << "gyro " << g.blobCount << ", ois " << o.blobCount);
        Staged s(1, 60, 44);
        const auto gyro = gyroBlob(g.blobCount);
        s.r.bytes(0, "com.tavro.camera.gyro.base.startOfExposure", gyro.data(), gyro.size());
        // The layout is a 32-bit count at byte 0 and 16-byte samples from byte 8.
        std::vector<uint8_t> ois(kOisBlobBytes);
        std::memcpy(ois.data(), &o.blobCount, 4);
        for (int i = 0; i < kHybridRawOisSamples; ++i) {
            // Both coordinates start away from 0, so a copied sample 0 cannot be mistaken for an
            // untouched one.
            const HybridRawOisSample sample{i + 1, -(i + 1), uint64_t(2000 + i)};
            std::memcpy(ois.data() + 8 + 16 * i, &sample, sizeof(sample));
        }
        s.r.bytes(0, "com.tavro.camera.ois.value.oistoeis", ois.data(), ois.size());
        std::vector<LogLine> lines;
        {
            LogMasksOn masks;
            LogCapture log;
            ASSERT_EQ(s.gather(0), 0);
            lines = log.take();
        }
        // The blob's count as it comes, where it is within the bound.
        if (g.activeNum == static_cast<int32_t>(g.blobCount))
            EXPECT_EQ(linesAt(lines, "INFO", "activeNum: " + std::to_string(g.activeNum) + ", frame_sof: 777"), 1u);
        const HybridRawMetadataV3& m = s.meta(0);
        EXPECT_EQ(m.gyroActiveNum, g.activeNum);
        EXPECT_EQ(m.frame_sof, 777u);
        // The whole array is walked and not just the copied part: samples at or past the count
        // have to be 0 still. For a count of -1 the condition holds for no index, so the whole
        // array must be zero.
        for (int i = 0; i < kHybridRawGyroSamples; ++i)
            EXPECT_EQ(m.gyro[i].timestamp, i < g.activeNum ? uint64_t(1000 + i) : 0u) << "gyro sample " << i;
        EXPECT_EQ(m.oisActiveNum, o.activeNum);
        for (int i = 0; i < kHybridRawOisSamples; ++i) {
            EXPECT_EQ(m.ois[i].timestamp, i < o.activeNum ? uint64_t(2000 + i) : 0u) << "ois sample " << i;
            EXPECT_EQ(m.ois[i].y, i < o.activeNum ? -(i + 1) : 0) << "ois sample " << i;
        }
    }
}

// Face and object data can come from two blocks. The multi-object block is tried first and sorted
// into faces and other objects; the HAL face block takes over when it is missing. The last parts
// call the two filling functions on their own with indexes they have to refuse.
TEST(HybridRawV3Gather, ObjectsAndFacesOfTheMultiObjectAndHalBlocks) {
    Staged s(1);
    // The block is built by byte offset. Its head holds the request id, the count, the rotation
    // and the focus index, followed by one type word per entry. The details of entry k start 1204
    // x k bytes further on.
    std::vector<uint8_t> block(kMultiObjectBlockBytes);
    // Goes through memcpy, since the vector of bytes is not an array of 32-bit values.
    auto put = [&block](size_t off, int32_t v) { std::memcpy(block.data() + off, &v, 4); };
    const uint64_t requestId = 0x1122334455ull;
    std::memcpy(block.data(), &requestId, 8);
    put(8, 10);
    put(20, 90);
    block[32] = 3;
    // Type 4 marks a face and 2 another object. With seven faces the limit of five is passed, and
    // the objects placed behind the surplus faces show that they are still reached after the faces
    // have been cut off.
    for (int k = 0; k < 10; ++k) {
        put(44 + 4 * k, k < 7 ? 4 : 2);  // seven faces, three others
        const size_t o = 1204 * size_t(k);
        put(o + 84, 300 + k);  // evaluation score
        put(o + 88, 100 + k);
        put(o + 92, 200 + k);  // confidence
        // An object's place is taken from offsets 96 to 108, with top and height left at 0 here. A
        // face's place is taken from 116 to 128. The different numbers tell which of the two
        // rectangles was read.
        put(o + 96, 10 * k);
        put(o + 104, 5);
        put(o + 116, k);
        put(o + 120, 2 * k);
        put(o + 124, 8);
        put(o + 128, 6);
    }
    s.r.bytes(0, "com.tavro.diz.capture.HalInputMultiObjects", block.data(), block.size());
    HybridRawMetadata* m = s.params->metaDatas[0];
    LogMasksOn masks;
    {
        LogCapture log;
        // Calls the face step alone instead of the whole gathering, so the captured log holds
        // nothing but its lines.
        ASSERT_EQ(hybridrawGetFaceInfo(s.r.get(), m, 0), 0);
        const std::vector<LogLine> all = log.take();
        // Faces 0 to 4 at (k, 2k) of 8 x 6; objects 7 to 9 at (10k, 0) of 5 x 0.
        EXPECT_EQ(bodiesAt(all, "INFO", "fillFaceInfo_faceCount:"),
                  (std::vector<std::string>{"fillFaceInfo_faceCount:0 rect:0 0 8 6", "fillFaceInfo_faceCount:1 rect:1 2 9 8",
                                            "fillFaceInfo_faceCount:2 rect:2 4 10 10",
                                            "fillFaceInfo_faceCount:3 rect:3 6 11 12",
                                            "fillFaceInfo_faceCount:4 rect:4 8 12 14"}));
        EXPECT_EQ(bodiesAt(all, "INFO", "fillMultiObject_ObjectCount:"),
                  (std::vector<std::string>{"fillMultiObject_ObjectCount:0 rect:70 0 5 0",
                                            "fillMultiObject_ObjectCount:1 rect:80 0 5 0",
                                            "fillMultiObject_ObjectCount:2 rect:90 0 5 0"}));
        EXPECT_EQ(linesAt(all, "INFO", "HalInputMultiObjects faceCount: 5 objectCount:3"), 1u);
        EXPECT_EQ(linesAt(all, "ERROR", "get meta 'diz.capture.HalInputMultiObjects' fail"), 0u);
    }
    EXPECT_EQ(m->faceInfo.face_cnt, 5);
    EXPECT_EQ(m->faceInfo.rotation, 90);
    // The block gives a corner and a size, the record stores two corners: face 4 at (4, 8) with 8
    // x 6 ends at (12, 14).
    EXPECT_EQ(m->faceInfo.faceRect[4][2], 4 + 8);
    EXPECT_EQ(m->faceInfo.faceRect[4][3], 8 + 6);
    const MultiObjectsInfo& info = s.meta(0).multiObjects;
    EXPECT_EQ(info.count, 3);
    EXPECT_EQ(info.focusIndexArray[0], 3);
    // The objects are packed without gaps: entry 7 of the block becomes object 0, and with it the
    // id 107, the confidence 207 and the score 307. Entry 9 becomes object 2 with its left edge at
    // 90.
    EXPECT_EQ(info.objects[0].id, 107u);
    EXPECT_EQ(info.objects[2].left, 90u);
    EXPECT_EQ(info.objects[2].type, 2u);
    EXPECT_EQ(info.objects[0].confidence, 207u);
    EXPECT_EQ(info.objects[0].evaluationScore, 307u);
    EXPECT_EQ(info.requestId, requestId);
    // The step also fills the staged face block, with the limited count and not with the seven of
    // the input.
    EXPECT_EQ(hybridraw3::staged().faceBlock.faceNum, 5u);
    // A count of nine leaves the tenth object out.
    {
        // Building this object resets the staged capture shared with the outer one, so whatever
        // the outer one staged must have been checked by now. Its own records are separate and
        // stay valid.
        Staged nine(1);
        // Nine entries reach up to index 8, which gives the same seven faces and only two of the
        // three objects. The faces taken are again five.
        put(8, 9);
        nine.r.bytes(0, "com.tavro.diz.capture.HalInputMultiObjects", block.data(), block.size());
        ASSERT_EQ(hybridrawGetFaceInfo(nine.r.get(), nine.params->metaDatas[0], 0), 0);
        EXPECT_EQ(nine.meta(0).multiObjects.count, 2);
        EXPECT_EQ(nine.params->metaDatas[0]->faceInfo.face_cnt, 5);
    }

    // The HAL input faces, seven of them: five taken.
    Staged h(1);
    PlatformFaceROIInfo faces{};
    faces.faceNum = 7;
    faces.orientation = 180;
    // All slots of the block are filled, so nothing but the limit stops the step at five. Face i
    // starts at (i, 1) with 3 x 4 and therefore ends at (i + 3, 5).
    for (int i = 0; i < PlatformFaceROIInfo::kMaxFaces; ++i) faces.captureFaces[i] = {uint32_t(i), 1, 3, 4, {}};
    h.r.block(0, "com.tavro.diz.capture.HalInputFaceROI", faces);
    HybridRawMetadata* n = h.params->metaDatas[0];
    {
        LogCapture log;
        ASSERT_EQ(hybridrawGetFaceInfo(h.r.get(), n, 0), 0);
        const std::vector<LogLine> all = log.take();
        // The missing multi-object block is logged as an error, yet the step goes on to the HAL
        // faces and returns 0.
        EXPECT_EQ(linesAt(all, "ERROR", "get meta 'diz.capture.HalInputMultiObjects' fail"), 1u);
        // One line per face taken, with its rectangle, the block's face-detection size and orientation.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(linesAt(all, "INFO",
                              "faceInfo.resultROI[" + std::to_string(i) + "].faceRect.left=" + std::to_string(i) +
                                  " top=1 right=" + std::to_string(i + 3) +
                                  " bottom=5 fdDimensionW=0 fdDimensionH=0 oritation=180"),
                      1u)
                << i;
        // Looks for the beginning of the line only, because the sixth face must not be logged
        // whatever its numbers are.
        EXPECT_EQ(linesAt(all, "INFO", "faceInfo.resultROI[5]", false), 0u);
    }
    EXPECT_EQ(n->faceInfo.face_cnt, 5);
    EXPECT_EQ(n->faceInfo.rotation, 180);
    EXPECT_EQ(n->faceInfo.faceRect[3][2], 3 + 3);
    // Index checks of the fillers.
    PlatformMultiObjectsInfoDIZ objects{};
    {
        LogCapture log;
        // A copy taken before the refused calls, to compare with afterwards.
        const std::vector<int32_t> first(n->faceInfo.faceRect[0], n->faceInfo.faceRect[0] + 4);
        // The last two arguments are the face slot to write and the entry to read. 5 is the first
        // slot that does not exist.
        EXPECT_EQ(fillFaceInfo(n->faceInfo, objects, 5, 0), -1);
        // Indexes outside the five faces or the block's ten objects are refused too.
        EXPECT_EQ(fillFaceInfo(n->faceInfo, objects, -1, 0), -1);
        // The face slot is valid and the entry is not. The logged line still names the face slot,
        // so these two refusals read alike.
        EXPECT_EQ(fillFaceInfo(n->faceInfo, objects, 0, 10), -1);
        EXPECT_EQ(fillFaceInfo(n->faceInfo, objects, 0, -1), -1);
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"),
                  (std::vector<std::string>{"faceCount:5", "faceCount:-1", "faceCount:0", "faceCount:0"}));
        // The empty block has a rotation of 0, so a write before the check would have replaced the
        // 180.
        EXPECT_EQ(n->faceInfo.rotation, 180) << "a refused face writes nothing";
        EXPECT_EQ(std::vector<int32_t>(n->faceInfo.faceRect[0], n->faceInfo.faceRect[0] + 4), first);
    }
    {
        LogCapture log;
        // Here the first index is the object slot, and 10 is the first one outside the ten.
        EXPECT_EQ(fillMultiObject(h.meta(0).multiObjects, objects, 10, 0), -1);
        EXPECT_EQ(bodiesAt(log.take(), "ERROR"), std::vector<std::string>{"objectCount:10"});
    }
    // Refusals: no request, no record, a frame without metadata; each with its line.
    {
        LogCapture log;
        EXPECT_EQ(hybridrawGetFaceInfo(nullptr, n, 0), -1);
        EXPECT_EQ(hybridrawGetFaceInfo(h.r.get(), nullptr, 0), -1);
        EXPECT_EQ(hybridrawGetFaceInfo(h.r.get(), n, 1), -1);  // one frame: no metadata for frame 1
        const std::vector<LogLine> all = log.take();
        char noRequest[96];
        char noRecord[96];
        char noMeta[64];
        std::snprintf(noRequest, sizeof(noRequest), "pParam:%p, metaData:%p nullptr!", nullptr, static_cast<void*>(n));
        std::snprintf(noRecord, sizeof(noRecord), "pParam:%p, metaData:%p nullptr!", static_cast<void*>(h.r.get()),
                      nullptr);
        std::snprintf(noMeta, sizeof(noMeta), "pMetadata:%p is nullptr!", nullptr);
        EXPECT_EQ(bodiesAt(all, "ERROR"), (std::vector<std::string>{noRequest, noRecord, noMeta}));
    }
    EXPECT_EQ(n->faceInfo.face_cnt, 5) << "a refusal writes nothing";
}

// Builds a local gain blob: the mode at byte 0, the scene 7 at 4, the request id 5 at 8, then 221
// red gains followed by 221 blue ones. That is 12 + 2 x 221 x 4 = 1780 bytes. A shorter size gives
// a blob that ends too early; it has to keep room for the 12 bytes of the header.
std::vector<uint8_t> localGain(uint32_t mode, float r, float b, size_t bytes = kLocalGainBlobBytes) {
    std::vector<uint8_t> v(bytes);
    const int32_t scene = 7;
    const int32_t req = 5;
    std::memcpy(v.data(), &mode, 4);
    std::memcpy(v.data() + 4, &scene, 4);
    std::memcpy(v.data() + 8, &req, 4);
    // Tests the end of the blue gain, which lies further back than the red one written beside it,
    // so the one check covers both writes. For 100 bytes the first blue gain would end at 900, and
    // no gain is written at all.
    for (int i = 0; i < kLocalGainPoints && 12 + 4 * (kLocalGainPoints + i) + 4 <= int(bytes); ++i) {
        std::memcpy(v.data() + 12 + 4 * i, &r, 4);
        std::memcpy(v.data() + 12 + 4 * (kLocalGainPoints + i), &b, 4);
    }
    return v;
}

// Builds the shading tables of two frames, then applies the local gains found in frame 0 and looks
// at frame 1. The result depends on the blob's size and mode, and after that on the two sums of
// gains.
TEST(HybridRawV3Gather, ShadingTablesAndTheLocalGainCorrectionOfEveryFrame) {
    struct Case {
        const char* name;
        std::vector<uint8_t> blob;
        // The map is 1.0 in red and blue, so after a valid correction the table entry equals the
        // gain, and after a refused one it is still 1.0.
        float expectR;     // R table entry 0 of frame 1 (the map gives 1.0)
        float expectB;     // B table entry 0 of frame 1 (the map gives 1.0)
        int32_t sceneType;  // process record field at 524
        const char* head;   // the verdict line: its start and its end (the sums and the address between)
        const char* tail;
    };
    const char* const invalid = "lsc is inValid index:0, reqID5 pData:";
    // A gain sum has to lie between 221 x 0.1 = 22.1 and 221 x 5 = 1105, both of which are
    // accepted. 5.1 and 0.09 fall just outside. Red and blue are judged separately, and one bad
    // sum refuses the whole correction. The scene type 7 is kept even when the sums are refused;
    // only a bad mode or size gives -1.
    const Case cases[] = {
        {"all 0.1 (sum 22.1)", localGain(1, 0.1f, 0.1f), 0.1f, 0.1f, 7, "local lsc is Valid, reqID 5 index: 0 enabledMode 1", ""},
        {"red 0.5, blue 2.0", localGain(1, 0.5f, 2.0f), 0.5f, 2.0f, 7, "local lsc is Valid, reqID 5 index: 0 enabledMode 1", ""},
        {"all 5.0 (sum 1105)", localGain(2, 5.0f, 5.0f), 5.0f, 5.0f, 7, "local lsc is Valid, reqID 5 index: 0 enabledMode 2", ""},
        {"all 5.1", localGain(1, 5.1f, 5.1f), 1.0f, 1.0f, 7, "rGainSum: 112", " is error! return"},
        {"all 0.09", localGain(1, 0.09f, 0.09f), 1.0f, 1.0f, 7, "rGainSum: 19.8", " is error! return"},
        {"blue all 5.1", localGain(1, 1.0f, 5.1f), 1.0f, 1.0f, 7, "rGainSum: 221.000000, bGainSum: 112", " is error! return"},
        {"all 1/16 (sum 13.8125)", localGain(1, 0.0625f, 0.0625f), 1.0f, 1.0f, 7,
         "rGainSum: 13.812500, bGainSum: 13.812500 is error! return", ""},
        {"mode 3", localGain(3, 1.0f, 1.0f), 1.0f, 1.0f, -1, invalid, " count:1780 tavroAWBuLocalGain size 1780 enabledMode 3"},
        {"short blob", localGain(1, 1.0f, 1.0f, 100), 1.0f, 1.0f, -1, invalid,
         " count:100 tavroAWBuLocalGain size 1780 enabledMode 1"},
    };
    LogMasksOn masks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Staged s(2);
        hrtest::sensorJson({{"com.tavro.diz.GrGb.switch", "[1]"}});
        // The shading switch and the raw type are staged by hand, as the step that reads the
        // sensor's tuning values is not run here.
        hybridraw3::staged().sensor.lscEnable = 1;
        hybridraw3::staged().sensor.rawType = 11;
        // 1160 values are 290 points of four channels each, stored channel by channel within a
        // point.
        std::vector<float> map(1160, 1.0f);
        // Only one green channel gets 2.0, so the swap of the two greens can be read from which
        // table holds it.
        for (size_t i = 0; i < map.size(); i += 4) map[i + 1] = 2.0f;  // Gr
        for (int f = 0; f < 2; ++f) {
            s.r.standard<float>(f, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
            // The name step runs ahead of the shading step for each frame, as it does in gather().
            getSensorNameV3(s.r.get());
            getLensShadingTable(s.r.get(), s.r.meta(f), f);
        }
        const HybridRawMetadata& m = *s.params->metaDatas[1];
        EXPECT_EQ(hybridraw3::staged().sensor.lscPointCount, 290);
        EXPECT_EQ(m.lsc_height, 17);
        EXPECT_EQ(m.lscTable[2][0], 2.0f);  // Gr and Gb swapped for raw type 11
        // The gains are put on frame 0 while the checks read frame 1. A correction that only
        // reached the frame it came from would fail.
        s.r.bytes(0, "com.tavro.local.gain.to.lsc", c.blob.data(), c.blob.size());
        LogCapture log;
        getLastFrameLSCTableToEach(s.r.get(), 0);
        const std::vector<LogLine> all = log.take();
        // First counts the verdict lines of any kind, then looks for the right one. Together they
        // rule out that a refused blob also gets the line of a valid one.
        EXPECT_EQ(countMessages(all, "",
                                [](const std::string& m) {
                                    return m.rfind("local lsc is Valid", 0) == 0 || m.rfind("rGainSum", 0) == 0 ||
                                           m.rfind("lsc is inValid", 0) == 0;
                                }),
                  1u);
        EXPECT_EQ(countMessages(all, "", [&c](const std::string& m) { return framedBy(m, c.head, c.tail); }), 1u);
        // Only a valid correction goes on to the debug data, absent here.
        EXPECT_EQ(linesAt(all, "INFO", "index 0 com.tavro.localAWB.debug is null"), c.expectR != 1.0f ? 1u : 0u);
        EXPECT_FLOAT_EQ(m.lscTable[0][0], c.expectR);
        EXPECT_FLOAT_EQ(m.lscTable[0][220], c.expectR);
        // The tables have 290 points, the blob has 221 gains. Entry 220 is the last one corrected,
        // entry 221 keeps the map's value.
        EXPECT_FLOAT_EQ(m.lscTable[0][221], 1.0f);  // past the gains
        EXPECT_FLOAT_EQ(m.lscTable[3][0], c.expectB);
        EXPECT_FLOAT_EQ(m.lscTable[3][220], c.expectB);
        EXPECT_FLOAT_EQ(m.lscTable[3][221], 1.0f);
        EXPECT_EQ(s.params->sceneType, c.sceneType);
        // The scene word of the blob inside the request's metadata is overwritten with -1, so a
        // later reader of the tag sees the refusal as well. It is the second 32-bit value of the
        // blob.
        if (c.sceneType == -1 && c.blob.size() >= 12)
            EXPECT_EQ(s.r.vendorValue<int32_t>(0, "com.tavro.local.gain.to.lsc", 1), -1);  // marked in place
    }
    // The Gr/Gb switch spares raw types 14, 30, 34 and 38.
    for (int32_t rawType : {11, 14, 30, 34, 38}) {
        SCOPED_TRACE(rawType);
        Staged s(1);
        hrtest::sensorJson({{"com.tavro.diz.GrGb.switch", "[1]"}});
        hybridraw3::staged().sensor.lscEnable = 1;
        hybridraw3::staged().sensor.rawType = rawType;
        std::vector<float> map(1160, 1.0f);
        for (size_t i = 0; i < map.size(); i += 4) map[i + 1] = 2.0f;  // Gr
        s.r.standard<float>(0, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
        getSensorNameV3(s.r.get());
        getLensShadingTable(s.r.get(), s.r.meta(0), 0);
        // Of the listed types only 11 is swapped: the 2.0 moves from table 1 to table 2. For the
        // other four it stays in table 1.
        const bool swapped = rawType == 11;
        EXPECT_EQ(s.params->metaDatas[0]->lscTable[1][0], swapped ? 1.0f : 2.0f);
        EXPECT_EQ(s.params->metaDatas[0]->lscTable[2][0], swapped ? 2.0f : 1.0f);
    }
    // A frame without the shading map: logged, the record and the staged count untouched.
    {
        Staged s(1);
        hybridraw3::staged().sensor.lscEnable = 1;
        // Set to a value beforehand, so that a step resetting the count to 0 would be noticed.
        hybridraw3::staged().sensor.lscPointCount = 290;
        LogCapture log;
        getLensShadingTable(s.r.get(), s.r.meta(0), 0);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP is null index 0 "), 1u);
        EXPECT_EQ(hybridraw3::staged().sensor.lscPointCount, 290);
        const HybridRawMetadata& m = *s.params->metaDatas[0];
        EXPECT_EQ(m.bEnableLSC, 0);
        EXPECT_EQ(m.lsc_width, 0);
        EXPECT_EQ(m.lsc_height, 0);
    }
    // A frame without the blob.
    Staged s(2);
    hybridraw3::staged().sensor.lscEnable = 1;
    LogCapture log;
    getLastFrameLSCTableToEach(s.r.get(), 1);
    EXPECT_EQ(linesAt(log.take(), "INFO", "com.tavro.local.gain.to.lsc is null, index: 1"), 1u);
    // The field started at 0, so the step has written -1 itself: without a blob there is no scene
    // type.
    EXPECT_EQ(s.params->sceneType, -1);
}

// Outstanding tracked blocks that are not pooled records.
size_t outstandingBesidesPool() {
    size_t n = 0;
    // Pooled records stay allocated between tests and would make the count depend on what ran
    // before. They are told by their kind and size.
    for (const auto& a : DIZMemTrace::outstandingList())
        if (!(a.kind == DIZMemTrace::Kind::Object && a.size == sizeof(HybridRawGlobalObject))) ++n;
    return n;
}

TEST(HybridRawV3Gather, LocalAwbDebugIsKeptForTheRequestAndFreedWithIt) {
    {
        Staged s(1);
        // Counted after the Staged object exists, so its own blocks are part of the starting
        // value.
        const size_t before = outstandingBesidesPool();
        hybridraw3::staged().sensor.lscEnable = 1;
        // The debug data is only looked at after a valid correction, so the frame needs a good
        // local gain blob too.
        const auto blob = localGain(1, 1.0f, 1.0f);
        s.r.bytes(0, "com.tavro.local.gain.to.lsc", blob.data(), blob.size());
        // A size word of 3, low byte first, with three bytes of data behind it. The tag's own
        // length is 7, which the log prints separately from the size.
        const uint8_t debug[] = {3, 0, 0, 0, 'a', 'b', 'c'};
        s.r.bytes(0, "com.tavro.localAWB.debug", debug, sizeof(debug));
        {
            LogMasksOn masks;
            LogCapture log;
            getLastFrameLSCTableToEach(s.r.get(), 0);
            const std::vector<LogLine> all = log.take();
            EXPECT_EQ(linesAt(all, "INFO", "pLocalAWBData->size 3"), 1u);
            EXPECT_EQ(countMessages(all, "INFO",
                                    [](const std::string& m) {
                                        return framedBy(m, "com.tavro.localAWB.debug is valid  pLocalAWBData: ",
                                                        ", count 7");
                                    }),
                      1u);
        }
        const size_t kept = outstandingBesidesPool();
        // Two blocks are kept for the request: the holder stored under the key, and the copy of
        // the three bytes it points to.
        EXPECT_EQ(kept, before + 2);  // holder and copy
        // Reading the frame again must release both blocks of the first read. Otherwise the count
        // would grow by two with each call.
        getLastFrameLSCTableToEach(s.r.get(), 0);  // the second read replaces the first
        EXPECT_EQ(outstandingBesidesPool(), kept);
        // The key stores the holder's address as a number, so the request's parameters carry the
        // holder without knowing its type.
        const auto* info = reinterpret_cast<rect_info_t*>(
            static_cast<uintptr_t>(s.r.params().get<long long>("local_awb_debuginfo", 0)));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->left, 3u);
        const char* bytes = nullptr;
        // A rectangle serves as the holder: left is the size, and the bytes from right onwards are
        // the address of the data. That address is wider than one field, hence the copy by memcpy
        // instead of a cast of one field.
        std::memcpy(&bytes, &info->right, sizeof(bytes));
        // The three bytes have no terminating zero, so the length has to be given.
        EXPECT_EQ(std::string(bytes, 3), "abc");
        // What the request's destructor does with the key.
        EXPECT_TRUE(DIZMemTrace::isAllocated(const_cast<rect_info_t*>(info), DIZMemTrace::Kind::Object));
        // The data goes first, since its address is only known through the holder. The holder is
        // then taken off the tracking list before it is deleted, and the key is removed last so
        // that the request does not free the same address again.
        DIZMemTrace::Native::free(const_cast<char*>(bytes));
        hybridraw::untrackObject(const_cast<rect_info_t*>(info), __FILE__, __LINE__);
        delete info;
        s.r.params().removeValue("local_awb_debuginfo");
        EXPECT_EQ(outstandingBesidesPool(), before);
    }
    // A size word of 0: nothing kept.
    Staged s(1);
    hybridraw3::staged().sensor.lscEnable = 1;
    const auto blob = localGain(2, 1.0f, 1.0f);
    s.r.bytes(0, "com.tavro.local.gain.to.lsc", blob.data(), blob.size());
    // The data bytes are there, but the size word says 0. It is the size word that counts, not the
    // tag's length of 7.
    const uint8_t empty[] = {0, 0, 0, 0, 'a', 'b', 'c'};
    s.r.bytes(0, "com.tavro.localAWB.debug", empty, sizeof(empty));
    LogMasksOn masks;
    LogCapture log;
    getLastFrameLSCTableToEach(s.r.get(), 0);
    EXPECT_EQ(linesAt(log.take(), "ERROR",
                      "com.tavro.localAWB.debug is invalid !!! size: 0 count 7 reqID 5 index: 0 enabledMode 2"),
              1u);
    EXPECT_FALSE(s.r.params().hasValue("local_awb_debuginfo"));
    // No room for the copy: told, and nothing kept.
    const size_t before = outstandingBesidesPool();
    const uint8_t three[] = {3, 0, 0, 0, 'a', 'b', 'c'};
    s.r.bytes(0, "com.tavro.localAWB.debug", three, sizeof(three));
    // Makes the next native allocation fail, which is the copy of the data. The fault is cleared
    // straight after the call so that it cannot hit an allocation made by the checks.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    getLastFrameLSCTableToEach(s.r.get(), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(linesAt(log.take(), "ERROR", "pLocalAWBData->pData alloc error! return"), 1u);
    EXPECT_FALSE(s.r.params().hasValue("local_awb_debuginfo"));
    // The failed copy must not leave a holder behind: nothing is outstanding beyond what there was
    // before the call.
    EXPECT_EQ(outstandingBesidesPool(), before);
}

// The sensor's PNC switch: absent clears the PNC data, 1 reads the calibration, another value
// does neither.
TEST(HybridRawV3Gather, SensorPncSwitchSaysWhetherItWasFound) {
    // One value of the switch with the line it leads to. The last column says what is expected of
    // the PNC fields, which are set to known values beforehand.
    struct Case {
        const char* value;  // null: absent
        const char* info;   // the switch's line, or none
        int kept;           // 1: the PNC fields stay, 0: cleared, -1: not looked at
    };
    const std::string sensor = std::string("sensor ") + hrtest::kSensor;
    const std::string fail = sensor + " : get SENSOR_PNC_CALIBRATION_ENABLE fail!!!";
    const std::string success =
        sensor + " : get SENSOR_PNC_CALIBRATION_ENABLE success, sensorPNCCalibrationEnable  1 ";
    // The pointers into the two strings stay good because the strings live as long as the loop.
    // The value 2 has no line at all, which is how a value that is neither absent nor 1 shows up.
    for (const Case& c : {Case{nullptr, fail.c_str(), 0}, Case{"[1]", success.c_str(), -1}, Case{"[2]", nullptr, 1}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "absent");
        Staged s(1);
        if (c.value != nullptr) hrtest::sensorJson({{"SENSOR_PNC_CALIBRATION_ENABLE", c.value}});
        // The name has to be read first, since the lines of the switch begin with it.
        ASSERT_EQ(getSensorNameV3(s.r.get()), 0);
        // Non-zero values, so that clearing them and leaving them alone can be told apart.
        s.params->PNCCalibData_enable = 1;
        s.params->PNCCalibData_len = 9;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(hybridRawGetSensorJsonDataV3(s.r.get()), 0);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", sensor + " : get SENSOR_PNC_CALIBRATION_ENABLE"),
                  c.info != nullptr ? std::vector<std::string>{c.info} : std::vector<std::string>{});
        if (c.kept >= 0) {
            EXPECT_EQ(s.params->PNCCalibData_enable, c.kept);
            // Kept is 1 or 0, so the expected length is either the 9 from above or 0.
            EXPECT_EQ(s.params->PNCCalibData_len, c.kept * 9);
        }
    }
}

// The flag is the last byte of the blob. A blob of the wrong length is passed over with result 0
// and stays disabled, while one of the right length with a flag of 0 is an error, -1.
TEST(HybridRawV3Gather, PncCalibrationByLengthAndFlag) {
    struct Case {
        size_t bytes;
        uint8_t flag;
        int result;
        int enable;
    };
    for (const Case& c : {Case{2340, 1, 0, 0}, Case{2341, 0, -1, 0}, Case{2341, 1, 0, 1}}) {
        SCOPED_TRACE(c.bytes);
        Staged s(1);
        std::vector<uint8_t> blob(c.bytes, 0);
        // The data is nine rows of 260 bytes, 2340 in all, plus the flag. Byte 0 starts the first
        // row and byte 260 the second, so the two marks show that the rows are cut at the right
        // place.
        blob[0] = 0x34;
        blob[260] = 0x12;
        blob[c.bytes - 1] = c.flag;
        // Static metadata with room for the blob.
        free_camera_metadata(s.r->staticMetadata);
        s.r->staticMetadata = allocate_camera_metadata(8, 4096);
        DIZMetadata::setMetadata(s.r->staticMetadata, *s.r->vendorTagMap, "com.tavro.pnc.calibration", blob.data(),
                                 static_cast<int>(blob.size()));
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(hybridrawGetPNCCalibInfo(s.r.get()), c.result);
        const std::vector<LogLine> all = log.take();
        const std::string count = ", Count:" + std::to_string(c.bytes);
        EXPECT_EQ(countMessages(all, "INFO", [&count](const std::string& m) { return framedBy(m, "pnc.calibration pData:", count); }),
                  1u);
        // Only a blob of the right length has its flag read.
        EXPECT_EQ(bodiesAt(all, "INFO", "pnc.calibration flag:"),
                  c.bytes == 2341 ? std::vector<std::string>{"pnc.calibration flag:" + std::to_string(c.flag)}
                                  : std::vector<std::string>{});
        EXPECT_EQ(linesAt(all, "ERROR", "pnc.calibration no flag:0"), c.result == -1 ? 1u : 0u);
        EXPECT_EQ(s.params->PNCCalibData_enable, c.enable);
        // The length counts rows, not bytes: nine when the data was taken.
        EXPECT_EQ(s.params->PNCCalibData_len, c.enable != 0 ? 9 : 0);
        if (c.enable != 0) {
            EXPECT_EQ(s.params->PNCCalibData[0][0], 0x34);
            EXPECT_EQ(s.params->PNCCalibData[1][0], 0x12);
        }
    }
    // Without a request or its static metadata nothing is read.
    Staged s(1);
    // The request stays usable in every other way, so the second refusal is due to the missing
    // static metadata.
    s.r.dropStatic();
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(hybridrawGetPNCCalibInfo(nullptr), -1);
    EXPECT_EQ(hybridrawGetPNCCalibInfo(s.r.get()), -1);
    EXPECT_EQ(bodiesAt(log.take(), "ERROR"),
              (std::vector<std::string>{"pParam is NULL, return!", "staticMetadata:(nil), meta is NULL, return"}));
}

// Writes a rectangle as left, top, width, height. The last two are sizes, not the right and bottom
// edges, which matters when comparing it with a frame's cropRegion.
std::string text(const APSRECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// The gathered frame's crop (here the host's region, no zoom record) is held to the frame's own
// image, or to the reference frame's image when the frame's slot has no buffer: frame 0 is 64 x 48,
// the reference frame 1 is 24 x 16, frame 2 is 40 x 30, frame 3 has none.
TEST(HybridRawV3Crop, GatheredCropIsHeldToTheFramesImage) {
    Staged s(4);
    Request& r = s.r;
    // The buffers the request came with are all of one size. They are released and the slots
    // emptied before two of them get new, smaller ones; slot 3 stays empty on purpose.
    for (int i : {1, 2, 3}) {
        DIZMemTrace::HardwareBuff::release(r->dizInputBuff[i].imageBuffer);
        r->dizInputBuff[i].imageBuffer = nullptr;
    }
    DIZMemTrace::HardwareBuff::allocate(24, 16, DIZ_FMT_RAW16, &r->dizInputBuff[1].imageBuffer, 0, __FILE__, __LINE__);
    DIZMemTrace::HardwareBuff::allocate(40, 30, DIZ_FMT_RAW16, &r->dizInputBuff[2].imageBuffer, 0, __FILE__, __LINE__);
    r.params().set<int>("ref_frame_index", 1);
    r.params().setValue(DIZCropUtils::kCropRegionHRKey, "[8, 6, 36, 20]");
    struct Row {
        int frame;
        std::vector<int32_t> crop;
        const char* line;
    };
    // A crop that fits the image is left alone. In the 40 x 30 frame 8 + 36 = 44 is too far right,
    // so the left edge moves to 40 - 36 = 4 and the size is kept. Against the 24 x 16 reference
    // frame the size itself is too large: it shrinks to the image and starts at 0.
    for (const Row& row : {Row{0, {8, 6, 36, 20}, "rect_clamp 8 6 36 20"}, Row{2, {4, 6, 36, 20}, "rect_clamp 4 6 36 20"},
                           Row{3, {0, 0, 24, 16}, "rect_clamp 0 0 24 16"}}) {
        SCOPED_TRACE(row.frame);
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(s.gather(row.frame), 0);
        // The clamped crop is left in the staged capture as left, top, width and height, where the
        // crop update later picks it up.
        const int32_t* crop = hybridraw3::staged().sensor.cropRect;
        EXPECT_EQ(std::vector<int32_t>(crop, crop + 4), row.crop);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "rect_clamp"), std::vector<std::string>{row.line});
    }
}

// Takes the rectangle functions one at a time on plain values, without a request. Each one changes
// its arguments in place, so the structures are filled anew for each case.
TEST(HybridRawV3Crop, ClampAndTheFitsOfTheRectangle) {
    // The left edge is an unsigned field holding -10, a huge number if taken as it is. The clamp
    // has to see it as negative to arrive at 0. The width of 5000 is cut to the 4000 of the image.
    APSRECT r{uint32_t(-10), 5, 5000, 100};
    {
        LogMasksOn masks;
        LogCapture log;
        hybridrawClampRect(r, 4000, 3000);
        EXPECT_EQ(bodiesAt(log.take(), "INFO"), std::vector<std::string>{"rect_clamp 0 5 4000 100"});
    }
    EXPECT_EQ(text(r), "0,5,4000,100");
    // Out-ratio fit: the wider ratio shortens the height, else the width shrinks; the crop is
    // centred on the input, its own sides stay.
    struct Ratio {
        APSRECT crop;
        PictureSize param;
        float scale;
        const char* out;
        const char* rect;
        std::vector<std::string> lines;
    };
    PictureSize out{};
    PictureSize in{4000, 3000};
    float scale = 1.0f;
    // The asked size over the crop's gives one scale per side, and the larger one wins. In the
    // second row 1.5 beats 1.25: the height becomes 2000 / 1.5 = 1333 and the top (3000 - 1333) /
    // 2 = 833. In the third row 1.25 wins and the width becomes 2000 / 1.25 = 1600. The returned
    // scale is the input width over the crop width, 4000 / 2000 = 2.
    const Ratio ratios[] = {
        {{0, 0, 4000, 3000}, {2000, 1000}, 1.0f, "4000x2000", "0,500,4000,3000",
         {"qpan scaleX:0.500000, scaleY:0.333333", "qpan croprect width:4000, height:2000",
          "qpan croprect left:0, top:500 width:4000, height:3000, active width:4000 height:2000"}},
        {{100, 50, 2000, 1600}, {3000, 2000}, 2.0f, "2000x1333", "1000,833,2000,1600",
         {"qpan scaleX:1.500000, scaleY:1.250000", "qpan croprect width:2000, height:1333",
          "qpan croprect left:1000, top:833 width:2000, height:1600, active width:2000 height:1333"}},
        {{100, 50, 2000, 1600}, {2000, 2000}, 2.0f, "1600x1600", "1200,700,2000,1600",
         {"qpan scaleX:1.000000, scaleY:1.250000", "qpan croprect width:1600, height:1600",
          "qpan croprect left:1200, top:700 width:2000, height:1600, active width:1600 height:1600"}},
    };
    for (const Ratio& row : ratios) {
        SCOPED_TRACE(row.rect);
        APSRECT q = row.crop;
        PictureSize param = row.param;
        // Reset before each call, so the value checked afterwards comes from this row.
        scale = 0.0f;
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(hybridrawUpdateCropRegionByOutRatio(q, out, in, param, scale), 0);
        EXPECT_EQ(bodiesAt(log.take(), "INFO"), row.lines);
        EXPECT_FLOAT_EQ(scale, row.scale);
        EXPECT_EQ(std::to_string(out.width) + "x" + std::to_string(out.height), row.out);
        EXPECT_EQ(text(q), row.rect);
    }
    // A crop side past INT32_MAX kept as the output side: the centring does not overflow.
    APSRECT big{0, 0, 0x80000000u, 0};
    PictureSize none{0, 0};
    hybridrawUpdateCropRegionByOutRatio(big, out, in, none, scale);
    // Kept in a signed field the side reads as INT32_MIN. The centring then works out 4000 minus
    // that value, which does not fit a signed 32-bit number; the unsigned sum on the next check is
    // the result it has to give.
    EXPECT_EQ(out.width, INT32_MIN);
    EXPECT_EQ(big.left, (4000u + 0x80000000u) / 2);
    // Size-mode fit of a half-size crop of a 4:3 frame: a 1:1 crop moves the left edge, a 4:1 crop
    // the top edge.
    struct Fit {
        PictureSize param;
        const char* out;
        const char* rect;
        std::vector<std::string> lines;
    };
    // The zoom is 4000 / 2000 = 2. A 1:1 request is narrower than 4:3, so the height stays 1500,
    // the width becomes 1500 and the left edge moves by (2000 - 1500) / 2 = 250. A 4:1 request is
    // wider: 2000 / 4 = 500 rows, and the top moves by (1500 - 500) / 2 = 500. The rectangle keeps
    // its own size, the new one is in the output argument.
    const Fit fits[] = {
        {{1000, 1000}, "1500x1500", "250,0,2000,1500",
         {"zoomFactor 2.000000, cropWidth1000 x cropHeight1000 dw4000*dh3000 cw2000xch1500",
          "before change size crop:[0, 0, 2000, 1500]", "cropAspectRatio: 1.000000, defaultAspectRatio: 1.333333",
          "correct left shift to 250", "after change size crop:[250, 0, 2000, 1500]"}},
        {{2000, 500}, "2000x500", "0,500,2000,1500",
         {"zoomFactor 2.000000, cropWidth2000 x cropHeight500 dw4000*dh3000 cw2000xch1500",
          "before change size crop:[0, 0, 2000, 1500]", "cropAspectRatio: 4.000000, defaultAspectRatio: 1.333333",
          "correct top shift to 500", "after change size crop:[0, 500, 2000, 1500]"}},
    };
    for (const Fit& fit : fits) {
        SCOPED_TRACE(fit.rect);
        APSRECT z{0, 0, 2000, 1500};
        PictureSize o{2000, 1500};
        PictureSize param = fit.param;
        PictureSize aspect{4, 3};
        LogMasksOn masks;
        LogCapture log;
        hybridrawUpdateCropRegionBySizeMode(z, o, in, param, aspect, scale);
        EXPECT_EQ(bodiesAt(log.take(), "INFO"), fit.lines);
        EXPECT_FLOAT_EQ(scale, 2.0f);
        EXPECT_EQ(std::to_string(o.width) + "x" + std::to_string(o.height), fit.out);
        EXPECT_EQ(text(z), fit.rect);
    }
    // Zero sizes give zeros, never a division by zero.
    APSRECT e{0, 0, 0, 0};
    // Non-zero on entry, while the crop, the asked size and the aspect are all zero and would each
    // be a divisor.
    PictureSize o{2000, 1500};
    PictureSize zero{0, 0};
    scale = 0.0f;
    hybridrawUpdateCropRegionBySizeMode(e, o, in, zero, zero, scale);
    EXPECT_EQ(text(e), "0,0,0,0");
    // Front fit: held inside the border, then centred.
    APSRECT f{0, 0, 4000, 3000};
    // Given as edges, not as a size: between them lie 3920 x 2940, which is 4:3 already. Centred
    // in 4000 x 3000 this starts at (40, 30), the border's own corner.
    Rect border{40, 30, 3960, 2970};
    PictureSize correct{4000, 3000};
    PictureSize param43{4, 3};
    {
        LogMasksOn masks;
        LogCapture log;
        updateFrontCropRegionWithCropBorder(f, border, correct, in, param43);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "update before cropRegion src left:0, top:0, width:4000, height:3000, dst threshold "
                          "[L/T/R/B]: 40, 30, 3960, 2970, correctWidth:4000, correctHeight:3000"),
                  1u);
    }
    EXPECT_EQ(text(f), "40,30,3920,2940");
    // A source narrower than the fitted crop (or negative) centres it at the edge, not past it.
    APSRECT g{0, 0, 4000, 3000};
    PictureSize correct2{4000, 3000};
    // (-2 - 3920) / 2 and (2000 - 2940) / 2 are both negative. Each is held at 0, while the size
    // of the fitted crop stays.
    PictureSize narrow{-2, 2000};
    updateFrontCropRegionWithCropBorder(g, border, correct2, narrow, param43);
    EXPECT_EQ(text(g), "0,0,3920,2940");
}

// Runs the same zoom record with and without the four composition ratios, which shows that the
// ratios are what cuts the rectangle down.
TEST(HybridRawV3Crop, CompositionCropOfTheOpticalZoomRectangle) {
    for (const bool ratios : {false, true}) {
        Staged s(1, 4000, 3000);
        // Only the words set below are non-zero. The rest of the record stays 0.
        std::vector<uint8_t> zoom(13896 * 4);
        auto put = [&zoom](size_t off, uint32_t v) { std::memcpy(zoom.data() + off, &v, 4); };
        put(20, 1);
        put(24, 1);
        put(184, 4000);
        put(188, 3000);
        put(404, 4000);
        put(408, 3000);
        s.r.bytes(0, "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(), zoom.size());
        if (ratios) {
            // The ratios are edges, not sizes. Left and top give 0.25 x 4000 = 1000 and 0.25 x
            // 3000 = 750; the size is the distance to the other edge, 0.5 x 4000 = 2000 by 0.5 x
            // 3000 = 1500.
            s.r.params().set<float>("composition_crop_left_ratio", 0.25f);
            s.r.params().set<float>("composition_crop_top_ratio", 0.25f);
            s.r.params().set<float>("composition_crop_right_ratio", 0.75f);
            s.r.params().set<float>("composition_crop_bottom_ratio", 0.75f);
        }
        APSRECT rect{};
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(hybridRawGetMetaCropRectDataV3(s.r.get(), 0, rect), 0);
        EXPECT_EQ(text(rect), ratios ? "1000,750,2000,1500" : "0,0,4000,3000");
        const std::vector<LogLine> all = log.take();
        // The line is only printed where the ratios were used; for the other run its beginning
        // alone is searched for, so any numbers would be caught.
        EXPECT_EQ(linesAt(all, "", "cropRect from app", false), ratios ? 1u : 0u);
        if (ratios) EXPECT_EQ(linesAt(all, "", "cropRect from app(1000, 750, 2000, 1500)"), 1u);
    }
}

// The crop update reads the staged rectangle, fits and aligns it and writes the frame's region.
// The table covers the alignment and the border; the blocks behind it take one input each: the
// asked size, the reference library's crop, the master mode and the size mode.
TEST(HybridRawV3Crop, UpdateAlignsBordersAndWritesTheFramesRegion) {
    struct Case {
        const char* name;
        int capMode;
        int feature;
        bool master;
        int32_t rect[4];
        const char* region;  // the frame's cropRegion
    };
    // The corner moves up, 13 to 16 and 6 to 8, and the size goes down to an even number, 41 x 29
    // to 40 x 28. The region is stored as edges, hence 56 and 36. In master mode with feature 60
    // the sides go down to a multiple of 4 instead, 4003 x 2999 to 4000 x 2996. In the last row
    // the border leaves 3926 x 2940 of the frame.
    const Case cases[] = {
        {"mode 1: aligned only", 1, 0, false, {13, 6, 41, 29}, "16,8,56,36"},
        {"mode 2: aligned only", 2, 0, false, {13, 6, 41, 29}, "16,8,56,36"},
        {"width 4001 even", 1, 0, false, {0, 0, 4001, 3000}, "0,0,4000,3000"},
        {"width 4003 even", 1, 0, false, {0, 0, 4003, 3000}, "0,0,4002,3000"},
        {"master 60: multiple of 4", 1, 60, true, {0, 0, 4003, 2999}, "0,0,4000,2996"},
        {"empty: whole frame", 1, 0, false, {0, 0, 0, 0}, "0,0,4008,3000"},
        {"mode 0: 1% border", 0, 0, false, {0, 0, 4008, 3000}, "40,32,3966,2972"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Staged s(1, 4008, 3000);
        s.r->capMode = static_cast<DIZCapMode>(c.capMode);
        s.r.params().set<int>("capture_feature_type", c.feature);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        // The host's answer is shared between tests. It is set back right after the call, before
        // the results are looked at.
        DizHostAnswers::setMasterModeHighResolution(c.master);
        // Staged by hand in place of the gathering's crop step, as left, top, width and height.
        std::copy(c.rect, c.rect + 4, hybridraw3::staged().sensor.cropRect);
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), 0, 0), 0);
        DizHostAnswers::setMasterModeHighResolution(false);
        // The four values are left, top, right and bottom, unlike the staged rectangle they were
        // made from.
        const int32_t* g = s.params->metaDatas[0]->cropRegion;
        EXPECT_EQ(std::to_string(g[0]) + "," + std::to_string(g[1]) + "," + std::to_string(g[2]) + "," +
                      std::to_string(g[3]),
                  c.region);
    }
    // Capture modes 29 and 34 (and no other) fit the crop to the requested size first: on a 4008 x
    // 3000 input, a 2000 x 1000 crop asked for 4000 x 3000 keeps 4000 / 3 columns, centred. Their
    // size-mode fit takes the 4 : 3 of the asked width as its default aspect, the others the input's.
    for (const auto& [mode, sizeMode] : {std::pair{29, 0}, {34, 0}, {35, 0}, {0, 0}, {29, 1}, {34, 1}, {35, 1}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(mode) + " size mode " + std::to_string(sizeMode));
        LogMasksOn masks;
        Staged s(1, 4008, 3000);
        s.r->capMode = static_cast<DIZCapMode>(mode);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        s.r.params().set<int>("size_mode", sizeMode);
        const int32_t rect[4] = {0, 0, 2000, 1000};
        std::copy(rect, rect + 4, hybridraw3::staged().sensor.cropRect);
        LogCapture log;
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), 0, 0), 0);
        const std::vector<LogLine> lines = log.take();
        const size_t fitted = mode == 29 || mode == 34 ? 1u : 0u;
        // 4000 / 2000 = 2 and 3000 / 1000 = 3. The larger scale wins and leaves 4000 / 3 = 1333
        // columns at the full height of 1000. The corner is then (4008 - 1333) / 2 = 1337 and
        // (3000 - 1000) / 2 = 1000.
        EXPECT_EQ(linesAt(lines, "INFO", "qpan scaleX:2.000000, scaleY:3.000000"), fitted);
        EXPECT_EQ(linesAt(lines, "INFO", "qpan croprect width:1333, height:1000"), fitted);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "qpan croprect left:1337, top:1000 width:2000, height:1000, active width:1333 height:1000"),
                  fitted);
        // Size mode 0 skips this fit and prints nothing. The asked size is 4:3 in each run; only
        // the default it is compared with changes, 4000 / 3000 for modes 29 and 34 and 4008 / 3000
        // = 1.336 for the others.
        const std::vector<std::string> aspect =
            sizeMode == 0 ? std::vector<std::string>{}
            : fitted      ? std::vector<std::string>{"cropAspectRatio: 1.333333, defaultAspectRatio: 1.333333"}
                          : std::vector<std::string>{"cropAspectRatio: 1.333333, defaultAspectRatio: 1.336000"};
        EXPECT_EQ(bodiesAt(lines, "INFO", "cropAspectRatio"), aspect);
        // The asked 1.333 is narrower than 1.336, so the left edge moves. Where both are 1.333
        // there is nothing to correct, and the top is not touched in either case.
        EXPECT_EQ(bodiesAt(lines, "INFO", "correct left shift").size(), sizeMode == 1 && fitted == 0 ? 1u : 0u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "correct top shift").size(), 0u);
        // The border fit shifts the width where the asked width is not the aspect's (4008 wide).
        EXPECT_EQ(bodiesAt(lines, "INFO", "correct width shift").size(), fitted ? 0u : 1u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "correct height shift").size(), 0u);
    }
    // The closing line names the region, its size, the frame, the base frame and the picture.
    {
        LogMasksOn masks;
        Staged s(2, 4008, 3000);
        s.r->capMode = static_cast<DIZCapMode>(1);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        s.r.params().setValue("picture_title", "IMG_7");
        // The rectangle of the first table rows again, this time for frame 1. Its width and height
        // in the line are those after alignment.
        const int32_t rect[4] = {13, 6, 41, 29};
        std::copy(rect, rect + 4, hybridraw3::staged().sensor.cropRect);
        LogCapture log;
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), 1, 0), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "final cropRegion: [16, 8, 56, 36], width:40, height:28, index:1, baseIndex:0, picture:IMG_7 "),
                  1u);
    }
    // The reference library's crop scaled by frame i's width over the base frame's (4008 / 2672 =
    // 1.5), each value truncated.
    {
        LogMasksOn masks;
        Staged s(2, 4008, 3000);
        // A reference to the slot, so that the new buffer replaces the old one in the request and
        // not just in a local pointer.
        void*& base = s.r->dizInputBuff[0].imageBuffer;
        DIZMemTrace::HardwareBuff::release(base);
        DIZMemTrace::HardwareBuff::allocate(2672, 2000, DIZ_FMT_RAW16, &base, 0, __FILE__, __LINE__);
        s.r->capMode = static_cast<DIZCapMode>(1);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        // Given as edges in the base frame's pixels.
        s.r.params().setValue("ref_frame_crop_info", "[11, 7, 31, 21]");
        LogCapture log;
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), 1, 0), 0);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO", "Overwrite cropRect by RefLib output: [11 7 31 21] scale:1.500000"), 1u);
        // 11, 7, 31 and 21 times 1.5 are 16.5, 10.5, 46.5 and 31.5; the fractions are dropped, not
        // rounded. The alignment comes later.
        EXPECT_EQ(linesAt(lines, "INFO", "ajustCropInfo: [16 10 46 31]"), 1u);
    }
    // The base frame of a master-mode feature-60 capture: its aspect lines, the steps taken and,
    // at error level, the base region with the crop's size before alignment.
    {
        LogMasksOn masks;
        Staged s(1, 4008, 3000);
        s.r->capMode = static_cast<DIZCapMode>(1);
        s.r.params().set<int>("capture_feature_type", 60);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        // Sides that are not a multiple of 4, so the line printed before the alignment and the one
        // after it show different sizes: 2999 becomes 2996.
        const int32_t rect[4] = {13, 6, 4003, 2999};
        std::copy(rect, rect + 4, hybridraw3::staged().sensor.cropRect);
        DizHostAnswers::setMasterModeHighResolution(true);
        LogCapture log;
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), 0, 0), 0);
        DizHostAnswers::setMasterModeHighResolution(false);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(bodiesAt(lines, "INFO", "sizeMode :"),
                  std::vector<std::string>{"sizeMode :0 outputImgSize4_3 w:4000 h:3000"});
        EXPECT_EQ(bodiesAt(lines, "INFO", "outputDefaultAspectImageSize"),
                  std::vector<std::string>{"outputDefaultAspectImageSize width: 4000, height: 2996"});
        EXPECT_EQ(bodiesAt(lines, "INFO", "inputImageSize"),
                  std::vector<std::string>{
                      "inputImageSize width :4008 height:3000 outputDefaultAspectImageSize width:4000, height:3000"});
        EXPECT_EQ(bodiesAt(lines, "INFO", "isUpdateStartPointBySizeMode"),
                  std::vector<std::string>{"isUpdateStartPointBySizeMode 0 isUpdateByCropBoder:0"});
        // No beginning is given, so this also says that the base region is the only line at error
        // level.
        EXPECT_EQ(bodiesAt(lines, "ERROR"),
                  std::vector<std::string>{"cropRegion_baseIdx:0: left: 16, top: 8, width: 4003, height: 2999 "});
    }
    // Only a bokeh capture's (mode 2) base frame with the reference library's crop gets the
    // adjusted region: the crop (40, 30) 3000 x 2000 fitted inside the border (100, 60)-(3900, 2940)
    // to the 4000 x 3000 crop's aspect; the crop rectangle itself is only aligned.
    struct Adjusted {
        const char* name;
        int capMode;
        int frame;
        bool ref;
        const char* adjusted;  // left, top, width, height
    };
    // The border moves the corner to (100, 60). The crop ends at row 30 + 2000 = 2030, which
    // leaves 1970 rows, and 4:3 of that is 2626 columns. The other three rows each miss one
    // condition, the frame, the reference crop or the mode, and their region stays zero.
    const Adjusted adjustedCases[] = {
        {"bokeh base frame", 2, 0, true, "100,60,2626,1970"},
        {"bokeh other frame", 2, 1, true, "0,0,0,0"},
        {"bokeh without the reference crop", 2, 0, false, "0,0,0,0"},
        {"mode 1", 1, 0, true, "0,0,0,0"},
    };
    for (const Adjusted& c : adjustedCases) {
        SCOPED_TRACE(c.name);
        Staged s(2, 4008, 3000);
        s.r->capMode = static_cast<DIZCapMode>(c.capMode);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        if (c.ref) s.r.params().setValue("ref_frame_crop_info", "[100, 60, 3900, 2940]");
        const int32_t rect[4] = {40, 30, 3000, 2000};
        std::copy(rect, rect + 4, hybridraw3::staged().sensor.cropRect);
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), c.frame, 0), 0);
        auto text4 = [](const int32_t* v) {
            return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
                   std::to_string(v[3]);
        };
        // The same four values are expected in two places, the staged capture and the state of the
        // request's record, so both have to be updated together.
        EXPECT_EQ(text4(hybridraw3::staged().adjustedCropRegion), c.adjusted);
        EXPECT_EQ(text4(hybridraw3::stateOf(hybridraw3::recordOf(s.r.get())).adjustedCropRegion), c.adjusted);
        // Written for the base frame alone. For frame 1 it still has the zeros of the constructor.
        EXPECT_EQ(text4(hybridraw3::staged().baseCropRegion), c.frame == 0 ? "40,32,3000,2000" : "0,0,0,0");
        EXPECT_EQ(text4(hybridraw3::staged().sensor.cropRect), "40,32,3000,2000");
        // The same region in the four rows, 40 + 3000 = 3040 and 32 + 2000 = 2032: the adjusted
        // region is an extra result and does not change the crop of the frame.
        EXPECT_EQ(text4(s.params->metaDatas[c.frame]->cropRegion), "40,32,3040,2032");
    }
    // A size mode and a capture mode of neither 1 nor 2 take both steps; size mode 8 counts as 0.
    for (const auto& [sizeMode, line] : {std::pair<int, const char*>{3, "isUpdateStartPointBySizeMode 1 isUpdateByCropBoder:1"},
                                         {8, "isUpdateStartPointBySizeMode 0 isUpdateByCropBoder:1"}}) {
        SCOPED_TRACE(sizeMode);
        LogMasksOn masks;
        Staged s(1, 4008, 3000);
        s.r->capMode = static_cast<DIZCapMode>(0);
        s.r.params().set<int>("crop_width", 4000);
        s.r.params().set<int>("crop_height", 3000);
        s.r.params().set<int>("size_mode", sizeMode);
        // The whole frame, so that neither step is skipped for want of something to crop.
        const int32_t rect[4] = {0, 0, 4008, 3000};
        std::copy(rect, rect + 4, hybridraw3::staged().sensor.cropRect);
        LogCapture log;
        ASSERT_EQ(hybridrawUpdateCropRegion(s.r.get(), 0, 0), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u);
    }
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(hybridrawUpdateCropRegion(nullptr, 0, 0), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is null"), 1u);
}

// Nothing to crop: an empty rectangle or one the size of input frame 0.
TEST(HybridRawV3Crop, CropRectIsValidUnlessEmptyOrTheWholeFrame) {
    // The rectangles are given as edges. (8, 4) to (4016, 3004) is 4008 x 3000, the size of the
    // frame, although it does not start at 0. The last row has the same two sides exchanged and
    // counts as a crop.
    struct Row {
        __tag_rect rect;
        bool valid;
    } rows[] = {{{5, 7, 5, 7}, false}, {{8, 4, 4016, 3004}, false}, {{8, 4, 4000, 3004}, true}, {{0, 0, 3000, 4008}, true}};
    Staged s(1, 4008, 3000);
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rect.right) + "x" + std::to_string(row.rect.bottom));
        LogCapture log;
        EXPECT_EQ(isCropRectValid(s.r.get(), row.rect), row.valid);
        // The line and the result go together: it is printed exactly where the answer is false.
        EXPECT_EQ(linesAt(log.take(), "INFO", "not need to crop"), row.valid ? 0u : 1u);
    }
    // Without a buffer in slot 0 (or without a request) there is no frame size: only the empty
    // rectangle is nothing to crop, a 0 x 1 one is kept.
    void*& slot0 = s.r->dizInputBuff[0].imageBuffer;
    // The slot is emptied after the release, so the request is left without a pointer to a freed
    // buffer.
    DIZMemTrace::HardwareBuff::release(slot0);
    slot0 = nullptr;
    for (AlgoProcessData* data : {s.r.get(), static_cast<AlgoProcessData*>(nullptr)}) {
        SCOPED_TRACE(data == nullptr ? "no request" : "no slot 0 buffer");
        LogCapture log;
        EXPECT_TRUE(isCropRectValid(data, __tag_rect{3, 3, 3, 4}));
        EXPECT_FALSE(isCropRectValid(data, __tag_rect{3, 3, 3, 3}));
        // One line for two calls, which can only belong to the empty rectangle.
        EXPECT_EQ(linesAt(log.take(), "INFO", "not need to crop"), 1u);
    }
}

// Both codes come from the same request, so each row checks them together. The capture code
// follows the capture mode, the bracket code follows the bracket mode, and some feature types and
// switches override one or the other.
TEST(HybridRawV3Params, CaptureModeAndBracketCodes) {
    struct Case {
        int capMode;
        int feature;
        const char* extra;  // a parameter set to 1 (bools "true"); "ais_state" 3, "ais7" 7
        int bracket;
        int captureCode;
        int bracketCode;
    };
    // Rows with the same mode show what overrides it. Mode 28 is code 10 with feature 60 and 1
    // without; mode 34 is 3, or 11 with feature 60. Feature 77 gives bracket code 16, or 17 in ais
    // state 7, while features 61 and 78 keep 11 and 10 in that state. Under water the capture code
    // is 12 whatever the mode's own code would be, and the unknown mode 99 gives 0.
    const Case cases[] = {
        {0, 0, nullptr, 32, 1, 0},   {0, 0, nullptr, 34, 1, 15},  {2, 0, nullptr, 26, 9, 3},
        {7, 0, nullptr, 29, 2, 1},   {28, 60, nullptr, 36, 10, 9}, {34, 0, nullptr, 1, 3, 2},
        {34, 60, nullptr, 1, 11, 2}, {3, 77, "full_bining_qbc_open", 1, 8, 16},
        {0, 77, "ais_state", 1, 1, 16}, {0, 61, nullptr, 25, 1, 11}, {0, 0, "motion_capture_enable", 1, 1, 9},
        {0, 0, "under_water_status", 1, 12, 2}, {99, 0, nullptr, 1, 0, 2},
        {0, 0, "burst_capture_is_flicker", 1, 1, 10},  // a motion capture under flicker
        {28, 0, nullptr, 1, 1, 2},  {0, 77, "ais7", 1, 1, 17}, {0, 61, "ais7", 37, 1, 11},
        {0, 78, nullptr, 37, 1, 10}, {0, 78, "ais7", 1, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.capMode) + " " + std::to_string(c.feature) + " " + (c.extra ? c.extra : ""));
        Request r(1);
        r->capMode = static_cast<DIZCapMode>(c.capMode);
        r.params().set<int>("capture_feature_type", c.feature);
        if (c.extra != nullptr) {
            // Compared as strings, since the table holds plain character pointers. Two names in
            // the table set the same key ais_state, to 3 and to 7; the flicker switch is set along
            // with the motion capture, because it is tested as a kind of motion capture.
            if (std::string(c.extra) == "ais_state")
                r.params().set<int>("ais_state", 3);
            else if (std::string(c.extra) == "ais7")
                r.params().set<int>("ais_state", 7);
            else if (std::string(c.extra) == "motion_capture_enable")
                r.params().set<int>(c.extra, 1);
            else if (std::string(c.extra) == "burst_capture_is_flicker")
                r.params().set<int>("motion_capture_enable", 1), r.params().set<int>(c.extra, 1);
            else
                r.params().set<bool>(c.extra, true);
        }
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(hybridrawGetCaptureModeV3(r.get()), c.captureCode);
        // The line has its number as fixed text, so it is looked for only where the code really is
        // 12.
        EXPECT_EQ(linesAt(log.take(), "INFO", "HRupderWaterMode captureMode:12!!!"), c.captureCode == 12 ? 1u : 0u);
        EXPECT_EQ(hybridRawGetBracketModeV3(r.get(), c.bracket), c.bracketCode);
    }
    // Without any of the keys: their defaults, as logged.
    {
        // No key is set at all. The values in the line are then the defaults: -1 for the burst
        // type and the ais state, 0 for the others.
        Request r(1);
        LogMasksOn masks;
        LogCapture log;
        EXPECT_EQ(hybridRawGetBracketModeV3(r.get(), 32), 0);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          "captureFeatureType: 0 motionCaptureEnable:0 burstCaptureType:-1 burstShotIsFlicker:0 aisState: -1"),
                  1u);
    }
    // The professional code, also logged with its bracket mode and feature type.
    const auto prof = [](AlgoProcessData* data, int bracket, int code, int feature = 0) {
        LogMasksOn masks;
        LogCapture log;
        // The request may be missing here. The code then comes from the bracket mode alone and the
        // feature type counts as 0, which is the default of the last parameter.
        EXPECT_EQ(hybridRawGetBracketModeProfV3(data, bracket), code) << bracket;
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", "hybridRawGetBracketModeProfV3 inputMode: " + std::to_string(code)), 1u)
            << bracket;
        EXPECT_EQ(linesAt(all, "INFO", "bracketMode: " + std::to_string(bracket)), 1u) << bracket;
        EXPECT_EQ(linesAt(all, "INFO", "captureFeatureType: " + std::to_string(feature)), 1u) << bracket;
    };
    prof(nullptr, 33, 14);
    prof(nullptr, 38, 0);
    prof(nullptr, 40, 15);
    // Below 33: 10 for bracket 0 or 12 with feature 61, 62 or 78, else 15.
    for (const auto& [bracket, feature, code] : {std::tuple{0, 78, 10}, {12, 62, 10}, {12, 60, 15}, {5, 61, 15}}) {
        Request r(1);
        // Each of the two refused rows misses one half of the rule: 12 with feature 60 has the
        // wrong feature, 5 with feature 61 the wrong bracket mode. Both fall back to 15.
        r.params().set<int>("capture_feature_type", feature);
        SCOPED_TRACE(feature);
        prof(r.get(), bracket, code, feature);
    }
    // A missing request gets the code of an unknown capture mode, 0, not an error code.
    EXPECT_EQ(hybridrawGetCaptureModeV3(nullptr), 0);
}

// Runs the whole process parameter step on three frames and follows each request switch to the
// field or line it ends in. The shorter blocks after it change one input each, and many of them
// stop the step early on purpose.
TEST(HybridRawV3Params, FillingTheFramesAndTheTwoDolEvList) {
    struct Case {
        const char* name;
        int64_t ids[3];
        const char* evs;
        const char* expected;  // EV of the three frames
    };
    // The first negative value of the list, -6, is given to each frame that has no partner. With
    // three different ids that is every frame. In the second case frames 0 and 1 share an id and
    // get 0, which leaves only frame 2 with -6.
    const Case cases[] = {
        {"distinct", {1, 2, 3}, "[0, -6, 0]", "-6 -6 -6"},
        {"0 and 1 paired", {1, 1, 3}, "[0, -6, 0]", "0 0 -6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Staged s(3);
        Request& r = s.r;
        r->capMode = static_cast<DIZCapMode>(0);
        for (int i = 0; i < 3; ++i) {
            r->dizInputBuff[i].frameId = c.ids[i];
            r->dizInputBuff[i].qbcMode = -1;
            // Just the mode word, and with a 3 in it: the tag is there, but it does not stand for
            // a local correction.
            r.vendor<int32_t>(i, "com.tavro.local.gain.to.lsc", {3});
        }
        r.vendor<int32_t>(0, "com.tavro.MicroDistance", {2});
        // The colon is part of the key. Without it the list would not be found.
        r.params().setValue("input_ev_list:", c.evs);
        r.params().set<int>("macro_closeup_enable", 2);
        // Ends as burst capture type 2 in each frame's record, although the request has no burst
        // type of its own.
        r.params().set<int>("motion_capture_enable", 1);
        r.params().set<int>("livephoto_enable", 1);
        r.params().set<int>("size_mode", 2);
        r.params().setValue("zoom_display_ratio", "1.5");
        r->processDataResult.asdPipelineResult.sceneIcon = 16;
        // Staged by hand after the constructor's reset, so that the step rewrites the EV list by
        // the 2-DOL rules.
        hybridraw3::staged().isHR2Dol = 1;
        {
            LogMasksOn masks;
            LogCapture log;
            // The second case with the bypass debug property on.
            const bool bypass = &c != cases;
            // The property is only looked at while this flag is on. Both are shared by the process
            // and are put back right after the call, so the next case starts without them.
            g_PropEnableFlag = bypass;
            property_set("vendor.camera.hybridraw.bypass", bypass ? "1" : "");
            ASSERT_EQ(hybridRawSetProcessParamV3(r.get()), 0);
            property_set("vendor.camera.hybridraw.bypass", "");
            g_PropEnableFlag = false;
            EXPECT_EQ(s.params->bypass, bypass ? 1 : 0);
            const std::vector<LogLine> all = log.take();
            EXPECT_EQ(linesAt(all, "INFO", "get com.tavro.MicroDistance fallbackEnable: 1"), 1u);
            EXPECT_EQ(linesAt(all, "INFO", " macroCloseUpEnable 1"), 1u);
            // Each frame's ISO beside the first frame's.
            EXPECT_EQ(linesAt(all, "INFO", "metaDatas[0]->iso = ", false), 3u);
            // Per frame, in order: the AI scene beside the frame's scene mode, then its shutter and DRC gain.
            std::vector<std::string> scenes, exposures;
            // The expected lines are made from the records the step has just filled, so the log is
            // held against the stored values and in frame order without fixing the numbers here.
            for (int i = 0; i < 3; ++i) {
                const HybridRawMetadata& m = *s.params->metaDatas[i];
                char line[160];
                std::snprintf(line, sizeof(line), "asd_scene: 16, hr_scene: %d", m.scene_mode);
                scenes.push_back(line);
                std::snprintf(line, sizeof(line), "[InputFrameIndex:%d] gHybridRawData.expTime:%f, adrcGain:%f", i,
                              static_cast<double>(m.shutter), static_cast<double>(m.adrc_gain));
                exposures.push_back(line);
            }
            EXPECT_EQ(bodiesAt(all, "INFO", "asd_scene: "), scenes);
            EXPECT_EQ(bodiesAt(all, "INFO", "[InputFrameIndex:"), exposures);
            // Once per frame: capture mode 0 is code 1, the live photo 2; the frames' own size.
            EXPECT_EQ(linesAt(all, "INFO", "hybridrawGetCaptureModeV3: 1 livephotoMode:2"), 3u);
            EXPECT_EQ(linesAt(all, "INFO", "ui zoom ratio:1.500000"), 3u);
            EXPECT_EQ(linesAt(all, "INFO", "aspectMode: 2 aspectWidth: 64 aspectHeight: 48"), 3u);
            // Mode 3 is no local correction: the last frame's shading table.
            EXPECT_EQ(linesAt(all, "INFO", "baseIdx 0 lscTableIndex 2 "), 1u);
            // The one negative value, and the rewritten list entry by entry.
            EXPECT_EQ(linesAt(all, "INFO", "current capture psl ev-- val:-6"), 1u);
            // The expected list is one string; it is read back number by number, and the loop ends
            // when the string does.
            std::istringstream evs(c.expected);
            int ev = 0;
            for (int i = 0; evs >> ev; ++i) {
                EXPECT_EQ(linesAt(all, "INFO",
                                  "decision evlist during hr process[" + std::to_string(i) + "]: " + std::to_string(ev)),
                          1u)
                    << i;
                // No exposure compensation tag (metadata EV 0); shutter lag 0 outside feature type 77.
                EXPECT_EQ(linesAt(all, "INFO",
                                  "index:" + std::to_string(i) + ", ev:" + std::to_string(ev) + ", metaEV:0, shutterLag 0"),
                          1u)
                    << i;
            }
        }
        // Joins the staged EVs in the same form, so one comparison covers all three frames and
        // shows them together if it fails.
        std::string evs;
        for (int i = 0; i < 3; ++i) evs += (i ? " " : "") + std::to_string(hybridraw3::staged().evList[i]);
        EXPECT_EQ(evs, c.expected);
        EXPECT_EQ(s.meta(2).burstCaptureType, 2);
        EXPECT_EQ(s.meta(0).livephotoMode, 2);
        EXPECT_EQ(s.params->fallbackEnable, 1);
        // The request's value was 2, the record holds 1: it is stored as a switch, not as a
        // number.
        EXPECT_EQ(s.params->macroCloseUpEnable, 1);
        // No aspect size was set, so the frame's own 64 x 48 is used.
        EXPECT_EQ(s.params->aspectWidth, 64);
        // The two belong together: raw format 14 has pattern 3, as in the table of the per-frame
        // steps further down.
        EXPECT_EQ(s.meta(1).head.pattern_type, 3);
        EXPECT_EQ(s.meta(1).head.raw_format, 14);
        // The library is told no frame used the flash.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.meta(i).head.bFlashUsed, 0) << i;
        // Each frame's gains and shutter in the lists the face restoration reads.
        float total[kHybridRawMaxFrames] = {}, adrc[kHybridRawMaxFrames] = {}, shutter[kHybridRawMaxFrames] = {};
        // The arrays start as zeros and stay so if a key is missing. Since a frame's value may be
        // 0 as well, the keys are also checked for being filled.
        r.params().getArray<float>("fr_total_gain", total, kHybridRawMaxFrames);
        r.params().getArray<float>("fr_adrc_gain", adrc, kHybridRawMaxFrames);
        r.params().getArray<float>("ft_shutter", shutter, kHybridRawMaxFrames);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(total[i], s.params->metaDatas[i]->totalGain) << i;
            EXPECT_FLOAT_EQ(adrc[i], s.params->metaDatas[i]->adrc_gain) << i;
            EXPECT_FLOAT_EQ(shutter[i], s.params->metaDatas[i]->shutter) << i;
        }
        for (const char* key : {"fr_total_gain", "fr_adrc_gain", "ft_shutter"})
            EXPECT_FALSE(r.params().getValue(key).empty()) << key;
        // The step leaves a block under this key as a plain number. The test has to free it
        // itself, and removes the key so that no one uses the address afterwards.
        EXPECT_NE(r.params().get<long long>("hybridRawMetadata", 0), 0);
        DIZMemTrace::Native::free(
            reinterpret_cast<void*>(static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0))));
        r.params().removeValue("hybridRawMetadata");
    }
    // Without the request's switches: no live photo, aspect mode -1, no macro close-up, no burst
    // type, ui zoom -1 and zoom 1.
    {
        Staged d(1);
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(hybridRawSetProcessParamV3(d.r.get()), 0);
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "INFO", " crop rect baseIdx:0 gIsHR2Dol:0 burstCaptureType:-1 motionCaptureEnable:0"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "zoom ratio:1.000000"), 1u);
        EXPECT_EQ(d.meta(0).burstCaptureType, -1);
        EXPECT_FLOAT_EQ(d.meta(0).uiZoomFactor, -1.0f);
        // 1 means no live photo here; with the switch on the same field was 2. Neither is 0, which
        // is what an unfilled record would hold.
        EXPECT_EQ(d.meta(0).livephotoMode, 1);
        EXPECT_EQ(d.params->aspectMode, -1);
        EXPECT_EQ(d.params->macroCloseUpEnable, 0);
        DIZMemTrace::Native::free(
            reinterpret_cast<void*>(static_cast<uintptr_t>(d.r.params().get<long long>("hybridRawMetadata", 0))));
        d.r.params().removeValue("hybridRawMetadata");
    }
    // A zero crop size stops the filling, after the switches of the base frame (no tags).
    LogMasksOn masks;
    Staged z(1);
    // A handy way to stop the step: the blocks below use it too when they are only interested in
    // what happens before the crop size is checked.
    z.r.params().set<int>("crop_width", 0);
    {
        LogCapture log;
        EXPECT_EQ(hybridRawSetProcessParamV3(z.r.get()), -1);
        const std::vector<LogLine> all = log.take();
        // The step failed, yet the base frame's switches have been read and logged by then. The
        // order matters for a caller that looks at the record after a failure.
        EXPECT_EQ(linesAt(all, "ERROR", "get com.tavro.MicroDistance null"), 1u);
        EXPECT_EQ(linesAt(all, "INFO", "baseIdx 0 lscTableIndex 0 "), 1u);
    }
    // No micro distance tag, so the fallback is off.
    EXPECT_EQ(z.params->fallbackEnable, 0);
    // Without static metadata the sensor's tuning values are missing: the filling goes on.
    {
        Staged t(1);
        t.r.params().set<int>("crop_width", 0);
        t.r.dropStatic();
        LogCapture log;
        EXPECT_EQ(hybridRawSetProcessParamV3(t.r.get()), -1);
        const std::vector<LogLine> all = log.take();
        EXPECT_EQ(linesAt(all, "ERROR", "hybridRawGetSensorJsonDataV3 failed!"), 1u);
        // The crop size is checked after the sensor's values. Its line therefore shows that the
        // missing values did not end the step; the result -1 comes from the width of 0.
        EXPECT_EQ(linesAt(all, "ERROR", "cropWidth: 0, cropHeight: 48"), 1u);
    }
    // A portrait capture takes the host's 6x fallback in place of the micro distance.
    for (const bool fallback : {false, true}) {
        Staged pz(1);
        // Mode 2 is the portrait mode. No micro distance tag is set, which leaves the host's
        // switch as the one source of the value.
        pz.r->capMode = static_cast<DIZCapMode>(2);
        pz.r.params().set<int>("crop_width", 0);
        pz.r.params().set<bool>("portrait_6x_fallback", fallback);
        LogCapture log;
        EXPECT_EQ(hybridRawSetProcessParamV3(pz.r.get()), -1);
        EXPECT_EQ(linesAt(log.take(), "INFO", std::string("get fallbackEnable: ") + (fallback ? "1" : "0")), 1u);
        EXPECT_EQ(pz.params->fallbackEnable, fallback ? 1 : 0);
    }
    // The shading source by the base frame's local-correction mode (base frame 1 of 3).
    for (const auto& [mode, line] : std::vector<std::pair<int, const char*>>{
             {1, "baseIdx 1 lscTableIndex 1 "}, {2, "baseIdx 1 lscTableIndex 1 "}, {3, "baseIdx 1 lscTableIndex 2 "}}) {
        SCOPED_TRACE(mode);
        Staged l(3);
        l.r.params().set<int>("crop_width", 0);
        l.r.params().set<int>("ref_frame_index", 1);
        // The tag has just these four bytes. The choice of the table looks at the mode word alone,
        // so the blob need not be complete: modes 1 and 2 take the base frame's own table, 3 takes
        // the last frame's.
        const int32_t word = mode;
        l.r.bytes(1, "com.tavro.local.gain.to.lsc", &word, sizeof(word));
        LogCapture log;
        EXPECT_EQ(hybridRawSetProcessParamV3(l.r.get()), -1);
        EXPECT_EQ(linesAt(log.take(), "INFO", line), 1u);
    }
    // No request, no process record, no sensor name.
    Staged named(1);
    uint32_t tag = 0;
    // The name is removed from the metadata of frame 0 while everything else of the request stays
    // in place, so the step gets as far as looking for it.
    ASSERT_EQ(DIZVendorTags::findTag("com.tavro.SensorName", &tag), 0);
    camera_metadata_entry_t entry;
    ASSERT_EQ(find_camera_metadata_entry(named.r->logicMeta[0], tag, &entry), 0);
    ASSERT_EQ(delete_camera_metadata_entry(named.r->logicMeta[0], entry.index), 0);
    // A request without a bound record and so without a process record. It is refused with the
    // same line as a missing request.
    Request bare(1);
    LogCapture log;
    EXPECT_EQ(hybridRawSetProcessParamV3(nullptr), -1);
    EXPECT_EQ(hybridRawSetProcessParamV3(bare.get()), -1);
    EXPECT_EQ(hybridRawSetProcessParamV3(named.r.get()), -1);
    // Four lines for three calls: the last call gives two, one from the name step itself and one
    // from the step that called it.
    EXPECT_EQ(bodiesAt(log.take(), "ERROR"),
              (std::vector<std::string>{"hybridRawSetProcessParamV3 param is nullptr!",
                                        "hybridRawSetProcessParamV3 param is nullptr!", "com.tavro.SensorName is NULL",
                                        "getSensorNameV3 failed!"}));
}

TEST(HybridRawV3Params, TheFillingWritesEachLineOnce) {
    LogMasksOn masks;
    Staged s(2);
    // Shading on without a map, dynamic black levels of a RAW12 sensor.
    hrtest::sensorJson({{"NIGHT_AI_PURERAW_ENABLE_LSC", "[1]"},
                        {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[6]"},
                        {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "[1]"}});
    for (int f = 0; f < 2; ++f) s.r.standard<float>(f, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, {16.0f, 16.0f, 16.0f, 16.0f});
    LogCapture log;
    ASSERT_EQ(hybridRawSetProcessParamV3(s.r.get()), 0);
    DIZMemTrace::Native::free(
        reinterpret_cast<void*>(static_cast<uintptr_t>(s.r.params().get<long long>("hybridRawMetadata", 0))));
    const std::vector<LogLine> all = log.take();
    // The sensor's name belongs to the request and is logged once, the lines below belong to the
    // frames and come twice. A step called once too often would show in these counts.
    EXPECT_EQ(linesAt(all, "INFO", std::string("com.tavro.SensorName: ") + hrtest::kSensor), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP is null index 0 "), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "ANDROID_STATISTICS_LENS_SHADING_MAP is null index 1 "), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "faceNum is null"), 2u);
    EXPECT_EQ(linesAt(all, "INFO", "DynamicOb blacklevel[0]: 16.000000"), 2u);
    EXPECT_EQ(linesAt(all, "INFO", "RAW12 staticOb blacklevel[0]: 64.000000"), 2u);  // 16 x 4
    EXPECT_EQ(linesAt(all, "INFO", "rawFormat[27], patternType:0"), 2u);
}

// Feature type 77 with full binning takes the sensor's QBC size as the P010 output; without
// the switch, or without the value, the size stays.
TEST(HybridRawV3Params, FullBinningTakesTheSensorsQbcSize) {
    LogMasksOn masks;
    struct Case {
        const char* json;
        bool fullBinning;
        int width, height;
    };
    const Case cases[] = {{"[40, 30]", true, 40, 30}, {"[40, 30]", false, 64, 48}, {nullptr, true, 64, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json ? c.json : "-") + (c.fullBinning ? " full" : ""));
        Staged s(1);
        if (c.json != nullptr) hrtest::sensorJson({{"TR_2DOL_QBC_4_3_OUTPUT_SIZE", c.json}});
        // The size the P010 output has before the step. It equals the frame's size and differs
        // from the sensor's 40 x 30, so an unwanted change is seen.
        hybridraw3::staged().outputWidthP010 = 64;
        hybridraw3::staged().outputHeightP010 = 48;
        s.r.params().set<int>("capture_feature_type", 77);
        if (c.fullBinning) s.r.params().set<bool>("full_bining_qbc_open", true);
        ASSERT_EQ(hybridRawSetProcessParamV3(s.r.get()), 0);
        DIZMemTrace::Native::free(
            reinterpret_cast<void*>(static_cast<uintptr_t>(s.r.params().get<long long>("hybridRawMetadata", 0))));
        // Only the first row has both the sensor's value and the switch and changes to 40 x 30;
        // each of the others lacks one of the two.
        EXPECT_EQ(hybridraw3::staged().outputWidthP010, c.width);
        EXPECT_EQ(hybridraw3::staged().outputHeightP010, c.height);
    }
    // Two values that no other source here would give, so a write by the refused call could not go
    // unnoticed.
    PictureSize size{7, 5};
    EXPECT_EQ(hybridrawGet25MOutputSize(nullptr, size), -1);
    EXPECT_EQ(size.width, 7);
}

// The staged raw type is a step of its own: the second version's choice with the staged night
// feature types (78 among them), refusing a request without static metadata.
TEST(HybridRawV3Params, RawTypeIsAStepOfItsOwn) {
    LogMasksOn masks;
    Staged s(1);
    // The two tuning values differ, so the raw type tells which of them was used: with feature
    // type 78 it has to be the night one, 2.
    hrtest::sensorJson({{"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "[2]"}, {"SENSOR_BAYER_PATTERN_TYPE", "[1]"}});
    s.r.params().set<int>("capture_feature_type", 78);
    ASSERT_EQ(getSensorNameV3(s.r.get()), 0);
    EXPECT_EQ(hybridrawGetRawType(s.r.get()), 0);
    EXPECT_EQ(hybridraw3::staged().sensor.rawType, 33);  // night table, index 2
    EXPECT_EQ(hybridraw3::staged().sensor.nightBayerPattern, 1);
    LogCapture log;
    EXPECT_EQ(hybridrawGetRawType(nullptr), -1);
    // Done last, because the successful run above needs the static metadata. The sensor name has
    // been read by then, so it is not what is missing.
    s.r.dropStatic();
    EXPECT_EQ(hybridrawGetRawType(s.r.get()), -1);
    const std::vector<LogLine> all = log.take();
    EXPECT_EQ(linesAt(all, "ERROR", "hybridRawGetIPEGamma param is nullptr!"), 1u);
    EXPECT_EQ(linesAt(all, "ERROR", "pParam->staticMetadata:(nil), meta is NULL, return"), 1u);
}

// A buffer's handle information comes from the host; a missing buffer gives -1 and nothing.
TEST(HybridRawV3Params, HandleInfoOfABufferAndOfNone) {
    Request r(1, 64, 48);
    // The slot's buffer is only borrowed. The information taken from it refers to the same buffer
    // and does not own it.
    void* buffer = r->dizInputBuff[0].imageBuffer;
    ImageHandleInfo info{};
    LogCapture log;
    EXPECT_EQ(hybridrawGetHardwareBufferInfo(buffer, info), 0);
    EXPECT_EQ(info.hardwareBuffer, buffer);
    EXPECT_EQ(info.nativeHandle, camDizBufferGetHandle(buffer));
    EXPECT_EQ(info.fd, camDizBufferGetFd(buffer));
    // Starts empty and has to stay empty: the refused call may not leave half of the information
    // behind.
    ImageHandleInfo none{};
    EXPECT_EQ(hybridrawGetHardwareBufferInfo(nullptr, none), -1);
    EXPECT_EQ(none.hardwareBuffer, nullptr);
    EXPECT_EQ(none.nativeHandle, nullptr);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "hardwareBuffer:(nil) is nullptr"), 1u);
}

// A per-frame step with an index outside the frames says so and leaves the records alone.
TEST(HybridRawV3Params, PerFrameStepsRefuseAnIndexOutsideTheFrames) {
    LogMasksOn masks;
    Staged s(2);
    // A format within the range that has a Bayer pattern, so a pattern step that ran in spite of
    // the bad index would have something to work with.
    for (int i = 0; i < 2; ++i) s.params->metaDatas[i]->raw_format = 12;
    for (const int index : {-1, 2, 5}) {
        SCOPED_TRACE(index);
        LogCapture log;
        EXPECT_EQ(hybridrawGetPatternType(s.r.get(), index), -1);
        EXPECT_EQ(hybridrawGetAISceneMode(s.r.get(), index), -1);
        EXPECT_EQ(hybridrawGetSensorMode(s.r.get(), index, 62), -1);
        EXPECT_EQ(hybridrawSetBlackLevel(s.r.get(), index), -1);
        // The four steps share the wording of their refusal, hence four equal lines, one from
        // each.
        EXPECT_EQ(linesAt(log.take(), "ERROR", "index:" + std::to_string(index) + ", pParam->frameNum:2"), 4u);
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(s.params->metaDatas[i]->pattern_type, 0);
    // Inside the frames: the sensor's RAW12 format gives 12 bits and static levels of 256 to that frame only.
    hybridraw3::staged().sensor.rawType = 28;
    hybridraw3::staged().sensor.blackLevelIsDynamic = 0;
    EXPECT_EQ(hybridrawSetBlackLevel(s.r.get(), 1), 0);
    EXPECT_EQ(s.params->metaDatas[1]->imageBitDepth, 12);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.params->metaDatas[1]->blackLevel[c], 256.0f) << c;
    EXPECT_EQ(s.params->metaDatas[0]->imageBitDepth, 0);
    // Inside the frames: the Bayer pattern of each raw format, 0 outside both ranges.
    for (const auto& [format, pattern] : std::vector<std::pair<int32_t, int32_t>>{
             {10, 0}, {11, 0}, {13, 2}, {14, 3}, {15, 0}, {26, 0}, {27, 0}, {30, 3}, {33, 2}, {38, 3}, {39, 0}}) {
        SCOPED_TRACE(format);
        // Formats 11 to 14 count up through the patterns 0 to 3. Those without a pattern, such as
        // 10, 15, 26 and 39, also end at 0, so 0 alone does not say that a format was known.
        s.params->metaDatas[1]->raw_format = format;
        EXPECT_EQ(hybridrawGetPatternType(s.r.get(), 1), 0);
        EXPECT_EQ(s.params->metaDatas[1]->pattern_type, pattern);
    }
    // Zoom mode: a slot of kind 6 takes mode 3 without the i-zoom whatever the feature type.
    s.r->dizInputBuff[0].qbcMode = -1;
    // Frame 1 gets kind 6 and frame 0 does not, so each pass shows both outcomes for the same
    // feature type.
    s.r->dizInputBuff[1].qbcMode = 6;
    for (const auto& [feature, other] : std::vector<std::pair<int, const char*>>{{62, "2 1"}, {0, "1 0"}}) {
        SCOPED_TRACE(feature);
        for (int i = 0; i < 2; ++i) {
            // Set again in each pass, because the step clears it: a 0 afterwards is then the work
            // of this call. Feature 62 is the one that leaves it on.
            s.params->metaDatas[i]->isIZoomMode = 1;
            ASSERT_EQ(hybridrawGetSensorMode(s.r.get(), i, feature), 0);
        }
        const auto mode = [&](int i) {
            return std::to_string(s.params->metaDatas[i]->data_zoom_mode) + " " +
                   std::to_string(s.params->metaDatas[i]->isIZoomMode);
        };
        EXPECT_EQ(mode(0), other);
        EXPECT_EQ(mode(1), "3 0");
    }
}

// Sensor mode by the capture feature type (63: 2 only for a live photo in sensor mode 1), and the
// shutter lag of each frame: 2 for the host's PSL frames, else 1, as many as both sides hold.
TEST(HybridRawV3PreProcess, SensorModeAndShutterLag) {
    // A null pointer leaves the parameter out, which is not the same as setting it to 0.
    struct Row {
        int feature;
        const char* previewSensorMode;
        const char* livephoto;
        int want;
    };
    // Most feature types decide alone. Feature 63 needs both parameters to be 1, and the rows take
    // away one at a time, by a 0 and by leaving it out. Feature 10 has both of them and still gets
    // 1, so they count for 63 and not in general.
    const Row rows[] = {{56, nullptr, nullptr, 3}, {60, nullptr, nullptr, 3}, {64, nullptr, nullptr, 3},
                        {72, nullptr, nullptr, 3}, {78, nullptr, nullptr, 3}, {52, nullptr, nullptr, 2},
                        {62, nullptr, nullptr, 2}, {63, "1", "1", 2},          {63, "1", "0", 1},
                        {63, "0", "1", 1},         {10, "1", "1", 1},          {0, nullptr, nullptr, 1},
                        {63, nullptr, "1", 1},     {63, "1", nullptr, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.feature);
        Request r(1);
        if (row.previewSensorMode != nullptr) r.params().setValue("previewdecision_sensor_mode", row.previewSensorMode);
        if (row.livephoto != nullptr) r.params().setValue("livephoto_enable", row.livephoto);
        EXPECT_EQ(hybridrawGetSensorModePre(r.get(), 0, row.feature), row.want);
    }
    // Feature 56 would give 3 for a real request, so the -1 is due to the missing one.
    EXPECT_EQ(hybridrawGetSensorModePre(nullptr, 0, 56), -1);

    Request r(3);
    // One entry per frame. The second one marks frame 1, and its lag becomes 2 while its
    // neighbours get 1.
    r.params().setValue(kPslFramesKey, "[0, 1, 0]");
    int lag[4] = {-1, -1, -1, -1};
    ASSERT_EQ(hybridRawGetPreprocessShutterLag(r.get(), lag, 4), 0);
    EXPECT_EQ((std::vector<int>(lag, lag + 4)), (std::vector<int>{1, 2, 1, -1}));
    // Room for three and a length of 2: the last element guards against a write past the length
    // that was given. In the call above it was the number of frames that ended the writing.
    int two[3] = {-1, -1, -1};
    ASSERT_EQ(hybridRawGetPreprocessShutterLag(r.get(), two, 2), 0);
    EXPECT_EQ((std::vector<int>(two, two + 3)), (std::vector<int>{1, 2, -1}));
    LogMasksOn masks;
    // Each pass leaves out exactly one of the two arguments, and the other is real. The line
    // prints both, so it shows which one was missing.
    for (const bool noRequest : {false, true}) {
        AlgoProcessData* const request = noRequest ? nullptr : r.get();
        int* const out = noRequest ? lag : nullptr;
        char want[96];
        std::snprintf(want, sizeof(want), "pParam:%p, shutterLag:%p!", static_cast<void*>(request),
                      static_cast<void*>(out));
        LogCapture log;
        EXPECT_EQ(hybridRawGetPreprocessShutterLag(request, out, 2), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", want), 1u) << want;
    }
}

// The EV value step refuses a missing request, list or frame metadata, and leaves the entry.
TEST(HybridRawV3PreProcess, EvValueRefusesWhatIsMissing) {
    Request r(2);
    // One entry more than there are frames, so that index 2 is outside the frames but inside the
    // array and a wrong write would be visible.
    int list[3] = {-6, -6, -6};
    LogMasksOn masks;
    {
        LogCapture log;
        char want[32];
        std::snprintf(want, sizeof(want), "pParam:%p", static_cast<void*>(nullptr));
        EXPECT_EQ(hybridRawGetEvValue(nullptr, list, 0, 0), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", want), 1u) << want;
    }
    // Both refusals end in the same line. Without a list the index is a good one, without metadata
    // the list is.
    for (const bool noList : {false, true}) {
        SCOPED_TRACE(noList ? "no list" : "frame without metadata");
        LogCapture log;
        EXPECT_EQ(hybridRawGetEvValue(r.get(), noList ? nullptr : list, noList ? 0 : 2, 0), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "pMetadata is nullptr"), 1u);
    }
    EXPECT_EQ((std::vector<int>(list, list + 3)), (std::vector<int>{-6, -6, -6}));
}

// Rewriting goes in two steps. The pairs and the first negative value set the list, then each
// frame's EV is adjusted from its exposure block and its gain. The rows without blocks show the
// first step alone, the others what the second makes of it.
TEST(HybridRawV3PreProcess, EvListRewrittenByTheTwoDolRulesAndAdjustedPerFrame) {
    struct Case {
        const char* name;
        int feature;
        std::vector<int64_t> ids;
        const char* evs;
        bool dol;     // frames carry "com.tavro.DolExposureInfo" and a drc gain of 0.5
        // The EVs of the frames, then the entry behind the last one, then the 2-DOL flag. The
        // extra entry has to be -1 still, the value the whole list was filled with.
        const char* expected;
        int faces = 0;
        bool evZero = false;  // frames carry an EV zero of -6: a factor of 0.5 on the gain with faces
        bool motion = false;  // a motion capture: the list as the rewriting left it
        std::vector<int32_t> kinds = {};  // the frames' kind words (none: -1)
        float drc = 0.5f;
        bool burst = false;  // burst capture type 2: as a motion capture
        bool ais7 = false;
    };
    // In the first row ids 1, 1 and 3, 3 are pairs and get 0, the single frame in the middle gets
    // -6. The second row has the same input with a feature type that is not 2-DOL: the list is
    // passed through and the exposure blocks are ignored. A short frame with a gain of 0.5 gets -6
    // x log2(0.5) = 6.
    const Case cases[] = {
        {"pairs", 62, {1, 1, 2, 3, 3}, "[0, -6, 0, 0, 0]", false, "0 0 -6 0 0 -1 | 1"},
        {"not 2-DOL", 10, {1, 1, 2, 3, 3}, "[0, -6, 0, 0, 0]", true, "0 -6 0 0 0 -1 | 0"},
        {"short frames", 62, {1, 2}, "[0, 0]", true, "6 6 -1 | 1"},
        {"psl frames", 77, {1, 2}, "[-6, -6]", true, "0 -6 -1 | 1"},
        {"the long frame of a pair keeps 0", 61, {4, 4}, "[0, 0]", true, "0 6 -1 | 1"},
        // -6 x log2(0.5 x 0.5) = 12 with a face; without one the EV zero does not count.
        {"short frames with a face", 62, {1, 2}, "[0, 0]", true, "12 12 -1 | 1", 1, true},
        {"short frames without a face", 62, {1, 2}, "[0, 0]", true, "6 6 -1 | 1", 0, true},
        // Without the EV zero the factor is one: -6 x log2(0.5) = 6, face or not.
        {"short frames with a face, no EV zero", 62, {1, 2}, "[0, 0]", true, "6 6 -1 | 1", 1, false},
        {"short frames of a motion capture", 62, {1, 2}, "[0, 0]", true, "0 0 -1 | 1", 0, false, true},
        {"short frames of a burst capture", 62, {1, 2}, "[0, 0]", true, "0 0 -1 | 1", 0, false, false, {}, 0.5f, true},
        {"the first negative value", 62, {1, 2, 3}, "[0, -3, -6]", false, "-3 -3 -3 -1 | 1"},
        {"kind 6 frames get 0", 62, {1, 2, 3}, "[-6, 0, 0]", false, "0 -6 0 -1 | 1", 0, false, false, {6, -1, 6}},
        {"kind 6 frames keep their EV", 62, {1, 2}, "[0, 0]", true, "0 0 -1 | 1", 0, false, false, {6, 6}},
        // The slot after the last frame is not its pair.
        {"last frame alone", 62, {1, 0}, "[-6, 0]", false, "-6 -6 -1 | 1"},
        // Nor is it the short frame's pair in the EV step, though its identity word is the same.
        {"last short frame alone", 62, {1, 0}, "[0, 0]", true, "6 6 -1 | 1"},
        {"feature 78 pairs", 78, {1, 1}, "[0, -6]", false, "0 0 -1 | 1"},
        {"psl frames with ais 7", 77, {1, 2}, "[-6, -6]", true, "-6 -6 -1 | 1", 0, false, false, {}, 0.5f, false, true},
        // A gain of one is not scaled by the EV zero, face or not.
        {"gain of one with a face", 62, {1, 2}, "[0, 0]", true, "0 0 -1 | 1", 1, true, false, {}, 1.0f},
        // No frames: nothing is rewritten or copied.
        {"no frames", 62, {}, "[-6]", false, "-1 | 1"},
    };
    // The short frames' lines: the gain, the EV before truncation, the entry.
    const std::string half = "2dol case short frame, fAdrcGain 0.500000, EVValue 6.000000, rawInfo->i32EV[frameIndex] 6";
    // Looked up by the name of the case. A case that is not listed must print no short frame line,
    // so a renamed case has to be renamed here too.
    const std::map<std::string, std::vector<std::string>> shortLines = {
        {"short frames", {half, half}},
        {"last short frame alone", {half, half}},
        {"the long frame of a pair keeps 0", {half}},
        {"short frames with a face",
         std::vector<std::string>(
             2, "2dol case short frame, fAdrcGain 0.250000, EVValue 12.000000, rawInfo->i32EV[frameIndex] 12")},
        {"short frames without a face", {half, half}},
        {"short frames with a face, no EV zero", {half, half}},
        // ln 1 x -6.0 is a negative zero.
        {"gain of one with a face",
         std::vector<std::string>(
             2, "2dol case short frame, fAdrcGain 1.000000, EVValue -0.000000, rawInfo->i32EV[frameIndex] 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Can be 0: the row without frames has a request with no slots in use.
        const int n = static_cast<int>(c.ids.size());
        Request r(n);
        // These cases use a plain request without the Staged helper, so the shared capture has to
        // be reset by hand.
        hybridraw3::staged() = hybridraw3::StagedCapture{};
        r.params().set<int>("capture_feature_type", c.feature);
        r.params().setValue("input_ev_list:", c.evs);
        for (int i = 0; i < n; ++i) {
            r->dizInputBuff[i].frameId = c.ids[i];
            // Cases without kinds, and frames past the end of a shorter list, get -1.
            r->dizInputBuff[i].qbcMode = i < int(c.kinds.size()) ? c.kinds[i] : -1;
            if (c.dol) {
                // All fields are zero. It is enough for the block to be there: the EV is worked
                // out from the drc gain, not from the block's exposures.
                r.block(i, "com.tavro.DolExposureInfo", HybridRawDolExposureInfo{});
                r.vendor<float>(i, "com.qti.stats_control.drc_gain", {c.drc});
            }
            if (c.evZero) r.vendor<float>(i, "com.qti.stats_control.hdr_EV_Zero", {-6.0f});
        }
        if (c.motion) r.params().set<int>("motion_capture_enable", 1);
        if (c.burst) r.params().set<int>("burst_capture_type", 2);
        if (c.ais7) r.params().set<int>("ais_state", 7);
        // Longer than any of the captures, and filled with a value that the rules do not produce,
        // so untouched entries can be recognised.
        int list[20];
        for (int& v : list) v = -1;
        LogMasksOn masks;
        LogCapture log;
        ASSERT_EQ(hybridRawGetPreprocessEvlist(r.get(), list, 20, c.faces), 0);
        const std::vector<LogLine> all = log.take();
        // Both cases have two frames, and each frame says that its EV was left alone.
        EXPECT_EQ(linesAt(all, "INFO", "no change fo ev"), c.motion || c.burst ? 2u : 0u);
        const auto told = shortLines.find(c.name);
        EXPECT_EQ(bodiesAt(all, "INFO", "2dol case short frame"),
                  told != shortLines.end() ? told->second : std::vector<std::string>{});
        std::string got;
        // Runs one past the last frame on purpose, to take the untouched entry into the
        // comparison.
        for (int i = 0; i <= n; ++i) got += std::to_string(list[i]) + " ";
        EXPECT_EQ(got + "| " + std::to_string(hybridraw3::staged().isHR2Dol), c.expected);
        // A shorter list takes only its own entries.
        int one[2] = {-1, -1};
        ASSERT_EQ(hybridRawGetPreprocessEvlist(r.get(), one, 1, c.faces), 0);
        EXPECT_EQ(one[1], -1);
    }
    // Each call starts from a cleared list and flag: a shorter list after a 2-DOL capture.
    {
        Request r(2);
        hybridraw3::staged() = hybridraw3::StagedCapture{};
        r->dizInputBuff[0].frameId = 1;
        r->dizInputBuff[1].frameId = 2;
        r.params().set<int>("capture_feature_type", 62);
        r.params().setValue("input_ev_list:", "[-6, -6]");
        int list[2] = {};
        ASSERT_EQ(hybridRawGetPreprocessEvlist(r.get(), list, 2, 0), 0);
        ASSERT_EQ(hybridraw3::staged().isHR2Dol, 1);
        r.params().set<int>("capture_feature_type", 10);
        r.params().setValue("input_ev_list:", "[-3]");
        ASSERT_EQ(hybridRawGetPreprocessEvlist(r.get(), list, 2, 0), 0);
        // The new list has one value for two frames. The second entry is 0 and not the -6 of the
        // call before, so the staged list was cleared in between.
        EXPECT_EQ((std::vector<int>(list, list + 2)), (std::vector<int>{-3, 0}));
        EXPECT_EQ(hybridraw3::staged().isHR2Dol, 0);
    }
    Request r(2);
    int list[2] = {};
    LogMasksOn masks;
    // As with the shutter lag, each pass takes away one argument and leaves the other real.
    for (const bool noRequest : {false, true}) {
        AlgoProcessData* const request = noRequest ? nullptr : r.get();
        int* const out = noRequest ? list : nullptr;
        char want[96];
        std::snprintf(want, sizeof(want), "pParam:%p,evlist:%p!", static_cast<void*>(request), static_cast<void*>(out));
        LogCapture log;
        EXPECT_EQ(hybridRawGetPreprocessEvlist(request, out, 2, 0), -1);
        EXPECT_EQ(linesAt(log.take(), "ERROR", want), 1u) << want;
    }
}

// Each request parameter the process parameter fill reads and the value it takes while missing.
TEST(HybridRawV3Params, KeyDefaultRows) {
    using hybridraw3::ParamKey;
    // Each row ties a key of the enumeration to its text and its default. The two zoom ratios have
    // floating point defaults, the others whole numbers. The -1 of the burst type and the ais
    // state are the values seen in the log of a request without any key, and the step's results
    // for such a request rest on them.
    testutil::expectRows(hybridraw3::paramKey, &hybridraw::KeyRow::key, {
        {ParamKey::CaptureFeatureType, "capture_feature_type", 0},
        {ParamKey::UnderWaterStatus, "under_water_status", 0},
        {ParamKey::FullBiningQbcOpen, "full_bining_qbc_open", 0},
        {ParamKey::MotionCaptureEnable, "motion_capture_enable", 0},
        {ParamKey::BurstCaptureType, "burst_capture_type", -1},
        {ParamKey::BurstCaptureIsFlicker, "burst_capture_is_flicker", 0},
        {ParamKey::AisState, "ais_state", -1},
        {ParamKey::LivephotoEnable, "livephoto_enable", 0},
        {ParamKey::ZoomDisplayRatio, "zoom_display_ratio", -1.0},
        {ParamKey::ZoomRatio, "zoom_ratio", 1.0},
        {ParamKey::SizeMode, "size_mode", -1},
        {ParamKey::MacroCloseupEnable, "macro_closeup_enable", 0},
    });
}

}  // namespace
