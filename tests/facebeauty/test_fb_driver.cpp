// The strategies and the process driver of the first face-beauty generation: mode choice, stage
// order, skips, the cached handle, the pixels of a run, and the faults the driver guards against.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <typeinfo>

#include "AllocFault.h"
#include "DIZCmdThread.h"
#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "HostFaultCheck.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyStrategies.h"
#include "facebeauty/v0/AiFaceBeauty/FbDebugCommand.h"
#include "facebeauty/v0/AiFaceBeauty/stages/AiDeblemishStages.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ArcSoftStages.h"
#include "facebeauty/v0/AiFaceBeauty/stages/DIZBeautyStages.h"
#include "facebeauty/v0/AiFaceBeauty/stages/DIZPreviewProcess.h"
#include "facebeauty/v0/AiFaceBeauty/stages/VisidonBeautyProcess.h"
#include "facebeauty/v0/FaceBeautyRequest.h"
#include "fb_driver_fixture.h"
#include "fb_stage_fixture.h"

namespace {

using fbtest::countContaining;
using fbtest::countLogged;
using fbtest::DriverRequest;
using fbtest::k3DLib;
using fbtest::kArcLib;
using fbtest::kEyeLib;
using fbtest::paramFile;
using fbtest::matching;

// Each row gives one set of inputs and the mode they must select. The rows are best read in near
// pairs: with region 2 and useIN 1, changing the flag's first number from 1 to 0 takes mode 15 to
// 3, region 0 gives 14, another application's request gives 16, and that same request at stage 1
// gives 17.
TEST(FbModeSelection, ModeTable) {
    struct Row {
        bool front;
        int capMode, level, version;
        FlagData_t flag;
        int region, useIN;
        bool otherApp;
        int stage;
        int mode;
    };
    // For the front camera, versions 3, 7 and 13 end in mode 5 and versions 10 and 12 in mode 12.
    // For the rear camera the capture mode counts too: version 9 at level 3 gives mode 1 in
    // capture mode 1 but mode 0 in capture mode 3.
    const Row rows[] = {
        {true, 1, 3, 10, {}, 0, 0, false, 0, 12},   {true, 1, 3, 12, {}, 0, 0, false, 0, 12},
        {true, 1, 3, 7, {}, 0, 0, false, 0, 5},     {true, 1, 3, 11, {}, 0, 0, false, 0, 13},
        {true, 1, 3, 4, {}, 0, 0, false, 0, 6},     {true, 1, 3, 9, {}, 0, 0, false, 0, 4},
        {true, 1, 3, 3, {}, 0, 0, false, 0, 5},     {true, 1, 3, 13, {}, 0, 0, false, 0, 5},
        {false, 3, 0, 4, {}, 0, 0, false, 0, 11},   {false, 2, 0, 9, {}, 0, 0, false, 0, 0},
        {false, 2, 0, 12, {}, 0, 0, false, 0, 3},   {false, 1, 3, 4, {}, 0, 0, false, 0, 2},
        {false, 1, 3, 9, {}, 0, 0, false, 0, 1},    {false, 3, 3, 9, {}, 0, 0, false, 0, 0},
        {false, 1, 3, 12, {}, 0, 0, false, 0, 3},
        {false, 1, 3, 12, {1, 0x20000000}, 2, 1, false, 0, 15},
        {false, 1, 3, 12, {1, 0x20000000}, 0, 1, false, 0, 14},
        {true, 1, 3, 12, {1, 0x20000000}, 1, 0, false, 0, 14},
        {false, 1, 3, 12, {0, 0x20000000}, 2, 1, false, 0, 3},
        {false, 1, 3, 12, {1, 0x20000000}, 2, 1, true, 0, 16},
        {false, 1, 3, 12, {1, 0x20000000}, 2, 1, true, 1, 17},
    };
    for (const Row& r : rows) {
        // The record is filled by position, and several neighbouring inputs are plain integers. If
        // two of them changed places, this would still compile and the rows would quietly test the
        // wrong combination, so the list must follow the order in which ModeInputs declares its
        // members.
        facebeauty::ModeInputs in{r.front, r.capMode, r.level, r.version, r.flag, r.region, r.useIN, r.otherApp, r.stage};
        EXPECT_EQ(facebeauty::selectBeautyMode(in), r.mode)
            << r.front << " cap " << r.capMode << " level " << r.level << " v " << r.version;
    }
}

// The tests change command, image, params and result freely. GoogleTest builds a new fixture
// object for each test, so what a test leaves in non-static members does not reach the next one.
class FbStrategies : public fbtest::StageBench {};

TEST_F(FbStrategies, FactoryModesAndTheirStages) {
    // These modes have no strategy: -1 and 18 lie outside the modes the two tables below cover, 7
    // and 11 are gaps between them. Mode 11 is also an answer of selectBeautyMode in the table
    // above (rear, capture mode 3, level 0, version 4), so a factory without a strategy is an
    // ordinary case and its calls must simply return.
    for (int mode : {-1, 7, 11, 18}) {
        ProcessFactory factory(&config, mode);
        EXPECT_EQ(factory.strategy(), nullptr) << mode;
        // The records are present and zeroed, so the missing strategy is the one thing absent from
        // the three calls. Nothing is asserted after them: the check is that they return.
        faceBeautyParam_init_t init{};
        faceBeautyParam_process_t proc{};
        factory.init(&init);
        factory.reset();
        factory.process(&proc);
    }
    // A row may list fewer than three stages. Aggregate initialisation sets the remaining pointers
    // to null, and the loop below reads null as "this position must be empty". Keeping addresses
    // is sound because type_info objects live until the program ends.
    struct Row {
        int mode;
        const std::type_info* stages[3];
    };
    const Row rows[] = {
        {0, {&typeid(ArcSoftenProcess)}},
        {1, {&typeid(ArcSoftenProcess), &typeid(DIZBeautyWithoutSoften)}},
        {2, {&typeid(ArcSoftenWhitenProcess)}},
        {3, {&typeid(DIZBeautyAllProcess)}},
        {4, {&typeid(ArcSoftenDeblemishDepouchProcess), &typeid(VisidonBeautyProcess), &typeid(DIZBeautyWithoutSoften)}},
        {5, {&typeid(ArcDeblemishDepouchProcess), &typeid(VisidonBeautyProcess),
             &typeid(DIZBeautyWithoutDeblemishDepouchEyeEnhance)}},
        {6, {&typeid(ArcSoftenWhitenDeblemishDepouchProcess), &typeid(VisidonBeautyProcess),
             &typeid(DIZBeautyWithoutSoftenWhiten)}},
        {12, {&typeid(DIZBeautyAllProcess)}},
        {13, {&typeid(ArcDeblemishDepouchProcess), &typeid(DIZBeautyWithoutDeblemishDepouch)}},
        {16, {&typeid(DIZBeautySoftenWhiten)}},
        {14, {&typeid(DIZAiDeblemishProcessCn), &typeid(DIZBeautyAllProcess)}},
        {15, {&typeid(DIZAiDeblemishProcessIn), &typeid(DIZBeautyAllProcess)}},
        {17, {&typeid(DIZAiDeblemishProcessCn), &typeid(DIZBeautyParallelProcess)}},
    };
    // Modes 8 to 10 make a different strategy class that holds a single stage, so its stage()
    // takes no index and these modes need their own table and their own cast.
    const struct {
        int mode;
        const std::type_info* stage;
    } previews[] = {{8, &typeid(DIZPreviewProcess)},
                    {9, &typeid(DIZPreviewProcessWithoutSoften)},
                    {10, &typeid(DIZPreviewProcessWithoutSoftenWhiten)}};
    for (const auto& r : previews) {
        ProcessFactory factory(&config, r.mode);
        auto* s = dynamic_cast<PreviewStratery*>(factory.strategy());
        ASSERT_NE(s, nullptr) << r.mode;
        ASSERT_NE(s->stage(), nullptr) << r.mode;
        // Applied to a reference to a polymorphic object, typeid gives the dynamic type, and the
        // comparison is exact. A dynamic_cast would also accept a class derived from the expected
        // one, so it could not tell related stages apart.
        DIZPreviewProcess& stage = *s->stage();
        EXPECT_EQ(typeid(stage), *r.stage) << r.mode;
    }
    for (const Row& r : rows) {
        ProcessFactory factory(&config, r.mode);
        auto* s = dynamic_cast<SnapshotStratery*>(factory.strategy());
        ASSERT_NE(s, nullptr) << r.mode;
        for (int i = 0; i < 3; ++i) {
            // The empty position is checked and left here, because the lines below dereference the
            // stage.
            if (r.stages[i] == nullptr) {
                EXPECT_EQ(s->stage(i), nullptr) << r.mode << " stage " << i;
                continue;
            }
            ASSERT_NE(s->stage(i), nullptr) << r.mode << " stage " << i;
            ProcessDecrator& stage = *s->stage(i);
            EXPECT_EQ(typeid(stage), *r.stages[i]) << r.mode << " stage " << i;
        }
    }
}

// A snapshot strategy brackets its making and its teardown with entry and exit lines from log
// level 4, under its class name; below 4 it logs neither.
TEST_F(FbStrategies, MakingAndTeardownLinesFromLevelFour) {
    for (int level : {4, 3}) {
        SCOPED_TRACE(level);
        configParam_t own{"facebeauty_debug", level, 0};
        // The capture starts before the factory is made, and the factory's own block ends before
        // the lines are taken. Both are needed for the entry and exit lines of the destructor to
        // be among them.
        LogCapture log;
        { ProcessFactory factory(&own, 5); }
        const auto lines = log.take();
        const int n = level >= 4 ? 1 : 0;
        // The "]: " in front matters: the making text without it is also a part of the teardown
        // text, which differs by a "~" before the class name, so one teardown would count as a
        // making as well.
        for (const char* text : {"]: DIZVdSnapshotProcessStratery: E", "]: DIZVdSnapshotProcessStratery: X",
                                 "]: ~DIZVdSnapshotProcessStratery: E", "]: ~DIZVdSnapshotProcessStratery: X"})
            EXPECT_EQ(countLogged(lines, text, ANDROID_LOG_VERBOSE), n) << text;
    }
}

// Missing records: the factory passes none on; a strategy logs and returns.
TEST_F(FbStrategies, MissingRecordsAreRefused) {
    // Mode 5 has a strategy when a configuration is given, as the table above shows, so the null
    // configuration alone accounts for the null result.
    EXPECT_EQ(ProcessFactory(nullptr, 5).strategy(), nullptr);
    LogCapture log;
    {
        ProcessFactory factory(&config, 5);
        factory.init(nullptr);
        factory.process(nullptr);
        const auto lines = log.take();
        // The strategies' own refusals spell the word both ways, "init param is  null" and "init
        // param is NULL!!!", so both spellings must be absent to show that the factory stopped the
        // null records itself.
        EXPECT_EQ(countLogged(lines, "NULL"), 0);
        EXPECT_EQ(countLogged(lines, "null"), 0);
    }
    // The refusal texts differ by strategy: mode 0 words the init line in another way than modes 5
    // and 16, and mode 16 names the process record differently. The double space in "is  null"
    // belongs to the expected text.
    const struct {
        int mode;
        const char* initLine;
        const char* processLine;
    } rows[] = {{5, "init param is  null, return, not do fb", "faceBeautyParam_process is NULL!!!"},
                {0, "init param is NULL!!!", "faceBeautyParam_process is NULL!!!"},
                {16, "init param is  null, return, not do fb", "faceBeautyParamProcess is NULL!!!"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        ProcessFactory factory(&config, r.mode);
        ASSERT_NE(factory.strategy(), nullptr);
        log.take();
        // The calls go to the strategy directly, since the factory would hold null records back
        // and the strategy's own check would never run.
        factory.strategy()->init(nullptr);
        factory.strategy()->process(nullptr);
        faceBeautyParam_process_t proc{};
        // The local variable hides the fixture's method of the same name, hence this->. The
        // snapshot is fetched again before the second case, so that pImgOut is valid there and
        // fbCommand is the one pointer missing; the two cases share a log text, which is why it is
        // expected twice.
        proc.snapshot = this->proc();
        proc.snapshot.pImgOut = nullptr;
        factory.strategy()->process(&proc);
        proc.snapshot = this->proc();
        proc.snapshot.fbCommand = nullptr;
        factory.strategy()->process(&proc);
        const auto lines = log.take();
        EXPECT_EQ(countLogged(lines, r.initLine, ANDROID_LOG_ERROR), 1);
        EXPECT_EQ(countLogged(lines, r.processLine, ANDROID_LOG_ERROR), 1);
        EXPECT_EQ(countLogged(lines, "fbCommand or pImgOut is NULL!!!", ANDROID_LOG_ERROR), 2);
    }
}

// Sequence number of the first journal line of lib containing text (0 when none).
unsigned long long seqOf(const char* lib, const std::string& text) {
    // Callers compare the results for two different libraries, so a line's index in its own
    // journal would not do; the sequence number orders lines across journals. Since 0 stands for
    // "not found", a caller must rule out 0 before comparing.
    const auto lines = fbtest::journal(lib);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return standin_journal_seq(lib, i);
    return 0;
}

// The factory's strategy and stages are entered in the memory trace under the file that makes them.
TEST_F(FbStrategies, ObjectsAreTracedUnderTheirCreatingFile) {
    // Counts the live allocations of kind Object whose recorded file name contains the given text.
    // Other objects may already be alive, so the test works with the difference from a count taken
    // beforehand.
    auto tracedIn = [](const char* file) {
        int n = 0;
        for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object))
            n += a.file.find(file) != std::string::npos ? 1 : 0;
        return n;
    };
    const int before = tracedIn("BeautyStrategies.cpp");
    {
        ProcessFactory factory(&config, 5);  // a strategy of three stages
        // The strategy itself and its three stages make 4. The zero for the header that follows
        // shows that the stages are not booked under the place where their base class is declared.
        EXPECT_EQ(tracedIn("BeautyStrategies.cpp") - before, 4);
        EXPECT_EQ(tracedIn("ProcessDecrator.h"), 0);
    }
    EXPECT_EQ(tracedIn("BeautyStrategies.cpp"), before);
}

// Mode 1 holds the Arc soften stage in position 0 and the DIZ stage in position 1. The 3D library
// must be initialised before the Arc library, yet process after it, so initialisation and
// processing go through the stages in opposite orders. The journals' sequence numbers make that
// order visible.
TEST_F(FbStrategies, ModeOneInitialisesItsSecondStageFirstAndRunsItLast) {
    // A face is needed for the stages to run at all: without one the frame counts as a pure scene
    // and is skipped, as the next test shows for mode 12, and there would be no processing lines
    // to put in order.
    addFace(8, 8, 40, 40);
    params[0].value[kFbSkinSoften] = 30;
    params[0].value[kFbSkinWhiten] = 30;
    cfg.isFrontCamera = true;
    ProcessFactory factory(&config, 1);
    faceBeautyParam_init_t init{};
    init.snapshot = initRecord();
    faceBeautyParam_process_t proc{};
    proc.snapshot = this->proc();
    factory.init(&init);
    factory.process(&proc);
    const unsigned long long arcInit = seqOf(kArcLib, "VERID_IMAGE_Init("), dizInit = seqOf(k3DLib, "Slender3D_init(");
    const unsigned long long arcRun = seqOf(kArcLib, "soften words="), dizRun = seqOf(k3DLib, "Slender3D_process(");
    // This has to come before the comparisons. A line that was never written has the number 0,
    // which is less than any real number, so a missing 3D initialisation would otherwise pass as
    // an early one.
    ASSERT_TRUE(arcInit && dizInit && arcRun && dizRun);
    EXPECT_LT(dizInit, arcInit);
    EXPECT_LT(arcRun, dizRun);
}

TEST_F(FbStrategies, OfflineSizePureSceneAndDumps) {
    // With an offline size in the command, init rewrites the caller's record: the width goes into
    // the stride too and the height into the scanline, so the frame is described as having no
    // padding.
    command.mode = 2;
    command.offlineWidth = 1280;
    command.offlineHeight = 960;
    ProcessFactory factory(&config, 12);
    faceBeautyParam_init_t init{};
    init.snapshot = initRecord();
    factory.init(&init);
    EXPECT_EQ(init.snapshot.width, 1280);
    EXPECT_EQ(init.snapshot.stride, 1280);
    EXPECT_EQ(init.snapshot.height, 960);
    EXPECT_EQ(init.snapshot.scanline, 960);

    // Debug mode 2 alone replaces the frame by the dump folder's offline image (40 x 30).
    const std::string offline = root_.root() + "/data/fbdump/";
    fbtest::FbRoot::mkdirs(offline);
    // The size is part of the file name, and the content must fit it: 40 x 30 x 3 / 2 = 1800
    // bytes, which is 1200 of luma and 600 of chroma.
    root_.write(offline + "IMG_0040x0030_a_b_c.yuv", std::string(40 * 30 * 3 / 2, 'q'));
    // Processing in debug mode 2 changes the fixture's image in place, its plane pointers
    // included. This copy is both the expected value for the other modes and the starting point
    // restored at the head of each round.
    const FaceBeautyImage own = image;
    for (const int mode : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "debug mode " << mode);
        command.mode = mode;
        image = own;
        ProcessFactory factory(&config, 5);
        // No init is called in this loop, so the frame is replaced by process alone.
        faceBeautyParam_process_t proc{};
        proc.snapshot = this->proc();
        factory.process(&proc);
        const bool replaced = mode == 2;
        EXPECT_EQ(image.width, replaced ? 40 : own.width);
        EXPECT_EQ(image.stride, replaced ? 40 : own.stride);
        EXPECT_EQ(image.height, replaced ? 30 : own.height);
        EXPECT_EQ(image.scanline, replaced ? 30 : own.scanline);
        // The comparison of the plane pointers shows that the replaced frame points at other
        // memory, rather than having the file's bytes copied into the original buffer.
        EXPECT_EQ(image.planes[0] == own.planes[0], !replaced);
    }
    std::filesystem::remove_all(offline);
    image = own;

    // A flat frame: skipped without faces (no dump even with dumping on), beautified with one.
    // Only mode 12 tries the hardware-buffer dump; the record has no hardware buffer, so the host
    // refuses that dump's unlock and relock and nothing more is written.
    command = FbCommand{};
    facebeauty::resetCommand(&command);
    // The mode is set last so that the reset before it cannot overwrite it. As the loop above
    // shows, mode 1 leaves the frame in place, so the dumps below are of the fixture's own image.
    command.mode = 1;
    const std::string dumps = root_.root() + "/data/vendor/camera_dump/fbdump";
    const struct {
        int mode;
        bool withFace;
        int hardwareDumps;  // tries of the hardware-buffer dump
    } rows[] = {{12, false, 0}, {12, true, 1}, {2, true, 0}, {4, true, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << (r.withFace ? ", a face" : ", no face"));
        // Folder, journal and face count start afresh in each row. The file list and the journal
        // count are compared exactly, so leftovers from the row before would break them.
        std::filesystem::remove_all(dumps);
        fbtest::FbRoot::mkdirs(dumps);
        standin_journal_clear(k3DLib);
        result.faceNum = 0;
        if (r.withFace) addFace(8, 8, 40, 40);
        ProcessFactory factory(&config, r.mode);
        faceBeautyParam_init_t init{};
        init.snapshot = initRecord();
        faceBeautyParam_process_t proc{};
        proc.snapshot = this->proc();
        factory.init(&init);
        LogCapture log;
        {
            // One try of the hardware-buffer dump costs two refused calls, the unlock and the
            // relock, so a row with 1 try expects 2 faults and a row with none expects 0. The
            // object's scope covers process alone.
            quorvel_test::ExpectHostFaults noBuffer({.buffer = 2 * r.hardwareDumps});
            factory.process(&proc);
        }
        const auto logged = log.take();
        EXPECT_EQ(countLogged(logged, "pure scene, not do face beauty!!!"), r.withFace ? 0 : 1);
        EXPECT_EQ(countLogged(logged, "lock of the hardware buffer failed, not dump"), r.hardwareDumps);
        // The 3D library's journal is checked for mode 12, whose single stage uses it. Mode 2, for
        // instance, has just an Arc stage, so its run is judged by the log and the dumped files.
        if (r.mode == 12) EXPECT_EQ(countContaining(lines(k3DLib), "Slender3D_process("), r.withFace ? 1 : 0);
        std::vector<std::string> files;
        if (DIR* d = opendir(dumps.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') files.push_back(std::regex_replace(e->d_name, std::regex("^.*_snap_"), "snap_"));
            closedir(d);
        }
        // readdir returns entries in no fixed order. The part of each name up to "_snap_" was cut
        // off above, so after sorting the list can be compared with two constant names.
        std::sort(files.begin(), files.end());
        const std::vector<std::string> inAndOut = {"snap_in.yuv", "snap_out.yuv"};
        EXPECT_EQ(files, r.withFace ? inAndOut : std::vector<std::string>{});
    }
}

// The driver keeps its handle and entry state outside this fixture and across requests. Within a
// test, a second request therefore meets what the first one left, unless faceBeauty_uninit or
// faceBeautyUnregisterV0 is called between them.
class FbDriver : public fbtest::DriverBench {};

// Faces to beautify: at most four of the capture's, and no more than preview saw when it knows.
TEST(FbFaceCount, CaptureFacesLimitedByPreview) {
    // The result is the smallest of the count, 4 and the preview's number, with -1 meaning that
    // the preview's number is unknown. So 5 faces with preview 2 give 2, 5 with -1 give 4, and 3
    // with preview 0 give none, because 0 is a known number. A negative count becomes 0.
    const struct {
        int count, preview, faceNum;
    } rows[] = {{5, 2, 2}, {5, -1, 4}, {3, 0, 0}, {3, 5, 3}, {6, 4, 4}, {-3, -1, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(facebeauty::beautyFaceNum(r.count, r.preview), r.faceNum) << r.count << " " << r.preview;
}

// Either driver called without a request or with a pointer of its record missing.
TEST_F(FbDriver, DriversRefuseMissingPointers) {
    registerWith(paramFile(12));
    DriverRequest req(false, 1);
    int levels[8] = {};
    struct Row {
        bool otherApp;
        int missing;  // 0 the request, 1 the model folder, 2 the app levels, 3 language, 4 version, 5 region,
                      // 6 the record
        int status;
        const char* line;
    };
    // Each row takes away one pointer and leaves the others valid, so the status belongs to that
    // pointer: -8 to -12 in the order of the record's checks. A missing request and a missing
    // record share -4 and are told apart by the log text.
    for (const Row& r : {Row{false, 0, -4, "AlgoProcessData is null, return"},
                         Row{false, 1, -8, "faceBeauty_param_ptr->modelPath is null, return"},
                         Row{false, 2, -9, "appBeautyParam is null, return"},
                         Row{false, 3, -10, "faceBeauty_param_ptr->language, return"},
                         Row{false, 4, -11, "faceBeauty_param_ptr->version, return"},
                         Row{false, 5, -12, "faceBeauty_param_ptr->region, return"},
                         Row{false, 6, -4, "faceBeauty_param_ptr is null, return"},
                         Row{true, 0, -4, "AlgoProcessData is null, return"},
                         Row{true, 1, -8, "faceBeautyParamPtr->modelPath is null, return"},
                         Row{true, 3, -10, "faceBeautyParamPtr->language, return"},
                         Row{true, 4, -11, "faceBeautyParamPtr->version, return"},
                         Row{true, 5, -12, "faceBeautyParamPtr->region, return"},
                         Row{true, 6, -4, "faceBeautyParamPtr is null, return"}}) {
        faceBeauty_processParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.appBeautyParam = levels;
        // Empty strings are valid values here; the driver refuses null pointers. The complete
        // record further down uses the same empty strings and gets as far as building the handle.
        p.language = p.version = p.region = "";
        if (r.missing == 1) p.modelPath = nullptr;
        if (r.missing == 2) p.appBeautyParam = nullptr;
        if (r.missing == 3) p.language = nullptr;
        if (r.missing == 4) p.version = nullptr;
        if (r.missing == 5) p.region = nullptr;
        LogCapture log;
        android::AlgoProcessData* data = r.missing == 0 ? nullptr : req.get();
        faceBeauty_processParam_t* record = r.missing == 6 ? nullptr : &p;
        EXPECT_EQ(r.otherApp ? android::faceBeauty_process3rd(data, record) : android::faceBeauty_process(data, record),
                  r.status)
            << r.line;
        EXPECT_EQ(matching(log.take(), r.line), 1) << r.otherApp << " " << r.line;
    }
    // Switched off by the debug property: -1 before anything is read.
    property_set("vendor.tavro.facebeatuty.open", "0");
    // Both pointers are null in these calls, which would give -4. Getting -1 instead shows that
    // the property is looked at before the arguments. The switch and the property are
    // process-wide, so both are put back afterwards.
    g_PropEnableFlag = true;
    for (bool otherApp : {false, true}) {
        LogCapture log;
        EXPECT_EQ(otherApp ? android::faceBeauty_process3rd(nullptr, nullptr) : android::faceBeauty_process(nullptr, nullptr),
                  -1);
        EXPECT_EQ(countLogged(log.take(), otherApp ? "()  tets no to faceBeauty_process3rd" : "()  tets no to faceBeauty_process"), 1);
    }
    property_set("vendor.tavro.facebeatuty.open", "1");
    {
        LogCapture log;
        EXPECT_EQ(android::faceBeauty_process(nullptr, nullptr), -4);  // set, but not 0
        EXPECT_EQ(countLogged(log.take(), "tets no to"), 0);
    }
    g_PropEnableFlag = false;
    property_set("vendor.tavro.facebeatuty.open", "");
    // A complete record whose handle cannot be made: the build's -3 comes back.
    {
        faceBeauty_processParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.appBeautyParam = levels;
        p.language = p.version = p.region = "";
        p.sensorName = "imx";
        // When the driver is called directly, the first native allocation is the handle. Through
        // faceBeautyProcessV0 the landmark buffer is allocated first, which is why a later test
        // makes the second allocation fail to reach the same error.
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        LogCapture log;
        EXPECT_EQ(android::faceBeauty_process(req.get(), &p), -3);
        DIZMemTrace::clearFaults();
        const auto logged = log.take();
        EXPECT_EQ(countLogged(logged, "g_faceBeautyHandle is null, memory alloc failed, return"), 1);
        EXPECT_EQ(matching(logged, "faceBeauty_init fail, return"), 1);
    }
    LogCapture log;
    // The outer entry point reports the missing request as -1, where the two drivers beneath it
    // report -4 with the same log text.
    EXPECT_EQ(android::faceBeautyProcessV0(nullptr), -1);
    EXPECT_EQ(matching(log.take(), "AlgoProcessData is null, return"), 1);
}

// Another application's frame: with the debug switch and the dump property, the input before the
// beauty and the result after it, named with the frame's width and height.
TEST_F(FbDriver, OtherApplicationInputAndResultDumps) {
    registerWith(paramFile(12));
    DriverRequest req(false, 1, DIZ_FMT_NV21, 120, 72);
    req.addFace(20, 10, 60, 50);
    StandinRoot::mkdirs(root_.root() + "/data/misc/cameraserver");
    const std::string before = root_.root() + "/data/misc/cameraserver/fb_before_120x72.nv21";
    const std::string after = root_.root() + "/data/misc/cameraserver/fb_after_120x72.nv21";
    int levels[8] = {};
    struct stat st{};
    // The disabled round has to come first: the test removes no files, so a dump written by the
    // enabled round would make the "not written" check fail.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        faceBeauty_processParam_t p{};
        p.modelPath = "/odm/etc/camera/";
        p.appBeautyParam = levels;
        p.appBeautyParamCount = 8;
        p.language = p.version = p.region = "";
        p.is3rdApp = true;
        // The dump property is set in both rounds, so the debug switch is the single difference
        // between them.
        property_set("vendor.tavro.diz.singlejpeg.dump", "1");
        g_PropEnableFlag = enabled;
        const int status = android::faceBeauty_process3rd(req.get(), &p);
        g_PropEnableFlag = false;
        property_set("vendor.tavro.diz.singlejpeg.dump", "");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(::stat(before.c_str(), &st) == 0, enabled);
        EXPECT_EQ(::stat(after.c_str(), &st) == 0, enabled);
    }
}

// With the debug switch and bit 0 of the debug property, the run's parameters are written out.
TEST_F(FbDriver, ParameterDumpUnderTheDebugProperty) {
    registerWith(paramFile(12));
    DriverRequest req(false, 1);
    req.capture(3, "imx", -1);
    req.addFace(20, 10, 60, 50);
    const std::string folder = root_.root() + android::DIZDump::getDumpPath();
    StandinRoot::mkdirs(folder);
    auto dumps = [&folder] {
        std::vector<std::string> out;
        const std::string suffix = "_facebeauty_v0_para_output.txt";
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                // The size test comes first because the subtraction below it is unsigned and would
                // wrap for a name shorter than the suffix. Being strict, it also leaves out a file
                // named by the suffix alone.
                if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                    out.push_back(folder + "/" + n);
            }
            closedir(d);
        }
        return out;
    };
    g_PropEnableFlag = true;
    // Three runs follow: the switch alone, the property alone, then both. The first two must leave
    // the folder without a dump, so the single file found at the end comes from the third.
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);  // the switch on, the property unset
    g_PropEnableFlag = false;
    EXPECT_TRUE(dumps().empty());
    property_set("persist.camera.facebeauty.debug", "1");
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);  // the switch off
    EXPECT_TRUE(dumps().empty());
    g_PropEnableFlag = true;
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    g_PropEnableFlag = false;
    property_set("persist.camera.facebeauty.debug", "");
    const std::vector<std::string> files = dumps();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0]);
    // The empty braces stand for the end-of-stream iterator, so the whole file is read, line
    // breaks included. The expected parts need that, since several begin with a line break to tie
    // a name to the start of its line.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* part : {"FaceBeauty:\n***********************FaceBeautyParam Init***********************\n",
                             "***********************FaceBeautyParam Process***********************\n",
                             "\nskinwhiten_colortemperature_flag_enable:", "\nskinwhiten_colortemperature_flag_value:",
                             "\naiDeblemishFunctionFlag_enable:", "\naiDeblemishFunctionFlag_value:"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

// A rear capture's colour facts, its region level and its make-up style in the driver's lines.
TEST_F(FbDriver, RearCaptureLogsWhatItHandsOn) {
    registerWith(paramFile(12));
    DriverRequest req(false, 1);
    req.capture(3, "imx", -1);
    req.addFace(20, 10, 60, 50);
    req.request.add<int32_t>(ANDROID_SENSOR_SENSITIVITY, {800});
    req.request.addVendor<int32_t>("com.tavro.pf.colortemperature", {5200});
    req.request.addVendor<float>("com.tavro.aec.faceLumaRatio", {0.35f});
    // The fifth number is the region level. This test tries three values: 2 and 0 each log that
    // region's table, while -1 logs none, so 0 must not be treated as "no region".
    req.set("portrait_beauty_param", "10,20,30,40,2");
    req.set("makeup_type", "snow");
    LogCapture log;
    const uint64_t fenced = DizHostBuffers::fencedUnlocks();
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    EXPECT_EQ(DizHostBuffers::fencedUnlocks(), fenced) << "the frame is unlocked with no fence";
    std::vector<LogLine> lines = log.take();
    // A rear camera takes no lip colour.
    EXPECT_EQ(matching(lines, "colorTemperature: 5200, faceLumaRatio: 0\\.35, faceLuma\\[0\\]: 0, "
                              "lip_HSV\\[0\\]: \\[0, 0, 0\\], iso: 800"),
              1);
    EXPECT_EQ(matching(lines, "use region 2 beauty lut"), 1);
    EXPECT_EQ(matching(lines, "skinMaskData: .+, dofMaskData: .+, aiMakeUpStyle: 14,param->frontDepthInfo:.+"), 1);
    // The handle was built for this request.
    EXPECT_EQ(matching(lines, "before skinLutType: -?[0-9]+"), 1);
    EXPECT_EQ(matching(lines, "snapshot fbVersionID: 12, featureFlag: \\{0, 0\\}, skinLutType: -?[0-9]+"), 1);
    EXPECT_EQ(matching(lines, "faceBeauty_init time:[0-9]+"), 1);
    // The init runs in the host's timing scope of its name, with the threshold 20.
    const std::regex scope("time: faceBeauty_init -?[0-9]+ ms \\(20, 0\\)");
    // The pattern must cover the whole logged text, so this line is expected to begin with "time:"
    // and to carry no function name in front.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return std::regex_match(l.text, scope); }),
              1);
    char alloc[64];
    // The address is formatted after the run, when the handle exists, so the line looked for must
    // name the very handle the driver still holds.
    std::snprintf(alloc, sizeof alloc, "ALLOC g_faceBeautyHandle %p", static_cast<void*>(facebeauty::beautyHandle()));
    EXPECT_EQ(matching(lines, alloc), 1);
    EXPECT_EQ(matching(lines, "previewFaceNum = -1, faceNum = 1, orientation = 0"), 1);
    req.set("portrait_beauty_param", "10,20,30,40,-1");
    // Camera, capture mode and sensor are the same as before, so the handle is kept: neither the
    // init line nor the allocation line may appear again. Changing the beauty levels does not
    // cause a rebuild.
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    lines = log.take();
    EXPECT_EQ(countLogged(lines, "beauty lut"), 0);
    EXPECT_EQ(countLogged(lines, "faceBeauty_init time:"), 0);  // the same handle
    EXPECT_EQ(countLogged(lines, "ALLOC g_faceBeautyHandle"), 0);
    // A fifth level of 0 is a region; another app's single JPEG without its orientation is at 270.
    req.set("portrait_beauty_param", "10,20,30,40,0");
    req.set("is_single_jpeg_from_3rd_app", "1");
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    lines = log.take();
    EXPECT_EQ(matching(lines, "use region 0 beauty lut"), 1);
    EXPECT_EQ(matching(lines, "previewFaceNum = -1, faceNum = 1, orientation = 270"), 1);
    {
        // A gallery picture knows no preview: the face data's count of 1 does not limit its two faces.
        DriverRequest gallery(false, 1);
        gallery.set("input_is_gallery", "1");
        // The text starts with 5 characters and grows by 3 at a time: 5 + 3 x 331 = 998. It is cut
        // to 997 and the closing 4 bring it to 1001. The 1 near its start is the count that must
        // not limit the gallery picture's faces.
        std::string data = "[0, 1";
        while (data.size() < 997) data += ", 0";
        gallery.set("face_data", data.substr(0, 997) + ", 0]");
        gallery.addFace(10, 10, 40, 40);
        gallery.addFace(50, 10, 80, 40);
        ASSERT_EQ(android::faceBeautyProcessV0(gallery.get()), 0);
        EXPECT_EQ(matching(log.take(), "previewFaceNum = -1, faceNum = 2, orientation = 0"), 1);
    }
    // Drops the lines of the request before, so that what is matched next comes from the teardown.
    log.take();
    android::faceBeauty_uninit();
    EXPECT_EQ(matching(log.take(), "free g_faceBeautyHandle 0x[0-9a-f]+"), 1);
    // The teardown forgets the rear camera's capture mode 1.
    EXPECT_EQ(facebeauty::entryState().lastCapMode, 37);
    EXPECT_EQ(facebeauty::entryState().lastCameraId, -1);
    // A second teardown finds no handle, says so and returns, so callers need not keep track of
    // whether one exists.
    android::faceBeauty_uninit();
    EXPECT_EQ(matching(log.take(), "faceBeautyHandle is null, return"), 1);
}

// A front capture takes the lip colour of its faces: lips of luma 100 with V 160 and U 100 (NV21
// holds V first) are R 143, G 87, B 51, so hue 23, saturation 64 and value 56.
TEST_F(FbDriver, FrontCaptureLogsTheFirstFacesLipColour) {
    registerWith(paramFile(12));
    DriverRequest req(true, 1);
    req.capture(3, "imx", -1);
    req.addFace(20, 10, 60, 50);
    void* buffer = req.get()->dizInputBuff[0].imageBuffer;
    DizHostBufferLayout layout;
    DizHostBuffers::layout(buffer, &layout);
    for (uint32_t y = 0; y < layout.height; ++y) std::fill_n(DizHostBuffers::planeRow(buffer, 0, y), layout.width, 100);
    for (uint32_t y = 0; y < layout.height / 2; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
        // Each step writes a V and U pair, so the condition looks one byte ahead; with an odd
        // width the last single byte is left alone instead of writing past the row.
        for (uint32_t x = 0; x + 1 < layout.width; x += 2) {
            row[x] = 160;
            row[x + 1] = 100;
        }
    }
    LogCapture log;
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    // From R 143, G 87 and B 51 the largest minus the smallest is 92. That gives a hue of 60 x (87
    // - 51) / 92 = 23.5, a saturation of 92 / 143 = 64.3 % and a value of 143 / 255 = 56.1 %, each
    // cut down to the whole number.
    EXPECT_EQ(matching(log.take(), "colorTemperature: -?[0-9]+, faceLumaRatio: -?[0-9.]+, faceLuma\\[0\\]: -?[0-9]+, "
                                   "lip_HSV\\[0\\]: \\[23, 64, 56\\], iso: 100"),
              1);
}

// Request parameters of a rear capture as the adjustment sees them: the make-up switch reaches
// the requested levels only when held (held without a value it is off); the flash is off unless
// "flash_status" says otherwise.
TEST_F(FbDriver, RequestParametersOfTheAdjustment) {
    registerWith(paramFile(12));
    facebeauty::setDebugLevel(4);
    // A failed ASSERT returns from the test at once, so a plain reset at the end could be skipped.
    // The destructor restores level 2 on that path too, and other tests count on it.
    struct LevelBack {
        ~LevelBack() { facebeauty::setDebugLevel(2); }
    } levelBack;
    struct Row {
        const char* key;
        const char* value;  // null: absent
        const char* pattern;
        bool logged;
    };
    // For the flash rows the pattern asks for a number that starts with 1 to 9. When the flash is
    // on the strength is cleared, so no line matches; absent and "0" both leave a strength from
    // the file and must match.
    const Row rows[] = {
        {"support_makeup", "", "app input param, skinSoften:.*,aimakeup_support_ui is 0", true},
        {"support_makeup", "1", "app input param, skinSoften:.*,aimakeup_support_ui is 1", true},
        {"support_makeup", "0", "app input param, skinSoften:.*,aimakeup_support_ui is 0", true},
        // A rear flash clears the eye strengths the file gives.
        {"flash_status", nullptr, "flash on adjust: [1-9][0-9.]*", true},
        {"flash_status", "0", "flash on adjust: [1-9][0-9.]*", true},
        {"flash_status", "1", "flash on adjust: [1-9][0-9.]*", false},
    };
    LogCapture log;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + (r.value != nullptr ? r.value : "(absent)"));
        DriverRequest req(false, 1);
        req.capture(3, "imx", -1);
        req.addFace(20, 10, 60, 50);
        // Null means that the key is not set at all, which is a different case from the empty
        // value in the first row, where the key is held without a value.
        if (r.value != nullptr) req.set(r.key, r.value);
        log.take();
        ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        EXPECT_EQ(fbtest::stageLines(log.take(), r.pattern) > 0, r.logged);
    }
}

// A bind mask other than the thread's: set for the run, restored after it.
TEST_F(FbDriver, RunBindsTheThreadToTheBindMask) {
    // The two masks must differ, because equal masks cause no binding and no log lines. So 0x3 is
    // used, or 0x5 when the thread already runs with 0x3.
    const int32_t last = android::DIZCmdThread::getCpuCores();
    const int32_t bind = last == 0x3 ? 0x5 : 0x3;
    // The value is stored before registration and removed right after it. The run still binds to
    // it, which shows that it is read while registering and then kept in the entry state.
    ASSERT_EQ(0, DIZJsonParser::setJsonInts("com.tavro.diz.params.faceBeauty.bindCpuMask", {bind}));
    registerWith(paramFile(12));
    DIZJsonParser::removeJsonValue("com.tavro.diz.params.faceBeauty.bindCpuMask");
    DriverRequest req(true, 1);
    req.capture(3, "imx", -1);
    req.addFace(20, 10, 60, 50);
    LogCapture log;
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    std::vector<LogLine> lines = log.take();
    char text[64];
    std::snprintf(text, sizeof text, "faceBeauty DIZ thread set cpu cores mask 0x%x", static_cast<unsigned>(bind));
    EXPECT_EQ(matching(lines, text), 1);
    std::snprintf(text, sizeof text, "faceBeauty DIZ thread restore cpu cores mask 0x%x", static_cast<unsigned>(last));
    EXPECT_EQ(matching(lines, text), 1);
    EXPECT_EQ(android::DIZCmdThread::getCpuCores(), last);
    // The same mask: no binding.
    facebeauty::entryState().bindCpuMask = last;
    // The mask is changed in the entry state directly, as the stored value was already read at
    // registration and a new one would not be picked up by this request.
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    EXPECT_EQ(countLogged(log.take(), "cpu cores mask"), 0);
}

TEST_F(FbDriver, SkippedRequestsAreUntouched) {
    struct Row {
        const char* name;
        bool front;
        uint32_t format;
        int level;
        const char* sensor;
        int previewFaces;
        bool singlePortrait;
        const char* line;  // null: processed
        bool metaRead;
    };
    // The first two rows return before the capture's facts are read, so no sensor line is logged.
    // The longer sensor name is processed, which shows that names are compared in full and not by
    // prefix. At level 0 the missing preview faces no longer cause a skip.
    const Row rows[] = {
        {"RAW16", false, DIZ_FMT_RAW16, 3, "imx", -1, false, "current format is raw and return", false},
        {"single portrait ran it", true, DIZ_FMT_NV21, 3, "imx", -1, true, "facebeauty is done in singleportrait", false},
        {"rear, level 3, no face", false, DIZ_FMT_NV21, 3, "imx", 0, false, "no need do process, return", true},
        {"front s5k3p9sp", true, DIZ_FMT_NV21, 3, "s5k3p9sp", 0, false, "no need do process, return", true},
        {"front hi1634q", true, DIZ_FMT_NV21, 3, "hi1634q", 0, false, "no need do process, return", true},
        {"front, longer name", true, DIZ_FMT_NV21, 3, "s5k3p9spx", 0, false, nullptr, true},
        {"rear, level 0", false, DIZ_FMT_NV21, 0, "imx", 0, false, nullptr, true},
    };
    registerWith(paramFile(12));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DriverRequest req(r.front, 1, r.format);
        req.capture(r.level, r.sensor, r.previewFaces);
        req.get()->faceBeautyDoneBySinglePortrait = r.singlePortrait ? 1 : 0;
        LogCapture log;
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        const auto logged = log.take();
        if (r.line != nullptr) {
            EXPECT_EQ(countLogged(logged, r.line), 1);
            EXPECT_EQ(countLogged(logged, "faceBeautyMode:"), 0);
            EXPECT_EQ(countLogged(logged, "sensorName:") != 0, r.metaRead);
        } else {
            EXPECT_EQ(countLogged(logged, "faceBeautyMode:"), 1);
        }
        // The mark is cleared whether the request was skipped or processed, so it holds for one
        // request and cannot suppress the next.
        EXPECT_EQ(req.get()->faceBeautyDoneBySinglePortrait, 0);
        // Without a handle left over, each row starts from the same state.
        android::faceBeauty_uninit();
    }
}

TEST_F(FbDriver, HandleKeptForTheSameModeAndCameraAndRebuiltOnAChange) {
    registerWith(paramFile(12));
    const size_t afterRegister = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    // The second request repeats the first and keeps its handle, so the count of initialisations
    // stays at 1. After that a change of camera, of capture mode and of sensor name alone each
    // cause a rebuild, giving 2, 3 and 4.
    const struct {
        bool front;
        int capMode;
        const char* sensor;
        int inits;  // Slender3D_init calls so far
        int mode;
    } runs[] = {{true, 1, "imx", 1, 12}, {true, 1, "imx", 1, 12}, {false, 1, "imx", 2, 3}, {false, 4, "imx", 3, 3},
                {false, 4, "other", 4, 3}};
    int parses = 0;
    for (const auto& run : runs) {
        DriverRequest req(run.front, run.capMode);
        req.capture(3, run.sensor, -1);
        req.addFace(20, 10, 60, 50);
        LogCapture log;
        ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        const auto logged = log.take();
        parses += countLogged(logged, "construct BeautyParamsParse");
        EXPECT_EQ(countLogged(logged, "LIP_HSV[0]") != 0, run.front);  // version 12 measures front lips
        EXPECT_EQ(countContaining(fbtest::journal(k3DLib), "Slender3D_init("), run.inits);
        EXPECT_EQ(facebeauty::beautyHandle()->mode, run.mode);
        EXPECT_EQ(facebeauty::beautyHandle()->fbCommand.processStarted, 1);  // by every run, built or kept
    }
    // Five requests build four handles, and the parameters are parsed once per handle; the
    // repeated request adds no parse.
    EXPECT_EQ(parses, 4);
    android::AlgoInfoData info;
    info.width = 96;
    info.height = 64;
    EXPECT_EQ(android::faceBeautyGetInfoFuncV0(&info), 0);
    EXPECT_GT(info.processTimeEstimate, 0);
    // Unregistering frees the handle and also what registration itself allocated. The count must
    // therefore fall below the one taken after registering and reach the baseline from before it.
    android::faceBeautyUnregisterV0(nullptr);
    EXPECT_LT(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, afterRegister);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, baseline_);
}

TEST_F(FbDriver, TwoFacesAreBeautifiedInsideTheirBoxesOnly) {
    registerWith(paramFile(12));
    std::vector<uint8_t> results[2];
    std::vector<uint8_t> before;
    for (int k = 0; k < 2; ++k) {
        DriverRequest req(true, 1);
        req.capture(3, "imx", -1);
        req.set("custom_beauty_param", k == 0 ? "20,0,0,0,0,0,0,0" : "100,0,0,0,0,0,0,0");
        req.addFace(6, 6, 40, 50);
        req.addFace(52, 6, 90, 50);
        // This is overwritten in the second round, and both results are later compared with it.
        // The check is valid as long as the two requests start from the same pixels.
        before = req.luma();
        ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        results[k] = req.luma();
        // The journal is not cleared between the rounds, so its count includes the first run: 1
        // after that run and 2 after the second.
        EXPECT_EQ(countContaining(fbtest::journal(k3DLib), "process face_num=2"), k + 1);
    }
    // Bytes outside both faces keep their values; inside, the higher level differs more from the input.
    long diff[2] = {0, 0};
    // The index assumes luma() returns rows of exactly 96 bytes without padding. Right and bottom
    // box edges are exclusive: the first face covers columns 6 to 39 and rows 6 to 49.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const size_t i = static_cast<size_t>(y) * 96 + x;
            const bool inside = y >= 6 && y < 50 && ((x >= 6 && x < 40) || (x >= 52 && x < 90));
            if (!inside) {
                ASSERT_EQ(results[0][i], before[i]) << x << "," << y;
                ASSERT_EQ(results[1][i], before[i]) << x << "," << y;
            }
            for (int k = 0; k < 2; ++k) diff[k] += std::abs(results[k][i] - before[i]);
        }
    EXPECT_GT(diff[0], 0);
    EXPECT_GT(diff[1], diff[0]);
}

TEST_F(FbDriver, FaultsOfTheRequest) {
    registerWith(paramFile(12));
    {
        SCOPED_TRACE("a failed lock");
        DriverRequest req(true, 1);
        req.capture(3, "imx", -1);
        req.addFace(20, 10, 60, 50);
        const auto before = req.luma();
        // The fault is armed just before the call, so that it hits a lock of the driver and not
        // one of the preparation, and it is cleared before the image is read again for the
        // comparison.
        DizHostBuffers::failNthLock(1);
        LogCapture log;
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), -1);
        DizHostBuffers::clearLockFaults();
        EXPECT_EQ(countLogged(log.take(), "faceBeauty_process fail"), 1);
        EXPECT_EQ(req.luma(), before);
    }
    const struct {
        int count;
        const char* faceNum;
    } counts[] = {{-3, "process face_num=0"}, {7, "process face_num=4"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.count);
        standin_journal_clear(k3DLib);
        DriverRequest req(true, 1);
        req.capture(3, "imx", -1);
        // All seven boxes exist in both rounds, the last from column 80 to 91 and so still inside
        // the frame. The count is then overwritten by hand, which makes it the one thing that
        // varies: -3 ends as 0 faces and 7 as 4.
        for (int i = 0; i < 7; ++i) req.addFace(2 + 13 * i, 10, 13 + 13 * i, 40);
        req.request.block().snapFaceFFdData.faceNum = c.count;
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        EXPECT_EQ(countContaining(fbtest::journal(k3DLib), c.faceNum), 1);
    }
    {
        SCOPED_TRACE("no landmark buffer");
        standin_journal_clear(k3DLib);
        DriverRequest req(true, 1);
        req.capture(3, "imx", -1);
        req.addFace(20, 10, 60, 50);
        android::faceBeautyProcessV0(req.get());  // the handle first, so the next allocation is the buffer
        standin_journal_clear(k3DLib);
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        LogCapture log;
        // Losing the landmark buffer is not an error for the caller: the run goes on with no faces
        // and still returns 0, unlike a failed lock or a failed build.
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(countLogged(log.take(), "ffdResult malloc fail!"), 1);
        EXPECT_EQ(countContaining(fbtest::journal(k3DLib), "process face_num=0"), 1);
    }
    {
        SCOPED_TRACE("a handle that cannot be built");
        DriverRequest req(true, 2);  // another capture mode: a new build
        req.capture(3, "imx", -1);
        req.addFace(20, 10, 60, 50);
        const auto before = req.luma();
        DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);  // the landmark buffer comes first
        LogCapture log;
        // The driver beneath reports -3 for this failure, as the direct call in an earlier test
        // shows; the outer entry point turns it into -1 and leaves the image as it was.
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), -1);
        DIZMemTrace::clearFaults();
        auto logged = log.take();
        EXPECT_EQ(countLogged(logged, "g_faceBeautyHandle is null, memory alloc failed, return"), 1);
        EXPECT_EQ(matching(logged, "faceBeauty_init fail, return"), 1);
        EXPECT_EQ(countLogged(logged, "faceBeauty_process fail"), 1);
        EXPECT_EQ(req.luma(), before);
        // The mode and camera stay remembered; with no handle the next request builds one.
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        logged = log.take();
        EXPECT_EQ(countLogged(logged, "fb capMode: 2, g_lastCapMode: 2, cameraId: 1, g_lastCameraId: 1"), 1);
        EXPECT_EQ(countLogged(logged, "ALLOC g_faceBeautyHandle"), 1);
    }
    if (allocfault::available()) {
        SCOPED_TRACE("a parameter set that cannot be made");
        DriverRequest req(true, 3);
        req.capture(3, "imx", -1);
        req.addFace(20, 10, 60, 50);
        // Without a handle the next request must build one, and the count taken after this
        // teardown contains nothing of an old handle. It can therefore be compared exactly once
        // the failed build is undone.
        android::faceBeauty_uninit();
        const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
        // The hook goes by size, so it hits an allocation as large as the parameter set, whatever
        // its type. It must be switched off before the next request, which has to succeed in
        // building a handle.
        allocfault::atSize(sizeof(FaceBeautyParamSet_t), [] { throw std::bad_alloc(); });
        LogCapture log;
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), -1);
        allocfault::atSize(0, nullptr);
        auto logged = log.take();
        EXPECT_EQ(countLogged(logged, "g_faceBeautyHandle is null, memory alloc failed, return"), 1);
        // The half-built handle is torn down: nothing of it stays traced or kept for the next request.
        EXPECT_EQ(countLogged(logged, "free g_faceBeautyHandle"), 1);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, before);
        ASSERT_EQ(facebeauty::beautyHandle(), nullptr);
        EXPECT_EQ(android::faceBeautyProcessV0(req.get()), 0);
        EXPECT_EQ(countLogged(log.take(), "ALLOC g_faceBeautyHandle"), 1);
    }
}

// An other-application request runs its own strategy with its set read from the file's "wechat"
// camera nodes: their soften curve (0,0), (30,60), (100,90) maps the request's level 40 to
// 60 + 10 x 30 / 70.
TEST_F(FbDriver, OtherAppRequestUsesItsOwnStrategy) {
    std::string file = paramFile(12);
    const std::string from = "\"SkinSoften\": \"30,1,30,40,100,70,1,1,0.5,1,1\"";
    const size_t at = file.find(from);
    // Without a match, replace would be called with npos and throw. The edited points matter for
    // the result: with the unedited (30,40) and (100,70), level 40 would give 40 + 10 x 30 / 70 =
    // 44.2857 rather than 64.2857.
    ASSERT_NE(at, std::string::npos);
    file.replace(at, from.size(), "\"SkinSoften\": \"30,1,30,60,100,90,1,1,0.5,1,1\"");
    registerWith(file);
    DriverRequest req(false, 1);
    req.capture(3, "imx", -1);
    req.addFace(20, 10, 60, 50);
    // The first of the nine numbers is the soften level 40 that the edited curve maps.
    req.set("diz_facebeauty_params", R"({"isOpen": 1, "fbParam": "40,0,0,0,0,0,0,0,30"})");
    LogCapture log;
    ASSERT_EQ(android::faceBeautyProcessV0(req.get()), 0);
    const auto logged = log.take();
    EXPECT_EQ(countLogged(logged, "faceBeautyMode:16"), 1);
    // The other-app strategy's init logs face 0's skin table type in place of the platform line.
    auto whole = [&logged](const char* pattern) {
        // The pattern must match the complete message after the "()  " that ends the function
        // name, 4 characters long. A plain search would not do, because "skinLutType:" also occurs
        // inside longer lines of the driver.
        const std::regex re(pattern);
        int n = 0;
        for (const LogLine& l : logged) {
            const size_t at = l.text.find("()  ");
            n += at != std::string::npos && std::regex_match(l.text.substr(at + 4), re) ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(whole("skinLutType: -?[0-9]+"), 1);
    EXPECT_EQ(whole("platFormId: -?[0-9]+, frontCameraFlag: -?[0-9]+, video_allfeature_flag: -?[0-9]+"), 0);
    EXPECT_EQ(countLogged(logged, "after adjust, skinSoften: 64.2857"), 1);
    EXPECT_EQ(whole("skinMaskData: [^,]+, dofMaskData: [^,]+"), 1);
    EXPECT_EQ(countContaining(fbtest::journal(k3DLib), "featureFlag=0x50 soften=2 whiten=1"), 1);
}

// An NV21 frame over the two vectors, both planes of row pitch stride.
DizBufferPlanes nv21Planes(std::vector<uint8_t>& luma, std::vector<uint8_t>& chroma, int width, int height,
                           int stride) {
    // The planes point into the caller's vectors and copy nothing. The vectors must outlive the
    // result and must not be resized while it is in use; writes through the planes show up in
    // them.
    DizBufferPlanes planes;
    planes.format = 17;
    planes.width = width;
    planes.height = height;
    planes.planes[0].data = luma.data();
    planes.planes[0].rowStride = stride;
    planes.planes[0].scanline = height;
    planes.planes[1].data = chroma.data();
    planes.planes[1].rowStride = stride;
    return planes;
}

TEST(FbLipColour, GreyLipsAndNullArguments) {
    LogMasksOn masks;
    LogCapture log;
    // With both chroma values at the neutral 128, R, G and B all equal the luma of 100. Hue and
    // saturation are then 0, with no division by the zero difference, and the value is 100 x 100 /
    // 255 = 39.2, cut to 39.
    std::vector<uint8_t> luma(64 * 32, 100), chroma(64 * 16, 128);
    DizBufferPlanes planes;
    planes.format = 17;
    planes.width = 64;
    planes.height = 32;
    planes.planes[0].data = luma.data();
    planes.planes[0].rowStride = 64;
    planes.planes[0].scanline = 32;
    planes.planes[1].data = chroma.data();
    std::vector<FaceFfdResult> faces(1);
    std::memset(faces.data(), 0, sizeof(FaceFfdResult));
    // The positions stay within columns 10 to 29 and rows 10 to 16, inside the 64 x 32 image. The
    // other landmarks remain at zero.
    for (int k = 198; k <= 250; ++k) {
        faces[0].points[k].x = 10 + k % 20;
        faces[0].points[k].y = 10 + k % 7;
    }
    // Hue and saturation are expected to be 0, so the output starts at -1 to tell a written 0 from
    // a field never touched.
    int hsv[3] = {-1, -1, -1};
    EXPECT_EQ(android::calcuLipColor(planes, faces.data(), 1, hsv), 0);
    EXPECT_EQ(hsv[0], 0);
    EXPECT_EQ(hsv[1], 0);
    EXPECT_EQ(hsv[2], 39);
    EXPECT_EQ(matching(log.take(), "LIP_YUV\\[0\\] Y: 100, U: 128, V: 128"), 1);
    // A null argument is refused with -22, the value of -EINVAL: here the faces, then the output
    // array, and for the overlay its configuration.
    EXPECT_EQ(android::calcuLipColor(planes, nullptr, 1, hsv), -22);
    EXPECT_EQ(android::calcuLipColor(planes, faces.data(), 1, nullptr), -22);
    EXPECT_EQ(android::printDebugInfo(planes, nullptr), -22);
}

// Five mirrored lines, black on white cells, at 0.9 of the luma stride and k / 50 of the rows
// for k = 1 to 5; the rows above the first stay.
TEST(FbLipColour, SceneOverlayDrawsFiveLinesAtTheRightEdge) {
    // Width and stride differ on purpose: 0.9 x 200 puts the text at column 180, where 0.9 of the
    // width would give 162. With 1000 rows, k / 50 places line k at row 20 x k.
    const int width = 180, stride = 200, rows = 1000;
    std::vector<uint8_t> luma(stride * rows, 100), chroma(stride * rows / 2, 128);
    DizBufferPlanes planes = nv21Planes(luma, chroma, width, rows, stride);
    planes.planes[1].rowStride = stride / 2;  // only the luma plane's stride places the text
    FaceBeautyConfigParam_t cfg{};
    cfg.iso = 800;
    ASSERT_EQ(android::printDebugInfo(planes, &cfg), 0);
    for (int k = 1; k <= 5; ++k) {
        int ink = 0, kept = 0;
        // One cell of 8 columns by 16 rows is examined. Some pixels must be black ink, and none
        // may keep the old luma of 100, which shows that the cell's background is painted as well.
        for (int y = 20 * k; y < 20 * k + 16; ++y)
            for (int x = 180; x < 188; ++x) {
                ink += luma[y * stride + x] == 0;
                kept += luma[y * stride + x] == 100;
            }
        EXPECT_GT(ink, 0) << "line " << k;
        EXPECT_EQ(kept, 0) << "line " << k;
    }
    EXPECT_EQ(std::count(luma.begin(), luma.begin() + 20 * stride, 100), 20 * stride);
}

// Each sample is halfway between the two landmarks of its pair: one bright luma pixel at the
// midpoint of (202, 220) moves the mean of the twelve samples.
TEST(FbLipColour, SamplesAreMidpointsOfTheirPairs) {
    const int width = 64, height = 40, stride = 72;
    std::vector<uint8_t> luma(stride * height, 100), chroma(stride * height / 2, 128);
    // The bright pixel lies at the midpoint of (20,10) and (30,14), which is column 25, row 12.
    // The row pitch of 72 is larger than the width of 64, so code that indexed by width would miss
    // it.
    luma[12 * stride + 25] = 220;
    DizBufferPlanes planes = nv21Planes(luma, chroma, width, height, stride);
    std::vector<FaceFfdResult> faces(1);
    std::memset(faces.data(), 0, sizeof(FaceFfdResult));
    // The other landmarks share one point, so pairs formed from them sample luma 100 there. If 202
    // or 220 were paired with one of them, the midpoint would also miss the bright pixel and the
    // mean would stay at 100.
    for (int k = 198; k <= 250; ++k) faces[0].points[k] = {5, 7, 0, {}};
    faces[0].points[202].x = 20;
    faces[0].points[202].y = 10;
    faces[0].points[220].x = 30;
    faces[0].points[220].y = 14;
    int hsv[3] = {-1, -1, -1};
    ASSERT_EQ(android::calcuLipColor(planes, faces.data(), 1, hsv), 0);
    // Y = (11 x 100 + 220) / 12 = 110, grey: value 100 x 110 / 255.
    EXPECT_EQ(hsv[0], 0);
    EXPECT_EQ(hsv[1], 0);
    EXPECT_EQ(hsv[2], 43);
    // With the marks switched off the image is only read. Marking writes into the luma plane
    // itself, so this has to be checked before the second call.
    EXPECT_EQ(luma[10 * stride + 20], 100);
    // With the debug switch and the property, the landmarks are marked white in the image.
    property_set("vendor.tavro.diz.lip.points", "1");
    g_PropEnableFlag = true;
    ASSERT_EQ(android::calcuLipColor(planes, faces.data(), 1, hsv), 0);
    g_PropEnableFlag = false;
    property_set("vendor.tavro.diz.lip.points", "");
    EXPECT_EQ(luma[10 * stride + 20], 255);  // landmark 202
    EXPECT_EQ(luma[14 * stride + 30], 255);  // landmark 220
}

// Hue by the largest of R, G and B (R on its ties, G on a tie with B), a negative hue wrapped, and
// a difference of one already coloured; saturation and value truncated.
TEST(FbLipColour, HueSaturationAndValueOfEachMaximum) {
    struct Row {
        const char* name;
        uint8_t y, u, v;
        const char* rgb;
        int h, s, val;
    };
    // The hue is cut to a whole number before 360 is added: the first row gives 60 x (56 - 110) /
    // 91 = -35.6, so -35 and then 325, not 324. In the tie rows the hand-worked hues are 180 and
    // 60 while the code yields 179 and 59, so a change in its floating-point arithmetic can move
    // these figures.
    const Row rows[] = {
        {"red above green, hue wrapped", 90, 140, 170, "R: 147, G: 56, B: 110", 325, 61, 57},
        {"green largest", 100, 110, 120, "R: 89, G: 111, B: 68", 90, 38, 43},
        {"blue largest", 120, 150, 110, "R: 95, G: 125, B: 158", 211, 39, 61},
        {"green ties blue", 100, 128, 127, "R: 98, G: 100, B: 100", 179, 1, 39},
        {"red ties green, difference 1", 1, 127, 128, "R: 1, G: 1, B: 0", 59, 99, 0},
        {"blue alone, difference 1", 0, 129, 128, "R: 0, G: 0, B: 1", 240, 99, 0},
    };
    const int width = 64, height = 40, stride = 72;
    LogMasksOn masks;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> luma(stride * height, r.y), chroma(stride * height / 2);
        for (size_t k = 0; k < chroma.size(); ++k) chroma[k] = k % 2 == 0 ? r.v : r.u;  // NV21: V first
        DizBufferPlanes planes = nv21Planes(luma, chroma, width, height, stride);
        std::vector<FaceFfdResult> faces(1);
        std::memset(faces.data(), 0, sizeof(FaceFfdResult));
        // The points spread over columns 20 to 49 and rows 9 to 29, inside the 64 x 40 image. As
        // the whole frame has one colour, the samples agree wherever they fall.
        for (int k = 198; k <= 250; ++k) faces[0].points[k] = {20 + k % 30, 9 + k % 21, 0, {}};
        int hsv[3] = {-1, -1, -1};
        LogCapture log;
        ASSERT_EQ(android::calcuLipColor(planes, faces.data(), 1, hsv), 0);
        EXPECT_EQ(hsv[0], r.h);
        EXPECT_EQ(hsv[1], r.s);
        EXPECT_EQ(hsv[2], r.val);
        const std::vector<LogLine> lines = log.take();
        // The RGB line is checked apart from the HSV line, so a failure shows which of the two
        // conversions went wrong.
        EXPECT_EQ(countLogged(lines, "LIP_RGB[0] " + std::string(r.rgb)), 1);
        EXPECT_EQ(countLogged(lines, "LIP_HSV[0] H: " + std::to_string(r.h) + ", S: " + std::to_string(r.s) +
                                         ", V: " + std::to_string(r.val)),
                  1);
    }
}

}  // namespace
