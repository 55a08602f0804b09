// Hybrid raw, staged version: the post and sharpening stages after a capture whose post stage made
// a crop-size frame smaller than the P010: the sharpening's process record as the stand-in library
// received it, the words the post pass reads from the request, and its AI tele tag.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawRequest.h"
#include "HybridRawUnits.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

using namespace android;

// Frames 60 x 44 with padded rows; crop 40 x 30: the post stage's frame is 40 x 30, which the
// sharpening record takes (width, height), with one frame and pass word 1. A non-zero AI tele tag
// of the post pass sets "aigc_flag" to 2. The post pass reads the job level, sunset status and size
// mode after stage one; absent they are 5, 0 and 0.
TEST(HybridRawV3PostAndSharpening, SharpeningRecordTakesItsFramesSizeAndTheTeleTagSetsAigc) {
    struct Case {
        const char* control;
        const char* aigc;
        bool postKeys;     // "job_level" 3, "sunsetStatus" 1 and "size_mode" 2 before the post pass
        const char* post;  // the post record's pass word, job level, sunset status, size mode, frame
        const char* sharpening;  // the sharpening record's job level, sunset status, size mode
    };
    for (const Case& c : {Case{"{}", "-", true, "post 1,3,1,2,60,44", "sharpening 3,1,2"},
                          Case{R"({"ai_tele_algo_tag": 5})", "2", false, "post 1,5,0,0,60,44", "sharpening 5,0,0"}}) {
        SCOPED_TRACE(c.control);
        const auto lines = hrtest::runV3Session(c.control, [&](gluetest::Session& s) {
            {
                hrtest::PaddedBuffers padded;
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
                for (int type : {85, 64}) results += std::to_string(hrtest::unit(r.get(), type));
                // Read again by the post pass, after stage one.
                if (c.postKeys) {
                    p.set<int>("job_level", 3);
                    p.set<int>("sunsetStatus", 1);
                    p.set<int>("size_mode", 2);
                }
                for (int type : {65, 83, 66, 84, 67}) results += std::to_string(hrtest::unit(r.get(), type));
                DizBufferDesc desc;
                camDizBufferDesc(r->dizInputBuff[0].imageBuffer, &desc);
                // The last record the library received is the sharpening's.
                const std::vector<std::string> records = hrtest::receivedRecords(s.root());
                const std::string last = records.empty() ? std::string() : records.back();
                // The post pass's: job level, sunset status, size mode, the stage-one frame.
                if (records.size() >= 2)
                    s.note("post " + hrtest::recordWords(records[records.size() - 2],
                                                         {12, 544, 548, offsetof(HybridRawProcess_InputParamsV3, size_mode),
                                                          484, 488}));
                // The sharpening pass takes the request's record as the post pass left it.
                s.note("sharpening " +
                       hrtest::recordWords(last, {544, 548, offsetof(HybridRawProcess_InputParamsV3, size_mode)}));
                for (const std::string& m : s.messagesMatching(
                         "hybridRawProcessStageSharpening [EX]|hybridRaw stage3 sharpening process ret: .*"))
                    s.note(m);
                for (const char* stage : {"IPE", "Post", "Sharpening"})
                    s.note(std::string(stage) + " time scopes " +
                           std::to_string(s.logged(std::string("time: hybridRawProcessStage") + stage + " ")));
                s.note("units " + results + " slot0 " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                       " record " + hrtest::recordWords(last, {4}) + "x" + hrtest::recordWords(last, {8}) +
                       " frames " + hrtest::recordWords(last, {0}) + " pass " + hrtest::recordWords(last, {12}) +
                       " aigc " + hrtest::keyOr(p, "aigc_flag"));
                DIZMemTrace::Native::free(
                    reinterpret_cast<void*>(static_cast<uintptr_t>(p.get<long long>("hybridRawMetadata", 0LL))));
                hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
            }
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.post, c.sharpening, "hybridRawProcessStageSharpening E",
                                                   "hybridRaw stage3 sharpening process ret: 0",
                                                   "hybridRawProcessStageSharpening X", "IPE time scopes 1", "Post time scopes 1", "Sharpening time scopes 1",
                                                   std::string("units 0000000 slot0 40x30 record 40x30 "
                                                               "frames 1 pass 1 aigc ") +
                                                       c.aigc}));
    }
}

// The post stage without its init: the post pass is refused with its line, the stage itself ends
// as usual.
TEST(HybridRawV3PostAndSharpening, PostWithoutItsInitRefusesThePass) {
    const auto lines = hrtest::runV3Session("{}", [&](gluetest::Session& s) {
        {
            hrtest::Request r(4, 60, 44);
            r.trackMetadata();
            Quorvel host;
            r->pAlgoInterface = &host;
            hrtest::unit(r.get(), 76);
            std::string results;
            for (int type : {85, 64, 65, 66}) results += std::to_string(hrtest::unit(r.get(), type));
            s.note("units " + results + ", refusals " +
                   std::to_string(s.loggedLine("gHybridRawPostProcObj is nullptr orgHybridRawPostProcInitRet:0",
                                               ANDROID_LOG_ERROR)) +
                   ", " + std::to_string(s.loggedLine("hybridRawProcessStagePost ret:-1")));
            DIZMemTrace::Native::free(
                reinterpret_cast<void*>(static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
            hybridraw3::pool().cache(hybridraw3::recordOf(r.get()));
        }
    });
    EXPECT_EQ(lines, std::vector<std::string>{"units 0000, refusals 1, 1"});
}

// Without a request, or a request without its parameter holder, or before the stages they follow,
// the post stages refuse with -1 and the line of their refusal (none for the sharpening stage).
TEST(HybridRawV3PostAndSharpening, StagesRefuseAMissingRequestOrHolder) {
    LogMasksOn masks;
    hrtest::Request early(2, 60, 44);
    auto bare = std::make_unique<AlgoProcessData>();
    bare->pParamsHolder = nullptr;
    char nullPointer[32];
    std::snprintf(nullPointer, sizeof(nullPointer), "%p", static_cast<void*>(nullptr));
    const std::string pointer = nullPointer;
    struct Case {
        const char* name;
        int (*stage)(AlgoProcessData*);
        AlgoProcessData* request;
        std::string line;
    } cases[] = {
        {"post init, no request", hybridRawProcessStagePostInit, nullptr, "pParam is NULL return"},
        {"post, no request", hybridRawProcessStagePost, nullptr,
         "param: pParamsHolder " + pointer + " param is NULL return"},
        {"post, no holder", hybridRawProcessStagePost, bare.get(), "param: pParamsHolder " + pointer + " is NULL return"},
        {"IPE before stage one", hybridRawProcessStageIPE, early.get(), "hybridRawProcStageOneRet:0 "},
        {"post before stage one and IPE", hybridRawProcessStagePost, early.get(),
         "hybridRawProcStageOneRet:0  hybridRawProcStageIPE:0"},
        {"sharpening, no request", hybridRawProcessStageSharpening, nullptr, ""},
        {"sharpening, no holder", hybridRawProcessStageSharpening, bare.get(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(c.stage(c.request), -1);
        if (c.line.empty()) continue;
        size_t n = 0;
        for (const LogLine& l : log.take()) {
            const size_t body = l.text.find("()  ");
            n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, c.line) == 0;
        }
        EXPECT_EQ(n, 1u) << c.line;
    }
}

}  // namespace
