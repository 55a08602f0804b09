// Portrait segmentation on the stand-in library: the shared node, the one-shot and staged runs
// and where their masks go, the library's input records, the pre-processing store and the
// registrations of concurrent requests.
#include <gtest/gtest.h>

#include "system/camera_metadata.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <regex>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "DIZPreProcessorResult.h"
#include "HdrTestUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "segment/VimoTavroSegment.h"
#include "standin_root.h"
#include "standin_rt.h"

using namespace android;

namespace {

constexpr const char* kLib = "libTZAlgoCamSegment";
// The expected numbers below follow from this frame size. Masks are half of it, 16 x 12, and the
// stage crop is inset by an eighth on each side, which gives [4, 3, 28, 21]. Changing it also
// means changing the literal texts and file names that spell those sizes out.
constexpr int kW = 32, kH = 24;

// Copies the library's journal as it stands now, so a result taken before a run does not show that
// run. One 4096-byte buffer serves all lines, and a line the journal refuses with a negative
// result is left out.
std::vector<std::string> journal() {
    std::vector<std::string> lines;
    std::vector<char> buf(4096);
    for (size_t i = 0; i < standin_journal_count(kLib); ++i)
        if (standin_journal_line(kLib, i, buf.data(), buf.size()) >= 0) lines.push_back(buf.data());
    return lines;
}

// Keeps the journal lines that begin with the prefix, in journal order. rfind(prefix, 0) can match
// at position 0 alone, so "run " does not pick up a line that merely contains it further on.
std::vector<std::string> journalWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : journal())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// The lines of a text file, without their line ends.
std::vector<std::string> fileLines(const std::string& path) {
    // A file that cannot be opened yields an empty list and no error, so callers check the line
    // count before they index.
    std::ifstream text(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// Counts lines that are exactly "release"; a journal line that says more than that word is not
// counted.
size_t releases() {
    size_t n = 0;
    for (const std::string& l : journal()) n += l == "release" ? 1 : 0;
    return n;
}

// The portrait record the library received in its n-th run.
RearPortraitParams portraitRecord(size_t n = 0) {
    // The journal prints the record as hex after its last space, two digits per byte, and this
    // turns it back into the struct: "0a" becomes the byte 10. If run n has no record, the test is
    // marked failed and a default record is returned, so the caller's later checks still run.
    RearPortraitParams r;
    const std::vector<std::string> lines = journalWith("record portrait ");
    if (n >= lines.size()) {
        ADD_FAILURE() << "no portrait record " << n;
        return r;
    }
    const std::string hex = lines[n].substr(lines[n].rfind(' ') + 1);
    // A hex text of another length means the journal and this struct disagree on the layout. The
    // check does not stop the helper, so the loop below is bounded by both the struct and the
    // text.
    EXPECT_EQ(hex.size(), 2 * sizeof(r));
    auto* out = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof(r) && 2 * i + 1 < hex.size(); ++i)
        out[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return r;
}

// Writes a value at a byte offset inside a vendor block. memcpy is used because the offset need
// not be aligned for T. There is no bounds check, so the caller has to size the vector to at least
// offset + sizeof(T).
template <typename T>
void put(std::vector<uint8_t>& bytes, size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof(v));
}

// Replaces a slot's metadata with vendor byte tags (room for the large bokeh record).
void slotMeta(AlgoProcessData& pd, int slot, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tags) {
    // The largest use puts three blocks in one slot: 111192 + 12072 + 12128 = 135392 bytes, which
    // fits the 262144 bytes of data room. At most eight tags fit.
    camera_metadata* meta = allocate_camera_metadata(8, 256 * 1024);
    for (const auto& [name, bytes] : tags)
        ASSERT_EQ(add_camera_metadata_entry(meta, DIZVendorTags::registerTag(name, TYPE_BYTE), bytes.data(), bytes.size()), 0);
    // The slot holds a tracked copy: released the way it was taken.
    if (pd.logicMeta[slot] != nullptr) DIZMemTrace::Native::free(pd.logicMeta[slot]);
    // The slot gets its own copy, so the block built here is freed right after. The slot's earlier
    // metadata has to be released before this assignment, since the pointer to it is overwritten.
    pd.logicMeta[slot] = DIZMetadata::copyMetadata(meta);
    free_camera_metadata(meta);
    pd.vendorTagMap = &hdrtest::vendorTagMap();  // with the tags registered here
}

// One capture request of three 32 x 24 frames, in slots 0, 1 and 2, with the capture mode and
// identity that the segment entries read. The capture owns the frames and metadata, so the request
// must outlive the calls made with it.
struct Request {
    explicit Request(int capMode = DIZ_CAPMODE_REAR_NORMAL, int identity = 1)
        : capture({0, 1, 2}, kW, kH, hdrtest::Meta{}) {
        pd().capMode = static_cast<DIZCapMode>(capMode);
        pd().identity = identity;
    }
    AlgoProcessData& pd() { return capture.pd(); }
    void param(const std::string& key, const std::string& value) { capture.param(key, value); }
    // The key ends in the id of the calling thread, for example "process_type1234". Call it on the
    // thread that will run the process stage; a type set from another thread is stored under a
    // different key.
    void processType(int type) { param("process_type" + std::to_string(gettid()), std::to_string(type)); }
    hdrtest::Capture capture;
};

// Luma byte of a mask at (x, y).
uint8_t maskAt(const SegMask& m, int x, int y) { return static_cast<const uint8_t*>(m.data)[y * m.stride + x]; }

// Gives each test an empty library journal, the property switch on and a memory baseline.
// Afterwards it removes the library control and the properties. The node manager is a singleton,
// so whatever a test registers it must also unregister, or the node count carries over to the next
// test.
class Segment : public ::testing::Test {
protected:
    void SetUp() override {
        standin_rt_reset(hdrtest::hdrRoot().root().c_str());
        standin_journal_clear(kLib);
        // The baselines are taken before the test allocates, so expectBalanced() compares against
        // the state at the start of the test and not against zero.
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
        trackedBefore = DIZMemTrace::nativeMemTotal();
        g_PropEnableFlag = true;
    }
    void TearDown() override {
        hdrtest::hdrRoot().removeControl(kLib);
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        // Fails the test that left a registration behind, where the cause is, instead of letting a
        // later test start with a node it did not create.
        EXPECT_EQ(VimoTavroSegmentManager::getInstance()->nodeCount(), 0u);
    }
    // Everything the runs allocated has gone with the requests.
    void expectBalanced() {
        // Compares both the number of outstanding blocks and the byte total. Requests own masks
        // and stage copies, so it has to be called after they are destroyed; this is why the tests
        // put them in an inner block.
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, nativeBefore);
        EXPECT_EQ(DIZMemTrace::nativeMemTotal(), trackedBefore);
    }
    // Moves the newly captured lines into seen, then searches all of seen, so one line can be
    // asked for more than once. An empty text matches as soon as one line is present, and
    // logged("") is used just to do the move. Lines fetched directly with logs.take() do not reach
    // seen unless the test adds them.
    bool logged(const std::string& text) {
        for (const LogLine& l : logs.take()) seen.push_back(l);
        for (const LogLine& l : seen)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    LogMasksOn masks;
    LogCapture logs;
    std::vector<LogLine> seen;
    size_t nativeBefore = 0;
    int64_t trackedBefore = 0;
};

using SegmentDumps = Segment;

// Whether the node holds its library open.
struct LibraryOf : DIZAlgoBase_V2 {
    // Reads a member of the base class through a derived type. &LibraryOf::mLibHandle names the
    // member with the derived class's access rights, yet its type is a member pointer of
    // DIZAlgoBase_V2, so it can be applied to a node that is no LibraryOf. A null node counts as
    // not open.
    static bool open(VimoTavroSegment* node) {
        return node != nullptr && static_cast<DIZAlgoBase_V2*>(node)->*(&LibraryOf::mLibHandle) != nullptr;
    }
};

// "%p" of a pointer, as the logger prints it.
std::string ptr(const void* p) {
    // A 64-bit address printed as "0x" and 16 digits takes 19 characters with the end mark, so 32
    // leave room.
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

// Follows one node through two registrations with different capture modes. The first creates and
// initialises it, the second raises the count to 2, and the library is released when the count
// falls back to 0. After that the entries answer -1.
TEST_F(Segment, RegistrationsShareOneNodeUntilTheLastUnregistration) {
    Request rear(DIZ_CAPMODE_REAR_NORMAL), front(DIZ_CAPMODE_FRONT_NORMAL, 7);
    ASSERT_EQ(tavroSegmentRegister(&rear.pd()), 0);
    ASSERT_EQ(tavroSegmentRegister(&front.pd()), 0);
    // Moves the registration's lines out of the capture, so that the take() below holds just the
    // lines of the one lookup that follows.
    logged("");
    // A lookup takes no reference: the count is still the 2 of the registrations when it is
    // checked below, so nothing has to be given back. The pointer must not be used after the last
    // unregistration.
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&front.pd());
    ASSERT_NE(node, nullptr);
    const std::string n = ptr(node), r = ptr(&rear.pd()), f = ptr(&front.pd());
    {
        // The lookup is bracketed by "E" and "X" around the node it found.
        std::vector<std::string> lookup;
        for (const LogLine& l : logs.take()) {
            // Lines taken here are put into seen as well. The full list of manager lines at the
            // end of the test includes this lookup and would come up short without them.
            seen.push_back(l);
            const std::optional<std::string> m = messageAt(l.text, "INFO");
            if (m && l.text.find(" getVimoSegmentNode()  ") != std::string::npos) lookup.push_back(*m);
        }
        // A fatal check, because front(), lookup[1] and back() below need the three lines to
        // exist.
        ASSERT_EQ(lookup.size(), 3u);
        EXPECT_EQ(lookup.front(), "E");
        EXPECT_EQ(lookup[1].rfind("pSegmentNode:" + n + ", pProcData:" + f + ", capMode:", 0), 0u) << lookup[1];
        EXPECT_EQ(lookup.back(), "X");
    }
    EXPECT_EQ(node->getNodeRef(), 2);
    EXPECT_EQ(node->initMode(), 256);
    // Two registrations but one mode line and, below, one init in the journal: the second request
    // joins a node that is already initialised.
    EXPECT_EQ(linesAt(seen, "INFO", "mode: 256"), 1u);
    EXPECT_EQ(node->maxPreResTime(), 5000);
    EXPECT_EQ(journalWith("init mode=256").size(), 1u);
    AlgoInfoData info;
    EXPECT_EQ(tavroSegmentGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 100);
    EXPECT_EQ(info.runTimeMemSize, 500);

    EXPECT_EQ(tavroSegmentUnRegister(&rear.pd()), 0);
    EXPECT_EQ(releases(), 0u);
    logged("");
    // Marks where the last unregistration's lines start. The loop below puts "early " before an
    // unInit() line found ahead of this index, so an uninitialisation at the first unregistration
    // would show up as "early E" and break the comparison.
    const size_t lastStart = seen.size();
    EXPECT_EQ(tavroSegmentUnRegister(&front.pd()), 0);
    EXPECT_EQ(releases(), 1u);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    // Only the last one uninitialises the node, between its own "E" and "X".
    logged("");
    std::vector<std::string> uninit;
    for (size_t i = 0; i < seen.size(); ++i) {
        const std::optional<std::string> m = messageAt(seen[i].text, "INFO");
        if (m && seen[i].text.find(" unInit()  ") != std::string::npos)
            uninit.push_back((i < lastStart ? "early " : "") + *m);
    }
    EXPECT_EQ(uninit, (std::vector<std::string>{"E", "X"}));

    // The request is the same as before, but the node is gone, so the lookup fails. The calls
    // after it expect the same -1 from the process, pre-process and info entries.
    EXPECT_EQ(tavroSegmentUnRegister(&front.pd()), -1);
    EXPECT_TRUE(logged("not found pSegmentNode, capMode:1"));
    EXPECT_TRUE(logged("pSegmentNode is nullptr!"));
    EXPECT_EQ(tavroSegmentProcess(&front.pd()), -1);
    EXPECT_EQ(tavroSegmentPreProcess(&front.pd()), -1);
    EXPECT_EQ(tavroSegmentGetInfoFunc(&info), -1);

    // The manager's lines: lookups, counts after each change, the map's entry and the entries' nodes.
    logged("");
    // Collects the messages that mention pSegmentNode at whatever level they were logged, which
    // mixes the lookups and the error lines in the order they happened.
    std::vector<std::string> manager;
    for (const LogLine& l : seen) {
        const std::optional<std::string> m = messageAt(l.text);
        if (m && m->find("pSegmentNode") != std::string::npos) manager.push_back(*m);
    }
    const std::string none = ptr(nullptr);
    // The node is stored under the mode of its first registration, so the add and remove lines say
    // capMode:0 even though the last request to leave has mode 1. A lookup with mode 1 still finds
    // it. The info call has no request and appears with capMode:-1 and a null pProcData.
    EXPECT_EQ(manager, (std::vector<std::string>{
                           "not found pSegmentNode, capMode:0",
                           "add pSegmentNode:" + n + ", refCount:1",
                           "add pSegmentNode:" + n + ", capMode:0 to mVimoSegmentNodeMap",
                           "pSegmentNode:" + n + ", pProcData:" + f + ", capMode:1",
                           "capMode:1 already registed pSegmentNode:" + n,
                           "add pSegmentNode:" + n + ", refCount:2",
                           "pSegmentNode:" + n + ", pProcData:" + f + ", capMode:1",
                           "pSegmentNode:" + n + ", pProcData:" + none + ", capMode:-1",
                           "pSegmentNode:" + n + ", pProcData->capMode:-1",
                           "pSegmentNode:" + n + ", pProcData:" + r + ", capMode:0",
                           "remove pSegmentNode:" + n + ", refCount:1",
                           "get pSegmentNode:" + n + ", refCount:1",
                           "pSegmentNode:" + n + ", pProcData:" + f + ", capMode:1",
                           "remove pSegmentNode:" + n + ", refCount:0",
                           "get pSegmentNode:" + n + ", refCount:0",
                           "remove pSegmentNode:" + n + ", capMode:0 from mVimoSegmentNodeMap size 1",
                           "not found pSegmentNode, capMode:1",
                           "pSegmentNode is nullptr!",
                           "not found pSegmentNode, capMode:1",
                           "pSegmentNode:" + none + ", identity:7",
                           "pSegmentNode is nullptr!",
                           "not found pSegmentNode, capMode:1",
                           "pSegmentNode:" + none + ", identity:7",
                           "pSegmentNode is nullptr!",
                           "not found pSegmentNode, capMode:-1",
                           "pSegmentNode:" + none + ", pProcData->capMode:-1",
                           "pSegmentNode is nullptr!",
                       }));
}

// A change of capture mode whose release or new init fails ends the process stage with its code.
TEST_F(Segment, AFailedReinitialisationEndsTheProcessStage) {
    // Both cases start from a node initialised for the rear mode and force a change by processing
    // a bokeh request. The first fails while the old handle is released, the second while the new
    // one is created.
    struct Case {
        const char* control;
        int code;  // releaseHandle's status; 1 for an init that leaves no handle
        const char* line;
    };
    const Case cases[] = {
        {R"({"status": {"releaseHandle": -6}})", -6, "tavroSegmentUnInit failed! ret = -6"},
        {R"({"fail_init": -3})", 1, "tavroSegmentInit failed! ret = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        {
            Request rear(DIZ_CAPMODE_REAR_NORMAL), bokeh(DIZ_CAPMODE_REAR_BOKEH);
            ASSERT_EQ(tavroSegmentRegister(&rear.pd()), 0);
            ASSERT_EQ(tavroSegmentRegister(&bokeh.pd()), 0);
            // The control is written after both registrations, so the first init succeeds and the
            // failure can strike no earlier than the re-initialisation.
            hdrtest::hdrRoot().writeControl(kLib, c.control);
            logs.take();
            EXPECT_EQ(tavroSegmentProcess(&bokeh.pd()), c.code);
            const std::vector<LogLine> lines = logs.take();
            EXPECT_EQ(linesAt(lines, "ERROR", c.line), 1u);
            // The same code is logged twice, once by the step that failed and once by the
            // re-initialisation around it, and is then returned by the process stage.
            EXPECT_EQ(linesAt(lines, "ERROR", "tavroSegmentReInit failed! ret = " + std::to_string(c.code)), 1u);
            EXPECT_TRUE(journalWith("run ").empty());
            // The control goes before the unregistrations, so the clean-up is not hit by the same
            // failure. A handle left over from the failed release is then freed on the library's
            // side, because the memory check that follows expects nothing outstanding.
            hdrtest::hdrRoot().removeControl(kLib);
            standin_handles_release(kLib);
            tavroSegmentUnRegister(&rear.pd());
            tavroSegmentUnRegister(&bokeh.pd());
        }
        expectBalanced();
    }
}

// The host's estimate block replaces the defaults at init; without it 100 ms and 500 MB stay.
TEST_F(Segment, EstimatesComeFromTheJsonBlock) {
    // The first value of the block is the time and the second the memory: {250, 640} reads as 250
    // ms and 640 MB.
    struct Case {
        std::vector<int32_t> block;  // empty: no key
        int32_t time, memory;
        size_t lines;  // the estimate line
    };
    for (const Case& c : {Case{{250, 640}, 250, 640, 1}, Case{{}, 100, 500, 0}}) {
        SCOPED_TRACE(c.block.size());
        // Set before the registration, because the block is read during init. It is removed at the
        // end of the round so that the case without a key really has none.
        if (!c.block.empty()) DIZJsonParser::setJsonInts("com.tavro.diz.params.segment", c.block);
        logs.take();
        Request r;
        ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
        // The text searched for is that of the first case in both rounds. The second case has a
        // count of 0, which checks that no such line is logged when the defaults stay.
        EXPECT_EQ(linesAt(logs.take(), "INFO", "estimateTime: 250, runTimeMemSize: 640"), c.lines);
        AlgoInfoData info;
        EXPECT_EQ(tavroSegmentGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, c.time);
        EXPECT_EQ(info.runTimeMemSize, c.memory);
        EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.segment");
    }
}

// Each entry of the node refuses a null request with 22 and one error line, the init state kept.
TEST_F(Segment, NodeEntriesRefuseANullRequest) {
    Request r;
    ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&r.pd());
    ASSERT_NE(node, nullptr);
    // The state is remembered so that it can be compared after each refusal; a refused call must
    // not leave the node looking uninitialised or still initialising.
    const AlgoInitStatus state = node->GetInitState();
    TavroSeg_InitParams init{};
    // Each entry is wrapped in a function without arguments, so calls with different parameter
    // lists run through the same three checks below.
    const std::pair<const char*, std::function<int()>> entries[] = {
        {"init", [&] { return node->init(nullptr); }},
        {"tavroSegPrepareInitParam", [&] { return node->tavroSegPrepareInitParam(nullptr, init); }},
        {"tavroSegmentProcess", [&] { return node->tavroSegmentProcess(nullptr); }},
        {"tavroSegmentPreProcess", [&] { return node->tavroSegmentPreProcess(nullptr); }},
        {"segmentProcess", [&] { return node->segmentProcess(nullptr); }},
        {"segmentProcessPortrait", [&] { return node->segmentProcessPortrait(nullptr, TAVRO_SEG_STAGE_ONE); }},
    };
    for (const auto& [name, call] : entries) {
        SCOPED_TRACE(name);
        // Empties the capture before the call. The count of 1 afterwards then belongs to this
        // entry and not to the one before it.
        logs.take();
        EXPECT_EQ(call(), 22);
        EXPECT_EQ(linesAt(logs.take(), "ERROR", "Input param is null!"), 1u);
        EXPECT_EQ(node->GetInitState(), state);
    }
    EXPECT_TRUE(journalWith("run ").empty());
    EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);

    // A node not yet initialised stays in its constructed state.
    VimoTavroSegment fresh;
    // This node is built directly and not through the manager, so no registration has initialised
    // it. The refusal comes before init touches the state, which therefore still reads
    // ALGO_INIT_NONE.
    EXPECT_EQ(fresh.init(nullptr), 22);
    EXPECT_EQ(fresh.GetInitState(), ALGO_INIT_NONE);
}

// A library that cannot be bound leaves the node kept: init ends with -1, its state done, the estimates read.
TEST_F(Segment, ALoadFailureKeepsTheNodeAndEndsItsInit) {
    // Written before the registration, because the library is bound during the node's init.
    hdrtest::hdrRoot().writeControl(kLib, R"({"status": {"getAlgoAPI": -2}})");
    DIZJsonParser::setJsonInts("com.tavro.diz.params.segment", {80, 300});
    {
        Request r;
        // The registration reports the failure but the node stays in the manager, as the lookup
        // below shows. The request must therefore still be unregistered.
        EXPECT_EQ(tavroSegmentRegister(&r.pd()), -1);
        hdrtest::hdrRoot().removeControl(kLib);
        DIZJsonParser::removeJsonValue("com.tavro.diz.params.segment");
        VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&r.pd());
        ASSERT_NE(node, nullptr);
        // The state has to reach done even though the load failed. The pre-process stage waits
        // while the state says running, so a node stuck in that state would hold it up.
        EXPECT_EQ(node->GetInitState(), ALGO_INIT_DONE);
        EXPECT_EQ(node->initMode(), 0);  // no init record was prepared
        // Matches the line by its beginning alone, so the test does not depend on the code that
        // follows it.
        EXPECT_EQ(countMessages(logs.take(), "ERROR",
                                [](const std::string& m) { return m.rfind("loadAlgoAPI failed! ret = ", 0) == 0; }),
                  1u);
        AlgoInfoData info;
        // The info entry answers although the library could not be bound, with the values from the
        // JSON block, 80 and 300, instead of the defaults.
        EXPECT_EQ(tavroSegmentGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, 80);
        EXPECT_EQ(info.runTimeMemSize, 300);
        tavroSegmentUnRegister(&r.pd());
    }
    expectBalanced();
}

// The run's helpers refuse a missing input, result block, output record or index list with -1.
TEST_F(Segment, RunHelpersRefuseWhatTheyLack) {
    Request r;
    ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&r.pd());
    ASSERT_NE(node, nullptr);
    // These three records stay empty and serve as arguments that are valid but hold nothing, so
    // that the one thing missing in each entry is what causes the refusal.
    TavroSegProcess_GetParams query;
    TavroSegProcess_OutputParams out;
    SegResultInfo seg;
    const int list[3] = {0, 1, 2};
    struct Entry {
        const char* name;
        std::function<int()> call;
        const char* level;
        const char* line;
    };
    // Entries that need a result block lend the request seg and take it back before they return.
    // seg lives on this test's stack, so the request must not keep a pointer to it, and the
    // entries after them rely on pSegResult being null again.
    const Entry entries[] = {
        {"no input record", [&] { return node->tavroSegGetOutputInfo(query, nullptr, 256); }, "INFO",
         "inputImage is nullptr, X"},
        {"no result block", [&] { return setTavrvAridoSegParams(&r.pd(), &out, 1); }, "ERROR", "pSegResult is nullptr!"},
        {"no output record",
         [&] {
             r.pd().pSegResult = &seg;
             const int rc = setTavrvAridoSegParams(&r.pd(), nullptr, 1);
             r.pd().pSegResult = nullptr;
             return rc;
         },
         "ERROR", "segOutputImage is nullptr!"},
        {"two indexes",
         [&] {
             // The result block is present here, so the refusal comes from the length of the index
             // list: three masks are delivered, which takes three indexes, and the call passes 2.
             r.pd().pSegResult = &seg;
             const int rc = tavroSegDeliverParams(&r.pd(), query, list, 2);
             r.pd().pSegResult = nullptr;
             return rc;
         },
         "ERROR", "indexList size: 2 < 3!"},
        {"no result block to deliver into", [&] { return tavroSegDeliverParams(&r.pd(), query, list, 3); }, "ERROR",
         "DIZ_NEW failed!"},
        {"stage 0", [&] { return node->segmentProcessPortrait(&r.pd(), static_cast<TavroSegProcessStage>(0)); },
         "ERROR", "stage: 0, currentMode: -1"},
        {"stage 4", [&] { return node->segmentProcessPortrait(&r.pd(), static_cast<TavroSegProcessStage>(4)); },
         "ERROR", "stage: 4, currentMode: -1"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        logs.take();
        EXPECT_EQ(e.call(), -1);
        EXPECT_EQ(linesAt(logs.take(), e.level, e.line), 1u);
    }
    // None of the refused calls asked the library for its parameters.
    EXPECT_TRUE(journalWith("query ").empty());
    // The one-shot run with no result block to take the masks: it fails after the library ran.
    logs.take();
    // Calling the node directly skips the result block that the process entry provides. The
    // library runs, then the delivery finds nowhere to put the masks and the whole run ends with
    // -1.
    EXPECT_EQ(node->segmentProcess(&r.pd()), -1);
    EXPECT_EQ(linesAt(logs.take(), "ERROR", "tavroSegDeliverParams failed! ret = -1"), 1u);
    EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
}

TEST_F(Segment, BypassSkipsEveryEntryButGetInfo) {
    Request r;
    // With the bypass on, the registration reports success without creating a node, which is why
    // the node count below stays 0. The process and pre-process calls also return 0 without one.
    dizandroid::setProperty("persist.camera.tavro.segment.bypass", "1");
    EXPECT_EQ(tavroSegmentRegister(&r.pd()), 0);
    EXPECT_TRUE(logged("tavroSegmentRegister bypass"));
    EXPECT_EQ(VimoTavroSegmentManager::getInstance()->nodeCount(), 0u);
    EXPECT_EQ(tavroSegmentProcess(&r.pd()), 0);
    EXPECT_EQ(tavroSegmentPreProcess(&r.pd()), 0);
    logged("");
    EXPECT_EQ(linesAt(seen, "INFO", "tavroSegmentProcess bypass"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "tavroSegmentPreProcess bypass"), 1u);
    // The info entry takes no notice of the bypass: there is no node, so it answers -1 where the
    // others return 0.
    EXPECT_EQ(tavroSegmentGetInfoFunc(nullptr), -1);
    g_PropEnableFlag = false;  // the property counts only while the host's switch is on
    // No node is registered, so -1 shows that the call went past the bypass, while 0 would mean
    // that it was skipped. The check with the text "abc" below works the same way and shows that
    // it does not turn the bypass on.
    EXPECT_EQ(tavroSegmentProcess(&r.pd()), -1);
    g_PropEnableFlag = true;
    dizandroid::setProperty("persist.camera.tavro.segment.bypass", "abc");
    EXPECT_EQ(tavroSegmentProcess(&r.pd()), -1);
    EXPECT_TRUE(journal().empty());

    // The node's runs skip as well once the switch is on.
    dizandroid::setProperty("persist.camera.tavro.segment.bypass", "0");
    ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&r.pd());
    ASSERT_NE(node, nullptr);
    dizandroid::setProperty("persist.camera.tavro.segment.bypass", "1");
    logs.take();
    EXPECT_EQ(node->segmentProcess(&r.pd()), 0);
    EXPECT_EQ(node->segmentProcessPortrait(&r.pd(), TAVRO_SEG_STAGE_ONE), 0);
    EXPECT_EQ(bodiesAt(logs.take(), "INFO"),
              (std::vector<std::string>{"segmentProcess bypass", "segmentProcessPortrait bypass"}));
    EXPECT_TRUE(journalWith("run ").empty());
    // Turned off again so that the unregistration reaches the node; the fixture expects none left
    // when the test ends.
    dizandroid::setProperty("persist.camera.tavro.segment.bypass", "0");
    EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
}

// Runs the process entry once per case and follows the result from the chosen frame to the library
// mode, the log lines, the delivered masks and the stage blocks. Each case has its own request and
// registration.
TEST_F(Segment, ProcessTypesChooseTheRunTheSlotAndWhereMasksGo) {
    struct Case {
        int type;
        const char* baseIndex;  // "copied_base_frame_index"
        int mode;
        int slot;               // frame the library reads (luma0 = 4 << slot)
        bool masks;             // portrait, hair and pet delivered
        uint8_t portraitInside; // inside value of the portrait mask (255 - 16 i for output i)
        int stageBlock;         // 0: none
        int stageImages;
        const char* dispatch;
        const char* master;     // the master-frame line; null: none, "": not checked
        int outputs;            // images the library announces for the mode
    };
    // Type 73 shows how outputs are shared out: the library announces four, all four are copied
    // into stage block 1, and the portrait mask comes from output 1, so its inside value is 255 -
    // 16 = 239. In a one-shot run the portrait is output 0 and has 255. Negative base indexes give
    // slot 0. Type 75 reads slot 0 although the base index says 2.
    const Case cases[] = {
        {0, "1", 256, 1, true, 255, 0, 0, "default", "bokehMasterFrame: 1", 3},
        {42, "-3", 256, 0, true, 255, 0, 0, "default", "bokehMasterFrame: 0", 3},
        {42, "-1", 256, 0, true, 255, 0, 0, "default", "bokehMasterFrame: 0", 3},
        {73, "2", 129, 2, true, 239, 1, 4, "PROCESS_TAVRO_SEG_STAGE_ONE", "bokehMasterFrame: 2", 4},
        {74, "1", 130, 1, false, 0, 2, 1, "PROCESS_TAVRO_SEG_STAGE_TWO", "bokehMasterFrame: 1", 1},
        {75, "2", 131, 0, false, 0, 3, 1, "PROCESS_TAVRO_SEG_STAGE_THREE", nullptr, 1},
        {0, "24", 256, 0, true, 255, 0, 0, "default", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " base " + c.baseIndex);
        // Cleared per case, because the check below expects exactly one run line.
        standin_journal_clear(kLib);
        {
            Request r;
            r.processType(c.type);
            r.param("copied_base_frame_index", c.baseIndex);
            ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
            logs.take();
            ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
            const std::vector<LogLine> lines = logs.take();
            // The name of the chosen branch is logged once; for types 0 and 42 that is "default".
            EXPECT_EQ(linesAt(lines, "INFO", c.dispatch), 1u);
            // The master text has three meanings: null expects no such line, an empty text skips
            // the check, and a real text must be the one master line. The last case uses the empty
            // text because its refusal has an error line of its own, checked below.
            if (c.master == nullptr) EXPECT_TRUE(bodiesAt(lines, "INFO", "bokehMasterFrame").empty());
            else if (*c.master != '\0') EXPECT_EQ(bodiesAt(lines, "INFO", "bokehMasterFrame"), std::vector<std::string>{c.master});
            // A slot past the request's frames is refused for slot 0, and said so.
            EXPECT_EQ(linesAt(lines, "ERROR", "copied_base_frame_index 24 past the 24 slots, slot 0 used"),
                      std::string(c.baseIndex) == "24" ? 1u : 0u);
            // Counts info lines by their beginning and end, leaving out the middle, where
            // addresses and times differ from run to run.
            auto framed = [&](const std::string& head, const std::string& tail) {
                return countMessages(lines, "INFO", [&](const std::string& m) { return framedBy(m, head, tail); });
            };
            // The query's answer, then one line per output buffer of half the master's size.
            EXPECT_EQ(framed("getParamType: 0, pOutImage: ",
                             ", mode: " + std::to_string(c.mode) + ", outImageNum: " + std::to_string(c.outputs)),
                      1u);
            // One line per announced output, 16 x 12 each, half the frame in both directions.
            EXPECT_EQ(framed("imagewidth: 16, imageheight: 12, data: ", ", format: 0"), size_t(c.outputs));
            EXPECT_EQ(framed("tavroSegGetOutputInfo timecost: ", "ms"), 1u);
            // Staged runs do not pass through the one-shot method, so its timing line must be
            // missing there.
            EXPECT_EQ(framed("segmentProcess timecost: ", "ms"), c.stageBlock == 0 ? 1u : 0u);
            EXPECT_EQ(framed("tavroSegmentProcess timecost: ", "ms"), 1u);
            // The stage ends with its time and "X".
            const std::vector<std::string> infos = bodiesAt(lines, "INFO");
            const auto cost = std::find_if(infos.begin(), infos.end(), [](const std::string& m) {
                return m.rfind("tavroSegmentProcess timecost: ", 0) == 0;
            });
            ASSERT_NE(cost, infos.end());
            // Guards cost[1] below: the timing line must not be the last one.
            ASSERT_NE(cost + 1, infos.end());
            EXPECT_EQ(cost[1], "X");
            // Each stage copy: its index among the eight outputs, its size and the master's crop.
            for (int i = 0; i < c.stageImages; ++i)
                EXPECT_EQ(framed("pOutImage[" + std::to_string(i) + "/8]: format 0 stride 16 scanline 12 width 16 height 12 pData ",
                                 " doCrop: 1 [4, 3, 28, 21]"),
                          1u)
                    << i;
            // Together with the loop above this rules out further copies: the stage logs as many
            // pOutImage lines as the case expects, and none in a one-shot run.
            EXPECT_EQ(bodiesAt(lines, "INFO", "pOutImage[").size(), size_t(c.stageImages));
            const std::vector<std::string> runs = journalWith("run ");
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_NE(runs[0].find("run mode=" + std::to_string(c.mode) + " pre=0"), std::string::npos) << runs[0];
            // The first luma byte the library saw tells which slot it was given: 4 for slot 0, 8
            // for slot 1 and 16 for slot 2.
            EXPECT_NE(runs[0].find("luma0=" + std::to_string(r.capture.luma(c.slot)[0])), std::string::npos) << runs[0];
            // A staged run names its output record as it names the run.
            const std::string named = runs[0].substr(runs[0].find(" name=") + 6, runs[0].find(" luma0=") - runs[0].find(" name=") - 6);
            // The name is cut from the run line between " name=" and " luma0=", then compared with
            // the output record's line. One-shot runs write no such line, so an empty list is
            // expected for them.
            EXPECT_EQ(journalWith("output name="),
                      c.stageBlock != 0 ? std::vector<std::string>{"output name=" + named} : std::vector<std::string>{});
            const SegResultInfo* seg = r.pd().pSegResult;
            ASSERT_NE(seg, nullptr);
            if (c.masks) {
                // A stride equal to the width and a scanline equal to the height mean that the
                // masks are stored without padding.
                for (const SegMask* m : {&seg->portraitSeg, &seg->hairSeg, &seg->petSeg}) {
                    ASSERT_NE(m->data, nullptr);
                    EXPECT_EQ(m->width, kW / 2u);
                    EXPECT_EQ(m->stride, kW / 2u);
                    EXPECT_EQ(m->scanline, kH / 2u);
                }
                // The point (8, 6) lies in the middle of the 16 x 12 mask, inside the shape, and
                // (0, 0) lies outside it. The hair mask is the next output after the portrait, so
                // its inside value is 16 lower: 239 after 255, or 223 after 239.
                EXPECT_EQ(maskAt(seg->portraitSeg, kW / 4, kH / 4), c.portraitInside);
                EXPECT_EQ(maskAt(seg->portraitSeg, 0, 0), 0);
                EXPECT_EQ(maskAt(seg->hairSeg, kW / 4, kH / 4), c.portraitInside - 16);
                // Each mask moved in is named with its new address.
                EXPECT_EQ(bodiesAt(lines, "INFO", "portraitSeg: "), std::vector<std::string>{"portraitSeg: " + ptr(seg->portraitSeg.data)});
                EXPECT_EQ(bodiesAt(lines, "INFO", "hairSeg: "), std::vector<std::string>{"hairSeg: " + ptr(seg->hairSeg.data)});
                EXPECT_EQ(bodiesAt(lines, "INFO", "petSeg: "), std::vector<std::string>{"petSeg: " + ptr(seg->petSeg.data)});
            } else {
                EXPECT_EQ(seg->portraitSeg.data, nullptr);
                EXPECT_TRUE(bodiesAt(lines, "INFO", "portraitSeg: ").empty());
            }
            // Goes through all three stage blocks, so it also checks that a run leaves the blocks
            // of the other stages empty. Stage b is stored at index b - 1.
            for (int b = 1; b <= 3; ++b) {
                const bokehSegInfo& block = seg->bokehSeg[b - 1];
                const int expected = b == c.stageBlock ? c.stageImages : 0;
                EXPECT_EQ(block.count, expected) << "block " << b;
                ASSERT_EQ(block.entries.size(), static_cast<size_t>(expected));
                if (expected == 0) continue;
                EXPECT_EQ(block.doCrop, 1);
                // The crop is kept as left, top, right and bottom: 32 / 8 = 4 on the left and 24 -
                // 3 = 21 at the bottom.
                EXPECT_EQ(block.crop[0], kW / 8);
                EXPECT_EQ(block.crop[3], kH - kH / 8);
                EXPECT_EQ(block.entries[0].width, kW / 2u);
                EXPECT_EQ(block.entries[0].height, kH / 2u);
                EXPECT_EQ(block.entries[0].stride, kW / 2u);
                // Reads the middle of the first copy: row 6 of 16 bytes plus 8 is byte 104. The
                // value 255 marks it as output 0.
                EXPECT_EQ(static_cast<const uint8_t*>(block.entries[0].block0)[(kH / 4) * (kW / 2) + kW / 4], 255);
            }
            EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
        }
        expectBalanced();
    }
}

// A second one-shot run swaps the masks of the first, and the memory check at the end would show
// it if the old ones were not freed. Stage images behave differently: two runs of stage 2 leave
// two entries in its block.
TEST_F(Segment, RepeatedRunsReplaceMasksAndAppendStageImages) {
    {
        Request r;
        ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
        ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
        ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
        EXPECT_NE(r.pd().pSegResult->portraitSeg.data, nullptr);
        r.processType(74);
        ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
        ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
        EXPECT_EQ(r.pd().pSegResult->bokehSeg[1].count, 2);
        EXPECT_EQ(r.pd().pSegResult->bokehSeg[1].entries.size(), 2u);
        EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
    }
    expectBalanced();
}

// Each case breaks one step of the library and checks the return codes, the log, whether masks
// arrive and that no memory stays behind. Too few outputs (2 where three masks are needed) end
// with 0 but without masks. A count of 50 is logged as an error, and the masks still arrive.
TEST_F(Segment, LibraryFailuresEndTheRunWithoutLeaks) {
    struct Case {
        const char* control;
        int registerResult;
        int processResult;
        bool masks;
        const char* log;
        const char* run;  // the run's own error line, when it has one
        int unregisterResult = 0;
    };
    const Case cases[] = {
        {R"({"fail_process": -5})", 0, -1, false, "processImage failed! ret = -5", nullptr},
        {R"({"status": {"getParameters": -4}})", 0, -1, false, "getParameters failed! ret = -4",
         "tavroSegGetOutputInfo failed! ret = -1"},
        {R"({"out_count": 2})", 0, 0, false, "getParamType: 0", nullptr},
        {R"({"out_count": 50})", 0, 0, true, "outImageNum 50 outside the 8 output images", nullptr},
        {R"({"fail_init": -3})", -1, -1, false, "initAlgo failed! ret = ", nullptr},
        {R"({"status": {"releaseHandle": -6}})", 0, 0, true, "uninitAlgo failed! ret = -6", nullptr, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // In place before the registration and removed after the request is gone, so one control
        // covers init, run and release.
        hdrtest::hdrRoot().writeControl(kLib, c.control);
        {
            Request r;
            EXPECT_EQ(tavroSegmentRegister(&r.pd()), c.registerResult);
            // A failed init unloads the library again; the node stays.
            EXPECT_EQ(LibraryOf::open(VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&r.pd())),
                      c.registerResult == 0);
            // After a failed init the node is still found but holds no library, so the process
            // stage answers -1 as well.
            EXPECT_EQ(tavroSegmentProcess(&r.pd()), c.processResult);
            // The result block exists even when the run failed, so the masks inside it tell a
            // failed delivery from a good one, not the block itself.
            ASSERT_NE(r.pd().pSegResult, nullptr);
            EXPECT_EQ(r.pd().pSegResult->portraitSeg.data != nullptr, c.masks);
            EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), c.unregisterResult);
            EXPECT_TRUE(logged(c.log));
            // Searches seen, which the logged() call above has just filled; the order of the two
            // lines matters.
            if (c.run != nullptr) EXPECT_EQ(linesAt(seen, "ERROR", c.run), 1u);
            // A release that failed leaves its handle open in the library. It is freed here so
            // that the handle count after the loop can be 0.
            if (c.unregisterResult != 0) standin_handles_release(kLib);
        }
        hdrtest::hdrRoot().removeControl(kLib);
        expectBalanced();
    }
    EXPECT_EQ(standin_handle_count(kLib), 0);

    // An output buffer that cannot be allocated (the run's first block), and a slot without a buffer.
    {
        Request r;
        ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
        standin_journal_clear(kLib);
        logs.take();
        // Armed right before the run, so that the first native block requested inside it is the
        // one that fails, and disarmed right after it so that later allocations are not counted.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(tavroSegmentProcess(&r.pd()), -1);
        DIZMemTrace::clearFaults();
        std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "DIZ_MEM_MALLOC failed!"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "tavroSegGetOutputInfo failed! ret = -1"), 1u);
        // The pointer is kept and put back after the call, because the buffer belongs to the
        // request.
        void* buffer = r.pd().dizInputBuff[0].imageBuffer;
        r.pd().dizInputBuff[0].imageBuffer = nullptr;
        EXPECT_EQ(tavroSegmentProcess(&r.pd()), -1);
        r.pd().dizInputBuff[0].imageBuffer = buffer;
        EXPECT_EQ(linesAt(logs.take(), "ERROR", "segmentProcess: no buffer to lock in slot 0"), 1u);
        // Both failures happen before the library is called; the journal was cleared after the
        // registration, so a run line could come from these two calls alone.
        EXPECT_TRUE(journalWith("run ").empty());
        EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
    }
    expectBalanced();

    // A stage whose copy cannot be allocated (the second block of the run, after its one output).
    {
        Request r;
        r.processType(74);
        ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
        logs.take();
        // Stage 2 has one output, so the first block is that output's buffer and the second is the
        // copy for the stage block. If more blocks were allocated before the copy, this number
        // would have to change.
        DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
        EXPECT_EQ(tavroSegmentProcess(&r.pd()), -1);
        DIZMemTrace::clearFaults();
        const std::vector<LogLine> lines = logs.take();
        EXPECT_EQ(linesAt(lines, "ERROR", "DIZ_MEM_MALLOC failed!"), 1u);
        EXPECT_EQ(linesAt(lines, "ERROR", "setTavrvAridoSegParams failed! ret = -1"), 1u);
        // The entry is not counted when its copy fails, so a reader of the block does not meet an
        // entry without data.
        EXPECT_EQ(r.pd().pSegResult->bokehSeg[1].count, 0);
        EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
    }
    expectBalanced();
}

// The release frees the first planes of the outputs the library announced, no more and no
// further than the list holds; a plane past the announced ones is not ours and stays.
TEST_F(Segment, ReleaseFreesTheAnnouncedOutputsOnly) {
    // The list holds four images in each case and the announced number is 2, 4 or 6. With 6 the
    // loop in the release must stop at 4, the end of the list.
    struct Case {
        int announced;
        std::vector<bool> freed;  // per image of a list of four
    } cases[] = {{2, {true, true, false, false}}, {4, {true, true, true, true}}, {6, {true, true, true, true}}};
    uint8_t foreign[4][8] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        std::array<Image, 4> images{};
        for (int i = 0; i < 4; ++i) {
            // Images within the announced number get a tracked block; the others point into the
            // array on the stack. Freeing one of those would be an error, so their pointers have
            // to come back unchanged.
            const bool ours = i < std::min(c.announced, 4);
            images[i].planes[0].data = ours ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(16, "test", __LINE__))
                                            : foreign[i];
        }
        // This list record says how many images exist, four, while outImageNum further down says
        // how many the library announced. The release has to respect the smaller of the two.
        InputImage list{images.data(), 4, 0};
        TavroSegProcess_GetParams query;
        query.pOutImage = &list;
        query.outImageNum = c.announced;
        tavroSegReleaseGetParams(query);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(images[i].planes[0].data == nullptr, c.freed[i]) << i;
        // A null pointer alone does not prove that the block was freed; the memory totals do.
        expectBalanced();
    }
}

// Two requests with different init modes share one node, so a process call whose mode differs from
// the node's makes it release the library and initialise again. Registering the bokeh request does
// not do this; its first process call does.
TEST_F(Segment, ACaptureModeChangeReinitialisesTheSharedNode) {
    Request rear(DIZ_CAPMODE_REAR_NORMAL), bokeh(DIZ_CAPMODE_REAR_BOKEH);
    ASSERT_EQ(tavroSegmentRegister(&rear.pd()), 0);
    ASSERT_EQ(tavroSegmentRegister(&bokeh.pd()), 0);
    ASSERT_EQ(tavroSegmentProcess(&bokeh.pd()), 0);
    // The second call in the same mode must not start another init, which the "no need to reinit"
    // line and the journal confirm.
    ASSERT_EQ(tavroSegmentProcess(&bokeh.pd()), 0);
    ASSERT_EQ(tavroSegmentProcess(&rear.pd()), 0);
    // Keeps just the inits and releases, in order. It is collected before the unregistrations, so
    // the last release is not part of the expected list.
    std::vector<std::string> lifecycle;
    for (const std::string& l : journal())
        if (l.rfind("init", 0) == 0 || l == "release") lifecycle.push_back(l);
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"init mode=256", "release", "init mode=128", "release",
                                                   "init mode=256"}));
    // Each init hands the library the log status 31.
    EXPECT_EQ(journalWith("setLogStatus("), std::vector<std::string>(3, "setLogStatus(31)"));
    EXPECT_TRUE(logged("Same initialization mode 128, no need to reinit!"));
    // Each change logs the old and the new mode, then its time.
    EXPECT_EQ(linesAt(seen, "INFO", "E, initmode: 256, current mode: 128"), 1u);
    EXPECT_EQ(linesAt(seen, "INFO", "E, initmode: 128, current mode: 256"), 1u);
    EXPECT_EQ(countMessages(seen, "INFO",
                            [](const std::string& m) { return framedBy(m, "tavroSegmentReInit timecost: ", "ms"); }),
              2u);
    EXPECT_EQ(tavroSegmentUnRegister(&rear.pd()), 0);
    EXPECT_EQ(tavroSegmentUnRegister(&bokeh.pd()), 0);
}

// Builds raw metadata blocks byte by byte, runs the one-shot process and reads the record that the
// library received. The offsets below are the layout the reader expects, so a change to one side
// has to be made on both.
TEST_F(Segment, InputRecordsCarryFocusZoomFacesAndObjects) {
    struct Case {
        const char* name;
        int capMode;
        bool binning;
        bool sameCamera;
        uint32_t objectCount;
    };
    // The three cases vary two independent choices: which focus entry is read, and whether the
    // object rectangles are halved. The last one also announces 12 objects where ten fit.
    const Case cases[] = {{"master entry, no binning", 0, false, true, 3},
                          {"second entry, binned", 0, true, false, 3},
                          {"binning ignored in rear bokeh", 2, true, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_journal_clear(kLib);
        Request r(c.capMode);
        r.param("zoom_ratio", "2.9");
        if (c.binning) r.param(DIZCropUtils::kQuadToBinningKey, "1");
        std::vector<uint8_t> bokeh(111192);
        // The words at 20 and 24 decide which entry supplies the focus distance. When both are 5
        // it is the first, at 196; when they are 5 and 6 it is the one 13896 bytes further on. The
        // fraction is dropped: 42.9 gives 42 and 77.5 gives 77.
        put<uint32_t>(bokeh, 20, 5);
        put<uint32_t>(bokeh, 24, c.sameCamera ? 5 : 6);
        put<float>(bokeh, 196, 42.9f);
        put<float>(bokeh, 13896 + 196, 77.5f);
        std::vector<uint8_t> faces(12072);
        put<uint32_t>(faces, 8, 12);  // 12 announced, 10 taken
        for (uint32_t i = 0; i < 10; ++i) {
            // Rectangles are 24 bytes apart and hold left, top, width and height first. Face 3 is
            // written as 12, 6, 20, 10 and arrives halved as 6, 3, 10, 5.
            const size_t rect = 11468 + 24 * i;
            put<uint32_t>(faces, rect, 4 * i);
            put<uint32_t>(faces, rect + 4, 2 * i);
            put<uint32_t>(faces, rect + 8, i == 9 ? 40 : 20);  // face 9 reaches past the frame: clipped at W
            put<uint32_t>(faces, rect + 12, 10);
            put<float>(faces, 11912 + 4 * i, 1.5f * i);   // yaw
            put<float>(faces, 11952 + 4 * i, -2.0f * i);  // roll
            put<float>(faces, 11992 + 4 * i, 0.25f * i);  // pitch
        }
        // The detector's frame is twice the image in both directions, 64 x 48 against 32 x 24, so
        // the faces are scaled by 0.5. This is separate from the binning that halves the objects.
        put<int32_t>(faces, 11740, kW * 2);
        put<int32_t>(faces, 11744, kH * 2);
        put<int32_t>(faces, 11908, 90);
        std::vector<uint8_t> objects(12128);
        put<uint32_t>(objects, 0, 77);
        put<uint32_t>(objects, 4, 0xabcd);
        // The count is a single byte, and it is stored as announced: 12 in the last case, of which
        // ten are used.
        objects[8] = static_cast<uint8_t>(c.objectCount);
        objects[32] = 2;
        for (uint32_t i = 0; i < 10; ++i) {
            const size_t e = 84 + 1204 * i;
            // Entry 1 has type 4 and is read as a face. Its id, confidence and rectangle stand at
            // 24, 28 and 32 inside the entry, where other objects have them at 4, 8 and 12.
            const bool face = i == 1;
            put<uint32_t>(objects, 44 + 4 * i, face ? 4 : 7);
            // Written for the face too, although a face must arrive with a score of 0; this shows
            // that the field is not read for that type.
            put<uint32_t>(objects, e, 33);                      // evaluation score (objects)
            put<uint32_t>(objects, face ? e + 24 : e + 4, 100 + i);  // id
            put<uint32_t>(objects, face ? e + 28 : e + 8, 60 + i);   // confidence
            const size_t rect = face ? e + 32 : e + 12;
            // Odd values make the rounding of the halving visible: 101, 50, 7, 9 becomes 50, 25,
            // 3, 4, with the halves cut off.
            put<uint32_t>(objects, rect, 101);
            put<uint32_t>(objects, rect + 4, 50);
            put<uint32_t>(objects, rect + 8, 7);
            put<uint32_t>(objects, rect + 12, 9);
        }
        slotMeta(r.pd(), 0, {{"com.tavro.InputMetadataBokehDIZ", bokeh},
                             {"com.tavro.PlatformFaceROIInfoDIZ", faces},
                             {"com.tavro.diz.capture.HalInputMultiObjects", objects}});
        // The first case also writes the parameter text: one line per face and two per object.
        const bool dumped = &c == &cases[0];
        const std::string dir = hdrtest::hdrRoot().root() + "/data/vendor/camera_dump/segmentdump/";
        if (dumped) {
            // The folder has to exist before the run, and the title sets the beginning of the file
            // name read below.
            StandinRoot::mkdirs(dir);
            dizandroid::setProperty("persist.camera.tavro.segment.dump", "1");
            r.param("picture_title", "IMG_3");
        }
        ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
        ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
        if (dumped) {
            // Dumping is turned off as soon as the run is over, so that the other two cases write
            // no files.
            dizandroid::clearProperties();
            const std::vector<std::string> lines = fileLines(dir + "IMG_3_idx_w0_t0_params.txt");
            ASSERT_EQ(lines.size(), 26u);
            EXPECT_EQ(lines[5], "               face: face_num = 10 lens_shift_mm:0.000000");
            EXPECT_EQ(lines[9], "               face[3]  coordinate(6,3,10,5),angles(90)");
            EXPECT_EQ(lines[15], "               face[9]  coordinate(18,9,14,5),angles(90)");
            EXPECT_EQ(lines[16], "--objectInfo:  requestId=77, count=3");
            EXPECT_EQ(lines[17], "           objectInfo[0]:focusIndexArray=2");
            EXPECT_EQ(lines[20], "                          id=101, type=4, confidence=61, evaluationScore=0, rect: (101, 50, 7, 9)");
        }
        const RearPortraitParams p = portraitRecord();
        EXPECT_EQ(p.focus_dist, c.sameCamera ? 42 : 77);
        // The request sets no blur_show, so this is the value used without one.
        EXPECT_FLOAT_EQ(p.fNumber, 16.0f);
        // The ratio 2.9 is cut to a whole number, not rounded.
        EXPECT_EQ(p.zoomRatio, 2);
        ASSERT_EQ(p.faces.faceNum, 10);
        EXPECT_EQ(p.faces.left[3], 6);  // 12 x 0.5
        EXPECT_EQ(p.faces.top[3], 3);
        EXPECT_EQ(p.faces.width[3], 10);
        EXPECT_EQ(p.faces.height[3], 5);
        EXPECT_EQ(p.faces.left[9], 18);
        // Face 9 starts at 18 and would be 40 x 0.5 = 20 wide, ending at 38. It is clipped at the
        // frame's edge, 32, which leaves 14.
        EXPECT_EQ(p.faces.width[9], kW - 18);
        EXPECT_EQ(p.faces.orientation[9], 90);
        EXPECT_FLOAT_EQ(p.faces.yaw[4], 6.0f);
        EXPECT_FLOAT_EQ(p.faces.roll[4], -8.0f);
        EXPECT_FLOAT_EQ(p.faces.pitch[4], 1.0f);
        EXPECT_EQ(p.objects.requestId, 77u);
        EXPECT_EQ(p.objects.word4, 0xabcdu);
        EXPECT_EQ(p.objects.focusIndexArray[0], 2);
        // A fatal check, since the count bounds the loop further down over an array of ten.
        ASSERT_EQ(p.objects.count, std::min<uint32_t>(c.objectCount, 10));
        // Binning halves the objects except in capture mode 2, where the key is set but has no
        // effect.
        const bool halved = c.binning && c.capMode != 2;
        const TavroObject& object = p.objects.objects[0];
        const TavroObject& face = p.objects.objects[1];
        EXPECT_EQ(object.id, 100u);
        EXPECT_EQ(object.evaluationScore, 33u);
        EXPECT_EQ(face.id, 101u);
        EXPECT_EQ(face.type, 4u);
        EXPECT_EQ(face.evaluationScore, 0u);
        const uint32_t expected[4] = {halved ? 50u : 101u, halved ? 25u : 50u, halved ? 3u : 7u, halved ? 4u : 9u};
        // The face and the other object are read from different places in their entries, yet must
        // end with the same rectangle.
        for (const TavroObject* o : {&object, &face}) {
            EXPECT_EQ(o->left, expected[0]);
            EXPECT_EQ(o->top, expected[1]);
            EXPECT_EQ(o->width, expected[2]);
            EXPECT_EQ(o->height, expected[3]);
        }
        // Entries past the count stay as the zeroed record left them.
        for (size_t j = p.objects.count; j < 10; ++j) {
            const TavroObject& o = p.objects.objects[j];
            EXPECT_EQ((std::vector<uint32_t>{o.id, o.type, o.confidence, o.evaluationScore, o.left, o.top, o.width, o.height}),
                      std::vector<uint32_t>(8, 0u))
                << j;
        }
        // The fetch line carries the block's data pointer and its 12128 bytes.
        bool fetchLine = false;
        const std::vector<LogLine> now = logs.take();
        for (const LogLine& l : now) {
            const std::string& t = l.text;
            const std::string tail = " 12128 ";
            // The line ends with the size and a blank, so the end is compared instead of searching
            // for the number, which could also appear inside the address. The length test comes
            // first because it keeps the subtraction from wrapping round.
            fetchLine |= t.find("com.tavro.diz.capture.HalInputMultiObjects 0x") != std::string::npos &&
                         t.size() > tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
            seen.push_back(l);
        }
        EXPECT_TRUE(fetchLine);
        EXPECT_EQ(linesAt(now, "", "com.tavro.diz.capture.HalInputMultiObjects count " + std::to_string(c.objectCount) + " "),
                  1u);
        // The master's buffer as the host describes it, then the faces scaled from the detector's
        // 64 x 48 to the frame's 32 x 24.
        DizBufferDesc d;
        // The expected text is built from the same query that the code under test makes, because
        // usage, stride and size depend on the buffer and cannot be written down here.
        ASSERT_EQ(camDizBufferDesc(r.pd().dizInputBuff[0].imageBuffer, &d, params_list_t(1)), 0);
        char desc[256];
        std::snprintf(desc, sizeof(desc),
                      "hardwareBuffer desc: usage %llu, format %u, width %u, height %u, rowStride %u, sizeNoPadding %u, "
                      "allocSize %u",
                      static_cast<unsigned long long>(d.usage), d.format, d.width, d.height, d.rowStride, d.sizeNoPadding,
                      d.allocSize);
        EXPECT_EQ(d.width, uint32_t(kW));
        EXPECT_EQ(linesAt(now, "INFO", desc), 1u) << desc;
        EXPECT_EQ(linesAt(now, "INFO",
                          "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:111192, "
                          "sizeof(InputMetadataBokehDIZ) / sizeof(int8): 111192 "),
                  1u);
        EXPECT_EQ(linesAt(now, "INFO", "use tag com.tavro.PlatformFaceROIInfoDIZ"), 1u);
        EXPECT_EQ(linesAt(now, "INFO", "preview faceNum: 12, orientation: 90"), 1u);
        EXPECT_EQ(linesAt(now, "INFO",
                          "fdDimensionW: 64, fdDimensionH: 48, imageWidth: 32, imageHeight: 24, scaleW: 0.500000, "
                          "scaleH: 0.500000"),
                  1u);
        // Twelve faces are announced and ten are logged, the number that the record can hold.
        EXPECT_EQ(bodiesAt(now, "INFO", "PreviewFaceInfo: ").size(), 10u);
        EXPECT_EQ(linesAt(now, "INFO",
                          "PreviewFaceInfo: index: 3, faceNum: 10, faceRect(left, top, width, height)[6, 3, 10, 5], "
                          "yaw: 4.500000, roll: -6.000000, pitch: 0.750000"),
                  1u);
        EXPECT_EQ(linesAt(now, "INFO",
                          "PreviewFaceInfo: index: 9, faceNum: 10, faceRect(left, top, width, height)[18, 9, 14, 5], "
                          "yaw: 13.500000, roll: -18.000000, pitch: 2.250000"),
                  1u);
        // Objects as read, each again after halving, then the tally of faces and other objects.
        const size_t taken = std::min<uint32_t>(c.objectCount, 10);
        EXPECT_EQ(linesAt(now, "INFO", "id: 100, type: 7, confidence: 60, object roi(ltwh): 101, 50, 7, 9"), 1u);
        EXPECT_EQ(linesAt(now, "INFO", "id: 101, type: 4, confidence: 61, face roi(ltwh): 101, 50, 7, 9"), 1u);
        EXPECT_EQ(bodiesAt(now, "INFO", "id: ").size(), taken);
        EXPECT_EQ(linesAt(now, "INFO", "After scale, id: 100, type: 7, confidence: 60, roi(ltwh): 50, 25, 3, 4"),
                  halved ? 1u : 0u);
        EXPECT_EQ(linesAt(now, "INFO", "After scale, id: 101, type: 4, confidence: 61, roi(ltwh): 50, 25, 3, 4"),
                  halved ? 1u : 0u);
        // No halved rectangle is logged when binning is off or ignored, so the number is either
        // that of the taken objects or zero.
        EXPECT_EQ(bodiesAt(now, "INFO", "After scale, ").size(), halved ? taken : 0u);
        EXPECT_EQ(bodiesAt(now, "INFO", "faceCount: "),
                  std::vector<std::string>{"faceCount: 1, objectCount: " + std::to_string(taken - 1)});
        EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
    }
}

// The input helpers refuse a null request or a slot without metadata, and leave a list without
// its tag untouched; a wrongly sized bokeh block gives no focus distance; absent zoom reads as 1.
TEST_F(Segment, InputHelpersRefuseOrLeaveWhatTheyLack) {
    Request r;
    r.param("blur_show", "2.8");
    // Four bytes longer than the accepted 111192. A good focus value is placed at its usual
    // offset, so a reader that skipped the size check would return 42 instead of 0.
    std::vector<uint8_t> bokeh(111196);
    put<float>(bokeh, 196, 42.9f);
    slotMeta(r.pd(), 0, {{"com.tavro.InputMetadataBokehDIZ", bokeh}});
    // This node is neither registered nor initialised; the helpers called here need the request's
    // data and not the library.
    VimoTavroSegment node;
    RearPortraitParams params;
    _FaceInfoParam faces;
    // The counts are set to 3 before the calls, a value that no helper here would write, so
    // finding 3 afterwards proves that the lists were left alone.
    faces.faceNum = 3;
    TavroMultiObjects objects;
    objects.count = 3;
    struct Entry {
        const char* name;
        std::function<int()> call;
        int result;
        const char* line;
    };
    // Has to stay alive as long as the table below, which keeps a pointer to its characters.
    const std::string noMeta = "metaAddr: " + ptr(nullptr) + "  meta is NULL, return";
    const Entry entries[] = {
        {"focus, no request", [&] { return node.tavroSegGetFocusDistance(nullptr); }, 0, "param is null!"},
        {"record, no request", [&] { return node.tavroSegPrepareInputParam(nullptr, params, 0); }, -1, "param is null!"},
        {"faces, no request", [&] { return node.tavroSegGetPreviewFaceInfo(nullptr, faces, 0); }, 22,
         "Input param is null!"},
        {"faces, no tag", [&] { return node.tavroSegGetPreviewFaceInfo(&r.pd(), faces, 0); }, 0,
         "com.tavro.PlatformFaceROIInfoDIZ is NULL!"},
        {"objects, no metadata", [&] { return segmentSetMultiObjects(&r.pd(), objects, 5); }, -1, noMeta.c_str()},
        {"objects, no tag", [&] { return segmentSetMultiObjects(&r.pd(), objects, 0); }, 0, nullptr},
        {"focus, 111196 bytes", [&] { return node.tavroSegGetFocusDistance(&r.pd()); }, 0,
         "get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:111196 fail"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        logs.take();
        EXPECT_EQ(e.call(), e.result);
        // The case without a tag names no line, because a missing object tag is accepted quietly;
        // there the result alone is checked.
        if (e.line != nullptr) EXPECT_EQ(linesAt(logs.take(), "ERROR", e.line), 1u);
    }
    EXPECT_EQ(faces.faceNum, 3);
    EXPECT_EQ(objects.count, 3);
    // Preparing the record succeeds although the focus block was refused: the distance becomes 0
    // and the other fields are filled as usual.
    ASSERT_EQ(node.tavroSegPrepareInputParam(&r.pd(), params, 0), 0);
    EXPECT_EQ(params.focus_dist, 0);
    EXPECT_FLOAT_EQ(params.fNumber, 2.8f);
    EXPECT_EQ(params.zoomRatio, 1);
}

// Faces scale only when the detector's frame is at least 1 x 1; otherwise they are empty at 0,0.
TEST_F(Segment, FacesScaleOnlyFromADetectorFrameOfOneOrMore) {
    // A detector frame of 1 x 1 with a face of 1 x 1 scales to the whole image, 32 x 24. When
    // either side is 0, the whole rectangle becomes zero, including the direction whose size was
    // given.
    struct Case {
        int32_t fdW, fdH;
        uint32_t rect[4];
        int32_t left, top, width, height;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 1, 1}, 0, 0, kW, kH},
        {64, 0, {4, 2, 20, 10}, 0, 0, 0, 0},
        {0, 48, {4, 2, 20, 10}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fdW) + "x" + std::to_string(c.fdH));
        Request r;
        std::vector<uint8_t> block(12072);
        put<uint32_t>(block, 8, 1);
        for (int k = 0; k < 4; ++k) put<uint32_t>(block, 11468 + 4 * k, c.rect[k]);
        put<int32_t>(block, 11740, c.fdW);
        put<int32_t>(block, 11744, c.fdH);
        slotMeta(r.pd(), 0, {{"com.tavro.PlatformFaceROIInfoDIZ", block}});
        VimoTavroSegment node;
        _FaceInfoParam faces;
        ASSERT_EQ(node.tavroSegGetPreviewFaceInfo(&r.pd(), faces, 0), 0);
        // The face is still counted when it cannot be scaled; it arrives with an empty rectangle
        // instead of being dropped.
        ASSERT_EQ(faces.faceNum, 1);
        EXPECT_EQ(faces.left[0], c.left);
        EXPECT_EQ(faces.top[0], c.top);
        EXPECT_EQ(faces.width[0], c.width);
        EXPECT_EQ(faces.height[0], c.height);
    }
}

// Answers a capture's question for a job's result by attaching a store to the request, and
// remembers the identity it was asked for. It does not own the store, so the test keeps the store
// alive longer than the callback's use. A null store stands for a callback that has nothing to
// give.
class JobCallback : public DIZPreProcJobCallback {
public:
    void onJobResultRequest(int64_t identity, AlgoProcessData* data) override {
        seenIdentity = identity;
        data->pPreProcessorResult = store;
    }
    DIZPreProcessorResult* store = nullptr;
    int64_t seenIdentity = 0;
};

TEST_F(Segment, APreProcessingJobsResultReachesTheNextCaptureWithoutARun) {
    // The store and the callback are declared outside the inner block, so they outlive the
    // requests that point to them.
    DIZPreProcessorResult store;
    JobCallback callback;
    callback.store = &store;
    {
        // The job has identity 7 and the capture 8. The capture asks for the job's result through
        // its "identity" key, not through its own number.
        Request job(0, 7), capture(0, 8);
        job.pd().pPreProcessorResult = &store;
        ASSERT_EQ(tavroSegmentRegister(&job.pd()), 0);
        ASSERT_EQ(tavroSegmentProcess(&job.pd()), 0);
        EXPECT_EQ(job.pd().pSegResult, nullptr);  // handed to the store

        // These keys together send the capture to the store instead of the library. The checks
        // near the end of the test take the first two away one at a time and expect a library run.
        capture.processType(0);
        capture.param("support_pre_processor10920", "true");
        capture.param("pre_proc_job_flag", "1");
        capture.param("identity", "7");
        // Only a registered callback object is called.
        capture.param("pre_proc_job_res_cb_ptr", std::to_string(reinterpret_cast<intptr_t>(&store)));
        // The callback travels as an address in decimal text. This one is a real object but no
        // registered callback, so it must be refused before a call is made through it.
        EXPECT_EQ(tavroSegmentProcess(&capture.pd()), 22);
        EXPECT_TRUE(logged("is no registered callback!"));
        capture.param("pre_proc_job_res_cb_ptr", "0");
        EXPECT_EQ(tavroSegmentProcess(&capture.pd()), 22);
        EXPECT_TRUE(logged("preResCbPtr NULL!"));

        // A callback that leaves the request without a store.
        JobCallback storeless;
        capture.param("pre_proc_job_res_cb_ptr", std::to_string(reinterpret_cast<intptr_t>(&storeless)));
        // Clears the lines of the earlier refusals, so the count of 1 below belongs to the
        // callback without a store.
        logs.take();
        EXPECT_EQ(tavroSegmentProcess(&capture.pd()), 22);
        EXPECT_EQ(linesAt(logs.take(), "ERROR", "pPreProcessResult NULL!"), 1u);

        capture.param("pre_proc_job_res_cb_ptr", std::to_string(reinterpret_cast<intptr_t>(&callback)));
        ASSERT_EQ(tavroSegmentProcess(&capture.pd()), 0);
        const std::vector<LogLine> loaded = logs.take();
        EXPECT_EQ(callback.seenIdentity, 7);
        // The capture succeeded, yet the journal still holds one run, so its masks came from the
        // store.
        EXPECT_EQ(journalWith("run ").size(), 1u);  // the job's run only
        const SegResultInfo* seg = capture.pd().pSegResult;
        ASSERT_NE(seg, nullptr);
        ASSERT_NE(seg->portraitSeg.data, nullptr);
        EXPECT_EQ(linesAt(loaded, "INFO", "mMaxPreResTime 5000"), 1u);
        // The job's masks: half the master's size, unpadded.
        EXPECT_EQ(linesAt(loaded, "INFO",
                          "identity:7 portraitSeg: " + ptr(seg->portraitSeg.data) + " [16 12 16 12] hairMask: " +
                              ptr(seg->hairSeg.data) + " [16 12 16 12]"),
                  1u);
        EXPECT_EQ(maskAt(seg->portraitSeg, kW / 4, kH / 4), 255);
        // The pet mask is output 2 of the job's run: 255 - 2 x 16 = 223.
        EXPECT_EQ(maskAt(seg->petSeg, kW / 4, kH / 4), 223);

        // A store that holds no result for the request: the wait times out; no identity reads as 0.
        {
            DIZPreProcessorResult empty;
            JobCallback waiting;
            waiting.store = &empty;
            // Set to a value that the request cannot send by default, so that the 0 read below
            // shows that the callback was called and got 0.
            waiting.seenIdentity = -1;
            Request late(0, 9);
            late.processType(0);
            late.param("support_pre_processor10920", "true");
            late.param("pre_proc_job_flag", "1");
            late.param("pre_proc_job_res_cb_ptr", std::to_string(reinterpret_cast<intptr_t>(&waiting)));
            EXPECT_EQ(tavroSegmentProcess(&late.pd()), 22);
            EXPECT_EQ(linesAt(logs.take(), "ERROR", "pRes NULL!"), 1u);
            EXPECT_EQ(waiting.seenIdentity, 0);
            late.pd().pPreProcessorResult = nullptr;
        }

        // Pre-processor key set but no job flag: the library runs.
        capture.param("pre_proc_job_flag", "0");
        // A request with a store attached hands its result over, as the job did above. Detaching
        // the store leaves this run's masks with the capture.
        capture.pd().pPreProcessorResult = nullptr;
        ASSERT_EQ(tavroSegmentProcess(&capture.pd()), 0);
        EXPECT_EQ(journalWith("run ").size(), 2u);

        // Without the pre-processor key, or without the job flag, the library runs.
        {
            Request keyless(0, 10), flagless(0, 11);
            keyless.processType(0);
            keyless.param("pre_proc_job_flag", "1");
            flagless.processType(0);
            flagless.param("support_pre_processor10920", "true");
            // Counted here because the journal already holds two runs; the two requests below must
            // add one each.
            const size_t before = journalWith("run ").size();
            EXPECT_EQ(tavroSegmentProcess(&keyless.pd()), 0);
            EXPECT_EQ(tavroSegmentProcess(&flagless.pd()), 0);
            EXPECT_EQ(journalWith("run ").size(), before + 2);
        }
        // The job is the one request that was registered. The others found the shared node through
        // the manager, so one unregistration is enough.
        EXPECT_EQ(tavroSegmentUnRegister(&job.pd()), 0);
    }
    expectBalanced();
}

// The pre-process stage runs the library without an image and without a result block. The test
// covers how the run is named and how the stage waits for an initialisation still in progress.
TEST_F(Segment, PreProcessRunsWithThePreProcessFlagAndNoImage) {
    Request r;
    r.param("picture_title", "../up");
    ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
    logs.take();
    ASSERT_EQ(tavroSegmentPreProcess(&r.pd()), 0);
    // Recognises a line logged by waitForInitDone(). It is used first to show that a ready node is
    // not waited for, and later to learn that the stage has begun to wait.
    const auto waitLine = [](const LogLine& l) { return l.text.find(" waitForInitDone()  ") != std::string::npos; };
    std::vector<LogLine> lines = logs.take();
    EXPECT_EQ(countMessages(lines, "INFO",
                            [](const std::string& m) { return framedBy(m, "tavroSegmentPreProcess timecost: ", "ms"); }),
              1u);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), waitLine)) << "an initialised node is not waited for";
    const std::vector<std::string> runs = journalWith("run ");
    ASSERT_EQ(runs.size(), 1u);
    // Mode 0 with the pre-process flag tells this run apart from the capture runs, whose lines
    // carry their mode and pre=0.
    EXPECT_NE(runs[0].find("run mode=0 pre=1"), std::string::npos) << runs[0];
    EXPECT_EQ(runs[0].find("../up"), std::string::npos) << runs[0];  // a title naming no file is not used
    EXPECT_EQ(linesAt(lines, "ERROR", "picture_title names no file, time text used"), 1u);
    // The time text (yyyymmdd_hhmmss_mmm) names the run instead, as for an empty title.
    const auto timeName = [](const std::string& m) {
        // The prefix is 13 characters and the time text 8 + 1 + 6 + 1 + 3 = 19, which makes 32.
        // Matching the pattern instead of a value keeps the test independent of the clock.
        return m.size() == 32 && m.rfind("currentTime: ", 0) == 0 &&
               std::regex_match(m.substr(13), std::regex("[0-9]{8}_[0-9]{6}_[0-9]{3}"));
    };
    EXPECT_EQ(countMessages(lines, "INFO", timeName), 1u);
    r.param("picture_title", "");
    ASSERT_EQ(tavroSegmentPreProcess(&r.pd()), 0);
    lines = logs.take();
    EXPECT_EQ(countMessages(lines, "INFO", timeName), 1u);
    // An empty title also falls back to the time text, but without the error line that a title
    // with a path in it causes.
    EXPECT_EQ(linesAt(lines, "ERROR", "picture_title names no file, time text used"), 0u);
    EXPECT_NE(runs[0].find("luma0=-1"), std::string::npos) << runs[0];
    EXPECT_EQ(r.pd().pSegResult, nullptr);
    // A longer title is cut to 255 characters.
    r.param("picture_title", std::string(300, 'x'));
    ASSERT_EQ(tavroSegmentPreProcess(&r.pd()), 0);
    lines = logs.take();
    EXPECT_EQ(linesAt(lines, "INFO", "currentTime: " + std::string(255, 'x')), 1u);
    EXPECT_EQ(linesAt(lines, "ERROR", "picture_title names no file, time text used"), 0u);
    // While the initialisation runs, the stage waits for its end before the library runs.
    VimoTavroSegment* node = VimoTavroSegmentManager::getInstance()->getVimoSegmentNodeLocked(&r.pd());
    ASSERT_NE(node, nullptr);
    // Puts a finished node back into the running state, so that the stage called from another
    // thread has something to wait for.
    node->SetInitState(ALGO_INIT_RUNNING);
    standin_journal_clear(kLib);
    // The wait line is collected over several take() calls, so the list must not still hold lines
    // from before.
    lines.clear();
    std::atomic<bool> finished{false};
    std::thread stage([&] {
        EXPECT_EQ(tavroSegmentPreProcess(&r.pd()), 0);
        finished = true;
    });
    // Ends when the stage has logged that it waits, or when it finished without waiting. The
    // second condition keeps a wrong result from turning into an endless loop; the check below
    // then reports it.
    while (!finished && std::none_of(lines.begin(), lines.end(), waitLine)) {
        for (LogLine& l : logs.take()) lines.push_back(std::move(l));
        std::this_thread::yield();
    }
    // These two checks must not return from the test: the thread has not been joined yet, and
    // destroying it in that state would end the whole program.
    EXPECT_FALSE(finished) << "the stage ran before the initialisation ended";
    EXPECT_TRUE(journalWith("run ").empty());
    // Has to come before the join, since the stage returns only once the state says done.
    node->SetInitState(ALGO_INIT_DONE);
    stage.join();
    EXPECT_EQ(journalWith("run ").size(), 1u);
    // Takes effect on a library that is already initialised, so the run fails without a new
    // registration.
    hdrtest::hdrRoot().writeControl(kLib, R"({"fail_process": -2})");
    EXPECT_EQ(tavroSegmentPreProcess(&r.pd()), -1);
    EXPECT_TRUE(logged("processImage failed! ret = -2"));
    EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
}

TEST_F(SegmentDumps, StageInputOfP010FrameNamedP010) {
    // The dump folder is created first; the other dump tests do the same before they turn the
    // property on.
    StandinRoot::mkdirs(hdrtest::hdrRoot().root() + "/data/vendor/camera_dump/segmentdump/");
    dizandroid::setProperty("persist.camera.tavro.segment.dump", "1");
    // Request builds its frames in the default format, so this test sets up the capture directly
    // to get P010 frames and repeats the mode, identity and process type by hand.
    hdrtest::Capture capture({0, 1, 2}, kW, kH, hdrtest::Meta{}, DIZ_FMT_P010);
    capture.pd().capMode = static_cast<DIZCapMode>(DIZ_CAPMODE_REAR_NORMAL);
    capture.pd().identity = 1;
    capture.param("picture_title", "IMG_3");
    capture.param("process_type" + std::to_string(gettid()), "74");
    ASSERT_EQ(tavroSegmentRegister(&capture.pd()), 0);
    logs.take();
    ASSERT_EQ(tavroSegmentProcess(&capture.pd()), 0);
    const std::vector<std::string> inputs = bodiesAt(logs.take(), "INFO", "dump input: ");
    ASSERT_EQ(inputs.size(), 1u);
    // The name is checked at its beginning and its end; the sizes between the two are left open
    // here.
    const std::string head = "dump input: /data/vendor/camera_dump/segmentdump/IMG_3_segmentdump_";
    EXPECT_EQ(inputs[0].rfind(head, 0), 0u) << inputs[0];
    const std::string tail = "_stage2_in.P010";
    // The length is compared first, because the subtraction would wrap round for a shorter name
    // and substr would throw.
    EXPECT_EQ(inputs[0].size() > tail.size() ? inputs[0].substr(inputs[0].size() - tail.size()) : "", tail) << inputs[0];
    EXPECT_EQ(tavroSegmentUnRegister(&capture.pd()), 0);
}

TEST_F(SegmentDumps, DumpsNameInputsOutputsAndParametersAfterTheTitle) {
    const std::string dir = hdrtest::hdrRoot().root() + "/data/vendor/camera_dump/segmentdump/";
    StandinRoot::mkdirs(dir);
    dizandroid::setProperty("persist.camera.tavro.segment.dump", "1");
    Request r;
    r.param("picture_title", "IMG_1");
    ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
    logs.take();
    ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
    // The same request goes on as stage 2, so both kinds of run write their files under one title,
    // told apart by "stage2" in the name.
    r.processType(74);
    ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
    // Each output named by its device path as it is written: three masks, then the stage's one.
    const std::string device = "/data/vendor/camera_dump/segmentdump/IMG_1_segmentdump_16x12_16x12_";
    const std::vector<LogLine> dumped = logs.take();
    EXPECT_EQ(bodiesAt(dumped, "INFO", "dump output: "),
              (std::vector<std::string>{"dump output: " + device + "out[0].gray", "dump output: " + device + "out[1].gray",
                                        "dump output: " + device + "out[2].gray",
                                        "dump output: " + device + "stage2_out[0].gray"}));
    // The inputs likewise: the one-shot run's master with its parameters, then the stage's.
    EXPECT_EQ(bodiesAt(dumped, "INFO", "dump input: "),
              (std::vector<std::string>{
                  "dump input: /data/vendor/camera_dump/segmentdump/IMG_1_wh=32x24_ss=32x24_idx0_master_depth_input.yuv",
                  "dump input: /data/vendor/camera_dump/segmentdump/IMG_1_segmentdump_32x24_32x24_stage2_in.NV21"}));
    EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
    const struct {
        const char* name;
        size_t bytes;
    } files[] = {
        {"IMG_1_wh=32x24_ss=32x24_idx0_master_depth_input.yuv", 32 * 24 * 3 / 2},
        {"IMG_1_segmentdump_16x12_16x12_out[2].gray", 16 * 12},
        {"IMG_1_segmentdump_32x24_32x24_stage2_in.NV21", 32 * 24 * 3 / 2},
        {"IMG_1_segmentdump_16x12_16x12_stage2_out[0].gray", 16 * 12},
    };
    // The sizes show that whole planes were written: 32 x 24 x 3 / 2 = 1152 bytes for a frame with
    // its chroma and 16 x 12 = 192 for a mask.
    for (const auto& f : files) {
        struct stat st {};
        ASSERT_EQ(stat((dir + f.name).c_str(), &st), 0) << f.name;
        EXPECT_EQ(static_cast<size_t>(st.st_size), f.bytes) << f.name;
    }
    const std::vector<std::string> lines = fileLines(dir + "IMG_1_idx_w0_t0_params.txt");
    // Checked first because the lines below are read by index up to 6.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "PARAMS: start");
    EXPECT_EQ(lines[3], "    image_metadata_t: size(32x24), padding(32x24), imageFormat = 5");
    EXPECT_EQ(lines[5], "               face: face_num = 0 lens_shift_mm:0.000000");
    EXPECT_EQ(lines[6], "--objectInfo:  requestId=0, count=0");
    EXPECT_EQ(lines.back(), "PARAMS: end");

    // Only the one-shot run and stage 1 write the parameters; nothing is dumped with the host's switch off.
    const std::string params = dir + "IMG_1_idx_w0_t0_params.txt";
    // The file of the earlier one-shot run is deleted, so if it exists after the next call, that
    // call wrote it. The process type is still 74 at this point, which makes that call a stage 2
    // run.
    ASSERT_EQ(::remove(params.c_str()), 0);
    ASSERT_EQ(tavroSegmentRegister(&r.pd()), 0);
    ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
    struct stat none {};
    EXPECT_NE(stat(params.c_str(), &none), 0);
    logs.take();
    // The dump property stays on and a one-shot run would write the parameters, so the missing
    // file and lines come from the switch alone.
    g_PropEnableFlag = false;
    r.processType(0);
    ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
    g_PropEnableFlag = true;
    EXPECT_TRUE(bodiesAt(logs.take(), "INFO", "dump ").empty());
    EXPECT_NE(stat(params.c_str(), &none), 0);

    // A parameter file that cannot be opened is logged and left out.
    const std::string blocked = dir + "IMG_2_idx_w0_t0_params.txt";
    // A folder with the file's name makes opening it fail. The run must still return 0, since a
    // dump is not part of its result.
    StandinRoot::mkdirs(blocked);
    r.param("picture_title", "IMG_2");
    ASSERT_EQ(tavroSegmentProcess(&r.pd()), 0);
    EXPECT_EQ(linesAt(logs.take(), "INFO",
                      "txtPath:/data/vendor/camera_dump/segmentdump/IMG_2_idx_w0_t0_params.txt open failed!"),
              1u);
    ::rmdir(blocked.c_str());
    EXPECT_EQ(tavroSegmentUnRegister(&r.pd()), 0);
}

// Registrations, re-initialising captures and pre-process calls from several threads.
TEST_F(Segment, ConcurrentRequestsShareTheNodeSafely) {
    // Holds one registration for the whole test, so the count does not reach 0 while the threads
    // come and go and the node lives through it.
    Request anchor;
    ASSERT_EQ(tavroSegmentRegister(&anchor.pd()), 0);
    constexpr int kThreads = 4, kRounds = 6;
    std::vector<std::unique_ptr<Request>> requests;
    // Half of the requests use the bokeh mode and half the normal one, so process calls from
    // different threads keep switching the shared node's init mode. The requests are built here,
    // before a thread starts, and the vector is not changed afterwards.
    for (int i = 0; i < kThreads * kRounds; ++i)
        requests.push_back(std::make_unique<Request>(i % 2 == 0 ? DIZ_CAPMODE_REAR_BOKEH : DIZ_CAPMODE_REAR_NORMAL, i));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures, &requests] {
            for (int i = 0; i < kRounds; ++i) {
                // Each thread has its own six requests, for example 12 to 17 for thread 2, so the
                // shared things under test are the node and the library and not the request data.
                Request& r = *requests[static_cast<size_t>(t * kRounds + i)];
                // Set inside the worker because the key contains the thread's id. Rounds 0 and 3
                // run stage 1, the others the one-shot run.
                r.processType(i % 3 == 0 ? 73 : 0);
                // Failures are counted instead of asserted, so a thread goes on to its
                // unregistration after a failed step and the node count can still return to the
                // anchor's.
                if (tavroSegmentRegister(&r.pd()) != 0) ++failures;
                if (tavroSegmentPreProcess(&r.pd()) != 0) ++failures;
                if (tavroSegmentProcess(&r.pd()) != 0) ++failures;
                if (tavroSegmentUnRegister(&r.pd()) != 0) ++failures;
            }
        });
    // The threads refer to the requests and the counter by reference, so they must have ended
    // before either is read or destroyed.
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(tavroSegmentUnRegister(&anchor.pd()), 0);
    EXPECT_EQ(standin_handle_count(kLib), 0);
}

// The pre-processor wait is 30000 ms only under exactly "true"; any other text, a longer one
// beginning with it included, gives 5000 ms.
TEST_F(Segment, PreProcessorWaitFollowsTheHwaddressProperty) {
    const std::pair<const char*, int32_t> rows[] = {{"true", 30000}, {"1", 5000}, {"truex", 5000}, {"false", 5000}};
    for (const auto& [value, wait] : rows) {
        dizandroid::setProperty("ro.sanitize.hwaddress", value);
        // A new node is built per row after the property is set, since the wait is expected right
        // after construction, without an init.
        VimoTavroSegment node;
        EXPECT_EQ(node.maxPreResTime(), wait) << value;
    }
}

}  // namespace
