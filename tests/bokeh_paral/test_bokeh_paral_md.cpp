// The parallel bokeh's multi-frame denoise on the stand-in dual-camera blurless library: the
// units 11, 12, 7, 13 after the setup, the merged frame in the master image, the library
// parameters of the tuning row, the base frame, the frames kept locked while the library reads
// them, and the failing roads (no library, a missing entry, nothing to merge).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BokehParalFixture.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "MdRecords.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

// The fixture's control entry, the journal reads and the call counts all use this one name. If it
// differed from the name the library journals under, the readers below would find no lines and
// report "none", empty text or a missing record.
constexpr const char* kVd = "libVDDualCameraBlurlessAPI";

// The last journal line of the library that starts with head, without it ("none" without one).
std::string lastVdLine(const std::string& head) {
    char line[512];
    std::string found = "none";
    // The loop runs on to the end of the journal instead of stopping at the first match, so a
    // later line overwrites an earlier one. A negative return from the reader is what ends it; an
    // empty journal leaves "none".
    for (size_t i = 0; standin_journal_line(kVd, i, line, sizeof(line)) >= 0; ++i) {
        const std::string l(line);
        // Searching backwards from position 0 can match only at the very start of the line, so
        // this is a prefix test: text that contains head further along does not count.
        if (l.rfind(head, 0) == 0) found = l.substr(head.size());
    }
    return found;
}

// A record the library journalled byte for byte, decoded; false when it is not there whole.
template <typename T>
bool lastVdRecord(const char* name, T* v) {
    // The size of T is part of the prefix, so a record journalled with another size is not found
    // at all and a layout mismatch shows up as a failed read. The "none" of a missing line is four
    // characters, too short for the records read here, and fails the length check the same way.
    const std::string hex = lastVdLine(std::string("record ") + name + " " + std::to_string(sizeof(T)) + " ");
    if (hex.size() < 2 * sizeof(T)) return false;
    // Two hex digits make one byte, written in journal order over the object's own bytes: "0a"
    // becomes 10, "ff" becomes 255. Since the length was checked first, substr has both digits for
    // each byte; T has to be a plain record that can be filled this way.
    for (size_t b = 0; b < sizeof(T); ++b)
        reinterpret_cast<uint8_t*>(v)[b] = static_cast<uint8_t>(std::stoi(hex.substr(2 * b, 2), nullptr, 16));
    return true;
}

// The last process record the library received, as text (the merge's allocate is always 0).
std::string lastVdParam() {
    fusion::dc_blurless_process_param_t v;
    if (!lastVdRecord("dc_blurless_process_param_t", &v)) return "no process record";
    // An unexpected allocate value replaces the whole text, so it makes a row fail visibly even
    // though the usual text does not mention the field.
    if (v.allocate != 0) return "allocate " + std::to_string(v.allocate);
    char text[256];
    std::snprintf(text, sizeof(text), "lnr %d cnr %d sharpen %.1f bri %d cb %d monr %d th %d base %d fnrs %d snrs %d",
                  v.luminanceNoiseReduction, v.chromaNoiseReduction, static_cast<double>(v.sharpen), v.brightening,
                  v.colorBoost, v.movingObjectNoiseRemoval, v.inputSharpnessThreshold, v.baseFrame,
                  v.faceNoiseReductionStrength, v.skinNoiseReductionStrength);
    return text;
}

// The library's calls of symbol, arguments as journalled, joined by "; ".
std::string vdCalls(const std::string& symbol) {
    char line[512];
    std::string out;
    for (size_t i = 0; standin_journal_line(kVd, i, line, sizeof(line)) >= 0; ++i) {
        const std::string l(line);
        // The opening bracket belongs to the search: without it a symbol would also collect the
        // calls of a longer symbol that begins with the same letters, as
        // "VDDualCameraBlurless_Initialize" would collect those of
        // "VDDualCameraBlurless_InitializeWithCores".
        if (l.rfind(symbol + "(", 0) == 0) out += (out.empty() ? "" : "; ") + l;
    }
    return out;
}

// The "final" tuning line for the record the library received (1 when logged once).
size_t finalLineLogged(Session& s) {
    fusion::dc_blurless_process_param_t v;
    if (!lastVdRecord("dc_blurless_process_param_t", &v)) return 0;
    char text[256];
    std::snprintf(text, sizeof(text),
                  "final lnr: %d, cnr: %d, sharpen: %.2f, brightening: %d, cb: %d, monr: %d, sharpTh: %d, fnrs: %d, snrs: %d",
                  v.luminanceNoiseReduction, v.chromaNoiseReduction, static_cast<double>(v.sharpen), v.brightening,
                  v.colorBoost, v.movingObjectNoiseRemoval, v.inputSharpnessThreshold, v.faceNoiseReductionStrength,
                  v.skinNoiseReductionStrength);
    return s.loggedLine(text);
}

// The set-up record and the core count the library was started with.
std::string lastVdInit() {
    fusion::DcBlurlessInitConfig c;
    if (!lastVdRecord("DcBlurlessInitConfig", &c)) return "no set-up record";
    // The text after "cores " is cut at its first space further down, so just the first word is
    // reported. Without such a line the set-up text ends in "cores none".
    const std::string cores = lastVdLine("cores ");
    char text[160];
    std::snprintf(text, sizeof(text), "set-up format %d %dx%d padding %d rows %d bytes, %d frames, cores %s", c.format,
                  c.width, c.height, c.extraRows, c.extraBytes, c.frames, cores.substr(0, cores.find(' ')).c_str());
    return text;
}

// The process unit's pointer line, the engine and the context named, another address "record".
std::string pointerLine(Session& s, const void* engine, const void* ctx) {
    const char* pattern = "md_engine:(\\S+) param:(\\S+) pBokeh:(\\S+)";
    const std::vector<std::string> l = s.messagesMatching(pattern);
    // Exactly one pointer line is required, so the helper suits a session in which the process
    // unit ran once. Otherwise the count itself becomes the result and shows in the row's
    // difference.
    if (l.size() != 1) return std::to_string(l.size()) + " pointer lines";
    char e[32], c[32];
    std::snprintf(e, sizeof(e), "%p", engine);
    std::snprintf(c, sizeof(c), "%p", ctx);
    auto name = [&](const std::string& v) -> std::string {
        // C libraries print a null pointer with %p in different ways, "(nil)" or "0x0", so both
        // are taken as null. This test comes before the address comparisons, and those skip a null
        // engine or context, so a null is never reported as one of them.
        if (v == "(nil)" || v == "0x0") return "null";
        return engine != nullptr && v == e ? "engine" : ctx != nullptr && v == c ? "context" : "record";
    };
    std::smatch m;
    std::regex_match(l[0], m, std::regex(pattern));
    return "md_engine:" + name(m[1]) + " param:" + name(m[2]) + " pBokeh:" + name(m[3]);
}

// The control text is JSON that scripts the library, such as its sharpness values or a null
// handle; the default "{}" scripts nothing. The entry is added to the shared fixture's list,
// leaving the other controls in place.
Fixture vdFixture(const std::string& control = "{}") {
    Fixture f = paraltest::fixture();
    f.controls.push_back({kVd, control});
    return f;
}

// In debug mode 6 the rows expect lnr 5 and sharpen 0.5 with these properties. They also expect
// cnr 3, for which no property is set here, so that value does not come from this list.
Fixture debugFixture() {
    Fixture f = vdFixture();
    f.propEnable = true;
    f.properties = {{"persist.camera.bokeh.vdlum", "5"}, {"persist.camera.bokeh.vdsha", "0.5"},
                    {"persist.camera.bokeh.vdthr", "0"}};
    return f;
}

// Register and the setup unit on a denoise capture of `frames` inputs (masters 10, 20, 30, 41,
// ...), with `adjust` applied to the context before the denoise units.
struct MdRun {
    Capture cap;
    // With the default 8 inputs, slots 0 to 3 hold the masters with luma 10, 20, 30 and 41. Their
    // sum is 101 and their mean 25.25, which the merged frame shows as 25. The algorithm has to be
    // in the list before registering, and registering has to come before the setup unit.
    explicit MdRun(int frames = 8, bool md = true) : cap(frames) {
        for (int i = 0; i < frames / 2; ++i) paraltest::fillLuma(cap, i, static_cast<uint8_t>(i == 3 ? 41 : 10 * (i + 1)));
        if (md) cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(1));
        dvAridoRegisterparal(cap.get());
        initBokehProcessParam(cap.get());
    }
    // The context is reached through the global pointer and not kept here. Use it after the
    // constructor has registered and before dvAridoUinit, which the tests call while this object
    // is still in scope.
    paral::Vbokeh& ctx() { return *paral::g_pBokeh; }
};

// The denoise units' lines a road shows in order.
constexpr const char* kMdLines =
    "parse lib:.*|debug\\.mode: .*|doMdProcess (start|END)|frame_select: .*|VD denoise frame_count:.*|"
    "bokeh_SD SIMULATE   (start|end)|E|VDDualCameraBlurless version:.*|X   frame_used:.*|bokeh_md freed? buffers";

// The built-in denoise table's full pair, both blocks alike (processType 0 and 1), row by row:
// iso, lnr, cnr, sharpen, sharpTh, fnrs, snrs; brightening 0, cb 0, monr 2 throughout.
TEST(BokehParalMd, BuiltInFullTableRows) {
    struct Row7 {
        int32_t iso, lnr, cnr;
        float sharpen;
        int32_t sharpTh, fnrs, snrs;
    };
    const Row7 rows[16] = {{9000, 4, 2, 0.7f, 55, 4, 4}, {8000, 4, 2, 1.0f, 55, 4, 4}, {7200, 3, 2, 1.0f, 45, 3, 4},
                           {6400, 3, 2, 1.0f, 45, 3, 3}, {5600, 3, 2, 1.0f, 45, 3, 3}, {4800, 3, 2, 1.0f, 35, 3, 3},
                           {4000, 3, 1, 1.0f, 35, 3, 3}, {3200, 3, 1, 1.0f, 35, 3, 3}, {2800, 3, 1, 1.0f, 35, 3, 3},
                           {2400, 3, 0, 1.0f, 25, 3, 3}, {2000, 2, 0, 1.0f, 25, 2, 2}, {1600, 2, 0, 1.0f, 25, 2, 2},
                           {1200, 2, 0, 1.0f, 25, 2, 2}, {800, 2, 0, 1.0f, 25, 2, 1},  {400, 1, 0, 1.0f, 25, 1, 1},
                           {0, 1, 0, 1.0f, 25, 0, 0}};
    const blurlessParams& t = bokehDefaultBlurless();
    for (uint32_t b = 0; b < 2; ++b) {
        EXPECT_EQ(t.full[b].processType, b);
        for (int r = 0; r < 20; ++r) {
            SCOPED_TRACE(std::to_string(b) + " row " + std::to_string(r));
            // A block holds 20 rows but only 16 are distinct; rows 16 to 19 repeat row 15, the ISO
            // 0 row. Row 18, for example, is compared with rows[15] and has to show lnr 1 and
            // sharpTh 25.
            const Row7& w = rows[std::min(r, 15)];
            const BokehDenoiseRow& g = t.full[b].rows[r];
            // The integer fields are compared as one vector, so a mismatch prints the whole row
            // and not a single number. Sharpen is a float and gets its own comparison; 0, 0 and 2
            // stand in the places of brightening, cb and monr.
            EXPECT_EQ(std::vector<int32_t>({g.iso, g.lnr, g.cnr, g.brightening, g.cb, g.monr, g.sharpTh, g.fnrs, g.snrs}),
                      std::vector<int32_t>({w.iso, w.lnr, w.cnr, 0, 0, 2, w.sharpTh, w.fnrs, w.snrs}));
            EXPECT_FLOAT_EQ(g.sharpen, w.sharpen);
        }
    }
    // ISO 3000 falls in the 2800 band.
    EXPECT_EQ(bokehDenoiseRowIndex(t.full[0], 3000), 8);
}

// The test is a table: road builds the body of a row, lines the notes it has to leave, and md the
// log lines inside them. Notes are compared in order, so a note added to or moved in road needs
// the same change in lines, for every row at once.
TEST(BokehParalMd, DenoiseRoadMergesTheMastersIntoTheMasterImage) {
    // Units 11, 12, 7, 13: frame 0 holds the mean of the four masters; the row for ISO 3000.
    auto road = [](std::function<void(MdRun&)> adjust) {
        // The body runs long after road has returned, when runRows takes the row, so adjust is
        // captured by value. A reference would dangle by then.
        return [adjust](Session& s) {
            // The count is taken before the run is built and compared after its inner scope has
            // closed. The capture and the context are therefore gone when the difference is noted,
            // and anything still allocated comes from the units themselves.
            const size_t blocks = bokehtest::nativeBlocks();
            {
                MdRun run;
                adjust(run);
                // The setup already logs lines that match this pattern. Remembering how many there
                // are lets the listing further down start with the first line of the denoise
                // units.
                const size_t before = s.loggedMatching(kMdLines);  // the setup's
                const int init = doMdInit(run.cap.get());
                s.note("locks after init " + std::to_string(run.cap.c.locks()));
                // The first and the last of the four masters stand for the burst: both have to
                // show the same usage word, the one this test also uses when it locks the frames
                // itself.
                s.note("lock usage " + std::to_string(DizHostBuffers::lastLockUsage(run.cap.get()->dizInputBuff[0].imageBuffer)) +
                       " " + std::to_string(DizHostBuffers::lastLockUsage(run.cap.get()->dizInputBuff[3].imageBuffer)));
                const int process = doMdProcess(run.cap.get());
                // This has to be read while the engine still exists, since gMdEngine gives the
                // address that is turned into the word "engine". After doMdUinit the comparison
                // would have nothing to match.
                s.note("pointers " + pointerLine(s, gMdEngine, paral::g_pBokeh));
                s.note(std::string("finished ") + (paral::bokehMdWaitForRoutineDoneParal(gMdEngine) ? "yes" : "no"));
                s.note("locks after process " + std::to_string(run.cap.c.locks()));
                // A missing engine is noted as -9, which no row expects as its base frame, so it
                // cannot be mistaken for the unchosen -1 or for frame 0.
                s.note("base " + std::to_string(gMdEngine != nullptr ? gMdEngine->refIndex : -9));
                const uint8_t* debugOutput = getMdOutputbufferAddrDebug();
                char outputLine[64];
                std::snprintf(outputLine, sizeof(outputLine), "output_buffer: %p", static_cast<const void*>(debugOutput));
                // The line is counted before getMdOutputbufferAddr is called in the next note, so
                // the single line expected here has been logged by the time the debug getter
                // returns.
                s.note("output line " + std::to_string(s.loggedLine(outputLine)));
                s.note(std::string("debug getter ") +
                       (debugOutput != nullptr && debugOutput == getMdOutputbufferAddr(run.cap.get()) ? "the output" : "other"));
                // The padded frame is 128 + 16 = 144 bytes by 96 + 8 = 104 rows. NV21 needs one
                // and a half times that area, 144 x 104 x 3 / 2 = 22464, which is the output
                // length noted next.
                s.note(lastVdInit());
                s.note("output len " + std::to_string(getMdOutputbufferLen(run.cap.get())));
                // The start line is matched by pattern because its use_dsp number is left open;
                // the final line is matched exactly, number for number.
                s.note("final line " + std::to_string(finalLineLogged(s)) + ", start line " +
                       std::to_string(s.loggedMatching("VDDualCameraBlurless_InitializeWithCores ret:0, use_dsp:-?[0-9]+")));
                s.note(vdCalls("VDDualCameraBlurless_InitializeWithCores") + "; " + vdCalls("VDDualCameraBlurless_Process"));
                // The copy takes the merged output while the engine still holds it, so it comes
                // before doMdUinit. It is a statement of its own for that reason: inside the note
                // below, its order against the uninit call would not be fixed.
                const int copy = bokehcopyMdOutputBuffer(run.cap.get());
                s.note("units " + std::to_string(init) + " " + std::to_string(process) + " " + std::to_string(copy) +
                       " " + std::to_string(doMdUinit(run.cap.get())));
                // Two points are read: one near the top left corner and (127, 95), the last
                // visible pixel of a 128 x 96 image. Both have to be 25, the mean of 10, 20, 30
                // and 41, so a copy that stops short of the last row or column fails.
                s.note("frame 0 luma " + std::to_string(run.cap.c.luma(0, 5, 5)) + " " +
                       std::to_string(run.cap.c.luma(0, 127, 95)) + " mdDone " + std::to_string(run.ctx().mdDone));
                s.note(lastVdParam());
                s.note("locks after uninit " + std::to_string(run.cap.c.locks()));
                s.note("releases " + vdCalls("VDDualCameraBlurless_Release"));
                // Each master frame's record logged with its luma and chroma planes.
                size_t frameLines = 0;
                // The units have already unlocked the masters, so each one is locked again just to
                // learn its plane addresses and is unlocked before the next. Every master adds two
                // lines, its addresses and its "[i  4]" line, which makes 8. A failed lock skips
                // the frame and leaves the sum short.
                for (int i = 0; i < 4; ++i) {
                    void* b = run.cap.get()->dizInputBuff[i].imageBuffer;
                    DizBufferPlanes planes;
                    if (camDizBufferLockPlanes(b, &planes, 51, -1) != 0) continue;
                    char text[160];
                    std::snprintf(text, sizeof(text), "inputYBuffers[i]:%p inputUVBuffers[i]:%p", planes.planes[0].data,
                                  planes.planes[1].data);
                    camDizBufferUnlock(b);
                    frameLines += s.loggedLine(text) + s.loggedLine("[" + std::to_string(i) + "  4]");
                }
                s.note("frame lines " + std::to_string(frameLines));
                const std::vector<std::string> md = s.messagesMatching(kMdLines);
                for (size_t i = before; i < md.size(); ++i) s.note(md[i]);
                // The list of calls is empty when the base frame was named, since the engine then
                // measures nothing. The note is left all the same, so that the expected list keeps
                // its shape.
                s.note("sharpness " + vdCalls("VDDualCameraBlurless_GetSharpness"));
                // The context has to be released inside the inner scope. Left until after it, its
                // blocks would be counted as a leak in the next note.
                dvAridoUinit(nullptr);
            }
            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
        };
    };
    // This sets the ISO alone and leaves the base index as the setup made it; the rows that use it
    // expect frame 0 both as the frame given and as the frame kept.
    auto iso = [](int v) { return [v](MdRun& r) { r.ctx().bokehMetaData.iso = v; }; };
    auto chosen = [](int v) {
        return [v](MdRun& r) {
            r.ctx().bokehMetaData.iso = 3000;
            r.ctx().bokehParam.masterInputBuffIndex = v;
        };
    };
    // The base frame given to the engine (-1: chosen by sharpness) and the one it keeps; the
    // switch line only with the denoise switch on.
    auto md = [](int given, int kept, int debugMode = 0, bool on = true) {
        std::vector<std::string> l = {"parse lib:/odm/lib64/libVDDualCameraBlurlessAPI.so OK"};
        // The switch line carries the index as it was given, before the engine chooses or corrects
        // it. With the denoise switch off the line is missing, while the frame_select lines below
        // still appear.
        if (on) l.push_back("debug.mode: " + std::to_string(debugMode) + ", frame_select:" + std::to_string(given));
        // The frame_select line comes twice: first with the index given, then with the index kept.
        // For an index outside the burst, md(7, 0), the log reads 7 and then 0; for md(-1, 1) it
        // reads -1 and then 1.
        for (const std::string& m :
             {std::string("doMdProcess start"), "frame_select: " + std::to_string(given),
              std::string("VD denoise frame_count:4  size 128 x 96  padding 144 x 104"),
              "frame_select: " + std::to_string(kept), std::string("bokeh_SD SIMULATE   start"), std::string("E"),
              std::string("VDDualCameraBlurless version:VDDualCameraBlurless 1.3.0"),
              std::string("X   frame_used:0 based:0"), std::string("bokeh_SD SIMULATE   end"),
              std::string("doMdProcess END"), std::string("bokeh_md free buffers"), std::string("bokeh_md freed buffers")})
            l.push_back(m);
        // Frames measured only when the engine chooses, each with its index and 20.
        std::string sharpness = "sharpness ";
        // The test on given stands in the loop condition, so for a named base frame the body never
        // runs and the text stays "sharpness " with nothing after it.
        for (int i = 0; given == -1 && i < 4; ++i)
            sharpness += (i > 0 ? "; " : "") + std::string("VDDualCameraBlurless_GetSharpness(ptr, ") + std::to_string(i) +
                         ", ptr, null, 0, ptr, 20)";
        l.push_back(sharpness);
        return l;
    };
    // The order repeats that of the notes in road: the fixed notes first, then the log lines and
    // the sharpness calls from md, then the block count, which is noted last because it is taken
    // after the scope. Only the base, the parameter text and the md lines differ from row to row.
    auto lines = [](const std::string& base, const std::string& param, const std::vector<std::string>& mdLines) {
        // NV21 (format word 0) of 128 x 96 in rows of 144 bytes over 104 lines.
        std::vector<std::string> l = {"locks after init 4", "lock usage 51 51",
                                      "pointers md_engine:engine param:record pBokeh:context", "finished yes",
                                      "locks after process 4", base,
                                      "output line 1", "debug getter the output",
                                      "set-up format 8 128x96 padding 8 rows 16 bytes, 4 frames, cores 4",
                                      "output len 22464", "final line 1, start line 1",
                                      "VDDualCameraBlurless_InitializeWithCores(ptr, 4, ptr, ptr); "
                                      "VDDualCameraBlurless_Process(ptr, ptr, ptr, null, ptr)",
                                      "units 0 0 0 0", "frame 0 luma 25 25 mdDone 1", param, "locks after uninit 0",
                                      "releases VDDualCameraBlurless_Release(ptr)", "frame lines 8"};
        l.insert(l.end(), mdLines.begin(), mdLines.end());
        l.push_back("blocks left 0");
        return l;
    };
    // This is the built-in row for ISO 3000: the rows go down from 9000, and 2800 at index 8 is
    // the first that is not above 3000. The %d is filled in by row8With, so the text must go
    // through it and not be compared as it stands.
    const std::string row8 = "lnr 3 cnr 1 sharpen 1.0 bri 0 cb 0 monr 2 th 35 base %d fnrs 3 snrs 3";
    auto row8With = [&row8](int base) {
        char t[128];
        std::snprintf(t, sizeof(t), row8.c_str(), base);
        return std::string(t);
    };
    // ISO 2500 lies below 2800 and not below 2400, which gives index 9. Against row 8 this changes
    // cnr from 1 to 0 and the threshold from 35 to 25, so the two rows cannot be confused in a
    // result.
    const std::string row9 = "lnr 3 cnr 0 sharpen 1.0 bri 0 cb 0 monr 2 th 25 base 0 fnrs 3 snrs 3";
    auto blocks = [](bool faces) {
        return [faces](MdRun& r) {
            r.ctx().bokehMetaData.iso = 3000;
            r.ctx().bokehMetaData.faceRoi.faceNum = faces ? 1 : 0;
            // The table has 4 blocks of 201 numbers, each a leading number and 20 rows of 10,
            // which makes 804. The last row starts at 3 x 201 + 1 + 190 = 794 and ends at 803, the
            // last element.
            std::vector<float> table(804, 0.0f);
            for (int b = 0; b < 4; ++b)
                for (int row = 0; row < 20; ++row) {
                    // The numbers run iso, lnr, cnr, sharpen, brightening, cb, monr, sharpTh,
                    // fnrs, snrs. Only lnr depends on the block, so it tells which block was read.
                    // Whole-number fields drop the fraction towards zero, so -6.9 arrives as -6.
                    // All 20 rows are alike, so the row picked makes no difference.
                    const float v[10] = {0, 7.0f + b, 6, 1.5f, 1, 2, 3, 44, 5, -6.9f};
                    std::copy(v, v + 10, table.begin() + b * 201 + 1 + row * 10);
                }
            DIZJsonParser::setJsonFloats(paral::kMdTuningKey, table);
        };
    };
    // Both the switch for properties and the property itself are set here. The request still
    // carries ISO 3000, so the result tells which one won: row 9 for "2500", row 8 for "-100".
    auto isoFixture = [](const char* value) {
        Fixture f = vdFixture();
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.blurless.iso", value}};
        return f;
    };
    // An ISO of 9500, above the highest row, and one of -5, below the lowest, both end in row 0,
    // whereas ISO 0 still meets the last band at row 15. Among the sharpness rows, {3, 7, 7, 7}
    // gives frame 1 because an equal value does not replace the earlier one, and values of -2 and
    // lower leave frame 0.
    std::vector<Row> rows = {
        {"ISO 3000: row 8", vdFixture(), road(iso(3000)), lines("base 0", row8With(0), md(0, 0))},
        {"ISO 9500: row 0", vdFixture(), road(iso(9500)),
         lines("base 0", "lnr 4 cnr 2 sharpen 0.7 bri 0 cb 0 monr 2 th 55 base 0 fnrs 4 snrs 4", md(0, 0))},
        {"ISO 0: row 15", vdFixture(), road(iso(0)),
         lines("base 0", "lnr 1 cnr 0 sharpen 1.0 bri 0 cb 0 monr 2 th 25 base 0 fnrs 0 snrs 0", md(0, 0))},
        {"ISO below every row: row 0", vdFixture(), road(iso(-5)),
         lines("base 0", "lnr 4 cnr 2 sharpen 0.7 bri 0 cb 0 monr 2 th 55 base 0 fnrs 4 snrs 4", md(0, 0))},
        {"base by scripted sharpness", vdFixture("{\"sharpness\": [1, 5, 4, 2]}"), road(chosen(-1)),
         lines("base 1", row8With(1), md(-1, 1))},
        {"ties keep the earlier frame", vdFixture("{\"sharpness\": [3, 7, 7, 7]}"), road(chosen(-1)),
         lines("base 1", row8With(1), md(-1, 1))},
        {"sharpness above -1.0 counts", vdFixture("{\"sharpness\": [-0.5, -0.25, -0.75, -0.9]}"), road(chosen(-1)),
         lines("base 1", row8With(1), md(-1, 1))},
        {"no frame above -1.0: frame 0", vdFixture("{\"sharpness\": [-2, -3, -4, -5]}"), road(chosen(-1)),
         lines("base 0", row8With(0), md(-1, 0))},
        {"a named base frame is kept", vdFixture("{\"sharpness\": [9, 1, 1, 1]}"), road(chosen(2)),
         lines("base 2", row8With(2), md(2, 2))},
        {"a base frame outside the burst: frame 0", vdFixture(), road(chosen(7)), lines("base 0", row8With(0), md(7, 0))},
        {"a JSON table of 804 numbers", vdFixture(),
         road([](MdRun& r) {
             r.ctx().bokehMetaData.iso = 3000;
             std::vector<float> table(804, 0.0f);
             for (int b = 0; b < 4; ++b)
                 for (int row = 0; row < 20; ++row) {
                     // Here lnr is 7.9 and has to arrive as 7, which shows that the fraction is
                     // cut and not rounded. All four blocks are alike, so this row does not depend
                     // on the choice of block.
                     const float v[10] = {0, 7.9f, 6, 1.5f, 1, 2, 3, 44, 5, -6.9f};
                     std::copy(v, v + 10, table.begin() + b * 201 + 1 + row * 10);
                 }
             DIZJsonParser::setJsonFloats(paral::kMdTuningKey, table);
         }),
         lines("base 0", "lnr 7 cnr 6 sharpen 1.5 bri 1 cb 2 monr 3 th 44 base 0 fnrs 5 snrs -6", md(0, 0))},
        // Blocks half[0], half[1], full[0], full[1] with lnr 7, 8, 9, 10: the full pair, by faces.
        {"a JSON table without faces: full block 0", vdFixture(), road(blocks(false)),
         lines("base 0", "lnr 9 cnr 6 sharpen 1.5 bri 1 cb 2 monr 3 th 44 base 0 fnrs 5 snrs -6", md(0, 0))},
        {"a JSON table with faces: full block 1", vdFixture(), road(blocks(true)),
         lines("base 0", "lnr 10 cnr 6 sharpen 1.5 bri 1 cb 2 monr 3 th 44 base 0 fnrs 5 snrs -6", md(0, 0))},
        // The ISO property above 0 replaces the request's; 0 and below do not.
        {"the ISO property 2500: row 9", isoFixture("2500"), road(iso(3000)), lines("base 0", row9, md(0, 0))},
        {"a negative ISO property is ignored", isoFixture("-100"), road(iso(3000)), lines("base 0", row8With(0), md(0, 0))},
        {"a JSON table short of 804 numbers: the built-in rows", vdFixture(),
         road([](MdRun& r) {
             r.ctx().bokehMetaData.iso = 3000;
             // One number short of 804, the table must be ignored as a whole. It is filled with 9,
             // so even a partial use would show as 9 in the parameters, where row 8 of the
             // built-in table has lnr 3.
             DIZJsonParser::setJsonFloats(paral::kMdTuningKey, std::vector<float>(803, 9.0f));
         }),
         lines("base 0", row8With(0), md(0, 0))},
        {"debug mode 6: the properties", debugFixture(),
         road([](MdRun& r) {
             r.ctx().bokehMetaData.iso = 3000;
             r.ctx().bokehParam.debugMode = 6;
         }),
         lines("base 0", "lnr 5 cnr 3 sharpen 0.5 bri 0 cb 0 monr 2 th 15 base 0 fnrs 0 snrs 0", md(0, 0, 6))},
        {"no denoise switch: tuning all zero", vdFixture(),
         road([](MdRun& r) {
             // With the switch off the library still merges, as the common notes require luma 25
             // and one process call; it just gets zeros for tuning. The named base frame 3 does
             // not depend on the switch and has to reach the library.
             r.ctx().bokehParam.mdEnable = 0;
             r.ctx().bokehParam.masterInputBuffIndex = 3;
         }),
         lines("base 3", "lnr 0 cnr 0 sharpen 0.0 bri 0 cb 0 monr 0 th 0 base 3 fnrs 0 snrs 0", md(3, 3, 0, false))},
        {"the HDR denoise switch alone: the row", vdFixture(),
         road([](MdRun& r) {
             r.ctx().bokehMetaData.iso = 3000;
             // The ordinary switch is off, yet the tuning of ISO 3000 and the debug.mode line are
             // expected again, unlike in the row before. Either switch is thus enough to turn the
             // tuning on.
             r.ctx().bokehParam.mdEnable = 0;
             r.ctx().bokehParam.mdhdrEnable = 1;
         }),
         lines("base 0", row8With(0), md(0, 0))},
    };
    gluetest::runRows(rows);
}

// The property tuning is taken only in debug mode 6; a missing row is left alone.
TEST(BokehParalMd, DebugTuningOnlyInMode6) {
    auto row = [](const char* what, int mode, bool withRow, const char* expected) {
        return Row{what, debugFixture(),
                   [mode, withRow](Session& s) {
                       // No capture or registration is needed here: a bare context is hung on the
                       // request, with the debug mode as the one field this test sets in it.
                       auto ctx = std::make_unique<paral::Vbokeh>();
                       ctx->bokehParam.debugMode = mode;
                       s.request().pAlgoContext = ctx.get();
                       // The row starts at zero, so values that stay 0 show that the function left
                       // it alone. In mode 6 the same start turns into lnr 5 and cnr 3.
                       BokehDenoiseRow tuning{};
                       paral::bokehSetupDebugMultiframeParamParal(&s.request(), withRow ? &tuning : nullptr);
                       // The context is freed when this body ends, so the request must let go of
                       // it first; otherwise it would keep a pointer to freed memory.
                       s.request().pAlgoContext = nullptr;
                       s.note("lnr " + std::to_string(tuning.lnr) + " cnr " + std::to_string(tuning.cnr));
                   },
                   {expected}};
    };
    gluetest::runRows({row("mode 6", 6, true, "lnr 5 cnr 3"), row("mode 5", 5, true, "lnr 0 cnr 0"),
                       row("mode 0", 0, true, "lnr 0 cnr 0"), row("mode 6 without a row", 6, false, "lnr 0 cnr 0")});
}

// The ISO that picks the row: the request's, or on platform 2 the sensor ISO of the camera block
// that masterMetaIndex selects (0 or 1).
TEST(BokehParalMd, IsoOfThePlatform) {
    auto meta = std::make_unique<paral::BokehMetaData>();
    // The three ISO values all differ, so each result names its source: 3000 is the request, 9500
    // camera block 0 and 2500 camera block 1.
    meta->iso = 3000;
    meta->inputMetadata.cameraMetadata[0].isoSensitivity = 9500;
    meta->inputMetadata.cameraMetadata[1].isoSensitivity = 2500;
    // The platform is a setting shared by the whole process. It is saved here and put back after
    // the loops, or the later tests would run on platform 2.
    const int saved = getPlatform();
    std::vector<int> isos;
    // Index 1 comes first, and platform 1 before 2 within each index. The results are therefore
    // 3000 and 2500 for index 1, then 3000 and 9500 for index 0; platform 1 ignores the index.
    for (int index : {1, 0}) {
        meta->masterMetaIndex = index;
        for (int platform : {1, 2}) {
            setPlatform(platform);
            isos.push_back(paral::bokehMdIsoParal(*meta));
        }
    }
    setPlatform(saved);
    EXPECT_EQ(isos, (std::vector<int>{3000, 2500, 3000, 9500}));
}

TEST(BokehParalMd, FailingDenoiseReturnsAtOnceAndKeepsTheMasterImage) {
    // Every failing road: the getters give nothing (an error line each), unit 7 leaves frame 0
    // (luma 10), and nothing stays locked or allocated.
    auto failing = [](std::vector<std::string> lines, int failAllocation = 0) {
        return [lines, failAllocation](Session& s) {
            const size_t blocks = bokehtest::nativeBlocks();
            {
                MdRun run;
                // The fault is set after the run is built, so that counting starts with the init's
                // own allocations: the first is the engine record, the second the parameter
                // record, and 0 lets them all pass. It is cleared right after the init, so the
                // process unit fails from what is missing and not from a new fault.
                DIZMemTrace::failNthAllocation(failAllocation, DIZMemTrace::Kind::Native);
                const int init = doMdInit(run.cap.get());
                DIZMemTrace::clearFaults();
                s.note(std::string("after init: engine ") + (gMdEngine != nullptr ? "set" : "none") + ", locks " +
                       std::to_string(run.cap.c.locks()));
                // The address is kept because gMdEngine may not hold it after a failed process.
                // The pointer line was logged with the engine as it was at the call, so it has to
                // be compared with this copy.
                const void* engine = gMdEngine;
                const int process = doMdProcess(run.cap.get());
                s.note("pointers " + pointerLine(s, engine, paral::g_pBokeh));
                // The engine of a failed denoise is no finished one, even by its old address.
                s.note(std::string("finished ") +
                       (paral::bokehMdWaitForRoutineDoneParal(static_cast<multiframeDenoiseEngine*>(const_cast<void*>(engine)))
                            ? "yes"
                            : "no"));
                // A failed process has to give back the frames the init locked. Where the init
                // ended well, the count goes from 4 to 0 here, before doMdUinit is called.
                s.note("locks after process " + std::to_string(run.cap.c.locks()));
                s.note(std::string("output ") + (getMdOutputbufferAddr(run.cap.get()) == nullptr ? "none" : "set") +
                       " len " + std::to_string(getMdOutputbufferLen(run.cap.get())));
                // The copy and the uninit both return 0 even with nothing merged, so the failure
                // shows just in the return values of init and process. That the copy did nothing
                // is seen from frame 0, which keeps its luma of 10 and not 25.
                const int copy = bokehcopyMdOutputBuffer(run.cap.get());
                s.note("units " + std::to_string(init) + " " + std::to_string(process) + " " + std::to_string(copy) +
                       " " + std::to_string(doMdUinit(run.cap.get())));
                s.note("frame 0 luma " + std::to_string(run.cap.c.luma(0, 5, 5)) + " mdDone " +
                       std::to_string(run.ctx().mdDone));
                size_t found = 0;
                // A line counts once however often it was logged, so the sum equals the list's
                // size only when every expected line is there.
                for (const std::string& l : lines) found += s.logged(l) > 0 ? 1 : 0;
                s.note(std::string("logged ") + (found == lines.size() ? "yes" : "no"));
                s.note("load failure line " + std::to_string(s.loggedLine("bokehMdLoadLibrary fail, rc: -1")));
                s.note("not started " + std::to_string(s.loggedLine("engine is not started", ANDROID_LOG_ERROR)));
                // No failing road may reach the merge call, so this has to be 0 even where the
                // library was loaded.
                s.note("merges " + std::to_string(s.standinCalls(kVd, "VDDualCameraBlurless_Process")));
                dvAridoUinit(nullptr);
            }
            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
        };
    };
    // A library that does not bind, or no engine record, fails the init with -1 (the load with its
    // line); the engine record goes, and the frames are unlocked, at once.
    // The process unit's pointer line shows which of engine and parameter record is missing.
    auto expected = [](int init, bool loadFails = false, bool record = false) {
        // An init of 0 goes with an engine and 4 locked frames, although the process unit still
        // fails later; -1 goes with neither. The record flag is set just for the row without a
        // library instance, where both records exist and the failure comes from the library
        // itself.
        return std::vector<std::string>{std::string("after init: engine ") + (init == 0 ? "set, locks 4" : "none, locks 0"),
                                        std::string("pointers md_engine:") + (init == 0 ? "engine" : "null") +
                                            " param:" + (record ? "record" : "null") + " pBokeh:context",
                                        "finished no", "locks after process 0", "output none len 0",
                                        "units " + std::to_string(init) + " -1 0 0", "frame 0 luma 10 mdDone 0",
                                        "logged yes", "load failure line " + std::string(loadFails ? "1" : "0"),
                                        "not started " + std::string(init == 0 ? "3" : "2"), "merges 0", "blocks left 0"};
    };
    // The two fixtures fail at different points: in one the library file cannot be opened, in the
    // other it opens but lacks one entry. Both have to end in the same state, with the load
    // failure line logged once.
    Fixture absent = vdFixture();
    absent.absent.push_back("libVDDualCameraBlurlessAPI.so");
    Fixture noEntry = vdFixture();
    noEntry.variants.push_back({"dualblurless-noframesused", "libVDDualCameraBlurlessAPI.so"});
    const std::string parseFailed = "parse lib:/odm/lib64/libVDDualCameraBlurlessAPI.so failed!!";
    std::vector<Row> rows = {
        {"library absent", absent, failing({"/odm/lib64/libVDDualCameraBlurlessAPI.so dlopen failed!! dlerror:"}),
         expected(-1, true)},
        {"an entry missing", noEntry,
         failing({"can not find function VDDualCameraBlurless_GetNumberOfFramesUsedForOutput",
                  "VDDualCameraBlurless_GetNumberOfFramesUsedForOutput failed!! dlerror:", parseFailed}),
         expected(-1, true)},
        {"no library instance", vdFixture("{\"null_handle\": 1}"), failing({"bokehMdDoDenoiseParal failed: -1"}),
         expected(0, false, true)},
        {"no engine record", vdFixture(), failing({"malloc fail!", "input param is NULL  md_engine:"}, 1), expected(-1)},
        // The parameter record is the second allocation: the init still ends well.
        {"no parameter record", vdFixture(), failing({"malloc failed!", "input param is NULL  md_engine:"}, 2),
         expected(0)},
    };
    gluetest::runRows(rows);
}

TEST(BokehParalMd, EngineOperationsWithoutAnEngine) {
    auto body = [](Session& s) {
        s.note("load " + std::to_string(paral::bokehMdLoadLibraryParal(nullptr)) + ", invalid arguments " +
               std::to_string(s.loggedLine("invalid arguments", ANDROID_LOG_ERROR)));
        s.note(std::string("loaded ") + (paral::isBokehMdLibraryLoadedParal(nullptr) ? "yes" : "no") + ", finished " +
               (paral::bokehMdWaitForRoutineDoneParal(nullptr) ? "yes" : "no"));
        // The routine takes its engine as an argument and returns no result here, so a null engine
        // can be seen just in the error line, which is expected once.
        bokehMultiframeProcessRoutine(nullptr);
        s.note("routine without an engine " + std::to_string(s.loggedLine("md_engine is null", ANDROID_LOG_ERROR)));
    };
    gluetest::runRows({{"no engine", vdFixture(), body, {"load -1, invalid arguments 1", "loaded no, finished no", "routine without an engine 1"}}});
}

// An init without a request, or on a request with no context registered, sets up nothing.
TEST(BokehParalMd, InitWithoutARequestOrAContextSetsUpNothing) {
    auto body = [](Session& s) {
        const size_t blocks = bokehtest::nativeBlocks();
        {
            // The capture is built by hand because MdRun registers in its constructor, and the
            // first init has to run before any registration.
            Capture cap(8);
            cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(1));
            const int unregistered = doMdInit(cap.get());
            // Registering between the two calls separates the causes: the first init fails for
            // want of a context, the second has a context and fails for want of a request.
            dvAridoRegisterparal(cap.get());
            const int noRequest = doMdInit(nullptr);
            s.note("unregistered " + std::to_string(unregistered) + ", no request " + std::to_string(noRequest));
            // The library's name must not occur in the log at all, which shows that both calls
            // were refused before loading was tried.
            s.note(std::string("engine ") + (gMdEngine != nullptr ? "set" : "none") + ", locks " +
                   std::to_string(cap.c.locks()) + ", denoise library named " +
                   std::to_string(s.logged("libVDDualCameraBlurlessAPI.so")));
            dvAridoUinit(nullptr);
        }
        s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
    };
    gluetest::runRows({{"refused", vdFixture(), body,
                        {"unregistered -1, no request -1", "engine none, locks 0, denoise library named 0", "blocks left 0"}}});
}

TEST(BokehParalMd, FacesScaledIntoTheFrameAndCut) {
    // The engine chooses the base frame: the first face, from its face-detection frame into the
    // 128 x 96 frame (x and width by the width ratio, y and height by the height ratio), cut at
    // the frame's edges, is what the library measures.
    struct Face {
        // The face is unsigned and given in the face-detection frame's own pixels, whose size is
        // frameW by frameH. The scale follows from that size, for example 128 / 256 for the width.
        uint32_t left, top, width, height;
        int32_t frameW, frameH;
    };
    auto body = [](Face f, int failAllocation = 0) {
        return [f, failAllocation](Session& s) {
            {
                MdRun run;
                // A base index of -1 makes the engine measure the frames, and the face is used in
                // that measuring. With a named base frame nothing would be measured and no face
                // would be seen.
                run.ctx().bokehParam.masterInputBuffIndex = -1;
                PlatformFaceROIInfo& faces = run.ctx().bokehMetaData.faceRoi;
                faces.faceNum = 1;
                faces.faces[0] = {f.left, f.top, f.width, f.height, {}};
                faces.fdDimensionW = f.frameW;
                faces.fdDimensionH = f.frameH;
                doMdInit(run.cap.get());
                // The fault is set after the init, so the count starts with the process unit. The
                // sixth allocation is the face array; if the process unit gains or loses an
                // allocation before it, the number in the last row has to follow.
                DIZMemTrace::failNthAllocation(failAllocation, DIZMemTrace::Kind::Native);
                const int process = doMdProcess(run.cap.get());
                DIZMemTrace::clearFaults();
                const std::string face = lastVdLine("face0 ");
                std::string logged = "face_coors:" + face;
                // The library journals the face with spaces and the log has commas, so
                // "face_coors:20 20 30 25" becomes "face_coors:20,20,30,25" before the search.
                // Without a journalled face the text ends in "none", and the expected count is 0.
                std::replace(logged.begin(), logged.end(), ' ', ',');
                s.note("process " + std::to_string(process) + ", face " + face + ", logged " +
                       std::to_string(s.loggedLine("[debugface]" + logged)));
                // Flat frames: no gradient; the brightness is the frame's luma.
                size_t measured = 0;
                for (int i = 0; i < 4; ++i)
                    measured += s.loggedLine("face_count:1 i:" + std::to_string(i) + ": sharpness:0.000000 brightness:" +
                                             std::to_string(i == 3 ? 41 : 10 * (i + 1)) + ".000000");
                s.note("measured " + std::to_string(measured));
                s.note("allocation failure " + std::to_string(s.loggedLine("face_coors malloc fail", ANDROID_LOG_ERROR)) +
                       ", merges " + std::to_string(s.standinCalls(kVd, "VDDualCameraBlurless_Process")));
                doMdUinit(run.cap.get());
                dvAridoUinit(nullptr);
            }
        };
    };
    // In the first row 40 and 60 halve to 20 and 30, while 80 and 100 shrink by 96 / 384 to 20 and
    // 25. In the second the corner lands on 100, 75 and the size of 50 is cut to 128 - 100 = 28
    // and 96 - 75 = 21. In the third 128, 96 is pulled back to 127, 95 and one pixel is left.
    std::vector<Row> rows = {
        {"half the width, a quarter of the height", vdFixture(), body({40, 80, 60, 100, 256, 384}),
         {"process 0, face 20 20 30 25, logged 1", "measured 4", "allocation failure 0, merges 1"}},
        {"reaching past the edges: cut", vdFixture(), body({200, 150, 100, 100, 256, 192}),
         {"process 0, face 100 75 28 21, logged 1", "measured 4", "allocation failure 0, merges 1"}},
        {"starting on the edges: the last pixel", vdFixture(), body({256, 192, 8, 8, 256, 192}),
         {"process 0, face 127 95 1 1, logged 1", "measured 4", "allocation failure 0, merges 1"}},
        // After the two measure arrays, the input lists and the output mapping.
        {"no face array", vdFixture(), body({40, 80, 60, 100, 256, 384}, 6),
         {"process -1, face none, logged 0", "measured 0", "allocation failure 1, merges 0"}},
    };
    gluetest::runRows(rows);
}

// An init over an engine that was never uninited, even one that locked nothing, releases it first.
TEST(BokehParalMd, InitOverAnEngineNeverUninitedReleasesIt) {
    auto body = [](Session& s) {
        const size_t blocks = bokehtest::nativeBlocks();
        {
            MdRun run;
            // One input gives 1 / 2 = 0 masters, so the first init makes an engine that holds no
            // lock. A check for locked frames alone would miss it, and its memory would show in
            // the blocks left.
            run.cap.get()->frameNum = 1;
            doMdInit(run.cap.get());
            run.cap.get()->frameNum = 8;
            doMdInit(run.cap.get());
            s.note("locks " + std::to_string(run.cap.c.locks()));
            s.note("process " + std::to_string(doMdProcess(run.cap.get())));
            // One uninit has to be enough after two inits, because the second init has already
            // cleared away the first engine. One library close is expected, as the process unit
            // ran once, and the zero buffer errors rule out a frame unlocked twice.
            doMdUinit(run.cap.get());
            s.note("locks after uninit " + std::to_string(run.cap.c.locks()) + ", closes " +
                   std::to_string(s.standinCalls(kVd, "VDDualCameraBlurless_Release")));
            dvAridoUinit(nullptr);
        }
        s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks) + ", buffer errors " +
               std::to_string(DizHostBuffers::errorCount()));
    };
    gluetest::runRows(
        {{"twice", vdFixture(), body, {"locks 4", "process 0", "locks after uninit 0, closes 1", "blocks left 0, buffer errors 0"}}});
}

TEST(BokehParalMd, MastersLockedFromTwoInputs) {
    // Input slots 0 .. n/2 - 1 from two inputs on; with nothing locked there is no parameter record
    // and the process unit fails on the null input.
    auto body = [](int inputs) {
        return [inputs](Session& s) {
            {
                // The capture has at least 8 inputs, and frameNum is then set to the number under
                // test. The buffers thus exist in any case, and it is frameNum that decides how
                // many masters are locked: 1, 2, 5 and 10 give 0, 1, 2 and 5.
                MdRun run(inputs > 8 ? inputs : 8);
                run.cap.get()->frameNum = inputs;
                const int init = doMdInit(run.cap.get());
                s.note("init " + std::to_string(init) + ", locks " + std::to_string(run.cap.c.locks()));
                const int process = doMdProcess(run.cap.get());
                // With one input the process unit fails before the library is started, so there is
                // no set-up record to read. In the other rows its frame count shows how many
                // masters the library was told of, 4 at most even with 5 locked.
                s.note(lastVdInit());
                s.note("process " + std::to_string(process) + ", null input " +
                       std::to_string(s.loggedMatching("input param is NULL  md_engine:.* param:.* metaData:.*, pParam: .*",
                                                       ANDROID_LOG_ERROR)));
                doMdUinit(run.cap.get());
                run.cap.get()->frameNum = 8;
                s.note("locks after uninit " + std::to_string(run.cap.c.locks()));
                dvAridoUinit(nullptr);
            }
        };
    };
    std::vector<Row> rows = {
        {"one input", vdFixture(), body(1),
         {"init 0, locks 0", "no set-up record", "process -1, null input 1", "locks after uninit 0"}},
        {"two inputs", vdFixture(), body(2),
         {"init 0, locks 1", "set-up format 8 128x96 padding 8 rows 16 bytes, 1 frames, cores 4",
          "process 0, null input 0", "locks after uninit 0"}},
        {"five inputs", vdFixture(), body(5),
         {"init 0, locks 2", "set-up format 8 128x96 padding 8 rows 16 bytes, 2 frames, cores 4",
          "process 0, null input 0", "locks after uninit 0"}},
        // Five masters locked, four merged.
        {"ten inputs", vdFixture(), body(10),
         {"init 0, locks 5", "set-up format 8 128x96 padding 8 rows 16 bytes, 4 frames, cores 4",
          "process 0, null input 0", "locks after uninit 0"}},
    };
    gluetest::runRows(rows);
}

}  // namespace

namespace {

// The denoise files of the debug modes: every input frame as "other" with its sharpness and the
// ISO (modes 1, 2, 5, 8), the chosen frame once more as "max" (not in 5), the merge's record of
// the base frame.
TEST(BokehParalMd, DumpsOfTheDebugModes) {
    auto row = [](const char* mode, std::vector<std::string> expected, const std::string& extra = "") {
        // The extra text lands inside the JSON object right after the sharpness list, so it has to
        // start with a comma. The scores 3, 9, 9, 1 make frame 1 the base, as the tie keeps the
        // earlier frame.
        Fixture f = vdFixture("{\"sharpness\": [3, 9, 9, 1]" + extra + "}");
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", mode}};
        return Row{mode, f,
                   [](Session& s) {
                       MdRun run;
                       run.ctx().bokehParam.masterInputBuffIndex = -1;
                       doMdInit(run.cap.get());
                       doMdProcess(run.cap.get());
                       doMdUinit(run.cap.get());
                       // The files are listed after the uninit, when all three units have had the
                       // chance to write. The names carry the padded size 144x104, and each file
                       // holds 22464 bytes, the whole padded NV21 frame.
                       for (const std::string& n : paraltest::dumpedFiles(s.root(), {"denoise"})) s.note(n);
                       dvAridoUinit(nullptr);
                   },
                   std::move(expected)};
    };
    const std::vector<std::string> others = {
        "IMG_144x104_sh1_iso100_other_before_denoise_id3.yuv 22464", "IMG_144x104_sh3_iso100_other_before_denoise_id0.yuv 22464",
        "IMG_144x104_sh9_iso100_other_before_denoise_id1.yuv 22464", "IMG_144x104_sh9_iso100_other_before_denoise_id2.yuv 22464"};
    std::vector<std::string> one = others;
    // The list is in name order: "max" sorts before "other", so the extra file of frame 1 goes in
    // front of the first sh9 entry, at position 2.
    one.insert(one.begin() + 2, "IMG_144x104_sh9_iso100_max_before_denoise_id1.yuv 22464");
    one.push_back("IMG_id1_144x104_use0_after_denoise.yuv 22464");
    std::vector<std::string> five = others;
    five.push_back("IMG_id1_144x104_use0_after_denoise.yuv 22464");
    // The merge's record names the frames the library says it used.
    std::vector<std::string> eight = one;
    // The library is scripted to report 3 frames used in that row, so only the number after "use"
    // changes; the files written before the merge stay the same.
    eight.back() = "IMG_id1_144x104_use3_after_denoise.yuv 22464";
    // A named base frame: the library measures nothing, the names take "sharpness_value".
    Row named = row("1", {"IMG_144x104_sh2_iso100_other_before_denoise_id3.yuv 22464",
                          "IMG_144x104_sh4_iso100_other_before_denoise_id0.yuv 22464",
                          "IMG_144x104_sh6_iso100_other_before_denoise_id1.yuv 22464",
                          "IMG_144x104_sh8_iso100_max_before_denoise_id2.yuv 22464",
                          "IMG_144x104_sh8_iso100_other_before_denoise_id2.yuv 22464",
                          "IMG_id2_144x104_use0_after_denoise.yuv 22464"});
    named.what = "1, base 2 named";
    // The body is replaced because the one made by row sets the base index to -1. The fixture's
    // scripted scores remain, but none of them may turn up in the file names.
    named.body = [](Session& s) {
        MdRun run;
        run.ctx().bokehParam.masterInputBuffIndex = 2;
        // The array is indexed by frame, so frame 0 is named sh4, frame 1 sh6, frame 2 sh8 and
        // frame 3 sh2. Frame 2 is the named base and appears a second time as "max".
        float sharpness[4] = {4, 6, 8, 2};
        run.cap.get()->pParamsHolder->setArray<float>("sharpness_value", sharpness, 4);
        doMdInit(run.cap.get());
        doMdProcess(run.cap.get());
        doMdUinit(run.cap.get());
        for (const std::string& n : paraltest::dumpedFiles(s.root(), {"denoise"})) s.note(n);
        dvAridoUinit(nullptr);
    };
    // The merge's record is the base frame's own, planes and all: frame 0 chosen here.
    Row first = row("1", {"after file frame 0"}, "");
    first.what = "1, base 0 chosen, the after file";
    // Frame 0 now has the highest score and becomes the base. The whole fixture is replaced, so
    // the property switch and the property have to be set again.
    first.fixture = vdFixture("{\"sharpness\": [9, 3, 3, 1]}");
    first.fixture.propEnable = true;
    first.fixture.properties = {{"persist.camera.bokeh.debugcap", "1"}};
    first.body = [](Session& s) {
        MdRun run;
        run.ctx().bokehParam.masterInputBuffIndex = -1;
        for (int i = 0; i < 4; ++i) {
            void* b = run.cap.get()->dizInputBuff[i].imageBuffer;
            // The chroma rows are filled with 100 to 103, so the frames differ in both planes and
            // a file made of one frame's luma and another's chroma matches none. The loop stops
            // when the buffer has no further row; 144 is the padded row length in bytes.
            for (uint32_t y = 0; DizHostBuffers::planeRow(b, 1, y) != nullptr; ++y)
                std::memset(DizHostBuffers::planeRow(b, 1, y), 100 + i, 144);
        }
        doMdInit(run.cap.get());
        doMdProcess(run.cap.get());
        doMdUinit(run.cap.get());
        const std::filesystem::path dir = s.root() + "/data/vendor/camera_dump/bokehdump";
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.path().filename().string().find("after_denoise") == std::string::npos) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (int i = 0; i < 4; ++i) {
                const void* frame = DizHostBuffers::data(run.cap.get()->dizInputBuff[i].imageBuffer);
                // The file is compared with all four frames, so a match with the wrong one would
                // add a note and fail the row. The size is checked first, which keeps memcmp
                // inside the bytes read. The copy unit is not run in this body, so frame 0 still
                // holds its own picture and not the merged one.
                if (bytes.size() == 22464 && std::memcmp(bytes.data(), frame, bytes.size()) == 0)
                    s.note("after file frame " + std::to_string(i));
            }
        }
        dvAridoUinit(nullptr);
    };
    gluetest::runRows({row("1", one), row("2", one), first,
                       row("8", eight, ", \"status\": {\"VDDualCameraBlurless_GetNumberOfFramesUsedForOutput\": 3}"),
                       row("5", five), row("0", {}), named});
}

}  // namespace
