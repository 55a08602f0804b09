// Init parameters of a bokeh context: the 81-int block and its 4G twin, the block per capture,
// extra effects, debug switches, and the two calibration path choices.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "GlueScenario.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoPropRows.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

// 81 values; block b, position p holds base + b * 100 + p.
std::string blocks(int base) {
    std::string out = "[";
    // Three blocks of 27 in one JSON array. With base 1000, i = 28 gives 1000 + 100 + 1 = 1101 and
    // the last, i = 80, gives 1226.
    for (int i = 0; i < 81; ++i) out += (i ? ", " : "") + std::to_string(base + (i / 27) * 100 + i % 27);
    return out + "]";
}

// Setup on a fresh context; notes rotation, portrait mode, memory, master[0], slave[9], library.
void setup(Session& s, int capMode, const char* operationMode = nullptr, const char* totalMemory = nullptr) {
    gluetest::setMode(s, capMode, capMode == 3 ? 1 : 0);
    // A null argument leaves the request parameter out altogether, which is a case of its own in
    // the rows below.
    if (operationMode) s.params().setValue("operation_mode", operationMode);
    if (totalMemory) s.params().setValue("total_memory", totalMemory);
    static Vbokeh ctx;
    // The context is static and keeps its contents between calls, so it is reset here; otherwise
    // values from an earlier set-up would pass for defaults.
    ctx = Vbokeh{};
    const int rc = bokehSetupInitParameters(&ctx, &s.request());
    const BokehParam& p = ctx.param;
    // The noted fields sit at positions 0, 1, 6, 7 and 26 of a block, so both ends and the start
    // of the camera data are covered by a single line of text.
    s.note("rc " + std::to_string(rc) + ": rotation " + std::to_string(p.rotation) + ", portrait " +
           std::to_string(p.portraitMode) + ", memory " + std::to_string(p.runTimeMemSize) + ", master0 " +
           std::to_string(p.cameraImageInfo.master[0]) + ", slave9 " + std::to_string(p.cameraImageInfo.slave[9]) +
           ", op 0x" + [&] { char b[16]; std::snprintf(b, sizeof(b), "%x", p.operationMode); return std::string(b); }() +
           ", effects " + std::to_string(p.isBigfaceEnable) + std::to_string(p.isPetsEnable) +
           std::to_string(p.isMultisemsegEnable) + ", debug " + std::to_string(p.debugMode) +
           std::to_string(p.drawInfo) + std::to_string(p.drawAf) + std::to_string(p.drawFace) +
           std::to_string(p.dumpCalibImg) + ", lib " + (ctx.bokehLib ? ctx.bokehLib->libPath : "none"));
}

const char* kRear = "/odm/lib64/libarcsoft_dualcam_bokeh_api.so";

TEST(BokehParams, BlocksByCaptureAndMemory) {
    Fixture json;
    // The bases 1000 and 5000 make the origin of every value visible: the thousands tell the key,
    // the hundreds the block.
    json.json = {{"com.tavro.diz.params.bokeh", blocks(1000)}, {"com.tavro.diz.params.bokeh.4G", blocks(5000)}};
    Fixture plain;
    plain.json = {{"com.tavro.diz.params.bokeh", blocks(1000)}};
    Fixture shortArray;
    // Two values replace rotation and portrait mode, and the fields after them keep their
    // defaults.
    shortArray.json = {{"com.tavro.diz.params.bokeh", "[3, 1]"}};
    const std::string rear = std::string(", effects 000, debug 00000, lib ") + kRear;
    const std::string front = ", effects 000, debug 00000, lib /odm/lib64/libarcsoft_dualcam_bokeh_frt_api.so";
    std::vector<Row> rows = {
        {"defaults", {}, [](Session& s) { setup(s, 2); setup(s, 3); },
         {"rc 0: rotation 0, portrait 2, memory 800, master0 4608, slave9 0, op 0x8011" + rear,
          "rc 0: rotation 0, portrait 2, memory 800, master0 4608, slave9 0, op 0x8011" + front}},
        {"short array keeps the rest", shortArray, [](Session& s) { setup(s, 2); },
         {"rc 0: rotation 3, portrait 1, memory 800, master0 4608, slave9 0, op 0x8011" + rear}},
        {"blocks 0, 2 and 1", plain,
         [](Session& s) {
             // The parameter is decimal: 32785 is 0x8011 and 32784 is 0x8010. In capture mode 2
             // the first selects block 0 and the second block 2, while mode 3 takes block 1
             // although it also runs with 0x8010.
             setup(s, 2, "32785", "9000000000");
             setup(s, 2, "32784", "9000000000");
             setup(s, 3, "32784", "9000000000");
         },
         {"rc 0: rotation 1000, portrait 1001, memory 1006, master0 1007, slave9 1026, op 0x8011" + rear,
          "rc 0: rotation 1200, portrait 1201, memory 1206, master0 1207, slave9 1226, op 0x8010" + rear,
          "rc 0: rotation 1100, portrait 1101, memory 1106, master0 1107, slave9 1126, op 0x8010" + front}},
        {"4G values up to exactly 4 GiB", json,
         [](Session& s) {
             // 4294967296 is exactly 4 GiB and still takes the 4G values; one byte more switches
             // to the plain key. The row after this one shows that an absent total memory also
             // means 4G.
             setup(s, 2, nullptr, "4294967296");
             setup(s, 2, nullptr, "4294967297");
         },
         {"rc 0: rotation 5000, portrait 5001, memory 5006, master0 5007, slave9 5026, op 0x8011" + rear,
          "rc 0: rotation 1000, portrait 1001, memory 1006, master0 1007, slave9 1026, op 0x8011" + rear}},
        {"4G values without a total memory", json, [](Session& s) { setup(s, 2); },
         {"rc 0: rotation 5000, portrait 5001, memory 5006, master0 5007, slave9 5026, op 0x8011" + rear}},
    };
    gluetest::runRows(rows);
}

TEST(BokehParams, ExtraEffectsAndDebugSwitches) {
    // The array is accepted with exactly three values, in the order big face, pets, multi-segment:
    // [1, 0, 1] is noted as 101. Two or four values leave all three effects off instead of being
    // applied in part.
    auto effects = [](const char* value) {
        Fixture f;
        f.json = {{"com.tavro.diz.bokeh.set.extra.effects", value}};
        return f;
    };
    Fixture debug;
    debug.propEnable = true;
    // The switches are noted as mode, info, focus, face, calibration dump, giving 51011: "5x" is
    // read up to its first non-digit, draw_af is unset, and draw_face becomes 1 although the
    // property says 2.
    debug.properties = {{"persist.vendor.camera.dizdump.enable", "1"}, {"persist.camera.bokeh.debugcap", "5x"},
                        {"persist.camera.bokeh.draw_info", "1"}, {"persist.camera.bokeh.draw_face", "2"},
                        {"tavro.camera.cali.dump_img", "1"}};
    Fixture debugNoDump = debug;
    debugNoDump.properties.erase(debugNoDump.properties.begin());
    Fixture debugOff = debug;
    // The property values stay in place and just the switch is off, so the expected zeros show
    // that the switch alone decides whether they are read.
    debugOff.propEnable = false;
    // These fixtures supply no parameter block, so the expected line starts with the same defaults
    // throughout.
    const std::string head = "rc 0: rotation 0, portrait 2, memory 800, master0 4608, slave9 0, op 0x8011";
    const std::string lib = std::string(", lib ") + kRear;
    auto rear = [](Session& s) { setup(s, 2); };
    std::vector<Row> rows = {
        {"three values", effects("[1, 0, 1]"), rear, {head + ", effects 101, debug 00000" + lib}},
        {"two values", effects("[1, 1]"), rear, {head + ", effects 000, debug 00000" + lib}},
        {"four values", effects("[1, 1, 1, 1]"), rear, {head + ", effects 000, debug 00000" + lib}},
        {"debug switches", debug, rear, {head + ", effects 000, debug 51011" + lib}},
        {"debug mode needs the dump switch", debugNoDump, rear, {head + ", effects 000, debug 01011" + lib}},
        {"nothing without the property switch", debugOff, rear, {head + ", effects 000, debug 00000" + lib}},
    };
    gluetest::runRows(rows);
}

TEST(BokehParams, CalibrationPathChoice) {
    const char* device = "/mnt/vendor/persist/camera/mwStereoParams.bin";
    const char* module = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
    const char* fuse = "/mnt/vendor/persist/camera/fuseId.bin";
    auto files = [](std::vector<std::pair<std::string, std::string>> f) {
        Fixture fx;
        fx.files = std::move(f);
        return fx;
    };
    // Notes the result and path of the first choice next to the path finally chosen. The two
    // differ when a device file exists but its recorded identity does not match the running one.
    auto body = [](Session& s) {
        char a[256] = {};
        char b[256] = {};
        const int readable = getDIZCalibdataPath(a);
        getCalibdataPath(b);
        s.note(std::to_string(readable) + " " + a + " | " + b);
        // Appends the matching info messages after the paths, so the rows also fix which identity
        // files were read and in what order.
        for (const std::string& m : s.messagesMatching("using camera module calib data:.*|read .* bytes of .*", ANDROID_LOG_INFO))
            s.note(m);
    };
    const std::string dev = std::string("0 ") + device + " | ";
    // The first choice names its path, whichever it is.
    const std::string usingDev = std::string("using camera module calib data:") + device;
    // The byte count is the length of the identity text: "ABC123" has 6, and the differing
    // "ABC1245" has 7.
    const std::string recorded = std::string("read 6 bytes of ") + fuse + ", fuseid = ABC123";
    // Without a recorded identity there is nothing to compare and the device file stays. Once one
    // is recorded, a different or unreadable running identity leads to the module file. With no
    // device file the first result is -1 and neither identity is read.
    std::vector<Row> rows = {
        {"device file, no identity file", files({{device, "x"}}), body, {dev + device, usingDev}},
        {"identities equal", files({{device, "x"}, {fuse, "ABC123"}, {"/proc/fuseid", "ABC123"}}), body,
         {dev + device, usingDev, recorded, "read 6 bytes of /proc/fuseid, fuseid = ABC123"}},
        {"identities differ", files({{device, "x"}, {fuse, "ABC123"}, {"/proc/fuseid", "ABC1245"}}), body,
         {dev + module, usingDev, recorded, "read 7 bytes of /proc/fuseid, fuseid = ABC1245"}},
        {"running identity unreadable", files({{device, "x"}, {fuse, "ABC123"}}), body, {dev + module, usingDev, recorded}},
        {"no device file", files({{fuse, "ABC123"}}), body,
         {std::string("-1 ") + module + " | " + module, std::string("using camera module calib data:") + module}},
    };
    gluetest::runRows(rows);
}

// Each debug property a bokeh generation reads and the value it takes while unset; where the
// generations read one property with one default, they share its row.
TEST(BokehParams, PropertyDefaultRows) {
    // One property can need two rows: persist.camera.bokeh.scale has a default of 2 as FocusScale
    // and 1 as ScaleSign, so rows are identified by the enum value and not by the property name.
    const struct {
        BokehProp prop;
        const char* name;
        float def;
    } expected[] = {
        {BokehProp::HdrSelect, "persist.camera.bokeh.hdr_select", 0},
        {BokehProp::Bbright, "persist.camera.bokeh.Bbright", 0},
        {BokehProp::UnfaceBlur, "persist.camera.bokeh.UnfaceBlur", 0},
        {BokehProp::SetMaster, "persist.camera.set.master", 0},
        {BokehProp::FocusScale, "persist.camera.bokeh.scale", 2},
        {BokehProp::ScaleSign, "persist.camera.bokeh.scale", 1},
        {BokehProp::SelectLib, "persist.camera.bokeh.selectc", 1},
        {BokehProp::DebugCap, "persist.camera.bokeh.debugcap", 0},
        {BokehProp::DrawInfo, "persist.camera.bokeh.draw_info", 0},
        {BokehProp::DrawAf, "persist.camera.bokeh.draw_af", 0},
        {BokehProp::DrawFace, "persist.camera.bokeh.draw_face", 0},
        {BokehProp::DumpCalibImg, "tavro.camera.cali.dump_img", 0},
        {BokehProp::BypassMultiseg, "persist.camera.bokeh.bypass.multiseg", 0},
        {BokehProp::SegModel, "persist.camera.bokeh.seg.model", 0},
        {BokehProp::SegLogLevel, "vendor.camera.ixvaridoseg.loglevel", 0},
        {BokehProp::LightSpot, "persist.camera.bokeh.lightSpot", -1},
        {BokehProp::TriggerLightSpot, "persist.camera.bokeh.tlightSpot", -1},
        {BokehProp::Saturation, "persist.camera.bokeh.saturation", -1.0f},
        {BokehProp::CurveVal, "persist.camera.bokeh.curveVal", 2.0f},
        {BokehProp::SpotAmount, "persist.camera.bokeh.spotAmount", 150},
        {BokehProp::SpotRadius, "persist.camera.bokeh.spotRadius", 1},
        {BokehProp::BlurImg, "persist.camera.bokeh.blur_img", -1},
        {BokehProp::ForegroundBlurScale, "persist.camera.bokeh.foregroundBlurScale", -1},
        {BokehProp::Intensity, "vendor.camera.intensity", -1},
        {BokehProp::BlurlessIso, "persist.camera.bokeh.blurless.iso", 0},
        {BokehProp::VdLum, "persist.camera.bokeh.vdlum", 3},
        {BokehProp::VdChr, "persist.camera.bokeh.vdchr", 3},
        {BokehProp::VdSha, "persist.camera.bokeh.vdsha", 1.0f},
        {BokehProp::VdBri, "persist.camera.bokeh.vdbri", 0},
        {BokehProp::VdCol, "persist.camera.bokeh.vdcol", 0},
        {BokehProp::VdMov, "persist.camera.bokeh.vdmov", 2},
        {BokehProp::VdThr, "persist.camera.bokeh.vdthr", 15},
        {BokehProp::DrawCrop, "tavro.camera.bokeh.draw_crop", 0},
        {BokehProp::RxjsBypass, "persist.vendor.camera.rxjs.bypass", 0},
        {BokehProp::WaitThdrForDepth, "com.tavro.wait.thdr.for.depth", 1},
        {BokehProp::DualOisEnable, "cam.diz.bokeh.dualois.enable", 1},
        {BokehProp::BlurPreview, "cam.diz.bokeh.blur_preview", -1},
        {BokehProp::RefBokehDump, "cam.diz.ref.bokeh.dump", 0},
        {BokehProp::RefDumpText, "persist.camera.diz.ref.rtb.dumptextenable", 0},
    };
    // A property added to the enum without a row here changes Count and stops the test before the
    // comparison.
    ASSERT_EQ(std::size(expected), static_cast<size_t>(BokehProp::Count));
    for (const auto& e : expected) {
        EXPECT_STREQ(bokehPropRow(e.prop).key, e.name);
        // Exact float comparison works because each default is a small whole number, which a float
        // holds without rounding.
        EXPECT_EQ(bokehPropRow(e.prop).def, e.def) << e.name;
    }
}

}  // namespace
