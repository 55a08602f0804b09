// The colour-retention node's life: init with its tables, library and calibration, each init
// failure and what it releases, the bitmap reader, the trace sections, and the enable decision
// with its reset.
#include "AIColorNodeFixture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>

#include "DIZDump.h"
#include "DIZTimeCalculater.h"
#include "FourPlaneView.h"
#include "TraceCounters.h"

namespace {

using android::APSAIColorNode;

// Computes the checksum expected for a loaded table, without the loader. Table row r takes file
// row 511 - r, as the bitmap stores its rows bottom-up: row 0 starts at i = 511 * 1536 = 784896 of
// the pixel bytes, row 511 at i = 0. Offsets in the file are i plus the 54 header bytes, and a
// byte at or past fileBytes counts as zero, the way a short file loads.
uint32_t tableChecksum(uint8_t seed, size_t fileBytes) {
    std::vector<uint8_t> table(android::aicolor::kTableBytes, 0);
    for (size_t r = 0; r < 512; ++r)
        for (size_t x = 0; x < 1536; ++x) {
            const size_t i = (511 - r) * 1536 + x;
            table[r * 1536 + x] = 54 + i < fileBytes ? aicTableByte(i, seed) : 0;
        }
    uint32_t sum = 0;
    // The multiplication makes the sum depend on byte order, so a table with unflipped rows gives
    // another value, which a plain sum would not show. The unsigned arithmetic wraps at 32 bits.
    for (uint8_t b : table) sum = sum * 31u + b;
    return sum;
}

// Runs one good init and checks it from both sides: the journal shows what the library received,
// the log what the node reported. The same node is then initialised twice more with bad or changed
// settings, cancelled and released, so the later checks rest on the earlier releases.
TEST_F(AIColorNode, InitHandsTheFlippedTablesAndTheCameraSizesOver) {
    APSAIColorNode* node = make();
    RtbFrame frame(0);
    ASSERT_EQ(node->doInit(&frame.data), 0);
    EXPECT_EQ(node->m_rtbInitialized, 1u);
    EXPECT_NE(APSAIColorNode::m_algoHandle, nullptr);
    const size_t full = 54 + android::aicolor::kTableBytes;
    // Comparing with a one-element list also proves that the tables were handed over once. The
    // background was written with seed 2 and the portrait with seed 1, so a swap of the two fails
    // here.
    EXPECT_EQ(journalWith("tables "), std::vector<std::string>{"tables 513x512 pitch 1536 background " +
                                                              std::to_string(tableChecksum(2, full)) + " portrait " +
                                                              std::to_string(tableChecksum(1, full))});
    // No calibration header: 4000 x 3000 and 2304 x 1728.
    EXPECT_EQ(journalWith("record camera_image_info"),
              std::vector<std::string>{"record camera_image_info 20 a00f0000b80b000000090000c006000000000000"});
    // Headerless: the whole 3102 bytes of the dual calibration tag, with no tag named in the log.
    const std::vector<std::string> calibration = journalWith("calibration ");
    ASSERT_EQ(calibration.size(), 1u);
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // test. The rest of the line is shown on failure but not compared.
    EXPECT_EQ(calibration[0].rfind("calibration 3102 bytes, ", 0), 0u) << calibration[0];
    const auto lines = messages();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& m) { return m.rfind("get CalibData from tag", 0) == 0; }),
              0);
    EXPECT_TRUE(has(lines, "aicolor version:aicolor stand-in 1.0.0 "));
    for (const char* want : {"get com.tavro.diz.params.aicolor failed, use default params", "aicolorRegister E",
                             "aicolorRegister X", "loadLUPTable start", "aicolor init rc = 0",
                             "get com.tavro.bokeh.picture.size fail! use default", "loadLUPTable end"})
        EXPECT_TRUE(has(lines, want)) << want;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "loadBitmap done"), 2);
    // The library init opens with "E" and ends with "X".
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "E"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X"), 1);
    EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Init(ptr, 1, 0)"), 1u);
    // A picture size tag of one value is no size: the 4000 x 3000 stays; two values are the size.
    // A tuning of three or five values keeps the built-in four. The release runs the base's.
    const int uninits = android::DIZAlgoNode::baseUninits();
    // The base's counter is static and keeps what earlier tests added, so only its growth by one
    // is checked.
    node->doUninit(&frame.data);
    EXPECT_EQ(android::DIZAlgoNode::baseUninits(), uninits + 1);
    // The tuning values differ from the built-in four at every position, so a partly applied list
    // would show: 0.5 against 0.02, 9000 against 8000, 8000 against 7600, 300 against 400.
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
        // Drops what was logged up to here, so the checks below see the lines of this init alone.
        messages();
        ASSERT_EQ(node->doInit(&one.data), 0);
        EXPECT_EQ(node->m_pictureSize[0], c.w);
        EXPECT_EQ(node->m_pictureSize[1], c.h);
        const auto again = messages();
        // The fallback line is expected just for the one-value tag. Its absence in the other round
        // shows that 3264 x 2448 came from the tag.
        EXPECT_EQ(has(again, "get com.tavro.bokeh.picture.size fail! use default"), c.size.size() == 1);
        EXPECT_TRUE(has(again, "get com.tavro.diz.params.aicolor failed, use default params"));
        EXPECT_EQ(std::vector<float>(node->m_tuning, node->m_tuning + 4), (std::vector<float>{0.02f, 8000, 7600, 400}));
        // The second round skips this, so the node is still initialised for the cancel and the
        // final release below.
        if (c.size.size() == 1) node->doUninit(&frame.data);
    }
    EXPECT_EQ(node->doCancel(&frame.data), 0);
    EXPECT_TRUE(has(messages(), "aicolor docancel"));
    node->doUninit(&frame.data);
    EXPECT_EQ(node->m_portraitTable, nullptr);
    const auto down = messages();
    EXPECT_TRUE(has(down, "DIZ AIColor DeInit E"));
    EXPECT_TRUE(has(down, "DIZ AIColor DeInit X"));
    // front() and back() on an empty vector are undefined, so the test has to stop here if nothing
    // was logged.
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.front(), "E");
    EXPECT_EQ(down.back(), "X");  // after the tables went
    EXPECT_EQ(NodeLogSwitch::count(log.take(), "AIColor algo init failed!!"), 0u);
}

// A node the host destroys without its uninit leaves no table, instance or library behind.
TEST_F(AIColorNode, ADestroyedNodeReleasesWhatItsInitMade) {
    APSAIColorNode* node = started();
    // Emptying the fixture's list first leaves the release below as the one that destroys the
    // node.
    nodes.clear();
    android::releaseAlgoNode(node);
    EXPECT_EQ(standin_handle_count(kAicLibName), 0);
    EXPECT_EQ(APSAIColorNode::mAIColorLibHandle, nullptr);
    // The count is compared with the fixture's earlier reading, not with zero, since allocations
    // from before this test may still be alive.
    EXPECT_EQ(DIZMemTrace::outstanding().count, before) << DIZMemTrace::report();
}

TEST_F(AIColorNode, ARefusedReleaseIsLogged) {
    // Makes the library's release entry answer 3. The node passes that value on to its log line,
    // whose wording speaks of init although the release writes it.
    root->writeControl(kAicLibName, R"({"status": {"ARC_DCPLV_Uninit": 3}})");
    APSAIColorNode* node = started();
    RtbFrame frame(0);
    messages();
    node->doUninit(&frame.data);
    EXPECT_TRUE(has(messages(), "AIColor algo init failed!! rc = 3"));
    // Clears whatever the refused release left counted in the library, so that tests expecting a
    // handle count of 0 are not disturbed.
    standin_handles_release(kAicLibName);
}

// No frame record: init and frame refuse it; the release logs it and still releases everything.
// The message step refuses a missing record or message.
TEST_F(AIColorNode, NullFrameRecords) {
    APSAIColorNode* node = started();
    messages();
    int32_t message = 0;
    // The rows share one started node and their order matters: the release comes last because it
    // takes down the state the others run on. The frame step answers -1 where init and the message
    // step answer -22.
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
        // The release is the one row with rc 0, so the same comparison tells whether the closing
        // line of the release is due.
        EXPECT_EQ(has(lines, "DIZ AIColor DeInit X"), rc == 0);
    }
    // Reached after the release row, so these checks prove that the missing record cut short
    // neither the table, library nor instance cleanup.
    EXPECT_EQ(node->m_rtbInitialized, 0u);
    EXPECT_EQ(node->m_portraitTable, nullptr);
    EXPECT_EQ(APSAIColorNode::mAIColorLibHandle, nullptr);
    EXPECT_EQ(standin_handle_count(kAicLibName), 0);
}

// The instance and library handles are static members, shared by the nodes of the process, so an
// uninit must tell whether the instance is still its own.
TEST_F(AIColorNode, ALaterNodeTakesTheSharedInstanceOver) {
    APSAIColorNode* first = started();
    APSAIColorNode* second = started();
    // The first node's instance went with the second init; the first uninit leaves the second's.
    EXPECT_EQ(standin_handle_count(kAicLibName), 1);
    RtbFrame frame(0);
    // Were the first node to release the shared instance here, the count would fall to 0 while the
    // second node still relies on it.
    first->doUninit(&frame.data);
    EXPECT_EQ(standin_handle_count(kAicLibName), 1);
    EXPECT_NE(APSAIColorNode::m_algoHandle, nullptr);
    second->doUninit(&frame.data);
    EXPECT_EQ(standin_handle_count(kAicLibName), 0);
}

TEST_F(AIColorNode, InitFailuresReleaseWhatWasMade) {
    // One way for init to fail, with the return code, the log line and the state it must leave.
    // The defaults describe the commonest case: calibration present, no bind failure, and an
    // instance already made. The bitmap rows keep that last default, which shows that the library
    // instance exists before the tables are read.
    struct Case {
        const char* name;
        std::function<void(AIColorTest&)> setup;
        int rc;
        const char* line;
        bool initialised;
        bool calibration = true;  // the frame carries its calibration tag
        const char* missing = nullptr;  // the entry whose bind failure carries the loader's text
        bool instance = true;  // the library made an instance before the failure
    };
    // Codes are not passed on uniformly: a refused library init returns its own -4 and a refused
    // table its own 5, while status 3 from the camera sizes or the calibration becomes -1.
    const Case cases[] = {
        // The background file is not reached.
        {"no portrait bitmap", [](AIColorTest&) { ::remove(tablePath("duallut_portrait.bmp").c_str()); }, -1,
         "load duallut_portrait.bmp fail", false},
        {"no background bitmap", [](AIColorTest&) { ::remove(tablePath("duallut_background.bmp").c_str()); }, -1,
         "load duallut_background.bmp fail", false},
        {"no library", [](AIColorTest&) { NodeTestRoot::get().removeLibrary(kAicLibFile); }, -22,
         "LoadLibrary failed, rc = -22", false, true, nullptr, false},
        {"no table entry", [](AIColorTest&) { NodeTestRoot::get().useVariant("aicolor-nolut", kAicLibFile); }, -1,
         "LoadLibrary failed, rc = -1", false, true, "ARC_DCPLV_SetLookUpTable", false},
        {"no calibration entry", [](AIColorTest&) { NodeTestRoot::get().useVariant("aicolor-nocali", kAicLibFile); }, -1,
         "LoadLibrary failed, rc = -1", false, true, "ARC_DCPLV_SetCaliData", false},
        {"init refused", [](AIColorTest&) { NodeTestRoot::get().writeControl(kAicLibName, R"({"fail_init": -4})"); }, -4,
         "algo init failed, m_algoHandle: (nil), rc = -4", false, true, nullptr, false},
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
    // Each round breaks one thing, runs init on a new node, checks the outcome and then repairs
    // the setup for the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(*this);
        APSAIColorNode* node = make();
        RtbFrame frame(0, 64, 48, false, c.calibration);
        // The journal outlives a node, so it is cleared to make the call counts below belong to
        // this init.
        standin_journal_clear(kAicLibName);
        EXPECT_EQ(node->doInit(&frame.data), c.rc);
        const auto initLines = messages();
        EXPECT_TRUE(has(initLines, c.line));
        // Picks the two bitmap rows. One missing file must give one open failure, and the library
        // must not get a table when its partner could not be loaded.
        if (c.rc == -1 && std::string(c.line).rfind("load duallut_", 0) == 0) {
            EXPECT_EQ(std::count(initLines.begin(), initLines.end(), std::string("fopen failed!!!")), 1);
            EXPECT_FALSE(has(initLines, "loadLUPTable end"));
            EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_SetLookUpTable("), 0u);
        }
        // Only an instance the library made is handed back to it.
        EXPECT_EQ(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Uninit("), !c.initialised && c.instance ? 1u : 0u);
        // A line with this start is what a refused release writes, so its absence shows that the
        // cleanup after the failure was not refused.
        EXPECT_TRUE(std::none_of(initLines.begin(), initLines.end(),
                                 [](const std::string& m) { return m.rfind("AIColor algo init failed!!", 0) == 0; }));
        // The text between head and tail comes from the loader and may name a path, so just the
        // two ends of the line are compared.
        if (c.missing != nullptr) {
            const std::string head = std::string("aicolorLoadLib dlsym ") + c.missing + " failed ";
            const std::string tail = std::string("undefined symbol: ") + c.missing;
            EXPECT_EQ(std::count_if(initLines.begin(), initLines.end(),
                                    [&](const std::string& m) {
                                        // The size check must come before the subtraction: for a
                                        // line shorter than the tail the unsigned difference would
                                        // wrap and compare would throw.
                                        return m.rfind(head, 0) == 0 && m.size() >= tail.size() &&
                                               m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
                                    }),
                      1);
        }
        EXPECT_EQ(node->m_rtbInitialized, c.initialised ? 1u : 0u);
        if (!c.initialised) {
            // The instance, the library and both tables go with the failure.
            EXPECT_EQ(standin_handle_count(kAicLibName), 0);
            EXPECT_EQ(APSAIColorNode::mAIColorLibHandle, nullptr);
            EXPECT_EQ(node->m_portraitTable, nullptr);
            // Frames are the master's.
            RtbFrame next(1);
            // The effect is asked for, so the plain copy checked below comes from the failed init
            // and not from a switched-off effect.
            next.setParam("aicolor_enable", "1");
            paintChroma(next.data.inputImages[0].imageBuffer, 60);
            messages();
            EXPECT_EQ(node->doProcess(&next.data), 0);
            EXPECT_EQ(next.luma(-1), next.luma(0));
            // 62, 46 lies in the last 2 x 2 block of the 64 x 48 frame, so the painted 60 there
            // shows that the chroma copy reached its end.
            EXPECT_EQ(chromaAt(next.data.outputImages[0].imageBuffer, 62, 46), 60);
            EXPECT_EQ(next.data.processDataResult.previewResult.result, 0);
            DizHostBufferLayout out{};
            // The log line must name the whole buffer size, which is read from the buffer's own
            // layout so that the test need not assume any padding.
            ASSERT_TRUE(DizHostBuffers::layout(next.data.outputImages[0].imageBuffer, &out));
            const auto lines = messages();
            EXPECT_TRUE(has(lines, "rtb not initialized, frame 1, copy input to output, bufferSize: " +
                                       std::to_string(out.size)));
            EXPECT_TRUE(has(lines, "pDst: " + pointer(node->m_params.output.pY) + ", pSrc: " +
                                       pointer(node->m_params.master.pY) + ", dst stridexscanline: 64x48"));
        }
        // The release goes first, since the node of the refused table row still holds the library.
        // After it the controls, the library file and both bitmaps are put back, whichever of them
        // the row changed.
        release();
        root->clearControls();
        root->restore(kAicLibFile);
        writeTable("duallut_portrait.bmp", 1, 54 + android::aicolor::kTableBytes);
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
        // The count of allocations starts here, so the fault is armed after the node and the frame
        // are made and right before init. It is cleared before the checks so that no later
        // allocation is hit.
        DIZMemTrace::failNthAllocation(nth, DIZMemTrace::Kind::Native);
        EXPECT_EQ(node->doInit(&frame.data), -1);
        DIZMemTrace::clearFaults();
        // The comparison covers the complete list of errors under this tag, so a second error line
        // would fail it too.
        EXPECT_EQ(NodeLogSwitch::messages(log.take(), "ERROR", "ALGO_BOKEH"), std::vector<std::string>{"malloc failed!!!"});
        EXPECT_EQ(node->m_portraitTable, nullptr);
        EXPECT_EQ(node->m_backgroundTable, nullptr);
        EXPECT_EQ(node->m_rtbInitialized, 0u);
        EXPECT_EQ(standin_handle_count(kAicLibName), 0);
        release();
    }
}

// The process's open file descriptors.
size_t openFiles() {
    // The directory iterator holds a descriptor of its own, which is counted as well. That is the
    // same in each call, so the result is useful for comparing two readings, not as an exact
    // number.
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
    return n;
}

TEST_F(AIColorNode, ATruncatedBitmapLeavesTheTopOfTheTableZero) {
    // Header and 100 rows of pixels: file rows 100 and up are missing, table rows 0 to 411.
    writeTable("duallut_portrait.bmp", 1, 54 + 100 * 1536);
    // Filled with 0xEE so that a zero found later must have been written by the loader and cannot
    // be left over from the start.
    std::vector<uint8_t> table(android::aicolor::kTableBytes, 0xEE);
    // Every read closes its file, the one without a reading buffer too.
    const size_t filesBefore = openFiles();
    ASSERT_EQ(APSAIColorNode::loadBitmap(table.data(), tablePath("duallut_portrait.bmp").c_str()), 0);
    // The last byte before the boundary: table row 411 belongs to file row 511 - 411 = 100, the
    // first one missing. Row 412 belongs to file row 99, the last one present, and row 511 to file
    // row 0.
    EXPECT_EQ(table[411 * 1536 + 1535], 0);
    EXPECT_EQ(table[412 * 1536], aicTableByte(99 * 1536, 1));
    EXPECT_EQ(table[511 * 1536 + 5], aicTableByte(5, 1));
    EXPECT_EQ(APSAIColorNode::loadBitmap(table.data(), "/odm/etc/camera/aicolor/none.bmp"), -1);
    EXPECT_TRUE(has(messages(), "fopen failed!!!"));
    EXPECT_EQ(APSAIColorNode::loadBitmap(nullptr, "x"), -1);
    EXPECT_TRUE(has(messages(), "loadBitmap param null!"));
    // No memory for the reading buffer.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    // Here the file exists and the table is valid, so the failed allocation is the one thing that
    // can make the read return -1.
    EXPECT_EQ(APSAIColorNode::loadBitmap(table.data(), tablePath("duallut_portrait.bmp").c_str()), -1);
    DIZMemTrace::clearFaults();
    EXPECT_TRUE(has(messages(), "malloc failed!!!"));
    // One comparison covers the four reads above: the good one, the missing file, the null table
    // and the failed buffer. A descriptor left open by any of them would raise the count.
    EXPECT_EQ(openFiles(), filesBefore);
}

// The width of 511 is chosen because 511 * 3 = 1533 is not a multiple of four, so the padding of
// each row to 1536 bytes becomes visible. The 512-pixel tables, with rows of 1536 bytes, would
// need none.
TEST_F(AIColorNode, SavedBitmapsPadTheirRowsBottomUp) {
    // 511 x 2 pixels: rows of 1533 bytes and 3 zero bytes, the last row first.
    std::vector<uint8_t> pixels(511 * 2 * 3);
    // The values run from 1 to 251 and are never zero, so padding cannot be mistaken for pixels.
    // The two rows also start differently: pixels[0] is 1 and pixels[1533] is 1533 % 251 + 1 = 28.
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
    // This field counts the pixel bytes without padding: 3066 + 54 = 3120, while the file itself
    // holds 54 + 3072 = 3126 bytes.
    EXPECT_EQ(fileSize, 511u * 3 * 2 + 54);
    EXPECT_EQ(width, 511u);
    // The whole header: data offset 54, info size 40, 511 x 2, one plane of 24 bits, no compression.
    std::string header(54, '\0');
    // Copies the value in the machine's own byte order, which matches the little-endian fields of
    // a bitmap header on a little-endian machine.
    const auto put32 = [&header](size_t at, uint32_t v) { std::memcpy(&header[at], &v, 4); };
    header[0] = 'B', header[1] = 'M';
    put32(2, 511u * 3 * 2 + 54), put32(10, 54), put32(14, 40), put32(18, 511), put32(22, 2);
    header[26] = 1, header[28] = 24;
    // Fields not set above stay zero in the expected header, so the comparison also demands zeros
    // there.
    EXPECT_EQ(bytes.substr(0, 54), header);
    // The file's first pixel byte is 28, from the second row in memory; the first row in memory,
    // starting with 1, follows at offset 54 + 1536 = 1590.
    EXPECT_EQ(uint8_t(bytes[54]), pixels[1533]);
    EXPECT_EQ(bytes.substr(54 + 1533, 3), std::string(3, '\0'));
    EXPECT_EQ(uint8_t(bytes[54 + 1536]), pixels[0]);
    ::remove(path.c_str());
    // A folder that does not exist: one info line, no file.
    log.take();
    const std::string missing = rtbDumpFolder() + "none/saved.bmp";
    APSAIColorNode::saveBitmap(511, 2, pixels.data(), missing);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_AICOLOR"), std::vector<std::string>{"fopen failed!!!"});
    EXPECT_EQ(::access(missing.c_str(), F_OK), -1);
    // No memory for the copy: one info line, the opened file closed empty.
    const size_t filesBefore = openFiles();
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    APSAIColorNode::saveBitmap(511, 2, pixels.data(), path);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(openFiles(), filesBefore);
    EXPECT_EQ(NodeLogSwitch::messages(log.take(), "INFO", "ALGO_AICOLOR"), std::vector<std::string>{"malloc failed!!!"});
    // The file is opened before the copy is allocated, so a failure at that point leaves an empty
    // file behind. The test removes it afterwards.
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    EXPECT_EQ(fileText(path), "");
    ::remove(path.c_str());
}

// The save switch writes both loaded tables back to the dump folder at init; the rows go bottom-up,
// so each file holds its source bitmap's pixels in their own order.
TEST_F(AIColorNode, TheSaveSwitchWritesBothTablesIntoTheDumpFolder) {
    // Saving needs both the property value "1" and property reads being on; the third row sets the
    // value but turns the reads off.
    struct Case {
        bool properties;
        const char* value;
        bool saved;
    } const cases[] = {{true, "1", true}, {true, "0", false}, {false, "1", false}};
    const std::string fg = rtbDumpFolder() + "fgmap.bmp", bg = rtbDumpFolder() + "bgmap.bmp";
    const size_t full = 54 + android::aicolor::kTableBytes;
    // Both files are deleted at the start of each round, so a file found after init was written by
    // that init and not by the round before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.properties ? "" : " without property reads"));
        ::remove(fg.c_str()), ::remove(bg.c_str());
        dizandroid::clearProperties();
        dizandroid::setProperty("vendor.diz.saveBitmap.enable", c.value);
        g_PropEnableFlag = c.properties;
        APSAIColorNode* node = make();
        RtbFrame frame(0, 80, 48);
        ASSERT_EQ(node->doInit(&frame.data), 0);
        // The flag is global, so it is switched off as soon as init has read the property and does
        // not reach later tests.
        g_PropEnableFlag = false;
        const std::string portrait = fileText(fg), background = fileText(bg);
        if (!c.saved) {
            EXPECT_EQ(::access(fg.c_str(), F_OK), -1);
            EXPECT_EQ(::access(bg.c_str(), F_OK), -1);
        } else {
            // The sizes are asserted first because substr(54) throws on a string shorter than 54
            // bytes.
            ASSERT_EQ(portrait.size(), full);
            ASSERT_EQ(background.size(), full);
            EXPECT_EQ(portrait.substr(0, 2), "BM");
            // Loading puts file row k into table row 511 - k and saving writes that row back as
            // file row k, so the two flips cancel. Headers are left out of the comparison.
            EXPECT_EQ(portrait.substr(54), fileText(tablePath("duallut_portrait.bmp")).substr(54));
            EXPECT_EQ(background.substr(54), fileText(tablePath("duallut_background.bmp")).substr(54));
            EXPECT_TRUE(has(messages(), "saveBitmap finish, fileName: " + android::DIZDump::getDumpPath() + "bgmap.bmp"));
        }
        release();
    }
    ::remove(fg.c_str()), ::remove(bg.c_str());
}

// In the section list a name opens a section and ")" closes the innermost one, so the strings
// check nesting as well as order. In the init string the uninit and its unload are closed before
// the library load opens, and init itself closes last.
TEST_F(AIColorNode, InitFrameAndUninitRunInTheirTraceSections) {
    const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
    g_dizInterfaceLogInfo.traceSwitch = 1;
    APSAIColorNode* node = make();
    RtbFrame init(0, 80, 48);
    {
        // Each step has its own counter in its own block, so the sections of one step do not run
        // into the next.
        TraceCounters trace;
        ASSERT_EQ(node->doInit(&init.data), 0);
        // What an earlier node left is released before the load.
        EXPECT_EQ(trace.sections(),
                  "DIZ AIColor doInit,DIZ AIColor doUninit,doUnloadLibrary,),),doAIColorLoadLibrary,),)");
    }
    // Keeps the scope name and drops the figures after it: the search for a space starts at 5,
    // past "mem: ". Without a further space, substr takes the whole line.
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
    // The switch is global, so the value saved at the start is put back for later tests.
    g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
}

// Runs one node through a sequence of frames, because the decision depends on what it saw before:
// a face record once seen keeps counting, and an off frame makes the next processed one reset the
// library.
TEST_F(AIColorNode, EnableDecisionAndTheResetAfterTheEffectWasOff) {
    APSAIColorNode* node = started();
    {
        // No input image, so no face record to find.
        PreviewTestFrame bare(1);
        bare.setParam("aicolor_enable", "1");
        EXPECT_FALSE(node->getEnable(&bare.data));
    }
    // The steps are one sequence and cannot be reordered. Steps 2, 3 and 5 are enabled and get
    // processed, which gives the three entries in resets: 1 for the first frame, 0 for the one
    // directly after it, 1 after the off frame of step 4.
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
        // An off frame goes no further than getEnable, so that call alone must make the node
        // remember that the effect was off.
        if (!enabled) continue;
        ASSERT_TRUE(node->tryProcess(&frame.data));
        // The journal keeps the calls of earlier steps, so the resets of this frame are the
        // difference between two counts.
        const size_t before = NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Reset(");
        EXPECT_EQ(node->doProcess(&frame.data), 0);
        resets.push_back(int(NodeTestRoot::countCalls(kAicLibName, "ARC_DCPLV_Reset(") - before));
    }
    // The first processed frame, and the first after the effect was off, reset the library.
    EXPECT_EQ(resets, (std::vector<int>{1, 0, 1}));
    const auto lines = messages();
    // Two lines match the two ones in resets, so the log and the library's journal agree.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "reset this frame before process"), 2);
    // ... and to 1 in the second step.
    RtbFrame bare(2);
    // This frame carries no "aicolor_enable", so the result comes from the default of tryProcess
    // alone; getEnable would refuse the same frame.
    EXPECT_TRUE(node->tryProcess(&bare.data));
}

}  // namespace
