// Blurless burst ordering of versions 1, 4, 5 and 6: the sort brings the reference exposure to the
// front, the remap keeps the fused frame and the other exposures and releases the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "blurless/common/BlurlessOrder.h"
#include "blurless/common/BlurlessVersions.h"

using namespace android;

namespace {

using Op = void (*)(AlgoProcessData*, int);

// Frames with ids 0..n-1, a host buffer and a metadata block each, and an EV list.
struct Request {
    std::unique_ptr<AlgoProcessData> pd = std::make_unique<AlgoProcessData>();
    // A negative frame count gives one frame per EV entry. A larger count builds a burst that
    // outruns its list: {-6, 0} with 4 frames leaves frames 2 and 3 without an entry.
    Request(std::vector<int> evs, int frames = -1) {
        const int n = frames < 0 ? static_cast<int>(evs.size()) : frames;
        pd->frameNum = n;
        pd->pParamsHolder = new DIZParamsHolder();
        // The holder comes from plain new, so it is entered in the memory trace by hand; the
        // buffers and blocks in the loop are allocated through the trace itself.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(DIZParamsHolder), "test", __LINE__));
        for (int i = 0; i < n; ++i) {
            DIZMemTrace::HardwareBuff::allocate(2, 2, DIZ_FMT_NV21, &pd->dizInputBuff[i].imageBuffer, 0x20003, "test", __LINE__);
            pd->dizInputBuff[i].frameId = i;
            // Eight bytes are enough, because the tests compare these pointers with null and count
            // the blocks but do not read them as metadata.
            pd->logicMeta[i] = static_cast<camera_metadata*>(DIZMemTrace::Native::malloc(8, "test", __LINE__));
        }
        pd->pParamsHolder->setArray<int>("input_ev_list:", evs.data(), static_cast<int>(evs.size()));
    }
    void param(const char* key, int v) { pd->pParamsHolder->set<int>(key, v); }
    std::vector<int> ids() const {
        std::vector<int> out;
        // A slot within frameNum whose buffer is gone reads -1, so a released frame cannot pass
        // for a kept one through its old id.
        for (int i = 0; i < pd->frameNum; ++i) out.push_back(pd->dizInputBuff[i].imageBuffer ? static_cast<int>(pd->dizInputBuff[i].frameId) : -1);
        return out;
    }
    std::string evs() const { return pd->pParamsHolder->getValue("input_ev_list:"); }
    // The default -99 lies outside the indices used here and therefore means that the entry does
    // not exist.
    int ref() const { return pd->pParamsHolder->get<int>("ref_frame_index", -99); }
};

struct Version {
    const char* name;
    Op sort, remap;
};
// The function suffix is not the version number: version 1 is served by the _v3 pair and version 4
// by the pair without a suffix.
const Version kV1{"v1", sortInputBuffers_v3, remapInputBuffers_v3};
const Version kV4{"v4", sortInputBuffers, remapInputBuffers};
const Version kV5{"v5", sortInputBuffers_v5, remapInputBuffers_v5};
const Version kV6{"v6", sortInputBuffers_v6, remapInputBuffers_v6};

TEST(BlurlessOrder, SortBringsTheReferenceExposureForward) {
    struct Case {
        const char* what;
        Version v;
        std::vector<int> evs;
        int type, ref;
        std::string sorted;
        std::vector<int> ids;
        int refAfter;  // -99: not written
        bool acted = true;  // the version sorts for the type
        int frames = -1;    // -1: one frame per EV entry
    };
    // In the plain cases the frames whose EV equals the last entry come first, in their old order,
    // then the rest. {-6, 0, 0, 0} ends in 0, so frames 1, 2, 3 precede frame 0. The reference
    // index drops by the number of differing entries that stood before it: with index 2 these are
    // -6 and 0, one differs, and 2 becomes 1. Version 1 given {0, 0, 0, -6} moves the -6 up by one
    // place only.
    const std::vector<Case> cases = {
        {"v1 last ev first", kV1, {-6, 0, 0, 0}, 24, 2, "[0, 0, 0, -6]", {1, 2, 3, 0}, -99},
        {"v4 with the reference index", kV4, {-6, 0, 0, 0}, 24, 2, "[0, 0, 0, -6]", {1, 2, 3, 0}, 1},
        {"v5 with the reference index", kV5, {-6, 0, 0, 0}, 24, 2, "[0, 0, 0, -6]", {1, 2, 3, 0}, 1},
        {"v4 a lower last entry", kV4, {0, 0, 0, -6}, 24, 0, "[-6, 0, 0, 0]", {3, 0, 1, 2}, 0},
        {"v6 a lower last entry", kV6, {0, 0, 0, -6}, 24, 0, "[-6, 0, 0, 0]", {3, 0, 1, 2}, 0},
        {"v1 compares with the last entry as it stands", kV1, {0, 0, 0, -6}, 24, 0, "[0, 0, -6, 0]", {0, 1, 3, 2}, -99},
        {"v1 type 30 moves the list alone", kV1, {-6, 0, 0, 0}, 30, 0, "[0, 0, 0, -6]", {0, 1, 2, 3}, -99},
        {"v5 type 47 moves the list alone", kV5, {-6, 0, 0, 0}, 47, 2, "[0, 0, 0, -6]", {0, 1, 2, 3}, 2},
        {"v4 a type it leaves alone", kV4, {-6, 0, 0, 0}, 2, 2, "[-6, 0, 0, 0]", {0, 1, 2, 3}, 2, false},
        {"v6 bracket", kV6, {0, -2, 0, 2, 0}, 24, 2, "[0, 0, 0, -2, 2]", {0, 2, 4, 1, 3}, 1},
        {"v6 type 30: frames and index stay", kV6, {0, -2, 0, 2, 0}, 30, 2, "[0, 0, 0, -2, 2]", {0, 1, 2, 3, 4}, 2},
        {"v6 type 34: frames stay, index adjusted", kV6, {0, -2, 0, 2, 0}, 34, 2, "[0, 0, 0, -2, 2]", {0, 1, 2, 3, 4}, 1},
        {"v6 type 32 is not sorted", kV6, {0, -2, 0, 2, 0}, 32, 2, "[0, -2, 0, 2, 0]", {0, 1, 2, 3, 4}, 2, false},
        // Frames past the list's end read EV 0, the comparison value here; only two entries go back.
        {"v4 a list shorter than the burst", kV4, {-6, 0}, 24, 2, "[0, 0]", {1, 2, 3, 0}, 1, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r(c.evs, c.frames);
        r.param("ref_frame_index", c.ref);
        // Removing the index before the sort shows that version 1 does not create it; otherwise an
        // untouched 2 would be found.
        if (c.refAfter == -99) r.pd->pParamsHolder->removeValue("ref_frame_index");
        LogMasksOn masks;
        LogCapture log;
        c.v.sort(r.pd.get(), c.type);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "sorted: "),
                  c.acted ? std::vector<std::string>{"sorted: " + c.sorted} : std::vector<std::string>{});
        EXPECT_EQ(r.evs(), c.sorted);
        EXPECT_EQ(r.ids(), c.ids);
        EXPECT_EQ(r.ref(), c.refAfter);
    }
}

// The feature types each version orders for, and those whose sort moves the EV list alone (and
// leaves "ref_frame_index"); every other type, also past 47, is left untouched and unlogged.
TEST(BlurlessOrder, EachVersionActsOnItsFeatureTypes) {
    struct Types {
        Version v;
        std::vector<int> acted, evOnly;
        const char* firstLineModule;
    };
    // Version 6 has no row because its type 34 moves the list alone yet still adjusts the index,
    // which breaks the rule checked below; the cases above cover it.
    for (const Types& c : std::vector<Types>{
             {kV1, {24, 28, 30}, {30}, "ALGO_LAO"},
             {kV4, {24, 28, 30, 32, 34, 44, 45, 47}, {30, 34, 44, 47}, "ALGO_BLURLESS"},
             {kV5, {24, 28, 30, 45, 47}, {30, 47}, "ALGO_BLURLESS"}}) {
        SCOPED_TRACE(c.v.name);
        const bool adjusts = std::string(c.v.name) != "v1";
        // The range goes one step past both ends, since 47 is the highest type acted on and -1
        // lies below the valid ones.
        for (int type = -1; type <= 48; ++type) {
            SCOPED_TRACE(type);
            const bool acted = std::find(c.acted.begin(), c.acted.end(), type) != c.acted.end();
            const bool evOnly = std::find(c.evOnly.begin(), c.evOnly.end(), type) != c.evOnly.end();
            Request sorted({-6, 0, 0, 0});
            sorted.param("ref_frame_index", 2);
            LogMasksOn masks;
            LogCapture log;
            c.v.sort(sorted.pd.get(), type);
            std::vector<LogLine> lines = log.take();
            EXPECT_EQ(sorted.evs(), acted ? "[0, 0, 0, -6]" : "[-6, 0, 0, 0]");
            EXPECT_EQ(sorted.ids(), acted && !evOnly ? (std::vector<int>{1, 2, 3, 0}) : (std::vector<int>{0, 1, 2, 3}));
            // One of the two entries before the reference differs from the last EV.
            EXPECT_EQ(sorted.ref(), adjusts && acted && !evOnly ? 1 : 2);
            // Counts the opening line with its module tag at the very start of the text. Together
            // with the total of two lines this leaves exactly one other line, the sorted list.
            size_t first = 0;
            for (const LogLine& l : lines)
                first += l.text.rfind(std::string("[INFO][ ") + c.firstLineModule + " ]", 0) == 0 &&
                         messageAt(l.text) == "featureType: " + std::to_string(type) + ", original: [-6, 0, 0, 0]";
            EXPECT_EQ(first, acted ? 1u : 0u);
            EXPECT_EQ(lines.size(), acted ? 2u : 0u);

            // Two of three frames count as fused, so frame 0 holds the result, frame 1 is consumed
            // and frame 2 moves up: ids 0, 2 and EVs [0, 2].
            Request remapped({0, -6, 2});
            remapped.param("capture_mfnr_num", 2);
            c.v.remap(remapped.pd.get(), type);
            lines = log.take();
            EXPECT_EQ(remapped.ids(), acted ? (std::vector<int>{0, 2}) : (std::vector<int>{0, 1, 2}));
            EXPECT_EQ(bodiesAt(lines, "INFO"),
                      acted ? (std::vector<std::string>{"featureType: " + std::to_string(type) + ", original: [0, -6, 2]",
                                                        "remapped: [0, 2]"})
                            : std::vector<std::string>{});
        }
    }
}

TEST(BlurlessOrder, RemapKeepsTheFusedFrameAndReleasesTheConsumed) {
    struct Case {
        const char* what;
        Version v;
        int n, m, base;
        std::vector<int> ids;  // after the remap
        size_t released;
    };
    // With m of n frames fused, m - 1 are released and n - m + 1 stay. The fused frame then goes
    // to the base position, held to the last kept one. For 2 of 5 with base 2, frames 0, 2, 3, 4
    // stay and frame 0 moves to position 2: {2, 3, 0, 4}. A count of 0 or above n changes nothing.
    const std::vector<Case> cases = {
        {"4 of 5 fused, base 0", kV4, 5, 4, 0, {0, 4}, 3},
        {"4 of 5 fused, base 1", kV5, 5, 4, 1, {4, 0}, 3},
        {"all fused", kV1, 4, 4, 0, {0}, 3},
        {"3 of 5 fused", kV6, 5, 3, 0, {0, 3, 4}, 2},
        {"2 of 5, base 2", kV6, 5, 2, 2, {2, 3, 0, 4}, 1},
        {"a base beyond the kept frames stays on the fused frame", kV4, 5, 4, 4, {4, 0}, 3},
        {"a base equal to the kept count is the last kept position", kV5, 5, 4, 2, {4, 0}, 3},
        {"no fused count: nothing moves", kV4, 5, 0, 0, {0, 1, 2, 3, 4}, 0},
        {"a fused count above the frames: nothing moves", kV5, 5, 6, 0, {0, 1, 2, 3, 4}, 0},
        {"v6 without the count", kV6, 5, 0, 0, {0, 1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Request r(std::vector<int>(static_cast<size_t>(c.n), 0));
        // For m = 0 the parameter is left out altogether, which is the case that logs the error; a
        // count above the frames is set and does not log it.
        if (c.m != 0) r.param("capture_mfnr_num", c.m);
        r.pd->baseFrameIndex = c.base;
        // Taken after the request is built, so the drop in both counts is what the remap itself
        // released.
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        const size_t blocks = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        LogMasksOn masks;
        LogCapture log;
        c.v.remap(r.pd.get(), 24);
        EXPECT_EQ(linesAt(log.take(), "ERROR", "mfnrNum is null, remap may fail"), c.m == 0 ? 1u : 0u);
        EXPECT_EQ(r.ids(), c.ids);
        EXPECT_EQ(r.pd->frameNum, static_cast<int>(c.ids.size()));
        EXPECT_EQ(before - DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, c.released);
        EXPECT_EQ(blocks - DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, c.released);
        // The slots behind the kept frames must hold null, or a later clean-up would meet a block
        // that was released or moved to another slot.
        for (int k = r.pd->frameNum; k < c.n; ++k) EXPECT_EQ(r.pd->logicMeta[k], nullptr) << k;
        if (c.released > 0) {
            EXPECT_EQ(r.evs(), "[" + std::string(c.ids.size() == 1 ? "0" : (c.ids.size() == 2 ? "0, 0" : (c.ids.size() == 3 ? "0, 0, 0" : "0, 0, 0, 0"))) + "]");
        }
    }
}

TEST(BlurlessOrder, Version4And6ExchangeFramesOneAndTwoBehindTheReference) {
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;
    for (const Version& v : {kV4, kV6}) {
        SCOPED_TRACE(v.name);
        // A reference to the version's own state, so the assignments below change what the remap
        // reads.
        uint8_t& flag = std::string(v.name) == "v4" ? blurless::state_v4().aheadHdrNeedInverse : blurless::state_v6().aheadHdrNeedInverse;
        for (const auto& [set, evs, expected] : std::vector<std::tuple<bool, std::vector<int>, std::vector<int>>>{
                 {true, {0, 0, -6, 0}, {0, 2, 1, 3}},
                 {false, {0, 0, -6, 0}, {0, 1, 2, 3}},
                 {true, {0, 0, 0, 0}, {0, 1, 2, 3}}}) {
            flag = set ? 1 : 0;
            for (auto& group : g_dizInterfaceLogInfo.mask)
                for (uint64_t& level : group) level = kDizLogAllBits | kDizLogGroupB;
            g_dizInterfaceLogInfo.outputSwitch = 1;
            LogCapture log;
            Request r(evs);
            // A fused count of 1 releases nothing and leaves the frames in place, so a changed
            // order can come only from the exchange of positions 1 and 2.
            r.param("capture_mfnr_num", 1);
            v.remap(r.pd.get(), 24);
            EXPECT_EQ(r.ids(), expected);
            size_t lines = 0;
            for (const LogLine& l : log.take()) lines += l.text.find("change EV To [0 - 0]") != std::string::npos;
            EXPECT_EQ(lines, expected[1] == 2 ? 1u : 0u);
        }
        // Exactly three frames kept: the base frame 2 brings [-6, 0, 0] to [0, 0, -6] (the last
        // value, 0, is the reference), then frames 1 and 2 are exchanged.
        Request three({-6, 0, 0});
        // The flag is still 1 from the last case of the loop. The base step gives {1, 2, 0}, and
        // exchanging positions 1 and 2 gives {1, 0, 2}.
        three.param("capture_mfnr_num", 1);
        three.pd->baseFrameIndex = 2;
        v.remap(three.pd.get(), 24);
        EXPECT_EQ(three.ids(), (std::vector<int>{1, 0, 2}));
        // Fewer than three frames kept: nothing to exchange.
        flag = 1;
        // Three of four frames are fused, which leaves frames 0 and 3. There is no position 2 to
        // exchange with, although the flag is set.
        Request two({0, 0, -6, 0});
        two.param("capture_mfnr_num", 3);
        v.remap(two.pd.get(), 24);
        EXPECT_EQ(two.ids(), (std::vector<int>{0, 3}));
        // The flag lives in state shared by the whole test program, so it is cleared before
        // another test can run a remap.
        flag = 0;
    }
    g_dizInterfaceLogInfo = saved;
}

}  // namespace
