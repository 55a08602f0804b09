// Basic tone generation 0: the stage list, output size and format of each entry, the counted
// registration and its init record, the LMT values read from the frame's metadata, the failures
// that keep the input slot, and the dump names.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "BasicToneTest.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "StandinJournal.h"
#include "TraceCounters.h"

namespace {

using android::basictone::ProcessParamV0;
using tonetest::kLib;
using tonetest::ToneTest;

// Runs the generation 0 entries on a small flat frame and checks what reaches the library, what
// comes back in slot 0 and what is logged. The usual order is to build the input, set parameters
// and metadata, register, process, compare and unregister. A successful frame replaces slot 0 with
// its output, so loops build a new input for each pass and input layouts are read before
// processing. Parameters, library controls and global switches persist between steps, so tests
// reset them where a later step depends on it. The last test also drives generation 1 for its dump
// names.
class BasicToneV0Test : public ToneTest {};

// 100 through the fixture tables: LMT 155, ODT after LMT 77, ODT alone 50.
TEST_F(BasicToneV0Test, EntriesPickStagesSizeAndFormat) {
    // One entry call: the inputs up to processType, then the expected stage flags, output size,
    // output format and centre luma.
    struct Row {
        const char* name;
        int (*entry)(android::AlgoProcessData*);
        int32_t capMode;
        std::map<std::string, std::string> params;
        int processType;
        uint8_t lmt, odt, vig;
        uint32_t w, h, format;
        uint8_t centre;
    };
    const uint32_t nv21 = DIZ_FMT_NV21, p010 = 0x7FA30C0A;
    // The centre value follows the stages: 77 with LMT and ODT, 50 with the ODT alone, 100 when
    // only the vignette runs. Crop parameters given to the reference and the lmt+odt entries must
    // leave the size at 16x8.
    const Row rows[] = {
        {"capture: all three, crop", android::basicToneProcessV0, 2, {{"crop_width", "8"}, {"crop_height", "4"}}, 0,
         1, 1, 0, 8, 4, nv21, 77},
        {"crop width 0 keeps the width", android::basicToneProcessV0, 2, {{"crop_height", "4"}}, 0, 1, 1, 0, 16, 4,
         nv21, 77},
        {"process type 60: odt only", android::basicToneProcessV0, 2, {}, 60, 0, 1, 0, 16, 8, nv21, 50},
        {"dolby: odt only, NV21 though 10-bit", android::basicToneProcessV0, 2,
         {{"dolby_enable", "true"}, {"10bits_enable", "true"}}, 0, 0, 1, 0, 16, 8, nv21, 50},
        {"10-bit: P010", android::basicToneProcessV0, 2, {{"10bits_enable", "true"}}, 0, 1, 1, 0, 16, 8, p010, 77},
        {"master mode: vignette", android::basicToneProcessV0, 33, {}, 0, 1, 1, 1, 16, 8, nv21, 77},
        {"master mode, vignette off", android::basicToneProcessV0, 33, {{"master_mode_vignette", "false"}}, 0, 1, 1,
         0, 16, 8, nv21, 77},
        {"reference: no crop", android::basicToneRefProcessV0, 7, {{"crop_width", "8"}}, 0, 1, 1, 1, 16, 8, nv21, 77},
        {"lmt+odt pass", android::basicToneLmtOdtProcessV0, 33, {{"crop_width", "8"}}, 0, 1, 1, 0, 16, 8, nv21, 77},
        {"vig pass", android::basicToneVigProcessV0, 7, {}, 0, 0, 0, 1, 16, 8, nv21, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        request->capMode = static_cast<android::DIZCapMode>(r.capMode);
        request->physicCameraId = 3;
        // The previous row left its output in slot 0, possibly cropped or in another format, so
        // each row starts from a new 16x8 NV21 frame.
        input(DIZ_FMT_NV21);
        for (const auto& [k, v] : r.params) setParam(k, v);
        // Written for every row, including 0, so that the 60 of one row does not carry over to the
        // next.
        processType(r.processType);
        // Taken before the call because the vignette log line reports the strides of the input,
        // while slot 0 holds the output afterwards.
        const DizHostBufferLayout in = layout0();
        LogCapture logs;
        ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
        EXPECT_EQ(r.entry(request.get()), 0);
        const ProcessParamV0 p = lastParam<ProcessParamV0>();
        EXPECT_EQ(p.lmtFlag, r.lmt);
        EXPECT_EQ(p.odtFlag, r.odt);
        EXPECT_EQ(p.vigFlag, r.vig);
        // The vignette stage fills the camera (physical camera 3: 2).
        const bool vigStage = r.processType != 60 && r.params.count("dolby_enable") == 0 &&
                              r.entry != android::basicToneLmtOdtProcessV0;
        EXPECT_EQ(p.emPhysicId, vigStage ? 2 : 0);
        // The size in the line is the uncropped 16x8, even in the rows whose output is 8x4 or
        // 16x4.
        const std::string vigLine = "vigFlag: " + std::to_string(r.vig) + ", (w, h): (16, 8), rowPitch:" +
                                    std::to_string(in.planes[0].rowStride) +
                                    ", slicePitch: " + std::to_string(in.planes[0].scanline);
        EXPECT_EQ(linesAt(logs.take(), "INFO", vigLine), vigStage ? 1u : 0u);
        const DizHostBufferLayout l = layout0();
        EXPECT_EQ(l.width, r.w);
        EXPECT_EQ(l.height, r.h);
        EXPECT_EQ(l.format, r.format);
        // The P010 row is checked by its flags, size and format only.
        if (r.format == nv21) {
            // The centre sample: the vignette gain is 1 there (up to rounding at an even size).
            EXPECT_NEAR(arcimagetest::luma(slot0(), r.w / 2, r.h / 2), r.centre, r.vig ? 1 : 0);
        }
        android::basicToneUnregisterV0(request.get());
        // Parameters persist across rows. A leftover dolby_enable, for example, would turn the LMT
        // off in the rows after it.
        for (const auto& [k, v] : r.params) params().removeValue(k);
    }
}

TEST_F(BasicToneV0Test, CountedRegistrationAndInitRecordByMode) {
    struct Row {
        int32_t capMode;
        const char* line;
        const char* setting;
    };
    // Capture modes 7 and 33 both initialise the library in mode 0, mode 9 gives 5 with the Dolby
    // setting file, and mode 2 gives 1. The space after a short fragment such as "mode=1 " keeps
    // it from matching a longer number.
    const Row rows[] = {
        {7, "init generation=0 mode=0 lmt=/odm/etc/camera/basictone/lmt odt=/odm/etc/camera/basictone/odt "
            "vig=/odm/etc/camera/basictone/vig setting=/odm/etc/camera/basictone/setting", "setting"},
        {33, "mode=0 ", "setting"},
        {9, "mode=5 lmt=/odm/etc/camera/basictone/lmt odt=/odm/etc/camera/basictone/odt "
            "vig=/odm/etc/camera/basictone/vig setting=/odm/etc/camera/basictone/setting_dolby", "setting_dolby"},
        {2, "mode=1 ", "setting"},
    };
    LogCapture logs;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.capMode);
        request->capMode = static_cast<android::DIZCapMode>(r.capMode);
        // Without this, the init record of an earlier row could satisfy the check; the rows for 7
        // and 33 expect the same mode.
        standin_journal_clear(kLib);
        ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kLib, r.line));
        EXPECT_TRUE(standintest::journalHas(kLib, "lmt table loaded"));
        EXPECT_EQ(linesAt(logs.take(), "INFO", std::string("X path: /odm/etc/camera/basictone/") + r.setting), 1u);
        android::basicToneUnregisterV0(request.get());
    }
    // The reference path shares the object; only the last unregister tears it down; an
    // unregister too many does not make the next register a no-op.
    logs.take();
    // The counts and lines checked below must start from here, not from the rows above.
    standin_journal_clear(kLib);
    EXPECT_EQ(android::basicToneRegisterV0(request.get()), 0);
    EXPECT_EQ(android::basicToneRefRegisterV0(request.get()), 0);
    // Two registrations, one library init: the second only raises the count.
    EXPECT_EQ(arcimagetest::calls(kLib, "algoInitHandle"), 1u);
    EXPECT_EQ(android::basicToneRefUnregisterV0(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 1);
    // The reference side has let go, but the capture registration still keeps the object usable.
    EXPECT_EQ(android::basicToneProcessV0(request.get()), 0);
    EXPECT_EQ(android::basicToneUnregisterV0(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    EXPECT_EQ(android::basicToneUnregisterV0(request.get()), 0);
    EXPECT_EQ(android::basicToneRegisterV0(request.get()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 1) << "the count stays at 0 below a register";
    std::vector<std::string> counts, objects;
    for (const std::string& m : bodiesAt(logs.take(), "INFO")) {
        // The address differs from run to run, so a pointer is reduced to "(nil)" or "object"
        // before comparing.
        if (m.rfind("E, gInitCnt: ", 0) == 0 || m == "X, nothing need to do") counts.push_back(m);
        // Each register names the object it found: none before the first, the shared one after.
        for (const char* head : {"cap gVimoBasicTonePtr: ", "ref gVimoBasicTonePtr: "})
            if (m.rfind(head, 0) == 0) objects.push_back(std::string(head) + (m == head + std::string("(nil)") ? "(nil)" : "object"));
    }
    EXPECT_EQ(objects, (std::vector<std::string>{"cap gVimoBasicTonePtr: (nil)", "ref gVimoBasicTonePtr: object",
                                                 "cap gVimoBasicTonePtr: (nil)"}));
    // Each call logs the count it finds on entry. The two registers see 0 and 1, the two matching
    // unregisters 2 and 1, the surplus unregister 0, and the final register 0 again. "nothing need
    // to do" follows where the object is neither created nor destroyed: at the second register,
    // the first unregister and the surplus one.
    EXPECT_EQ(counts, (std::vector<std::string>{"E, gInitCnt: 0", "E, gInitCnt: 1", "X, nothing need to do",
                                                "E, gInitCnt: 2", "X, nothing need to do", "E, gInitCnt: 1",
                                                "E, gInitCnt: 0", "X, nothing need to do", "E, gInitCnt: 0"}));

    // Both generations report the same figures.
    for (auto getInfo : {android::basicToneGetInfoFuncV0, android::basicToneGetInfoFuncV1}) {
        android::AlgoInfoData info;
        // The 77 is a marker: reading 0 and 200 afterwards proves that both fields were written. A
        // null info is accepted and also returns 0.
        info.processTimeEstimate = 77;
        info.runTimeMemSize = 77;
        EXPECT_EQ(getInfo(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 0);
        EXPECT_EQ(info.runTimeMemSize, 200);
        EXPECT_EQ(getInfo(nullptr), 0);
    }
}

std::vector<uint8_t> faceRecord(uint32_t count) {
    // The record is 12072 bytes, the size the log line for a found face record must show. The face
    // count is a 32-bit value at byte 8 and the rest stays zero.
    std::vector<uint8_t> b(12072, 0);
    std::memcpy(b.data() + 8, &count, 4);
    return b;
}

// The exposure line of dolRecord at that reference EV.
std::string dolLine(int ev) {
    // The numbers are those of dolRecord in printed order: long, middle and short sensor gain, the
    // same three for the ISP gain, then the three exposure times. std::to_string is used only for
    // the integer EV; the fixed text carries six decimals.
    return "EV " + std::to_string(ev) +
           " sensorGain: 2.000000, middleSensorGain: 5.000000, shortSensorGain: 1.000000, ispGain: 3.000000, "
           "middleIspGain: 7.000000, shortIspGain: 1.000000, exposureTime: 400, middleExposureTime: 250, "
           "shortExposureTime: 100";
}

std::vector<uint8_t> dolRecord() {
    // Six floats take 24 bytes and three 64-bit times another 24, so the struct is 48 bytes with
    // no padding and can be copied as it is.
    struct {
        float g[6];
        uint64_t t[3];
    } r = {{2, 5, 1, 3, 7, 1}, {400, 250, 100}};  // long/short = 2 x 3 x 400 / 100 = 24
    std::vector<uint8_t> b(48);
    std::memcpy(b.data(), &r, 48);
    return b;
}

TEST_F(BasicToneV0Test, LmtValuesFromTheFrameMetadata) {
    // A row fills the metadata and parameters through set, then lists the values expected in the
    // parameter record and the log lines expected on the way. The defaults describe a frame
    // without faces and without a DRC gain.
    struct Row {
        const char* name;
        std::function<void(BasicToneV0Test&)> set;
        int32_t lux, cct;
        float drc, faceLuma;
        size_t noFaceLines = 1;  // neither face tag: the info line
        // The DRC gain's null, exposure and corrected-gain lines, in order.
        std::vector<std::string> drcLines = {"get 'com.qti.stats_control.drc_gain' is null !"};
        size_t faceRecordLines = 0;  // the DEBUG line of the face record found
        size_t noHalFaceLines = 1;   // no HAL face tag: the info line
    };
    // EV-zero 6 steps gives the ratio 2.
    auto evZero = [](BasicToneV0Test& t) { t.setFloat("com.qti.stats_control.hdr_EV_Zero", 6.0f); };
    // Lux comes from the raw HDR index when present, cut to an integer (321.9 gives 321) even
    // though AecLux holds 50. With AecLux alone the value is rounded, so 49.6 gives 50.
    const Row rows[] = {
        {"nothing: defaults", [](BasicToneV0Test&) {}, 0, 0, 1.0f, -1.0f},
        {"lux index truncated, cct", [](BasicToneV0Test& t) {
             t.setFloat("com.tavro.rawhdr.isp.luxindex", 321.9f);
             t.setFloat("com.qti.chi.statsaec.AecLux", 50.0f);
             t.setInt("com.tavro.pf.colortemperature", 5000);
         }, 321, 5000, 1.0f, -1.0f},
        {"AEC lux rounded", [](BasicToneV0Test& t) { t.setFloat("com.qti.chi.statsaec.AecLux", 49.6f); }, 50, 0, 1.0f,
         -1.0f},
        {"faces scale the gain by the EV-zero ratio", [&](BasicToneV0Test& t) {
             // The gain is 1.5 x 2 = 3.0. The ratio is applied only when a face record is found,
             // as the next row shows with the same gain and no faces.
             evZero(t);
             t.setFloat("com.qti.stats_control.drc_gain", 1.5f);
             t.setBytes("com.tavro.PlatformFaceROIInfoDIZ", faceRecord(25));
         }, 0, 0, 3.0f, -1.0f, 0, {}, 1},
        {"no face: no scaling", [&](BasicToneV0Test& t) {
             evZero(t);
             t.setFloat("com.qti.stats_control.drc_gain", 1.5f);
         }, 0, 0, 1.5f, -1.0f, 1, {}},
        {"gain within 1e-6 of 1: no scaling", [&](BasicToneV0Test& t) {
             // The gain is 5e-7 away from 1, inside the 1e-6 limit, so it counts as 1 and is not
             // doubled although a face is present. The face comes from the HAL tag here, so
             // neither missing-face line is logged.
             evZero(t);
             t.setFloat("com.qti.stats_control.drc_gain", 1.0000005f);
             t.setBytes("com.tavro.diz.capture.HalInputFaceROI", faceRecord(1));
         }, 0, 0, 1.0000005f, -1.0f, 0, {}, 1, 0},
        {"short face and exposure records count as absent", [&](BasicToneV0Test& t) {
             // 10 bytes fall short of the 12072-byte face record and 40 short of the 48-byte
             // exposure record. The gain therefore stays 48 with no exposure line, even though
             // feature type 50 is set.
             evZero(t);
             t.setFloat("com.qti.stats_control.drc_gain", 48.0f);
             t.setBytes("com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(10, 0xff));
             t.setBytes("com.tavro.DolExposureInfo", std::vector<uint8_t>(40, 1));
             t.setParam("capture_feature_type", "50");
         }, 0, 0, 48.0f, -1.0f, 1, {}},
        {"face luma ratio below 0 raised", [](BasicToneV0Test& t) { t.setFloat("com.tavro.aec.faceLumaRatio", -0.5f); },
         0, 0, 1.0f, 0.0f},
        {"two-exposure even EV-0 reference: long/short divided out", [](BasicToneV0Test& t) {
             // Long over short is (2 x 3 x 400) / (1 x 1 x 100) = 24, so 48 becomes 2. The middle
             // exposure does not enter. Reference index 2 is even and no EV list is set, so its EV
             // is 0.
             t.setFloat("com.qti.stats_control.drc_gain", 48.0f);
             t.setBytes("com.tavro.DolExposureInfo", dolRecord());
             t.setParam("capture_feature_type", "50");
             t.setParam("ref_frame_index", "2");
         }, 0, 0, 2.0f, -1.0f, 1, {dolLine(0), "get drcGain: 2.000000"}},
        {"odd EV-0 reference: unchanged", [](BasicToneV0Test& t) {
             // Same gain and record as the row above; only the odd index differs, and it keeps the
             // gain at 48.
             t.setFloat("com.qti.stats_control.drc_gain", 48.0f);
             t.setBytes("com.tavro.DolExposureInfo", dolRecord());
             t.setParam("capture_feature_type", "50");
             t.setParam("ref_frame_index", "1");
         }, 0, 0, 48.0f, -1.0f, 1, {dolLine(0), "get drcGain: 48.000000"}},
        {"negative EV reference: 1", [](BasicToneV0Test& t) {
             // Index 1 picks -6 from the list. A negative reference EV sets the gain to 1 whatever
             // the exposure ratio is. The colon is part of the parameter key.
             t.setFloat("com.qti.stats_control.drc_gain", 48.0f);
             t.setBytes("com.tavro.DolExposureInfo", dolRecord());
             t.setParam("capture_feature_type", "50");
             t.setParam("ref_frame_index", "1");
             t.setParam("input_ev_list:", "[0, -6]");
         }, 0, 0, 1.0f, -1.0f, 1, {dolLine(-6), "get drcGain: 1.000000"}},
        {"no reference index: frame 0's EV", [](BasicToneV0Test& t) {
             t.setFloat("com.qti.stats_control.drc_gain", 48.0f);
             t.setBytes("com.tavro.DolExposureInfo", dolRecord());
             t.setParam("capture_feature_type", "50");
             t.setParam("input_ev_list:", "[-6, 0]");
         }, 0, 0, 1.0f, -1.0f, 1, {dolLine(-6), "get drcGain: 1.000000"}},
        {"reference outside the slots: EV 0", [](BasicToneV0Test& t) {
             // Index -4 has no frame, so the EV falls back to 0. The division by 24 still applies
             // and 48 becomes 2.
             t.setFloat("com.qti.stats_control.drc_gain", 48.0f);
             t.setBytes("com.tavro.DolExposureInfo", dolRecord());
             t.setParam("capture_feature_type", "50");
             t.setParam("ref_frame_index", "-4");
         }, 0, 0, 2.0f, -1.0f, 1, {dolLine(0), "get drcGain: 2.000000"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new block drops the tags of the previous row. The request holds its own copy, so
        // freeing this one is fine, and input() then hands over the empty block.
        free_camera_metadata(meta);
        meta = allocate_camera_metadata(16, 32000);
        input(DIZ_FMT_NV21);
        // Parameters outlive a row, so each key a row may set is removed before the next one runs.
        for (const char* k : {"capture_feature_type", "ref_frame_index", "input_ev_list:", "master_mode_saturation",
                              "master_mode_contrast"})
            params().removeValue(k);
        r.set(*this);
        // The first row keeps the master-mode values at their default 0.
        const bool bare = &r == rows;
        if (!bare) {
            setParam("master_mode_saturation", "4");
            setParam("master_mode_contrast", "6");
        }
        LogMasksOn masks;
        LogCapture logs;
        ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
        ASSERT_EQ(android::basicToneProcessV0(request.get()), 0);
        const std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(linesAt(lines, "INFO", "get face tag com.tavro.PlatformFaceROIInfoDIZ fail"), r.noFaceLines);
        EXPECT_EQ(linesAt(lines, "INFO", "get new face tag com.tavro.diz.capture.HalInputFaceROI fail"), r.noHalFaceLines);
        size_t faceRecord = 0;
        // The pointer in the middle of the line varies, so only the start and the 13-character
        // ending ", size 12072 " are compared. The length check comes first because size() - 13
        // would wrap around on a shorter message.
        for (const std::string& m : bodiesAt(lines, "DEBUG"))
            faceRecord += m.rfind("faceinfo 0x", 0) == 0 && m.size() > 13 && m.compare(m.size() - 13, 13, ", size 12072 ") == 0;
        EXPECT_EQ(faceRecord, r.faceRecordLines);
        // Collects the three kinds of gain line in the order logged, so the comparison checks
        // their sequence as well as their text.
        std::vector<std::string> drc;
        for (const std::string& m : bodiesAt(lines, "INFO"))
            if (m.rfind("get 'com.qti.stats_control.drc_gain'", 0) == 0 || m.rfind("EV ", 0) == 0 ||
                m.rfind("get drcGain: ", 0) == 0)
                drc.push_back(m);
        EXPECT_EQ(drc, r.drcLines);
        const ProcessParamV0 p = lastParam<ProcessParamV0>();
        EXPECT_EQ(p.iLux, r.lux);
        EXPECT_EQ(p.iCCT, r.cct);
        EXPECT_FLOAT_EQ(p.fDrcGain, r.drc);
        EXPECT_FLOAT_EQ(p.fFaceLumaRatio, r.faceLuma);
        EXPECT_EQ(p.iSaturation, bare ? 0 : 4);
        EXPECT_EQ(p.iContrast, bare ? 0 : 6);
        android::basicToneUnregisterV0(request.get());
    }
}

// Each frame runs in its trace section and timer; the lmt and odt pass is bracketed by its lines.
TEST_F(BasicToneV0Test, FrameSectionTimerAndTheLmtOdtLines) {
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
    LogCapture capture;
    std::string sections;
    {
        // The trace switch is on for this one call only, and the sections are read while the
        // counter object is still alive.
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(android::basicToneLmtOdtProcessV0(request.get()), 0);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        sections = trace.sections();
    }
    const std::vector<LogLine> lines = capture.take();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("time: doBasicToneProcess ") != std::string::npos; }));
    EXPECT_EQ(linesAt(lines, "INFO", "lmt+odt E"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "lmt+odt X"), 1u);
    EXPECT_EQ(tonetest::toneLines(lines, "E"), 2u) << "the frame and its LMT step";
    EXPECT_EQ(tonetest::toneLines(lines, "X"), 2u);
    EXPECT_NE(sections.find("doBasicToneProcess,"), std::string::npos) << sections;
    android::basicToneUnregisterV0(request.get());
}

TEST_F(BasicToneV0Test, FailuresKeepTheInputSlot) {
    void* const before = slot0();
    standintest::KeptLog log;
    // Nothing is registered yet, so the capture entry fails with 22 while the reference entry
    // returns 0 for the same condition.
    EXPECT_EQ(android::basicToneProcessV0(request.get()), 22);
    EXPECT_TRUE(log.has("basicTonePtr is nullptr, please check!"));
    EXPECT_EQ(android::basicToneRefProcessV0(request.get()), 0) << "the reference path hides failures";
    EXPECT_EQ(android::basicToneRegisterV0(nullptr), -1);
    android::basicToneUnregisterV0(nullptr);
    // Registered, a null request fails the frame; a refused release is logged, the unload still runs.
    ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
    EXPECT_EQ(android::basicToneProcessV0(nullptr), 22);
    EXPECT_EQ(log.at("ERROR", "param is nullptr, please check!"), 1u);
    // Makes the library's release call return 4. Unregister logs this but still returns 0.
    root->writeControl(kLib, R"({"status": {"releaseHandle": 4}})");
    EXPECT_EQ(android::basicToneUnregisterV0(nullptr), 0);
    EXPECT_EQ(log.at("ERROR", "basicTone uninit failed, ret 4"), 1u);
    // The refused release left one handle in the library. It is released here so that it does not
    // remain for the steps below.
    EXPECT_EQ(standin_handles_release(kLib), 1);
    root->removeControl(kLib);
    // A failed library init is passed up: the adapter's 1, as no instance came back.
    for (auto entry : {&android::basicToneRegisterV0, &android::basicToneRefRegisterV0}) {
        root->writeControl(kLib, R"({"fail_init": -7})");
        // The caller sees 1 rather than the library's -7. The control is removed before
        // unregistering so that the next pass starts clean.
        EXPECT_EQ(entry(request.get()), 1);
        EXPECT_TRUE(log.has("algo: VimoBasicTone get the handle is nullptr"));
        root->removeControl(kLib);
        android::basicToneUnregisterV0(nullptr);
    }

    ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
    // Fails the next hardware buffer allocation, which is the output's. The frame must end with
    // the original input pointer still in slot 0.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(android::basicToneProcessV0(request.get()), 22);
    EXPECT_TRUE(log.has("allocate out buffer fail"));
    EXPECT_EQ(slot0(), before);
    DizHostBuffers::failNthLock(2);  // the input, then the output
    EXPECT_EQ(android::basicToneProcessV0(request.get()), 22);
    // Lock faults are cleared so that the next case fails for its own reason and not at a lock.
    DizHostBuffers::clearLockFaults();
    EXPECT_EQ(log.at("ERROR", "prepare out image fail, ret: -1"), 1u);
    EXPECT_EQ(slot0(), before);

    // The library's -5 appears in the log, but the entry returns 22. Besides the pointer, the luma
    // is read back to show that the input pixels were not changed.
    root->writeControl(kLib, R"({"fail_process": -5})");
    EXPECT_EQ(android::basicToneProcessV0(request.get()), 22);
    EXPECT_TRUE(log.has("process image fail, ret: -5"));
    EXPECT_TRUE(log.has("do 3dlut process failed"));
    EXPECT_EQ(slot0(), before);
    EXPECT_EQ(arcimagetest::luma(slot0(), 3, 3), 100);
    root->removeControl(kLib);
    android::basicToneUnregisterV0(nullptr);

    // input() releases the old buffer, so the pointer saved in before must not be used from here
    // on.
    input(DIZ_FMT_RAW16);
    ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
    EXPECT_EQ(android::basicToneProcessV0(request.get()), 22);
    EXPECT_TRUE(log.has("inputbuffer format not support"));
    android::basicToneUnregisterV0(nullptr);

    // Without the library (or its table) register succeeds and every frame fails.
    input(DIZ_FMT_NV21);
    // A null variant stands for no library at all. The cast gives both list elements the same
    // type, which the loop needs to deduce one.
    for (const char* variant : {static_cast<const char*>(nullptr), "basictone-noapi"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "missing");
        StandinRoot own;
        // Each pass works in its own root, which is destroyed at the end of the pass. The
        // fixture's root is therefore put back after the loop.
        useRoot(own, tonetest::kFile, variant);
        EXPECT_EQ(android::basicToneRegisterV0(request.get()), 0);
        EXPECT_EQ(android::basicToneProcessV0(request.get()), 22);
        EXPECT_TRUE(log.has("process image fail, ret: 1"));
        android::basicToneUnregisterV0(nullptr);
    }
    restoreRoot();
}

std::vector<std::string> dumpNames(const std::string& root) {
    // A missing directory yields an empty list, which is how the caller sees that no dump was
    // written. The names are sorted because readdir promises no order.
    std::vector<std::string> names;
    if (DIR* d = opendir((root + "/data/vendor/camera_dump/basicTone").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One test: the host keeps the dump root of the first dump in the process.
TEST_F(BasicToneV0Test, DumpsNamedByTitleSizeFrameAndStages) {
    // The title becomes the prefix of the file names, so changing it later tells the three
    // captures apart in one directory.
    setParam("picture_title", "IMG7");
    setParam("10bits_enable", "1");
    ASSERT_EQ(android::basicToneRegisterV0(request.get()), 0);
    // No dump without the property switch, or with the dump property unset or 0.
    struct Off {
        bool propEnable;
        const char* value;
    };
    // Both switches are needed: the first case has the property at 1 but the flag off, the other
    // two have the flag on but the property empty or 0.
    for (const Off& o : {Off{false, "1"}, Off{true, ""}, Off{true, "0"}}) {
        g_PropEnableFlag = o.propEnable;
        property_set("persist.vendor.tavro.basic.tone.dump", o.value);
        input(DIZ_FMT_NV21);
        ASSERT_EQ(android::basicToneProcessV0(request.get()), 0);
        EXPECT_TRUE(dumpNames(root->root()).empty()) << o.propEnable << " '" << o.value << "'";
    }
    input(DIZ_FMT_NV21);

    g_PropEnableFlag = true;
    property_set("persist.vendor.tavro.basic.tone.dump", "1");
    // File names carry the row stride and scanline count of the first plane, which can be larger
    // than the image's width and height.
    auto size = [](const DizHostBufferLayout& l) {
        return std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].scanline);
    };
    const DizHostBufferLayout in = layout0();
    ASSERT_EQ(android::basicToneProcessV0(request.get()), 0);
    // The output is 10-bit, so the after dump is named with its own layout and the P010 ending,
    // while the before dump uses the input layout and .yuv.
    std::vector<std::string> expected = {"IMG7_" + size(layout0()) + "_0_after_lmtodtvig_capture.p010_lsb",
                                         "IMG7_" + size(in) + "_0_before_lmtodtvig_capture.yuv"};
    std::sort(expected.begin(), expected.end());
    // An exact comparison is possible only for this first capture. Later dumps join these files,
    // so the checks below search for single names.
    EXPECT_EQ(dumpNames(root->root()), expected);

    // Generation 1's process type 63 adds its suffix after the stage names.
    params().removeValue("10bits_enable");
    setParam("picture_title", "IMG8");
    processType(63);
    input(DIZ_FMT_NV21);
    ASSERT_EQ(android::basicToneRegisterV1(request.get()), 0);
    ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
    // Read after processing, so this is the output's size. It serves for both names because input
    // and output are NV21 of the same dimensions here.
    const std::string s = size(layout0());
    for (const char* name : {"_0_after_lmtcstrans_capture.yuv", "_0_before_lmtcstrans_capture.yuv"}) {
        const std::vector<std::string> names = dumpNames(root->root());
        EXPECT_NE(std::find(names.begin(), names.end(), "IMG8_" + s + name), names.end()) << name;
    }
    // A Dolby ultra-HDR capture with NV21 output also dumps its NV21 copy.
    setParam("picture_title", "IMG9");
    // Dolby takes the LMT out of the run, while process type 63 is still set from above. The stage
    // part of the name therefore changes from lmtcstrans to odtcstrans.
    setParam("dolby_enable", "1");
    setParam("ultra_hdr_enable", "1");
    input(DIZ_FMT_NV21);
    request->pSrcUltraHDRInfo = new android::UltraHDRInfo();
    // The object comes from plain new, so it is entered in the memory tracker's map and its size
    // added to the native total by hand.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pSrcUltraHDRInfo, sizeof(android::UltraHDRInfo)));
    ASSERT_EQ(android::basicToneProcessV1(request.get()), 0);
    DizHostBufferLayout copy;
    // Asserted, because copy is not initialised and its planes are used for the file name just
    // below.
    ASSERT_TRUE(DizHostBuffers::layout(request->pSrcUltraHDRInfo->nv21Image, &copy));
    const std::vector<std::string> names = dumpNames(root->root());
    const std::string cache = "IMG9_" + size(copy) + "_0_CACHE_odtcstrans_capture.yuv";
    EXPECT_NE(std::find(names.begin(), names.end(), cache), names.end()) << cache;
}

}  // namespace
