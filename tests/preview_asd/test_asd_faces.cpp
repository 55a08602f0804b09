// The scene node's preview faces and group photos, and the AI scene calls on the preview and
// sub-view buffers.
#include "asd_fixture.h"
#include "AllocFault.h"
#include "DIZAlgoBase_V2.h"
#include "DIZNodeUtils.h"
#include "TraceCounters.h"

#include <algorithm>
#include <new>

namespace {

// Ids are numbered from 1 in input order, so after a filter has run the surviving ids tell which
// rectangles were kept. Each rectangle is {left, top, width, height} in the detection space fdW x
// fdH, not in the buffer's pixels. The list has to fit the fixed face array, because its length
// becomes faceNum as it stands.
android::PreviewGroupInfo groupOf(int32_t cameraId, int w, int h, int fdW, int fdH,
                                  const std::vector<std::array<int, 4>>& rects) {
    android::PreviewGroupInfo g{};
    g.cameraId = cameraId;
    g.width = w;
    g.height = h;
    g.faces.fdWidth = fdW;
    g.faces.fdHeight = fdH;
    g.faces.faceNum = int(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        g.faces.faces[i].id = int(i) + 1;
        g.faces.faces[i].left = rects[i][0];
        g.faces.faces[i].top = rects[i][1];
        g.faces.faces[i].width = rects[i][2];
        g.faces.faces[i].height = rects[i][3];
    }
    return g;
}

// The filter is called directly on one reused frame. It scales each face from the detection space
// to the buffer, then compares it with the centred crop that the zoom leaves. At zoom 2.0 the
// 4000x3000 buffer shows x 1000 to 3000 and y 750 to 2250, and the scale is 4000 / 1000 = 4. The
// face at 100 with width 100 spans 400 to 800 and goes; the one at 240 with width 20 spans 960 to
// 1040, crosses the left edge and stays.
TEST_F(AsdFixture, FrontFacesOutsideTheZoomedViewAreDropped) {
    // In the zoom 2.5 case the edges meet exactly after scaling by 4: (200 + 100) * 4 = 1200 at
    // the left, 700 * 4 = 2800 at the right, (200 + 25) * 4 = 900 at the top and 525 * 4 = 2100 at
    // the bottom. The fifth face starts at 526 * 4 = 2104, beyond the bottom, and is the only one
    // dropped.
    struct Case {
        const char* what;
        int32_t cameraId;
        const char* zoom;
        // The detection height is derived from this as three quarters. A width of 0 makes both 0,
        // and the filter then takes a scale of 1, so the face at 1000, 750 is judged as buffer
        // pixels and lies just inside the view's corner.
        int fdW;
        // Sizes of INT32_MAX check that the far edge is not computed in 32 bits: 100 + INT32_MAX
        // would wrap to a negative edge and the face would be dropped, whereas it reaches across
        // the view and has to stay.
        std::vector<std::array<int, 4>> rects;
        // Compared as an ordered list, so the filter must close the gaps and keep the order: with
        // only the second face left, id 2 has moved to slot 0 and faceNum is 1.
        std::vector<int> keptIds;
        const char* viewLine = nullptr;  // the crop's line, where checked
    } const cases[] = {
        {"zoom 2.0", 1, "2.0", 1000, {{100, 200, 100, 100}, {240, 200, 20, 100}}, {2},
         "bufferW-bufferH 4000-3000 displayW-displayH 2000-1500 displayZoomRatio 0.000000 basicZoomRatio 2.000000 "
         "displayRect [1000 3000 750 2250]"},
        {"rear camera", 0, "2.0", 1000, {{100, 200, 100, 100}, {240, 200, 20, 100}}, {1, 2}},
        {"camera id 2", 2, "2.0", 1000, {{100, 200, 100, 100}, {240, 200, 20, 100}}, {1, 2}},  // only id 1 is front
        {"zoom 0 is 1.0", 1, "0", 1000, {{0, 0, 10, 10}, {990, 740, 10, 10}}, {1, 2},
         "bufferW-bufferH 4000-3000 displayW-displayH 4000-3000 displayZoomRatio 0.000000 basicZoomRatio 1.000000 "
         "displayRect [0 4000 0 3000]"},
        {"no zoom ratio is 1.0", 1, nullptr, 1000, {{0, 0, 10, 10}, {990, 740, 10, 10}}, {1, 2},
         "bufferW-bufferH 4000-3000 displayW-displayH 4000-3000 displayZoomRatio 0.000000 basicZoomRatio 1.000000 "
         "displayRect [0 4000 0 3000]"},
        {"no detection size", 1, "2.0", 0, {{1000, 750, 10, 10}}, {1}},
        {"only the second", 1, "2.0", 1000, {{0, 0, 10, 10}, {250, 190, 20, 20}, {900, 700, 10, 10}}, {2}},
        {"width past the int range", 1, "2.0", 1000, {{100, 200, INT32_MAX, 100}, {240, 200, 20, 100}}, {1, 2}},
        {"height past the int range", 1, "2.0", 1000, {{240, 100, 20, INT32_MAX}}, {1}},
        {"zoom near 0", 1, "1e-30", 1000, {{0, 0, 10, 10}, {990, 740, 10, 10}}, {1, 2}},
        // Zoom 2.5: the view is [1200, 2800] x [900, 2100]; a face touching an edge stays.
        {"faces touching each edge", 1, "2.5", 1000,
         {{200, 400, 100, 20}, {700, 400, 20, 20}, {400, 200, 20, 25}, {400, 525, 20, 20}, {400, 526, 20, 20}},
         {1, 2, 3, 4},
         "bufferW-bufferH 4000-3000 displayW-displayH 1600-1200 displayZoomRatio 0.000000 basicZoomRatio 2.500000 "
         "displayRect [1200 2800 900 2100]"},
    };
    auto f = frame(0, grey);
    start(*f);
    for (const Case& c : cases) {
        // The frame is shared by all cases, so the key is removed first; otherwise the case with a
        // null zoom would still see the ratio set by the case before it.
        f->data.pParamsHolder->removeValue("zoom_ratio");
        if (c.zoom != nullptr) f->setParam("zoom_ratio", c.zoom);
        f->data.cameraId = c.cameraId;
        android::PreviewGroupInfo g = groupOf(c.cameraId, 4000, 3000, c.fdW, c.fdW * 3 / 4, c.rects);
        // Lines logged so far are discarded, so that the counts of 1 below concern this one call.
        log.take();
        node->groupFaceFilter(&f->data, &g);
        std::vector<int> ids;
        for (int i = 0; i < g.faces.faceNum; ++i) ids.push_back(g.faces.faces[i].id);
        EXPECT_EQ(ids, c.keptIds) << c.what;
        const auto lines = log.take();
        // For any other camera the filter returns with the list untouched, and this one line is
        // all that is checked; the view and per-face lines belong to the front camera path.
        if (c.cameraId != 1) {
            EXPECT_EQ(linesAt(lines, "DEBUG", "Not Front Mode,don not need Filter"), 1u) << c.what;
            continue;
        }
        if (c.viewLine != nullptr) EXPECT_EQ(linesAt(lines, "DEBUG", c.viewLine), 1u) << c.what;
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          c.fdW != 0 ? "Face Dimnssion 1000 - 750, FaceDimnssionRatio 4.000000 - 4.000000"
                                     : "Face Dimnssion 0 - 0, FaceDimnssionRatio 1.000000 - 1.000000"),
                  1u)
            << c.what;
        // Each face judged, then the kept ones listed with their edges.
        size_t kept = 0;
        // Two numberings are in play: the verdict line uses the face's index in the input, the
        // listing uses its place among the kept faces. In the case that keeps only the second,
        // that gives "Face [1] is valid" and then "Face After convert [0 - 1 ] [250-270-190-210]",
        // with left, right, top and bottom still in detection units.
        for (size_t i = 0; i < c.rects.size(); ++i) {
            const bool keeps = std::find(c.keptIds.begin(), c.keptIds.end(), int(i) + 1) != c.keptIds.end();
            const std::string judged = "Face [" + std::to_string(i) + (keeps ? "] is valid" : "] is not valid , don not save");
            EXPECT_EQ(linesAt(lines, "DEBUG", judged), 1u) << c.what << ": " << judged;
            if (!keeps) continue;
            // The far edges are added in 64 bits because the oversized cases do not fit an int:
            // 100 + 2147483647 is listed as 2147483747.
            const auto& r = c.rects[i];
            const std::string listed = "Face After convert [" + std::to_string(kept) + " - " +
                                       std::to_string(c.keptIds.size()) + " ] [" + std::to_string(r[0]) + "-" +
                                       std::to_string(int64_t(r[0]) + r[2]) + "-" + std::to_string(r[1]) + "-" +
                                       std::to_string(int64_t(r[1]) + r[3]) + "]";
            EXPECT_EQ(linesAt(lines, "DEBUG", listed), 1u) << c.what << ": " << listed;
            ++kept;
        }
    }
    // A frame without parameters: a zoom of 1.0.
    f->data.cameraId = 1;
    android::PreviewGroupInfo g = groupOf(1, 4000, 3000, 1000, 750, {{0, 0, 10, 10}});
    auto* params = f->data.pParamsHolder;
    // The holder is only lent out of the frame for the call and is put back before the first
    // expectation, so the frame is whole again for the later call and for its own clean-up.
    f->data.pParamsHolder = nullptr;
    log.take();
    node->groupFaceFilter(&f->data, &g);
    f->data.pParamsHolder = params;
    EXPECT_EQ(g.faces.faceNum, 1);
    EXPECT_EQ(linesAt(log.take(), "DEBUG",
                      "bufferW-bufferH 4000-3000 displayW-displayH 4000-3000 displayZoomRatio 0.000000 basicZoomRatio "
                      "1.000000 displayRect [0 4000 0 3000]"),
              1u);
    // A count below 1 becomes 0.
    android::PreviewGroupInfo negative = groupOf(1, 4000, 3000, 1000, 750, {{100, 100, 10, 10}});
    // The count is what is tested, not the face: a negative count must not be passed on to code
    // that loops over or sizes by faceNum.
    negative.faces.faceNum = -2;
    node->groupFaceFilter(&f->data, &negative);
    EXPECT_EQ(negative.faces.faceNum, 0);
}

// A classifier library that does not load: the error line, and the rest of the stream goes on.
// Before any test that loads the classifier, which stays loaded.
TEST_F(AsdFixture, GroupClassifierThatDoesNotLoad) {
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", "[1]");
    // The library has to be gone before the first frame runs, since that is when loading is
    // attempted. It is restored right after the run, ahead of the expectations, so that later
    // tests find it whatever happens here.
    root->removeLibrary("libTZAlgoCamGroupClassifier.so");
    auto f0 = frame(0, grey);
    f0->setParam("is_from_system_camera", "true");
    start(*f0);
    log.take();
    run(*f0);
    root->restore("libTZAlgoCamGroupClassifier.so");
    const auto lines = log.take();
    // The last argument, false, accepts a line that goes on after the given text; the loader's own
    // reason follows and differs between systems.
    EXPECT_EQ(linesAt(lines, "ERROR", "m_groupDetectionHandle dlopen libTZAlgoCamGroupClassifier.so failed ", false), 1u);
    // The loader names the classifier by its algorithm name.
    EXPECT_EQ(linesAt(lines, "ERROR",
                      "algo: groupClassifier loadlibrary: /odm/lib64/libTZAlgoCamGroupClassifier.so failed reason = ",
                      false),
              1u);
    // Neither the success line nor a call to the library's init entry may follow a failed load.
    EXPECT_EQ(linesAt(lines, "INFO", "do Load Lib sucessfully!"), 0u);
    EXPECT_EQ(NodeTestRoot::countCalls("libTZAlgoCamGroupClassifier", "algoInitHandle"), 0u);
}

// No memory for the classifier's adapter: the error line, and no library is opened.
TEST_F(AsdFixture, GroupClassifierAdapterThatCannotBeMade) {
    if (!allocfault::available()) GTEST_SKIP() << "the runtime owns operator new here";
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", "[1]");
    auto f0 = frame(0, grey);
    f0->setParam("is_from_system_camera", "true");
    start(*f0);
    log.take();
    // The fault is armed by allocation size, so it hits the adapter's own allocation without the
    // test having to reach into the node. It is set after start() and removed straight after
    // run(), which keeps it away from the set-up and the checks. The test has no catch, so the
    // bad_alloc must be handled inside run().
    allocfault::atSize(sizeof(android::DIZAlgoBase_V2), [] { throw std::bad_alloc(); });
    run(*f0);
    allocfault::atSize(0, nullptr);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "ERROR", "DIZAlgoBase_V2 handle failed"), 1u);
    EXPECT_EQ(linesAt(lines, "INFO", "do Load Lib sucessfully!"), 0u);
}

// The first-frame initialisation of a node whose stream has not been started loads the
// classifier as well.
TEST_F(AsdFixture, InitialisationBeforeTheStreamLoadsTheClassifier) {
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", "[1, 1]");
    auto f0 = frame(0, grey);
    // This is the capture mode; in mode 1 the initialisation loads the group classifier and none
    // of the scene libraries.
    f0->data.streamKind = 1;
    f0->setParam("is_from_system_camera", "true");
    // The node is made by hand because start() would also start the stream. The cast gives null
    // when the factory returns another type, and the assertion stops the test before the pointer
    // is used. The results go to the fixture's own node and driver, not to locals.
    node = dynamic_cast<android::APSASDNode*>(createNode("preview_asd", &pipeline, &f0->data));
    ASSERT_NE(node, nullptr);
    driver = std::make_unique<android::DIZNodeDriver>(node, &pipeline);
    log.take();
    EXPECT_EQ(node->doASDInit(&f0->data), 0);
    EXPECT_EQ(linesAt(log.take(), "INFO", "do Load Lib sucessfully!"), 1u);
    EXPECT_TRUE(probe().inited());
    stop();
}

// Capture mode 0: the scene line carries the last group-photo answer; a frame without faces
// clears it. No face record is no face list (-1).
TEST_F(AsdFixture, SceneLineCarriesTheLastGroupPhotoAnswer) {
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", "[1, 1]");
    auto f0 = frame(0, grey, 400, 300);
    f0->setParam("is_from_system_camera", "true");
    start(*f0);
    // The first frame is spent on initialisation; the answers are read from the frames after it.
    run(*f0);
    // The order matters: the frame with faces sets the answer to 1 first, so that the frame
    // without faces has something to clear. The other way round, a 0 would prove nothing.
    for (const bool faces : {true, false}) {
        SCOPED_TRACE(faces);
        auto f = frame(faces ? 1 : 2, grey, 400, 300);
        f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
        if (faces) addFaces(*f, {{1, 0, 100, 100, 50, 50}, {2, 0, 300, 100, 50, 50}, {3, 0, 500, 100, 50, 50}}, 1000, 750);
        log.take();
        run(*f);
        EXPECT_EQ(value(*f, "group_photo_enable"), faces ? "1" : "0");
        size_t lines = 0;
        // The comma after the digit is part of the match, so the whole value is compared. Exactly
        // one scene line per frame may carry it.
        for (const std::string& m : bodiesAt(log.take(), "INFO", "aiSceneType: "))
            lines += m.find(std::string(", GroupPhotoEnable:") + (faces ? "1" : "0") + ",") != std::string::npos;
        EXPECT_EQ(lines, 1u);
    }
    android::GPFaceInfo none{};
    // Both a null frame and a frame with no metadata at all give the same -1, and neither may
    // crash.
    EXPECT_EQ(node->getPreviewFaceInfo(nullptr, none), -1);
    android::AlgoPreviewProcessData bare;
    EXPECT_EQ(node->getPreviewFaceInfo(&bare, none), -1);
    stop();
}

// Capture mode 0: group detection only while the zoom lies strictly between 0.59 and 3.1 (the
// display zoom, or the zoom ratio when that is 0 or less).
TEST_F(AsdFixture, GroupDetectionInCaptureMode0ByZoom) {
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", "[1, 1]");
    struct Case {
        const char* display;  // "zoom_display_ratio"; nullptr: absent
        const char* zoom;     // "zoom_ratio"; nullptr: absent
        bool runs;
    } const cases[] = {
        {"1.0", nullptr, true},  {"3.1", nullptr, false}, {"0.59", nullptr, false}, {"0", "0.5", false},
        {"0", "1.0", true},      {nullptr, nullptr, true}, {nullptr, "0.5", false},
        {"1.0", "0.5", true},  // a display zoom above 0 is taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.zoom ? c.zoom : "-"));
        // Each case has a stream of its own, with frame 0 used up by the initialisation, so that
        // no state from the previous zoom is carried along.
        auto f0 = frame(0, grey);
        f0->setParam("is_from_system_camera", "true");
        start(*f0);
        run(*f0);
        auto f = frame(1, grey);
        if (c.display != nullptr) f->setParam("zoom_display_ratio", c.display);
        if (c.zoom != nullptr) f->setParam("zoom_ratio", c.zoom);
        run(*f);
        EXPECT_EQ(f->result("group_photo_enable"), c.runs);
        stop();
    }
}

// Follows a face list from the metadata through the zoom filter to the classifier and back to the
// frame's results. Front camera, capture mode 1 and zoom 2.0 are needed together: the last face of
// each list is placed outside the view, so the classifier gets one face fewer than the metadata
// holds. Four faces become three, which is a group; three become two, which is not.
TEST_F(AsdFixture, GroupPhotoFromTheKeptFaces) {
    DIZJsonParser::setJsonValue("com.tavro.diz.group.photo.enable", "[1, 1]");
    DIZJsonParser::setJsonValue("com.tavro.asd.skipframe.cnt.outside", "4");
    struct Case {
        int faces;
        bool withTag;
        const char* enable;
        // The reason follows the kept count here, 3 and 2. Without a face record it is 4294967295,
        // which is -1 written as an unsigned 32-bit number.
        const char* reason;
    } const cases[] = {{4, true, "1", "3"}, {3, true, "0", "2"}, {0, false, "0", "4294967295"}};
    for (const Case& c : cases) {
        auto f0 = frame(0, grey, 400, 300);
        f0->data.streamKind = 1;
        f0->data.cameraId = 1;
        f0->setParam("is_from_system_camera", "true");
        start(*f0);
        log.take();
        const std::pair<const char*, const char*> inits[] = {{"libHDRDetection", "HDRDetection_Initialize("},
                                                             {"libaisd", "AISceneInit("},
                                                             {"libai_perception_scene_detect", "AIPerceptionSceneDetectInit("}};
        // The journals are cleared for each stream, after start() and before the first frame, so
        // the zero counts below cover exactly this initialisation.
        for (const auto& [lib, call] : inits) standin_journal_clear(lib);
        run(*f0);
        EXPECT_TRUE(probe().inited());
        EXPECT_EQ(linesAt(log.take(), "INFO", "do Load Lib sucessfully!"), 1u);
        // Capture mode 1 loads the classifier only, and that set-up succeeds.
        for (const auto& [lib, call] : inits) EXPECT_EQ(NodeTestRoot::countCalls(lib, call), 0u) << call;
        // A second initialisation on the same stream must report success as well.
        EXPECT_EQ(node->doASDInit(&f0->data), 0);
        auto f = frame(1, grey, 400, 300);
        f->data.streamKind = 1;
        f->data.cameraId = 1;
        f->setParam("zoom_ratio", "2.0");
        if (c.withTag) {
            // Face-detection space 1000 x 750; the last face lies outside the zoomed view.
            std::vector<android::FaceROIData> rects;
            // These faces lie inside the view. The scale is 400 / 1000 = 0.4 and the zoomed view
            // is x 100 to 300, y 75 to 225; a left edge of 300, 400 or 500 becomes 120, 160 or
            // 200, and the top becomes 120.
            for (int i = 0; i < c.faces - 1; ++i) rects.push_back({uint32_t(i + 1), 0, uint32_t(300 + 100 * i), 300, 50, 50});
            // This one spans 10 to 30, which is 4 to 12 in the buffer, well short of the view's
            // left edge at 100.
            rects.push_back({9, 0, 10, 10, 20, 20});
            addFaces(*f, rects, 1000, 750);
        }
        // Two gyro values count as none; the magnitude only with the four-face frame.
        f->setTag(0, "com.tavro.gyro.data",
                  c.faces != 3 ? std::vector<float>{0.1f, 0.2f, 0.3f} : std::vector<float>{0.1f, 0.2f});
        if (c.faces == 4) f->setTag(0, "com.tavro.gyroSqrCutom", std::vector<float>{0.5f});
        log.take();
        EXPECT_EQ(run(*f).status, 0);
        const auto lines = log.take();
        if (c.withTag) {
            // The metadata line counts the faces as they were read, before the filter. It says 4
            // for the frame on which the classifier's journal says faces=3.
            EXPECT_EQ(linesAt(lines, "DEBUG", "get meta data [com.tavro.PlatformFaceROIInfoDIZ], facenum: " +
                                                  std::to_string(c.faces) + ", fdWxH(1000, 750), orientation: 0"),
                      1u);
            EXPECT_EQ(linesAt(lines, "DEBUG", "id: 1, faceRect[0](300, 300, 50, 50), ffd_data[0][0](0.000000, 0.000000), "
                                              "yaw_pitch_roll[0](0.000000, 0.000000, 0.000000)"),
                      1u);
            // Only the three-face frame has the short gyro list, so it warns and prints no gyro
            // values; the four-face frame does the opposite.
            EXPECT_EQ(linesAt(lines, "WARN", "get meta data gyro data fail"), c.faces == 3 ? 1u : 0u);
            EXPECT_EQ(linesAt(lines, "DEBUG",
                              "get meta data [com.tavro.gyro.data], gyro value: 0.100000, 0.200000, 0.300000"),
                      c.faces == 3 ? 0u : 1u);
            EXPECT_EQ(linesAt(lines, "WARN", "get meta data [com.tavro.gyroSqrCutom] fail"), c.faces == 4 ? 0u : 1u);
            EXPECT_EQ(linesAt(lines, "DEBUG", "get meta data [com.tavro.gyroSqrCutom], gyroSqrt: 0.500000"),
                      c.faces == 4 ? 1u : 0u);
            EXPECT_EQ(DizHostBuffers::lastLockUsage(f->data.inputImages[0].imageBuffer), 51u);
            EXPECT_EQ(linesAt(lines, "DEBUG", std::string("outParam isGroup: ") + c.enable), 1u);
        } else {
            // With no face record the node does not ask the classifier but repeats the stream's
            // last answer, which is still 0 because no frame of this stream has been classified.
            EXPECT_EQ(linesAt(lines, "INFO",
                              "get faceinfo fail, using the last groupdetection result, m_lastGroupPhotoEnable: 0"),
                      1u);
        }
        EXPECT_EQ(value(*f, "group_photo_enable"), c.enable) << c.faces;
        EXPECT_EQ(value(*f, "group_photo_reason"), c.reason) << c.faces;
        EXPECT_FALSE(f->result("asd_scene_value"));  // capture mode 1: group photos only
        stop();
    }
    // This journal is not cleared between the cases, so it covers all three streams, and the
    // set-up counts of 3 mean once per stream.
    const auto journal = NodeTestRoot::journal("libTZAlgoCamGroupClassifier");
    // The line comes from the four-face frame: three faces left, the detection size passed on
    // unchanged, and both the gyro values and the magnitude present.
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        "group camera=1 400x300 faces=3 fd=1000x750 gyro=0.1,0.2,0.3 magnitude=0.5"),
              journal.end());
    // The frame's image is prepared with descriptor 0 in both planes.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "group image 400x300 planes=2 fd=0,0"), journal.end());
    // Each stream's classifier is set up with log level 1 and the outside skip count.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "setLogStatus(1)"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "params skip=4"), 3);
}

// The record comes in as raw bytes, so its size is checked before use, and its own count is not
// believed beyond the ten faces that the list can hold.
TEST_F(AsdFixture, FaceRecordsAreReadWithinTheirSize) {
    auto f = frame(0, grey);
    start(*f);
    android::GPFaceInfo faces{};
    // A record shorter than the structure is refused as a whole with -1, not read as far as it
    // goes.
    std::vector<uint8_t> shortRecord(12000, 1);
    f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", shortRecord.data(), shortRecord.size());
    EXPECT_EQ(node->getPreviewFaceInfo(&f->data, faces), -1);
    android::PlatformFaceROIInfo record;
    // The stored count of 50 must be cut to 10. The id in slot 9 shows that the last allowed face
    // is still copied and that the cut does not come one too early.
    record.ROICount = 50;
    record.faces[9].id = 10;
    record.faces[3] = {4, 0, 11, 12, 13, 14};
    record.yaw[3] = 1.5f;
    record.pitch[3] = 2.5f;
    record.roll[3] = 3.5f;
    record.landmarks[3].x[0] = 7.0f;
    record.landmarks[3].y[0] = 8.0f;
    record.orientation = 90;
    record.fdDimensionW = 640;
    record.fdDimensionH = 480;
    f->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &record, sizeof(record));
    // Two supplement entries for ten faces: only two are taken.
    std::vector<android::FaceInfoSupplement> supplement(2);
    // Supplement entries are matched to faces by position, not by id: entry 1 overwrites the id of
    // face 1 with 77 and gives it a yaw of 30. Its integer angles arrive as floats.
    supplement[1].id = 77;
    supplement[1].yaw = 30;
    supplement[1].roll = -15;
    supplement[1].landmarks[0] = 12;
    supplement[1].landmarks[1] = 34;
    f->setTagBytes(0, "com.tavro.faceInfoSupplement", supplement.data(), sizeof(android::FaceInfoSupplement) * 2);
    log.take();
    ASSERT_EQ(node->getPreviewFaceInfo(&f->data, faces), 0);
    const auto lines = log.take();
    EXPECT_EQ(linesAt(lines, "DEBUG", "MTK faceinfo supplement"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "get meta data [com.tavro.PlatformFaceROIInfoDIZ], facenum: 10, fdWxH(640, 480), orientation: 90"),
              1u);
    EXPECT_EQ(linesAt(lines, "DEBUG",
                      "id: 4, faceRect[3](11, 12, 13, 14), ffd_data[3][0](7.000000, 8.000000), "
                      "yaw_pitch_roll[3](1.500000, 2.500000, 3.500000)"),
              1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "id: 77, yaw: 30.000000, roll: -15.000000, landmarks[0]: (12, 34)"), 1u);
    EXPECT_EQ(linesAt(lines, "DEBUG", "id: ", false), 10u + 2u);  // ten faces, two supplement entries
    EXPECT_EQ(faces.faceNum, 10);
    EXPECT_EQ(faces.faces[9].id, 10);
    EXPECT_EQ(faces.faces[1].id, 77);
    EXPECT_FLOAT_EQ(faces.faces[1].yaw, 30.0f);
    // This is the face at index 3, past the two supplement entries, so the position, angles and
    // landmarks of the main record must come through unchanged.
    const android::GPFaceEntry& third = faces.faces[3];
    EXPECT_EQ(std::tuple(third.id, third.left, third.top, third.width, third.height), std::tuple(4, 11, 12, 13, 14));
    EXPECT_EQ(std::tuple(third.yaw, third.pitch, third.roll), std::tuple(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(std::tuple(faces.orientation, faces.fdWidth, faces.fdHeight), std::tuple(90u, 640, 480));
    // An analysed frame counts at most ten faces as well.
    run(*f);  // the first frame initialises
    auto g = frame(1, grey);
    g->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{90});
    // The same record, with its count of 50, now goes through a whole frame, so the cut to ten is
    // also checked on the path that writes the scene line.
    g->setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", &record, sizeof(record));
    log.take();
    run(*g);
    size_t counted = 0;
    for (const std::string& m : bodiesAt(log.take(), "INFO", "aiSceneType: "))
        counted += m.find(", facenum: 10, ") != std::string::npos;
    EXPECT_EQ(counted, 1u);
}

TEST_F(AsdFixture, SceneImageDescriptorsByFormat) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    // A shaking device and a focus of 8 diopters or more reach the library as hand-shake and macro.
    struct Case {
        uint32_t format;
        bool shaking;
        // The whole journal line is compared. The luma plane has 64 * 48 = 3072 samples. NV21
        // stores one byte for each, while the 10-bit formats store two, so their chroma starts at
        // 64 * 48 * 2 = 6144 bytes. The stride stays 64 in both, as it counts samples and not
        // bytes. The 10-bit formats also go through another entry, journalled as segcls2.
        const char* want;
    } const cases[] = {
        {DIZ_FMT_NV21, false, "segcls 64x48 stride=64 scanline=48 orientation=2 handshake=0 macro=0 chroma=+3071/+3072"},
        {DIZ_FMT_P010, false, "segcls2 64x48 stride=64 scanline=48 orientation=2 handshake=0 macro=0 chroma=+6144/+6144"},
        {DIZ_FMT_P010_QC, true, "segcls2 64x48 stride=64 scanline=48 orientation=2 handshake=1 macro=1 chroma=+6144/+6144"},
    };
    for (const Case& c : cases) {
        // Without clearing, the "segcls mode=2" line of the P010 case would still be there and
        // would satisfy the check for the P010_QC case.
        standin_journal_clear("libaisd");
        auto f0 = frame(0, grey, 64, 48, c.format);
        start(*f0);
        run(*f0);
        auto f = frame(1, grey, 64, 48, c.format);
        // On the platform in use here 270 degrees is code 2, the orientation expected in each
        // line.
        f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{270});
        if (c.shaking) {
            f->setTag(0, "com.tavro.shake.state", std::vector<uint8_t>{1});
            // Exactly 8.0 is the lowest focus value that counts as macro, so the limit itself is
            // included.
            f->setAndroidTag(0, ANDROID_LENS_FOCUS_DISTANCE, std::vector<float>{8.0f});
        }
        run(*f);
        const auto journal = NodeTestRoot::journal("libaisd");
        EXPECT_NE(std::find(journal.begin(), journal.end(), c.want), journal.end()) << c.format;
        if (c.format != DIZ_FMT_NV21)
            EXPECT_NE(std::find(journal.begin(), journal.end(), "segcls mode=2"), journal.end());
        stop();
    }
}

// The scene library's orientation code by the preview orientation, on either platform family.
TEST_F(AsdFixture, SceneOrientationCodes) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    struct Case {
        int platform, degrees, code;
    } const cases[] = {{1, 90, 1}, {1, 270, 2}, {1, 0, 3}, {1, 180, 0}, {1, 45, 3}, {2, 0, 0}, {2, 180, 3}, {2, 90, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.platform) + " " + std::to_string(c.degrees));
        // The platform is a global setting. It is chosen before the node is started and set back
        // to 1 after the loop, so that later tests do not inherit the last case.
        android::setPlatform(c.platform);
        standin_journal_clear("libaisd");
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        auto f = frame(1, grey);
        f->setTag(0, "com.tavro.preview.orientation", std::vector<int32_t>{c.degrees});
        run(*f);
        const auto journal = NodeTestRoot::journal("libaisd");
        // The spaces on both sides make the code match as a whole number.
        const std::string code = " orientation=" + std::to_string(c.code) + " ";
        // rfind with position 0 is a test for the start of the line, and the space after segcls
        // leaves out the segcls2 entry. The journal was cleared for this case, so exactly one
        // analysed frame is counted.
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [&](const std::string& l) { return l.rfind("segcls ", 0) == 0 && l.find(code) != std::string::npos; }),
                  1);
        stop();
    }
    android::setPlatform(1);
}

// The scene library runs on a frame only with vendor bit 4, a table whose bit 4 says it was
// initialised, and the application's scene switch or the continuous state.
TEST_F(AsdFixture, SceneLibraryRunsWithBothBitsAndTheSwitch) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    const struct {
        const char* what;
        bool vendorBit, initBit;
        int32_t appSwitch;
        bool continuous;
        size_t runs;
    } cases[] = {
        {"all set", true, true, 1, false, 1},
        {"switch off", true, true, 0, false, 0},
        {"switch off, continuous", true, true, 0, true, 1},
        {"library not initialised", true, false, 1, false, 0},
        {"vendor bit clear", false, true, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f0 = frame(0, grey);
        // The continuous state is set on the first frame, before the stream starts, and later
        // stands in for the application's switch.
        if (c.continuous) f0->setParam("asd_default_state", "1");
        start(*f0);
        run(*f0);
        const android::APSASDNodeProbe p = probe();
        ASSERT_NE(p.table(), nullptr);
        // Bit 4 is the value 16. The test needs it set by a real initialisation, since the cases
        // below only take it away again.
        ASSERT_NE(p.initMask() & 16, 0);
        // The bits are cleared after the library has been initialised, so a count of 0 shows the
        // check made on each frame and not a library that was never loaded.
        if (!c.vendorBit) p.config().vendorMask &= ~16;
        if (!c.initBit) p.table()->init_mask &= ~16;
        auto f = frame(1, grey, 64, 48, DIZ_FMT_NV21, 80, 56);
        f->setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{c.appSwitch});
        f->setTag(0, "com.tavro.auto.hdr.enable", std::vector<int32_t>{1});  // the frame is analysed either way
        // Clearing here leaves only the calls of the next frame in the journal.
        standin_journal_clear("libaisd");
        // A frame that was skipped altogether would also give 0 calls, so the test first makes
        // sure that it was processed.
        ASSERT_TRUE(run(*f).processed);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "AISceneExec"), c.runs);
        stop();
    }
}

// The debug bypass of the main library call (1) or of the sub-view (2).
TEST_F(AsdFixture, DebugBypassOfTheSceneCalls) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    for (const char* bypass : {"1", "2"}) {
        SCOPED_TRACE(bypass);
        // Debug properties are read only while this flag is on, so without it neither bypass would
        // take effect.
        g_PropEnableFlag = true;
        dizandroid::setProperty("tavro.camera.dualasd.bypass", bypass);
        standin_journal_clear("libaisd");
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        auto f = frame(1, grey);
        f->addInput(DIZ_FMT_NV21, 40, 24, 18, grey, 48, 30);
        log.take();
        run(*f);
        const auto lines = log.take();
        const bool main = std::string(bypass) == "1";
        EXPECT_EQ(linesAt(lines, "INFO", "Debug process bypass preview asd!"), main ? 1u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "Debug process bypass subview asd!"), main ? 0u : 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd", "AISceneExecSegCls"), main ? 0u : 1u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "AISceneInit"), 0u + (main ? 1u : 0u));
        stop();
        // The sub-view journal is cleared at the end of the pass, so the init call counted for "1"
        // is not counted again for "2".
        standin_journal_clear("libaisd_fullfov");
        dizandroid::clearProperties();
    }
}

// The full field-of-view library is loaded by the first frame with a sub-view image (one that
// cannot be initialised is tried again on every such frame), and uninitialised and closed at the
// stream's end. It is handed the sub-view image (its own size and padded rows), not the frame's
// main image.
TEST_F(AsdFixture, SubViewLibraryOncePerStream) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    root->writeControl("libaisd_fullfov", "{\"scenes\": [{\"cls\": 15, \"names\": \"sunset\", \"det\": 4}]}");
    for (bool usable : {true, false}) {
        if (!usable) root->useVariant("aisd-fullfov-noinit", "libaisd_fullfov.so");
        standin_journal_clear("libaisd_fullfov");
        log.take();
        for (int stream = 0; stream < 2; ++stream) {
            auto f0 = frame(0, grey);
            // Only the first stream is started here; the second is started by the driver at the
            // end of the pass before. The start after the last pass opens a stream that gets no
            // frames, so no library is loaded for it and the counts stay at two.
            if (stream == 0) start(*f0);
            run(*f0);
            for (int i = 1; i <= 3; ++i) {
                auto f = frame(i, grey);
                // A wider chroma stride: the library gets the luma stride.
                DizHostBufferSpec sub = PreviewTestFrame::bufferSpec(DIZ_FMT_NV21, 40, 24, 48, 30);
                // 56 differs from the luma stride of 48 on purpose: the expected journal line says
                // stride=48, so handing over the wrong plane's stride would show.
                sub.chromaRowStride = 56;
                f->addInput(sub, 18);
                run(*f);
                if (usable) EXPECT_EQ(probe().subResult().curr_scnRes.clsOut[0].cls, 15);
            }
            // Has to be read before stopStream, which takes the sub-view library down again.
            EXPECT_EQ(probe().subInited(), usable);
            driver->stopStream(&f0->data);
            driver->startStream(&f0->data);
        }
        stop();
        const auto lines = log.take();
        EXPECT_EQ(NodeLogSwitch::count(lines, "ASD init load ASDlib failed because load library find AISceneInit failed"),
                  usable ? 0u : 6u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "AISceneInit"), usable ? 2u : 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "AISceneInit(0)"), usable ? 2u : 0u) << "net mask 0";
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "AISceneUnInit"), usable ? 2u : 0u);
        // Closed at each stream's end, or by each load that misses an entry.
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "dlclose"), usable ? 2u : 6u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "AISceneExecSegCls"), usable ? 6u : 0u);
        EXPECT_EQ(NodeTestRoot::countCalls("libaisd_fullfov", "segcls 40x24 stride=48 scanline=30 "), usable ? 6u : 0u);
        // Once per stream the library's start; per frame the results of both libraries, the
        // sub-view's at info level.
        EXPECT_EQ(linesAt(lines, "INFO", "SUB ISCENE INIT , Skip Frame count:2 ret:0"), usable ? 2u : 0u);
        EXPECT_EQ(linesAt(lines, "INFO", "m_pSubASDResult->curr_scnRes.clsNum: 1, m_pSubASDResult->curr_scnRes.detNum : 1"),
                  usable ? 6u : 0u);
        // The area is that of the detected box in relative coordinates: (0.6 - 0.1) * (0.7 - 0.2)
        // = 0.25.
        EXPECT_EQ(linesAt(lines, "INFO",
                          "ai_detect. scnNum: 1, detect score: 0.900000, detect class: 4, detect coordination: ymin: "
                          "0.100000, xmin: 0.200000, ymax: 0.600000, xmax: 0.700000, area: 0.250000\n"),
                  usable ? 6u : 0u);
        // The main library answers on all six frames in both passes, so a sub-view library that
        // cannot be initialised does not hold up the main result.
        EXPECT_EQ(linesAt(lines, "DEBUG", "m_pASDResult->curr_scnRes.clsNum: 1, m_pASDResult->curr_scnRes.detNum : 0"), 6u);
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "m_pASDResult->curr_scnRes.clsOut[i].cls : 0, m_pASDResult->curr_scnRes.clsOut[i].precision : "
                          "0.900000"),
                  6u);
        EXPECT_EQ(linesAt(lines, "DEBUG",
                          "m_pASDResult->curr_scnRes.clsOut[i].cls : 15, m_pASDResult->curr_scnRes.clsOut[i].precision : "
                          "0.900000"),
                  usable ? 6u : 0u);
    }
    root->restore("libaisd_fullfov.so");
}

// The debug class overrides of the main and the sub-view result, read only while property reads
// are on; the scene calls run in their trace section, the sub-view's first load in its own inside.
TEST_F(AsdFixture, DebugClassOverridesAndTheSceneTraceSections) {
    DIZJsonParser::setJsonValue("com.tavro.asd.libv2.support", "1");
    root->writeControl("libaisd_fullfov", "{\"scenes\": [{\"cls\": 15, \"names\": \"sunset\", \"det\": 4}]}");
    // The switch is global, so its old value is kept and put back at the end of the test.
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    dizandroid::setProperty("tavro.camera.preview.clsout", "9");
    dizandroid::setProperty("tavro.camera.subview.clsout", "11");
    // The properties stay set in both passes and only the flag changes. With the flag off the
    // classes are the libraries' own, 0 and 15, in place of the forced 9 and 11.
    for (const bool properties : {true, false}) {
        SCOPED_TRACE(properties ? "property reads on" : "property reads off");
        g_PropEnableFlag = properties;
        auto f0 = frame(0, grey);
        start(*f0);
        run(*f0);
        for (int i = 1; i <= 2; ++i) {
            auto f = frame(i, grey);
            f->addInput(DIZ_FMT_NV21, 40, 24, 18, grey, 48, 30);
            // Made just before the run, so it holds the sections of this frame only.
            TraceCounters trace;
            run(*f);
            const std::string sections = trace.sections();
            // A name marks the opening of a section and a bracket its end. On the first sub-view
            // frame the load opens and closes inside the scene section, hence the two brackets; on
            // the second the library is already loaded and the scene section closes with nothing
            // inside it.
            const std::string scene = i == 1 ? "APSASDNode::aisceneexcute,APSASDNode::initSubAISD,),)"
                                             : "APSASDNode::aisceneexcute,)";
            EXPECT_NE(sections.find(scene), std::string::npos) << sections;
            EXPECT_EQ(probe().result().curr_scnRes.clsOut[0].cls, properties ? 9 : 0);
            EXPECT_EQ(probe().subResult().curr_scnRes.clsOut[0].cls, properties ? 11 : 15);
        }
        stop();
    }
    // A forced class of 1 is taken like any other non-zero value.
    g_PropEnableFlag = true;
    dizandroid::setProperty("tavro.camera.preview.clsout", "1");
    auto f0 = frame(0, grey);
    start(*f0);
    run(*f0);
    auto f = frame(1, grey);
    run(*f);
    EXPECT_EQ(probe().result().curr_scnRes.clsOut[0].cls, 1);
    stop();
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

}  // namespace

// The list is a plain sequence of pairs, not a map. Each call adds one at the end and returns the
// new size, so a repeated key yields two entries, and code that looks for a key has to decide
// which of them counts.
TEST(AsdKeyList, AppendAnswersTheNewCountAndKeepsEarlierPairs) {
    std::vector<params_key_value_t> list;
    std::string key = "group_photo_enable", value = "0";
    EXPECT_EQ(android::appendToVector(list, key, value), 1u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, "group_photo_enable");
    EXPECT_EQ(list[0].value, "0");
    // the same key again is a second pair, not a replacement
    EXPECT_EQ(android::appendToVector(list, "group_photo_enable", "1"), 2u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, "0");
    EXPECT_EQ(list[1].key, "group_photo_enable");
    EXPECT_EQ(list[1].value, "1");
}
