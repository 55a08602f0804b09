// quorvel-sim's turbo HDR road, each generation in its own process: bursts arriving frame by
// frame at row 65, pre-sent frames on worker threads, the merge in slot 0 against the stand-in's
// reference merge, raw-to-raw output, a cancel at a set time, a shortened time-out and two
// overlapping captures taking turns.
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sim_harness.h"
#include "turbo_raw_merge.h"

using namespace simtest;

namespace {

constexpr int kW = 32, kH = 24;
// The sensor's colour matrix both generations hand to the SDK.
constexpr float kCcm[9] = {1.25f, -0.125f, -0.125f, -0.25f, 1.5f, -0.25f, 0.0f, -0.5f, 1.5f};

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TurboHdrSimRoad : public Sim {
protected:
    // Runs a scenario of the road section on version 1 or 2; the control text goes to the SDK,
    // global holds more JSON parameters (",\"key\": value").
    Json runRoad(int version, const std::string& road, const std::string& control = "{}",
                 const std::string& global = "", const std::string& settings = "") {
        const fs::path root = dir_ / "root";
        fs::remove_all(root);
        fs::remove_all(dir_ / "out");
        fs::create_directories(root / "odm/lib64");
        fs::create_directories(root / "standin");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        writeText(root / "standin/libarcsoft_turbo_raw.json", control);
        if (!settings.empty()) {  // the updatable local-HDR settings
            fs::create_directories(root / "data/vendor/camera_update");
            writeText(root / "data/vendor/camera_update/localHdrUlx.xml", settings);
        }
        writeText(dir_ / "params.json", R"({"global": {"com.tavro.diz.turboraw.version": )" + std::to_string(version) +
                                            R"(, "com.tavro.diz.localhdr.enable": [1],
                       "com.tavro.diz.turboCancel.supportCancel": [1, 1, 1, 1, 1])" + global + R"(},
            "sensors": {"imx766": {"TURBO_HDR_RAW_WIDTH": )" + std::to_string(kW) + R"(, "TURBO_HDR_RAW_HEIGHT": )" +
                                            std::to_string(kH) + R"(, "NIGHT_SCENE_CAMERA_MODE_V7": 3,
                                   "SUPER_NIGHT_CCM": [1.25, -0.125, -0.125, -0.25, 1.5, -0.25, 0, -0.5, 1.5]}}})");
        writeText(dir_ / "s.json", R"({"device_root": ")" + root.string() + R"(", "json_params": ")" +
                                       (dir_ / "params.json").string() + R"(", "platform": 2,
            "frames": [{"generate": {"format": "RAW16", "width": 8, "height": 8}}], "steps": [],
            "turbo_hdr": )" + road + "}");
        const RunResult r = run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }
    static std::vector<std::string> journal(json_object* road) {
        std::vector<std::string> out;
        json_object* lines = get(get(road, "journals"), "libarcsoft_turbo_raw");
        for (size_t i = 0; i < json_object_array_length(lines); ++i) {
            const std::string l = json_object_get_string(at(lines, i));
            out.push_back(l.substr(l.find(' ') + 1));
        }
        return out;
    }
    static std::string calls(json_object* capture) {
        std::string out;
        json_object* list = get(capture, "calls");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* c = at(list, i);
            out += (out.empty() ? "" : " ") + str(c, "call") + "=" + std::to_string(num(c, "status"));
        }
        return out;
    }
    // The value after "key=" in a journal line.
    static std::string field(const std::string& line, const std::string& key) {
        const size_t p = line.find(" " + key + "=");
        if (p == std::string::npos) return "";
        const size_t s = p + key.size() + 2;
        return line.substr(s, line.find(' ', s) - s);
    }
    static std::vector<double> list(const std::string& text) {
        std::vector<double> v;
        std::stringstream ss(text);
        for (std::string item; std::getline(ss, item, ',');) v.push_back(std::stod(item));
        return v;
    }
    // The reference merge of capture 0's frames with the records the SDK received, in its order,
    // as P010 (its luma and chroma planes) or as RAW16. With corrected >= 0: the stand-in's
    // CorrectImage of that frame alone, with the record the correction received.
    std::vector<uint16_t> reference(json_object* road, std::string* added, bool raw = false, int corrected = -1) {
        trstandin::Merger m;
        const std::vector<std::string> lines = journal(road);
        const std::string input = corrected >= 0 ? "correct input state=" : "input state=";
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].rfind("meta ", 0) != 0 || lines[i + 1].rfind(input, 0) != 0) continue;
            trstandin::Frame f;
            f.meta.i32RawType = std::stoi(field(lines[i], "raw"));
            const std::vector<double> white = list(field(lines[i], "white")), black = list(field(lines[i], "black")),
                                      wb = list(field(lines[i], "wb"));
            for (int k = 0; k < 4; ++k) {
                f.meta.i32BrightLevel[k] = int32_t(white[size_t(k)]);
                f.meta.i32BlackLevel[k] = int32_t(black[size_t(k)]);
                f.meta.fWBGain[k] = float(wb[size_t(k)]);
            }
            f.index = corrected >= 0 ? corrected : std::stoi(field(lines[i + 1], "index"));
            f.ev = std::stof(field(lines[i + 1], "ev"));
            f.width = kW;
            f.height = kH;
            *added += (added->empty() ? "" : ",") + std::to_string(f.index);
            const std::vector<uint8_t> bytes = readBytes(dir_ / "out" / ("turbohdr_c0_f" + std::to_string(f.index) + ".raw"));
            f.samples.resize(size_t(kW * kH));
            std::memcpy(f.samples.data(), bytes.data(), std::min(bytes.size(), f.samples.size() * 2));
            m.add(f);
        }
        std::vector<uint16_t> out(size_t(raw ? kW * kH : kW * kH * 3 / 2));
        trstandin::ImgInputInfo info{};
        info.imgNum = 1;
        info.images[0] = {raw ? 32 : trstandin::kFormatP010, kW, kH, 0,
                          {out.data(), raw ? nullptr : out.data() + kW * kH}, {2 * kW, raw ? 0 : 2 * kW}};
        float ccm[9];
        std::copy(std::begin(kCcm), std::end(kCcm), ccm);
        const trstandin::ColourParam colour{ccm, 0, nullptr, nullptr};
        m.write(&colour, info);
        return out;
    }
};

TEST_F(TurboHdrSimRoad, SixFramesThreePreSentMergeIntoSlotZero) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const Json r = runRoad(version, R"({"width": 32, "height": 24, "evs": [0, 0, 0, -6, -12, 6], "pre_send": 3,
            "noise": 3, "bayer": "GRBG", "frame_interval_ms": 5, "journals": ["libarcsoft_turbo_raw"]})");
        json_object* road = get(r.get(), "turbo_hdr");
        ASSERT_NE(road, nullptr);
        json_object* c = at(get(road, "captures"), 0);
        EXPECT_EQ(calls(c), "register=0 pre_send=0 pre_send=0 pre_send=0 process=0 unregister=0");
        // One frame left, with the metadata, crop parameters and mask of the merge.
        EXPECT_EQ(num(c, "frame_num"), 1);
        EXPECT_EQ(num(c, "base_frame"), 0);
        EXPECT_EQ(num(get(c, "slot0"), "format"), 54);
        ASSERT_NE(get(c, "slot0_ref_index"), nullptr);
        EXPECT_EQ(num(c, "slot0_ref_index"), 0);
        json_object* params = get(c, "params");
        EXPECT_EQ(str(params, "ref_frame_index"), "0");
        EXPECT_EQ(str(params, "crop_type"), "0");
        EXPECT_EQ(str(params, "crop_stage"), "0");
        EXPECT_EQ(str(params, "ipe_output_buffer_format"), "17");
        EXPECT_EQ(str(params, "ipe_crop"), "1");
        EXPECT_EQ(str(params, "turboraw_enable"), "1");
        EXPECT_EQ(num(get(c, "local_hdr"), "valid"), 1);
        EXPECT_EQ(num(get(c, "local_hdr"), "mask_width"), kW / 2);
        EXPECT_EQ(num(get(c, "local_hdr"), "mask_height"), kH / 2);
        EXPECT_EQ(str(params, "is_preSendAlgo").substr(0, 34), "[1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, ");
        std::string added;
        const std::vector<uint16_t> ref = reference(road, &added);
        EXPECT_EQ(added, "0,1,2,3,4,5");  // each frame reaches the SDK once, the pre-sent ones first
        // The records of each frame: GRBG by the tag, the default levels, the frame's own exposure
        // (ms) and EV (the first generation's record also carries the burst's EV list).
        std::string shutters, evs;
        for (const std::string& l : journal(road)) {
            if (l.rfind("input state=", 0) == 0) evs += (evs.empty() ? "" : " ") + field(l, "ev");
            if (l.rfind("meta ", 0) != 0) continue;
            EXPECT_EQ(field(l, "raw"), "3346") << l;
            EXPECT_EQ(field(l, "black"), "1024,1024,1024,1024") << l;
            EXPECT_EQ(field(l, "white"), "4095,4095,4095,4095") << l;
            if (version == 1) EXPECT_EQ(field(l, "ev").substr(0, 18), "0,0,0,-6,-12,6,0,0") << l;
            shutters += (shutters.empty() ? "" : " ") + field(l, "shutter");
        }
        EXPECT_EQ(shutters, "10 10 10 5 2.5 20");
        EXPECT_EQ(evs, "0 0 0 -6 -12 6");
        const std::vector<uint8_t> slot = readBytes(dir_ / "out" / str(c, "slot0_file"));
        ASSERT_EQ(slot.size(), ref.size() * 2);
        EXPECT_EQ(std::memcmp(slot.data(), ref.data(), slot.size()), 0);
        size_t clippedOut = 0, clippedEv0 = 0, dark = 0;
        for (int i = 0; i < kW * kH; ++i) {
            clippedOut += ref[size_t(i)] >= 0xFFC0;
            dark += ref[size_t(i)] < (64 << 6);
        }
        EXPECT_LT(dark, size_t(kW * kH / 2));  // a picture, not a matrix of zeros
        const std::vector<uint8_t> ev0 = readBytes(dir_ / "out" / "turbohdr_c0_f0.raw");
        for (size_t i = 0; i + 1 < ev0.size(); i += 2) clippedEv0 += (ev0[i] | (ev0[i + 1] << 8)) >= 1023;
        EXPECT_GT(clippedEv0, 0u);
        EXPECT_LT(clippedOut, clippedEv0);
    }
}

// Raw-to-raw output is a first-generation setting: its slot 0 is the RAW16 merge; the engine
// keeps P010 with the same key.
TEST_F(TurboHdrSimRoad, RawToRawGivesRaw16) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const Json r = runRoad(version, R"({"width": 32, "height": 24, "evs": [0, 0, 0, -6, -12, 6], "pre_send": 3,
            "bayer": "GRBG", "journals": ["libarcsoft_turbo_raw"]})", "{}", R"(, "com.tavro.diz.turbohdr.israw2raw": [0])");
        json_object* road = get(r.get(), "turbo_hdr");
        ASSERT_NE(road, nullptr);
        json_object* c = at(get(road, "captures"), 0);
        EXPECT_EQ(calls(c), "register=0 pre_send=0 pre_send=0 pre_send=0 process=0 unregister=0");
        EXPECT_EQ(num(c, "frame_num"), 1);
        EXPECT_EQ(num(get(c, "slot0"), "format"), version == 1 ? 32 : 54);
        std::string added;
        const std::vector<uint16_t> ref = reference(road, &added, version == 1);
        EXPECT_EQ(added, "0,1,2,3,4,5");
        const std::vector<uint8_t> slot = readBytes(dir_ / "out" / str(c, "slot0_file"));
        ASSERT_EQ(slot.size(), ref.size() * 2);
        EXPECT_EQ(std::memcmp(slot.data(), ref.data(), slot.size()), 0);
    }
}

TEST_F(TurboHdrSimRoad, CancelAtASetTimeGivesTheCorrectedFrame) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const Json r = runRoad(version, R"({"width": 32, "height": 24, "evs": [0, 0, -6, 6], "pre_send": 1,
            "cancel_ms": 20, "journals": ["libarcsoft_turbo_raw"]})", R"({"frame_sleep_ms": 60})");
        json_object* road = get(r.get(), "turbo_hdr");
        ASSERT_NE(road, nullptr);
        json_object* c = at(get(road, "captures"), 0);
        EXPECT_EQ(calls(c), "register=0 pre_send=0 process=0 cancel=0 unregister=0");
        EXPECT_EQ(num(c, "frame_num"), 1);
        size_t corrected = 0, stopped = 0;
        for (const std::string& l : journal(road)) {
            corrected += l.rfind("ARC_Turbo_RAW_CorrectImage", 0) == 0;
            stopped += l.find("answer 6") != std::string::npos;
        }
        EXPECT_EQ(corrected, 1u);
        EXPECT_GE(stopped, 1u);
    }
}

// A time-out of one second against a stall of four before every frame: the timer fires during
// the first frame's stall, the merge stops at that frame's report and the exit puts the
// corrected reference frame into slot 0.
TEST_F(TurboHdrSimRoad, ShortTimeOutGivesTheCorrectedFrame) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const Json r = runRoad(version, R"({"width": 32, "height": 24, "evs": [0, 0, 0, -6, -12, 6], "timeout_ms": 1000,
            "journals": ["libarcsoft_turbo_raw"]})", R"({"frame_sleep_ms": 4000})");
        json_object* road = get(r.get(), "turbo_hdr");
        ASSERT_NE(road, nullptr);
        json_object* c = at(get(road, "captures"), 0);
        EXPECT_EQ(calls(c), "register=0 process=0 unregister=0");
        EXPECT_EQ(num(c, "frame_num"), 1);
        EXPECT_EQ(num(c, "base_frame"), 0);
        std::string timer;
        for (size_t i = 0; i < json_object_array_length(get(road, "timer")); ++i)
            timer += std::string(timer.empty() ? "" : ", ") + json_object_get_string(at(get(road, "timer"), i));
        EXPECT_EQ(timer, "start type=8 seconds=1 ns=0, fired type=8");
        std::string reports, added;
        size_t corrected = 0;
        for (const std::string& l : journal(road)) {
            if (l.rfind("progress ", 0) == 0) reports += (reports.empty() ? "" : ", ") + l;
            if (l.rfind("input state=", 0) == 0) added += field(l, "index");
            corrected += l.rfind("ARC_Turbo_RAW_CorrectImage", 0) == 0;
        }
        EXPECT_EQ(added, "012345");
        EXPECT_EQ(reports, "progress 15 status 92 answer 6");
        EXPECT_EQ(corrected, 1u);
        EXPECT_NE(readText(dir_ / "stderr.txt").find("timeout, sigval: 0, turboraw algo flag 1 error!!!"), std::string::npos);
        std::string none;
        const std::vector<uint16_t> ref = reference(road, &none, false, 0);
        EXPECT_EQ(none, "0");
        const std::vector<uint8_t> slot = readBytes(dir_ / "out" / str(c, "slot0_file"));
        ASSERT_EQ(slot.size(), ref.size() * 2);
        EXPECT_EQ(std::memcmp(slot.data(), ref.data(), slot.size()), 0);
        EXPECT_EQ(num(get(road, "memory_held"), "count"), 0);
        EXPECT_EQ(num(get(road, "memory_held"), "bytes"), 0);
    }
}

// Two captures of one generation. Registered together, before any frame arrives: neither may
// hand frames over early, and each process step adds its own four. The second registered only
// after the first handed frames over: its register waits for the first's process step, and its
// own frames then go over early.
TEST_F(TurboHdrSimRoad, OverlappingCapturesTakeTurns) {
    struct Case {
        const char* what;
        int staggerMs, intervalMs;
        const char* calls;
        bool registerWaits;
    };
    const Case cases[] = {
        {"registered together", 0, 100, "register=0 pre_send=-1 pre_send=-1 process=0 unregister=0", false},
        {"second after the first's early frames", 150, 50, "register=0 pre_send=0 pre_send=0 process=0 unregister=0",
         true},
    };
    for (const Case& c : cases) {
        for (int version : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(version));
            const Json r = runRoad(version, R"({"width": 32, "height": 24, "evs": [0, 0, -6, 6], "pre_send": 2, "captures": 2,
                "stagger_ms": )" + std::to_string(c.staggerMs) + R"(, "frame_interval_ms": )" + std::to_string(c.intervalMs) +
                R"(, "journals": ["libarcsoft_turbo_raw"]})", R"({"frame_sleep_ms": 20})");
            json_object* road = get(r.get(), "turbo_hdr");
            ASSERT_NE(road, nullptr);
            json_object* first = at(get(road, "captures"), 0);
            json_object* second = at(get(road, "captures"), 1);
            EXPECT_EQ(calls(first), c.calls);
            EXPECT_EQ(calls(second), c.calls);
            auto registerEnd = [](json_object* capture) { return num(at(get(capture, "calls"), 0), "end_ms"); };
            // A waiting register returns once the first's process step gives the engine up, which
            // the road may record before it records that step's end.
            const int firstProcess = num(at(get(first, "calls"), 3), "start_ms");
            EXPECT_EQ(registerEnd(second) >= firstProcess, c.registerWaits);
            EXPECT_EQ(num(first, "frame_num"), 1);
            EXPECT_EQ(num(second, "frame_num"), 1);
            EXPECT_NE(str(get(first, "slot0"), "fnv1a"), str(get(second, "slot0"), "fnv1a"));
            // Eight frames added, in two runs of four, never mixed.
            std::string order;
            for (const std::string& l : journal(road)) {
                if (l.rfind("input state=", 0) == 0) order += field(l, "index");
                if (l.rfind("ARC_Turbo_RAW_Process", 0) == 0) order += "|";
            }
            EXPECT_EQ(order, "0123|0123|");
        }
    }
}

}  // namespace

namespace {

// The mask refinement after the merge: the whole call and the bokeh split give one refined mask
// and gain map; a turn of 90 degrees swaps the refined mask's sides.
TEST_F(TurboHdrSimRoad, RefinementAfterTheMerge) {
    auto refined = [&](const std::string& types, int rotation, std::string* gainMap) {
        const Json r = runRoad(2, R"({"width": 32, "height": 24, "evs": [0, 0, -6, 6], "refine": {"process_types": )" +
                                      types + R"(, "rotation": )" + std::to_string(rotation) + R"(,
            "params": {"output_width": "32", "output_height": "24", "crop_width": "32", "crop_height": "24"}}})",
                               "{}", R"(, "com.tavro.diz.jpegr.enable": [1])");
        json_object* refine = get(at(get(get(r.get(), "turbo_hdr"), "captures"), 0), "refine");
        EXPECT_NE(refine, nullptr);
        std::string calls;
        json_object* list = get(refine, "calls");
        for (size_t i = 0; i < json_object_array_length(list); ++i)
            calls += (i ? " " : "") + str(at(list, i), "call") + "=" + std::to_string(num(at(list, i), "status"));
        std::ifstream in(dir_ / "out" / str(refine, "gain_map_file"), std::ios::binary);
        gainMap->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        json_object* h = get(refine, "local_hdr");
        return calls + " " + std::to_string(num(h, "mask_width")) + "x" + std::to_string(num(h, "mask_height")) + "/" +
               std::to_string(num(h, "mask_bit_depth"));
    };
    std::string whole, split, turned;
    EXPECT_EQ(refined("[0]", 0, &whole), "register=0 process=0 unregister=0 16x12/8");
    EXPECT_EQ(refined("[43, 44]", 0, &split), "register=0 process=0 process=0 unregister=0 16x12/8");
    EXPECT_EQ(whole.size(), 16u * 12u);
    EXPECT_EQ(split, whole);
    EXPECT_EQ(refined("[0]", 90, &turned), "register=0 process=0 unregister=0 12x16/8");
    ASSERT_EQ(turned.size(), whole.size());
    std::string byHand(whole.size(), '\0');  // whole turned clockwise: 12 wide, 16 high
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) byHand[size_t(y * 12 + x)] = whole[size_t((11 - x) * 16 + y)];
    EXPECT_EQ(turned, byHand);
}

// Settings naming the capture's mask switch local HDR off: no gain map; lines for other cameras
// or sizes, and lines the parser refuses, leave it on.
TEST_F(TurboHdrSimRoad, RefinementSettingsSwitchLocalHdrOff) {
    const std::string road = R"({"width": 32, "height": 24, "evs": [0, 0, -6, 6], "refine": {"params":
        {"output_width": "32", "output_height": "24", "crop_width": "32", "crop_height": "24"}}})";
    struct Case {
        const char* name;
        const char* settings;
        int valid;
    } cases[] = {
        {"any version, camera and mode at this size", "3;\n-1,-1,-1,16x12;", 0},
        {"another size", "3;\n-1,-1,-1,8x6;", 1},
        {"another camera", "3;\n-1,5,-1,16x12;", 1},
        {"a line the parser refuses", "3;\nno settings here", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json r = runRoad(2, road, "{}", R"(, "com.tavro.diz.jpegr.enable": [1])", c.settings);
        json_object* refine = get(at(get(get(r.get(), "turbo_hdr"), "captures"), 0), "refine");
        ASSERT_NE(refine, nullptr);
        EXPECT_EQ(num(get(refine, "local_hdr"), "valid"), c.valid);
        EXPECT_EQ(get(refine, "gain_map_file") != nullptr, c.valid == 1);
    }
}

}  // namespace
