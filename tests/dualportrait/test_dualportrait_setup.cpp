// The dual-portrait capture bokeh's registration-time parameters (camera row, rotation, portrait
// mode, master type, extra effects, debug mode) and the request's dual-camera calibration (tag
// chosen by mode, master camera and focus distance; header check; bounded copy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DualPortraitJournal.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "standin_rt.h"

namespace {

using namespace android;
using gluetest::Fixture;
using gluetest::Pairs;
using gluetest::Session;

std::unique_ptr<tavrv::Tavrvarido> zeroContext() {
    auto context = std::make_unique<tavrv::Tavrvarido>();
    std::memset(static_cast<void*>(context.get()), 0, sizeof(tavrv::Tavrvarido));
    return context;
}

// A configuration table whose row k has rotation rot[k] and memory size 1000 + k (the rest are the
// built-in defaults but for the tele-master flag of row 3); extra ints appended past the table.
std::string rowTable(std::vector<int> rot = {}, int extra = 0) {
    std::string s = "[";
    for (int k = 0; k < 9; ++k) {
        const int r = k < static_cast<int>(rot.size()) ? rot[k] : 0;
        char row[256];
        std::snprintf(row, sizeof(row),
                      "%s%d, 2, 1, 0, 0, 8, %d, 4608, 3456, 4608, 3456, 4608, 3456, 4608, 3456, 1, 1, "
                      "2592, 1940, 2592, 1940, 2592, 1940, 2592, 1940, 1, 0",
                      k == 0 ? "" : ", ", r, 1000 + k);
        s += row;
    }
    for (int i = 0; i < extra; ++i) s += ", 7";
    return s + "]";
}

struct SetupCase {
    const char* name;
    int capMode;
    Pairs params;
    Pairs json;
    std::string expect;
};

std::string setupLine(const tavrv::BokehParam& p) {
    char line[320];
    std::snprintf(line, sizeof(line),
                  "mem %d rot %d pm %d cal %d tele %d fg %d master %dx%d isp %dx%d/%dx%d slave %dx%d type %d izoom %d "
                  "flag %d self %d fx %d/%d/%d op 0x%x",
                  p.runTimeMemSize, p.rotation, p.portraitMode, p.dualCaliType, p.isTeleMaster,
                  p.refocus_param.foregroundBlurScale, p.masterImageInfo.calibOutWidth, p.masterImageInfo.calibOutHeight,
                  p.masterImageInfo.ispOutWidth, p.masterImageInfo.ispOutHeight, p.slaveImageInfo.ispOutWidth,
                  p.slaveImageInfo.ispOutHeight, p.slaveImageInfo.calibOutWidth, p.slaveImageInfo.calibOutHeight,
                  p.initMasterType, p.isIzoomMode, p.izoomSensorModeFlag, p.isRearSelf, p.isBigfaceEnable, p.isPetsEnable,
                  p.isMultisemsegEnable, static_cast<unsigned>(p.operationMode));
    return line;
}

TEST(DualPortraitSetup, RegistrationChoosesTheCameraRowAndSwitches) {
    const std::string table = rowTable({0, 90, 0, 0, 0, 0, 0, 0, 270});
    const std::vector<SetupCase> cases = {
        {"built-in defaults; the ISP size is the crop size", 0, {{"host_image_crop_size", "[4000, 3000]"}}, {},
         "mem 800 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4000x3000/4000x3000 slave 2592x1940 type 1 "
         "izoom 0 flag 0 self 0 fx 0/0/0 op 0x8011"},
        {"capture mode 3 in 0x8031: row 1, master type 3", 3, {{"operation_mode", "32817"}}, {{"com.tavro.diz.params.bokeh", table}},
         "mem 1001 rot 90 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 3 "
         "izoom 0 flag 0 self 0 fx 0/0/0 op 0x8031"},
        {"capture mode 3 in 0x8030: row 1, no izoom, master type 1", 3, {{"operation_mode", "32816"}},
         {{"com.tavro.diz.params.bokeh", table}},
         "mem 1001 rot 90 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 1 "
         "izoom 0 flag 0 self 0 fx 0/0/0 op 0x8030"},
        {"6x fallback in 0x8030: row 8, still izoom and master type 2", 0,
         {{"operation_mode", "32816"}, {"portrait_6x_fallback", "true"}}, {{"com.tavro.diz.params.bokeh", table}},
         "mem 1008 rot 270 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 2 "
         "izoom 1 flag 1 self 0 fx 0/0/0 op 0x8030"},
        {"0x8030 with 2x binning and sensor mode 0", 0, {{"operation_mode", "32816"}, {"previewdecision_sensor_mode", "0"}},
         {{"com.tavro.diz.params.bokeh", table}, {"com.tavro.diz.support.bokeh2x.binning", "1"}},
         "mem 1003 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 2 "
         "izoom 1 flag 0 self 0 fx 0/0/0 op 0x8030"},
        {"0x8030 with sensor mode 0 but no binning key", 0, {{"operation_mode", "32816"}, {"previewdecision_sensor_mode", "0"}},
         {{"com.tavro.diz.params.bokeh", table}},
         "mem 1003 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 2 "
         "izoom 1 flag 1 self 0 fx 0/0/0 op 0x8030"},
        {"0x8030 with 2x binning and no sensor mode", 0, {{"operation_mode", "32816"}},
         {{"com.tavro.diz.params.bokeh", table}, {"com.tavro.diz.support.bokeh2x.binning", "1"}},
         "mem 1003 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 2 "
         "izoom 1 flag 1 self 0 fx 0/0/0 op 0x8030"},
        {"0x8030 with the tele camera as master: the izoom row, master type 0", 0, {{"operation_mode", "32816"}},
         {{"com.tavro.diz.params.bokeh", [&table] {
               std::string t = table;
               const std::string row3 = "0, 2, 1, 0, 0, 8, 1003";
               return t.replace(t.find(row3), row3.size(), "0, 2, 1, 1, 0, 8, 1003");
           }()}},
         "mem 1003 rot 0 pm 2 cal 1 tele 1 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 0 "
         "izoom 1 flag 1 self 0 fx 0/0/0 op 0x8030"},
        {"0x8010: row 2, master type 0", 0, {{"operation_mode", "32784"}}, {{"com.tavro.diz.params.bokeh", table}},
         "mem 1002 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 0 "
         "izoom 0 flag 0 self 0 fx 0/0/0 op 0x8010"},
        {"rear self with the mirror: rear-self table, rotation 270 turns 90, half portrait forces mode 1", 0,
         {{"rearSelfMode", "1"}},
         {{"com.tavro.rear.self.mirror", "1"},
          {"com.tavro.diz.params.bokeh.rearself", rowTable({270})},
          {"com.tavro.diz.rearself.halfportrait.configportraitmode", "[1]"}},
         "mem 1000 rot 90 pm 1 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 1 "
         "izoom 0 flag 0 self 1 fx 0/0/0 op 0x8011"},
        {"rear self in 0x8010 keeps the portrait mode; no mirror keeps the main table", 0,
         {{"rearSelfMode", "1"}, {"operation_mode", "32784"}},
         {{"com.tavro.diz.params.bokeh", table},
          {"com.tavro.diz.params.bokeh.rearself", rowTable({90, 90, 90})},
          {"com.tavro.diz.rearself.halfportrait.configportraitmode", "[1]"}},
         "mem 1002 rot 180 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 0 "
         "izoom 0 flag 0 self 1 fx 0/0/0 op 0x8010"},
        {"nine effect ints in 0x8031 give the default group", 0, {{"operation_mode", "32817"}},
         {{"com.tavro.diz.bokeh.set.extra.effects", "[1, 2, 3, 4, 5, 6, 7, 8, 9]"}},
         "mem 800 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 3 "
         "izoom 0 flag 0 self 0 fx 1/2/3 op 0x8031"},
        {"twelve in 0x8031 give group 3; four in the fallback give group 1 zero-filled", 0,
         {{"operation_mode", "32817"}},
         {{"com.tavro.diz.bokeh.set.extra.effects", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]"}},
         "mem 800 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 3 "
         "izoom 0 flag 0 self 0 fx 10/11/12 op 0x8031"},
        {"fallback with four effect ints", 0, {{"portrait_6x_fallback", "true"}},
         {{"com.tavro.diz.bokeh.set.extra.effects", "[1, 2, 3, 4]"}},
         "mem 800 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 0 "
         "izoom 0 flag 0 self 0 fx 4/0/0 op 0x8011"},
        {"values longer than the table and the effects array are cut", 0, {{"operation_mode", "32817"}},
         {{"com.tavro.diz.params.bokeh", rowTable({}, 40)},
          {"com.tavro.diz.bokeh.set.extra.effects",
           "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26]"}},
         "mem 1004 rot 0 pm 2 cal 1 tele 0 fg 8 master 4608x3456 isp 4608x3456/4608x3456 slave 2592x1940 type 3 "
         "izoom 0 flag 0 self 0 fx 10/11/12 op 0x8031"},
    };
    for (const SetupCase& c : cases) {
        Fixture f;
        f.json = c.json;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            bokehtest::MetaRequest r({}, static_cast<DIZCapMode>(c.capMode));
            for (auto& [k, v] : c.params) r.set(k, v);
            auto context = zeroContext();
            static const BokehLib kEarlier{};
            context->blurTable = &kEarlier;
            tavrv::bokehSetupInitParametersParalV2(context.get(), r.get());
            s.note(setupLine(context->param));
            s.note(std::string("blur table ") + (context->blurTable == nullptr ? "cleared" : "kept"));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expect, "blur table cleared"})) << c.name;
    }
}

TEST(DualPortraitSetup, DebugModeAndDumpFolder) {
    struct Case {
        const char* name;
        Pairs properties;
        bool propEnable;
        int expect;
    };
    const std::vector<Case> cases = {
        {"off", {}, true, 0},
        {"the capture debug property", {{"persist.camera.bokeh.debugcap", "8"}}, true, 8},
        {"ignored without debug properties", {{"persist.camera.bokeh.debugcap", "8"}}, false, 0},
        {"the dump switch wins", {{"persist.vendor.camera.dizdump.enable", "1"}, {"persist.camera.bokeh.debugcap", "8"}},
         true, 2},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.properties = c.properties;
        f.propEnable = c.propEnable;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
            bokehtest::MetaRequest r({});
            auto context = zeroContext();
            tavrv::bokehSetupInitParametersParalV2(context.get(), r.get());
            s.note("debug " + std::to_string(context->param.debugMode));
            s.note(std::string("folder ") + (dizfs::access("/data/vendor/camera_dump/bokehdump/", 0) == 0 ? "made" : "missing"));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{"debug " + std::to_string(c.expect), "folder made"})) << c.name;
    }
    // A file where the dump folder goes, and the rear-self mirror value missing or present: each
    // logged, the setup goes on.
    for (const bool mirror : {false, true}) {
        Fixture f;
        f.files = {{"/data/vendor/camera_dump/bokehdump", "a file"}};
        if (mirror) f.json = {{"com.tavro.rear.self.mirror", "[1]"}};
        const std::vector<std::string> lines = gluetest::runIsolated(f, [](Session& s) {
            bokehtest::MetaRequest r({});
            auto context = zeroContext();
            tavrv::bokehSetupInitParametersParalV2(context.get(), r.get());
            s.note(std::to_string(s.loggedLine("createDumpDirectory: /data/vendor/camera_dump/bokehdump/ failed !!",
                                               ANDROID_LOG_ERROR)) +
                   " folder, " +
                   std::to_string(s.loggedLine("get com.tavro.rear.self.mirror fail", ANDROID_LOG_INFO)) +
                   " mirror lines, debug " + std::to_string(context->param.debugMode));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{std::string("1 folder, ") + (mirror ? "0" : "1") +
                                                   " mirror lines, debug 0"}));
    }
}

// A calibration packet: a 128-byte header (vendor, checksum, payload size) and the payload.
std::vector<uint8_t> packet(const char* vendor, uint32_t declared, size_t payload, bool goodSum = true) {
    std::vector<uint8_t> b(128 + payload, 0);
    std::memcpy(b.data(), vendor, std::strlen(vendor));
    std::memcpy(b.data() + 48, &declared, sizeof(declared));
    for (size_t i = 0; i < payload; ++i) b[128 + i] = static_cast<uint8_t>(0x40 + i);
    PacketHeader h;
    std::memcpy(&h, b.data(), sizeof(h));
    b[127] = static_cast<uint8_t>(CaliDataHeaderCheckSum(&h) + (goodSum ? 0 : 1));
    return b;
}

bokehtest::Tag rawTag(const char* name, size_t size) {
    const std::vector<uint8_t> bytes(size, 0x11);
    return bokehtest::bytesTag(name, bytes.data(), bytes.size());
}

constexpr const char* kRanges = "[0, 0, 0, 30, 60, 100, 150, 200, 1, 0, 0, 30, 60, 100, 150, 200]";
constexpr const char* kRangeNames = "[\"com.tavro.calib.range0\", \"com.tavro.calib.range1\"]";

TEST(DualPortraitSetup, CalibrationTagAndPayload) {
    struct Case {
        const char* name;
        std::vector<bokehtest::Tag> tags;
        Pairs json;
        int tele, mode;
        float distance;      // negative: no input metadata
        std::string expect;  // "size n first b" or "empty"
        std::vector<std::string> logs = {};  // lines the parse logs once each (beside the master-type line)
        Pairs params = {};                   // request parameters
        std::vector<std::string> absent = {};  // lines the parse does not log
    };
    const auto dual = [](size_t n) { return rawTag("com.tavro.bokeh.dual.calibration", n); };
    const std::vector<uint8_t> good = packet("tavro", 16, 24);
    const std::vector<uint8_t> ruvi = packet("ruvi", 16, 16);
    const std::vector<uint8_t> badSum = packet("tavro", 16, 24, false);
    const std::vector<uint8_t> tavr = packet("tavrx", 16, 24);
    const std::vector<uint8_t> tooLong = packet("tavro", 1000, 24);
    std::vector<uint8_t> zeros = packet("tavro", 240, 240);
    std::fill(zeros.begin() + 128, zeros.end(), 0);
    const float yaw = 0.5f, xShift = 2.5f;
    const int16_t errY = 100;
    std::memcpy(&zeros[128 + 160], &yaw, sizeof(yaw));
    std::memcpy(&zeros[128 + 172], &xShift, sizeof(xShift));
    std::memcpy(&zeros[128 + 200], &errY, sizeof(errY));
    const auto tagOf = [](const std::vector<uint8_t>& b) {
        return bokehtest::bytesTag("com.tavro.bokeh.dual.calibration", b.data(), b.size());
    };
    // Block 0 on with default range 1, block 1 as kRanges.
    const char* bothRanges = "[1, 1, 0, 30, 60, 100, 150, 200, 1, 0, 0, 30, 60, 100, 150, 200]";
    const auto tele = [](size_t n) { return rawTag("com.tavro.tele.calibration", n); };
    // An input record one byte longer than the record: not used.
    std::string longer(sizeof(InputMetadataBokehDIZ) + 1, '\0');
    {
        InputMetadataBokehDIZ input = bokehtest::inputMeta();
        input.cameraMetadata[0].focusDistCm = 30.5f;
        std::memcpy(&longer[0], &input, sizeof(input));
    }
    const bokehtest::Tag longInput = bokehtest::bytesTag("com.tavro.InputMetadataBokehDIZ", longer.data(), longer.size());
    const std::vector<Case> cases = {
        {"accepted header: its size from byte 128", {tagOf(good)}, {}, 0, 0x8011, 60, "size 16 first 64",
         {"Dual Calibration data OK!"}},
        {"ruvi header", {tagOf(ruvi)}, {}, 0, 0x8011, 60, "size 16 first 64"},
        {"wrong checksum: the whole tag", {tagOf(badSum)}, {}, 0, 0x8011, 60, "size 152 first 116",
         {"Dual Calibration data size is 152"}},
        {"a valid record is logged", {tagOf(zeros)}, {}, 0, 0x8011, 60, "size 240 first 0",
         {"default pCalibdata, errY:0.500000", "default pCalibdata, yaw:28.647889, pitch:0.000000, roll:0.000000",
          "default pCalibdata, xShift:2.500000, ySshift:0.000000, zShift:0.000000"}},
        {"a header alone: no payload", {tagOf(packet("tavro", 16, 0))}, {}, 0, 0x8011, 60, "empty",
         {"Dual Calibration data OK!", "check CalibdataValid failed!!!"}},
        {"a one-byte tag is raw data", {dual(1)}, {}, 0, 0x8011, 60, "size 1 first 17", {"Dual Calibration data size is 1"}},
        {"tavr plus another byte: the whole tag", {tagOf(tavr)}, {}, 0, 0x8011, 60, "size 152 first 116"},
        {"a size past the tag is bounded by it", {tagOf(tooLong)}, {}, 0, 0x8011, 60, "size 24 first 64"},
        {"no tag at all", {}, {}, 0, 0x8011, 60, "empty",
         {"get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!", "Dual Calibration data error!",
          "getBokehcalibData failed!!!"}},
        {"an accepted header of size 0: no data", {tagOf(packet("tavro", 0, 24))}, {}, 0, 0x8011, 60, "empty",
         {"Dual Calibration data OK!", "check CalibdataValid failed!!!", "getBokehcalibData failed!!!"}},
        {"dual tag missing: the older dual tag", {rawTag("com.tavro.arc.bokeh.dual.calibration", 11)}, {}, 0, 0x8011, 60,
         "size 11 first 17", {"get bokeh.dual.calibration fail, try to get arc.bokeh.dual.calibration!!!"}},
        {"fifteen range values: the dual tag", {dual(10), rawTag("com.tavro.calib.range1", 14)},
         {{"com.tavro.diz.bokeh.multicalibration.param", "[0, 0, 0, 30, 60, 100, 150, 200, 1, 0, 0, 30, 60, 100, 150]"},
          {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 30.5f, "size 10 first 17"},
        {"seventeen range values: the dual tag", {dual(10), rawTag("com.tavro.calib.range1", 14)},
         {{"com.tavro.diz.bokeh.multicalibration.param", "[0, 0, 0, 30, 60, 100, 150, 200, 1, 0, 0, 30, 60, 100, 150, 200, 1]"},
          {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 30.5f, "size 10 first 17"},
        {"distance 30.5 picks range 1", {dual(10), rawTag("com.tavro.calib.range1", 14)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 30.5f, "size 14 first 17",
         {"get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:111192, sizeof(InputMetadataBokehDIZ) / "
          "sizeof(int8): 111192 ",
          "distance: 30.500000, in range[i]:[30, 60]", "update MultiCalibParams range: 1"}},
        {"no input metadata: distance 0, range 0", {dual(10), rawTag("com.tavro.calib.range0", 15)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, -1, "size 15 first 17",
         {"get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:0 fail",
          "MultiCalibParams range no change, just use defaultRange: 0"}},
        {"distance 30 is range 0", {dual(10), rawTag("com.tavro.calib.range0", 15), rawTag("com.tavro.calib.range1", 14)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 30, "size 15 first 17",
         {"distance: 30.000000, in range[i]:[0, 30]", "MultiCalibParams range no change, just use defaultRange: 0"}},
        {"range tag missing: the dual tag", {dual(10)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 250, "size 10 first 17", {"get diz.bokeh.calibration.vendortag failed!"}},
        {"tele master in 0x8010 without ranges", {dual(10), rawTag("com.tavro.tele.calibration", 12)}, {}, 1, 0x8010, 60,
         "size 12 first 17", {"start get meta data tele.calibration!!!"}},
        {"tele master in the 6x fallback", {dual(10), tele(12)}, {}, 1, 0x8011, 60, "size 12 first 17",
         {"start get meta data tele.calibration!!!"}, {{"portrait_6x_fallback", "true"}}},
        {"tele master with ranges: block 0 and its default range", {dual(10), tele(12), rawTag("com.tavro.calib.range1", 14)},
         {{"com.tavro.diz.bokeh.multicalibration.param", bothRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         1, 0x8010, 30.5f, "size 14 first 17",
         {"start get meta data tele.calibration!!!", "MultiCalibParams range no change, just use defaultRange: 1"}},
        {"tele master, range tag missing: its name, then the tele tag", {dual(10), tele(12)},
         {{"com.tavro.diz.bokeh.multicalibration.param", bothRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         1, 0x8010, 30.5f, "size 12 first 17", {"get com.tavro.calib.range1 failed!"}},
        {"distance 175 is range 4", {dual(10)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 175, "size 10 first 17",
         {"distance: 175.000000, in range[i]:[150, 200]", "update MultiCalibParams range: 4"}},
        {"distance 0 at the lowest bound is no range", {dual(10), rawTag("com.tavro.calib.range0", 15)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, 0, "size 15 first 17", {"MultiCalibParams range no change, just use defaultRange: 0"}, {},
         {"distance: 0.000000, in range[i]:[0, 30]"}},
        {"an input record of another size: distance 0", {dual(10), rawTag("com.tavro.calib.range0", 15), longInput},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8011, -1, "size 15 first 17",
         {"get meta data 'com.tavro.InputMetadataBokehDIZ' entryCount:111193 fail",
          "MultiCalibParams range no change, just use defaultRange: 0"}},
        {"0x8031 takes the ultra-tele tag even with ranges",
         {dual(10), rawTag("com.tavro.calib.range1", 14), rawTag("com.tavro.ultratele.calibration", 13)},
         {{"com.tavro.diz.bokeh.multicalibration.param", kRanges}, {"com.tavro.diz.bokeh.calibration.vendortag", kRangeNames}},
         0, 0x8031, 30.5f, "size 13 first 17", {"get meta ultratele.calibration data!!!"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.json = c.json;
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            InputMetadataBokehDIZ input = bokehtest::inputMeta();
            input.cameraMetadata[0].focusDistCm = c.distance;
            std::vector<bokehtest::Tag> tags = c.tags;
            if (c.distance >= 0) tags.push_back(bokehtest::inputTag(input));
            bokehtest::MetaRequest r(tags);
            for (const auto& [k, v] : c.params) r.set(k, v);
            const size_t blocks = bokehtest::nativeBlocks();
            auto context = zeroContext();
            context->param.isTeleMaster = c.tele;
            context->param.operationMode = c.mode;
            context->param.initMasterType = 3;
            // The later stages read the master type from these two request records.
            paral::BokehLocalHdrInfo hdr{};
            auto rear = std::make_unique<paral::BokehRearDepthInfo>();
            r.get()->pLocalHdrBokehInfo = &hdr;
            r.get()->pRearDepthInfo = rear.get();
            s.note("rc " + std::to_string(tavrv::parseBokehCalibData(context.get(), r.get())));
            s.note("master types " + std::to_string(hdr.initMasterType) + " " + std::to_string(rear->initMasterType));
            r.get()->pLocalHdrBokehInfo = nullptr;
            r.get()->pRearDepthInfo = nullptr;
            s.note(std::to_string(s.loggedLine(std::string("sSelectMasterType: ") + (c.tele == 0 ? "1" : "0") +
                                               ", initMasterType:3")) +
                   " master-type lines");
            for (const std::string& l : c.logs) s.note(std::to_string(s.loggedLine(l)) + " x " + l);
            for (const std::string& l : c.absent) s.note(std::to_string(s.loggedLine(l)) + " x " + l);
            const calibData_t& k = context->param.calib;
            s.note(k.data == nullptr ? std::string(k.size == 0 ? "empty" : "size without data")
                                     : "size " + std::to_string(k.size) + " first " + std::to_string(k.data[0]));
            // A second parse gives the first copy back before it takes the next.
            tavrv::parseBokehCalibData(context.get(), r.get());
            freeCalibdata(&context->param.calib);
            s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
        });
        std::vector<std::string> want = {"rc 0", "master types 3 3", "1 master-type lines"};
        for (const std::string& l : c.logs) want.push_back("1 x " + l);
        for (const std::string& l : c.absent) want.push_back("0 x " + l);
        want.push_back(c.expect);
        want.push_back("blocks left 0");
        EXPECT_EQ(lines, want) << c.name;
    }
}

// The calibration file paths: the stereo parameters when readable, else the module's OTP file,
// each choice logged with the path.
TEST(DualPortraitSetup, CalibrationPaths) {
    const std::string stereo = "/mnt/vendor/persist/camera/mwStereoParams.bin";
    const std::string otp = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
    for (const bool present : {false, true}) {
        Fixture f;
        if (present) f.files = {{stereo, "stereo"}};
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&](Session& s) {
            char module[512] = {}, path[512] = {};
            getDIZCalibdataPathParalV2(module);
            getCalibdataPathParalV2(path);
            s.note(std::string(module) + " " +
                   std::to_string(s.loggedLine("using camera module calib data:" + std::string(module), ANDROID_LOG_INFO)));
            s.note(std::string(path) + " " +
                   std::to_string(s.loggedLine(stereo + " doesn't exist, using camera module calib data", ANDROID_LOG_INFO)));
        });
        // With the stereo file but no stored fuse id, the stereo file.
        EXPECT_EQ(lines, (std::vector<std::string>{(present ? stereo : otp) + " 1", (present ? stereo + " 0" : otp + " 1")}));
    }
}

// With the stereo file, the stored fuse id decides: the processor's id equal in 32 bytes keeps the
// stereo file, another (or none) the module's file; no stored id keeps the stereo file.
TEST(DualPortraitSetup, CalibrationPathByFuseId) {
    const std::string stereo = "/mnt/vendor/persist/camera/mwStereoParams.bin";
    const std::string otp = "/mnt/vendor/persist/camera/dual_calibration/dual_cam_triple_mw_otp.bin";
    const std::string stored = "/mnt/vendor/persist/camera/fuseId.bin";
    struct Case {
        const char* what;
        const char* storedId;  // null: no file
        const char* chipId;    // null: no file
        std::string expect;
        std::string error;     // the line logged, or empty
    };
    const std::vector<Case> cases = {
        {"no stored id", nullptr, "ABC", stereo, "unable to open " + stored},
        {"equal ids", "ABC", "ABC", stereo, ""},
        {"other ids", "ABC", "ABD", otp, ""},
        {"no processor id", "ABC", nullptr, otp, "unable to open /proc/fuseid"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.files = {{stereo, "stereo"}};
        if (c.storedId != nullptr) f.files.push_back({stored, c.storedId});
        if (c.chipId != nullptr) f.files.push_back({"/proc/fuseid", c.chipId});
        const std::vector<std::string> lines = gluetest::runIsolated(f, [&c](Session& s) {
            char path[512] = {};
            getCalibdataPathParalV2(path);
            s.note(path);
            s.note("errors " + std::to_string(c.error.empty() ? s.logged("unable to open", ANDROID_LOG_ERROR)
                                                              : s.loggedLine(c.error, ANDROID_LOG_ERROR)));
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expect, c.error.empty() ? "errors 0" : "errors 1"})) << c.what;
    }
}

// The header sum covers bytes 0 to 126 and is the low byte of its complement; an empty record
// logs that there is nothing to print.
TEST(DualPortraitSetup, HeaderSumAndEmptyRecord) {
    PacketHeader h;
    std::memset(&h, 0, sizeof(h));
    std::memcpy(h.vendor, "tavro", 5);
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [&h](Session& s) {
        PacketHeader header = h;
        auto* bytes = reinterpret_cast<uint8_t*>(&header);
        s.note("sum " + std::to_string(checkCaliDataHeaderSum(&header)));
        bytes[126] = 1;
        bytes[127] = 9;
        s.note("sum " + std::to_string(checkCaliDataHeaderSum(&header)));
        calibData_t empty{};
        printCalibData(&empty, "default");
        s.note("lines " + std::to_string(s.loggedLine("No calib data found", ANDROID_LOG_INFO)));
    });
    // 't' + 'a' + 'v' + 'r' + 'o' = 556: 255 - 44, then one more.
    EXPECT_EQ(lines, (std::vector<std::string>{"sum 211", "sum 210", "lines 1"}));
}

TEST(DualPortraitSetup, SampleHelpers) {
    const uint64_t t[] = {10, 20, 30};
    const struct {
        uint64_t target;
        uint32_t index;
    } rows[] = {{25, 2}, {24, 1}, {40, 2}, {5, 0}};
    for (const auto& r : rows) EXPECT_EQ(getSimilarSamplesV2(3, t, r.target), r.index) << r.target;
    // Equal samples: the first not earlier than the target, or 0 when that is the first.
    const uint64_t first[] = {10, 10, 30}, middle[] = {10, 20, 20, 30};
    EXPECT_EQ(getSimilarSamplesV2(3, first, 10), 0u);
    EXPECT_EQ(getSimilarSamplesV2(4, middle, 20), 1u);
    EXPECT_EQ(getSimilarSamplesV2(0, nullptr, 5), UINT32_MAX);
    const struct {
        uint32_t in;
        int32_t out;
    } words[] = {{0x7FFF, 32767}, {0xFFFF, -1}, {0x8001, -32767}, {0x8000, 0}};
    for (const auto& w : words) EXPECT_EQ(convertComplement2OriginalV2(w.in), w.out) << w.in;
}

}  // namespace

namespace {

// The library gets the request's calibration at its init and again at every init stage.
TEST(DualPortraitSetup, CalibrationReachesTheLibraryAtEveryInitStage) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        const size_t blocks = bokehtest::nativeBlocks();
        tavrv::BokehGlobalObject* obj = nullptr;
        for (size_t size : {10u, 12u}) {
            bokehtest::MetaRequest r({rawTag("com.tavro.bokeh.dual.calibration", size)});
            r.get()->rtBokehOutputMsg = 1;
            const size_t from = dualtest::journalSize();
            s.note("stage " + std::to_string(checkInitProcess(r.get())));
            s.note(dualtest::journalFrom(from, {"init masterType", "param 1"}));
            obj = tavrv::objectOf(r.get());
        }
        // Uninit of the pool gives back the calibration, a depth buffer and the library handle.
        tavrv::getDepthmapDataBufferParal(obj->g_pTavrvArido, 64);
        {
            bokehtest::MetaRequest none({});
            doTavrvAridoUinit(none.get());
        }
        s.note("handles " + std::to_string(standin_handle_count("libTZAlgoCamCaptureDualPortrait")));
        s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "stage 0",
                         "init masterType=1 second=1 fallback=0 callback=1 calib=10 master=4608x3456 "
                         "isp=4608x3456/4608x3456 | param 1 caliType=1 calib=10",
                         "stage 0", "param 1 caliType=1 calib=12", "handles 0", "blocks left 0"}));
}

}  // namespace
