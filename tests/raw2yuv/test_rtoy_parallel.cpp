// rtoyProcessParallel by process type and bokeh mode, the master/slave pair, the refused slots,
// two worker threads of one request, and the reference-frame session.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "RtoyRequest.h"
#include "TraceCounters.h"

namespace {

using android::b2yJournal;
using Lines = std::vector<std::string>;

std::string typeKey() { return "process_type" + std::to_string(long(syscall(SYS_gettid))); }

std::string call(int slot, bool flag, int status = 0) {
    const std::string s = std::to_string(slot);
    return "b2yProcess(slot=" + s + ", meta=" + s + ", third=" + s + ", flag=" + std::to_string(int(flag)) +
           ", crop=none, frames=1) -> " + std::to_string(status);
}

class RtoyParallelTest : public RtoyTest {
protected:
    void enable(std::initializer_list<int> types) {
        for (int t : types) request->enabledAlgoList.push_back(AlgoType(t));
    }
    void TearDown() override {
        DIZMemTrace::failAllAllocations(false, DIZMemTrace::Kind::HardwareBuff);
        RtoyTest::TearDown();
    }
};

TEST_F(RtoyParallelTest, ProcessTypesInAndOutOfBokehMode) {
    struct Case {
        const char* name;
        int base;
        std::vector<int> enabled;
        int type;
        int status;
        Lines journal;
        Lines r2y;    // the master and slave lines
        Lines edges;  // the "start" and "end" lines of the step and the conversion it runs
        uint32_t format = DIZ_FMT_RAW16;
    };
    const Lines nested = {"start", "start", "end", "end"};
    const Case cases[] = {
        {"pair by type 54", 2, {2, 74}, 54, 0, {call(2, false), call(3, true)}, {"do master r2y, 2", "do slave r2y, 3"},
         nested},
        {"pair by type 0", 2, {2, 23}, 0, 0, {call(2, false), call(3, true)}, {"do master r2y, 2", "do slave r2y, 3"},
         nested},
        {"master", 2, {2, 29}, 55, 0, {call(2, false)}, {"do master r2y, 2"}, nested},
        {"slave", 2, {2, 65}, 56, 0, {call(3, true)}, {"do slave r2y, 3"}, nested},
        {"unknown type in bokeh mode", 2, {2, 69}, 57, -1, {}, {}, {"start", "end"}},
        {"no multi-frame raw: single NV21", 2, {2}, 57, 0, {call(2, true)}, {}, {"start"}},
        {"no base: slot 0", -1, {2, 74}, 54, 0, {call(0, false)}, {}, {"start"}},
        {"base 0 in bokeh mode", 0, {2, 74}, 54, 0, {call(0, false), call(1, true)},
         {"do master r2y, 0", "do slave r2y, 1"}, nested},
        {"single frame not raw", 2, {2}, 57, 0, {}, {}, {"start", "end"}, DIZ_FMT_NV21},
        {"pair not raw", 2, {2, 74}, 54, 0, {}, {}, nested, DIZ_FMT_NV21},
        {"master not raw", 2, {2, 74}, 55, 0, {}, {"do master r2y, 2"}, nested, DIZ_FMT_NV21},
        {"slave not raw", 2, {2, 74}, 56, 0, {}, {"do slave r2y, 3"}, nested, DIZ_FMT_NV21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRequest();
        android::clearB2yJournal();
        frames(4, c.format);
        for (int t : c.enabled) request->enabledAlgoList.push_back(AlgoType(t));
        set("copied_base_frame_index", std::to_string(c.base));
        set(typeKey(), std::to_string(c.type));
        LogCapture log;
        TraceCounters trace;
        g_dizInterfaceLogInfo.traceSwitch = 1;
        EXPECT_EQ(android::rtoyProcessParallel(request.get()), c.status);
        g_dizInterfaceLogInfo.traceSwitch = 0;
        // The master-only and slave-only runs each in their own trace section.
        const std::string sections = trace.sections();
        EXPECT_EQ(sections.find(",rtoyProcessParallelBokehMaster,),") != std::string::npos, std::string(c.name).rfind("master", 0) == 0)
            << sections;
        EXPECT_EQ(sections.find(",rtoyProcessParallelBokehSlave,),") != std::string::npos, std::string(c.name).rfind("slave", 0) == 0)
            << sections;
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "INFO",
                          "get processType: " + typeKey() + ", " + std::to_string(c.type) +
                              ", bokehMasterFrame:" + std::to_string(c.base)),
                  1u);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "get isSupprotPreProcessor: support_pre_processor1043" + std::to_string(c.type) + ", 0"),
                  1u);
        EXPECT_EQ(bodiesAt(lines, "INFO", "do "), c.r2y);
        Lines edges;
        for (const LogLine& l : lines)
            if (l.text.find("[ ALGO_RAW2YUV ]") != std::string::npos)
                if (const auto b = messageAt(l.text, "INFO"); b && (*b == "start" || *b == "end")) edges.push_back(*b);
        EXPECT_EQ(edges, c.edges);
        EXPECT_EQ(b2yJournal(), c.journal);
        // During the call: "offline_isp_feature" 3 in bokeh mode, "r2y_output_format" 17 for a
        // single frame of type 57.
        const bool bokeh = c.enabled.size() > 1 && c.base >= 0;
        const std::string during = std::string("r2y_output_format=") + (!bokeh && c.type == 57 ? "17" : "") +
                                   " offline_isp_feature=" + (bokeh ? "3" : "");
        EXPECT_EQ(android::b2yParamJournal(), Lines(c.journal.size(), during));
        if (c.enabled.size() > 1 && c.base >= 0) EXPECT_EQ(value("offline_isp_feature"), "0");
    }
}

TEST_F(RtoyParallelTest, SingleFrameOutputFormatIsResetAfterTheCall) {
    frames(3);
    set("copied_base_frame_index", "2");
    set(typeKey(), "57");
    set("ipe_output_buffer_format", "17");
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_EQ(value("r2y_output_format"), "0");
    EXPECT_EQ(format(request->dizInputBuff[2].imageBuffer), uint32_t(DIZ_FMT_NV21));
    EXPECT_EQ(format(request->dizInputBuff[0].imageBuffer), uint32_t(DIZ_FMT_RAW16));
}

TEST_F(RtoyParallelTest, PairFailuresAreLoggedOnly) {
    frames(4);
    enable({2, 74});
    set("copied_base_frame_index", "2");
    set(typeKey(), "54");
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_EQ(b2yJournal(), Lines({call(2, false, -1), call(3, true, -1)}));
    android::clearB2yJournal();
    EXPECT_EQ(android::rtoyProcessParallelAll(request.get()), -1);  // the slave's status
}

TEST_F(RtoyParallelTest, SlotsOutsideTheRequestAreRefused) {
    frames(24);
    LogCapture log;
    set("copied_base_frame_index", "23");
    EXPECT_EQ(android::rtoyProcessParallelAll(request.get()), -1);
    set("copied_base_frame_index", "-1");
    EXPECT_EQ(android::rtoyProcessParallelAll(request.get()), -1);
    enable({2, 74});
    set("copied_base_frame_index", "23");
    set(typeKey(), "56");
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_TRUE(b2yJournal().empty());
    // A master slot past the last is no frame, also with per-frame entries (held right after the slots).
    request->frameExtInfos.resize(2);
    set("copied_base_frame_index", "24");
    set(typeKey(), "55");
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_TRUE(b2yJournal().empty());
    int refusals = 0;
    for (const LogLine& l : log.take()) refusals += l.text.find("has no slave slot") != std::string::npos;
    EXPECT_EQ(refusals, 3);
}

TEST_F(RtoyParallelTest, MasterCropSizeFromTheBinnedRawAndRemosaicCleared) {
    // Binned only when the remosaic was done and the quad-Bayer frame needs binning.
    const struct {
        const char* remosaic;
        const char* quadToBinning;
        const char* width;
        const char* height;
        const char* remosaicAfter;
    } rows[] = {{"1", "1", "80", "60", "0"}, {"1", "0", "40", "30", "1"}, {"0", "1", "40", "30", "0"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.remosaic) + r.quadToBinning);
        // Raw frames again: the master frame is converted in place.
        for (int i = 0; i < 4; ++i)
            if (request->dizInputBuff[i].imageBuffer != nullptr)
                DIZMemTrace::HardwareBuff::release(request->dizInputBuff[i].imageBuffer, __FILE__, __LINE__);
        frames(4, DIZ_FMT_RAW16, 40, 30);
        enable({2, 74});
        set("copied_base_frame_index", "2");
        set("portrait_6x_fallback", "1");
        android::clearB2yJournal();
        set(typeKey(), "55");
        set("raw_remosaic_done", r.remosaic);
        set(DIZCropUtils::kQuadToBinningKey, r.quadToBinning);
        EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
        EXPECT_EQ(value("b2y_crop_width"), r.width);
        EXPECT_EQ(value("b2y_crop_height"), r.height);
        EXPECT_EQ(value("raw_remosaic_done"), r.remosaicAfter);
        EXPECT_EQ(b2yJournal(), Lines({call(2, false)}));
    }
    // The slave's size is never doubled and leaves the remosaic flag alone.
    set("raw_remosaic_done", "1");
    set(typeKey(), "56");
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_EQ(value("b2y_crop_width"), "40");
    EXPECT_EQ(value("raw_remosaic_done"), "1");
}

TEST_F(RtoyParallelTest, PreProcessingJobConvertsNothing) {
    frames(1);
    set(typeKey(), "54");
    set("support_pre_processor104354", "1");
    set("pre_proc_job_flag", "1");
    LogCapture log;
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_TRUE(b2yJournal().empty());
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "get isSupprotPreProcessor: support_pre_processor104354, 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "pre_proc_job:1"), 1u);
    set("pre_proc_job_flag", "0");
    EXPECT_EQ(android::rtoyProcessParallel(request.get()), 0);
    EXPECT_EQ(b2yJournal(), Lines({call(0, false)}));
}

// Master and slave on two worker threads of one request, each with its own process type.
TEST_F(RtoyParallelTest, MasterAndSlaveOnTwoThreads) {
    frames(4);
    enable({2, 74});
    set("copied_base_frame_index", "2");
    int results[2] = {1, 1};
    std::thread master([&] {
        set(typeKey(), "55");
        results[0] = android::rtoyProcessParallel(request.get());
    });
    std::thread slave([&] {
        set(typeKey(), "56");
        results[1] = android::rtoyProcessParallel(request.get());
    });
    master.join();
    slave.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    Lines journal = b2yJournal();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, Lines({call(2, false), call(3, true)}));
    EXPECT_EQ(format(request->dizInputBuff[2].imageBuffer), uint32_t(DIZ_FMT_NV21));
    EXPECT_EQ(format(request->dizInputBuff[3].imageBuffer), uint32_t(DIZ_FMT_NV21));
    EXPECT_EQ(value("offline_isp_feature"), "0");
}

// The reference session's input is half the buffer size for feature types 56, 64, 65, 74, 76 and 78.
TEST_F(RtoyParallelTest, ReferenceInputHalvedForTheListedFeatureTypes) {
    frames(1, DIZ_FMT_RAW16, 64, 48);
    set(DIZCropUtils::kRefBufferSizeKey, "[32, 24]");
    set("buffer_input_width", "4000");
    set("buffer_input_height", "3000");
    set("buffer_input_format", "32");
    for (int type : {56, 64, 65, 74, 76, 78, 0, 57, 66, 75, 77}) {
        SCOPED_TRACE(type);
        android::clearB2yJournal();
        set("capture_feature_type", std::to_string(type));
        LogCapture log;
        EXPECT_EQ(android::rtoyRefPreProcess(request.get()), 0);
        const bool halved = type == 56 || type == 64 || type == 65 || type == 74 || type == 76 || type == 78;
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          std::string("input size: ") + (halved ? "2000x1500" : "4000x3000") + ", output size: 32x24"),
                  1u);
        ASSERT_FALSE(b2yJournal().empty());
        EXPECT_EQ(b2yJournal()[0], std::string("b2yCreatorProcessor(in=") + (halved ? "2000x1500" : "4000x3000") +
                                       "/32, out=32x24/35) -> 0");
        EXPECT_EQ(android::rtoyRefUninit(request.get()), 0);
    }
}

TEST_F(RtoyParallelTest, ReferenceSessionConvertsEveryFrameToTheReferenceSize) {
    frames(2, DIZ_FMT_RAW16, 64, 48);
    set(DIZCropUtils::kRefBufferSizeKey, "[32, 24]");
    set("capture_feature_type", "64");
    set("buffer_input_width", "4000");
    set("buffer_input_height", "3000");
    set("buffer_input_format", "32");
    set("ultra_hdr_enable", "1");
    request->cropRect.left = 4;
    request->cropRect.top = 2;
    request->cropRect.right = 60;
    request->cropRect.bottom = 44;
    EXPECT_EQ(android::rtoyRefPreProcess(request.get()), 0);
    EXPECT_EQ(android::rtoyRefProcess(request.get()), 0);
    EXPECT_EQ(android::rtoyRefUninit(request.get()), 0);
    EXPECT_EQ(android::rtoyRefUninit(request.get()), -1);
    EXPECT_EQ(b2yJournal(), Lines({"b2yCreatorProcessor(in=2000x1500/32, out=32x24/54) -> 0", "b2yUpdateMetadata(frame=0)",
                                   "b2yUpdateMetadata(frame=1)",
                                   "b2yProcess(slot=0, meta=0, third=0, flag=0, crop=4,2,56,42, frames=2) -> 0",
                                   "b2yRefDestroySession -> 0", "b2yRefDestroySession -> -1"}));
    EXPECT_EQ(DIZCropUtils::cropJournal(), Lines({"dumpQuickJpegRefFrame(frame=0, tag=after_b2y)",
                                                  "dumpQuickJpegRefFrame(frame=1, tag=after_b2y)"}));
    for (int i = 0; i < 2; ++i) {
        DizBufferDesc d;
        camDizBufferDesc(request->dizInputBuff[i].imageBuffer, d);
        EXPECT_EQ(std::vector<uint32_t>({d.format, d.width, d.height}), std::vector<uint32_t>({DIZ_FMT_P010, 32, 24}));
    }
}

// A request without its parameter holder opens no session and is refused, not read.
TEST_F(RtoyParallelTest, ReferenceEntriesRefuseAMissingRequestOrHolder) {
    frames(1, DIZ_FMT_RAW16, 64, 48);
    android::clearB2yJournal();
    android::DIZParamsHolder* holder = request->pParamsHolder;
    request->pParamsHolder = nullptr;
    LogCapture log;
    EXPECT_EQ(android::rtoyRefPreProcess(request.get()), -1);
    request->pParamsHolder = holder;
    EXPECT_EQ(android::rtoyRefPreProcess(nullptr), -1);
    EXPECT_EQ(android::rtoyRefProcess(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "request or its parameters missing"), 2u);
    EXPECT_TRUE(b2yJournal().empty());
}

TEST_F(RtoyParallelTest, ReferenceFailureDumpsNothing) {
    frames(1);
    set("host_b2y_creator_status", "-4");
    EXPECT_EQ(android::rtoyRefPreProcess(request.get()), -4);
    DIZMemTrace::failAllAllocations(true, DIZMemTrace::Kind::HardwareBuff);
    LogCapture log;
    EXPECT_EQ(android::rtoyRefProcess(request.get()), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "b2yProcess failed"), 1u);
    EXPECT_TRUE(DIZCropUtils::cropJournal().empty());
}

}  // namespace
