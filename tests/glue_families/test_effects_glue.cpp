// Video blur, colour retention, filter, basic tone, segmentation and fusion glue.
#include <gtest/gtest.h>

#include <fstream>

#include "GlueScenario.h"
#include "basictone/VimoBasicToneItf.h"
#include "filter/VimoFilterInterface.h"
#include "fusion/VimoFusionInterface.h"
#include "segment/VimoTavroSegmentInterface.h"
#include "videoblurcapture/VimoVideoBlurCaptureInterface.h"
#include "videoretention/VimoVideoRetentionInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kBlurKey = "com.tavro.diz.params.videoblur.capture.version";
constexpr const char* kModel = "/odm/etc/camera/ixo/fusion_model_post";
constexpr const char* kToneKey = "com.tavro.diz.basictone.version";

TEST(VideoBlurGlue, JsonVersionElseTheFusionModel) {
    auto reg = [](Session& s) {
        GLUE_CALL(s, videoBlurCaptureRegister);
        GLUE_CALL(s, videoBlurCaptureProcess);
    };
    auto gen = [](const char* v) {
        return std::vector<std::string>{std::string("videoBlurCaptureRegister: videoBlurCaptureRegisterV") + v + " = 0",
                                        std::string("videoBlurCaptureProcess: videoBlurCaptureProcessV") + v + " = 0"};
    };
    runRows({
        {"no key, model present: generation 2", {.files = {{kModel, "model"}}}, reg, gen("2")},
        {"no key, no model: generation 1", {}, reg, gen("1")},
        {"key 4 wins over the model", {.json = {{kBlurKey, "4"}}, .files = {{kModel, "model"}}}, reg, gen("4")},
        {"key 3", {.json = {{kBlurKey, "3"}}}, reg, gen("3")},
        {"key 5: generation 1", {.json = {{kBlurKey, "5"}}}, reg, gen("1")},
        {"key -1: the model decides", {.json = {{kBlurKey, "-1"}}, .files = {{kModel, "model"}}}, reg, gen("2")},
        {"without the key the first choice stays; with it every register follows", {},
         [](Session& s) {
             GLUE_CALL(s, videoBlurCaptureRegister);
             s.setJson(kBlurKey, "3");
             GLUE_CALL(s, videoBlurCaptureRegister);
             s.setJson(kBlurKey, "2");
             GLUE_CALL(s, videoBlurCaptureRegister);
             GLUE_INFO(s, videoBlurCaptureGetInfoFunc);
             GLUE_CALL(s, videoBlurCaptureUnregister);
             // Only a register that read the key reports the version.
             for (const std::string& m : s.messagesMatching("gVideoBlurCaptureVersion: .*", ANDROID_LOG_INFO))
                 s.note(m);
         },
         {"videoBlurCaptureRegister: videoBlurCaptureRegisterV1 = 0",
          "videoBlurCaptureRegister: videoBlurCaptureRegisterV3 = 0",
          "videoBlurCaptureRegister: videoBlurCaptureRegisterV2 = 0",
          "videoBlurCaptureGetInfoFunc: videoBlurCaptureGetInfoFuncV2 = 0",
          "videoBlurCaptureUnregister: videoBlurCaptureUnregisterV2 = 0", "gVideoBlurCaptureVersion: V3",
          "gVideoBlurCaptureVersion: V2"}},
    });
}

TEST(VideoRetentionGlue, LibraryVersionTextOncePerProcess) {
    auto reg = [](Session& s) {
        GLUE_CALL(s, videoRetentionCaptureRegister);
        GLUE_CALL(s, videoRetentionCaptureProcess);
    };
    const std::vector<std::string> v1{"videoRetentionCaptureRegister: videoRetentionCaptureRegisterV1 = 0",
                                      "videoRetentionCaptureProcess: videoRetentionCaptureProcessV1 = 0"};
    const std::vector<std::string> v2{"videoRetentionCaptureRegister: videoRetentionCaptureRegisterV2 = 0",
                                      "videoRetentionCaptureProcess: videoRetentionCaptureProcessV2 = 0"};
    // The probe's failures are not logged.
    auto quiet = [&](Session& s) {
        reg(s);
        s.note(std::to_string(s.messagesMatching(".*").size()) + " log lines");
    };
    const std::vector<std::string> v1Quiet{v1[0], v1[1], "0 log lines"};
    runRows({
        {"another text: generation 2; the table is asked for with its size and interface version", {},
         [&](Session& s) {
             reg(s);
             for (const std::string& call : s.standinJournal("libIxoHumanRetain")) s.note(call);
         },
         {v2[0], v2[1], "_ixo_human_effects_get_api_impl(ptr, 80, 1, 0, 404)", "get_version_text(ptr)"}},
        {"the first generation's text: generation 1", {.versions = {{"libIxoHumanRetain", "Ixo Retain 1.0.447"}}},
         reg, v1},
        {"no text: generation 1", {.controls = {{"libIxoHumanRetain", "{\"no_text\": 1}"}}}, quiet, v1Quiet},
        {"no API entry: generation 1", {.variants = {{"retain-noapi", "libIxoHumanRetain.so"}}}, quiet, v1Quiet},
        {"library absent: generation 1", {.absent = {"libIxoHumanRetain.so"}}, quiet, v1Quiet},
        {"the first probe holds: a later register whose library reports the first text stays on generation 2", {},
         [&](Session& s) {
             reg(s);
             std::ofstream(s.root() + "/standin/libIxoHumanRetain.json") << "{\"version\": \"Ixo Retain 1.0.447\"}";
             GLUE_CALL(s, videoRetentionCaptureRegister);
         },
         {v2[0], v2[1], "videoRetentionCaptureRegister: videoRetentionCaptureRegisterV2 = 0"}},
        {"before any register: generation 1", {},
         [](Session& s) {
             GLUE_INFO(s, videoRetentionCaptureGetInfoFunc);
             GLUE_CALL(s, videoRetentionCaptureUnregister);
         },
         {"videoRetentionCaptureGetInfoFunc: videoRetentionCaptureGetInfoFuncV1 = 0",
          "videoRetentionCaptureUnregister: videoRetentionCaptureUnregisterV1 = 0"}},
    });
}

TEST(FilterGlue, MeisheOnlyWithItsLibraryAndKey) {
    const gluetest::Pairs key{{"com.zeb.camera.ipu.meishe.filter.support", "1"}};
    // The choice is logged at register: the key's value (read only with the library), the
    // refusal of the Meishe filter, then the version.
    auto all = [](Session& s) {
        GLUE_CALL(s, filterRegister);
        for (const std::string& m :
             s.messagesMatching("tagName: .*|FilterVersion: .*|"
                                "U don't have the rights to access the file libmsnativefilter\\.so",
                                ANDROID_LOG_ERROR))
            s.note(m);
        GLUE_CALL(s, filterProcess);
        GLUE_CALL(s, filterRefRegister);
        GLUE_CALL(s, filterRefProcess);
        GLUE_INFO(s, filterGetInfoFunc);
        GLUE_CALL(s, filterRefUnregister);
        GLUE_CALL(s, filterUnregister);
    };
    const std::string refused = "U don't have the rights to access the file libmsnativefilter.so";
    const std::string keyOn = "tagName: com.zeb.camera.ipu.meishe.filter.support, value: 1";
    const std::string keyOff = "tagName: com.zeb.camera.ipu.meishe.filter.support, value: 0";
    auto meishe = [](std::vector<std::string> chosen) {
        std::vector<std::string> v{"filterRegister: doFilterRegister(0) = 0"};
        v.insert(v.end(), chosen.begin(), chosen.end());
        v.insert(v.end(), {"filterProcess: doFilterProcess(0) = 0", "filterRefRegister: doFilterRegister(1) = 0",
                           "filterRefProcess: doFilterProcess(1) = 0", "filterGetInfoFunc: filterGetInfoFuncMeishe = 0",
                           "filterRefUnregister: doFilterUnregister(1) = 0",
                           "filterUnregister: doFilterUnregister(0) = 0"});
        return v;
    };
    auto polarr = [](std::vector<std::string> chosen) {
        std::vector<std::string> v{"filterRegister: dofilterRegister(0) = 0"};
        v.insert(v.end(), chosen.begin(), chosen.end());
        v.insert(v.end(), {"filterProcess: dofilterProcess(0) = 0", "filterRefRegister: dofilterRegister(1) = 0",
                           "filterRefProcess: dofilterProcess(1) = 0", "filterGetInfoFunc: filterGetInfoFuncPolarr = 0",
                           "filterRefUnregister: dofilterUnregister(1) = 0",
                           "filterUnregister: dofilterUnregister(0) = 0"});
        return v;
    };
    runRows({
        {"library and key: Meishe", {.json = key}, all, meishe({keyOn, "FilterVersion: 1"})},
        {"library without the key: Polarr", {}, all, polarr({keyOff, refused, "FilterVersion: 0"})},
        {"key without the library: Polarr", {.absent = {"libmsnativefilter.so"}, .json = key}, all,
         polarr({refused, "FilterVersion: 0"})},
        {"property 2: Polarr", {.json = key, .properties = {{"vendor.tavro.filter.version", "2"}}, .propEnable = true},
         all, polarr({keyOn, "FilterVersion: 2"})},
        {"property 1 with the library: Meishe", {.properties = {{"vendor.tavro.filter.version", "1"}}, .propEnable = true},
         all, meishe({keyOff, refused, "FilterVersion: 1"})},
        {"property 1 without the library: Meishe",
         {.absent = {"libmsnativefilter.so"}, .properties = {{"vendor.tavro.filter.version", "1"}}, .propEnable = true},
         all, meishe({refused, "FilterVersion: 1"})},
        {"property -1: the probed version stays",
         {.json = key, .properties = {{"vendor.tavro.filter.version", "-1"}}, .propEnable = true}, all,
         meishe({keyOn, "FilterVersion: 1"})},
        {"property ignored without debug properties", {.properties = {{"vendor.tavro.filter.version", "1"}}}, all,
         polarr({keyOff, refused, "FilterVersion: 0"})},
        {"reference path and failures hidden from the host",
         {.statuses = {{"dofilterProcess", -5}, {"dofilterUnregister", -6}}},
         [](Session& s) {
             GLUE_CALL(s, filterRefRegister);
             const size_t chosen = s.messagesMatching(".*", ANDROID_LOG_ERROR).size();
             GLUE_CALL(s, filterRefProcess);
             GLUE_CALL(s, filterRefUnregister);
             GLUE_CALL(s, filterUnregister);
             GLUE_CALL(s, filterProcess);
             s.note(std::to_string(s.messagesMatching(".*", ANDROID_LOG_ERROR).size() - chosen) + " error lines");
             auto holder = std::make_shared<android::DIZParamsHolder>();
             s.ipu("ipuFilterRegister", android::ipuFilterRegister, holder);
             s.ipu("ipuFilterProcess", android::ipuFilterProcess, holder);
             s.ipu("ipuFilterUnregister", android::ipuFilterUnregister, holder);
         },
         {"filterRefRegister: dofilterRegister(1) = 0", "filterRefProcess: dofilterProcess(1) = 0",
          "filterRefUnregister: dofilterUnregister(1) = 0", "filterUnregister: dofilterUnregister(0) = 0",
          "filterProcess: dofilterProcess(0) = -5", "0 error lines", "ipuFilterRegister: doIPUFilterRegister = 0",
          "ipuFilterProcess: doIPUFilterProcess = 0", "ipuFilterUnregister: doIPUFilterUnregister = 0"}},
    });
}

TEST(BasicToneGlue, JsonGenerationAtEveryRegister) {
    auto passes = [](Session& s) {
        GLUE_CALL(s, basicToneRegister);
        GLUE_CALL(s, basicToneProcess);
        GLUE_CALL(s, basicToneLmtOdtProcess);
        GLUE_CALL(s, basicToneVigProcess);
        GLUE_CALL(s, basicToneLmtProcess);
        GLUE_INFO(s, basicToneGetInfoFunc);
        GLUE_CALL(s, basicToneUnregister);
    };
    auto gen = [](const std::string& v, bool lmt) {
        return std::vector<std::string>{
            "basicToneRegister: basicToneRegister" + v + " = 0", "basicToneProcess: basicToneProcess" + v + " = 0",
            "basicToneLmtOdtProcess: basicToneLmtOdtProcess" + v + " = 0",
            "basicToneVigProcess: basicToneVigProcess" + v + " = 0",
            lmt ? "basicToneLmtProcess: basicToneLmtProcessV1 = 0" : "basicToneLmtProcess: = 0",
            "basicToneGetInfoFunc: basicToneGetInfoFunc" + v + " = 0",
            "basicToneUnregister: basicToneUnregister" + v + " = 0"};
    };
    runRows({
        {"key absent: generation 0", {}, passes, gen("V0", false)},
        {"key 1: generation 1", {.json = {{kToneKey, "1"}}}, passes, gen("V1", true)},
        {"key 2: generation 0", {.json = {{kToneKey, "2"}}}, passes, gen("V0", false)},
        {"a release that reads another value switches what the next unregisters reach",
         {.json = {{kToneKey, "1"}}},
         [](Session& s) {
             GLUE_CALL(s, basicToneRegister);
             GLUE_CALL(s, basicToneRefRegister);
             s.setJson(kToneKey, "0");
             GLUE_CALL(s, basicToneReleaseResource);
             GLUE_CALL(s, basicToneRefProcess);
             GLUE_CALL(s, basicToneUnregister);
             GLUE_CALL(s, basicToneRefUnregister);
             GLUE_CALL(s, basicToneCancel);
         },
         {"basicToneRegister: basicToneRegisterV1 = 0", "basicToneRefRegister: basicToneRefRegisterV1 = 0",
          "basicToneReleaseResource: = 0", "basicToneRefProcess: basicToneRefProcessV0 = 0",
          "basicToneUnregister: basicToneUnregisterV0 = 0", "basicToneRefUnregister: basicToneRefUnregisterV0 = 0",
          "basicToneCancel: = 0"}},
        {"a reference register reads the key again", {},
         [](Session& s) {
             GLUE_CALL(s, basicToneRegister);
             s.setJson(kToneKey, "1");
             GLUE_CALL(s, basicToneRefRegister);
             GLUE_CALL(s, basicToneRefProcess);
             GLUE_CALL(s, basicToneRefUnregister);
         },
         {"basicToneRegister: basicToneRegisterV0 = 0", "basicToneRefRegister: basicToneRefRegisterV1 = 0",
          "basicToneRefProcess: basicToneRefProcessV1 = 0", "basicToneRefUnregister: basicToneRefUnregisterV1 = 0"}},
        {"before any register: generation 0; unregister follows the last value read",
         {.json = {{kToneKey, "1"}}},
         [](Session& s) {
             GLUE_CALL(s, basicToneRefProcess);
             GLUE_CALL(s, basicToneReleaseResource);
             GLUE_CALL(s, basicToneUnregister);
             GLUE_CALL(s, basicToneRefUnregister);
             GLUE_CALL(s, basicToneRegister);
             GLUE_CALL(s, basicToneUnregister);
             GLUE_CALL(s, basicToneUnregister);
         },
         {"basicToneRefProcess: basicToneRefProcessV0 = 0", "basicToneReleaseResource: = 0",
          "basicToneUnregister: basicToneUnregisterV1 = 0",
          "basicToneRefUnregister: basicToneRefUnregisterV1 = 0", "basicToneRegister: basicToneRegisterV1 = 0",
          "basicToneUnregister: basicToneUnregisterV1 = 0", "basicToneUnregister: basicToneUnregisterV1 = 0"}},
    });
}

TEST(SegmentAndFusionGlue, ForwardingAndTheFusionVersion) {
    auto fusion = [](Session& s) {
        GLUE_CALL(s, fusionRegister);
        GLUE_CALL(s, fusionProcess);
    };
    runRows({
        {"segmentation forwards each entry", {},
         [](Session& s) {
             GLUE_CALL(s, tavroSegmentItfRegister);
             GLUE_CALL(s, tavroSegmentItfPreProcess);
             GLUE_CALL(s, tavroSegmentItfProcess);
             GLUE_INFO(s, tavroSegmentItfGetInfoFunc);
             GLUE_CALL(s, tavroSegmentItfUnRegister);
         },
         {"tavroSegmentItfRegister: tavroSegmentRegister = 0", "tavroSegmentItfPreProcess: tavroSegmentPreProcess = 0",
          "tavroSegmentItfProcess: tavroSegmentProcess = 0",
          "tavroSegmentItfGetInfoFunc: tavroSegmentGetInfoFunc = 0",
          "tavroSegmentItfUnRegister: tavroSegmentUnRegister = 0"}},
        {"fusion version 2", {.json = {{"com.tavro.diz.params.fusionVersion", "2"}}}, fusion,
         {"fusionRegister: fusionRegisterV2 = 0", "fusionProcess: fusionProcessV2 = 0"}},
        {"fusion version 3: V1", {.json = {{"com.tavro.diz.params.fusionVersion", "3"}}}, fusion,
         {"fusionRegister: fusionRegisterV1 = 0", "fusionProcess: fusionProcessV1 = 0"}},
        {"no value: V1, chosen once", {},
         [](Session& s) {
             GLUE_CALL(s, fusionRegister);
             s.setJson("com.tavro.diz.params.fusionVersion", "2");
             GLUE_CALL(s, fusionRegister);
             GLUE_INFO(s, fusionGetInfoFunc);
             GLUE_CALL(s, fusionUnregister);
         },
         {"fusionRegister: fusionRegisterV1 = 0", "fusionRegister: fusionRegisterV1 = 0",
          "fusionGetInfoFunc: fusionGetInfoFuncV1 = 0", "fusionUnregister: fusionUnregisterV1 = 0"}},
    });
}

}  // namespace
