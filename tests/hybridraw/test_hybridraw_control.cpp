// Hybrid raw version 2's controls around a run: the library's completion callbacks (once, only
// while a run waits), the scheduling hints they ask for, cancel and the pre-process.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZQmv.h"
#include "DizPreviewDecisionTree.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "RowCases.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizcommon/AlgoProcessData.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v2/HybridRawV2ControlKeys.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "standin_rt.h"

namespace {

using android::HRAlgoCallbackV2;
using android::hybridraw::passStateV2;

// A request of RAW16 frames, each locked as a run locks them for the library.
TEST(HybridRawCallbacks, TypeOneKeepsTheBaseFrameAndLowersTheMemoryAccount) {
    // Each row gives the base frame index handed to the callback and the slots that must still
    // hold a buffer afterwards. With 4 frames, base 2 keeps slot 2, base 7 is held to the last
    // slot 3, and base -1 falls to slot 0. The other filled slots are given back, so every row
    // keeps exactly one buffer.
    struct Case {
        int base;
        const char* memory;  // "capture_mem_size" before; null: absent
        std::vector<int> kept;
        int frames = 4;
        // 0 leaves the count the request was built with. Only the row with 30 sets it, to make the
        // count larger than the slot array.
        int frameNum = 0;         // the request's count when it differs from the frames
        std::vector<int> empty;   // slots given back before the callback
        // Counts only slots that still held a buffer when the callback ran. With slots 1 and 3
        // emptied and base 2, slot 0 alone is given back, hence 1 in that row.
        int releasedFrames = 3;
    };
    const Case cases[] = {
        {2, "1000000000", {2}},
        {7, nullptr, {3}},
        {-1, "5", {0}},
        // A count past the 24 slots: the walk stops at the last slot.
        {0, "1000000000", {0}, 24, 30, {}, 23},
        {2, "1000000000", {2}, 4, 0, {1, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        hrtest::LockedRequest r(c.frames);
        if (c.frameNum != 0) r.request->frameNum = c.frameNum;
        for (int i : c.empty) {
            // A reference to the request's own slot, so the null written at the end is what the
            // callback meets. The buffer is unlocked before its release, the order that keeps the
            // lock count and the error count even.
            void*& b = r.request->dizInputBuff[i].imageBuffer;
            camDizBufferUnlock(b, -1);
            DIZMemTrace::HardwareBuff::release(b);
            b = nullptr;
        }
        if (c.memory != nullptr) r.request.params().setValue("capture_mem_size", c.memory);
        // Any value but 0 would do: the check for 0 after the run then proves that the callback
        // reset the index.
        r.request->metaIndex = 3;
        android::hybridraw2::gProcessParams.baseFrameIndex = c.base;
        DizHostBufferLayout layout;
        // Taken before the callback runs, because slot 0's buffer may be gone afterwards. No row
        // empties slot 0 beforehand, so there is a buffer to ask.
        DizHostBuffers::layout(r.request->dizInputBuff[0].imageBuffer, &layout);
        // Widened before the multiplication, so that 23 frames of a large allocation can't
        // overflow an int.
        const int64_t released = c.releasedFrames * static_cast<int64_t>(layout.allocSize);
        // These counters run on for the whole process, so the test compares against their values
        // here instead of against 0.
        const size_t lockErrors = DizHostBuffers::errorCount();
        const uint64_t fenced = DizHostBuffers::fencedUnlocks();
        const uint64_t offList = DizHostBuffers::offListLocks();
        {
            // The callback has no request argument: it finds the request through passStateV2(),
            // which holds it only while this scope lives.
            android::hybridraw::PassScope pass(passStateV2(), r.request.get());
            HRAlgoCallbackV2(1, nullptr);
            // The completion came on this same thread just before, so the wait finds it already
            // there and returns at once. 1000 ms is only the upper limit.
            EXPECT_TRUE(passStateV2().wait(1000));
            HRAlgoCallbackV2(1, nullptr);  // a second completion changes nothing
            HRAlgoCallbackV2(2, nullptr);
        }
        // Checked after the scope has closed, so anything done by the repeated completions or by
        // the end of the pass would show here too.
        EXPECT_EQ(r.heldSlots(), c.kept);
        EXPECT_EQ(r.locks(), 0);
        EXPECT_EQ(DizHostBuffers::errorCount(), lockErrors);
        EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
        EXPECT_EQ(DizHostBuffers::offListLocks(), offList) << "locks and unlocks pass one empty entry";
        EXPECT_EQ(r.request->metaIndex, 0);
        // A missing account is expected to end at 0, so the starting value is set equal to the
        // released bytes and the difference cancels out. The row with "5" ends below zero, as the
        // subtraction is not held at 0.
        const int64_t before = c.memory != nullptr ? std::stoll(c.memory) : released;
        // The default -99 tells a missing key from a stored 0.
        EXPECT_EQ(r.request.params().get<int64_t>("capture_mem_size", -99), before - released);
    }
}

// Follows one request through completions before, during and after a run. Only the error
// completion inside the run may touch the buffers, and the log is then compared line by line to
// show which calls complained.
TEST(HybridRawCallbacks, ErrorUnlocksAndLateOrMissingCallbacksTouchNothing) {
    LogMasksOn masks;
    LogCapture log;
    hrtest::LockedRequest r(3);
    HRAlgoCallbackV2(1, nullptr);  // no run: nothing
    HRAlgoCallbackV2(2, nullptr);
    EXPECT_EQ(r.heldSlots().size(), 3u);
    const uint64_t fenced = DizHostBuffers::fencedUnlocks();
    const uint64_t offList = DizHostBuffers::offListLocks();
    {
        // The first wait runs out after 20 ms, but that alone doesn't end the pass. The error
        // completion arrives before the scope closes, still belongs to this pass and makes the
        // second wait succeed.
        android::hybridraw::PassScope pass(passStateV2(), r.request.get());
        EXPECT_FALSE(passStateV2().wait(20));  // the library never called back
        HRAlgoCallbackV2(2, nullptr);
        EXPECT_TRUE(passStateV2().wait(1000));
    }
    // An error takes the locks off but leaves all three buffers in their slots, unlike type 1,
    // which keeps just the base frame.
    EXPECT_EQ(r.heldSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.locks(), 0);
    EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "unlocked with no fence";
    EXPECT_EQ(DizHostBuffers::offListLocks(), offList) << "locks and unlocks pass one empty entry";
    HRAlgoCallbackV2(1, nullptr);  // late: the run has ended
    HRAlgoCallbackV2(205, nullptr);
    HRAlgoCallbackV2(99, nullptr);
    EXPECT_EQ(r.heldSlots().size(), 3u);
    // The late 205 is a hint event. With no run there is no request to keep a handle in, so the
    // key must not appear.
    EXPECT_FALSE(r.request.params().hasValue("hybridraw_qmv"));
    // Hints asked for outside a run: the deferred-job test and the add both name what is missing.
    android::VimoHybridRaw2 object;
    int32_t event = 205;
    EXPECT_EQ(object.applyInnerSchedQMV(&event, 0), -1);
    EXPECT_EQ(object.cancelInnerSchedQMV(nullptr, 0), -1);
    // Reduces each matching line to its level and its text, such as "[ERROR] param is nullptr!",
    // dropping the function name. Lines about the callback type are left out because every
    // callback may write one. The order is kept, so the expected list follows the order of the
    // calls above.
    std::vector<std::string> texts;
    for (const LogLine& l : log.take()) {
        const size_t body = l.text.find("()  ");
        if (l.text.find("[ ALGO_HYBRIDRAW ]") != std::string::npos && body != std::string::npos &&
            l.text.find("call back type") == std::string::npos)
            texts.push_back(l.text.substr(0, l.text.find(']') + 1) + " " + l.text.substr(body + 4));
    }
    // Type 1 and the unknown type without a run say so, a late type 2 says nothing.
    EXPECT_EQ(texts, (std::vector<std::string>{"[ERROR] No return type in callback!",
                                               "[ERROR] HYBRID_RAW_CALLBACK_TYPE_RETURN_ERROR in callback!",
                                               "[ERROR] No return type in callback!", "[ERROR] param is nullptr!",
                                               "[ERROR] No return type in callback!",
                                               "[ERROR] pParamsHolder is nullptr!", "[ERROR] param is nullptr!",
                                               "[ERROR] pParamsHolder is nullptr!", "[ERROR] param is nullptr!"}));
}

// The object with hints switched on, for the hint rows.
struct HintObject {
    // The callbacks reach the object through the global pointer, so it must be in place before the
    // first hint event. The 300 set here returns as the second number of each acquire line, and
    // the handle counter restarts at 1 so that journals can be compared as fixed text.
    HintObject() {
        android::hybridraw2::gHybridRawObj = new android::VimoHybridRaw2();
        android::hybridraw2::gHybridRawObj->isInnerTuneloEnable = 1;
        android::hybridraw2::gHybridRawObj->durTuneloTimeout = 300;
        android::DIZQmv::getInstance()->clearJournal();
        android::DIZQmv::getInstance()->setNextHandle(1);
    }
    // Tests declare this before the request and the pass, so it is destroyed after both and no
    // pass outlives the object. The quick-shot flag is static and would otherwise switch hints off
    // in later tests.
    ~HintObject() {
        delete android::hybridraw2::gHybridRawObj;
        android::hybridraw2::gHybridRawObj = nullptr;
        DizPreviewDecisionTree::mIsQuickShot.store(false);
    }
};

// Sends two hint events in one run and reads the journal of the hint service. Either both events
// go through or neither does, depending on the job type and level, the quick-shot flag and the
// request's own switch.
TEST(HybridRawHints, EventsAcquireAndReplaceTheRequestsHint) {
    struct Case {
        const char* what;
        int jobType, jobLevel;
        bool quickShot, enabled;
        // Empty when the row must ask the service for nothing at all.
        std::vector<std::string> journal;
    };
    // The second event releases handle 1 before it acquires handle 2, so a request never holds two
    // hints at a time.
    const std::vector<std::string> both = {"acquire 205 300 -> 1", "release 1", "acquire 207 300 -> 2"};
    // Hints are skipped for job type 1 with levels 1 to 4, while levels 0 and 5 still get them.
    // Level 5 without job type 1 is the plain case. Quick shot and the request's switch each
    // suffice to stop them on their own.
    const Case cases[] = {
        {"plain", -1, 5, false, true, both},
        {"deferred level 0", 1, 0, false, true, both},
        {"deferred level 5", 1, 5, false, true, both},
        {"deferred level 1", 1, 1, false, true, {}},
        {"deferred level 2", 1, 2, false, true, {}},
        {"deferred level 3", 1, 3, false, true, {}},
        {"deferred level 4", 1, 4, false, true, {}},
        {"quick shot", -1, 5, true, true, {}},
        {"vrms off for the request", -1, 5, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HintObject object;
        hrtest::LockedRequest r(1);
        android::DIZParamsHolder& p = r.request.params();
        p.set<int>("capture_job_type", c.jobType);
        p.set<int>("job_level", c.jobLevel);
        p.set<bool>("algo_inner_vrms_enable", c.enabled);
        // Has to come after the HintObject is built and before the events. The object's destructor
        // clears it again for the next row.
        DizPreviewDecisionTree::mIsQuickShot.store(c.quickShot);
        {
            android::hybridraw::PassScope pass(passStateV2(), r.request.get());
            HRAlgoCallbackV2(205, nullptr);
            HRAlgoCallbackV2(207, nullptr);
        }
        EXPECT_EQ(android::DIZQmv::getInstance()->journal(), c.journal);
        // Ending the pass doesn't release the last hint: handle 2 stays noted in the request. A
        // row without hints never writes the key, so the default -1 comes back.
        EXPECT_EQ(p.get<int64_t>("hybridraw_qmv", -1), c.journal.empty() ? -1 : 2);
        EXPECT_EQ(DizPreviewDecisionTree::mAlgoTuneloRequest.load(), c.journal.empty() ? -1 : 2);
        // HintObject doesn't reset this value, and the next row may expect -1, so it is put back
        // by hand.
        DizPreviewDecisionTree::mAlgoTuneloRequest.store(-1);
    }
}

TEST(HybridRawHints, ReleaseTakesTheWholeHandleAndNeedsARequest) {
    HintObject object;
    // 1 << 33 is 8589934592, whose low 32 bits are all zero. A handle squeezed through a 32-bit
    // integer anywhere on the way would be released as 0 and show in the journal.
    android::DIZQmv::getInstance()->setNextHandle(int64_t{1} << 33);
    hrtest::LockedRequest r(1);
    {
        android::hybridraw::PassScope pass(passStateV2(), r.request.get());
        HRAlgoCallbackV2(204, nullptr);
        EXPECT_EQ(android::releaseHybridRawVrms(), 0);
        // A release also removes the key, so the same handle can't be given back twice.
        EXPECT_FALSE(r.request.params().hasValue("hybridraw_qmv"));
        // An event id below 204 stores -1 without asking the service.
        EXPECT_EQ(android::addHybridRawVrms(100), 0);
        // Read with default 0, so that -1 can only be a stored value and not a missing key.
        EXPECT_EQ(r.request.params().get<int64_t>("hybridraw_qmv", 0), -1);
    }
    // The event 100 left no line here: the service saw just the one acquire and its release.
    EXPECT_EQ(android::DIZQmv::getInstance()->journal(),
              (std::vector<std::string>{"acquire 204 300 -> 8589934592", "release 8589934592"}));
    EXPECT_EQ(android::DIZQmv::getInstance()->heldCount(), 0u);
    // The request itself still exists. What is missing is the run, and both calls depend on that.
    EXPECT_EQ(android::addHybridRawVrms(205), -1);  // the run has ended
    EXPECT_EQ(android::releaseHybridRawVrms(), -1);
    EXPECT_FALSE(android::isBypassInnerQmvWhenDeferJob(nullptr));
    {
        // A run whose request has no parameter holder: both refuse and say so.
        android::AlgoProcessData* request = r.request.get();
        // The holder's pointer is kept aside and put back below, before the next block sets and
        // removes keys through the same request.
        android::DIZParamsHolder* holder = request->pParamsHolder;
        request->pParamsHolder = nullptr;
        LogCapture log;
        {
            android::hybridraw::PassScope pass(passStateV2(), request);
            EXPECT_EQ(android::addHybridRawVrms(205), -1);
            EXPECT_EQ(android::releaseHybridRawVrms(), -1);
        }
        request->pParamsHolder = holder;
        EXPECT_EQ(linesAt(log.take(), "ERROR", "pParamsHolder is nullptr!"), 2u);
    }
    {
        // 211 is the last hint event; 212 none.
        android::hybridraw::PassScope pass(passStateV2(), r.request.get());
        // The key still holds the -1 stored by event 100. It is no real handle, so this event
        // acquires without releasing anything first, and the journal grows by one acquire and one
        // release to four lines.
        HRAlgoCallbackV2(211, nullptr);
        HRAlgoCallbackV2(212, nullptr);
        EXPECT_EQ(android::releaseHybridRawVrms(), 0);
    }
    const std::vector<std::string> journal = android::DIZQmv::getInstance()->journal();
    ASSERT_EQ(journal.size(), 4u);
    // Comparing rfind(text, 0) with 0 tests for a beginning. The handle after the large one is
    // left open, because only the event and the timeout matter here.
    EXPECT_EQ(journal[2].rfind("acquire 211 300 -> ", 0), 0u) << journal[2];
    EXPECT_EQ(journal[3].rfind("release ", 0), 0u) << journal[3];
}

// A thread that has run no callback: the run's current request is the one used.
TEST(HybridRawHints, AFreshThreadTakesTheRunsRequest) {
    HintObject object;
    hrtest::LockedRequest r(1);
    r.request.params().set<bool>("algo_inner_vrms_enable", true);
    // Neither function returns -2 in these tests, so a call that never ran can't pass for a
    // result.
    int added = -2, released = -2;
    // The lambda writes the two results by reference. They are read only after join(), so there is
    // no race and the checks run on the test's main thread.
    std::thread t([&] {
        android::hybridraw::PassScope pass(passStateV2(), r.request.get());
        added = android::addHybridRawVrms(205);
        released = android::releaseHybridRawVrms();
    });
    t.join();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(android::DIZQmv::getInstance()->journal(), (std::vector<std::string>{"acquire 205 300 -> 1", "release 1"}));
}

// The cancel flag is process-wide and outlives each request. The steps therefore run in a fixed
// order, each clearing step right after a setting one, so that a 0 proves the flag was cleared and
// not merely never set.
TEST(HybridRawCancel, TheFlagLastsUntilACancelWithFalse) {
    // Clear at load: the test's own process has had no cancel yet, the library goes on.
    EXPECT_EQ(android::hybridProcessCallback(nullptr), 0);
    struct Step {
        const char* status;  // "algo_cancel_status"; null: no request; "": no key
        int poll;
    };
    // Both "1" and "true" set the flag. "0", a request without the key and a cancel without a
    // request all clear it.
    for (const Step& s : {Step{"1", 1}, Step{nullptr, 0}, Step{"true", 1}, Step{"", 0}, Step{"1", 1}, Step{"0", 0}}) {
        if (s.status == nullptr) {
            EXPECT_EQ(android::hybridRawCancelV2(nullptr), 0);
        } else {
            hrtest::Request r(0);
            if (*s.status != '\0') r.params().setValue("algo_cancel_status", s.status);
            EXPECT_EQ(android::hybridRawCancelV2(r.get()), 0);
        }
        // Asked twice because reading must not use the flag up: the library may poll many times
        // during one run.
        EXPECT_EQ(android::hybridProcessCallback(nullptr), s.poll);
        EXPECT_EQ(android::hybridProcessCallback(nullptr), s.poll);
    }
}

// Collects the library's journal lines about initialisation and pre-processing in the order they
// were written. Reading stops at the first index that answers with a negative value.
std::vector<std::string> preJournal() {
    std::vector<std::string> out;
    char buf[512];
    for (size_t i = 0; standin_journal_line("libTZAlgoCamHybridRaw", i, buf, sizeof(buf)) >= 0; ++i) {
        if (std::strncmp(buf, "preprocess", 10) == 0 || std::strncmp(buf, "init type", 9) == 0) out.emplace_back(buf);
    }
    return out;
}

TEST(HybridRawPreProcess, TellsTheLibraryTheComingCaptureAndReinitialisesOnATypeChange) {
    // The three wanted numbers are sensor mode, pipeline mode and input mode, in the order of the
    // record handed to the library. master 7 means that the pipeline key is not set at all.
    struct Case {
        const char* what;
        int feature, sensorMode, livephoto, master, bracket;
        const char* zoom;  // null: absent
        int32_t want[3];
        float wantZoom;
        const char* absent = nullptr;  // a key left out
    };
    // The pipeline mode follows the master: 0 gives 0, 1 gives 1, and -1 or a missing key gives 2.
    // The input mode follows the bracket mode: 26 gives 3, 28 gives 0, 29 gives 1, 34 gives 9 and
    // 0 gives 2. Feature 63 reaches sensor mode 2 only when sensor mode and live photo are both 1.
    // If either key is missing it stays 1.
    const Case cases[] = {
        {"live photo", 63, 1, 1, 1, 26, "2.5", {2, 1, 3}, 2.5f},
        {"no live photo", 63, 1, 0, 0, 28, nullptr, {1, 0, 0}, 0.96f},
        {"night", 56, 0, 0, -1, 29, "1", {3, 2, 1}, 1.0f},
        {"feature 52", 52, 0, 0, 7, 0, "1", {2, 2, 2}, 1.0f},
        {"10X QBC", 72, 0, 0, 1, 34, "1", {3, 1, 9}, 1.0f},
        {"feature 60", 60, 0, 0, 0, 0, "1", {3, 0, 2}, 1.0f},
        {"feature 64", 64, 0, 0, 0, 0, "1", {3, 0, 2}, 1.0f},
        {"feature 62", 62, 0, 0, 0, 0, "1", {2, 0, 2}, 1.0f},
        {"live photo without a sensor mode", 63, 1, 1, 1, 26, "2.5", {1, 1, 3}, 2.5f, "previewdecision_sensor_mode"},
        {"sensor mode 1 without the live photo key", 63, 1, 1, 1, 26, "2.5", {1, 1, 3}, 2.5f, "livephoto_enable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        // The body checks nothing itself. It notes strings, which come back as lines and are
        // compared as one list after the session.
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::DIZParamsHolder& p = s.params();
            p.set<int>("capture_feature_type", c.feature);
            p.set<int>("previewdecision_sensor_mode", c.sensorMode);
            p.set<int>("livephoto_enable", c.livephoto);
            if (c.master != 7) p.set<int>("capture_master_pipeline", c.master);
            p.set<int>("decision_bracket_mode", c.bracket);
            if (c.zoom != nullptr) p.setValue("zoom_ratio", c.zoom);
            // Runs after all the keys were set, so the row differs from the complete one in
            // exactly this key.
            if (c.absent != nullptr) p.removeValue(c.absent);
            // Without this, a type left over from an earlier session could make the first
            // pre-process skip its initialisation.
            android::hybridraw2::gLastInitAlgoType = 0;  // no initialisation yet in this process
            android::hybridRawRegisterItf(&s.request());
            s.note("pre " + std::to_string(android::hybridRawPreProcessItf(&s.request())));
            s.request().capMode = static_cast<android::DIZCapMode>(33);  // another type: one re-init
            android::hybridRawPreProcessItf(&s.request());
            // Same type as the call before, so it must pre-process again without a new
            // initialisation.
            android::hybridRawPreProcessItf(&s.request());
            for (const std::string& l : preJournal()) s.note(l);
            // The record is 16 bytes: three 32-bit integers and one float. The whole file is
            // compared, so it must hold one record after three calls, not three in a row.
            std::ifstream in(s.root() + "/standin/libTZAlgoCamHybridRaw.pre", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            std::string want(16, '\0');
            std::memcpy(&want[0], c.want, 12);
            std::memcpy(&want[12], &c.wantZoom, 4);
            s.note(bytes == want ? "record as expected" : "record differs");
            // Three pre-processes: types 1, 2 and 2 after none, so two uninitialisations.
            char info[160];
            std::snprintf(info, sizeof(info),
                          "hybridRawPreProcessV2 sensor mode:%d, pipeline mode:%d, input mode:%d, zoom factor:%f",
                          c.want[0], c.want[1], c.want[2], static_cast<double>(c.wantZoom));
            const std::string master = "masterPipeline:" + std::to_string(c.master == 7 ? -1 : c.master);
            // Each text is noted with its count and only the part before the colon, which is why
            // three "1 x algoType" lines follow each other. The uninit text has no colon and is
            // noted whole.
            for (const std::string& l : {std::string(info), master, std::string("hybridRawPreProcessV2 ret:0"),
                                         std::string("algoType:1, gLastInitAlgoType:0"),
                                         std::string("algoType:2, gLastInitAlgoType:1"),
                                         std::string("algoType:2, gLastInitAlgoType:2"),
                                         std::string("hybridRawUninitV2!")})
                s.note(std::to_string(s.logged(l, ANDROID_LOG_INFO)) + " x " + l.substr(0, l.find(':')));
            // Comes after the counting, so an uninitialisation caused by unregistering can't add
            // to the two expected.
            android::hybridRawUnregisterItf(&s.request());
        });
        char pre[128];
        std::snprintf(pre, sizeof(pre), "preprocess sensor=%d pipeline=%d input=%d zoom=%.2f", c.want[0], c.want[1],
                      c.want[2], static_cast<double>(c.wantZoom));
        // The type changes once, so there are two init lines but three pre-process lines, the last
        // two without an init between them.
        EXPECT_EQ(lines, (std::vector<std::string>{"pre 0", "init type=1 event=ptr process=ptr", pre,
                                                   "init type=2 event=ptr process=ptr", pre, pre,
                                                   "record as expected", "3 x hybridRawPreProcessV2 sensor mode",
                                                   "3 x masterPipeline", "3 x hybridRawPreProcessV2 ret",
                                                   "1 x algoType", "1 x algoType", "1 x algoType",
                                                   "2 x hybridRawUninitV2!"}));
    }
    // Without a request the glue still answers 0.
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(android::hybridRawPreProcessV2(nullptr), -1);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "input param is nullptr!"), 1u);
}

}  // namespace

namespace {

// The library cannot say which pass a completion belongs to: one that comes after its pass gave
// up waiting is taken as that pass's (at most four owed), so it never reaches the pass that runs
// by then; the next completion does. A pass that ends without waiting owes nothing.
TEST(HybridRawPass, TheBoundTakesAnyPositiveValueAndTheGraceFollowsIt) {
    struct Row {
        int set;
        int bound;
        int grace;
    };
    // The grace is twice the bound but at least 1000 ms: 700 gives 1400, while 2 would give 4 and
    // is raised to 1000. Zero and negative settings fall back to 10000, with a grace of 20000.
    for (const Row& row : {Row{1, 1, 1000}, Row{2, 2, 1000}, Row{700, 700, 1400}, Row{0, 10000, 20000},
                           Row{-3, 10000, 20000}}) {
        android::hybridraw::setPassTimeoutMs(row.set);
        EXPECT_EQ(android::hybridraw::passTimeoutMs(), row.bound) << row.set;
        EXPECT_EQ(android::hybridraw::owedGraceMs(), row.grace) << row.set;
    }
    // The bound holds for the whole process, and 0 brings the default back for later tests.
    android::hybridraw::setPassTimeoutMs(0);
}

TEST(HybridRawPass, ALateCompletionOfAnExpiredPassLeavesTheNextPassAlone) {
    // A state of its own, so the completions owed here can't leak into the runs that use
    // passStateV2().
    android::hybridraw::PassState pass;
    android::AlgoProcessData a, b;
    android::AlgoProcessData* reached = nullptr;
    // Returns whether the completion was accepted and records which request it was given. A
    // swallowed one must leave the recorded pointer untouched.
    auto completion = [&pass, &reached] {
        return pass.complete([&reached](android::AlgoProcessData* r) { reached = r; });
    };
    struct Step {
        int expired;     // passes that end without a completion first
        int swallowed;   // completions of the next pass taken as theirs
    };
    // Each expired pass owes one completion, up to four. After six expired passes four completions
    // are swallowed and the fifth reaches b. Every step spends what it owes, so the next one
    // starts from none.
    for (const Step& s : {Step{0, 0}, Step{1, 1}, Step{2, 2}, Step{6, 4}}) {
        SCOPED_TRACE(s.expired);
        for (int i = 0; i < s.expired; ++i) {
            pass.begin(&a);
            EXPECT_FALSE(pass.wait(1));
            EXPECT_FALSE(pass.end());
        }
        pass.begin(&b);
        for (int i = 0; i < s.swallowed; ++i) {
            reached = nullptr;
            EXPECT_FALSE(completion());
            EXPECT_EQ(reached, nullptr);
        }
        EXPECT_TRUE(completion());
        EXPECT_EQ(reached, &b);
        EXPECT_TRUE(pass.wait(1));
        EXPECT_TRUE(pass.end());
    }
    // No wait was made here, so nothing is owed, and the first completion afterwards goes straight
    // to b.
    pass.begin(&a);
    EXPECT_FALSE(pass.end());
    pass.begin(&b);
    EXPECT_TRUE(completion());
    EXPECT_TRUE(pass.end());
    // An owed completion that comes between passes is spent there.
    pass.begin(&a);
    EXPECT_FALSE(pass.wait(1));
    EXPECT_FALSE(pass.end());
    EXPECT_FALSE(completion());
    // The debt was paid before this pass began, so its first completion counts.
    pass.begin(&b);
    EXPECT_TRUE(completion());
    EXPECT_TRUE(pass.end());
}

// Each request parameter the second version's pre-process, hints and cancel read, and the value
// it takes while missing.
TEST(HybridRawPreProcess, KeyDefaultRows) {
    using hybridraw2::ControlKey;
    // The defaults decide what a bare request does: hints are on (1), the master pipeline is -1
    // and the zoom is 0.96, the value the pre-process rows expect without a zoom key.
    testutil::expectRows(hybridraw2::controlKey, &hybridraw::KeyRow::key, {
        {ControlKey::DecisionBracketMode, "decision_bracket_mode", 0},
        {ControlKey::CaptureMasterPipeline, "capture_master_pipeline", -1},
        {ControlKey::CaptureFeatureType, "capture_feature_type", 0},
        {ControlKey::PreviewdecisionSensorMode, "previewdecision_sensor_mode", 0},
        {ControlKey::LivephotoEnable, "livephoto_enable", 0},
        {ControlKey::ZoomRatio, "zoom_ratio", 0.96},
        {ControlKey::AlgoCancelStatus, "algo_cancel_status", 0},
        {ControlKey::AlgoInnerVrmsEnable, "algo_inner_vrms_enable", 1},
        {ControlKey::HybridrawQmv, "hybridraw_qmv", -1},
    });
}

}  // namespace
