// Face restore, second generation: the library object kept on a pooled request object across
// requests, re-initialised on a camera change, told a changed camera mode, and the pre-process
// call's record, and an unregister beside a pre-process or a process.
#include "FaceRestoreV2Test.h"
#include "algobase_test_util.h"
#include "HostFaultCheck.h"
#include "LogMasks.h"
#include "PointerText.h"
#include "facerestore/v2/FaceRestoreV2Dump.h"

#include <android/log.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "StandinJournal.h"

namespace {

using namespace frv2test;
using android::AlgoProcessData;
namespace fr = android::facerestorev2;

class FaceRestoreV2Lifecycle : public FaceRestoreV2Test {
protected:
    static fr::FaceRestoreGlobalObject* bound(AlgoProcessData* r) { return fr::faceRestoreV2BoundObject(r); }
    static size_t count(const char* symbol) { return arcimagetest::calls(kFrLib, symbol); }
};

TEST_F(FaceRestoreV2Lifecycle, LaterRequestsReuseTheInitialisedLibraryAndInFlightOnesGetTheirOwn) {
    ASSERT_EQ(fr::faceRestoreRegisterV2(request.get()), 0);
    fr::FaceRestoreGlobalObject* first = bound(request.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(request->pParamsHolder->getValue("face_restore_object"), std::to_string(reinterpret_cast<uintptr_t>(first)))
        << "bound through the request's parameters";
    ASSERT_NE(first->pFaceRestoreV2, nullptr);
    EXPECT_EQ(first->pFaceRestoreV2->mInitCameraId, 0);
    const auto init = arcimagetest::lastRecord<fr::sFaceRestoreInitParam>(kFrLib, "FrInit");
    EXPECT_EQ(init.cameraMode, 2) << "rear at zoom 1";
    EXPECT_FALSE(init.accessMask);
    EXPECT_TRUE(standintest::journalHas(kFrLib, "init path \"/odm/etc/camera/facerestore/InitParams.json\""));

    AlgoProcessData* second = another();
    ASSERT_EQ(fr::faceRestoreRegisterV2(second), 0);
    EXPECT_NE(bound(second), first);
    EXPECT_EQ(standin_handle_count(kFrLib), 2);

    {
        standintest::KeptLog ended;
        request = arcimagetest::newRequest();  // the first request ends: its object goes back loaded
        EXPECT_EQ(ended.at("ERROR", "cache obj=" + pointerText(first)), 1u);
    }
    EXPECT_EQ(fr::faceRestoreV2Pool().freeCount(), 1u);
    AlgoProcessData* third = another();
    standintest::KeptLog log;
    ASSERT_EQ(fr::faceRestoreRegisterV2(third), 0);
    EXPECT_EQ(bound(third), first);
    EXPECT_TRUE(log.has("gTzFaceRestoreV2 is not null!"));
    EXPECT_EQ(count("algoInitHandle"), 2u) << "nothing loaded again";
    EXPECT_EQ(third->releaseCallbacks.size(), 1u);

    const int closes = algobase_test::productCloses();
    EXPECT_EQ(fr::faceRestoreUnregisterV2(third), 0);
    EXPECT_EQ(algobase_test::productCloses() - closes, 1) << "the library is closed";
    EXPECT_EQ(bound(third), first) << "the empty object stays bound";
    EXPECT_EQ(first->pFaceRestoreV2, nullptr);
    EXPECT_EQ(standin_handle_count(kFrLib), 1);
}

TEST_F(FaceRestoreV2Lifecycle, EstimatesFromTheJsonParameters) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore", {250, 700});
    ASSERT_EQ(fr::faceRestoreRegisterV2(request.get()), 0);
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->estimateTime, 250);
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->runTimeMemSize, 700);
    android::AlgoInfoData info;
    info.processTimeEstimate = 9;
    EXPECT_EQ(fr::faceRestoreGetInfoFuncV2(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 9);
}

TEST_F(FaceRestoreV2Lifecycle, FailedLoadOrInitLeavesAnEmptyBoundObjectThatPreProcessRetries) {
    StandinRoot failing;
    useRoot(failing, "libTZAlgoCamFaceRestore.so", "", "{\"fail_init\": -3}");
    standintest::KeptLog log;
    EXPECT_EQ(fr::faceRestoreRegisterV2(request.get()), -1);
    EXPECT_TRUE(log.has("initAlgo failed! ret = 1"));
    ASSERT_NE(bound(request.get()), nullptr);
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2, nullptr);
    EXPECT_EQ(standin_handle_count(kFrLib), 0);
    EXPECT_EQ(fr::faceRestorePreProcess(request.get()), -1);
    EXPECT_TRUE(log.has("pFaceRestoreV2 is null!"));

    failing.writeControl(kFrLib, "{}");
    EXPECT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    EXPECT_NE(bound(request.get())->pFaceRestoreV2, nullptr) << "pre-process registered again";
    EXPECT_EQ(fr::faceRestoreUnregisterV2(request.get()), 0);
    request = arcimagetest::newRequest();
    EXPECT_EQ(fr::faceRestoreUnregisterV2(request.get()), 0);

    StandinRoot missing;
    useRoot(missing, "libTZAlgoCamFaceRestore.so", nullptr);
    AlgoProcessData* r = another();
    EXPECT_EQ(fr::faceRestoreRegisterV2(r), -1);
    EXPECT_TRUE(log.has("loadAlgoAPI failed! ret = 1"));
    EXPECT_EQ(fr::faceRestoreRegisterV2(nullptr), 22);
    EXPECT_EQ(fr::faceRestorePreProcess(nullptr), 22);
    extra.clear();
    restoreRoot();
}

TEST_F(FaceRestoreV2Lifecycle, PreProcessReinitialisesOnACameraChangeAndSendsOnlyAChangedMode) {
    StillClock still;
    LogMasksOn masks;
    standintest::KeptLog lines;
    ASSERT_EQ(fr::faceRestoreRegisterV2(request.get()), 0);
    android::DIZFaceRestoreV2* made = bound(request.get())->pFaceRestoreV2;
    EXPECT_EQ(lines.at("INFO", "create gTzFaceRestoreV2=" + pointerText(made) + " to pParam=" +
                                   pointerText(request.get()) +
                                   ", captureSqId=" + std::to_string(request->captureSequenceId)),
              1u);
    EXPECT_EQ(lines.at("INFO",
                       "cameraMode: 2, startupMode: 0, accessMask: 0, initParamsJsonPath: "
                       "/odm/etc/camera/facerestore/InitParams.json, frMethodMode: 0"),
              1u);
    EXPECT_EQ(lines.at("INFO", "faceRestoreRegisterV2 time = 0 ms"), 1u);
    lines.clear();
    EXPECT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    EXPECT_EQ(count("setInitParameters"), 0u) << "same mode as at init";
    EXPECT_EQ(count("processImage"), 1u);
    EXPECT_EQ(lines.at("INFO", "same cameraMode with init, no need to reset"), 1u);
    EXPECT_EQ(lines.at("INFO", "update cameraMode"), 0u);
    EXPECT_EQ(lines.at("INFO", "resetAlgo time = 0 ms"), 1u);
    EXPECT_EQ(lines.at("INFO", "faceRestorePreProcess time = 0 ms"), 1u);

    params().set<float>("zoom_ratio", 12.0f);  // rear, zoom 12, no motion tag: mode 3
    lines.clear();
    fr::clearSetParamMark();
    EXPECT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    EXPECT_FALSE(fr::lastSetParamForDump(nullptr)) << "debug off: no copy for the dump";
    EXPECT_EQ(count("setInitParameters"), 1u);
    EXPECT_EQ(lines.at("INFO", "update cameraMode"), 1u);
    EXPECT_EQ(lines.at("INFO", "same cameraMode with init, no need to reset"), 0u);
    lines.clear();
    const auto set = arcimagetest::lastRecord<fr::sFaceRestoreSetParam>(kFrLib, "FrSetParam");
    EXPECT_EQ(set.setType, 0);
    EXPECT_EQ(set.cameraMode, 3);
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->mInitParam.cameraMode, 3);

    // The request's camera changes: unregister and register before the reset.
    request->cameraId = 1;
    standintest::KeptLog& log = lines;
    EXPECT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    EXPECT_TRUE(log.has("fr cameraId changes, re-init!"));
    EXPECT_EQ(lines.at("INFO", "release pFaceRestoreV2=" + pointerText(made)), 1u);
    EXPECT_EQ(lines.at("INFO", "faceRestoreUnregisterV2 time = 0 ms"), 1u);
    EXPECT_EQ(count("releaseHandle"), 1u);
    EXPECT_EQ(count("algoInitHandle"), 2u);
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->mInitCameraId, 1);
    EXPECT_EQ(arcimagetest::lastRecord<fr::sFaceRestoreInitParam>(kFrLib, "FrInit").cameraMode, 1);
    EXPECT_EQ(count("setInitParameters"), 1u);

    // A rejected mode: the library's pre-process is skipped, the step still succeeds.
    params().set<float>("zoom_ratio", 1.0f);
    request->cameraId = 1;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.darkportrait.luxIndex.limits", {0, 0, 0, 1000});
    root->writeControl(kFrLib, "{\"status\": {\"setInitParameters\": 5}}");
    const size_t before = count("processImage");
    EXPECT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    EXPECT_TRUE(log.has("setParameters failed! algoRet = 5"));
    EXPECT_TRUE(log.has("resetAlgo failed!"));
    EXPECT_EQ(count("processImage"), before);
    EXPECT_FALSE(log.has("param is null!"));
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->resetAlgo(nullptr), 22);
    EXPECT_TRUE(log.has("param is null!"));

    // A changed mode the library takes: 0.
    root->removeControl(kFrLib);
    request->cameraId = 0;
    params().set<float>("zoom_ratio", 12.0f);
    // With debug level 1 the sent record is kept for the dump.
    fr::clearSetParamMark();
    g_PropEnableFlag = true;
    property_set("persist.camera.facerestore.debug", "1");
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->resetAlgo(request.get()), 0);
    property_set("persist.camera.facerestore.debug", "");
    g_PropEnableFlag = false;
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2->mInitParam.cameraMode, 3);
    fr::sFaceRestoreSetParam kept{};
    EXPECT_TRUE(fr::lastSetParamForDump(&kept));
    EXPECT_EQ(kept.cameraMode, 3);
    fr::clearSetParamMark();

    // A candid photo whose base frame has no metadata: the record is refused, the step succeeds.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerestore.candid.photo.enable", {1, 1, 1, 1, 1, 1});
    request->frameNum = 2;
    params().set<int>("ref_frame_index", 1);
    lines.clear();
    const size_t calls = count("processImage");
    {
        quorvel_test::ExpectHostFaults noFrame({.buffer = 1});  // frame 1 has no buffer either
        EXPECT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    }
    EXPECT_EQ(lines.at("ERROR", "faceRestoreSetPreProcessParam failed!"), 1u);
    EXPECT_EQ(count("processImage"), calls);
}

// The host may run a request's pre-process beside its process and the unregister after it: the
// unregister waits for the pre-process to leave the library object.
TEST_F(FaceRestoreV2Lifecycle, AnUnregisterBesideThePreProcessWaitsForIt) {
    ASSERT_EQ(fr::faceRestoreRegisterV2(request.get()), 0);
    std::atomic<bool> go{false};
    std::thread pre([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 20; ++i) fr::faceRestorePreProcess(request.get());
    });
    go.store(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fr::faceRestoreUnregisterV2(request.get()), 0);
    pre.join();
    EXPECT_EQ(fr::faceRestoreUnregisterV2(request.get()), 0);
    EXPECT_EQ(bound(request.get())->pFaceRestoreV2, nullptr);
}

// An unregister that takes the library object away after the process found it but before the
// process holds the object, or the request's object gone when the images look for it again: the
// process fails with the missing one's line.
TEST_F(FaceRestoreV2Lifecycle, ProcessWhoseObjectsGoAwayMidCallFails) {
    struct Row {
        const char* what;
        bool requestsObject;  // else the library object
        const char* line;
        int imagesFailed;  // "faceRestorePrepareInputImage failed!" lines
    };
    const Row rows[] = {
        {"the library object", false, "pFaceRestoreV2 is null!", 0},
        {"the request's object, found again for the images", true, "obj is nullptr!", 1},
    };
    ASSERT_EQ(fr::faceRestoreRegisterV2(request.get()), 0);
    static fr::FaceRestoreGlobalObject* own;
    static android::DIZParamsHolder* params;
    static android::DIZFaceRestoreV2* taken;
    static bool dropKey, dropped;
    static const char* watched;
    static int seen, failed;
    own = bound(request.get());
    params = request->pParamsHolder;
    const std::string key = params->getValue("face_restore_object");
    LogMasksOn masks;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        taken = nullptr;
        dropKey = row.requestsObject, dropped = false;
        watched = row.line;
        seen = failed = 0;
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        __android_log_set_logger([](const __android_logger_data*, const char* m) {
            if (m == nullptr) return;
            // The binding's line names the library object it found.
            if (!dropped && std::strstr(m, "pFaceRestoreV2=") != nullptr) {
                dropped = true;
                if (dropKey) {
                    params->setValue("face_restore_object", "0");
                } else {
                    taken = own->pFaceRestoreV2;
                    own->pFaceRestoreV2 = nullptr;
                }
            }
            if (std::strstr(m, watched) != nullptr) ++seen;
            if (std::strstr(m, "faceRestorePrepareInputImage failed!") != nullptr) ++failed;
        });
        const int status = fr::faceRestoreProcessV2(request.get());
        __android_log_set_logger(__android_log_stderr_logger);
        ASSERT_TRUE(dropped);
        if (taken != nullptr) own->pFaceRestoreV2 = taken;
        params->setValue("face_restore_object", key);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(failed, row.imagesFailed);
        EXPECT_EQ(count("processImage"), 0u);
    }
    EXPECT_EQ(fr::faceRestoreUnregisterV2(request.get()), 0);
}

TEST_F(FaceRestoreV2Lifecycle, PreProcessRecordCarriesTheCaptureConditions) {
    request->cameraId = 1;
    request->capMode = static_cast<android::DIZCapMode>(1);
    params().set<float>("zoom_ratio", 2.0f);
    params().set<int>("group_photo_on_off", 1);
    params().set<int>("capture_job_type", 1);
    params().set<int>("decision_bracket_mode", 27);
    request->enabledAlgoList = {::AlgoType(74)};
    frameTags(request.get(), 0, {standardInt(ANDROID_SENSOR_SENSITIVITY, 640), vendorFloat("com.tavro.rawhdr.isp.luxindex", 77)});
    {
        // This request carries no frame: the host refuses to describe slot 0's empty handle.
        quorvel_test::ExpectHostFaults noFrame({.buffer = 1});
        ASSERT_EQ(fr::faceRestorePreProcess(request.get()), 0);
    }
    const auto in = arcimagetest::lastRecord<fr::sFaceRestoreInputParam>(kFrLib, "FrInput");
    EXPECT_TRUE(in.isPreprocess);
    EXPECT_FLOAT_EQ(in.zoomValue, 2.0f);
    EXPECT_EQ(in.isoValue, 640);
    EXPECT_TRUE(in.isGroupPhoto);
    EXPECT_FALSE(in.accessMask);
    EXPECT_EQ(in.rawBaseMode, 3);
    EXPECT_FLOAT_EQ(in.luxindex, 77);
    EXPECT_TRUE(in.isShutter);
    EXPECT_EQ(in.preInitModelDeblur, 1);
    EXPECT_FALSE(in.isThermalLimit);
    EXPECT_EQ(arcimagetest::lastRecord<fr::sFaceRestoreCandidPhotoParam>(kFrLib, "FrCandid").motionMode, -1);
}

TEST_F(FaceRestoreV2Lifecycle, EmptyNodeTurnsEveryEntryIntoASuccessfulNoOp) {
    property_set("persist.camera.facerestore.emptynode", "1");
    struct Row {
        bool enable;
        bool loads;
    };
    for (const Row& row : {Row{true, false}, Row{false, true}}) {
        SCOPED_TRACE(row.enable);
        g_PropEnableFlag = row.enable;
        AlgoProcessData* r = another();
        standintest::KeptLog log;
        EXPECT_EQ(fr::faceRestoreRegisterV2(r), 0);
        EXPECT_EQ(fr::faceRestorePreProcess(r), 0);
        EXPECT_EQ(bound(r) != nullptr, row.loads);
        EXPECT_EQ(log.has("EmptyRegister"), row.enable);
        EXPECT_EQ(fr::faceRestoreUnregisterV2(r), 0);
        EXPECT_EQ(log.has("EmptyPreProcess"), row.enable);
    }
    g_PropEnableFlag = false;
}

// A request without a parameter holder has no bound object and its dump name is the host's time.
TEST_F(FaceRestoreV2Lifecycle, RequestWithoutParametersHasNoObjectAndATimedDumpName) {
    AlgoProcessData* r = another();
    r->pParamsHolder->setValue("picture_title", "titled");
    EXPECT_EQ(fr::faceRestoreDumpName(r), "titled");
    android::DIZParamsHolder* holder = r->pParamsHolder;
    r->pParamsHolder = nullptr;
    EXPECT_EQ(fr::faceRestoreV2BoundObject(r), nullptr);
    EXPECT_EQ(fr::faceRestoreV2BoundObject(nullptr), nullptr);
    const std::string name = fr::faceRestoreDumpName(r);
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name, "titled");
    EXPECT_FALSE(fr::faceRestoreDumpName(nullptr).empty());
    r->pParamsHolder = holder;
}

TEST_F(FaceRestoreV2Lifecycle, UnboundUnregisterReleasesIdleObjectsOnly) {
    standintest::KeptLog log;
    EXPECT_EQ(fr::faceRestoreUnregisterV2(another()), 0) << "empty pool";
    AlgoProcessData* ended = another();
    ASSERT_EQ(fr::faceRestoreRegisterV2(ended), 0);
    ASSERT_EQ(fr::faceRestoreRegisterV2(request.get()), 0);
    extra.clear();
    ASSERT_EQ(fr::faceRestoreV2Pool().freeCount(), 1u);
    EXPECT_EQ(fr::faceRestoreUnregisterV2(another()), 0);
    EXPECT_EQ(fr::faceRestoreV2Pool().freeCount(), 0u);
    EXPECT_EQ(standin_handle_count(kFrLib), 1) << "the in-flight request keeps its library";
    EXPECT_NE(bound(request.get())->pFaceRestoreV2, nullptr);
    EXPECT_TRUE(log.has("[FaceRestoreV2] release obj="));
}

}  // namespace
