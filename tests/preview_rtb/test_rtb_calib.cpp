// The generation-0 node's calibration reader: the header cases, the fixed sizes of a headerless
// blob, the tag the tuning and mode choose with the JSON override, and short inputs.
#include "RtbFixture.h"
#include "aicolor/APSAIColorNode.h"
#include "rtb/v1/APSRTBNodeV1.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace {

using android::APSRTBNode;
using android::calibData_t;

// Fixture for the calibration tests. Tuning entries live in the global g_rtbParams, which outlives
// a test, so it is zeroed on both sides of each one; a leftover entry 20 would change the tag and
// headerless size that the next test sees.
class RtbCalib : public RtbNodeTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it registers the vendor tags and records the memory
        // baseline. The node is made after that, so whatever it still holds once TearDown has
        // released it shows up as a difference.
        RtbNodeTest::SetUp();
        std::fill(std::begin(android::g_rtbParams), std::end(android::g_rtbParams), 0);
        node = make();
    }
    void TearDown() override {
        std::fill(std::begin(android::g_rtbParams), std::end(android::g_rtbParams), 0);
        RtbNodeTest::TearDown();
    }
    // Borrowed pointer: make() also puts the node in the base's list, and release() ends it. Once
    // a test has called release() itself, this pointer must not be used.
    APSRTBNode* node = nullptr;
};

// Each header case: the status, the header flag, the size and bytes kept, and the reader's own
// lines in order (the header check's debug lines are its own).
TEST_F(RtbCalib, HeaderCasesAndFixedSizes) {
    const std::string dual = "get CalibData from tag com.tavro.bokeh.dual.calibration";
    const std::string tele = "get CalibData from tag com.tavro.tele.calibration";
    const std::string ok = "Dual Calibration data OK!";
    const std::string failed = "failed to get calib data";
    const std::string noAlloc = "calibData malloc filed!";
    const std::string absent = "Dual Calibration data error!";
    // The log texts are compared as whole strings, so their spelling has to match the node's
    // output letter for letter, "Vaild" and "filed" included.
    const auto headerless = [](int size) {
        return "Dual Calibration data size is " + std::to_string(size) + ", packetHeaderVaild: 0";
    };
    // One blob and what the reader should make of it. calibBlob puts a 128-byte header before the
    // payload, so a valid 300-byte case is 428 bytes long and is copied from byte 128. When the
    // vendor or checksum does not match, the header counts as ordinary data: the copy starts at
    // byte 0 and has a fixed size, 2048 for type 0, 3102 for type 1, or 2450 for type 1 with entry
    // 20 set.
    struct Case {
        const char* name;
        std::vector<uint8_t> blob;
        int calibType;
        // Goes into g_rtbParams[20]. Non-zero moves the read to the tele tag, and with type 1 it
        // also shortens the headerless size from 3102 to 2450.
        int entry20;
        int rc;
        // Expected m_packetHeaderValid. It reports on the header alone, so it stays 1 when the
        // header is good but the copy could not be made, as in "size 0" and "alloc fails".
        uint32_t valid;
        uint32_t size;
        size_t from;             // first byte copied
        bool failAlloc;          // the copy's allocation fails: the record keeps its size
        std::vector<std::string> lines;
    } const cases[] = {
        {"ruvi", calibBlob("ruvi", 300, 1), 0, 0, 0, 1, 300, 128, false, {dual, ok}},
        {"tavro", calibBlob("tavro", 300, 2), 0, 0, 0, 1, 300, 128, false, {dual, ok}},
        {"tavr-", calibBlob("tavrx", 2400, 3), 0, 0, 0, 0, 2048, 0, false, {dual, headerless(2048), ok}},
        {"ruv-", calibBlob("ruvx", 2400, 12), 0, 0, 0, 0, 2048, 0, false, {dual, headerless(2048), ok}},
        {"checksum+1", calibBlob("ruvi", 2400, 4, 1), 0, 0, 0, 0, 2048, 0, false, {dual, headerless(2048), ok}},
        {"type 1", calibBlob("none", 3200, 5), 1, 0, 0, 0, 3102, 0, false, {dual, headerless(3102), ok}},
        {"type 1 tele", calibBlob("none", 3200, 6), 1, 1, 0, 0, 2450, 0, false, {tele, headerless(2450), ok}},
        {"size 1", calibBlob("ruvi", 1, 13), 0, 0, 0, 1, 1, 128, false, {dual, ok}},
        {"size 0", calibBlob("ruvi", 0, 7), 0, 0, -1, 1, 0, 128, false, {dual, noAlloc, ok, failed}},
        {"short payload", calibBlob("ruvi", 300, 8), 0, 0, -1, 0, 0, 0, false, {dual, absent}},  // header claims more
        {"short headerless", calibBlob("none", 1000, 9), 0, 0, -1, 0, 0, 0, false, {dual, absent}},
        {"alloc fails", calibBlob("ruvi", 300, 10), 0, 0, -1, 1, 300, 128, true, {dual, noAlloc, ok, failed}},
        {"alloc fails headerless", calibBlob("none", 2400, 11), 0, 0, -1, 0, 2048, 0, true,
         {dual, noAlloc, headerless(2048), ok, failed}},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        // The node already exists at this point, so the cases rely on the reader looking at entry
        // 20 during the call and not when the node was made.
        android::g_rtbParams[20] = c.entry20;
        RtbFrame frame(0);
        std::vector<uint8_t> blob = c.blob;
        // The header still claims 300 bytes but only 200 follow it, so 328 bytes are held where
        // 428 are needed. The reader has to reject the blob before copying.
        if (std::string(c.name) == "short payload") blob.resize(128 + 200);
        // The frame already carries a default blob under the dual tag. The dual cases overwrite
        // it; in the tele case it stays, so the read also shows that the tele tag is preferred to
        // a dual one that is present.
        const char* tag = c.entry20 != 0 ? "com.tavro.tele.calibration" : "com.tavro.bokeh.dual.calibration";
        frame.setTag(-1, tag, blob);
        calibData_t calib{};
        // Armed only after the frame is built, so that the first native allocation to fail is one
        // made inside the read. It is disarmed right after the call, before other code can run
        // into it.
        if (c.failAlloc) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        // Drops the lines logged while the frame was being set up, so the exact comparison below
        // sees this read alone.
        log.take();
        EXPECT_EQ(node->getCalibData(&frame.data, &calib, c.calibType), c.rc) << c.name;
        DIZMemTrace::clearFaults();
        std::vector<std::string> these, own;
        for (const LogLine& l : log.take()) {
            these.push_back(NodeLogSwitch::message(l.text));
            // The function name is searched for in the raw line, while the stripped message of
            // that same line is what gets kept. This leaves the header check's lines out of own
            // but still in these.
            if (l.text.find(" getCalibData()  ") != std::string::npos) own.push_back(these.back());
        }
        lines.insert(lines.end(), these.begin(), these.end());
        EXPECT_EQ(own, c.lines) << c.name;
        // Every read that got its bytes, copied or not.
        const bool shortBlob = c.rc != 0 && c.valid == 0 && c.size == 0;
        // The OK line means that enough bytes were found, not that they were copied. "alloc fails
        // headerless" returns -1 but has size 2048, so it is not a short blob and must log OK;
        // "short headerless" has size 0 and must not.
        EXPECT_EQ(has(these, "Dual Calibration data OK!"), !shortBlob) << c.name;
        // The flag lives on the node, which all cases share, so each read must set it afresh:
        // "size 0" leaves it at 1 and the next case, "short payload", expects 0.
        EXPECT_EQ(node->m_packetHeaderValid, c.valid) << c.name;
        // A failed allocation leaves the size set with no data behind it, so a caller has to test
        // data, not size, to know whether it holds bytes.
        EXPECT_EQ(calib.size, c.size) << c.name;
        if (c.rc == 0) {
            ASSERT_NE(calib.data, nullptr);
            EXPECT_EQ(0, std::memcmp(calib.data, blob.data() + c.from, c.size)) << c.name;
        } else {
            EXPECT_EQ(calib.data, nullptr) << c.name;
        }
        // Called after failed reads too, where data is null and there is nothing to give back.
        node->freeCalibdata(&calib);
        node->freeCalibdata(&calib);  // twice: nothing more
        EXPECT_EQ(calib.data, nullptr);
    }
    EXPECT_TRUE(has(lines, "Dual Calibration data size is 2048, packetHeaderVaild: 0"));
    EXPECT_TRUE(has(lines, "calibData malloc filed!"));
    EXPECT_TRUE(has(lines, "failed to get calib data"));
    EXPECT_TRUE(has(lines, "Dual Calibration data error!"));
}

// Release leaves a record without data as it is (a failed allocation keeps its size); the
// generation-2 node names each release it makes.
TEST_F(RtbCalib, ReleaseOfARecordWithoutDataAndTheReleaseLine) {
    // Lives on the stack and is not in the fixture's list, so release() never touches it. It is
    // destroyed at the end of the test body, before TearDown compares the memory counts.
    android::APSRTBNodeV2 v2;
    // The state a failed 2048-byte allocation leaves behind: a size but no buffer.
    calibData_t partial{nullptr, 2048, 0};
    node->freeCalibdata(&partial);
    v2.freeCalibdata(&partial);
    EXPECT_EQ(partial.size, 2048u);
    RtbFrame frame(0);
    // Both nodes are called through the base pointer, so the release line expected from v2 alone
    // also shows that its own behaviour is reached that way.
    for (APSRTBNode* n : {node, static_cast<APSRTBNode*>(&v2)}) {
        calibData_t calib{};
        ASSERT_EQ(n->getCalibData(&frame.data, &calib, 0), 0);
        // Empties the log so that only lines from the release are examined next.
        messages();
        n->freeCalibdata(&calib);
        EXPECT_EQ(calib.data, nullptr);
        EXPECT_EQ(calib.size, 0u);
        EXPECT_EQ(has(messages(), "calibData DIZ_MEM_FREE"), n == &v2);
        // A record that holds a buffer is emptied when the tag is absent.
        ASSERT_EQ(n->getCalibData(&frame.data, &calib, 0), 0);
        // calib still owns the buffer of the read just above. The failing read has to free it
        // before clearing the record, otherwise the memory check in TearDown would count it as
        // outstanding.
        RtbFrame noTag(1, 64, 48, false, false);
        EXPECT_EQ(n->getCalibData(&noTag.data, &calib, 0), -1);
        EXPECT_EQ(calib.data, nullptr);
        EXPECT_EQ(calib.size, 0u);
    }
}

// What init hands the library for each header case (its journal: byte count and a hash).
TEST_F(RtbCalib, InitHandsTheChosenBytesToTheLibrary) {
    // A case with size 0 has no tag on its frame: init must then return -1 and the library must
    // receive nothing. The 3200-byte payload gives a blob of 3328 bytes, long enough for the
    // 3102-byte form too, so getting 2048 there shows that the type decided the size and not the
    // blob's length.
    struct Case {
        const char* name;
        std::vector<uint8_t> blob;
        size_t from, size;  // the bytes the library gets
    } const cases[] = {
        {"ruvi", calibBlob("ruvi", 300, 1), 128, 300},
        {"tavro", calibBlob("tavro", 300, 2), 128, 300},
        {"tavr-", calibBlob("tavrx", 2400, 3), 0, 2048},
        {"checksum+1", calibBlob("ruvi", 2400, 4, 1), 0, 2048},
        {"headerless, longer than every form", calibBlob("tavrx", 3200, 5), 0, 2048},
        {"absent", {}, 0, 0},
    };
    // The calibration type is tuning entry 64 (0: the 2048-byte form); entry 65 is a threshold.
    std::vector<int32_t> tuning(66, 0);
    // Makes the two neighbouring entries differ, so a read of entry 65 in place of 64 would pass 7
    // as the calibration type.
    tuning[65] = 7;
    DIZJsonParser::setJsonInts("com.tavro.diz.params.rtb", tuning);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin_journal_clear(kRtbLib);
        APSRTBNode* n = make();
        RtbFrame init(0, 64, 48, false, false);
        if (!c.blob.empty()) init.setTag(-1, "com.tavro.bokeh.dual.calibration", c.blob);
        EXPECT_EQ(n->doInit(&init.data), c.size != 0 ? 0 : -1);
        std::vector<std::string> want;
        if (c.size != 0) {
            uint32_t sum = 0;
            // Has to repeat the hash the library writes to its journal, as the whole line is
            // compared. Each step multiplies by 31 and adds a byte, wrapping at 32 bits: bytes 1
            // and 2 give 1 * 31 + 2 = 33.
            for (size_t i = c.from; i < c.from + c.size; ++i) sum = sum * 31u + c.blob[i];
            want.push_back("calibration " + std::to_string(c.size) + " bytes, checksum " + std::to_string(sum));
        }
        // Comparing the whole list also catches a second hand-over, and any hand-over at all when
        // the tag is absent.
        EXPECT_EQ(journalWith("calibration "), want);
        // Ends every node made so far, so the first pass also releases the fixture's own node;
        // this test works only with n.
        release();
    }
}

// Generation 0 picks the tag in steps. Entry 20 chooses between the dual and tele names; mode
// 32817 with entry 20 set takes the ultratele name ahead of any override; otherwise the JSON table
// may replace the name, provided its key holds exactly 16 values, the flag for that master is on
// and the index lies inside the table.
TEST_F(RtbCalib, TheTuningModeAndOverrideChooseTheTag) {
    std::vector<int32_t> multi(16, 0);
    multi[0] = 1;  // tele master: table name 2
    multi[1] = 2;
    multi[8] = 1;  // wide master: table name 40, outside the table
    multi[9] = 40;
    std::vector<std::string> names(32, "unused");
    names[2] = "com.tavro.multi.calibration";
    struct Case {
        int entry20;
        const char* mode;
        int multiCount;  // values of the multi-calibration key; 0 absent
        const char* tag;
    } const cases[] = {
        {0, "32785", 0, "com.tavro.bokeh.dual.calibration"},
        {1, "32785", 0, "com.tavro.tele.calibration"},
        {1, "32817", 16, "com.tavro.ultratele.calibration"},  // even with the override on
        {1, "32785", 16, "com.tavro.multi.calibration"},
        {1, "32785", 15, "com.tavro.tele.calibration"},
        {1, "32785", 17, "com.tavro.tele.calibration"},
        {0, "32785", 16, "com.tavro.bokeh.dual.calibration"},  // index 40: the built-in name
    };
    for (const Case& c : cases) {
        DIZJsonParser::clearJsonValues();
        if (c.multiCount != 0) {
            std::vector<int32_t> v = multi;
            // Lengths 15 and 17 only drop or add a trailing zero; flags and indexes at entries 0,
            // 1, 8 and 9 stay the same. It is therefore the count alone that turns the override
            // off.
            v.resize(size_t(c.multiCount), 0);
            DIZJsonParser::setJsonInts("com.tavro.diz.bokeh.multicalibration.param", v);
            std::string text = "[";
            // Builds a JSON array of strings; only the first name goes without a comma, giving
            // ["unused","unused",...].
            for (size_t i = 0; i < names.size(); ++i) text += (i ? ",\"" : "\"") + names[i] + "\"";
            DIZJsonParser::setJsonValue("com.tavro.diz.bokeh.calibration.vendortag", text + "]");
        }
        android::g_rtbParams[20] = c.entry20;
        RtbFrame frame(0);
        frame.setParam("operation_mode", c.mode);
        // 4000 bytes of 1 form no valid header and are longer than the largest fixed size, 3102,
        // so the read succeeds whichever size applies.
        frame.setTag(-1, c.tag, std::vector<uint8_t>(4000, 1));
        calibData_t calib{};
        EXPECT_EQ(node->getCalibData(&frame.data, &calib, 0), 0) << c.tag << " " << c.multiCount;
        const auto lines = messages();
        // The return value alone would not prove the choice, because the frame also has its
        // default dual blob and a read of that one would succeed as well. The logged name settles
        // it.
        EXPECT_TRUE(has(lines, std::string("get CalibData from tag ") + c.tag)) << c.multiCount;
        EXPECT_FALSE(has(lines, "get calibVendorTag error")) << c.multiCount;
        node->freeCalibdata(&calib);
    }
    // A table of no names is reported and read all the same.
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::setJsonInts("com.tavro.diz.bokeh.multicalibration.param", multi);
    DIZJsonParser::setJsonValue("com.tavro.diz.bokeh.calibration.vendortag", "[]");
    android::g_rtbParams[20] = 1;
    RtbFrame frame(0);
    calibData_t calib{};
    // The result is not asserted, only the log line; the record is released whatever the read
    // returned.
    node->getCalibData(&frame.data, &calib, 0);
    node->freeCalibdata(&calib);
    EXPECT_TRUE(has(messages(), "get calibVendorTag error"));
}

// The node classes share the reader but not its rules: the tag each one chooses and the size of
// a headerless blob.
TEST_F(RtbCalib, EachNodeClassChoosesItsTagAndHeaderlessSize) {
    android::APSRTBNodeV1 v1;
    android::APSRTBNodeV2 v2;
    android::APSAIColorNode aiColor;
    struct Case {
        const char* name;
        APSRTBNode* node;
        int entry20;
        const char* mode;  // nullptr: no "operation_mode"
        bool fallback;     // the 6x portrait fallback
        int calibType;
        const char* tag;   // the only tag on the frame
        uint32_t size;
    } const cases[] = {
        {"gen 0 6x", node, 1, "32817", false, 1, "com.tavro.ultratele.calibration", 2450},
        {"gen 1 tele", &v1, 1, "32817", false, 1, "com.tavro.tele.calibration", 3102},  // no override, no 2450
        {"gen 1 wide", &v1, 0, nullptr, false, 0, "com.tavro.bokeh.dual.calibration", 2048},
        {"gen 2 6x", &v2, 0, "32817", false, 0, "com.tavro.ultratele.calibration", 2048},
        {"gen 2 6x fallback", &v2, 0, "32817", true, 0, "com.tavro.multi.calibration", 2048},
        {"gen 2 0x8010", &v2, 0, "32784", false, 1, "com.tavro.multi.calibration", 3102},
        {"gen 2 default mode", &v2, 1, nullptr, false, 1, "com.tavro.tele.calibration", 2450},
        {"AI colour", &aiColor, 1, "32817", true, 0, "com.tavro.bokeh.dual.calibration", 3102},
    };
    std::vector<int32_t> multi(16, 0);
    multi[0] = 1;  // tele master: table name 2
    multi[1] = 2;
    multi[8] = 1;  // wide master: table name 3
    multi[9] = 3;
    std::vector<std::string> names(32, "unused");
    names[2] = "com.tavro.multi.calibration";
    names[3] = "com.tavro.tele.calibration";  // a wide master taking the tele blob
    DIZJsonParser::setJsonInts("com.tavro.diz.bokeh.multicalibration.param", multi);
    std::string text = "[";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ",\"" : "\"") + names[i] + "\"";
    DIZJsonParser::setJsonValue("com.tavro.diz.bokeh.calibration.vendortag", text + "]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set through the member of the node under test, since the cases run over four different
        // node objects.
        c.node->m_rtbParams[20] = c.entry20;
        // Built without the default calibration, so the expected tag is the only one present and a
        // wrong choice fails the read instead of quietly returning other bytes.
        RtbFrame frame(0, 64, 48, false, false);
        if (c.mode != nullptr) frame.setParam("operation_mode", c.mode);
        if (c.fallback) frame.setParam("portrait_6x_fallback", "1");
        std::vector<uint8_t> blob(4000);
        // The pattern starts 0, 7, 14, which matches neither vendor name, so every class treats
        // the blob as headerless and copies from byte 0.
        for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 7);
        ASSERT_TRUE(frame.setTag(-1, c.tag, blob));
        calibData_t calib{};
        const int rc = c.node->getCalibData(&frame.data, &calib, c.calibType);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(calib.size, c.size);
        if (rc != 0) continue;
        EXPECT_EQ(0, std::memcmp(calib.data, blob.data(), calib.size));
        c.node->freeCalibdata(&calib);
        c.node->m_rtbParams[20] = 0;
    }
    // Generation 2 refuses a frame without camera metadata and leaves the record alone; the AI
    // colour node names a missing record.
    RtbFrame frame(0);
    // Kept so it can be put back below; the AI colour call that follows is meant to fail for its
    // missing record, not for missing metadata.
    camera_metadata* own = frame.data.metadata;
    frame.data.metadata = nullptr;
    // The size of 7 is a marker. A read that finds no tag clears the record to 0, so an unchanged
    // 7 shows that this refusal came before the record was touched.
    calibData_t kept{nullptr, 7, 0};
    EXPECT_EQ(v2.getCalibData(&frame.data, &kept, 0), -1);
    EXPECT_EQ(kept.size, 7u);
    frame.data.metadata = own;
    messages();
    EXPECT_EQ(aiColor.getCalibData(&frame.data, nullptr, 0), -1);
    EXPECT_TRUE(has(messages(), "pCalData is NULL"));
}

// Each group of fields is printed only if its last byte lies within calib.size. The groups end at
// 172 (angles), 184 (shifts), 202 (errY) and 240 (distortion), and the sizes tried below sit on or
// between those ends. Angles are stored in radians and printed in degrees, so pi / 2 reads 90; an
// errY of 400 reads 2.
TEST_F(RtbCalib, PrintingSkipsFieldsPastTheBytesHeld) {
    std::vector<uint8_t> bytes(240, 0);
    const float angles[3] = {3.1415927f / 2, -3.1415927f / 4, 3.1415927f};  // yaw, pitch, roll
    std::memcpy(bytes.data() + 160, angles, sizeof(angles));
    const int16_t errY = 400;
    std::memcpy(bytes.data() + 200, &errY, 2);
    const float shifts[3] = {1.5f, -2.25f, 3.0f}, distortion[6] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    std::memcpy(bytes.data() + 172, shifts, sizeof(shifts));
    std::memcpy(bytes.data() + 216, distortion, sizeof(distortion));
    // The record only borrows the vector's memory, so it must not be given to freeCalibdata.
    calibData_t calib{bytes.data(), 240, 0};
    EXPECT_EQ(node->printCalibdata(&calib, "default"), 0);
    auto lines = messages();
    EXPECT_TRUE(has(lines, "default pCalibdata, errY:2.000000"));
    EXPECT_TRUE(has(lines, "default pCalibdata, yaw:90.000000, pitch:-45.000000, roll:180.000000"));
    EXPECT_TRUE(has(lines, "default pCalibdata, xShift:1.500000, ySshift:-2.250000, zShift:3.000000"));
    EXPECT_TRUE(has(lines, "default pCalibdata, cam1K1:0.500000, cam1K2:1.000000, cam1K3:1.500000,cam2K1:2.000000, "
                           "cam2K2:2.500000, cam2K3:3.000000, "));
    // 190 lies past the shifts' end at 184 but before errY's at 202, so errY and the distortion
    // line drop out.
    calib.size = 190;
    EXPECT_EQ(node->printCalibdata(&calib, "default"), 0);
    lines = messages();
    EXPECT_EQ(lines.size(), 2u);  // yaw and shift lines only
    calib.size = 202;  // errY ends at the last byte held
    EXPECT_EQ(node->printCalibdata(&calib, "default"), 0);
    lines = messages();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(has(lines, "default pCalibdata, errY:2.000000"));
    calib.size = 184;  // the shifts end at the last byte held
    EXPECT_EQ(node->printCalibdata(&calib, "default"), 0);
    lines = messages();
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(has(lines, "default pCalibdata, xShift:1.500000, ySshift:-2.250000, zShift:3.000000"));
    calib.size = 172;  // the three angles end at the last byte held
    EXPECT_EQ(node->printCalibdata(&calib, "default"), 0);
    lines = messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "default pCalibdata, yaw:90.000000, pitch:-45.000000, roll:180.000000");
    calibData_t empty{};
    // A record without data is refused with -22, where the reader's own failures return -1.
    EXPECT_EQ(node->printCalibdata(&empty, "default"), -22);
    EXPECT_TRUE(has(messages(), "No calib data found"));
}

// An all-zero header sums to 0, whose complement has the low byte 0xFF. Two bytes of 0xFF sum to
// 0x1FE; the carry above the low byte is dropped and the complement of 0xFE is 0x01. calibBlob
// computes its checksum the same way, so the two must change together.
TEST(RtbCalibChecksum, OnlyTheLowByteOfTheComplementCounts) {
    android::PacketHeader h{};
    android::APSRTBNode probe;
    EXPECT_EQ(probe.caliDataHeaderCheckSum(&h), 0xFF);
    reinterpret_cast<uint8_t*>(&h)[0] = 0xFF;
    reinterpret_cast<uint8_t*>(&h)[1] = 0xFF;
    EXPECT_EQ(probe.caliDataHeaderCheckSum(&h), 0x01);
}

// The wide master's override needs its own flag (entry 8); the name is the table's entry 9.
TEST_F(RtbCalib, TheWideOverrideFollowsItsFlag) {
    std::vector<std::string> names(32, "unused");
    names[0] = "com.tavro.multi.calibration";
    names[3] = "com.tavro.tele.calibration";
    std::string text = "[";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ",\"" : "\"") + names[i] + "\"";
    struct Case {
        // Index 0 is a real table entry and does not mean "no name": with the flag on it selects
        // names[0]. With the flag off, even the usable index 3 is ignored.
        int32_t flag, index;
        const char* tag;
    } const cases[] = {
        {0, 3, "com.tavro.bokeh.dual.calibration"},
        {1, 0, "com.tavro.multi.calibration"},
        {1, 3, "com.tavro.tele.calibration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.index));
        DIZJsonParser::clearJsonValues();
        std::vector<int32_t> multi(16, 0);
        multi[8] = c.flag;
        multi[9] = c.index;
        DIZJsonParser::setJsonInts("com.tavro.diz.bokeh.multicalibration.param", multi);
        DIZJsonParser::setJsonValue("com.tavro.diz.bokeh.calibration.vendortag", text + "]");
        android::g_rtbParams[20] = 0;
        RtbFrame frame(0);
        // All three tags hold the same readable bytes, so every choice would succeed and only the
        // logged name tells which one was made.
        for (const char* tag : {"com.tavro.bokeh.dual.calibration", "com.tavro.multi.calibration", "com.tavro.tele.calibration"})
            frame.setTag(-1, tag, std::vector<uint8_t>(4000, 1));
        messages();
        calibData_t calib{};
        EXPECT_EQ(node->getCalibData(&frame.data, &calib, 0), 0);
        EXPECT_TRUE(has(messages(), std::string("get CalibData from tag ") + c.tag));
        node->freeCalibdata(&calib);
    }
    DIZJsonParser::clearJsonValues();
}

}  // namespace
