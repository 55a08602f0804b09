// Rectify, face rectify, face restore, AI dehaze and landscape rectify glue: the probed or
// configured implementation, and the objects kept per path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <set>

#include "DIZMemTrace.h"
#include "DIZThreadGroupUtil.h"
#include "GlueScenario.h"
#include "aidehazy/VimoAIDeHazyInterface.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerestore/VimoFaceRestoreInterface.h"
#include "landscaperectify/VimoLandscapeRectifyInterface.h"
#include "rectify/VimoRectifyInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

// Calls the glue entries row by row and compares the exact lines each row leaves behind. A row
// pairs a fixture, which sets library variants, absent libraries, version texts, JSON values and
// forced statuses, with a lambda that works on one session. An expected line gives the entry, the
// implementation functions it reached in order, and the value it returned, so a line with nothing
// between colon and equals sign means that no implementation ran. The order of calls inside a
// lambda matters, because a register decides or creates what later calls use. The rectify, dehaze
// and landscape tests also number the objects reached, to show which path owns which object.
constexpr const char* kFdc = "libFaceDistortionCorrection.so";
constexpr const char* kRectifyKey = "com.tavro.diz.params.rectify";

// Thread-group moves since the records were cleared: the calling thread into group 2, once.
std::string groupMoves() {
    // Exactly one record is required, so no move and two moves both read as not moved. The size
    // test runs first and keeps records[0] from being read on an empty list. The pair is thread
    // id, then group, so a move of some other thread fails as well.
    const auto records = DIZThreadGroupUtil::getInstance()->getRecords();
    return records.size() == 1 && records[0] == std::make_pair(static_cast<int>(gettid()), 2) ? "moved to group 2"
                                                                                              : "not moved";
}

// The first three rows run the same calls against different library fixtures, so a difference in
// their lines comes from the library alone. The later rows keep one library state and vary
// statuses, parameters or JSON instead.
TEST(FaceRectifyGlue, ProbeRoutesEachEntry) {
    // Register comes first and unregister last, so that process and get-info are seen in between.
    // The main function and the lite one share a line for register and unregister, which fixes
    // their order too: main, then lite.
    auto all = [](Session& s) {
        GLUE_CALL(s, faceRectifyRegister);
        GLUE_CALL(s, faceRectifyProcess);
        GLUE_INFO(s, faceRectifyGetInfoFunc);
        GLUE_CALL(s, faceRectifyUnregister);
    };
    runRows({
        {"first-generation algorithm API: V2", {}, all,
         {"faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0",
          "faceRectifyProcess: faceRectifyProcessV2 = 0", "faceRectifyGetInfoFunc: faceRectifyGetInfoFuncV2 = 0",
          "faceRectifyUnregister: faceRectifyUnregisterV2 faceRectifyUnregisterLite = 0"}},
        {"second-generation API only: V3 processes, V1 registers, get-info asks nothing",
         {.variants = {{"fdc-second-generation-only", kFdc}}}, all,
         {"faceRectifyRegister: faceRectifyRegisterV1 faceRectifyRegisterLite = 0",
          "faceRectifyProcess: faceRectifyProcessV3 = 0", "faceRectifyGetInfoFunc: = 0",
          "faceRectifyUnregister: faceRectifyUnregisterV1 faceRectifyUnregisterLite = 0"}},
        {"neither API: V1", {.variants = {{"fdc-own-functions-only", kFdc}}}, all,
         {"faceRectifyRegister: faceRectifyRegisterV1 faceRectifyRegisterLite = 0",
          "faceRectifyProcess: faceRectifyProcessV1 = 0", "faceRectifyGetInfoFunc: faceRectifyGetInfoFuncV1 = 0",
          "faceRectifyUnregister: faceRectifyUnregisterV1 faceRectifyUnregisterLite = 0"}},
        {"library absent: V1; the lite result is the register's", {.absent = {kFdc},
                                                                   .statuses = {{"faceRectifyRegisterV1", -2},
                                                                                {"faceRectifyRegisterLite", 4}}},
         [](Session& s) {
             // The two forced statuses differ so that the returned number tells its source: 4 is
             // the lite register's, while the main register's -2 appears in the log alone. The
             // lite register still runs after the main one has failed.
             GLUE_CALL(s, faceRectifyRegister);
             // The logged version counts from 0 while the function names count from 1: the V1
             // function is reported as version 0.
             s.note(std::to_string(s.logged("register of version 0 failed: -2", ANDROID_LOG_ERROR)) + "x error");
         },
         {"faceRectifyRegister: faceRectifyRegisterV1 faceRectifyRegisterLite = 4", "1x error"}},
        {"a failing main unregister is only logged; the lite result is the unregister's",
         {.statuses = {{"faceRectifyUnregisterV2", -3}, {"faceRectifyUnregisterLite", 5}}},
         [](Session& s) {
             GLUE_CALL(s, faceRectifyRegister);
             GLUE_CALL(s, faceRectifyUnregister);
             // By the same shift the V2 function is reported as version 1. Its -3 does not reach
             // the caller, who gets the 5 of the lite unregister.
             s.note(std::to_string(s.loggedLine("unregister of version 1 failed: -3", ANDROID_LOG_ERROR)) + "x error");
         },
         {"faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0",
          "faceRectifyUnregister: faceRectifyUnregisterV2 faceRectifyUnregisterLite = 5", "1x error"}},
        {"a clean register and unregister log no error, and the switch keeps 0 from load without the JSON value", {},
         [](Session& s) {
             GLUE_CALL(s, faceRectifyRegister);
             GLUE_CALL(s, faceRectifyUnregister);
             // The optional prefix in the pattern covers both register and unregister messages, so
             // one count of zero shows that status 0 logs no error on either side.
             s.note(std::to_string(s.loggedMatching("(un)?register of version .*", ANDROID_LOG_ERROR)) + "x error");
             s.note("gMultiAngleParam " + std::to_string(android::gMultiAngleParam));
             s.note(std::to_string(s.loggedLine("multiAngleFrontSensorSupport 0", ANDROID_LOG_INFO)) + "x switch line");
         },
         {"faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0",
          "faceRectifyUnregister: faceRectifyUnregisterV2 faceRectifyUnregisterLite = 0", "0x error", "gMultiAngleParam 0",
          "1x switch line"}},
        {"process type 12: only the lite correction", {},
         [](Session& s) {
             GLUE_CALL(s, faceRectifyRegister);
             // Set after the register, so the type is a matter of the process call alone. The
             // expected line names just the lite function, and the row would fail if V2 ran beside
             // it.
             s.params().set<int32_t>("process_type", 12);
             GLUE_CALL(s, faceRectifyProcess);
         },
         {"faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0",
          "faceRectifyProcess: faceRectifyProcessLite = 0"}},
        {"a boost request moves the thread before either process path", {},
         [](Session& s) {
             GLUE_CALL(s, faceRectifyRegister);
             // The request keeps its parameters between calls, so setting the boost once serves
             // both passes of the loop.
             s.params().set<bool>("job_l1_boost", true);
             // Type 0 takes the V2 route and type 12 the lite route; both have to move the thread.
             for (int type : {0, 12}) {
                 s.params().set<int32_t>("process_type", type);
                 // Cleared on each pass because groupMoves accepts a single record: with the first
                 // pass's move still listed, the second would find two and answer "not moved".
                 DIZThreadGroupUtil::getInstance()->clearRecords();
                 GLUE_CALL(s, faceRectifyProcess);
                 s.note(groupMoves());
             }
         },
         {"faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0",
          "faceRectifyProcess: faceRectifyProcessV2 = 0", "moved to group 2",
          "faceRectifyProcess: faceRectifyProcessLite = 0", "moved to group 2"}},
        {"multi-angle switch from the first JSON element", {.json = {{"com.tavro.params.facerectify", "[1, 5, 6]"}}},
         [](Session& s) {
             GLUE_CALL(s, faceRectifyRegister);
             // Of the elements 1, 5 and 6 the switch takes the first, so 1 is expected here.
             s.note("gMultiAngleParam " + std::to_string(android::gMultiAngleParam));
             // Removing the value, rather than changing it to 0, shows what a register does when
             // there is nothing to read: it leaves the switch at 1 and does not go back to the 0
             // it has from load.
             s.removeJson("com.tavro.params.facerectify");
             GLUE_CALL(s, faceRectifyRegister);
             s.note("gMultiAngleParam " + std::to_string(android::gMultiAngleParam) + ", gIsFaceRectifyAI " +
                    std::to_string(gIsFaceRectifyAI));
             // Logged at each register, the kept value too.
             s.note(std::to_string(s.loggedLine("multiAngleFrontSensorSupport 1", ANDROID_LOG_INFO)) + "x switch line");
         },
         {"faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0", "gMultiAngleParam 1",
          "faceRectifyRegister: faceRectifyRegisterV2 faceRectifyRegisterLite = 0",
          "gMultiAngleParam 1, gIsFaceRectifyAI 1", "2x switch line"}},
        {"lite, bitmap and staged entries", {},
         [](Session& s) {
             // No faceRectifyRegister runs in this row, so these entries have to work without it.
             // The lite process reaches faceRectifyRefProcessLite, a different function from the
             // faceRectifyProcessLite that process type 12 leads to.
             GLUE_CALL(s, faceRectifyLiteInit);
             GLUE_CALL(s, faceRectifyLiteProcess);
             GLUE_CALL(s, faceRectifyLiteUninit);
             // The bitmap pair is lopsided: its register reaches nothing and answers 0, while its
             // unregister does reach the lite unregister.
             GLUE_CALL(s, faceRectifyRegister4BitMap);
             GLUE_CALL(s, faceRectifyUnregister4BitMap);
             // The staged entries go to V3 functions although this same default library makes
             // faceRectifyProcess use V2, so they do not follow the probed version. Cancel reaches
             // nothing and answers 0.
             GLUE_CALL(s, faceRectifyReleaseResource);
             GLUE_CALL(s, faceRectifyPreProcess);
             GLUE_CALL(s, faceRectifyLineDetectProcess);
             GLUE_CALL(s, faceRectifyFaceDetectRegister);
             GLUE_CALL(s, faceRectifySegmentProcess);
             GLUE_CALL(s, faceRectifyCancel);
             // The bitmap register reaches no function, so this message is the one sign that the
             // entry ran as intended.
             s.note(std::to_string(s.loggedLine("do not register FDC Lite during init stage, because register is in "
                                                "process stage",
                                                ANDROID_LOG_INFO)) +
                    "x bitmap register line");
         },
         {"faceRectifyLiteInit: faceRectifyRegisterLite = 0", "faceRectifyLiteProcess: faceRectifyRefProcessLite = 0",
          "faceRectifyLiteUninit: faceRectifyUnregisterLite = 0", "faceRectifyRegister4BitMap: = 0",
          "faceRectifyUnregister4BitMap: faceRectifyUnregisterLite = 0",
          "faceRectifyReleaseResource: faceRectifyReleaseResourceV3 = 0",
          "faceRectifyPreProcess: faceRectifyPreProcessV3 = 0",
          "faceRectifyLineDetectProcess: faceRectifyLineDetectProcessV3 = 0",
          "faceRectifyFaceDetectRegister: faceRectifyFaceDetectRegisterV3 = 0",
          "faceRectifySegmentProcess: faceRectifySegmentProcessV3 = 0", "faceRectifyCancel: = 0",
          "1x bitmap register line"}},
    });
}

// Checks the parsing of the version text by itself first, then its effect on the routing. In the
// rows, texts beginning with 1 or 2 lead to version 1 and texts beginning with 3 or 4 to version
// 2.
TEST(FaceRestoreGlue, MajorVersionOfTheLibraryText) {
    struct Case {
        const char* text;
        int major;
    };
    // One character decides: "10.2" gives 1, not 10, and "2.9" gives 2. A first character that is
    // no digit gives -1, and so does an empty text.
    for (const Case& c : {Case{"4.2.0", 4}, Case{"2.9", 2}, Case{"10.2", 1}, Case{"3", 3}, Case{"x3", -1},
                          Case{"", -1}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(android::facerestore::majorVersion(c.text), c.major);
    }
    // A null text has to be answered like an unreadable one. It is a real case, since the row
    // without the library logs its version as "nullptr" and falls to version 1.
    EXPECT_EQ(android::facerestore::majorVersion(nullptr), -1);
    auto text = [](const char* t) { return Fixture{.versions = {{"libTZAlgoCamFaceRestore", t}}}; };
    // The register's own lines follow its call line: the version text, then the choice.
    auto all = [](Session& s) {
        GLUE_CALL(s, faceRestoreRegister);
        // The matching messages are noted one by one between the register's line and the
        // pre-process line, which is where the expected lists built below have them.
        for (const std::string& m : s.messagesMatching("getVersion  charVersion : .*|FaceRestore V.*")) s.note(m);
        GLUE_CALL(s, faceRestorePreProcess);
        GLUE_INFO(s, faceRestoreGetInfoFunc);
    };
    // Builds the expected lines for a version 1 choice, with the version text as the one varying
    // part. Version 1 has a get-info function but no pre-process, so the pre-process line names
    // nothing and still ends in 0.
    auto v1 = [](const char* version) {
        return std::vector<std::string>{"faceRestoreRegister: facerestorev1::faceRestoreRegisterV1 = 0",
                                        std::string("getVersion  charVersion : ") + version, "FaceRestore V1",
                                        "faceRestorePreProcess: = 0",
                                        "faceRestoreGetInfoFunc: facerestorev1::faceRestoreGetInfoFuncV1 = 0"};
    };
    // The counterpart for version 2, with the gap on the other side: pre-process reaches its
    // function, while get-info reaches nothing and answers 0.
    auto v2 = [](const char* version) {
        return std::vector<std::string>{"faceRestoreRegister: facerestorev2::faceRestoreRegisterV2 = 0",
                                        std::string("getVersion  charVersion : ") + version, "FaceRestore V2",
                                        "faceRestorePreProcess: facerestorev2::faceRestorePreProcess = 0",
                                        "faceRestoreGetInfoFunc: = 0"};
    };
    runRows({
        {"text beginning with 4: version 2", text("4.2.0"), all, v2("4.2.0")},
        {"text beginning with 2: version 1", text("2.9.1"), all, v1("2.9.1")},
        {"two-digit major: its first digit, version 1", text("10.0.1"), all, v1("10.0.1")},
        {"text beginning with 3: version 2", text("3.0"), all, v2("3.0")},
        {"version 1: pre-process only logs; a boost request moves the process thread", text("1.4"),
         [](Session& s) {
             GLUE_CALL(s, faceRestoreRegister);
             // Version 1 answers 0 here without doing any work, so a caller can't tell from the
             // result that the step was skipped; the log line counted next is the evidence.
             GLUE_CALL(s, faceRestorePreProcess);
             s.note(std::to_string(s.loggedLine("FaceRestoreV1 not support preprocess!", ANDROID_LOG_INFO)) +
                    "x pre-process line");
             s.params().set<bool>("job_l1_boost", true);
             // Drops moves recorded earlier, so that groupMoves judges the process call alone.
             DIZThreadGroupUtil::getInstance()->clearRecords();
             GLUE_CALL(s, faceRestoreProcess);
             s.note(groupMoves());
             GLUE_CALL(s, faceRestoreUnregister);
         },
         {"faceRestoreRegister: facerestorev1::faceRestoreRegisterV1 = 0", "faceRestorePreProcess: = 0",
          "1x pre-process line", "faceRestoreProcess: facerestorev1::faceRestoreProcessV1 = 0", "moved to group 2",
          "faceRestoreUnregister: facerestorev1::faceRestoreUnregisterV1 = 0"}},
        {"no library: version 1", {.absent = {"libTZAlgoCamFaceRestore.so"}}, all, v1("nullptr")},
        {"before any register: version 2", {},
         [](Session& s) {
             // With no register before it, each call goes to version 2. That differs from a
             // register that finds no library, which settles on version 1, so the starting value
             // and the fallback must not be merged.
             GLUE_CALL(s, faceRestoreUnregister);
             GLUE_CALL(s, faceRestoreProcess);
             GLUE_CALL(s, faceRestorePreProcess);
         },
         {"faceRestoreUnregister: facerestorev2::faceRestoreUnregisterV2 = 0",
          "faceRestoreProcess: facerestorev2::faceRestoreProcessV2 = 0",
          "faceRestorePreProcess: facerestorev2::faceRestorePreProcess = 0"}},
    });
}

// The object a member call reached, among those alive together: #1, #2, ... (a deleted
// object's address may come back, so a line after a re-register names no object).
struct Objects {
    // Addresses in order of first sight, where the position plus one is the number: A, B, A gives
    // #1, #2, #1. They serve as keys for comparison and are not dereferenced, so an entry may
    // outlive its object.
    std::vector<const void*> seen;
    std::string name(const void* self) {
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == self) return "#" + std::to_string(i + 1);
        // The address is added before the size is read, so the first object is #1 and not #0.
        seen.push_back(self);
        return "#" + std::to_string(seen.size());
    }
};

void memberCall(Session& s, Objects& objects, const char* label, int (*entry)(android::AlgoProcessData*)) {
    // Discards what earlier calls reached, so that the line built below belongs to this entry
    // alone.
    s.takeReached();
    const int ret = entry(&s.request());
    std::string line = std::string(label) + ":";
    // Each function is followed by the number of the object it ran on, as in "RectifyProcess:
    // VimoRectify::arcRectifyProcess#1 = 0". Objects gives out numbers in the order of the calls,
    // so adding a call to a row can renumber the objects after it.
    for (const gluetest::Reached& r : s.takeReached()) line += " " + r.name + objects.name(r.self);
    s.note(line + " = " + std::to_string(ret));
}

// The label and the function called come from the same token, so a line can't name one entry and
// run another.
#define MEMBER_CALL(s, objects, entry) memberCall(s, objects, #entry, android::entry)

// Each register creates an object for its own path, of the class that the configuration block
// names at that moment; later calls follow the object, not the block. The last element of the
// eight picks the class: VimoRectify when it is 1 and VimoDCShot when it is 0.
TEST(RectifyGlue, OneObjectPerPathOfTheClassItsRegisterChose) {
    runRows({
        {"default block: the ArcSoft class; fusion entries reach it", {},
         [](Session& s) {
             Objects o;
             MEMBER_CALL(s, o, RectifyRegister);
             MEMBER_CALL(s, o, RectifyProcess);
             GLUE_INFO(s, RectifyGetInfoFunc);
             MEMBER_CALL(s, o, FusionRectifyProcess);
             // The shift entry takes a rectangle as well and doesn't fit the function type
             // memberCall expects, so clearing, calling and counting are done by hand.
             s.takeReached();
             rect_info_t rect;
             rect.left = 3;
             android::FusionRectifyProcessShift(&s.request(), rect);
             s.note(std::to_string(s.takeReached().size()) + " shift call");
             MEMBER_CALL(s, o, RectifyUnregister);
             // The unregister before it has removed the object, so this process call reaches
             // nothing and still answers 0.
             MEMBER_CALL(s, o, RectifyProcess);
         },
         {"RectifyRegister: VimoRectify::arcRectifyRegister#1 = 0", "RectifyProcess: VimoRectify::arcRectifyProcess#1 = 0",
          "RectifyGetInfoFunc: VimoRectify::arcRectifyGetInfoFunc = 0",
          "FusionRectifyProcess: VimoRectify::arcRectifyProcess#1 = 0", "1 shift call",
          "RectifyUnregister: VimoRectify::arcRectifyUnregister#1 = 0", "RectifyProcess: = 0"}},
        {"eighth element 0: the in-house class; fusion entries do nothing; the block is logged without field 3",
         {.json = {{kRectifyKey, "[8, 3, -2, 3000, 60, 220, 5, 0]"}}},
         [](Session& s) {
             Objects o;
             MEMBER_CALL(s, o, RectifyRegister);
             // Run while an object exists, to show that the fusion entry is held back by the
             // object's class and not by a missing register. The next call reaches that same
             // object.
             MEMBER_CALL(s, o, FusionRectifyProcess);
             MEMBER_CALL(s, o, RectifyProcess);
             GLUE_INFO(s, RectifyGetInfoFunc);
             s.note("useArcForCapture " + std::to_string(android::gRectifyConfig.useArcForCapture));
             // Traces the block 8, 3, -2, 3000, 60, 220, 5, 0 into the message: the third element,
             // -2, is left out and the other seven appear in order. The values are all different
             // from the 7, 2, -1, 3441 series used in other rows, so an unread block would show.
             s.note(std::to_string(s.loggedLine("satCameraId: 8, ultraWideCameraId: 3, caliDataLen: 3000, "
                                                "estimateTime: 60, runTimeMemSize: 220, useArcForPreview: 5, "
                                                "useArcForCapture: 0",
                                                ANDROID_LOG_INFO)) +
                    "x block line");
         },
         {"RectifyRegister: VimoDCShot::tavroRectifyRegister#1 = 0", "FusionRectifyProcess: = 0",
          "RectifyProcess: VimoDCShot::tavroRectifyProcess#1 = 0",
          "RectifyGetInfoFunc: VimoDCShot::tavroRectifyGetInfoFunc = 0", "useArcForCapture 0", "1x block line"}},
        {"a block of 7 or 9 elements changes nothing",
         {.json = {{kRectifyKey, "[7, 2, -1, 3441, 50, 210, 0]"}}},
         [](Session& s) {
             // Seven elements are one too few, so the block is passed over and the default class
             // is used.
             Objects o;
             MEMBER_CALL(s, o, RectifyRegister);
             // The eighth element is 0 here, which would select VimoDCShot if a block of nine were
             // accepted. The VimoRectify register that follows shows that it isn't.
             s.setJson(kRectifyKey, "[7, 2, -1, 3441, 50, 210, 1, 0, 9]");
             // Registering again first unregisters the object already held, then registers a new
             // one, and logs the release once at error priority. Plain GLUE_CALL is used because
             // the new object's address can't be told from the old one's.
             GLUE_CALL(s, RectifyRegister);
             s.note(std::to_string(s.logged("the old object is released", ANDROID_LOG_ERROR)) + "x release");
             s.note(std::to_string(s.logged("satCameraId:")) + "x block line");
         },
         {"RectifyRegister: VimoRectify::arcRectifyRegister#1 = 0",
          "RectifyRegister: VimoRectify::arcRectifyUnregister VimoRectify::arcRectifyRegister = 0", "1x release",
          "0x block line"}},
        {"a reference register that changed the block: capture keeps its own object",
         {.json = {{kRectifyKey, "[7, 2, -1, 3441, 50, 210, 1, 1]"}}},
         [](Session& s) {
             Objects o;
             MEMBER_CALL(s, o, RectifyRegister);
             // Just the eighth element changes, from 1 to 0, after capture has its object. The
             // reference register below reads the new block and so creates a VimoDCShot object as
             // #2.
             s.setJson(kRectifyKey, "[7, 2, -1, 3441, 50, 210, 1, 0]");
             s.params().set<int32_t>("quick_jpeg_version", 2);
             MEMBER_CALL(s, o, rectifyRefRegister);
             MEMBER_CALL(s, o, RectifyProcess);
             // The fusion entry still works, though the block now holds the value that silenced it
             // in an earlier row: it goes by the class of capture's object, which is still
             // VimoRectify.
             MEMBER_CALL(s, o, FusionRectifyProcess);
             s.takeReached();
             android::FusionRectifyProcessShift(&s.request(), rect_info_t());
             s.note(std::to_string(s.takeReached().size()) + " shift call");
             GLUE_INFO(s, RectifyGetInfoFunc);
             MEMBER_CALL(s, o, rectifyRefProcess);
             // Each unregister has to reach its own object, #2 for the reference path and #1 for
             // capture; a mix-up would show in the numbers.
             MEMBER_CALL(s, o, rectifyRefUnregister);
             MEMBER_CALL(s, o, RectifyUnregister);
         },
         {"RectifyRegister: VimoRectify::arcRectifyRegister#1 = 0",
          "rectifyRefRegister: VimoDCShot::tavroRectifyRegister#2 = 0",
          "RectifyProcess: VimoRectify::arcRectifyProcess#1 = 0",
          "FusionRectifyProcess: VimoRectify::arcRectifyProcess#1 = 0", "1 shift call",
          "RectifyGetInfoFunc: VimoRectify::arcRectifyGetInfoFunc = 0",
          "rectifyRefProcess: VimoDCShot::tavroRectifyProcess#2 = 0",
          "rectifyRefUnregister: VimoDCShot::tavroRectifyUnregister#2 = 0",
          "RectifyUnregister: VimoRectify::arcRectifyUnregister#1 = 0"}},
        {"reference path only for quick JPEG version 2; failures answer 0",
         {.statuses = {{"VimoRectify::arcRectifyProcess", -3}, {"VimoRectify::arcRectifyUnregister", -4}}},
         [](Session& s) {
             Objects o;
             // Called without a version, then with 3, then with 2. The first two reach nothing and
             // answer 0, and the object created by the third is #1, so no object was made before
             // it.
             MEMBER_CALL(s, o, rectifyRefRegister);
             s.params().set<int32_t>("quick_jpeg_version", 3);
             MEMBER_CALL(s, o, rectifyRefRegister);
             s.params().set<int32_t>("quick_jpeg_version", 2);
             MEMBER_CALL(s, o, rectifyRefRegister);
             // The forced -3 is turned into 0, so callers of the reference process don't learn of
             // a failure from its result.
             MEMBER_CALL(s, o, rectifyRefProcess);
             s.params().set<int32_t>("quick_jpeg_version", 3);
             MEMBER_CALL(s, o, rectifyRefProcess);
             // The version is still 3 here, yet the unregister reaches the object: unlike register
             // and process it doesn't ask for version 2, so an object made earlier can still be
             // released.
             MEMBER_CALL(s, o, rectifyRefUnregister);
             // Capture never registered in this row, so there is nothing to release and the answer
             // is 0.
             MEMBER_CALL(s, o, RectifyUnregister);
             s.note(std::to_string(s.messagesMatching(".*", ANDROID_LOG_ERROR).size()) + " error lines");
         },
         {"rectifyRefRegister: = 0", "rectifyRefRegister: = 0", "rectifyRefRegister: VimoRectify::arcRectifyRegister#1 = 0",
          "rectifyRefProcess: VimoRectify::arcRectifyProcess#1 = 0", "rectifyRefProcess: = 0",
          "rectifyRefUnregister: VimoRectify::arcRectifyUnregister#1 = 0", "RectifyUnregister: = 0", "0 error lines"}},
    });
}

// The glue's objects in the host's memory trace: how many and their files, and whether the
// running total moved by their sizes (against the first call's other bytes, kept in other).
std::string traced(std::optional<int64_t>& other) {
    size_t count = 0;
    int64_t bytes = 0;
    std::set<std::string> files;
    for (const DIZMemTrace::Allocation& a : DIZMemTrace::outstandingList(DIZMemTrace::Kind::Object)) {
        // Goes by the file that made the allocation, which keeps objects traced elsewhere out of
        // the count and the sum.
        if (a.file.find("Interface.cpp") == std::string::npos) continue;
        ++count;
        bytes += static_cast<int64_t>(a.size);
        // The set lists a file once and in sorted order, so four objects from two files give "4
        // traced" and two names.
        files.insert(a.file);
    }
    // The first call fixes the remainder and so can't fail its own check; later calls are measured
    // against it. With a total of 1000 and objects of 300 the remainder is 700; once an object of
    // 100 is gone, 900 less 200 must again be 700.
    if (!other) other = DIZMemTrace::nativeMemTotal() - bytes;
    std::string line = std::to_string(count) + " traced";
    for (const std::string& f : files) line += " " + f;
    line += DIZMemTrace::nativeMemTotal() - bytes == *other ? ", total follows" : ", total off";
    return line + (DIZMemTrace::errorCount() == 0 ? "" : ", trace errors");
}

TEST(DehazeAndLandscapeGlue, ObjectsPerPath) {
    runRows({
        {"each object in the memory trace while it lives", {},
         [](Session& s) {
             std::optional<int64_t> other;
             GLUE_CALL(s, aiDeHazyRegister);
             GLUE_CALL(s, aiDeHazyRefRegister);
             // This second capture register replaces the first object while the reference object
             // stays, which is why two objects are traced afterwards and not three.
             GLUE_CALL(s, aiDeHazyRegister);
             s.note(traced(other));
             GLUE_CALL(s, landscapeRectifyRegister);
             GLUE_CALL(s, landscapeRectifyRefRegister);
             s.note(traced(other));
             GLUE_CALL(s, aiDeHazyUnregister);
             GLUE_CALL(s, aiDeHazyRefUnregister);
             GLUE_CALL(s, landscapeRectifyRefUnregister);
             // Three of the four objects are released by now, one of them on the landscape
             // reference path, so the capture object of landscape rectify is the one left.
             s.note(traced(other));
             GLUE_CALL(s, landscapeRectifyUnregister);
             s.note(traced(other));
         },
         {"aiDeHazyRegister: VimoArcAIDeHaze::aiDeHazyRegisterArc = 0",
          "aiDeHazyRefRegister: VimoArcAIDeHaze::aiDeHazyRegisterArc = 0",
          "aiDeHazyRegister: VimoArcAIDeHaze::aiDeHazyUnregisterArc VimoArcAIDeHaze::aiDeHazyRegisterArc = 0",
          "2 traced VimoAIDeHazyInterface.cpp, total follows",
          "landscapeRectifyRegister: VimoLandscapeRectify::arcRectifyRegister = 0",
          "landscapeRectifyRefRegister: VimoLandscapeRectify::arcRectifyRegister = 0",
          "4 traced VimoAIDeHazyInterface.cpp VimoLandscapeRectifyInterface.cpp, total follows",
          "aiDeHazyUnregister: VimoArcAIDeHaze::aiDeHazyUnregisterArc = 0",
          "aiDeHazyRefUnregister: VimoArcAIDeHaze::aiDeHazyUnregisterArc = 0",
          "landscapeRectifyRefUnregister: VimoLandscapeRectify::arcRectifyUnregister = 0",
          "1 traced VimoLandscapeRectifyInterface.cpp, total follows",
          "landscapeRectifyUnregister: VimoLandscapeRectify::arcRectifyUnregister = 0", "0 traced, total follows"}},
        {"dehaze before and after register; an unregister's failure is neither returned nor logged",
         {.statuses = {{"VimoArcAIDeHaze::aiDeHazyUnregisterArc", -4}}},
         [](Session& s) {
             Objects o;
             // Without an object the dehaze process and get-info answer -1, whereas the rectify
             // and landscape process entries answer 0 in that state.
             MEMBER_CALL(s, o, aiDeHazyProcess);
             GLUE_INFO(s, aiDeHazyGetInfo);
             MEMBER_CALL(s, o, aiDeHazyRegister);
             GLUE_INFO(s, aiDeHazyGetInfo);
             MEMBER_CALL(s, o, aiDeHazyProcess);
             // A capture object exists by now, but the reference path doesn't borrow it and
             // answers -1 until its own register has run. The argument in brackets tells the paths
             // apart: 0 for capture, 1 for reference.
             MEMBER_CALL(s, o, aiDeHazyRefProcess);
             MEMBER_CALL(s, o, aiDeHazyRefRegister);
             MEMBER_CALL(s, o, aiDeHazyRefProcess);
             GLUE_CALL(s, aiDeHazyRegister);
             GLUE_CALL(s, aiDeHazyUnregister);
             // A repeated unregister finds no object, reaches nothing and answers 0.
             GLUE_CALL(s, aiDeHazyUnregister);
             MEMBER_CALL(s, o, aiDeHazyRefUnregister);
             // Three registers have run in this row, but the probe message is expected once.
             s.note(std::to_string(s.logged("DIZ AIDehazyCap Arc")) + "x probe line");
             // Each unregister in this row fails with -4, including the one inside the repeated
             // register, and none may leave an error line.
             s.note(std::to_string(s.messagesMatching(".*", ANDROID_LOG_ERROR).size()) + " error lines");
         },
         {"aiDeHazyProcess: = -1", "aiDeHazyGetInfo: = -1", "aiDeHazyRegister: VimoArcAIDeHaze::aiDeHazyRegisterArc#1 = 0",
          "aiDeHazyGetInfo: = 0", "aiDeHazyProcess: VimoArcAIDeHaze::aiDeHazyProcessArc(0)#1 = 0",
          "aiDeHazyRefProcess: = -1", "aiDeHazyRefRegister: VimoArcAIDeHaze::aiDeHazyRegisterArc#2 = 0",
          "aiDeHazyRefProcess: VimoArcAIDeHaze::aiDeHazyProcessArc(1)#2 = 0",
          "aiDeHazyRegister: VimoArcAIDeHaze::aiDeHazyUnregisterArc VimoArcAIDeHaze::aiDeHazyRegisterArc = 0",
          "aiDeHazyUnregister: VimoArcAIDeHaze::aiDeHazyUnregisterArc = 0", "aiDeHazyUnregister: = 0",
          "aiDeHazyRefUnregister: VimoArcAIDeHaze::aiDeHazyUnregisterArc#2 = 0", "1x probe line", "0 error lines"}},
        {"dehaze library absent: logged only", {.absent = {"libarcsoft_dehaze.so"}},
         [](Session& s) {
             Objects o;
             // The same class is registered whether the library is there or not; the difference
             // lies in the probe message.
             MEMBER_CALL(s, o, aiDeHazyRefRegister);
             s.note(std::to_string(s.logged("DIZ AIDehazyCap Fenwix")) + "x probe line");
             // The ipu entries take a shared parameter holder instead of the request, so one
             // holder is made for the three calls.
             auto holder = std::make_shared<android::DIZParamsHolder>();
             s.ipu("ipuArcDeHazyRegister", android::ipuArcDeHazyRegister, holder);
             s.ipu("ipuArcDeHazyProcess", android::ipuArcDeHazyProcess, holder);
             s.ipu("ipuArcDeHazyUnregister", android::ipuArcDeHazyUnregister, holder);
         },
         {"aiDeHazyRefRegister: VimoArcAIDeHaze::aiDeHazyRegisterArc#1 = 0", "1x probe line",
          "ipuArcDeHazyRegister: doIPUArcDeHazyRegister = 0", "ipuArcDeHazyProcess: doIPUArcDeHazyProcess = 0",
          "ipuArcDeHazyUnregister: doIPUArcDeHazyUnregister = 0"}},
        {"landscape rectify; an unregister's failure is neither returned nor logged",
         {.statuses = {{"VimoLandscapeRectify::arcRectifyUnregister", -5}}},
         [](Session& s) {
             Objects o;
             MEMBER_CALL(s, o, landscapeRectifyProcess);
             MEMBER_CALL(s, o, landscapeRectifyRegister);
             // As with dehaze, the capture object isn't used for the reference path, but here the
             // answer without an object is 0.
             MEMBER_CALL(s, o, landscapeRectifyRefProcess);
             MEMBER_CALL(s, o, landscapeRectifyProcess);
             MEMBER_CALL(s, o, landscapeRectifyRefRegister);
             MEMBER_CALL(s, o, landscapeRectifyRefProcess);
             // Objects of both paths are alive at this point, and get-info still reaches neither
             // of them and answers 0.
             GLUE_INFO(s, landscapeRectifyGetInfo);
             MEMBER_CALL(s, o, landscapeRectifyRefUnregister);
             MEMBER_CALL(s, o, landscapeRectifyUnregister);
             s.note(std::to_string(s.messagesMatching(".*", ANDROID_LOG_ERROR).size()) + " error lines");
         },
         {"landscapeRectifyProcess: = 0", "landscapeRectifyRegister: VimoLandscapeRectify::arcRectifyRegister#1 = 0",
          "landscapeRectifyRefProcess: = 0", "landscapeRectifyProcess: VimoLandscapeRectify::arcRectifyProcess(0)#1 = 0",
          "landscapeRectifyRefRegister: VimoLandscapeRectify::arcRectifyRegister#2 = 0",
          "landscapeRectifyRefProcess: VimoLandscapeRectify::arcRectifyProcess(1)#2 = 0",
          "landscapeRectifyGetInfo: = 0",
          "landscapeRectifyRefUnregister: VimoLandscapeRectify::arcRectifyUnregister#2 = 0",
          "landscapeRectifyUnregister: VimoLandscapeRectify::arcRectifyUnregister#1 = 0", "0 error lines"}},
    });
}

}  // namespace
