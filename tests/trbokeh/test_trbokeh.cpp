// The turbo-raw bokeh on the turbo raw stand-in: the request road (register, 34, 40, 36, 37, 38,
// 39, 41) with its pixels and library calls, the bypass and variants, get-info and pre-send, and
// the parameter and calibration rules. Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <cmath>
#include <functional>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "BokehParalFixture.h"
#include "DIZErrorCode.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "system/camera_metadata_tags.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZThreadGroupUtil.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/diz5/trbokeh/TRBokehDump.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;

namespace {

using namespace android;

// The same name must serve both the control JSON pushed into the fixture and the reading of the
// journal. With two different names a row would set up one library and read the lines of another.
constexpr const char* kLib = "libarcsoft_turbo_raw";

// The control text is a JSON object that changes how the library answers, such as {"bokeh_rc": 5}
// or {"disparity_size": 0}. The default "{}" changes nothing, so a row that passes no control gets
// the plain answers. Rows that need JSON keys, library variants or properties add them to the
// returned fixture.
Fixture fixture(const std::string& control = "{}") {
    Fixture f;
    f.controls.push_back({kLib, control});
    return f;
}

// Journal lines of the stand-in that start with one of the prefixes, joined by " | ".
std::string journal(const std::vector<std::string>& prefixes) {
    // The result follows the order in which the library wrote its lines, not the order of the
    // prefixes, so an expected string also checks the order of the calls. When nothing matches,
    // the result is the empty string, which several rows expect as proof that a call never came.
    std::string out;
    char buf[512];
    // The index runs from 0 until the reader answers with a negative number, which marks the end
    // of the journal. The journal is not emptied by reading, so a second call in the same row sees
    // the earlier lines again.
    for (size_t i = 0; standin_journal_line(kLib, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        for (const std::string& p : prefixes) {
            // This is a prefix test, not a search: "matting" finds "matting 128x96 subject 148"
            // but no line that has the word further on. The break below keeps a line that fits two
            // prefixes from being added twice.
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
    // The half is added to test the middle of the pixel rather than its corner, which keeps the
    // shape symmetric about (64, 48). For pixel (56, 48) dx is -7.5 / 8 = -0.94 and dy 0.5 / 6 =
    // 0.08, sum 0.89, inside; for (55, 48) dx is -1.06, outside. At slack 1 the six rows on either
    // side of the centre hold 16, 16, 14, 12, 10 and 6 pixels, 148 in all, the subject count the
    // rows below expect.
    const double dx = (x + 0.5 - 64) / 8, dy = (y + 0.5 - 48) / 6;
    return dx * dx + dy * dy <= slack;
}

// Luma pixels inside the ellipse that differ from the original frame 0.
int subjectChanged(Capture& cap, const std::string& original) {
    // The original is indexed with 128 bytes a row, without the padding of the 144-byte rows the
    // frame records report. A slack of 0.9 leaves out the rim, so the count speaks for the inner
    // subject only. The cast to uint8_t matters where char is signed: a luma of 200 would
    // otherwise be compared as -56 and count as a change.
    int changed = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (inFocus(x, y, 0.9)) changed += cap.c.luma(0, x, y) != static_cast<uint8_t>(original[static_cast<size_t>(y) * 128 + x]);
        }
    }
    return changed;
}

// A capture whose master is frame 0 and slave frame 1, at ISO 1700.
std::vector<bokehtest::Tag> trTags(std::vector<bokehtest::Tag> extra) {
    // The gain of 17 is what makes the night case: ISO is the gain times 100, so 1700 lies above
    // the default threshold of 1600 and parameter 34 becomes 3. The length 7 for "imx766" takes
    // the ending zero byte along. The extra tags go to the end of the list, after these three.
    std::vector<bokehtest::Tag> tags = {paraltest::calibTag(),
                                        bokehtest::floatTag("com.qti.stats_control.aec_long_gain", 17.0f),
                                        bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)};
    tags.insert(tags.end(), extra.begin(), extra.end());
    return tags;
}

// The usual request of these tests. The master index has to be named: without
// "copied_base_frame_index" the default is the frame count, here 2, and unit 40 ends with -1
// because only the frames 0 and 1 exist. A blur value of 50 gives the round numbers of the blur
// rows, such as 50 x 0.4 = 20.
struct TrCapture {
    Capture cap;
    explicit TrCapture(std::vector<bokehtest::Tag> extra = {}) : cap(2, trTags(std::move(extra))) {
        cap.set("copied_base_frame_index", "0");
        cap.set("blur_value", "50");
    }
    // The pointer stays owned by the capture, so it is good only while this object lives. Rows end
    // the context with doTRBokehUnregister before the capture goes out of scope.
    AlgoProcessData* get() { return cap.get(); }
};

// Runs the seven units in the order of a request, 34, 40, 36, 37, 38, 39 and 41, and goes on after
// a failure, so the string shows both which unit failed and what the later ones made of it. "units
// 0 0 0 -1 0 0 0", for example, is a lost gallery depth (unit 37) that stops nothing. Unless a
// context was registered before, each result is -1.
std::string units(AlgoProcessData* r) {
    std::string out = "units";
    for (int (*u)(AlgoProcessData*) : {checkAndInitTRBokeh, initTRBokehProcessParam, calcTRBokehDepthMap,
                                       getBokehDepthMap, doTRBokehMatting, doTRBokehEffect, doTRBokehReset})
        out += " " + std::to_string(u(r));
    return out;
}

// One complete request is checked from several sides at once: return codes, log lines, pixels, the
// depth handed over, the library calls with their values, buffer locks and memory. A change in the
// order of the library calls fails here first, because the journal is compared as one string.
TEST(TRBokeh, RequestRoadRendersFrameZeroAndHandsTheDepthOver) {
    std::vector<Row> rows = {
        {"register, 34 40 36 37 38 39 41, unregister",
         fixture(),
         [](Session& s) {
             // Counted before the capture exists and compared after the inner scope has destroyed
             // it. The final difference therefore covers the blocks of the capture as well as
             // those of the context and the rear depth.
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 TrCapture t;
                 // The frame bytes and the activity of the background strip must be read before
                 // the units run, since the effect puts its result in the place of frame 0. Read
                 // later, both comparisons would hold the result against itself.
                 const std::string original = t.cap.c.frameBytes();
                 const double before = t.cap.c.activity(2, 2, 30, 94);
                 s.note("register " + std::to_string(doTRBokehRegister(t.get())));
                 s.note(units(t.get()));
                 // The road's lines with the values of this capture (a 12288-byte depth map of 128 x 96).
                 std::string counts;
                 // Each pattern adds its own count as a digit, so a row of ones says that every
                 // line came exactly once. A missing line shows as 0 and a repeated one as 2 at
                 // the position of its pattern in the list. The patterns are regular expressions,
                 // which is why brackets and dots are escaped and addresses are matched as
                 // hexadecimal digits.
                 for (const char* pattern :
                      {"initTRBokehProcessParam E", "initTRBokehProcessParam X",
                       "\\[DIZ_REFOCUS_DBG\\] refocusParam \\(56, 42, 16, 12\\), focus_rect_valid: 1",
                       "af focus rect\\(56, 42, 16, 12\\), focus_rect_valid:1",
                       "calcTRBokehDepthMap in", "getBokehDepthMap in",
                       "depthmap buffer length 12288,size:128 X 96, depthHeaderLen: [0-9]+",
                       "bypass: 0, blur edit enable: 0, isCalcDepthmapSucceed: 1", "do TRBokehSpotLightImage start",
                       "doTRBokehReset! rc = 0", "pMaster: 0x[0-9a-f]+, pSlave: 0x[0-9a-f]+, buffIndex: 0", "bokeh effect proc done",
                       "fail get tag com\\.tavro\\.bokeh\\.hdr\\.spotlightimage\\.parallel",
                       "widthRatio:[0-9.]+, heightRatio:[0-9.]+, pWeightedRegion\\[xMin 48, yMin 36, xMax 80, yMax 60\\]",
                       "mTurboRaw: 0x[0-9a-f]+, mTRBokehHandle: 0x[0-9a-f]+, do loadAndInitTRBokeh successed!!!"})
                     counts += std::to_string(s.loggedMatching(pattern));
                 s.note("lines " + counts);
                 // The master and the slave frame records (NV21, rows of 144), and the records filled later.
                 const size_t images = s.loggedMatching(
                     "imgbuffer:0x[0-9a-f]+, width:128 height:96 stride:144 format 2050, bufferPlanes.format 17",
                     ANDROID_LOG_INFO);
                 s.note(std::string("frame record lines ") + (images >= 2 ? "2 or more" : std::to_string(images)));
                 // The parameters' lines: no debug switch, no mirror value, no LPNR bypass, no extra
                 // effects, the request's real-time state 1, no face, no AF mode.
                 counts.clear();
                 // These are fixed texts without addresses, so they are compared as whole messages
                 // and not as patterns. The string of digits is used anew, hence the clear above.
                 for (const char* line :
                      {"debugMode: 0, draw_info: 0, draw_af: 0, draw_face: 0, dump_calib_img: 0",
                       "get com.tavro.rear.self.mirror fail", "isSupportBypassLPNR = 0",
                       "extraValue: 0x0, isBigfaceEnable: 0, isPetsEnable: 0, isMultisemsegEnable: 0",
                       "get pBokehParam->rtbOutputMsg: 1", "face_width: 0", "isTouch is NULL"})
                     counts += std::to_string(s.loggedLine(line));
                 s.note("parameter lines " + counts);
                 // The subject must stay as it was while the strip at the left, well away from the
                 // ellipse, loses more than half of its activity. Both checks are needed: an
                 // effect that did nothing would pass the first, and one that blurred the whole
                 // frame would pass the second.
                 s.note("subject pixels changed " + std::to_string(subjectChanged(t.cap, original)));
                 s.note(std::string("background blurred ") + (t.cap.c.activity(2, 2, 30, 94) < before / 2 ? "yes" : "no"));
                 s.note("rear depth " + std::to_string(t.cap.rear.depthWidth) + "x" + std::to_string(t.cap.rear.depthHeight) +
                        " " + std::to_string(t.cap.rear.rearDepth.size));
                 // The focus rectangle (56, 42, 16, 12) reaches the library as edges: 56 + 16 = 72
                 // and 42 + 12 = 54, hence "focus 56 42 72 54". The 3946 calibration bytes are the
                 // payload behind the 128-byte header of a 4074-byte blob. In the expected order
                 // calibration, camera sizes and scene mode come before the images, and the reset
                 // comes last.
                 s.note(journal({"calibration", "camera image info", "param 34", "set images", "enable control",
                                 "matting", "bokeh refocus", "dcir reset"}));
                 // Zero means that each lock taken on the frames during the units was given back.
                 // It is read before unregister, so a lock cleaned up only there would show.
                 s.note("locks " + std::to_string(t.cap.c.locks()));
                 s.note("unregister " + std::to_string(doTRBokehUnregister(t.get())));
                 s.note("engine unregistered " + std::to_string(s.loggedLine("turboHdrUnregister out", ANDROID_LOG_INFO)));
             }
             // The counts are unsigned, so freeing one block too many would not print -1 but a
             // huge number; either way the expected 0 is missed.
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"register 0", "units 0 0 0 0 0 0 0", "lines 111111111111111", "frame record lines 2 or more", "parameter lines 1111111", "subject pixels changed 0", "background blurred yes",
          "rear depth 128x96 12288",
          "calibration type 1 | calibration 3946 bytes, first 3, last 226 | camera image info 4608 3456 2592 1940 rotation 0 | "
          "param 34 int 3 | enable control 1 value 0 | enable control 2 value 0 | "
          "set images 128x96 and 128x96 focus 56 42 72 54 valid 1 distance 60 | matting 128x96 subject 148 | "
          "bokeh refocus 24 1 8 1 64 150 1 | dcir reset",
          "locks 0", "unregister 0", "engine unregistered 1", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

Fixture with(std::vector<std::pair<std::string, std::string>> json, const std::string& control = "{}",
             std::vector<std::pair<std::string, std::string>> variants = {}) {
    // The JSON keys and the variants replace what the fixture held, they are not added to it. A
    // variant pairs the name of a library build with the library file it takes the place of, for
    // example one that has no matting function.
    Fixture f = fixture(control);
    f.json = std::move(json);
    f.variants = std::move(variants);
    return f;
}

// Units after register on a capture set up by setup; each row notes what it checks.
using Check = std::function<void(Session&, TrCapture&, const std::string& original)>;
// Builds a row in which a registered context surrounds the check. The setup runs before register,
// so the parameters it sets are there from the first call on. The check runs while the context is
// alive, which is why checks may read trb::g_pTRBokeh. The expected list begins with the result of
// register, so each such row starts with "register 0".
Row unitRow(const char* what, Fixture f, std::function<void(TrCapture&)> setup, Check check,
            std::vector<std::string> expected) {
    return {what, std::move(f),
            [setup, check](Session& s) {
                TrCapture t;
                setup(t);
                // Taken after the setup and before register: whatever the setup did to the frame
                // counts as original, and whatever the units do counts as a change.
                const std::string original = t.cap.c.frameBytes();
                s.note("register " + std::to_string(doTRBokehRegister(t.get())));
                check(s, t, original);
                doTRBokehUnregister(t.get());
            },
            std::move(expected)};
}

// Units 34, 40 and 36, with their results.
std::string upToDepth(AlgoProcessData* r) {
    // The first two results are kept in locals so that unit 34 is done before unit 40 and both
    // before unit 36. The three digits are written without spaces: "34 40 36 000" is three
    // successes.
    const int init = checkAndInitTRBokeh(r);
    const int param = initTRBokehProcessParam(r);
    return "34 40 36 " + std::to_string(init) + std::to_string(param) + std::to_string(calcTRBokehDepthMap(r));
}

// Counts the messages that contain the text anywhere, which suits lines that carry addresses or
// changing values. The count follows after one more space, so a text that itself ends in a space
// gives two, as in "bypass bokeh cal depthmap  1" further down.
std::string logged(Session& s, const char* text) { return std::string(text) + " " + std::to_string(s.logged(text)); }
// The same for lines whose whole message is text.
std::string loggedLine(Session& s, const char* text) { return std::string(text) + " " + std::to_string(s.loggedLine(text)); }

// Most rows here take one thing away, such as a library function, memory, the real-time state or a
// frame index, and then check three points: which unit reports it, that the others go on, and that
// the picture is either rendered or left as the row says.
TEST(TRBokeh, BypassVariantsAndLibraryFailuresLeaveTheFrameAndSayWhy) {
    // The shared check of the two rows in which the library refuses the depth. The block count is
    // taken after register, so only what the units themselves keep shows up. All three error lines
    // are counted in both rows, because the point is which of them appears: the size call ends in
    // the first two, the data call in the third alone.
    auto depthFailure = [](Session& s, TrCapture& t, const std::string&) {
        const size_t blocks = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        s.note(units(t.get()));
        for (const char* line : {"failed to get depthmap buf len, rc=-2", "failed to get depthmap data buffer",
                                 "failed to get depthmap data"})
            s.note(loggedLine(s, line));
        s.note("rear depth " + std::to_string(t.cap.rear.rearDepth.size) + ", blocks left " +
               std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - blocks));
        // After the failure the record still names its width and height, 900x1200, but has size 0
        // and no data. Code that reads the record must therefore go by size or data and not by the
        // dimensions.
        const trb::TRBDepthMapData& d = trb::g_pTRBokeh->proc.depth;
        s.note("depth record " + std::to_string(d.width) + "x" + std::to_string(d.height) + " " + std::to_string(d.size) +
               (d.data == nullptr ? " no data" : " data"));
    };
    auto none = [](TrCapture&) {};
    // Compares the whole frame byte by byte, unlike the subject check, which looks at the luma
    // inside the ellipse only. A single byte written by a failed effect makes it "changed".
    auto same = [](TrCapture& t, const std::string& original) {
        return std::string("frame ") + (t.cap.c.frameBytes() == original ? "kept" : "changed");
    };
    std::vector<Row> rows = {
        unitRow("real-time state 0: null images to the depth, no depth, no matting, no blur",
                fixture(), [](TrCapture& t) { t.get()->rtBokehOutputMsg = 0; },
                [same](Session& s, TrCapture& t, const std::string& original) {
                    // With real-time state 0 the depth, matting and effect units return 0 although
                    // they do nothing; only the gallery depth (37) reports -1. A caller cannot
                    // tell a bypass from a success by these codes, so the row also looks at the
                    // frame, the journal and the bypass lines.
                    s.note(units(t.get()));
                    s.note(same(t, original));
                    s.note(journal({"set images", "matting", "bokeh refocus"}));
                    s.note(logged(s, "process_fail, rc:0"));
                    s.note(loggedLine(s, "bypass bokeh cal depthmap "));
                    s.note(loggedLine(s, "bypass getBokehDepthMap "));
                    s.note(loggedLine(s, "bypass bokeh effect"));
                },
                {"register 0", "units 0 0 0 -1 0 0 0", "frame kept", "set images none", "process_fail, rc:0 1",
                 "bypass bokeh cal depthmap  1", "bypass getBokehDepthMap  1", "bypass bokeh effect 2"}),
        unitRow("disparity size 0: no gallery depth", fixture("{\"disparity_size\": 0}"), none,
                [](Session& s, TrCapture& t, const std::string&) {
                    // Here the size call itself succeeds and answers 0. That must end like a
                    // failure: no block of zero bytes is handed over, the rear depth stays 0 and
                    // unit 37 returns -1.
                    s.note(units(t.get()));
                    s.note(logged(s, "failed to get depthmap data buffer"));
                    s.note("rear depth " + std::to_string(t.cap.rear.rearDepth.size));
                    const trb::TRBDepthMapData& d = trb::g_pTRBokeh->proc.depth;
                    s.note("depth record " + std::to_string(d.width) + "x" + std::to_string(d.height) + " " +
                           std::to_string(d.size) + (d.data == nullptr ? " no data" : " data"));
                },
                {"register 0", "units 0 0 0 -1 0 0 0", "failed to get depthmap data buffer 1", "rear depth 0",
                 "depth record 900x1200 0 no data"}),
        // A failing size call (the size unwritten) or data call: no gallery depth, no block kept.
        unitRow("the size call fails", fixture("{\"disparity_size_rc\": -2}"), none, depthFailure,
                {"register 0", "units 0 0 0 -1 0 0 0", "failed to get depthmap buf len, rc=-2 1",
                 "failed to get depthmap data buffer 1", "failed to get depthmap data 0", "rear depth 0, blocks left 0",
                 "depth record 900x1200 0 no data"}),
        unitRow("the data call fails", fixture("{\"disparity_data_rc\": -4}"), none, depthFailure,
                {"register 0", "units 0 0 0 -1 0 0 0", "failed to get depthmap buf len, rc=-2 0",
                 "failed to get depthmap data buffer 0", "failed to get depthmap data 1", "rear depth 0, blocks left 0",
                 "depth record 900x1200 0 no data"}),
        // A second gallery depth gives the first one's block back.
        unitRow("two gallery depths", fixture(), none,
                [](Session& s, TrCapture& t, const std::string&) {
                    AlgoProcessData* r = t.get();
                    s.note(upToDepth(r));
                    s.note("37 " + std::to_string(getBokehDepthMap(r)));
                    // The count is taken when the first depth is already held. The second call
                    // makes a new block and must free the old one, so the difference is 0; without
                    // the free it would be 1, and a request asking repeatedly would grow each
                    // time.
                    const size_t blocks = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
                    s.note("37 " + std::to_string(getBokehDepthMap(r)) + ", blocks added " +
                           std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - blocks));
                },
                {"register 0", "34 40 36 000", "37 0", "37 0, blocks added 0"}),
        // The blur-editing words of the rear record, each from its own parameter; the blur values
        // (the first, and the later ones above 0) as blur strengths of the ratio key the izoom
        // switch names.
        unitRow("blur edit: the rear record's editing words",
                with({{"diz.params.bokeh.blurlevel.ratio", "[0.4]"}, {"diz.params.bokeh.blurlevel.ratio.izoom", "[0.8]"}}),
                [](TrCapture& t) {
                    // Three apertures and three blur values go in as arrays. With the ratio key
                    // [0.4] the values 50, 0 and 30 become 20.0, 0.0 and 12.0; with the izoom key
                    // [0.8] they become 40.0, 0.0 and 24.0. The zero in the middle shows that a
                    // later value not above 0 gives no strength and does not shift the one behind
                    // it.
                    t.cap.set("blur_edit_enable", "true");
                    float apertures[3] = {1.4f, 2.0f, 2.8f};
                    t.get()->pParamsHolder->setArray<float>("blur_apertures_list", apertures, 3);
                    float values[3] = {50.0f, 0.0f, 30.0f};
                    t.get()->pParamsHolder->setArray<float>("blur_value_list", values, 3);
                },
                [](Session& s, TrCapture& t, const std::string&) {
                    AlgoProcessData* r = t.get();
                    s.note(upToDepth(r));
                    // The fields are overwritten after unit 36, when the units before have filled
                    // them, so that unit 37 copies just these numbers. Each word gets a value of
                    // its own, 11 to 18 for the eight parameter words, so two fields swapped in
                    // the copy would show. The curve value 13.7 arrives as 13: the word is an
                    // integer and the fraction is cut.
                    trb::TRBokehParam& p = trb::g_pTRBokeh->param;
                    p.focus_rect_valid = 1;
                    p.blur_intensity = 77;
                    p.orientation = 90;
                    p.isTeleMaster = 1;
                    p.refIndexEV = -3;
                    p.minEV = -12;
                    p.scene = 5;
                    p.refocus_mode = 2;
                    p.light_spot_strength = 11;
                    p.trigger_light_spot_bright = 12;
                    p.curve_val = 13.7f;
                    p.shine_thres = 14;
                    p.shine_level = 15;
                    p.spotSharpenAmount = 16;
                    p.spotSharpenRadius = 17;
                    p.foregroundBlurScale = 18;
                    p.blurShow = 0.5f;
                    p.isBigfaceEnable = 1;
                    p.isPetsEnable = 0;
                    // The record lives on the stack of this check, so the request's pointer to it
                    // has to be taken back below before the record goes out of scope. It starts
                    // zeroed, and the null pointers afterwards prove that unit 37 did not touch it
                    // without the local-HDR key.
                    paral::BokehLocalHdrInfo local{};
                    r->pLocalHdrBokehInfo = &local;  // no local HDR here: left alone
                    s.note("37 " + std::to_string(getBokehDepthMap(r)));
                    r->pLocalHdrBokehInfo = nullptr;
                    s.note(std::string("local ") + (local.depthData == nullptr && local.imageMeta == nullptr ? "untouched" : "filled"));
                    const paral::BokehRearDepthInfo& d = t.cap.rear;
                    float blurShow = 0;
                    // The extension word is an integer field that holds the bits of a float.
                    // Copying the four bytes gives back 0.50, while a plain conversion would give
                    // the integer value of those bits.
                    std::memcpy(&blurShow, &d.extensionWord1, sizeof(blurShow));
                    char text[256];
                    // The focus rectangle is printed as the difference to the parameter record, so
                    // four zeros mean an exact copy whatever the rectangle is. The distance of 60
                    // is the focus distance that the library also gets with the images.
                    std::snprintf(text, sizeof(text),
                                  "valid %d blur %d orientation %d tele %d ev %d %d scene %d refocus %d show %.2f "
                                  "distance %.0f faces %d pets %d rect %d %d %d %d apertures %.1f %.1f %.1f",
                                  d.focusRectValid, d.blurParam, d.extensionWord0, d.isTeleMaster, d.extensionWord2,
                                  d.extensionWord3, d.scene, d.refocusWord, blurShow, d.lensShift, d.isBigfaceEnable,
                                  d.isPetsEnable, d.focusRect[0] - p.focus_rect[0], d.focusRect[1] - p.focus_rect[1],
                                  d.focusRect[2] - p.focus_rect[2], d.focusRect[3] - p.focus_rect[3], d.apertures[0],
                                  d.apertures[1], d.apertures[2]);
                    s.note(text);
                    std::string words = "words";
                    for (int32_t w : d.paramWords) words += " " + std::to_string(w);
                    s.note(words);
                    // The lambda holds a reference to the rear record, not a copy, so the second
                    // use below reads what the repeated unit 37 wrote with the izoom switch on.
                    auto values = [&d](const char* what) {
                        char line[96];
                        std::snprintf(line, sizeof(line), "%s %.1f %.1f %.1f", what, d.blurValues[0], d.blurValues[1],
                                      d.blurValues[2]);
                        return std::string(line);
                    };
                    s.note(values("blur values"));
                    p.izoomMode = 1;
                    s.note("37 " + std::to_string(getBokehDepthMap(r)));
                    s.note(values("izoom blur values"));
                },
                {"register 0", "34 40 36 000", "37 0", "local untouched",
                 "valid 1 blur 77 orientation 90 tele 1 ev -3 -12 scene 5 refocus 2 show 0.50 distance 60 faces 1 pets 0 "
                 "rect 0 0 0 0 apertures 1.4 2.0 2.8",
                 "words 11 12 13 14 15 16 17 18", "blur values 20.0 0.0 12.0", "37 0", "izoom blur values 40.0 0.0 24.0"}),
        // Local HDR for every mode: the request's local-HDR record gets its switches and fresh copies
        // of the image extension (from the word before blurShow), the refocus words (from the focus
        // rectangle up to it), the master's metadata and the depth map.
        unitRow("local HDR: the record's switches and copies", with({{"com.tavro.diz.localhdr.enable", "[" + [] {
                    // Writes a list of 64 ones, so that the switch is on whichever of the first 64
                    // entries the mode picks. The text starts with one entry and the loop adds 63.
                    std::string ones = "1";
                    for (int i = 1; i < 64; ++i) ones += ", 1";
                    return ones;
                }() + "]"}}),
                none,
                [](Session& s, TrCapture& t, const std::string&) {
                    AlgoProcessData* r = t.get();
                    // The record is zeroed first, so a pointer that is set after unit 37 can only
                    // come from that unit.
                    paral::BokehLocalHdrInfo local{};
                    r->pLocalHdrBokehInfo = &local;
                    s.note(upToDepth(r));
                    trb::TRBokehParam& p = trb::g_pTRBokeh->param;
                    p.isBigfaceEnable = 1;
                    p.isPetsEnable = 0;
                    p.blurShow = 0.5f;
                    p.refocus_mode = 2;
                    s.note("37 " + std::to_string(getBokehDepthMap(r)));
                    const trb::TRBDepthMapData& d = trb::g_pTRBokeh->proc.depth;
                    // Both source addresses are worked out from the layout of the parameter
                    // record: the extension starts one 32-bit word before blurShow, and the
                    // refocus words are all that lies between the focus rectangle and that point.
                    // A field added, removed or moved in between changes what is compared here,
                    // and so does one at the start of the extension.
                    const auto* ext = reinterpret_cast<const uint8_t*>(&p.blurShow) - sizeof(int32_t);
                    const auto* focus = reinterpret_cast<const uint8_t*>(p.focus_rect);
                    // A result counts as a copy only when it is set, lies at another address than
                    // its source and holds the same bytes. The address test matters: handing over
                    // the source pointer itself would pass a pure comparison but leave the request
                    // pointing into the context.
                    auto same = [](const void* copy, const void* from, size_t n) {
                        return copy != nullptr && copy != from && std::memcmp(copy, from, n) == 0 ? "copy" : "other";
                    };
                    s.note(std::string("switches ") + std::to_string(local.isBigfaceEnable) + " " +
                           std::to_string(local.isPetsEnable) + ", extension " +
                           same(local.imageExtension, ext, sizeof(paral::BokehCameraExtension)) + ", refocus " +
                           same(local.refocusParam, focus, static_cast<size_t>(ext - focus)) + ", meta " +
                           same(local.imageMeta, &trb::g_pTRBokeh->proc.master.meta, sizeof(image_metadata_t)) +
                           ", depth " + same(local.depthData, d.data, static_cast<size_t>(d.size)) + " " +
                           std::to_string(local.depthWidth) + "x" + std::to_string(local.depthHeight) + " " +
                           std::to_string(local.depthLength));
                    s.note(loggedLine(s, "set for localhdr"));
                    // Copies that cannot be had: the depth block of the rear record, then the local one.
                    for (int nth : {2, 6}) {
                        // The numbers 2 and 6 are the positions of two allocations within one run
                        // of unit 37: the depth block of the rear record and the depth block of
                        // the local record. An allocation added before either of them makes the
                        // fault hit something else, and the numbers must follow. Unit 37 still
                        // returns 0 in both rounds; only the copy concerned is missing, with its
                        // length set to 0.
                        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
                        const int rc = getBokehDepthMap(r);
                        DIZMemTrace::clearFaults();
                        s.note("37 " + std::to_string(rc) + ", rear " + std::to_string(t.cap.rear.rearDepth.size) +
                               (t.cap.rear.rearDepth.pData == nullptr ? " none" : " copy") + ", local " +
                               std::to_string(local.depthLength) + (local.depthData == nullptr ? " none" : " copy"));
                    }
                    s.note(loggedLine(s, "pParam->pRearDepthInfo->rearDepth.pData malloc fail!"));
                    s.note(loggedLine(s, "bokehDepthAddr malloc fail!"));
                    // The four copies outlive unit 37 and belong to the holder of the record, here
                    // this check, so they are freed by hand before the request lets go of the
                    // record. They come from the tracked allocator and need its own free function.
                    for (void* copy : {static_cast<void*>(local.imageExtension), static_cast<void*>(local.refocusParam),
                                       static_cast<void*>(local.imageMeta), static_cast<void*>(local.depthData)})
                        paral::bokehFreeTracked(copy);
                    r->pLocalHdrBokehInfo = nullptr;
                },
                {"register 0", "34 40 36 000", "37 0",
                 "switches 1 0, extension copy, refocus copy, meta copy, depth copy 128x96 12288", "set for localhdr 1",
                 "37 0, rear 0 none, local 12288 copy", "37 0, rear 12288 copy, local 0 none",
                 "pParam->pRearDepthInfo->rearDepth.pData malloc fail! 1", "bokehDepthAddr malloc fail! 1"}),
        // A cancelled deferred job on a library that cannot skip its noise reduction keeps its inputs.
        unitRow("a forced-cancelled deferred job without the noise-reduction bypass: real inputs", fixture(),
                [](TrCapture& t) { t.cap.set("force_canceled_deferjob", "true"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    AlgoProcessData* r = t.get();
                    // The job is cancelled, but without the JSON key for the noise-reduction
                    // bypass the matting must still see the real 128x96 image with its 148 subject
                    // pixels. The row with the key, further down, shows the opposite with the same
                    // parameter.
                    s.note(upToDepth(r) + " 38 " + std::to_string(doTRBokehMatting(r)) + ", first frame locked with " +
                           std::to_string(DizHostBuffers::lastLockUsage(r->dizInputBuff[0].imageBuffer)));
                    s.note(journal({"matting", "bokeh no input"}));
                    s.note(logged(s, "TRBokeh is cancelled, memset pInput"));
                },
                {"register 0", "34 40 36 000 38 0, first frame locked with 51", "matting 128x96 subject 148",
                 "TRBokeh is cancelled, memset pInput 0"}),
        // Spotlight mode 1: the effect leaves the spotlight to its own unit; a boosted job moves the
        // effect's thread to the background group; the rendered frame is a new NV21 buffer.
        unitRow("spotlight in parallel mode, a boosted job", with({{"com.tavro.bokeh.hdr.spotlightimage.parallel", "[1]"}}),
                [](TrCapture& t) { t.cap.set("job_l1_boost", "true"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    // Earlier thread moves are cleared, so the loop below can count only those
                    // made by the units. It asks for this very thread and group 2, since records
                    // of other threads say nothing about the effect, which runs on the calling
                    // thread here.
                    DIZThreadGroupUtil::getInstance()->clearRecords();
                    s.note(units(t.get()));
                    s.note(loggedLine(s, "do TRBokehSpotLightImage in parallel mode"));
                    s.note(loggedLine(s, "do TRBokehSpotLightImage start"));
                    int moved = 0;
                    for (const auto& [tid, group] : DIZThreadGroupUtil::getInstance()->getRecords())
                        moved += tid == static_cast<int>(gettid()) && group == 2 ? 1 : 0;
                    s.note("moved " + std::to_string(moved) + ", output locked with " +
                           std::to_string(DizHostBuffers::lastLockUsage(t.get()->dizInputBuff[0].imageBuffer)));
                    // The buffer in slot 0 is looked at after the effect, so format 17 (NV21) and
                    // the usage belong to the rendered output and not to the input frame the
                    // capture came with.
                    DizHostBufferLayout l;
                    const bool known = DizHostBuffers::layout(t.get()->dizInputBuff[0].imageBuffer, &l);
                    char text[64];
                    std::snprintf(text, sizeof(text), "output %s format %u usage 0x%llX", known ? "buffer" : "unknown",
                                  l.format, static_cast<unsigned long long>(l.usage));
                    s.note(text);
                },
                {"register 0", "units 0 0 0 0 0 0 0", "do TRBokehSpotLightImage in parallel mode 1",
                 "do TRBokehSpotLightImage start 0", "moved 1, output locked with 51", "output buffer format 17 usage 0x20003"}),
        unitRow("a library without Bokeh: -1, frame kept", with({}, "{}", {{"turboraw-nodcirbokeh", "libarcsoft_turbo_raw.so"}}),
                none,
                [same](Session& s, TrCapture& t, const std::string& original) {
                    // A missing function is told apart from a failing one by the code: -1 here,
                    // the library's own 5 in the next row. In both the reset unit still runs and
                    // returns 0, and the frame is untouched.
                    s.note(units(t.get()));
                    s.note(same(t, original));
                    s.note(logged(s, "failed to do bokeh effect"));
                },
                {"register 0", "units 0 0 0 0 0 -1 0", "frame kept", "failed to do bokeh effect 1"}),
        unitRow("Bokeh answering 5: its code, frame kept", fixture("{\"bokeh_rc\": 5}"), none,
                [same](Session& s, TrCapture& t, const std::string& original) {
                    // The library's 5 comes out of unit 39 unchanged, so callers may see codes
                    // other than 0 and -1. The lock count of 0 shows that the way out after an
                    // error gives back the frames as the normal way does.
                    s.note(units(t.get()));
                    s.note(same(t, original));
                    s.note(logged(s, "process_fail, rc:5"));
                    s.note(loggedLine(s, "failed to do bokeh effect"));
                    s.note("locks " + std::to_string(t.cap.c.locks()));
                },
                {"register 0", "units 0 0 0 0 0 5 0", "frame kept", "process_fail, rc:5 1", "failed to do bokeh effect 1",
                 "locks 0"}),
        // A failing Bokeh that wrote into its input: the blur-edit copy, when made, goes back.
        unitRow("Bokeh failing after writing its input, without blur editing: the frame as it left it",
                fixture("{\"bokeh_rc\": 5, \"bokeh_rc_scribbles\": 1}"), none,
                [same](Session& s, TrCapture& t, const std::string& original) {
                    // This row and the next differ only in blur editing. Without it there is no
                    // copy of the input, so what the library wrote before it failed stays in the
                    // frame. With it the copy made for the gallery goes back, and the frame ends
                    // as it began although the unit returns 5.
                    s.note(units(t.get()));
                    s.note(same(t, original));
                },
                {"register 0", "units 0 0 0 0 0 5 0", "frame changed"}),
        unitRow("Bokeh failing after writing its input, with blur editing: the copy restores the frame",
                fixture("{\"bokeh_rc\": 5, \"bokeh_rc_scribbles\": 1}"),
                [](TrCapture& t) { t.cap.set("blur_edit_enable", "true"); },
                [same](Session& s, TrCapture& t, const std::string& original) {
                    s.note(units(t.get()));
                    s.note(same(t, original));
                    s.note("locks " + std::to_string(t.cap.c.locks()));
                },
                {"register 0", "units 0 0 0 0 0 5 0", "frame kept", "locks 0"}),
        unitRow("a library without matting: the units go on", with({}, "{}", {{"turboraw-nodcirmatting", "libarcsoft_turbo_raw.so"}}),
                none,
                [](Session& s, TrCapture& t, const std::string&) {
                    // Unit 38 returns 0 and only logs that the function is absent. The effect then
                    // still runs, so a library build without matting gives a picture and not an
                    // error.
                    s.note(units(t.get()));
                    s.note(loggedLine(s, "g_pTRBokeh->mTRBokehOps->doMatting NULL"));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "g_pTRBokeh->mTRBokehOps->doMatting NULL 1"}),
        // The gallery spotlight refuses a frame without size and a work buffer it cannot have.
        unitRow("blur edit: the spotlight without a frame or without memory", fixture(),
                [](TrCapture& t) { t.cap.set("blur_edit_enable", "true"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    s.note(units(t.get()));
                    // Set after the units so that the first allocation to fail is the work buffer
                    // of the spotlight unit, 12288 bytes for the 128 x 96 frame. The fault is
                    // cleared before anything else runs, otherwise it could strike an allocation
                    // this row does not mean.
                    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
                    const int noMemory = doTRBokehSpotLightImageParal(t.get());
                    DIZMemTrace::clearFaults();
                    const int frames = t.get()->frameNum;
                    // With no frames the size works out as 0, and the unit must refuse it like
                    // missing memory: -1 and the same error line, with size 0. The real count is
                    // put back because the units of the teardown work on the same request.
                    t.get()->frameNum = 0;
                    const int noFrame = doTRBokehSpotLightImageParal(t.get());
                    t.get()->frameNum = frames;
                    s.note("42 " + std::to_string(noMemory) + " " + std::to_string(noFrame));
                    s.note(loggedLine(s, "pSpotBuffer is null failed, bufferSize: 12288"));
                    s.note(loggedLine(s, "pSpotBuffer is null failed, bufferSize: 0"));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "42 -1 -1", "pSpotBuffer is null failed, bufferSize: 12288 1",
                 "pSpotBuffer is null failed, bufferSize: 0 1"}),
        unitRow("a library without Reset", with({}, "{}", {{"turboraw-nodcirreset", "libarcsoft_turbo_raw.so"}}), none,
                [](Session& s, TrCapture& t, const std::string&) {
                    s.note(units(t.get()));
                    s.note(logged(s, "not doTRBokehReset, maybe not support"));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "not doTRBokehReset, maybe not support 1"}),
        unitRow("a library without SetCaliData: the request goes on uncalibrated",
                with({}, "{}", {{"turboraw-nodcircali", "libarcsoft_turbo_raw.so"}}), none,
                [](Session& s, TrCapture& t, const std::string&) {
                    // Calibration that cannot be set is logged twice, once by the setter with its
                    // code and once by its caller, and unit 34 still returns 0. The seven zeros
                    // say that the request is finished without it.
                    s.note(units(t.get()));
                    s.note(logged(s, "failed to set TRBokeh calib data, rc:-1"));
                    s.note(logged(s, "setTRBokehCalibData failed!!!"));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "failed to set TRBokeh calib data, rc:-1 1",
                 "setTRBokehCalibData failed!!! 1"}),
        // The camera sizes are not handed over; the request goes on.
        unitRow("a library without SetCameraImageInfo: -1 logged",
                with({}, "{}", {{"turboraw-nodcirinfo", "libarcsoft_turbo_raw.so"}}), none,
                [](Session& s, TrCapture& t, const std::string&) {
                    s.note(units(t.get()));
                    // The journal has no line for the camera sizes, so the first note is empty.
                    // The set-up function is then called directly to see its -1, which unit 34
                    // hides behind its own 0.
                    s.note(journal({"camera image info"}));
                    s.note(loggedLine(s, "failed to set camera image info, rc:-1"));
                    s.note("set-up " + std::to_string(trb::setTRBCameraImageInfo(trb::g_pTRBokeh, t.get())));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "", "failed to set camera image info, rc:-1 1", "set-up -1"}),
        unitRow("a forced-cancelled deferred job on a library that skips noise reduction: zeroed inputs",
                with({{"com.tavro.diz.trbokeh.support.bypass.lpnr", "[1]"}}),
                [](TrCapture& t) { t.cap.set("force_canceled_deferjob", "true"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    // With the bypass key the inputs are cleared: "memset pInput" is logged twice,
                    // and the library gets a 0x0 matting without subject and a run marked "no
                    // input". The units still return 0, so the cancelled job ends in an orderly
                    // way.
                    s.note(units(t.get()));
                    s.note(journal({"matting", "bokeh no input"}));
                    s.note(logged(s, "TRBokeh is cancelled, memset pInput"));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "matting 0x0 subject 0 | bokeh no input",
                 "TRBokeh is cancelled, memset pInput 2"}),
        unitRow("no master frame named: the default (the frame count) names none", fixture(),
                [](TrCapture& t) { t.get()->pParamsHolder->setValue("copied_base_frame_index", "2"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    s.note("34 " + std::to_string(checkAndInitTRBokeh(t.get())) + " 40 " +
                           std::to_string(initTRBokehProcessParam(t.get())));
                    // The slave is the frame after the master. With the master at 2 the slave is
                    // 3, and both lie past the inputs 0 and 1. Unit 40 has to stop with -1 here,
                    // since going on would read image slots that do not exist.
                    s.note(logged(s, "bokehMasterFrame 2, slaveFrame: 3 outside 2 inputs"));
                },
                {"register 0", "34 0 40 -1", "bokehMasterFrame 2, slaveFrame: 3 outside 2 inputs 1"}),
        // The debug switch that turns the request's blur editing off.
        unitRow("blur edit switched off by the property", [] {
                    // The fixture is built inside a lambda called on the spot, because the
                    // properties cannot be given through the helpers. propEnable is set along with
                    // the property list in each row that uses properties.
                    Fixture f = fixture();
                    f.propEnable = true;
                    f.properties = {{"persist.vendor.camera.rxjs.bypass", "1"}};
                    return f;
                }(),
                [](TrCapture& t) { t.cap.set("blur_edit_enable", "true"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    s.note(units(t.get()));
                    // The setup wrote "true", yet the request holds '0' afterwards. The switch is
                    // thus turned off in the request itself, and whatever reads the parameter
                    // later sees it off as well.
                    s.note("blur_edit_enable '" + t.get()->pParamsHolder->getValue("blur_edit_enable") + "'");
                },
                {"register 0", "units 0 0 0 0 0 0 0", "blur_edit_enable '0'"}),
        unitRow("blur edit: the gallery shine mask, its size held to the buffer", fixture("{\"shine_size\": 999999}"),
                [](TrCapture& t) { t.cap.set("blur_edit_enable", "true"); },
                [](Session& s, TrCapture& t, const std::string&) {
                    s.note(units(t.get()));
                    long subject = 0;
                    // The library claims 999999 bytes for a mask of 128 x 96 = 12288. This loop
                    // runs up to the size in the record, so a size taken over unchecked would send
                    // it, and each later reader, far past the buffer. The 148 bytes of value 255
                    // are the pixels of the focus ellipse.
                    for (int i = 0; i < t.cap.rear.rearSpotlight.size; ++i) subject += t.cap.rear.rearSpotlight.pData[i] == 255;
                    s.note("spotlight " + std::to_string(t.cap.rear.rearSpotlight.size) + " " +
                           std::to_string(t.cap.rear.spotlightWidth) + "x" + std::to_string(t.cap.rear.spotlightHeight) +
                           " subject " + std::to_string(subject));
                    s.note(std::string("blur edit copy ") + (t.get()->blurEditBuffer != nullptr ? "set" : "none"));
                    // The blur-editing fields: the aperture 2.6 and the focus rectangle's centre.
                    const int32_t* f = trb::g_pTRBokeh->param.focus_rect;
                    // The centre is the left edge plus half the width and the top plus half the
                    // height, in integers. For the rectangle (56, 42, 16, 12) that is (64, 48).
                    const bool centre = t.cap.rear.focusCenterX == f[0] + f[2] / 2 && t.cap.rear.focusCenterY == f[1] + f[3] / 2;
                    s.note("aperture " + std::to_string(t.cap.rear.defaultAperture) + (centre ? ", the focus centre" : ", another centre"));
                    // The library's own size is logged before it is held to the buffer.
                    s.note("shine lines " + std::to_string(s.loggedMatching("spotlightImage Data: 0x[0-9a-f]+, size: 999999")) +
                           std::to_string(s.loggedLine("do TRBokehSpotLightImage in parallel mode. end")));
                },
                {"register 0", "units 0 0 0 0 0 0 0", "spotlight 12288 128x96 subject 148", "blur edit copy set",
                 "aperture 2.600000, the focus centre", "shine lines 11"}),
    };
    gluetest::runRows(rows);
}

// Covers what surrounds the seven units: calls made without a registered context, the memory
// figure for the scheduler, registering twice, failures while registering, pre-send and the engine
// run that decides on the effect.
TEST(TRBokeh, EntriesWithoutAContextGetInfoAndPreSend) {
    std::vector<Row> rows = {
        {"no context: units -1, get-info 800, cancel and unregister 0",
         fixture(),
         [](Session& s) {
             // The capture is built but never registered. The units, the spotlight (42) and the
             // engine run (35) must answer -1 rather than touch a missing context, whereas cancel
             // and unregister answer 0, so ending twice or too early does no harm. Get-info has no
             // request to look at and falls back to 800 and 245.
             TrCapture t;
             s.note(units(t.get()) + " 42 " + std::to_string(doTRBokehSpotLightImageParal(t.get())) + " 35 " +
                    std::to_string(dvAridoTRProcess(t.get())));
             AlgoInfoData info{};
             doTRBokehGetInfoFun(&info);
             s.note("get-info " + std::to_string(info.runTimeMemSize) + " " + std::to_string(info.processTimeEstimate));
             s.note("cancel " + std::to_string(doTRBokehCancel(t.get())) + " unregister " +
                    std::to_string(doTRBokehUnregister(t.get())) + " pre-send " + std::to_string(doTRBokehPreSendFrame(t.get())));
             s.note("lines " + std::to_string(s.loggedLine("g_pBokeh is NULL!", ANDROID_LOG_INFO)) +
                    std::to_string(s.loggedMatching("input param: 0x[0-9a-f]+ is NULL or g_pTRBokeh: .* is NULL or "
                                                    "disable preSendFrame!")) +
                    std::to_string(s.loggedLine("not do TRBokehSpotLightImageParal", ANDROID_LOG_ERROR)));
         },
         {"units -1 -1 -1 -1 -1 -1 -1 42 -1 35 -1", "get-info 800 245", "cancel 0 unregister 0 pre-send -1", "lines 111"}},
        {"a large device: 1100 without a context, block size plus supplement with one",
         with({{"com.tavro.bokeh.largeMemory", "[250]"}}),
         [](Session& s) {
             TrCapture t;
             AlgoInfoData info{};
             // The memory a capture registered on a device of total bytes reports.
             auto registered = [&](const char* total) {
                 // Leaves the context registered, so each call must be followed by an unregister,
                 // as below. The memory of the device is set before register and unit 34 runs
                 // before the figure is read, because with a context the answer is built from what
                 // that unit reads from the JSON block.
                 t.cap.set("total_memory", total);
                 doTRBokehRegister(t.get());
                 checkAndInitTRBokeh(t.get());
                 doTRBokehGetInfoFun(&info);
                 return std::to_string(info.runTimeMemSize);
             };
             // The figures are sums: 800 from the camera block plus the 250 of the JSON key is
             // 1050. Without a context the answer is the fixed 1100. The device counts as large
             // only above 10000000000 bytes, so the exact bound gives 800 again, and so does a
             // large device once the key is gone.
             s.note("with context " + registered("12000000000"));
             doTRBokehUnregister(t.get());
             doTRBokehGetInfoFun(&info);
             s.note("without " + std::to_string(info.runTimeMemSize));
             // Exactly 10000000000 bytes is no large device: the block's size alone.
             s.note("at the bound " + registered("10000000000"));
             doTRBokehUnregister(t.get());
             // Without the JSON key there is no supplement.
             s.removeJson("com.tavro.bokeh.largeMemory");
             s.note("no supplement " + registered("12000000000"));
             doTRBokehUnregister(t.get());
         },
         {"with context 1050", "without 1100", "at the bound 800", "no supplement 800"}},
        {"a second register ends the first one's context",
         fixture(),
         [](Session& s) {
             TrCapture t;
             // Taken before the first register. Two registers are followed by a single unregister,
             // so the count returns to its start only if the second register released the context
             // of the first.
             const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
             s.note("register " + std::to_string(doTRBokehRegister(t.get())) + " " +
                    std::to_string(doTRBokehRegister(t.get())));
             doTRBokehUnregister(t.get());
             s.note("native blocks left " +
                    std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native));
         },
         {"register 0 0", "native blocks left 0"}},
        {"pre-send disabled never reaches the engine",
         fixture(),
         [](Session& s) {
             TrCapture t;
             doTRBokehRegister(t.get());
             // Called once without the parameter to show that the "disable" line does not appear
             // by itself, then with it. The second answer is -1, so a switched-off pre-send is
             // reported like one that could not be done.
             doTRBokehPreSendFrame(t.get());
             s.note("not given: " + logged(s, "disable preSendFrame!"));
             t.cap.set("preSendFrame_disable", "true");
             s.note("pre-send " + std::to_string(doTRBokehPreSendFrame(t.get())));
             s.note(logged(s, "disable preSendFrame!"));
             doTRBokehUnregister(t.get());
         },
         {"not given: disable preSendFrame! 0", "pre-send -1", "disable preSendFrame! 1"}},
        {"no memory for the context",
         fixture(),
         [](Session& s) {
             TrCapture t;
             // The first native allocation inside register is the context itself, so register has
             // to end with -1 and nothing half built. Clearing the fault before the notes keeps it
             // away from the allocations of the test.
             DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
             const int rc = doTRBokehRegister(t.get());
             DIZMemTrace::clearFaults();
             s.note("register " + std::to_string(rc) + ", lines " +
                    std::to_string(s.loggedLine("g_pTRBokeh malloc fail!", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("failed to register!! ret:-1", ANDROID_LOG_ERROR)));
         },
         {"register -1, lines 11"}},
        {"no turbo raw library: the engine's register fails",
         [] {
             Fixture f = fixture();
             // The library file is made absent, so the failure comes from below: the engine's
             // register fails, then the loader, then register itself, one error line at each
             // level. There is no unregister afterwards because no context was left.
             f.absent.push_back("libarcsoft_turbo_raw.so");
             return f;
         }(),
         [](Session& s) {
             TrCapture t;
             const int rc = doTRBokehRegister(t.get());
             s.note("register " + std::to_string(rc) + ", lines " +
                    std::to_string(s.loggedMatching("turboHdrRegister failed!!, ret: -?[0-9]+", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("bokehLoadAndInitLib failed, rc=-1!", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("failed to register!! ret:-1", ANDROID_LOG_ERROR)));
         },
         {"register -1, lines 111"}},
        {"engine run: the effect switch follows the real-time state",
         fixture(),
         [](Session& s) {
             TrCapture t;
             doTRBokehRegister(t.get());
             s.note("load lines " +
                    std::to_string(s.loggedMatching("mTurboRaw: 0x[0-9a-f]+, mTRBokehHandle: 0x[0-9a-f]+, do "
                                                    "loadAndInitTRBokeh successed!!!")) +
                    std::to_string(s.loggedLine("Bokeh Version = TurboRAW bokeh stand-in 1.0.0\n", ANDROID_LOG_INFO)));
             checkAndInitTRBokeh(t.get());
             dvAridoTRProcess(t.get());
             s.note("effect " + t.get()->pParamsHolder->getValue("do_turbo_bokeh_effect"));
             // The state is changed in the request, but the engine run goes by what unit 34 read
             // into the context. Therefore unit 34 has to run again before the second run; without
             // it the effect would still be "1".
             t.get()->rtBokehOutputMsg = 0;
             checkAndInitTRBokeh(t.get());
             dvAridoTRProcess(t.get());
             s.note("effect " + t.get()->pParamsHolder->getValue("do_turbo_bokeh_effect"));
             doTRBokehUnregister(t.get());
         },
         {"load lines 11", "effect 1", "effect 0"}},
    };
    gluetest::runRows(rows);
}

TEST(TRBokeh, DebugFilesOfModeOneAndNoneOfModeThree) {
    // The mode string is both the value of the debug property and the name of the row. The control
    // JSON defaults to no change and is used by one row, in which the library leaves its status
    // words unwritten.
    auto run = [](const char* mode, std::vector<std::string> expected, const std::string& control = "{}") {
        Fixture f = fixture(control);
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", mode}};
        return Row{mode, f,
                   [](Session& s) {
                       TrCapture t;
                       t.cap.set("picture_title", "77");
                       doTRBokehRegister(t.get());
                       // The results are not noted: this test is about the files the units leave
                       // behind. The picture title 77 set above becomes the start of each file
                       // name.
                       units(t.get());
                       const std::filesystem::path dir = s.root() + "/data/vendor/camera_dump/bokehdump";
                       std::vector<std::string> names;
                       // In mode 3 nothing is expected, whether the folder is missing or empty.
                       // The check is needed because a directory iterator throws on a folder that
                       // does not exist.
                       if (std::filesystem::exists(dir)) {
                           for (const auto& e : std::filesystem::directory_iterator(dir)) {
                               std::string n = e.path().filename().string();
                               // The depth file's name carries the monotonic time.
                               n = std::regex_replace(n, std::regex("_[0-9]+_type_depthmap"), "_T_type_depthmap");
                               names.push_back(n + " " + std::to_string(std::filesystem::file_size(e.path())));
                           }
                       }
                       // A directory iterator promises no order, so the names are sorted to match
                       // the fixed list. The sizes in that list follow from the image sizes: 144 x
                       // 104 x 1.5 = 22464 for an input frame, 128 x 96 x 1.5 = 18432 for the
                       // output and 128 x 96 = 12288 for the depth map.
                       std::sort(names.begin(), names.end());
                       for (const std::string& n : names) s.note(n);
                       std::ifstream text(dir.string() + "/77_idx_w0_t0_params.txt");
                       std::string line, first, last;
                       // Counting the end lines shows that the text was written once and
                       // completely. If it were appended to an older text or written twice there
                       // would be two of them, which first and last line alone would not reveal.
                       int ends = 0;
                       while (std::getline(text, line)) {
                           if (first.empty()) first = line;
                           last = line;
                           if (line == "PARAMS: end") ++ends;
                       }
                       if (!first.empty()) s.note(first + " ... " + last + ", end lines " + std::to_string(ends));
                       // The status words as the library left them, -1 where it wrote none.
                       std::ifstream again(dir.string() + "/77_idx_w0_t0_params.txt");
                       while (std::getline(again, line))
                           if (line.find("matting: ") != std::string::npos) s.note(line);
                       doTRBokehUnregister(t.get());
                   },
                   std::move(expected)};
    };
    // The two texts of mode 1 differ by three bytes, 2017 against 2020. In the second the three
    // status words 1, 0 and 0 have become -1 each, one character longer apiece. A change to the
    // wording of the text moves both sizes by the same amount.
    std::vector<Row> rows = {
        // The input frames are 144 x 104 rows; the output is the host buffer the effect allocated.
        run("1", {"77_128x96_idx0_after_dvAridoEffect_CropRect_0_0_0_0.yuv 18432", "77_144x104_idx0_before_dvAridoEffect.yuv 22464",
                  "77_144x104_idx0_inputforMattingPlanes.yuv 22464", "77_144x104_idx0_master.yuv 22464",
                  "77_144x104_idx0_slave.yuv 22464", "77_gyro.txt 45", "77_id_size_128x96header12288stride128_T_type_depthmap_dvAridoCalDepthMap.gray 12288",
                  "77_idx_w0_t0_params.bin 3946", "77_idx_w0_t0_params.txt 2017", "PARAMS: start ... PARAMS: end, end lines 1",
                  "    matting: 1, BigFace: 0, Pethair: 0"}),
        run("1", {"77_128x96_idx0_after_dvAridoEffect_CropRect_0_0_0_0.yuv 18432", "77_144x104_idx0_before_dvAridoEffect.yuv 22464",
                  "77_144x104_idx0_inputforMattingPlanes.yuv 22464", "77_144x104_idx0_master.yuv 22464",
                  "77_144x104_idx0_slave.yuv 22464", "77_gyro.txt 45", "77_id_size_128x96header12288stride128_T_type_depthmap_dvAridoCalDepthMap.gray 12288",
                  "77_idx_w0_t0_params.bin 3946", "77_idx_w0_t0_params.txt 2020", "PARAMS: start ... PARAMS: end, end lines 1",
                  "    matting: -1, BigFace: -1, Pethair: -1"},
            R"({"status_unanswered": 1})"),
        run("3", {}),
    };
    gluetest::runRows(rows);
}

// In a dump mode the effect appends its three lines to the engine's parameter text: the DCIR
// scene mode (night at ISO 1700) and the device id.
TEST(TRBokeh, EffectAppendsItsLinesToTheEngineText) {
    Fixture f = fixture();
    f.propEnable = true;
    f.properties = {{"persist.camera.bokeh.debugcap", "1"}, {"persist.vendor.tavro.turbohdr.dump", "1"}};
    f.json = {{"com.tavro.diz.bokeh.iq.deviceid", "[12]"}};
    gluetest::runRows({{"dump mode 1", f,
                        [](Session& s) {
                            TrCapture t;
                            t.cap.set("picture_title", "77");
                            doTRBokehRegister(t.get());
                            // The folder is made under the root of the row, while the path given
                            // to the engine below has no root in front. The file is found again
                            // under the root, so the code under test maps its paths there. Folder
                            // and path must be ready before the units, since the effect only adds
                            // to the text at this path.
                            std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/turbohdr");
                            std::snprintf(TurboRaw::getInstance()->mParamTextPath, sizeof(TurboRaw::mParamTextPath), "%s",
                                          "/data/vendor/camera_dump/turbohdr/engine.txt");
                            units(t.get());
                            std::ifstream in(s.root() + "/data/vendor/camera_dump/turbohdr/engine.txt");
                            // Each line with its line feed: the note splits at them.
                            s.note(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
                            doTRBokehUnregister(t.get());
                        },
                        {"<=================Bokeh Append Param================>", "dcirSceneMode:3", "trbokehdeviceid:12", ""}}});
}

// The file dumps run in debug modes 1, 2 and 8 only.
TEST(TRBokeh, FileDumpModes) {
    // The loop runs past 8 on purpose: testing only 1, 2 and 8 would not notice a rule such as
    // "any mode up to 8" or "any single bit", since 4 must be refused.
    for (uint32_t m = 0; m <= 12; ++m) EXPECT_EQ(trb::isDumpMode(m), m == 1 || m == 2 || m == 8) << m;
}

// The parameter text's face lines: left, top, width, height and angle of each face of the master,
// the slave and the output records.
TEST(TRBokeh, ParameterTextFaceLines) {
    std::vector<Row> rows = {
        {"faces whose width and height differ", fixture(),
         [](Session& s) {
             // The folder has to exist, because a text that cannot be opened is skipped with only
             // a log line and the row would then find no faces at all.
             std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/bokehdump");
             // Both records are created zeroed, so whatever the row does not set is printed as 0.
             // The slave's angle in the expected lines, "angles(0)", comes from that.
             auto q = std::make_unique<trb::TRBProcessParams>();
             auto p = std::make_unique<trb::TRBokehParam>();
             image_metadata_t& m = q->master.meta;
             m.face_num = 2;
             // Width and height differ in each face, so that a text which swapped them or printed
             // right and bottom edges would be noticed: (40, 30, 24, 16) must not come out as (40,
             // 30, 64, 46).
             const int32_t faces[2][4] = {{40, 30, 24, 16}, {90, 50, 20, 12}};
             std::memcpy(m.faces, faces, sizeof faces);
             m.faceAngles[0] = 90;
             m.faceAngles[1] = 270;
             q->slave.meta.face_num = 1;
             const int32_t slave[4] = {10, 12, 8, 6};
             std::memcpy(q->slave.meta.faces[0], slave, sizeof slave);
             // The output record receives both faces of the master and then a count of 1. Only the
             // first may be printed, which shows that the text goes by the count of each record
             // and not by what is stored in it.
             q->out.meta = m;
             q->out.meta.face_num = 1;
             trb::dumpTRInputToFileParal("55", q.get(), p.get());
             std::ifstream text(s.root() + "/data/vendor/camera_dump/bokehdump/55_idx_w0_t0_params.txt");
             for (std::string line; std::getline(text, line);)
                 if (line.find("face[") != std::string::npos) s.note(line);
         },
         {"                face[0]  coordinate(40,30,24,16),angles(90)",
          "                face[1]  coordinate(90,50,20,12),angles(270)",
          "                face[0]  coordinate(10,12,8,6),angles(0)",
          "                face[0]  coordinate(40,30,24,16),angles(90)"}},
        // A count past the record's ten faces: ten lines.
        {"twelve faces counted", fixture(),
         [](Session& s) {
             std::filesystem::create_directories(s.root() + "/data/vendor/camera_dump/bokehdump");
             auto q = std::make_unique<trb::TRBProcessParams>();
             auto p = std::make_unique<trb::TRBokehParam>();
             // The count says twelve while the record has room for ten. The text must stop after
             // face[9]; following the count would read beyond the array into whatever lies behind
             // it.
             q->master.meta.face_num = 12;
             trb::dumpTRInputToFileParal("56", q.get(), p.get());
             std::ifstream text(s.root() + "/data/vendor/camera_dump/bokehdump/56_idx_w0_t0_params.txt");
             int lines = 0;
             std::string last;
             for (std::string line; std::getline(text, line);)
                 if (line.find("face[") != std::string::npos) ++lines, last = line;
             s.note(std::to_string(lines) + " lines, the last " + last);
         },
         {"10 lines, the last                 face[9]  coordinate(0,0,0,0),angles(0)"}},
    };
    gluetest::runRows(rows);
}

// Parameter files that cannot be opened are logged with the operation's name and skipped.
TEST(TRBokeh, UnopenedParameterDumpsAreLogged) {
    std::vector<Row> rows = {
        {"no dump folder", fixture(),
         [](Session& s) {
             // The folder is removed, so neither the binary nor the text file can be opened. The
             // call must return all the same, with one error line for each of the two files.
             std::filesystem::remove_all(s.root() + "/data/vendor/camera_dump/bokehdump");
             auto q = std::make_unique<trb::TRBProcessParams>();
             auto p = std::make_unique<trb::TRBokehParam>();
             trb::dumpTRInputToFileParal("55", q.get(), p.get());
             s.note("lines " + std::to_string(s.loggedLine("file:dumpCalibdataParamBin open failed!", ANDROID_LOG_ERROR)) +
                    std::to_string(s.loggedLine("file:dumpBokehParamTxt open failed!", ANDROID_LOG_ERROR)));
         },
         {"lines 11"}},
    };
    gluetest::runRows(rows);
}

// With the crop switch in a dump mode the effect outlines the crop (left, top, right, bottom, as
// the output's file name carries it) in white on the output's luma before dumping it.
TEST(TRBokeh, CropOutlinedOnTheDumpedOutput) {
    auto run = [](const char* drawCrop, std::vector<std::string> expected) {
        Fixture f = fixture();
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", "1"}, {"tavro.camera.bokeh.draw_crop", drawCrop}};
        return Row{drawCrop, f,
                   [](Session& s) {
                       TrCapture t;
                       t.cap.set("picture_title", "77");
                       // Zoom crop support goes together with the crop region set next. Only the
                       // size of the region counts, not its origin (10, 6): the height 30 becomes
                       // 32, and centring gives (128 - 40) / 2 = 44 and (96 - 32) / 2 = 32. The
                       // edges are then 44, 32, 44 + 40 = 84 and 32 + 32 = 64, as in the file
                       // name.
                       t.cap.set("portrait_support_zoom_crop", "true");
                       // The host's input crop: 40 x 30, its height rounded up to 32, centred in
                       // the 128 x 96 frame at (44, 32).
                       t.cap.set("host_input_crop_region", "10,6,40,30");
                       doTRBokehRegister(t.get());
                       units(t.get());
                       const std::filesystem::path dir = s.root() + "/data/vendor/camera_dump/bokehdump";
                       // The six groups are width, height and the four edges. The first serves as
                       // the row length below because the dumped output has no padding. Edges may
                       // carry a minus sign, and files whose names do not fit, such as the inputs,
                       // are passed over.
                       const std::regex name("77_([0-9]+)x([0-9]+)_idx0_after_dvAridoEffect_CropRect_(-?[0-9]+)_(-?[0-9]+)_(-?[0-9]+)_(-?[0-9]+)\\.yuv");
                       for (const auto& e : std::filesystem::directory_iterator(dir)) {
                           const std::string n = e.path().filename().string();
                           std::smatch m;
                           if (!std::regex_match(n, m, name)) continue;
                           const int stride = std::stoi(m[1]), l = std::stoi(m[3]), tp = std::stoi(m[4]),
                                     r = std::stoi(m[5]), b = std::stoi(m[6]);
                           std::ifstream in(e.path(), std::ios::binary);
                           const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                           // "w" for a white pixel.
                           auto at = [&](int x, int y) {
                               return static_cast<uint8_t>(bytes[static_cast<size_t>(y) * stride + x]) == 255 ? "w" : ".";
                           };
                           s.note("crop " + std::to_string(l) + " " + std::to_string(tp) + " " + std::to_string(r) + " " +
                                  std::to_string(b));
                           // Top and bottom rows from the left column for the width; the left and
                           // right columns for the rows of the height: the bottom-right corner stays.
                           s.note(std::string("edges ") + at(l, tp) + at(r - 1, tp) + at(l, b) + at(r - 1, b) + at(l, b - 1) +
                                  at(r, tp) + at(r, b - 1) + ", corner " + at(r, b) + ", inside " + at((l + r) / 2, (tp + b) / 2));
                       }
                       doTRBokehUnregister(t.get());
                   },
                   std::move(expected)};
    };
    gluetest::runRows({run("1", {"crop 44 32 84 64", "edges wwwwwww, corner ., inside ."}),
                       run("0", {"crop 44 32 84 64", "edges ......., corner ., inside ."})});
}

// Unit 40's OIS record: the nearest gyroscope sample and the Hall samples of master (frame 0) and
// slave (frame 1), coefficients by mode (32818 keeps triple 0 here), the block from the master
// Hall on in the focus record, and the samples' text in a dump mode.
TEST(TRBokeh, OisRecordOfMasterAndSlaveFrames) {
    // A row chooses whether the frames carry the motion packets and which debug mode is on. The
    // numbers of the record and the text file are thus tested apart: mode 0 writes no text, so the
    // last loop of the body adds nothing there.
    auto run = [](const char* name, bool packets, const char* mode, std::vector<std::string> expected) {
        Fixture f = fixture();
        f.propEnable = true;
        f.properties = {{"persist.camera.bokeh.debugcap", mode}};
        return Row{name, f,
                   [packets](Session& s) {
                       // Two gyroscope samples (start of frame 150), three Hall samples.
                       std::string gyro(16 + 24 * 2, '\0');
                       const int32_t two = 2, three = 3;
                       const uint64_t sof = 150, gt[2] = {100, 200};
                       const float rot[2][3] = {{1, 2, 3}, {4, 5, 6}};
                       std::memcpy(&gyro[0], &two, 4);
                       std::memcpy(&gyro[8], &sof, 8);
                       // The Hall packet has its count at byte 0 and samples of 16 bytes from byte
                       // 8: two 32-bit words, then the time. The size of 1608 leaves room for 100
                       // samples, of which three are filled.
                       std::string ois(1608, '\0');
                       // The middle sample, at time 160, is nearest to the start of frame 150 and
                       // must be chosen. Its words test the sign: only the low 16 bits count as a
                       // signed number, so 0xFFFF becomes -1 and 0x8001 becomes -32767, while the
                       // debug line still shows 65535 and 32769. The two gyroscope samples are
                       // both 50 away from 150, and the later one (4, 5, 6) is expected.
                       const uint32_t words[3][2] = {{1, 2}, {0xFFFF, 0x8001}, {5, 6}};
                       const uint64_t ht[3] = {100, 160, 300};
                       std::memcpy(&ois[0], &three, 4);
                       for (int i = 0; i < 3; ++i) {
                           if (i < 2) {
                               std::memcpy(&gyro[16 + 24 * i], rot[i], 12);
                               std::memcpy(&gyro[32 + 24 * i], &gt[i], 8);
                           }
                           std::memcpy(&ois[8 + 16 * i], words[i], 8);
                           std::memcpy(&ois[16 + 16 * i], &ht[i], 8);
                       }
                       std::vector<bokehtest::Tag> tags = {paraltest::calibTag(),
                                                           bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)};
                       if (packets) {
                           tags.push_back(bokehtest::bytesTag("com.tavro.camera.gyro.value.gyrotoeis", gyro.data(), gyro.size()));
                           tags.push_back(bokehtest::bytesTag("com.tavro.camera.ois.value.oistoeis", ois.data(), ois.size()));
                       }
                       Capture cap(2, tags);
                       // The slave frame carries the same packets.
                       cap.get()->logicMeta[1] = DIZMetadata::copyMetadata(cap.get()->logicMeta[0]);
                       cap.get()->dizInputBuff[0].frameId = 41;
                       cap.get()->dizInputBuff[1].frameId = 42;
                       cap.set("copied_base_frame_index", "0");
                       cap.set("picture_title", "77");
                       cap.set("operation_mode", "32818");
                       // Thirteen values: triple t's x coefficient is t + 1.
                       std::vector<float> coeff;
                       // Only the first value of each triple differs, so the x coefficient in the
                       // result names the triple that was used: the expected 1 is triple 0. The
                       // slave's line in the text file shows other coefficients, so this list
                       // reaches the master alone.
                       for (int i = 0; i < 13; ++i) coeff.push_back(i % 3 == 0 ? static_cast<float>(i / 3 + 1) : 0.5f);
                       DIZJsonParser::setJsonFloats("com.tavro.rear.bokeh.ois", coeff, "");
                       doTRBokehRegister(cap.get());
                       // The bokeh's debug lines too (the row runs in a process of its own).
                       g_dizInterfaceLogInfo.mask[(diztag::ALGO_BOKEH.id & kDizLogGroupB) ? 1 : 0][DIZ_LOG_DEBUG] |=
                           diztag::ALGO_BOKEH.id;
                       checkAndInitTRBokeh(cap.get());
                       initTRBokehProcessParam(cap.get());
                       const paral::BokehOISValue& v = trb::g_pTRBokeh->oisValue;
                       char text[256];
                       std::snprintf(text, sizeof(text), "valid %d %d, hall %g %g, slave %g %g, gyro %g %g %g, coeff %g %g",
                                     v.masterOisValid, v.slaveOisValid, v.masterHall[0], v.masterHall[1], v.slaveHall[0],
                                     v.slaveHall[1], v.gyro[0], v.gyro[1], v.gyro[2], v.masterCoeff.xcoeff,
                                     v.masterCoeff.zcoeff);
                       s.note(text);
                       // The comparison covers as many bytes as the target block has, which is
                       // more than the two Hall values: it runs on into the fields that follow
                       // masterHall. The order of the fields from there on is therefore part of
                       // the contract and may not change on one side only.
                       trb::TRBDcirMeta meta{};
                       trb::fiilFocusMetaParam(trb::g_pTRBokeh, meta);
                       s.note(std::string("focus block ") +
                              (std::memcmp(meta.ois, &v.masterHall, sizeof(meta.ois)) == 0 ? "from the master Hall" : "differs"));
                       s.note(logged(s, "get tag: android.sensor.timestamp failed!"));
                       // Each Hall sample as received, at debug level.
                       s.note(logged(s, "master frameNumber: 41, OIS-M [1/3]x: 65535, y: 32769, ts: 160"));
                       s.note(logged(s, "slave frameNumber: 42, OIS-S [2/3]x: 5, y: 6, ts: 300"));
                       // Of the text only the headings and the lines of the chosen time are noted;
                       // 160 appears as 0.000160. In the rows without a dump mode the file cannot
                       // be opened, so the loop ends at once.
                       std::ifstream in(s.root() + "/data/vendor/camera_dump/bokehdump/77_gyro.txt");
                       for (std::string line; std::getline(in, line);) {
                           if (line.rfind("[", 0) == 0 || line.rfind("0.000160", 0) == 0) s.note(line);
                       }
                       doTRBokehUnregister(cap.get());
                       DIZJsonParser::clearJsonValues();
                   },
                   std::move(expected)};
    };
    std::vector<Row> rows = {
        run("packets of both frames", true, "0",
            {"valid 1 1, hall -1 -32767, slave -1 -32767, gyro 4 5 6, coeff 1 0.5", "focus block from the master Hall",
             "get tag: android.sensor.timestamp failed! 1",
             "master frameNumber: 41, OIS-M [1/3]x: 65535, y: 32769, ts: 160 1",
             "slave frameNumber: 42, OIS-S [2/3]x: 5, y: 6, ts: 300 1"}),
        run("no packets: zero samples, the coefficients kept", false, "0",
            {"valid 0 0, hall 0 0, slave 0 0, gyro 0 0 0, coeff 1 0.5", "focus block from the master Hall",
             "get tag: android.sensor.timestamp failed! 1",
             "master frameNumber: 41, OIS-M [1/3]x: 65535, y: 32769, ts: 160 0",
             "slave frameNumber: 42, OIS-S [2/3]x: 5, y: 6, ts: 300 0"}),
        run("dump mode: the samples' text", true, "1",
            {"valid 1 1, hall -1 -32767, slave -1 -32767, gyro 4 5 6, coeff 1 0.5", "focus block from the master Hall",
             "get tag: android.sensor.timestamp failed! 1",
             "master frameNumber: 41, OIS-M [1/3]x: 65535, y: 32769, ts: 160 1",
             "slave frameNumber: 42, OIS-S [2/3]x: 5, y: 6, ts: 300 1", "[ALL] TimeStamp , RotateX , RotateY , RotateZ ",
             "[USE] TimeStamp , RotateX , RotateY , RotateZ ", "[ALL] TimeStamp , Hall_x , Hall_y ",
             "0.000160, -1.000000, -32767.000000 ",
             "[USE] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff ",
             "0.000160, -1.000000, -32767.000000, 1.000000000, 0.500000000, 0.500000000 ",
             "[ALL SLAVE] TimeStamp , Hall_x , Hall_y ", "0.000160, -1.000000, -32767.000000 ",
             "[USE SLAVE] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff ",
             "0.000160, -1.000000, -32767.000000, -0.086896069, 0.086896069, 1544.000000000 "}),
    };
    gluetest::runRows(rows);
}

// A context of its own (not the process-wide one) for the parameter rules.
struct Ctx {
    std::unique_ptr<trb::TRBokeh> ctx{new trb::TRBokeh()};
    trb::TRBokehParam& p() { return ctx->param; }
};

// HAL faces of 12072 bytes at 260 + 24 i, the count at 8, the orientation at 11908.
std::string halFaces(const std::vector<std::array<int32_t, 4>>& faces, int32_t orientation) {
    // The record is always built at its full size, because its reader is given the size along with
    // the bytes. Each face takes 24 bytes, but only the first 16, the rectangle as left, top,
    // width and height, are filled; the rest stays 0.
    std::string r(12072, '\0');
    const int32_t n = static_cast<int32_t>(faces.size());
    std::memcpy(&r[8], &n, 4);
    for (size_t i = 0; i < faces.size(); ++i) std::memcpy(&r[260 + 24 * i], faces[i].data(), 16);
    std::memcpy(&r[11908], &orientation, 4);
    return r;
}

// Follows a face from the camera's record to the list the engine receives as parameter 67. It is
// moved into the crop, scaled to the target and written as left, top, right and bottom, with the
// orientation behind "o". The calibration crops are checked in the same rows because they come
// from the same parameters.
TEST(TRBokeh, DcirFaceListInTheZoomCrop) {
    // Crop (32, 24, 64 x 48) of the 128 x 96 input: scale 2, same ratio as the target.
    auto run = [](const std::vector<std::array<int32_t, 4>>& faceList, const char* crop, bool faceTag = true,
                  const char* masterActive = nullptr, const char* slaveActive = nullptr) {
        // Everything is captured by value: the lambda is run later, when the arguments of run are
        // long gone.
        return [faceList, crop, faceTag, masterActive, slaveActive](Session& s) {
            const std::string faces = halFaces(faceList, 90);
            std::vector<bokehtest::Tag> tags = {bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)};
            if (faceTag)
                tags.push_back(bokehtest::bytesTag("com.tavro.diz.capture.HalInputFaceROI", faces.data(), faces.size()));
            Capture cap(2, tags);
            cap.set("copied_base_frame_index", "0");
            cap.set("portrait_support_zoom_crop", "true");
            cap.set("host_crop_region", crop);
            cap.set("host_input_crop_region", crop);
            if (masterActive != nullptr) cap.set("host_active_array.0", masterActive);
            if (slaveActive != nullptr) cap.set("host_active_array.1", slaveActive);
            doTRBokehRegister(cap.get());
            checkAndInitTRBokeh(cap.get());
            // The turbo raw engine finds the crop record through its address in decimal.
            const bool published = cap.get()->pParamsHolder->getValue("turbo_bokeh_crop_info_struct") ==
                                   std::to_string(reinterpret_cast<intptr_t>(&trb::g_pTRBokeh->proc.cropInfo));
            s.note(std::string("crop record published ") + (published ? "yes" : "no"));
            s.note(journal({"param 67"}));
            // The calibration crops: the frame's centred crop; the slave's shifted by half its calibration size.
            for (const std::string& m : s.messagesMatching("rec(Main|Sub)CaliCrop: .*", ANDROID_LOG_INFO)) s.note(m);
            s.note(logged(s, "drop face ROI [face 0]"));
            // The target is the input itself: each kept face keeps the ratio.
            s.note("same ratio lines " + std::to_string(s.loggedLine("picture could downscale", ANDROID_LOG_INFO)) +
                   ", no face lines " + std::to_string(s.loggedLine("get face from meta data fail", ANDROID_LOG_ERROR)));
            doTRBokehUnregister(cap.get());
        };
    };
    // In the last row the scale is 128 / 64 = 2. The face at (28, 30) starts left of the crop: its
    // left edge becomes 0 but it keeps its full width, so it runs to 40 and not to 32. The face at
    // (96, 50) begins on the right edge and becomes 128 to 148. Results are thus not cut to the
    // 128 x 96 target, and users of the list must expect edges beyond it.
    std::vector<Row> rows = {
        // Scale 128 / 48: left 10 x 2.67 and width 10 x 2.67 are each cut to 26, so the right
        // edge is 52 (not the 53 of the uncut sum); top 6 x 2.67 = 16, height 26.
        {"each scaled value is cut to an integer before the right and bottom edges are formed", fixture(),
         run({{42, 30, 10, 10}}, "[32, 24, 48, 36]"),
         {"crop record published yes", "param 67 faces 1 (26 16 52 42 o90)",
          "recMainCaliCrop: [40.000000, 30.000000, 48, 36]", "recSubCaliCrop: [1336.000000, 1000.000000, 48, 36]",
          "drop face ROI [face 0] 0", "same ratio lines 1, no face lines 0"}},
        {"no face tag: no list", fixture(), run({}, "[32, 24, 48, 36]", false),
         {"crop record published yes", "", "recMainCaliCrop: [40.000000, 30.000000, 48, 36]",
          "recSubCaliCrop: [1336.000000, 1000.000000, 48, 36]",
          "drop face ROI [face 0] 0", "same ratio lines 0, no face lines 1"}},
        // The master crop moves by the master active-array origin; the slave crop by half the
        // margin of the 2592 x 1940 slave round its 2400 x 1800 active array, whose origin does not count.
        {"active arrays move the calibration crops", fixture(),
         run({}, "[32, 24, 48, 36]", false, "[12, 8, 4000, 3000]", "[5, 7, 2400, 1800]"),
         {"crop record published yes", "", "recMainCaliCrop: [52.000000, 38.000000, 48, 36]",
          "recSubCaliCrop: [136.000000, 100.000000, 48, 36]",
          "drop face ROI [face 0] 0", "same ratio lines 0, no face lines 1"}},
        // The fifth face ends on the crop's left edge and the sixth starts on its bottom edge: both
        // touch and are kept, the fifth from the crop's start.
        {"a face wholly outside is dropped, one starting before the crop starts at it, one touching the edge is kept whole",
         fixture(), run({{0, 0, 10, 10}, {28, 30, 20, 20}, {64, 48, 8, 8}, {96, 50, 10, 10}, {22, 60, 10, 10}, {40, 72, 8, 8}},
             "[32, 24, 64, 48]"),
         {"crop record published yes",
          "param 67 faces 5 (0 12 40 52 o90) (64 48 80 64 o90) (128 52 148 72 o90) (0 72 20 92 o90) (16 96 32 112 o90)",
          "recMainCaliCrop: [32.000000, 24.000000, 64, 48]", "recSubCaliCrop: [1328.000000, 994.000000, 64, 48]",
          "drop face ROI [face 0] 1",
          "same ratio lines 5, no face lines 0"}},
    };
    gluetest::runRows(rows);
}

// The target of the face list: the "crop_width" x "crop_height" of the request (96 x 48 here)
// only when the portrait-3x fallback holds and the ISP scale flag has a non-zero first value;
// else the 128 x 96 input, whose ratio the face (40, 30, 20 x 16) keeps.
TEST(TRBokeh, DcirFaceTargetOfTheFallbackScaleFlag) {
    // "Absent" sets no key at all and "no elements" sets an empty list. Both must act like a flag
    // of 0, but they take different ways through the code: a missing entry in one case, an entry
    // with a count of 0 in the other.
    enum Flag { kAbsent, kZero, kOne, kNoElements };
    auto run = [](Flag flag, bool fallback) {
        return [flag, fallback](Session& s) {
            if (flag == kZero || flag == kOne)
                DIZJsonParser::setJsonValue("com.tavro.bokeh.fallback.scaleisp", flag == kOne ? "[1]" : "[0]");
            // A host may answer an empty list with an address whose word is not part of it.
            if (flag == kNoElements) DIZJsonParser::setJsonNoElements("com.tavro.bokeh.fallback.scaleisp", "", 1);
            const std::string faces = halFaces({{40, 30, 20, 16}}, 90);
            Capture cap(2, {bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7),
                            bokehtest::bytesTag("com.tavro.diz.capture.HalInputFaceROI", faces.data(), faces.size())});
            cap.set("copied_base_frame_index", "0");
            cap.set("portrait_support_zoom_crop", "true");
            if (fallback) cap.set("portrait_3x_fallback", "true");
            cap.set("crop_width", "96");
            // 96 x 48 has another ratio than the 128 x 96 input, so the choice of target can be
            // seen twice: in the rectangle and in the line about the changed ratio.
            cap.set("crop_height", "48");
            cap.set("host_crop_region", "[0, 0, 128, 96]");
            cap.set("host_input_crop_region", "[0, 0, 128, 96]");
            doTRBokehRegister(cap.get());
            checkAndInitTRBokeh(cap.get());
            s.note(journal({"param 67"}));
            s.note("ratio lines " + std::to_string(s.logged("picture should change ratio", ANDROID_LOG_INFO)));
            doTRBokehUnregister(cap.get());
        };
    };
    // With the input as target and the crop over the whole frame nothing is scaled. Only the form
    // changes, from left, top, width and height to edges: 40 + 20 = 60 and 30 + 16 = 46.
    const std::string input = "param 67 faces 1 (40 30 60 46 o90)";
    // x 96 / 128: (30, 22, 15, 12); top less (72 - 48) / 2.
    const std::string crop = "param 67 faces 1 (30 10 45 22 o90)";
    gluetest::runRows({
        {"flag 1 with the fallback: the crop size", fixture(), run(kOne, true), {crop, "ratio lines 1"}},
        {"flag 1 without the fallback: the input", fixture(), run(kOne, false), {input, "ratio lines 0"}},
        {"flag 0: the input", fixture(), run(kZero, true), {input, "ratio lines 0"}},
        {"no flag: the input", fixture(), run(kAbsent, true), {input, "ratio lines 0"}},
        {"a flag of no values: the input", fixture(), run(kNoElements, true), {input, "ratio lines 0"}},
    });
}

// A target of another ratio than the 128 x 96 input: all four values times one factor, then the
// face moved by half the overhang; the flatter target logs the change with both ratios. A target
// of the same ratio only scales.
TEST(TRBokeh, DcirFaceListToAnotherRatio) {
    // Calls the list builder directly with a face record, without request or context, so the
    // target size can be chosen freely. The ratio lines are empty for the two cases in which no
    // change may be logged.
    struct Case {
        const char* what;
        int tw, th;
        std::array<int32_t, 4> rect;
        std::vector<std::string> ratioLines;
    };
    const Case cases[] = {
        // x 96 / 128: (30, 22, 15, 12); top less (72 - 48) / 2.
        {"flatter", 96, 48, {30, 10, 45, 22}, {"picture should change ratio(height/width):0.750000 -> 0.500000"}},
        // x 72 / 96: (30, 22, 15, 12); left less (96 - 48) / 2.
        {"taller", 48, 72, {6, 22, 21, 34}, {}},
        // The same ratio at half the size: left and width x 64 / 128, top and height x 48 / 96.
        {"same ratio, smaller", 64, 48, {20, 15, 30, 23}, {}},
    };
    // Only the count at byte 8 and the first rectangle at byte 260 are filled, the same places the
    // face records of the tests above use. The buffer has the full record size because that size
    // is passed to the builder.
    std::vector<uint8_t> record(android::trb::kFaceRecordBytes, 0);
    const int32_t count = 1, face[4] = {40, 30, 20, 16};
    std::memcpy(record.data() + 8, &count, 4);
    std::memcpy(record.data() + 260, face, sizeof(face));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both objects live for one case only, so the lines taken at the end belong to this
        // target. The masks have to be on before the builder runs, otherwise no line would be
        // there to compare.
        LogMasksOn masks;
        LogCapture log;
        android::trb::TRBFaceList list;
        EXPECT_EQ(android::trb::buildDcirFaceList(record.data(), record.size(), APSRECT{0, 0, 128, 96}, 128, 96, c.tw,
                                                  c.th, list),
                  1);
        // The outer brackets are needed: without them the preprocessor would split the macro's
        // arguments at the commas between the list elements. The rectangle is copied into an array
        // so that a mismatch prints all four values.
        EXPECT_EQ((std::array<int32_t, 4>{list.rects[0][0], list.rects[0][1], list.rects[0][2], list.rects[0][3]}),
                  c.rect);
        EXPECT_EQ(bodiesAt(log.take(), "INFO", "picture should change ratio"), c.ratioLines);
    }
}

// The DCIR scene mode: night (3) only when the ISO (aec long gain x 100) is above the threshold;
// with the sensor's lux threshold only when the lux is above that one.
TEST(TRBokeh, DcirSceneModeByIso) {
    // A negative lux stands for "no lux": the row then sets neither the lux tag nor the sensor's
    // lux threshold, and the ISO rule decides. With both present the ISO is not looked at: gain 17
    // with lux 400 is normal, gain 1 with lux 401 is night.
    auto run = [](float gain, float lux = -1.0f) {
        return [gain, lux](Session& s) {
            std::vector<bokehtest::Tag> tags = {bokehtest::floatTag("com.qti.stats_control.aec_long_gain", gain),
                                                bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)};
            if (lux >= 0.0f) {
                tags.push_back(bokehtest::floatTag("com.qti.chi.statsaec.AecLux", lux));
                // The threshold is stored for one sensor, so the name here has to equal the one in
                // the sensor tag above. With another name the entry would not be found and the ISO
                // rule would apply instead.
                DIZJsonParser::setJsonInts("diz.params.bokeh.night.scene.luxthreshold", {400}, "imx766");
            }
            Capture cap(2, tags);
            cap.set("copied_base_frame_index", "0");
            doTRBokehRegister(cap.get());
            checkAndInitTRBokeh(cap.get());
            s.note(journal({"param 34"}));
            // Without the setter function the scene mode cannot reach the engine: the journal
            // stays empty and one error line takes its place. In the other rows this count must be
            // 0.
            s.note("no setter lines " + std::to_string(s.loggedLine("setTRParam is null", ANDROID_LOG_ERROR)));
            doTRBokehUnregister(cap.get());
        };
    };
    std::vector<Row> rows = {
        {"ISO 1600 equals the default threshold: normal", fixture(), run(16.0f), {"param 34 int 1", "no setter lines 0"}},
        {"ISO 1700 is above it: night", fixture(), run(17.0f), {"param 34 int 3", "no setter lines 0"}},
        {"lux 400 equals the lux threshold: normal, whatever the ISO", fixture(), run(17.0f, 400.0f),
         {"param 34 int 1", "no setter lines 0"}},
        {"lux 401 is above it: night, whatever the ISO", fixture(), run(1.0f, 401.0f), {"param 34 int 3", "no setter lines 0"}},
        {"a library without the parameter setter", with({}, "{}", {{"turboraw-nosetparam", "libarcsoft_turbo_raw.so"}}),
         run(17.0f), {"", "no setter lines 1"}},
    };
    gluetest::runRows(rows);
}

// A row body reading the capture metadata of a two-frame capture with the tags; note gets the
// result and the record.
using MetaNote = std::function<void(Session&, int, const paral::BokehMetaData&)>;
// Calls the metadata reader directly, without register or any unit. Tags and note are captured by
// value because the returned body runs after this function has ended.
std::function<void(Session&)> readCaptureMetadata(std::vector<bokehtest::Tag> tags, MetaNote note) {
    return [tags, note](Session& s) {
        Capture cap(2, tags);
        cap.set("copied_base_frame_index", "0");
        auto meta = std::make_unique<paral::BokehMetaData>();
        // The record is cleared by hand, so values the reader leaves alone are seen as 0 and not
        // as leftovers. The cast to void* tells the compiler that writing over the whole object is
        // meant.
        std::memset(static_cast<void*>(meta.get()), 0, sizeof(*meta));
        const int rc = trb::initTRBokehMetaData(cap.get(), meta.get());
        note(s, rc, *meta);
    };
}

// The capture metadata's ISO: the aec long gain x 100, rounded; 100 and an error line without it.
// The lux and the JPEG orientation as the tags give them, 0 without them (the orientation with an
// error line).
TEST(TRBokeh, MetadataIsoLuxAndOrientation) {
    // The return code is ignored here on purpose: these requests carry no AF region, and its
    // absence alone makes the reader fail. ISO, lux and orientation are filled in all the same.
    auto run = [](std::vector<bokehtest::Tag> tags) {
        return readCaptureMetadata(std::move(tags), [](Session& s, int, const paral::BokehMetaData& meta) {
            char lux[32];
            std::snprintf(lux, sizeof(lux), "lux %.2f, ", static_cast<double>(meta.lux));
            s.note("iso " + std::to_string(meta.iso) + ", " + lux + "orientation " + std::to_string(meta.orientation) +
                   ", lines " +
                   std::to_string(s.loggedLine("debug_bokeh_ISO get meta data [com.qti.stats_control.aec_long_gain] fail\n",
                                               ANDROID_LOG_ERROR)) +
                   " " + std::to_string(s.loggedLine("get meta data ANDROID_JPEG_ORIENTATION fail", ANDROID_LOG_ERROR)));
        });
    };
    // The tag takes its value as raw bytes, so the four bytes of the integer are copied into a
    // string. 270 also shows that the value is read as a 32-bit number, since it does not fit into
    // one byte.
    const int32_t degrees = 270;
    std::vector<Row> rows = {
        {"gain 2.5, lux 320.5, orientation 270", fixture(),
         run({bokehtest::floatTag("com.qti.stats_control.aec_long_gain", 2.5f),
              bokehtest::floatTag("com.qti.chi.statsaec.AecLux", 320.5f),
              {"", ANDROID_JPEG_ORIENTATION, TYPE_INT32, std::string(reinterpret_cast<const char*>(&degrees), 4)}}),
         {"iso 250, lux 320.50, orientation 270, lines 0 0"}},
        {"none of them", fixture(), run({}), {"iso 100, lux 0.00, orientation 0, lines 1 1"}},
    };
    gluetest::runRows(rows);
}

// The bokeh record is taken only at its exact size: a longer one leaves the record zero and
// block 0 the master. The record is logged, its valid blocks only.
TEST(TRBokeh, MetadataBokehRecordOfItsExactSizeOnly) {
    // The input record makes block 1 the master, while a zeroed record makes it block 0. Master
    // and slave index therefore tell whether the record was taken. The crop width of 1200 in block
    // 0 is a second sign.
    InputMetadataBokehDIZ m = bokehtest::inputMeta(true);
    m.cameraMetadata[0].userCropRegion = {8, 6, 1200, 900};
    std::string longer(reinterpret_cast<const char*>(&m), sizeof(m));
    // The longer record begins with exactly the same valid bytes. It is refused for its size
    // alone, and the result is still 0: a record that does not fit counts as absent, not as an
    // error.
    longer.append(8, '\0');
    auto run = [](bokehtest::Tag record) {
        return readCaptureMetadata({bokehtest::focusTag(), record}, [](Session& s, int rc, const paral::BokehMetaData& meta) {
            s.note("rc " + std::to_string(rc) + ", master " + std::to_string(meta.masterMetaIndex) + ", slave " +
                   std::to_string(meta.slaveMetaIndex) + ", crop width " +
                   std::to_string(meta.inputMetadata.cameraMetadata[0].userCropRegion.width));
            // The first line appears once for each valid block, so twice, and the crop line once,
            // since only block 0 was given that region. With the refused record neither is logged.
            s.note("record lines " + std::to_string(s.loggedLine("isValid            :1")) + " " +
                   std::to_string(s.loggedLine("userCropRegion     :[8, 6, 1200, 900]")));
        });
    };
    std::vector<Row> rows = {
        {"exact size", fixture(), run(bokehtest::inputTag(m)),
         {"rc 0, master 1, slave 0, crop width 1200", "record lines 2 1"}},
        {"eight bytes longer", fixture(), run(bokehtest::bytesTag("com.tavro.InputMetadataBokehDIZ", longer.data(), longer.size())),
         {"rc 0, master 0, slave 1, crop width 0", "record lines 0 0"}},
    };
    gluetest::runRows(rows);
}

// The snapshot frame dimension is logged; on platform 1 in the portrait 3x fall-back it becomes the
// master block's applied crop (block 1 here), from the origin.
TEST(TRBokeh, MetadataFrameDimensionInThePortrait3xFallback) {
    const InputMetadataBokehDIZ m = bokehtest::inputMeta(true);
    auto run = [m](int platform, bool fallback) {
        return [m, platform, fallback](Session& s) {
            // The platform is a setting of the whole process. It can be changed here without being
            // put back because each row has a process of its own.
            setPlatform(platform);
            Capture cap(2, {bokehtest::focusTag(), bokehtest::inputTag(m),
                            bokehtest::intsTag("com.tavro.diz.sat.snapshot.frameDimension", {1000, 750})});
            cap.set("copied_base_frame_index", "0");
            if (fallback) cap.set("portrait_3x_fallback", "true");
            auto meta = std::make_unique<paral::BokehMetaData>();
            std::memset(static_cast<void*>(meta.get()), 0, sizeof(*meta));
            const int rc = trb::initTRBokehMetaData(cap.get(), meta.get());
            // Both blocks are noted although only the master's may change. That way a crop of
            // 1000x750 written into block 0 as well, or into it instead, would be seen.
            for (int b = 0; b < 2; ++b) {
                const BokehRegion& c = meta->inputMetadata.cameraMetadata[b].ifeAppliedCrop;
                s.note("block " + std::to_string(b) + " crop " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
                       std::to_string(c.width) + "x" + std::to_string(c.height));
            }
            s.note("rc " + std::to_string(rc) + ", lines " + std::to_string(s.loggedLine("frameDimension (1000, 750)")));
        };
    };
    std::vector<Row> rows = {
        {"platform 1, fall-back", fixture(), run(1, true), {"block 0 crop 0 0 4000x3000", "block 1 crop 0 0 1000x750", "rc 0, lines 1"}},
        {"platform 1 without it", fixture(), run(1, false), {"block 0 crop 0 0 4000x3000", "block 1 crop 0 0 4000x3000", "rc 0, lines 1"}},
        {"platform 2, fall-back", fixture(), run(2, true), {"block 0 crop 0 0 4000x3000", "block 1 crop 0 0 4000x3000", "rc 0, lines 1"}},
    };
    gluetest::runRows(rows);
}

// The AF region: the six-value focus tag as it is; otherwise the MTK region's values 2 to 5 with
// type 0 and its info line; neither tag fails the metadata.
TEST(TRBokeh, MetadataAfRegionFromEitherTag) {
    // The focus tag wins when both are there. It is accepted only with its six values: type, the
    // four edges and the weight. The MTK region starts at its third value, so {7, 8, 10, 20, 30,
    // 40} gives 10, 20, 30, 40, and type and weight remain 0.
    auto run = [](std::vector<bokehtest::Tag> tags) {
        return readCaptureMetadata(std::move(tags), [](Session& s, int rc, const paral::BokehMetaData& meta) {
            const QFocusRoiInfo& f = meta.focusRoi;
            s.note("rc " + std::to_string(rc) + ", roi " + std::to_string(f.roiType) + " " + std::to_string(f.region.xmin) +
                   " " + std::to_string(f.region.ymin) + " " + std::to_string(f.region.xmax) + " " +
                   std::to_string(f.region.ymax) + " " + std::to_string(f.region.weight));
            s.note("mtk lines " + std::to_string(s.loggedLine("MTK replace af roi info: (10, 20, 30, 40)", ANDROID_LOG_INFO)));
        });
    };
    const bokehtest::Tag shortFocus = bokehtest::focusTag({1, 2, 3});
    const bokehtest::Tag mtk = bokehtest::intsTag("com.mediatek.3afeature.afroi", {7, 8, 10, 20, 30, 40});
    std::vector<Row> rows = {
        {"focus tag", fixture(), run({bokehtest::focusTag({2, 11, 21, 31, 41, 3}), mtk}),
         {"rc 0, roi 2 11 21 31 41 3", "mtk lines 0"}},
        {"MTK region", fixture(), run({shortFocus, mtk}), {"rc 0, roi 0 10 20 30 40 0", "mtk lines 1"}},
        {"neither", fixture(), run({shortFocus}), {"rc -1, roi 0 0 0 0 0 0", "mtk lines 0"}},
    };
    gluetest::runRows(rows);
}

// Refusals of the engine: the depth images (the unit still returns 0) and the engine run.
TEST(TRBokeh, EngineRefusalsAreLogged) {
    // The units up to the matting, then an effect whose output buffer is not allocated.
    auto noOutput = [] {
        // Needs its own order of calls: the allocation fault is set only after the five units
        // before the effect have run, so the first hardware buffer that cannot be had is the
        // effect's output. The lock count of 0 shows that the inputs locked for the effect are
        // given back on this way out too.
        return [](Session& s) {
            TrCapture t;
            doTRBokehRegister(t.get());
            for (int (*u)(AlgoProcessData*) : {checkAndInitTRBokeh, initTRBokehProcessParam, calcTRBokehDepthMap,
                                               getBokehDepthMap, doTRBokehMatting})
                u(t.get());
            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
            const int rc = doTRBokehEffect(t.get());
            DIZMemTrace::clearFaults();
            s.note("effect " + std::to_string(rc) + ", lines " +
                   std::to_string(s.loggedLine("outputBuffer is NULL !!", ANDROID_LOG_ERROR)) + " " +
                   std::to_string(s.loggedLine("process_fail, rc:-1", ANDROID_LOG_ERROR)) + ", locks " +
                   std::to_string(t.cap.c.locks()));
            doTRBokehUnregister(t.get());
        };
    };
    std::vector<Row> rows = {
        {"depth images refused", fixture(R"({"status": {"ARC_TRB_DCIR_SetImages": 3}})"),
         [](Session& s) {
             TrCapture t;
             doTRBokehRegister(t.get());
             checkAndInitTRBokeh(t.get());
             initTRBokehProcessParam(t.get());
             // Register and the first two units may have recorded codes of their own. Clearing the
             // journal here leaves only the entry made by unit 36, which matters because that unit
             // itself still returns 0.
             DIZErrorCode::clearJournal();
             s.note("depth " + std::to_string(calcTRBokehDepthMap(t.get())) + ", lines " +
                    std::to_string(s.loggedLine("calcTRBokehDepthMap failed !!!", ANDROID_LOG_ERROR)));
             for (const std::string& e : DIZErrorCode::journal()) s.note(e);
             doTRBokehUnregister(t.get());
         },
         {"depth 0, lines 1", "setErrorCode(0, 2, 304, 1)"}},
        {"engine run refused", fixture(R"({"fail_process": 9})"),
         [](Session& s) {
             TrCapture t;
             doTRBokehRegister(t.get());
             checkAndInitTRBokeh(t.get());
             // Only zero or non-zero is noted, since the row checks that the engine's refusal
             // comes through and is logged, not which number it turns into.
             const int rc = dvAridoTRProcess(t.get());
             s.note(std::string("run ") + (rc != 0 ? "failed" : "0") + ", lines " +
                    std::to_string(s.loggedLine("turboHdrProcess failed", ANDROID_LOG_ERROR)));
             doTRBokehUnregister(t.get());
         },
         {"run failed, lines 1"}},
        {"no output buffer for the effect", fixture(), noOutput(), {"effect -1, lines 1 1, locks 0"}},
        // Not a refusal: the request's extra output reaches the library as parameter 18, format 3713.
        {"the extra output as parameter 18", fixture(R"({"block_ids": [18]})"),
         [](Session& s) {
             TrCapture t;
             // The extra output is a second buffer made from frame 0, owned by the test and
             // released below, after unregister, when the context can no longer use it. Its lock
             // count is checked apart from that of the frames, as it is locked and unlocked by its
             // own calls.
             t.get()->extraOutputBuffer = DIZUtils::copyHardwareBuffer(t.get()->dizInputBuff[0].imageBuffer, nullptr, true);
             doTRBokehRegister(t.get());
             s.note(units(t.get()));
             s.note(journal({"param 18"}) + ", locks " + std::to_string(t.cap.c.locks()) + ", usage " +
                    std::to_string(DizHostBuffers::lastLockUsage(t.get()->extraOutputBuffer)) + ", extra locks " +
                    std::to_string(DizHostBuffers::lockCount(t.get()->extraOutputBuffer)));
             doTRBokehUnregister(t.get());
             DIZMemTrace::HardwareBuff::release(t.get()->extraOutputBuffer, "test", __LINE__);
         },
         {"units 0 0 0 0 0 0 0", "param 18 block 3713 128 96 0, locks 0, usage 3, extra locks 0"}},
        {"a failing Bokeh unlocks the extra output too", fixture(R"({"block_ids": [18], "bokeh_rc": 5})"),
         [](Session& s) {
             TrCapture t;
             t.get()->extraOutputBuffer = DIZUtils::copyHardwareBuffer(t.get()->dizInputBuff[0].imageBuffer, nullptr, true);
             doTRBokehRegister(t.get());
             s.note(units(t.get()));
             // Bokeh fails with 5 after the extra output was already handed over as parameter 18.
             // Both lock counts must still be 0, so the error path has to unlock this buffer as
             // well as the inputs.
             s.note(journal({"param 18"}) + ", locks " + std::to_string(t.cap.c.locks()) + ", extra locks " +
                    std::to_string(DizHostBuffers::lockCount(t.get()->extraOutputBuffer)));
             doTRBokehUnregister(t.get());
             DIZMemTrace::HardwareBuff::release(t.get()->extraOutputBuffer, "test", __LINE__);
         },
         {"units 0 0 0 0 0 5 0", "param 18 block 3713 128 96 0, locks 0, extra locks 0"}},
        {"gallery spotlight refused", fixture(R"({"status": {"ARC_TRB_DCIR_GetShineImgForGallery": 6}})"),
         [](Session& s) {
             TrCapture t;
             doTRBokehRegister(t.get());
             checkAndInitTRBokeh(t.get());
             // The spotlight unit works from the blur-edit copy. The units that would normally
             // prepare it are not run here, so the slot is filled by hand. The library then
             // answers 6, and the refusal is logged with that code.
             t.get()->blurEditBuffer = DIZUtils::copyHardwareBuffer(t.get()->dizInputBuff[0].imageBuffer, nullptr, true);
             doTRBokehSpotLightImageParal(t.get());
             s.note("lines " + std::to_string(s.loggedLine("failed to do bokehGetSpotLightDataForGallery, rc: 6",
                                                           ANDROID_LOG_ERROR)));
             doTRBokehUnregister(t.get());
         },
         {"lines 1"}},
    };
    gluetest::runRows(rows);
}

// The device id and the scene mode go to the engine as parameters 46 and 34; their results are logged.
TEST(TRBokeh, DeviceIdAndSceneModeResultsAreLogged) {
    auto run = [](const std::string& rc) {
        return [rc](Session& s) {
            Capture cap(2, {bokehtest::floatTag("com.qti.stats_control.aec_long_gain", 17.0f),
                            bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7)});
            cap.set("copied_base_frame_index", "0");
            doTRBokehRegister(cap.get());
            checkAndInitTRBokeh(cap.get());
            s.note("lines " + std::to_string(s.loggedLine("setTRParam deviceId:12, ret:" + rc, ANDROID_LOG_INFO)) +
                   std::to_string(s.loggedLine("failed to set TR param DCIR scenemode, rc:" + rc, ANDROID_LOG_ERROR)));
            if (rc == "0") s.note(journal({"param 46"}));
            doTRBokehUnregister(cap.get());
        };
    };
    auto device = [](const std::string& control) {
        Fixture f = fixture(control);
        f.json = {{"com.tavro.diz.bokeh.iq.deviceid", "[12]"}};
        return f;
    };
    std::vector<Row> rows = {
        {"the engine takes both", device("{}"), run("0"), {"lines 10", "param 46 int 12"}},
        {"the engine refuses both", device(R"({"status": {"ARC_Turbo_RAW_SetParam": 5}})"), run("5"), {"lines 11"}},
    };
    gluetest::runRows(rows);
}

TEST(TRBokeh, CameraRecordBySceneAndMode) {
    struct Case {
        const char* what;
        int capMode, mode, feature, rearSelf;
        std::string expected;  // rotation, portrait mode, izoom, downscale shift, memory
    };
    // Records 1..4 differ in rotation and memory size.
    std::string block;
    // Each of the ten records has 27 numbers: the seven words, then twenty sizes and factors, so
    // record 3 starts at number 81. The last of the seven words is the memory size, 800 plus the
    // record's index, which makes the record visible in the result. Commas stand between the
    // records but not after the last.
    for (int r = 0; r < 10; ++r) {
        const int words[7] = {r == 3 ? 270 : 0, 2, 1, 0, 0, 8, 800 + r};
        for (int w : words) block += std::to_string(w) + ",";
        block += "4608,3456,4608,3456,4608,3456,4608,3456,1,1,2592,1940,2592,1940,2592,1940,2592,1940,1,0";
        if (r < 9) block += ",";
    }
    const std::vector<Case> cases = {
        {"front bokeh with 32816: record 1, no izoom", 3, 32816, 65, 0, "0 2 0 0 801"},
        {"32816 and feature 65: record 3, izoom, shift", 2, 32816, 65, 0, "270 2 1 1 803"},
        {"32816 and feature 50: no shift", 2, 32816, 50, 0, "270 2 1 0 803"},
        {"rear self with record rotation 270: 90", 2, 32816, 50, 1, "90 2 1 0 803"},
        {"32817: record 4", 2, 32817, 0, 0, "0 2 0 0 804"},
        {"32784: record 2", 2, 32784, 0, 0, "0 2 0 0 802"},
        {"any other mode: record 0", 2, 40000, 0, 0, "0 2 0 0 800"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.what, with({{"com.tavro.diz.params.bokeh", "[" + block + "]"}}),
                        [c](Session& s) {
                            TrCapture t;
                            t.get()->capMode = static_cast<DIZCapMode>(c.capMode);
                            t.cap.set("operation_mode", std::to_string(c.mode));
                            t.cap.set("capture_feature_type", std::to_string(c.feature));
                            t.cap.set("rearSelfMode", std::to_string(c.rearSelf));
                            // The request comes from a capture, but the values go into a context
                            // of the row's own. Nothing is registered, so only initBokehParameters
                            // itself is under test.
                            Ctx x;
                            trb::initBokehParameters(x.ctx.get(), t.get());
                            s.note(std::to_string(x.p().rotation) + " " + std::to_string(x.p().portraitMode) + " " +
                                   std::to_string(x.p().izoomMode) + " " + std::to_string(x.p().downscaleShift) + " " +
                                   std::to_string(x.p().runTimeMemSize));
                        },
                        {c.expected}});
    }
    gluetest::runRows(rows);
}

// Each row feeds one group of rules, either from request parameters or from JSON keys, and reads
// the fields they end up in. Most rows loop over several cases in one process. JSON values set in
// the body therefore stay for the later rounds, and logged lines add up.
TEST(TRBokeh, RequestValuesAndSensorTuning) {
    std::vector<Row> rows = {
        {"extra-effect switches: the triple of the operation mode, triple 0 for any other mode",
         with({{"com.tavro.diz.bokeh.set.extra.effects", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]"}}),
         [](Session& s) {
             // The fifteen numbers are five triples, and the first value names the triple: mode
             // 32816 gives 7 8 9, triple 2. Mode 32818 has none of its own and gets triple 0, the
             // same as 32785, although a fifth triple is in the list.
             for (int mode : {32785, 32784, 32816, 32817, 32818}) {
                 TrCapture t;
                 t.cap.set("operation_mode", std::to_string(mode));
                 Ctx x;
                 trb::initBokehParameters(x.ctx.get(), t.get());
                 s.note(std::to_string(mode) + ": " + std::to_string(x.p().isBigfaceEnable) + " " +
                        std::to_string(x.p().isPetsEnable) + " " + std::to_string(x.p().isMultisemsegEnable));
             }
         },
         {"32785: 1 2 3", "32784: 4 5 6", "32816: 7 8 9", "32817: 10 11 12", "32818: 1 2 3"}},
        {"EV list: reference and minimum over the frames; an index past the list counts as none",
         fixture(),
         [](Session& s) {
             // The second text is the reference index, with the empty one meaning that the
             // parameter is not set. The colon at the end of "input_ev_list:" below belongs to the
             // parameter's name.
             const std::pair<const char*, const char*> cases[] = {
                 {"[-2, 0, 2]", "-1"}, {"[-2, 0, 2]", "0"}, {"[-2, 0, 2]", "2"}, {"[-2, 0, 2]", "30"}, {"[1, 2, -3]", "1"}, {"[-2, 0, 2]", ""}};
             for (const auto& [list, ref] : cases) {
                 TrCapture t;
                 t.cap.set("input_ev_list:", list);
                 if (*ref != '\0') t.cap.set("ref_frame_index", ref);
                 // Two frames mean that only the first two entries count for the minimum, while
                 // the reference may be any entry of the list: index 2 gives the 2 of the third.
                 // The minimum starts at 0, so [1, 2, -3] with two frames gives 0 and not 1.
                 t.get()->frameNum = 2;
                 Ctx x;
                 trb::setBokehParameters(x.ctx.get(), t.get(), &x.ctx->proc.meta);
                 s.note(std::string(list) + " at " + ref + ": " + std::to_string(x.p().refIndexEV) + " " +
                        std::to_string(x.p().minEV));
             }
         },
         // Two frames: the third entry is outside the minimum.
         {"[-2, 0, 2] at -1: 0 -2", "[-2, 0, 2] at 0: -2 -2", "[-2, 0, 2] at 2: 2 -2", "[-2, 0, 2] at 30: 0 -2", "[1, 2, -3] at 1: 2 0",
          "[-2, 0, 2] at : 0 -2"}},
        {"operation mode 32785 and zoom focal length 0 without their keys", fixture(),
         [](Session& s) {
             TrCapture t;
             Ctx x;
             trb::initBokehParameters(x.ctx.get(), t.get());
             s.note("mode " + std::to_string(x.p().registerOperationMode) + ", focal " +
                    std::to_string(x.p().zoomFocalLength));
         },
         {"mode 32785, focal 0"}},
        {"blur shown: the parameter, 16 without it", fixture(),
         [](Session& s) {
             // The empty text leaves the parameter unset. The default of 16 is thus tested for a
             // missing key, not for a key with an empty value.
             for (const char* shown : {"", "2.8"}) {
                 TrCapture t;
                 if (*shown != '\0') t.cap.set("blur_show", shown);
                 Ctx x;
                 trb::setBokehParameters(x.ctx.get(), t.get(), &x.ctx->proc.meta);
                 char text[32];
                 std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(x.p().blurShow));
                 s.note(text);
             }
         },
         {"16.0", "2.8"}},
        // Saturation (normal, night), strength (lux below every threshold: the outdoor value) and
        // trigger (night, normal) by the izoom and rear-self keys; the blur ratio by the izoom key
        // alone (blur value 50); night only above ISO 1600.
        {"spotlight words by the izoom and rear-self keys, the blur ratio by the izoom key",
         with({{"diz.params.bokeh.LightSpotSaturation", "[2.5, 4.5]"},
               {"diz.params.bokeh.rearself.LightSpotSaturation", "[1.5, 5.5]"},
               {"diz.params.bokeh.LightSpotSaturation.izoom", "[0.5, 6.5]"},
               {"diz.params.bokeh.lightspotstrength", "[100, 200, 300, 400, 10, 20, 30, 40]"},
               // Keys the stand-in's type table does not name keep the type they are written in.
               {"diz.params.bokeh.rearself.lightspotstrength", "[100.0, 200.0, 300.0, 400.0, 11.0, 20.0, 30.0, 40.0]"},
               {"diz.params.bokeh.lightspotstrength.izoom", "[100.0, 200.0, 300.0, 400.0, 12.0, 20.0, 30.0, 40.0]"},
               {"diz.params.bokeh.trigerLightSpotBright", "[8, 3]"},
               {"diz.params.bokeh.rearself.trigerLightSpotBright", "[7, 2]"},
               {"diz.params.bokeh.trigerLightSpotBright.izoom", "[6, 1]"},
               {"diz.params.bokeh.blurlevel.ratio", "[0.4]"},
               {"diz.params.bokeh.blurlevel.ratio.izoom", "[0.8]"}}),
         [](Session& s) {
             // The izoom key comes first: with both switches on, the saturation is the 0.5 of the
             // izoom key and not the 1.5 of the rear-self one. The last pair, izoom alone, must
             // give the same result. The blur ratio has no rear-self form, so rear self alone
             // stays at 50 x 0.4 = 20.
             for (const auto& [izoom, rearSelf] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, 0}}) {
                 // 1600 is the default night threshold itself and still counts as normal; 1601 is
                 // the first value above it. The step changes scene, saturation and trigger
                 // together. The trigger pair is written night first, [8, 3], the saturation pair
                 // normal first, [2.5, 4.5].
                 for (int iso : {1600, 1601}) {
                     Ctx x;
                     x.p().izoomMode = static_cast<uint8_t>(izoom);
                     x.p().isRearSelf = static_cast<uint8_t>(rearSelf);
                     x.p().iso_value = iso;
                     x.p().aecLuxIdx = 50.0f;
                     x.p().portraitMode = 2;
                     x.p().blurValue = 50;
                     trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                     s.note(std::to_string(izoom) + std::to_string(rearSelf) + " iso " + std::to_string(iso) + ": " +
                            std::to_string(x.p().lightSpotSaturation) + " scene " + std::to_string(x.p().scene) +
                            " strength " + std::to_string(x.p().light_spot_strength) + " trigger " +
                            std::to_string(x.p().trigger_light_spot_bright) + " blur " +
                            std::to_string(x.p().blur_intensity));
                 }
             }
         },
         {"00 iso 1600: 2.500000 scene 1 strength 10 trigger 3 blur 20",
          "00 iso 1601: 4.500000 scene 3 strength 10 trigger 8 blur 20",
          "01 iso 1600: 1.500000 scene 1 strength 11 trigger 2 blur 20",
          "01 iso 1601: 5.500000 scene 3 strength 11 trigger 7 blur 20",
          "11 iso 1600: 0.500000 scene 1 strength 12 trigger 1 blur 40",
          "11 iso 1601: 6.500000 scene 3 strength 12 trigger 6 blur 40",
          "10 iso 1600: 0.500000 scene 1 strength 12 trigger 1 blur 40",
          "10 iso 1601: 6.500000 scene 3 strength 12 trigger 6 blur 40"}},
        // Blur value 50 in portrait mode 1 (the half-portrait table): without the app's intensity
        // the adjusted level of the master's faces (the biggest face's width against the face row)
        // or, without faces, of its subject distance (the distance row); 30 for a negative face
        // count; with the app's intensity the ratio key.
        {"blur intensity from the master's faces or subject distance, or the ratio",
         [] {
             // Builds one section of the table: the scene number and nine rows of face width,
             // distance and level, 28 numbers in all. Rows not given are filled with zeros,
             // because the sections follow each other without separators and a short one would
             // shift the next.
             auto levels = [](int scene, std::vector<std::array<int, 3>> rows) {
                 std::string v = std::to_string(scene);
                 for (size_t k = 0; k < 9; ++k) {
                     const std::array<int, 3> r = k < rows.size() ? rows[k] : std::array<int, 3>{0, 0, 0};
                     v += ", " + std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " + std::to_string(r[2]);
                 }
                 return v;
             };
             return with({{"diz.params.bokeh.blus.param.id", "[5]"},
                          {"diz.params.bokeh.blus.param.path", "[\"/odm/lib64/libblur.so\"]"},
                          {"diz.params.bokeh.blus.param.halfportrait",
                           "[" + levels(0, {{100, 0, 36}, {50, 0, 60}}) + ", " +
                               levels(1, {{0, 300, 40}, {0, 1000, 70}}) + "]"},
                          {"diz.params.bokeh.blurlevel.ratio", "[0.4]"}});
         }(),
         [](Session& s) {
             struct Case {
                 const char* what;
                 int appSet, faceNum;
                 std::vector<std::array<int32_t, 4>> faces;
                 int32_t distance;
             };
             // The level found is scaled by the blur value, here 50 of 100. The biggest face, 120
             // wide, reaches the row from 100 with level 36, giving 18; 70 reaches the row from 50
             // with level 60, giving 30. A distance of 500 falls in the row up to 1000 with level
             // 70, giving 35; 200 in the row up to 300 with level 40, giving 20. With the app's
             // intensity it is 50 x 0.4 = 20.
             const Case cases[] = {
                 {"faces 60 and 120 wide", 0, 2, {{10, 10, 60, 60}, {10, 10, 120, 80}}, 0},
                 {"a face 70 wide", 0, 1, {{10, 10, 70, 70}}, 0},
                 {"no face, subject at 500", 0, 0, {}, 500},
                 {"no face, subject at 200", 0, 0, {}, 200},
                 {"face count -1", 0, -1, {}, 0},
                 {"app intensity", 1, 1, {{10, 10, 70, 70}}, 0},
             };
             for (const Case& c : cases) {
                 Ctx x;
                 x.p().portraitMode = 1;
                 x.p().isAppSetBlurintensity = c.appSet;
                 x.p().blurValue = 50;
                 // Faces and distance are put into the master image record of the context, where
                 // the rule reads them, and not into the parameter record passed as second
                 // argument.
                 image_metadata_t& m = x.ctx->proc.master.meta;
                 m.face_num = c.faceNum;
                 for (size_t i = 0; i < c.faces.size(); ++i) std::memcpy(m.faces[i], c.faces[i].data(), 16);
                 m.object_distance = c.distance;
                 trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                 s.note(std::string(c.what) + ": " + std::to_string(x.p().blur_intensity));
             }
         },
         {"faces 60 and 120 wide: 18", "a face 70 wide: 30", "no face, subject at 500: 35", "no face, subject at 200: 20",
          "face count -1: 15", "app intensity: 20"}},
        // With a level table (blur value 50, a negative face count: level 30, so 150 before the
        // ratio): the section of the zoom focal length, else the pairs before the first marker;
        // the izoom table only in izoom mode (this generation reads no izoom enable key).
        {"blur intensity from the level table's section of the zoom focal length",
         with({{"com.diz.params.bokehLevel", "[60.0, 0.5, 30.0, 0.8, -1.0, 27.0, 40.0, 0.3]"},
               {"com.diz.params.bokehLevel.izoom", "[60.0, 0.1]"},
               {"com.diz.params.bokehlevel.izoom.enable", "[1]"}}),
         [](Session& s) {
             // The -1.0 in the table is a marker: the number behind it, 27, is the focal length
             // the following pairs belong to. 35 has no section of its own and so gets the same
             // 600 as 0, from the pairs in front of the marker. In izoom mode the separate izoom
             // table replaces this one altogether.
             for (const auto& [focal, izoom] : {std::pair{27, 0}, std::pair{0, 0}, std::pair{35, 0}, std::pair{27, 1}}) {
                 Ctx x;
                 x.p().portraitMode = 2;
                 x.p().blurValue = 50;
                 x.p().zoomFocalLength = focal;
                 x.p().izoomMode = static_cast<uint8_t>(izoom);
                 x.ctx->proc.master.meta.face_num = -1;
                 trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                 s.note("focal " + std::to_string(focal) + " izoom " + std::to_string(izoom) + ": " +
                        std::to_string(x.p().blur_intensity));
             }
         },
         {"focal 27 izoom 0: 225", "focal 0 izoom 0: 600", "focal 35 izoom 0: 600", "focal 27 izoom 1: 0"}},
        {"night thresholds of the sensor: the ISO one, then the lux one alone",
         fixture(),
         [](Session& s) {
             // Set in the body and not in the fixture because the value is stored for one sensor.
             // It stays for both rounds of the loop; the lux threshold is added at the start of
             // the second.
             DIZJsonParser::setJsonInts("diz.params.bokeh.night.scene.threshold", {1000}, "imx766");
             const std::pair<int, float> cases[] = {{1000, 500.0f}, {1001, 500.0f}, {1001, 300.0f}, {100, 301.0f}};
             // The same four cases run without and with the lux threshold. Two change sides:
             // 1000/500 becomes night because of its lux, and 1001/300 becomes normal because 300
             // is not above 300. This shows that the lux rule replaces the ISO rule and is not
             // combined with it.
             for (int withLux : {0, 1}) {
                 if (withLux) DIZJsonParser::setJsonInts("diz.params.bokeh.night.scene.luxthreshold", {300}, "imx766");
                 for (const auto& [iso, lux] : cases) {
                     Ctx x;
                     std::strcpy(x.p().sensorName, "imx766");
                     x.p().iso_value = iso;
                     x.p().aecLuxIdx = lux;
                     trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                     s.note(std::to_string(withLux) + " " + std::to_string(iso) + "/" + std::to_string(static_cast<int>(lux)) +
                            ": scene " + std::to_string(x.p().scene));
                 }
             }
             s.note(loggedLine(s, "sensor imx766 : bokeh night scene threshold use defalut !!!"));
             // The lines add up over all eight cases. The ISO threshold is read in each of them,
             // hence 8, the lux threshold only in the second round, hence 4. The spelling and the
             // blank at the end of these texts must match the log exactly, as whole messages are
             // compared.
             s.note(loggedLine(s, "sensor imx766 : bokeh night scene luxthreshold is 300"));
             s.note(loggedLine(s, "sensor imx766 : bokeh night scene threshold is 1000 "));
         },
         {"0 1000/500: scene 1", "0 1001/500: scene 3", "0 1001/300: scene 3", "0 100/301: scene 1",
          "1 1000/500: scene 3", "1 1001/500: scene 3", "1 1001/300: scene 1", "1 100/301: scene 3",
          "sensor imx766 : bokeh night scene threshold use defalut !!! 0",
          "sensor imx766 : bokeh night scene luxthreshold is 300 4",
          "sensor imx766 : bokeh night scene threshold is 1000  8"}},
        {"neon pairs: the second at night only with exactly two values",
         with({{"diz.params.bokeh.llhdr.neon.lightSpotSaturation", "[3.0, 4.0]"},
               {"diz.params.bokeh.llhdr.neon.lightSpotStrength", "[70, 80]"},
               {"diz.params.bokeh.llhdr.neon.trigerLightSpotBright", "[6, 7]"},
               {"diz.params.bokeh.llhdr.neon.blurIntensity", "[90, 95, 99]"}}),
         [](Session& s) {
             // The pairs are normal first, night second: ISO 1700 takes 4.0, 80 and 7. The blur
             // key holds three values, so it does not count as a pair, and its first value, 90, is
             // used by day and night.
             for (int iso : {100, 1700}) {
                 Ctx x;
                 x.p().neonEnable = 1;
                 x.p().iso_value = iso;
                 trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                 s.note(std::to_string(iso) + ": saturation " + std::to_string(x.p().lightSpotSaturation) + " strength " +
                        std::to_string(x.p().light_spot_strength) + " trigger " +
                        std::to_string(x.p().trigger_light_spot_bright) + " blur " + std::to_string(x.p().blur_intensity));
             }
         },
         {"100: saturation 3.000000 strength 70 trigger 6 blur 90",
          "1700: saturation 4.000000 strength 80 trigger 7 blur 90"}},
        {"light-spot strength by lux between the four thresholds; trigger pair (night, normal)",
         with({{"diz.params.bokeh.lightspotstrength", "[100, 200, 300, 400, 10, 20, 30, 40]"},
               {"diz.params.bokeh.trigerLightSpotBright", "[8, 3]"}}),
         [](Session& s) {
             // The first four numbers of the table are lux bounds, the last four the strengths
             // that go with them. Lux 50 lies below the first bound and gives 10; 150 is halfway
             // between 100 and 200 and gives 15, halfway between 10 and 20; 450 is past the last
             // bound and gives 40. The shine threshold repeats the trigger and the shine level the
             // strength.
             for (float lux : {50.0f, 150.0f, 450.0f}) {
                 for (int iso : {100, 1700}) {
                     Ctx x;
                     x.p().aecLuxIdx = lux;
                     x.p().iso_value = iso;
                     trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                     s.note(std::to_string(static_cast<int>(lux)) + "/" + std::to_string(iso) + ": strength " +
                            std::to_string(x.p().light_spot_strength) + " trigger " +
                            std::to_string(x.p().trigger_light_spot_bright) + " scene " + std::to_string(x.p().scene) +
                            " shine " + std::to_string(x.p().shine_thres) + "/" + std::to_string(x.p().shine_level));
                 }
                 // Once for each ISO, with the lux first and the eight table values in order.
                 s.note("table lines " +
                        std::to_string(s.loggedLine(
                            "getJsonMetadata LightSpotStrength: aecLuxIdx:" + std::to_string(lux) +
                                ", outdoorLuxIdxThld: 100.000000, indoorLuxIdxThldStart: 200.000000, "
                                "indoorLuxIdxThldEnd: 300.000000, lowLightLuxIdxThld: 400.000000, outdoorStrength: 10.000000, "
                                "indoorStartStrength: 20.000000, indoorEndStrength: 30.000000, lowlightStrength: 40.000000",
                            ANDROID_LOG_DEBUG)));
             }
         },
         {"50/100: strength 10 trigger 3 scene 1 shine 3/10", "50/1700: strength 10 trigger 8 scene 3 shine 8/10",
          "table lines 2",
          "150/100: strength 15 trigger 3 scene 1 shine 3/15", "150/1700: strength 15 trigger 8 scene 3 shine 8/15",
          "table lines 2",
          "450/100: strength 40 trigger 3 scene 1 shine 3/40", "450/1700: strength 40 trigger 8 scene 3 shine 8/40",
          "table lines 2"}},
        {"a strength entry short of eight numbers and no trigger key: the defaults",
         with({{"diz.params.bokeh.lightspotstrength", "[100, 200, 300]"}}),
         [](Session& s) {
             Ctx x;
             // The 9s are there to be overwritten: without them the expected 0 of the shrink size
             // could just as well be the zero the record started with.
             x.p().shrink_size = 9;
             x.p().refocus_mode = 9;
             trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
             s.note("strength " + std::to_string(x.p().light_spot_strength) + " trigger " +
                    std::to_string(x.p().trigger_light_spot_bright) + " saturation " +
                    std::to_string(x.p().lightSpotSaturation));
             s.note("null lines " +
                    std::to_string(s.loggedLine("getJsonMetadata lightspotstrength Null", ANDROID_LOG_INFO)));
             // The fixed words of the light-spot group and the refocus mode.
             const auto& q = x.p();
             s.note("fixed " + std::to_string(q.shrink_size) + " " + std::to_string(q.setDepthLowTh1) + " " +
                    std::to_string(q.depthLowTh1BlurStrength) + " " + std::to_string(q.setDepthLowTh2) + " " +
                    std::to_string(q.depthLowTh2BlurStrength) + " " + std::to_string(q.spotSharpenAmount) + " " +
                    std::to_string(q.spotSharpenRadius) + ", refocus " + std::to_string(q.refocus_mode));
         },
         {"strength 64 trigger 1 saturation 2.000000", "null lines 1", "fixed 0 1 0 4 10 150 1, refocus 1"}},
        {"blur tables: the full and the half portrait keys fill their own tables; rear self has its own half key",
         [] {
             // A row of the table is the scene, a first triple of face width, distance and blur,
             // and 24 zeros, 28 numbers together. All numbers differ between the three keys, so
             // the result shows which key filled which table.
             auto row = [](int scene, int face, int distance, int blur) {
                 std::string v = "[" + std::to_string(scene) + ", " + std::to_string(face) + ", " +
                                 std::to_string(distance) + ", " + std::to_string(blur);
                 for (int i = 4; i < 28; ++i) v += ", 0";
                 return v + "]";
             };
             return with({{"diz.params.bokeh.blus.param.id", "[5]"},
                          {"diz.params.bokeh.blus.param.path", "[\"/odm/lib64/libblur.so\"]"},
                          {"diz.params.bokeh.blus.param.fullportrait", row(1, 100, 200, 30)},
                          {"diz.params.bokeh.blus.param.halfportrait", row(2, 110, 210, 40)},
                          {"diz.params.bokeh.blus.param.rearself.halfportrait", row(2, 120, 220, 50)}});
         }(),
         [](Session& s) {
             for (int rearSelf : {0, 1}) {
                 Ctx x;
                 // Rear self changes only the half-portrait table, from 110 210 40 to 120 220 50.
                 // The full-portrait table comes from the same key in both rounds.
                 x.p().isRearSelf = rearSelf;
                 trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                 const BokehLib& lib = *x.p().bokehLib;
                 auto text = [](const BokehBlurRow& r) {
                     return std::to_string(static_cast<int>(r.sceneType)) + " " + std::to_string(r.param[0].faceWidth) +
                            " " + std::to_string(r.param[0].objectDistance) + " " +
                            std::to_string(r.param[0].blurIntensity);
                 };
                 s.note("rear self " + std::to_string(rearSelf) + ": id " + std::to_string(lib.id) + ", full " +
                        text(lib.fullPortraitBlur[0]) + ", half " + text(lib.halfPortraitBlur[0]));
             }
         },
         {"rear self 0: id 5, full 1 100 200 30, half 2 110 210 40",
          "rear self 1: id 5, full 1 100 200 30, half 2 120 220 50"}},
        {"rear self: its own block only with the mirror key 1; the half-portrait byte sets portrait mode 1 but "
         "under 32784; the 16M crop flag",
         with({{"com.tavro.diz.params.bokeh", "[0, 2, 1, 0, 0, 8, 700]"},
               {"com.tavro.diz.params.bokeh.rearself", "[0, 2, 1, 0, 0, 8, 900]"},
               {"com.tavro.diz.rearself.halfportrait.configportraitmode", "[1]"},
               {"com.tavro.diz.sensor16m.crop12m", "[3]"}}),
         [](Session& s) {
             // Memory sizes tell the blocks apart: 700 is the ordinary block, 900 the rear-self
             // one. The blocks here hold a single record, so mode 32784, which uses record 2,
             // finds nothing and keeps the default of 800 and portrait mode 2, with the mirror key
             // or without.
             const std::pair<int, int> cases[] = {{0, 32785}, {1, 32785}, {1, 32784}};
             for (int mirror : {0, 1}) {
                 if (mirror) DIZJsonParser::setJsonInts("com.tavro.rear.self.mirror", {1});
                 for (const auto& [rearSelf, mode] : cases) {
                     TrCapture t;
                     t.cap.set("rearSelfMode", std::to_string(rearSelf));
                     t.cap.set("operation_mode", std::to_string(mode));
                     Ctx x;
                     trb::initBokehParameters(x.ctx.get(), t.get());
                     s.note("mirror " + std::to_string(mirror) + " rear self " + std::to_string(rearSelf) + " " +
                            std::to_string(mode) + ": memory " + std::to_string(x.p().runTimeMemSize) + " portrait " +
                            std::to_string(x.p().portraitMode) + " crop " + std::to_string(x.p().crop16m));
                 }
             }
         },
         {"mirror 0 rear self 0 32785: memory 700 portrait 2 crop 1", "mirror 0 rear self 1 32785: memory 700 portrait 1 crop 1",
          "mirror 0 rear self 1 32784: memory 800 portrait 2 crop 1", "mirror 1 rear self 0 32785: memory 700 portrait 2 crop 1",
          "mirror 1 rear self 1 32785: memory 900 portrait 1 crop 1", "mirror 1 rear self 1 32784: memory 800 portrait 2 crop 1"}},
        {"mono portrait without a state tag: -1",
         fixture(),
         [](Session& s) {
             TrCapture t;
             // Mono portrait takes the state from another place than the request. With no state
             // tag in the metadata the result is -1, whatever the request's own field says.
             t.cap.set("mono_portrait", "1");
             Ctx x;
             trb::initBokehParameters(x.ctx.get(), t.get());
             s.note("rtbOutputMsg " + std::to_string(x.p().rtbOutputMsg) + ", lines " +
                    std::to_string(s.loggedLine("this is mono portrait,get pBokehParam->rtbOutputMsg: -1", ANDROID_LOG_INFO)));
         },
         {"rtbOutputMsg -1, lines 1"}},
        {"no real-time state: the first frame's state tag gives it when it holds a value",
         fixture(),
         [](Session& s) {
             // The tag with two values shows that the first is taken, 3 and not 9. The tag with
             // none is present but empty: it must not be read, so the state stays -1 and nothing
             // is logged.
             for (const std::vector<int32_t>& state : {std::vector<int32_t>{3, 9}, std::vector<int32_t>{}}) {
                 TrCapture t({bokehtest::intsTag("com.tavro.portrait.bokeh.state", state)});
                 t.get()->rtBokehOutputMsg = -1;
                 Ctx x;
                 // The log collects over both rounds, so the count before the call is subtracted
                 // to get the lines of this round alone.
                 const size_t before = s.logged("get RTBOutputMSG from meta data: ");
                 trb::initBokehParameters(x.ctx.get(), t.get());
                 s.note(std::to_string(state.size()) + " values: rtbOutputMsg " + std::to_string(x.p().rtbOutputMsg) +
                        " logged " + std::to_string(s.logged("get RTBOutputMSG from meta data: ") - before));
             }
             s.note(std::to_string(s.logged("get RTBOutputMSG from meta data: 3")));
         },
         {"2 values: rtbOutputMsg 3 logged 1", "0 values: rtbOutputMsg -1 logged 0", "1"}},
        {"neon filter: neon keys, defaults logged",
         fixture(),
         [](Session& s) {
             TrCapture t;
             t.cap.set("filter_type", "neon-2020.cube.rgb.bin");
             Ctx x;
             std::strcpy(x.p().sensorName, "imx766");
             // getHolderParams has to come first: it turns the filter name into the neon switch,
             // and the parser after it chooses the neon keys and defaults by that switch.
             trb::getHolderParams(x.ctx.get(), t.get());
             trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
             s.note("neon " + std::to_string(x.p().neonEnable) + " strength " + std::to_string(x.p().light_spot_strength) +
                    " trigger " + std::to_string(x.p().trigger_light_spot_bright) + " blur " +
                    std::to_string(x.p().blur_intensity) + " saturation " + std::to_string(x.p().lightSpotSaturation));
             s.note(logged(s, "Bokeh Neon Enabled"));
             for (const char* what : {"lightSpotSaturation", "lightSpotStrength", "trigerLightSpotBright", "blurIntensity"}) {
                 const std::string line = std::string("sensor imx766 : ") + what + " use defalut !!!";
                 s.note(line + " " + std::to_string(s.loggedLine(line, ANDROID_LOG_WARN)));
             }
             // Another filter, or none: off.
             for (const char* filter : {"neon-2020.cube.rgb", ""}) {
                 // The same context is used on, with neon still on from the step before. The
                 // expected 0 therefore proves that another filter, or a missing one, actively
                 // switches it off. The name must fit completely: "neon-2020.cube.rgb" without
                 // ".bin" is another filter.
                 TrCapture other;
                 if (*filter != '\0') other.cap.set("filter_type", filter);
                 trb::getHolderParams(x.ctx.get(), other.get());
                 s.note(std::string("'") + filter + "': neon " + std::to_string(x.p().neonEnable));
             }
         },
         {"neon 1 strength 64 trigger 5 blur 100 saturation 3.500000", "Bokeh Neon Enabled 1",
          "sensor imx766 : lightSpotSaturation use defalut !!! 1", "sensor imx766 : lightSpotStrength use defalut !!! 1",
          "sensor imx766 : trigerLightSpotBright use defalut !!! 1", "sensor imx766 : blurIntensity use defalut !!! 1",
          "'neon-2020.cube.rgb': neon 0", "'': neon 0"}},
    };
    gluetest::runRows(rows);
}

// What the generation does its own way: the calibration print starts with the size, the curve
// value looks at no sensor, a bypassed effect leaves a blur-edit slot it did not fill alone, and
// the depth dump is logged once, with its file.
TEST(TRBokeh, GenerationsOwnPrintCurveAndBlurEditSlot) {
    std::vector<Row> rows = {
        unitRow("calibration print", fixture(), [](TrCapture&) {},
                [](Session& s, TrCapture& t, const std::string&) {
                    // Unit 34 alone is enough, since the calibration is read and printed there.
                    // 3946 is the size of the payload without its header.
                    checkAndInitTRBokeh(t.get());
                    s.note(logged(s, "calibDataSize:3946"));
                    s.note(logged(s, "default pCalibdata, errY:"));
                },
                {"register 0", "calibDataSize:3946 1", "default pCalibdata, errY: 1"}),
        {"curve value by face width and portrait mode only",
         fixture(),
         [](Session& s) {
             struct Curve {
                 const char* sensor;
                 int32_t width, mode;
             };
             // Two sensors with the same width and mode give the same value: 1.5 at width 200 and
             // 1.1 at width 100 in portrait mode 2. Mode 1 gives 1.5 even at width 100. The first
             // and fourth case share a sensor and a result but reach it by different conditions.
             for (const Curve& c : {Curve{"imx362", 200, 2}, Curve{"imx586", 200, 2}, Curve{"s5k3m5", 100, 2},
                                    Curve{"imx362", 100, 1}, Curve{"imx999", 100, 2}}) {
                 Ctx x;
                 std::snprintf(x.p().sensorName, sizeof(x.p().sensorName), "%s", c.sensor);
                 x.p().portraitMode = c.mode;
                 image_metadata_t& m = x.ctx->proc.master.meta;
                 m.face_num = 1;
                 m.faces[0][2] = c.width;
                 m.faces[0][3] = c.width;
                 trb::parseSensorJsonParams(x.ctx.get(), &x.ctx->param);
                 char text[64];
                 std::snprintf(text, sizeof(text), "%s %d %d: %.1f", c.sensor, c.width, c.mode,
                               static_cast<double>(x.p().curve_val));
                 s.note(text);
             }
         },
         {"imx362 200 2: 1.5", "imx586 200 2: 1.5", "s5k3m5 100 2: 1.1", "imx362 100 1: 1.5", "imx999 100 2: 1.1"}},
        unitRow("bypassed effect with a blur-edit copy made elsewhere: the frame kept", fixture(),
                [](TrCapture& t) {
                    t.get()->rtBokehOutputMsg = 0;
                    // A copy of the slave frame in the slot (not of this frame).
                    t.get()->blurEditBuffer = DIZUtils::copyHardwareBuffer(t.get()->dizInputBuff[1].imageBuffer, nullptr, true);
                },
                [](Session& s, TrCapture& t, const std::string& original) {
                    s.note(units(t.get()));
                    s.note(std::string("frame ") + (t.cap.c.frameBytes() == original ? "kept" : "changed"));
                },
                {"register 0", "units 0 0 0 -1 0 0 0", "frame kept"}),
        // The generation's own metadata reading goes on without the bokeh record and knows no
        // picture-size tag of operation mode 32818.
        {"request metadata without the bokeh record, and in mode 32818",
         fixture(),
         [](Session& s) {
             // The crop width is set to 0 in the master block, and the picture-size tag of 1000 x
             // 750 is in the request as well. If this tag were read in mode 32818, the width would
             // show as 1000; it must stay 0.
             InputMetadataBokehDIZ noCrop = bokehtest::inputMeta();
             noCrop.cameraMetadata[0].ifeAppliedCrop.width = 0;
             const std::vector<std::pair<std::string, bokehtest::Tag>> records = {
                 {"a record of 10 bytes", bokehtest::bytesTag("com.tavro.InputMetadataBokehDIZ", &noCrop, 10)},
                 {"32818 with a crop width of 0", bokehtest::inputTag(noCrop)}};
             for (const auto& [what, record] : records) {
                 Capture cap(2, {paraltest::calibTag(), bokehtest::floatTag("com.qti.stats_control.aec_long_gain", 17.0f),
                                 bokehtest::bytesTag("com.tavro.SensorName", "imx766", 7), record,
                                 bokehtest::intsTag("com.tavro.bokeh.picture.size.4xizoom", {1000, 750, 500, 375})});
                 cap.set("copied_base_frame_index", "0");
                 cap.set("operation_mode", "32818");
                 doTRBokehRegister(cap.get());
                 checkAndInitTRBokeh(cap.get());
                 initTRBokehProcessParam(cap.get());
                 // A reference into the process-wide context, so all reading has to be done before
                 // the unregister below. ISO and sensor are noted to show that the tags behind the
                 // refused record are still read.
                 const trb::TRBokeh& c = *trb::g_pTRBokeh;
                 s.note(what + ": iso " + std::to_string(c.param.iso_value) + " sensor " + c.param.sensorName +
                        " master crop " + std::to_string(c.proc.meta.inputMetadata.cameraMetadata[0].ifeAppliedCrop.width));
                 doTRBokehUnregister(cap.get());
             }
         },
         {"a record of 10 bytes: iso 1700 sensor imx766 master crop 0",
          "32818 with a crop width of 0: iso 1700 sensor imx766 master crop 0"}},
        [] {
            Fixture f = fixture();
            f.propEnable = true;
            f.properties = {{"persist.camera.bokeh.debugcap", "1"}};
            return unitRow("depth dump: one line, naming the file", f, [](TrCapture&) {},
                           [](Session& s, TrCapture& t, const std::string&) {
                               // All units are run so that the count covers the whole request: the
                               // depth is used by more than one of them, but it may be dumped only
                               // once.
                               units(t.get());
                               s.note(logged(s, "dumped depthmap file: "));
                               s.note(logged(s, "_type_depthmap_dvAridoCalDepthMap.gray size:12288"));
                           },
                           {"register 0", "dumped depthmap file:  1",
                            "_type_depthmap_dvAridoCalDepthMap.gray size:12288 1"});
        }(),
    };
    gluetest::runRows(rows);
}

TEST(TRBokeh, CalibrationBlobByModeAndHeader) {
    // Describes one blob under one tag, with the mode that decides which tag is looked for. The
    // members with defaults stand at the end so that most cases can leave them out. An empty
    // expected string means that no calibration reached the library.
    struct Case {
        const char* what;
        std::string tag;
        std::string blob;
        int mode;
        std::string expected;
        int capMode = 2;                      // rear bokeh
        std::vector<std::string> lines = {};  // whole lines the capture logs once each
        std::vector<std::pair<std::string, std::string>> json = {};
        std::vector<std::pair<std::string, std::string>> params = {};  // further request parameters
    };
    // Multi-calibration record 0 enabled, range 0 (any distance up to 10) named by the table.
    const std::vector<std::pair<std::string, std::string>> rangeTable = {
        {"com.tavro.diz.bokeh.multicalibration.param", "[1, 0, 0, 10, 20, 30, 40, 50, 0, 0, 0, 0, 0, 0, 0, 0]"},
        {"com.tavro.diz.bokeh.calibration.vendortag", "[\"com.tavro.near.calibration\"]"}};
    // The same with bounds 0, 50, 100, ...: the focus distance of 60 lies in range 1, named second.
    const std::vector<std::pair<std::string, std::string>> secondRange = {
        {"com.tavro.diz.bokeh.multicalibration.param", "[1, 0, 0, 50, 100, 200, 300, 400, 0, 0, 0, 0, 0, 0, 0, 0]"},
        {"com.tavro.diz.bokeh.calibration.vendortag",
         "[\"com.tavro.near.calibration\", \"com.tavro.far.calibration\"]"}};
    // The whole packet has 4074 bytes, 128 of header and 3946 of payload. Cut to 1000 bytes it
    // still has a valid header, and 1000 - 128 = 872 bytes are passed on. When the header is
    // refused the blob goes out whole, and its first byte is then 116, the letter "t" that starts
    // the header.
    const std::string good = bokehtest::packet();
    const std::string broken = bokehtest::packet("tavro", true);
    const std::vector<Case> cases = {
        {"an accepted header: the payload after it", "com.tavro.bokeh.dual.calibration", good, 32785,
         "calibration 3946 bytes, first 3, last 226", 2, {"sSelectMasterType: 1, initMasterType:1", "Dual Calibration data OK!"}},
        {"an accepted header of size 0: no payload", "com.tavro.bokeh.dual.calibration", bokehtest::packet("tavro", false, 0),
         32785, "", 2, {"Dual Calibration data OK!", "check CalibdataValid failed!!!", "setTRBokehCalibData failed!!!"}},
        {"a wrong checksum: the whole blob", "com.tavro.bokeh.dual.calibration", broken, 32785,
         "calibration 4074 bytes, first 116, last 226", 2, {"Dual Calibration data size is 4074"}},
        {"under 128 bytes: the whole blob", "com.tavro.bokeh.dual.calibration", good.substr(0, 100), 32785,
         "calibration 100 bytes, first 116, last 0"},
        {"a size past the blob's end: what follows the header", "com.tavro.bokeh.dual.calibration",
         good.substr(0, 1000), 32785, "calibration 872 bytes, first 3, last 212"},
        {"the arc tag when the dual one is missing", "com.tavro.arc.bokeh.dual.calibration", good, 32785,
         "calibration 3946 bytes, first 3, last 226", 2,
         {"get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!"}},
        {"32817: the ultra-tele tag", "com.tavro.ultratele.calibration", good, 32817,
         "calibration 3946 bytes, first 3, last 226", 2,
         {"get meta ultratele.calibration data!!!", "sSelectMasterType: 1, initMasterType:3"}},
        {"rear bokeh 1.5x: master type 5", "com.tavro.bokeh.dual.calibration", good, 32785,
         "calibration 3946 bytes, first 3, last 226", 2, {"sSelectMasterType: 1, initMasterType:5"}, {},
         {{"rear_bokeh_1_5x", "1"}, {"rear_bokeh_3_7x", "1"}}},
        {"rear bokeh 3.7x: master type 4", "com.tavro.bokeh.dual.calibration", good, 32785,
         "calibration 3946 bytes, first 3, last 226", 2, {"sSelectMasterType: 1, initMasterType:4"}, {},
         {{"rear_bokeh_3_7x", "1"}}},
        {"32817 without the ultra-tele tag: none", "com.tavro.bokeh.dual.calibration", good, 32817, "", 2,
         {"get meta ultratele.calibration data!!!", "Dual Calibration data error!"}},
        // The tele tag only when the master type selection is 0: outside the rear bokeh capture
        // mode (or with a tele master); a rear bokeh capture with a wide master looks for the dual tags.
        {"32784, another capture mode: the tele tag", "com.tavro.tele.calibration", good, 32784,
         "calibration 3946 bytes, first 3, last 226", 1,
         {"start get meta data tele.calibration!!!", "sSelectMasterType: 0, initMasterType:0"}},
        {"32784, rear bokeh with a wide master: not the tele tag", "com.tavro.tele.calibration", good, 32784, ""},
        {"32822, another capture mode: the tele tag", "com.tavro.tele.calibration", good, 32822,
         "calibration 3946 bytes, first 3, last 226", 1, {"start get meta data tele.calibration!!!"}},
        {"32784, another capture mode, record 0 enabled, its tag missing: the tele tag", "com.tavro.tele.calibration",
         good, 32784, "calibration 3946 bytes, first 3, last 226", 1, {"get com.tavro.near.calibration failed!"},
         rangeTable},
        {"32784, another capture mode, record 0 enabled: the tag named for its range", "com.tavro.near.calibration",
         good, 32784, "calibration 3946 bytes, first 3, last 226", 1,
         {"start get meta data tele.calibration!!!", "MultiCalibParams range no change, just use defaultRange: 0"},
         rangeTable},
        {"32784, another capture mode, record 0 enabled, distance in range 1: the tag named for range 1",
         "com.tavro.far.calibration", good, 32784, "calibration 3946 bytes, first 3, last 226", 1,
         {"start get meta data tele.calibration!!!", "update MultiCalibParams range: 1"}, secondRange},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.what, with(c.json),
                        [c](Session& s) {
                            Capture cap(2, {bokehtest::bytesTag(c.tag, c.blob.data(), c.blob.size())});
                            cap.set("operation_mode", std::to_string(c.mode));
                            for (const auto& [key, value] : c.params) cap.set(key, value);
                            cap.get()->capMode = static_cast<DIZCapMode>(c.capMode);
                            doTRBokehRegister(cap.get());
                            checkAndInitTRBokeh(cap.get());
                            // The digit after "calibration " selects the lines that give a size,
                            // such as "calibration 3946 bytes", and leaves out "calibration type
                            // 1", which also begins with the word.
                            s.note(journal({"calibration 0", "calibration 1", "calibration 2", "calibration 3",
                                            "calibration 4", "calibration 5", "calibration 6", "calibration 7",
                                            "calibration 8", "calibration 9"}));
                            // The count stands in front of the line, so a message missing or
                            // logged twice is named in the failure. The expected list is built
                            // from the same texts with "1 x " before each.
                            for (const std::string& l : c.lines) s.note(std::to_string(s.loggedLine(l)) + " x " + l);
                            doTRBokehUnregister(cap.get());
                        },
                        [&c] {
                            std::vector<std::string> want = {c.expected};
                            for (const std::string& l : c.lines) want.push_back("1 x " + l);
                            return want;
                        }()});
    }
    gluetest::runRows(rows);
    struct Range {
        float distance;
        int range;
    };
    // Six bounds make five ranges, each without its lower and with its upper bound: 20.0 is still
    // in range 0, 20.5 in range 1 and 60.0 in range 4. Distances outside all of them, 60.5 and
    // also 10.0 itself, give 0, so the result 0 can mean the first range or none.
    const int32_t bounds[6] = {10, 20, 30, 40, 50, 60};
    for (const Range& r : {Range{20.0f, 0}, Range{20.5f, 1}, Range{60.0f, 4}, Range{60.5f, 0}, Range{10.0f, 0}})
        EXPECT_EQ(trb::calibRangeOf(bounds, r.distance), r.range) << r.distance;
    // Bounds out of order: a distance equal to a lower bound is outside its range.
    const int32_t unordered[6] = {5, 3, 3, 9, 20, 30};
    EXPECT_EQ(trb::calibRangeOf(unordered, 3.0f), 0);
    EXPECT_EQ(trb::calibRangeOf(unordered, 4.0f), 2);
}

}  // namespace

namespace {

// The master base frame (the input count without the parameter, negatives read as 0) and the
// host formats: 17 NV21 (2050), 35 NV12 (2049), any other NV21 with a warning.
TEST(TRBokeh, MasterBaseFrameAndFormats) {
    // A null index leaves the parameter out, and the result is then the number of frames, one past
    // the last valid index. Callers must check it against the inputs before use, as unit 40 does.
    // "-3" becomes 0, the first frame.
    struct Case {
        const char* index;  // null: no parameter
        int frames;
        int base;
    } cases[] = {{nullptr, 4, 4}, {"2", 4, 2}, {"-3", 4, 0}, {"0", 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index != nullptr ? c.index : "none");
        bokehtest::MetaRequest req({});
        req.get()->frameNum = c.frames;
        if (c.index != nullptr) req.set("copied_base_frame_index", c.index);
        EXPECT_EQ(trb::getMasterBaseFrame(req.get()), c.base);
    }
    // Created after the part above so that only the lines of the three conversions are collected.
    // The log has to be taken once into a list, because all three counts below look at the same
    // lines.
    LogMasksOn masks;
    LogCapture log;
    EXPECT_EQ(trb::formatConvert(35), 2049u);
    EXPECT_EQ(trb::formatConvert(17), 2050u);
    EXPECT_EQ(trb::formatConvert(1), 2050u);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "WARN", "unknown format:1"), 1u);
    EXPECT_EQ(linesAt(lines, "WARN", "unknown format:35"), 0u);
    EXPECT_EQ(linesAt(lines, "WARN", "unknown format:17"), 0u);
}

}  // namespace

namespace {

// The focus rectangle from an AF region of 400 x 200 at (100, 200) (ratios 1, shrink 2): halved
// about its centre without faces; with faces the face that decides it.
TEST(TRBokeh, FocusRectangleFromTheRegionAndTheFaces) {
    using Rect = std::array<int32_t, 4>;
    // The region is given as edges and the expected focus as left, top, width and height, like the
    // faces. The capture mode goes into the context, the touch value into the request's AF mode
    // tag.
    struct Case {
        const char* what;
        std::vector<Rect> faces;
        int touch;  // the AF mode tag's value, -1 for none
        DIZCapMode capMode;
        Rect region;  // xMin, yMin, xMax, yMax
        Rect focus;
        int valid;
    };
    // As a rectangle this is 400 x 200 with its centre at (300, 300), so halving gives 200 x 100
    // from (200, 250). Squaring for the touch case keeps the left and top edge and cuts the width
    // to the height, 200 x 200 from (100, 200).
    const Rect af = {100, 200, 500, 400};
    const Rect small = {150, 220, 60, 80}, far = {1000, 1000, 50, 50};
    // The valid flag is 1 only when the region itself, halved, is the focus; any case decided by a
    // face, and the empty region, gives 0. Of two faces the second wins only if both its sides are
    // larger: 100 x 70 does not beat 60 x 80. Front bokeh takes even a face at (2000, 2000), far
    // outside the region.
    const std::vector<Case> cases = {
        {"no face: the region halved about its centre", {}, -1, DIZ_CAPMODE_REAR_BOKEH, af, {200, 250, 200, 100}, 1},
        {"one face, no touch: the face", {small}, -1, DIZ_CAPMODE_REAR_BOKEH, af, {150, 220, 60, 80}, 0},
        {"one face of zeros: the whole region", {{0, 0, 0, 0}}, -1, DIZ_CAPMODE_REAR_BOKEH, af, {100, 200, 400, 200}, 0},
        {"one face away from a touch: the region squared", {far}, 1, DIZ_CAPMODE_REAR_BOKEH, af, {100, 200, 200, 200}, 0},
        {"two faces, the second larger in both sides", {small, {120, 210, 100, 120}}, -1, DIZ_CAPMODE_REAR_BOKEH, af,
         {120, 210, 100, 120}, 0},
        {"two faces, the second wider only: the first", {small, {120, 210, 100, 70}}, -1, DIZ_CAPMODE_REAR_BOKEH, af,
         {150, 220, 60, 80}, 0},
        {"front bokeh: every face counts", {far, {2000, 2000, 60, 60}}, -1, DIZ_CAPMODE_FRONT_BOKEH, af,
         {2000, 2000, 60, 60}, 0},
        {"an empty region: not valid", {small}, -1, DIZ_CAPMODE_REAR_BOKEH, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bokehtest::Tag> tags;
        // The value -1 would turn into 255 here, but the tag is added only for values from 0 on,
        // so it never reaches the request.
        const uint8_t touch = static_cast<uint8_t>(c.touch);
        if (c.touch >= 0) tags.push_back(bokehtest::Tag{"", ANDROID_CONTROL_AF_MODE, TYPE_BYTE, std::string(1, char(touch))});
        bokehtest::MetaRequest req(tags);
        auto ctx = std::make_unique<trb::TRBokeh>();
        ctx->param.capMode = c.capMode;
        auto meta = std::make_unique<paral::BokehMetaData>();
        meta->inputMetadata = bokehtest::inputMeta();
        meta->focusRoi.region = {c.region[0], c.region[1], c.region[2], c.region[3], 1};
        image_metadata_t master{};
        master.face_num = static_cast<int32_t>(c.faces.size());
        // Copies 16 bytes, the four integers of one rectangle, into the face's slot. The master
        // record was zeroed before, so angles and unused slots are 0.
        for (size_t i = 0; i < c.faces.size(); ++i) std::memcpy(master.faces[i], c.faces[i].data(), 16);
        req.set("copied_base_frame_index", "0");
        // The function is called directly, with the metadata and the master record prepared by
        // hand and nothing registered. The base frame is named in the request first, since without
        // it the index would be the frame count and not frame 0.
        trb::initTRBokehFocusParams(req.get(), ctx.get(), meta.get(), &master);
        const int32_t* f = ctx->param.focus_rect;
        EXPECT_EQ((Rect{f[0], f[1], f[2], f[3]}), c.focus);
        EXPECT_EQ(ctx->param.focus_rect_valid, c.valid);
    }
}

}  // namespace
