// The parallel bokeh on the stand-in library: the capture road (register, units 4, 3, 10, 5,
// uninit) with its pixels, depth hand-off, call order and memory; re-registration by mode; the
// library variants; the tables (row choice, calibration headers, get-info); the mended faults.
// Each row runs in a child process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "BokehParalFixture.h"
#include "DirFiles.h"
#include "ImageRecordCheck.h"
#include "PointerText.h"
#include "DIZErrorCode.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"
#include "turbohdr/TurboHdrShared.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;
using paraltest::Capture;
using paraltest::calls;

namespace {

using namespace android;

// The stand-in's map for the fixture: 0 inside the ellipse of the focus rectangle, 255 outside, at
// 900 x 1200. The AF region (48, 36)-(80, 60) of the 128 x 96 master, without faces, is halved
// about its centre: (56, 42, 16 x 12).
std::string expectedDepth() {
    // One byte per pixel, row after row without padding, 1080000 bytes in all. That is the layout
    // of the hand-off record's depth buffer, so the tests can compare the two as whole strings.
    std::string m(900 * 1200, '\0');
    for (int y = 0; y < 1200; ++y) {
        for (int x = 0; x < 900; ++x) {
            // The centre of each map pixel is carried into the coordinates of the 128 x 96 frame.
            // For x = 449 that is 449.5 x 128 / 900 = 63.93, just left of the rectangle's centre
            // at 64.
            const double ix = (x + 0.5) * 128 / 900, iy = (y + 0.5) * 96 / 1200;
            // The centre is (56 + 8, 42 + 6) and the half axes are 8 and 6, half the size of the
            // focus rectangle. A change of the region, of its halving or of the frame size has to
            // be followed here.
            const double dx = (ix - 64) / 8, dy = (iy - 48) / 6;
            m[static_cast<size_t>(y) * 900 + x] = static_cast<char>(dx * dx + dy * dy <= 1.0 ? 0 : 255);
        }
    }
    return m;
}

// Luma pixels well inside the ellipse that differ from the original frame.
int subjectChanged(Capture& cap, const std::string& original) {
    // The loops cover exactly the focus rectangle, 56 to 71 by 42 to 53. The count must be 0 after
    // an effect that keeps the subject sharp.
    int changed = 0;
    for (int y = 42; y < 54; ++y) {
        for (int x = 56; x < 72; ++x) {
            const double dx = (x + 0.5 - 64) / 8, dy = (y + 0.5 - 48) / 6;
            // Stopping at 0.6 of the ellipse instead of 1.0 leaves a margin, because pixels close
            // to the edge may take part in the transition to the blurred background.
            if (dx * dx + dy * dy > 0.6) continue;
            // The original is a copy with rows of 128 bytes and no padding, hence the factor 128.
            // The live buffer has rows of 144 bytes and is therefore read through the capture's
            // own accessor.
            changed += cap.c.luma(0, x, y) != static_cast<uint8_t>(original[static_cast<size_t>(y) * 128 + x]);
        }
    }
    return changed;
}

// The whole list is compared with the result of calls(), which joins the names with single spaces,
// so every literal but the last ends in one. An added, dropped or reordered library call fails the
// row. The last name comes from uninit, so the list has to be read after it.
const char* kRoad =
    "bokehInitializeEx bokehGetVersion bokehSetLogLevel bokehSetCalibDataType bokehSetCalibData "
    "bokehSetCameraImageInfo bokehSetInputRotation bokehSetAIColorLUPTable bokehSetExtraEffects bokehSetExtraEffects "
    "bokehSetExtraEffects bokehSetExtraEffects bokehSetExtraEffects bokehSetExtraEffects bokehSetMultiOISValue "
    "bokehSetAbortCallback "
    "bokehSetCameraImageInfo bokehSetDepthMapSize bokehSetGSensorInfo bokehSetCameraExtension bokehSetAIColorEffect "
    "bokehSetExtraEffects "
    "bokehCalcDepthMap bokehGetDepthMapBufLen bokehGetDepthData bokehsetBackGroundBright bokehdoblurBesidesFace "
    "bokehSetBackgroundSaturation bokehdvAridoEffect bokehdeInitialize";

// The effect works in place on the master frame, so every comparison with the original needs a
// copy taken before the units run. The rows then look at pixels, hand-off records, journal and
// allocation counts of the same run.
TEST(BokehParal, CaptureRoadKeepsTheSubjectBlursTheBackgroundAndHandsTheDepthOver) {
    // The blur-edit copy of an NV21 or an NV12 master: always NV21, its chroma from the master's V or U.
    auto blurEditRow = [](const char* what, uint32_t format) {
        // Both master formats share one body and one list of expected notes. The copy has to
        // report format 17 in either case, so for a master of format 35 the notes also prove the
        // conversion.
        return Row{what, paraltest::fixture(),
             [format](Session& s) {
                 // There are two baselines. This one, taken before the capture exists, must be
                 // reached again when the capture is gone; the later one, taken with the capture's
                 // own buffers in place, shows the extra copy as exactly 1.
                 const size_t hw0 = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
                 {
                     bokehtest::StereoScene scene;
                     scene.format = format;
                     Capture cap(4, {paraltest::calibTag()}, scene);
                     const size_t hw = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
                     cap.set("blur_edit_enable", "true");
                     // Chroma rows of their own, so that a copy from the wrong plane shows.
                     void* master = cap.get()->dizInputBuff[0].imageBuffer;
                     // Half the luma height gives 48 interleaved chroma rows of 128 bytes.
                     // Neighbouring bytes differ by 7, so an exchange of U and V shows up as well
                     // as a shifted row.
                     for (uint32_t y = 0; y < 48; ++y) {
                         uint8_t* row = DizHostBuffers::planeRow(master, 1, y);
                         for (int x = 0; x < 128; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3);
                     }
                     // Taken after the chroma pattern is in and before the units run. Earlier it
                     // would miss the pattern, and later it would hold the blurred frame.
                     const std::string original = cap.c.frameBytes();
                     dvAridoRegisterparal(cap.get());
                     s.note(paraltest::runUnits(cap.get()));
                     void* edit = cap.get()->blurEditBuffer;
                     s.note(std::string("blur edit buffer ") + (edit != nullptr ? "set" : "none"));
                     DizHostBufferLayout copy;
                     // Without a layout the notes on format and pixels are left out, and the row
                     // fails on the missing lines instead of reading through a bad pointer.
                     if (DizHostBuffers::layout(edit, &copy)) {
                         char line[96];
                         std::snprintf(line, sizeof(line), "blur edit format %u usage 0x%llx %ux%u", copy.format,
                                       static_cast<unsigned long long>(copy.usage), copy.width, copy.height);
                         s.note(line);
                         // The master's luma rows, then its chroma rows, width bytes each; unlocked.
                         std::string bytes;
                         // Just the 128 visible bytes of each row are collected, so that padding
                         // in either buffer cannot disturb the comparison with the padding-free
                         // original.
                         for (uint32_t y = 0; y < 96; ++y)
                             bytes.append(reinterpret_cast<const char*>(DizHostBuffers::planeRow(edit, 0, y)), 128);
                         for (uint32_t y = 0; y < 48; ++y)
                             bytes.append(reinterpret_cast<const char*>(DizHostBuffers::planeRow(edit, 1, y)), 128);
                         s.note(std::string("blur edit pixels ") + (bytes == original ? "the master's" : "differ") + ", locks " +
                                std::to_string(DizHostBuffers::lockCount(edit)));
                     }
                     // The spotlight has the size of the master's luma plane, 128 x 96 = 12288
                     // bytes. The same number appears as the size in the log line counted next.
                     s.note("spotlight " + std::to_string(cap.rear.rearSpotlight.size) + " " +
                            std::to_string(cap.rear.spotlightWidth) + "x" + std::to_string(cap.rear.spotlightHeight));
                     s.note("spotlight line " + std::to_string(s.loggedMatching("spotlightImage: 0x[0-9a-f]+, size: 12288")));
                     s.note("default aperture " + std::to_string(cap.rear.defaultAperture));
                     // The refocus block's focus rectangle, all four values, goes with the copy.
                     const int32_t* focus = paral::g_pBokeh->bokehParam.refocusParam.focus.focus_rect;
                     // Two rectangles full of zeros would also be equal, so the height must be
                     // non-zero as well before the note says "copied".
                     s.note(std::string("focus rect ") +
                            (std::equal(focus, focus + 4, cap.rear.focusRect) && focus[3] != 0 ? "copied" : "differs"));
                     // A second effect releases the first copy before it makes another.
                     dvAridoDoeffect(cap.get());
                     // After two effects there is still just one buffer above the baseline. A copy
                     // that was not released before the second was made would give 2.
                     s.note("hardware " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - hw));
                     dvAridoUinit(nullptr);
                 }
                 s.note("hardware after " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - hw0));
             },
             {"units 0 0 0 0", "blur edit buffer set", "blur edit format 17 usage 0x20003 128x96",
              "blur edit pixels the master's, locks 0", "spotlight 12288 128x96", "spotlight line 1",
              "default aperture 2.600000", "focus rect copied", "hardware 1", "hardware after 0"}};
    };
    std::vector<Row> rows = {
        {"register, units 4 3 10 5, uninit",
         paraltest::fixture(),
         [](Session& s) {
             // Counted before the capture is built and compared after the inner block closes,
             // because the depth buffers handed to the capture are freed in its destructor and
             // would otherwise look like a leak.
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 Capture cap;
                 const std::string original = cap.c.frameBytes();
                 // A measure of detail in a part of the frame away from the subject. It is taken
                 // before the units because the blur overwrites the frame; afterwards it must have
                 // dropped to less than half.
                 const double before = cap.c.activity(2, 2, 30, 94);
                 s.note("register " + std::to_string(dvAridoRegisterparal(cap.get())));
                 s.note(paraltest::runUnits(cap.get()));
                 // The turbo status is -1 outside a turbo run: no wait.
                 for (const char* line : {"bokehCalcDepthmap enter", "no need multisegmask",
                                          "bokehSetExtraEffects, ARC_BOKEH_SWITCH_CALLBACK, gTurboHdrStatus: -1, val: 0, ret: 0"})
                     s.note(std::string(line) + ": " + std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
                 s.note("depth timer " + std::to_string(s.loggedMatching("time: bokehCalcDepthmap \\d+ ms \\(20, 0\\)")));
                 s.note("subject pixels changed " + std::to_string(subjectChanged(cap, original)));
                 s.note(std::string("background blurred ") + (cap.c.activity(2, 2, 30, 94) < before / 2 ? "yes" : "no"));
                 // The map is copied from the capture's own hand-off record and not from the
                 // context, so the check covers what a later stage of the request would receive.
                 const std::string depth(reinterpret_cast<const char*>(cap.rear.rearDepth.pData),
                                         static_cast<size_t>(cap.rear.rearDepth.size));
                 s.note("rear depth " + std::to_string(cap.rear.depthWidth) + "x" + std::to_string(cap.rear.depthHeight) +
                        (depth == expectedDepth() ? " equal" : " differs"));
                 // Uninit comes before the journal is read, since the expected road ends with the
                 // call that destroys the library instance.
                 dvAridoUinit(nullptr);
                 s.note(calls());
                 // Every lock the units took on the request's buffers must have been given back;
                 // the sum is read while the capture is still alive.
                 s.note("locks " + std::to_string(cap.c.locks()));
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"register 0", "units 0 0 0 0", "bokehCalcDepthmap enter: 1", "no need multisegmask: 1",
          "bokehSetExtraEffects, ARC_BOKEH_SWITCH_CALLBACK, gTurboHdrStatus: -1, val: 0, ret: 0: 1", "depth timer 1", "subject pixels changed 0", "background blurred yes", "rear depth 900x1200 equal",
          kRoad, "locks 0", "blocks left 0"}},
        blurEditRow("blur edit: the master copy in the request's slot, released by the request", 17),
        blurEditRow("blur edit of an NV12 master", 35),
        // Without memory for the master's in-place copy the effect fails; without memory for the
        // gallery's spotlight work buffer it records no spotlight.
        {"blur edit: the effect's allocations refused",
         paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             cap.set("blur_edit_enable", "true");
             dvAridoRegisterparal(cap.get());
             s.note(paraltest::runUnits(cap.get()));
             // The in-place copy is the effect's first tracked allocation, the work buffer its second.
             for (const auto& [n, what] : {std::pair<int, const char*>{1, "copy"}, {2, "work buffer"}}) {
                 // The log keeps growing over both refusals, so the number of each line before the
                 // call is subtracted afterwards. That way the second pass does not count the line
                 // of the first.
                 const size_t copy = s.loggedLine("pY is NULL !!", ANDROID_LOG_ERROR);
                 const size_t work = s.loggedLine("malloc failed, bufferSize: 12288", ANDROID_LOG_ERROR);
                 // The count starts with this call and covers native allocations. It has to be set
                 // directly before the effect, as an allocation made in between would use up the
                 // refusal and shift it to another buffer.
                 DIZMemTrace::failNthAllocation(n, DIZMemTrace::Kind::Native);
                 // The two buffers differ in weight. Without the in-place copy there is nothing to
                 // blur from and the result is -1; without the work buffer the spotlight is lost,
                 // but the effect still returns 0.
                 const int rc = dvAridoDoeffect(cap.get());
                 DIZMemTrace::clearFaults();
                 s.note(std::string(what) + " refused: rc " + std::to_string(rc) + ", lines " +
                        std::to_string(s.loggedLine("pY is NULL !!", ANDROID_LOG_ERROR) - copy) + " " +
                        std::to_string(s.loggedLine("malloc failed, bufferSize: 12288", ANDROID_LOG_ERROR) - work));
             }
             dvAridoUinit(nullptr);
         },
         {"units 0 0 0 0", "copy refused: rc -1, lines 1 0", "work buffer refused: rc 0, lines 0 1"}},
        // Width, height, row stride and scanline of each image record, each field on its own.
        {"the depth and effect records carry the frame's geometry",
         paraltest::fixture(R"({"parallel": 1, "journal_images": 2})"),
         [](Session& s) {
             Capture cap;
             // Different luma values are written into the master and the slave frames, so that the
             // journal shows by value which image went in as main and which as auxiliary.
             // Exchanged images would read "main 200 aux 10".
             paraltest::markViews(cap);
             dvAridoRegisterparal(cap.get());
             s.note(paraltest::runUnits(cap.get()));
             dvAridoUinit(nullptr);
             // The main image first, the auxiliary second.
             s.note(paraltest::depthInputs());
             const bokehtest::StereoScene& sc = cap.c.scene();
             // Width and stride differ (128 and 144), and so do height and scanline (96 and 104).
             // A record with two of the fields mixed up therefore cannot pass.
             const standintest::FrameGeometry frame{sc.width, sc.height, sc.stride(), sc.scanline()};
             s.note("depth: " + standintest::imageRecordCheck(paraltest::kLib, frame, "bokehCalcDepthMap"));
             s.note("effect: " + standintest::imageRecordCheck(paraltest::kLib, frame, "bokehdvAridoEffect"));
         },
         {"units 0 0 0 0", "bokehCalcDepthMap main 10 aux 200", "depth: 2 records as the frame",
          "effect: 2 records as the frame"}},
    };
    gluetest::runRows(rows);
}

// The record the library receives for the master frame's gyroscope and OIS packets.
TEST(BokehParal, OisValuesOfTheMasterFrame) {
    // Two gyroscope samples (start of frame 150) and three Hall samples; setup(cap) runs before
    // the register.
    // gyroCount: the packet's activeNum (the entry holds two samples whatever it says).
    auto row = [](std::function<void(Capture&)> setup, bool dump, int32_t gyroCount = 2, uint64_t sof = 150,
                  int32_t hallCount = 3) {
        // The arguments are captured by value, because the returned body runs later, out of
        // runRows, when the call that made it has long ended.
        return [setup, dump, gyroCount, sof, hallCount](Session& s) {
            // The packet is a 16-byte head followed by samples of 24 bytes. The count is at 0 and
            // the start of frame at 8; within a sample three floats come first and the time
            // follows 16 bytes in, so the two samples start at 16 and 40.
            std::string gyro(16 + 24 * 2, '\0');
            const int32_t two = gyroCount;
            // The default start of frame, 150, is equally far from 100 and 200. The rows expect
            // the rotation 4 5 6, so on a tie the later sample is taken.
            const uint64_t t0 = 100, t1 = 200;
            const float r0[3] = {1, 2, 3}, r1[3] = {4, 5, 6};
            std::memcpy(&gyro[0], &two, 4);
            std::memcpy(&gyro[8], &sof, 8);
            std::memcpy(&gyro[16], r0, 12);
            std::memcpy(&gyro[32], &t0, 8);
            std::memcpy(&gyro[40], r1, 12);
            std::memcpy(&gyro[56], &t1, 8);
            // 1608 is an 8-byte head plus 100 samples of 16 bytes. Three are filled, the rest stay
            // zero, and it is this fixed size that limits a larger activeNum.
            std::string ois(1608, '\0');
            const int32_t three = hallCount;
            // The middle sample, at 160, is nearest to the start of frame 150. Its words are read
            // as signed 16-bit numbers, so 0xFFFF becomes -1 and 0x8001 becomes -32767; small
            // positive words would not show the sign.
            const uint32_t words[3][2] = {{1, 2}, {0xFFFF, 0x8001}, {5, 6}};
            const uint64_t times[3] = {100, 160, 300};
            std::memcpy(&ois[0], &three, 4);
            for (int i = 0; i < 3; ++i) {
                std::memcpy(&ois[8 + 16 * i], words[i], 8);
                std::memcpy(&ois[16 + 16 * i], &times[i], 8);
            }
            Capture cap(4, {paraltest::calibTag(), bokehtest::bytesTag("com.tavro.camera.gyro.value.gyrotoeis", gyro.data(), gyro.size()),
                            bokehtest::bytesTag("com.tavro.camera.ois.value.oistoeis", ois.data(), ois.size())});
            // This has to come before the register and the set-up, since it changes the request's
            // parameters and hangs metadata on further slots.
            setup(cap);
            dvAridoRegisterparal(cap.get());
            // The register chooses the debug mode itself, so the mode is written after it. It has
            // to be there before the set-up, which is what writes the sample file.
            if (dump) paral::g_pBokeh->bokehParam.debugMode = 2;
            initBokehProcessParam(cap.get());
            char line[512];
            for (size_t i = 0; standin_journal_line(paraltest::kLib, i, line, sizeof(line)) >= 0; ++i) {
                const std::string l(line);
                if (l.rfind("record multi_ois 72 ", 0) != 0) continue;
                paral::BokehOISValue v{};
                // The prefix tested above is 20 characters long, and what follows is the record in
                // hexadecimal, two digits for each byte.
                const std::string hex = l.substr(20);
                // The loop stops at the end of the record or of the text, whichever comes first,
                // so a short journal line leaves the remaining fields at zero.
                for (size_t b = 0; b < sizeof(v) && 2 * b + 1 < hex.size(); ++b)
                    reinterpret_cast<uint8_t*>(&v)[b] = static_cast<uint8_t>(std::stoi(hex.substr(2 * b, 2), nullptr, 16));
                char text[256];
                // This note exists only when a multi-camera record reached the library. The rows
                // with a refused record or with the single entry therefore have no "valid" line in
                // their expected lists.
                std::snprintf(text, sizeof(text), "valid %d %d, hall %g %g, gyro %g %g %g, coeff %g %g %g %g",
                              v.masterOisValid, v.slaveOisValid, v.masterHall[0], v.masterHall[1], v.gyro[0], v.gyro[1],
                              v.gyro[2], v.masterCoeff.xcoeff, v.masterCoeff.zcoeff, v.slaveCoeff.xcoeff, v.slaveCoeff.zcoeff);
                s.note(text);
            }
            s.note("slave line " + std::to_string(s.logged("get OIS slave failed.")));
            // One such line is logged for each Hall sample read, so the number tells how far a
            // wrong activeNum was followed: 101 in the packet gives 100 lines.
            s.note("hall lines " + std::to_string(s.messagesMatching("master frameNumber: .*").size()));
            for (const std::string& m :
                 s.messagesMatching("bokehSet(Multi)?OISValue (success|failed, rc = .*)|pBokehGyroData->(gyro|ois)_data\\..*"))
                s.note(m);
            if (dump) {
                // The file name is taken from the context, so the file must be read before uninit
                // releases it.
                std::ifstream in(s.root() + "/data/vendor/camera_dump/bokehdump/" + paral::g_pBokeh->dumpFileName + "_gyro.txt",
                                 std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                // The whole text goes into a single note, line breaks included, while the expected
                // list holds it line by line; the empty strings there are the blank lines of the
                // file.
                s.note(text.str());
            }
            dvAridoUinit(nullptr);
        };
    };
    auto none = [](Capture&) {};
    auto singleOis = [](const char* control) {
        Fixture f = paraltest::fixture(control);
        // The variant replaces the library file by one that offers bokehSetOISValue but not the
        // multi-camera entry. The row then passes through the single entry with the same packets.
        f.variants.push_back({"bokeh-singleois", paraltest::kLibFile});
        return f;
    };
    // Frame 0's metadata (packets included) copied to the given slots, and request parameters.
    auto withMeta = [](std::vector<int> slots, std::vector<std::pair<std::string, std::string>> params = {}) {
        return [slots, params](Capture& cap) {
            // Slot 0 is the one that carries the packets, so a frame given a copy of its metadata
            // has valid samples. Whether the slave becomes valid tells which slot the set-up read
            // for it.
            for (int slot : slots) cap.get()->logicMeta[slot] = DIZMetadata::copyMetadata(cap.get()->logicMeta[0]);
            for (const auto& [k, v] : params) cap.set(k, v);
        };
    };
    // Both coefficient sets hold -0.0868961 and 1544 when the host gives nothing, even for an
    // invalid slave. The 2x row replaces the master's two values and leaves the slave's as they
    // were.
    std::vector<Row> rows = {
        {"nearest samples, no slave packet", paraltest::fixture(), row(none, false),
         {"valid 1 0, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3", "bokehSetMultiOISValue success"}},
        {"rear 2x with OIS: the host's master coefficients", paraltest::fixture(),
         row([](Capture& cap) {
             cap.set("rear_bokeh_2x_ois", "true");
             cap.set("rear_bokeh_2x_ois_zcoeff", "2000");
             cap.set("rear_bokeh_2x_ois_xcoeff", "-0.5");
         }, false),
         {"valid 1 0, hall -1 -32767, gyro 4 5 6, coeff -0.5 2000 -0.0868961 1544", "slave line 1", "hall lines 3", "bokehSetMultiOISValue success"}},
        // The frames read: the master at "ref_frame_index" (default the base frame 0), the slave at
        // "slave_base_index" (default the master's plus half the inputs); only the frames given
        // the metadata carry the packets.
        {"the slave frame of four: slot 2", paraltest::fixture(), row(withMeta({2}), false),
         {"valid 1 1, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 0", "hall lines 3", "bokehSetMultiOISValue success"}},
        {"slot 3 holds the packets but is not the slave", paraltest::fixture(), row(withMeta({3}), false),
         {"valid 1 0, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3", "bokehSetMultiOISValue success"}},
        {"reference frame 1: master slot 1, slave slot 3", paraltest::fixture(),
         row(withMeta({1, 3}, {{"ref_frame_index", "1"}}), false),
         {"valid 1 1, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 0", "hall lines 3", "bokehSetMultiOISValue success"}},
        // A reference index past the four inputs takes the last, slot 3; its slave, slot 5, has no packet.
        {"reference frame 9 of four: master slot 3", paraltest::fixture(),
         row(withMeta({3}, {{"ref_frame_index", "9"}}), false),
         {"valid 1 0, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3", "bokehSetMultiOISValue success"}},
        {"slave_base_index 3", paraltest::fixture(), row(withMeta({3}, {{"slave_base_index", "3"}}), false),
         {"valid 1 1, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 0", "hall lines 3", "bokehSetMultiOISValue success"}},
        // activeNum 3 in an entry of two: the third sample reads as zero (time 0), and a start of
        // frame past every time takes the last of the three.
        {"activeNum above the samples the entry holds", paraltest::fixture(), row(none, false, 3, 250),
         {"valid 1 0, hall 5 6, gyro 0 0 0, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3", "bokehSetMultiOISValue success"}},
        // No gyroscope sample: the record keeps a zero rotation; the OIS still meets the start of frame.
        {"gyroscope activeNum 0", paraltest::fixture(), row(none, false, 0),
         {"valid 1 0, hall -1 -32767, gyro 0 0 0, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3",
          "pBokehGyroData->gyro_data.activeNum is 0", "bokehSetMultiOISValue success"}},
        // No Hall sample: the master OIS stays invalid.
        {"Hall activeNum 0", paraltest::fixture(), row(none, false, 2, 150, 0),
         {"valid 0 0, hall 0 0, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 0",
          "pBokehGyroData->ois_data.activeNum is 0", "bokehSetMultiOISValue success"}},
        {"Hall activeNum 1: its one sample", paraltest::fixture(), row(none, false, 2, 150, 1),
         {"valid 1 0, hall 1 2, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 1",
          "bokehSetMultiOISValue success"}},
        // activeNum past the packet's 100 samples: the first 100 are read (the rest of the entry
        // is zero), and the start of frame still meets the second.
        {"Hall activeNum 101: 100 samples", paraltest::fixture(), row(none, false, 2, 150, 101),
         {"valid 1 0, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 100",
          "bokehSetMultiOISValue success"}},
        {"gyroscope activeNum 1: its one sample", paraltest::fixture(), row(none, false, 1),
         {"valid 1 0, hall -1 -32767, gyro 1 2 3, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3",
          "bokehSetMultiOISValue success"}},
        {"the library refuses the record", paraltest::fixture(R"({"parallel": 1, "status": {"bokehSetMultiOISValue": 4}})"),
         row(none, false), {"slave line 1", "hall lines 3", "bokehSetMultiOISValue failed, rc = 4"}},
        // A library without the multi-camera entry takes the master's Hall record alone.
        {"single OIS entry", singleOis(R"({"parallel": 1})"), row(none, false), {"slave line 1", "hall lines 3", "bokehSetOISValue success"}},
        {"single OIS entry refused", singleOis(R"({"parallel": 1, "status": {"bokehSetOISValue": 4}})"), row(none, false),
         {"slave line 1", "hall lines 3", "bokehSetOISValue failed, rc = 4"}},
        {"debug mode 2: the samples' dump", paraltest::fixture(), row(none, true),
         {"valid 1 0, hall -1 -32767, gyro 4 5 6, coeff -0.0868961 1544 -0.0868961 1544", "slave line 1", "hall lines 3", "bokehSetMultiOISValue success",
          // The dump file, one line per note.
          "frame timestamp: 0, frame_sof: 0.000150 ", "", "[ALL] TimeStamp , RotateX , RotateY , RotateZ ",
          "0.000100, 1.000000, 2.000000, 3.000000 ", "0.000200, 4.000000, 5.000000, 6.000000 ", "",
          "[USE] TimeStamp , RotateX , RotateY , RotateZ ", "0.000200, 4.000000, 5.000000, 6.000000 ", "",
          "[ALL MASTER FrameNum: 0] TimeStamp , Hall_x , Hall_y ", "0.000100, 1.000000, 2.000000 ",
          "0.000160, -1.000000, -32767.000000 ", "0.000300, 5.000000, 6.000000 ", "",
          "[USE MASTER] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff ",
          "0.000160, -1.000000, -32767.000000, -0.086896, 0.086896, 1544.000000 ", "",
          "mainAfDac , wideAfDac , teleAfDac ", "0, 0, 0 ", ""}},
    };
    gluetest::runRows(rows);
}

// The units' dumps by debug mode: the dump modes write the depth input, the depth map after the
// depth call, the image and depth before the effect, the library's status text and the output
// (and the OIS text); a depth-dump-only mode writes the depth map alone; mode 0 writes nothing.
TEST(BokehParal, DumpsOfTheUnitsByDebugMode) {
    // The second argument turns on the capture of calibration frames on top of the mode. In that
    // case the frames are looked for on the card and the dump folder is checked for the parameter
    // files alone.
    auto run = [](int mode, bool calibCapture = false) {
        return [mode, calibCapture](Session& s) {
            Capture cap;
            dvAridoRegisterparal(cap.get());
            // Both switches are written after the register, which fills them from the properties,
            // and before the units that read them.
            paral::g_pBokeh->bokehParam.debugMode = mode;
            paral::g_pBokeh->bokehParam.dump_calib_img = calibCapture ? 1 : 0;
            // Every dump file is closed again.
            const std::vector<std::string> openBefore = testutil::dirFiles("/proc/self/fd");
            const std::string units = paraltest::runUnits(cap.get());
            s.note(units + (testutil::dirFiles("/proc/self/fd") == openBefore ? "" : ", descriptors left open"));
            // Copied into a string of its own, because the next line releases the context that
            // holds the name.
            const std::string prefix = paral::g_pBokeh->dumpFileName;
            dvAridoUinit(nullptr);
            // The record's line first, then the text's: the folder's order is the file system's.
            std::vector<std::string> files, text, binText;
            const std::filesystem::path dir = s.root() + "/data/vendor/camera_dump/bokehdump";
            for (const auto& e : std::filesystem::directory_iterator(dir)) {
                std::string name = e.path().filename().string();
                // The prefix depends on the time of the run, and so does the number before
                // "_type_". Both are replaced by fixed letters so that the names can be compared
                // with constants.
                if (name.rfind(prefix, 0) == 0) name = "P" + name.substr(prefix.size());
                name = std::regex_replace(name, std::regex("_[0-9]+_type_"), "_T_type_");
                files.push_back(name + " " + std::to_string(std::filesystem::file_size(e.path())));
                // The text is long and mostly numbers, so just its frame lines, the calibration
                // head and the status lines are kept. They appear in the expected list in the
                // order of the file.
                if (name == "P_idx_w0_t0_params.txt") {
                    std::ifstream in(e.path());
                    // The text's frame of lines, the calibration block's first line and the status.
                    std::string all;
                    for (std::string line; std::getline(in, line);) {
                        all += line + "\n";
                        if (std::regex_search(line, std::regex("^(PARAMS|--calibDataSize|CalibrationData|  +--version|"
                                                               "--Gsensor|--bokeh algo|    matting)")))
                            text.push_back("  " + line);
                    }
                    // The text's own line gives its characters, those before the appended status.
                    const size_t own = std::min(all.find("--bokeh algo status"), all.size());
                    text.push_back("  text size logged " +
                                   std::to_string(s.loggedLine("dumped file: /data/vendor/camera_dump/bokehdump/" +
                                                                   e.path().filename().string() +
                                                                   " size:" + std::to_string(own),
                                                               ANDROID_LOG_INFO)));
                }
                if (name == "P_idx_w0_t0_params.bin") {
                    // The record's refocus block and ISO as the file holds them.
                    std::ifstream in(e.path(), std::ios::binary);
                    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                    int32_t rect[4], iso;
                    // The file is the record followed by the 3946-byte calibration block. With
                    // 265090 bytes in total the record takes the first 261144, so both offsets
                    // read here lie inside it. A change of the record's layout moves them.
                    std::memcpy(rect, bytes.data() + 792, sizeof(rect));
                    std::memcpy(&iso, bytes.data() + 261004, sizeof(iso));
                    binText.push_back("  bin focus " + std::to_string(rect[0]) + "," + std::to_string(rect[1]) + " " +
                                      std::to_string(rect[2]) + "x" + std::to_string(rect[3]) + " iso " +
                                      std::to_string(iso));
                }
            }
            // The lines of the binary file go in front, so that the order of the notes is the same
            // whichever of the two files the directory lists first.
            text.insert(text.begin(), binText.begin(), binText.end());
            std::sort(files.begin(), files.end());
            if (calibCapture) {
                for (const char* frame : {"/sdcard/Wide.yuv", "/sdcard/Tele.yuv"})
                    s.note(std::string(frame) + " " + std::to_string(std::filesystem::file_size(s.root() + frame)));
                // The depth maps and images written to the folder are covered by the rows before.
                // Here the list is cut down to the two parameter files, and the text lines are
                // dropped as well.
                files.erase(std::remove_if(files.begin(), files.end(),
                                           [](const std::string& f) { return f.find("params") == std::string::npos; }),
                            files.end());
                text.clear();
            }
            for (const std::string& f : files) s.note(f);
            for (const std::string& line : text) s.note(line);
        };
    };
    // The units' dumps of a capture without HDR: modes 1 and 8 (all dumps) alike.
    const std::vector<std::string> allDumps = {
        "units 0 0 0 0", "P_144x104_idx0_after_dvAridoEffect.yuv 22464", "P_144x104_idx0_before_dvAridoEffect.yuv 22464",
        "P_144x104_idx0_master.yuv 22464", "P_144x104_idx0_master_depth_input.yuv 22464", "P_144x104_idx0_slave.yuv 22464",
        "P_gyro.txt 45", "P_id_size_900x1200header0stride900_T_type_depthmap_after_calcDepthMap.gray 1080000",
        "P_id_size_900x1200header0stride900_T_type_depthmap_before_dvAridoEffect.gray 1080000",
        // The record and a 3946-byte calibration block; the text, then the status appended.
        "P_idx_w0_t0_params.bin 265090", "P_idx_w0_t0_params.txt 2212", "  bin focus 56,42 16x12 iso 100",
        "  PARAMS: start", "  --calibDataSize: 3946", "  CalibrationData==>",
        "                      --version = 0.000000 ",
        "  --GsensorParams:  GsensorX=0.000000, GsensorY=0.000000, GsensorZ=0.000000",
        "  --bokeh algo status: ", "      matting: 0, BigFace: -1, Pethair: -1", "  PARAMS: end",
        "  text size logged 1"};
    // An image file is stride x scanline in 4:2:0, so 144 x 104 x 3 / 2 = 22464 bytes. A depth map
    // is 900 x 1200 = 1080000 bytes, one for each pixel.
    std::vector<Row> rows = {
        {"mode 1", paraltest::fixture(), run(1), allDumps},
        {"mode 8", paraltest::fixture(), run(8), allDumps},
        {"calibration capture: the frames on the card, the parameters in the folder",
         [] {
             Fixture f = paraltest::fixture();
             // The placeholder file makes the card's folder exist under the test root, so that the
             // two frame files have a place to go.
             f.files.push_back({"/sdcard/.keep", ""});
             return f;
         }(),
         run(1, true),
         {"units 0 0 0 0", "/sdcard/Wide.yuv 22464", "/sdcard/Tele.yuv 22464", "P_idx_w0_t0_params.bin 265090",
          "P_idx_w0_t0_params.txt 2212"}},
        {"mode 4: the depth map alone", paraltest::fixture(), run(4),
         {"units 0 0 0 0", "P_id_size_900x1200header0stride900_T_type_depthmap_after_calcDepthMap.gray 1080000"}},
        {"mode 0: nothing", paraltest::fixture(), run(0), {"units 0 0 0 0"}},
    };
    gluetest::runRows(rows);
}

// The HDR output's name by the selection property and the debug mode.
TEST(BokehParal, HdrOutputDumpName) {
    auto row = [](const char* what, const char* select, int mode, const char* expected) {
        Fixture f = paraltest::fixture();
        // The placeholder creates the dump folder. It is skipped again when the folder is listed,
        // otherwise it would count as output.
        f.files.push_back({"/data/vendor/camera_dump/bokehdump/.keep", ""});
        f.propEnable = true;
        // A null selection leaves the property unset, which is a different case from the value 0.
        if (select != nullptr) f.properties.push_back({"persist.camera.bokeh.hdr_select", select});
        return Row{what, f,
                   [mode](Session& s) {
                       // The first argument becomes the number in the file name and the 4 bytes
                       // become the size of the file, so both can be read from one note.
                       dumpHdrOutputToFileParal(7, "abcd", 4, mode);
                       std::string files;
                       const std::filesystem::path dir = s.root() + "/data/vendor/camera_dump/bokehdump";
                       for (const auto& e : std::filesystem::directory_iterator(dir)) {
                           if (e.path().filename() == ".keep") continue;
                           files += e.path().filename().string() + " " + std::to_string(std::filesystem::file_size(e));
                       }
                       // An empty folder is written out as "none", so that the row without a file
                       // has something definite to compare.
                       s.note(files.empty() ? "none" : files);
                   },
                   {expected}};
    };
    // An unset selection in mode 9 gives the simulated name, 0 in mode 2 the normal one and 1 the
    // third name even in mode 9. A selection of 2 writes nothing.
    gluetest::runRows({row("unset, mode 9", nullptr, 9, "IMG7_SimulateArcHdrOutput.yuv 4"),
                       row("0, mode 2", "0", 2, "IMG7_NormalArcHdrOutput.yuv 4"),
                       row("1 in mode 9 too", "1", 9, "IMG7_VDHdrOutput.yuv 4"), row("2: no file", "2", 2, "none")});
}

// The debug properties of the per-request parameters, read while the host allows them.
TEST(BokehParal, DebugPropertiesOfTheRequestParameters) {
    auto row = [](const char* what, bool allowed, const char* expected) {
        Fixture f = paraltest::fixture();
        f.propEnable = allowed;
        // Both properties are present in both rows. The difference lies in propEnable alone, so
        // the zeros of the second row mean that the values were not read, not that they were
        // missing.
        f.properties = {{"persist.camera.bokeh.Bbright", "3"}, {"persist.camera.bokeh.UnfaceBlur", "4"}};
        return Row{what, f,
                   [](Session& s) {
                       auto ctx = std::make_unique<paral::Vbokeh>();
                       auto meta = std::make_unique<paral::BokehMetaData>();
                       // The function is called on a fresh context without a registration, so
                       // nothing but the properties and the request can have filled the two
                       // fields.
                       paral::bokehSetupParametersParal(ctx.get(), &s.request(), meta.get());
                       s.note("bright " + std::to_string(ctx->bokehParam.Bbright) + " unfaced blur " +
                              std::to_string(ctx->bokehParam.unfaceBlur));
                   },
                   {expected}};
    };
    gluetest::runRows({row("allowed", true, "bright 3 unfaced blur 4"), row("not allowed", false, "bright 0 unfaced blur 0")});
}

// The relight input of a context: the output image, its 320-byte record (image bytes, depth
// map, type, header length, fourth size, time stamp) and the record's text.
TEST(BokehParal, RelightInputDump) {
    Fixture f = paraltest::fixture();
    f.files.push_back({"/data/vendor/camera_dump/bokehdump/.keep", ""});
    gluetest::runRows({{"context with an output image", f,
                        [](Session& s) {
                            auto ctx = std::make_unique<paral::Vbokeh>();
                            // 48 bytes are an 8 x 4 image in 4:2:0: 32 for luma and 16 for chroma.
                            // The image file in the expected list has the same size.
                            std::vector<uint8_t> pixels(48, 7);
                            image_data_t& o = ctx->outputImage;
                            o.width = o.stride = 8;
                            o.height = o.scanline = 4;
                            o.Y = pixels.data();
                            o.meta.face_num = 1;
                            std::memcpy(o.meta.faces[0], std::array<int32_t, 4>{1, 2, 3, 4}.data(), 16);
                            o.meta.faceAngles[0] = 90;
                            uint8_t depth[8] = {};
                            // A map of 4 x 2 with a length of 8. The three values appear again in
                            // the binary record and in the text, which is why they all differ.
                            ctx->depthMap = {4, 2, 8, 0, depth};
                            ctx->bokehParam.relightType = 2;
                            // This number becomes part of the file names, so the files can be
                            // opened by a fixed name further down.
                            ctx->dumpTimeStamp = 9;
                            dumpRelightInputToFileParal(ctx.get(), 12, 1);
                            // A missing context must be refused with one "invalid argument" line
                            // and must write no files; the list of files below therefore still
                            // shows just those of the first call.
                            dumpRelightInputToFileParal(nullptr, 0, 0);
                            for (const std::string& n : paraltest::dumpedFiles(s.root(), {"relight"})) s.note(n);
                            const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
                            std::ifstream bin(dir + "IMG9_relight_param.bin", std::ios::binary);
                            const std::string b((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
                            // A record that is too short, or a file that is not there, reads as 0
                            // instead of running past the end, and the note then differs from the
                            // expected numbers.
                            auto word = [&b](size_t at) {
                                int32_t v = 0;
                                if (b.size() >= at + 4) std::memcpy(&v, b.data() + at, 4);
                                return std::to_string(v);
                            };
                            // The offsets belong to the 320-byte record. The header length 12 and
                            // the fourth size 1 are the two arguments of the dump call, found at
                            // 292 and 296, and the time stamp of the context is at 304.
                            s.note("stride " + word(228) + ", depth " + word(264) + "x" + word(268) + " " + word(272) +
                                   ", type " + word(288) + ", header " + word(292) + ", fourth " + word(296) + ", ts " +
                                   word(304));
                            std::ifstream text(dir + "IMG9_relightparams.txt");
                            for (std::string line; std::getline(text, line);) s.note(line);
                            s.note("invalid argument " + std::to_string(s.logged("invalid argument")));
                            s.note("text line " + std::to_string(s.logged("dumped file: /data/vendor/camera_dump/bokehdump/"
                                                                          "IMG9_relightparams.txt size:316",
                                                                          ANDROID_LOG_INFO)));
                        },
                        {"IMG_id_8x4_ts_type_2__relightin.yuv 48", "IMG_relight_param.bin 320", "IMG_relightparams.txt 316",
                         "stride 8, depth 4x2 8, type 2, header 12, fourth 1, ts 9", "PARAMS: start", "--out:",
                         "    image_metadata_t: size(8x4), padding(8x4), imageFormat = 0",
                         "                face: face_num = 1 ",
                         "                face[0]  coordinate(1,2,3,4),angles(90)",
                         "    portraitLight_param:type_2_red_blue(0_0)", "--depthmap_param:",
                         "                  depthmapsize:(8x4x2x1),depthmap_header_len(12)", "PARAMS: end",
                         "invalid argument 1", "text line 1"}},
                       // Without the dump folder both record files fail to open, each logged; a
                       // missing path or record writes and logs nothing.
                       {"no dump folder", paraltest::fixture(),
                        [](Session& s) {
                            auto ctx = std::make_unique<paral::Vbokeh>();
                            ctx->dumpTimeStamp = 9;
                            // The output image is left empty in this row, so the two record files
                            // are what is tried, and both must fail on the missing folder.
                            dumpRelightInputToFileParal(ctx.get(), 12, 1);
                            const std::string dir = "/data/vendor/camera_dump/bokehdump/";
                            for (const char* name : {"IMG9_relight_param.bin", "IMG9_relightparams.txt"})
                                s.note(std::string(name) + " " +
                                       std::to_string(s.loggedLine("file:" + dir + name + " open failed!", ANDROID_LOG_ERROR)));
                            PortraitInputParams params{};
                            const std::string path = s.root() + dir + "x.bin";
                            // Each function gets a null path and then a null record. All four
                            // calls have to return without opening anything, so the count of
                            // failed opens below stays at the 2 from the dump call.
                            dumpRelightParamBinParal(nullptr, &params);
                            dumpRelightParamTxtParal(nullptr, &params);
                            dumpRelightParamBinParal(path.c_str(), nullptr);
                            dumpRelightParamTxtParal(path.c_str(), nullptr);
                            s.note("open lines " + std::to_string(s.logged("open failed!")) + ", dumped lines " +
                                   std::to_string(s.logged("dumped file:")));
                        },
                        {"IMG9_relight_param.bin 1", "IMG9_relightparams.txt 1", "open lines 2, dumped lines 0"}}});
}

// An image dump: "<prefix>_<stride>x<scanline>_idx0_<tag>.yuv" with the 4:2:0 bytes; a name past
// 255 characters is cut there; an image without pixels writes nothing.
TEST(BokehParal, ImageDumpNamesAndSizes) {
    Fixture f = paraltest::fixture();
    f.files.push_back({"/data/vendor/camera_dump/bokehdump/.keep", ""});
    gluetest::runRows({{"names and sizes", f,
                        [](Session& s) {
                            // 108 bytes are 12 x 6 x 3 / 2, from stride and scanline. The image
                            // itself is 10 x 4, so a dump sized by width and height would come out
                            // smaller and carry another name.
                            std::vector<uint8_t> pixels(12 * 6 * 3 / 2, 5);
                            image_data_t image{};
                            image.width = 10;
                            image.height = 4;
                            image.stride = 12;
                            image.scanline = 6;
                            image.Y = pixels.data();
                            char prefix[] = "IMG3";
                            char tag[] = "in";
                            dumpImageDataToFileParal(prefix, &image, tag);
                            const std::string dir = "/data/vendor/camera_dump/bokehdump/";
                            // 35 + 230 + 17 characters, cut to 255: 220 of the prefix.
                            const std::string longPrefix(230, 'p');
                            // The suffix is lost completely by the cut, so the file on disk is
                            // named by 220 letters alone, without tag or extension. Its contents
                            // are still the full 108 bytes.
                            dumpImageDataToFileParal(longPrefix.c_str(), &image, tag);
                            image_data_t empty = image;
                            empty.Y = nullptr;
                            dumpImageDataToFileParal("IMG4", &empty, tag);
                            // Two different ways of having no pixels are tried: first no luma
                            // pointer, then a stride of 0 with the pointer in place.
                            empty = image;
                            empty.stride = 0;
                            dumpImageDataToFileParal("IMG5", &empty, tag);
                            for (const std::string& name : {std::string("IMG3_12x6_idx0_in.yuv"), std::string(220, 'p')}) {
                                // Opening at the end makes the read position the size of the file.
                                // A file that was not written shows as "none".
                                std::ifstream in(s.root() + dir + name, std::ios::binary | std::ios::ate);
                                s.note(name.substr(0, 24) + " " + (in ? std::to_string(in.tellg()) : std::string("none")));
                            }
                            // The input dump's frames follow the same rule.
                            auto param = std::make_unique<paral::BokehParam>();
                            char inputPrefix[] = "IMG6";
                            // The master has pixels and the slave has none, so the input dump must
                            // write the master file and leave the slave file out without giving
                            // up.
                            paral::dumpInputToFileParal(inputPrefix, &image, 0, &empty, 1, &image, param.get());
                            s.note(std::to_string(paraltest::dumpedFiles(s.root(), {"IMG4"}).size() +
                                                  paraltest::dumpedFiles(s.root(), {"IMG5"}).size()) +
                                   " files without pixels");
                            for (const std::string& n : paraltest::dumpedFiles(s.root(), {"master", "slave"})) s.note(n);
                        },
                        {"IMG3_12x6_idx0_in.yuv 108", std::string(24, 'p') + " 108", "0 files without pixels",
                         "IMG_12x6_idx0_master.yuv 108"}}});
}

// The record logs: the valid input-metadata entries (a record without any logs nothing), the focus
// region and an image with its label.
TEST(BokehParal, RecordLogs) {
    std::vector<Row> rows = {
        {"records", paraltest::fixture(),
         [](Session& s) {
             auto m = std::make_unique<InputMetadataBokehDIZ>(bokehtest::inputMeta());
             // The four values are placed in the second entry, so that finding them in the log
             // proves that the dump goes beyond the first camera.
             m->cameraMetadata[1].fovRectIFE = {1, 2, 3, 4};
             bokehDumpQInputMetadataParal(m.get());
             s.note("valid entries " + std::to_string(s.logged("isValid            :1")) + ", fov line " +
                    std::to_string(s.logged("fovRectIFE         :[1, 2, 3, 4]")));
             // With everything at zero no entry is valid. The log is not emptied in between, so a
             // count that is still 2 means that neither this call nor the null call added a line.
             std::memset(static_cast<void*>(m.get()), 0, sizeof(*m));
             bokehDumpQInputMetadataParal(m.get());
             bokehDumpQInputMetadataParal(nullptr);
             s.note("valid entries " + std::to_string(s.logged("isValid            :")));
             QFocusRoiInfo roi{1, {10, 20, 30, 40, 5}};
             bokehDumpQFocusRoiInfoParal(&roi);
             s.note("roi " + std::to_string(s.logged("weightedRegion     :[10, 20, 30, 40], weight=5")));
             image_data_t image{};
             image.width = 64;
             image.height = 48;
             // The label must be logged together with the size, since it is what tells several
             // image dumps apart in one log.
             dumpImageDataParal(&image, "label-x");
             s.note("image " + std::to_string(s.logged("label-x")) + " " + std::to_string(s.logged("width x height:[64, 48]")));
         },
         {"valid entries 2, fov line 1", "valid entries 2", "roi 1", "image 1 1"}},
    };
    gluetest::runRows(rows);
}

// The request record's log: its header, each input buffer, the first buffer again as the output,
// then each frame's metadata, the nested records one tab further in.
TEST(BokehParal, RequestRecordLog) {
    auto body = [](Session& s) {
        // Two frames and no tags keep the expected log short: two input buffers, one output and
        // two metadata records.
        Capture cap(2, {});
        AlgoProcessData* r = cap.get();
        r->frameIndex = 1;
        // The value does not fit in 32 bits, so a log statement that shortens it would print
        // another number.
        r->identity = 9000000000123LL;
        r->dizInputBuff[0].role = 3;
        r->dizInputBuff[1].role = 5;
        // The log already holds lines from building the capture. Remembering its length here lets
        // the loop start with the first line of the dump.
        const size_t from = s.messagesMatching(".*").size();
        bokehDumpAlgoProcessDataParal(r, "> ");
        const std::vector<std::string> lines = s.messagesMatching(".*");
        // Pointer values at the end of a line differ in every run, and both the hexadecimal form
        // and "(nil)" are replaced by the letter P.
        for (size_t i = from; i < lines.size(); ++i)
            s.note(std::regex_replace(lines[i], std::regex("(0x[0-9a-f]+|\\(nil\\))$"), "P"));
    };
    // The caller's prefix stays in front and one tab is added for the nested record. The stride
    // 144 and the size 22464 are those of the capture's padded buffers.
    auto buffer = [](int role) {
        return std::vector<std::string>{"> \tbokehDumpDIZBufferInfoParal dump: P", "> \t----------------------------------",
                                        "> \tformat          :17", "> \trole            :" + std::to_string(role),
                                        "> \twidth           :128", "> \theight          :96",
                                        "> \tstride          :144", "> \tinputBuffSize   :22464"};
    };
    std::vector<std::string> expected = {"> AlgoProcessData dump: P", "> ----------------------------------",
                                         "> capMode        :" + std::to_string(static_cast<int>(DIZ_CAPMODE_REAR_BOKEH)),
                                         "> frameIndex     :1", "> frameNum       :2", "> identity       :9000000000123"};
    // The -1 stands for the output buffer. It gets a heading of its own and then repeats the first
    // input buffer, so its role is 3 again.
    for (int role : {3, 5, -1}) {
        if (role < 0) expected.push_back("> apsOutputBuff");
        for (const std::string& l : buffer(role < 0 ? 3 : role)) expected.push_back(l);
    }
    expected.push_back("> apsMetaInfo");
    for (int i = 0; i < 2; ++i) {
        expected.push_back("> \tbokehDumpDIZMetaInfoParal dump: P");
        expected.push_back("> \t----------------------------------");
    }
    gluetest::runRows({{"two frames", paraltest::fixture(), body, expected}});
}

// Multi-class segmentation on: the 640 x 480 mask reaches the depth call; a failing SDK falls
// back to the plain call and still gives a depth map.
TEST(BokehParal, SegmentationMask) {
    auto withSeg = [](const char* sdkControl, const char* control = R"({"parallel": 1, "journal_images": 2})") {
        Fixture f = paraltest::fixture(control);
        // The model file has to exist for the segmentation to start. Its contents do not matter to
        // these rows, which is why it is a run of one letter.
        f.files.push_back({"/odm/etc/camera/ixosegbase/ixosegmulti_5_model.data", std::string(50, 'm')});
        // The third number is the switch for multi-class segmentation; big face and pets stay off,
        // so the mask comes from this one feature.
        f.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[0, 0, 1]"}};
        if (sdkControl != nullptr) f.controls.push_back({"libIxoSegMultiSdk", sdkControl});
        return f;
    };
    auto run = [](Session& s) {
        const size_t blocks = bokehtest::nativeBlocks();
        {
            Capture cap;
            paraltest::markViews(cap);
            dvAridoRegisterparal(cap.get());
            s.note(paraltest::runUnits(cap.get()));
            s.note(paraltest::depthInputs());
            // The two depth entries are counted separately. With a mask the extended entry must be
            // called once and the plain one not at all, and with a failing SDK it is the other way
            // round.
            s.note("ex " + std::to_string(s.standinCalls(paraltest::kLib, "bokehCalcDepthMapEx")) + ", plain " +
                   std::to_string(s.standinCalls(paraltest::kLib, "bokehCalcDepthMap")) + ", mask lines " +
                   std::to_string(s.logged("multisegmask width x height:[640, 480]")) + ", depth " +
                   std::to_string(cap.rear.rearDepth.size));
            // The lines are logged at different levels, some as errors and some as information, so
            // the two counts are added.
            for (const char* line : {"need multisegmask", "segment_image start", "segment_image end",
                                     "ixo seg process failed, return. rc: 4", "failed to calc multisegmask, rc=-1",
                                     "no need multisegmask"})
                s.note(std::string(line) + ": " + std::to_string(s.loggedLine(line, ANDROID_LOG_ERROR) +
                                                                 s.loggedLine(line, ANDROID_LOG_INFO)));
            dvAridoUinit(nullptr);
        }
        s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
    };
    auto refused = [](Session& s) {
        const size_t blocks = bokehtest::nativeBlocks();
        {
            Capture cap;
            dvAridoRegisterparal(cap.get());
            initBokehProcessParam(cap.get());
            // The journal of error codes is emptied after the set-up, so that what is noted later
            // was reported by the depth unit.
            DIZErrorCode::clearJournal();
            // The unit returns -1, while the library's own 5 appears in the two log lines. A
            // caller that needs the library's code will not find it in the result here.
            const int rc = dvAridoCalDepthMap(cap.get());
            s.note("depth " + std::to_string(rc) + ", lines " +
                   std::to_string(s.loggedLine("failed to calc depthmap, rc=5", ANDROID_LOG_ERROR)) + " " +
                   std::to_string(s.loggedLine("process_fail, rc:5", ANDROID_LOG_ERROR)));
            for (const std::string& e : DIZErrorCode::journal()) s.note(e);
            dvAridoUinit(nullptr);
        }
        s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
    };
    std::vector<Row> rows = {
        {"mask to the depth call", withSeg(nullptr), run,
         {"units 0 0 0 0", "bokehCalcDepthMapEx main 10 aux 200", "ex 1, plain 0, mask lines 1, depth 1080000", "need multisegmask: 1",
          "segment_image start: 1", "segment_image end: 1",
          "ixo seg process failed, return. rc: 4: 0", "failed to calc multisegmask, rc=-1: 0", "no need multisegmask: 0",
          "blocks left 0"}},
        {"failing SDK: the plain call", withSeg(R"({"status": {"ixo_seg_segment": 4}})"), run,
         {"units 0 0 0 0", "bokehCalcDepthMap main 10 aux 200", "ex 0, plain 1, mask lines 0, depth 1080000", "need multisegmask: 1",
          "segment_image start: 1", "segment_image end: 1",
          "ixo seg process failed, return. rc: 4: 1", "failed to calc multisegmask, rc=-1: 1", "no need multisegmask: 0",
          "blocks left 0"}},
        // A refused depth fails the unit with the library's code; only the plain path without a
        // mask reports the host error code.
        {"plain depth refused", paraltest::fixture(R"({"parallel": 1, "status": {"bokehCalcDepthMap": 5}})"), refused,
         {"depth -1, lines 1 1", "setErrorCode(0, 2, 304, 1)", "blocks left 0"}},
        {"depth with the mask refused", withSeg(nullptr, R"({"parallel": 1, "status": {"bokehCalcDepthMapEx": 5}})"),
         refused, {"depth -1, lines 1 1", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

// The half portrait on the tele-master selection halves both cameras' crop sizes before the depth.
TEST(BokehParal, HalfPortraitOnTheTeleMasterHalvesTheCameraSizes) {
    auto with = [](int teleMaster) {
        Fixture f = paraltest::fixture();
        // The fourth number of the record is the tele-master switch. Of the camera sizes, 4000 x
        // 3000 and 2000 x 1500 are the ones that appear halved in the log line.
        f.json.push_back({"com.tavro.diz.params.bokeh",
                          "[0, 1, 1, " + std::to_string(teleMaster) +
                              ", 0, 8, 800, 4000, 3000, 4000, 3000, 4000, 3000, 4000, 3000, 1, 1, "
                              "2000, 1500, 2000, 1500, 2000, 1500, 2000, 1500, 1, 0]"});
        return f;
    };
    auto run = [](Session& s) {
        Capture cap;
        dvAridoRegisterparal(cap.get());
        initBokehProcessParam(cap.get());
        dvAridoCalDepthMap(cap.get());
        // Selection 0 is the tele camera and 1 the wide one. Both rows are half portraits, so the
        // single camera-size line in the first is owed to the selection alone.
        s.note("select " + std::to_string(paral::sSelectMasterType) + ", portrait " +
               std::to_string(paral::g_pBokeh->bokehParam.portraitMode) + ", lines " +
               std::to_string(s.loggedMatching("caminfo \\[.*", ANDROID_LOG_INFO)) + " " +
               std::to_string(s.loggedLine("caminfo [2000 1500 1000 750 ]", ANDROID_LOG_INFO)) +
               // No operation mode given: the wide one, not a tele calibration mode.
               ", tele calibration " + std::to_string(s.loggedLine("start get meta data tele.calibration!!!")));
        dvAridoUinit(nullptr);
    };
    gluetest::runRows({{"tele master", with(1), run, {"select 0, portrait 1, lines 1 1, tele calibration 0"}},
                       {"wide master: sizes as they are", with(0), run,
                        {"select 1, portrait 1, lines 0 0, tele calibration 0"}}});
}

// The calibration crops handed to the library as extra parameter 9: the master crop moved by the
// active-array origin of the base frame (0), the slave crop centred by the margin of the slave
// image (2000 x 1500) round the active array of the next frame; that array's origin does not count.
TEST(BokehParal, CalibrationCropsTakeTheActiveArrays) {
    Fixture f = paraltest::fixture();
    f.json.push_back({"com.tavro.diz.params.bokeh",
                      "[0, 1, 1, 0, 0, 8, 800, 4000, 3000, 4000, 3000, 4000, 3000, 4000, 3000, 1, 1, "
                      "2000, 1500, 2000, 1500, 2000, 1500, 2000, 1500, 1, 0]"});
    // Base frame 0, or no base frame index (-1): the master's array is then frame -1's.
    auto runAt = [](int base) {
        return [base](Session& s) {
            Capture cap(4, {paraltest::calibTag(),
                            bokehtest::intsTag("com.tavro.bokeh.crop.size", {8, 6, 3000, 2250, 4, 2, 1600, 1200, 0})});
            cap.set("portrait_support_zoom_crop", "true");
            // With -1 the index is left out of the request, but the arrays are still stored under
            // -1 and 0. The code must then arrive at the same rectangles as with an explicit base
            // frame.
            if (base >= 0) cap.set("copied_base_frame_index", std::to_string(base));
            // The master crop (8, 6) moves by this array's origin (24, 16) to (32, 22), and its
            // size 3000 x 2250 puts the far corner at (3032, 2272).
            cap.set("host_active_array." + std::to_string(base), "[24, 16, 4000, 3000]");
            // The margin is (2000 - 1800) / 2 = 100 and (1500 - 1440) / 2 = 30, so (4, 2) becomes
            // (104, 32) and the far corner (1704, 1232). Adding the origin (10, 12) would give
            // other numbers.
            cap.set("host_active_array." + std::to_string(base + 1), "[10, 12, 1800, 1440]");
            dvAridoRegisterparal(cap.get());
            // The mark is set after the register, so that just the records of this set-up call are
            // read back.
            const size_t mark = standin_journal_count(paraltest::kLib);
            initBokehProcessParam(cap.get());
            s.note("main " + std::to_string(s.loggedLine("recMainCaliCrop: [32.000000, 22.000000, 3032.000000, 2272.000000]",
                                                         ANDROID_LOG_INFO)) +
                   ", sub " +
                   std::to_string(s.loggedLine("recSubCaliCrop: [104.000000, 32.000000, 1704.000000, 1232.000000]",
                                               ANDROID_LOG_INFO)));
            char buf[512];
            // The 36 bytes are one 32-bit value and eight floats, four for each crop. The text
            // behind this head is hexadecimal, two digits for each byte.
            const std::string head = "record cali_crop 36 ";
            for (size_t i = mark; standin_journal_line(paraltest::kLib, i, buf, sizeof(buf)) >= 0; ++i) {
                const std::string line(buf);
                if (line.rfind(head, 0) != 0) continue;
                unsigned char bytes[36] = {};
                for (size_t k = 0; k < 36; ++k) bytes[k] = static_cast<unsigned char>(std::stoi(line.substr(head.size() + 2 * k, 2), nullptr, 16));
                paral::BokehCaliCrop c{};
                // The bytes are gathered in a plain array first and then copied over the structure
                // as a whole, which keeps the layout exactly as the library received it.
                std::memcpy(&c, bytes, sizeof(c));
                char text[200];
                std::snprintf(text, sizeof(text), "handed %d [%g %g %g %g] [%g %g %g %g]", c.fallback, c.mainCrop[0],
                              c.mainCrop[1], c.mainCrop[2], c.mainCrop[3], c.subCrop[0], c.subCrop[1], c.subCrop[2],
                              c.subCrop[3]);
                s.note(text);
            }
            dvAridoUinit(nullptr);
        };
    };
    gluetest::runRows({{"active arrays of frames 0 and 1", f, runAt(0),
                        {"main 1, sub 1", "handed 0 [32 22 3032 2272] [104 32 1704 1232]"}},
                       {"no base frame index: frames -1 and 0", f, runAt(-1),
                        {"main 1, sub 1", "handed 0 [32 22 3032 2272] [104 32 1704 1232]"}}});
}

TEST(BokehParal, AnotherOperationModeReinitialisesTheLibraryTheSameDoesNot) {
    std::vector<Row> rows = {
        {"same mode, then 0x8010",
         paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             // Everything in the journal before this mark belongs to the register. Without it the
             // first creation would be found and the row would report a new one.
             size_t mark = standin_journal_count(paraltest::kLib);
             initBokehProcessParam(cap.get());
             // The search text is also the beginning of bokehInitializeEx, so either way of
             // creating an instance is found. The call that destroys one is spelled differently
             // and does not match.
             s.note("same: " + std::string(calls(mark).find("bokehInitialize") == std::string::npos ? "kept" : "again"));
             // 32784 is 0x8010, while the register without this parameter ran in the default mode
             // 0x8011. That change alone must bring a new instance.
             cap.set("operation_mode", "32784");
             mark = standin_journal_count(paraltest::kLib);
             initBokehProcessParam(cap.get());
             const std::string c = calls(mark);
             // The order matters: the old instance has to be destroyed before the new one is
             // created, so the two names must open the list of calls. Otherwise the note shows the
             // list itself.
             s.note(std::string("other: ") + (c.rfind("bokehdeInitialize bokehInitializeEx", 0) == 0 ? "re-initialised" : c));
             dvAridoUinit(nullptr);
         },
         {"same: kept", "other: re-initialised"}},
        // The size mode counts only with the zoom crop switch; both default to off and 0.
        {"size mode with and without the zoom crop switch", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             auto step = [&](const char* what) {
                 const size_t mark = standin_journal_count(paraltest::kLib);
                 initBokehProcessParam(cap.get());
                 s.note(std::string(what) + ": " + (calls(mark).find("bokehInitialize") == std::string::npos ? "kept" : "again"));
             };
             cap.set("portrait_support_zoom_crop", "true");
             step("zoom crop, no size mode");
             // The switch is taken away again so that the size mode can be tried alone. The steps
             // share one registration, and each compares with what the steps before it left.
             cap.get()->pParamsHolder->removeValue("portrait_support_zoom_crop");
             cap.set("size_mode", "2");
             step("size mode 2 alone");
             cap.set("portrait_support_zoom_crop", "true");
             cap.set("size_mode", "3");
             step("zoom crop, size mode 3");
             dvAridoUinit(nullptr);
         },
         {"zoom crop, no size mode: kept", "size mode 2 alone: kept", "zoom crop, size mode 3: again"}},
    };
    gluetest::runRows(rows);
}

// The extended creation in the in-sensor zoom mode (0x8030, block 3): the wide camera as master
// gives type 2; the tele camera as master gives selection 0, and the zoom does not raise it.
TEST(BokehParal, MasterTypeOfTheExtendedCreationInTheZoomMode) {
    auto table = [](int teleMaster) {
        std::string t = "[";
        // The table has 4 blocks of 27 numbers. Entry 3 of block 3, index 84, is the tele-master
        // switch, entry 6 of every block is 800 and the rest are 0. The other blocks keep the
        // switch at 0, so a wrong block would show.
        for (int w = 0; w < 4 * 27; ++w) t += (w ? ", " : "") + std::to_string(w == 3 * 27 + 3 ? teleMaster : w % 27 == 6 ? 800 : 0);
        return t + "]";
    };
    auto with = [&table](int teleMaster) {
        Fixture f = paraltest::fixture();
        f.json.push_back({"com.tavro.diz.params.bokeh", table(teleMaster)});
        return f;
    };
    auto run = [](Session& s) {
        Capture cap;
        // 32816 is 0x8030, the mode whose settings are in block 3 of the table.
        cap.set("operation_mode", "32816");
        dvAridoRegisterparal(cap.get());
        // The creation's type is noted twice, from the global and from the context, as the two
        // must agree after the register.
        s.note("select " + std::to_string(paral::sSelectMasterType) + " type " + std::to_string(paral::initMasterType) +
               " context " + std::to_string(paral::g_pBokeh->bokehParam.initMasterType));
        dvAridoUinit(nullptr);
    };
    std::vector<Row> rows = {
        {"wide camera as master", with(0), run, {"select 1 type 2 context 2"}},
        {"tele camera as master", with(1), run, {"select 0 type 0 context 0"}},
    };
    gluetest::runRows(rows);
}

// The set-up unit hands the request the master type kept from the last creation, before it
// creates the instance: a process's first request gets the initial type 1, the next one the type
// of the ultra-tele creation (3). Rows are forked from a parent that never created an instance.
TEST(BokehParal, TheRequestGetsTheMasterTypeKeptBeforeTheCreation) {
    gluetest::runRows({
        {"first request, then the next", paraltest::fixture(),
         [](Session& s) {
             Capture cap(4, {bokehtest::bytesTag("com.tavro.ultratele.calibration", bokehtest::packet().data(),
                                                 bokehtest::packet().size())});
             cap.set("operation_mode", "32817");
             // A value no creation gives is put into both records first. Finding -1 afterwards
             // would mean that the set-up had not written the type at all.
             cap.rear.initMasterType = -1;
             paral::BokehLocalHdrInfo local{};
             local.initMasterType = -1;
             cap.get()->pLocalHdrBokehInfo = &local;
             // There is no register call before this one: the set-up makes the registration
             // itself. The type is handed out before that creation, so this first call still gives
             // the initial 1.
             initBokehProcessParam(cap.get());
             s.note("first " + std::to_string(cap.rear.initMasterType));
             s.note("first local " + std::to_string(local.initMasterType));
             // The creation in the previous call was the ultra-tele one, so the kept type is 3 by
             // now and both records must receive it.
             initBokehProcessParam(cap.get());
             s.note("next " + std::to_string(cap.rear.initMasterType));
             s.note("next local " + std::to_string(local.initMasterType));
             // The record is a local variable and is destroyed before the capture, so the request
             // must not keep pointing at it.
             cap.get()->pLocalHdrBokehInfo = nullptr;
             dvAridoUinit(nullptr);
         },
         {"first 1", "first local 1", "next 3", "next local 3"}},
    });
}

// The depth unit without a copied index reads the faces of frame 0; with the turbo status 0 and
// no wait property it asks the library to wait (1).
TEST(BokehParal, DepthUnitFacesAndTurboWait) {
    gluetest::runRows({
        {"faces of frame 0, wait 1", paraltest::fixture(),
         [](Session& s) {
             ::PlatformFaceROIInfo rec{};
             rec.faceNum = 1;
             // One face in the packet of frame 0 has to reach both images: the two counts noted
             // below are 1 for the master and 1 for the slave.
             rec.captureFaces[0] = {10, 20, 100, 60, {}};
             Capture cap(4, {paraltest::calibTag(),
                             bokehtest::bytesTag("com.tavro.diz.capture.HalInputFaceROI", &rec, sizeof(rec))});
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             // The status is a global shared with the turbo HDR code. Its value is kept and put
             // back right after the depth call, so that the 0 is seen by this call alone.
             const int64_t status = android::gTurboHdrStatus.load();
             android::gTurboHdrStatus.store(0);
             s.note("depth " + std::to_string(dvAridoCalDepthMap(cap.get())));
             android::gTurboHdrStatus.store(status);
             s.note("faces " + std::to_string(paral::g_pBokeh->masterImage.meta.face_num) + " " +
                    std::to_string(paral::g_pBokeh->slaveImage.meta.face_num));
             s.note("wait lines " + std::to_string(s.loggedLine(
                                        "bokehSetExtraEffects, ARC_BOKEH_SWITCH_CALLBACK, gTurboHdrStatus: 0, val: 1, ret: 0",
                                        ANDROID_LOG_INFO)));
             dvAridoUinit(nullptr);
         },
         {"depth 0", "faces 1 1", "wait lines 1"}},
    });
}

// The depth unit takes its images again from slots i and i + 1 only for a copied state; without
// "copied_state" it keeps the setup's pair (master slot 0, slave slot 2 of four frames). A pair
// that leaves the request fails the unit with the two slots named.
TEST(BokehParal, DepthUnitReloadsTheImagesOnlyForACopiedState) {
    auto depth = [](const char* copied, const char* index = nullptr) {
        return [copied, index](Session& s) {
            Capture cap;
            // Each slot is filled with 10 plus its number, so that a single pixel read later tells
            // which slot an image came from: 12 means slot 2.
            for (int i = 0; i < 4; ++i) paraltest::fillLuma(cap, i, static_cast<uint8_t>(10 + i));
            if (copied != nullptr) cap.set("copied_state", copied);
            dvAridoRegisterparal(cap.get());
            initBokehProcessParam(cap.get());
            if (index != nullptr) {
                // The index is given after the set-up and not before it. The set-up therefore
                // still loads its usual pair, and the depth unit is the one to meet the index
                // outside the request.
                cap.set("copied_base_frame_index", index);
                // The second slot is always the one after the first. For -1 the pair is -1 and 0,
                // for 3 it is 3 and 4, and one slot outside the four is enough to refuse both.
                const std::string i = index, next = std::to_string(std::stoi(index) + 1);
                const std::string line = "copied frames " + i + " and " + next + " not in the request";
                s.note("depth " + std::to_string(dvAridoCalDepthMap(cap.get())));
                s.note("lines " + std::to_string(s.loggedLine(line, ANDROID_LOG_ERROR)) + " " +
                       std::to_string(s.loggedLine("process_fail, rc:-1", ANDROID_LOG_ERROR)));
                dvAridoUinit(nullptr);
                return;
            }
            s.note("depth " + std::to_string(dvAridoCalDepthMap(cap.get())));
            const paral::Vbokeh* b = paral::g_pBokeh;
            const int w = cap.c.scene().width / 2, h = cap.c.scene().height / 2;
            // Reads the pixel in the middle of the frame, through the image's own stride because
            // the rows are padded. An image without pixels is named instead of read.
            auto at = [w, h](const image_data_t& im) {
                return im.Y == nullptr ? std::string("empty") : std::to_string(im.Y[static_cast<size_t>(h) * im.stride + w]);
            };
            s.note("master " + at(b->masterImage) + ", slave " + at(b->slaveImage));
            dvAridoUinit(nullptr);
        };
    };
    gluetest::runRows({
        {"no copied state: the setup's pair", paraltest::fixture(), depth(nullptr), {"depth 0", "master 10, slave 12"}},
        {"copied state false: the setup's pair", paraltest::fixture(), depth("false"), {"depth 0", "master 10, slave 12"}},
        {"copied state, index 0: slots 0 and 1", paraltest::fixture(), depth("true"), {"depth 0", "master 10, slave 11"}},
        {"copied state, index 3 of 4: no slot 4", paraltest::fixture(), depth("true", "3"), {"depth -1", "lines 1 1"}},
        {"copied state, index -1", paraltest::fixture(), depth("true", "-1"), {"depth -1", "lines 1 1"}},
    });
}

// A depth run without extra mask after one with it takes the triple from the JSON list again: an
// operation mode's own triple needs more entries than the ones before it (here only 3 or 6).
TEST(BokehParal, ExtraEffectsByModeAfterAThermalMask) {
    auto run = [](const char* mode) {
        return [mode](Session& s) {
            Capture cap;
            cap.set("operation_mode", mode);
            dvAridoRegisterparal(cap.get());
            // 17 is 0x11: the extra mask 0x1 switches the big face off for the first depth run.
            // With 16, which is 0x10, the extra mask is 0 and the switches must return.
            cap.set("thermal_algo_mask", "17");
            initBokehProcessParam(cap.get());
            dvAridoCalDepthMap(cap.get());
            cap.set("thermal_algo_mask", "16");
            const char* line = "extraValue: 0x0, isBigfaceEnable: 1, isPetsEnable: 1, isMultisemsegEnable: 1";
            // The line may already have been logged before the second depth run, so its earlier
            // count is subtracted.
            const size_t before = s.loggedLine(line, ANDROID_LOG_INFO);
            dvAridoCalDepthMap(cap.get());
            s.note("lines " + std::to_string(s.loggedLine(line, ANDROID_LOG_INFO) - before));
            dvAridoUinit(nullptr);
        };
    };
    auto with = [](const char* list) {
        Fixture f = paraltest::fixture();
        f.json.push_back({"com.tavro.diz.bokeh.set.extra.effects", list});
        return f;
    };
    // In both rows the first three numbers must be used. Mode 0x8010 has too few with 3 entries,
    // and mode 0x8030 too few with 6, to have a triple of its own.
    gluetest::runRows({
        {"0x8010 with 3 entries", with("[1, 1, 1]"), run("32784"), {"lines 1"}},
        {"0x8030 with 6 entries", with("[1, 1, 1, 0, 0, 0]"), run("32816"), {"lines 1"}},
    });
}

// The setup's request state: the metadata record cleared before its fill, the real-time state
// taken from the first frame's tag only when the request brings -1, and the segmentation
// engine's orientation from the metadata.
TEST(BokehParal, SetupRefreshesTheRequestState) {
    auto run = [](int state) {
        return [state](Session& s) {
            int32_t degrees = 90;
            // The orientation entry has no name and is found by its numeric tag, unlike the named
            // state tag beside it. Its 4 bytes are those of the integer 90.
            Capture cap(4, {paraltest::calibTag(), bokehtest::intsTag("com.tavro.portrait.bokeh.state", {3}),
                            {"", ANDROID_JPEG_ORIENTATION, TYPE_INT32, std::string(reinterpret_cast<char*>(&degrees), 4)}});
            // The capture sets the state to 1 when it is built, so the value under test has to be
            // written after that.
            cap.get()->rtBokehOutputMsg = state;
            dvAridoRegisterparal(cap.get());
            paral::Vbokeh* ctx = paral::g_pBokeh;
            // Old values are planted between the register and the set-up. The tag for them is not
            // in the request, so they can go back to 0 only if the record is cleared first.
            for (int32_t& v : ctx->bokehMetaData.teleDownsize) v = 9;
            ctx->segEngine.orientation = 45;
            initBokehProcessParam(cap.get());
            s.note("state " + std::to_string(paral::gRTBOutputMSG) + ", lines " +
                   std::to_string(s.logged("get RTBOutputMSG from meta data: 3")));
            // The context is read again through the global and not through the pointer kept from
            // before, in case the set-up has replaced it.
            const int32_t* t = paral::g_pBokeh->bokehMetaData.teleDownsize;
            s.note("tele downsize " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]));
            s.note("orientation " + std::to_string(paral::g_pBokeh->segEngine.orientation));
            dvAridoUinit(nullptr);
        };
    };
    gluetest::runRows({
        {"no state in the request", paraltest::fixture(), run(-1), {"state 3, lines 1", "tele downsize 0 0 0", "orientation 90"}},
        {"state 2 in the request", paraltest::fixture(), run(2), {"state 2, lines 0", "tele downsize 0 0 0", "orientation 90"}},
    });
}

// The setup stage gives 0 on every road: no request, no context, a failed registration, a
// registered request.
TEST(BokehParal, SetupAlwaysGivesZero) {
    gluetest::runRows({
        {"no request", paraltest::fixture(), [](Session& s) { s.note("rc " + std::to_string(initBokehProcessParam(nullptr))); },
         {"rc 0"}},
        {"no registration: the one it makes is the request's context", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             // The result says nothing about success, as it is 0 on every road. What counts is
             // that the global context and the one stored in the request are the same new one.
             s.note("rc " + std::to_string(initBokehProcessParam(cap.get())));
             s.note(std::string("request's context ") +
                    (paral::g_pBokeh != nullptr && cap.get()->pAlgoContext == paral::g_pBokeh ? "the new one" : "other"));
             dvAridoUinit(nullptr);
         },
         {"rc 0", "request's context the new one"}},
        {"a registration that fails", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             // Counted with the capture already built, since the capture is still alive at the
             // second count.
             const size_t blocks = bokehtest::nativeBlocks();
             DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);  // the context
             // Although the result is 0, no context exists and the request has none either. A
             // caller therefore has to look at the context, or at the results of the later units,
             // to notice the failure.
             const int rc = initBokehProcessParam(cap.get());
             DIZMemTrace::clearFaults();
             s.note("rc " + std::to_string(rc) + ", context " + (paral::g_pBokeh == nullptr ? "none" : "made") +
                    ", request's " + (cap.get()->pAlgoContext == nullptr ? "none" : "set"));
             s.note("failed to register " + std::to_string(s.logged("failed to register!! ret:-1")) + ", blocks left " +
                    std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"rc 0, context none, request's none", "failed to register 1, blocks left 0"}},
        {"registered", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             s.note("rc " + std::to_string(initBokehProcessParam(cap.get())));
             dvAridoUinit(nullptr);
         },
         {"rc 0"}},
    });
}

// The dump files take the picture title with turbo HDR, MFLL or MFNR on, else the time.
TEST(BokehParal, DumpNameOfTheSetup) {
    gluetest::runRows({
        {"title by the enabled algorithms", paraltest::fixture(),
         [](Session& s) {
             for (int type : {65, 23, 74, 75, -1}) {
                 Capture cap;
                 cap.set("picture_title", "IMG_2");
                 // -1 stands for a request without any enabled algorithm and adds nothing to the
                 // list; 75 is a type that is enabled but does not bring the title.
                 if (type >= 0) cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(type));
                 dvAridoRegisterparal(cap.get());
                 initBokehProcessParam(cap.get());
                 const std::string name = paral::g_pBokeh->dumpFileName;
                 // The title itself begins with IMG, just like the names made from the time, so
                 // the exact comparison has to come first.
                 s.note(std::to_string(type) + (name == "IMG_2" ? " title" : name.rfind("IMG", 0) == 0 ? " time" : " other"));
                 dvAridoUinit(nullptr);
             }
         },
         {"65 title", "23 title", "74 title", "75 time", "-1 time"}},
    });
}

// In a dump mode the depth unit writes its inputs only once the colour-retention call took
// them: a refused call returns its code at once, with the master's depth input written before
// it but no input files.
TEST(BokehParal, RefusedColourRetentionEndsTheDepthUnitBeforeItsInputDump) {
    auto run = [](Session& s) {
        Capture cap;
        dvAridoRegisterparal(cap.get());
        // The mode is written between the register and the set-up, so the gyroscope text of the
        // set-up is dumped too. That file is left out of the list further down.
        paral::g_pBokeh->bokehParam.debugMode = 1;
        initBokehProcessParam(cap.get());
        s.note("depth " + std::to_string(dvAridoCalDepthMap(cap.get())));
        // This line comes after the depth call, so its absence shows that the unit had ended
        // before it got a map.
        s.note("depth map lines " + std::to_string(s.loggedLine("depthMap.bufferLen:1080000", ANDROID_LOG_INFO)));
        const std::string prefix = paral::g_pBokeh->dumpFileName;
        dvAridoUinit(nullptr);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(s.root() + "/data/vendor/camera_dump/bokehdump")) {
            std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) name = "P" + name.substr(prefix.size());
            name = std::regex_replace(name, std::regex("_[0-9]+_type_"), "_T_type_");
            if (name.find("gyro") == std::string::npos) files.push_back(name);
        }
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) s.note(f);
    };
    // A refusal returns the library's 5 unchanged and leaves one file behind, the depth input.
    // When the call is taken, the master, slave, parameter and depth map files follow.
    std::vector<Row> rows = {
        {"refused", paraltest::fixture(R"({"parallel": 1, "status": {"bokehSetAIColorEffect": 5}})"), run,
         {"depth 5", "depth map lines 0", "P_144x104_idx0_master_depth_input.yuv"}},
        {"taken", paraltest::fixture(), run,
         {"depth 0", "depth map lines 1", "P_144x104_idx0_master.yuv", "P_144x104_idx0_master_depth_input.yuv", "P_144x104_idx0_slave.yuv",
          "P_id_size_900x1200header0stride900_T_type_depthmap_after_calcDepthMap.gray", "P_idx_w0_t0_params.bin",
          "P_idx_w0_t0_params.txt"}},
    };
    gluetest::runRows(rows);
}

// Registration over each library variant, then the units: no unit calls an unbound entry.
TEST(BokehParal, LibraryVariants) {
    auto variant = [](const char* v) {
        Fixture f = paraltest::fixture();
        // The variant takes the place of the usual library file, so the register finds a library
        // under the same path but with some entries absent.
        f.variants.push_back({v, paraltest::kLibFile});
        return f;
    };
    auto run = [](Session& s) {
        Capture cap;
        // The register gives 0 even when the library could not be bound or no instance was made.
        // The following note, on the bound state and the instance, is what tells the rows apart.
        s.note("register " + std::to_string(dvAridoRegisterparal(cap.get())));
        s.note(std::string("loaded ") + (paral::isBokehLibraryLoadedParal(paral::g_pBokeh) ? "yes" : "no") +
               ", instance " + (paral::g_pBokeh->pAlgoHandle != nullptr ? "yes" : "no") + ", colour " +
               std::to_string(paral::gAIColorSupport));
        s.note(paraltest::runUnits(cap.get()));
        s.note("bitmaps opened " + std::to_string(s.logged("loadBitmapParal begin")));
        dvAridoUinit(nullptr);
    };
    // The abort callback's bind lines: missing, then found.
    auto withAbortLines = [&](Session& s) {
        // The plain run comes first and ends with uninit. The log outlives it, so the two bind
        // lines can still be counted.
        run(s);
        s.note("abort lines " +
               std::to_string(s.loggedMatching("bokehSetAbortCallback faile!! dlerror:.*", ANDROID_LOG_ERROR)) + " " +
               std::to_string(s.loggedLine("bokehSetAbortCallback Load success", ANDROID_LOG_DEBUG)));
    };
    std::vector<Row> rows = {
        {"no bokehGetVersion: bound never, every unit refuses", variant("bokeh-noversion"),
         [&](Session& s) {
             // One required entry that cannot be found makes the whole binding fail. The set-up
             // and the hand-over still give 0, while the depth and the effect units refuse with
             // -1.
             run(s);
             s.note("lines " + std::to_string(s.logged("bokehGetVersion failed!! dlerror:")) + " " +
                    std::to_string(s.logged("parse lib:/odm/lib64/libarcsoft_dualcam_bokeh_api.so failed!!")));
         },
         {"register 0", "loaded no, instance no, colour 0", "units 0 -1 0 -1", "bitmaps opened 0", "lines 1 1"}},
        {"no colour pair: no bitmap opened", variant("bokeh-noaicolor"), run,
         {"register 0", "loaded yes, instance yes, colour 0", "units 0 0 0 0", "bitmaps opened 0"}},
        {"no abort callback: the units go on", variant("bokeh-noabort"), withAbortLines,
         {"register 0", "loaded yes, instance yes, colour 1", "units 0 0 0 0", "bitmaps opened 2", "abort lines 1 0"}},
        {"no bokehCalcDepthMapEx", variant("bokeh-nodepthex"), withAbortLines,
         {"register 0", "loaded yes, instance yes, colour 1", "units 0 0 0 0", "bitmaps opened 2", "abort lines 0 1"}},
        {"a version text filling its record unterminated: cut at the record's end",
         paraltest::fixture(R"({"version": "v", "version_unterminated": 1})"),
         [](Session& s) {
             Capture cap;
             s.note("register " + std::to_string(dvAridoRegisterparal(cap.get())));
             const std::string text = paral::g_pBokeh->bokehParam.libVersion;
             // The record has room for 255 characters and a terminator. The log must show the same
             // shortened text and no run of 256 letters, which would mean that the reader had gone
             // past the record.
             s.note("version " + std::to_string(text.size()) + " bytes, lines " +
                    std::to_string(s.loggedLine("version: " + std::string(255, 'v'))) + ", longer " +
                    std::to_string(s.logged(std::string(256, 'v'))));
             dvAridoUinit(nullptr);
         },
         {"register 0", "version 255 bytes, lines 1, longer 0"}},
        {"bound, then unbound: no longer loaded", paraltest::fixture(),
         [](Session& s) {
             // The context comes from calloc, so every pointer in it starts as null, and it must
             // be given back with free. That is why the smart pointer carries a deleter of its
             // own.
             std::unique_ptr<paral::Vbokeh, void (*)(void*)> ctx(
                 static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh))), std::free);
             s.note("load " + std::to_string(paral::bokehLoadLibraryParal(ctx.get(),
                                                                          "/odm/lib64/libarcsoft_dualcam_bokeh_api.so")));
             s.note("unload " + std::to_string(paral::bokehUnloadLibraryParal(ctx.get())) + ", loaded " +
                    (paral::isBokehLibraryLoadedParal(ctx.get()) ? "yes" : "no"));
         },
         {"load 0", "unload 0, loaded no"}},
        // Nothing to create an instance with: the init's failure line, no instance.
        {"init over an unbound context: refused", paraltest::fixture(),
         [](Session& s) {
             std::unique_ptr<paral::Vbokeh, void (*)(void*)> ctx(
                 static_cast<paral::Vbokeh*>(std::calloc(1, sizeof(paral::Vbokeh))), std::free);
             Capture cap;
             // The context has no bound entries, since nothing was loaded into it. The init has to
             // refuse before it calls any of them.
             const int rc = paral::bokehInitParal(ctx.get(), cap.get());
             s.note(std::string(rc != 0 ? "refused" : "accepted") + ", failure lines " +
                    std::to_string(s.loggedMatching("init failed!!.*", ANDROID_LOG_ERROR)) + ", instance " +
                    (ctx->pAlgoHandle != nullptr ? "yes" : "no"));
         },
         {"refused, failure lines 1, instance no"}},
        // The colour tables are the register's second tracked allocation, after the context.
        {"no memory for the colour tables: init fails, register still succeeds", paraltest::fixture(),
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 Capture cap;
                 // The refusal is meant for the colour tables, so the context, the first
                 // allocation, must succeed. An allocation added before the tables would move the
                 // refusal to another place.
                 DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
                 const int rc = dvAridoRegisterparal(cap.get());
                 DIZMemTrace::clearFaults();
                 s.note("register " + std::to_string(rc) + ", instance " +
                        (paral::g_pBokeh != nullptr && paral::g_pBokeh->pAlgoHandle != nullptr ? "yes" : "no") +
                        ", count " + std::to_string(paral::gLUTableCount) + ", tables " +
                        (paral::g_fgBuffer == nullptr ? "none" : "some"));
                 s.note("lines " + std::to_string(s.loggedLine("malloc g_fgBuffer failed!!!", ANDROID_LOG_ERROR)) + " " +
                        std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)));
                 // Uninit also has to cope with a context that has no instance and no tables, and
                 // it must free the rest: the block count ends at its starting value.
                 dvAridoUinit(nullptr);
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"register 0, instance no, count 0, tables none", "lines 1 1", "blocks left 0"}},
        {"no size mode given: 0 kept", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             // The address in the line varies, so a pattern is used for it. The size mode at its
             // end must be 0, the value used when the request names none.
             s.note("size mode " + std::to_string(paral::gLastSizeMode) + ", lines " +
                    std::to_string(s.loggedMatching("init OK, pAlgoHandle: 0x[0-9a-f]+, gLastSizeMode:0")));
             dvAridoUinit(nullptr);
         },
         {"size mode 0, lines 1"}},
        {"debug mode 5: bound, no instance",
         [] {
             Fixture f = paraltest::fixture();
             f.propEnable = true;
             // The mode comes through the property here, not by writing to the context, because
             // the register itself has to see it in order to leave out the creation.
             f.properties.push_back({"persist.camera.bokeh.debugcap", "5"});
             return f;
         }(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             s.note(std::string("loaded ") + (paral::isBokehLibraryLoadedParal(paral::g_pBokeh) ? "yes" : "no") +
                    ", instance " + (paral::g_pBokeh->pAlgoHandle != nullptr ? "yes" : "no") + ", lines " +
                    std::to_string(s.loggedLine("debug bypass mode, skip init", ANDROID_LOG_ERROR)));
             dvAridoUinit(nullptr);
         },
         {"loaded yes, instance no, lines 1"}},
    };
    gluetest::runRows(rows);
}

// The library set-up's lines at register: the bind, the colour tables and the instance.
TEST(BokehParal, InitLines) {
    struct Case {
        const char* what;
        Fixture fixture;
        std::vector<std::string> logged;  // of the watched lines, those logged once; the others not at all
    };
    Fixture noBackground = paraltest::fixture();
    // This relies on the order in which the shared fixture adds its files: the background table is
    // the last one.
    noBackground.files.pop_back();  // the background table
    Fixture noVersion = paraltest::fixture();
    noVersion.variants.push_back({"bokeh-noversion", paraltest::kLibFile});
    // Each row counts all of these lines, not just its own, so a line that appears where it should
    // not fails the row as well. The letter P marks a pointer and is replaced by a pattern before
    // the search.
    const std::vector<std::string> watched = {
        "bokehLoadLibraryParal failed!!, ret: -1", "loadLUPTableParal start", "load duallut_background.bmp fail",
        "AIColor not Support, failed to load LUPTable, rc:-1", "loadLUPTableParal end", "bokehInitParal fail, rc: 6",
        "init OK, pAlgoHandle: P, gLastSizeMode:2", "bokehInitParal fail, rc: -1000",
        "failed to set camera image info, rc:6", "failed to set input rotation, rc:7", "bokehInitParal fail, rc: 7"};
    // The missing background table costs the colour feature and not the instance. A refused image
    // info or rotation ends the init before the tables are touched, so those rows have no table
    // lines at all.
    const std::vector<Case> cases = {
        {"both tables", paraltest::fixture(),
         {"loadLUPTableParal start", "loadLUPTableParal end", "init OK, pAlgoHandle: P, gLastSizeMode:2"}},
        {"no background table: colour off, the instance made", noBackground,
         {"loadLUPTableParal start", "load duallut_background.bmp fail", "AIColor not Support, failed to load LUPTable, rc:-1",
          "init OK, pAlgoHandle: P, gLastSizeMode:2"}},
        {"camera image info refused", paraltest::fixture(R"({"parallel": 1, "status": {"bokehSetCameraImageInfo": 6}})"),
         {"failed to set camera image info, rc:6", "bokehInitParal fail, rc: 6"}},
        {"input rotation refused", paraltest::fixture(R"({"parallel": 1, "status": {"bokehSetInputRotation": 7}})"),
         {"failed to set input rotation, rc:7", "bokehInitParal fail, rc: 7"}},
        // The creation's code comes back as it is, whatever its value.
        {"creation refused with -1000",
         paraltest::fixture(R"({"parallel": 1, "status": {"bokehInitializeEx": -1000, "bokehInitialize": -1000}})"),
         {"bokehInitParal fail, rc: -1000"}},
        {"no bokehGetVersion: not bound", noVersion, {"bokehLoadLibraryParal failed!!, ret: -1"}},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        // The expected notes follow the order of the watched list, with 1 for a line the case
        // names and 0 for the others.
        for (const std::string& w : watched)
            expected.push_back(w + ": " + (std::find(c.logged.begin(), c.logged.end(), w) != c.logged.end() ? "1" : "0"));
        rows.push_back({c.what, c.fixture,
                        [watched](Session& s) {
                            Capture cap;
                            cap.set("size_mode", "2");
                            dvAridoRegisterparal(cap.get());
                            for (const std::string& w : watched) {
                                // The four characters from the colon to the comma are cut out and
                                // a pattern for a hexadecimal address is put in their place. Lines
                                // without the mark are looked up as they are.
                                const size_t at = w.find(": P,");
                                const size_t n = at == std::string::npos
                                                     ? s.loggedLine(w)
                                                     : s.loggedMatching(w.substr(0, at) + ": 0x[0-9a-f]+," + w.substr(at + 4));
                                s.note(w + ": " + std::to_string(n));
                            }
                            dvAridoUinit(nullptr);
                        },
                        expected});
    }
    gluetest::runRows(rows);
}

TEST(BokehParal, LibraryRowSelection) {
    std::vector<Row> rows;
    // Selection value: register's result and the row's library.
    for (const auto& c : std::vector<std::pair<int, std::string>>{
             {0, "-1"}, {1, "0 /odm/lib64/libarcsoft_dualcam_bokeh_api.so"}, {2, "-1"}, {3, "-1"},
             {4, "0 /odm/lib64/libarcsoft_dualcam_bokeh_api.so"}, {5, "-1"}, {7, "-1"}, {-1, "-1"}}) {
        Fixture f = paraltest::fixture();
        f.propEnable = true;
        // The selection is read from a property, so the property switch has to be on; with it off
        // the value would not count.
        f.properties.push_back({"persist.camera.bokeh.selectc", std::to_string(c.first)});
        rows.push_back({"selectc", f,
                        [](Session& s) {
                            Capture cap;
                            // After a failed register there is no context to ask for a path, so
                            // the path is added to the note only when the result is 0.
                            const int rc = dvAridoRegisterparal(cap.get());
                            s.note(std::to_string(rc) +
                                   (rc == 0 ? std::string(" ") + paral::g_pBokeh->bokehLibRow->libPath : std::string()));
                            dvAridoUinit(nullptr);
                        },
                        {c.second}});
    }
    // Selection 0 names another vendor's library, whose stand-in is not built: the mismatch
    // check passes (id 0) and the bind fails.
    rows[0].expected = {"0 /odm/lib/libSTDualCamCaptureBokeh.so"};
    rows.push_back({"front capture binds the front row", paraltest::fixture(),
                    [](Session& s) {
                        Capture cap;
                        // The mode has to be changed before the register, because that is where
                        // the library row is chosen.
                        cap.get()->capMode = DIZ_CAPMODE_FRONT_BOKEH;
                        dvAridoRegisterparal(cap.get());
                        s.note(paral::g_pBokeh->bokehLibRow->libPath);
                        dvAridoUinit(nullptr);
                    },
                    {"/odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so"}});
    gluetest::runRows(rows);
}

// The registration's debug switches: the dump switch sets debug mode 2, else the debug property
// gives it; the draw switches take any non-zero value of their own property.
TEST(BokehParal, DebugSwitchesOfTheRegistration) {
    // In the first case the dump switch and a debug property of 8 are both given, and the mode is
    // 2, so the switch comes first. In the second the face switch is 3 and is logged as 1.
    const struct {
        const char* what;
        gluetest::Pairs properties;  // none: the property switch off
        const char* line;
    } cases[] = {
        {"the dump switch gives mode 2",
         {{"persist.vendor.camera.dizdump.enable", "1"}, {"persist.camera.bokeh.debugcap", "8"},
          {"persist.camera.bokeh.draw_af", "1"}, {"tavro.camera.cali.dump_img", "1"}},
         "debugMode: 2, draw_info: 0, draw_af: 1, draw_face: 0, dump_calib_img: 1"},
        {"without it the debug property",
         {{"persist.camera.bokeh.debugcap", "8"}, {"persist.camera.bokeh.draw_info", "1"},
          {"persist.camera.bokeh.draw_face", "3"}},
         "debugMode: 8, draw_info: 1, draw_af: 0, draw_face: 1, dump_calib_img: 0"},
        {"property switch off", {}, "debugMode: 0, draw_info: 0, draw_af: 0, draw_face: 0, dump_calib_img: 0"},
    };
    std::vector<Row> rows;
    for (const auto& c : cases) {
        Fixture f = paraltest::fixture();
        // An empty list stands for the switch being off. The last case then expects every value of
        // the line to be 0.
        f.propEnable = !c.properties.empty();
        f.properties = c.properties;
        const std::string line = c.line;
        rows.push_back({c.what, f,
                        [line](Session& s) {
                            Capture cap;
                            s.note("register " + std::to_string(dvAridoRegisterparal(cap.get())) + ", lines " +
                                   std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
                            dvAridoUinit(nullptr);
                        },
                        {"register 0, lines 1"}});
    }
    gluetest::runRows(rows);
}

// The calibration tag the library receives: its journalled size, first and last bytes.
TEST(BokehParal, CalibrationHeaders) {
    // The journal line gives size, first and last byte. This body begins with 3 and ends with 48,
    // while a block handed over with its header begins with 116, the letter t.
    const std::string body = bokehtest::payload(300);
    struct Case {
        const char* what;
        std::string packet;
        std::string handed;
    };
    // The header is 128 bytes long. When it is not accepted, header and payload go to the library
    // together, 428 bytes in all.
    const std::string whole = std::to_string(128 + 300);
    // The header is removed when its name is known and its sum is right. A size of 100000 with 300
    // bytes behind the header is cut to 300. A block shorter than a header is passed on whole.
    const std::vector<Case> cases = {
        {"tavro, good sum: the header's size from 128", bokehtest::packet("tavro", false, 300),
         "calibration 300 bytes, first 3, last 48"},
        {"ruvi", bokehtest::packet("ruvi", false, 300), "calibration 300 bytes, first 3, last 48"},
        {"tavro, bad sum: all of it", bokehtest::packet("tavro", true, 300), "calibration " + whole + " bytes, first 116, last 48"},
        {"tavrx: all of it", bokehtest::packet("tavrx", false, 300), "calibration " + whole + " bytes, first 116, last 48"},
        {"size past the data: what follows the header", bokehtest::header("tavro", 100000) + body,
         "calibration 300 bytes, first 3, last 48"},
        {"shorter than a header: all of it", body.substr(0, 60), "calibration 60 bytes, first 3, last 160"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        rows.push_back({c.what, paraltest::fixture(),
                        [packet = c.packet](Session& s) {
                            Capture cap(4, {paraltest::calibTag(packet)});
                            dvAridoRegisterparal(cap.get());
                            char line[256];
                            for (size_t i = 0; standin_journal_line(paraltest::kLib, i, line, sizeof(line)) >= 0; ++i) {
                                if (std::string(line).rfind("calibration ", 0) == 0) s.note(line);
                            }
                            // The state is 2 in every row of the table, so it says that
                            // calibration data was found and not whether a header was removed.
                            s.note("state " + std::to_string(paral::g_pBokeh->calibState));
                            dvAridoUinit(nullptr);
                        },
                        {c.handed, "state 2"}});
    }
    // A good header announcing no payload: nothing is handed over or kept, and the init fails.
    rows.push_back({"tavro, good sum, size 0: an empty payload", paraltest::fixture(),
                    [body](Session& s) {
                        // The body still follows the header, so there are bytes that could be
                        // taken. The size 0 in an accepted header must win over them.
                        Capture cap(4, {paraltest::calibTag(bokehtest::header("tavro", 0) + body)});
                        dvAridoRegisterparal(cap.get());
                        s.note("handed " + std::to_string(s.standinCalls(paraltest::kLib, "bokehSetCalibData")));
                        // Besides the library, the context must not keep anything either: a size
                        // of 0 and no data pointer.
                        const calibData_t& own = paral::g_pBokeh->bokehParam.calibData;
                        s.note("kept " + std::to_string(own.size) + (own.data != nullptr ? " bytes" : " none"));
                        s.note("empty " + std::to_string(s.loggedLine("failed to get calib data", ANDROID_LOG_ERROR)) +
                               ", init failed " + std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)));
                        dvAridoUinit(nullptr);
                    },
                    {"handed 0", "kept 0 none", "empty 1, init failed 1"}});
    rows.push_back({"no calibration: init fails, the depth unit skips", paraltest::fixture(),
                    [](Session& s) {
                        Capture cap(4, {});
                        dvAridoRegisterparal(cap.get());
                        // The units run on after the failed init. The set-up and the hand-over
                        // return 0, and the depth and the effect units refuse with -1.
                        s.note(paraltest::runUnits(cap.get()));
                        s.note("lines " + std::to_string(s.logged("Dual Calibration data error!")) + " " +
                               std::to_string(s.logged("NO calibdata, skip bokeh depth calc")));
                        // The init takes its failure exit with result 0.
                        s.note("init failed " + std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)) +
                               ", init fail lines " + std::to_string(s.logged("bokehInitParal fail")));
                        dvAridoUinit(nullptr);
                    },
                    {"units 0 -1 0 -1", "lines 1 1", "init failed 1, init fail lines 0"}});
    // The payload's fields are logged under "default" before it is handed over.
    std::string fields(240, '\0');
    // The field is a 16-bit number that is logged divided by 200, so 300 appears as 1.5.
    const int16_t errY = 300;
    // Half a radian is 28.647889 degrees, a quarter in the other direction -14.323945 and a full
    // one 57.295779, as in the expected text.
    const float angles[3] = {0.5f, -0.25f, 1.0f};  // yaw, pitch, roll in radians, logged in degrees
    const float shifts[3] = {1.5f, -2.25f, 3.0f}, distortion[6] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    std::memcpy(&fields[200], &errY, sizeof(errY));
    std::memcpy(&fields[160], angles, sizeof(angles));
    std::memcpy(&fields[172], shifts, sizeof(shifts));
    // The six distortion values take 24 bytes from offset 216 and so end exactly at 240, the
    // length of the payload.
    std::memcpy(&fields[216], distortion, sizeof(distortion));
    const std::vector<std::string> printed = {
        "default pCalibdata, errY:1.500000", "default pCalibdata, yaw:28.647889, pitch:-14.323945, roll:57.295779",
        "default pCalibdata, xShift:1.500000, ySshift:-2.250000, zShift:3.000000",
        "default pCalibdata, cam1K1:0.500000, cam1K2:1.000000, cam1K3:1.500000,cam2K1:2.000000, cam2K2:2.500000, "
        "cam2K3:3.000000, "};
    // Whether the library takes it or not, the payload read for it is freed.
    auto handOver = [fields, printed](Session& s) {
        Capture cap(4, {paraltest::calibTag(bokehtest::header("tavro", 240) + fields)});
        // The register returns 0 whether the library takes the calibration or not; a refusal shows
        // in the log and in the missing calls after it.
        s.note("register " + std::to_string(dvAridoRegisterparal(cap.get())));
        for (const std::string& line : printed) s.note(line + " " + std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
        s.note("refused " + std::to_string(s.loggedLine("failed to set calib data, rc:5", ANDROID_LOG_ERROR)) +
               ", init failed " + std::to_string(s.loggedLine("init failed!!", ANDROID_LOG_ERROR)) + " " +
               std::to_string(s.logged("bokehInitParal fail, rc: 5")) + ", image info " +
               std::to_string(s.standinCalls(paraltest::kLib, "bokehSetCameraImageInfo")));
        dvAridoUinit(nullptr);
        // Counts the blocks still alive that were allocated in the calibration source file. The
        // capture is still there, but what it holds itself does not come from that file and is not
        // counted.
        size_t kept = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Native))
            kept += a.file == "VimvAridoParalCalib.cpp";
        s.note("kept " + std::to_string(kept));
    };
    std::vector<std::string> taken = {"register 0"}, refused = {"register 0"};
    for (const std::string& line : printed) {
        taken.push_back(line + " 1");
        refused.push_back(line + " 1");
    }
    // After a refusal the init stops before the camera image info, hence 0 calls there. When the
    // calibration is taken, that call follows once.
    taken.insert(taken.end(), {"refused 0, init failed 0 0, image info 1", "kept 0"});
    refused.insert(refused.end(), {"refused 1, init failed 1 1, image info 0", "kept 0"});
    rows.push_back({"the payload's fields logged, the library takes it", paraltest::fixture(), handOver, taken});
    rows.push_back({"the library refuses the calibration: init fails",
                    paraltest::fixture(R"({"parallel": 1, "calib_status": 5})"), handOver, refused});
    gluetest::runRows(rows);
}

TEST(BokehParal, GetInfoBySizeOfDevice) {
    std::vector<Row> rows = {
        {"800 before any registration, 1100 after a large device without context, 350 from the table",
         paraltest::fixture(),
         [](Session& s) {
             AlgoInfoData info{};
             // Asked before any registration, so the figures come from neither a context nor a
             // known device size: 245 for the time and 800 for the memory.
             dvAridoGetInfoFunParal(&info);
             s.note("time " + std::to_string(info.processTimeEstimate) + " memory " + std::to_string(info.runTimeMemSize));
             Capture cap;
             // One above 10000000000, the largest value that does not count as a large device. The
             // same limit is tried from the other side further down.
             cap.set("total_memory", "10000000001");
             // The seventh number of this record is the memory figure. While a context exists, 350
             // must be reported instead of a fixed value, even on the large device.
             s.setJson("com.tavro.diz.params.bokeh", "[0, 2, 1, 0, 0, 8, 350]");
             dvAridoRegisterparal(cap.get());
             dvAridoGetInfoFunParal(&info);
             s.note("memory " + std::to_string(info.runTimeMemSize));
             // Uninit removes the context but not the knowledge that the device is large, so the
             // figure changes to 1100 and not back to 800.
             dvAridoUinit(nullptr);
             dvAridoGetInfoFunParal(&info);
             s.note("memory " + std::to_string(info.runTimeMemSize));
             // Exactly at the limit the device is not a large one, and without a context the
             // figure is 800 again.
             cap.set("total_memory", "10000000000");
             dvAridoRegisterparal(cap.get());
             dvAridoUinit(nullptr);
             dvAridoGetInfoFunParal(&info);
             s.note("memory " + std::to_string(info.runTimeMemSize));
             // The large-memory key adds to the table's figure on a large device only.
             s.setJson("com.tavro.bokeh.largeMemory", "[250]");
             // The table still gives 350. Just above the limit the 250 is added, which makes 600;
             // at the limit the figure remains 350. Both are read while the context exists.
             for (const char* total : {"10000000001", "10000000000"}) {
                 cap.set("total_memory", total);
                 dvAridoRegisterparal(cap.get());
                 dvAridoGetInfoFunParal(&info);
                 s.note("memory " + std::to_string(info.runTimeMemSize));
                 dvAridoUinit(nullptr);
             }
         },
         {"time 245 memory 800", "memory 350", "memory 1100", "memory 800", "memory 600", "memory 350"}},
    };
    gluetest::runRows(rows);
}

// Paths of a capture that stop before the library: mono portrait, thermal mask, async depth.
TEST(BokehParal, BypassAndSkipRows) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> params;
        std::vector<std::pair<std::string, std::string>> json;
        std::vector<std::pair<std::string, int>> lines;  // whole messages, how often logged
        std::string result;
    };
    // The thermal values are decimal in the request and hexadecimal in the log: 18 is 0x12. The
    // bit 0x10 is left out of the extra mask, so 0x12 gives 0x2 (pets), 0x14 gives 0x4
    // (segmentation), 0x11 gives 0x1 (big face) and 0x10 gives 0.
    const std::vector<Case> cases = {
        {"mono portrait", {{"mono_portrait", "1"}}, {},
         {{"monoPortrait: 1, debugMode: 5", 1}, {"thermalDisableMask: 0x0, bokehExtraMask 0x0", 1},
          {"bypass bokeh cal depthmap ", 1}, {"bypass bokeh effect", 1}, {"process_fail, rc:0", 2},
          {"monoPortrait: 1, debugMode: 0", 1},
          {"bokehDvAridoEffect exit", 0}},
         "units 0 -1 0 0, debug 0, depth calls 0"},
        {"thermal 0x12: pets off, depth skipped", {{"thermal_algo_mask", "18"}}, {},
         {{"thermalDisableMask: 0x12, bokehExtraMask 0x2", 1}, {"skip bokeh depth calc", 1},
          {"bokehCalcDepthmap enter", 0}, {"skip bokehDvAridoEffect", 1}, {"bokehDvAridoEffect exit", 0}},
         "units 0 -1 0 0, debug 0, depth calls 0"},
        {"async depth without depth data", {{"thermal_algo_mask", "16"}}, {{"com.tavro.diz.bokeh.async.depthmap", "1"}},
         {{"thermalDisableMask: 0x10, bokehExtraMask 0x0", 1}, {"depthmap is null! skip bokeh effect", 1},
          {"skip bokehDvAridoEffect", 0}},
         "units 0 -1 0 0, debug 0, depth calls 0"},
        {"state 2 without retention", {}, {},
         {{"thermalDisableMask: 0x0, bokehExtraMask 0x0", 1}, {"process_fail, rc:0", 1}, {"bokehCalcDepthmap enter", 0},
          {"bokehDvAridoEffect exit", 1}, {"monoPortrait: 1, debugMode: 0", 0}},
         "units 0 -1 0 0, debug 0, depth calls 0"},
        {"thermal 0x14: multi-segmentation off, the other switches cut to their lowest bit", {{"thermal_algo_mask", "20"}},
         {{"com.tavro.diz.bokeh.set.extra.effects", "[3, 3, 3]"}},
         {{"thermalDisableMask: 0x14, bokehExtraMask 0x4", 1},
          {"extraValue: 0x4, isBigfaceEnable: 1, isPetsEnable: 1, isMultisemsegEnable: 0", 1},
          {"skip bokeh depth calc", 1}},
         "units 0 -1 0 0, debug 0, depth calls 0"},
        {"thermal 0x11: big face off, multi-segmentation cut to its lowest bit", {{"thermal_algo_mask", "17"}},
         {{"com.tavro.diz.bokeh.set.extra.effects", "[3, 3, 3]"}},
         {{"thermalDisableMask: 0x11, bokehExtraMask 0x1", 1},
          {"extraValue: 0x1, isBigfaceEnable: 0, isPetsEnable: 1, isMultisemsegEnable: 1", 1},
          {"skip bokeh depth calc", 1}},
         "units 0 -1 0 0, debug 0, depth calls 0"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        Fixture f = paraltest::fixture();
        // The JSON values of the case replace those of the fixture completely; an empty list
        // leaves none.
        f.json = {c.json.begin(), c.json.end()};
        std::vector<std::string> expected = {c.result};
        for (const auto& l : c.lines) expected.push_back(l.first + ": " + std::to_string(l.second));
        rows.push_back({c.what, f,
                        [c](Session& s) {
                            Capture cap;
                            for (const auto& p : c.params) cap.set(p.first, p.second);
                            // The state is no request parameter, so this case is recognised by the
                            // beginning of its name. Renaming the case would silently turn it into
                            // an ordinary capture.
                            if (std::string(c.what).rfind("state 2", 0) == 0) cap.get()->rtBokehOutputMsg = 2;
                            dvAridoRegisterparal(cap.get());
                            const std::string units = paraltest::runUnits(cap.get());
                            // The debug mode is noted after the units. In mono portrait it was 5
                            // during the bypass and has to be back at 0 by now.
                            s.note(units + ", debug " + std::to_string(paral::g_pBokeh->bokehParam.debugMode) +
                                   ", depth calls " + std::to_string(s.standinCalls(paraltest::kLib, "bokehCalcDepthMap")));
                            for (const auto& l : c.lines) s.note(l.first + ": " + std::to_string(s.loggedLine(l.first)));
                            if (c.params.size() == 1 && c.params[0].second == "18")
                                s.note("pets " + std::to_string(paral::g_pBokeh->bokehParam.isPetsEnable));
                            dvAridoUinit(nullptr);
                        },
                        expected});
    }
    // The pets note belongs to the thermal 0x12 case alone, which is the second row. Its JSON list
    // switches pets on, so the expected 0 is the work of the mask. A row added in front would
    // shift the index.
    rows[1].expected.push_back("pets 0");
    rows[1].fixture.json = {{"com.tavro.diz.bokeh.set.extra.effects", "[1, 1, 1]"}};
    gluetest::runRows(rows);
}

// A spotlight buffer of 64 x 40 on rows of 80 over 48 lines.
void* spotlightBuffer() {
    // Rows and height are padded, 80 for 64 and 48 for 40, so that a size taken from the stride
    // would be noticed. The caller owns the buffer and has to release it.
    DizHostBufferSpec spec;
    spec.format = 17;
    spec.width = 64;
    spec.height = 40;
    spec.rowStride = 80;
    spec.scanline = 48;
    return DizHostBuffers::create(spec);
}

// Register, then the units up to the effect; the effect's result.
int runToEffect(Capture& cap) {
    // The results of the earlier units are dropped, since a refusal by the library is expected in
    // the effect. The order is fixed: each unit uses what the one before left in the context.
    dvAridoRegisterparal(cap.get());
    initBokehProcessParam(cap.get());
    dvAridoCalDepthMap(cap.get());
    bokehCopyOutputBuffer(cap.get());
    return dvAridoDoeffect(cap.get());
}

// The effect unit's library refusals: background brightness, blur besides the face and the
// effect end the unit with their code; saturation and spotlight images are logged and the unit
// goes on.
TEST(BokehParal, EffectRefusals) {
    struct Case {
        const char* what;
        const char* symbol;
        int status;
        bool spotlight;  // a spotlight input buffer in the request
        std::vector<std::string> lines;
        int effect;
    };
    // A refusal that ends the unit gives the library's code as the result and logs process_fail
    // with it. One that is merely logged gives 0 and lets the exit line appear.
    const std::vector<Case> cases = {
        {"background bright", "bokehsetBackGroundBright", 7, false, {"failed to set background bright", "process_fail, rc:7"}, 7},
        {"blur besides face", "bokehdoblurBesidesFace", 8, false, {"failed to do blur besides face", "process_fail, rc:8"}, 8},
        {"effect", "bokehdvAridoEffect", 6, false, {"failed to do bokeh effect", "process_fail, rc:6"}, 6},
        {"saturation", "bokehSetBackgroundSaturation", 9, false,
         {"failed to do bokehSetBackgroundSaturation", "bokehDvAridoEffect exit"}, 0},
        {"spotlight images", "bokehSetSpotLightImgs", 3, true, {"failed to do bokehSetSpotLightImgs", "bokehDvAridoEffect exit"},
         0},
        // The abort callback's refusal at the depth unit stops nothing.
        {"abort callback", "bokehSetAbortCallback", 2, false, {"bokehSetAbortCallback failed, rc:2 ", "bokehDvAridoEffect exit"},
         0},
    };
    const std::vector<std::string> watched = {"failed to set background bright", "failed to do blur besides face",
                                              "failed to do bokeh effect",
                                              "failed to do bokehSetBackgroundSaturation",
                                              "failed to do bokehSetSpotLightImgs", "bokehSetAbortCallback failed, rc:2 ",
                                              "bokehDvAridoEffect exit"};
    std::vector<Row> rows;
    for (const Case& c : cases) {
        // Builds the status entry for a single symbol, for example bokehdvAridoEffect with 6, so
        // that every other call of the run succeeds.
        const std::string control =
            std::string(R"({"parallel": 1, "status": {")") + c.symbol + "\": " + std::to_string(c.status) + "}}";
        std::vector<std::string> expected = {"effect " + std::to_string(c.effect)};
        for (const std::string& w : watched) {
            // All watched lines are counted in every row. A refusal that ends the unit must
            // therefore also show 0 for the exit line and for the refusals that would come after
            // it.
            const bool listed = std::find(c.lines.begin(), c.lines.end(), w) != c.lines.end();
            expected.push_back(w + ": " + (listed ? "1" : "0"));
        }
        for (const std::string& l : c.lines)
            if (l.rfind("process_fail", 0) == 0) expected.push_back(l + ": 1");
        rows.push_back({c.what, paraltest::fixture(control),
                        [c, watched](Session& s) {
                            Capture cap;
                            void* spot = nullptr;
                            if (c.spotlight) {
                                // The library's spotlight entry is reached only if the request
                                // brings a buffer, so this one case has to make one.
                                spot = spotlightBuffer();
                                cap.get()->spotlightInputBuffer = spot;
                            }
                            s.note("effect " + std::to_string(runToEffect(cap)));
                            for (const std::string& w : watched)
                                s.note(w + ": " + std::to_string(s.loggedLine(w)));
                            for (const std::string& l : c.lines)
                                if (l.rfind("process_fail", 0) == 0) s.note(l + ": " + std::to_string(s.loggedLine(l)));
                            dvAridoUinit(nullptr);
                            // The pointer is taken out of the request before the buffer is
                            // released, and after uninit. The capture would otherwise be destroyed
                            // while it still points at released memory.
                            cap.get()->spotlightInputBuffer = nullptr;
                            if (spot != nullptr) DIZMemTrace::HardwareBuff::release(spot);
                        },
                        expected});
    }
    gluetest::runRows(rows);
}

// The spotlight image the effect unit hands the library: format 6, the request buffer's size and
// its first plane.
TEST(BokehParal, EffectSpotlightImage) {
    gluetest::runRows({{"spotlight buffer of 64 x 40 on rows of 80", paraltest::fixture(R"({"parallel": 1, "journal_records": 1})"),
                        [](Session& s) {
                            Capture cap;
                            void* spot = spotlightBuffer();
                            // The first luma byte gets a value of its own, so the journal can
                            // prove that the image points at the start of the buffer's first
                            // plane.
                            DizHostBuffers::planeRow(spot, 0, 0)[0] = 77;
                            cap.get()->spotlightInputBuffer = spot;
                            // The size in the journal must be 64 x 40, the visible part, and not
                            // the padded 80 x 48.
                            s.note("effect " + std::to_string(runToEffect(cap)));
                            for (const std::string& l : standintest::journal(paraltest::kLib))
                                if (l.rfind("spotlight ", 0) == 0) s.note(l);
                            dvAridoUinit(nullptr);
                            cap.get()->spotlightInputBuffer = nullptr;
                            DIZMemTrace::HardwareBuff::release(spot);
                        },
                        {"effect 0", "spotlight format 6 64x40", "spotlight first byte 77"}}});
}

// A cancel stores the host's cancel switch; in mono portrait it also leaves the bypass. Without
// the keys neither happens.
TEST(BokehParal, CancelLeavesMonoPortraitBypass) {
    auto row = [](const char* name, bool keys, std::vector<std::string> expected) {
        return gluetest::Row{name, paraltest::fixture(),
                        [keys](Session& s) {
                            Capture cap;
                            if (keys) {
                                cap.set("mono_portrait", "1");
                                cap.set("algo_cancel_status", "true");
                            }
                            dvAridoRegisterparal(cap.get());
                            // The mode is set by hand after the register, in both rows. With the
                            // keys it must fall to 0 through the cancel; without them it has to
                            // stay at 5.
                            paral::g_pBokeh->bokehParam.debugMode = 5;
                            s.note("cancel " + std::to_string(dvAridoCancel(cap.get())) + ", debug " +
                                   std::to_string(paral::g_pBokeh->bokehParam.debugMode) + ", cancel flag " +
                                   std::to_string(paral::gNeedCancel.load()));
                            for (const char* line : {"monoPortrait: 1, debugMode: 0", "dvAridoCancel"})
                                s.note(std::string(line) + ": " + std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
                            // The next request's setup lowers the flag again.
                            Capture next;
                            // A second request is used, as the flag must not carry over from a
                            // cancelled capture to the next one. In the row without keys the flag
                            // was 0 before and stays so.
                            initBokehProcessParam(next.get());
                            s.note("next setup, cancel flag " + std::to_string(paral::gNeedCancel.load()));
                            dvAridoUinit(nullptr);
                        },
                        std::move(expected)};
    };
    gluetest::runRows({row("mono portrait", true,
                           {"cancel 0, debug 0, cancel flag 1", "monoPortrait: 1, debugMode: 0: 1", "dvAridoCancel: 1",
                            "next setup, cancel flag 0"}),
                       row("no keys", false,
                           {"cancel 0, debug 5, cancel flag 0", "monoPortrait: 1, debugMode: 0: 0", "dvAridoCancel: 1",
                            "next setup, cancel flag 0"})});
}

// A register that gets no request or no context fails with -1, its error lines, and no context.
TEST(BokehParal, RegisterRefusals) {
    // The whole set of lines is counted in every row, each at its own level. The note on the
    // context comes first, since a failed register must not leave one behind.
    auto note = [](Session& s, int rc) {
        s.note("register " + std::to_string(rc) + ", context " + (paral::g_pBokeh != nullptr ? "some" : "none"));
        const std::pair<const char*, int> lines[] = {
            {"dvAridoRegisterparal  E", ANDROID_LOG_INFO}, {"input param is NULL!!!", ANDROID_LOG_ERROR},
            {"malloc fail!", ANDROID_LOG_ERROR},           {"setup init param fail, rc=-1!", ANDROID_LOG_ERROR},
            {"failed to register!! ret:-1", ANDROID_LOG_ERROR}, {"dvAridoRegisterparal X", ANDROID_LOG_ERROR}};
        for (const auto& [line, priority] : lines)
            s.note(std::string(line) + " " + std::to_string(s.loggedLine(line, priority)));
    };
    Fixture noRow = paraltest::fixture();
    noRow.propEnable = true;
    // Selection 2 has no library row, so the register fails in its parameter set-up, after the
    // context was allocated. The context has to be gone afterwards.
    noRow.properties.push_back({"persist.camera.bokeh.selectc", "2"});
    gluetest::runRows({{"no request", paraltest::fixture(),
                        [note](Session& s) { note(s, dvAridoRegisterparal(nullptr)); },
                        {"register -1, context none", "dvAridoRegisterparal  E 1", "input param is NULL!!! 1",
                         "malloc fail! 0", "setup init param fail, rc=-1! 0", "failed to register!! ret:-1 1",
                         "dvAridoRegisterparal X 0"}},
                       // The record of an earlier registration goes; its library state stays.
                       {"no request after a registration", paraltest::fixture(),
                        [note](Session& s) {
                            Capture cap;
                            dvAridoRegisterparal(cap.get());
                            // The counts include the successful register before it, so the entry
                            // line appears twice and the exit line once. This row ends without
                            // uninit, as the failed call has already removed the context.
                            note(s, dvAridoRegisterparal(nullptr));
                        },
                        {"register -1, context none", "dvAridoRegisterparal  E 2", "input param is NULL!!! 1",
                         "malloc fail! 0", "setup init param fail, rc=-1! 0", "failed to register!! ret:-1 1",
                         "dvAridoRegisterparal X 1"}},
                       {"the context's allocation fails", paraltest::fixture(),
                        [note](Session& s) {
                            Capture cap;
                            // Taken after the capture is built, so that a block left behind by the
                            // failed register would show as a difference.
                            const size_t blocks = bokehtest::nativeBlocks();
                            DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
                            const int rc = dvAridoRegisterparal(cap.get());
                            DIZMemTrace::clearFaults();
                            note(s, rc);
                            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
                        },
                        {"register -1, context none", "dvAridoRegisterparal  E 1", "input param is NULL!!! 0",
                         "malloc fail! 1", "setup init param fail, rc=-1! 0", "failed to register!! ret:-1 1",
                         "dvAridoRegisterparal X 0", "blocks left 0"}},
                       {"no library row for the selection", noRow,
                        [note](Session& s) {
                            Capture cap;
                            note(s, dvAridoRegisterparal(cap.get()));
                        },
                        {"register -1, context none", "dvAridoRegisterparal  E 1", "input param is NULL!!! 0",
                         "malloc fail! 0", "setup init param fail, rc=-1! 1", "failed to register!! ret:-1 1",
                         "dvAridoRegisterparal X 0"}},
                       {"registered", paraltest::fixture(),
                        [note](Session& s) {
                            Capture cap;
                            note(s, dvAridoRegisterparal(cap.get()));
                            dvAridoUinit(nullptr);
                        },
                        {"register 0, context some", "dvAridoRegisterparal  E 1", "input param is NULL!!! 0",
                         "malloc fail! 0", "setup init param fail, rc=-1! 0", "failed to register!! ret:-1 0",
                         "dvAridoRegisterparal X 1"}}});
}

// The calibration ranges: the range of the master's focus distance, reloaded from its tag when it
// changes; a default or requested range outside the six is refused.
TEST(BokehParal, CalibrationRanges) {
    const char* kNear = "com.tavro.calib.near";
    auto fixture = [](int defaultRange) {
        Fixture f = paraltest::fixture();
        // The same record for both master types.
        const std::string record = "1, " + std::to_string(defaultRange) + ", 0, 100, 200, 300, 400, 500";
        // A record is a leading 1, the default range and the six bounds b0 to b5. Two of them give
        // the 16 numbers the table must have. The second list names the tag of range 0 and of
        // range 1.
        f.json = {{"com.tavro.diz.bokeh.multicalibration.param", "[" + record + ", " + record + "]"},
                  {"com.tavro.diz.bokeh.calibration.vendortag",
                   "[\"com.tavro.bokeh.dual.calibration\", \"com.tavro.calib.near\"]"}};
        return f;
    };
    Fixture tableOf17 = fixture(1);
    // The first 16 numbers are as in the other rows and one more follows. The table is refused for
    // its length alone, so no range is ever taken and the index stays at -1.
    tableOf17.json[0].second = "[1, 1, 0, 100, 200, 300, 400, 500, 1, 1, 0, 100, 200, 300, 400, 500, 0]";
    // Registers, then checks the range of a master focus distance (none: loads the given range).
    auto run = [kNear](float distance, bool nearTag, int load = -1) {
        return [=](Session& s) {
            std::vector<bokehtest::Tag> tags = {paraltest::calibTag()};
            // With the second tag absent, range 1 can be chosen by distance but its calibration
            // cannot be loaded; the index then has to stay where it was.
            if (nearTag) tags.push_back(bokehtest::bytesTag(kNear, bokehtest::packet().data(), bokehtest::packet().size()));
            Capture cap(4, tags);
            // The register loads the default range of the table first, so the range check below
            // starts from that index.
            dvAridoRegisterparal(cap.get());
            auto meta = std::make_unique<paral::BokehMetaData>();
            meta->inputMetadata.cameraMetadata[0].focusDistCm = distance;
            // The load function is called directly for a given range, with its result noted, while
            // the check function chooses the range from the distance. In both cases the index
            // shows whether the load was kept.
            if (load >= 0) s.note("rc " + std::to_string(paral::bokehLoadCalibrationParal(cap.get(), meta.get(), load)));
            else paral::bokehCheckCalibRangeParal(cap.get(), meta.get());
            s.note("range " + std::to_string(paral::gCalibRangeIndex));
            // The messages are collected in the order they were logged, so the expected lists also
            // fix the sequence: first the range that was found, then the reload or its failure.
            for (const std::string& m : s.messagesMatching("rangeIndex out of Range.*|distance: .*|range no change.*|"
                                                           "reset calib index.*|reload calibration failed!|"
                                                           "Dual Calibration data error!|"
                                                           "get diz.bokeh.calibration.vendortag failed!"))
                s.note(m);
            dvAridoUinit(nullptr);
        };
    };
    // A distance of 150 lies above b1 = 100 and not above b2 = 200, so it belongs to range 1,
    // while 100 still belongs to range 0. With 0 or 600 no range matches, and range 0 is used.
    gluetest::runRows({
        {"same range", fixture(0), run(50, false), {"range 0", "distance: 50.000000, in range[0]:[0, 100]",
                                                    "range no change, no need reset calibration"}},
        {"the next range, its tag present", fixture(0), run(150, true),
         {"range 1", "distance: 150.000000, in range[1]:[100, 200]", "reset calib index 1: com.tavro.calib.near"}},
        // The reloaded calibration is logged under its tag's name; a tag without a header is taken whole.
        {"the next range: its calibration logged under the tag's name", fixture(0),
         [run](Session& s) {
             // The body of the row before is run again as it is. The labelled lines can be counted
             // after it because the log remains after uninit.
             run(150, true)(s);
             s.note(std::to_string(s.loggedMatching("com\\.tavro\\.calib\\.near pCalibdata, (errY|yaw|xShift|cam1K1):.*",
                                                    ANDROID_LOG_INFO)) +
                    " label lines");
         },
         {"range 1", "distance: 150.000000, in range[1]:[100, 200]", "reset calib index 1: com.tavro.calib.near",
          "4 label lines"}},
        {"the next range, a tag without a header", fixture(0),
         [kNear](Session& s) {
             Capture cap(4, {paraltest::calibTag(), bokehtest::bytesTag(kNear, reinterpret_cast<const uint8_t*>("abc"), 3)});
             dvAridoRegisterparal(cap.get());
             auto meta = std::make_unique<paral::BokehMetaData>();
             meta->inputMetadata.cameraMetadata[0].focusDistCm = 150;
             paral::bokehCheckCalibRangeParal(cap.get(), meta.get());
             // Three bytes are shorter than any header, so they are taken as the calibration
             // itself. The index moves to 1, which shows that the library took them.
             s.note("range " + std::to_string(paral::gCalibRangeIndex) + ", size lines " +
                    std::to_string(s.loggedLine("Dual Calibration data size is 3", ANDROID_LOG_INFO)));
             dvAridoUinit(nullptr);
         },
         {"range 1, size lines 1"}},
        {"the next range without its tag", fixture(0), run(150, false),
         {"range 0", "distance: 150.000000, in range[1]:[100, 200]", "Dual Calibration data error!",
          "reload calibration failed!"}},
        {"load range 6", fixture(0), run(50, false, 6), {"rc 22", "range 0", "rangeIndex out of Range: 6"}},
        {"load range 1 without its tag", fixture(0), run(50, false, 1),
         {"rc -1", "range 0", "Dual Calibration data error!"}},
        // The bounds: above b0, up to b1 inclusive; outside every range: range 0.
        {"at b0: no range matched", fixture(0), run(0, false), {"range 0", "range no change, no need reset calibration"}},
        {"at b1: range 0", fixture(0), run(100, false),
         {"range 0", "distance: 100.000000, in range[0]:[0, 100]", "range no change, no need reset calibration"}},
        // The default range's tag is absent at the start: a warning, and the dual tag is read.
        {"above b5: range 0", fixture(1), run(600, false),
         {"range 0", "get diz.bokeh.calibration.vendortag failed!", "reset calib index 0: com.tavro.bokeh.dual.calibration"}},
        {"a table of 17 entries is not taken", tableOf17, run(150, true), {"range -1"}},
        {"load without a request", fixture(0),
         [](Session& s) {
             auto meta = std::make_unique<paral::BokehMetaData>();
             // A missing request gives the same 22 as a range outside the six, but the log line
             // names the parameters.
             s.note("rc " + std::to_string(paral::bokehLoadCalibrationParal(nullptr, meta.get(), 0)) + ", lines " +
                    std::to_string(s.loggedLine("params is NULL", ANDROID_LOG_ERROR)));
         },
         {"rc 22, lines 1"}},
        // No range taken before the first request: its range is loaded, range 0 included.
        {"default range 7 refused, then range 0", fixture(7), run(50, false),
         {"range 0", "rangeIndex out of Range: 7", "get diz.bokeh.calibration.vendortag failed!",
          "distance: 50.000000, in range[0]:[0, 100]",
          "reset calib index 0: com.tavro.bokeh.dual.calibration"}},
        // Operation mode 0x8031 initialises the ultra-tele master, calibrated from its own tag.
        {"ultra-tele master", paraltest::fixture(),
         [](Session& s) {
             Capture cap(4, {bokehtest::bytesTag("com.tavro.ultratele.calibration", bokehtest::packet().data(),
                                                 bokehtest::packet().size())});
             // 32817 is 0x8031. The request carries the ultra-tele tag and no dual tag, so the
             // calibration can be found only if the master was chosen before the tag.
             cap.set("operation_mode", "32817");
             dvAridoRegisterparal(cap.get());
             for (const char* line : {"start get meta data ultratele.calibration!!!", "Dual Calibration data OK!"})
                 s.note(std::string(line) + " " + std::to_string(s.loggedLine(line, ANDROID_LOG_INFO)));
             dvAridoUinit(nullptr);
         },
         {"start get meta data ultratele.calibration!!! 1", "Dual Calibration data OK! 1"}},
        // The default range is taken at registration and forgotten at uninit.
        {"uninit forgets the range", fixture(1),
         [](Session& s) {
             Capture cap(4, {paraltest::calibTag()});
             dvAridoRegisterparal(cap.get());
             s.note("range " + std::to_string(paral::gCalibRangeIndex));
             dvAridoUinit(nullptr);
             // The index is a global and outlives the context. If it stayed at 1, the next
             // registration could take the range for already loaded.
             s.note("range " + std::to_string(paral::gCalibRangeIndex));
         },
         {"range 1", "range -1"}},
    });
}

// The set-up's entry line and its base-frame choice.
constexpr const char* kBaseFrameLines =
    "initBokehProcessParam E|frameindex : .*|baseindex : .*|baseFrameIndex : .*|frameSelect : .*";

// The faults of the record and the setup that are mended.
TEST(BokehParal, MendedFaults) {
    std::vector<Row> rows = {
        {"one input frame: an empty master list, the units refuse", paraltest::fixture(),
         [](Session& s) {
             // Half of the input frames belong to the master, and half of 1 is 0. The master list
             // is therefore empty, and the depth and effect units have no image to work on.
             Capture cap(1);
             dvAridoRegisterparal(cap.get());
             s.note(paraltest::runUnits(cap.get()));
             s.note("line " + std::to_string(s.logged("masterInputPlaness is empty")));
             dvAridoUinit(nullptr);
         },
         {"units 0 -1 0 -1", "line 1"}},
        // The setup goes on with the empty master list: the records of the last request are
        // cleared and the request's own switches (neon) are read.
        {"one input frame after four: no image of the last request is kept", paraltest::fixture(),
         [](Session& s) {
             Capture four;
             dvAridoRegisterparal(four.get());
             initBokehProcessParam(four.get());
             // Remembered from the first request, to prove that the images were set at all;
             // otherwise an empty master later on would mean nothing.
             const bool before = paral::g_pBokeh->masterImage.Y != nullptr;
             Capture one(1);
             one.set("filter_type", "neon-2020.cube.rgb.bin");
             // The same context is used for both requests, without a new registration in between.
             // Image pointers kept from the first would then refer to another request's buffers.
             initBokehProcessParam(one.get());
             s.note(std::string("before ") + (before ? "set" : "empty") + ", master " +
                    (paral::g_pBokeh->masterImage.Y == nullptr ? "empty" : "set") + ", slave " +
                    (paral::g_pBokeh->slaveImage.Y == nullptr ? "empty" : "set") + ", neon " +
                    std::to_string(paral::g_pBokeh->bokehParam.neonEnable));
             dvAridoUinit(nullptr);
         },
         {"before set, master empty, slave empty, neon 1"}},
        // A copied base frame k: the master image from slot k, the slave from k + 1, frame select
        // 0, and the request's base-frame index left as it was.
        {"copied base frame 4 of 6: slots 4 and 5", paraltest::fixture(),
         [](Session& s) {
             Capture cap(6);
             // The values 10 to 15 name the slots, so the expected 14 and 15 stand for the slots 4
             // and 5. The output reads 14 too, as it is the master's buffer.
             for (int i = 0; i < 6; ++i) paraltest::fillLuma(cap, i, static_cast<uint8_t>(10 + i));
             cap.set("copied_base_frame_index", "4");
             // An index no part of the set-up would choose. Finding 7 again afterwards shows that
             // the copied frame did not write to the request.
             cap.get()->baseFrameIndex = 7;
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             const paral::Vbokeh* b = paral::g_pBokeh;
             const int w = cap.c.scene().width / 2, h = cap.c.scene().height / 2;
             auto at = [w, h](const image_data_t& im) {
                 return im.Y == nullptr ? std::string("empty") : std::to_string(im.Y[static_cast<size_t>(h) * im.stride + w]);
             };
             s.note("master " + at(b->masterImage) + ", slave " + at(b->slaveImage) + ", output " + at(b->outputImage) +
                    ", select " + std::to_string(b->bokehParam.masterInputBuffIndex) + ", base " +
                    std::to_string(cap.get()->baseFrameIndex));
             for (const std::string& m : s.messagesMatching(kBaseFrameLines)) s.note(m);
             // The log line prints the address of the metadata record twice under two names. It is
             // rebuilt here from the address in the context, since it differs in every run.
             const std::string meta = pointerText(&b->bokehMetaData);
             s.note("meta " + std::to_string(s.loggedLine("gBokehInitParam: " + meta + ", bokehMetaData: " + meta,
                                                          ANDROID_LOG_INFO)));
             for (const std::string& m : s.messagesMatching("E\\. operation mode: .*", ANDROID_LOG_INFO)) s.note(m);
             dvAridoUinit(nullptr);
         },
         {"master 14, slave 15, output 14, select 0, base 7", "initBokehProcessParam E", "frameSelect : 0", "meta 1",
          // Neither "operation_mode" nor "size_mode" is given.
          "E. operation mode: 0x8011, register operation mode: 0x8011, sizeMode: [cur 0, last 0], fallbackStatus:[0, 0]"}},
        // Blurless: the first sharpest of the master frames (a tie keeps the earlier) is the base.
        {"blurless of 6: the sharpest master frame", paraltest::fixture(),
         [](Session& s) {
             Capture cap(6);
             // The first three frames belong to the master. The 9.0 values are those of the slave
             // frames and must not take part; of the two 3.25 the earlier one, frame 1, is chosen.
             const float sharpness[6] = {1.5f, 3.25f, 3.25f, 9.0f, 9.0f, 9.0f};
             for (int i = 0; i < 6; ++i) cap.get()->dizInputBuff[i].sharpness = sharpness[i];
             cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(1));
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             s.note("base " + std::to_string(cap.get()->baseFrameIndex));
             for (const std::string& m : s.messagesMatching(kBaseFrameLines)) s.note(m);
             for (const std::string& m :
                  s.messagesMatching("masterInputBuffIndex: .*|pMaster width:.*|pSlave width:.*", ANDROID_LOG_INFO))
                 s.note(m);
             dvAridoUinit(nullptr);
         },
         {"base 1", "initBokehProcessParam E", "frameindex : 0, sharpness: 1.500000", "frameindex : 1, sharpness: 3.250000",
          "frameindex : 2, sharpness: 3.250000", "baseindex : 1", "baseFrameIndex : 1", "frameSelect : 1",
          "masterInputBuffIndex: 1",
          "pMaster width:128 height:96 stride:144 scanline:104 format 0",
          "pSlave width:128 height:96 stride:144 scanline:104 format 0, pBokehParam->frameSelect:1"}},
        {"copied base frame 3 of 4: no slave slot", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             // The slave would be slot 4, which four frames do not have. The set-up still returns
             // 0, but it must not load the master alone.
             cap.set("copied_base_frame_index", "3");
             dvAridoRegisterparal(cap.get());
             const int rc = initBokehProcessParam(cap.get());
             s.note("init " + std::to_string(rc) + ", master " +
                    std::string(paral::g_pBokeh->masterImage.Y == nullptr ? "empty" : "set"));
             dvAridoUinit(nullptr);
         },
         {"init 0, master empty"}},
        {"a slave frame without a buffer: still 0, no images", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             // Slot 2 is the slave of a four-frame request. Its pointer is kept and put back after
             // the call, so that the capture is whole again when it is destroyed.
             void* kept = cap.get()->dizInputBuff[2].imageBuffer;
             cap.get()->dizInputBuff[2].imageBuffer = nullptr;
             const int rc = initBokehProcessParam(cap.get());
             cap.get()->dizInputBuff[2].imageBuffer = kept;
             s.note("init " + std::to_string(rc) + ", master " +
                    std::string(paral::g_pBokeh->masterImage.Y == nullptr ? "empty" : "set"));
             dvAridoUinit(nullptr);
         },
         {"init 0, master empty"}},
        {"a picture title keeps no path", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             // The title becomes part of a file name, so the dots and slashes are dropped and the
             // letters on both sides join up. Otherwise the name could lead out of the dump
             // folder.
             cap.set("picture_title", "../../x/IMG_1");
             cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(65));
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             s.note(paral::g_pBokeh->dumpFileName);
             dvAridoUinit(nullptr);
         },
         {"xIMG_1"}},
        {"register twice without uninit: the first context is released whole", paraltest::fixture(),
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 Capture cap;
                 dvAridoRegisterparal(cap.get());
                 // The second register finds a context of the first. It has to release the library
                 // instance and the colour tables before it makes new ones, so one instance and a
                 // table count of 1 remain.
                 dvAridoRegisterparal(cap.get());
                 s.note("instances " + std::to_string(standin_handle_count(paraltest::kLib)) + ", count " +
                        std::to_string(paral::gLUTableCount));
                 dvAridoUinit(nullptr);
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"instances 1, count 1", "blocks left 0"}},
        {"uninit twice: the table count stays at 0 and the tables go", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             s.note("count " + std::to_string(paral::gLUTableCount));
             dvAridoUinit(nullptr);
             // The second uninit finds no context. The count must not go below 0, as the tables
             // are freed when it arrives there and a later register would start from a wrong
             // number.
             dvAridoUinit(nullptr);
             s.note("count " + std::to_string(paral::gLUTableCount) + ", tables " +
                    (paral::g_fgBuffer == nullptr ? "freed" : "kept"));
         },
         {"count 1", "count 0, tables freed"}},
        {"calibration without a library instance: refused, the tag's copy freed", paraltest::fixture(),
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 Capture cap;
                 dvAridoRegisterparal(cap.get());
                 // The uninit leaves the request with its tag but without a library instance. The
                 // load then reads the calibration and, having nobody to give it to, must free its
                 // copy and return -1.
                 dvAridoUinit(nullptr);
                 auto meta = std::make_unique<paral::BokehMetaData>();
                 s.note("rc " + std::to_string(paral::bokehLoadCalibrationParal(cap.get(), meta.get(), 0)));
                 s.note("line " + std::to_string(s.logged("no library instance for the calibration")));
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"rc -1", "line 1", "blocks left 0"}},
        {"the effect takes the request's depth with the record's own size", paraltest::fixture(),
         [](Session& s) {
             Capture cap;
             dvAridoRegisterparal(cap.get());
             initBokehProcessParam(cap.get());
             dvAridoCalDepthMap(cap.get());
             bokehCopyOutputBuffer(cap.get());
             // The host hands over a 450 x 600 map in place of the depth unit's 900 x 1200.
             const std::string other(450 * 600, '\x80');
             // The depth unit's map is released first, as the pointer to it is about to be
             // overwritten. The new one is made with the tracked copy because the capture frees it
             // with bokehFreeTracked.
             paral::bokehFreeTracked(cap.rear.rearDepth.pData);
             cap.rear.rearDepth.pData = paral::bokehTrackedCopy(other.data(), other.size(), "copy");
             // Size, width and height have to change together with the pointer: 450 x 600 = 270000
             // bytes. The effect must take them from the record and not assume 900 x 1200.
             cap.rear.rearDepth.size = 450 * 600;
             cap.rear.depthWidth = 450;
             cap.rear.depthHeight = 600;
             s.note("effect " + std::to_string(dvAridoDoeffect(cap.get())));
             const depth_map_data_t& dm = paral::g_pBokeh->depthMap;
             // The filling byte 0x80 occurs in no map of the depth unit, which holds 0 and 255, so
             // the first byte is enough to recognise the host's map.
             s.note("depth " + std::to_string(dm.width) + "x" + std::to_string(dm.height) + " " +
                    std::to_string(dm.bufferLen) + (dm.buffer != nullptr && dm.buffer[0] == 0x80 ? " the host's" : " other"));
             dvAridoUinit(nullptr);
         },
         {"effect 0", "depth 450x600 270000 the host's"}},
        {"a short colour bitmap loads from byte 54 whatever its header; its missing pixels are zero",
         paraltest::fixture(),
         [](Session& s) {
             // A head of 54 letters is no valid bitmap header, and 1000 bytes are less than one
             // table row of 1536. The load must skip the head without reading it and accept the
             // short file.
             std::ofstream(s.root() + "/odm/etc/camera/aicolor/duallut_portrait.bmp", std::ios::binary)
                 << std::string(54, 'H') + std::string(1000, 'x');
             Capture cap;
             dvAridoRegisterparal(cap.get());
             // The file's first row is the table's last (rows are stored bottom-up).
             const uint8_t* last = paral::g_fgBuffer != nullptr ? paral::g_fgBuffer + 511 * 1536 : nullptr;
             // Index 511 is the last of 512 rows. Its first 1000 bytes are the file's and the next
             // one is 0, and the first row of the table is zero since the file did not reach it.
             s.note("colour " + std::to_string(paral::gAIColorSupport) + ", table " +
                    (last != nullptr && last[999] == 'x' && last[1000] == 0 && paral::g_fgBuffer[0] == 0 ? "from byte 54"
                                                                                                      : "other"));
             dvAridoUinit(nullptr);
         },
         {"colour 1, table from byte 54"}},
    };
    // The range table names the calibration tag for range 0.
    for (Row& row : rows) {
        // The row is found by the beginning of its name, so the two must be changed together. It
        // needs the table because the load for range 0 takes the tag's name from it.
        if (std::string(row.what).rfind("calibration without", 0) != 0) continue;
        row.fixture.json = {{"com.tavro.diz.bokeh.multicalibration.param", "[1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"},
                            {"com.tavro.diz.bokeh.calibration.vendortag", "[\"com.tavro.bokeh.dual.calibration\"]"}};
    }
    gluetest::runRows(rows);
}

// With local HDR on for the capture mode (the turbo HDR algorithm enabled), the depth unit hangs
// fresh copies on the request's local-HDR record: the switches, the three parameter blocks and the
// depth map with its width, height and length.
TEST(BokehParal, LocalHdrRecordGetsCopiesOfTheDepthMap) {
    Fixture f = paraltest::fixture();
    // The list holds one entry, for capture mode 0, which is why the request is set to that mode.
    // The enabled algorithm 65 is needed in addition.
    f.json = {{"com.tavro.diz.localhdr.enable", "[1]"}};
    gluetest::runRows({
        {"local hdr on for mode 0", f,
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             {
                 Capture cap;
                 cap.get()->capMode = static_cast<DIZCapMode>(0);
                 cap.get()->enabledAlgoList.push_back(static_cast<AlgoType>(65));
                 paral::BokehLocalHdrInfo local{};
                 cap.get()->pLocalHdrBokehInfo = &local;
                 dvAridoRegisterparal(cap.get());
                 initBokehProcessParam(cap.get());
                 s.note("depth " + std::to_string(dvAridoCalDepthMap(cap.get())));
                 s.note("set for localhdr: " + std::to_string(s.loggedLine("set for localhdr", ANDROID_LOG_INFO)));
                 // Equal contents at a different address prove a copy. A pointer shared with the
                 // hand-off record would be released twice, once here and once by the capture.
                 const bool same = local.depthData != nullptr && local.depthData != cap.rear.rearDepth.pData &&
                                   local.depthLength >= 0 &&
                                   std::string(reinterpret_cast<const char*>(local.depthData),
                                               static_cast<size_t>(local.depthLength)) == expectedDepth();
                 s.note("local depth " + std::to_string(local.depthWidth) + "x" + std::to_string(local.depthHeight) +
                        " length " + std::to_string(local.depthLength) + (same ? " copy" : " other"));
                 // Three digits, one for each parameter block: the image extension, the refocus
                 // parameters and the image metadata. All three must have been attached.
                 s.note(std::string("blocks ") + (local.imageExtension != nullptr ? "1" : "0") +
                        (local.refocusParam != nullptr ? "1" : "0") + (local.imageMeta != nullptr ? "1" : "0"));
                 // The copies belong to whoever holds the record, so the test frees all four.
                 // Neither the uninit nor the capture does it, and the block count at the end
                 // confirms that nothing is left.
                 for (void* copy : {static_cast<void*>(local.imageExtension), static_cast<void*>(local.refocusParam),
                                    static_cast<void*>(local.imageMeta), static_cast<void*>(local.depthData)})
                     paral::bokehFreeTracked(copy);
                 // The record is a local variable, so its address is taken out of the request
                 // before uninit and before the record ends.
                 cap.get()->pLocalHdrBokehInfo = nullptr;
                 dvAridoUinit(nullptr);
             }
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"depth 0", "set for localhdr: 1", "local depth 900x1200 length " + std::to_string(900 * 1200) + " copy",
          "blocks 111", "blocks left 0"}},
    });
}

}  // namespace
