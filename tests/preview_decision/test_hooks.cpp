// Capture hooks (burst counters, captures in flight, the performance hint, early hand-over) and
// the quick-shot rule with its switch to MFNR.
#include <cstdio>
#include <functional>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZTunelo.h"
#include "DizPreviewStatics.h"
#include "dizandroid/PropertyTable.h"
#include "preview_fixture.h"

namespace {

using D = DizPreviewDecision;

// Fixture shared by the tests below. It builds a decision object through makeDecision(0) and keeps
// DIZTunelo's call record empty at both ends of a test. The hint tests compare that record entry
// by entry, down to its exact length, so a call left over from an earlier test would shift every
// index they check.
class Hooks : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        makeDecision(0);
        android::DIZTunelo::clearCalls();
    }
    void TearDown() override {
        android::DIZTunelo::clearCalls();
        PreviewTest::TearDown();
    }
    // A capture request with these algorithms and parameters.
    std::unique_ptr<android::AlgoProcessData> capture(const std::vector<int>& algos,
                                                      const std::map<std::string, std::string>& params) {
        auto r = std::make_unique<android::AlgoProcessData>();
        // The cast lets a test pass numbers that are no valid algorithm, such as 120 or -3. Order
        // and duplicates are kept, so listing 65 twice puts two entries in the request and is
        // later counted as two.
        for (int a : algos) r->enabledAlgoList.push_back(static_cast<AlgoType>(a));
        auto* h = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(*h), __FILE__, __LINE__));
        for (const auto& kv : params) h->setValue(kv.first, kv.second);
        r->pParamsHolder = h;
        return r;
    }
    // The order here must match the columns of Step::after below, because the two vectors are
    // compared as a whole: burst, total, turbo raw, MFNR.
    static std::vector<int> counters() {
        return {D::sBurstCaptureNums.load(), D::sTotalBurstCaptureNums.load(), D::sTurboRawBurstCaptureNums.load(),
                D::sMFNRBurstCaptureNums.load()};
    }
};

TEST_F(Hooks, BeforeCaptureSequences) {
    struct Step {
        std::map<std::string, std::string> params;
        std::vector<int> after;  // burst, total, turbo raw, MFNR
    };
    // The steps of a sequence build on each other. In the first one, three captures of type 3
    // bring the MFNR count to 3; the following type 48 puts it back to 0 and starts the other
    // three counts at 1. Swapping steps therefore changes the expected numbers of those after
    // them.
    const std::vector<std::pair<const char*, std::vector<Step>>> sequences = {
        {"three MFNR, then turbo raw",
         {{{{"capture_feature_type", "3"}}, {0, 0, 0, 1}},
          {{{"capture_feature_type", "3"}}, {0, 0, 0, 2}},
          {{{"capture_feature_type", "3"}}, {0, 0, 0, 3}},
          {{{"capture_feature_type", "48"}}, {1, 1, 1, 0}},
          {{{"capture_feature_type", "48"}}, {2, 2, 2, 0}}}},
        {"fusion by name counts; type 10 alone does not",
         {{{{"capture_feature_type", "10"}}, {0, 0, 0, 0}},
          {{{"capture_feature_type", "10"}, {"capture_algo_list", "diz_algo_hdr,diz_algo_fusion"}}, {1, 1, 1, 0}}}},
        {"a deferred job moves the burst count only when forced",
         {{{{"capture_feature_type", "48"}, {"capture_job_type", "1"}}, {0, 1, 1, 0}},
          {{{"capture_feature_type", "48"}, {"capture_job_type", "1"}, {"vtest_force_defer_job", "true"}}, {1, 2, 2, 0}}}},
        {"type 64 counts", {{{{"capture_feature_type", "64"}}, {1, 1, 1, 0}}}},
        {"turbo raw types 49 and 50 count",
         {{{{"capture_feature_type", "49"}}, {1, 1, 1, 0}}, {{{"capture_feature_type", "50"}}, {2, 2, 2, 0}}}},
    };
    for (const auto& [what, steps] : sequences) {
        resetDizPreviewStatics();
        // This flag is a member of the decision object, which lives through all sequences, so it
        // is cleared by hand next to the static counters. Otherwise a sequence ending in MFNR
        // could make the next one log a restart of its turbo-raw count.
        decision->mLastBurstIsMFNR = false;
        bool lastMfnr = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            android::DIZParamsHolder p;
            for (const auto& kv : steps[i].params) p.setValue(kv.first, kv.second);
            // Taking the log empties it, so the line counts further down cover this step alone.
            log->take();
            // The hook answers -1 even for captures that it counts. The counters and the log are
            // the evidence that something happened, not the return value.
            EXPECT_EQ(decision->beforeCapture(&p), -1);
            EXPECT_EQ(counters(), steps[i].after) << what << " step " << i;
            // The line of the counter that moved; a turbo-raw capture after MFNR restarts its count.
            const std::string type = steps[i].params.at("capture_feature_type");
            const bool fusion = p.getValue("capture_algo_list").find("diz_algo_fusion") != std::string::npos;
            // The expectation is worked out from the request itself. Fusion in the algorithm list
            // is enough whatever the type, which is why type 10 with diz_algo_fusion gives 1, 1,
            // 1, 0 and type 10 alone leaves everything at 0.
            const bool counts = fusion || type == "48" || type == "49" || type == "50" || type == "64";
            const std::vector<LogLine> lines = log->take();
            EXPECT_EQ(linesAt(lines, "INFO", "sMFNRBurstCaptureNums++: " + std::to_string(steps[i].after[3])),
                      type == "3" && !counts ? 1u : 0u)
                << what << " step " << i;
            // The line is expected for every counting capture, even when the burst count stands
            // still. The unforced deferred job leaves burst at 0 while total goes to 1, and the
            // text looked for is then "sBurstCaptureNums++: 0, algoFusionEnable: 0".
            EXPECT_EQ(linesAt(lines, "INFO",
                              "sBurstCaptureNums++: " + std::to_string(steps[i].after[0]) +
                                  ", algoFusionEnable: " + (fusion ? "1" : "0")),
                      counts ? 1u : 0u)
                << what << " step " << i;
            EXPECT_EQ(linesAt(lines, "INFO", "reset sTurboRawBurstCaptureNums"), counts && lastMfnr ? 1u : 0u)
                << what << " step " << i;
            // Updated after the checks, because the restart line depends on the capture before
            // this one. In the first sequence it is expected at step 3, the first type 48 after
            // MFNR, and no longer at step 4.
            if (counts) lastMfnr = false;
            if (type == "3" && !counts) lastMfnr = true;
        }
    }
    EXPECT_EQ(decision->beforeCapture(nullptr), -1);
    EXPECT_EQ(decision->updateAlgoRefs(nullptr), -1);
}

TEST_F(Hooks, CapturesInFlightAndTheHintInOrder) {
    // The client travels to the hooks as decimal text in "vrms_ptr", not as an owning pointer. The
    // test keeps ownership and deletes it at the very end, after the last hook call and the
    // comparison of the recorded pointers.
    auto* client = new android::DIZTunelo("request");
    char address[32];
    std::snprintf(address, sizeof address, "%lld", static_cast<long long>(reinterpret_cast<intptr_t>(client)));
    auto req = capture({65, 74, 65, 120, -3, 95}, {{"decision_ptr", "1"}, {"vrms_ptr", address}});

    // The handle is returned and also stored in the request as "capture_request". afterCapture
    // finds it there, releases the hint and removes the entry, so the hooks have to see the same
    // request object.
    const int64_t h = decision->beforeProcess(req.get());
    EXPECT_GT(h, 0);
    EXPECT_EQ(req->pParamsHolder->getValue("capture_request"), std::to_string(h));
    log->take();
    EXPECT_EQ(decision->afterCapture(req.get()), 0);
    EXPECT_EQ(D::mAlgoFlagCnt[65].load(), 2);
    EXPECT_EQ(D::mAlgoFlagCnt[74].load(), 1);
    int skipped = 0;
    for (const LogLine& l : log->take()) skipped += l.text.find("outside 0..94, not counted") != std::string::npos;
    EXPECT_EQ(skipped, 3);  // 120, -3 and 95: the counters are 0..94
    EXPECT_FALSE(req->pParamsHolder->hasValue("capture_request"));

    // The flow hands the counts in flight to the host.
    ASSERT_EQ(frame(defaultScene()), 0);
    // The count of algorithm 65 arrives as the turbo HDR number and that of 74 as the MFNR number.
    // The frame has to run between afterCapture, which raises the counts, and afterProcess, which
    // lowers them again.
    EXPECT_EQ(result.mTurboHdrCaptureCnt, 2);
    EXPECT_EQ(result.mMfnrCaptureCnt, 1);

    // A property names the action; without the hint client a null client and handle -1 go out.
    dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", "boost_capture");
    log->take();
    // The same request is processed a second time, which opens a new hint now that the first has
    // been released. Its returned handle is not kept here; the comparison below takes it from the
    // call record.
    decision->beforeProcess(req.get());
    EXPECT_EQ(linesAt(log->take(), "ERROR", "Apply VRMS action boost_capture"), 1u);
    // This call does two things: it takes the request's algorithms out of the counts, 65 from 2 to
    // 0 and 74 from 1 to 0, and it releases the hint opened by the second beforeProcess.
    EXPECT_EQ(decision->afterProcess(req.get()), 0);
    EXPECT_EQ(D::mAlgoFlagCnt[65].load(), 0);
    EXPECT_EQ(D::mAlgoFlagCnt[74].load(), 0);
    auto bare = capture({65}, {{"decision_ptr", "7"}});
    // Emptied before the next beforeProcess, so that the hint for the request without a client
    // goes out with an empty action name, as the fifth expected call demands.
    dizandroid::setProperty("persist.camera.diz.vrms.action.beforeProcess", "");
    EXPECT_EQ(decision->beforeProcess(bare.get()), -1);
    decision->afterCapture(bare.get());
    EXPECT_EQ(D::mAlgoFlagCnt[65].load(), 1);
    decision->afterProcess(bare.get());
    EXPECT_EQ(D::mAlgoFlagCnt[65].load(), 0);
    // Without "decision_ptr" nothing is counted.
    auto none = capture({65}, {});
    decision->afterCapture(none.get());
    EXPECT_EQ(D::mAlgoFlagCnt[65].load(), 0);

    const auto calls = android::DIZTunelo::calls();
    // Four calls come from the first request and three from the one without a client. The request
    // without "decision_ptr" adds none. The size is asserted, not just expected, because the table
    // below indexes calls[2].
    ASSERT_EQ(calls.size(), 7u);
    // Rows three and four take their handle from calls[2] itself. Row three therefore says nothing
    // about the handle's value, while row four shows that the release used the very handle the
    // second apply produced.
    const struct {
        const char* op;
        const android::DIZTunelo* client;
        const char* name;
        int64_t handle;
    } want[] = {
        {"apply", client, "", h},
        {"release", client, "", h},
        {"apply", client, "boost_capture", calls[2].handle},
        {"release", client, "", calls[2].handle},
        {"apply", nullptr, "", -1},
        {"release", nullptr, "", -1},
        {"release", nullptr, "", -1},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, want[i].op) << i;
        EXPECT_EQ(calls[i].client, want[i].client) << i;
        EXPECT_EQ(calls[i].actionName, want[i].name) << i;
        EXPECT_EQ(calls[i].handle, want[i].handle) << i;
        // The duration is 8000 ms for a named action, for an empty name and for a null client
        // alike.
        if (calls[i].op == "apply") EXPECT_EQ(calls[i].durationMs, 8000) << i;
    }
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
    delete client;
}

TEST_F(Hooks, HintClientAddressIsReadWithTheAddressReader) {
    auto* client = new android::DIZTunelo("request");
    const std::string address = std::to_string(reinterpret_cast<uintptr_t>(client));
    const struct {
        std::string text;
        const android::DIZTunelo* client;
    } cases[] = {
        {address, client},
        {" +" + address + " ", client},
        {address + "x", nullptr},  // not an address: no client, whatever its digits
        {"client", nullptr},
        {"0", nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each text, so that the record holds just this request's calls: one apply
        // from beforeProcess and a release from each of the two later hooks. The client is
        // compared on the first two.
        android::DIZTunelo::clearCalls();
        auto req = capture({65}, {{"decision_ptr", "1"}, {"vrms_ptr", c.text}});
        decision->beforeProcess(req.get());
        decision->afterCapture(req.get());
        decision->afterProcess(req.get());
        const auto calls = android::DIZTunelo::calls();
        ASSERT_EQ(calls.size(), 3u) << c.text;
        EXPECT_EQ(calls[0].client, c.client) << c.text;
        EXPECT_EQ(calls[1].client, c.client) << c.text;
    }
    EXPECT_EQ(android::DIZTunelo::activeHints(), 0u);
    delete client;
}

TEST_F(Hooks, EarlyHandOverOfMainImages) {
    // The trailing colon belongs to the key "input_ev_list:". The list gives one EV per main
    // image, and an image is handed over early while its EV is below the app's total, here 1.
    auto req = capture({65}, {{"input_ev_list:", "[-12, 0, 6]"}, {"exposure_composition_from_app", "1"}});
    req->imageInfoList.resize(1);
    req->capMode = android::DIZ_CAPMODE_REAR_NORMAL;
    EXPECT_FALSE(decision->isPreSendFrame2Algo(req.get()));  // not supported
    // The debug property supports it as well, but only when properties may be read.
    // No capture started yet: the index counts on from its load value, -1.
    dizandroid::setProperty("vendor.tavro.preSendFrame.support", "1");
    // A refusal for lack of support does not advance the index. Two such calls have been made by
    // now, yet the first supported call below still reports index 0.
    EXPECT_FALSE(decision->isPreSendFrame2Algo(req.get()));
    g_PropEnableFlag = true;
    EXPECT_TRUE(decision->isPreSendFrame2Algo(req.get()));
    EXPECT_EQ(req->pParamsHolder->getValue("cur_addmainimage_idx"), "0");
    // Both halves of the property route are undone, so that from here on support can come from the
    // JSON entry alone.
    g_PropEnableFlag = false;
    dizandroid::setProperty("vendor.tavro.preSendFrame.support", "");
    DIZJsonParser::setJsonInts("com.tavro.diz.preSendFrame.support", {1});
    // Puts the index back to -1 after the property check used up entry 0. The three calls in the
    // loop then read entries 0, 1 and 2.
    decision->onStartCapture(req.get());
    const bool wants[] = {true, true, false};  // -12 < 1, 0 < 1, 6 is not
    const int evs[] = {-12, 0, 6};
    for (int i = 0; i < 3; ++i) {
        log->take();
        EXPECT_EQ(decision->isPreSendFrame2Algo(req.get()), wants[i]) << i;
        EXPECT_EQ(req->pParamsHolder->getValue("cur_addmainimage_idx"), std::to_string(i));
        EXPECT_EQ(linesAt(log->take(), "INFO",
                          "curImageIdx: " + std::to_string(i) + ", curEvList: " + std::to_string(evs[i]) + ", totalEvVal: 1"),
                  1u)
            << i;
    }
    req->imageInfoList[0].role = 5;  // a type the mode does not hand over: the index stays
    EXPECT_FALSE(decision->isPreSendFrame2Algo(req.get()));
    EXPECT_EQ(D::mCurAddMainImageIdx.load(), 2);
    req->imageInfoList[0].role = 0;
    // The index is moved on before it is used: 23 becomes 24, the list has three entries, and the
    // answer is false.
    D::mCurAddMainImageIdx.store(23);  // index 24 is past the list
    EXPECT_FALSE(decision->isPreSendFrame2Algo(req.get()));
    decision->onStartCapture(req.get());
    EXPECT_EQ(D::mCurAddMainImageIdx.load(), -1);
}

// Early hand-over by the capture mode and the first image's type, the turbo-raw scene and the EV
// entry against the app's total.
TEST_F(Hooks, EarlyHandOverByModeTypeSceneAndEv) {
    DIZJsonParser::setJsonInts("com.tavro.diz.preSendFrame.support", {1});
    // The accepted image type depends on the mode: mode 3 takes 1 and not 0, mode 2 takes 0 and
    // not 1, mode 0 takes 0, 3 and 8 but not 4. Scenes 2 and 3 refuse what scenes 0 and 1 allow.
    // The EV test is strict: 1 against a total of 1 fails, and with no total 0 fails while -1
    // passes.
    const struct {
        int mode, role;
        const char* scene;
        const char* evs;
        bool want;
        const char* total = "1";  // nullptr: absent, 0
    } rows[] = {
        {3, 1, "0", "[0]", true},  {3, 0, "0", "[0]", false}, {2, 0, "0", "[0]", true},  {2, 1, "0", "[0]", false},
        {0, 3, "0", "[0]", true},  {0, 4, "0", "[0]", false}, {0, 8, "0", "[0]", true},  {0, 0, "2", "[0]", false},
        {0, 0, "3", "[0]", false}, {0, 0, "1", "[0]", true},  {0, 0, "0", "[1]", false},
        {0, 0, "0", "[0]", false, nullptr}, {0, 0, "0", "[-1]", true, nullptr},
    };
    for (const auto& r : rows) {
        std::map<std::string, std::string> params = {{"input_ev_list:", r.evs}, {"turbo_raw_sence", r.scene}};
        if (r.total != nullptr) params["exposure_composition_from_app"] = r.total;
        auto req = capture({65}, params);
        req->imageInfoList.resize(1);
        req->imageInfoList[0].role = r.role;
        req->capMode = static_cast<android::DIZCapMode>(r.mode);
        // Needed for each row because the index is static and outlives the request. The lists hold
        // a single entry, so without the restart the second accepted row would look past the end
        // of its list.
        decision->onStartCapture(req.get());
        EXPECT_EQ(decision->isPreSendFrame2Algo(req.get()), r.want) << r.mode << " " << r.role << " " << r.scene << " " << r.evs;
    }
}

// The quick-shot rule on a planned capture.
TEST_F(Hooks, QuickShotAndSwitchToMfnr) {
    // One planned capture with the load around it. T and M become the turbo HDR and MFNR captures
    // in flight, and line is the exact text that must be logged, including the sum and both
    // outcomes.
    struct Row {
        const char* what;
        int T, M, scene, turbo, frames, format, qs, thermal;
        int64_t availMB, cacheMB;
        bool forbidden, switched;
        const char* line;  // memory of the capture (night turbo 8 x 32, busy 24, raw 10-bit 6 x 20) and the limit
        // Defaulted because just the last two rows set them. Those rows give the two limits
        // different values, to show which one the MFNR count is held to.
        int turboLimit = 5, mfnrLimit = 5;  // the in-flight limits
    };
    // The sum is next shot plus 2100 plus cache. With 8 frames of 32 MB and a cache of 1500 it is
    // 256 + 2100 + 1500 = 3856, over 3800, so a busy device forbids the capture. When not busy,
    // 3520 over 3500 is still allowed unless the device is hot. Reaching the limit exactly is
    // never over it.
    const std::vector<Row> rows = {
        {"busy: T 4 with M 1, a night turbo plan stays", 4, 1, 34, 3, 8, 32, -1, -1, 5000, 0, false, false,
         "[T 4, M 1][nextShot 256 + singleCap 2100 + dizCache 0] = 2356 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"busy and over the limit", 4, 1, 34, 3, 8, 32, -1, -1, 5000, 1500, true, false,
         "[T 4, M 1][nextShot 256 + singleCap 2100 + dizCache 1500] = 3856 MB, [3800], [toMFNR 0, forbidden 1]"},
        {"busy turbo HDR plan: four-frame MFNR", 5, 0, 34, 1, 8, 32, -1, -1, 5000, 0, false, true,
         "[T 5, M 0][nextShot 24 + singleCap 2100 + dizCache 0] = 2124 MB, [3800], [toMFNR 1, forbidden 0]"},
        {"not busy: a turbo HDR plan stays", 3, 0, 34, 1, 8, 32, 0, -1, 5000, 0, false, false,
         "[T 3, M 0][nextShot 256 + singleCap 2100 + dizCache 0] = 2356 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"not busy, raw 10-bit", 3, 0, 2, 0, 6, 37, 0, -1, 5000, 0, false, false,
         "[T 3, M 0][nextShot 120 + singleCap 2100 + dizCache 0] = 2220 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"little free memory lowers the limit", 3, 0, 2, 0, 6, 37, 0, -1, 4000, 1300, false, false,
         "[T 3, M 0][nextShot 120 + singleCap 2100 + dizCache 1300] = 3520 MB, [3500], [toMFNR 0, forbidden 0]"},
        {"hot: forbidden whenever over the limit", 3, 0, 2, 0, 6, 37, 0, 9, 4000, 1300, true, false,
         "[T 3, M 0][nextShot 120 + singleCap 2100 + dizCache 1300] = 3520 MB, [3500], [toMFNR 0, forbidden 1]"},
        {"hot, six raw 10-bit frames at 20 MB: exactly the limit", 3, 0, 2, 0, 6, 37, 0, 9, 4000, 1280, false, false,
         "[T 3, M 0][nextShot 120 + singleCap 2100 + dizCache 1280] = 3500 MB, [3500], [toMFNR 0, forbidden 0]"},
        // The bounds: free memory at the trigger keeps the higher limit, T 4 is not busy without
        // MFNR captures, busy at exactly the limit or with five MFNR captures is allowed, and
        // thermal level 8 is hot.
        {"free memory at the trigger", 3, 0, 2, 0, 6, 37, 0, -1, 4403, 0, false, false,
         "[T 3, M 0][nextShot 120 + singleCap 2100 + dizCache 0] = 2220 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"T 4 without MFNR captures: not busy", 4, 0, 2, 0, 6, 37, 0, -1, 5000, 0, false, false,
         "[T 4, M 0][nextShot 120 + singleCap 2100 + dizCache 0] = 2220 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"busy at exactly the limit", 4, 1, 34, 3, 8, 32, -1, -1, 5000, 1444, false, false,
         "[T 4, M 1][nextShot 256 + singleCap 2100 + dizCache 1444] = 3800 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"busy with five MFNR captures", 4, 5, 34, 3, 8, 32, -1, -1, 5000, 0, false, false,
         "[T 4, M 5][nextShot 256 + singleCap 2100 + dizCache 0] = 2356 MB, [3800], [toMFNR 0, forbidden 0]"},
        {"thermal level 8 is hot", 3, 0, 2, 0, 6, 37, 0, 8, 4000, 1300, true, false,
         "[T 3, M 0][nextShot 120 + singleCap 2100 + dizCache 1300] = 3520 MB, [3500], [toMFNR 0, forbidden 1]"},
        // Busy, the MFNR captures are held to the MFNR limit, not to the turbo HDR one.
        {"busy, six MFNR captures under an MFNR limit of 6", 3, 6, 2, 0, 6, 37, 0, -1, 5000, 0, false, false,
         "[T 3, M 6][nextShot 24 + singleCap 2100 + dizCache 0] = 2124 MB, [3800], [toMFNR 0, forbidden 0]", 3, 6},
        {"busy, four MFNR captures over an MFNR limit of 3", 5, 4, 2, 0, 6, 37, 0, -1, 5000, 0, true, false,
         "[T 5, M 4][nextShot 24 + singleCap 2100 + dizCache 0] = 2124 MB, [3800], [toMFNR 0, forbidden 1]", 6, 3},
    };
    for (const Row& r : rows) {
        resetDizPreviewStatics();
        decisionResult_info_t res;
        res.mTurboHdrCaptureCnt = r.T;
        res.mMfnrCaptureCnt = r.M;
        res.mDizDecisionSceneMode = r.scene;
        res.mTurboRwScene = r.turbo;
        res.mMultiFrameCount = r.frames;
        res.mRequestFormat = r.format;
        // The first two entries are there to be replaced by a switch and the third to survive it.
        // The EV of -38 below serves the same end: a switch has to bring it back to 0.
        res.mDizAlgoFlag = {"diz_algo_turbo_hdr", "diz_algo_mask_refine", "diz_algo_watermark"};
        res.mCaptureEVList[3] = -38;
        android::DIZParamsHolder p;
        p.setValue("quick_shot_mode", std::to_string(r.qs));
        p.setValue("thermal_level", std::to_string(r.thermal));
        p.setValue("diz_cache_memory", std::to_string(r.cacheMB << 20));
        android::decisionInput_info_t in;
        in.mParamsHolder = &p;
        // Megabytes become bytes by the shift. The field is 64 bits wide for this reason: 5000 MB
        // is 5242880000 bytes, more than a 32-bit integer holds.
        in.mAvailableMemory = r.availMB << 20;
        decision->thresholdTempHigh = 8;
        decision->quickShotThreshold[0] = r.turboLimit;
        decision->quickShotThreshold[1] = r.mfnrLimit;
        log->take();
        decision->updateQuickShotParams(in, res);
        EXPECT_EQ(linesAt(log->take(), "INFO", r.line), 1u) << r.what;
        std::string forbidden;
        // The key must be published in both outcomes. If it were absent, the string would stay
        // empty and match neither "true" nor "false".
        for (const auto& kv : res.resultVector)
            if (kv.key == "previewdecision_capture_forbidden") forbidden = kv.value;
        EXPECT_EQ(forbidden, r.forbidden ? "true" : "false") << r.what;
        // Feature type 3 is the mark of a switch to MFNR. The result starts with another value, so
        // a plan that stays must not show it.
        EXPECT_EQ(res.mDizDecisionFeatureType == 3, r.switched) << r.what;
        if (r.switched) {
            EXPECT_EQ(res.mDizAlgoFlag, (std::vector<std::string>{"diz_algo_mfnr", "diz_algo_none", "diz_algo_watermark"}));
            EXPECT_EQ(res.mMultiFrameCount, 4);
            EXPECT_EQ(res.mRequestFormat, 32);
            EXPECT_EQ(res.mCaptureEVList[3], 0);
            EXPECT_EQ(res.mDizDecisionSceneMode, 9);
            EXPECT_EQ(res.mDizBracketMode, 0);
            EXPECT_EQ(res.mMFSRFrameCount, 4);
            EXPECT_EQ(res.mSupportCaptureZoomFeature, 0);
            EXPECT_EQ(res.mPreCollectFrameCount, 0);
            EXPECT_EQ(res.mTurboRwScene, 0);
            EXPECT_EQ(res.mMetaIndex, 1);
        }
    }
    // Switching a turbo plan to MFNR: feature types 56, 64, 65 and 76 also set sensor mode 1.
    for (const auto& [ft, mode] : std::vector<std::pair<int, int>>{{48, -1}, {56, 1}, {64, 1}, {65, 1}, {76, 1}}) {
        resetDizPreviewStatics();
        // Everything is set to -1 first, so a write can be told from no write. Type 48 has to
        // leave the mode at -1, while the other four set it to 1.
        decision->mDizDecision.tempResult.sensorMode = -1;
        for (int& m : decision->mDizDecision.tempResult.sensorModeList) m = -1;
        // Selects the list entry the switch may write. Entry 2 has to follow the sensor mode, and
        // its neighbour at 1 must keep its -1.
        decision->mDizDecision.parserMetadata.pipelineIndex = 2;
        decisionResult_info_t res;
        android::decisionInput_info_t in;
        res.mDizDecisionSceneMode = 34;
        res.mTurboRwScene = 1;
        res.mDizDecisionFeatureType = ft;
        EXPECT_TRUE(decision->switchToMFNR(in, res)) << ft;
        EXPECT_EQ(decision->mDizDecision.tempResult.sensorMode, mode) << ft;
        EXPECT_EQ(decision->mDizDecision.tempResult.sensorModeList[2], mode) << ft;
        EXPECT_EQ(decision->mDizDecision.tempResult.sensorModeList[1], -1) << ft;
    }
    // The memory a busy plan needs, and the capture modes counted as other modes.
    decisionResult_info_t res;
    android::decisionInput_info_t in;
    // Turbo scene 3 keeps its multi-frame plan when busy, so the memory covers all frames: 8 x 32
    // = 256. Scene 1 would be switched to MFNR, and its need is a flat 24 although the frame count
    // is still 8.
    res.mTurboRwScene = 3;
    res.mMultiFrameCount = 8;
    EXPECT_EQ(decision->getMfnrReqMem(in, res), 256);
    res.mTurboRwScene = 1;
    EXPECT_EQ(decision->getMfnrReqMem(in, res), 24);
    for (const auto& [mode, other] : std::vector<std::pair<int, bool>>{{0, false}, {13, false}, {28, false}, {6, true}, {29, true}, {-1, true}}) {
        decision->mDizDecision.inputParam.captureMode = mode;
        EXPECT_EQ(decision->isOtherMode(in, res), other) << mode;
    }
}

// The switch records the remap and publishes it, each value as decimal text; a plan of another
// kind is left as it is.
TEST_F(Hooks, SwitchToMfnrRecordsAndPublishesTheRemap) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Compared as a whole list, so the order of publication counts as well as the values. The
    // cause is 2 and the new type 3 for each switched plan.
    const Pairs remap = {{"algo_remapping_is_remapped", "1"},   {"algo_remapping_remap_cause", "2"},
                         {"algo_remapping_original_type", "48"}, {"algo_remapping_remap_type", "3"},
                         {"algo_remapping_is_hdr_fusion", "0"},  {"algo_remapping_motion_scene", "0"},
                         {"previewdecision_ais_state", "0"},     {"previewdecision_zsl_frame_cnt", "0"}};
    Pairs precollected = {{"previewdecision_precollect_frame_count", "0"}};
    precollected.insert(precollected.end(), remap.begin(), remap.end());
    struct Row {
        const char* what;
        int scene, turbo, featureType;
        bool switched;
        Pairs params;
    };
    const std::vector<Row> rows = {
        {"turbo plan of turbo scene 4", 34, 4, 48, true, remap},
        {"feature type 56 outside scene 34: the pre-collect count first", 2, 0, 56, true, precollected},
        {"turbo scene 2: no switch", 34, 2, 48, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        resetDizPreviewStatics();
        DizMetadataDecision::Remapping& rec = decision->mDizDecision.remapping;
        rec = DizMetadataDecision::Remapping{};
        rec.originalType = 48;  // as the frame's rules left it
        // These four start with values the switch does not write, 7 against 3, 9 against 2 and 1
        // against 0. That makes both outcomes visible: a switch has to change them all, a refusal
        // has to leave them all.
        rec.remapType = 7;
        rec.remapCause = 9;
        rec.isHdrFusion = 1;
        rec.motionScene = 1;
        decisionResult_info_t res;
        android::decisionInput_info_t in;
        res.mDizDecisionSceneMode = r.scene;
        res.mTurboRwScene = r.turbo;
        res.mDizDecisionFeatureType = r.featureType;
        EXPECT_EQ(decision->switchToMFNR(in, res), r.switched);
        Pairs got;
        for (const auto& kv : res.resultVector) got.emplace_back(kv.key, kv.value);
        // For the refused plan the expected list is empty, so nothing at all may be published
        // without a switch.
        EXPECT_EQ(got, r.params);
        EXPECT_EQ(rec.isRemapped, r.switched ? 1 : 0);
        EXPECT_EQ(rec.remapType, r.switched ? 3 : 7);
        EXPECT_EQ(rec.remapCause, r.switched ? 2 : 9);
        EXPECT_EQ(rec.isHdrFusion, r.switched ? 0 : 1);
        EXPECT_EQ(rec.motionScene, r.switched ? 0 : 1);
        // The original type comes from the record, not from the plan. In the second row the plan
        // has feature type 56, yet 48 is what stays recorded and what is published.
        EXPECT_EQ(rec.originalType, 48);
    }
    // A list that already carries the frame's remap values: the host reads the switch's.
    resetDizPreviewStatics();
    decision->mDizDecision.remapping = DizMetadataDecision::Remapping{};
    decisionResult_info_t res;
    android::decisionInput_info_t in;
    res.mDizDecisionSceneMode = 34;
    res.mTurboRwScene = 1;
    res.resultVector.push_back({"algo_remapping_is_remapped", "0"});
    ASSERT_TRUE(decision->switchToMFNR(in, res));
    // The last match wins, so the check holds whether the switch overwrites the old entry or
    // appends a new one behind it. It fails if the new value lands in front of the old "0".
    std::string last;
    for (const auto& kv : res.resultVector)
        if (kv.key == "algo_remapping_is_remapped") last = kv.value;
    EXPECT_EQ(last, "1");
}

}  // namespace
