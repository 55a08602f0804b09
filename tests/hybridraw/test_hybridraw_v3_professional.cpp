// Hybrid raw, staged version: the professional captures' own raw align and stage one on the
// stand-in library, over frames whose rows are padded and whose crop is smaller than the frame.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "HybridRawUnits.h"
#include "TraceCounters.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "hybridraw/VimoHybridRawInterface.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

using namespace android;

using hrtest::keyOr;
using hrtest::unit;

std::string sizeOf(void* buffer) {
    if (buffer == nullptr) return "none";
    DizBufferDesc desc;
    camDizBufferDesc(buffer, &desc);
    return std::to_string(desc.width) + "x" + std::to_string(desc.height) + " fmt " + std::to_string(desc.format);
}

// Four 60 x 44 frames (rows padded to 256 bytes, 48 rows allocated), crop 48 x 30, reference frame
// 1. The P010 is the base frame's size; the mask half the crop; the Bayer output the crop, with rows
// of twice its width in bytes. Stage one publishes the library's model case (7 from the stand-in)
// and CVTM status.
TEST(HybridRawV3Professional, SizesFromTheCropAndAFailedFillLeavesTheFrames) {
    struct Case {
        const char* what;
        int capMode;
        const char* control;
        bool dropBaseMeta;    // the parameter fill fails on the reference frame
        bool ultraHdr;
        std::string expected;
        bool priorMask = false;  // the local-HDR record already holds a mask
        std::vector<std::pair<int, std::string>> lines = {};  // lines (level, whole text pattern) told once
        bool dropBaseBuffer = false;  // the reference slot holds no buffer to take the sizes from
    };
    const Case cases[] = {
        // The request's "sunsetStatus" is not the library's: the output record starts cleared.
        {"a crop smaller than the frame", 33, "{}", false, false,
         "align 0 made 3 one 0 | slot0 60x44 fmt 2141391882 frames 1 | raw 48x30 stride 96 kind 1 | mask 24x15 fmt 32 | "
         "ipe_type 1 sunset 0 dng 0.000000 case 7 cvtm 0 format 17 | flag 0 | hint -"},
        {"the library's sunset status and baseline exposure", 7, R"({"sunset_status": 1, "dng_baseline_exposure": 0.5})",
         false, false,
         "align 0 made 3 one 0 | slot0 60x44 fmt 2141391882 frames 1 | raw 48x30 stride 96 kind 1 | mask 24x15 fmt 32 | "
         "ipe_type 3 sunset 1 dng 0.500000 case 7 cvtm 0 format 17 | flag 0 | hint -"},
        // An earlier mask is released for the new one: no buffer is left at the end.
        {"a mask already in the record", 33, "{}", false, false,
         "align 0 made 3 one 0 | slot0 60x44 fmt 2141391882 frames 1 | raw 48x30 stride 96 kind 1 | mask 24x15 fmt 32 | "
         "ipe_type 1 sunset 0 dng 0.000000 case 7 cvtm 0 format 17 | flag 0 | hint -",
         true},
        {"ultra HDR: no mask", 33, "{}", false, true,
         "align 0 made 2 one 0 | slot0 60x44 fmt 2141391882 frames 1 | raw 48x30 stride 96 kind 1 | mask none | "
         "ipe_type 1 sunset 0 dng 0.000000 case 7 cvtm 0 format 2141391882 | flag 0 | hint -"},
        // The first pass fails: the fallback's frame (platform 1: the crop's width raised to 128, the
        // height in proportion), the Bayer output destroyed; stage one refuses.
        {"a failed first pass", 33, R"({"fail_align": 3})", false, false,
         "align 0 made -3 one -1 | slot0 128x80 fmt 17 frames 4 | raw none | mask none | ipe_type - sunset 2 "
         "dng - case - cvtm - format 17 | flag 1 | hint -",
         false,
         {{ANDROID_LOG_ERROR, "ret:3 goto HR_EXIT"}, {ANDROID_LOG_INFO, "failed process_time: [0-9]+"},
          {ANDROID_LOG_INFO, "hybridRawProcessProfStageOneRawAlign X"}, {ANDROID_LOG_ERROR, "hybridRawProcStageOneRawAlign:0"}}},
        // The fusion pass fails: the fallback's frame (the unit answers 0 all the same);
        // the stage buffers, the Bayer output and the hint are released, the inputs unlocked first.
        {"a failed fusion pass", 33, R"({"fail_status": 4})", false, false,
         "align 0 made 3 one 0 | slot0 128x80 fmt 17 frames 4 | raw none | mask none | ipe_type - sunset 2 dng - "
         "case - cvtm - format 17 | flag 1 | hint - | lock errors 0",
         false,
         {{ANDROID_LOG_ERROR, "processImage ret:4"}, {ANDROID_LOG_INFO, "failed process_time: [0-9]+"},
          {ANDROID_LOG_INFO, "hybridRawProcessProfStageOne X"}}},
        // No fallback: frame 0 and the burst stay as they were; stage one refuses.
        {"a failed parameter fill", 33, "{}", true, false,
         "align 0 made 0 one -1 | slot0 60x44 fmt 32 frames 4 | raw none | mask none | ipe_type - sunset 2 "
         "dng - case - cvtm - format 17 | flag 0 | hint 9",
         false,
         {{ANDROID_LOG_ERROR, "hybridRawSetProcessParamV3 failed!"}, {ANDROID_LOG_ERROR, "hybridRawProcStageOneRawAlign:0"}}},
        // No reference buffer to size the run by: the fill fails the same way.
        {"no buffer in the reference slot", 33, "{}", false, false,
         "align 0 made 0 one -1 | slot0 60x44 fmt 32 frames 4 | raw none | mask none | ipe_type - sunset 2 "
         "dng - case - cvtm - format 17 | flag 0 | hint 9",
         false,
         {{ANDROID_LOG_ERROR, "hybridRawSetProcessParamV3 failed!"}, {ANDROID_LOG_ERROR, "hybridRawProcStageOneRawAlign:0"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = hrtest::runV3Session(c.control, [&](gluetest::Session& s) {
            {
                hrtest::PaddedBuffers padded;
                hrtest::Request r(4, 60, 44);
                r->capMode = static_cast<DIZCapMode>(c.capMode);
                for (int i = 0; i < 4; ++i)
                    for (uint32_t y = 0; y < 44; ++y) {
                        auto* row = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(r->dizInputBuff[i].imageBuffer, 0, y));
                        for (int x = 0; x < 60; ++x) row[x] = static_cast<uint16_t>(400 + 20 * i);
                    }
                r.trackMetadata();
                if (c.dropBaseBuffer) {
                    DIZMemTrace::HardwareBuff::release(r->dizInputBuff[1].imageBuffer);
                    r->dizInputBuff[1].imageBuffer = nullptr;
                }
                if (c.dropBaseMeta) {
                    DIZMemTrace::Native::free(r->logicMeta[1]);
                    r->logicMeta[1] = nullptr;
                }
                r->pLocalHDRMeta = new LocalHDRData();
                DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pLocalHDRMeta, sizeof(LocalHDRData), __FILE__, __LINE__));
                if (c.priorMask)
                    DIZMemTrace::HardwareBuff::allocate(8, 8, DIZ_FMT_RAW16, &r->pLocalHDRMeta->hwBuffer72, 0, __FILE__,
                                                        __LINE__);
                DIZParamsHolder& p = r.params();
                p.set<int>("crop_width", 48);
                p.set<int>("crop_height", 30);
                p.set<int>("ref_frame_index", 1);
                p.setValue("sunsetStatus", "2");
                if (c.ultraHdr) p.set<bool>("ultra_hdr_enable", true);
                unit(r.get(), 76);
                // A scheduling hint held: given back by a passing stage one or a failed first pass; a
                // failed parameter fill leaves it.
                hybridraw3::gHybridRawObj->isInnerTuneloEnable = 1;
                p.setValue("hybridraw_qmv", "9");
                // Buffers raw align leaves: P010, mask and Bayer output; after a failed pass the stage
                // buffers are gone and the fallback has released frames 1 to 3.
                const long before = static_cast<long>(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count);
                const int align = unit(r.get(), 85);
                const long made = static_cast<long>(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count) - before;
                // A failed parameter fill frees the metadata blocks it made at once.
                if (c.dropBaseMeta || c.dropBaseBuffer) {
                    const HybridRawRequestState* state = requestStateOf(r.get());
                    for (int i = 0; state != nullptr && state->params != nullptr && i < 4; ++i)
                        if (state->params->metaDatas[i] != nullptr) s.note("metadata block kept " + std::to_string(i));
                }
                // A failed fusion pass releases its frames: none may still be locked.
                const bool failedFusion = std::string(c.control).find("fail_status") != std::string::npos;
                const size_t lockErrors = DizHostBuffers::errorCount();
                const int one = unit(r.get(), 64);
                std::string raw = "none";
                if (RawImage* image = r->pOutputRawImage)
                    raw = std::to_string(image->width) + "x" + std::to_string(image->height) + " stride " +
                          std::to_string(image->stride) + " kind " + std::to_string(image->kind);
                s.note("align " + std::to_string(align) + " made " + std::to_string(made) + " one " + std::to_string(one) + " | slot0 " +
                       sizeOf(r->dizInputBuff[0].imageBuffer) + " frames " + std::to_string(r->frameNum) + " | raw " +
                       raw + " | mask " + sizeOf(r->pLocalHDRMeta->hwBuffer72) + " | ipe_type " +
                       keyOr(p, "ipe_type") + " sunset " + keyOr(p, "sunsetStatus") + " dng " +
                       keyOr(p, "dng_baseline_exposure") + " case " + keyOr(p, "hr_case_id") + " cvtm " +
                       keyOr(p, "hybridraw_cvtm_status") + " format " + keyOr(p, "ipe_output_buffer_format") +
                       " | flag " + keyOr(p, "hybridraw_status_flag") + " | hint " + keyOr(p, "hybridraw_qmv") +
                       (failedFusion ? " | lock errors " + std::to_string(DizHostBuffers::errorCount() - lockErrors) : ""));
                for (const auto& [level, pattern] : c.lines)
                    if (s.loggedMatching(pattern, level) != 1) s.note("not told once: " + pattern);
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

// A professional capture (mode 33) of the request's frames, metadata tracked, crop 48 x 30; its
// parameters.
DIZParamsHolder& professional(hrtest::Request& r) {
    r->capMode = static_cast<DIZCapMode>(33);
    r.trackMetadata();
    DIZParamsHolder& p = r.params();
    p.set<int>("crop_width", 48);
    p.set<int>("crop_height", 30);
    return p;
}

// What the professional passes hand the library (process type, job level 5 by default, the
// reference frame's align result and library offset, the request's gyro drop) and the IPE keys
// raw align leaves: "ipe_crop" 0, "crop_type" 5, "crop_stage" 256.
TEST(HybridRawV3Professional, RecordWordsAndIpeKeysOfThePasses) {
    const auto lines = hrtest::runV3Session(R"({"align_motion_crop": [3, 5, 41, 29]})", [&](gluetest::Session& s) {
        {
            hrtest::Request r(4, 60, 44);
            DIZParamsHolder& p = professional(r);
            p.set<int>("ref_frame_index", 1);
            p.set<int>("is_ref_frame_align_failed", 1);
            p.setValue("original_ref_lib_offset", "[1, 2, 3, 4]");
            p.setValue("picture_title", "prof");
            p.set<bool>("capture_feature_remapped", true);
            p.set<bool>("capture_use_evminusgamma", true);
            p.set<int>("hybridraw_gyro_drop_ev0", 3);
            p.set<int>("hybridraw_ref_ev0_sbaseId", 2);
            p.set<int>("hybridraw_ref_burst_motion_type", 6);
            p.setValue("sharpness_value", "[0.5, 1.5, 2.5]");
            {
                // A cancel left from before: raw align clears it at its start, then the professional raw align.
                TraceCounters counters;
                g_dizInterfaceLogInfo.traceSwitch = 1;
                p.set<bool>("algo_cancel_status", true);
                hybridRawCancelV3(r.get());
                p.set<bool>("algo_cancel_status", false);
                unit(r.get(), 76);
                // A scheduling hint held through the passes is given back at the end of stage one.
                hybridraw3::gHybridRawObj->isInnerTuneloEnable = 1;
                p.setValue("hybridraw_qmv", "9");
                unit(r.get(), 85);
                unit(r.get(), 64);
                s.note("hint " + keyOr(p, "hybridraw_qmv"));
                g_dizInterfaceLogInfo.traceSwitch = 0;
                s.note("cancel counter " + counters.values("HRV3_CANCEL"));
                for (const std::string& m : s.messagesMatching(
                         "hybridRawProcessProfStageOne\\w* (E|X).*|highTemp Prof Align: .*|offset rect: .*|"
                         "base frame:.*|frameNum:.*|process img frame num:.*|"
                         "hybridRaw processImage .*|hybridRawProcessProfStageOneRawAlign process_time: .*"))
                    s.note(std::regex_replace(m, std::regex("process_time: [0-9]+$"), "process_time: N"));  // the machine's time
                // Its settings, the title handed to the library and what the library reported (no DNG
                // exposure or sunset given, its case 7).
                for (const std::string& m : s.messagesMatching(
                         "captureFeatureType:[0-9]+, prof .*|gHybridRawProcParam pictureTitle:.*|outputParams dngBaselineExposure: .*"))
                    s.note(m);
            }
            s.note("keys " + keyOr(p, "ipe_crop") + " " + keyOr(p, "crop_type") + " " + keyOr(p, "crop_stage"));
            // type, base, job level, gyro drop, align failed, offset rectangle, feature remapped, EV-minus gamma
            for (const std::string& rec : hrtest::receivedRecords(s.root()))
                if (hrtest::recordWords(rec, {12}) == "4" || hrtest::recordWords(rec, {12}) == "5")
                    s.note("pass " +
                           hrtest::recordWords(rec, {12, 16, 544, 528, 7600, 7604, 7608, 7612, 7616, 7568, 7588}));
            DIZMemTrace::Native::free(
                reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        }
    });
    // The high temperature is what the pre-process before the professional raw align stored.
    EXPECT_EQ(lines, (std::vector<std::string>{"hint -", "cancel counter 1,0,0", "hybridRawProcessProfStageOneRawAlign E",
                                               "base frame:1 jobLevel:5 captureFeatureRemaped:1, evMinusGamma:1",
                                               "frameNum:4, Sharpness:[0.500000], [1.500000], [2.500000], [0.000000], "
                                               "[0.000000], [0.000000], [0.000000], [0.000000], [0.000000], [0.000000], "
                                               "[0.000000], [0.000000] gyroDropEv0:3 ev0SBaseId:2, brustFlickerMotionType:6",
                                               "highTemp Prof Align: 0",
                                               "process img frame num:4  w h:60 44, processType:4, idx:1 bypass:0!",
                                               "offset rect: left:1, top:2, right:3,bottom:4",
                                               // each pass's rectangle as the library returned it
                                               "hybridRaw processImage 0 rect: left:3, top:5, right:41,bottom:29",
                                               "hybridRawProcessProfStageOneRawAlign process_time: N",
                                               "process img frame num:4  w h:60 44, processType:5, idx:1 bypass:0!",
                                               "hybridRaw processImage 0 rect: left:0, top:0, right:60,bottom:44",
                                               "hybridRawProcessProfStageOne X process_time: N",
                                               "captureFeatureType:0, prof basicToneEnable:0y, use8bitBasicTone: 0",
                                               "gHybridRawProcParam pictureTitle:prof",
                                               "outputParams dngBaselineExposure: 0.000000",
                                               "outputParams dngBaselineExposure: 0.000000, sunsetStatus: 0, cvtmStatus: 0 "
                                               "hybridrawModelCaseId: 7",
                                               "keys 0 5 256", "pass 4,1,5,3,1,1,2,3,4,1,1",
                                               "pass 5,1,5,3,1,1,2,3,4,1,1"}));
}

// Without a reference, a remap or an EV-minus gamma the passes get no base frame and clear flags.
// The word at offset 24 of the process-wide record is -1 in those calls; the pre-process's own
// cleared record (type 0) keeps 0 there.
TEST(HybridRawV3Professional, PassesWithoutTheirKeys) {
    const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
        hrtest::Request r(4, 60, 44);
        DIZParamsHolder& p = professional(r);
        unit(r.get(), 76);
        unit(r.get(), 85);
        unit(r.get(), 64);
        // type, base, reserved, remapped, EV-minus gamma
        for (const std::string& rec : hrtest::receivedRecords(s.root()))
            s.note("call " + hrtest::recordWords(rec, {12, 16, 24, 7568, 7588}));
        DIZMemTrace::Native::free(
            reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
        hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"call 0,-1,0,0,0", "call 4,-1,-1,0,0", "call 5,-1,-1,0,0"}));
}

// A reference inside the burst (0 <= ref < 4) is the library's base frame and the request's;
// otherwise the library gets -1 and the request keeps its own.
TEST(HybridRawV3Professional, ReferenceInsideTheBurstIsAlsoTheRequestsBaseFrame) {
    struct Case {
        const char* ref;
        std::string expected;
    };
    const Case cases[] = {
        {"0", "base frame:0 | call 4,0 | request 0"},
        {"3", "base frame:3 | call 4,3 | request 3"},
        {"4", "base frame:-1 | call 4,-1 | request 2"},
        {"-1", "base frame:-1 | call 4,-1 | request 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
            hrtest::Request r(4, 60, 44);
            DIZParamsHolder& p = professional(r);
            p.setValue("ref_frame_index", c.ref);
            unit(r.get(), 76);
            r->baseFrameIndex = 2;
            unit(r.get(), 85);
            std::string text;
            for (const std::string& m : s.messagesMatching("base frame:-?[0-9]+ jobLevel:.*"))
                text += m.substr(0, m.find(" jobLevel"));
            for (const std::string& rec : hrtest::receivedRecords(s.root()))
                if (hrtest::recordWords(rec, {12}) == "4") text += " | call " + hrtest::recordWords(rec, {12, 16});
            s.note(text + " | request " + std::to_string(r->baseFrameIndex));
            unit(r.get(), 64);
            DIZMemTrace::Native::free(
                reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        });
        EXPECT_EQ(lines, std::vector<std::string>{c.expected});
    }
}

// Without the mask buffer (the second hardware buffer, after the P010 output), with a mask whose
// view names no format the adapter knows (its second lock), or without the Bayer output's buffer
// (the third), the professional raw align stops with its line and takes the failure path; the unit
// answers 0 all the same.
TEST(HybridRawV3Professional, MissingOrUnpreparedGrayMaskIsTold) {
    struct Case {
        const char* what;
        int noBuffer;  // this hardware buffer is not made; 0: the mask's lock misreports its format
        const char* pattern;
    };
    const Case cases[] = {
        {"no buffer", 2, "grayImage is nullptr failed!"},
        {"unknown format", 0, "prepare grayImage, outputGayBufferPlanes: 0x[0-9a-f]+ grayImage: 0x[0-9a-f]+"},
        {"no Bayer buffer", 3, "inputImages.imageNum malloc failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
            {
                hrtest::Request r(4, 60, 44);
                DIZParamsHolder& p = professional(r);
                unit(r.get(), 76);
                if (c.noBuffer != 0)
                    DIZMemTrace::failNthAllocation(c.noBuffer, DIZMemTrace::Kind::HardwareBuff);
                else
                    DizHostBuffers::misreportFormatOnNthLock(2, 0x7777);
                const int align = unit(r.get(), 85);
                DIZMemTrace::clearFaults();
                DizHostBuffers::clearLockFaults();
                s.note("align " + std::to_string(align) + ", told " +
                       std::to_string(s.loggedMatching(c.pattern, ANDROID_LOG_ERROR)) + ", failed " +
                       std::to_string(s.loggedMatching("failed process_time: [0-9]+")));
                DIZMemTrace::Native::free(
                    reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
        });
        EXPECT_EQ(lines, std::vector<std::string>{"align 0, told 1, failed 1"});
    }
}

}  // namespace
