// The night vision node: dark frames run the night vision library, then the dehaze library, in
// place; bright frames pass untouched; the frame record from the exposure, lens and gyro tags; the
// dehaze tuning built in or from the tuning file; the dumps; null records.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "DIZHostUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "NightVisionFixture.h"

namespace {

using android::DIZFrameFate;

TEST_F(NightVisionTest, DarkFramesRunNightVisionThenDehaze) {
    struct Case {
        float lux;
        const char* threshold;  // "persist.camera.NV.lux_value"; nullptr: unset
        const char* nvEnable;   // "persist.camera.nv.enable"
        const char* dhEnable;   // "persist.camera.dehaze.enable"
        uint8_t luma;           // 50 lifted by 20, then doubled
        size_t nvCalls, dhCalls;
    } const cases[] = {
        {300.0f, nullptr, nullptr, nullptr, 50, 0, 0},
        {300.5f, nullptr, nullptr, nullptr, 140, 1, 1},
        {-1.0f, nullptr, nullptr, nullptr, 50, 0, 0},  // no lux tag: the lux stays 0
        {300.5f, nullptr, "0", nullptr, 100, 0, 1},
        {300.5f, nullptr, nullptr, "0", 70, 1, 0},
        {150.0f, "120.5", nullptr, nullptr, 140, 1, 1},
        {150.0f, "150", nullptr, nullptr, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        dizandroid::clearProperties();
        if (c.threshold != nullptr) dizandroid::setProperty("persist.camera.NV.lux_value", c.threshold);
        if (c.nvEnable != nullptr) dizandroid::setProperty("persist.camera.nv.enable", c.nvEnable);
        if (c.dhEnable != nullptr) dizandroid::setProperty("persist.camera.dehaze.enable", c.dhEnable);
        log.take();
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(linesAt(log.take(), "INFO",
                          std::string("[TZ_NV] m_isReadFromFile() is 0, m_enableDH ") + (c.dhEnable != nullptr ? "0" : "1") +
                              ", m_enableNV " + (c.nvEnable != nullptr ? "0" : "1")),
                  1u);
        standin_journal_clear(kNvLib);
        standin_journal_clear(kDhLib);
        auto f = frame(1, c.lux);
        const auto r = stream.driver->runFrame(&f->data);
        const auto lines = log.take();
        // The pin to CPUs 0 to 7 and the host's answer.
        size_t pins = 0;
        const std::regex pin(R"(\[TZ_NV\] process CPU Lock rc = -?\d+ )");
        for (const LogLine& l : lines) pins += std::regex_match(NodeLogSwitch::message(l.text), pin);
        EXPECT_EQ(pins, 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", c.lux >= 0 ? "AecLux:" + std::to_string(c.lux) : std::string("AecLux is null")), 1u);
        // A frame at or below the threshold (300 unless set) is handed on as it is.
        const std::string threshold = std::to_string(c.threshold != nullptr ? std::stof(c.threshold) : 300.0f);
        EXPECT_EQ(linesAt(lines, "INFO",
                          "Lux " + std::to_string(std::max(c.lux, 0.0f)) + " is less than threshold " + threshold +
                              ", don't process NV: X"),
                  c.nvCalls + c.dhCalls == 0 ? 1u : 0u);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
        EXPECT_EQ(lumaAt(*f, 0, 0), c.luma);
        EXPECT_EQ(lumaAt(*f, int(kNvWidth) - 1, int(kNvHeight) - 1), c.luma);
        EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvProcessFrame("), c.nvCalls);
        EXPECT_EQ(NodeTestRoot::countCalls(kDhLib, "dhProcessFrame("), c.dhCalls);
        if (c.nvCalls == 1 && c.dhCalls == 1)
            EXPECT_LT(callSeq(kNvLib, "nvProcessFrame("), callSeq(kDhLib, "dhProcessFrame("));
        EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
        // The picture is locked for CPU reading and writing.
        if (c.nvCalls + c.dhCalls > 0) EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.inputImages[0].imageBuffer), 51u);
        stream.stop();
    }
}

// A dark frame whose buffer cannot be locked is still handed on once, as every other frame, with
// flag 0, and no library sees it.
TEST_F(NightVisionTest, AFrameThatCannotBeLockedIsHandedOnUntouched) {
    ASSERT_NE(start(), nullptr);
    standin_journal_clear(kNvLib);
    standin_journal_clear(kDhLib);
    auto f = frame(3, 400.0f);
    log.take();
    DizHostBuffers::failNthLock(1);
    const auto r = stream.driver->runFrame(&f->data);
    DizHostBuffers::failNthLock(0);
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    EXPECT_EQ(r.deliveries, 1);
    std::vector<std::string> handOvers;  // the host's line of each hand-over
    for (const LogLine& l : log.take())
        if (l.text.find("deliverBuffer: frame 3 node ") != std::string::npos) handOvers.push_back(l.text);
    ASSERT_EQ(handOvers.size(), 1u);
    EXPECT_EQ(handOvers[0].substr(handOvers[0].size() - 7), " flag 0") << handOvers[0];
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvProcessFrame("), 0u);
    EXPECT_EQ(NodeTestRoot::countCalls(kDhLib, "dhProcessFrame("), 0u);
    EXPECT_EQ(lumaAt(*f, 0, 0), 50);
    EXPECT_EQ(DizHostBuffers::lockCount(f->data.inputImages[0].imageBuffer), 0);
    stream.stop();
}

// The lines each path of a frame logs, in order, as "LEVEL message" (the CPU pin's answer as %d,
// the process time as %d): bright frames stop after the threshold line; a frame whose buffer
// cannot be locked logs an error naming the frame and no picture lines; a processed padded frame
// logs its geometry, the time and "X".
TEST_F(NightVisionTest, EachPathOfAFrameLogsItsLines) {
    const std::string pin = "INFO [TZ_NV] process CPU Lock rc = %d ";
    const std::regex number(R"(^(\[TZ_NV\] process CPU Lock rc = |process time: )-?\d+( ?)$)");
    struct Case {
        int index;
        float lux;
        bool failLock;
        std::vector<std::string> lines;
    } const cases[] = {
        {2, 10.0f, false,
         {"INFO E", pin, "INFO Lux 10.000000 is less than threshold 300.000000, don't process NV: X"}},
        {3, 400.0f, true, {"INFO E", pin, "ERROR frame 3"}},
        {5, 400.0f, false,
         {"INFO E", pin, "VERBOSE lastId 0, curId 5", "INFO FrameId 5, rowStride 80, colStride 8 w 64 h 8 size 960",
          "INFO stride 80, height 8", "INFO process time: %d", "INFO X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_NE(start(), nullptr);
        auto f = frame(c.index, c.lux, 50, kNvWidth + 16);
        log.take();
        if (c.failLock) DizHostBuffers::failNthLock(1);
        const auto r = stream.driver->runFrame(&f->data);
        DizHostBuffers::failNthLock(0);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.deliveries, 1);
        std::vector<std::string> got;
        for (const LogLine& l : log.take()) {
            if (l.text.find(" doProcess()  ") == std::string::npos) continue;
            const std::string head = NodeLogSwitch::head(l.text);
            std::string m = NodeLogSwitch::message(l.text);
            // The lock failure's own wording is the node's; only its level and the frame are fixed.
            if (head == "[ERROR][ ALGO_NIGHT_VISION ]" && m.find("frame 3 ") != std::string::npos) m = "frame 3";
            m = std::regex_replace(m, number, "$1%d$2");
            got.push_back(head.substr(1, head.find(']') - 1) + " " + m);
        }
        EXPECT_EQ(got, c.lines);
        stream.stop();
    }
}

// The process time is logged in microseconds: a night vision call stalled for 20 ms logs at least
// 20000.
TEST_F(NightVisionTest, TheProcessTimeIsLoggedInMicroseconds) {
    root->writeControl(kNvLib, R"({"sleep_ms": {"nvProcessFrame": 20}})");
    ASSERT_NE(start(), nullptr);
    auto f = frame(1, 400.0f);
    log.take();
    EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    std::vector<long> times;
    for (const LogLine& l : log.take()) {
        const std::string m = NodeLogSwitch::message(l.text);
        if (m.rfind("process time: ", 0) == 0) times.push_back(std::stol(m.substr(14)));
    }
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0], 20000);
    stream.stop();
    root->clearControls();
}

TEST_F(NightVisionTest, InitAndUninitReachBothLibrariesOnce) {
    log.take();
    auto* node = start();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->librariesLoaded());
    // The libraries are loaded inside the node's memory scope.
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "mem: nightVisionNode "), 1u);
    EXPECT_EQ(NodeTestRoot::journal(kNvLib),
              (std::vector<std::string>{"dlopen(mode=4097)", "dlsym(nvInit) found", "dlsym(nvProcessFrame) found",
                                        "dlsym(nvDeinit) found", "nvInit(ptr)", "init 64 x 8"}));
    EXPECT_EQ(NodeTestRoot::journal(kDhLib),
              (std::vector<std::string>{"dlopen(mode=4355)", "dlsym(dhInit) found", "dlsym(dhProcessFrame) found",
                                        "dlsym(dhDeinit) found", "dhInit(64, 8, 48, 0.001)"}));
    const int baseUninits = android::DIZAlgoNode::baseUninits();
    stream.stop();
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the base's teardown runs too
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvDeinit("), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kDhLib, "dhDeinit("), 1u);
    // The kept dehaze handle is closed; the night vision library was never kept.
    EXPECT_EQ(NodeTestRoot::countCalls(kDhLib, "dlclose"), 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "dlclose"), 0u);
}

// The gyro blob: count, then 24-byte samples from offset 16 (x, y, z, then the timestamp at +16).
std::vector<uint8_t> gyroBlob(int32_t count, int samples) {
    std::vector<uint8_t> b(16 + 24 * size_t(samples), 0);
    std::memcpy(b.data(), &count, 4);
    for (int i = 0; i < samples; ++i) {
        const float xyz[3] = {0.25f + float(i), -1.0f, 2.0f};
        const int64_t ts = 1000 + i;
        std::memcpy(b.data() + 16 + 24 * size_t(i), xyz, sizeof(xyz));
        std::memcpy(b.data() + 16 + 24 * size_t(i) + 16, &ts, 8);
    }
    return b;
}

// The reader takes the blob's own bytes and no more than 2896 of them: a blob cut after two samples
// leaves the rest zero even where the buffer goes on; a longer blob gives its first 120 samples.
TEST(NightVisionGyroReader, TakesTheBlobsBytesUpTo2896) {
    const std::vector<uint8_t> b = gyroBlob(130, 130);
    struct Case {
        size_t bytes;
        int filled;
    } const cases[] = {{16 + 24 * 2, 2}, {b.size(), 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        android::NightVisionGyro g;
        EXPECT_EQ(android::readNightVisionGyro(b.data(), c.bytes, &g), 120);
        EXPECT_EQ(g.count, 120);
        for (int i = 0; i < 120; ++i) {
            const bool in = i < c.filled;
            EXPECT_FLOAT_EQ(g.x[i], in ? 0.25f + float(i) : 0.0f) << i;
            EXPECT_FLOAT_EQ(g.y[i], in ? -1.0f : 0.0f) << i;
            EXPECT_FLOAT_EQ(g.z[i], in ? 2.0f : 0.0f) << i;
            EXPECT_EQ(g.timestamps[i], in ? 1000 + i : 0) << i;
        }
    }
}

TEST_F(NightVisionTest, FrameRecordCarriesExposureLensAndGyro) {
    ASSERT_NE(start(), nullptr);
    auto* node = stream.node;
    struct Case {
        bool tags;        // exposure, sensitivity, boost, focal length, DRC gain
        int32_t announced;  // gyro count word; -2: no blob
        int samples;
        int32_t count;
        const char* line;
    } const cases[] = {
        {true, 3, 3, 3, nullptr},
        {true, 500, 130, 120, nullptr},
        {true, -5, 2, 0, nullptr},
        {true, 100, 2, 100, nullptr},  // a short blob: the missing samples read as zero
        {false, -2, 0, 0, "get gyro failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        auto f = frame(1, 400.0f);
        if (c.tags) {
            f->setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {33333999});
            f->setAndroidTag<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {401});
            f->setAndroidTag<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
            f->setAndroidTag<float>(0, ANDROID_LENS_FOCAL_LENGTH, {4.5f});
            f->setTag<float>(0, "com.qti.stats_control.drc_gain", {2.5f});
        }
        if (c.announced != -2) {
            const std::vector<uint8_t> blob = gyroBlob(c.announced, c.samples);
            f->setTagBytes(0, "com.tavro.camera.gyro.value.gyrotoeis", blob.data(), blob.size());
        }
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        const android::NightVisionFrame& r = node->frameRecord();
        EXPECT_EQ(r.cameraId, 1);
        // Exposure and DRC gain keep the earlier frame's values when their tags are absent;
        // sensitivity and focal length do not.
        EXPECT_EQ(r.exposureUs, 33333);
        EXPECT_FLOAT_EQ(r.drcGain, 2.5f);
        EXPECT_EQ(r.iso, c.tags ? 601 : 0);
        EXPECT_FLOAT_EQ(r.focalLength, c.tags ? 4.5f : 1.65f);
        EXPECT_FLOAT_EQ(r.aecLux, 400.0f);
        EXPECT_EQ(r.gyroCount, c.count);
        const android::DehazeLibConfig& d = node->dehazeConfig();
        EXPECT_EQ(d.exposureUs, 33333);
        EXPECT_EQ(d.iso, r.iso);
        EXPECT_FLOAT_EQ(d.aecLux, 400.0f);
        const std::vector<LogLine> lines = log.take();
        EXPECT_EQ(linesAt(lines, "DEBUG", "getEISAlgoMetaData m_exposureTime is:33333"), 1u);
        EXPECT_EQ(linesAt(lines, "DEBUG", "current drcGain:2.500000"), c.tags ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "VERBOSE", "get gyro success"), c.announced != -2 ? 1u : 0u);
        if (c.announced == -2) {
            EXPECT_EQ(r.gyroTimestamps, nullptr);
            EXPECT_EQ(r.gyroX, nullptr);
            EXPECT_EQ(r.gyroY, nullptr);
            EXPECT_EQ(r.gyroZ, nullptr);
            for (const char* l : {"get gyro failed", "ANDROID_SENSOR_SENSITIVITY is NULL!",
                                  "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!", "ANDROID_LENS_FOCAL_LENGTH is NULL!",
                                  "current drcGain is null"})
                EXPECT_EQ(NodeLogSwitch::count(lines, l), 1u) << l;
        } else {
            // The buffers are cleared first: nothing of the earlier frame's samples is left.
            ASSERT_NE(r.gyroX, nullptr);
            if (c.count < 120) EXPECT_FLOAT_EQ(r.gyroX[c.count], 0.0f);
            if (c.count == 0) continue;
            EXPECT_FLOAT_EQ(r.gyroX[0], 0.25f);
            EXPECT_FLOAT_EQ(r.gyroZ[0], 2.0f);
            const int64_t lastWritten = c.samples >= c.count ? 1000 + c.count - 1 : 0;
            EXPECT_EQ(r.gyroTimestamps[c.count - 1], lastWritten);
        }
    }
    // What the library was handed: the record of the last frame with samples.
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "frame camera 1 exposure 33333 focal 4.5 iso 601 lux 400 drc 2.5 gyro 120 "
                                               "first 0.25 1119"),
              1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "image 64 x "), 5u);
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "image 64 x 8 chroma follows"), 5u);
    // One of the two ISO factors absent: it counts as 0, so the ISO is 0.
    struct Half {
        bool sensitivity;
        const char* line;
    } const halves[] = {{true, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"},
                        {false, "ANDROID_SENSOR_SENSITIVITY is NULL!"}};
    for (const Half& h : halves) {
        SCOPED_TRACE(h.line);
        auto f = frame(1, 400.0f);
        if (h.sensitivity) {
            f->setAndroidTag<int32_t>(0, ANDROID_SENSOR_SENSITIVITY, {401});
        } else {
            f->setAndroidTag<int32_t>(0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, {150});
        }
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(node->frameRecord().iso, 0);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), h.line), 1u);
    }
}

TEST_F(NightVisionTest, ThePaddedPictureReachesTheLibraryWithItsStrideAndScanline) {
    // The chroma plane follows the luma at stride x scanline, not at width x height.
    dizandroid::setProperty("persist.camera.dehaze.enable", "0");
    ASSERT_NE(start(), nullptr);
    // The size is the luma plane's, also when the chroma rows are padded further.
    for (uint32_t chromaStride : {0u, kNvWidth + 32}) {
        SCOPED_TRACE(chromaStride);
        standin_journal_clear(kNvLib);
        std::unique_ptr<PreviewTestFrame> f;
        if (chromaStride == 0) {
            f = frame(1, 400.0f, 50, kNvWidth + 16);
        } else {
            f = std::make_unique<PreviewTestFrame>(1);
            DizHostBufferSpec spec = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, kNvWidth, kNvHeight, kNvWidth + 16);
            spec.chromaRowStride = chromaStride;
            f->addInput(spec, 0, [](int, int) { return uint8_t(50); });
            f->data.cameraId = 1;
            f->setTag<float>(0, "com.qti.chi.statsaec.AecLux", {400.0f});
        }
        log.take();
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "image 80 x 8 chroma follows"), 1u);
        EXPECT_EQ(linesAt(log.take(), "INFO", "stride 80, height 8"), 1u);
        EXPECT_EQ(lumaAt(*f, int(kNvWidth) - 1, int(kNvHeight) - 1), 70);
    }
}

// The tuning file under the test's device root (its odm/etc/camera made a folder of its own).
std::string tuningPath(NodeTestRoot& root) {
    const std::string dir = root.path() + "/odm/etc/camera";
    struct stat st {};
    if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::remove(dir.c_str());
    ::mkdir(dir.c_str(), 0755);
    return dir + "/dehaze_tuning.txt";
}

TEST_F(NightVisionTest, DehazeTuningBuiltInOrFromTheFile) {
    const std::string path = tuningPath(*root);
    ::remove(path.c_str());
    const std::string full =
        "inputDeHazeWeight = 0.25\ninputGaussianMean = 60\ninputGaussianSdv = 30\ninputGaussianScale = 700\n"
        "dehazeList0 = 0.1\ndehazeList1 = 0.2\ndehazeList2 = 0.3\nluxIdxList0 = 400\nluxIdxList1 = 300\n"
        "luxIdxList2 = 200\ngaussianscaleList0 = 9\ngaussianscaleList1 = 8\ngaussianscaleList2 = 7\n"
        "darkenhancement_gamma = 2.5\ndarkenhancement_scale = 20\n";
    struct Case {
        bool fromFile;
        const char* text;  // nullptr: no file
        const char* journal;
        const char* line;
    } const cases[] = {
        {false, nullptr,
         "config weight 0.5 mean 64 sdv 32 gscale 800 gamma 1.75 scale 30 lists 0.35 0.4 0.05, 473 349 203, 700 600 400 unnamed 2 48 0.001 0.5",
         nullptr},
        {true, nullptr, "config weight 0 mean 0 sdv 0 gscale 0 gamma 0 scale 0 lists 0 0 0, 0 0 0, 0 0 0 unnamed 0 0 0 0",
         "[TZ_NV] dehaze tuning open fail, errno = 2, reason = No such file or directory"},
        {true, full.c_str(),
         "config weight 0.25 mean 60 sdv 30 gscale 700 gamma 2.5 scale 20 lists 0.1 0.2 0.3, 400 300 200, 9 8 7 unnamed 0 0 0 0", nullptr},
        // A short file: the entries read change, the others keep the last full read.
        {true, "a = 0.75\nb = 61\nc = 31\nd = 701\ne = 0.5\nf = 0.6\n",
         "config weight 0.75 mean 61 sdv 31 gscale 701 gamma 2.5 scale 20 lists 0.5 0.6 0.3, 400 300 200, 9 8 7 unnamed 0 0 0 0", "Reading error in fscanf"},
        {true, nullptr, "config weight 0.75 mean 61 sdv 31 gscale 701 gamma 2.5 scale 20 lists 0.5 0.6 0.3, 400 300 200, 9 8 7 unnamed 0 0 0 0",
         "dehaze tuning open fail"},
    };
    dizandroid::setProperty("persist.camera.dehaze.tunning", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        if (&c == cases) {
            dizandroid::setProperty("persist.camera.dehaze.tunning", "0");
            ASSERT_NE(start(), nullptr);
        } else if (&c == cases + 1) {
            stream.stop();
            dizandroid::setProperty("persist.camera.dehaze.tunning", "1");
            ASSERT_NE(start(), nullptr);
        }
        ::remove(path.c_str());
        if (c.text != nullptr) std::ofstream(path) << c.text;
        standin_journal_clear(kDhLib);
        log.take();
        auto f = frame(1, 500.0f);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
        EXPECT_EQ(NodeTestRoot::countCalls(kDhLib, c.journal), 1u);
        const std::vector<LogLine> lines = log.take();
        if (c.line != nullptr) EXPECT_EQ(NodeLogSwitch::count(lines, c.line), 1u);
        const bool shortRead = c.line != nullptr && std::strcmp(c.line, "Reading error in fscanf") == 0;
        EXPECT_EQ(NodeLogSwitch::count(lines, "Reading error in fscanf"), shortRead ? 1u : 0u);
        EXPECT_EQ(NodeLogSwitch::count(lines, "[TZ_NV] dehaze tuning parameters,inputDeHazeWeight = "),
                  c.fromFile && c.text != nullptr ? 1u : 0u);
    }
    ::remove(path.c_str());
}

// A second stream on the same node: the libraries are loaded again, and the frame record and the
// dehaze tuning start from zero, not from the first stream's frames.
TEST_F(NightVisionTest, ASecondStreamOnTheSameNodeStartsFromZero) {
    const std::string path = tuningPath(*root);
    std::ofstream(path) << "a = 0.25\nb = 60\nc = 30\nd = 700\ne = 0.1\nf = 0.2\ng = 0.3\nh = 400\ni = 300\n"
                           "j = 200\nk = 9\nl = 8\nm = 7\nn = 2.5\no = 20\n";
    dizandroid::setProperty("persist.camera.dehaze.tunning", "1");
    ASSERT_NE(start(), nullptr);
    auto* node = stream.node;
    auto first = frame(1, 400.0f);
    first->setAndroidTag<int64_t>(0, ANDROID_SENSOR_EXPOSURE_TIME, {5000000});
    first->setTag<float>(0, "com.qti.stats_control.drc_gain", {2.5f});
    EXPECT_EQ(stream.driver->runFrame(&first->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(node->frameRecord().exposureUs, 5000);
    EXPECT_EQ(NodeTestRoot::countCalls(kDhLib, "config weight 0.25 mean 60 "), 1u);
    EXPECT_EQ(stream.driver->cancel(&first->data), 0);

    const int baseUninits = android::DIZAlgoNode::baseUninits();
    android::AlgoPreviewProcessData empty;
    EXPECT_EQ(stream.driver->stopStream(&empty), 0);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits() - baseUninits, 1);  // the base's teardown runs too
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvDeinit("), 1u);
    ::remove(path.c_str());
    auto again = frame(0, 0);
    ASSERT_EQ(stream.driver->startStream(&again->data), 0);
    EXPECT_TRUE(node->librariesLoaded());
    EXPECT_EQ(NodeTestRoot::countCalls(kNvLib, "nvInit("), 2u);
    standin_journal_clear(kDhLib);
    auto second = frame(1, 400.0f);
    EXPECT_EQ(stream.driver->runFrame(&second->data).fate, DIZFrameFate::Delivered);
    EXPECT_EQ(node->frameRecord().exposureUs, 0);
    EXPECT_FLOAT_EQ(node->frameRecord().drcGain, 0.0f);
    EXPECT_EQ(
        NodeTestRoot::countCalls(kDhLib, "config weight 0 mean 0 sdv 0 gscale 0 gamma 0 scale 0 lists 0 0 0, 0 0 0, 0 0 0 unnamed 0 0 0 0"),
        1u);
}

TEST_F(NightVisionTest, DumpFlagWritesThreeImagesPerProcessedFrame) {
    dizandroid::setProperty("persist.camera.NV.dumpData", "1");
    ASSERT_NE(start(), nullptr);
    // The dump property counts only with the host's property switch.
    auto off = frame(3, 500.0f);
    stream.driver->runFrame(&off->data);
    g_PropEnableFlag = true;
    auto f = frame(1, 500.0f);
    const auto r = stream.driver->runFrame(&f->data);
    g_PropEnableFlag = false;
    EXPECT_EQ(r.fate, DIZFrameFate::Delivered);
    DizHostBufferLayout l;
    ASSERT_TRUE(DizHostBuffers::layout(f->data.inputImages[0].imageBuffer, &l));
    const std::string size = std::to_string(l.planes[0].rowStride) + "x" + std::to_string(l.planes[0].scanline);
    const std::string switchedOff =
        dizfs::devicePath(android::DIZDump::getDumpPath() + "NightVision_203_" + size + "_before_nv12.yuv");
    EXPECT_NE(::access(switchedOff.c_str(), F_OK), 0) << switchedOff;
    const long bytes = long(l.planes[0].rowStride) * long(l.planes[0].scanline) * 3 / 2;
    struct Stage {
        const char* name;
        uint8_t first;
    } const stages[] = {{"before", 50}, {"after", 70}, {"dehaze", 140}};
    for (const Stage& s : stages) {
        const std::string name = dizfs::devicePath(android::DIZDump::getDumpPath() + "NightVision_201_" + size + "_" +
                                                   s.name + "_nv12.yuv");
        std::ifstream in(name, std::ios::binary | std::ios::ate);
        ASSERT_TRUE(in.good()) << name;
        EXPECT_EQ(long(in.tellg()), bytes) << s.name;
        in.seekg(0);
        EXPECT_EQ(uint8_t(in.get()), s.first) << s.name;
        in.close();
        ::remove(name.c_str());
    }
    // A dump file that cannot be opened (a folder stands at its name) is skipped without a word.
    const std::string blocked =
        dizfs::devicePath(android::DIZDump::getDumpPath() + "NightVision_204_" + size + "_before_nv12.yuv");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0) << blocked;
    auto four = frame(4, 500.0f);
    log.take();
    g_PropEnableFlag = true;
    EXPECT_EQ(stream.driver->runFrame(&four->data).fate, DIZFrameFate::Delivered);
    g_PropEnableFlag = false;
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "NightVision_204_"), 0u);
    ::rmdir(blocked.c_str());
    for (const char* stage : {"after", "dehaze"}) {
        const std::string name = dizfs::devicePath(android::DIZDump::getDumpPath() + "NightVision_204_" + size + "_" +
                                                   stage + "_nv12.yuv");
        EXPECT_EQ(::access(name.c_str(), F_OK), 0) << name;
        ::remove(name.c_str());
    }
    // With stdin closed the dump files get descriptor 0, which is a good one.
    auto five = frame(5, 500.0f);
    const int savedIn = ::dup(0);
    ASSERT_GE(savedIn, 0);
    ::close(0);
    g_PropEnableFlag = true;
    const DIZFrameFate fate = stream.driver->runFrame(&five->data).fate;
    g_PropEnableFlag = false;
    ASSERT_EQ(::dup2(savedIn, 0), 0);
    ::close(savedIn);
    EXPECT_EQ(fate, DIZFrameFate::Delivered);
    for (const Stage& s : stages) {
        const std::string name = dizfs::devicePath(android::DIZDump::getDumpPath() + "NightVision_205_" + size + "_" +
                                                   s.name + "_nv12.yuv");
        struct stat st {};
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        EXPECT_EQ(long(st.st_size), bytes) << name;
        ::remove(name.c_str());
    }
    // A bright frame writes nothing.
    auto bright = frame(2, 10.0f);
    stream.driver->runFrame(&bright->data);
    const std::string none =
        dizfs::devicePath(android::DIZDump::getDumpPath() + "NightVision_202_" + size + "_before_nv12.yuv");
    EXPECT_NE(::access(none.c_str(), F_OK), 0);
}

TEST_F(NightVisionTest, AFrameOutOfSequenceIsLogged) {
    // Only processed frames move the last index on; it starts at 0.
    ASSERT_NE(start(), nullptr);
    log.take();
    const struct {
        int index;
        float lux;
    } frames[] = {{1, 400.0f}, {2, 10.0f}, {3, 400.0f}, {4, 400.0f}};
    for (const auto& c : frames) {
        auto f = frame(c.index, c.lux);
        EXPECT_EQ(stream.driver->runFrame(&f->data).fate, DIZFrameFate::Delivered);
    }
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "VERBOSE", "ALGO_NIGHT_VISION"),
              std::vector<std::string>{"lastId 1, curId 3"});
}

TEST_F(NightVisionTest, NullRecordIsRefused) {
    auto* node = start();
    ASSERT_NE(node, nullptr);
    log.take();
    EXPECT_EQ(node->doInit(nullptr), -22);
    EXPECT_EQ(node->doProcess(nullptr), -22);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "input param is NULL"), 2u);
}

// A frame reaching a node that was never initialised uses the built-in dehaze tuning, not the file.
TEST_F(NightVisionTest, AFrameBeforeInitUsesTheBuiltInTuning) {
    ::remove(tuningPath(*root).c_str());
    android::DIZNodeCreateInfo info;
    info.pipeline = &pipeline;
    info.streamKind = 1;
    android::DIZAlgoNode* node = android::DIZNightVisionNodeCreate(&info);
    ASSERT_NE(node, nullptr);
    auto f = frame(1, 0);
    log.take();
    node->doProcess(&f->data);
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "dehaze tuning open fail"), 0u);
    android::releaseAlgoNode(node);
}

TEST_F(NightVisionTest, StreamKindIsLoggedAtCreation) {
    struct Case {
        uint32_t kind;
        const char* line;
    } const cases[] = {{2, "DIZNightVisionNode initialize video "}, {1, "DIZNightVisionNode initialize preivew"}};
    for (const Case& c : cases) {
        android::DIZNodeCreateInfo info;
        info.pipeline = &pipeline;
        info.streamKind = c.kind;
        log.take();
        android::DIZAlgoNode* node = android::DIZNightVisionNodeCreate(&info);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(NodeLogSwitch::count(log.take(), c.line), 1u);
        android::releaseAlgoNode(node);
    }
}

}  // namespace
