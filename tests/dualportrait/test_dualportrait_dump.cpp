// The dual-portrait dumps written directly: the parameter text and its record, the refusals and
// open failures, the image dumps' names and sizes, and the key-point text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "GlueScenario.h"
#include "bokeh/dualportrait/TavrvAridoDump.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

using gluetest::Fixture;
using gluetest::Session;

namespace {

using namespace android;

// The dump folder's "bokehdump/" on the private root.
void makeDumpFolder() {
    // Parents come before children, so each folder's parent already exists when the folder itself
    // is made.
    for (const char* d : {"/data", "/data/vendor", "/data/vendor/camera_dump", "/data/vendor/camera_dump/bokehdump"})
        dizfs::mkdir(d, 0777);
}

// The parameter dump's text reads each value from its own place, and its record copies the
// parameter ranges as they are.
TEST(DualPortraitDump, ParameterDumpValuesAndRecord) {
    // The lambda's results come back as the lines it passes to s.note, and the checks run on them
    // after the session has ended.
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        makeDumpFolder();
        // Value initialisation matters here. The three images are later compared byte for byte
        // with the record, and fields left unset must print as 0.
        tavrv::image_data_t master{}, slave{}, output{};
        tavrv::image_metadata_t& m = master.mData;
        m.width = 1920;
        m.height = 1080;
        m.paddingWidth = 1984;
        m.paddingHeight = 1088;
        m.imageFormat = 1;
        m.face_num = 1;
        m.faceRect[0][0] = 100, m.faceRect[0][1] = 200, m.faceRect[0][2] = 300, m.faceRect[0][3] = 400;
        m.faceAngle[0] = 90;
        m.lens_shift_mm = 0.5f;
        m.object_distance = 77;
        auto param = std::make_unique<tavrv::BokehParam>();
        // Clears the whole object, padding included, so that fields not set below print as 0 and
        // the raw byte ranges compared at the end have known contents.
        std::memset(static_cast<void*>(param.get()), 0, sizeof(tavrv::BokehParam));
        tavrv::BokehParam& p = *param;
        p.rotation = 90;
        p.isTeleMaster = 1;
        p.isBigfaceEnable = 1;
        p.masterImageInfo.sensorCropWidth = 4000;
        p.masterImageInfo.sensorCropHeight = 2250;
        p.f_num = 2.8f;
        tavrv::RefocusParam& r = p.refocus_param;
        r.blur_intensity = 33;
        r.focus_rect[0] = 1, r.focus_rect[1] = 2, r.focus_rect[2] = 3, r.focus_rect[3] = 4;
        r.refocus_mode = 5;
        r.focus_rect_valid = 1;
        // Neighbouring fields get consecutive, distinct numbers, so two values printed in each
        // other's place would change the text.
        r.setDepthLowTh1 = 6, r.depthLowTh1BlurStrength = 7, r.setDepthLowTh2 = 8, r.depthLowTh2BlurStrength = 9;
        r.spotSharpenAmount = 10, r.spotSharpenRadius = 11;
        p.cameraRoll = 270;
        p.refIndexEV = -3, p.minEV = -12, p.metaIso = 500, p.focusLength = 26, p.exif_iso = 640;
        p.shutter = 0.25f;
        p.focusRoiType = 2;
        p.zoomRatio = 2.0f;
        // 728 + 104 = 832. The tail check compares eight bytes from here with the record's bytes
        // 1208 to 1215, and a non-zero mark keeps a tail left at zero from passing.
        p.reserved728[104] = 0x5A;  // byte 832 of the parameters
        p.exp_time = 0.04f;
        p.iso_value = 321;
        p.aecLuxIdx = 123.5f;
        p.GsensorX = 0.5f, p.GsensorY = -9.5f, p.GsensorZ = 1.25f;
        // The braces fill the real zoom ratio first and then the four crop values, which the text
        // prints in the same order.
        p.masterZoomRatioParam = {1.5f, {1, 2, 3, 4}};
        p.slaveZoomRatioParam = {0.75f, {5, 6, 7, 8}};
        p.libVersion = "lib 2.1";
        p.isfallback = 1, p.ishybridraw = 2;
        r.light_spot_strength = 12, r.trigger_light_spot_bright = 13, r.lightSpotSaturation = 0.5f, r.shrink_size = 14;
        r.curve_val = 1.25f, r.shine_thres = 15, r.shine_level = 16, r.scene = 17, r.foregroundBlurScale = 18;
        // The padding width differs from the master's 1984, so the master's bytes written in the
        // output's place would fail the comparison at offset 528.
        output.mData.width = 1920, output.mData.height = 1080, output.mData.paddingWidth = 2048;
        tavrv::image_metadata_t& sm = slave.mData;
        sm.width = 1600, sm.height = 1200, sm.paddingWidth = 1664, sm.paddingHeight = 1216, sm.imageFormat = 0;
        sm.face_num = 1;
        sm.faceRect[0][0] = 11, sm.faceRect[0][1] = 22, sm.faceRect[0][2] = 33, sm.faceRect[0][3] = 44;
        sm.faceAngle[0] = 180;
        p.slaveImageInfo.sensorCropWidth = 3200;
        p.slaveImageInfo.sensorCropHeight = 2400;
        // Calibration: version, err_y (int16 / 200), angles in radians, shifts, distortion.
        uint8_t calib[256] = {};
        // The calibration is a plain byte array, so values go in through memcpy instead of a float
        // pointer, which would break the aliasing rules and could be misaligned.
        const auto putFloat = [&calib](size_t at, float v) { std::memcpy(calib + at, &v, 4); };
        putFloat(0, 3.5f);
        // Stored in units of 1/200: 300 / 200 gives the 1.500000 expected for err_y.
        const int16_t errY = 300;
        std::memcpy(calib + 200, &errY, 2);
        // In order yaw, pitch, roll and then the X, Y and Z shifts, at bytes 160 to 183. The
        // angles are printed in degrees: 0.5 rad x 180 / pi = 28.647889. The shifts are printed
        // unchanged.
        const float fields[] = {0.5f, -0.25f, 1.0f, 1.25f, 2.5f, -3.75f};
        for (size_t i = 0; i < 6; ++i) putFloat(160 + 4 * i, fields[i]);
        // Six distortion floats at bytes 216 to 239, rising from 0.125 to 0.75, three for each
        // camera. The fourth, 0.5 at byte 228, is the one printed as cam2_k1.
        for (size_t i = 0; i < 6; ++i) putFloat(216 + 4 * i, 0.125f * static_cast<float>(i + 1));
        // The parameters hold only a pointer and a size, so calib has to stay alive until the last
        // dump call that gets p.
        p.calib.data = calib;
        p.calib.size = sizeof(calib);
        // Object information: request id, count, a focus index per object, then 8 ints per object from byte 16.
        auto meta = std::make_unique<tavrv::BokehMetaData>();
        std::memset(static_cast<void*>(meta.get()), 0, sizeof(tavrv::BokehMetaData));
        const int32_t requestId = 41;
        std::memcpy(meta->multiObjects, &requestId, 4);
        meta->multiObjects[4] = 2;
        // One index byte per object, starting at byte 5. With room for ten objects the indices end
        // at byte 14, just before the object ints at 16.
        meta->multiObjects[5] = 3, meta->multiObjects[6] = 7;
        // Each row is id, type, confidence, score and the four rectangle values. A row takes 32
        // bytes, so the second object starts at byte 16 + 32 = 48.
        const int32_t objects[2][8] = {{11, 2, 90, 5, 100, 120, 60, 80}, {12, 4, 70, 6, 300, 20, 40, 50}};
        std::memcpy(meta->multiObjects + 16, objects, sizeof(objects));
        // The numbers 3 and 5 become "_w3_t5" in both file names. This one call writes the text
        // and the binary record that are read back below.
        tavrv::dumpInputParamsToFile("P", &master, 3, &slave, 5, &output, &p, meta.get());
        // The after-effect part appended to the same text, with its own character count.
        const std::string txt = "/data/vendor/camera_dump/bokehdump/P_idx_w3_t5_params.txt";
        struct stat before {}, after {};
        // The size has to be taken before the append: it is the count the first log line must
        // carry, and the base from which the appended length is worked out. The dump functions
        // take device paths, while stat needs the session's root in front.
        stat((s.root() + txt).c_str(), &before);
        tavrv::image_data_t refined{};
        refined.mData.width = 640, refined.mData.height = 480, refined.mData.paddingWidth = 704;
        refined.mData.paddingHeight = 496, refined.mData.imageFormat = 0;
        // The title and both numbers must match those of the first dump, because the file name is
        // built from them again. Other values would lead to another file, and the size difference
        // below would be 0.
        tavrv::appendParamTxt("P", 3, 5, &refined, &p);
        stat((s.root() + txt).c_str(), &after);
        // The message looked for contains the size found on disk, so one match proves that the
        // logged count equals the bytes really written.
        s.note("text lines " + std::to_string(s.loggedLine("dumped file: " + txt + " size:" + std::to_string(before.st_size),
                                                           ANDROID_LOG_INFO)));
        s.note("append lines " + std::to_string(s.loggedLine("dumped file: " + txt + " append size:" +
                                                                 std::to_string(after.st_size - before.st_size),
                                                             ANDROID_LOG_INFO)));
        std::ifstream text(s.root() + txt);
        // Every line of the text is noted, and the expected lines are looked up among them
        // afterwards.
        for (std::string line; std::getline(text, line);) s.note(line);
        std::ifstream bin(s.root() + "/data/vendor/camera_dump/bokehdump/P_idx_w3_t5_params.bin", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
        const auto* raw = reinterpret_cast<const char*>(&p);
        // Compares one 264-byte image block of the record with the structure it came from.
        // std::string::compare throws if the offset lies past the end, so a record that is much
        // too short ends in an exception, not in "differs".
        const auto same = [&bytes](size_t at, const void* from) {
            return bytes.compare(at, 264, static_cast<const char*>(from), 264) == 0 ? "same" : "differs";
        };
        // The three image blocks follow each other at 0, 264 and 528. The calibration comes after
        // the fixed 1216 bytes, which gives the expected total of 1216 + 256 = 1472.
        s.note(std::string("slave ") + same(264, &slave) + ", output " + same(528, &output) + ", calibration " +
               (bytes.compare(1216, 256, reinterpret_cast<const char*>(calib), 256) == 0 ? "appended" : "missing"));
        // Three adjacent ranges of the parameters, at 448 (240 bytes), 688 (144) and 832 (8), go
        // to offsets 792, 1064 and 1208 of the record. The first ends at 1032 and the second
        // starts at 1064, so the 32 bytes between them, where the light and colour strengths
        // begin, are not compared here. A change to the layout of BokehParam or of the record must
        // be carried into these numbers.
        s.note("record " + std::to_string(bytes.size()) + " master " +
               (bytes.compare(0, 264, reinterpret_cast<const char*>(&master), 264) == 0 ? "same" : "differs") +
               " refocus " + (bytes.compare(792, 240, raw + 448, 240) == 0 ? "same" : "differs") + " extension " +
               (bytes.compare(1064, 144, raw + 688, 144) == 0 ? "same" : "differs") + " tail " +
               (bytes.compare(1208, 8, raw + 832, 8) == 0 ? "same" : "differs"));
    });
    const std::vector<std::string> expect = {
        "PARAMS: start",
        "BokenlibVersion: lib 2.1",
        "metaData==>",
        "--RotationType: 90",
        "--isTeleMaster: 1",
        "--calibDataSize: 256",
        "--isBigfaceEnable: 1",
        "--master:",
        "    image_metadata_t: size(1920x1080), padding(1984x1088), imageFormat = 1",
        "                crop_width: 4000, crop_height: 2250",
        "                face: face_num = 1 lens_shift_mm:0.500000",
        "                face[0]  coordinate(100,200,300,400),angles(90)",
        "--slave:",
        "    image_metadata_t: size(1600x1200), padding(1664x1216), imageFormat = 0",
        "                crop_width: 3200, crop_height: 2400",
        "                face[0]  coordinate(11,22,33,44),angles(180)",
        "--fNum_param:  f_num=2.800000",
        "--refocus_param:  blur_intensity=33",
        "                  focus_rect:(1,2,3,4) refocus_mode:5 focus_rect_valid:1",
        "                  light_spot_strength=12 trigger_light_spot_bright:13, lightSpotSaturation:0.500000, shrink_size:14",
        "                curve_val:1.250000 shine_thres:15 shine_level:16 scene:17 foregroundBlurScale:18",
        "                  setDepthLowTh1 = 6, depthLowTh1BlurStrength = 7, setDepthLowTh2 = 8, ",
        "                depthLowTh2BlurStrength = 9, spotSharpenAmount = 10, spotSharpenRadius = 11",
        "---master.mData.object_distance 77",
        "                  backgroudLightStrength=0 forgroudLightStrength:0, toneStrength:0, redStrength:0",
        "        blueStrength:0 exp_time:0.040000 iso_value:321 cameraRoll:270 exif_iso 640, shutter 0.250000, "
        "aecLuxIdx 123.500000 focusRoiType 2",
        "---imageExtensionData",
        "                  refIndexEV=-3, minEV=-12",
        "CalibrationData==>",
        "                    --version = 3.500000 ",
        "                    --err_y = 1.500000 ",
        "                    --angle: yaw = 28.647889, pitch = -14.323945, roll = 57.295779",
        "                    --shfit: Xshift = 1.250000, Yshift = 2.500000, Zshift = -3.750000",
        "                    --distortion: cam1_k1 = 0.125000, cam1_k2 = 0.250000, cam1_k2 = 0.375000",
        "                    cam2_k1 = 0.500000, cam2_k2 = 0.625000, cam2_k3 = 0.750000",
        "--GsensorParams:  GsensorX=0.500000, GsensorY=-9.500000, GsensorZ=1.250000",
        "--objectInfo:  requestId=41, count=2",
        "           objectInfo[0]:focusIndexArray=3",
        "                          id=11, type=2, confidence=90, evaluationScore=5, rect: (100, 120, 60, 80)",
        "           objectInfo[1]:focusIndexArray=7",
        "                          id=12, type=4, confidence=70, evaluationScore=6, rect: (300, 20, 40, 50)",
        "--masterZoomRatioParam:  realZoomRatio=1.500000, crop: (1, 2, 3, 4)",
        "--slaveZoomRatioParam:  realZoomRatio=0.750000, crop: (5, 6, 7, 8)",
        "--APPuiZoomRtioParam:  appZoomRatio=2.000000 ",
        "--focus length:  focusLength=26",
        "--Aspect Ratio:  AspectRatio=16:9",
        "--fallback:  isfallback=1",
        "--algo flag:  ishybridraw=2",
        "--after dvaridoeffct dump:",
        "--hair refine out:",
        "    image_metadata_t: size(640x480), padding(704x496), imageFormat = 0",
        "                face: face_num = 0 lens_shift_mm:0.000000",
        "--update_focus_rect:  focus_rect:(1,2,3,4)",
        "PARAMS: end",
        "text lines 1",
        "append lines 1",
        // The record, then the calibration bytes.
        "slave same, output same, calibration appended",
        "record 1472 master same refocus same extension same tail same",
    };
    // Each line is searched for anywhere in the notes, so neither the order nor extra lines are
    // checked. Streaming the line into the failure names the one that is missing.
    for (const std::string& e : expect) EXPECT_NE(std::find(lines.begin(), lines.end(), e), lines.end()) << e;
}

// The light and colour strengths are the record's five ints from byte 1032, read where they
// stand; a master image claiming more than ten faces lists its ten, the objects their ten; a short
// calibration is printed with the fields past its end as 0.
TEST(DualPortraitDump, ParameterTextReadsTheRecord) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        makeDumpFolder();
        // A record of 1216 bytes built by hand and passed straight to the text writer, so single
        // fields can be set that the full dump would fill by itself.
        uint8_t input[1216] = {};
        // Five different values at bytes 1032 to 1051, so the printed order background,
        // foreground, tone, red, blue can be told from any other.
        const int32_t strengths[5] = {21, 22, 23, 24, 25};
        std::memcpy(input + 1032, strengths, sizeof(strengths));
        tavrv::image_data_t master{};
        // The claimed number is printed as it stands, 11, while the list of faces stops at ten.
        master.mData.face_num = 11;
        // Only ten entries are filled, each with its own numbers. The last one listed must
        // therefore show 10 x 9 = 90 and angle 9.
        for (int i = 0; i < 10; ++i) master.mData.faceRect[i][0] = 10 * i, master.mData.faceAngle[i] = i;
        // The master image is the record's first block. It is copied once its faces are set, since
        // later changes to master would not reach the record.
        std::memcpy(input, &master, sizeof(master));
        tavrv::BokehParam param{};
        auto meta = std::make_unique<tavrv::BokehMetaData>();
        std::memset(static_cast<void*>(meta.get()), 0, sizeof(tavrv::BokehMetaData));
        meta->multiObjects[4] = 11;  // the record holds ten
        // A calibration shorter than its printed fields: those past its end read as 0.
        uint8_t calib[8] = {};
        const float version = 2.5f;
        std::memcpy(calib, &version, 4);
        param.calib.data = calib;
        // The size of 8 covers the version at byte 0 but not the angles from byte 160 or the
        // distortion from byte 216, so those must print as 0.
        param.calib.size = sizeof(calib);
        const std::string txt = "/data/vendor/camera_dump/bokehdump/S_params.txt";
        tavrv::dumpParamTxtParalV2(txt.c_str(), input, &param, meta.get());
        std::ifstream text(s.root() + txt);
        int faces = 0, objects = 0;
        std::string last, lastObject;
        for (std::string line; std::getline(text, line);) {
            // The strengths are spread over two lines of the text: the first four match
            // "LightStrength=", and blue is found by its own label on the next.
            if (line.find("LightStrength=") != std::string::npos || line.find("blueStrength:") != std::string::npos)
                s.note(line);
            // Matches twice, once for the master with 11 and once for the slave with 0. Because
            // the slave has no faces, every "face[" line counted below belongs to the master.
            if (line.find("face_num = ") != std::string::npos) s.note(line);
            if (line.find("--version = ") != std::string::npos || line.find("--angle: ") != std::string::npos ||
                line.find("cam2_k1") != std::string::npos)
                s.note(line);
            if (line.find("face[") != std::string::npos) ++faces, last = line;
            // The bracket keeps the "--objectInfo:" heading out of the count.
            if (line.find("objectInfo[") != std::string::npos) ++objects, lastObject = line;
        }
        // The last line is joined without a separator because it brings its own indent, which is
        // why the expected string has a wide gap after the number.
        s.note("faces " + std::to_string(faces) + last);
        s.note("objects " + std::to_string(objects) + lastObject);
    });
    // The whole list is compared, so the order of the notes counts here as well.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "                face: face_num = 11 lens_shift_mm:0.000000",
                         "                face: face_num = 0 lens_shift_mm:0.000000",
                         "                  backgroudLightStrength=21 forgroudLightStrength:22, toneStrength:23, redStrength:24",
                         "        blueStrength:25 exp_time:0.000000 iso_value:0 cameraRoll:0 exif_iso 0, shutter 0.000000, "
                         "aecLuxIdx 0.000000 focusRoiType 0",
                         "                    --version = 2.500000 ",
                         "                    --angle: yaw = 0.000000, pitch = 0.000000, roll = 0.000000",
                         "                    cam2_k1 = 0.000000, cam2_k2 = 0.000000, cam2_k3 = 0.000000",
                         "faces 10                face[9]  coordinate(90,0,0,0),angles(9)",
                         "objects 10           objectInfo[9]:focusIndexArray=0"}));
}

// Each write of the parameter dump is logged with its byte count; an append to a text that
// cannot be opened names the file.
TEST(DualPortraitDump, ParameterDumpLogsEachWrite) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        makeDumpFolder();
        const std::string bin = "/data/vendor/camera_dump/bokehdump/B_idx_w3_t5_params.bin";
        uint8_t input[1216] = {};
        // Twelve bytes are enough to tell the calibration's own write from the record's: 1216 + 12
        // = 1228 bytes in the file.
        uint8_t calibration[12] = {1, 2, 3};
        tavrv::BokehParam param{};
        param.calib.data = calibration;
        param.calib.size = sizeof(calibration);
        tavrv::dumpParamBinParalV2(bin.c_str(), input, &param);
        struct stat st {};
        stat((s.root() + bin).c_str(), &st);
        s.note("bin " + std::to_string(st.st_size));
        // Both write messages are looked up at error level, whereas the text dump's size message
        // in the test above is at info level. A change of level would make these counts 0.
        s.note("write lines " +
               std::to_string(s.loggedLine("dumped file: " + bin + " size:1216", ANDROID_LOG_ERROR)) + " " +
               std::to_string(s.loggedLine("append append calibration to file: " + bin + " size:12", ANDROID_LOG_ERROR)));
        // No text dump under this name yet in a folder that is gone.
        dizfs::remove(bin.c_str());
        // rmdir only removes an empty folder, which is why the binary file is deleted first. It is
        // a plain system call and needs the session's root in front of the path.
        rmdir((s.root() + "/data/vendor/camera_dump/bokehdump").c_str());
        tavrv::image_data_t image{};
        // With the folder gone the text cannot be opened. The 0 and 0 give this call its own file
        // name, "_w0_t0", so its message cannot be mistaken for those of the next dump.
        tavrv::appendParamTxt("B", 0, 0, &image, &param);
        s.note("append lines " +
               std::to_string(s.loggedLine("cant open file /data/vendor/camera_dump/bokehdump/B_idx_w0_t0_params.txt",
                                           ANDROID_LOG_ERROR)));
        // Neither file can be opened; then a dump without its output image is refused.
        tavrv::dumpInputParamsToFile("B", &image, 1, &image, 2, &image, &param, nullptr);
        s.note("open lines " +
               std::to_string(s.loggedLine("file:/data/vendor/camera_dump/bokehdump/B_idx_w1_t2_params.bin open failed!",
                                           ANDROID_LOG_ERROR)) +
               std::to_string(s.loggedLine("file:/data/vendor/camera_dump/bokehdump/B_idx_w1_t2_params.txt open failed!",
                                           ANDROID_LOG_ERROR)));
        // The folder is made again so that a missing file after the next call comes from the
        // refusal and not from a failed open.
        dizfs::mkdir("/data/vendor/camera_dump/bokehdump", 0777);
        tavrv::dumpInputParamsToFile("B", &image, 1, &image, 2, nullptr, &param, nullptr);
        // Mode 0 asks only whether the file exists, and 0 is the answer for yes. "none" therefore
        // shows that the refused call left no text file behind.
        s.note("refused " + std::to_string(s.loggedLine("invalid argument", ANDROID_LOG_ERROR)) + " " +
               std::to_string(s.loggedLine("run to  dumpInputToFileParal", ANDROID_LOG_INFO)) + " " +
               (dizfs::access("/data/vendor/camera_dump/bokehdump/B_idx_w1_t2_params.txt", 0) == 0 ? "written" : "none"));
    });
    EXPECT_EQ(lines,
              (std::vector<std::string>{"bin 1228", "write lines 1 1", "append lines 1", "open lines 11", "refused 1 1 none"}));
}

// The image dumps name the size and the pitches and write the plane's bytes: 3/2 of stride x
// scanline for a YUV frame, stride x scanline for the spot light, the mask and the 16-bit gray.
TEST(DualPortraitDump, ImageDumpsNameTheirSizes) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        makeDumpFolder();
        // 40 x 24 = 960 luma bytes plus 480 chroma bytes make 1440, the size of the YUV file. The
        // spot light, mask and gray dumps take the first 960.
        std::vector<uint8_t> plane(40 * 24 * 3 / 2);
        // The step of 7 runs through all 256 byte values before it repeats, so a dump that started
        // a few bytes off would not match.
        for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(i * 7);
        tavrv::image_data_t image{};
        // The visible size and the pitches differ on purpose. A dump that went by the visible size
        // would write 30 x 20 x 3 / 2 = 900 bytes instead of 1440.
        image.mData.width = 30, image.mData.height = 20, image.mData.paddingWidth = 40, image.mData.paddingHeight = 24;
        // Only the luma pointer is set, and yet all 1440 bytes must match, so the chroma is taken
        // from directly behind the luma rows.
        image.y = plane.data();
        tavrv::dumpImgDataToFile("D", &image, "master_depth_input");
        tavrv::dumpSpotlightImageToFile("D", &image);
        tavrv::dumpMultiSegToFile("D", &image);
        // This name is built differently from the others: "IMG" and the number come first,
        // followed by the pitches alone, without the visible size.
        tavrv::dumpBokehGray16(123456789ull, &image, "depth");
        // A null image is refused. It accounts for the single "invalid argument" counted at the
        // end.
        tavrv::dumpImgDataToFile("D", nullptr, "none");
        // The whole device path "/data/vendor/camera_dump/bokehdump/<name>" is cut at 255 characters.
        const std::string title(200, 'n');
        tavrv::dumpImgDataToFile(title.c_str(), &image, "master_depth_input");
        const std::string dir = s.root() + "/data/vendor/camera_dump/bokehdump/";
        for (const std::string& name :
             {std::string("D_wh=30x20_ss=40x24_idx0_master_depth_input.yuv"), std::string("D_wh=30x20_ss=40x24_spotlightimg.gray16"),
              std::string("D_wh=30x20_ss=40x24_multisegmask.gray"), std::string("IMG123456789_40x24_depth.gray16"),
              title + "_wh=30x20_ss=40x24_i"}) {
            std::ifstream in(dir + name, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The check for an empty file is needed because comparing zero bytes would succeed,
            // and a file that was never written would then pass as "plane".
            const bool same = !bytes.empty() && bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(plane.data()),
                                                              bytes.size()) == 0;
            // The longest regular name has 47 characters, so only the cut one passes 60 and is
            // noted by its length.
            s.note((name.size() > 60 ? "long title cut to " + std::to_string(name.size()) : name) + " " +
                   std::to_string(bytes.size()) + (same ? " plane" : " other"));
        }
        s.note("lines " + std::to_string(s.loggedLine("run to  dumpInputToFileParal", ANDROID_LOG_INFO)) + " " +
               std::to_string(s.loggedLine("invalid argument", ANDROID_LOG_ERROR)));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"D_wh=30x20_ss=40x24_idx0_master_depth_input.yuv 1440 plane",
                                               "D_wh=30x20_ss=40x24_spotlightimg.gray16 960 plane",
                                               "D_wh=30x20_ss=40x24_multisegmask.gray 960 plane",
                                               "IMG123456789_40x24_depth.gray16 960 plane",
                                               "long title cut to 220 1440 plane", "lines 3 1"}));
}

// The key-point text: each face's 296 points with their flags, the platform faces' angles; a
// missing record is refused.
TEST(DualPortraitDump, FaceKeyPointsText) {
    const std::vector<std::string> lines = gluetest::runIsolated(Fixture{}, [](Session& s) {
        makeDumpFolder();
        auto marks = std::make_unique<tavrv::face_landmarks_t>();
        // Clears the whole structure before the two faces are filled, so whatever is not set below
        // is 0.
        std::memset(static_cast<void*>(marks.get()), 0, sizeof(tavrv::face_landmarks_t));
        marks->count = 2;
        std::string expected[2];
        for (int f = 0; f < 2; ++f) {
            expected[f] = "    Face[" + std::to_string(f) + "]keypoint:";
            for (int k = 0; k < 296; ++k) {
                // The x values go into keyPoints and the y values into inter, while the number
                // printed after "inter:" comes from values. Point 2 of face 1 gives
                // "(1002,1502,inter:2)". The ranges of x and y do not overlap within or between
                // the faces, so a mix-up would show.
                const int32_t x = f * 1000 + k, y = f * 1000 + 500 + k;
                std::memcpy(marks->faces[f].keyPoints + 4 * k, &x, 4);
                std::memcpy(marks->faces[f].inter + 4 * k, &y, 4);
                marks->faces[f].values[k] = static_cast<uint8_t>(k % 3);
                // The comma is put before each point but the first, so the line does not end in
                // one.
                expected[f] += std::string(k == 0 ? "" : ",") + "(" + std::to_string(x) + "," + std::to_string(y) +
                               ",inter:" + std::to_string(k % 3) + ")";
            }
        }
        auto roi = std::make_unique<tavrv::FaceRoiInfo>();
        std::memset(static_cast<void*>(roi.get()), 0, sizeof(tavrv::FaceRoiInfo));
        roi->count = 1;
        // Three different values, needed because the text prints yaw, roll and pitch in that
        // order. All three are exact as floats, so their six decimals are too.
        roi->yaw[0] = 10.5f, roi->roll[0] = -20.25f, roi->pitch[0] = 5.0f;
        tavrv::dumpCaptureFaceKeyPoints("K", marks.get(), roi.get());
        const std::string path = "/data/vendor/camera_dump/bokehdump/K_cap_faceKeypoints.txt";
        std::ifstream text(s.root() + path);
        for (std::string line; std::getline(text, line);) {
            // The key-point lines are very long, so a full match is noted by its first 12
            // characters, "    Face[0]k". Any other line is cut to 120 characters, which keeps a
            // failed comparison readable.
            if (line == expected[0] || line == expected[1]) s.note(line.substr(0, 12) + " as written");
            else s.note(line.substr(0, 120));
        }
        struct stat st {};
        stat((s.root() + path).c_str(), &st);
        s.note("size line " +
               std::to_string(s.loggedLine("dumped file: " + path + " size:" + std::to_string(st.st_size), ANDROID_LOG_INFO)));
        // The earlier file has to go first, or the existence check after the refused call would
        // find it.
        dizfs::remove(path.c_str());
        tavrv::dumpCaptureFaceKeyPoints("K", nullptr, roi.get());
        s.note("refused " + std::to_string(s.loggedLine("invalid argument", ANDROID_LOG_ERROR)) + " " +
               std::to_string(dizfs::access(path.c_str(), 0) == 0 ? 1 : 0));
        // Without the platform face record: its count is 0 and no face follows.
        marks->count = 0;
        tavrv::dumpCaptureFaceKeyPoints("K", marks.get(), nullptr);
        std::ifstream bare(s.root() + path);
        for (std::string line; std::getline(bare, line);) s.note("bare " + line);
        // More platform faces claimed than the record holds: its ten are listed.
        roi->count = 11;
        // Each of the ten entries gets its own yaw, so the last line must read 9. Roll and pitch
        // were set only for entry 0 and are 0 here.
        for (int i = 0; i < 10; ++i) roi->yaw[i] = static_cast<float>(i);
        // The file from the previous dump still exists. Just one "--Platform" line is expected
        // afterwards, with count 11, so the dump replaces the old text and does not append to it.
        tavrv::dumpCaptureFaceKeyPoints("K", marks.get(), roi.get());
        std::ifstream many(s.root() + path);
        int faces = 0;
        std::string last;
        // Key-point lines begin with "    Face[" as well, but the landmark count is still 0, so
        // only platform faces are counted. rfind with position 0 tests the start of the line.
        for (std::string line; std::getline(many, line);)
            if (line.rfind("    Face[", 0) == 0) ++faces, last = line;
            else if (line.rfind("--Platform", 0) == 0) s.note(line);
        s.note("faces " + std::to_string(faces) + last);
    });
    // The full list in order, covering all four calls: the complete text, the refusal, the dump
    // without platform faces and the one claiming eleven.
    EXPECT_EQ(lines, (std::vector<std::string>{"PARAMS: start", "--captureFaceNum: 2", "--captureFaceKeypoints:",
                                               "    Face[0]k as written", "    Face[1]k as written",
                                               "--PlatformFaceROIInfo face roi count 1",
                                               "    Face[0](yaw:10.500000, roll:-20.250000, pitch:5.000000)",
                                               "PARAMS: end", "size line 1", "refused 1 0", "bare PARAMS: start",
                                               "bare --captureFaceNum: 0", "bare --captureFaceKeypoints:",
                                               "bare --PlatformFaceROIInfo face roi count 0", "bare PARAMS: end",
                                               "--PlatformFaceROIInfo face roi count 11",
                                               "faces 10    Face[9](yaw:9.000000, roll:0.000000, pitch:0.000000)"}));
}

}  // namespace
