// The turbo-raw bokeh on the turbo raw stand-in: the request road (register, 34, 40, 36, 37, 38,
// 39, 41) with its pixels and library calls, the bypass and variants, get-info and pre-send, and
// the parameter and calibration rules. Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BokehParalFixture.h"
#include "DIZErrorCode.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

constexpr const char* kLib = "libarcsoft_turbo_raw";

Fixture fixture(const std::string& control = "{\"block_ids\": [34, 46, 67]}") {
    Fixture f;
    f.controls.push_back({kLib, control});
    return f;
}

// Journal lines of the stand-in that start with one of the prefixes, joined by " | ".
std::string journal(const std::vector<std::string>& prefixes) {
    std::string out;
    char buf[512];
    for (size_t i = 0; standin_journal_line(kLib, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        for (const std::string& p : prefixes) {
            if (line.compare(0, p.size(), p) == 0) {
                out += (out.empty() ? "" : " | ") + line;
                break;
            }
        }
    }
    return out;
}

// The focus ellipse of the fixture: the AF region (48, 36)-(80, 60) without faces, halved about
// its centre to (56, 42, 16 x 12).
bool inFocus(int x, int y, double slack = 1.0) {
    const double dx = (x + 0.5 - 64) / 8, dy = (y + 0.5 - 48) / 6;
    return dx * dx + dy * dy <= slack;
}

// Luma pixels inside the ellipse that differ from the original frame 0.
int subjectChanged(Capture& cap, const std::string& original) {
    int changed = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (inFocus(x, y, 0.9)) changed += cap.c.luma(0, x, y) != static_cast<uint8_t>(original[static_cast<size_t>(y) * 128 + x]);
        }
    }
    return changed;
}

// A capture whose master is frame 0 and slave frame 1, at ISO 1700.
struct TrCapture {
    Capture cap{2, {paraltest::calibTag(), bokehtest::floatTag("com.qti.stats_control.aec_long_gain", 17.0f),
                    bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)}};
    TrCapture() {
        cap.set("copied_base_frame_index", "0");
        cap.set("blur_value", "50");
    }
    AlgoProcessData* get() { return cap.get(); }
};

std::string units(AlgoProcessData* r) {
    std::string out = "units";
    for (int (*u)(AlgoProcessData*) : {checkAndInitTRBokeh, initTRBokehProcessParam, calcTRBokehDepthMap,
                                       getBokehDepthMap, doTRBokehMatting, doTRBokehEffect, doTRBokehReset})
        out += " " + std::to_string(u(r));
    return out;
}

TEST(TRBokeh, RequestRoadRendersFrameZeroAndHandsTheDepthOver) {
    std::vector<Row> rows = {
        {"register, 34 40 36 37 38 39 41, unregister",
         fixture(),
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 TrCapture t;
                 const std::string original = t.cap.c.frameBytes();
                 const double before = t.cap.c.activity(2, 2, 30, 94);
                 s.note("register " + std::to_string(doTRBokehRegister(t.get())));
                 s.note(units(t.get()));
                 s.note("subject pixels changed " + std::to_string(subjectChanged(t.cap, original)));
                 s.note(std::string("background blurred ") + (t.cap.c.activity(2, 2, 30, 94) < before / 2 ? "yes" : "no"));
                 s.note("rear depth " + std::to_string(t.cap.rear.depthWidth) + "x" + std::to_string(t.cap.rear.depthHeight) +
                        " " + std::to_string(t.cap.rear.rearDepth.size));
                 s.note(journal({"calibration", "camera image info", "param 34", "set images", "enable control",
                                 "matting", "bokeh refocus", "dcir reset"}));
                 s.note("locks " + std::to_string(t.cap.c.locks()));
                 s.note("unregister " + std::to_string(doTRBokehUnregister(t.get())));
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"register 0", "units 0 0 0 0 0 0 0", "subject pixels changed 0", "background blurred yes",
          "rear depth 128x96 12288",
          "calibration type 1 | calibration 3946 bytes, first 3, last 226 | camera image info 4608 3456 2592 1940 rotation 0 | "
          "param 34 block 3 0 0 1600 | enable control 1 value 0 | enable control 2 value 0 | "
          "set images 128x96 and 128x96 focus 56 42 72 54 valid 1 distance 60 | matting 128x96 subject 148 | "
          "bokeh refocus 24 1 8 1 64 150 1 | dcir reset",
          "locks 0", "unregister 0", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
