// Face information and face beauty glue: the generation each register chooses from the
// library folder, and where the other entries go.
#include <gtest/gtest.h>
#include <unistd.h>

#include "DIZThreadGroupUtil.h"
#include "GlueScenario.h"
#include "facebeauty/VimoFaceBeautyInterface.h"
#include "faceinfo/VimoFaceInfoInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kStFace = "libstface_fd_api.so";
constexpr const char* kVega = "libvega_common.so";
constexpr const char* kBeauty = "libTZAlgoCamRiveDezoduZur.so";

void noteLogged(Session& s, const std::string& text) { s.note(std::to_string(s.logged(text)) + "x " + text); }

TEST(FaceInfoGlue, LibraryFilesChooseTheGenerationAtEveryRegister) {
    runRows({
        {"both SDKs present: the SenseTime SDK wins", {},
         [](Session& s) {
             GLUE_CALL(s, faceInfoRegister);
             GLUE_CALL(s, faceInfoProcess);
             noteLogged(s, "DIZ VimoFaceInfo V0, fileExists v0: 1, v1: 1");
         },
         {"faceInfoRegister: faceInfoRegisterV0 = 0", "faceInfoProcess: faceInfoProcessV0 = 0",
          "1x DIZ VimoFaceInfo V0, fileExists v0: 1, v1: 1"}},
        {"only the Vega library: generation 1", {.absent = {kStFace}},
         [](Session& s) {
             GLUE_CALL(s, faceInfoRegister);
             GLUE_CALL(s, faceInfoProcess);
             GLUE_INFO(s, faceInfoGetInfoFunc);
             GLUE_CALL(s, faceInfoUnregister);
             s.note("g_faceInfoVersion " + std::to_string(g_faceInfoVersion));
             noteLogged(s, "DIZ VimoFaceInfo V1, fileExists v0: 0, v1: 1");
         },
         {"faceInfoRegister: faceInfoRegisterV1 = 0", "faceInfoProcess: faceInfoProcessV1 = 0",
          "faceInfoGetInfoFunc: faceInfoGetInfoFuncV1 = 0", "faceInfoUnregister: faceInfoUnregisterV1 = 0",
          "g_faceInfoVersion 1", "1x DIZ VimoFaceInfo V1, fileExists v0: 0, v1: 1"}},
        {"neither: generation 0", {.absent = {kStFace, kVega}},
         [](Session& s) {
             GLUE_CALL(s, faceInfoRegister);
             noteLogged(s, "DIZ VimoFaceInfo V0, fileExists v0: 0, v1: 0");
         },
         {"faceInfoRegister: faceInfoRegisterV0 = 0", "1x DIZ VimoFaceInfo V0, fileExists v0: 0, v1: 0"}},
        {"before any register: generation 0", {.absent = {kStFace}},
         [](Session& s) {
             GLUE_CALL(s, faceInfoProcess);
             GLUE_INFO(s, faceInfoGetInfoFunc);
             s.note("g_faceInfoVersion " + std::to_string(g_faceInfoVersion));
         },
         {"faceInfoProcess: faceInfoProcessV0 = 0", "faceInfoGetInfoFunc: faceInfoGetInfoFuncV0 = 0",
          "g_faceInfoVersion -1"}},
        {"the folder changes between registers", {},
         [](Session& s) {
             GLUE_CALL(s, faceInfoRegister);
             s.removeLibrary(kStFace);
             GLUE_CALL(s, faceInfoRegister);
             GLUE_CALL(s, faceInfoUnregister);
             s.note(android::fileExists("/odm/lib64/libvega_common.so") ? "vega exists" : "vega missing");
         },
         {"faceInfoRegister: faceInfoRegisterV0 = 0", "faceInfoRegister: faceInfoRegisterV1 = 0",
          "faceInfoUnregister: faceInfoUnregisterV1 = 0", "vega exists"}},
    });
}

TEST(FaceBeautyGlue, AlgorithmApiOfTheInHouseLibraryChoosesGenerationOne) {
    auto registered = [](Session& s) {
        const bool answer = android::hasRegistered();
        std::string line = std::string("hasRegistered:");
        for (const gluetest::Reached& r : s.takeReached()) line += " " + r.name;
        s.note(line + (answer ? " = true" : " = false"));
    };
    runRows({
        {"library with the API: generation 1", {.statuses = {{"hasRegisteredV1", 1}}},
         [registered](Session& s) {
             GLUE_CALL(s, faceBeautyRegister);
             GLUE_CALL(s, faceBeautyPreprocess);
             GLUE_CALL(s, faceBeautyProcess);
             GLUE_INFO(s, faceBeautyGetInfoFunc);
             registered(s);
             GLUE_CALL(s, faceBeautyUnregister);
             s.note("version " + std::to_string(android::ipuFaceBeautyGetVersion()));
             noteLogged(s, "DIZ RiveDezoduZur V1");
         },
         {"faceBeautyRegister: faceBeautyRegisterV1 = 0", "faceBeautyPreprocess: faceBeautyPreprocessV1 = 0",
          "faceBeautyProcess: faceBeautyProcessV1 = 0", "faceBeautyGetInfoFunc: faceBeautyGetInfoFuncV1 = 0",
          "hasRegistered: hasRegisteredV1 = true", "faceBeautyUnregister: faceBeautyUnregisterV1 = 0", "version 1",
          "1x DIZ RiveDezoduZur V1"}},
        {"library without the API: generation 0, no pre-process",
         {.variants = {{"rivedezoduzur-noapi", kBeauty}}},
         [registered](Session& s) {
             GLUE_CALL(s, faceBeautyRegister);
             GLUE_CALL(s, faceBeautyPreprocess);
             registered(s);
             noteLogged(s, "FaceBeautyV0 not support preprocess!");
             noteLogged(s, "DIZ RiveDezoduZur V0");
         },
         {"faceBeautyRegister: faceBeautyRegisterV0 = 0", "faceBeautyPreprocess: = 0",
          "hasRegistered: hasRegisteredV0 = false", "1x FaceBeautyV0 not support preprocess!",
          "1x DIZ RiveDezoduZur V0"}},
        {"library absent: generation 0", {.absent = {kBeauty}},
         [](Session& s) {
             GLUE_CALL(s, faceBeautyRegister);
             GLUE_CALL(s, faceBeautyUnregister);
             GLUE_CALL(s, faceBeautyCancel);
         },
         {"faceBeautyRegister: faceBeautyRegisterV0 = 0", "faceBeautyUnregister: faceBeautyUnregisterV0 = 0",
          "faceBeautyCancel: = 0"}},
        {"before any register: generation 0", {},
         [registered](Session& s) {
             GLUE_CALL(s, faceBeautyProcess);
             registered(s);
             s.note("version " + std::to_string(android::ipuFaceBeautyGetVersion()));
         },
         {"faceBeautyProcess: faceBeautyProcessV0 = 0", "hasRegistered: hasRegisteredV0 = false", "version -1"}},
        {"process: a null request is refused, a boost request moves the thread", {},
         [](Session& s) {
             GLUE_CALL(s, faceBeautyProcess, nullptr);
             DIZThreadGroupUtil::getInstance()->clearRecords();
             s.params().set<bool>("job_l1_boost", true);
             GLUE_CALL(s, faceBeautyProcess);
             const auto records = DIZThreadGroupUtil::getInstance()->getRecords();
             s.note(records.size() == 1 && records[0] == std::make_pair(static_cast<int>(gettid()), 2)
                        ? "moved to group 2"
                        : "not moved");
         },
         {"faceBeautyProcess: = -1", "faceBeautyProcess: faceBeautyProcessV0 = 0", "moved to group 2"}},
    });
}

}  // namespace
