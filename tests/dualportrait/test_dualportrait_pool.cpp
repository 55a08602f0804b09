// The dual-portrait capture bokeh's global objects on the stand-in library: a request takes one
// from the pool and gives it back when it is destroyed; the init stage loads once, refreshes the
// per-request payloads and re-initialises only by its rule; cancel and the progress callback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DualPortraitJournal.h"
#include "DIZDeferBoost.h"
#include "DIZHostFaults.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "TraceCounters.h"
#include "bokeh/BokehNpuNotice.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

// The name is used in two ways: it selects which journal to read, and it keys the control JSON a
// row hands to the library. Rows that load another build of the library name the file itself, with
// ".so" added.
constexpr const char* kDualLib = "libTZAlgoCamCaptureDualPortrait";

// A holder as the host makes one: entered in the memory map, which the record's delete expects.
DIZParamsHolder* newHolder() {
    auto* holder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(holder, sizeof(DIZParamsHolder), __FILE__, __LINE__));
    return holder;
}

// Owns one request record, together with the parameter holder entered in the memory map. Leaving
// the scope or calling end() destroys the record, and that is when its global object goes back to
// the pool. The tests therefore use inner blocks to decide when an object becomes free for the
// next request.
struct DualRequest {
    std::unique_ptr<AlgoProcessData> r = std::make_unique<AlgoProcessData>();
    explicit DualRequest(std::vector<std::pair<std::string, std::string>> params = {}) {
        r->pParamsHolder = newHolder();
        // State word 1 is what the journal shows as "rtb=1" in payload 7. Tests of another state
        // overwrite this field after construction and before the init stage.
        r->rtBokehOutputMsg = 1;
        for (auto& [k, v] : params) r->pParamsHolder->setValue(k, v);
    }
    AlgoProcessData* get() { return r.get(); }
    void set(const std::string& k, const std::string& v) { r->pParamsHolder->setValue(k, v); }
    // After this, get() gives null and set() must not be called, since it goes through the record.
    // It is called where a block count follows, because the request's own holder is a tracked
    // block too.
    void end() { r.reset(); }
};

// Journal lines of the stand-in from line `from` that start with one of the prefixes.
std::string dualJournal(std::vector<std::string> prefixes, size_t from = 0) {
    std::string out;
    char buf[512];
    for (size_t i = from; standin_journal_line(kDualLib, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        for (const std::string& p : prefixes) {
            // compare() cuts the compared range at the end of the line, so a line shorter than the
            // prefix is simply unequal.
            if (line.compare(0, p.size(), p) == 0) {
                // A time-stamp title changes from run to run, so IMG followed by digits becomes
                // "IMG#". A title such as IMG_7 has an underscore after IMG and stays as it is, so
                // given titles can be compared literally.
                out += (out.empty() ? "" : " | ") + std::regex_replace(line, std::regex("IMG[0-9]+"), "IMG#");
                break;
            }
        }
    }
    return out;
}

// The holder keeps the object's address as text. The text can be saved and compared after the
// first request is gone, with no pointer followed.
std::string objectText(AlgoProcessData* r) { return r->pParamsHolder->getValue(tavrv::kObjectKey); }

// What the library's load made, taken while this program's own statics are made: after the
// library's, before any test has used the pool.
struct PoolAtLoad {
    const void* pool = tavrv::gPoolAtLoad;
    // With no pool at load the count becomes the largest size_t, so the test's expected 0 cannot
    // be met by a missing pool.
    size_t pooled = tavrv::gPoolAtLoad != nullptr ? tavrv::gPoolAtLoad->freeCount() : ~size_t(0);
} const kPoolAtLoad;

TEST(DualPortraitPool, PoolIsMadeAtLoad) {
    // Comparing addresses shows that pool() hands out the very instance seen at load, not one made
    // at the first call.
    EXPECT_EQ(kPoolAtLoad.pool, &tavrv::pool());
    EXPECT_EQ(kPoolAtLoad.pooled, 0u);
}

// The strings at the end of the row answer the s.note calls one by one, in order. The row follows
// one object: made for the first request, pooled when that request ends, taken by the second, and
// torn down by an uninit through a third.
TEST(DualPortraitPool, RequestsShareThePooledObjectAndReInitialiseByTheRule) {
    std::vector<Row> rows = {
        {"first capture loads, the next reuses the object without a load",
         Fixture{},
         [](Session& s) {
             // Baseline for the last note. The difference is unsigned, so a count below the
             // baseline would wrap to a huge number and also fail to read "0".
             const size_t blocks = bokehtest::nativeBlocks();
             std::string first;
             {
                 // The level reaches payload 7 as "job=3"; the second request gives none and its
                 // journal line reads "job=5". The title is reported as given, "isPictureTitle 1",
                 // although the library is handed a time stamp.
                 DualRequest a({{"picture_title", "IMG_1"}, {"job_level", "3"}});
                 s.note("init stage " + std::to_string(checkInitProcess(a.get())));
                 // The init stage's lines, its registration's and the parameters' (a time-stamp
                 // title: no merging algorithm runs).
                 std::string counts;
                 // Nine patterns, each expected once, give "111111111". The position of a
                 // differing digit tells which line was missing or repeated.
                 for (const char* pattern :
                      {"checkInitProcess E", "doTavrvAridoRegisterparal  E", "pParam: 0x[0-9a-f]+, pTavrvArido: 0x[0-9a-f]+",
                       "doTavrvAridoRegisterparal X",
                       "E\\. operation mode: 0x8011, register operation mode: 0x8011, sizeMode:0, obj->gSizeMode:0, "
                       "curPortraitFallback:0, obj->gPortraitFallback:0",
                       "current pipeline algoflag: 0", "setBokehParams E",
                       "set bokeh param:RTBOutputMSG: 1, isPictureTitle 1 timeStamp IMG[0-9]+, jobLevel 3",
                       "setBokehParams X, ret:0"})
                     counts += std::to_string(s.loggedMatching(pattern));
                 s.note("lines " + counts);
                 first = objectText(a.get());
                 auto* obj = tavrv::objectOf(a.get());
                 // The adapter's address is stored in the holder as a long. The default of 0 makes
                 // an absent key read as "other" while an adapter exists.
                 s.note(std::string("handle to hr ") +
                        (a.get()->pParamsHolder->get<long>("bokeh_handle_to_hr", 0L) ==
                                 static_cast<long>(reinterpret_cast<uintptr_t>(obj->gTavrvAridoObj))
                             ? "adapter"
                             : "other"));
                 s.note(dualJournal({"init", "param"}));
             }
             s.note("pooled " + std::to_string(tavrv::pool().freeCount()));
             {
                 DualRequest b;
                 // Marks where the second request begins. The text taken from here holds payloads
                 // 1, 7 and 9 but no init line, which is the proof that the loaded library was
                 // used again.
                 const size_t from = dualtest::journalSize();
                 s.note("init stage " + std::to_string(checkInitProcess(b.get())));
                 s.note(std::string("same object ") + (objectText(b.get()) == first ? "yes" : "no"));
                 s.note("then " + dualJournal({"init", "param"}, from));
             }
             // This request never ran an init stage and so has no object of its own. The uninit
             // called through it still reaches the object lying in the pool: the free count goes
             // from 1 to 0.
             DualRequest none;
             const size_t beforeUninit = dualtest::journalSize();
             s.note("uninit all " + std::to_string(doTavrvAridoUinit(none.get())));
             // The order matters: the handle must be released while the library's code is still
             // mapped, so releaseHandle has to stand before dlclose.
             s.note("then " + dualJournal({"releaseHandle", "dlclose"}, beforeUninit));
             s.note("pooled " + std::to_string(tavrv::pool().freeCount()));
             // The request's holder was entered in the memory map by newHolder, so it has to go
             // before the blocks are counted.
             none.end();
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"init stage 0", "lines 111111111", "handle to hr adapter",
          "init masterType=1 second=1 fallback=0 callback=1 calib=0 master=4608x3456 isp=4608x3456/4608x3456 | "
          "param 1 caliType=1 calib=0 | param 7 rtb=1 title=IMG# job=3 | param 9 request=1",
          "pooled 1", "init stage 0", "same object yes",
          "then param 1 caliType=1 calib=0 | param 7 rtb=1 title=IMG# job=5 | param 9 request=1", "uninit all 0",
          "then releaseHandle(ptr, null) | dlclose", "pooled 0", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

// Init lines of the stand-in so far.
int inits() {
    int n = 0;
    char buf[512];
    // rfind with start position 0 can match at index 0 alone, which makes it a starts-with test.
    // Counting begins at the first journal line, so the rows that expect 1 or 2 rely on a journal
    // that is empty when the row starts.
    for (size_t i = 0; standin_journal_line(kDualLib, i, buf, sizeof(buf)) >= 0; ++i)
        n += std::string(buf).rfind("init masterType", 0) == 0;
    return n;
}

using Params = std::vector<std::pair<std::string, std::string>>;

// Runs two requests one after the other on the same pooled object. The first leaves its modes in
// the object; the second is compared with them. One init in total means the library was reused,
// two that it was initialised again.
TEST(DualPortraitPool, SecondCaptureReInitialisesOnlyByTheRule) {
    struct Case {
        const char* what;
        Params first, second;
        bool reinit;
    };
    // What counts is a change against the values the object holds. A request without the key logs
    // operation mode 0x8011, which is 32785, so 32786 is a change. Fallback off to on
    // re-initialises, on to on does not. A new size mode matters where zoom crop is supported and
    // is ignored otherwise.
    const std::vector<Case> cases = {
        {"same mode", {}, {}, false},
        {"operation mode changes", {}, {{"operation_mode", "32786"}}, true},
        {"size mode without zoom crop", {}, {{"size_mode", "2"}}, false},
        {"size mode with zoom crop", {{"portrait_support_zoom_crop", "1"}},
         {{"portrait_support_zoom_crop", "1"}, {"size_mode", "2"}}, true},
        {"fallback turns on", {}, {{"portrait_6x_fallback", "1"}}, true},
        {"fallback stays on", {{"portrait_6x_fallback", "1"}}, {{"portrait_6x_fallback", "1"}}, false},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.what, Fixture{},
                        [c](Session& s) {
                            // Kept outside the block because request a must end, and give its
                            // object back, before b asks for one. The pointer is later compared
                            // and not followed.
                            const void* context = nullptr;
                            {
                                DualRequest a(c.first);
                                checkInitProcess(a.get());
                                context = tavrv::objectOf(a.get())->g_pTavrvArido;
                            }
                            DualRequest b(c.second);
                            s.note("init stage " + std::to_string(checkInitProcess(b.get())));
                            s.note("library inits " + std::to_string(inits()) + ", lines " +
                                   std::to_string(s.loggedLine("Need ReInit", ANDROID_LOG_INFO)));
                            auto* obj = tavrv::objectOf(b.get());
                            // The context stays at the same address even in the cases that
                            // re-initialise, so it belongs to the object's life and not to a
                            // single library init. For the adapter just its presence is checked.
                            s.note(std::string("context kept ") + (obj->g_pTavrvArido == context ? "yes" : "no"));
                            s.note(std::string("adapter ") + (obj->gTavrvAridoObj != nullptr ? "yes" : "no"));
                        },
                        {"init stage 0", std::string("library inits ") + (c.reinit ? "2, lines 1" : "1, lines 0"),
                         "context kept yes",
                         "adapter yes"}});
    }
    gluetest::runRows(rows);
}

// A cancel leaves two marks: one in the request's object and one process-wide. The JSON switch
// takes the process-wide mark out of the answer. Each case leaves one mark standing, so the
// expected number shows which of them the callback looked at.
TEST(DualPortraitPool, CancelFlagsReachTheProgressCallback) {
    struct Case {
        const char* what;
        const char* parallelSupport;  // JSON value, or null for none
        bool cancelOther;             // a cancel call on another request
        bool cancelOwn;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no cancel", nullptr, false, false, 0},
        {"own cancel", nullptr, false, true, 1},
        {"process-wide cancel counts without the switch", nullptr, true, false, 1},
        {"process-wide cancel ignored with the switch", "1", true, false, 0},
        {"own cancel with the switch", "1", false, true, 1},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        // For null the key is left out entirely, so those cases exercise the behaviour without any
        // setting and not an explicit "0".
        if (c.parallelSupport != nullptr)
            f.json.push_back({"com.tavro.camera.feature.capture_defer.algo.parallel.support", c.parallelSupport});
        rows.push_back({c.what, f,
                        [c](Session& s) {
                            // Both requests must be alive together. Had the first ended earlier,
                            // the second could have been given the same object and the two flags
                            // could not be told apart.
                            DualRequest own, other;
                            checkInitProcess(own.get());
                            checkInitProcess(other.get());
                            if (c.cancelOther) {
                                other.set("algo_cancel_status", "1");
                                doTavrvAridoCancel(other.get());
                                // The other request's own flag is its own.
                                other.set("algo_cancel_status", "0");
                                auto* o = tavrv::objectOf(other.get());
                                // With the other request's parameter and object flag put back, the
                                // process-wide flag is all that remains of its cancel. An answer
                                // of 1 for `own` can then come from that flag alone.
                                o->needCancel.store(0);
                            }
                            if (c.cancelOwn) {
                                own.set("algo_cancel_status", "1");
                                doTavrvAridoCancel(own.get());
                                // Clears the process-wide mark that the cancel also left, so the 1
                                // expected here must come from the request's own object, with or
                                // without the switch.
                                gTavrvAridoNeedCancel.store(false);
                            }
                            // Type 0 asks whether to cancel. An answer of 1 comes with one "report
                            // CANCEL" line and an answer of 0 with none, which is why one expected
                            // number serves for both notes.
                            s.note("query " + std::to_string(tavrv::processCallback(0, own.get(), nullptr)));
                            s.note("lines " + std::to_string(s.loggedLine("processCallback report CANCEL")));
                        },
                        {"query " + std::to_string(c.expected), "lines " + std::to_string(c.expected)}});
    }
    rows.push_back({"the init stage clears a cancel that came before it", Fixture{}, [](Session& s) {
                        DualRequest r({{"algo_cancel_status", "1"}});
                        // Registration comes first because a cancel needs an object to mark;
                        // without one it just logs that the object is null. The later init stage
                        // must clear both marks: no switch is set in this row, so a process-wide
                        // flag left standing would still answer 1.
                        doTavrvAridoRegisterparal(r.get());
                        doTavrvAridoCancel(r.get());
                        s.note("before " + std::to_string(tavrv::processCallback(0, r.get(), nullptr)) + ", lines " +
                               std::to_string(s.loggedLine("dvAridoCancel, gNeedCancel=1", ANDROID_LOG_INFO)));
                        checkInitProcess(r.get());
                        s.note("after " + std::to_string(tavrv::processCallback(0, r.get(), nullptr)));
                    },
                    {"before 1, lines 1", "after 0"}});
    // Null is treated differently by type: a release of nothing is an error, -1, while a cancel
    // query of nothing answers 0, meaning carry on. A type the callback does not know gives -1 and
    // a log line.
    rows.push_back({"other callback types", Fixture{}, [](Session& s) {
                        DualRequest r;
                        s.note("release without hybrid raw " + std::to_string(tavrv::processCallback(2, r.get(), nullptr)));
                        s.note("release of nothing " + std::to_string(tavrv::processCallback(2, nullptr, nullptr)) +
                               ", lines " + std::to_string(s.loggedLine("input param is null", ANDROID_LOG_ERROR)));
                        s.note("query of nothing " + std::to_string(tavrv::processCallback(0, nullptr, nullptr)));
                        s.note("unknown " + std::to_string(tavrv::processCallback(7, r.get(), nullptr)));
                        // The text must follow the logged line letter for letter, its spelling
                        // included, or the count drops to 0.
                        s.note("logged " + std::to_string(s.logged("unkown callbackFuncType 7")));
                    },
                    {"release without hybrid raw 0", "release of nothing -1, lines 1", "query of nothing 0", "unknown -1",
                     "logged 1"}});
    rows.push_back({"release of the copied frames with hybrid raw", Fixture{}, [](Session& s) {
                        // Four frames with base index 2 make the release cover slots 2 and 3, the
                        // base frame and the one after it, hence "[2 3]". Hybrid raw has to be in
                        // the list: the row before shows the same call answering 0 without it.
                        bokehtest::StereoCapture cap(4);
                        cap.get()->enabledAlgoList.push_back(DIZ_ALGO_HYBRIDRAW);
                        cap.meta().set("copied_base_frame_index", "2");
                        s.note("release " + std::to_string(tavrv::processCallback(2, cap.get(), nullptr)));
                        s.note("logged " + std::to_string(s.logged("releaseIndex: [2 3]")) + ", lines " +
                               std::to_string(s.loggedLine("do callBackReleaseCopyFrame", ANDROID_LOG_INFO)));
                        // The copy step's own slots are its to free; the hand-over ends with the index.
                        s.note(std::string("index ") +
                               (cap.get()->pParamsHolder->hasValue("copied_base_frame_index") ? "kept" : "removed"));
                    },
                    {"release 0", "logged 1, lines 1", "index removed"}});
    gluetest::runRows(rows);
}

TEST(DualPortraitPool, NoticesReleaseAndMissingObjects) {
    std::vector<Row> rows = {
        {"notices, album hint and release resource", Fixture{},
         [](Session& s) {
             // Declared before the request so that it is destroyed after it. The request carries
             // its address as decimal text, and the adapter stays registered with it as a listener
             // until the uninit.
             DeferBoostImpl boost;
             DualRequest r({{"algo_defer_boost_impl_ptr",
                             std::to_string(static_cast<long long>(reinterpret_cast<uintptr_t>(&boost)))}});
             checkInitProcess(r.get());
             s.note("listeners " + std::to_string(boost.listenerCount()));
             // Taken after the init stage so its payloads stay out. The three calls that follow
             // give three lines in the same order: the NPU notice hint=1, the album hint hint=4,
             // and release resource payload 8.
             const size_t from = dualtest::journalSize();
             notifyNpuFree(r.get());
             boost.hint(DEFER_BOOST_HINT_NONE);
             s.note("release " + std::to_string(doTavrvAridoReleaseResource(r.get())));
             s.note(dualJournal({"param"}, from));
             // The request still holds its object, so this removes the adapter and its listener
             // but leaves the object in place. The next release therefore fails for want of an
             // adapter, not for want of an object.
             doTavrvAridoUinit(r.get());
             s.note("listeners after uninit " + std::to_string(boost.listenerCount()));
             s.note("release without adapter " + std::to_string(doTavrvAridoReleaseResource(r.get())));
             s.note("logged " + std::to_string(s.logged("gTavrvAridoObj is null")));
             std::string counts;
             // Gives "11112". The final 2 is right: release resource is called twice, and the
             // second call logs its entry before it finds that there is no adapter.
             for (const char* pattern : {"registerCallback obj 0x[0-9a-f]+", "unregisterCallback obj 0x[0-9a-f]+",
                                         "CLICK_ALBUM E", " CLICK_ALBUM X 0x[0-9a-f]+", "doTavrvAridoReleaseResource E"})
                 counts += std::to_string(s.loggedMatching(pattern));
             s.note("lines " + counts);
         },
         {"listeners 1", "release 0", "param 5 hint=1 | param 5 hint=4 | param 8 title=IMG#",
          "listeners after uninit 0", "release without adapter -1", "logged 1", "lines 11112"}},
        {"an address the pool did not make is no object", Fixture{},
         [](Session& s) {
             // A real, readable block of 64 * 8 = 512 zero bytes that the pool never handed out.
             // The request names it as its object, and the calls must answer as for a request
             // without one: release -1, cancel 0.
             long long fake[64] = {};
             DualRequest r({{"bokeh_global_object", std::to_string(reinterpret_cast<uintptr_t>(fake))}});
             notifyNpuFree(r.get());
             s.note("release " + std::to_string(doTavrvAridoReleaseResource(r.get())));
             s.note("cancel " + std::to_string(doTavrvAridoCancel(r.get())));
             s.note("logged " + std::to_string(s.logged("obj->gTavrvAridoObj is null")));
         },
         {"release -1", "cancel 0", "logged 1"}},
        {"library without its table: registration fails, the next init stage tries again",
         Fixture{{}, {{"dualportrait-noapi", "libTZAlgoCamCaptureDualPortrait.so"}}},
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 DualRequest r;
                 s.note("init stage " + std::to_string(checkInitProcess(r.get())));
                 // An object is still there after the failed registration and is followed on the
                 // next line; what must be missing is the context inside it.
                 auto* obj = tavrv::objectOf(r.get());
                 s.note(std::string("context ") + (obj->g_pTavrvArido != nullptr ? "yes" : "no"));
                 s.note("logged " + std::to_string(s.logged("failed to register!! ret:")));
             }
             DualRequest none;
             // The failed request has ended and its object is back in the pool, where it still
             // takes memory. The pool has to be emptied before the blocks can match the baseline.
             doTavrvAridoUinit(none.get());
             none.end();
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"init stage -1", "context no", "logged 1", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

std::string pointerText(const void* p) {
    char text[32];
    // The text goes into whole log lines that are compared exactly, so it has to print a pointer
    // as the library's log does. A 64-bit address takes at most 19 characters with "0x" and the
    // end mark, well within 32.
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

// A new object's start values, the pool's and the request's lines around it, and what a
// registration reads into the object.
TEST(DualPortraitPool, NewObjectsAndWhatRegistrationReads) {
    Fixture large;
    large.json = {{"com.tavro.bokeh.largeMemory", "512"}};
    std::vector<Row> rows = {
        {"a new object, taken back by a request, then uninit of the pool", large,
         [](Session& s) {
             tavrv::BokehGlobalObject* fresh = tavrv::pool().allocate();
             // Start values before any registration. The 300 for large memory is a start value
             // alone: registration puts 512 from the JSON in its place here, and 0 in the next
             // row, where the key is absent.
             s.note("new " + std::to_string(fresh->processTimeEstimate) + " " + std::to_string(fresh->lastProcessTime) +
                    " " + std::to_string(fresh->largeMemory) + " " + std::to_string(fresh->segEngineWord) + " " +
                    std::to_string(fresh->needCancel.load()));
             // Puts the object in the pool by hand. The init stage below must then take this one,
             // which "same yes" confirms.
             tavrv::pool().cache(fresh);
             const std::string p = pointerText(fresh);
             {
                 // This is 6 * 2^30, more than 32 bits can hold. Cut to 32 bits it would read
                 // 2147483648, so the expected total shows that the full width survives from the
                 // text to the object.
                 DualRequest r({{"total_memory", "6442450944"}});
                 checkInitProcess(r.get());
                 auto* obj = tavrv::objectOf(r.get());
                 s.note(std::string("same ") + (obj == fresh ? "yes" : "no") + ", total " +
                        std::to_string(obj->totalMemory) + ", large " + std::to_string(obj->largeMemory));
             }
             DualRequest none;
             doTavrvAridoUinit(none.get());
             std::string counts;
             // Gives "221111". The object is allocated twice, by the test and by the request, and
             // cached twice. The other four lines come once each. "cache obj=" also occurs inside
             // the longer "[Bokeh]: cache obj=" line, so its 1 depends on loggedLine comparing
             // whole lines.
             for (const std::string& line :
                  {"[Bokeh]: allocate p=" + p, "[Bokeh]: cache obj=" + p, "obj=" + p, "cache obj=" + p,
                   "[Bokeh]: forEach, obj=" + p, "[Bokeh] release obj=" + p})
                 counts += std::to_string(s.loggedLine(line, ANDROID_LOG_INFO));
             // The exit line of a registration that succeeds is logged at error level, so the
             // level given here is part of what is checked.
             s.note("lines " + counts + " " + std::to_string(s.loggedLine("doTavrvAridoRegisterparal X", ANDROID_LOG_ERROR)));
         },
         {"new 490 490 300 65535 0", "same yes, total 6442450944, large 512", "lines 221111 1"}},
        {"without the large-memory key", Fixture{},
         [](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             auto* obj = tavrv::objectOf(r.get());
             s.note("total " + std::to_string(obj->totalMemory) + ", large " + std::to_string(obj->largeMemory));
             doTavrvAridoUinit(r.get());
             // Again on the object without its library: the entry's own lines alone.
             const size_t e = s.loggedLine("E", ANDROID_LOG_INFO), x = s.loggedLine("X", ANDROID_LOG_ERROR);
             s.note("uninit " + std::to_string(doTavrvAridoUinit(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("E", ANDROID_LOG_INFO) - e) +
                    std::to_string(s.loggedLine("X", ANDROID_LOG_ERROR) - x));
         },
         {"total 0, large 0", "uninit 0, lines 11"}},
    };
    gluetest::runRows(rows);
}

// Entries reached without what they need, and the library's statuses passed back.
TEST(DualPortraitPool, FailurePathsAndLibraryStatuses) {
    Fixture statuses;
    // The statuses 1, 2 and 4 share no bit, so the combined 7 shows that the results of payloads
    // 1, 7 and 9 all arrived. Payload 8, sent by release resource, gets 5 and is passed back by
    // itself.
    statuses.controls = {{kDualLib, R"({"param_status_1": 1, "param_status_7": 2, "param_status_9": 4, "param_status_8": 5})"}};
    std::vector<Row> rows = {
        {"no request, no object", Fixture{},
         [](Session& s) {
             s.note("register " + std::to_string(doTavrvAridoRegisterparal(nullptr)) + ", lines " +
                    std::to_string(s.loggedLine("input param is NULL!!!", ANDROID_LOG_ERROR)));
             // Neither registration nor the init stage has run, so there is no object to find.
             // Setting parameters and release answer -1, while a cancel still answers 0; each logs
             // its own line.
             DualRequest r;
             s.note("params " + std::to_string(tavrv::setBokehParams(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("input params is NULL", ANDROID_LOG_ERROR)));
             s.note("cancel " + std::to_string(doTavrvAridoCancel(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("obj is nullptr!", ANDROID_LOG_ERROR)));
             s.note("release " + std::to_string(doTavrvAridoReleaseResource(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("obj is null", ANDROID_LOG_ERROR)));
         },
         {"register -1, lines 1", "params -1, lines 1", "cancel 0, lines 1", "release -1, lines 1"}},
        {"the context cannot be allocated", Fixture{},
         [](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             // After this a registration has to allocate the context anew, which makes the context
             // the native allocation that the armed failure hits.
             doTavrvAridoUinit(r.get());  // the object stays with the request, without context
             const size_t x = s.loggedLine("X", ANDROID_LOG_ERROR);
             // Armed directly before the call under test and cleared directly after it. Any
             // tracked native allocation made in between would use up the failure, and one left
             // armed would hit later code.
             DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
             const int rc = doTavrvAridoRegisterparal(r.get());
             DIZMemTrace::clearFaults();
             s.note("register " + std::to_string(rc) + ", lines " +
                    std::to_string(s.loggedLine("DIZ_MEM_MALLOC fail!", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("failed to register!! ret:-1", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("X", ANDROID_LOG_ERROR) - x));
         },
         {"register -1, lines 111"}},
        {"the NPU notice's lines", Fixture{},
         [](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             const size_t e = s.loggedLine("E", ANDROID_LOG_INFO), x = s.loggedLine("X", ANDROID_LOG_INFO);
             notifyNpuFree(r.get());
             s.note("lines " + std::to_string(s.loggedLine("E", ANDROID_LOG_INFO) - e) +
                    std::to_string(s.loggedLine("X", ANDROID_LOG_INFO) - x));
         },
         {"lines 11"}},
        {"statuses of the three payloads and of the release", statuses,
         [](Session& s) {
             DualRequest r;
             // The combined status 7 is logged but does not fail the stage, which still returns 0.
             // The direct call in the next note does return the 7.
             s.note("init stage " + std::to_string(checkInitProcess(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("setBokehParams X, ret:7", ANDROID_LOG_INFO)));
             s.note("params " + std::to_string(tavrv::setBokehParams(r.get())));
             s.note("release " + std::to_string(doTavrvAridoReleaseResource(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("X, ret 5", ANDROID_LOG_INFO)));
         },
         {"init stage 0, lines 1", "params 7", "release 5, lines 1"}},
    };
    gluetest::runRows(rows);
}

// The title and the real-time bokeh state the init stage hands the library (payload 7).
TEST(DualPortraitPool, InitStageTitleAndState) {
    struct Case {
        const char* what;
        std::vector<AlgoType> enabled;
        const char* title;    // null: none given
        int stateWord;        // the request's own word
        bool tag;             // the base frame carries state 3
        const char* index;    // "copied_base_frame_index", or null
        const char* expect;
    };
    // "isPictureTitle" tells whether a title was given, not whether it was used: the first case
    // sends a time stamp and still logs 1. Each of the four algorithms stands alone in a case, so
    // each is shown to be enough. With neither word nor tag, -1 itself is handed on.
    const std::vector<Case> cases = {
        {"no merging algorithm: the time stamp", {}, "Portrait_7", 1, false, nullptr, "rtb=1 title=IMG# isPictureTitle 1"},
        {"turbo HDR keeps the title", {DIZ_ALGO_TURBO_HDR}, "Portrait_7", 1, false, nullptr,
         "rtb=1 title=Portrait_7 isPictureTitle 1"},
        {"MFLL keeps the title", {DIZ_ALGO_MFLL}, "Portrait_7", 1, false, nullptr, "rtb=1 title=Portrait_7 isPictureTitle 1"},
        {"MFNR keeps the title", {DIZ_ALGO_MFNR}, "Portrait_7", 1, false, nullptr, "rtb=1 title=Portrait_7 isPictureTitle 1"},
        {"hybrid raw keeps the title", {DIZ_ALGO_HYBRIDRAW}, "Portrait_7", 1, false, nullptr,
         "rtb=1 title=Portrait_7 isPictureTitle 1"},
        {"MFNR without a title: the time stamp", {DIZ_ALGO_MFNR}, nullptr, 1, false, nullptr,
         "rtb=1 title=IMG# isPictureTitle 0"},
        {"no state word: the base frame's tag", {}, nullptr, -1, true, nullptr, "rtb=3 title=IMG# isPictureTitle 0"},
        {"a negative index is frame 0", {}, nullptr, -1, true, "-1", "rtb=3 title=IMG# isPictureTitle 0"},
        {"no state word and no tag", {}, nullptr, -1, false, nullptr, "rtb=-1 title=IMG# isPictureTitle 0"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.what, Fixture{},
                        [c](Session& s) {
                            std::vector<bokehtest::Tag> tags;
                            if (c.tag) tags.push_back(bokehtest::intsTag("com.tavro.portrait.bokeh.state", {3}));
                            bokehtest::MetaRequest r(tags);
                            r.get()->rtBokehOutputMsg = c.stateWord;
                            for (AlgoType t : c.enabled) r.get()->enabledAlgoList.push_back(t);
                            if (c.title != nullptr) r.set("picture_title", c.title);
                            if (c.index != nullptr) r.set("copied_base_frame_index", c.index);
                            const size_t from = dualtest::journalSize();
                            checkInitProcess(r.get());
                            std::string line = dualJournal({"param 7"}, from);
                            // From "param 7 rtb=1 title=IMG# job=5" this drops the first 8
                            // characters, and the next line cuts at " job=", leaving "rtb=1
                            // title=IMG#". If payload 7 was not sent, the text is empty and substr
                            // throws, which fails the test.
                            line = line.substr(std::strlen("param 7 "));
                            line = line.substr(0, line.find(" job="));
                            const auto said = s.messagesMatching(
                                "set bokeh param:RTBOutputMSG: -?[0-9]+, isPictureTitle [01] timeStamp .*, jobLevel 5");
                            // The offset 15 is the length of "isPictureTitle " with its blank, so
                            // one character is taken, the 0 or 1. The last matching message is
                            // used. Without a match the note ends in " -" and differs from what is
                            // expected.
                            s.note(line + (said.empty() ? std::string(" -")
                                                        : " isPictureTitle " +
                                                              said.back().substr(said.back().find("isPictureTitle ") + 15, 1)));
                            DualRequest none;
                            doTavrvAridoUinit(none.get());
                        },
                        {c.expect}});
    }
    gluetest::runRows(rows);
}

// Registration's lines: debug mode 5 loads nothing, a second registration keeps the adapter, an
// init the library refuses fails the registration with its status; the frame-release callback.
TEST(DualPortraitPool, RegistrationAndReleaseLines) {
    Fixture debug;
    debug.propEnable = true;
    debug.properties = {{"persist.camera.bokeh.debugcap", "5"}};
    Fixture refused;
    refused.controls = {{kDualLib, R"({"fail_init": -3})"}};
    // Rows end with this so that a loaded library does not carry over to the next one. It holds
    // nothing, so each row can take its own copy.
    auto uninitAll = [] {
        DualRequest none;
        doTavrvAridoUinit(none.get());
    };
    std::vector<Row> rows = {
        {"debug mode 5", debug,
         [uninitAll](Session& s) {
             DualRequest r;
             // The bypass counts as success: registration returns 0 although no library was
             // loaded.
             s.note("register " + std::to_string(doTavrvAridoRegisterparal(r.get())) + ", lines " +
                    std::to_string(s.loggedLine("debug bypass mode, skip init", ANDROID_LOG_ERROR)));
             uninitAll();
         },
         {"register 0, lines 1"}},
        {"a second registration", Fixture{},
         [uninitAll](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             s.note("register " + std::to_string(doTavrvAridoRegisterparal(r.get())) + ", lines " +
                    std::to_string(s.loggedMatching("obj->gTavrvAridoObj is not null 0x[0-9a-f]+")));
             uninitAll();
         },
         {"register 0, lines 1"}},
        {"the library refuses its init", refused,
         [uninitAll](Session& s) {
             DualRequest r;
             // Both lines carry the status the registration returns (the adapter's init status).
             const std::string rc = std::to_string(doTavrvAridoRegisterparal(r.get()));
             // The exact status is not fixed here, just that it is not 0. The two log lines are
             // built from the returned value, so they must both carry that same number.
             s.note(std::string("register ") + (rc != "0" ? "failed" : "0") + ", lines " +
                    std::to_string(s.loggedLine("bokehInitParalV2 fail, rc: " + rc, ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("tavrvaridoLoadAndInitLib fail, rc=" + rc + "!", ANDROID_LOG_ERROR)));
             uninitAll();
         },
         {"register failed, lines 11"}},
        {"an init without an adapter", Fixture{},
         [uninitAll](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             tavrv::BokehGlobalObject* obj = tavrv::objectOf(r.get());
             auto* adapter = obj->gTavrvAridoObj;
             // Takes the adapter out by hand to reach the branch for a missing one. That branch
             // returns 0 and logs at info level, so a caller cannot tell it from a real init by
             // the result.
             obj->gTavrvAridoObj = nullptr;
             // The init stage above already logged one success. The difference must be 0, which
             // shows that the library's init was not reached.
             const size_t inits = s.loggedLine("initAlgo success.");
             s.note("init " + std::to_string(tavrv::bokehInitParalV2(obj, r.get())) + ", lines " +
                    std::to_string(s.loggedLine("obj->gTavrvAridoObj is null.", ANDROID_LOG_INFO)) + " " +
                    std::to_string(s.loggedLine("initAlgo success.") - inits));
             // The local pointer was the adapter's sole holder meanwhile. Without this line
             // nothing could release it.
             obj->gTavrvAridoObj = adapter;
             uninitAll();
         },
         {"init 0, lines 1 0"}},
        {"the frame-release callback", Fixture{},
         [](Session& s) {
             DualRequest r;
             s.note("null " + std::to_string(callBackReleaseCopyFrame(nullptr, 0)) + ", lines " +
                    std::to_string(s.loggedLine("input param is null", ANDROID_LOG_ERROR)));
             callBackReleaseCopyFrame(r.get(), 0);
             s.note("lines " + std::to_string(s.loggedLine("do callBackReleaseCopyFrame", ANDROID_LOG_INFO)));
         },
         {"null -1, lines 1", "lines 1"}},
    };
    gluetest::runRows(rows);
}

TEST(DualPortraitPool, FrameCopyBeforeBeautyIsHeldUntilReleaseResource) {
    std::vector<Row> rows = {
        {"copy of frame 0, given back by release resource", Fixture{},
         [](Session& s) {
             // Taken before the capture exists, so its own frames are outside the baseline. They
             // and the copy must all be gone once the block ends.
             const size_t buffers = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
             {
                 bokehtest::StereoCapture cap(2);
                 cap.get()->rtBokehOutputMsg = 1;
                 checkInitProcess(cap.get());
                 s.note("copy " + std::to_string(tavrvAridoCopyBeforeFBBuffer(cap.get())));
                 // A second call on a context that already holds a copy also succeeds. The final
                 // buffer count shows that no copy was left behind by it.
                 s.note("again " + std::to_string(tavrvAridoCopyBeforeFBBuffer(cap.get())));
                 void* copy = tavrv::objectOf(cap.get())->g_pTavrvArido->frameCopy;
                 // Starts false for a null copy, so the loop never touches it. Plane 0 is compared
                 // row by row over the visible width; bytes beyond the width are padding and may
                 // differ. The loop stops at the first unequal row.
                 bool same = copy != nullptr;
                 for (int y = 0; same && y < cap.scene().height; ++y)
                     same = std::memcmp(DizHostBuffers::planeRow(copy, 0, static_cast<uint32_t>(y)),
                                        DizHostBuffers::planeRow(cap.get()->dizInputBuff[0].imageBuffer, 0,
                                                                 static_cast<uint32_t>(y)),
                                        static_cast<size_t>(cap.scene().width)) == 0;
                 s.note(std::string("copy equals frame 0 ") + (same ? "yes" : "no"));
                 s.note("release " + std::to_string(doTavrvAridoReleaseResource(cap.get())));
                 // The context itself is still there after the release and is followed here; just
                 // the copy in it is gone.
                 s.note(std::string("copy after release ") +
                        (tavrv::objectOf(cap.get())->g_pTavrvArido->frameCopy == nullptr ? "none" : "kept"));
             }
             s.note("buffers left " +
                    std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers));
             DualRequest none;
             s.note("without object " + std::to_string(tavrvAridoCopyBeforeFBBuffer(none.get())));
         },
         {"copy 0", "again 0", "copy equals frame 0 yes", "release 0", "copy after release none", "buffers left 0",
          "without object -1"}},
    };
    gluetest::runRows(rows);
}

// Overlapping captures on several threads, each cancelled from another thread while its
// progress callback is asked: every request holds an object of its own, and all come back.
TEST(DualPortraitPool, OverlappingCapturesHoldTheirOwnObjects) {
    std::vector<Row> rows = {
        {"four threads of captures with cancels", Fixture{},
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             // Worker threads count into atomics and leave the session alone. The notes are
             // written after all of them have been joined.
             std::atomic<int> shared{0}, cancelled{0};
             std::vector<std::thread> workers;
             std::mutex heldLock;
             std::set<void*> held;
             for (int t = 0; t < 4; ++t) {
                 workers.emplace_back([&] {
                     for (int i = 0; i < 10; ++i) {
                         DualRequest r({{"algo_cancel_status", "1"}});
                         checkInitProcess(r.get());
                         // The init stage runs outside the lock, so the captures really overlap.
                         // The lock guards the set of addresses alone.
                         void* obj = tavrv::objectOf(r.get());
                         {
                             std::lock_guard<std::mutex> lock(heldLock);
                             // The set holds the objects in use at this moment. An insert that
                             // finds the address present means two living requests were given the
                             // same object.
                             shared += held.insert(obj).second ? 0 : 1;
                         }
                         std::thread canceller([&r] { doTavrvAridoCancel(r.get()); });
                         // Joining before the query makes the cancel visible to this thread, so
                         // the answer must be 1 each time: 4 threads * 10 captures = 40. An init
                         // stage on another thread may clear the process-wide flag in between, but
                         // the mark in this request's own object still stands.
                         canceller.join();
                         cancelled += tavrv::processCallback(0, r.get(), nullptr) == 1;
                         {
                             // The address must leave the set while the request still holds the
                             // object. Once the request ends, another thread may rightly be given
                             // the same address, and a late erase would count that as sharing.
                             std::lock_guard<std::mutex> lock(heldLock);
                             held.erase(obj);
                         }
                     }
                 });
             }
             for (std::thread& w : workers) w.join();
             s.note("objects shared " + std::to_string(shared.load()));
             s.note("cancels seen " + std::to_string(cancelled.load()));
             // No more than four requests are alive at a time, so no more than four objects are
             // needed. The exact number depends on how far the threads overlapped, so an upper
             // bound is checked.
             s.note(std::string("pooled at most four ") + (tavrv::pool().freeCount() <= 4 ? "yes" : "no"));
             DualRequest none;
             doTavrvAridoUinit(none.get());
             none.end();
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"objects shared 0", "cancels seen 40", "pooled at most four yes", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

// The library's load and init: lines, the init record's fallback byte and log mask, the stage
// record zeroed at every init; a refused init or a missing table gives everything back.
TEST(DualPortraitLibrary, LoadAndInitOfTheLibrary) {
    Fixture refused;
    refused.controls = {{kDualLib, R"({"fail_init": -3})"}};
    const std::vector<uint8_t> calibration(10, 0x11);
    std::vector<Row> rows = {
        {"load and init of a fallback capture", Fixture{},
         [](Session& s) {
             // The fallback is given as the word "true" here and as "1" in the re-initialisation
             // cases; both switch it on.
             DualRequest r({{"portrait_6x_fallback", "true"}, {"total_memory", "6442450944"}});
             checkInitProcess(r.get());
             const std::string init = dualJournal({"init masterType"});
             // Ten characters are "fallback=" and one digit, so the note carries the flag and
             // leaves out the rest of the init line.
             s.note(dualJournal({"setLogStatus"}) + ", " + init.substr(init.find("fallback="), 10));
             std::string counts;
             for (const char* line : {"loadAlgoAPI success!", "totalMemory: 6442450944", "initAlgo success."})
                 counts += std::to_string(s.loggedLine(line, ANDROID_LOG_INFO));
             s.note("lines " + counts);
             s.note("cancel query of nothing " + std::to_string(tavrv::processCallback(0, nullptr, nullptr)) + ", lines " +
                    std::to_string(s.loggedLine("param is nullptr", ANDROID_LOG_ERROR)));
             // An unknown format gives code 0, the same as format 17. The warning is what tells
             // the two apart.
             s.note("format 34 " + std::to_string(tavrv::formatVimoTvAridocParalV2(34)) + ", lines " +
                    std::to_string(s.loggedLine("unknown format:34", ANDROID_LOG_WARN)));
         },
         {"setLogStatus(31), fallback=1", "lines 111", "cancel query of nothing 0, lines 1", "format 34 0, lines 1"}},
        {"total memory absent", Fixture{},
         [](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             s.note("lines " + std::to_string(s.loggedLine("totalMemory: 0", ANDROID_LOG_INFO)));
         },
         {"lines 1"}},
        {"a re-initialisation zeroes the stage record", Fixture{},
         [](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             tavrv::BokehGlobalObject* obj = tavrv::objectOf(r.get());
             // Three different marks, at offsets 0 and 407 of the record and in the separate tail
             // field, so that clearing just a part of it would show in the note.
             obj->stageParams.bytes[0] = 7;
             obj->stageParams.bytes[407] = 8;
             obj->stageTail = 9;
             // The changed mode is what forces the second init on the same object. Without it the
             // loaded library would be reused and the marks would not be put to the test.
             r.set("operation_mode", "32786");
             checkInitProcess(r.get());
             s.note("stage record " + std::to_string(obj->stageParams.bytes[0]) + " " +
                    std::to_string(obj->stageParams.bytes[407]) + " " + std::to_string(obj->stageTail));
         },
         {"stage record 0 0 0"}},
        {"the library refuses its init", refused,
         [calibration](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             const size_t objects = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
             // Outlives the request in the inner block, so its listener count can be read while
             // registration is undone and its address stays valid until the request ends.
             DeferBoostImpl boost;
             {
                 bokehtest::MetaRequest r(
                     {bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", calibration.data(), calibration.size())});
                 r.set("algo_defer_boost_impl_ptr",
                       std::to_string(static_cast<long long>(reinterpret_cast<uintptr_t>(&boost))));
                 const std::string rc = std::to_string(doTavrvAridoRegisterparal(r.get()));
                 s.note(std::string("register ") + (rc != "0" ? "failed" : "0") + ", lines " +
                        std::to_string(s.loggedLine("initAlgo failed: " + rc, ANDROID_LOG_ERROR)) +
                        std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)));
                 // A refused init has to take the listener off again, or the boost object would go
                 // on pointing at an adapter that is gone.
                 s.note("listeners " + std::to_string(boost.listenerCount()) + ", adapter " +
                        (tavrv::objectOf(r.get())->gTavrvAridoObj != nullptr ? "kept" : "none"));
                 // The version probe's close comes before the init; the unload after it.
                 s.note(dualJournal({"setLogStatus", "dlclose"}));
             }
             {
                 DualRequest none;
                 // The global object outlives the refused registration and lies in the pool by
                 // now. It has to be released here before the block and object counts can return
                 // to their baselines.
                 doTavrvAridoUinit(none.get());
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks) + ", objects left " +
                    std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count - objects));
         },
         {"register failed, lines 11", "listeners 0, adapter none",
          "dlclose | setLogStatus(31) | dlclose", "blocks left 0, objects left 0"}},
        {"a library without its table", Fixture{{}, {{"dualportrait-noapi", "libTZAlgoCamCaptureDualPortrait.so"}}},
         [](Session& s) {
             const size_t objects = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
             {
                 DualRequest r;
                 const std::string rc = std::to_string(doTavrvAridoRegisterparal(r.get()));
                 s.note(std::string("register ") + (rc != "0" ? "failed" : "0") + ", lines " +
                        std::to_string(s.loggedLine("loadAlgoAPI failed: " + rc, ANDROID_LOG_ERROR)));
                 // The failed load leaves the request with an object but no adapter. Later calls
                 // must check for that before they use it.
                 s.note(std::string("adapter ") + (tavrv::objectOf(r.get())->gTavrvAridoObj != nullptr ? "kept" : "none"));
             }
             {
                 DualRequest none;
                 doTavrvAridoUinit(none.get());
             }
             s.note("objects left " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count - objects));
         },
         {"register failed, lines 1", "adapter none", "objects left 0"}},
    };
    gluetest::runRows(rows);
}

TEST(DualPortraitLibrary, FormatCodesAndDepthBuffer) {
    // Two formats share code 7. Format 34 is not known and falls to 0.
    const std::vector<std::pair<int, int>> formats = {{17, 0}, {35, 1}, {54, 7}, {0x7FA30C0A, 7}, {34, 0}};
    for (auto [format, code] : formats) EXPECT_EQ(tavrv::formatVimoTvAridocParalV2(format), code) << format;
    const size_t blocks = bokehtest::nativeBlocks();
    // Empty braces zero every field, so the first request for a buffer starts with no buffer and
    // size 0.
    tavrv::Tavrvarido context{};
    void* first = tavrv::getDepthmapDataBufferParal(&context, 100);
    ASSERT_NE(first, nullptr);
    // The buffer grows but does not shrink: 50 bytes fit into the 100 already there, so the same
    // address comes back and the recorded size stays 100.
    EXPECT_EQ(tavrv::getDepthmapDataBufferParal(&context, 50), first);
    EXPECT_EQ(context.depthSize, 100u);
    // The new address is not compared with the first, since an allocator may give the same place
    // out again. The recorded size shows the growth.
    void* second = tavrv::getDepthmapDataBufferParal(&context, 200);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(context.depthSize, 200u);
    // The same size keeps the very allocation, not a new one at the same address.
    const auto serialOf = [](const void* p) {
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
            if (a.ptr == p) return a.serial;
        return uint64_t{0};
    };
    const uint64_t serial = serialOf(second);
    EXPECT_EQ(tavrv::getDepthmapDataBufferParal(&context, 200), second);
    EXPECT_EQ(serialOf(second), serial);
    // Size 0 is the way to free the buffer: it gives null, resets the size to 0 and brings the
    // block count back to the baseline.
    EXPECT_EQ(tavrv::getDepthmapDataBufferParal(&context, 0), nullptr);
    EXPECT_EQ(context.depthSize, 0u);
    EXPECT_EQ(bokehtest::nativeBlocks(), blocks);
    AlgoProcessData r;
    r.pParamsHolder = newHolder();
    // A negative base index counts as frame 0, and 2 passes through as it is.
    r.pParamsHolder->setValue("copied_base_frame_index", "-3");
    EXPECT_EQ(getMasterBaseFramIndex(&r), 0);
    r.pParamsHolder->setValue("copied_base_frame_index", "2");
    EXPECT_EQ(getMasterBaseFramIndex(&r), 2);
}

// A segmentation block as the segmentation service leaves it: stage `stage` gets one mask per
// size (tracked native pixels, value 10 + its index), `count` claimed, crop words 1..4.
SegResultInfo* segBlock(int stage, std::vector<std::pair<uint32_t, uint32_t>> sizes, int count) {
    auto* seg = new SegResultInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(seg, sizeof(SegResultInfo), __FILE__, __LINE__));
    // Stages count from 1 and the blocks from 0, so stage 2 fills bokehSeg[1]. The stage must be
    // at least 1; the cases without a block do not call this function.
    bokehSegInfo& block = seg->bokehSeg[stage - 1];
    // The claimed count is set apart from the entries, so the two can disagree. One case claims 5
    // with a single mask, and the library must be told of 1.
    block.count = count;
    block.doCrop = 1;
    // Gives 2, 3, 4, 5. Together with doCrop 1 in front, the journal reads "crop=1,2,3,4,5", five
    // different words whose order can be checked.
    for (int k = 0; k < 4; ++k) block.crop[k] = k + 2;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        void* pixels = DIZMemTrace::Native::malloc(w * h, __FILE__, __LINE__);
        // One byte per pixel, filled with 10 for the first mask and 11 for the second. The
        // journal's row0 is the sum of the first row: 4 * 10 = 40 for the 4x3 mask and 2 * 11 = 22
        // for the 2x2 one.
        std::memset(pixels, static_cast<int>(10 + i), w * h);
        bokehSegEntry entry;
        entry.block0 = pixels;
        // Recorded as 2 more than the width so that the journal tells the two apart: width 4 shows
        // as stride=6. The allocation itself stays w * h bytes.
        entry.stride = w + 2;
        entry.scanline = h;
        entry.width = w;
        entry.height = h;
        block.entries.push_back(entry);
    }
    return seg;
}

TEST(DualPortraitPool, SegmentationStagesHandTheirMasksToTheLibrary) {
    struct Case {
        const char* name;
        int blockStage;  // 0: the request has no segmentation block
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        int count;
        uint32_t stage;
        const char* control;
        std::vector<std::string> expect;
        std::vector<std::string> once = {};  // patterns of whole lines logged once each
    };
    // The payload's type is 128 plus the stage: 129, 130 and 131. Stages outside 1 to 3 give -1
    // and no library call, while a request without a block gives 0 and no call. A refusal by the
    // library is logged and the stage still answers 0.
    const std::vector<Case> cases = {
        {"stage 2's two masks", 2, {{4, 3}, {2, 2}}, 2, 2, nullptr,
         {"stage 0",
          "param 6 paramsType=130 images=2 list=set crop=1,2,3,4,5 title=IMG_7 | "
          "seg image 0 4x3 stride=6 scanline=3 row0=40 | seg image 1 2x2 stride=4 scanline=2 row0=22",
          "masks kept yes"},
         {"\\[0/2\\]image data: 0x[0-9a-f]+", "\\[1/2\\]image data: 0x[0-9a-f]+",
          "segOutputImage: 0x[0-9a-f]+, paramsType: 130"}},
        {"an empty block still reaches the library", 1, {}, 0, 1, nullptr,
         {"stage 0", "param 6 paramsType=129 images=0 list=null crop=1,2,3,4,5 title=IMG_7", "masks kept yes"}},
        {"a count above the entries is bounded by them", 3, {{2, 1}}, 5, 3, nullptr,
         {"stage 0", "param 6 paramsType=131 images=1 list=set crop=1,2,3,4,5 title=IMG_7 | "
                     "seg image 0 2x1 stride=4 scanline=1 row0=20",
          "masks kept yes"}},
        {"a refused set-parameter call still answers 0", 1, {{2, 1}}, 1, 1, R"({"fail_seg_param": -4})",
         {"stage 0", "param 6 paramsType=129 images=1 list=set crop=1,2,3,4,5 title=IMG_7 | "
                     "seg image 0 2x1 stride=4 scanline=1 row0=20",
          "masks kept yes"},
         {"setParameters failed! ret = -4"}},
        {"no segmentation block: no call", 0, {}, 0, 2, nullptr, {"stage 0", "", "masks kept yes"}},
        {"stage 4 is refused", 1, {{2, 1}}, 1, 4, nullptr, {"stage -1", "", "masks kept yes"},
         {"input stage 4 is invalid"}},
        {"stage 0 is refused", 1, {{2, 1}}, 1, 0, nullptr, {"stage -1", "", "masks kept yes"},
         {"input stage 0 is invalid"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f;
        if (c.control != nullptr) f.controls = {{kDualLib, c.control}};
        rows.push_back({c.name, f,
                        [c](Session& s) {
                            const size_t blocks = bokehtest::nativeBlocks();
                            {
                                DualRequest r({{"picture_title", "IMG_7"}});
                                checkInitProcess(r.get());
                                // The request takes over the block and its masks here, so they
                                // must be gone with it before the final block count.
                                if (c.blockStage != 0) r.get()->pSegResult = segBlock(c.blockStage, c.sizes, c.count);
                                const size_t from = dualtest::journalSize();
                                s.note("stage " + std::to_string(doTavrvAridoSetSegResult(r.get(), c.stage)));
                                s.note(dualJournal({"param 6", "seg image"}, from));
                                // The library is lent the masks. A first pixel still at 10 or
                                // more, the value they were filled with, shows that they were left
                                // in place for the request to free.
                                bool kept = true;
                                if (c.blockStage != 0)
                                    for (const bokehSegEntry& e : r.get()->pSegResult->bokehSeg[c.blockStage - 1].entries)
                                        kept = kept && static_cast<uint8_t*>(e.block0)[0] >= 10;
                                s.note(std::string("masks kept ") + (kept ? "yes" : "no"));
                                s.note("refusal lines " + std::to_string(s.loggedMatching("setParameters failed!.*")));
                                for (const std::string& l : c.once)
                                    s.note(std::to_string(s.loggedMatching(l)) + " x " + l);
                            }
                            DualRequest none;
                            doTavrvAridoUinit(none.get());
                            none.end();
                            // A note is added just when the counts differ. No row expects it, so a
                            // block left behind fails the row.
                            if (bokehtest::nativeBlocks() != blocks) s.note("blocks left");
                        },
                        [&c] {
                            std::vector<std::string> want = c.expect;
                            // The expected list is built at once, while the loop still stands on
                            // this case. A case with a control is the one where the library
                            // refuses, so one refusal line is expected there and none elsewhere.
                            want.push_back(std::string("refusal lines ") + (c.control != nullptr ? "1" : "0"));
                            for (const std::string& l : c.once) want.push_back("1 x " + l);
                            return want;
                        }()});
    }
    DualRequest none;
    // Without an init stage there is no object and the answer is -1, unlike a request that has an
    // object but no segmentation block, which gets 0.
    EXPECT_EQ(doTavrvAridoSetSegResult(none.get(), 1), -1);
    gluetest::runRows(rows);
}

// Each segmentation stage traces under a section named with its stage number.
TEST(DualPortraitPool, SegmentationStageTracesUnderItsStageName) {
    std::vector<Row> rows;
    for (const uint32_t stage : {1u, 2u, 3u}) {
        // The stage is copied into the lambda, because the rows run after the loop and its
        // variable are gone.
        rows.push_back({"stage section", Fixture{},
                        [stage](Session& s) {
                            DualRequest r({{"picture_title", "IMG_7"}});
                            checkInitProcess(r.get());
                            r.get()->pSegResult = segBlock(stage, {{2, 1}}, 1);
                            s.note(sectionsOf([&] { doTavrvAridoSetSegResult(r.get(), stage); }));
                        },
                        {"doTavrvAridoSetSegResult_" + std::to_string(stage) + ",)"}});
    }
    gluetest::runRows(rows);
}

TEST(DualPortraitPool, SegmentationStageTitleFallsBackToTheTime) {
    std::vector<Row> rows = {
        {"no picture title", Fixture{},
         [](Session& s) {
             DualRequest r;
             checkInitProcess(r.get());
             // An empty block is enough, since it still reaches the library with payload 6 and the
             // title can be read from that line.
             r.get()->pSegResult = segBlock(1, {}, 0);
             const size_t from = dualtest::journalSize();
             doTavrvAridoSetSegResult(r.get(), 1);
             const std::string line = dualJournal({"param 6"}, from);
             const std::string title = line.substr(line.find("title=") + 6);
             // dualJournal has already turned IMG and the digits right after it into "IMG#", so
             // the two digits looked for must lie outside such a run. On failure the title itself
             // is put into the note.
             s.note(std::string("title is a time ") +
                    (std::regex_search(title, std::regex("[0-9]{2}")) ? "yes" : "no: " + title));
         },
         {"title is a time yes"}},
    };
    gluetest::runRows(rows);
}

TEST(DualPortraitPool, AuxiliaryFrameStageDescribesTheFrameAfterTheMaster) {
    struct Case {
        const char* name;
        const char* baseIndex;  // "copied_base_frame_index", null when absent
        uint32_t format;
        int depthScene;
        std::vector<std::string> expect;
    };
    // The auxiliary frame is the slot after the base: no index or -3 count as base 0 and give slot
    // 1, base 2 gives slot 3. Format 17 has u in plane 2 and v in plane 1, format 35 the other way
    // round. The visible 128x96 and the padded 144x104 are reported separately.
    const std::vector<Case> cases = {
        {"no base index: slot 1", nullptr, 17, 1,
         {"stage 0", "slave slot 1 u plane 2", "slave 128x96 pitch 144x104 format 0",
          "process command=4 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1",
          "buffer faults 0"}},
        {"a negative index counts as 0", "-3", 17, 1,
         {"stage 0", "slave slot 1 u plane 2", "slave 128x96 pitch 144x104 format 0",
          "process command=4 format=0 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1",
          "buffer faults 0"}},
        {"base 2: slot 3, planar format keeps u before v", "2", 35, 1,
         {"stage 0", "slave slot 3 u plane 1", "slave 128x96 pitch 144x104 format 1",
          "process command=4 format=1 size=128x96 stride=144 scanline=104 image=128x96 count=0 buffer=1",
          "buffer faults 0"}},
        {"no depth scene: the record is filled, no library call", nullptr, 17, 0,
         {"stage 0", "slave slot 1 u plane 2", "slave 128x96 pitch 144x104 format 0", "", "no depth scene lines 1",
          "buffer faults 0"}},
        // Base 23 is the last slot: there is no frame after it, the record stays empty.
        {"base 23: no auxiliary slot", "23", 17, 0,
         {"stage 0", "slave slot -1 u plane -1", "slave 0x0 pitch 0x0 format 0", "", "no depth scene lines 1",
          "buffer faults 0"}},
    };
    // The library is handed a list of count 0 whose image carries the frame's buffer.
    Fixture handles;
    handles.controls.push_back({kDualLib, R"({"journal_frame_handle": 1})"});
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.name, handles,
                        [c](Session& s) {
                            bokehtest::StereoScene scene;
                            scene.format = c.format;
                            bokehtest::StereoCapture cap(4, scene);
                            cap.get()->frameExtInfos.resize(4);  // one per frame, as the host fills them
                            cap.get()->rtBokehOutputMsg = c.depthScene;
                            if (c.baseIndex != nullptr) cap.meta().set("copied_base_frame_index", c.baseIndex);
                            checkInitProcess(cap.get());
                            const size_t from = dualtest::journalSize();
                            const uint64_t faults = dizhost_fault_count();
                            s.note("stage " + std::to_string(doTavrvAridoCalDepthMapSetSlave(cap.get())));
                            // Saved before the planes are looked up below, so that buffer calls
                            // made by the test itself are not counted against the stage.
                            const uint64_t faulted = dizhost_fault_count() - faults;
                            const tavrv::image_data_t& slave = tavrv::objectOf(cap.get())->g_pTavrvArido->slaveImage;
                            // Both stay -1 when the record points into none of the four frames, as
                            // with base 23, where it is left empty.
                            int slot = -1, uPlane = -1;
                            for (int i = 0; i < 4; ++i) {
                                DizBufferPlanes planes;
                                DIZBufferManager::getBufferPlanes(cap.get()->dizInputBuff[i].imageBuffer, &planes);
                                // The frame is identified by the address of its first plane, so
                                // the check shows that the library is pointed at the request's own
                                // pixels and not at a copy.
                                if (planes.planes[0].data != slave.y) continue;
                                slot = i;
                                // p and 3 - p are the two chroma planes in either order: for p = 1
                                // the other is 2, for p = 2 it is 1. uPlane is set when u and v
                                // both match, so a record with u and v on the same plane is not
                                // accepted.
                                for (int p = 1; p < 3; ++p)
                                    if (planes.planes[p].data == slave.u && planes.planes[3 - p].data == slave.v) uPlane = p;
                            }
                            s.note("slave slot " + std::to_string(slot) + " u plane " + std::to_string(uPlane));
                            const tavrv::image_metadata_t& m = slave.mData;
                            s.note("slave " + std::to_string(m.width) + "x" + std::to_string(m.height) + " pitch " +
                                   std::to_string(m.paddingWidth) + "x" + std::to_string(m.paddingHeight) + " format " +
                                   std::to_string(m.imageFormat));
                            s.note(dualJournal({"process command"}, from));
                            // Added for the cases without a depth scene alone, which is why just
                            // their expected lists have this entry between the empty journal text
                            // and the fault count.
                            if (c.depthScene != 1)
                                s.note("no depth scene lines " + std::to_string(s.loggedLine("no depth scene", ANDROID_LOG_INFO)));
                            s.note("buffer faults " + std::to_string(faulted));
                        },
                        c.expect});
    }
    DualRequest none;
    EXPECT_EQ(doTavrvAridoCalDepthMapSetSlave(none.get()), -1);
    gluetest::runRows(rows);
}
}  // namespace
