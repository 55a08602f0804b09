// The parallel bokeh's in-bokeh HDR on the couple HDR stand-in: units 14, 15, 8, 16 after the
// setup (frame 0 and the EV frame fused over the EV frame, then copied to the first input), the
// EV list swap, the squared platform face, the host callback beside the multi-frame low-light
// algorithm, the denoised frame 0 handed to the merge, and the requests that merge or hand over
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "BokehParalFixture.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/hdr/VimvAridoParalHdr.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "dizcommon/DIZExifCallback.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

constexpr const char* kHdr = "libarcsoft_hdr_couple_api";

// What the host callback last saw. Nothing here sets these back to zero, and two neighbouring rows
// both expect exactly one call, so the expectations rely on a row starting with fresh globals.
int gCalls = 0, gMessage = 0, gStatus = 0;
// Stands in for the host. HdrRun passes its address to the capture as decimal text, so the
// parameter list has to match the type the caller casts that number to. The two unnamed arguments
// are ignored.
void hostCallback(int message, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    ++gCalls;
    gMessage = message;
    // An empty data vector gives -1, so a call that brings no data can be told from one that
    // brings status 0.
    gStatus = data.empty() ? -1 : data[0].reserved132;
}

// One face at (left, top) in the 128 x 96 detection frame of the platform tag, the tag `size`
// bytes long (the record's own size by default).
bokehtest::Tag faceTag(uint32_t width = 100, uint32_t height = 60, uint32_t left = 10, uint32_t top = 20,
                       size_t size = sizeof(::PlatformFaceROIInfo)) {
    ::PlatformFaceROIInfo f{};
    f.faceNum = 1;
    // The record takes the position first and the size second, the reverse of this function's
    // parameters. The default face is 100 x 60 at (10, 20). Squared to the shorter side it starts
    // at 10 + (100 - 60) / 2 = 30, so the merge is expected to get left 30, top 20, right 90,
    // bottom 80.
    f.faces[0] = {left, top, width, height, {}};
    f.fdDimensionW = 128;
    f.fdDimensionH = 96;
    std::string bytes(size, '\0');
    // Copying the smaller of the two sizes lets a test ask for a tag of the wrong length: a short
    // one is cut off, a long one ends in the zero bytes the string was filled with.
    std::memcpy(bytes.data(), &f, std::min(size, sizeof(f)));
    return bokehtest::bytesTag("com.tavro.PlatformFaceROIInfoDIZ", bytes.data(), bytes.size());
}

std::string journalWith(const char* lib, const std::string& prefix) {
    std::string out;
    char line[512];
    for (size_t i = 0; standin_journal_line(lib, i, line, sizeof(line)) >= 0; ++i) {
        const std::string l(line);
        // Searching backwards from position 0 can match only at the start of the line. A blank at
        // the end of the prefix is significant: "face 1 " would not take in "face 10", and "face "
        // does not take in "faces".
        if (l.rfind(prefix, 0) == 0) out += (out.empty() ? "" : " | ") + l;
    }
    // Absence gets a text of its own so that a row can expect it. The prefix keeps its closing
    // blank, which is why the expected texts read "no face 9  |" with two blanks.
    return out.empty() ? "no " + prefix : out;
}

// An extra tag of a name the base tags have takes its place.
std::vector<bokehtest::Tag> withTags(std::vector<bokehtest::Tag> tags, std::vector<bokehtest::Tag> extra) {
    // The old tag goes before the new one is added, so a name occurs once in the result. If two
    // extras share a name, the later one wins. The name is compared before the tag is moved from.
    for (bokehtest::Tag& t : extra) {
        tags.erase(std::remove_if(tags.begin(), tags.end(), [&t](const bokehtest::Tag& b) { return b.name == t.name; }),
                   tags.end());
        tags.push_back(std::move(t));
    }
    return tags;
}

// One request made ready for the units: the capture with calibration and face tags, the frames'
// brightness, the algorithm list, the EV list and the host callback, then registration and the
// context's set-up. Tests call the units themselves on the finished object and close with
// dvAridoUinit.
struct HdrRun {
    Capture cap;
    HdrRun(int frames, std::vector<int> algos, std::function<void(HdrRun&)> before = nullptr,
           std::vector<bokehtest::Tag> extra = {})
        : cap(frames, withTags({paraltest::calibTag(), faceTag()}, std::move(extra))) {
        // The values make the source of a pixel visible. With eight frames the first four are 40,
        // 60, 80 and 200, whose mean is (40 + 60 + 80 + 200) / 4 = 95, and the rest are 200. With
        // four frames it is 40, 60, 200, 200.
        const uint8_t lumas[4] = {40, 60, 80, 200};
        for (int i = 0; i < frames; ++i) paraltest::fillLuma(cap, i, i < frames / 2 && i < 4 ? lumas[i] : 200);
        for (int a : algos) cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(a));
        // Eight entries are passed whatever the number of frames. The values at 1 and 3 differ so
        // that the swap shows: with the EV frame at 3, entry 1 becomes 6 and entry 3 becomes -2.
        // With the EV frame at 1 the swap changes nothing and both notes read -2.
        int evs[8] = {0, -2, 2, 6, 0, 0, 0, 0};
        cap.get()->pParamsHolder->setArray<int>("input_ev_list:", evs, 8);
        cap.set("jni_custom_data_callback_ptr", std::to_string(reinterpret_cast<uintptr_t>(&hostCallback)));
        // The hook runs after the defaults, so it can override them, and before registration and
        // set-up, so that these already find its changes. Something that needs the context must
        // wait until the constructor is done.
        if (before) before(*this);
        dvAridoRegisterparal(cap.get());
        initBokehProcessParam(cap.get());
    }
    // Follows the index through the units: the init is expected to set it to the EV frame's index,
    // the copy step to put it back to '0'. It stays empty when there is no pair.
    std::string beautyIndex() { return cap.get()->pParamsHolder->getValue("face_beauty_index"); }
};

// The units' lines, a failed library load's among them (none when both libraries load).
constexpr const char* kHdrLines =
    "master \\[[0-9]+/[0-9]+\\], width x height: .*|MFLL \\+ chdr evnIndex:.*|mfnr \\+ bokehchdr close input images .*|"
    "hdrEnable: .*|mdEnable: .*, mdhdrEnable: .*|getHdrOutputbuffer(Addr|Len) (start|end)|"
    "bokeh(Hdr|Mpbase)LoadLibraryParal fail.*";

// Units 14, 15, 8, 16: the lines of the row's expectations.
void hdrUnits(Session& s, HdrRun& run, int ev) {
    // The caller names the EV frame it expects; it is not read back from the context. The bytes
    // are taken before the init so that later notes can tell a changed frame from an untouched
    // one.
    const std::string evBefore = run.cap.c.frameBytes(ev);
    const int init = dvAridoHdrInit(run.cap.get());
    // The init is expected to lock frames 0 up to the EV frame, so the count is the index plus
    // one: 4 for index 3, 2 for index 1, 8 for index 7, and 0 without a pair.
    s.note("after init " + std::to_string(init) + ": locks " + std::to_string(run.cap.c.locks()) + ", face_beauty_index '" + run.beautyIndex() +
           "', ev list " + std::to_string(paral::g_pBokeh->bokehParam.inputEvList[1]) + " " +
           std::to_string(paral::g_pBokeh->bokehParam.inputEvList[ev]));
    dvAridoHdrProcess(run.cap.get());
    const std::string fused = run.cap.c.frameBytes(ev);
    // One pixel sorts the outcomes once the frame is known to have changed. Frame 0 has 40 and the
    // bright frames 200, so a value strictly between them is a blend. A failed merge leaves frame
    // 0's own 40 there, which is not above 40 and reads "other".
    const int mid = run.cap.c.luma(ev, 60, 40);
    s.note(std::string("EV frame ") + (fused == evBefore ? "kept" : (mid > 40 && mid < 200 ? "fused" : "other")));
    // The return value is the same in all rows, so it says nothing about whether a copy took
    // place. The note after it carries that information.
    EXPECT_EQ(0, bokehcopyHdrOutputBuffer(run.cap.get())) << "the copy step always returns 0";
    // "Holds the merge" needs two things: the first input equals the EV frame, and the EV frame
    // has changed since the start. An EV frame that was left alone therefore reads "kept" here,
    // even where the index beside it is already back to '0', as in the row whose library does not
    // start.
    s.note(std::string("first input ") + (run.cap.c.frameBytes(0) == fused && fused != evBefore ? "holds the merge" : "kept") +
           ", face_beauty_index '" + run.beautyIndex() + "'");
    dvAridoHdrUinit(run.cap.get());
    // The uninit closes the library and leaves no request's field in the context's engine.
    const hdr_2frame_engine& e = paral::g_pBokeh->hdrEngine;
    // The parameter block is compared whole with a zeroed one, so a field added to it is covered
    // without a change here. The engine's other fields are listed by hand, and a new one has to be
    // added to the condition.
    const BokehArcsoftHdrParam zero{};
    const bool cleared = e.libHandle == nullptr && e.outSize == 0 && e.outBuffer == nullptr && e.inputs[0] == nullptr && e.inputs[1] == nullptr &&
                         e.initMode == 0 && e.initFlags == 0 && e.validArea[0] == 0 && e.validArea[1] == 0 &&
                         e.validArea[2] == 0 && e.validArea[3] == 0 &&
                         std::memcmp(&e.arcsoft_hdr_Param, &zero, sizeof(zero)) == 0;
    // Both counts must be back at zero after the uninit, in the failing rows too: the frames
    // locked by the init and the blocks taken from the base memory library.
    s.note("locks " + std::to_string(run.cap.c.locks()) + ", mpbase blocks " +
           std::to_string(standin_counter_get("libmpbase", "live_blocks")) + (cleared ? ", engine cleared" : ", engine kept"));
}

TEST(BokehParalHdr, PairMergedOverTheEvFrameAndHandedToTheFirstInput) {
    auto row = [](int frames, std::vector<int> algos, int ev, int camera = -1) {
        return [frames, algos, ev, camera](Session& s) {
            // The count is taken before the run and compared after the inner block has ended. The
            // "blocks left 0" line thus covers the context given up by dvAridoUinit as well as the
            // capture that HdrRun owns.
            const size_t blocks = bokehtest::nativeBlocks();
            {
                // The row's values are captured by copy because the body runs later, from runRows,
                // when the call that built it has returned. A camera of -1 leaves the capture's
                // own camera id in place.
                HdrRun run(frames, algos, [camera](HdrRun& r) {
                    if (camera >= 0) r.cap.get()->cameraId = camera;
                });
                hdrUnits(s, run, ev);
                // Addresses change from run to run, so they are replaced by P, a null pointer
                // printed as "(nil)" included. The pattern also picks up failed library loads,
                // which would then show as lines the row does not expect.
                for (const std::string& m : s.messagesMatching(kHdrLines))
                    s.note(std::regex_replace(m, std::regex("0x[0-9a-f]+|\\(nil\\)"), "P"));
                // The journal shows what the library was really given: the start mode and flags,
                // the frame set-up and the face. The log lines noted before it show only what the
                // bokeh code reported.
                s.note(journalWith(kHdr, "engine") + " | " + journalWith(kHdr, "process ") + " | " + journalWith(kHdr, "face "));
                // 128 x 96 in rows of 144 bytes over 104 lines; the stand-in's crop is zero.
                s.note("set-up line " + std::to_string(s.loggedLine("width, height = (128, 96); stride, scanline = (144, 104)")) +
                       ", crop line " + std::to_string(s.loggedLine("getCropInfo (0, 0, 0, 0)")) + ", time line " +
                       std::to_string(s.loggedMatching("process time = [0-9]+ ms, error 0")) + ", uninit " +
                       std::to_string(s.standinCalls(kHdr, "hdrApiUninit")) + ", EV frame locked for " +
                       std::to_string(DizHostBuffers::lastLockUsage(run.cap.get()->dizInputBuff[ev].imageBuffer)));
                s.note("callbacks " + std::to_string(gCalls) + " message " + std::to_string(gMessage) + " status " +
                       std::to_string(gStatus));
                dvAridoUinit(nullptr);
            }
            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
        };
    };
    // The pitch is the row length of 144 bytes, not the width of 128. The merge gets two frames in
    // every row of this test, however many inputs were locked.
    const std::string process = " | process frames=2 format=0x802 size=128x96 pitch=144 | ";
    const std::string face = "engine mode=0 flags=0" + process + "face 0 30 20 90 80 orientation=1";
    const std::string lines = "set-up line 1, crop line 1, time line 1, uninit 1, EV frame locked for 51";
    // The units' lines: each locked frame up to the EV frame (stride and scanline), the hand-over
    // switches and the output getters; with multi-frame low light the host's call, beside bokeh
    // also the EV index.
    enum Mfll { kNone, kHost, kHostAndEv };
    // Builds the expected log lines in the order they are written. A row gives its EV index and
    // how multi-frame low light takes part; the tail holds the notes that follow the log lines.
    auto unitLines = [](int ev, Mfll mfll, std::vector<std::string> tail) {
        std::vector<std::string> l;
        if (mfll == kHostAndEv) l.push_back("MFLL + chdr evnIndex:" + std::to_string(ev));
        // The total in the line is the number of locked frames, not of inputs: with eight inputs
        // and the EV frame at 3 the lines run from [0/4] to [3/4].
        for (int i = 0; i <= ev; ++i)
            l.push_back("master [" + std::to_string(i) + "/" + std::to_string(ev + 1) +
                        "], width x height: 144 x 104,  role: 0 , bufferPlanes: P, imgbuffer : P, tuningbuffer: P");
        if (mfll != kNone) l.push_back("mfnr + bokehchdr close input images size 0");
        // The Len getter has a start line but no end line in this list. The pattern would pick one
        // up, so a new end line in the code under test means a new entry here.
        for (const char* m : {"hdrEnable: 1, mdhdrEnable: 0, isNeedAddFrame: 1", "getHdrOutputbufferAddr start",
                              "getHdrOutputbufferAddr end", "getHdrOutputbufferLen start"})
            l.push_back(m);
        l.insert(l.end(), tail.begin(), tail.end());
        return l;
    };
    // The order has to follow the row's body: first the four notes of hdrUnits, then the log
    // lines, then the journal, counters, callback and block notes.
    auto withLines = [unitLines](std::vector<std::string> head, int ev, Mfll mfll, std::vector<std::string> tail) {
        const std::vector<std::string> more = unitLines(ev, mfll, tail);
        head.insert(head.end(), more.begin(), more.end());
        return head;
    };
    // The EV frame is the last of the first half: 8 / 2 - 1 = 3 and 4 / 2 - 1 = 1. With 23 or 29
    // in the list together with 2 it is the last input, 8 - 1 = 7, and the swap then brings that
    // entry's 0 to place 1.
    std::vector<Row> rows = {
        {"eight inputs: frames 0 and 3", paraltest::fixture(), row(8, {4}, 3),
         withLines({"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   3, kNone, {face, lines, "callbacks 0 message 0 status 0", "blocks left 0"})},
        {"four inputs: frames 0 and 1", paraltest::fixture(), row(4, {4}, 1),
         withLines({"after init 0: locks 2, face_beauty_index '1', ev list -2 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   1, kNone, {face, lines, "callbacks 0 message 0 status 0", "blocks left 0"})},
        // The engine's init flags: 256 for camera 1 only; camera 257 (low byte 1) gives 0.
        {"camera 1: init flags 256", paraltest::fixture(), row(4, {4}, 1, 1),
         withLines({"after init 0: locks 2, face_beauty_index '1', ev list -2 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   1, kNone,
                   {"engine mode=0 flags=256" + process + "face 0 30 20 90 80 orientation=1", lines,
                    "callbacks 0 message 0 status 0", "blocks left 0"})},
        {"camera 257: init flags 0", paraltest::fixture(), row(4, {4}, 1, 257),
         withLines({"after init 0: locks 2, face_beauty_index '1', ev list -2 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   1, kNone, {face, lines, "callbacks 0 message 0 status 0", "blocks left 0"})},
        {"multi-frame low light beside bokeh: the last input, the host called", paraltest::fixture(),
         row(8, {4, 23, 2}, 7),
         withLines({"after init 0: locks 8, face_beauty_index '7', ev list 0 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   7, kHostAndEv, {face, lines, "callbacks 1 message 6 status 90", "blocks left 0"})},
        {"AI noise reduction beside bokeh: the last input, the host called", paraltest::fixture(),
         row(8, {4, 29, 2}, 7),
         withLines({"after init 0: locks 8, face_beauty_index '7', ev list 0 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   7, kHostAndEv, {face, lines, "callbacks 1 message 6 status 90", "blocks left 0"})},
        // Without bokeh in the list the pair stays frames 0 and 3; the host is called all the same.
        {"multi-frame low light without bokeh: frames 0 and 3, the host called", paraltest::fixture(),
         row(8, {4, 23}, 3),
         withLines({"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame fused",
                    "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"},
                   3, kHost, {face, lines, "callbacks 1 message 6 status 90", "blocks left 0"})},
    };
    gluetest::runRows(rows);
}

// The merge's tone, brightness and saturation: 25, -17, 0, or the first three words of the
// plain tuning key; in rear-self mode 1 only the rear-self key counts.
TEST(BokehParalHdr, TuningKeyByRearSelfMode) {
    auto row = [](const char* rearSelf) {
        return [rearSelf](Session& s) {
            // Four inputs put the EV frame at 1, the index given to hdrUnits below. A null mode
            // leaves the property unset, which is a case apart from "0"; in both the plain key
            // counts.
            HdrRun run(4, {4}, [rearSelf](HdrRun& r) {
                if (rearSelf != nullptr) r.cap.set("rearSelfMode", rearSelf);
            });
            hdrUnits(s, run, 1);
            // The journal has the values the library received; the count after it tells where they
            // came from. A key that held the default values would give the same journal line, and
            // only the count would differ.
            s.note(journalWith(kHdr, "tuning"));
            s.note("tuning lines " + std::to_string(s.loggedMatching("i32ToneLength:-?[0-9]+,i32Brightness:-?[0-9]+,i32Saturation:-?[0-9]+")));
            dvAridoUinit(nullptr);
        };
    };
    // Adds keys to a copy of the usual fixture, so the entries it already has stay in place.
    auto json = [](gluetest::Pairs pairs) {
        Fixture f = paraltest::fixture();
        for (auto& p : pairs) f.json.push_back(p);
        return f;
    };
    const std::vector<std::string> run = {"after init 0: locks 2, face_beauty_index '1', ev list -2 -2", "EV frame fused",
                                          "first input holds the merge, face_beauty_index '0'",
                                          "locks 0, mpbase blocks 0, engine cleared"};
    // The line of the words taken, only when a key has data.
    auto with = [&run](const char* line, bool taken = true) {
        // Captures the common lines by reference, which is fine because it is called while the
        // rows are being built. The row bodies run later and must hold copies.
        std::vector<std::string> out = run;
        out.push_back(line);
        out.push_back(taken ? "tuning lines 1" : "tuning lines 0");
        return out;
    };
    // The two keys differ in all three words, so a value taken from the wrong key, or a mix of
    // both, would show in the tuning line. The first entry is the plain key, the second the
    // rear-self one.
    const gluetest::Pairs both = {{"com.tavro.diz.params.thr.bokehhdr", "[30, -5, 7]"},
                                  {"com.tavro.diz.params.thr.rearself.bokehhdr", "[12, 3, 4]"}};
    std::vector<Row> rows = {
        {"no key: the defaults", paraltest::fixture(), row(nullptr),
         with("tuning tone=25 brightness=-17 saturation=0", false)},
        {"plain key", json({both[0]}), row(nullptr), with("tuning tone=30 brightness=-5 saturation=7")},
        {"rear-self mode 0 with both keys: the plain key", json(both), row("0"),
         with("tuning tone=30 brightness=-5 saturation=7")},
        {"rear-self mode 1, plain key only: the defaults", json({both[0]}), row("1"),
         with("tuning tone=25 brightness=-17 saturation=0", false)},
        // One word: the tone from it, the rest stays.
        {"plain key of one word", json({{"com.tavro.diz.params.thr.bokehhdr", "[30]"}}), row(nullptr),
         with("tuning tone=30 brightness=-17 saturation=0")},
        {"rear-self mode 1 with both keys: the rear-self key", json(both), row("1"),
         with("tuning tone=12 brightness=3 saturation=4")},
    };
    gluetest::runRows(rows);
}

TEST(BokehParalHdr, RequestsThatMergeNothingKeepTheirFrames) {
    auto row = [](int frames, std::vector<std::string> lines, bool addFrame = true) {
        return [frames, lines, addFrame](Session& s) {
            HdrRun run(frames, {4}, [addFrame](HdrRun& r) {
                // Without this flag set to false the merge is handed to the first input. With it
                // the log reads "isNeedAddFrame: 0" and the merge stays where it was made.
                if (!addFrame) r.cap.set("need_call_add_frame", "false");
            });
            // With two inputs the formula gives 2 / 2 - 1 = 0, which would be frame 0 itself. The
            // test then watches frame 1, so that the notes still compare two different frames.
            // Eight inputs give 3.
            const int ev = std::max(1, frames / 2 - 1);
            hdrUnits(s, run, ev);
            size_t found = 0;
            // A text counts once however often it was logged, so "yes" means that all the row's
            // texts occurred. The merges are calls to the process entry, failed ones included: the
            // row whose merge fails still has 1.
            for (const std::string& l : lines) found += s.logged(l) > 0 ? 1 : 0;
            s.note(std::string("logged ") + (found == lines.size() ? "yes" : "no") + ", merges " +
                   std::to_string(s.standinCalls(kHdr, "hdrApiProcess")));
            dvAridoUinit(nullptr);
        };
    };
    // Two ways for a library to fail: an absent one cannot be opened at all, a variant opens but
    // lacks one entry. The process entry is required, so its lack fails the load; the crop entry
    // is not.
    Fixture noHdr = paraltest::fixture();
    noHdr.absent.push_back("libarcsoft_hdr_couple_api.so");
    Fixture noMpbase = paraltest::fixture();
    noMpbase.absent.push_back("libmpbase.so");
    Fixture noProcess = paraltest::fixture();
    noProcess.variants.push_back({"couple-no-process", "libarcsoft_hdr_couple_api.so"});
    auto hdrControl = [](const std::string& control) {
        Fixture f = paraltest::fixture();
        f.controls.push_back({kHdr, control});
        return f;
    };
    // The number is the smallest block size refused. With 100 the image records of 128 bytes
    // already fail; with 150 they pass and the face rectangles of 160 bytes are the first to fail.
    auto mpbaseControl = [](const std::string& control) {
        Fixture f = paraltest::fixture();
        f.controls.push_back({"libmpbase", control});
        return f;
    };
    Fixture noCrop = paraltest::fixture();
    noCrop.variants.push_back({"couple-no-crop", "libarcsoft_hdr_couple_api.so"});
    // The index shows how far a request came. After a failed load or a refused block it stays at
    // the EV frame's '3'. Once the library has been asked to start it goes back to '0', whether
    // the start and the merge succeed or not, unless the host adds no frame.
    std::vector<Row> rows = {
        {"two inputs: no pair", paraltest::fixture(), row(2, {"EV index 0 of 2 inputs: no HDR pair"}),
         {"after init 0: locks 0, face_beauty_index '', ev list -2 -2", "EV frame kept", "first input kept, face_beauty_index ''",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        {"the host adds no frame: the merge stays in the EV frame", paraltest::fixture(),
         row(8, {"isNeedAddFrame: 0"}, false),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame fused", "first input kept, face_beauty_index '3'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 1"}},
        {"couple HDR library absent", noHdr, row(8, {"bokehHdrLoadLibraryParal fail, rc: -1",
                                                             "/odm/lib64/libarcsoft_hdr_couple_api.so dlopen failed!! dlerror:"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame kept", "first input kept, face_beauty_index '3'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        {"base memory library absent", noMpbase, row(8, {"bokehMpbaseLoadLibraryParal fail, rc: -1",
                                                                  "loadlibrary: /odm/lib64/libmpbase.so load failed reason = "}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame kept", "first input kept, face_beauty_index '3'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        {"no process entry", noProcess, row(8, {"can not find function hdrApiProcess", "bokehHdrLoadLibraryParal fail, rc: -1"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame kept", "first input kept, face_beauty_index '3'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        // The library's answers: a failed start merges nothing, a failed merge leaves frame 0 in
        // the EV frame, the crop only logs.
        {"the library does not start", hdrControl("{\"status\": {\"hdrApiInit\": 3}}"),
         row(8, {"hdrApiInit error:3"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame kept", "first input kept, face_beauty_index '0'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        {"the merge fails", hdrControl("{\"status\": {\"hdrApiProcess\": 5}}"), row(8, {"process error 5, use input 0"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame other",
          "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 1"}},
        {"a crop", hdrControl("{\"crop\": [1, 2, 3, 4]}"), row(8, {"getCropInfo (1, 2, 3, 4)"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame fused",
          "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 1"}},
        {"the crop query fails", hdrControl("{\"status\": {\"hdrApiGetCropInfo\": 7}}"),
         row(8, {"getCropInfo error 7"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame fused",
          "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 1"}},
        // A block the base library does not give: the set-up ends and nothing is merged (the
        // image records of 128 bytes, or the face rectangles of 160).
        {"no image records", mpbaseControl("{\"fail_alloc_min\": 100}"), row(8, {"memalloc failed"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame kept", "first input kept, face_beauty_index '3'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        {"no face rectangles", mpbaseControl("{\"fail_alloc_min\": 150}"), row(8, {"memalloc failed"}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame kept", "first input kept, face_beauty_index '3'",
          "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 0"}},
        // The crop entry is optional: a warning, and the merge runs all the same.
        {"no crop entry", noCrop, row(8, {"dlsym hdrApiGetCropInfo NOT found: "}),
         {"after init 0: locks 4, face_beauty_index '3', ev list 6 -2", "EV frame fused",
          "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared", "logged yes, merges 1"}},
    };
    gluetest::runRows(rows);
}

// The faces the merge gets: the capture's own tag as it is (right = x + width, bottom = y +
// height), else the platform tag scaled from its reference frame; at most ten.
TEST(BokehParalHdr, FacesHandedToTheMerge) {
    auto row = [](bokehtest::Tag tag, bool stale = false) {
        return [tag, stale](Session& s) {
            // A tag under the platform name replaces the default face; a capture tag is added
            // beside it, so the default face is still there to fall back on. The context exists
            // once the constructor has run, so the stale count below can be written into it.
            HdrRun run(4, {4}, nullptr, {tag});
            // A face left in the block by the request before.
            if (stale) paral::g_pBokeh->bokehMetaData.faceRoi.faceNum = 1;
            hdrUnits(s, run, 1);
            // Faces 9 and 10 are the two sides of the limit of ten: with eleven faces given, the
            // line of index 9 must exist and that of index 10 must not.
            s.note(journalWith(kHdr, "faces ") + " | " + journalWith(kHdr, "face 0 ") + " | " + journalWith(kHdr, "face 9 ") +
                   " | " + journalWith(kHdr, "face 10 "));
            // The levels are asked for separately because they mean different things. A missing
            // capture tag is logged as information, since the platform tag can take its place; a
            // missing platform tag is logged as an error and leaves no face.
            for (const std::string& m : s.messagesMatching("get meta .* fail, entryCount:.*", ANDROID_LOG_INFO)) s.note("I " + m);
            for (const std::string& m : s.messagesMatching("get meta .* fail, entryCount:.*", ANDROID_LOG_ERROR)) s.note("E " + m);
            dvAridoUinit(nullptr);
        };
    };
    auto hal = [](uint32_t count) {
        // The record is static and shared between calls, so it is cleared first; otherwise the
        // faces of an earlier call would remain in it.
        static ::PlatformFaceROIInfo f{};
        f = {};
        f.faceNum = count;
        // The faces go into the capture's own array, not the one the platform tag uses. The loop
        // stops at the array's size while faceNum keeps the full count. Face 9 is 30 x 40 at (19,
        // 20), so its right edge is 19 + 30 = 49 and its bottom 20 + 40 = 60.
        for (uint32_t i = 0; i < count && i < PlatformFaceROIInfo::kMaxFaces; ++i) f.captureFaces[i] = {10 + i, 20, 30, 40, {}};
        return bokehtest::bytesTag("com.tavro.diz.capture.HalInputFaceROI", &f, sizeof(f));
    };
    ::PlatformFaceROIInfo platform{};
    platform.faceNum = 1;
    // Scaled by 128 / 256 and 96 / 384, the face at (40, 80) moves to (20, 20) and its 60 x 60
    // becomes 30 x 15, hence right 50 and bottom 35. It stays oblong in the result, so the
    // squaring is done in the reference frame, before the scaling.
    platform.faces[0] = {40, 80, 60, 60, {}};
    platform.fdDimensionW = 256;
    platform.fdDimensionH = 384;
    const std::vector<std::string> run = {"after init 0: locks 2, face_beauty_index '1', ev list -2 -2", "EV frame fused",
                                          "first input holds the merge, face_beauty_index '0'", "locks 0, mpbase blocks 0, engine cleared"};
    auto with = [&run](const std::string& line, std::vector<std::string> logs = {}) {
        std::vector<std::string> out = run;
        out.push_back(line);
        out.insert(out.end(), logs.begin(), logs.end());
        return out;
    };
    // A tag that is not there counts 0 entries; one of the wrong size reports its own length. The
    // record has 12072 bytes, hence 12071 and 12073 in the rows below. These numbers change when
    // the record does.
    const std::string noHal = "I get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:0";
    std::vector<uint8_t> shortHal(sizeof(::PlatformFaceROIInfo) - 1, 0);
    // In the tall face's row the height is 71 - 40 = 31 too much. Half of that, cut to 15, is
    // added to the top: 20 + 15 = 35, and the bottom is 35 + 40 = 75.
    std::vector<Row> rows = {
        {"the capture's tag", paraltest::fixture(), row(hal(1)),
         with("faces 1 | face 0 10 20 40 60 orientation=1 | no face 9  | no face 10 ")},
        {"eleven in the capture's tag: ten", paraltest::fixture(), row(hal(11)),
         with("faces 10 | face 0 10 20 40 60 orientation=1 | face 9 19 20 49 60 orientation=1 | no face 10 ")},
        // Half the width and a quarter of the height of the reference frame.
        {"the platform tag", paraltest::fixture(),
         row(bokehtest::bytesTag("com.tavro.PlatformFaceROIInfoDIZ", &platform, sizeof(platform))),
         with("faces 1 | face 0 20 20 50 35 orientation=1 | no face 9  | no face 10 ", {noHal})},
        // A tall face loses its height, centred: 40 x 71 at (10, 20) becomes 40 x 40 at (10, 35).
        {"a tall platform face squared", paraltest::fixture(), row(faceTag(40, 71)),
         with("faces 1 | face 0 10 35 50 75 orientation=1 | no face 9  | no face 10 ", {noHal})},
        // A tag one byte off the record's size counts as missing.
        {"the capture's tag a byte short: the platform tag", paraltest::fixture(),
         row(bokehtest::bytesTag("com.tavro.diz.capture.HalInputFaceROI", shortHal.data(), shortHal.size())),
         with("faces 1 | face 0 30 20 90 80 orientation=1 | no face 9  | no face 10 ",
              {"I get meta com.tavro.diz.capture.HalInputFaceROI fail, entryCount:12071"})},
        {"the platform tag a byte long: no face", paraltest::fixture(),
         row(faceTag(100, 60, 10, 20, sizeof(::PlatformFaceROIInfo) + 1), true),
         with("faces 0 | no face 0  | no face 9  | no face 10 ",
              {noHal, "E get meta com.tavro.PlatformFaceROIInfoDIZ fail, entryCount:12073"})},
    };
    gluetest::runRows(rows);
}

TEST(BokehParalHdr, OrientationByRotationAngle) {
    // Pairs on both sides of the limits: up to 45 gives 1, up to 135 gives 2, up to 225 gives 4,
    // up to 315 gives 3, and above that 1 again. The upper limit belongs to the lower band. A
    // negative angle is not turned round: -90 gives 1, not the 3 of 270.
    const std::vector<std::pair<float, int32_t>> cases = {{45, 1},  {46, 2},  {135, 2}, {136, 4}, {225, 4},
                                                          {226, 3}, {315, 3}, {316, 1}, {-90, 1}, {90.9f, 2}};
    for (const auto& c : cases) EXPECT_EQ(bokehHdrOrientation(c.first), c.second) << c.first;
}

TEST(BokehParalHdr, LoadsWithoutAnEngine) {
    auto body = [](Session& s) {
        // No request is set up here, so the functions meet a null engine with no context behind
        // it. Both loads must return -1, and the two error lines show that each of them logged its
        // refusal.
        s.note("loads " + std::to_string(bokehHdrLoadLibrary(nullptr)) + " " + std::to_string(bokehMpbaseLoadLibrary(nullptr)) +
               ", invalid arguments " + std::to_string(s.loggedLine("invalid arguments", ANDROID_LOG_ERROR)));
        // Returns nothing, so the error line is the evidence that it stopped at the missing
        // engine.
        bokeh_hdr_arcsfot_routine(nullptr);
        s.note("merge without an engine " + std::to_string(s.loggedLine("hdr_engine is null", ANDROID_LOG_ERROR)));
    };
    gluetest::runRows({{"no engine", paraltest::fixture(), body, {"loads -1 -1, invalid arguments 2", "merge without an engine 1"}}});
}

TEST(BokehParalHdr, DenoisedFrameZeroIsMerged) {
    // Units 11, 12, 6, then 14, 15; frame 0 as the merge takes it.
    auto row = [](std::vector<int> algos, int frame0) {
        return [algos, frame0](Session& s) {
            // Neither list has the HDR entry 4 that the other tests use: 37 alone makes the log
            // read mdhdrEnable 1, and the HDR units then run on the same request.
            HdrRun run(8, algos);
            doMdInit(run.cap.get());
            doMdProcess(run.cap.get());
            // The denoised picture reaches frame 0 in this step, so the luma is read after it and
            // before the HDR units start. The order matters: the merge reads frame 0 as it finds
            // it.
            hdrCopyMdOutputBuffer(run.cap.get());
            s.note("frame 0 luma " + std::to_string(run.cap.c.luma(0, 5, 5)));
            for (const std::string& m : s.messagesMatching("mdEnable: .*, mdhdrEnable: .*")) s.note(m);
            doMdUinit(run.cap.get());
            dvAridoHdrInit(run.cap.get());
            dvAridoHdrProcess(run.cap.get());
            // Frame 3 is the EV frame in both rows, since neither list has 2 beside the low-light
            // entry. It starts at 200.
            const int fused = run.cap.c.luma(3, 5, 5);
            // A blend must lie strictly between what frame 0 holds by now and 200. Any other
            // result is noted as the number itself, so a failing row shows the value that came
            // out.
            s.note(std::string("EV frame ") + (fused > frame0 && fused < 200 ? "between frame 0 and 200" : std::to_string(fused)));
            dvAridoHdrUinit(run.cap.get());
            s.note("locks " + std::to_string(run.cap.c.locks()));
            dvAridoUinit(nullptr);
        };
    };
    std::vector<Row> rows = {
        // Denoise and HDR together: frame 0 becomes the mean of the masters (95), then the pair
        // is frames 0 and 3.
        {"denoised frame 0", paraltest::fixture(), row({37}, 95),
         {"frame 0 luma 95", "mdEnable: 0, mdhdrEnable: 1, isSupportMfllOrAinr: 0", "EV frame between frame 0 and 200",
          "locks 0"}},
        // Beside the multi-frame low-light algorithm the hand-over copies nothing.
        {"multi-frame low light: frame 0 kept", paraltest::fixture(), row({37, 23}, 40),
         {"frame 0 luma 40", "mdEnable: 0, mdhdrEnable: 1, isSupportMfllOrAinr: 1", "EV frame between frame 0 and 200",
          "locks 0"}},
    };
    gluetest::runRows(rows);
}

// The debug modes' HDR files: the pair as the engine takes it (modes 1, 2, 8), the output and
// the parameter text with the squared face, the swapped EVs and the metadata's lux (2, 8, 9);
// the squared platform record logged in every mode.
TEST(BokehParalHdr, DumpsOfTheDebugModes) {
    // Makes a whole row from a debug mode: the mode is both the row's name and the value of the
    // property that turns the dumps on.
    auto row = [](const char* mode, std::vector<std::string> expected) {
        Fixture f = paraltest::fixture();
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", mode}};
        return Row{mode, f,
                   [](Session& s) {
                       // 250.5 has an exact float value, so the parameter text shows it as
                       // 250.500000 with no rounding to allow for.
                       const float lux = 250.5f;
                       HdrRun run(8, {4}, nullptr,
                                  {bokehtest::bytesTag("com.tavro.rawhdr.isp.luxindex", &lux, sizeof(lux))});
                       // The squared platform record is logged at debug level (the row has a process of its own).
                       g_dizInterfaceLogInfo.mask[(diztag::ALGO_BOKEH.id & kDizLogGroupB) ? 1 : 0][DIZ_LOG_DEBUG] |=
                           diztag::ALGO_BOKEH.id;
                       // The copy step is left out: the dumps come from the units called here. The
                       // face record is counted right after the init, before the other units can
                       // add to the log.
                       dvAridoHdrInit(run.cap.get());
                       s.note("face record logged " + std::to_string(s.logged("fdDimensionW         :128")));
                       dvAridoHdrProcess(run.cap.get());
                       dvAridoHdrUinit(run.cap.get());
                       // Both spellings are needed, since the input pair and the parameter text
                       // have HDR in their names and the output has Hdr.
                       for (const std::string& n : paraltest::dumpedFiles(s.root(), {"HDR", "Hdr"})) s.note(n);
                       // The name contains the time stamp of this run, which is read from the
                       // context, so it has to happen before dvAridoUinit.
                       std::ifstream in(s.root() + "/data/vendor/camera_dump/bokehdump/IMG" +
                                        std::to_string(paral::g_pBokeh->dumpTimeStamp) + "_idx_params_HDR.txt");
                       std::string text;
                       // Joins the lines with blanks and drops empty ones and those that start
                       // with "=". In mode 1 there is no such file: the stream yields no line, the
                       // text stays empty and no note is made.
                       for (std::string line; std::getline(in, line);) {
                           if (!line.empty() && line[0] != '=') text += (text.empty() ? "" : " ") + line;
                       }
                       if (!text.empty()) s.note(text);
                       // The drc query goes with the parameter text: it is expected once in the
                       // modes that write the text and not at all in mode 1.
                       s.note("lux lines " + std::to_string(s.logged("get meta data [com.qti.chi.statsaec.AecLux")) +
                              ", drc " + std::to_string(s.logged("get meta data [com.qti.stats_control.drc_gain] fail")));
                       dvAridoUinit(nullptr);
                   },
                   std::move(expected)};
    };
    // The edges are the squared default face, and EV[1] is 6 because the init has already swapped
    // the list. The 440 bytes expected below are the size of the whole file, dropped lines
    // included, so a change to this text changes that number as well.
    const std::string text =
        "face_count:1 top:20_bottom:80_left:30_right:90_orient:1 ToneLength:25 Brightness:-17 Saturation:0 "
        "SceneType:0 cameraMode:0 EV[0]:0 EV[1]:6 bDenoiseEnabled:0 i32EnableFD:0 i32SceneRatio:0 iso_value:100 "
        "lux:250.500000 hdrApiGetHDRVersion:ArcSoft_HDR_Couple_Standin_1.0 2026-01-01";
    // A picture file has 144 x 104 x 3 / 2 = 22464 bytes: the padded rows and lines with half as
    // much again for the colour, not the visible 128 x 96.
    gluetest::runRows({
        row("1", {"face record logged 1", "IMG_144x104_idx0_Master_HDR+.yuv 22464", "IMG_144x104_idx0_Master_HDR-.yuv 22464", "lux lines 0, drc 0"}),
        row("2", {"face record logged 1", "IMG_144x104_idx0_Master_HDR+.yuv 22464", "IMG_144x104_idx0_Master_HDR-.yuv 22464",
                  "IMG_NormalArcHdrOutput.yuv 22464", "IMG_idx_params_HDR.txt 440", text, "lux lines 0, drc 1"}),
        row("8", {"face record logged 1", "IMG_144x104_idx0_Master_HDR+.yuv 22464", "IMG_144x104_idx0_Master_HDR-.yuv 22464",
                  "IMG_NormalArcHdrOutput.yuv 22464", "IMG_idx_params_HDR.txt 440", text, "lux lines 0, drc 1"}),
        // The HDR replay mode: no input pair, the output under the simulation name.
        row("9", {"face record logged 1", "IMG_SimulateArcHdrOutput.yuv 22464", "IMG_idx_params_HDR.txt 440", text,
                  "lux lines 0, drc 1"}),
    });
}

}  // namespace
