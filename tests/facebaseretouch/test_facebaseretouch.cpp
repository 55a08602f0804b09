// Face base retouch: skin smoothed only inside the face rectangles (capture block or preview
// record, widened toward the neck), the records handed to the library, and the failures.
#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <system/camera_metadata.h>


#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "DIZAlgoBase_V2.h"
#include "DIZBufferAccess.h"
#include "DIZDump.h"
#include "DirFiles.h"
#include "DIZHostUtils.h"
#include "DIZThreadGroupUtil.h"
#include "FaceBaseRetouchFixture.h"
#include "LogCapture.h"
#include "OwnProcess.h"
#include "AllocFault.h"
#include "PointerText.h"
#include "StdioFault.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "facebaseretouch/VimoFaceBaseRetouch.h"

namespace {

using namespace facebasetest;

// Runs the whole capture path on one face: register, a second register, pre-process, then process.
// The same widened rectangle is checked in three places, the step's log, the face record the
// library received and the pixels of slot 0, so a change in the rectangle arithmetic has to be
// carried through all three groups of expectations.
TEST_F(FaceBaseRetouchTest, CaptureFaceSmoothedWithTheNeckBelow) {
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "setLogStatus(7)"));
    EXPECT_TRUE(standintest::journalHas(kLib, "init models=4 config=/odm/etc/camera/AiFace.json sce=1 flash=0"));
    EXPECT_TRUE(standintest::journalHas(
        kLib, "base path=/odm/etc/camera/fb_model/unify_skin_base.bin size=6 first=66 "
              "cache=/data/data/com.tavro.camera/fb_cache/faceretouch-cn"));
    EXPECT_TRUE(standintest::journalHas(kLib, "shadow path=/odm/etc/camera/fb_model/faceshine_base.bin size=2 "
                                              "first=83 loaded=1"));
    {
        // A second register while the adapter exists returns 0 and logs that it skipped. The
        // handle count staying at 1 proves that no second library handle was opened, which the
        // return value alone could not show.
        standintest::KeptLog kept;
        EXPECT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        EXPECT_TRUE(kept.has("FaceBaseRetouch has already inited, skip!"));
        EXPECT_EQ(standin_handle_count(kLib), 1);
    }
    // Span 20..36 x 10..26, a sixteenth added: [19, 9, 37, 27]; point 18 low in the middle names the
    // bottom corners, so the bottom moves to 9 + 1.25 x 18 = 31.
    captureFace(28, 26);
    EXPECT_EQ(android::faceBaseRetouchPreProcess(request.get()), 0);
    // The capture starts after pre-process, so the line counts and the ordered path below come
    // from the process step alone.
    LogCapture log;
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(DizHostBuffers::lastLockUsage(slot0()), 51u) << "slot 0 locked for reading and writing";
    EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
    const std::vector<LogLine> lines = log.take();
    EXPECT_EQ(linesAt(lines, "INFO", "snapFace = 1"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "facebase_retouch getProcFaceInfo!"), 1u);
    // The capture path's own lines, in order, between its "E" and "X".
    std::vector<std::string> path;
    // The INFO lines of getProcFaceInfo are collected in the order they were written, because the
    // comparison that follows checks the sequence as well as the texts: the rectangle before
    // widening, the scale, then the rectangle after it.
    for (const LogLine& l : lines)
        if (l.text.find("[INFO]") == 0 && l.text.find(" getProcFaceInfo()  ") != std::string::npos)
            path.push_back(*messageAt(l.text));
    EXPECT_EQ(path, (std::vector<std::string>{"E", "faceInfo[0]: [left, top, right, bottom] = [19, 9, 37, 27], gender:1",
                                              "face rect scale (down): 1.250000",
                                              "faceInfo[0]: [left, top, right, bottom] = [19, 9, 37, 31]", "X"}));
    const auto faces = arcimagetest::lastRecord<FaceInfo>(kLib, "faces");
    EXPECT_EQ(faces.count, 1);
    // The library must get the widened rectangle, not the one first logged. The height of [19, 9,
    // 37, 27] is 18, and 1.25 x 18 is 22.5, so the new bottom of 31.5 is held as the integer 31
    // while the other three sides stay as they were.
    EXPECT_EQ((std::vector<int>{faces.faces[0].left, faces.faces[0].top, faces.faces[0].right, faces.faces[0].bottom}),
              (std::vector<int>{19, 9, 37, 31}));
    EXPECT_TRUE(standintest::journalHas(kLib, "landmark18 x=28 y=26 visible=1 gender=1"));
    // The point (20, 30) lies below the unwidened bottom of 27 but above 31, so its smoothing
    // proves that the neck extension reached the pixels. The other three points sit just outside
    // one side each: 18 is left of 19, 32 is below 31 and 40 is right of 37.
    EXPECT_TRUE(smoothed(20, 30));
    EXPECT_FALSE(smoothed(18, 20));
    EXPECT_FALSE(smoothed(20, 32));
    EXPECT_FALSE(smoothed(40, 20));
    // The record names the buffer of slot 0 itself, so the library works on the request's own
    // frame, and both scales stay at 1.
    const auto param = arcimagetest::lastRecord<FaceBaseProcessParam>(kLib, "param");
    EXPECT_EQ(param.buffer, slot0());
    EXPECT_FLOAT_EQ(param.scale0, 1.0f);
    EXPECT_FLOAT_EQ(param.scale1, 1.0f);
}

// The vendor's model cache is copied whole into the application's folder at the first register
// while that folder is missing; an existing folder is left alone.
TEST_F(FaceBaseRetouchTest, VendorCacheCopiedWhileTheApplicationFolderIsMissing) {
    writeFile("/odm/etc/camera/fb_cache/faceretouch-cn/a.bin", "shipped");
    const std::string copy = root->root() + "/data/data/com.tavro.camera/fb_cache/faceretouch-cn/a.bin";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The source changes while the copy from the first round is still there. If register
        // copied again, the file would read "newer"; the unchanged "shipped", together with the
        // absent copy line, shows that the existing folder was respected.
        if (round == 1) writeFile("/odm/etc/camera/fb_cache/faceretouch-cn/a.bin", "newer");
        standintest::KeptLog log;
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        EXPECT_EQ(log.at("INFO", "copy fb_cache"), round == 0 ? 1u : 0u);
        std::ifstream in(copy);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "shipped");
        // Unregistering ends the round, because a register that finds an adapter skips its work.
        // Without this call the second round would pass without ever reaching the check for the
        // folder.
        android::faceBaseRetouchUnregister(nullptr);
    }
}

// The flash type of the capture reaches the library; a flash fired is logged once more before it.
TEST_F(FaceBaseRetouchTest, FlashTypeOfTheCapture) {
    // The tag has to be registered and the map refilled before metadata can be written under its
    // name, since setMetadata looks the name up through tags.
    android::DIZVendorTags::registerTag("com.tavro.flash.snapshot.trigger.list", TYPE_INT32);
    android::DIZVendorTags::fillVendorTagMap(tags);
    for (int32_t flash : {2, 0}) {
        SCOPED_TRACE(flash);
        camera_metadata_t* m = allocate_camera_metadata(4, 64);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.flash.snapshot.trigger.list", &flash, 1);
        // The block from the previous round is released before its pointer is replaced, or it
        // would leak. It goes through the tracked native free, while m, the block built by the
        // platform call, is released by free_camera_metadata once it has been copied.
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        standintest::KeptLog log;
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kLib, "sce=1 flash=" + std::to_string(flash)));
        // A flash type of 2 gives the message twice, once for the value read and once more because
        // the flash fired; a type of 0 gives it once. Counting exactly catches both a lost line
        // and a repeated one.
        EXPECT_EQ(log.at("DEBUG", "flashType: " + std::to_string(flash)), flash >= 1 ? 2u : 1u);
        EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    }
}

// Walks register through missing, empty and unreadable model files and refused allocations. In
// each case register itself still returns 0; what changes is the init record handed to the
// library, where a lost base model also takes away the configuration path and the scene flag,
// while a lost shadow model leaves the base in use.
TEST_F(FaceBaseRetouchTest, ModelsMissingAndSceneFlag) {
    constexpr const char* kBase = "/odm/etc/camera/fb_model/unify_skin_base.bin";
    constexpr const char* kShadow = "/odm/etc/camera/fb_model/faceshine_base.bin";
    const std::string base = kBase, shadow = kShadow;
    constexpr const char* kWithBase = "init models=4 config=/odm/etc/camera/AiFace.json";
    // One register run: the two model files, the inputs of the scene flag, at most one injected
    // fault, and what must follow. The fault counters start from 1 across the whole register call,
    // so their meaning depends on the order in which register allocates, seeks and reads; changing
    // that order shifts which block or file a number hits.
    struct Case {
        const char* base;    // the models' bytes; null: no file
        const char* shadow;
        int capMode, sunset;
        int failAlloc;  // the nth tracked block of register refused; 0: none
        std::string line;
        std::vector<std::pair<const char*, std::string>> logged;  // level, message: each once
        const char* sceneLine = nullptr;  // the mode, sunset and scene-flag line
        int failSeek = 0;                 // the nth fseek of register fails; 0: none
        int failRead = 0;                 // the nth fread of register fails; 0: none
    };
    // The scene flag is 1 for capture mode 2 with sunset 0, and drops to 0 when sunset is 1 or the
    // mode is 1. A shadow file that is absent does not clear it, but one that is present and fails
    // to load does: compare the null shadow, which gives sce=1, with the empty one, which gives
    // sce=0.
    const Case cases[] = {
        {nullptr, "Sh", 2, 0, 0, "init models=0 config=null sce=0 flash=0",
         {{"ERROR", "fopen '" + base + "' failed!!!"}}},
        {"", "Sh", 2, 0, 0, "init models=0 config=null sce=0 flash=0",
         {{"ERROR", "read file failed! modelPath: " + base + ", fileSize: 0"}}},
        {"Bmodel", nullptr, 2, 0, 0, std::string(kWithBase) + " sce=1 flash=0",
         {{"DEBUG", "modelPath: " + base + ", fileSize: 6"}}, "capMod: 2, sunsetStatus: 0, doSCEFlag: 1"},
        {"Bmodel", "Sh", 2, 1, 0, std::string(kWithBase) + " sce=0 flash=0",
         {{"DEBUG", "modelPathShadow: " + shadow + ", fileSize: 2"}}, "capMod: 2, sunsetStatus: 1, doSCEFlag: 0"},
        {"Bmodel", "Sh", 1, 0, 0, std::string(kWithBase) + " sce=0 flash=0", {}, "capMod: 1, sunsetStatus: 0, doSCEFlag: 0"},
        // A shadow model that fails to load leaves no shadow record and the scene flag 0.
        {"Bmodel", "", 2, 0, 0, std::string(kWithBase) + " sce=0 flash=0",
         {{"ERROR", "read file failed! modelPathShadow: " + shadow + ", fileSizeShadow: 0"}}},
        // The base record, the base block, the shadow record, the shadow block.
        {"Bmodel", "Sh", 2, 0, 1, "init models=0 config=null sce=0 flash=0", {{"ERROR", "DIZ_MEM_MALLOC failed!!!"}}},
        {"Bmodel", "Sh", 2, 0, 2, "init models=0 config=null sce=0 flash=0",
         {{"ERROR", "DIZ_MEM_MALLOC failed! fileSize: 6"}}},
        {"Bmodel", "Sh", 2, 0, 3, std::string(kWithBase) + " sce=0 flash=0", {{"ERROR", "DIZ_MEM_MALLOC failed!!!"}}},
        {"Bmodel", "Sh", 2, 0, 4, std::string(kWithBase) + " sce=0 flash=0",
         {{"ERROR", "DIZ_MEM_MALLOC failed! fileSize: 2"}}},
        // The base model's seek to the end, then back to the start; its read; the shadow's read.
        {"Bmodel", "Sh", 2, 0, 0, "init models=0 config=null sce=0 flash=0",
         {{"INFO", "fseek failed with ret = -1"}, {"ERROR", "read file failed! modelPath: " + base + ", fileSize: 0"}},
         nullptr, 1},
        {"Bmodel", "Sh", 2, 0, 0, "init models=0 config=null sce=0 flash=0",
         {{"INFO", "fseek failed with ret = -1"}, {"ERROR", "read file failed! modelPath: " + base + ", fileSize: 0"}},
         nullptr, 2},
        {"Bmodel", "Sh", 2, 0, 0, "init models=0 config=null sce=0 flash=0", {{"ERROR", "fread failed! length : 0"}},
         nullptr, 0, 1},
        {"Bmodel", "Sh", 2, 0, 0, std::string(kWithBase) + " sce=0 flash=0",
         {{"ERROR", "fread failed! lengthShadow : 0"}}, nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " alloc " + std::to_string(c.failAlloc));
        // Both files are put in place for every case, so nothing carries over from the one before.
        // Null and the empty string differ on purpose: null removes the file and makes fopen fail
        // for the base model, while "" leaves a file that opens but has size 0.
        for (const auto& [path, bytes] : {std::pair{kBase, c.base}, std::pair{kShadow, c.shadow}}) {
            if (bytes == nullptr) ::remove((root->root() + path).c_str());
            else writeFile(path, bytes);
        }
        request->capMode = android::DIZCapMode(c.capMode);
        params().setValue("sunsetStatus", std::to_string(c.sunset));
        // The library's control file is dropped and its settings are reloaded, so the register
        // below meets a library without prescribed failures.
        root->removeControl(kLib);
        standin_control_reload(kLib);
        standintest::KeptLog log;
        // The faults are armed as late as possible, right before register, so that the preparation
        // above does not use up the counted calls. A seek or read count of 0 arms nothing.
        if (c.failAlloc != 0) DIZMemTrace::failNthAllocation(c.failAlloc, DIZMemTrace::Kind::Native);
        stdiofault::failNth(stdiofault::Call::Seek, c.failSeek);
        stdiofault::failNth(stdiofault::Call::Read, c.failRead);
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        DIZMemTrace::clearFaults();
        // A fault that is still armed would mean register never made that many seeks or reads, and
        // the case would have tested nothing. The check has to come before clear(), which would
        // hide it.
        EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Seek) || stdiofault::armed(stdiofault::Call::Read));
        stdiofault::clear();
        EXPECT_TRUE(standintest::journalHas(kLib, c.line));
        for (const auto& [level, text] : c.logged) EXPECT_EQ(log.at(level, text), 1u) << text;
        // The scene line is expected only in the cases that list one. A case without sceneLine
        // requires that no line opening with "capMod: " was logged, so leaving the field out is
        // itself an expectation.
        EXPECT_EQ(log.at("INFO", "capMod: ", false), c.sceneLine != nullptr ? 1u : 0u);
        if (c.sceneLine != nullptr) EXPECT_EQ(log.at("INFO", c.sceneLine), 1u);
        const auto init = arcimagetest::lastRecord<FaceBaseRetouchInitParam>(kLib, "init");
        // The shadow pointer is set only if the base loaded, the shadow file has bytes and no
        // allocation or read was refused. For example, refusing the third allocation leaves
        // models=4 but no shadow record, so the pointer must be null. Seek faults need no term
        // here, since both hit the base model and already give models=0.
        EXPECT_EQ(init.shadowModel != nullptr, c.line.find("models=4") != std::string::npos && c.shadow != nullptr &&
                                                   *c.shadow != '\0' && c.failAlloc == 0 && c.failRead == 0);
        EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    }
}

// Each step's own lines open with "E" and close with "X", inside one timing scope (but get-info's)
// of the step's name with the arguments 20 and 0. Register's preparation and release of the init record log
// under names of their own.
TEST_F(FaceBaseRetouchTest, StepsLogEntryAndExitInsideTheirTimingScope) {
    captureFace(28, 26);
    using Lines = std::vector<std::pair<std::string, std::vector<std::string>>>;  // function, its messages
    struct Step {
        const char* name;
        int (*run)(android::AlgoProcessData*);
        Lines inner;
        bool timed = true;  // get-info has no timing scope
    };
    // Get-info takes a different record from the other steps, so this wrapper gives it their
    // signature. It captures nothing, which is what lets it convert to the plain function pointer
    // held in Step.
    const auto getInfo = [](android::AlgoProcessData*) {
        android::AlgoInfoData info;
        return android::faceBaseRetouchGetInfoFunc(&info);
    };
    // The messages expected from the two helpers that register calls, complete and in order. The
    // line about the flash tag is part of a normal run here, because the request carries no such
    // tag.
    const Lines registerInner = {
        {"faceBaseRetouchPrepareInitParam",
         {"E", "get com.tavro.flash.snapshot.trigger.list fail",
          "modelPath: /odm/etc/camera/fb_model/unify_skin_base.bin, fileSize: 6",
          "modelPathShadow: /odm/etc/camera/fb_model/faceshine_base.bin, fileSize: 2",
          "capMod: 2, sunsetStatus: 0, doSCEFlag: 1", "X"}},
        {"faceBaseRetouchReleaseInitParam", {"E", "X"}}};
    // The steps run in their working order on one request: pre-process and process need the
    // adapter that register creates, and unregister has to come last.
    for (const Step& step : {Step{"faceBaseRetouchRegister", android::faceBaseRetouchRegister, registerInner},
                             Step{"faceBaseRetouchPreProcess", android::faceBaseRetouchPreProcess, {}},
                             Step{"faceBaseRetouchProcess", android::faceBaseRetouchProcess, {}},
                             Step{"faceBaseRetouchGetInfoFunc", getInfo, {}, false},
                             Step{"faceBaseRetouchUnregister", android::faceBaseRetouchUnregister, {}}}) {
        SCOPED_TRACE(step.name);
        LogCapture log;
        EXPECT_EQ(step.run(request.get()), 0);
        const std::vector<LogLine> lines = log.take();
        // Picks the messages of one function in order. The leading space and the "()" bound the
        // name on both sides, so a longer name that contains it does not match. An empty level
        // accepts lines of every level, which the helper functions need because their messages mix
        // levels.
        const auto messagesOf = [&lines](const std::string& function, const char* level) {
            std::vector<std::string> out;
            for (const LogLine& l : lines)
                if (l.text.find(" " + function + "()  ") != std::string::npos && messageAt(l.text, level))
                    out.push_back(*messageAt(l.text));
            return out;
        };
        const std::string name = step.name;
        const std::vector<std::string> own = messagesOf(name, "INFO");
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.front(), "E");
        EXPECT_EQ(own.back(), "X");
        // Counts the host's timing lines framed by this step's name and its arguments. A
        // comparison adds 1 or 0, so the sum shows a missing scope as well as a doubled one.
        size_t scopes = 0;
        for (const LogLine& l : lines)
            scopes += l.tag == "DIZ_HOST" && framedBy(l.text, "time: " + name + " ", " ms (20, 0)");
        EXPECT_EQ(scopes, step.timed ? 1u : 0u);
        for (const auto& [function, messages] : step.inner) EXPECT_EQ(messagesOf(function, ""), messages) << function;
    }
}

// Takes the steps through their failures on one request, in an order that matters: first without
// an adapter, then with the empty-node switch, then with a library that does not load, fails to
// initialise, fails to process or refuses its release. Later parts rely on the adapter, frame and
// control settings left by earlier ones.
TEST_F(FaceBaseRetouchTest, FailuresOfRegisterAndProcess) {
    LogCapture log;
    EXPECT_EQ(android::faceBaseRetouchRegister(nullptr), 22);
    EXPECT_TRUE(standintest::logged(log, "Input param is null!"));
    EXPECT_EQ(android::faceBaseRetouchPreProcess(request.get()), -1);
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), -1);
    EXPECT_TRUE(standintest::logged(log, "gTzFaceBaseRetouch is null!"));

    // With the switch on, register reports 0 but creates no adapter. Process then also returns 0
    // because it looks at the switch first, while pre-process goes straight to the missing adapter
    // and returns -1.
    g_PropEnableFlag = true;
    property_set("persist.camera.facebaseretouch.emptynode", "1");
    EXPECT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "EmptyRegister"));
    EXPECT_EQ(android::gTzFaceBaseRetouch, nullptr);
    EXPECT_EQ(android::faceBaseRetouchPreProcess(request.get()), -1) << "pre-process ignores the switch";
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_TRUE(standintest::logged(log, "EmptyProcess"));
    // Switched off again, since every register below has to reach the library loading code.
    property_set("persist.camera.facebaseretouch.emptynode", "");

    // Two ways for loading to fail, no library at all and one without the expected interface, and
    // both end in the same result: ret = 1 in the log, -1 to the caller and no adapter left
    // behind.
    for (const char* variant : {static_cast<const char*>(nullptr), "unifyskin-noapi"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "missing");
        StandinRoot own;
        useRoot(own, kFile, variant);
        standintest::KeptLog kept;
        EXPECT_EQ(android::faceBaseRetouchRegister(request.get()), -1);
        EXPECT_TRUE(kept.has("loadAlgoAPI failed! ret = 1"));
        EXPECT_EQ(android::gTzFaceBaseRetouch, nullptr);
    }
    // The control files written from here on belong to the fixture's own root, so it has to be in
    // force again before they can have an effect.
    restoreRoot();

    // A library that loads but refuses to initialise must not leave a half-built adapter: the
    // pointer stays null, so a later register starts afresh instead of being skipped as already
    // done.
    root->writeControl(kLib, R"({"fail_init": 7})");
    {
        standintest::KeptLog kept;
        EXPECT_EQ(android::faceBaseRetouchRegister(request.get()), -1);
        EXPECT_TRUE(kept.has("initAlgo failed! ret = "));
        EXPECT_EQ(android::gTzFaceBaseRetouch, nullptr);
    }
    root->writeControl(kLib, R"({"fail_process": -5})");
    standin_control_reload(kLib);
    captureFace(28, 26);
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    standintest::KeptLog kept;
    // The step returns -1 whatever the library's code was; the -5 survives only in the log. The
    // point (20, 20) lies inside the widened face rectangle, so it would have been smoothed had
    // the call succeeded.
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), -1);
    EXPECT_TRUE(kept.has("processImage failed! ret = -5"));
    EXPECT_FALSE(smoothed(20, 20));

    // A RAW10 frame has no image record: refused before the library, the frame unlocked.
    void* raw = nullptr;
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW10, &raw, 0x20003, "test", __FILE__, __LINE__), 0);
    // The old frame is released before its slot takes the RAW10 one, because overwriting the
    // pointer would lose the last reference the test has to it.
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = raw;
    kept.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), -1);
    EXPECT_EQ(kept.at("ERROR", "prepareImage failed! ret = 1"), 1u);
    EXPECT_EQ(DizHostBuffers::lockCount(raw), 0);
    // Without a frame in slot 0 nothing can be locked: a failure, before the library.
    request->dizInputBuff[0].imageBuffer = nullptr;
    kept.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), -1);
    EXPECT_EQ(kept.at("ERROR", "lock input buffer failed"), 1u);
    // The RAW10 frame goes back into the slot, which was emptied just for the check above, so the
    // request holds it again for the rest of the test.
    request->dizInputBuff[0].imageBuffer = raw;

    // The library's answer to the pre-process record is the step's; a failed uninit at unregister
    // gives -1 and the adapter goes all the same.
    root->writeControl(kLib, R"({"status": {"setInitParameters": 9, "releaseHandle": -6}})");
    standin_control_reload(kLib);
    // Pre-process hands the library's 9 through unchanged, unlike process, which turned -5 into
    // -1. A caller cannot treat the two steps' return values alike.
    EXPECT_EQ(android::faceBaseRetouchPreProcess(request.get()), 9);
    kept.clear();
    EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), -1);
    EXPECT_EQ(kept.at("ERROR", "uninitAlgo failed! ret = ", false), 1u);
    EXPECT_EQ(android::gTzFaceBaseRetouch, nullptr);
    // The control that refuses the release is removed first; only then is the handle left over
    // from the failed unregister given back.
    root->removeControl(kLib);
    standin_handles_release(kLib);  // the handle whose release was refused
}

// Gamma tables that cannot be taken: -1 before the library, the frame unlocked, and the skin mask,
// landmark and gender lists and the table that was taken all given back.
TEST_F(FaceBaseRetouchTest, GammaTablesNotTakenReleaseTheRest) {
    if (!allocfault::available()) GTEST_SKIP() << "no allocation faults in this build";
    captureFace(28, 26);
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    // The counter is static because the hook is a plain function without captures, and a local
    // class may use its enclosing function's static variables but not its automatic ones.
    static int failLeft = 0;  // the table new that fails: 1 the HLG table, 2 the sRGB table
    struct Fault {
        static void at() {
            // With failLeft at 1 the decrement gives 0 and the first matching allocation throws.
            // With 2 it gives 1, so the hook arms itself again and lets that table through, and
            // the second allocation of the size brings it to 0 and throws. The size of 257 int32_t
            // values, 1028 bytes, is what singles out the gamma tables.
            if (--failLeft > 0) {
                allocfault::atSize(257 * sizeof(int32_t), at);
                return;
            }
            throw std::bad_alloc();
        }
    };
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        // The baseline is taken before process and compared after it, so a mask, list or first
        // table kept by the failing path shows up as a difference. In the second round the HLG
        // table really was allocated, which makes that the round that tests its release.
        const arcimagetest::TraceBaseline before;
        standintest::KeptLog kept;
        failLeft = nth;
        allocfault::atSize(257 * sizeof(int32_t), Fault::at);
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), -1);
        // The hook is disarmed before the checks, so that an allocation of the same size made by
        // the test itself cannot throw.
        allocfault::atSize(0, nullptr);
        EXPECT_EQ(kept.at("ERROR", "allocate hlgGammaTable or srgbGammaTable failed!"), 1u);
        EXPECT_EQ(DizHostBuffers::lockCount(slot0()), 0);
        EXPECT_FALSE(smoothed(20, 20)) << "no library call";
        before.check();
    }
}

// Follows the extra record over three process runs on one adapter: first with the HLG table alone,
// then with both tables and capture mode 0, then without metadata. The log is kept across the
// runs, so each exact count covers everything logged since it began.
TEST_F(FaceBaseRetouchTest, LuxGammaAndLightUp) {
    // The tables reach process as addresses written out as decimal text, so the vectors must stay
    // alive and unresized while the parameters point at them. The two value ranges do not overlap,
    // which makes swapped tables visible: entry 1 is 1001 in one and 2001 in the other.
    std::vector<int32_t> hlg(257), srgb(257);
    for (int i = 0; i < 257; ++i) hlg[i] = 1000 + i, srgb[i] = 2000 + i;
    params().setValue("hdrTransformHLGGamma", std::to_string(reinterpret_cast<intptr_t>(hlg.data())));
    params().setValue("hdrtransform_lightup", "1");
    // The index 7 is far beyond the request's frames and is held to the last one, so the metadata
    // put in slot 0 below is still the one that is read.
    params().setValue("ref_frame_index", "7");
    const float aec = 99.6f;
    camera_metadata_t* m = allocate_camera_metadata(4, 64);
    android::DIZMetadata::setMetadata(m, tags, "com.qti.chi.statsaec.AecLux", &aec, 1);
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    // No beauty output on this request.
    EXPECT_EQ(log.at("INFO", "FB_RGBA: facebase process bufferData_rgba: " + pointerText(nullptr)), 1u);
    EXPECT_EQ(log.at("INFO", "lightUpEnable: 1"), 1u);
    EXPECT_EQ(log.at("INFO", "GammaCheck_", false), 0u);
    auto extra = arcimagetest::lastRecord<FaceBaseExtraParam>(kLib, "extra");
    // The AecLux value gets a half added on its way: 99.6 becomes 100.1. The tolerance allows for
    // float rounding.
    EXPECT_NEAR(extra.luxIndex, 100.1f, 1e-4);
    EXPECT_EQ(extra.lightUpEnable, 1);
    EXPECT_EQ(extra.lightUpCapture, 1);
    EXPECT_TRUE(standintest::journalHas(kLib, "extra hlg1=0 srgb1=0")) << "one table alone copies neither";

    params().setValue("hdrTransformSRGBGamma", std::to_string(reinterpret_cast<intptr_t>(srgb.data())));
    // The light-up switch is unchanged; capture mode 0 alone turns lightUpCapture from 1 to 0.
    request->capMode = android::DIZCapMode(0);
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    extra = arcimagetest::lastRecord<FaceBaseExtraParam>(kLib, "extra");
    EXPECT_EQ(extra.lightUpCapture, 0);
    EXPECT_TRUE(standintest::journalHas(kLib, "extra hlg1=1001 srgb1=2001"));
    for (const char* line :
         {"GammaCheck_hlg interpolation: gam[1] = 1001, gam[50] = 1050, gam[100] = 1100, gam[255] = 1255",
          "GammaCheck_srgb interpolation: gam[1] = 2001, gam[50] = 2050, gam[100] = 2100, gam[255] = 2255"})
        EXPECT_EQ(log.at("INFO", line), 1u) << line;

    // The reference frame without metadata: its error line, and no lux.
    DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
    // Cleared after the free, so that process sees a frame without metadata rather than a dangling
    // pointer, and nothing frees the block a second time.
    request->logicMeta[0] = nullptr;
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(log.at("ERROR", "pMetadata:" + pointerText(nullptr) + " is nullptr!"), 1u);
    EXPECT_EQ(arcimagetest::lastRecord<FaceBaseExtraParam>(kLib, "extra").luxIndex, 0.0f);
}

// The reference frame's own lux index: "ref_frame_index" held to the frames there are; without
// either lux tag, 0 and both lines.
TEST_F(FaceBaseRetouchTest, LuxIndexOfTheReferenceFrame) {
    android::DIZVendorTags::registerTag("com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT);
    android::DIZVendorTags::fillVendorTagMap(tags);
    // Replaces the metadata of one slot, releasing the block that was there. A null lux builds a
    // block without the tag, which is not the same as a slot without metadata: the first leads to
    // the "is NULL" lines for the tags, the second to the error about the metadata pointer.
    auto setFrame = [&](int slot, const float* lux) {
        camera_metadata_t* m = allocate_camera_metadata(4, 64);
        if (lux != nullptr) android::DIZMetadata::setMetadata(m, tags, "com.tavro.rawhdr.isp.luxindex", lux, 1);
        if (request->logicMeta[slot] != nullptr)
            DIZMemTrace::Native::free(request->logicMeta[slot], __FILE__, __LINE__);
        request->logicMeta[slot] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    };
    const float lux[3] = {10.25f, 20.25f, 30.25f};
    for (int i = 0; i < 3; ++i) setFrame(i, &lux[i]);
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    // The index is held between 0 and the last frame: with three frames, 7 becomes 2 and gives
    // 30.25, and -1 becomes 0 and gives 10.25. With no frames at all even 2 falls back to slot 0.
    // The three lux values differ, so the result tells which slot was read.
    struct Case {
        const char* ref;  // null: not set
        int frames;
        float want;
    } cases[] = {{nullptr, 3, 10.25f}, {"7", 3, 30.25f}, {"1", 3, 20.25f}, {"-1", 3, 10.25f}, {"2", 0, 10.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref != nullptr ? c.ref : "unset");
        // The parameter is never removed again, so the case without it has to stay first in the
        // table; placed later, it would run with the index of the case before.
        if (c.ref != nullptr) params().setValue("ref_frame_index", c.ref);
        request->frameNum = c.frames;
        standintest::KeptLog log;
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
        // Compared exactly: this tag's value goes through without the half that AecLux gets, and
        // quarters such as 10.25 have an exact float form.
        EXPECT_EQ(arcimagetest::lastRecord<FaceBaseExtraParam>(kLib, "extra").luxIndex, c.want);
        EXPECT_TRUE(log.has("getLuxIndex()  E"));
        EXPECT_TRUE(log.has("getLuxIndex()  get LuxIndex: " + std::to_string(c.want)));
        EXPECT_TRUE(log.has("getLuxIndex()  X"));
        EXPECT_FALSE(log.has("luxindex is NULL"));
    }
    request->frameNum = 3;  // the request gives back the metadata of its frames
    params().setValue("ref_frame_index", "0");
    setFrame(0, nullptr);
    standintest::KeptLog log;
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(arcimagetest::lastRecord<FaceBaseExtraParam>(kLib, "extra").luxIndex, 0.0f);
    EXPECT_EQ(log.at("INFO", "com.tavro.rawhdr.isp.luxindex is NULL"), 1u);
    EXPECT_EQ(log.at("INFO", "com.qti.chi.statsaec.AecLux is NULL"), 1u);
    EXPECT_FALSE(log.has("get LuxIndex: "));
}

// Covers the region type, the empty-node switch around unregister, and the time estimate, then
// follows the region and the estimate through real process runs. The adapter and the stored times
// carry over from one part to the next, so the parts cannot be reordered freely.
TEST_F(FaceBaseRetouchTest, CountryRegionAndEstimate) {
    struct Case {
        const char* region;
        const char* language;
        int want;
    };
    // The result depends on region and language together: CN gives 0 with zh-CN but 2 with ru-RU,
    // and IN gives 1 with en-IN but 2 with a Russian tag. An empty or null region gives 0, and of
    // those two only the null one logs an error.
    const Case cases[] = {{"IN", "en-IN", 1}, {"CN", "ru-RU", 2}, {"US", "en-US", 2}, {"", "zh-CN", 0},
                          {"GBR", "en", 2},   {nullptr, "en", 0}, {"CN", "zh-CN", 0}, {"IN", "ru-RU-u-nu-latn", 2}};
    standintest::KeptLog log;
    for (const Case& c : cases) EXPECT_EQ(android::getCountryRegion("v1", c.region, c.language), c.want) << c.language;
    EXPECT_EQ(log.at("ERROR", "country region info is nullptr!!!"), 1u) << "the case without a region";
    EXPECT_EQ(log.at("INFO", "version: v1, region: IN, language: en-IN, countryRegion: 1"), 1u);
    // The empty-node switch: register and unregister do nothing.
    g_PropEnableFlag = true;
    property_set("persist.camera.facebaseretouch.emptynode", "1");
    EXPECT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    property_set("persist.camera.facebaseretouch.emptynode", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(log.at("INFO", "EmptyUnregister"), 1u);
    EXPECT_EQ(standin_handle_count(kLib), 0);
    // Switched on after a register, unregister leaves the adapter.
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    g_PropEnableFlag = true;
    property_set("persist.camera.facebaseretouch.emptynode", "1");
    EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    property_set("persist.camera.facebaseretouch.emptynode", "");
    g_PropEnableFlag = false;
    EXPECT_NE(android::gTzFaceBaseRetouch, nullptr);
    EXPECT_EQ(standin_handle_count(kLib), 1);

    android::AlgoInfoData info;
    // Both figures start at 50. Storing 31 as the last run's time makes the next query answer (50
    // + 31) / 2 = 40 in integer arithmetic. A null record is accepted and also returns 0.
    EXPECT_EQ(android::faceBaseRetouchGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 50);
    EXPECT_EQ(info.runTimeMemSize, 50);
    facebase::storeProcessTime(31);
    EXPECT_EQ(android::faceBaseRetouchGetInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 40) << "the mean of the kept estimate and the last time, truncated";
    EXPECT_EQ(android::faceBaseRetouchGetInfoFunc(nullptr), 0);
    // The device's texts reach the process record as its region type. The boost moves the calling
    // thread into the background group; the run's own time replaces the last one.
    property_set("ro.tavro.version", "v1");
    property_set("persist.sys.tavro.region", "IN");
    property_set("persist.sys.locale", "en-IN");
    // The adapter kept by the switched-off unregister above is still there, so this register
    // returns 0 by skipping and the process below runs on the same handle.
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    params().setValue("job_l1_boost", "1");
    DIZThreadGroupUtil::getInstance()->clearRecords();
    // A deliberately huge last time. If process failed to store its own duration, the next query
    // would average this one in and answer about 50000, well above the limit of 20000 checked
    // below.
    facebase::storeProcessTime(100000);
    log.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    for (const char* key : {"ro.tavro.version", "persist.sys.tavro.region", "persist.sys.locale"}) property_set(key, "");
    EXPECT_EQ(log.at("INFO", "regionType: 1"), 1u);
    // The single record must name the thread that called process, by its kernel thread id, so a
    // boost applied to some other thread would fail here.
    EXPECT_EQ(DIZThreadGroupUtil::getInstance()->getRecords(),
              (std::vector<std::pair<int, int>>{{static_cast<int>(syscall(SYS_gettid)), 2}}));
    EXPECT_EQ(log.at("INFO", "processTime: ", false), 1u);
    EXPECT_EQ(android::faceBaseRetouchGetInfoFunc(&info), 0);
    EXPECT_LT(info.processTimeEstimate, 20000) << "not the figure stored before the run";
    // Without the boost and without the device's texts: each missing text has its line, region 0.
    params().setValue("job_l1_boost", "0");
    DIZThreadGroupUtil::getInstance()->clearRecords();
    log.clear();
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_TRUE(DIZThreadGroupUtil::getInstance()->getRecords().empty());
    for (const char* text : {"get language failed!!!", "get version failed!!!", "get region failed!!!"})
        EXPECT_TRUE(log.has("[ERROR][ ALGO_FACEINFO ]", text)) << text;
    EXPECT_EQ(log.at("INFO", "regionType: 0"), 1u);
    // From 50, a run of 151 ms: the estimate moves halfway toward it on each query.
    facebase::timeEstimate() = 50;
    facebase::storeProcessTime(151);
    for (int want : {100, 125}) {
        EXPECT_EQ(android::faceBaseRetouchGetInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, want);
    }
}

// The dump names carry the shooting conditions: JPEG orientation, ISO, colour temperature, face
// luma ratio x 100, lens facing, zoom x 100, beauty type, preview face count, then each preview face
// (rectangle and gender x 100); a group photo lists no face.
TEST_F(FaceBaseRetouchTest, DumpNamesCarryTheConditions) {
    // Each table holds a single value throughout, 3 for HLG and 4 for sRGB, so the first number in
    // a dumped text file is enough to tell which table was written there.
    std::vector<int32_t> hlg(257, 3), srgb(257, 4);
    params().setValue("hdrTransformHLGGamma", std::to_string(reinterpret_cast<intptr_t>(hlg.data())));
    params().setValue("hdrTransformSRGBGamma", std::to_string(reinterpret_cast<intptr_t>(srgb.data())));
    g_PropEnableFlag = true;
    property_set("persist.camera.facebaseretouch.dump", "1");
    const std::string dir = dizfs::devicePath(android::DIZDump::getDumpPath() + "facebasedump");
    android::DIZVendorTags::registerTag("com.tavro.pf.colortemperature", TYPE_INT32);
    android::DIZVendorTags::registerTag("com.tavro.aec.faceLumaRatio", TYPE_FLOAT);
    android::DIZVendorTags::fillVendorTagMap(tags);
    // JPEG orientation 90, colour temperature 5000 and face luma ratio 1.25 on the frame.
    const std::function<void(camera_metadata_t*)> conditionTags = [&](camera_metadata_t* m) {
        const int32_t degrees = 90, kelvin = 5000;
        const float ratio = 1.25f;
        android::DIZMetadata::setMetadata(m, ANDROID_JPEG_ORIENTATION, &degrees, 1);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.pf.colortemperature", &kelvin, 1);
        android::DIZMetadata::setMetadata(m, tags, "com.tavro.aec.faceLumaRatio", &ratio, 1);
    };
    // One dump run and the name it must produce. In the tagged case sensitivity 800 with a boost
    // of 150 gives ISO 800 x 150 / 100 = 1200, the ratio 1.25 becomes 125, zoom 2.5 becomes 250
    // and gender 1 becomes 0100. The untagged case shows the default for every one of these
    // conditions.
    struct Case {
        int group;
        int32_t boost;  // 0: absent, the default 100
        bool tagged;    // the condition tags above, else their defaults 0, 4500 and 1.0
        bool zoomed;    // zoom 2.5 and beauty type 3 given, else their defaults 1.0 and 0
        int32_t gender;
        const char* conditions;
        const char* simulation;  // the two debug lines after "faceinfo for simulation group: "
        std::vector<std::pair<const char*, const char*>> lines;  // level, message: each logged once
    } cases[] = {
        {0, 150, true, true, 1, "_90-1200-5000-125-0-250-3_1+0014-0014-0064-0048-0100.yuv",
         "0, deviceOrientation: 90, iso: 1200, colorTemperature: 5000",
         {{"INFO", "colortemperature: 5000"}, {"INFO", "faceLumaRatio: 125"}, {"INFO", "faceLumaRatio: 1.25"},
          {"DEBUG", "faceLumaRatio: 125, cameraID: 0, zoomRatio: 250, beautyType: 3"}}},
        {1, 0, false, false, 1, "_0-800-4500-100-0-100-0_0.yuv", "1, deviceOrientation: 0, iso: 800, colorTemperature: 4500",
         {{"ERROR", "ANDROID_JPEG_ORIENTATION is NULL!"},
          {"ERROR", "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!"},
          {"ERROR", "com.tavro.pf.colortemperature is null"},
          {"ERROR", "aec.faceLumaRatio is NULL!"},
          {"ERROR", "aec.faceLumaRatio is nullptr!"},
          {"DEBUG", "faceLumaRatio: 100, cameraID: 0, zoomRatio: 100, beautyType: 0"}}},
        // A face piece is cut to 25 characters.
        {0, 150, true, true, 100000, "_90-1200-5000-125-0-250-3_1+0014-0014-0064-0048-1000.yuv",
         "0, deviceOrientation: 90, iso: 1200, colorTemperature: 5000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        // The folder is emptied before each run, so the five files counted below were written by
        // this one.
        ASSERT_EQ(0, system(("rm -rf " + dir).c_str()));
        params().setValue("group_photo_on_off", std::to_string(c.group));
        if (c.zoomed) {
            params().setValue("zoom_ratio", "2.5");
            params().setValue("face_beauty_type", "3");
        } else {
            // Removed rather than set to the defaults, because the parameters outlive a case and
            // the code's own fallback is what has to be tested.
            params().removeValue("zoom_ratio");
            params().removeValue("face_beauty_type");
        }
        previewFaces(0, 32, 24, 800, c.boost, c.gender, c.tagged ? conditionTags : nullptr);
        ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
        standintest::KeptLog log;
        EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
        const std::vector<std::string> names = testutil::dirFiles(dir);
        ASSERT_EQ(names.size(), 5u) << testing::PrintToString(names);
        // The second preview pass, the two input names in one line and the output's.
        EXPECT_EQ(log.at("INFO", "facebase_retouch getProcFaceInfoFromPreview for dump"), 1u);
        EXPECT_EQ(log.at("DEBUG", std::string("faceinfo for simulation group: ") + c.simulation), 1u);
        for (const auto& [level, text] : c.lines) EXPECT_EQ(log.at(level, text), 1u) << text;
        // Works in both directions: a tagged frame must log no missing-tag line, and an untagged
        // one must log at least one.
        EXPECT_EQ(log.has("is NULL!") || log.has("is null"), !c.tagged);
        const FaceBaseExtraParam extra = arcimagetest::lastRecord<FaceBaseExtraParam>(kLib, "extra");
        // Without the tag the library receives a ratio of 0, while the dump name uses 1.0 and
        // prints 100. The two defaults are separate, so changing one does not change the other.
        EXPECT_FLOAT_EQ(extra.faceLumaRatio, c.tagged ? 1.25f : 0.0f);
        EXPECT_EQ(extra.lightUpEnable, 0) << "no \"hdrtransform_lightup\"";
        std::string in, conditions, out;
        for (const std::string& n : names) {
            const std::string path = android::DIZDump::getDumpPath() + "facebasedump/" + n;
            if (n.find("_facebaseretouch_in.yuv") != std::string::npos) in = path;
            else if (n.find("_facebaseretouch_out.yuv") != std::string::npos) out = path;
            else if (n.find(c.conditions) != std::string::npos) conditions = path;
        }
        EXPECT_EQ(log.at("INFO", "dump input to " + in + " and " + conditions), 1u) << in;
        EXPECT_EQ(log.at("INFO", "dump output to " + out), 1u) << out;
        // The time and the last pair of numbers vary from run to run, so the stem is matched by
        // pattern and the rest compared exactly. Both x and X are accepted because the gamma files
        // are named with a capital X and the images with a small one.
        const std::regex stem("IMG.*_64x48_[0-9]+[xX][0-9]+");
        std::vector<std::string> tails;
        for (const std::string& n : names) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(n, m, stem) && m.position(0) == 0) << n;
            tails.push_back(m.suffix());
        }
        std::sort(tails.begin(), tails.end());
        // A face piece such as "+0014-0014-0064-0048-0100" is exactly 25 characters long. Gender
        // 100000 times 100 would print as 10000000, and the limit leaves room for its first four
        // digits, hence the 1000 in the last case. Sorting makes the comparison independent of the
        // order in which the folder is read.
        EXPECT_EQ(tails, (std::vector<std::string>{c.conditions, "_facebaseretouch_in.yuv", "_facebaseretouch_out.yuv",
                                                   "_gamma_hlg.txt", "_gamma_srgb.txt"}));
        for (const std::string& n : names)
            if (n.find("_gamma_") != std::string::npos) {
                std::ifstream in(dir + "/" + n);
                int lines = 0, first = -1, v = 0;
                while (in >> v) first = lines++ == 0 ? v : first;
                EXPECT_EQ(lines, 257) << n;
                EXPECT_EQ(first, n.find("gamma_hlg") != std::string::npos ? 3 : 4) << n;
            }
        EXPECT_EQ(android::faceBaseRetouchUnregister(nullptr), 0);
    }
    // A frame without the face record: the name lists no face, and the dump says why.
    params().setValue("group_photo_on_off", "0");
    camera_metadata_t* m = allocate_camera_metadata(2, 64);
    DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    // The loop ended with an unregister, so an adapter has to be created again before this process
    // run.
    ASSERT_EQ(android::faceBaseRetouchRegister(request.get()), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    EXPECT_EQ(log.at("ERROR", "In dump: com.tavro.PlatformFaceROIInfoDIZ is null"), 1u);
    EXPECT_EQ(log.at("ERROR", "ANDROID_SENSOR_SENSITIVITY is NULL!"), 1u);

    // Replay mode 2: the replay name in place of "IMG" and the time; the output's path is cut to
    // its 128-character buffer.
    ASSERT_EQ(0, system(("rm -rf " + dir).c_str()));
    const std::string replay(100, 'R');
    facebase::fbCommand().fbdump = 2;
    std::snprintf(facebase::fbCommand().name, sizeof(facebase::fbCommand().name), "%s", replay.c_str());
    EXPECT_EQ(android::faceBaseRetouchProcess(request.get()), 0);
    const std::string folder = android::DIZDump::getDumpPath() + "facebasedump/";
    // A 128-character buffer holds 127 characters and the terminating zero, so the expected path
    // is the first 127 characters of folder and replay name. Whatever would follow, such as the
    // size and the usual "_out" ending, is lost.
    const std::string output = (folder + replay).substr(0, 127);
    EXPECT_EQ(log.at("INFO", "dump output to " + output), 1u);
    // The pattern for the four names other than the output's. ISO is 0 because the frame still has
    // no sensitivity tag, and 250 and 3 are the zoom and beauty type left set by the last case of
    // the loop. The cut output name does not fit this pattern, so it is counted separately and
    // skipped in the loop below.
    const std::regex named(replay + "_64x48_[0-9]+x[0-9]+_(facebaseretouch_in\\.yuv|0-0-4500-100-0-250-3_0\\.yuv)|" +
                           replay + "_64x48_[0-9]+X[0-9]+_gamma_(hlg|srgb)\\.txt");
    std::vector<std::string> names = testutil::dirFiles(dir);
    ASSERT_EQ(names.size(), 5u) << testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), output.substr(folder.size())), 1);
    for (const std::string& n : names)
        if (n != output.substr(folder.size())) EXPECT_TRUE(std::regex_match(n, named)) << n;
    property_set("persist.camera.facebaseretouch.dump", "");
}

// The estimate the library loads with: a first run of odd length halves toward it.
TEST(FaceBaseRetouchLoad, EstimateAtLoad) {
    // The estimate and the last time are shared by the whole process and changed by other tests,
    // so the starting values can be seen reliably only in a process of its own. (50 + 31) / 2 is
    // 40 after truncation.
    expectInOwnProcess([] {
        facebase::storeProcessTime(31);
        android::AlgoInfoData info;
        android::faceBaseRetouchGetInfoFunc(&info);
        return info.processTimeEstimate == (50 + 31) / 2;
    });
}

}  // namespace
