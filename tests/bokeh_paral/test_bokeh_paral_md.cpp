// The parallel bokeh's multi-frame denoise on the stand-in dual-camera blurless library: the
// units 11, 12, 7, 13 after the setup, the merged frame in the master image, the library
// parameters of the tuning row, the base frame, the frames kept locked while the library reads
// them, and the failing roads (no library, a missing entry, nothing to merge).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BokehParalFixture.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/md/VimvAridoParalMd.h"
#include "MdRecords.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

constexpr const char* kVd = "libVDDualCameraBlurlessAPI";

// The last process record the library received, as text.
std::string lastVdParam() {
    char line[512];
    std::string hex;
    for (size_t i = 0; standin_journal_line(kVd, i, line, sizeof(line)) >= 0; ++i) {
        const std::string l(line);
        const std::string head = "record dc_blurless_process_param_t 44 ";
        if (l.rfind(head, 0) == 0) hex = l.substr(head.size());
    }
    if (hex.size() < 88) return "no process record";
    fusion::dc_blurless_process_param_t v;
    for (size_t b = 0; b < sizeof(v); ++b)
        reinterpret_cast<uint8_t*>(&v)[b] = static_cast<uint8_t>(std::stoi(hex.substr(2 * b, 2), nullptr, 16));
    char text[256];
    std::snprintf(text, sizeof(text), "lnr %d cnr %d sharpen %.1f bri %d cb %d monr %d th %d base %d fnrs %d snrs %d",
                  v.luminanceNoiseReduction, v.chromaNoiseReduction, static_cast<double>(v.sharpen), v.brightening,
                  v.colorBoost, v.movingObjectNoiseRemoval, v.inputSharpnessThreshold, v.baseFrame,
                  v.faceNoiseReductionStrength, v.skinNoiseReductionStrength);
    return text;
}

Fixture vdFixture(const std::string& control = "{}") {
    Fixture f = paraltest::fixture();
    f.controls.push_back({kVd, control});
    return f;
}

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
    explicit MdRun(int frames = 8, bool md = true) : cap(frames) {
        for (int i = 0; i < frames / 2; ++i) paraltest::fillLuma(cap, i, static_cast<uint8_t>(i == 3 ? 41 : 10 * (i + 1)));
        if (md) cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(1));
        dvAridoRegisterparal(cap.get());
        initBokehProcessParam(cap.get());
    }
    paral::Vbokeh& ctx() { return *paral::g_pBokeh; }
};

TEST(BokehParalMd, DenoiseRoadMergesTheMastersIntoTheMasterImage) {
    // Units 11, 12, 7, 13: frame 0 holds the mean of the four masters; the row for ISO 3000.
    auto road = [](std::function<void(MdRun&)> adjust) {
        return [adjust](Session& s) {
            const size_t blocks = bokehtest::nativeBlocks();
            {
                MdRun run;
                adjust(run);
                const int init = doMdInit(run.cap.get());
                s.note("locks after init " + std::to_string(run.cap.c.locks()));
                const int process = doMdProcess(run.cap.get());
                s.note("locks after process " + std::to_string(run.cap.c.locks()));
                s.note("base " + std::to_string(gMdEngine != nullptr ? gMdEngine->refIndex : -9));
                const int copy = bokehcopyMdOutputBuffer(run.cap.get());
                s.note("units " + std::to_string(init) + " " + std::to_string(process) + " " + std::to_string(copy) +
                       " " + std::to_string(doMdUinit(run.cap.get())));
                s.note("frame 0 luma " + std::to_string(run.cap.c.luma(0, 5, 5)) + " " +
                       std::to_string(run.cap.c.luma(0, 127, 95)) + " mdDone " + std::to_string(run.ctx().mdDone));
                s.note(lastVdParam());
                s.note("locks after uninit " + std::to_string(run.cap.c.locks()));
                for (const std::string& m : s.messagesMatching("debug\\.mode: .*|doMdProcess (start|END)|frame_select: .*"))
                    s.note(m);
                dvAridoUinit(nullptr);
            }
            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
        };
    };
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
        std::vector<std::string> l;
        if (on) l.push_back("debug.mode: " + std::to_string(debugMode) + ", frame_select:" + std::to_string(given));
        for (const std::string& m : {std::string("doMdProcess start"), "frame_select: " + std::to_string(given),
                                     "frame_select: " + std::to_string(kept), std::string("doMdProcess END")})
            l.push_back(m);
        return l;
    };
    auto lines = [](const std::string& base, const std::string& param, const std::vector<std::string>& mdLines) {
        std::vector<std::string> l = {"locks after init 4", "locks after process 4", base, "units 0 0 0 0",
                                      "frame 0 luma 25 25 mdDone 1", param, "locks after uninit 0"};
        l.insert(l.end(), mdLines.begin(), mdLines.end());
        l.push_back("blocks left 0");
        return l;
    };
    const std::string row8 = "lnr 3 cnr 1 sharpen 1.0 bri 0 cb 0 monr 2 th 35 base %d fnrs 3 snrs 3";
    auto row8With = [&row8](int base) {
        char t[128];
        std::snprintf(t, sizeof(t), row8.c_str(), base);
        return std::string(t);
    };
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
                     const float v[10] = {0, 7.9f, 6, 1.5f, 1, 2, 3, 44, 5, -6.9f};
                     std::copy(v, v + 10, table.begin() + b * 201 + 1 + row * 10);
                 }
             DIZJsonParser::setJsonFloats(paral::kMdTuningKey, table);
         }),
         lines("base 0", "lnr 7 cnr 6 sharpen 1.5 bri 1 cb 2 monr 3 th 44 base 0 fnrs 5 snrs -6", md(0, 0))},
        {"a JSON table short of 804 numbers: the built-in rows", vdFixture(),
         road([](MdRun& r) {
             r.ctx().bokehMetaData.iso = 3000;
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
             r.ctx().bokehParam.mdEnable = 0;
             r.ctx().bokehParam.masterInputBuffIndex = 3;
         }),
         lines("base 3", "lnr 0 cnr 0 sharpen 0.0 bri 0 cb 0 monr 0 th 0 base 3 fnrs 0 snrs 0", md(3, 3, 0, false))},
    };
    gluetest::runRows(rows);
}

TEST(BokehParalMd, FailingDenoiseReturnsAtOnceAndKeepsTheMasterImage) {
    // Every failing road: the getters give nothing, unit 7 leaves frame 0 (luma 10), and nothing
    // stays locked or allocated.
    auto failing = [](const char* line) {
        return [line](Session& s) {
            const size_t blocks = bokehtest::nativeBlocks();
            {
                MdRun run;
                const int init = doMdInit(run.cap.get());
                const int process = doMdProcess(run.cap.get());
                s.note("locks after process " + std::to_string(run.cap.c.locks()));
                s.note(std::string("output ") + (getMdOutputbufferAddr(run.cap.get()) == nullptr ? "none" : "set") +
                       " len " + std::to_string(getMdOutputbufferLen(run.cap.get())));
                const int copy = bokehcopyMdOutputBuffer(run.cap.get());
                s.note("units " + std::to_string(init) + " " + std::to_string(process) + " " + std::to_string(copy) +
                       " " + std::to_string(doMdUinit(run.cap.get())));
                s.note("frame 0 luma " + std::to_string(run.cap.c.luma(0, 5, 5)) + " mdDone " +
                       std::to_string(run.ctx().mdDone));
                s.note(std::string("logged ") + (s.logged(line) > 0 ? "yes" : "no"));
                s.note("load failure line " + std::to_string(s.loggedLine("bokehMdLoadLibrary fail, rc: -1")));
                s.note("merges " + std::to_string(s.standinCalls(kVd, "VDDualCameraBlurless_Process")));
                dvAridoUinit(nullptr);
            }
            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
        };
    };
    // A library that does not bind fails the init with -1 and its line.
    auto expected = [](int init) {
        return std::vector<std::string>{"locks after process 0", "output none len 0",
                                        "units " + std::to_string(init) + " -1 0 0", "frame 0 luma 10 mdDone 0",
                                        "logged yes", "load failure line " + std::string(init == -1 ? "1" : "0"),
                                        "merges 0", "blocks left 0"};
    };
    Fixture absent = vdFixture();
    absent.absent.push_back("libVDDualCameraBlurlessAPI.so");
    Fixture noEntry = vdFixture();
    noEntry.variants.push_back({"dualblurless-noframesused", "libVDDualCameraBlurlessAPI.so"});
    std::vector<Row> rows = {
        {"library absent", absent, failing("/odm/lib64/libVDDualCameraBlurlessAPI.so dlopen failed!! dlerror:"),
         expected(-1)},
        {"an entry missing", noEntry,
         failing("can not find function VDDualCameraBlurless_GetNumberOfFramesUsedForOutput"), expected(-1)},
        {"no library instance", vdFixture("{\"null_handle\": 1}"),
         failing("bokehMdDoDenoiseParal failed: -1"), expected(0)},
    };
    gluetest::runRows(rows);
}

}  // namespace

namespace {

// The denoise files of the debug modes: every input frame as "other" with its sharpness and the
// ISO (modes 1, 2, 5, 8), the chosen frame once more as "max" (not in 5), the merge's record of
// the base frame.
TEST(BokehParalMd, DumpsOfTheDebugModes) {
    auto row = [](const char* mode, std::vector<std::string> expected) {
        Fixture f = vdFixture("{\"sharpness\": [3, 9, 9, 1]}");
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", mode}};
        return Row{mode, f,
                   [](Session& s) {
                       MdRun run;
                       run.ctx().bokehParam.masterInputBuffIndex = -1;
                       doMdInit(run.cap.get());
                       doMdProcess(run.cap.get());
                       doMdUinit(run.cap.get());
                       for (const std::string& n : paraltest::dumpedFiles(s.root(), {"denoise"})) s.note(n);
                       dvAridoUinit(nullptr);
                   },
                   std::move(expected)};
    };
    const std::vector<std::string> others = {
        "IMG_144x104_sh1_iso100_other_before_denoise_id3.yuv 22464", "IMG_144x104_sh3_iso100_other_before_denoise_id0.yuv 22464",
        "IMG_144x104_sh9_iso100_other_before_denoise_id1.yuv 22464", "IMG_144x104_sh9_iso100_other_before_denoise_id2.yuv 22464"};
    std::vector<std::string> one = others;
    one.insert(one.begin() + 2, "IMG_144x104_sh9_iso100_max_before_denoise_id1.yuv 22464");
    one.push_back("IMG_id1_144x104_use0_after_denoise.yuv 22464");
    std::vector<std::string> five = others;
    five.push_back("IMG_id1_144x104_use0_after_denoise.yuv 22464");
    gluetest::runRows({row("1", one), row("5", five), row("0", {})});
}

}  // namespace
