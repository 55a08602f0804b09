// The image and text dumps of both versions' captures with "vendor.camera.hybrid.raw.debug" on:
// each file under the dump folder with its exact name (fused, professional, failing into the
// fallback); a title holding "/" or ".." names nothing, the formatted time does instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawRequest.h"
#include "HybridRawSlots.h"
#include "HybridRawUnits.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawPass.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace {

// Every file under the device root, relative to it, sorted; the time stamp a refused title gives
// way to is shown as "<time>".
std::vector<std::string> filesUnder(const std::string& root, const std::string& title) {
    std::vector<std::string> out;
    const std::string folder = root + "/data/vendor/camera_dump/";
    for (auto it = std::filesystem::recursive_directory_iterator(folder);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::string name = it->path().string().substr(folder.size());
        size_t at = name.find("_rawdump_");
        if (at == std::string::npos) at = name.find("_ev12FusionWeight_");
        const std::string prefix = "hybridRawDump/";
        if (name.compare(0, prefix.size(), prefix) == 0 && at != std::string::npos &&
            name.substr(prefix.size(), at - prefix.size()) != title)
            name = prefix + "<time>" + name.substr(at);
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(HybridRawDumpNames, CaptureFlowsWriteTheirFilesUnderTheirExactNames) {
    struct Row {
        const char* what;
        int version;
        int capMode;
        const char* title;
        const char* control;
        std::vector<std::string> files;  // after "hybridRawDump/", sorted
        bool masks = false;              // segmentation masks and face information on the request
        bool softwareBypass = false;     // raw align replaced by the software raw-to-P010 conversion
        const char* switches = nullptr;  // the output switches the text file shows, null: not read
    };
    const std::vector<std::string> raws = {"T_rawdump_64x48.txt", "T_rawdump_64x48_00.raw", "T_rawdump_64x48_01.raw",
                                           "T_rawdump_64x48_02.raw", "T_rawdump_64x48_03.raw"};
    auto with = [](std::vector<std::string> v, std::vector<std::string> more) {
        v.insert(v.end(), more.begin(), more.end());
        std::sort(v.begin(), v.end());
        return v;
    };
    // Fused: the frames and the text of the library's record, the P010 of its first plane's stride
    // (bytes) and scanline, the linear mask of half the crop, the second pass's input and output
    // with the request's identifier; failed: the base frame's Bayer copy and the host's conversion
    // (its first plane's stride and scanline).
    const std::vector<std::string> fusedV1 =
        with(raws, {"T_rawdump_128x48_out.p010", "T_rawdump_64x48_77_in.yuv", "T_rawdump_32x24_77_out.yuv"});
    const std::vector<std::string> failed = with(raws, {"T_rawdump_64x48_bayer.raw", "T_rawdump_128x96_out.yuv"});
    const std::vector<std::string> fusedV2 = with(fusedV1, {"T_rawdump_16x12_out_gray.gray"});
    auto named = [](std::vector<std::string> v, const std::string& name) {
        for (std::string& f : v) f = name + f.substr(1);
        std::sort(v.begin(), v.end());
        return v;
    };
    // Staged: raw align's frames (image size in the name) and their text, stage one's P010 (luma stride in bytes
    // and luma height) and gray mask of half the crop, the IPE output (its luma stride and scanline), the post
    // pass's and the sharpening's input and output with the request's identifier.
    const std::vector<std::string> stagedPost =
        with({"T_rawdump_64x48.txt", "T_rawdump_64x48_00.raw", "T_rawdump_64x48_01.raw", "T_rawdump_64x48_02.raw",
              "T_rawdump_64x48_03.raw"},
             {"T_rawdump_128x48_out.p010", "T_rawdump_16x12_out_gray.gray", "T_rawdump_64x48_77_ipe_out.yuv",
              "T_rawdump_64x48_77_in.yuv", "T_rawdump_32x24_77_out.yuv", "T_rawdump_32x24_77_sharpen_in.yuv",
              "T_rawdump_32x24_77_sharpen_out.yuv"});
    // With the EV-12 fusion weight map of half the P010 (rear normal captures).
    const std::vector<std::string> stagedFused = with(stagedPost, {"T_ev12FusionWeight_32x24_out.data"});
    const Row rows[] = {
        // The first version's text: its header once, then a block per frame in order (written
        // before the pass, so also when it fails).
        {"first version fused", 1, 0, "T", "{}", with(fusedV1, {"text header 1 first, blocks 0 1 2 3"})},
        {"first version fails", 1, 0, "T", "{\"fail_status\": -5}",
         with(failed, {"text header 1 first, blocks 0 1 2 3"})},
        {"second version fused", 2, 0, "T", "{}", fusedV2},
        // The text is written before the pass: the three switches the run set.
        {"second version professional", 2, 33, "T", "{}",
         with(fusedV2, {"T_rawdump_32x24_outputProcessBayer.raw", "switches 1 1 1"}), false, false, "1 1 1"},
        // Capture mode 29 asks for no Bayer output: both of its switches are off, the gray mask's on.
        {"second version professional, mode 29", 2, 29, "T", "{}", with(fusedV2, {"switches 0 0 1"}), false, false,
         "0 0 1"},
        {"second version fails", 2, 0, "T", "{\"fail_status\": -5}", failed},
        {"first version, title with ..", 1, 0, "../T", "{}", named(fusedV1, "<time>")},
        {"second version, title with /", 2, 0, "a/T", "{}", named(fusedV2, "<time>")},
        {"staged version fused", 3, 0, "T", "{}", stagedFused},
        {"staged version, title with ..", 3, 0, "../T", "{}", named(stagedFused, "<time>")},
        // The masks handed to the library (their own sizes) and the skin mask for face information,
        // its levels times 40.
        {"staged version with masks", 3, 0, "T", "{}",
         with(stagedFused, {"T_rawdump_8x6_in_portraitseg.gray", "T_rawdump_4x3_in_hairmask.gray",
                            "T_rawdump_2x2_in_petmask.gray", "T_rawdump_640x480_out_skinmask.gray",
                            "skin centre 40 corner 0"}),
         true},
        {"staged version professional", 3, 33, "T", "{}", with(stagedPost, {"T_rawdump_32x24_outputProcessBayer.raw"})},
        // The IPE stage of the debug path still writes its output.
        {"staged software bypass", 3, 0, "T", "{}",
         {"T_rawdump_128x48_swbypass_out.p010", "T_rawdump_64x48_77_ipe_out.yuv"}, false, true},
        {"staged software bypass, title with /", 3, 0, "a/T", "{}",
         {"<time>_rawdump_128x48_swbypass_out.p010", "<time>_rawdump_64x48_77_ipe_out.yuv"}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", std::to_string(row.version)},
                  {"com.tavro.diz.use.hybridraw.skinMask", "[1]"}};
        f.controls = {{"libTZAlgoCamHybridRaw", row.control}};
        f.properties = {{"vendor.camera.hybrid.raw.debug", "1"}};
        if (row.softwareBypass)
            f.properties.insert(f.properties.end(), {{"vendor.camera.hybridraw.process.bypass", "1"},
                                                     {"vendor.camera.hybridraw.sw.raw2p010", "1"},
                                                     {"persist.diz.hybridraw.linearmask.enable", "0"}});
        f.propEnable = true;
        std::vector<std::string> want;
        for (const std::string& file : row.files)
            want.push_back(file.compare(0, 5, "skin ") == 0 || file.compare(0, 9, "switches ") == 0 ||
                                   file.compare(0, 5, "text ") == 0
                               ? file
                               : "hybridRawDump/" + file);
        // The weight map's file holds width x height bytes.
        for (const std::string& file : row.files)
            if (file.find("_ev12FusionWeight_32x24_out.data") != std::string::npos) want.push_back("weight bytes 768");
        want.push_back(hrtest::kPlainCalls);
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::hybridraw::setPassTimeoutMs(2000);
            s.params().setValue("total_memory", "10000000001");
            const hrtest::BufferCalls calls;
            android::hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(4, 64, 48);
                r->capMode = static_cast<android::DIZCapMode>(row.capMode);
                r->identity = 77;
                for (int i = 0; i < 4; ++i)
                    for (uint32_t y = 0; y < 48; ++y) {
                        auto* line = reinterpret_cast<uint16_t*>(DizHostBuffers::planeRow(r->dizInputBuff[i].imageBuffer, 0, y));
                        for (int x = 0; x < 64; ++x) line[x] = static_cast<uint16_t>(400 + 20 * i);
                    }
                r.trackMetadata();
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                r.params().setValue("picture_title", row.title);
                android::Quorvel host;
                r->pAlgoInterface = &host;
                if (row.version == 3) r.params().setValue("total_memory", "12000000000");
                if (row.masks) {
                    using namespace android;
                    r->pSnapFaceInfo = new SnapFaceInfo{};
                    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pSnapFaceInfo, sizeof(SnapFaceInfo)));
                    auto* seg = new SegResultInfo();
                    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(seg, sizeof(SegResultInfo)));
                    const uint32_t sizes[3][2] = {{8, 6}, {4, 3}, {2, 2}};
                    SegMask* masks[3] = {&seg->portraitSeg, &seg->hairSeg, &seg->petSeg};
                    for (int k = 0; k < 3; ++k)
                        *masks[k] = SegMask{DIZMemTrace::Native::calloc(1, sizes[k][0] * sizes[k][1], __FILE__, __LINE__),
                                            0, sizes[k][0], sizes[k][1], sizes[k][0], sizes[k][1]};
                    r->pSegResult = seg;
                }
                android::hybridRawProcessItf(r.get());
                // The sharpening unit after the plain call, on the post stage's frame.
                if (row.version == 3 && !row.softwareBypass) hrtest::unit(r.get(), 67);
                if (row.version == 3) {
                    DIZMemTrace::Native::free(reinterpret_cast<void*>(
                        static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
                    android::hybridraw3::pool().cache(android::hybridraw3::recordOf(r.get()));
                }
            }
            for (const std::string& file : filesUnder(s.root(), row.title)) s.note(file);
            if (row.switches != nullptr) {
                const std::string text =
                    hrtest::readFile(s.root() + "/data/vendor/camera_dump/hybridRawDump/T_rawdump_64x48.txt");
                int v[3] = {-1, -1, -1};
                const size_t at = text.find("fusiomImageEnable:");
                if (at != std::string::npos)
                    std::sscanf(text.c_str() + at, "fusiomImageEnable:%d\nrgbRawToBayerRawEnable:%d\ngrayImageEnable:%d",
                                &v[0], &v[1], &v[2]);
                s.note("switches " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]));
            }
            if (row.version == 1 && std::string(row.title) == "T") {
                const std::string text =
                    hrtest::readFile(s.root() + "/data/vendor/camera_dump/hybridRawDump/T_rawdump_64x48.txt");
                const std::string header = "Hybrid Raw RAW Algorithm\n";
                size_t headers = 0;
                for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) ++headers;
                std::string blocks;
                int index = 0;
                for (size_t at = text.find("[InputFrameIndex:"); at != std::string::npos;
                     at = text.find("[InputFrameIndex:", at + 1))
                    if (std::sscanf(text.c_str() + at, "[InputFrameIndex:%d]", &index) == 1)
                        blocks += " " + std::to_string(index);
                s.note("text header " + std::to_string(headers) + (text.rfind(header, 0) == 0 ? " first" : " later") +
                       ", blocks" + blocks);
            }
            if (row.masks) {
                const std::string skin =
                    hrtest::readFile(s.root() + "/data/vendor/camera_dump/hybridRawDump/T_rawdump_640x480_out_skinmask.gray");
                if (skin.size() == 640 * 480)
                    s.note("skin centre " + std::to_string(uint8_t(skin[240 * 640 + 320])) + " corner " +
                           std::to_string(uint8_t(skin[0])));
            }
            for (const auto& e : std::filesystem::recursive_directory_iterator(s.root() + "/data/vendor/camera_dump/"))
                if (e.is_regular_file() && e.path().filename().string().find("_ev12FusionWeight_") != std::string::npos)
                    s.note("weight bytes " + std::to_string(e.file_size()));
            // The dump paths' unlocks, like the run's, pass no fence.
            s.note(calls.text());
            android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, want);
    }
}

// Stage one's P010 and the software bypass's take the luma stride and the luma height, which a
// padded buffer's scanline passes; the professional stage one's takes the scanline.
TEST(HybridRawDumpNames, StagedP010NamesTakeTheLumaHeight) {
    struct Row {
        const char* what;
        int capMode;
        bool softwareBypass;
        const char* file;
    };
    const Row rows[] = {{"stage one", 0, false, "T_rawdump_256x44_out.p010"},
                        {"software bypass", 0, true, "T_rawdump_256x44_swbypass_out.p010"},
                        {"professional stage one", 33, false, "T_rawdump_256x48_out.p010"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        f.properties = {{"vendor.camera.hybrid.raw.debug", "1"}};
        if (row.softwareBypass)
            f.properties.insert(f.properties.end(), {{"vendor.camera.hybridraw.process.bypass", "1"},
                                                     {"vendor.camera.hybridraw.sw.raw2p010", "1"}});
        f.propEnable = true;
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::hybridraw::setPassTimeoutMs(2000);
            android::hybridRawRegisterItf(&s.request());
            {
                hrtest::PaddedBuffers padded;  // 44 rows on a scanline of 48
                hrtest::Request r(4, 64, 44);
                r->capMode = static_cast<android::DIZCapMode>(row.capMode);
                r.trackMetadata();
                r.params().setValue("picture_title", "T");
                for (int type : {76, 85, 64}) hrtest::unit(r.get(), type);
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
                android::hybridraw3::stateOf(android::hybridraw3::recordOf(r.get())).clear();
                android::hybridraw3::pool().cache(android::hybridraw3::recordOf(r.get()));
            }
            for (const std::string& file : filesUnder(s.root(), "T"))
                if (file.find(".p010") != std::string::npos) s.note(file);
            android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, std::vector<std::string>{std::string("hybridRawDump/") + row.file});
    }
}

}  // namespace

namespace {

size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// The staged version's parameter text: its header, its lines in every frame block (the local
// colour shading lines in the last one only), its capture block closing the last frame the library
// takes (frame 18 of a 20-frame burst) and ending with the PNC entries.
TEST(HybridRawDumpNames, StagedParameterTextHasItsOwnLines) {
    struct Row {
        int frames;
        int blocks;  // frame blocks written
    };
    for (const Row row : {Row{2, 2}, Row{20, 19}}) {
        SCOPED_TRACE(row.frames);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "3"}};
        f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
        f.properties = {{"vendor.camera.hybrid.raw.debug", "1"}};
        f.propEnable = true;
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::hybridRawRegisterItf(&s.request());
            {
                hrtest::Request r(row.frames, 64, 48);
                r.trackMetadata();
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().setValue("picture_title", "T");
                r.params().setValue("capture_feature_type", "61");
                r.params().setValue("hybridraw_gyro_drop_ev0", "3");
                r.params().setValue("total_memory", "12000000000");
                android::Quorvel host;
                r->pAlgoInterface = &host;
                android::hybridRawProcessItf(r.get());
                DIZMemTrace::Native::free(reinterpret_cast<void*>(
                    static_cast<uintptr_t>(r.params().get<long long>("hybridRawMetadata", 0LL))));
                android::hybridraw3::pool().cache(android::hybridraw3::recordOf(r.get()));
            }
            const std::string t =
                hrtest::readFile(s.root() + "/data/vendor/camera_dump/hybridRawDump/T_rawdump_64x48.txt");
            const size_t last = t.find("[InputFrameIndex:" + std::to_string(row.blocks - 1) + "]");
            // Face and sky matrices of an untagged frame: nine zeros each, as a comma list.
            std::string untagged;
            for (int i = 0; i < 9; ++i) untagged += i < 8 ? "0.000000 ," : "0.000000 \n";
            const size_t capture = t.find("bEnableBackgroundEV:");
            const size_t shading = t.find("local color LSC sceneType:-1\nlocal color LSC enabledMode:0\n"
                                          "local color LSC reqID:-1\n =======bps gamma=======\n");
            s.note(std::to_string(t.compare(0, 34, "Hybrid Raw RAW Algorithm\nVersion: ") == 0) + " " +
                   std::to_string(t.find("\nfeatureType:61\ntime:") != std::string::npos) + " blocks " +
                   std::to_string(count(t, "[InputFrameIndex:")) + " staged lines " +
                   std::to_string(count(t, "]\nshutterLag:")) + "," + std::to_string(count(t, "\nImageTimestamp:")) +
                   "," + std::to_string(count(t, "\nfaceCCM:" + untagged + "skyCCM:" + untagged + "shutter:")) + "," + std::to_string(count(t, "\nhdrDetected:")) +
                   "," + std::to_string(count(t, "\nmotionType:-1\nflickermode:")) + "," +
                   std::to_string(count(t, " =======gyro data=======\nactiveNum:0\nframe_sof:0\nx:\ny:\nz:\ntimestamp:\n"
                                           " =======multi object=======\n")) +
                   " shading " + std::to_string(count(t, "local color LSC sceneType:")) +
                   (shading != std::string::npos && shading > last && shading < capture ? " in last" : " misplaced") +
                   " capture " + std::to_string(count(t, "bEnableBackgroundEV:")) +
                   (capture > last ? " after last" : " early") + " " +
                   std::to_string(t.find("gyroDropEv0:3\nuselessFrameNum:0\nmotionCropRegion:") != std::string::npos) +
                   std::to_string(t.find("\nIsOpenSD:0\nev0SBaseId:-1\n") != std::string::npos) +
                   // the sensor's role, 2 without "SENSOR_ROLE_TYPE"
                   std::to_string(t.find("\nsensorInfo:2\nbaseFrameIndex:") != std::string::npos) + " ends " +
                   std::to_string(t.size() > 15 && t.compare(t.size() - 15, 15, "PNCCalibData: \n") == 0));
            android::hybridRawUnregisterItf(&s.request());
        });
        const std::string n = std::to_string(row.blocks);
        EXPECT_EQ(lines, std::vector<std::string>{"1 1 blocks " + n + " staged lines " + n + "," + n + "," + n + "," + n +
                                                  "," + n + "," + n + " shading 1 in last capture 1 after last 111 ends 1"});
    }
}

}  // namespace
