// Bokeh glue: the probed rear generation, the versions the staged inits set, the front
// generation and the gallery-edit choice.
#include <gtest/gtest.h>

#include "DIZParamsAccess.h"
#include "GlueScenario.h"
#include "bokeh/VimvAridoInterface.h"

using gluetest::Fixture;
using gluetest::Session;
using gluetest::runRows;

namespace {

constexpr const char* kRear = "libarcsoft_dualcam_bokeh_api.so";
constexpr const char* kFront = "libarcsoft_dualcam_bokeh_frt_api.so";
constexpr const char* kQnnKey = "com.tavro.diz.params.qnn.libpath";

void rest(Session& s) {
    GLUE_CALL(s, bokehProcess);
    GLUE_CALL(s, bokehCancel);
    GLUE_INFO(s, bokehGetInfoFunc);
    GLUE_CALL(s, bokehReleaseResource);
    GLUE_CALL(s, bokehUnregister);
}

void parallel(Session& s) { s.params().set<bool>("is_diz_parallel_mode", true); }

void noteDefaultLibs(Session& s) {
    s.note(std::to_string(s.loggedLine("QNNPath not config, load default libs", ANDROID_LOG_INFO)) +
           "x default libs");
}

TEST(BokehGlue, ProbeChoosesTheRearGeneration) {
    runRows({
        {"depth-size API, serial: generation 0", {},
         [](Session& s) {
             GLUE_CALL(s, bokehRegister);
             rest(s);
             noteDefaultLibs(s);
         },
         {"bokehRegister: dvAridoRegister = 0", "bokehProcess: dvAridoProcess = 0", "bokehCancel: = 0",
          "bokehGetInfoFunc: dvAridoGetInfoFunc = 0", "bokehReleaseResource: = 0",
          "bokehUnregister: dvAridoUnregister = 0", "1x default libs"}},
        {"depth-size API, parallel: the parallel bokeh; process stays generation 0's",
         {.statuses = {{"dvAridoProcess", -2}}},
         [](Session& s) {
             parallel(s);
             GLUE_CALL(s, bokehRegister);
             rest(s);
             s.note(std::to_string(s.logged("paral mode use bokehversion : 2")) + "x version line");
         },
         {"bokehRegister: dvAridoRegisterparal = 0", "bokehProcess: dvAridoProcess = -2",
          "bokehCancel: dvAridoCancel = 0", "bokehGetInfoFunc: dvAridoGetInfoFunParal = 0",
          "bokehReleaseResource: = 0", "bokehUnregister: dvAridoUinit = 0", "1x version line"}},
        {"no depth-size API: generation 1 whatever the mode", {.variants = {{"bokeh-nodepth", kRear}}},
         [](Session& s) {
             parallel(s);
             GLUE_CALL(s, bokehRegister);
             rest(s);
         },
         {"bokehRegister: dvAridoRegisterV1 = 0", "bokehProcess: dvAridoProcessV1 = 0", "bokehCancel: = 0",
          "bokehGetInfoFunc: dvAridoGetInfoFuncV1 = 0", "bokehReleaseResource: = 0",
          "bokehUnregister: dvAridoUnregisterV1 = 0"}},
        {"library absent: generation 0 without get-info, probed again at the next register", {.absent = {kRear}},
         [](Session& s) {
             GLUE_CALL(s, bokehRegister);
             rest(s);
             s.restoreLibrary(kRear);
             GLUE_CALL(s, bokehRegister);
             GLUE_INFO(s, bokehGetInfoFunc);
             s.note(std::to_string(s.logged("/odm/lib64/libarcsoft_dualcam_bokeh_api.so dlopen failed!! dlerror:",
                                            ANDROID_LOG_ERROR)) + "x dlopen error");
         },
         {"bokehRegister: dvAridoRegister = 0", "bokehProcess: dvAridoProcess = 0", "bokehCancel: = 0",
          "bokehGetInfoFunc: = 0", "bokehReleaseResource: = 0", "bokehUnregister: dvAridoUnregister = 0",
          "bokehRegister: dvAridoRegister = 0", "bokehGetInfoFunc: dvAridoGetInfoFunc = 0", "1x dlopen error"}},
        {"QNN library that does not open: no probe", {.json = {{kQnnKey, "\"libQnnMissing.so\""}}},
         [](Session& s) {
             parallel(s);
             GLUE_CALL(s, bokehRegister);
             s.note(std::to_string(s.logged("loadlibrary: /odm/lib64/libQnnMissing.so load failed reason = ",
                                            ANDROID_LOG_ERROR)) + "x QNN error");
             s.setJson(kQnnKey, "\"libstandin_demo.so\"");
             GLUE_CALL(s, bokehRegister);
             s.note(std::to_string(s.logged("QNNPath /odm/lib64/libstandin_demo.so")) + "x QNN path");
             noteDefaultLibs(s);
         },
         {"bokehRegister: dvAridoRegister = 0", "1x QNN error", "bokehRegister: dvAridoRegisterparal = 0",
          "1x QNN path", "0x default libs"}},
        {"unregister keeps the version", {},
         [](Session& s) {
             GLUE_CALL(s, bokehRegister);
             GLUE_CALL(s, bokehUnregister);
             GLUE_INFO(s, bokehGetInfoFunc);
             GLUE_CALL(s, bokehProcess);
         },
         {"bokehRegister: dvAridoRegister = 0", "bokehUnregister: dvAridoUnregister = 0",
          "bokehGetInfoFunc: dvAridoGetInfoFunc = 0", "bokehProcess: dvAridoProcess = 0"}},
        {"before any register: generation 0, get-info answers 0 alone",
         {.statuses = {{"dvAridoProcess", -2}, {"dvAridoGetInfoFunc", -7}}},
         [](Session& s) { rest(s); },
         {"bokehProcess: dvAridoProcess = -2", "bokehCancel: = 0", "bokehGetInfoFunc: = 0",
          "bokehReleaseResource: = 0", "bokehUnregister: dvAridoUnregister = 0"}},
    });
}

TEST(BokehGlue, StagedInitsSetTheVersion) {
    runRows({
        // Parallel mode on: a probe would choose the parallel bokeh.
        {"turbo-raw init: version 3; a later register does not probe", {.statuses = {{"doTRBokehCancel", -4}}},
         [](Session& s) {
             parallel(s);
             GLUE_CALL(s, turbvAridoRegister);
             rest(s);
             GLUE_CALL(s, bokehRegister);
             GLUE_CALL(s, bokehRegisterParal);
             GLUE_CALL(s, bokehCancel);
         },
         {"turbvAridoRegister: doTRBokehRegister = 0", "bokehProcess: dvAridoProcess = 0",
          "bokehCancel: doTRBokehCancel = -4", "bokehGetInfoFunc: doTRBokehGetInfoFun = 0",
          "bokehReleaseResource: = 0", "bokehUnregister: dvAridoUnregister = 0",
          "bokehRegister: dvAridoRegister = 0", "bokehRegisterParal: dvAridoRegisterparal = 0",
          "bokehCancel: doTRBokehCancel = -4"}},
        {"dual-portrait init: version 4; a later register does not probe", {.variants = {{"bokeh-nodepth", kRear}}},
         [](Session& s) {
             GLUE_CALL(s, tavrvAridoRegisterParal);
             rest(s);
             GLUE_CALL(s, bokehRegister);
         },
         {"tavrvAridoRegisterParal: doTavrvAridoRegisterparal = 0", "bokehProcess: dvAridoProcess = 0",
          "bokehCancel: doTavrvAridoCancel = 0", "bokehGetInfoFunc: = 0",
          "bokehReleaseResource: doTavrvAridoReleaseResource = 0", "bokehUnregister: dvAridoUnregister = 0",
          "bokehRegister: dvAridoRegister = 0"}},
        {"staged inits set their version at every call", {},
         [](Session& s) {
             GLUE_CALL(s, bokehRegister);
             GLUE_CALL(s, tavrvAridoRegisterParal);
             GLUE_CALL(s, turbvAridoRegister);
             GLUE_CALL(s, bokehCancel);
             GLUE_CALL(s, tavrvAridoRegisterParal);
             GLUE_CALL(s, bokehCancel);
         },
         {"bokehRegister: dvAridoRegister = 0", "tavrvAridoRegisterParal: doTavrvAridoRegisterparal = 0",
          "turbvAridoRegister: doTRBokehRegister = 0", "bokehCancel: doTRBokehCancel = 0",
          "tavrvAridoRegisterParal: doTavrvAridoRegisterparal = 0", "bokehCancel: doTavrvAridoCancel = 0"}},
        {"parallel init over a probed generation 0: that version still routes", {},
         [](Session& s) {
             GLUE_CALL(s, bokehRegisterParal);
             GLUE_CALL(s, bokehCancel);
             GLUE_INFO(s, bokehGetInfoFunc);
             GLUE_CALL(s, bokehUnregister);
             GLUE_CALL(s, bokehRegister);
         },
         {"bokehRegisterParal: dvAridoRegisterparal = 0", "bokehCancel: = 0",
          "bokehGetInfoFunc: dvAridoGetInfoFunc = 0", "bokehUnregister: dvAridoUnregister = 0",
          "bokehRegister: dvAridoRegister = 0"}},
        {"parallel init over a probed generation 1", {.variants = {{"bokeh-nodepth", kRear}}},
         [](Session& s) {
             GLUE_CALL(s, bokehRegisterParal);
             GLUE_INFO(s, bokehGetInfoFunc);
             GLUE_CALL(s, bokehUnregister);
         },
         {"bokehRegisterParal: dvAridoRegisterparal = 0", "bokehGetInfoFunc: dvAridoGetInfoFuncV1 = 0",
          "bokehUnregister: dvAridoUnregisterV1 = 0"}},
    });
}

TEST(BokehGlue, FrontGenerationAndGalleryEdit) {
    auto front = [](Session& s) {
        GLUE_CALL(s, frontBokehRegister);
        GLUE_CALL(s, frontBokehProcess);
        GLUE_INFO(s, frontBokehGetInfoFunc);
        GLUE_CALL(s, frontBokehUnregister);
    };
    runRows({
        {"front library with the depth-size API: generation 0", {}, front,
         {"frontBokehRegister: doFrontBokehRegister = 0", "frontBokehProcess: doFrontBokehProcess = 0",
          "frontBokehGetInfoFunc: doFrontBokehGetInfoFunc = 0", "frontBokehUnregister: doFrontBokehUnregister = 0"}},
        {"without it: generation 1", {.variants = {{"bokeh-frt-nodepth", kFront}}}, front,
         {"frontBokehRegister: doFrontBokehRegisterV1 = 0", "frontBokehProcess: doFrontBokehProcessV1 = 0",
          "frontBokehGetInfoFunc: doFrontBokehGetInfoFuncV1 = 0",
          "frontBokehUnregister: doFrontBokehUnregisterV1 = 0"}},
        {"front library absent: generation 0", {.absent = {kFront}},
         [](Session& s) { GLUE_CALL(s, frontBokehRegister); }, {"frontBokehRegister: doFrontBokehRegister = 0"}},
        {"gallery edit by vbokeh_version", {},
         [](Session& s) {
             auto holder = std::make_shared<android::DIZParamsHolder>();
             s.ipu("ipuBokehRegister", android::ipuBokehRegister, holder);
             for (int version : {0, 1, 2}) {
                 holder->set<int32_t>("vbokeh_version", version);
                 s.ipu(("ipuBokehProcess(" + std::to_string(version) + ")").c_str(), android::ipuBokehProcess, holder);
             }
             s.ipu("ipuBokehUnregister", android::ipuBokehUnregister, holder);
             s.ipu("ipuBokehProcess(null)", android::ipuBokehProcess, nullptr);
         },
         {"ipuBokehRegister: doIpuBokehRegister = 0", "ipuBokehProcess(0): doIpuBokehProcess = 0",
          "ipuBokehProcess(1): doIpuTavrvAridoProcess = 0", "ipuBokehProcess(2): doIpuTavrvAridoProcess = 0",
          "ipuBokehUnregister: doIpuTavrvAridoUnregister = 0", "ipuBokehProcess(null): doIpuBokehProcess = 0"}},
    });
}

}  // namespace
