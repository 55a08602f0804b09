// The colour-retention node's life: init with its tables, library and calibration, each init
// failure and what it releases, the bitmap reader, the enable decision with its reset, the frame's
// render and message, a frame the library cannot take, and the capture side's reference render.
#include "AIColorFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <tuple>

#include "DIZDump.h"
#include "DIZTimeCalculater.h"
#include "FourPlaneView.h"
#include "TraceCounters.h"

namespace {

using android::APSAIColorNode;

uint32_t tableChecksum(uint8_t seed, size_t fileBytes) {
    std::vector<uint8_t> table(android::aicolor::kTableBytes, 0);
    for (size_t r = 0; r < 512; ++r)
        for (size_t x = 0; x < 1536; ++x) {
            const size_t i = (511 - r) * 1536 + x;
            table[r * 1536 + x] = 54 + i < fileBytes ? aicTableByte(i, seed) : 0;
        }
    uint32_t sum = 0;
    for (uint8_t b : table) sum = sum * 31u + b;
    return sum;
}

class AIColorNode : public AIColorTest {
protected:
    // Messages that begin with head and end with tail (a time in ms between them).
    static size_t around(const std::vector<std::string>& lines, const std::string& head, const std::string& tail) {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& m) {
            return m.size() > head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
                   m.compare(m.size() - tail.size(), tail.size(), tail) == 0 &&
                   m.find_first_not_of("0123456789", head.size()) == m.size() - tail.size();
        }));
    }
    static std::string pointer(const void* p) {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", p);
        return text;
    }
    // The first chroma byte of an NV buffer at pixel (x, y); paintChroma sets every chroma byte.
    static uint8_t chromaAt(void* buffer, int x, int y) {
        return DizHostBuffers::planeRow(buffer, 1, uint32_t(y / 2))[x / 2 * 2];
    }
    static void paintChroma(void* buffer, uint8_t value) {
        DizHostBufferLayout l{};
        ASSERT_TRUE(DizHostBuffers::layout(buffer, &l));
        for (uint32_t y = 0; y < l.planes[1].rows; ++y) std::memset(DizHostBuffers::planeRow(buffer, 1, y), value, l.planes[1].rowBytes);
    }
    // Input 0's face record: one face, in the frame's own pixels (no face space given).
    static void oneFace(RtbFrame& f, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
        faces(f, {{left, top, width, height}});
    }
    // The same with faces of (left, top, width, height) and their roll angles.
    static void faces(RtbFrame& f, const std::vector<std::array<uint32_t, 4>>& rects, const std::vector<float>& rolls = {}) {
        ::PlatformFaceROIInfo info{};
        info.faceNum = uint32_t(rects.size());
        for (size_t i = 0; i < rects.size(); ++i) info.faces[i] = {rects[i][0], rects[i][1], rects[i][2], rects[i][3], {}};
        for (size_t i = 0; i < rolls.size(); ++i) info.roll[i] = rolls[i];
        std::vector<uint8_t> b(sizeof(info));
        std::memcpy(b.data(), &info, sizeof(info));
        f.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", b.data(), b.size());
    }
};

TEST_F(AIColorNode, InitHandsTheFlippedTablesAndTheCameraSizesOver) {
    APSAIColorNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_rtbInitialized, 1u);
    EXPECT_NE(APSAIColorNode::m_algoHandle, nullptr);
    const size_t full = 54 + android::aicolor::kTableBytes;
    EXPECT_EQ(journalWith("tables "), std::vector<std::string>{"tables 513x512 pitch 1536 background " +
                                                              std::to_string(tableChecksum(2, full)) + " portrait " +
                                                              std::to_string(tableChecksum(1, full))});
    // No calibration header: 4000 x 3000 and 2304 x 1728.
    EXPECT_EQ(journalWith("record camera_image_info"),
              std::vector<std::string>{"record camera_image_info 20 a00f0000b80b000000090000c006000000000000"});
    // Headerless: the whole 3102 bytes of the dual calibration tag, with no tag named in the log.
    const std::vector<std::string> calibration = journalWith("calibration ");
    ASSERT_EQ(calibration.size(), 1u);
    EXPECT_EQ(calibration[0].rfind("calibration 3102 bytes, ", 0), 0u) << calibration[0];
    const auto lines = messages();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& m) { return m.rfind("get CalibData from tag", 0) == 0; }),
              0);
    EXPECT_TRUE(has(lines, "aicolor version:aicolor stand-in 1.0.0 "));
    for (const char* want : {"get com.tavro.diz.params.aicolor failed, use default params", "aicolorRegister E",
                             "aicolorRegister X", "loadLUPTable start", "aicolor init rc = 0",
                             "get com.tavro.bokeh.picture.size fail! use default"})
        EXPECT_TRUE(has(lines, want)) << want;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "loadBitmap done"), 2);
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Init(ptr, 1, 0)"), 1u);
    // A picture size tag of one value is no size: the 4000 x 3000 stays; two values are the size.
    // A tuning of three or five values keeps the built-in four. The release runs the base's.
    const int uninits = android::DIZAlgoNode::baseUninits();
    node->doUninit(&frame.data);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    const struct {
        std::vector<int32_t> size;
        int32_t w, h;
        const char* tuning;
    } sizes[] = {{{640}, 4000, 3000, "[0.5, 9000.0, 8000.0]"},
                 {{3264, 2448}, 3264, 2448, "[0.5, 9000.0, 8000.0, 300.0, 1.0]"}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.size.size());
        DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor", c.tuning);
        RtbFrame one(0);
        one.setTag(-1, "com.tavro.bokeh.picture.size", c.size);
        messages();
        ASSERT_EQ(node->doInit(&one.data), 0);
        EXPECT_EQ(node->m_pictureSize[0], c.w);
        EXPECT_EQ(node->m_pictureSize[1], c.h);
        const auto again = messages();
        EXPECT_EQ(has(again, "get com.tavro.bokeh.picture.size fail! use default"), c.size.size() == 1);
        EXPECT_TRUE(has(again, "get com.tavro.diz.params.aicolor failed, use default params"));
        EXPECT_EQ(std::vector<float>(node->m_tuning, node->m_tuning + 4), (std::vector<float>{0.02f, 8000, 7600, 400}));
        if (c.size.size() == 1) node->doUninit(&frame.data);
    }
    EXPECT_EQ(node->doCancel(&frame.data), 0);
    EXPECT_TRUE(has(messages(), "aicolor docancel"));
    node->doUninit(&frame.data);
    EXPECT_EQ(node->m_portraitTable, nullptr);
    const auto down = messages();
    EXPECT_TRUE(has(down, "DIZ AIColor DeInit E"));
    EXPECT_TRUE(has(down, "DIZ AIColor DeInit X"));
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.front(), "E");
    EXPECT_EQ(down.back(), "X");  // after the tables went
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "AIColor algo init failed!!"), 0u);
}

// A node the host destroys without its uninit leaves no table, instance or library behind.
TEST_F(AIColorNode, ADestroyedNodeReleasesWhatItsInitMade) {
    APSAIColorNode* node = started();
    nodes.clear();
    android::releaseAlgoNode(node);
    EXPECT_EQ(standin_handle_count(kAicLibName), 0);
    EXPECT_EQ(APSAIColorNode::mAIColorLibHandle, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST_F(AIColorNode, ARefusedReleaseIsLogged) {
    root->writeControl(kAicLibName, R"({"status": {"ARC_DCPLV_Uninit": 3}})");
    APSAIColorNode* node = started();
    RtbFrame frame(0);
    messages();
    node->doUninit(&frame.data);
    EXPECT_TRUE(has(messages(), "AIColor algo init failed!! rc = 3"));
    standin_handles_release(kAicLibName);
}

// No frame record: init and frame refuse it; the release logs it and still releases everything.
// The message step refuses a missing record or message.
TEST_F(AIColorNode, NullFrameRecords) {
    APSAIColorNode* node = started();
    messages();
    int32_t message = 0;
    for (const auto& [name, call, rc, line] :
         {std::tuple<const char*, std::function<int()>, int, const char*>{
              "init", [node] { return node->doInit(nullptr); }, -22, "input param is NULL"},
          {"frame", [node] { return node->doProcess(nullptr); }, -1, "input param is NULL"},
          {"message without a record", [&] { return node->configRTBMsg(nullptr, &message); }, -22,
           "invalid input data"},
          {"message without a message", [node] { return node->configRTBMsg(&node->m_params, nullptr); }, -22,
           "invalid input data"},
          {"release", [node] { return node->doUninit(nullptr); }, 0, "input param is NULL"}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), rc);
        const auto lines = messages();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
        EXPECT_EQ(has(lines, "DIZ AIColor DeInit X"), rc == 0);
    }
    EXPECT_EQ(node->m_rtbInitialized, 0u);
    EXPECT_EQ(node->m_portraitTable, nullptr);
    EXPECT_EQ(APSAIColorNode::mAIColorLibHandle, nullptr);
    EXPECT_EQ(standin_handle_count(kAicLibName), 0);
}

TEST_F(AIColorNode, ALaterNodeTakesTheSharedInstanceOver) {
    APSAIColorNode* first = started();
    APSAIColorNode* second = started();
    // The first node's instance went with the second init; the first uninit leaves the second's.
    EXPECT_EQ(standin_handle_count(kAicLibName), 1);
    RtbFrame frame(0);
    first->doUninit(&frame.data);
    EXPECT_EQ(standin_handle_count(kAicLibName), 1);
    EXPECT_NE(APSAIColorNode::m_algoHandle, nullptr);
    second->doUninit(&frame.data);
    EXPECT_EQ(standin_handle_count(kAicLibName), 0);
}

TEST_F(AIColorNode, InitFailuresReleaseWhatWasMade) {
    struct Case {
        const char* name;
        std::function<void(AIColorTest&)> setup;
        int rc;
        const char* line;
        bool initialised;
        bool calibration = true;  // the frame carries its calibration tag
    };
    const Case cases[] = {
        {"no background bitmap", [](AIColorTest&) { ::remove(tablePath("duallut_background.bmp").c_str()); }, -1,
         "load duallut_background.bmp fail", false},
        {"no library", [](AIColorTest&) { NodeTestRoot::get().removeLibrary(kAicLibFile); }, -22,
         "LoadLibrary failed, rc = -22", false},
        {"no table entry", [](AIColorTest&) { NodeTestRoot::get().useVariant("aicolor-nolut", kAicLibFile); }, -1,
         "LoadLibrary failed, rc = -1", false},
        {"init refused", [](AIColorTest&) { NodeTestRoot::get().writeControl(kAicLibName, R"({"fail_init": -4})"); }, -4,
         "algo init failed, m_algoHandle: (nil), rc = -4", false},
        {"no calibration", [](AIColorTest&) {}, -1, "getCalibData failed, rc = -1", false, false},
        {"camera sizes refused",
         [](AIColorTest&) {
             NodeTestRoot::get().writeControl(kAicLibName, R"({"status": {"ARC_DCPLV_SetCameraImageInfo": 3}})");
         },
         -1, "aicolor init rc = -1", false},
        {"calibration refused",
         [](AIColorTest&) { NodeTestRoot::get().writeControl(kAicLibName, R"({"status": {"ARC_DCPLV_SetCaliData": 3}})"); }, -1,
         "algo set calibration failed, rc = 3", false},
        // A refused table is returned, yet the node renders.
        {"table refused",
         [](AIColorTest&) { NodeTestRoot::get().writeControl(kAicLibName, R"({"status": {"ARC_DCPLV_SetLookUpTable": 5}})"); }, 5,
         "m_asSetLookUpTable ret 5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(*this);
        APSAIColorNode* node = make();
        RtbFrame frame(0, 64, 48, false, c.calibration);
        EXPECT_EQ(node->doInit(&frame.data), c.rc);
        EXPECT_TRUE(has(messages(), c.line));
        EXPECT_EQ(node->m_rtbInitialized, c.initialised ? 1u : 0u);
        if (!c.initialised) {
            // The instance, the library and both tables go with the failure.
            EXPECT_EQ(standin_handle_count(kAicLibName), 0);
            EXPECT_EQ(APSAIColorNode::mAIColorLibHandle, nullptr);
            EXPECT_EQ(node->m_portraitTable, nullptr);
            // Frames are the master's.
            RtbFrame next(1);
            next.setParam("aicolor_enable", "1");
            paintChroma(next.data.inputImages[0].imageBuffer, 60);
            messages();
            EXPECT_EQ(node->doProcess(&next.data), 0);
            EXPECT_EQ(next.luma(-1), next.luma(0));
            EXPECT_EQ(chromaAt(next.data.outputImages[0].imageBuffer, 62, 46), 60);
            EXPECT_EQ(next.data.processDataResult.previewResult.result, 0);
            DizHostBufferLayout out{};
            ASSERT_TRUE(DizHostBuffers::layout(next.data.outputImages[0].imageBuffer, &out));
            const auto lines = messages();
            EXPECT_TRUE(has(lines, "rtb not initialized, frame 1, copy input to output, bufferSize: " +
                                       std::to_string(out.size)));
            EXPECT_TRUE(has(lines, "pDst: " + pointer(node->m_params.output.pY) + ", pSrc: " +
                                       pointer(node->m_params.master.pY) + ", dst stridexscanline: 64x48"));
        }
        release();
        root->clearControls();
        root->restore(kAicLibFile);
        writeTable("duallut_background.bmp", 2, 54 + android::aicolor::kTableBytes);
    }
}

// Either table's memory missing: "malloc failed!!!" under the bokeh tag, nothing kept.
TEST_F(AIColorNode, NoMemoryForATable) {
    for (const int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        APSAIColorNode* node = make();
        RtbFrame frame(0);
        log.take();
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(node->doInit(&frame.data), -1);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_BOKEH"), std::vector<std::string>{"malloc failed!!!"});
        EXPECT_EQ(node->m_portraitTable, nullptr);
        EXPECT_EQ(node->m_backgroundTable, nullptr);
        EXPECT_EQ(node->m_rtbInitialized, 0u);
        EXPECT_EQ(standin_handle_count(kAicLibName), 0);
        release();
    }
}

TEST_F(AIColorNode, ATruncatedBitmapLeavesTheTopOfTheTableZero) {
    // Header and 100 rows of pixels: file rows 100 and up are missing, table rows 0 to 411.
    writeTable("duallut_portrait.bmp", 1, 54 + 100 * 1536);
    std::vector<uint8_t> table(android::aicolor::kTableBytes, 0xEE);
    ASSERT_EQ(APSAIColorNode::loadBitmap(table.data(), tablePath("duallut_portrait.bmp").c_str()), 0);
    EXPECT_EQ(table[411 * 1536 + 1535], 0);
    EXPECT_EQ(table[412 * 1536], aicTableByte(99 * 1536, 1));
    EXPECT_EQ(table[511 * 1536 + 5], aicTableByte(5, 1));
    EXPECT_EQ(APSAIColorNode::loadBitmap(table.data(), "/odm/etc/camera/aicolor/none.bmp"), -1);
    EXPECT_TRUE(has(messages(), "fopen failed!!!"));
    EXPECT_EQ(APSAIColorNode::loadBitmap(nullptr, "x"), -1);
    EXPECT_TRUE(has(messages(), "loadBitmap param null!"));
}

TEST_F(AIColorNode, SavedBitmapsPadTheirRowsBottomUp) {
    // 511 x 2 pixels: rows of 1533 bytes and 3 zero bytes, the last row first.
    std::vector<uint8_t> pixels(511 * 2 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 251 + 1);
    const std::string path = rtbDumpFolder() + "saved.bmp";
    APSAIColorNode::saveBitmap(511, 2, pixels.data(), path);
    EXPECT_TRUE(has(messages(), "saveBitmap finish, fileName: " + path));
    const std::string bytes = fileText(path);
    ASSERT_EQ(bytes.size(), 54u + 2 * 1536);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    uint32_t fileSize = 0, width = 0;
    std::memcpy(&fileSize, bytes.data() + 2, 4);
    std::memcpy(&width, bytes.data() + 18, 4);
    EXPECT_EQ(fileSize, 511u * 3 * 2 + 54);
    EXPECT_EQ(width, 511u);
    // The whole header: data offset 54, info size 40, 511 x 2, one plane of 24 bits, no compression.
    std::string header(54, '\0');
    const auto put32 = [&header](size_t at, uint32_t v) { std::memcpy(&header[at], &v, 4); };
    header[0] = 'B', header[1] = 'M';
    put32(2, 511u * 3 * 2 + 54), put32(10, 54), put32(14, 40), put32(18, 511), put32(22, 2);
    header[26] = 1, header[28] = 24;
    EXPECT_EQ(bytes.substr(0, 54), header);
    EXPECT_EQ(uint8_t(bytes[54]), pixels[1533]);
    EXPECT_EQ(bytes.substr(54 + 1533, 3), std::string(3, '\0'));
    EXPECT_EQ(uint8_t(bytes[54 + 1536]), pixels[0]);
    ::remove(path.c_str());
}

// The save switch writes both loaded tables back to the dump folder at init; the rows go bottom-up,
// so each file holds its source bitmap's pixels in their own order.
TEST_F(AIColorNode, TheSaveSwitchWritesBothTablesIntoTheDumpFolder) {
    struct Case {
        bool properties;
        const char* value;
        bool saved;
    } const cases[] = {{true, "1", true}, {true, "0", false}, {false, "1", false}};
    const std::string fg = rtbDumpFolder() + "fgmap.bmp", bg = rtbDumpFolder() + "bgmap.bmp";
    const size_t full = 54 + android::aicolor::kTableBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.properties ? "" : " without property reads"));
        ::remove(fg.c_str()), ::remove(bg.c_str());
        dizandroid::clearProperties();
        dizandroid::setProperty("vendor.diz.saveBitmap.enable", c.value);
        g_PropEnableFlag = c.properties;
        APSAIColorNode* node = make();
        RtbFrame frame(0, 80, 48);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        g_PropEnableFlag = false;
        const std::string portrait = fileText(fg), background = fileText(bg);
        if (!c.saved) {
            EXPECT_EQ(::access(fg.c_str(), F_OK), -1);
            EXPECT_EQ(::access(bg.c_str(), F_OK), -1);
        } else {
            ASSERT_EQ(portrait.size(), full);
            ASSERT_EQ(background.size(), full);
            EXPECT_EQ(portrait.substr(0, 2), "BM");
            EXPECT_EQ(portrait.substr(54), fileText(tablePath("duallut_portrait.bmp")).substr(54));
            EXPECT_EQ(background.substr(54), fileText(tablePath("duallut_background.bmp")).substr(54));
            EXPECT_TRUE(has(messages(), "saveBitmap finish, fileName: " + android::DIZDump::getDumpPath() + "bgmap.bmp"));
        }
        release();
    }
    ::remove(fg.c_str()), ::remove(bg.c_str());
}

TEST_F(AIColorNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    APSAIColorNode* node = make();
    RtbFrame init(0, 80, 48);
    {
        TraceCounters trace;
        ASSERT_EQ(node->doInit(&init.data), 0);
        // What an earlier node left is released before the load.
        EXPECT_EQ(trace.sections(),
                  "DIZ AIColor doInit,DIZ AIColor doUninit,doUnloadLibrary,),),doAIColorLoadLibrary,),)");
    }
    std::vector<std::string> scopes;
    for (const std::string& l : messages())
        if (l.rfind("mem: ", 0) == 0) scopes.push_back(l.substr(0, l.find(' ', 5)));
    EXPECT_EQ(scopes, std::vector<std::string>{"mem: aicolorNode"});
    RtbFrame frame(1, 80, 48);
    slaveEntry(frame);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    {
        TraceCounters trace;
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(trace.sections(), "DIZ AIColor doProcess,DIZ RTB configRTBMsg,),aicolorProcess,),)");
    }
    {
        TraceCounters trace;
        EXPECT_EQ(node->doUninit(&frame.data), 0);
        EXPECT_EQ(trace.sections(), "DIZ AIColor doUninit,doUnloadLibrary,),)");
    }
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

TEST_F(AIColorNode, EnableDecisionAndTheResetAfterTheEffectWasOff) {
    APSAIColorNode* node = started();
    struct Step {
        const char* enable;  // nullptr: not set
        bool faces;
        bool enabled;
    } const steps[] = {
        {"1", false, false},  // no face record seen yet
        {"1", true, true},
        {"1", false, true},  // seen before
        {"0", true, false},
        {"1", true, true},
        {nullptr, true, false},  // "aicolor_enable" defaults to 0 here
    };
    std::vector<int> resets;
    for (const Step& s : steps) {
        RtbFrame frame(1);
        if (s.enable != nullptr) frame.setParam("aicolor_enable", s.enable);
        if (s.faces) frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        const bool enabled = node->getEnable(&frame.data);
        EXPECT_EQ(enabled, s.enabled) << s.enable << s.faces;
        if (!enabled) continue;
        ASSERT_TRUE(node->tryProcess(&frame.data));
        const size_t before = NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Reset(");
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        resets.push_back(int(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Reset(") - before));
    }
    // The first processed frame, and the first after the effect was off, reset the library.
    EXPECT_EQ(resets, (std::vector<int>{1, 0, 1}));
    const auto lines = messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "reset this frame before process"), 2);
    // ... and to 1 in the second step.
    RtbFrame bare(2);
    EXPECT_TRUE(node->tryProcess(&bare.data));
}

TEST_F(AIColorNode, TheFrameKeepsColourAroundTheFocusPoint) {
    DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor", "[0.05, 8500.0, 7000.0, 300.0]");
    APSAIColorNode* node = started();
    EXPECT_TRUE(has(messages(), "faceRatio: 0.05"));
    RtbFrame frame(1);
    slaveEntry(frame);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, 16, 12, 48, 36, 1});
    frame.data.inputImages[0].frameId = 7654321;
    frame.data.inputImages[1].frameId = 11;
    // A clock that stands still: both process times are 0 ms.
    android::setPresentTimeClock([]() -> int64_t { return 5000; });
    const int processed = node->doProcess(&frame.data);
    android::setPresentTimeClock(nullptr);
    ASSERT_EQ(processed, 0);
    {
        const auto lines = messages();
        for (const char* want :
             {"E frame number:1", "frame number: 1, output format: 17, stride: 64, scanline: 48",
              "afRect(64x48), masterRatio(1.000000x1.000000), face_num(0)",
              "add master FocusROI = [16, 12, 32, 24] origin = [16, 12, 48, 36]", "rtbOcclusionDetect process",
              "m_lastBokehMsg:1, object_distance_cm:55, face_widh:0, freal_gain:100.000000, MsgType:1,mode_0,"
              "rtbOcclusionDetect",
              "aicolorProcess E, cameraId 0",
              "MetaDta: FaceOri(1), ptFocus(32,24), fFaceRatio: 0.05, lowLightTriggerIsoHigh: 8500.000000, "
              "lowLightTriggerIsoLow: 7000.000000, lensDistanceThres: 300.000000",
              "com.tavro.diz.params.aicolor.msg.enable failed", "X frame number:1"})
            EXPECT_TRUE(has(lines, want)) << want;
        EXPECT_TRUE(has(lines, "process_time:0 ms, aicolorProcess X, processresult :0"));
        EXPECT_TRUE(has(lines, "rtb process time: 0 ms, frame number:1"));
        EXPECT_FALSE(has(lines, "no fd in logicMetadata, use previous fd"));
    }
    EXPECT_EQ(frame.data.processDataResult.previewResult.result, 1);
    EXPECT_EQ(frame.luma(-1), frame.luma(0));
    // Focus region (16, 12, 48, 36) of a 64-wide preview: point (32, 24); the process went
    // through the timestamped entry with the master's time stamp.
    EXPECT_EQ(journalWith("focus "), std::vector<std::string>{"focus 32 24 ori 1 faces 0 level 0"});
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 1u);
    EXPECT_EQ(journalWith("timestamp "), std::vector<std::string>{"timestamp 7654321"});
    // A gain above 8000: low light.
    RtbFrame dark(2);
    dark.meta.cameraMetadata[0].isoSensitivity = 9000;
    slaveEntry(dark);
    dark.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    ASSERT_EQ(node->doProcess(&dark.data), 0);
    EXPECT_EQ(dark.data.processDataResult.previewResult.result, 4);
    EXPECT_TRUE(has(messages(), "m_lastBokehMsg:1, object_distance_cm:55, face_widh:0, freal_gain:9000.000000, "
                                "MsgType:4,mode_0,rtbOcclusionDetect"));
    // A face in focus narrower than 76: too far; with the message switch on the library gets no
    // face. A frame without a face record takes the last frame's faces.
    DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor.msg.enable", "[1]");
    RtbFrame face(3);
    slaveEntry(face);
    oneFace(face, 10, 10, 20, 20);
    ASSERT_EQ(node->doProcess(&face.data), 0);
    EXPECT_EQ(face.data.processDataResult.previewResult.result, 3);
    auto lines = messages();
    for (const char* want : {"distance threshold:76", "msg_enable: 1", "msg is not CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS msg:3"})
        EXPECT_TRUE(has(lines, want)) << want;
    RtbFrame bare(4);
    slaveEntry(bare);
    ASSERT_EQ(node->doProcess(&bare.data), 0);
    EXPECT_TRUE(has(messages(), "no fd in logicMetadata, use previous fd"));
    // A refused render is logged.
    root->writeControl(kAicLibName, R"({"fail_process": -3})");
    RtbFrame refused(5);
    slaveEntry(refused);
    ASSERT_EQ(node->doProcess(&refused.data), 0);
    lines = messages();
    EXPECT_EQ(around(lines, "process_time:", " ms, aicolorProcess X, processresult :-3"), 1u);
    EXPECT_TRUE(has(lines, "doAIColorProcess failed, m_masterIndex:0"));
    // No frame record.
    EXPECT_EQ(node->doAIColorProcess(nullptr), -1);
    EXPECT_TRUE(has(messages(), "param: (nil) or mAIColorLibHandle: " + pointer(APSAIColorNode::mAIColorLibHandle) +
                                    " is NULL return"));
}

// Every face the library gets keeps its colour, not only the one the focus point sits in; a frame
// without a face record hands the last faces on.
TEST_F(AIColorNode, ColourStaysInEveryFaceOfTheRecord) {
    APSAIColorNode* node = started();
    constexpr int kW = 160, kH = 64;
    int number = 1;
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "face record" : "no face record");
        RtbFrame frame(number++, kW, kH, false, true, 176);
        slaveEntry(frame);
        // The master's chroma is 60. Face 0 holds the focus point (16, 16) and gives the
        // orientation (180 degrees: code 4); face 1 spans x 110 to 139, y 20 to 49.
        paintChroma(frame.data.inputImages[0].imageBuffer, 60);
        if (record) faces(frame, {{8, 8, 16, 16}, {110, 20, 30, 30}}, {180.0f, 0.0f});
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        const std::vector<std::string> focus = journalWith("focus ");
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_EQ(focus[0].rfind("focus 16 16 ori 4 faces 2 ", 0), 0u) << focus[0];
        for (const auto& [x, y] : {std::pair{110, 20}, {138, 48}, {124, 30}})
            EXPECT_EQ(chromaAt(frame.data.outputImages[0].imageBuffer, x, y), 60) << x << "," << y;
        for (const auto& [x, y] : {std::pair{106, 30}, {140, 30}, {124, 52}, {80, 30}})
            EXPECT_EQ(chromaAt(frame.data.outputImages[0].imageBuffer, x, y), 128) << x << "," << y;
        standin_journal_clear(kAicLibName);
    }
}

// The bounds of the reduced message (a distance of 400 and a face of 76 are not too far), the
// message switch only as one entry of 1, and the level record {47, level, level}.
TEST_F(AIColorNode, MessageBoundsTheSwitchAndTheLevelRecord) {
    APSAIColorNode* node = started();
    // A new node's first frame, without a face record: a reset is due, the slave counts as Y8
    // and the remembered faces are none (count -1, orientation 0).
    {
        RtbFrame frame(2, 64, 48, false);
        slaveEntry(frame);
        standin_journal_clear(kAicLibName);
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(node->m_params.slave.format, 3);
        EXPECT_TRUE(has(messages(), "reset this frame before process"));
        const std::vector<std::string> focus = journalWith("focus ");
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_NE(focus[0].find(" ori 0 faces -1 "), std::string::npos) << focus[0];
    }
    struct Case {
        const char* name;
        float distance;
        int32_t faceWidth;  // 0: no face
        const char* msgEnable;  // nullptr: none
        int32_t message;
        const char* focus;  // the library's "focus" journal line
    } const cases[] = {
        {"distance 400", 400.0f, 0, nullptr, 1, "focus 32 24 ori 1 faces 0 level 25"},
        {"distance 401", 401.0f, 0, nullptr, 3, "focus 32 24 ori 1 faces 0 level 25"},
        {"face 76 wide", 55.0f, 76, "[1]", 1, "focus 42 19 ori 1 faces 1 level 25"},
        {"face 75 wide, switch of two entries", 55.0f, 75, "[1, 1]", 3, "focus 41 19 ori 1 faces 1 level 25"},
        {"face 75 wide, switch 2", 55.0f, 75, "[2]", 3, "focus 41 19 ori 1 faces 1 level 25"},
        {"face 75 wide, switch 1", 55.0f, 75, "[1]", 3, "focus 41 19 ori 1 faces 0 level 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIZJsonParser::clearJsonValues();
        if (c.msgEnable != nullptr) DIZJsonParser::setJsonValue("com.tavro.diz.params.aicolor.msg.enable", c.msgEnable);
        RtbFrame frame(1);
        frame.meta.cameraMetadata[0].focusDistCm = c.distance;
        slaveEntry(frame);
        if (c.faceWidth != 0)
            oneFace(frame, 4, 4, uint32_t(c.faceWidth), 30);
        else
            frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, 16, 12, 48, 36, 1});
        frame.setTag(0, "com.tavro.bokeh.level", std::vector<float>{0.25f});
        standin_journal_clear(kAicLibName);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, c.message);
        EXPECT_EQ(journalWith("focus "), std::vector<std::string>{c.focus});
        EXPECT_EQ(journalWith("level record "), std::vector<std::string>{"level record 47 25 25"});
        const auto lines = messages();
        const std::string closing = "m_lastBokehMsg:1, object_distance_cm:" + std::to_string(int(c.distance)) +
                                    ", face_widh:" + std::to_string(c.faceWidth) + ", freal_gain:100.000000, MsgType:" +
                                    std::to_string(c.message) + ",mode_0,rtbOcclusionDetect";
        EXPECT_TRUE(has(lines, closing)) << closing;
        const std::string switchLine = c.msgEnable == nullptr || std::string(c.msgEnable) == "[1, 1]"
                                           ? "com.tavro.diz.params.aicolor.msg.enable failed"
                                           : std::string("msg_enable: ") + c.msgEnable[1];
        EXPECT_TRUE(has(lines, switchLine)) << switchLine;
    }
    // The slave record's format word: 3 for a Y8 slave, else 1, as the master's.
    for (const bool y8 : {false, true}) {
        RtbFrame frame(2, 64, 48, y8);
        slaveEntry(frame);
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(node->m_params.slave.format, y8 ? 3 : 1) << y8;
        EXPECT_EQ(node->m_params.master.format, 1) << y8;
        EXPECT_EQ(node->m_params.output.format, 1) << y8;
    }
    // The occlusion note wants both Y planes.
    for (const bool masterPlane : {true, false}) {
        android::rtb::rtb_process_params_t p = node->m_params;
        (masterPlane ? p.slave.pY : p.master.pY) = nullptr;
        int32_t message = 0;
        messages();
        ASSERT_EQ(node->configRTBMsg(&p, &message), 0);
        EXPECT_FALSE(has(messages(), "rtbOcclusionDetect process")) << masterPlane;
    }
}

// Low light: above 8000 the message is 4 and stays 4 while the gain stays above 7600; at 7600 and
// below it is 1 again, and above 7600 without the low-light state it stays 1.
TEST_F(AIColorNode, LowLightHoldsWhileTheGainStaysAboveTheLowTrigger) {
    APSAIColorNode* node = started();
    const struct {
        uint32_t gain;
        int32_t message;
    } frames[] = {{8000, 1}, {8001, 4}, {7601, 4}, {7600, 1}, {7601, 1}, {8001, 4}};
    int n = 1;
    for (const auto& f : frames) {
        SCOPED_TRACE(f.gain);
        RtbFrame frame(n++);
        frame.meta.cameraMetadata[0].focusDistCm = 55.0f;
        frame.meta.cameraMetadata[0].isoSensitivity = f.gain;
        slaveEntry(frame);
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, f.message);
    }
}

TEST_F(AIColorNode, ImageRecordsByFormat) {
    const struct {
        uint32_t format;
        uint32_t code;
        const char* line;
    } cases[] = {
        {DIZ_FMT_NV21, 2050, "[ARC_TCF]: format is ASVL_PAF_NV21"},
        {DIZ_FMT_YCBCR_420_888, 2049, "[ARC_TCF]: format is ASVL_PAF_NV12"},
        {DIZ_FMT_Y8, 1793, "[ARC_TCF]: format is ASVL_PAF_GRAY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DizBufferPlanes planes;
        fourplane::fill(planes, c.format);
        android::aicolor::Offscreen image{};
        messages();
        ASSERT_TRUE(APSAIColorNode::prepareAlgoImage(planes, &image));
        EXPECT_EQ(image.format, c.code);
        EXPECT_EQ(image.width, int32_t(fourplane::kWidth));
        EXPECT_EQ(image.height, int32_t(fourplane::kHeight));
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(image.planes[p], fourplane::pixels(p)) << p;
            EXPECT_EQ(image.pitches[p], int32_t(fourplane::stride(p))) << p;
        }
        std::vector<std::string> want = {"[ARC_TCF] (IN)", c.line};
        for (int p = 0; p < 4; ++p)
            want.push_back("[ARC_TCF]: (stImage.ppu8Plane[" + std::to_string(p) + "] : " + pointer(fourplane::pixels(p)) +
                           " )");
        want.push_back("[ARC_TCF] (OUT)");
        EXPECT_EQ(messages(), want);
    }
}

// A third input is refused before any lock; an input that is neither master nor slave leaves the
// slave at index 1, which is then the master's image too.
TEST_F(AIColorNode, InputCountAndTheIndicesTheRolesLeave) {
    APSAIColorNode* node = started();
    RtbFrame other(1);
    other.data.inputImages[0].role = 7;
    other.data.inputImages[1].role = 0;
    other.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    ASSERT_EQ(node->doProcess(&other.data), 0);
    EXPECT_EQ(node->m_masterIndex, 1u);
    EXPECT_EQ(node->m_slaveIndex, 1u);
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 1u);
    RtbFrame three(2);
    three.addInput(DIZ_FMT_NV21, 64, 48, 2);
    messages();
    EXPECT_EQ(node->doProcess(&three.data), -22);
    EXPECT_TRUE(has(messages(), "imput img number 3 exceed NUM_PHYSICAL_CAMERAS!"));
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 1u);
}

// An output or a slave without an image record for the library, or no output at all: the library
// is not called.
TEST_F(AIColorNode, AFrameTheLibraryCannotTakeIsTheMasters) {
    APSAIColorNode* node = started();
    const struct {
        const char* name;
        std::function<void(RtbFrame&)> setup;
        const char* line;
        bool mastersLuma;  // the output shows the master
    } cases[] = {
        {"P010 output",
         [](RtbFrame& f) {
             f.data.outputImages.clear();
             f.addOutput(DIZ_FMT_P010, 64, 48);
         },
         "[ARC_TCF]: format is not supported!", false},
        {"P010 slave",
         [](RtbFrame& f) { f.data.inputImages[1].imageBuffer = f.makeBuffer(DIZ_FMT_P010, 64, 48); },
         "[ARC_TCF]: format is not supported!", true},
        {"no output", [](RtbFrame& f) { f.data.outputImages.clear(); }, "addr is NULL", false},
    };
    int number = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtbFrame frame(number++);
        slaveEntry(frame);
        c.setup(frame);
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 0u);
        EXPECT_TRUE(has(messages(), c.line));
        if (c.mastersLuma) EXPECT_EQ(frame.luma(-1), frame.luma(0));
    }
}

// Without the timestamped entry the plain one renders; the missing entry is only noted.
TEST_F(AIColorNode, ThePlainEntryWhenTheTimestampedOneIsMissing) {
    root->useVariant("aicolor-noex", kAicLibFile);
    log.take();
    APSAIColorNode* node = started();
    const std::vector<LogLine> loaded = log.take();
    for (const char* level : {"INFO", "ERROR"}) {
        const auto lines = NodeLogSwitch::messages(loaded, level, "ALGO_AICOLOR");
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& m) { return m.rfind("aicolorLoadLib dlsym ARC_DCPLV_ProcessEX failed ", 0) == 0; }),
                  std::string(level) == "INFO" ? 1 : 0)
            << level;
    }
    RtbFrame frame(1);
    slaveEntry(frame);
    frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
    frame.setTag(0, "com.tavro.af.focus.roi", std::vector<int32_t>{0, 16, 12, 48, 36, 1});
    ASSERT_EQ(node->doProcess(&frame.data), 0);
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Process("), 1u);
    EXPECT_EQ(journalWith("timestamp "), std::vector<std::string>{});
    EXPECT_EQ(journalWith("focus "), std::vector<std::string>{"focus 32 24 ori 1 faces 0 level 0"});
}

// A depth slave: the message is the platform's bokeh state, without the node's own decision.
TEST_F(AIColorNode, ADepthSlaveTakesThePlatformsState) {
    APSAIColorNode* node = started();
    for (const bool state : {true, false}) {
        SCOPED_TRACE(state);
        RtbFrame frame(1, 64, 48, true);
        slaveEntry(frame);
        frame.meta.cameraMetadata[0].focusDistCm = 900.0f;  // too far for the node's own rule
        frame.writeMeta();
        frame.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", std::vector<uint8_t>(12072, 0).data(), 12072);
        if (state) frame.setTag(0, "com.tavro.portrait.bokeh.state", std::vector<int32_t>{5});
        messages();
        ASSERT_EQ(node->doProcess(&frame.data), 0);
        const auto lines = messages();
        EXPECT_EQ(frame.data.processDataResult.previewResult.result, state ? 5 : 0);
        EXPECT_TRUE(has(lines, state ? "get bokeh state: 5" : "get meta data [com.tavro.portrait.bokeh.state] fail"));
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("m_lastBokehMsg:", 0) == 0; }), 0);
    }
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_ProcessEX("), 2u);
}

TEST_F(AIColorNode, ReferenceRenderThroughTheLiveInstance) {
    RtbFrame frame(0);
    DizBufferPlanes in, out;
    ASSERT_EQ(camDizBufferLockPlanes(frame.data.inputImages[0].imageBuffer, &in, 51, -1), 0);
    ASSERT_EQ(camDizBufferLockPlanes(frame.data.outputImages[0].imageBuffer, &out, 51, -1), 0);
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 77, out), -1);
    APSAIColorNode* node = started();
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 77, out), 0);
    EXPECT_EQ(journalWith("quick timestamp "), std::vector<std::string>{"quick timestamp 77"});
    node->doUninit(&frame.data);
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 78, out), -1);
    // A live instance of a library without the quick entry renders nothing.
    root->useVariant("aicolor-noquick", kAicLibFile);
    node = started();
    EXPECT_EQ(APSAIColorNode::AiColorQuickProcess(in, nullptr, 79, out), -1);
    node->doUninit(&frame.data);
    camDizBufferUnlock(frame.data.inputImages[0].imageBuffer, nullptr);
    camDizBufferUnlock(frame.data.outputImages[0].imageBuffer, nullptr);
}

}  // namespace
