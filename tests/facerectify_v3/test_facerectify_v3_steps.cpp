// Face rectify, staged generation: pre-process, line detection and correction over the stand-in
// correction library; the process record filled from metadata, parameters and JSON values.
#include <iterator>
#include <regex>
#include <sstream>

#include "AllocFault.h"
#include "FaceRectifyV3Fixture.h"
#include "HostFaultCheck.h"

namespace {

// Follows frame 0 through one whole request: the analysis fills the working images and the scene
// texts, the correction puts a new buffer into slot 0, hands the mesh to the local-HDR record and
// gives the request's memory back. The frame is painted with stripes, so a shifted column shows in
// the luma.
TEST_F(FaceRectifyV3Steps, CorrectionReplacesFrameZeroWithNarrowedFaces) {
    void* original = slot0();
    const quorvel_test::ImageSize frame0 = quorvel_test::hostFrameSize(original);
    analyse(request.get());
    VimoFaceRectifyV3* self = bound(request.get());
    EXPECT_EQ(self->mSceneInfo.lineData.size(), 2u) << "the library's lines";
    // The working images were filled from frame 0.
    Image* images = self->mInputImages->image;
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images[1].imageWidth, 1280);
    EXPECT_EQ(images[2].imageWidth, 640);
    // 4 * 1280 / 320 * 9 is 144 in integer steps, and column 144 of the 1280-wide image comes from
    // column 36 of the 320-wide frame, so it must hold stripes(36, 0).
    EXPECT_EQ(images[1].planes[0].data[4 * 1280 / kW * 9], stripes(9 * 4, 0));

    // The journal keeps the library calls of the analysis too. The count taken here lets the check
    // below look at the lines the correction adds.
    const size_t analysed = standintest::journal(kStepsLib).size();
    // Frees are recorded from here to show that the image array really goes back to the heap and
    // is not merely dropped. The check is skipped where the hook is not available, and recording
    // is switched off again afterwards so that later tests do not run under it.
    allocfault::recordFrees(true);
    ASSERT_EQ(android::faceRectifyProcessV3(request.get()), 0);
    // The correction is handed frame 0 as it is.
    const std::vector<std::string> lines = standintest::journal(kStepsLib);
    quorvel_test::expectProcessImages({lines.begin() + static_cast<long>(analysed), lines.end()}, frame0);
    EXPECT_NE(slot0(), original);
    EXPECT_TRUE(effective(request.get(), false));
    // The box (40, 30, 80, 120) of the 1280 x 960 image is x 10..30, y 7..37 here: around its
    // centre (20) the stripes come 5/4 sooner; outside it they are untouched.
    for (uint32_t x = 10; x < 30; ++x) {
        // The division truncates towards zero on both sides of the centre: x 10 gives 20 - 12 = 8
        // and x 29 gives 20 + 11 = 31. The test has to round as the library does, or columns near
        // the edges would differ by one.
        const int sx = 20 + (static_cast<int>(x) - 20) * 5 / 4;
        EXPECT_EQ(arcimagetest::luma(slot0(), x, 20), stripes(static_cast<uint32_t>(sx), 0)) << x;
    }
    EXPECT_EQ(arcimagetest::luma(slot0(), 100, 20), stripes(100, 0));
    EXPECT_EQ(arcimagetest::luma(slot0(), 20, 100), stripes(20, 0));
    // The mesh and crop-sensor blocks belong to the local-HDR record now.
    android::LocalHDRData* hdr = request->pLocalHDRMeta;
    // After a successful correction the record holds both blocks, so the pooled object must have
    // let go of them; a block owned in two places would be freed twice. Word 2 of the crop-sensor
    // block carries the frame's width.
    ASSERT_NE(hdr->faceGrid, nullptr);
    const auto* mesh = static_cast<const float*>(hdr->faceGrid);
    EXPECT_EQ(mesh[0], 1.0f);
    EXPECT_EQ(mesh[1], 2.0f);
    EXPECT_EQ(static_cast<const int32_t*>(hdr->fdcCropSensor)[2], static_cast<int32_t>(kW));
    EXPECT_EQ(hdr->fdcPictureWidth, static_cast<int32_t>(kW));
    // Three library calls belong to this request, in the order they ran; the correction is the one
    // with type 2. The difference step uses type 3 and the remap 4 or 5, as the tests below show.
    EXPECT_EQ(procTypes(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(standintest::journalHas(kStepsLib, "scene boxes=[40 30 80 120 ]"));
    // The mesh slot's 66360 bytes are 16590 floats of 4 bytes, the same count the difference
    // buffer has.
    EXPECT_TRUE(standintest::journalHas(kStepsLib, "slot 1 getFDCResultMesh 66360 ptr"));
    // The request's images, buffers and scene are given back.
    EXPECT_EQ(self->mInputImages->image, nullptr);
    if (allocfault::available()) EXPECT_TRUE(allocfault::freed(images)) << "the image array is freed";
    allocfault::recordFrees(false);
    EXPECT_EQ(self->mLineImgBuffer, nullptr);
    EXPECT_EQ(self->mFDCProcessParams.pSceneInfo, nullptr);
}

TEST_F(FaceRectifyV3Steps, OutputFormatOfAnNv21InputByPlatformAndCamera) {
    struct Row {
        int platform;
        int cameraId;
        uint32_t format;
    };
    // Platform 1 gives format 35 for camera 0 but keeps 17 for camera 2, and platform 2 keeps 17
    // for camera 0, so both the platform and the camera take part in the choice. The platform is
    // process-wide and is set before the request is analysed.
    for (const Row& row : {Row{1, 0, 35}, Row{1, 2, 17}, Row{2, 0, 17}}) {
        SCOPED_TRACE(std::to_string(row.platform) + " " + std::to_string(row.cameraId));
        android::setPlatform(row.platform);
        AlgoProcessData* r = another();
        r->cameraId = row.cameraId;
        analyse(r);
        ASSERT_EQ(android::faceRectifyProcessV3(r), 0);
        // The layout is read from slot 0 after the correction, so it describes the new output
        // buffer. The size has to stay 320 x 240 whatever the format is.
        DizHostBufferLayout out;
        ASSERT_TRUE(DizHostBuffers::layout(r->dizInputBuff[0].imageBuffer, &out));
        EXPECT_EQ(out.format, row.format);
        EXPECT_EQ(out.width, kW);
        EXPECT_EQ(out.height, kH);
        android::faceRectifyUnRegisterV3(r);
    }
}

// A serial capture (mode 2) takes frame 0 whatever the base-frame index says.
TEST_F(FaceRectifyV3Steps, SerialCaptureTakesFrameZero) {
    struct Row {
        int capMode;
        bool serial;
        int status;
        const char* line;
    };
    // Index 3 is outside a request with one frame, so it shows which rule was used: the first row
    // succeeds because the index is ignored. The other two rows drop one condition each, proving
    // that capture mode 2 and the serial parameter are both needed.
    const Row rows[] = {
        {2, true, 0, "usingFrameIndex: 0"},
        {2, false, -1, "usingFrameIndex 3 outside the 1 input frames"},
        {1, true, -1, "usingFrameIndex 3 outside the 1 input frames"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.capMode) + (row.serial ? " serial" : ""));
        AlgoProcessData* r = another();
        r->capMode = static_cast<android::DIZCapMode>(row.capMode);
        r->pParamsHolder->set<bool>("faceinfo_serial_process", row.serial);
        r->pParamsHolder->set<int>("copied_base_frame_index", 3);
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        LogCapture log;
        EXPECT_EQ(android::faceRectifyPreProcessV3(r), row.status);
        EXPECT_TRUE(standintest::logged(log, row.line));
        EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
    }
}

TEST_F(FaceRectifyV3Steps, OutcomesThatKeepFrameZero) {
    struct Row {
        const char* name;
        uint32_t format;
        const char* control;
        std::function<void(AlgoProcessData*)> before;
        int preStatus;
        int status;
        int effective;  // -1 not written
        const char* line;
    };
    // The pre-process reports its failure itself; the correction that follows returns 0 and leaves
    // slot 0 alone, so a failed analysis does not become the correction's status. Raw input is not
    // an error: its pre-process gives 0, yet there is nothing to analyse and the line detection
    // gives -1.
    const Row rows[] = {
        {"raw input", DIZ_FMT_RAW16, nullptr, nullptr, 0, 0, -1, "raw format 32 nor support, return"},
        {"unsupported format", DIZ_FMT_RGBA_8888, nullptr, nullptr, -1, 0, -1, "format:1 not support"},
        {"library failure", DIZ_FMT_NV21, R"({"status": {"processImage": -7}})", nullptr, -7, 0, -1,
         "facerectify preprocess fail, ret: -7"},
        {"base frame outside the inputs", DIZ_FMT_NV21, nullptr,
         [](AlgoProcessData* r) { r->pParamsHolder->set<int>("copied_base_frame_index", 3); }, -1, 0, -1,
         "usingFrameIndex 3 outside the 1 input frames"},
        {"no metadata", DIZ_FMT_NV21, nullptr, [](AlgoProcessData* r) { clearMeta(r); }, -1, 0, -1,
         "getFDCProcessParams fail, ret:-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The control is in place before the register because the status must already hold for the
        // pre-process's library call. It is put back to an empty object at the end of the row so
        // that the next row starts with a working library.
        if (row.control != nullptr) root->writeControl(kStepsLib, row.control);
        AlgoProcessData* r = another(row.format);
        if (row.before) row.before(r);
        void* original = r->dizInputBuff[0].imageBuffer;
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        EXPECT_EQ(android::faceRectifyPreProcessV3(r), row.preStatus);
        EXPECT_TRUE(log.has(row.line)) << "the pre-process says why";
        EXPECT_EQ(android::faceRectifyLineDetectProcessV3(r), -1) << "no analysis after it";
        EXPECT_EQ(android::faceRectifyProcessV3(r), row.status);
        EXPECT_EQ(r->dizInputBuff[0].imageBuffer, original);
        // An absent facerectify_effective is different from false: the key stays unwritten in
        // these rows because no correction was tried, while a failed correction writes false.
        EXPECT_EQ(r->pParamsHolder->getValue("facerectify_effective").empty(), row.effective == -1);
        root->writeControl(kStepsLib, "{}");
    }
}

TEST_F(FaceRectifyV3Steps, FailedCorrectionKeepsFrameAndDropsTheMesh) {
    // The analysis runs before the failure is switched on, because fail_process applies to the
    // line detection as well.
    analyse(request.get());
    void* original = slot0();
    root->writeControl(kStepsLib, R"({"fail_process": -5})");
    standintest::KeptLog log;
    EXPECT_EQ(android::faceRectifyProcessV3(request.get()), -5);
    EXPECT_EQ(slot0(), original);
    EXPECT_FALSE(effective(request.get(), true));
    // The mesh must be gone from both places that could still point to it, the local-HDR record
    // and slot 1 of the pooled object's process record. A pointer left in the slot would outlive
    // the request, since the object is used again.
    EXPECT_EQ(request->pLocalHDRMeta->faceGrid, nullptr);
    EXPECT_EQ(bound(request.get())->mFDCProcessParams.reseverdData[1], nullptr);
    EXPECT_TRUE(log.has("fdc process fail! ret = -5"));
    EXPECT_TRUE(log.has("set KEY_FACERECTIFY_EFFECTIVE false!"));
}

TEST_F(FaceRectifyV3Steps, WithoutLocalHdrRecordNothingIsCorrected) {
    analyse(request.get());
    // The record is counted by the memory trace, so it is taken out of the trace's map and total
    // before the delete. The pointer is then cleared, which leaves the request without a record
    // and without a dangling address.
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(request->pLocalHDRMeta));
    delete request->pLocalHDRMeta;
    request->pLocalHDRMeta = nullptr;
    void* original = slot0();
    const size_t before = procTypes().size();
    // The missing record stops the correction before the library is called, but the clean-up still
    // runs: the image array is given back on this path as well as on the successful one.
    EXPECT_EQ(android::faceRectifyProcessV3(request.get()), -1);
    EXPECT_EQ(slot0(), original);
    EXPECT_EQ(procTypes().size(), before) << "no library call";
    EXPECT_EQ(bound(request.get())->mInputImages->image, nullptr) << "resources still given back";
}

TEST_F(FaceRectifyV3Steps, NextRequestsCallsSeeNoEarlierRequestsBlocks) {
    analyse(request.get());
    ASSERT_EQ(android::faceRectifyProcessV3(request.get()), 0);
    ASSERT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
    clearMeta(request.get());
    // Assigning a new request ends the first one, and the pool hands its object to the next
    // register. The process record inside it is therefore the same memory, and its slots must have
    // been emptied. With valid at 0 the new request asks for no mesh, so a line starting with slot
    // could only come from the old one.
    request = arcimagetest::newRequest();  // the object goes back to the pool with its record
    prepare(request.get(), DIZ_FMT_NV21);
    request->pLocalHDRMeta->valid = 0;
    standin_journal_clear(kStepsLib);
    analyse(request.get());
    ASSERT_EQ(android::faceRectifyProcessV3(request.get()), 0);
    for (const std::string& l : standintest::journal(kStepsLib)) EXPECT_EQ(l.rfind("slot ", 0), std::string::npos) << l;
    EXPECT_EQ(request->pLocalHDRMeta->faceGrid, nullptr);
}

TEST_F(FaceRectifyV3Steps, RecordWithoutTheEnableByteGivesUpTheBlocksItHeld) {
    // An earlier step left a mesh and a crop-sensor block in the record; once the request is torn
    // down through its own destructor (TearDown) the memory trace holds nothing of them. The
    // correction and the remap alike.
    for (auto step : {android::faceRectifyProcessV3, android::faceRectifyProcessRemapV3}) {
        SCOPED_TRACE(step == android::faceRectifyProcessV3 ? "correction" : "remap");
        AlgoProcessData* r = another();
        android::LocalHDRData* hdr = r->pLocalHDRMeta;
        hdr->valid = 0;
        // The blocks come from the traced allocator, so isAllocated can tell a mesh that was freed
        // from one whose pointer was merely cleared.
        void* mesh = DIZMemTrace::Native::malloc(66360, __FILE__, __LINE__);
        hdr->faceGrid = mesh;
        hdr->fdcCropSensor = DIZMemTrace::Native::malloc(32, __FILE__, __LINE__);
        analyse(r);
        ASSERT_EQ(step(r), 0);
        EXPECT_EQ(hdr->faceGrid, nullptr);
        EXPECT_FALSE(DIZMemTrace::isAllocated(mesh));
        EXPECT_EQ(hdr->fdcCropSensor, nullptr);
        EXPECT_EQ(hdr->fdcPictureWidth, 0) << "no size for a record that asks for nothing";
        EXPECT_EQ(bound(r)->mFDCProcessParams.reseverdData[1], nullptr);
        EXPECT_EQ(bound(r)->mFDCProcessParams.reseverdData[2], nullptr);
    }
}

TEST_F(FaceRectifyV3Steps, TenBitInputReinitialisesWithTheParametersFormat) {
    AlgoProcessData* r = another(DIZ_FMT_P010);
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    standintest::KeptLog log;
    // The register has already initialised the library once; the pre-process sees host format 54
    // and initialises it again, which makes the two init records counted below. The working images
    // are still made as format 5, whatever the depth of this input.
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    EXPECT_EQ(log.at("INFO", "needRedoInit 1, inputBufferPlanes format 54, mFDCInitParams imageformat 6 "), 1u);
    EXPECT_EQ(log.at("INFO", "needRedoInit, capMode 0 imageformat 6, ret: 0"), 1u);
    // The format follows the parameters (both off: 6), not the input.
    size_t inits = 0;
    for (const std::string& l : standintest::journal(kStepsLib)) inits += l.rfind("record FdcV3Init 8 0000000006", 0) == 0;
    EXPECT_EQ(inits, 2u);
    EXPECT_EQ(bound(r)->mInputImages->image[1].format, 5) << "working images are NV21";
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
}

TEST_F(FaceRectifyV3Steps, UnboundPreProcessBindsThroughTheLockedLookUp) {
    for (int round = 0; round < 10; ++round) {
        AlgoProcessData* r = another();
        // A register unit's binding beside the pre-process entry's own (its engines' start-up on
        // one object is the registrations' job, which run before it in the pipeline).
        std::thread reg([r] { android::faceRectifyV3HandleObject(r); });
        // Both threads may find the request unbound at the same time. The look-up has to let one
        // of them bind and give the other the same object; a single cleanup callback is the sign
        // that this happened.
        std::thread pre([r] { android::faceRectifyPreProcessV3(r); });
        reg.join();
        pre.join();
        EXPECT_EQ(r->releaseCallbacks.size(), 1u) << "round " << round;
        EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
    }
}

TEST_F(FaceRectifyV3Steps, ProcessRecordFromMetadataParametersAndJson) {
    // A row prepares its request through set, which may write metadata, parameters or JSON values,
    // and names what the process record must then hold. The last two fields may be left out of a
    // row: no log texts and a lux of 0.
    struct Row {
        const char* name;
        std::function<void(AlgoProcessData*, camera_metadata_t*)> set;
        int capMode;
        int nMode;
        android::FDCRect micro;
        int faces;
        std::vector<std::string> lines = {};  // texts logged
        float lux = 0;
    };
    auto zoomTag = [](camera_metadata_t* m, uint32_t sw, uint32_t sh, uint32_t cw, uint32_t ch) {
        std::vector<uint8_t> bytes(20 + 4 * 13896, 0);
        auto put = [&bytes](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
        // The later entry is given 9 where the sensor width stands. A reader that took the last
        // matching entry would log 9 and fail the row.
        put(20 + 13896 * 3, 2);  // a later role-2 entry loses to the first one
        put(20 + 13896 * 3 + 164, 9);
        put(20 + 13896, 2);
        put(20 + 13896 + 164, sw);
        put(20 + 13896 + 168, sh);
        put(20 + 13896 + 384, cw);
        put(20 + 13896 + 388, ch);
        android::DIZMetadata::setMetadata(m, tags(), "com.tavro.InputMetadataOpticalZoomDIZ", bytes.data(),
                                          static_cast<int>(bytes.size()));
    };
    auto faceTag = [](camera_metadata_t* m, size_t size, uint32_t faces) {
        std::vector<uint8_t> bytes(size, 0);
        // The face count is the word at byte 8. The reader accepts 12072 bytes and refuses 12073,
        // in which case the count stays 0 although the record says 3.
        std::memcpy(&bytes[8], &faces, 4);
        android::DIZMetadata::setMetadata(m, tags(), "com.tavro.PlatformFaceROIInfoDIZ", bytes.data(),
                                          static_cast<int>(size));
    };
    const android::FDCRect unit{0, 0, 1, 1};
    // A centred crop of 2000 x 1500 in a 4000 x 3000 sensor leaves 1000 on either side and 750
    // above and below, hence (1000, 750, 3000, 2250) as edges. The zoom rows fix the tolerance of
    // zoom 1: a ratio off by 0.0001 still counts, one off by 0.0003 does not. Front zoom support
    // gives mode 4 at zoom 2.0 as well.
    const Row rows[] = {
        {"no zoom tag", {}, 0, 0, unit, 0,
         {"GetMetaData 'InputMetadataOpticalZoom' failed", "crop region(0, 0, 1, 1)",
          "get com.qti.chi.statsaec.AecLux failed", "frontzoomsupport 0"}},
        {"centred crop", [&](AlgoProcessData*, camera_metadata_t* m) { zoomTag(m, 4000, 3000, 2000, 1500); }, 0, 0,
         {1000, 750, 3000, 2250}, 0,
         {"sensorWidth 4000.000000, sensorHeight 3000.000000, cropWidth 2000.000000, cropHeight 1500.000000)",
          "crop region(1000, 750, 3000, 2250)"}},
        {"scene lux", [](AlgoProcessData*, camera_metadata_t* m) {
             const float lux = 321.5f;
             android::DIZMetadata::setMetadata(m, tags(), "com.qti.chi.statsaec.AecLux", &lux, 1);
         }, 0, 0, unit, 0, {"get fLuxIndex: 321.500000"}, 321.5f},
        {"face count", [&](AlgoProcessData*, camera_metadata_t* m) { faceTag(m, 12072, 3); }, 0, 0, unit, 3,
         {"FaceRectify previewFaceNum: 3"}},
        {"oversized face tag", [&](AlgoProcessData*, camera_metadata_t* m) { faceTag(m, 12073, 3); }, 0, 0, unit, 0,
         {"FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount: 12073 fail"}},
        {"mode 3 stays at zoom 1 alone", {}, 1, 3, unit, 0},
        {"multi-angle at zoom 1", [](AlgoProcessData*, camera_metadata_t*) {
             DIZJsonParser::setJsonInts("com.tavro.params.facerectify", {1});
         }, 1, 4, unit, 0},
        {"multi-angle at zoom 2", [](AlgoProcessData* r, camera_metadata_t*) {
             DIZJsonParser::setJsonInts("com.tavro.params.facerectify", {1});
             r->pParamsHolder->setValue("zoom_ratio", "2.0");
         }, 1, 3, unit, 0},
        {"multi-angle at zoom 1.0001", [](AlgoProcessData* r, camera_metadata_t*) {
             DIZJsonParser::setJsonInts("com.tavro.params.facerectify", {1});
             r->pParamsHolder->setValue("zoom_ratio", "1.0001");
         }, 1, 4, unit, 0},
        {"multi-angle at zoom 0.9999", [](AlgoProcessData* r, camera_metadata_t*) {
             DIZJsonParser::setJsonInts("com.tavro.params.facerectify", {1});
             r->pParamsHolder->setValue("zoom_ratio", "0.9999");
         }, 1, 4, unit, 0},
        {"multi-angle at zoom 1.0003", [](AlgoProcessData* r, camera_metadata_t*) {
             DIZJsonParser::setJsonInts("com.tavro.params.facerectify", {1});
             r->pParamsHolder->setValue("zoom_ratio", "1.0003");
         }, 1, 3, unit, 0},
        {"front zoom at any zoom", [](AlgoProcessData* r, camera_metadata_t*) {
             DIZJsonParser::setJsonInts("com.tavro.diz.upscale.frontzoomsupport", {1});
             r->pParamsHolder->setValue("zoom_ratio", "2.0");
         }, 1, 4, unit, 0, {"frontzoomsupport 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DIZJsonParser::clearJsonValues();
        // The multi-angle value is process-wide, so it is cleared together with the JSON values; a
        // row that sets neither must not inherit mode 4 from the row before.
        android::gMultiAngleParam = 0;
        AlgoProcessData* r = another();
        r->capMode = static_cast<android::DIZCapMode>(row.capMode);
        // The rows' settings are written before the register, so that both the register and the
        // pre-process see them. The metadata is built even for a row without set, so such a row
        // tests a missing tag and not missing metadata.
        setMeta(r, [&](camera_metadata_t* m) {
            if (row.set) row.set(r, m);
        });
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        for (const std::string& line : row.lines) EXPECT_TRUE(log.has(line)) << line;
        const android::FDCProcessParams& p = bound(r)->mFDCProcessParams;
        EXPECT_EQ(p.nMode, row.nMode);
        EXPECT_EQ(p.microModeRect.left, row.micro.left);
        EXPECT_EQ(p.microModeRect.top, row.micro.top);
        EXPECT_EQ(p.microModeRect.right, row.micro.right);
        EXPECT_EQ(p.microModeRect.bottom, row.micro.bottom);
        EXPECT_EQ(p.faceCnt, row.faces);
        EXPECT_FLOAT_EQ(p.envLux, row.lux);
        // The request's zoom, 1 without the key.
        const std::string zoom = r->pParamsHolder->getValue("zoom_ratio");
        EXPECT_FLOAT_EQ(p.zoomRatio, zoom.empty() ? 1.0f : std::stof(zoom));
        android::faceRectifyReleaseResourceV3(r);
    }
}

TEST_F(FaceRectifyV3Steps, WideCameraNeedsTheCropRegionAndMarksMicroMode) {
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide");
    // Physical camera 2 with capture mode 4 gives library mode 1. In this mode the crop region has
    // to be present: without it the pre-process gives -1 and the line detection refuses to run
    // after it. The mode 0 requests of the test above pass without one.
    AlgoProcessData* r = another();
    r->capMode = static_cast<android::DIZCapMode>(4);
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    standintest::KeptLog log;
    EXPECT_EQ(android::faceRectifyPreProcessV3(r), -1) << "no crop region";
    EXPECT_TRUE(log.has("GetMetaData 'android.scaler.cropRegion' failed"));
    EXPECT_EQ(android::faceRectifyLineDetectProcessV3(r), -1);

    AlgoProcessData* s = another();
    s->capMode = static_cast<android::DIZCapMode>(4);
    setMeta(s, [](camera_metadata_t* m) {
        // The tag holds left, top, width and height, while the record keeps edges: 10 + 300 gives
        // right 310 and 20 + 200 gives bottom 220.
        const int32_t crop[4] = {10, 20, 300, 200};
        add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
    });
    ASSERT_EQ(android::faceRectifyRegisterV3(s), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(s), 0);
    const android::FDCProcessParams& p = bound(s)->mFDCProcessParams;
    EXPECT_EQ(p.nMode, 1);
    EXPECT_EQ(p.stZoomCropRegion.right, 310u);
    EXPECT_EQ(p.stZoomCropRegion.bottom, 220u);
    EXPECT_EQ(p.isMicroMode, 1) << "logical camera 0 is not physical camera 2";
    android::faceRectifyReleaseResourceV3(s);
    // Only at a zoom whose integer part is 1.
    AlgoProcessData* zoomed = another();
    zoomed->capMode = static_cast<android::DIZCapMode>(4);
    zoomed->pParamsHolder->setValue("zoom_ratio", "2.0");
    setMeta(zoomed, [](camera_metadata_t* m) {
        const int32_t crop[4] = {10, 20, 300, 200};
        add_camera_metadata_entry(m, ANDROID_SCALER_CROP_REGION, crop, 4);
    });
    ASSERT_EQ(android::faceRectifyRegisterV3(zoomed), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(zoomed), 0);
    EXPECT_EQ(bound(zoomed)->mFDCProcessParams.nMode, 1);
    EXPECT_EQ(bound(zoomed)->mFDCProcessParams.isMicroMode, 0);
    android::faceRectifyReleaseResourceV3(zoomed);
}

TEST_F(FaceRectifyV3Steps, DifferenceTakesTheFacesOfTheFaceBlock) {
    // The block and its group data are made with plain new, so the memory trace is told of them by
    // hand. Without that its totals would not match once the two are given back.
    auto* block = new SnapFaceInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo)));
    block->groupSnapFaceFFdData = new GroupSnapFaceFfdData();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block->groupSnapFaceFFdData, sizeof(GroupSnapFaceFfdData)));
    GroupSnapFaceFfdData& g = *block->groupSnapFaceFFdData;
    // The count claims one face more than the arrays hold. A step that relied on it would read
    // past them; the number of separators checked below, 30 x 4 = 120, shows that the count was
    // limited.
    g.faceNum = 31;  // the record holds 30: only those reach the texts
    for (int i = 0; i < GroupSnapFaceFfdData::kCapacity; ++i) {
        // Boxes come in as left, top, right and bottom of the 320 x 240 frame and go out as left,
        // top, width and height on 1280 x 960. Face 0 gives 40 20 200 and a height of 960 - 20 =
        // 940, because its bottom of 1600 is cut off first. Face 3 starts at 13, so it gives 52
        // and a width of 188.
        g.rect[i] = {static_cast<int32_t>(10 + i), 5, 60, 400};  // bottom past the frame: clamped to 960
        g.score[i] = 0.5f;
        g.landmarks[i].x[0] = 2;
        g.landmarks[i].y[0] = 3;
        g.landmarks[i].x[105] = 7;  // the last of the 106 points
        g.landmarks[i].y[105] = 9;
        g.landmarks[i].x[106] = 11;  // past them: never read
    }
    // The clamping happens per edge and before the width is taken. Face 1 becomes 0 0 1280 960;
    // face 2 starts at 1320 and 1000, both are pulled back to 1280 and 960, and width and height
    // end as 0. Empty boxes are kept, so the texts stay aligned by face.
    g.rect[1] = {-5, -3, 400, 300};   // over every edge: the whole 1280 x 960
    g.rect[2] = {330, 250, 400, 300};  // past the right and the bottom: an empty box at the far corner
    request->pSnapFaceInfo = block;
    void* original = slot0();
    analyse(request.get());
    ASSERT_EQ(android::faceRectifyProcessDiffV3(request.get()), 0);
    VimoFaceRectifyV3* self = bound(request.get());
    const std::string& boxes = self->mSceneInfo.headBoxStr;
    EXPECT_EQ(boxes.rfind("40 20 200 940 0 0 1280 960 1280 960 0 0 52 20 188 940 ", 0), 0u) << boxes;
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), ' '), 120);
    EXPECT_EQ(self->mSceneInfo.confidencesStr.rfind("0.500000 9.999565 ", 0), 0u);
    const std::string& marks = self->mSceneInfo.landmarksStr;
    EXPECT_EQ(marks.rfind("40 20 200 940 8.000000 12.000000 ", 0), 0u);
    // Per face the four box integers and 106 points: 216 numbers.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), ' '), 30 * 216);
    std::istringstream words(marks);
    // Splitting the text shows where one face ends: 4 box numbers and 2 x 106 coordinates make
    // 216, so indexes 214 and 215 are the last point, 7 x 4 = 28 and 9 x 4 = 36, and index 216 is
    // the next face's left edge. Had point 106 been read, its 11 would show up there as 44.
    std::vector<std::string> numbers{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    ASSERT_GT(numbers.size(), 217u);
    EXPECT_EQ(numbers[214], "28.000000");
    EXPECT_EQ(numbers[215], "36.000000");
    EXPECT_EQ(numbers[216], "0") << "the second face's box follows the 106th point";
    EXPECT_EQ(std::count(self->mSceneInfo.confidencesStr.begin(), self->mSceneInfo.confidencesStr.end(), ' '), 60);
    const auto* diff = static_cast<const float*>(request->pLocalHDRMeta->faceGrid);
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff[0], 30.5f);
    EXPECT_EQ(diff[16589], 30.5f);
    EXPECT_EQ(procTypes().back(), 3);
    EXPECT_TRUE(standintest::journalHas(kStepsLib, "slot 10 fdc_diff_buffer 16590 ptr"));
    EXPECT_EQ(slot0(), original) << "the difference step keeps frame 0";
    EXPECT_TRUE(request->pParamsHolder->getValue("facerectify_effective").empty());
    EXPECT_NE(self->mInputImages->image, nullptr) << "and the request's images";
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(request.get()), 0);

    // A 640 x 240 frame scales across by 2 and down by 4.
    AlgoProcessData* wide = another();
    DIZMemTrace::HardwareBuff::release(wide->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    wide->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, 640, 240, [](uint32_t, uint32_t) { return 90; });
    g.faceNum = 1;
    // The axes scale apart: x by 1280 / 640 = 2 and y by 960 / 240 = 4. The box becomes 200 120
    // with width (200 - 100) x 2 = 200 and height (90 - 30) x 4 = 240, and the first point (10,
    // 20) becomes (20, 80).
    g.rect[0] = {100, 30, 200, 90};
    g.landmarks[0].x[0] = 10;
    g.landmarks[0].y[0] = 20;
    wide->pSnapFaceInfo = block;
    analyse(wide);
    ASSERT_EQ(android::faceRectifyProcessDiffV3(wide), 0);
    EXPECT_EQ(bound(wide)->mSceneInfo.headBoxStr, "200 120 200 240 ");
    EXPECT_EQ(bound(wide)->mSceneInfo.landmarksStr.rfind("200 120 200 240 20.000000 80.000000 ", 0), 0u);
    // The block is lent to this request and still belongs to the fixture's one. The pointer is
    // taken back before the request ends, or both would give the same block back.
    wide->pSnapFaceInfo = nullptr;
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(wide), 0);

    // After a failed pre-process: -1 without a call, the buffer left in the record.
    AlgoProcessData* r = another();
    r->pParamsHolder->set<int>("copied_base_frame_index", 2);
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), -1);
    // An unchanged count of library calls proves that the step stopped early. The difference
    // buffer has been made by then and stays with the local-HDR record, so the next case starts
    // with an old buffer to lose.
    const size_t calls = procTypes().size();
    EXPECT_EQ(android::faceRectifyProcessDiffV3(r), -1);
    EXPECT_EQ(procTypes().size(), calls);
    EXPECT_NE(r->pLocalHDRMeta->faceGrid, nullptr);

    // No difference buffer: -1 before the library, and the old one is gone.
    standintest::KeptLog log;
    // The next native allocation is made to fail, which is the new difference buffer. The old
    // buffer was given back before the attempt, so the record ends with a null pointer and not
    // with a stale one. Passing 0 switches the fault off again.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::faceRectifyProcessDiffV3(r), -1);
    DIZMemTrace::failNthAllocation(0);
    EXPECT_EQ(log.at("ERROR", "DIZ_MEM_MALLOC failed!"), 1u);
    EXPECT_EQ(procTypes().size(), calls);
    EXPECT_EQ(r->pLocalHDRMeta->faceGrid, nullptr);

    // The library's failure is the step's status.
    AlgoProcessData* failing = another();
    analyse(failing);
    root->writeControl(kStepsLib, R"({"fail_process": -6})");
    {
        standintest::KeptLog kept;
        EXPECT_EQ(android::faceRectifyProcessDiffV3(failing), -6);
        EXPECT_EQ(kept.at("ERROR", "fdc process fail! ret = -6"), 1u);
    }
    root->writeControl(kStepsLib, "{}");
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(failing), 0);
}

// Two drawn faces (the face stand-ins' marker luma) near the left and right edges.
uint8_t twoFaces(uint32_t x, uint32_t y) {
    // Rows 60..119 and columns 8..39 and 280..311 carry the marker value 201. Scaled by 4 to the
    // 1280 x 960 image the faces are 32 240 128 240 and 1120 240 128 240; scaled by 2 to the 640 x
    // 480 image the left one covers x 16..79 and y 120..239.
    const bool rows = y >= 60 && y < 120;
    return rows && ((x >= 8 && x < 40) || (x >= 280 && x < 312)) ? 201 : 100;
}

TEST_F(FaceRectifyV3Steps, FaceDetectionUnitFindsTheDrawnFacesForTheCorrection) {
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, twoFaces);
    // The detector is created with this value at its register, so it has to be set before. 960
    // maps to code 32, and 32 with 0x200 is 544, the number handed to the detector's creation.
    DIZJsonParser::setJsonInts("com.tavro.diz.faceDetect.resizevalue", {960});
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    standintest::KeptLog log;
    ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(request.get()), 0);
    EXPECT_EQ(standin_handle_count("libstfd_mobile_api"), 1);
    // Before the pre-process there is no working image to search.
    EXPECT_EQ(android::faceRectifyFaceDetectProcessV3(request.get()), -1);
    EXPECT_TRUE(log.has(" pParam ", ", status: 0"));
    // The detector is ready, but the image it searches is made by the pre-process. The unit gives
    // -1 without calling the library, and the same request still works once the pre-process has
    // run.
    EXPECT_FALSE(standintest::journalHas("libstfd_mobile_api", "detect format="));
    ASSERT_EQ(android::faceRectifyPreProcessV3(request.get()), 0);
    ASSERT_EQ(android::faceRectifyFaceDetectProcessV3(request.get()), 0);
    VimoFaceRectifyV3* self = bound(request.get());
    EXPECT_TRUE(log.has("logicCameraId: 0, width: 1280, height: 960, stride: 1280, scanline: 1008, orientation:1"));
    EXPECT_TRUE(standintest::journalHas("libstfd_mobile_api", "stfd_face_release_detector_result(ptr, 2)"));
    EXPECT_EQ(self->mSceneInfo.headBoxStr, "32 240 128 240 1120 240 128 240 ");
    EXPECT_EQ(self->mSceneInfo.confidencesStr, "0.900000 0.800000 0.900000 0.800000 ");
    EXPECT_EQ(self->mSceneInfo.landmarksStr.rfind("32 240 128 240 42.", 0), 0u) << self->mSceneInfo.landmarksStr.substr(0, 40);
    EXPECT_TRUE(standintest::journalHas("libstfd_mobile_api",
                                        "detect format=3 1280x960 stride=1280 params=200,5,0,15,0 orientation=1"));
    EXPECT_TRUE(standintest::journalHas("libstfd_mobile_api", "stfd_face_create_detector(ptr, \"null\", 544)"))
        << "resize value 960: code 32 with 0x200";
    const std::string& marks = self->mSceneInfo.landmarksStr;
    // The sizes are lengths of the texts and not face counts: the box text has 15 + 17 = 32
    // characters with its spaces, and the four confidences take 9 characters each, 36 together.
    // The rectangles are logged as edges, so the second box, at 1120 with width 128, ends at 1248.
    const std::string lines[] = {
        "fdResizeConfig 32. config:544 ",
        "TAVRO_FDC Face 0 Rect: [left: 32, top: 240, right: 160, bottom: 480]",
        "TAVRO_FDC Face 1 Rect: [left: 1120, top: 240, right: 1248, bottom: 480]",
        "TAVRO_FDC Face 0 Confidence: 0.900000",
        "TAVRO_FDC Face 1 Confidence: 0.900000",
        "TAVRO_FDC Face 1 Yaw: 0.000000, Pitch: 0.000000, Roll: 0.000000",
        "TAVRO_FDC Face 1 Eye Distance: 0.000000",
        "TAVRO_FDC Face 1 ID: 1",
        "TAVRO_FDC face_box.data: 32 240 128 240 1120 240 128 240 ",
        "TAVRO_FDC conf.data: 0.900000 0.800000 0.900000 0.800000 ",
        "TAVRO_FDC face_box.size: 32, conf.size: 36, landmark.size: " + std::to_string(marks.size()),
    };
    for (const std::string& line : lines) EXPECT_EQ(log.at("DEBUG", line), 1u) << line;
    // The landmark text is longer than a log line: its head is logged.
    EXPECT_TRUE(log.has("()  TAVRO_FDC landmark.data: " + marks.substr(0, 800)));
    ASSERT_EQ(android::faceRectifyProcessV3(request.get()), 0);
    // Inside the left face the edge at x 8 moves outwards: x 9 now reads the background.
    EXPECT_EQ(arcimagetest::luma(slot0(), 9, 90), 100);
    // The left face spans 8..40 with its centre at 24. Column 9 above reads from 24 - 15 x 5 / 4,
    // truncated to 24 - 18 = 6, which is outside the drawn face and gives 100, while the centre
    // column reads itself and stays 201.
    EXPECT_EQ(arcimagetest::luma(slot0(), 24, 90), 201);
    // Neither the correction nor its clean-up closes the detector's library. Its own unregister
    // does, and also clears the handle pointer, so a request that registers the detector has to
    // unregister it as well.
    EXPECT_EQ(standintest::journalCount("libstfd_mobile_api", "dlclose"), 0u);
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(request.get()), 0);
    EXPECT_EQ(standin_handle_count("libstfd_mobile_api"), 0);
    EXPECT_EQ(standintest::journalCount("libstfd_mobile_api", "dlclose"), 1u);
    EXPECT_EQ(self->mFaceDetectLibHandle, nullptr);
    EXPECT_EQ(log.at("INFO", "mFaceDetectLibHandle->faceDetecPtr final"), 1u);
}

// A face reaching the right and bottom edges: its box ends on the last column and row.
TEST_F(FaceRectifyV3Steps, FaceDetectionBoxEndsInsideTheImage) {
    DIZMemTrace::HardwareBuff::release(slot0(), __FILE__, __LINE__);
    request->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, [](uint32_t x, uint32_t y) {
        return static_cast<uint8_t>(x >= 290 && y >= 180 ? 201 : 100);
    });
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(request.get()), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(request.get()), 0);
    ASSERT_EQ(android::faceRectifyFaceDetectProcessV3(request.get()), 0);
    VimoFaceRectifyV3* self = bound(request.get());
    // On the 1280 x 960 working image the detector reports right 1280 and bottom 960.
    EXPECT_EQ(self->mSceneInfo.headBoxStr, "1160 720 119 239 ");
    // The drawn patch starts at x 290 and y 180, which scale to 1160 and 720. The far edges are
    // limited to the last column and row before the size is taken: 1279 - 1160 = 119 and 959 - 720
    // = 239, not 120 and 240. The landmark text starts with the same limited box.
    EXPECT_EQ(self->mSceneInfo.landmarksStr.rfind("1160 720 119 239 ", 0), 0u);
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(request.get()), 0);
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(request.get()), 0);
}

// The resize value picks the detector's configuration: its code with 0x200.
TEST_F(FaceRectifyV3Steps, FaceDetectorResizeValueSelectsItsConfiguration) {
    struct Row {
        int value;  // 0: no value
        int config;
    };
    // A missing value and 720 give the same configuration, 0x210. The other six values each have
    // one of their own.
    for (const Row& row : {Row{320, 0x202}, Row{480, 0x204}, Row{640, 0x208}, Row{960, 0x220}, Row{1080, 0x240},
                           Row{1280, 0x280}, Row{720, 0x210}, Row{0, 0x210}}) {
        SCOPED_TRACE(row.value);
        DIZJsonParser::clearJsonValues();
        if (row.value != 0) DIZJsonParser::setJsonInts("com.tavro.diz.faceDetect.resizevalue", {row.value});
        // The journal would still hold the creation line of the row before, and the last two rows
        // expect the same one, so it is emptied for every row.
        standin_journal_clear("libstfd_mobile_api");
        AlgoProcessData* r = another();
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(r), 0);
        EXPECT_TRUE(standintest::journalHas("libstfd_mobile_api",
                                            "stfd_face_create_detector(ptr, \"null\", " + std::to_string(row.config) + ")"));
        EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(r), 0);
    }
}

TEST_F(FaceRectifyV3Steps, EveryUnitTimesItsStepsUnderTheirNames) {
    AlgoProcessData* r = request.get();
    standintest::KeptLog log;
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    ASSERT_EQ(android::faceRectifySegmentRegisterV3(r), 0);
    ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(r), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    ASSERT_EQ(android::faceRectifyFaceDetectProcessV3(r), 0);
    ASSERT_EQ(android::faceRectifySegmentProcessV3(r), 0);
    // The segmentation, the face detection and the difference work on the images the pre-process
    // made, so they run before the correction, which gives these back.
    android::faceRectifyProcessDiffV3(r);
    ASSERT_EQ(android::faceRectifyProcessV3(r), 0);
    EXPECT_EQ(android::faceRectifySegmentUnregisterV3(r), 0);
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(r), 0);
    for (const char* name : {"VimoFaceRectifyV3::init", "faceDetectInit", "VimoFaceRectifyV3::segmentInit",
                             "faceRectifyPreProcess", "VimoFaceRectifyV3::preProcess", "dofaceRectify_FaceDetectProcess",
                             "VimoFaceRectifyV3::segmentProcess", "faceRectifySegmentProcess", "faceRectifyProcessDiffV3",
                             "faceRectifyProcess", "VimoFaceRectifyV3::segmentUninit", "faceDetectUninit"})
        EXPECT_TRUE(log.has(std::string("time: ") + name + " ")) << name;
}

TEST_F(FaceRectifyV3Steps, SegmentationMasksThePersonAndFollowsResourceSaving) {
    constexpr const char* kSeg = "libIxoSegmentSdk";
    for (int saving : {0, 1}) {
        SCOPED_TRACE(saving);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facerectify.resource.saving", {saving});
        DIZJsonParser::setJsonInts("com.tavro.diz.facerectify.perflevel", {3});
        android::faceRectifyV3UninitAllHandleObjects(request.get());  // objects read the switch when made
        AlgoProcessData* r = another();
        DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        r->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, twoFaces);
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifySegmentRegisterV3(r), 0);
        EXPECT_EQ(standin_handle_count(kSeg), saving ? 0 : 1);
        // Without saving the register initialises the engine; with it each run does.
        const std::string mode = "mResourceSaving = " + std::to_string(saving);
        EXPECT_EQ(log.at("INFO", mode), saving ? 0u : 1u);
        EXPECT_EQ(log.at("INFO", "segment version: IxoSegmentSdk stand-in 1.3.89"), saving ? 0u : 1u);
        EXPECT_EQ(log.at("INFO", "status: 0, mSegHandle: ", false), saving ? 0u : 1u);
        EXPECT_EQ(log.at("INFO", "X, ret: 0"), saving ? 0u : 1u);
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        log.clear();
        // The second run finds the mask of the first and must free it before it makes a new one,
        // or that block would be lost. With saving on, each run also initialises and ends the
        // engine, so the mode line and the version line appear twice; without it they belong to
        // the register and do not appear here.
        for (int run = 0; run < 2; ++run) ASSERT_EQ(android::faceRectifySegmentProcessV3(r), 0);
        EXPECT_EQ(log.at("INFO", mode), saving ? 2u : 0u);
        EXPECT_EQ(log.at("INFO", "segment version: IxoSegmentSdk stand-in 1.3.89"), saving ? 2u : 0u);
        EXPECT_EQ(log.at("INFO", "maskData is not nullptr, release it then MALLOC a NEW memory"), 1u) << "the second run";
        EXPECT_EQ(standin_handle_count(kSeg), saving ? 0 : 1) << "saving: made and undone around each run";
        const uint8_t* mask = bound(r)->mSceneInfo.maskData;
        ASSERT_NE(mask, nullptr);
        // The left face covers x 16..79, y 120..239 of the 640 x 480 image.
        EXPECT_EQ(mask[180 * 640 + 40], 255);
        // Row 180 crosses both faces. Column 40 lies in the left one and column 320 between the
        // two, so the mask must be 255 there and 0 here.
        EXPECT_EQ(mask[180 * 640 + 320], 0);
        const auto init = arcimagetest::lastRecord<android::IxoSegInit>(kSeg, "IxoSegInit");
        EXPECT_EQ(init.perfLevel, 3);
        ASSERT_EQ(android::faceRectifyProcessV3(r), 0);
        EXPECT_TRUE(standintest::journalHas(kStepsLib, "landmarks=0 lines=0 mask=ptr"));
        log.clear();
        EXPECT_EQ(android::faceRectifySegmentUnregisterV3(r), 0);
        EXPECT_EQ(log.at("INFO", mode), saving ? 0u : 1u);
        EXPECT_EQ(log.at("INFO", "mSegLibHandle->segmentPtr final"), 1u);
        EXPECT_EQ(standin_handle_count(kSeg), 0);
        EXPECT_EQ(standintest::journalCount(kSeg, "dlclose"), 1u);
        // Saving undoes the engine after each of the two runs, so the unregister finds nothing
        // left to undo and the total is 2; without saving the unregister makes the single call.
        // The library file itself stays open through both runs in either case and is closed once.
        EXPECT_EQ(arcimagetest::calls(kSeg, "ixo_segment_uninit"), saving ? 2u : 1u);
        standin_journal_clear(kSeg);
    }
}

TEST_F(FaceRectifyV3Steps, ImageOrientationReachesTheDetectorAndTheSegmenterInTheirCodes) {
    constexpr const char* kSeg = "libIxoSegmentSdk";
    constexpr const char* kFace = "libstfd_mobile_api";
    struct Row {
        int32_t degrees;
        int detectorCode;
        int32_t segmenterDegrees;
    };
    // The journal holds the input and output descriptions as one record, so the two are read back
    // as one struct; their order here has to match the order in which they were recorded.
    struct SegImages {
        android::IxoSegImage in, out;
    };
    // The detector takes one bit per quarter turn, 1, 2, 4 and 8, while the segmenter gets the
    // angle the other way round, (360 - degrees) modulo 360: 90 becomes 270 and 270 becomes 90,
    // and 0 and 180 stay.
    for (const Row& row : {Row{0, 1, 0}, Row{90, 2, 270}, Row{180, 4, 180}, Row{270, 8, 90}}) {
        SCOPED_TRACE(row.degrees);
        AlgoProcessData* r = another();
        setMeta(r, [&](camera_metadata_t* m) { add_camera_metadata_entry(m, ANDROID_JPEG_ORIENTATION, &row.degrees, 1); });
        standin_journal_clear(kSeg);
        standin_journal_clear(kFace);
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifySegmentRegisterV3(r), 0);
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        ASSERT_EQ(android::faceRectifyFaceDetectProcessV3(r), 0);
        ASSERT_EQ(android::faceRectifySegmentProcessV3(r), 0);
        EXPECT_TRUE(standintest::journalHas(kFace, "orientation=" + std::to_string(row.detectorCode)));
        const SegImages seen = arcimagetest::lastRecord<SegImages>(kSeg, "IxoSegImages");
        EXPECT_EQ(seen.in.orientation, row.segmenterDegrees);
        EXPECT_EQ(seen.out.orientation, row.segmenterDegrees);
        EXPECT_EQ(seen.in.width, 640);
        EXPECT_EQ(seen.in.height, 480);
        EXPECT_EQ(seen.in.bytes, 640u * 480u * 3u / 2u) << "NV21 in";
        EXPECT_EQ(seen.in.imageType, 0);
        EXPECT_EQ(seen.out.width, 640);
        EXPECT_EQ(seen.out.height, 480);
        EXPECT_EQ(seen.out.bytes, 640u * 480u) << "one mask byte a pixel out";
        EXPECT_EQ(seen.out.imageType, 0);
        ASSERT_EQ(android::faceRectifyProcessV3(r), 0);  // gives the request's working images back
        android::faceRectifyFaceDetectUnregisterV3(r);
        android::faceRectifySegmentUnregisterV3(r);
        android::faceRectifyUnRegisterV3(r);
    }
}

// This test runs without the fixture, as drawFaceRect needs neither a request nor a pooled object.
// The boxes are given for a 1280 x 960 image and this one is twice as large, so 100 100 50 40 is
// drawn from (200, 200) to the edges 300 and 280.
TEST(FaceRectifyV3Draw, FramesInsideScaledBoxesAndSkipsBoxesPastTheImage) {
    constexpr int w = 2560, h = 1920;
    std::vector<uint8_t> luma(static_cast<size_t>(w) * h, 50), chroma(static_cast<size_t>(w) * h / 2, 128);
    Image image{};
    image.imageWidth = w;
    image.imageHeight = h;
    image.format = 5;
    image.planes[0].data = luma.data();
    image.planes[0].stride = w;
    image.planes[0].scanline = h;
    image.planes[1].data = chroma.data();
    image.planes[1].stride = w;
    LogCapture log;
    android::fdcv3::drawFaceRect("100 100 50 40 0 0 2000 10 ", image, true);
    auto at = [&](int x, int y) { return luma[static_cast<size_t>(y) * w + x]; };
    struct Px {
        int x, y;
        uint8_t v;
    };
    // The points stand on both sides of the frame's edges. The left side is 8 pixels thick,
    // 200..207, and the frame grows inwards, so 299 is still drawn and 300 is not, and 279 is
    // drawn and 280 is not. The point (10, 2) would lie on the second box, whose right edge 4000
    // is past 2560 and which is therefore left out as a whole.
    for (const Px& p : {Px{200, 200, 255}, Px{207, 240, 255}, Px{208, 240, 50}, Px{299, 240, 255}, Px{300, 240, 50},
                        Px{250, 279, 255}, Px{250, 280, 50}, Px{250, 210, 50}, Px{10, 2, 50}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(at(p.x, p.y), p.v);
    }
    // A chroma row covers two luma rows, so chroma row 100 belongs to the frame's top line at 200
    // and row 120 to its inside at 240.
    EXPECT_EQ(chroma[100 * w + 200], 0);
    EXPECT_EQ(chroma[120 * w + 250], 128) << "inside the frame";
    EXPECT_TRUE(standintest::logged(log, "rect out of image! rect.top = 0, rect.bottom = 20, rect.left = 0, rect.right = 4000"));
    // Without the chroma plane nothing is drawn.
    image.planes[1].data = nullptr;
    // The luma is painted over again, so a 255 from the first drawing cannot pass for a new one,
    // and the missing chroma must stop the call before the luma is touched.
    std::fill(luma.begin(), luma.end(), 50);
    android::fdcv3::drawFaceRect("100 100 50 40 ", image, true);
    EXPECT_EQ(linesAt(log.take(), "ERROR", "pBufferY or pBufferUV is null!"), 1u);
    EXPECT_EQ(at(200, 200), 50);
}

TEST_F(FaceRectifyV3Steps, FaceDetectionWithoutItsLibraryLeavesTheTextsEmpty) {
    StandinRoot own;
    useRoot(own, "libstfd_mobile_api.so", nullptr);
    standintest::KeptLog log;
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    // The library file is absent from this root, so the register gives -1. The initialised flag is
    // still set, so it records that the start was tried and not that it worked; the flag alone
    // does not tell whether a detector exists, and the later detection gives -1.
    EXPECT_EQ(android::faceRectifyFaceDetectRegisterV3(request.get()), -1);
    EXPECT_TRUE(log.has(" faceDetectInit Load lib failed! ret = -1"));
    EXPECT_EQ(log.at("ERROR", "libstfd_mobile_api dlopen failed ", false), 1u);
    EXPECT_TRUE(log.has("libstfd_mobile_api dlopen failed ", "libstfd_mobile_api.so")) << "with the loader's reason";
    EXPECT_TRUE(bound(request.get())->mFaceDetectInited) << "the flag is set whatever the result";
    ASSERT_EQ(android::faceRectifyPreProcessV3(request.get()), 0);
    EXPECT_EQ(android::faceRectifyFaceDetectProcessV3(request.get()), -1);
    EXPECT_TRUE(bound(request.get())->mSceneInfo.headBoxStr.empty());
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(request.get()), 0);
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(request.get()), 0);
    // Objects made under this root are torn down before the root goes back: the bound one by its
    // unregister, then, once its request has been replaced, the idle one by the unregister of a
    // new request.
    android::faceRectifyUnRegisterV3(request.get());
    clearMeta(request.get());
    request = arcimagetest::newRequest();
    EXPECT_EQ(android::faceRectifyUnRegisterV3(request.get()), 0);
    restoreRoot();
}

// A library without its detect entry: the binding names it with the loader's reason.
TEST_F(FaceRectifyV3Steps, FaceDetectionLibraryWithoutItsDetectEntryIsRefused) {
    StandinRoot own;
    useRoot(own, "libstfd_mobile_api.so", "stfd-nodetect");
    standintest::KeptLog log;
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    // The file opens, but one entry point cannot be found, so the binding fails as a whole. It
    // must close the library it had opened; the detector's unregister afterwards still gives 0
    // although no detector was made.
    EXPECT_EQ(android::faceRectifyFaceDetectRegisterV3(request.get()), -1);
    EXPECT_TRUE(log.has("libstfd_mobile_api dlsym stfd_face_detect failed ", "undefined symbol: stfd_face_detect"));
    EXPECT_TRUE(log.has(" faceDetectInit Load lib failed! ret = -1"));
    EXPECT_EQ(standintest::journalCount("libstfd_mobile_api", "dlclose"), 1u) << "the failed binding closes the library";
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(request.get()), 0);
    android::faceRectifyUnRegisterV3(request.get());
    clearMeta(request.get());
    request = arcimagetest::newRequest();
    restoreRoot();
}

}  // namespace

// The remap step on 320 x 240 with the library's region (20, 10, 200, 150) unless a row gives
// its own: the process type by capture mode and enabled algorithms, then the crop update.
TEST_F(FaceRectifyV3Steps, RemapNarrowsTheCropToTheLibrarysRegionOnlyForTypeFive) {
    // Besides the expected crop, a row names the three parameter texts the remap may write. An
    // empty text means the key must be absent, which is the sign of type 4; 0 means that type 5
    // ran but could not use the region.
    struct Row {
        const char* name;
        int capMode;
        std::vector<AlgoType> enabled;
        const char* region;  // control text
        bool hostAdjusts;
        int procType;
        int32_t crop[4];
        const char* cropType;  // "" not written
        const char* cropStage;
        const char* upscale;
        // After "fdcCropRegion(ltwh): ": the library writes its region for type 5 only.
        const char* regionLine;
        int32_t start[4] = {};  // the request's crop before the step (empty: the whole image)
    };
    const char* kRegion = R"({"bokeh_left": 20, "bokeh_top": 10, "bokeh_width": 200, "bokeh_height": 150})";
    // Type 5 needs capture mode 2 with neither multi-frame algorithm enabled; the other rows get
    // type 4 and keep the whole image. The region is given as left, top, width and height, so 20,
    // 10, 200, 150 ends at 220 and 160. A region that leaves the image by one pixel, left -1 or
    // width 321 of 320, is refused, while one that exactly fills a side is taken.
    const Row rows[] = {
        {"capture mode 2", 2, {}, kRegion, false, 5, {20, 10, 220, 160}, "3", "16", "1", "20, 10, 200, 150"},
        {"with multi-frame noise reduction", 2, {DIZ_ALGO_MFNR}, kRegion, false, 4, {0, 0, 320, 240}, "", "", "",
         "0, 0, 320, 240"},
        {"with multi-frame low light", 2, {DIZ_ALGO_MFLL}, kRegion, false, 4, {0, 0, 320, 240}, "", "", "",
         "0, 0, 320, 240"},
        {"other capture mode", 0, {}, kRegion, false, 4, {0, 0, 320, 240}, "", "", "", "0, 0, 320, 240"},
        {"region with a negative left", 2, {},
         R"({"bokeh_left": -1, "bokeh_top": 10, "bokeh_width": 200, "bokeh_height": 150})", false, 5, {0, 0, 320, 240},
         "0", "0", "0", "-1, 10, 200, 150"},
        {"region wider than the image", 2, {},
         R"({"bokeh_left": 0, "bokeh_top": 0, "bokeh_width": 321, "bokeh_height": 150})", false, 5, {0, 0, 320, 240},
         "0", "0", "0", "0, 0, 321, 150"},
        {"host adjusts", 2, {}, kRegion, true, 5, {20, 10, 220, 160}, "3", "16", "1", "20, 10, 200, 150"},
        {"capture mode 3: the mesh of its own, type 4", 3, {}, kRegion, false, 4, {0, 0, 320, 240}, "", "", "",
         "0, 0, 320, 240"},
        {"region at the corner, the full width", 2, {},
         R"({"bokeh_left": 0, "bokeh_top": 0, "bokeh_width": 320, "bokeh_height": 100})", false, 5, {0, 0, 320, 100},
         "3", "16", "1", "0, 0, 320, 100"},
        {"region of the full height", 2, {},
         R"({"bokeh_left": 0, "bokeh_top": 0, "bokeh_width": 100, "bokeh_height": 240})", false, 5, {0, 0, 100, 240},
         "3", "16", "1", "0, 0, 100, 240"},
        {"a request crop of its own meets the region", 2, {}, kRegion, false, 5, {20, 20, 200, 150}, "3", "16", "1",
         "20, 10, 200, 150", {0, 20, 200, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        root->writeControl(kStepsLib, row.region);
        DIZCropUtils::clearCropJournal();
        AlgoProcessData* r = another();
        r->capMode = static_cast<android::DIZCapMode>(row.capMode);
        r->enabledAlgoList = row.enabled;
        // Absent unless the host adjusts: the default is false.
        if (row.hostAdjusts) r->pParamsHolder->set<bool>("fb_fdc_adjust_crop", true);
        r->cropList = {{"crop", "7"}};
        // Four zeros stand for the whole image. The last row starts with 0, 20, 200, 150, and the
        // result is the overlap with the region's edges 20, 10, 220, 160: the larger left and top
        // and the smaller right and bottom, 20, 20, 200, 150.
        r->cropRect.left = row.start[0];
        r->cropRect.top = row.start[1];
        r->cropRect.right = row.start[2];
        r->cropRect.bottom = row.start[3];
        // Twelve faces in the face block: the mesh words count ten.
        auto* block = new SnapFaceInfo();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo)));
        block->snapFaceFFdData.faceNum = 12;
        r->pSnapFaceInfo = block;
        void* original = r->dizInputBuff[0].imageBuffer;
        analyse(r);
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifyProcessRemapV3(r), 0);
        EXPECT_EQ(procTypes().back(), row.procType);
        EXPECT_EQ(log.at("INFO", "procType: " + std::to_string(row.procType)), 1u);
        EXPECT_NE(r->dizInputBuff[0].imageBuffer, original) << "frame 0 is the remapped buffer";
        const int32_t crop[4] = {r->cropRect.left, r->cropRect.top, r->cropRect.right, r->cropRect.bottom};
        EXPECT_TRUE(std::equal(crop, crop + 4, row.crop)) << crop[0] << " " << crop[1] << " " << crop[2] << " " << crop[3];
        EXPECT_EQ(r->pParamsHolder->getValue("crop_type"), row.cropType);
        EXPECT_EQ(r->pParamsHolder->getValue("crop_stage"), row.cropStage);
        EXPECT_EQ(r->pParamsHolder->getValue("bokeh_crop_by_upscale"), row.upscale);
        const android::LocalHDRData& hdr = *r->pLocalHDRMeta;
        // For type 5 the crop and the request's one crop entry also reach the local-HDR record;
        // for type 4 the record's crop stays at 0.
        if (row.procType == 5) {
            EXPECT_EQ(hdr.maskcrop.right, row.crop[2]) << "the crop goes to the local-HDR record";
            EXPECT_EQ(hdr.cropList.size(), 1u);
        } else {
            EXPECT_EQ(hdr.maskcrop.right, 0);
        }
        EXPECT_EQ(log.has("fdc process no need to crop"), std::string(row.upscale) == "0");
        EXPECT_EQ(log.at("INFO", "fdcRemap inputBufferPlanes format 17"), 1u);
        // The log shows the region before it is checked and the crop as the request brought it, so
        // a refused region such as -1, 10, 200, 150 can still be read there.
        const std::string started = std::to_string(row.start[0]) + ", " + std::to_string(row.start[1]) + ", " +
                                    std::to_string(row.start[2]) + ", " + std::to_string(row.start[3]);
        EXPECT_EQ(log.at("INFO", std::string("fdcCropRegion(ltwh): ") + row.regionLine + ", Param CropRect(ltrb): " +
                                     started),
                  1u);
        // The record asks for the mesh: it gets the library's mode and the input's size.
        EXPECT_EQ(hdr.fdcMode, row.capMode == 3 ? 3 : 0);
        EXPECT_EQ(hdr.fdcPictureWidth, 320);
        EXPECT_EQ(hdr.fdcPictureHeight, 240);
        // Only type 5 narrows the crop.
        const std::string final = "Final Param CropRect(ltrb): " + std::to_string(row.crop[0]) + ", " +
                                  std::to_string(row.crop[1]) + ", " + std::to_string(row.crop[2]) + ", " +
                                  std::to_string(row.crop[3]);
        EXPECT_EQ(log.at("INFO", final), row.procType == 5 ? 1u : 0u) << final;
        EXPECT_EQ(log.at("INFO", "estoc-timecost: ", false), 1u);
        EXPECT_EQ(!DIZCropUtils::cropJournal().empty(), row.hostAdjusts);
        if (row.hostAdjusts)
            EXPECT_EQ(DIZCropUtils::cropJournal().back(), "updateTurboHdrCropRegion(20,10,220,160 in 320x240)");
        // Capture modes 2 and 3 get a zeroed mesh of their own, with the four result words.
        if (row.capMode == 2 || row.capMode == 3) {
            // Capture mode 3 shows that the mesh does not depend on type 5: it gets the buffer and
            // the result words although its type is 4. The 12 faces of the block are reported as
            // 10.
            ASSERT_NE(r->meshCoordData, nullptr);
            EXPECT_EQ(r->meshCoordSize, 778752);
            EXPECT_EQ(r->meshCoordResult[0], 0x40000000);
            EXPECT_EQ(r->meshCoordResult[1], 10);
            EXPECT_EQ(r->meshCoordResult[2], 1);
            EXPECT_EQ(r->meshCoordResult[3], 0x3f600000);
            EXPECT_TRUE(standintest::journalHas(kStepsLib, "slot 11 fb_diff_buffer 778752 ptr"));
        } else {
            EXPECT_EQ(r->meshCoordData, nullptr);
            EXPECT_TRUE(log.has("pParam->meshCoordInfo.meshCoord.pData is nullptr"));
        }
        EXPECT_EQ(bound(r)->mInputImages->image, nullptr) << "the remap ends the request's work";
    }
}

TEST_F(FaceRectifyV3Steps, RemapMovesFrameZeroByTheRequestsMeshOrLeavesItForAnRgbaBuffer) {
    // A mesh of the request (first point 8, 0) with three faces in the face block.
    auto* block = new SnapFaceInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo)));
    block->snapFaceFFdData.faceNum = 3;
    request->pSnapFaceInfo = block;
    // The request brings 64 bytes, so the library must be given that size and not the 778752 of a
    // mesh made by the step. The first float is 8 and the rest are 0, which moves the picture by 8
    // columns.
    request->meshCoordSize = 64;
    request->meshCoordData = DIZMemTrace::Native::malloc(64, __FILE__, __LINE__);
    std::memset(request->meshCoordData, 0, 64);
    static_cast<float*>(request->meshCoordData)[0] = 8.0f;
    // The crop-sensor block a correction left in the local-HDR record: given back, not only cleared.
    void* cropSensor = DIZMemTrace::Native::malloc(32, __FILE__, __LINE__);
    request->pLocalHDRMeta->fdcCropSensor = cropSensor;
    analyse(request.get());
    {
        standintest::KeptLog timed;
        ASSERT_EQ(android::faceRectifyProcessRemapV3(request.get()), 0);
        EXPECT_TRUE(timed.has("time: faceRectifyProcessRemap ")) << "the remap's time scope";
    }
    EXPECT_EQ(request->pLocalHDRMeta->fdcCropSensor, nullptr);
    EXPECT_FALSE(DIZMemTrace::isAllocated(cropSensor));
    EXPECT_TRUE(standintest::journalHas(kStepsLib, "slot 11 fb_diff_buffer 64 ptr"));
    for (uint32_t x : {0u, 5u, 100u}) EXPECT_EQ(arcimagetest::luma(slot0(), x, 20), stripes(x + 8, 0)) << x;
    EXPECT_EQ(request->meshCoordResult[1], 3) << "the face count";

    // A failed pre-process does not stop the remap of a request that brings its own mesh.
    AlgoProcessData* own = another();
    own->pParamsHolder->set<int>("copied_base_frame_index", 3);
    // Its face block is empty: the result words count no face.
    auto* empty = new SnapFaceInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(empty, sizeof(SnapFaceInfo)));
    empty->snapFaceFFdData.faceNum = 0;
    own->pSnapFaceInfo = empty;
    // -1 cannot be a face count, so the 0 found afterwards must have been written by the remap.
    own->meshCoordResult[1] = -1;
    own->meshCoordSize = 64;
    own->meshCoordData = DIZMemTrace::Native::malloc(64, __FILE__, __LINE__);
    std::memset(own->meshCoordData, 0, 64);
    static_cast<float*>(own->meshCoordData)[0] = 8.0f;
    ASSERT_EQ(android::faceRectifyRegisterV3(own), 0);
    // The base-frame index 3 lies outside the inputs, so this call fails and its status is left
    // alone. The request's own mesh is enough for the remap: it gives 0, does not log the
    // incomplete pre-process and moves frame 0 as before.
    android::faceRectifyPreProcessV3(own);
    standin_journal_clear(kStepsLib);
    {
        standintest::KeptLog kept;
        EXPECT_EQ(android::faceRectifyProcessRemapV3(own), 0);
        EXPECT_FALSE(kept.has("preprocess not complete"));
    }
    EXPECT_TRUE(standintest::journalHas(kStepsLib, "slot 11 fb_diff_buffer 64 ptr"));
    EXPECT_EQ(arcimagetest::luma(own->dizInputBuff[0].imageBuffer, 5, 20), stripes(13, 0));
    EXPECT_EQ(own->meshCoordResult[1], 0) << "no face in the block";

    // With an RGBA buffer the library reads that one and frame 0 stays.
    AlgoProcessData* r = another();
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RGBA_8888, &r->rgbaHardwareBuffer, 0x20003, __FILE__,
                                                  __LINE__),
              0);
    void* original = r->dizInputBuff[0].imageBuffer;
    // With the RGBA buffer present the library gets that buffer's file descriptor as its input,
    // and slot 0 keeps its buffer. The RGBA buffer is allocated by the test, which releases it and
    // clears the pointer before the request ends.
    analyse(r);
    standintest::KeptLog log;
    EXPECT_EQ(android::faceRectifyProcessRemapV3(r), 0);
    EXPECT_EQ(r->dizInputBuff[0].imageBuffer, original);
    EXPECT_TRUE(log.has("use rgba hardWareBuffer: "));
    EXPECT_TRUE(standintest::journalHas(kStepsLib, "process input fd " + std::to_string(camDizBufferGetFd(r->rgbaHardwareBuffer))));
    DIZMemTrace::HardwareBuff::release(r->rgbaHardwareBuffer, __FILE__, __LINE__);
    r->rgbaHardwareBuffer = nullptr;
}

TEST_F(FaceRectifyV3Steps, FailedOrSkippedRemapKeepsFrameZeroAndCropsToTheWholeImage) {
    struct Row {
        const char* name;
        const char* control;
        bool failPre;
        uint32_t format;
        int status;
        bool meshFreed;
        const char* line;
        bool rgbaFrame = false;  // frame 0 replaced after the pre-process
        bool noOutput = false;   // the output buffer cannot be had
        bool noOutputView = false;  // the output buffer cannot be locked
    };
    // meshFreed is false for raw input alone: that path leaves the local-HDR record as it was,
    // while the failures and the skipped remap give back both blocks. The statuses differ too: a
    // skipped remap gives 0, a library failure its own code, and an image that cannot be described
    // gives 1.
    const Row rows[] = {
        {"library failure", R"({"fail_process": -5})", false, DIZ_FMT_NV21, -5, true, "fdc remap process fail! err: -5"},
        {"frame 0 the adapter cannot describe", nullptr, false, DIZ_FMT_NV21, 1, true, "prepareImage srcImg err: 1", true},
        {"pre-process failed, no mesh", nullptr, true, DIZ_FMT_NV21, 0, true, "preprocess not complete, status: -1"},
        {"raw input", nullptr, false, DIZ_FMT_RAW16, 0, false, "raw format 32 nor support, return"},
        {"no output buffer", nullptr, false, DIZ_FMT_NV21, -1, true, "outputBuffer DIZ_MEM_HARDWARE_ALLOCATE failed",
         false, true},
        {"output the adapter cannot describe", nullptr, false, DIZ_FMT_NV21, 1, true, "prepareImage dstImg err: 1",
         false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AlgoProcessData* r = another(row.format);
        r->capMode = static_cast<android::DIZCapMode>(2);
        if (row.failPre) r->pParamsHolder->set<int>("copied_base_frame_index", 3);
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        android::faceRectifyPreProcessV3(r);
        // The mesh and crop-sensor blocks a correction left in the local-HDR record.
        r->pLocalHDRMeta->faceGrid = DIZMemTrace::Native::malloc(16, __FILE__, __LINE__);
        void* cropSensor = DIZMemTrace::Native::malloc(32, __FILE__, __LINE__);
        r->pLocalHDRMeta->fdcCropSensor = cropSensor;
        if (row.rgbaFrame) {
            DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
            ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RGBA_8888, &r->dizInputBuff[0].imageBuffer,
                                                          0x20003, __FILE__, __LINE__),
                      0);
        }
        void* original = r->dizInputBuff[0].imageBuffer;
        if (row.control != nullptr) root->writeControl(kStepsLib, row.control);
        standintest::KeptLog log;
        const size_t calls = procTypes().size();
        // The faults are armed right before the call because they count from that moment: the
        // first hardware buffer allocated is the remap's output, and the first lock is the
        // input's, so the second is the output's. Both are switched off before the checks, so that
        // they cannot hit a later call.
        if (row.noOutput) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
        if (row.noOutputView) DizHostBuffers::failNthLock(2);  // the input, then the output
        EXPECT_EQ(android::faceRectifyProcessRemapV3(r), row.status);
        DIZMemTrace::failNthAllocation(0);
        DizHostBuffers::clearLockFaults();
        if (row.noOutput) EXPECT_EQ(procTypes().size(), calls) << "no library call";
        EXPECT_EQ(r->dizInputBuff[0].imageBuffer, original);
        EXPECT_EQ(log.at("", row.line), 1u) << row.line;
        EXPECT_EQ(r->pLocalHDRMeta->faceGrid == nullptr, row.meshFreed);
        // With the mesh the crop-sensor block goes too, given back and not only cleared.
        EXPECT_EQ(r->pLocalHDRMeta->fdcCropSensor == nullptr, row.meshFreed);
        EXPECT_EQ(DIZMemTrace::isAllocated(cropSensor), !row.meshFreed);
        // Even a remap that failed or was skipped sets the crop to the whole image and crop_stage
        // to 0, so the request does not leave the step with an unset crop.
        EXPECT_EQ(r->cropRect.right, 320) << "the crop update still runs";
        EXPECT_EQ(r->pParamsHolder->getValue("crop_stage"), "0");
        root->writeControl(kStepsLib, "{}");
    }
}

namespace android {
// Declared here so the tests can call the two loaders with a null record. The linker checks the
// parameter types against the definitions, but a changed return type would go unnoticed, so both
// declarations have to follow the definitions by hand.
int faceDetectLoadLib(DizFaceRectifyFaceDetectLibHandle* h);
int faceRectifySegLoadLibV3(DizFaceRectifySegLibHandle* h);
}  // namespace android

namespace {

// Failures of the face detector and what each logs; the step goes on as the rows say.
TEST_F(FaceRectifyV3Steps, FaceDetectionFailuresAndTheirLines) {
    constexpr const char* kFace = "libstfd_mobile_api";
    struct Line {
        const char* level;
        const char* text;
    };
    struct Row {
        const char* name;
        const char* control;
        int registered, detected;
        std::vector<Line> lines;
    };
    // registered and detected are the statuses of the detector's register and of its run. A
    // detector that was not created makes the register return the library's 4 and the run -1; a
    // failing detection returns the library's 6 as it is; a picture without faces is a success
    // with status 0.
    const Row rows[] = {
        {"detector not created", R"({"status": {"stfd_face_create_detector": 4}})", 4, -1,
         {{"ERROR", "face init failed result 4. "}, {"ERROR", "FaceDetectInit failed,ret: 4"},
          {"ERROR", "faceDetecDetect is null"}, {"ERROR", "FaceDetectProcess ret: -1"}}},
        {"detection failing", R"({"fail_process": 6})", 0, 6,
         {{"INFO", "cv_face_detect failed,ret: s6."}, {"ERROR", "FaceDetectProcess ret: 6"}}},
        {"no face in the image", "{}", 0, 0, {{"INFO", "TAVRO_FDC No faces detected or pFacesArray is NULL."}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        root->writeControl(kFace, row.control);
        AlgoProcessData* r = another();
        standintest::KeptLog log;
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        EXPECT_EQ(android::faceRectifyFaceDetectRegisterV3(r), row.registered);
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        EXPECT_EQ(android::faceRectifyFaceDetectProcessV3(r), row.detected);
        for (const Line& l : row.lines) EXPECT_EQ(log.at(l.level, l.text), 1u) << l.text;
        EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
        EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(r), 0);
        // A failed init freed the record: nothing to destroy.
        EXPECT_EQ(log.at("ERROR", "exits nullptr mFaceDetectLibHandle: ", false), row.registered != 0 ? 1u : 0u);
        root->writeControl(kFace, "{}");
    }
    standintest::KeptLog log;
    EXPECT_EQ(android::faceDetectLoadLib(nullptr), -1);
    EXPECT_EQ(log.at("ERROR", "faceRectifyFaceDetectLoadLib nullptr pLibHandle"), 1u);
    // Binding through the look-up gives an object without registering a unit, so faceDetectInit
    // can be called directly, first with a null request and then with a failing allocation. Both
    // give -1 and a line of their own.
    VimoFaceRectifyV3* self = android::faceRectifyV3HandleObject(request.get());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->faceDetectInit(static_cast<AlgoProcessData*>(nullptr)), -1);
    EXPECT_EQ(log.at("ERROR", "nullptr Pointer param"), 1u);
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(self->faceDetectInit(request.get()), -1);
    DIZMemTrace::failNthAllocation(0);
    EXPECT_EQ(log.at("ERROR", "faceRectifyFaceDetectRegisterV1 malloc mFaceDetectLibHandle failed!"), 1u);
}

// Failures of the segmentation engine and what each logs.
TEST_F(FaceRectifyV3Steps, SegmentationFailuresAndTheirLines) {
    constexpr const char* kSeg = "libIxoSegmentSdk";
    struct Line {
        const char* level;
        const char* pattern;  // a whole message; ".*" stands for a pointer
    };
    struct Row {
        const char* name;
        int saving;
        const char* control;
        int registered, segmented;
        std::vector<Line> lines;
    };
    // Without saving, an engine that fails to start is reported by the register and the run then
    // gives -1. With saving the register gives 0, and the start fails inside the run, which
    // returns the engine's 5. A refused uninit shows in the log and does not change the
    // unregister's 0.
    const Row rows[] = {
        {"table not filled", 0, R"({"status": {"_ixo_segment_sdk_get_funcstions": 3}})", 3, -1,
         {{"ERROR", "leave\\.Seg init error:3"}, {"ERROR", "SegmentProcess fail, maskData: .*, ret = -1"},
          {"ERROR", "process error: -1"}}},
        {"init failing", 0, R"({"status": {"ixo_segment_init": 5}})", 5, -1,
         {{"INFO", "status: 5, mSegHandle: 0"}, {"ERROR", "SegmentInit Failed ret: 5"}, {"ERROR", "process error: -1"}}},
        {"process failing", 0, R"({"fail_process": 6})", 0, 6,
         {{"ERROR", "segmentProcess fail ret:6"}, {"ERROR", "SegmentProcess fail, maskData: .*, ret = 6"},
          {"ERROR", "process error: 6"}}},
        {"process failing, saving", 1, R"({"fail_process": 6})", 0, 6,
         {{"ERROR", "segmentProcess fail ret:6"}, {"ERROR", "SegmentProcess fail, maskData: .*, ret = 6"},
          {"ERROR", "process error: 6"}}},
        {"init failing at the run", 1, R"({"status": {"ixo_segment_init": 5}})", 0, 5,
         {{"ERROR", "segmentInit failed with ret = 5"}}},
        {"uninit failing", 0, R"({"status": {"ixo_segment_uninit": 2}})", 0, 0, {{"ERROR", "segmentUninit ret 2"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DIZJsonParser::setJsonInts("com.tavro.diz.params.facerectify.resource.saving", {row.saving});
        android::faceRectifyV3UninitAllHandleObjects(request.get());
        root->writeControl(kSeg, row.control);
        AlgoProcessData* r = another();
        LogCapture capture;
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        EXPECT_EQ(android::faceRectifySegmentRegisterV3(r), row.registered);
        ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
        EXPECT_EQ(android::faceRectifySegmentProcessV3(r), row.segmented);
        EXPECT_EQ(bound(r)->mSceneInfo.maskData == nullptr, row.segmented != 0) << "a failed run keeps no mask";
        if (row.saving != 0) EXPECT_EQ(standin_handle_count(kSeg), 0) << "saving: the engine is undone after the run";
        EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
        EXPECT_EQ(android::faceRectifySegmentUnregisterV3(r), 0);
        const std::vector<LogLine> all = capture.take();
        size_t processErrors = 0;
        for (const Line& l : row.lines) {
            const std::regex re(l.pattern);
            EXPECT_EQ(countMessages(all, l.level, [&](const std::string& m) { return std::regex_match(m, re); }), 1u)
                << l.pattern;
            // Counts how many of the row's patterns are process errors, so the check after the
            // loop expects exactly that many such lines: 1 where the run itself reports a failure,
            // 0 for the row whose engine fails to start at the run.
            processErrors += std::string(l.pattern).rfind("process error: ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(linesAt(all, "ERROR", "process error: ", false), processErrors);
        root->writeControl(kSeg, "{}");
        standin_handles_release(kSeg);  // a refused uninit leaves its handle
    }
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerectify.resource.saving", {0});
    android::faceRectifyV3UninitAllHandleObjects(request.get());
    standintest::KeptLog log;
    EXPECT_EQ(android::faceRectifySegLoadLibV3(nullptr), -1);
    EXPECT_EQ(log.at("ERROR", "faceRectifySegLoadLib nullptr pLibHandle"), 1u);
    ASSERT_EQ(android::faceRectifyRegisterV3(request.get()), 0);
    VimoFaceRectifyV3* self = bound(request.get());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->segmentInit(static_cast<AlgoProcessData*>(nullptr)), -1);
    EXPECT_EQ(log.at("ERROR", "nullptr Pointer param"), 1u);
    // The first native allocation of segmentInit is its handle record; when that fails the method
    // gives -1. The fault is switched off at once, since the segmentation register below has to
    // succeed on the same object.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(self->segmentInit(request.get()), -1);
    DIZMemTrace::failNthAllocation(0);
    EXPECT_EQ(log.at("ERROR", "segmentInit MALLOC mSegLibHandle failed!"), 1u);
    // A mask that cannot be made: the run gives up.
    ASSERT_EQ(android::faceRectifySegmentRegisterV3(request.get()), 0);
    ASSERT_EQ(android::faceRectifyPreProcessV3(request.get()), 0);
    // In the run the first native allocation is the mask. Without one the unit gives -1, and the
    // request can still be released and unregistered with status 0.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::faceRectifySegmentProcessV3(request.get()), -1);
    DIZMemTrace::failNthAllocation(0);
    EXPECT_EQ(log.at("ERROR", "maskData is nullptr"), 1u);
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(request.get()), 0);
    EXPECT_EQ(android::faceRectifySegmentUnregisterV3(request.get()), 0);
    // No library file, or one without the table getter.
    for (const char* variant : {static_cast<const char*>(nullptr), "ixosegment-nogetter"}) {
        SCOPED_TRACE(variant != nullptr ? variant : "absent");
        StandinRoot own;
        // A null variant leaves the library out of the root; the named one opens but has no table
        // getter. The register gives -1 for both, and the second case must also close what it
        // opened. The root goes back at the end of the round, after the request's object has been
        // unregistered.
        useRoot(own, "libIxoSegmentSdk.so", variant);
        AlgoProcessData* r = another();
        log.clear();
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        EXPECT_EQ(android::faceRectifySegmentRegisterV3(r), -1);
        EXPECT_EQ(log.at("ERROR", variant == nullptr ? "libIxoSegmentSdk dlopen failed "
                                                     : "libIxoSegmentSdk dlsym _ixo_segment_sdk_get_funcstions failed ",
                         false),
                  1u);
        EXPECT_EQ(log.at("ERROR", " segmentInit Load lib failed! ret = -1"), 1u);
        if (variant != nullptr) EXPECT_EQ(standintest::journalCount("libIxoSegmentSdk", "dlclose"), 1u) << "the failed binding closes the library";
        android::faceRectifyUnRegisterV3(r);
        restoreRoot();
    }
}

TEST_F(FaceRectifyV3Steps, RegisterWithoutTheCorrectionLibraryReportsTheLoad) {
    StandinRoot own;
    useRoot(own, "libFaceDistortionCorrection.so", nullptr);
    LogCapture capture;
    // The init that follows finds no entry; its status is the adapter's.
    android::faceRectifyRegisterV3(request.get());
    const std::regex re("loadAlgoAPI error: -?[1-9][0-9]*");
    EXPECT_EQ(countMessages(capture.take(), "ERROR", [&](const std::string& m) { return std::regex_match(m, re); }), 1u);
    android::faceRectifyUnRegisterV3(request.get());
    restoreRoot();
}

// The difference step's lines: the camera and dump switch, the face texts, the time; and why
// the face block gave none.
TEST_F(FaceRectifyV3Steps, DifferenceLogsItsFacesOrWhyTheBlockHasNone) {
    struct Row {
        const char* name;
        bool block, group;
        const char* error;  // the line of a missing block; null: none
        // Three cases in one number: 320 keeps the request's frame, 160 replaces it with a
        // narrower one, and 0 puts a null buffer in its place.
        uint32_t width = kW;  // frame 0's size; 0: frame 0 cannot be described
    };
    const Row rows[] = {
        {"one face", true, true, nullptr},
        {"no face block", false, false, "pAlgoDetectResult is nullptr"},
        {"no group data", true, false, "groupSnapFaceFFdData is nullptr"},
        {"frame 0 cannot be described", true, true, nullptr, 0},
        // x8 across, x4 down: the axes scale apart.
        {"narrower frame", true, true, nullptr, 160},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AlgoProcessData* r = another();
        r->logicCameraId = 3;
        if (row.block) {
            auto* block = new SnapFaceInfo();
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo)));
            if (row.group) {
                block->groupSnapFaceFFdData = new GroupSnapFaceFfdData();
                DIZMemTrace::nativeMemAdd(
                    DIZMemTrace::mapInsert(block->groupSnapFaceFFdData, sizeof(GroupSnapFaceFfdData)));
                GroupSnapFaceFfdData& g = *block->groupSnapFaceFFdData;
                g.faceNum = 1;
                g.rect[0] = {10, 5, 60, 100};  // x4 on both axes of the 320 x 240 frame
                g.score[0] = 0.5f;
                g.landmarks[0].x[0] = 2;
                g.landmarks[0].y[0] = 3;
            }
            r->pSnapFaceInfo = block;
        }
        analyse(r);
        // The frame is swapped after the analysis, so the working images still come from the 320 x
        // 240 original while the difference sees the other size. The original is kept aside and
        // put back afterwards, so the request ends with its own buffer. The text kept shows
        // whether the step rewrites the boxes.
        void* frame0 = r->dizInputBuff[0].imageBuffer;
        if (row.width != kW) {
            r->dizInputBuff[0].imageBuffer =
                row.width != 0 ? arcimagetest::frame(DIZ_FMT_NV21, row.width, kH, stripes) : nullptr;
            bound(r)->mSceneInfo.headBoxStr = "kept";
        }
        const size_t calls = procTypes().size();
        std::vector<LogLine> all;
        {
            // One host fault is expected when the buffer is null and none otherwise. The scope
            // ends after the call, so both the expectation and the log capture cover that call
            // alone.
            quorvel_test::ExpectHostFaults describe({.buffer = row.width == 0 ? 1 : 0});
            LogCapture capture;
            ASSERT_EQ(android::faceRectifyProcessDiffV3(r), 0) << "the library runs whatever the faces";
            all = capture.take();
        }
        EXPECT_EQ(procTypes().size(), calls + 1);
        if (row.width != kW) {
            if (row.width != 0) DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
            r->dizInputBuff[0].imageBuffer = frame0;
        }
        EXPECT_EQ(linesAt(all, "INFO", "cameraId 3, debugFlag: 0"), 1u);
        const std::vector<std::string> times = bodiesAt(all, "INFO", "estoc-timecost: ");
        ASSERT_EQ(times.size(), 1u);
        EXPECT_TRUE(std::regex_match(times[0], std::regex("estoc-timecost: [0-9]+"))) << times[0];
        if (row.error == nullptr && row.width != 0) {
            // At 320 columns both axes scale by 4 and the box 10, 5, 60, 100 gives 40 20 200 380.
            // At 160 columns x scales by 8 and y by 4, so it becomes 80 20 400 380 and the point
            // (2, 3) becomes (16, 12). The remaining 105 points are zero but still written.
            const std::string box = row.width == kW ? "40 20 200 380 " : "80 20 400 380 ";
            std::string marks = box + (row.width == kW ? "8.000000 12.000000 " : "16.000000 12.000000 ");
            for (int k = 1; k < 106; ++k) marks += "0.000000 0.000000 ";
            EXPECT_EQ(bound(r)->mSceneInfo.headBoxStr, box);
            // Longer than a log line: the line holds the head of the text.
            const std::string full = " headBoxStr " + box + ", confidencesStr:0.500000 9.999565 , landmarksStr:" + marks;
            EXPECT_EQ(countMessages(all, "INFO",
                                    [&](const std::string& m) {
                                        // The log cuts the message, so it is compared with the
                                        // same number of characters of the full text. Asking for
                                        // more than 800 keeps a short fragment from passing as the
                                        // head.
                                        return m.size() > 800 && full.compare(0, m.size(), m) == 0;
                                    }),
                      1u);
            EXPECT_EQ(linesAt(all, "ERROR", "prepareFaceInfo failed!"), 0u);
        } else {
            if (row.error != nullptr) EXPECT_EQ(linesAt(all, "ERROR", row.error), 1u);
            EXPECT_EQ(linesAt(all, "ERROR", "prepareFaceInfo failed!"), 1u);
            EXPECT_EQ(linesAt(all, "INFO", " headBoxStr ", false), 0u);
            if (row.width == 0) EXPECT_EQ(bound(r)->mSceneInfo.headBoxStr, "kept") << "the texts stay as they were";
        }
        EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
    }
    // Frame 0 in a format the adapter cannot describe: logged, and the library still runs.
    AlgoProcessData* r = another();
    analyse(r);
    // The buffer exists in this case but has the RGBA format, which is another failure than the
    // null one above: it is logged as a prepareImage error, and the library is called all the
    // same.
    DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RGBA_8888, &r->dizInputBuff[0].imageBuffer, 0x20003,
                                                  __FILE__, __LINE__),
              0);
    const size_t calls = procTypes().size();
    LogCapture capture;
    android::faceRectifyProcessDiffV3(r);
    EXPECT_EQ(procTypes().size(), calls + 1);
    EXPECT_EQ(countMessages(capture.take(), "ERROR",
                            [](const std::string& m) { return std::regex_match(m, std::regex("prepareImage err: -?[0-9]+")); }),
              1u);
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(r), 0);
}

}  // namespace

namespace {

// The detector's debug switch: its library logs, and the face boxes are drawn where each step
// says.
TEST_F(FaceRectifyV3Steps, DetectorDebugSwitchDrawsTheBoxes) {
    // Set before the detector is registered, because the register passes the switch on to the
    // library with stfd_face_open_log.
    property_set("vendor.camera.debug.shot.FDC.FB.local.loglevel", "true");
    AlgoProcessData* r = another();
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    standintest::KeptLog log;
    standin_journal_clear("libstfd_mobile_api");
    ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(r), 0);
    EXPECT_EQ(log.at("ERROR", "mFaceDetectLibHandle log is Open!"), 1u);
    EXPECT_TRUE(standintest::journalHas("libstfd_mobile_api", "stfd_face_open_log(1)")) << "the switch reaches the library";
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    ASSERT_EQ(android::faceRectifyFaceDetectProcessV3(r), 0);
    EXPECT_EQ(log.at("INFO", "FD draw FaceRectout in faceImg"), 1u);
    // The plain test frame holds no face, so a box is written by hand for the difference and the
    // correction to draw.
    bound(r)->mSceneInfo.headBoxStr = "40 30 80 120 ";
    ASSERT_EQ(android::faceRectifyProcessDiffV3(r), 0);
    EXPECT_EQ(log.at("INFO", "bokeh draw facebox in ori"), 1u);
    ASSERT_EQ(android::faceRectifyProcessV3(r), 0);
    EXPECT_EQ(log.at("INFO", "common draw Face in ori"), 1u);
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(r), 0);
    // Unset, the property leaves the switch as it was.
    property_set("vendor.camera.debug.shot.FDC.FB.local.loglevel", "");
    // An empty property does not turn the switch off: registering the detector again on the same
    // object still opens the library's log. The journal is emptied first, since the earlier
    // register left the same line.
    standin_journal_clear("libstfd_mobile_api");
    ASSERT_EQ(android::faceRectifyFaceDetectRegisterV3(r), 0);
    EXPECT_TRUE(standintest::journalHas("libstfd_mobile_api", "stfd_face_open_log(1)"));
    EXPECT_EQ(android::faceRectifyFaceDetectUnregisterV3(r), 0);
    property_set("vendor.camera.debug.shot.FDC.FB.local.loglevel", "false");
    android::faceRectifyV3UninitAllHandleObjects(request.get());
    property_set("vendor.camera.debug.shot.FDC.FB.local.loglevel", "");
}

}  // namespace

namespace {

// Messages at a level matching a pattern (pointers as 0x...).
size_t matching(const std::vector<LogLine>& all, const std::string& level, const std::string& pattern) {
    // regex_match needs the whole message to fit, so a pattern without .* at its end also proves
    // that nothing follows.
    const std::regex re(pattern);
    return countMessages(all, level, [&](const std::string& m) { return std::regex_match(m, re); });
}

// One request through register, pre-process, line detection, correction and unregister: the
// lines of each step, each step's lines apart.
TEST_F(FaceRectifyV3Steps, EachStepLogsItsLines) {
    android::faceRectifyV3UninitAllHandleObjects(request.get());  // a fresh object for the request
    AlgoProcessData* r = another();
    r->captureSequenceId = 7;
    r->identity = 42;
    r->logicCameraId = 3;
    r->pParamsHolder->setValue("zoom_ratio", "1.25");
    // take() hands over the lines gathered so far and starts afresh, so the counts after a step
    // concern that step alone. The object is new, which is why the saving line appears twice in
    // the register.
    LogCapture capture;
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    std::vector<LogLine> step = capture.take();
    EXPECT_EQ(matching(step, "INFO", "set faceRectifyV3=0x[0-9a-f]+ to pParam=0x[0-9a-f]+, captureSqId=7"), 1u);
    EXPECT_EQ(linesAt(step, "INFO", "mResourceSaving = 0"), 2u) << "the new object's and the init's";
    EXPECT_EQ(matching(step, "INFO", "logical metadata: 0x[0-9a-f]+"), 1u) << "the init's mode";

    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    step = capture.take();
    for (const char* line : {"usingFrameIndex: 0", "needRedoInit 0, inputBufferPlanes format 17, mFDCInitParams imageformat 6 ",
                             "get meta data [ANDROID_LENS_FACING]: 1",
                             "facerectify zoom ration: 1.250000, isMicroMode: 0, nMode: 0", "not need to flip type"})
        EXPECT_EQ(linesAt(step, "INFO", line), 1u) << line;
    EXPECT_EQ(linesAt(step, "", "FaceRectify get meta data com.tavro.PlatformFaceROIInfoDIZ entryCount: 0 fail"), 1u);
    EXPECT_EQ(matching(step, "INFO", "estoc-timecost: [0-9]+"), 1u);
    EXPECT_EQ(matching(step, "INFO", "logical metadata: 0x[0-9a-f]+"), 1u) << "the process record's mode";
    EXPECT_EQ(matching(step, "INFO", "srcImage:0x[0-9a-f]+, lineImage:0x[0-9a-f]+,maskImage:0x[0-9a-f]+"), 1u);
    EXPECT_EQ(matching(step, "ERROR", "prepareImage err.*"), 0u) << "every image prepared";

    ASSERT_EQ(android::faceRectifyLineDetectProcessV3(r), 0);
    EXPECT_EQ(matching(capture.take(), "INFO", "estoc-timecost: [0-9]+"), 1u);

    ASSERT_EQ(android::faceRectifyProcessV3(r), 0);
    step = capture.take();
    EXPECT_EQ(linesAt(step, "INFO", "faceRectifyProcess, cameraId 3, debugFlag: 0"), 1u);
    EXPECT_EQ(linesAt(step, "INFO", "not need to flip type"), 1u);
    EXPECT_EQ(linesAt(step, "INFO", "set KEY_FACERECTIFY_EFFECTIVE true!"), 1u);
    // This line is logged at the error level although the correction succeeded, so its presence
    // does not point to a failure. The number 42 is the request's identity set above.
    EXPECT_EQ(matching(step, "ERROR", "releaseResource-->mInputImages=0x[0-9a-f]+, image=0x[0-9a-f]+, identity=42"), 1u);

    ASSERT_EQ(android::faceRectifyUnRegisterV3(r), 0);
    step = capture.take();
    for (const char* line : {"getFDCReleaseParams ret: 0", "mResourceSaving = 0", "uninitAlgo ret: 0", "unLoadAlgoAPI ret: 0"})
        EXPECT_EQ(linesAt(step, "INFO", line), 1u) << line;

    // A process entry of a request that bound nothing.
    AlgoProcessData* unbound = another();
    unbound->captureSequenceId = 9;
    // The six process entries share one behaviour for a request without an object: -1 and a line
    // with its address and sequence id. The pre-process is not in the list because it binds the
    // request itself.
    for (int (*entry)(AlgoProcessData*) :
         {android::faceRectifyLineDetectProcessV3, android::faceRectifyFaceDetectProcessV3,
          android::faceRectifySegmentProcessV3, android::faceRectifyProcessV3, android::faceRectifyProcessDiffV3,
          android::faceRectifyProcessRemapV3}) {
        EXPECT_EQ(entry(unbound), -1);
        EXPECT_EQ(matching(capture.take(), "ERROR", "handle is nullptr!, pParam=0x[0-9a-f]+, captureSequenceId=9"), 1u);
    }
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(unbound), -1);
    EXPECT_EQ(matching(capture.take(), "ERROR", "handle is nullptr!, param=0x[0-9a-f]+, captureSequenceId=9"), 1u);
    // A register of a request that cannot hold an object (no parameter holder).
    AlgoProcessData bare;
    // The binding is stored in the request's parameters, so a request without a parameter holder
    // cannot keep an object and the register gives -1.
    bare.captureSequenceId = 9;
    EXPECT_EQ(android::faceRectifyRegisterV3(&bare), -1);
    EXPECT_EQ(matching(capture.take(), "ERROR", "handle is nullptr!, param=0x[0-9a-f]+, captureSequenceId=9"), 1u);
}

// The flip request (slot 0 "ExecMode", the value 4) for a rear selfie or screen mode 1 in mode 0,
// or in mode 1 when "com.tavro.diz.facerectify.supportWideExecMode" allows it; otherwise slot 0 is
// emptied, whatever it held. The other slots are not its business.
TEST_F(FaceRectifyV3Steps, ScreenModeAsksForTheFlipInTheModesThatTakeIt) {
    struct Case {
        const char* what;
        int rear;     // "rearSelfMode", -1: unset
        int screen;   // "screen_mode_type", -1: unset
        int phy;      // physical camera 2 makes capture mode 0 mode 1
        int capMode;
        int wide;     // the JSON value, -1: absent
        bool flip;
    } cases[] = {
        {"screen mode 1, mode 0", -1, 1, 0, 0, -1, true},
        {"rear selfie, mode 0", 1, -1, 0, 0, -1, true},
        {"rear selfie 2", 2, 0, 0, 0, -1, false},
        {"rear selfie 0, screen mode 0", 0, 0, 0, 0, -1, false},
        {"screen mode 0", -1, 0, 0, 0, -1, false},
        {"screen mode 2", -1, 2, 0, 0, -1, false},
        {"unset", -1, -1, 0, 0, -1, false},
        {"mode 1 without the wide switch", -1, 1, 2, 0, -1, false},
        {"mode 1, wide switch 0", -1, 1, 2, 0, 0, false},
        {"mode 1, wide switch on", -1, 1, 2, 0, 1, true},
        {"rear selfie, mode 1, wide switch on", 1, -1, 2, 0, 1, true},
        {"mode 3", -1, 1, 0, 1, 1, false},
    };
    static const int32_t kOther = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIZJsonParser::removeJsonValue("com.tavro.diz.facerectify.supportWideExecMode");
        if (c.wide >= 0) DIZJsonParser::setJsonInts("com.tavro.diz.facerectify.supportWideExecMode", {c.wide});
        AlgoProcessData* r = another();
        if (c.rear >= 0) r->pParamsHolder->set<int>("rearSelfMode", c.rear);
        if (c.screen >= 0) r->pParamsHolder->set<int>("screen_mode_type", c.screen);
        r->capMode = static_cast<android::DIZCapMode>(c.capMode);
        ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
        VimoFaceRectifyV3* self = bound(r);
        ASSERT_NE(self, nullptr);
        // The register works the physical camera out from the sensor, so the case's value is
        // written after it. In capture mode 0 camera 2 gives mode 1, where the wide switch
        // decides; in mode 3 the switch does not help.
        self->mPhyCameraId = c.phy;
        android::FDCProcessParams& p = self->mFDCProcessParams;
        // What an earlier request left in slot 0, and a slot of another step.
        for (int slot : {0, 1}) {
            // Slot 0 and slot 1 get the same leftovers. After the call slot 0 must hold the flip
            // or nothing, while slot 1 has to keep its tag, pointer and size. kOther is static, so
            // the pointer stays good in the pooled object after the loop.
            p.reseverdDataTag[slot] = "stale";
            p.reseverdData[slot] = const_cast<int32_t*>(&kOther);
            p.reseverdDataSize[slot] = 9;
        }
        LogCapture capture;
        self->doScreenTypeFlip(r);
        EXPECT_EQ(p.reseverdDataTag[0] != nullptr ? std::string(p.reseverdDataTag[0]) : "", c.flip ? "ExecMode" : "");
        EXPECT_EQ(p.reseverdDataSize[0], c.flip ? 1 : 0);
        if (c.flip) {
            ASSERT_NE(p.reseverdData[0], nullptr);
            EXPECT_EQ(*static_cast<const int32_t*>(p.reseverdData[0]), 4);
        } else {
            EXPECT_EQ(p.reseverdData[0], nullptr);
        }
        EXPECT_STREQ(p.reseverdDataTag[1], "stale");
        EXPECT_EQ(p.reseverdData[1], &kOther);
        EXPECT_EQ(p.reseverdDataSize[1], 9);
        const auto lines = capture.take();
        // The two defaults differ: an unset rear selfie mode is logged as 0 and an unset screen
        // mode as -1. The first case therefore reads rearSelfMode:0, or sreenModeType:1.
        const std::string asked = "rearSelfMode:" + std::to_string(c.rear >= 0 ? c.rear : 0) +
                                  ", or sreenModeType:" + std::to_string(c.screen);
        EXPECT_EQ(linesAt(lines, "INFO", asked), c.flip ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "not need to flip type"), c.flip ? 0u : 1u);
    }
    DIZJsonParser::removeJsonValue("com.tavro.diz.facerectify.supportWideExecMode");

    // No request: one error line, nothing touched.
    VimoFaceRectifyV3 fresh;
    fresh.mFDCProcessParams.reseverdDataTag[0] = "stale";
    LogCapture capture;
    fresh.doScreenTypeFlip(nullptr);
    // Some C libraries print a null pointer as 0x0 and others as (nil), so the pattern takes both.
    EXPECT_EQ(matching(capture.take(), "ERROR", " pParam (0x0|\\(nil\\))"), 1u);
    EXPECT_STREQ(fresh.mFDCProcessParams.reseverdDataTag[0], "stale");
}

// The zero-copy switch of a new object: "vendor.tavro.facerectify.debug.zerocopy" while debug
// properties are read, else 1.
TEST_F(FaceRectifyV3Steps, ZeroCopyFromItsDebugProperty) {
    struct Case {
        bool flag;
        const char* value;
        int zeroCopy;
    } cases[] = {{true, "0", 0}, {true, "", 1}, {false, "0", 1}};
    // An empty property keeps the default 1, and with the flag off even the value 0 has no effect.
    // The object is made after both are set, because the switch is read by the constructor, and
    // its scope ends before they are put back.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " '" + c.value + "'");
        g_PropEnableFlag = c.flag;
        property_set("vendor.tavro.facerectify.debug.zerocopy", c.value);
        {
            VimoFaceRectifyV3 fresh;
            EXPECT_EQ(fresh.mZeroCopy, c.zeroCopy);
        }
        property_set("vendor.tavro.facerectify.debug.zerocopy", "");
        g_PropEnableFlag = false;
    }
}

// The object's own estimate: both times start at 50; each query reports their mean and keeps it.
TEST_F(FaceRectifyV3Steps, InfoReportsTheMeanOfTheEstimateAndTheLastTime) {
    VimoFaceRectifyV3 fresh;
    EXPECT_EQ(fresh.mProcessTimeEstimate, 50);
    EXPECT_EQ(fresh.mLastProcessTime, 50);
    android::AlgoInfoData info{};
    EXPECT_EQ(fresh.getInfoFunc(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 50);
    EXPECT_EQ(info.runTimeMemSize, 210);
    // With a last time of 130 the first query gives (50 + 130) / 2 = 90 and stores it, the next
    // (90 + 130) / 2 = 110. The query without a record still gives 0 but leaves the estimate at
    // 110, so it does not count.
    fresh.mLastProcessTime = 130;
    for (int expected : {90, 110}) {
        EXPECT_EQ(fresh.getInfoFunc(&info), 0);
        EXPECT_EQ(info.processTimeEstimate, expected);
    }
    EXPECT_EQ(fresh.getInfoFunc(nullptr), 0);
    EXPECT_EQ(fresh.mProcessTimeEstimate, 110);
}

TEST_F(FaceRectifyV3Steps, StepsRefuseAndReportWhatTheyMiss) {
    // A rear selfie asks the library to flip; no lens facing is logged as such.
    AlgoProcessData* r = another();
    r->pParamsHolder->set<int>("rearSelfMode", 1);
    // The static metadata is replaced by an empty container, so the lens facing is missing while
    // the metadata itself is there. That is logged and tolerated; the last case of this test sets
    // the pointer to null, and then the pre-process fails.
    free_camera_metadata(r->staticMetadata);
    r->staticMetadata = allocate_camera_metadata(2, 16);
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    LogCapture capture;
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    std::vector<LogLine> step = capture.take();
    EXPECT_EQ(linesAt(step, "INFO", "rearSelfMode:1, or sreenModeType:-1"), 1u);
    EXPECT_EQ(linesAt(step, "ERROR", "get meta data [ANDROID_LENS_FACING] fail"), 1u);
    // The line library failing.
    root->writeControl(kStepsLib, R"({"fail_process": -5})");
    EXPECT_EQ(android::faceRectifyLineDetectProcessV3(r), -5);
    root->writeControl(kStepsLib, "{}");
    EXPECT_EQ(linesAt(capture.take(), "ERROR", "processParams is null! ret = -5"), 1u);
    // Frame 0 the adapter cannot describe: not corrected.
    DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
    // The new buffer has a format the adapter cannot describe, so the correction returns the
    // adapter's 1 and not a library status. The frame is exchanged after the pre-process, which
    // took the NV21 one.
    ASSERT_EQ(DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RGBA_8888, &r->dizInputBuff[0].imageBuffer, 0x20003,
                                                  __FILE__, __LINE__),
              0);
    EXPECT_EQ(android::faceRectifyProcessV3(r), 1);
    EXPECT_EQ(linesAt(capture.take(), "ERROR", "prepareImage err: 1"), 1u);
    // An input the pre-process does not take.
    AlgoProcessData* rgba = another(DIZ_FMT_RGBA_8888);
    ASSERT_EQ(android::faceRectifyRegisterV3(rgba), 0);
    EXPECT_EQ(android::faceRectifyPreProcessV3(rgba), -1);
    EXPECT_EQ(linesAt(capture.take(), "ERROR", "getPreInputImage fail, ret: -1"), 1u);
    EXPECT_EQ(android::faceRectifySegmentProcessV3(rgba), -1) << "no working images to segment";
    EXPECT_EQ(matching(capture.take(), "ERROR", " pParam 0x[0-9a-f]+, status: -?[1-9][0-9]*"), 1u);
    // Without a request.
    VimoFaceRectifyV3* self = bound(r);
    // The null calls are made in a row and their lines read together. The correction, difference
    // and remap log the same text, which is why one line is expected three times, while the
    // segmentation adds a status and the others have their own wording.
    EXPECT_EQ(self->preProcess(nullptr), -1);
    EXPECT_EQ(self->init(nullptr), -1);
    EXPECT_EQ(self->processDiff(nullptr), -1);
    EXPECT_EQ(self->processRemap(nullptr), -1);
    EXPECT_EQ(self->getPreInputImage(nullptr), -1);
    EXPECT_EQ(self->segmentProcess(nullptr), -1);
    EXPECT_EQ(self->process(nullptr), -1);
    step = capture.take();
    EXPECT_EQ(linesAt(step, "ERROR", " pParam (nil), status: 0"), 1u);
    EXPECT_EQ(linesAt(step, "ERROR", "PFDCProcessParams (nil)"), 1u);
    EXPECT_EQ(linesAt(step, "ERROR", "preProcess X! pParam is null"), 1u);
    EXPECT_EQ(linesAt(step, "ERROR", "FDCInitParams is null, ret = -1"), 1u);
    EXPECT_EQ(linesAt(step, "ERROR", " pParam (nil)"), 3u) << "the correction, difference and remap steps";
    EXPECT_EQ(self->getFDCReleaseParams(nullptr), -1);
    EXPECT_EQ(linesAt(capture.take(), "ERROR", "PFDCReleaseParams (nil)"), 1u);
    // A request without its static metadata has no process record.
    AlgoProcessData* bare = another();
    ASSERT_EQ(android::faceRectifyRegisterV3(bare), 0);
    // The metadata is freed before the pointer is cleared, as its address is lost afterwards. The
    // register ran while it was still there; the pre-process needs it and gives -1.
    free_camera_metadata(bare->staticMetadata);
    bare->staticMetadata = nullptr;
    EXPECT_EQ(android::faceRectifyPreProcessV3(bare), -1);
    EXPECT_EQ(matching(capture.take(), "ERROR", "pStaticMeta: \\(nil\\) pMetaAddr: 0x[0-9a-f]+"), 1u);
}

TEST_F(FaceRectifyV3Steps, ResourceSavingInitialisesAtThePreProcessAndUndoesAfterEachRequest) {
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerectify.resource.saving", {1});
    android::faceRectifyV3UninitAllHandleObjects(request.get());
    AlgoProcessData* r = another();
    LogCapture capture;
    ASSERT_EQ(android::faceRectifyRegisterV3(r), 0);
    // The register makes the object and logs the line once; the init is put off to the
    // pre-process, which logs it again. The correction ends the engine after its work, so the next
    // request's pre-process has to start it anew.
    EXPECT_EQ(linesAt(capture.take(), "INFO", "mResourceSaving = 1"), 1u) << "the new object's only";
    ASSERT_EQ(android::faceRectifyPreProcessV3(r), 0);
    EXPECT_EQ(linesAt(capture.take(), "INFO", "mResourceSaving = 1"), 1u);
    ASSERT_EQ(android::faceRectifyLineDetectProcessV3(r), 0);
    capture.take();
    ASSERT_EQ(android::faceRectifyProcessV3(r), 0);
    std::vector<LogLine> step = capture.take();
    EXPECT_EQ(linesAt(step, "INFO", "mResourceSaving = 1"), 1u);
    EXPECT_EQ(linesAt(step, "INFO", "uninitAlgo ret: 0"), 1u);
    // The remap uninitialises at its release and again at its end.
    AlgoProcessData* s = another();
    analyse(s);
    capture.take();
    ASSERT_EQ(android::faceRectifyProcessRemapV3(s), 0);
    step = capture.take();
    // The second uninitialise finds the engine already ended and still reports 0, so both calls
    // log the same pair of lines.
    EXPECT_EQ(linesAt(step, "INFO", "mResourceSaving = 1"), 2u);
    EXPECT_EQ(linesAt(step, "INFO", "uninitAlgo ret: 0"), 2u);
    // An init that fails at the pre-process.
    AlgoProcessData* t = another();
    ASSERT_EQ(android::faceRectifyRegisterV3(t), 0);
    root->writeControl(kStepsLib, R"({"fail_init": 4})");
    capture.take();
    EXPECT_EQ(android::faceRectifyPreProcessV3(t), -1);
    root->writeControl(kStepsLib, "{}");
    EXPECT_EQ(matching(capture.take(), "ERROR", "initAlgo failed with ret = -?[1-9][0-9]*"), 1u);
    EXPECT_EQ(android::faceRectifyReleaseResourceV3(t), 0);
    // The objects made with saving on are dropped once the value is back at 0, so later tests
    // start with new ones.
    DIZJsonParser::setJsonInts("com.tavro.diz.params.facerectify.resource.saving", {0});
    android::faceRectifyV3UninitAllHandleObjects(request.get());
}

}  // namespace
