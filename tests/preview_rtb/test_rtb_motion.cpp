// The generation-0 node's motion samples handed to the library (nearest samples, Hall words,
// coefficients, the entries a library has) and the sample files of a recording.
#include <system/camera_metadata.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <regex>

#include "DIZDump.h"
#include "DIZMemTrace.h"
#include "DIZHostUtils.h"
#include "RtbFixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNode;
using android::rtb::RtbSampleFiles;

constexpr const char* kGyroTag = "com.tavro.camera.gyro.value.gyrotoeis";
constexpr const char* kOisTag = "com.tavro.camera.ois.value.oistoeis";

// The process's open file descriptors.
size_t openDescriptors() {
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++n;
        closedir(d);
    }
    return n;
}

class RtbMotion : public RtbNodeTest {
protected:
    void SetUp() override {
        RtbNodeTest::SetUp();
        dizandroid::clearProperties();
    }
    void TearDown() override {
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
        RtbNodeTest::TearDown();
    }
    APSRTBNode* started() {
        APSRTBNode* node = make();
        RtbFrame init(0);
        EXPECT_EQ(node->doInit(&init.data), 0);
        return node;
    }
    // One frame with motion tags: gyro start of frame sof, master and slave OIS samples.
    void run(APSRTBNode* node, int64_t sof, int32_t gyroCount = 3) {
        RtbFrame frame(7);
        std::vector<uint64_t> stamps;
        for (int i = 0; i < std::max(gyroCount, 0); ++i) stamps.push_back(uint64_t(100 * (i + 1)));
        frame.setTagBytes(0, kGyroTag, rtbGyroPayload(gyroCount, sof, stamps).data(), 2896);
        const auto master = rtbOisPayload({{100, 65535, 100}, {32769, 32768, 200}, {7, 8, 300}});
        frame.setTagBytes(0, kOisTag, master.data(), master.size());
        const auto slave = rtbOisPayload({{5, 6, 240}});
        frame.setTagBytes(1, kOisTag, slave.data(), slave.size());
        frame.setTag(0, "com.tavro.af.dac.value", std::vector<int32_t>{11, 22, 33});
        frame.setAndroidTag(0, ANDROID_SENSOR_TIMESTAMP, std::vector<int64_t>{123456});
        node->doProcess(&frame.data);
    }
};

TEST_F(RtbMotion, NearestSamplesAndCoefficientsGoToTheLibrary) {
    APSRTBNode* node = started();
    const std::string coeff = " coeff -0.0868961 0.0868961 1544";
    struct Case {
        int64_t sof;
        int32_t gyroCount;
        const char* master;
        const char* gyro;
    } const cases[] = {
        {250, 3, "ois master 1 hall 7 8", "gyro 2 4 6"},  // a tie goes to the later sample
        {240, 3, "ois master 1 hall -32767 0", "gyro 1 2 3"},
        {50, 3, "ois master 1 hall 100 -1", "gyro 0 0 0"},
        {400, 3, "ois master 1 hall 7 8", "gyro 2 4 6"},
        {100000, 45, "ois master 1 hall 7 8", "gyro 29 58 87"},  // the first 30 of 45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sof);
        standin_journal_clear(kRtbLib);
        messages();
        run(node, c.sof, c.gyroCount);
        if (c.gyroCount == 3) {
            // Each gyro sample read, and both cameras' coefficients handed over.
            const auto lines = messages();
            for (const char* l : {"gyro [0]x: 0.000000, y: 0.000000, z:0.000000, ts: 100",
                                  "gyro [1]x: 1.000000, y: 2.000000, z:3.000000, ts: 200",
                                  "gyro [2]x: 2.000000, y: 4.000000, z:6.000000, ts: 300",
                                  "OIS [0]x: 100, y: 65535, ts: 100", "OIS [1]x: 32769, y: 32768, ts: 200",
                                  "OIS [2]x: 7, y: 8, ts: 300", "OIS [0]x: 5, y: 6, ts: 240",
                                  "master: 1, hal coeff: -0.086896, 0.086896, 1544.000000",
                                  "slave: 1, hal coeff: -0.086896, 0.086896, 1544.000000"})
                EXPECT_TRUE(has(lines, l)) << l;
        }
        EXPECT_EQ(journalWith("ois master"), std::vector<std::string>{c.master + coeff});
        EXPECT_EQ(journalWith("gyro"), std::vector<std::string>{c.gyro});
        EXPECT_EQ(journalWith("ois slave"), std::vector<std::string>{"ois slave 1 hall 5 6" + coeff});
    }
    // Without a gyro tag the samples are matched against the last start of frame; tuned
    // coefficients replace the defaults.
    DIZJsonParser::loadJsonString(R"({"com.tavro.rear.bokeh.slave.ois": [0.5, 0.25, 99.0]})");
    standin_journal_clear(kRtbLib);
    RtbFrame bare(8);
    const auto master = rtbOisPayload({{1, 1, 100000}, {2, 2, 200000}});
    bare.setTagBytes(0, kOisTag, master.data(), master.size());
    node->doProcess(&bare.data);
    EXPECT_EQ(journalWith("ois master"), std::vector<std::string>{"ois master 1 hall 1 1" + coeff});
    EXPECT_EQ(journalWith("ois slave"), std::vector<std::string>{"ois slave 0 hall 0 0 coeff 0.5 0.25 99"});
    const auto lines = messages();
    for (const char* line : {"get gyro failed", "get OIS slave failed.", "get af dac failed", "rtbSetOISMultiValue success"})
        EXPECT_TRUE(has(lines, line)) << line;
    EXPECT_FALSE(has(lines, "get OIS failed."));
    // Without the master's OIS tag its half stays off.
    standin_journal_clear(kRtbLib);
    RtbFrame none(9);
    node->doProcess(&none.data);
    EXPECT_EQ(journalWith("ois master"), std::vector<std::string>{"ois master 0 hall 0 0" + coeff});
    EXPECT_TRUE(has(messages(), "get OIS failed."));
}

// A node that has read no gyro payload yet matches the OIS samples against a start of frame of 0.
TEST_F(RtbMotion, BeforeAnyGyroTheStartOfFrameIsZero) {
    APSRTBNode* node = started();
    standin_journal_clear(kRtbLib);
    RtbFrame bare(8);
    const auto master = rtbOisPayload({{3, 4, 0}, {7, 8, 1}});
    bare.setTagBytes(0, kOisTag, master.data(), master.size());
    node->doProcess(&bare.data);
    EXPECT_EQ(journalWith("ois master"), std::vector<std::string>{"ois master 1 hall 3 4 coeff -0.0868961 0.0868961 1544"});
}

TEST_F(RtbMotion, EmptyShortAndMissingPayloadsKeepNoOldSamples) {
    APSRTBNode* node = started();
    const std::string coeff = " coeff -0.0868961 0.0868961 1544";
    // A first frame leaves samples behind: gyro sample 0 at (5, 0, 0).
    RtbFrame first(7);
    auto gyro = rtbGyroPayload(3, 150, {100, 200, 300});
    const float five = 5.0f;
    std::memcpy(gyro.data() + 16, &five, 4);
    first.setTagBytes(0, kGyroTag, gyro.data(), gyro.size());
    const auto master = rtbOisPayload({{9, 9, 100}});
    first.setTagBytes(0, kOisTag, master.data(), master.size());
    const auto slave = rtbOisPayload({{4, 4, 100}});
    first.setTagBytes(1, kOisTag, slave.data(), slave.size());
    node->doProcess(&first.data);

    // Payloads with no samples: nothing is chosen and both OIS halves stay off.
    standin_journal_clear(kRtbLib);
    messages();
    RtbFrame empty(9);
    const auto noGyro = rtbGyroPayload(0, 150, {});
    empty.setTagBytes(0, kGyroTag, noGyro.data(), noGyro.size());
    const auto noOis = rtbOisPayload({});
    empty.setTagBytes(0, kOisTag, noOis.data(), noOis.size());
    empty.setTagBytes(1, kOisTag, noOis.data(), noOis.size());
    node->doProcess(&empty.data);
    EXPECT_EQ(journalWith("gyro"), std::vector<std::string>{"gyro 0 0 0"});
    EXPECT_EQ(journalWith("ois master"), std::vector<std::string>{"ois master 0 hall 0 0" + coeff});
    EXPECT_EQ(journalWith("ois slave"), std::vector<std::string>{"ois slave 0 hall 0 0" + coeff});
    const auto lines = messages();
    for (const char* line : {"m_ois_data.activeNum is 0", "m_ois_data_slave.activeNum is 0"})
        EXPECT_TRUE(has(lines, line)) << line;

    // A gyro payload of its header only: the samples past it read as zero.
    node->doProcess(&first.data);
    standin_journal_clear(kRtbLib);
    RtbFrame shortGyro(10);
    const auto header = rtbGyroPayload(2, 150, {});
    shortGyro.setTagBytes(0, kGyroTag, header.data(), 16);
    node->doProcess(&shortGyro.data);
    EXPECT_EQ(journalWith("gyro"), std::vector<std::string>{"gyro 0 0 0"});

    // A single gyro sample is the nearest one.
    standin_journal_clear(kRtbLib);
    RtbFrame oneGyro(13);
    auto one = rtbGyroPayload(1, 150, {100});
    std::memcpy(one.data() + 16, &five, 4);
    oneGyro.setTagBytes(0, kGyroTag, one.data(), one.size());
    node->doProcess(&oneGyro.data);
    EXPECT_EQ(journalWith("gyro"), std::vector<std::string>{"gyro 5 0 0"});

    // An OIS count past the payload's 100 slots uses those: the last is the nearest.
    standin_journal_clear(kRtbLib);
    RtbFrame many(11);
    std::vector<std::array<uint64_t, 3>> samples;
    for (uint64_t i = 0; i < 100; ++i) samples.push_back({i, i, 100 * (i + 1)});
    auto full = rtbOisPayload(samples);
    const int32_t count = 150;
    std::memcpy(full.data(), &count, 4);
    many.setTagBytes(0, kOisTag, full.data(), full.size());
    const auto late = rtbGyroPayload(0, 1000000, {});
    many.setTagBytes(0, kGyroTag, late.data(), late.size());
    node->doProcess(&many.data);
    EXPECT_EQ(journalWith("ois master"), std::vector<std::string>{"ois master 1 hall 99 99" + coeff});

    // A frame of one input image reads no slave samples, even from that image.
    standin_journal_clear(kRtbLib);
    RtbFrame single(12);
    single.data.inputImages.resize(1);
    single.data.inputImages[0].role = 2;
    single.setTagBytes(0, kOisTag, master.data(), master.size());
    node->doProcess(&single.data);
    EXPECT_EQ(journalWith("ois slave"), std::vector<std::string>{"ois slave 0 hall 0 0" + coeff});
    EXPECT_TRUE(has(messages(), "get OIS slave failed."));
}

TEST_F(RtbMotion, EntriesTheLibraryHasAndTheDualOisSwitch) {
    struct Case {
        const char* variant;
        const char* dualOis;  // the switch's property, nullptr: unset
        std::vector<std::string> lines;  // ois and gyro journal lines
        std::vector<std::string> logs;
    } const cases[] = {
        {"rtb-oissingle", nullptr, {"ois master 1 hall 7 8 coeff -0.0868961 0.0868961 1544", "gyro 2 4 6"},
         {"hal coeff: -0.086896, 0.086896, 1544.000000", "rtbSetOISValue success"}},
        {"rtb-noois", nullptr, {}, {}},
        {nullptr, "0",
         {"ois master 1 hall 7 8 coeff -0.0868961 0.0868961 1544", "gyro 2 4 6",
          "ois slave 0 hall 0 0 coeff -0.0868961 0.0868961 1544"},
         {"get OIS slave failed."}},
        {nullptr, "2",  // only 1 turns the slave's samples on
         {"ois master 1 hall 7 8 coeff -0.0868961 0.0868961 1544", "gyro 2 4 6",
          "ois slave 0 hall 0 0 coeff -0.0868961 0.0868961 1544"},
         {"get OIS slave failed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant ? c.variant : c.dualOis);
        if (c.variant != nullptr) root->useVariant(c.variant, kRtbFile);
        g_PropEnableFlag = c.dualOis != nullptr;
        if (c.dualOis != nullptr) dizandroid::setProperty("cam.diz.bokeh.dualois.enable", c.dualOis);
        APSRTBNode* node = started();
        standin_journal_clear(kRtbLib);
        messages();
        run(node, 250);
        std::vector<std::string> got;
        for (const std::string& l : NodeTestRoot::journal(kRtbLib))
            if (l.rfind("ois ", 0) == 0 || l.rfind("gyro ", 0) == 0) got.push_back(l);
        EXPECT_EQ(got, c.lines);
        const auto lines = messages();
        for (const std::string& l : c.logs) EXPECT_TRUE(has(lines, l)) << l;
        // Without either entry no tag is read.
        EXPECT_EQ(has(lines, "get af dac failed"), false);
        release();
        root->restore(kRtbFile);
        dizandroid::clearProperties();
    }
}

// The dual-OIS switch is on from construction: a node whose init has not yet read its property
// hands the slave's samples over (here while another node holds the library).
TEST_F(RtbMotion, BeforeItsInitANodeReadsTheSlaveSamples) {
    started();
    APSRTBNode* fresh = make();
    standin_journal_clear(kRtbLib);
    run(fresh, 250);
    EXPECT_EQ(journalWith("ois slave"),
              std::vector<std::string>{"ois slave 1 hall 5 6 coeff -0.0868961 0.0868961 1544"});
}

TEST_F(RtbMotion, ARefusedOisEntryIsLogged) {
    struct Case {
        const char* variant;  // nullptr: the staged library
        const char* control;
        const char* line;
    } const cases[] = {
        {nullptr, R"({"status": {"rtbSetOISMultiValue": 4}})", "rtbSetOISMultiValue failed, rc = 4"},
        {"rtb-oissingle", R"({"status": {"rtbSetOISValue": 5}})", "rtbSetOISValue failed, rc = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.variant != nullptr) root->useVariant(c.variant, kRtbFile);
        APSRTBNode* node = started();
        root->writeControl(kRtbLib, c.control);
        messages();
        run(node, 250);
        EXPECT_TRUE(has(messages(), c.line));
        release();
        root->clearControls();
        root->restore(kRtbFile);
    }
}

// The seven sample files are named with the host's time text of the moment they are set up.
TEST_F(RtbMotion, TheSampleFilesCarryTheTimeText) {
    removeRtbDumps("VID");
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.rtb.eis.dump", "1");
    started();
    const std::regex stamped("VID[0-9]{8}_[0-9]{6}_[0-9]{3}_(gyro_all|frame|ois_all|ois_slave_all|gyro|ois|ois_slave)\\.txt");
    const std::vector<std::string> names = rtbDumpFiles("VID");
    EXPECT_EQ(names.size(), 7u);
    for (const std::string& n : names) EXPECT_TRUE(std::regex_match(n, stamped)) << n;
    release();
    removeRtbDumps("VID");
    dizandroid::clearProperties();
}

TEST_F(RtbMotion, ARecordingIsWrittenWhenTheNodeIsReleased) {
    const std::string folder = rtbDumpFolder();
    removeRtbDumps("VID");
    using namespace std::string_literals;
    auto find = [&](const std::string& suffix) {
        for (const std::string& n : rtbDumpFiles("VID"))
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) return folder + n;
        return std::string();
    };
    // Switch off: no file, and no writer is called.
    run(started(), 250);
    for (const std::string& l : messages()) EXPECT_NE(l.rfind("Error writing to", 0), 0u) << l;
    EXPECT_EQ(rtbDumpFiles("VID"), std::vector<std::string>{});
    release();
    // The debug UI's switch alone records too.
    android::DIZDump::mDebugUIPreviewDumpOpen = true;
    run(started(), 250);
    EXPECT_TRUE(has(messages(), "rtb eis dump open"));
    release();
    android::DIZDump::mDebugUIPreviewDumpOpen = false;
    EXPECT_EQ(fileText(find("_frame.txt")),
              "FrameID , TimeStamp , mainAfDac , wideAfDac , teleAfDac, frameTimeStamp \n7, 0.000250, 11, 22, 33, 123456 \n"s +
                  '\0');
    removeRtbDumps("VID");
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.rtb.eis.dump", "1");
    APSRTBNode* node = started();
    EXPECT_TRUE(has(messages(), "rtb eis dump open"));
    run(node, 250);
    // A frame without its time stamp and AF DAC tags: both are written as zero.
    RtbFrame bare(8);
    node->doProcess(&bare.data);
    const std::string frameFile = find("_frame.txt");
    ASSERT_FALSE(frameFile.empty());
    EXPECT_EQ(fileText(frameFile), "");  // nothing on disk while recording
    release();
    EXPECT_EQ(fileText(frameFile),
              "FrameID , TimeStamp , mainAfDac , wideAfDac , teleAfDac, frameTimeStamp \n7, 0.000250, 11, 22, 33, 123456 \n"
              "8, 0.000250, 0, 0, 0, 0 \n"s +
                  '\0');
    EXPECT_EQ(fileText(find("_gyro_all.txt")),
              "TimeStamp , RotateX , RotateY , RotateZ \n\n0.000100, 0.000000, 0.000000, 0.000000 \n"
              "0.000200, 1.000000, 2.000000, 3.000000 \n0.000300, 2.000000, 4.000000, 6.000000 \n"s +
                  '\0');
    EXPECT_EQ(fileText(find("_gyro.txt")), "TimeStamp , RotateX , RotateY , RotateZ \n0.000300, 2.000000, 4.000000, 6.000000 \n"s + '\0');
    EXPECT_EQ(fileText(find("_ois_all.txt")),
              "TimeStamp , Hall_x , Hall_y \n\n0.000100, 100.000000, -1.000000 \n0.000200, -32767.000000, 0.000000 \n"
              "0.000300, 7.000000, 8.000000 \n");
    EXPECT_EQ(fileText(find("_ois_slave.txt")),
              "TimeStamp , Hall_x , Hall_y , Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n"
              "0.000240, 5.000000, 6.000000, -0.086896, 0.086896, 1544.000000 \n");
    // The slave's samples are its own count: one, not the master's three.
    EXPECT_EQ(fileText(find("_ois_slave_all.txt")), "TimeStamp , Hall_x , Hall_y \n\n0.000240, 5.000000, 6.000000 \n");
    for (const char* f : {"_gyro_all.txt", "_ois.txt"}) EXPECT_FALSE(find(f).empty()) << f;
}

TEST_F(RtbMotion, SampleFilesStayInsideTheirBuffersAndRefuseWithoutFiles) {
    const std::string folder = root->path() + "/data/vendor/camera_dump";
    const int dac[3] = {1, 2, 3};
    {
        RtbSampleFiles files;
        EXPECT_EQ(files.dumpFrameSample(1, dac, 5, 6), -1);
        EXPECT_TRUE(has(messages(), "Error writing to frame file"));
        const float xyz[3] = {}, hall[1] = {};
        const uint64_t stamps[1] = {};
        const android::rtb::ois_data_t used{};
        EXPECT_EQ(files.dumpGyroSamplesAll(1, xyz, stamps), -1);
        EXPECT_EQ(files.dumpOISSamplesAll(1, hall, hall, stamps, true), -1);
        EXPECT_EQ(files.dumpOISSamplesAll(1, hall, hall, stamps), -1);
        EXPECT_EQ(files.dumpOISSamples(&used, 5, false), -1);
        EXPECT_EQ(files.dumpOISSamples(&used, 5, true), -1);
        EXPECT_EQ(files.dumpGyroSamples(android::rtb::NCSDataGyro{}), -1);
        EXPECT_EQ(files.dumpOISSamples(1.0f, 2.0f, 5), -1);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Error writing to gyro all file",
                                                        "Error writing to ois all file, isSlave: 1",
                                                        "Error writing to ois all file",
                                                        "Error writing to ois file, isSlave: 0",
                                                        "Error writing to ois file, isSlave: 1",
                                                        "Error writing to gyro file", "Error writing to ois file"}));
        DIZMemTrace::failNthAllocation(3, DIZMemTrace::Kind::Native);
        EXPECT_EQ(files.initDumpFiles(folder.c_str(), "fail"), -1);
        EXPECT_TRUE(has(messages(), "Error malloc"));
        DIZMemTrace::clearFaults();
        // A recording left without its buffers is reported when it is closed; one never set up is not.
        files.closeDumpFiles();
        EXPECT_TRUE(has(messages(), "DUMP file save failed in EngDestroy!"));
        files.closeDumpFiles();
        EXPECT_FALSE(has(messages(), "DUMP file save failed in EngDestroy!"));
        EXPECT_EQ(files.initDumpFiles((folder + "/missing").c_str(), "x"), -1);
        EXPECT_TRUE(has(messages(), "Error fopen"));
        EXPECT_EQ(files.dumpFrameSample(1, dac, 5, 6), -1);
        files.closeDumpFiles();
        EXPECT_TRUE(has(messages(), "DUMP file save failed in EngDestroy!"));
    }
    {
        // The third name taken by a folder: the two files opened before it are closed again.
        ASSERT_EQ(::mkdir((folder + "/VIDtaken_ois_all.txt").c_str(), 0755), 0);
        const size_t open = openDescriptors();
        RtbSampleFiles files;
        EXPECT_EQ(files.initDumpFiles(folder.c_str(), "taken"), -1);
        EXPECT_TRUE(has(messages(), "Error fopen"));
        EXPECT_EQ(openDescriptors(), open);
        files.closeDumpFiles();
        EXPECT_EQ(fileText(folder + "/VIDtaken_gyro_all.txt"), "");
        ::rmdir((folder + "/VIDtaken_ois_all.txt").c_str());
    }
    {
        // Set up again while recording: the first recording is saved and its buffers and files
        // are released before the second opens its own.
        const size_t open = openDescriptors();
        RtbSampleFiles files;
        ASSERT_EQ(files.initDumpFiles(folder.c_str(), "first"), 0);
        ASSERT_EQ(files.initDumpFiles(folder.c_str(), "second"), 0);
        EXPECT_EQ(openDescriptors(), open + RtbSampleFiles::kCount);
        EXPECT_EQ(fileText(folder + "/VIDfirst_ois.txt"),
                  "TimeStamp , Hall_x , Hall_y , Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n");
        EXPECT_EQ(fileText(folder + "/VIDsecond_ois.txt"), "");
        files.closeDumpFiles();
        EXPECT_EQ(openDescriptors(), open);
        removeRtbDumps("VIDfirst");
        removeRtbDumps("VIDsecond");
    }
    // 20 MiB for the gyro files, 2 MiB for the frame file, 6 MiB for each OIS file.
    const std::pair<RtbSampleFiles::Kind, size_t> capacities[] = {
        {RtbSampleFiles::GyroAll, 20971520}, {RtbSampleFiles::Frame, 2097152},  {RtbSampleFiles::OisAll, 6291456},
        {RtbSampleFiles::OisSlaveAll, 6291456}, {RtbSampleFiles::Gyro, 20971520}, {RtbSampleFiles::Ois, 6291456},
        {RtbSampleFiles::OisSlave, 6291456}};
    for (const auto& c : capacities) EXPECT_EQ(RtbSampleFiles::capacity(c.first), c.second) << c.first;
    {
        // Every OIS writer gives 0 for a line it wrote, master and slave alike.
        RtbSampleFiles written;
        ASSERT_EQ(written.initDumpFiles(folder.c_str(), "written"), 0);
        const android::rtb::ois_data_t used{1, 2, 3, 4, 5};
        const float hall[1] = {6};
        const uint64_t stamp[1] = {7};
        for (const bool slave : {false, true}) {
            EXPECT_EQ(written.dumpOISSamplesAll(1, hall, hall, stamp, slave), 0) << slave;
            EXPECT_EQ(written.dumpOISSamples(&used, 5, slave), 0) << slave;
        }
        EXPECT_EQ(written.dumpOISSamplesAll(1, hall, hall, stamp), 0);
        EXPECT_EQ(written.dumpOISSamples(1.0f, 2.0f, 5), 0);
        written.closeDumpFiles();
        removeRtbDumps("VIDwritten");
    }
    RtbSampleFiles files;
    ASSERT_EQ(files.initDumpFiles(folder.c_str(), "full"), 0);
    EXPECT_TRUE(has(messages(), "dump eis, path: " + folder + ", timeStr: full"));
    {
        // Written lines give 0; a missing sample is refused like a missing file.
        const float xyz[3] = {1, 2, 3};
        const uint64_t stamp[1] = {7};
        EXPECT_EQ(files.dumpGyroSamplesAll(1, xyz, stamp), 0);
        EXPECT_EQ(files.dumpGyroSamples(android::rtb::NCSDataGyro{1, 2, 3, 0, 7}), 0);
        messages();
        EXPECT_EQ(files.dumpOISSamples(nullptr, 5, false), -1);
        EXPECT_EQ(messages(), std::vector<std::string>{"Error writing to ois file, isSlave: 0"});
    }
    // Fill the 2 MiB frame buffer: a line that does not fit is dropped, later short ones fit.
    const size_t header = strlen("FrameID , TimeStamp , mainAfDac , wideAfDac , teleAfDac, frameTimeStamp \n");
    const size_t line = strlen("1000000, 0.000006, 1, 2, 3, 5 \n");
    const size_t fits = (RtbSampleFiles::capacity(RtbSampleFiles::Frame) - header - 1) / line;
    for (size_t i = 0; i < fits; ++i) ASSERT_EQ(files.dumpFrameSample(1000000, dac, 5, 6), 0);
    messages();
    EXPECT_EQ(files.dumpFrameSample(1000000, dac, 5, 6), 0);
    EXPECT_TRUE(has(messages(), "frame buffer overflow ***************************"));
    // The slave's hall samples past its 6 MiB: the slave's own overflow line, once; the master's
    // file still takes its samples.
    const size_t hallHeader = strlen("TimeStamp , Hall_x , Hall_y \n");
    const size_t hallLine = strlen("0.000000, 0.000000, 0.000000 \n");
    const size_t hallFits = (RtbSampleFiles::capacity(RtbSampleFiles::OisSlaveAll) - hallHeader - 1 - 1) / hallLine;
    const std::vector<float> hall(hallFits + 5, 0.0f);
    const std::vector<uint64_t> stamps(hallFits + 5, 0);
    messages();
    EXPECT_EQ(files.dumpOISSamplesAll(unsigned(hall.size()), hall.data(), hall.data(), stamps.data(), true), 0);
    EXPECT_EQ(files.dumpOISSamplesAll(1, hall.data(), hall.data(), stamps.data(), false), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"OIS slave buffer overflow ***************************"});
    files.closeDumpFiles();
    const std::string text = fileText(folder + "/VIDfull_frame.txt");
    {
        // Room for a line's text but not for its zero byte: the line is dropped.
        RtbSampleFiles edge;
        ASSERT_EQ(edge.initDumpFiles(folder.c_str(), "edge"), 0);
        // A frame line of frame number 10^(d-1) is d + 24 characters long.
        auto lineLength = [](int frame) {
            char b[64];
            return size_t(std::snprintf(b, sizeof(b), "%d, %f, %d, %d, %d, %lld \n", frame, 6 / 1e6, 1, 2, 3, 5LL));
        };
        auto frameOf = [](size_t length) {
            int f = 1;
            for (size_t d = 25; d < length; ++d) f *= 10;
            return f;
        };
        size_t room = RtbSampleFiles::capacity(RtbSampleFiles::Frame) - header;
        while (room - lineLength(1000000) >= 200) {
            ASSERT_EQ(edge.dumpFrameSample(1000000, dac, 5, 6), 0);
            room -= lineLength(1000000);
        }
        // Lines of 25 to 34 characters down to a room of exactly 25.
        const size_t rest = room - 25, k = (rest + 33) / 34;
        for (size_t i = 0; i < k; ++i) {
            const size_t length = rest / k + (i < rest % k ? 1 : 0);
            ASSERT_EQ(lineLength(frameOf(length)), length);
            ASSERT_EQ(edge.dumpFrameSample(frameOf(length), dac, 5, 6), 0);
        }
        messages();
        ASSERT_EQ(lineLength(1), 25u);
        EXPECT_EQ(edge.dumpFrameSample(1, dac, 5, 6), 0);
        EXPECT_EQ(messages(), std::vector<std::string>{"frame buffer overflow ***************************"});
        edge.closeDumpFiles();
        EXPECT_EQ(fileText(folder + "/VIDedge_frame.txt").size(), RtbSampleFiles::capacity(RtbSampleFiles::Frame) - 25 + 1);
    }
    EXPECT_EQ(text.size(), header + fits * line + 1);
    EXPECT_EQ(fileText(folder + "/VIDfull_ois_slave_all.txt").size(), hallHeader + 1 + hallFits * hallLine);
    EXPECT_EQ(fileText(folder + "/VIDfull_ois_all.txt"), "TimeStamp , Hall_x , Hall_y \n\n0.000000, 0.000000, 0.000000 \n");
}

}  // namespace

namespace {

// The uninit itself writes the recording and closes its files, before the node is released.
TEST_F(RtbMotion, TheUninitWritesTheRecording) {
    using namespace std::string_literals;
    const std::string folder = rtbDumpFolder();
    removeRtbDumps("VID");
    g_PropEnableFlag = true;
    dizandroid::setProperty("cam.diz.rtb.eis.dump", "1");
    APSRTBNode* node = started();
    run(node, 250);
    std::string frameFile;
    for (const std::string& n : rtbDumpFiles("VID"))
        if (n.size() > 10 && n.compare(n.size() - 10, 10, "_frame.txt") == 0) frameFile = folder + n;
    ASSERT_FALSE(frameFile.empty());
    EXPECT_EQ(fileText(frameFile), "");
    RtbFrame end(9);
    EXPECT_EQ(node->doUninit(&end.data), 0);
    EXPECT_EQ(fileText(frameFile),
              "FrameID , TimeStamp , mainAfDac , wideAfDac , teleAfDac, frameTimeStamp \n7, 0.000250, 11, 22, 33, 123456 \n"s +
                  '\0');
    release();
    removeRtbDumps("VID");
}

}  // namespace
