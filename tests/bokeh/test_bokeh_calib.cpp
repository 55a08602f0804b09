// Calibration packets: header checksum and acceptance, the file reader, the payload of a tag,
// and the printout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

#include "BokehFixtures.h"
#include "DIZMemTrace.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"
#include "ProcessTempDir.h"

namespace {

using namespace android;

// The string must hold at least sizeof(PacketHeader) bytes. Copying them gives a properly aligned
// header, which a cast of the string's bytes would not guarantee.
PacketHeader asHeader(const std::string& bytes) {
    PacketHeader h;
    std::memcpy(&h, bytes.data(), sizeof(h));
    return h;
}

TEST(BokehCalib, ChecksumIsTheComplementOfTheByteSum) {
    PacketHeader zero{};
    // A sum of 0 gives 255 - 0, so an all-zero header does not have a checksum of 0.
    EXPECT_EQ(CaliDataHeaderCheckSum(&zero), 255u);
    PacketHeader h{};
    auto* b = reinterpret_cast<uint8_t*>(&h);
    // 0x1234 = 18 * 255 + 0x46 spread over bytes 0..18; byte 127 is not summed.
    for (int i = 0; i < 18; ++i) b[i] = 0xFF;
    b[18] = 0x46;
    b[127] = 0x99;
    // Only the low byte of the sum counts: 0x34 is 52, and 255 - 52 = 203 = 0xCB. Had byte 127
    // been added, the sum would be 0x12CD and the result 0x32.
    EXPECT_EQ(CaliDataHeaderCheckSum(&h), 0xCBu);
}

// The checksum logs every header field, the texts up to their end, then the sum.
TEST(BokehCalib, ChecksumLogsTheHeaderFields) {
    PacketHeader h{};
    // The texts are copied without a terminator; the zeroed header supplies it wherever the field
    // is longer than the text.
    std::memcpy(h.vendor, "tavro", 5);
    std::memcpy(h.version, "v1.2", 4);
    std::memcpy(h.date, "20270101", 8);  // fills its field: the text ends there
    std::memcpy(h.projectName, "proj", 4);
    h.masterPictureSize = {4000, 3000};
    h.slavePictureSize = {1600, 1200};
    h.caliDataSize = 3946;
    h.checkSum = 0x5a;
    LogMasksOn masks;
    LogCapture log;
    // The returned value goes into the expected last line, so this test ties the log to the result
    // and leaves the arithmetic to the test above.
    const unsigned sum = CaliDataHeaderCheckSum(&h);
    const std::vector<std::string> expected = {
        "header->vendor                   = tavro", "header->version                  = v1.2",
        "header->date                     = 20270101", "header->projectName              = proj",
        "header->masterPictureSize.width  = 4000", "header->masterPictureSize.height = 3000",
        "header->slavePictureSize.width   = 1600", "header->slavePictureSize.height  = 1200",
        "header->caliDataSize             = 3946", "header->checkSum                 = 90",
        "sum = " + std::to_string(sum) + " "};
    // The full list is compared, so an additional DEBUG line or a changed order fails too. The
    // stored checksum 0x5a is printed in decimal, as 90.
    EXPECT_EQ(bodiesAt(log.take(), "DEBUG"), expected);
}

TEST(BokehCalib, HeaderAcceptance) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // "ruvi" is matched as a prefix, since "ruviXYZ" passes, while "tavrX" shows that four
    // matching letters are not enough for "tavro". A right vendor with a wrong sum is refused as
    // well.
    const Case cases[] = {
        {"tavro, good sum", bokehtest::header("tavro", 10), true},
        {"ruvi and more", bokehtest::header("ruviXYZ", 10), true},
        {"tavro, bad sum", bokehtest::header("tavro", 10, true), false},
        {"tavrX", bokehtest::header("tavrX", 10), false},
        {"other vendor", bokehtest::header("acme", 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isCalibHeaderAccepted(asHeader(c.bytes)), c.accepted);
    }
}

// The file reader, validity test and release of the generation-0 and of the parallel bokeh work alike.
struct Reader {
    const char* name;
    // Returns 2 once the file could be opened, even if nothing was in it, and 0 if it could not;
    // whether there is data to use is a question for valid.
    int (*read)(const char*, calibData_t*);
    bool (*valid)(calibData_t*);
    // Gives back the data and resets the record to null and 0.
    void (*release)(calibData_t*);
};
const Reader kReaders[] = {{"allocGetCalibdata", allocGetCalibdata, isCalibdataValid, freeCalibdata},
                           {"allocGetCalibdataParal", paral::allocGetCalibdataParal, paral::isCalibdataValidParal,
                            paral::freeCalibdataParal}};

class CalibFile : public ::testing::Test {
protected:
    // The path is kept for TearDown and for the log check. Repeated calls overwrite the same file,
    // so a test can go through its cases without cleaning up in between.
    std::string write(const std::string& content) {
        path_ = testutil::processTempDir() + "bokeh_calib.bin";
        std::ofstream(path_, std::ios::binary) << content;
        return path_;
    }
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_;
};

TEST_F(CalibFile, ReaderTakesThePayloadOfAnAcceptedHeaderAndHoldsSizesToTheFile) {
    const std::string body = bokehtest::payload();
    struct Case {
        const char* what;
        std::string file;
        std::string expected;
    };
    // An accepted header is cut off and its size limits the payload, but never beyond the bytes
    // present: a claim of 0xFFFFFFFF with ten bytes behind it yields ten. A refused header is not
    // removed, so the whole file comes back as data.
    const Case cases[] = {
        {"good header", bokehtest::packet(), body},
        {"bad checksum: whole file", bokehtest::packet("tavro", true), bokehtest::packet("tavro", true)},
        {"no header", body, body},
        {"header larger than the file", bokehtest::header("tavro", 0xFFFFFFFFu) + "abcdefghij", "abcdefghij"},
        {"header of size 0", bokehtest::header("ruvi", 0), ""},
        {"empty file", "", ""},
    };
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.what);
            const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            // A stale record: the reader sets both fields.
            calibData_t calib{reinterpret_cast<uint8_t*>(0x1), 7, 0};
            LogMasksOn masks;
            LogCapture log;
            // write runs as part of this call and sets path_, which the path check below relies
            // on.
            EXPECT_EQ(reader.read(write(c.file).c_str(), &calib), 2);
            const std::vector<LogLine> lines = log.take();
            const std::string size = std::to_string(c.expected.size());
            // The header read comes first whatever the file holds, and reports fewer than 128
            // bytes for a shorter file.
            EXPECT_EQ(linesAt(lines, "DEBUG", "header fread length = " + std::to_string(std::min<size_t>(128, c.file.size()))),
                      1u);
            // With nothing to deliver there is no second read line, and the record ends up with
            // null data and size 0 in place of its stale values.
            EXPECT_EQ(linesAt(lines, "DEBUG", "fread length = " + size), c.expected.empty() ? 0u : 1u);
            EXPECT_EQ(linesAt(lines, "INFO", "calibrate data path: " + path_ + ", size: " + size), 1u);
            // Stops the test on a wrong size, because the comparison below reads calib.size bytes
            // from the data pointer.
            ASSERT_EQ(calib.size, c.expected.size());
            EXPECT_EQ(reader.valid(&calib), !c.expected.empty());
            if (!c.expected.empty()) EXPECT_EQ(std::string(reinterpret_cast<char*>(calib.data), calib.size), c.expected);
            if (c.expected.empty()) EXPECT_EQ(calib.data, nullptr);
            reader.release(&calib);
            EXPECT_EQ(calib.data, nullptr);
            EXPECT_EQ(calib.size, 0u);
            // The count must return to its starting value for the empty results too, where no data
            // pointer is left to release.
            EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
        }
    }
}

TEST_F(CalibFile, MissingFileReturnsZeroAndLeavesTheRecord) {
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        LogMasksOn masks;
        LogCapture log;
        // Unlike a successful read, a failed open does not reset the record: the old size of 5 is
        // still there afterwards. A caller therefore has to look at the return value before using
        // or releasing the record.
        calibData_t calib{reinterpret_cast<uint8_t*>(0x1), 5, 0};
        EXPECT_EQ(reader.read("/no/such/calib.bin", &calib), 0);
        EXPECT_EQ(calib.size, 5u);
        bool logged = false;
        // The search stops before the error number, leaving that value open.
        for (const LogLine& l : log.take()) logged |= l.text.find("unable to open the calib file, errno: ") != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_EQ(reader.read(nullptr, &calib), 0);
    }
}

TEST(BokehCalib, TagPayloadIsBoundedByTheTag) {
    const std::string good = bokehtest::packet("tavro", false, 100);
    // The header promises 5000 bytes and three follow, so the length has to come from the tag's
    // real size: 131 - 128 = 3.
    const std::string longHeader = bokehtest::header("tavro", 5000) + "xyz";
    struct Case {
        const char* what;
        std::string tag;
        size_t offset;
        size_t length;
    };
    // The offset is 128 behind an accepted header and 0 otherwise. A header with nothing after it
    // still succeeds, with length 0, so a true result does not promise any bytes.
    const Case cases[] = {
        {"header", good, 128, 100},
        {"header claims more", longHeader, 128, 3},
        {"no header", bokehtest::payload(300), 0, 300},
        {"shorter than a header", "abc", 0, 3},
        {"a header alone", bokehtest::header("tavro", 5), 128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* data = reinterpret_cast<const uint8_t*>(c.tag.data());
        const uint8_t* payload = nullptr;
        size_t length = 0;
        ASSERT_TRUE(calibPayload(data, c.tag.size(), &payload, &length));
        // The payload pointer lies inside the tag's own memory; it is not a copy, must not be
        // freed and is good only as long as the tag is.
        EXPECT_EQ(payload - data, static_cast<ptrdiff_t>(c.offset));
        EXPECT_EQ(length, c.length);
    }
    const uint8_t* payload = nullptr;
    size_t length = 0;
    EXPECT_FALSE(calibPayload(nullptr, 10, &payload, &length));
}

// Valid only with data and a size; a missing record is accepted by the test and by the release.
TEST(BokehCalib, ValidityAndRelease) {
    uint8_t byte = 0;
    calibData_t noData{nullptr, 5, 0};
    calibData_t noSize{&byte, 0, 0};
    // This record points at a local variable, so it may be tested for validity but must not be
    // passed to the release.
    calibData_t one{&byte, 1, 0};
    EXPECT_FALSE(isCalibdataValid(nullptr));
    EXPECT_FALSE(isCalibdataValid(&noData));
    EXPECT_FALSE(isCalibdataValid(&noSize));
    EXPECT_TRUE(isCalibdataValid(&one));
    freeCalibdata(nullptr);
    freeCalibdata(&noData);
    // The release clears the size even when there was no data to free.
    EXPECT_EQ(noData.size, 0u);
}

// Both generations' printers: the four lines with the label first, every field of the payload.
TEST(BokehCalib, PrintoutInDegreesAndPixels) {
    std::string bytes(3946, '\0');
    // Printed as -1.000000, so the stored number is in units of 1/200.
    const int16_t errY = -200;
    // Radians at bytes 160, 164 and 168: 1, -2 and 3 degrees.
    const float angles[3] = {0.0174533f, -0.0349066f, 0.0523599f};
    const float shifts[3] = {1.5f, 2.5f, 3.5f};
    // The first three values belong to cam1 and the last three to cam2, in the order they are
    // printed.
    const float k[6] = {0.25f, 0.5f, 0.75f, 1.25f, 1.75f, 2.25f};
    std::memcpy(&bytes[200], &errY, 2);
    std::memcpy(&bytes[160], angles, sizeof(angles));
    std::memcpy(&bytes[172], shifts, sizeof(shifts));
    std::memcpy(&bytes[216], k, sizeof(k));
    const std::pair<const char*, void (*)(calibData_t*, const char*)> printers[] = {
        {"printCalibdata", printCalibdata}, {"printCalibdataParal", paral::printCalibdataParal}};
    for (const auto& [name, print] : printers) {
        SCOPED_TRACE(name);
        LogMasksOn masks;
        LogCapture log;
        // The record borrows the string's memory, which is fine for printing; the string frees it,
        // so this record is never released.
        calibData_t calib{reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()), 0};
        print(&calib, "reset");
        // A null record and a record without data each print one "No calib data found" line, which
        // is why the expected list ends with two.
        print(nullptr, "reset");
        calibData_t empty{nullptr, 0, 0};
        print(&empty, "reset");
        const std::vector<std::string> expected = {
            "reset pCalibdata, errY:-1.000000", "reset pCalibdata, yaw:1.000000, pitch:-2.000001, roll:3.000001",
            "reset pCalibdata, xShift:1.500000, ySshift:2.500000, zShift:3.500000",
            "reset pCalibdata, cam1K1:0.250000, cam1K2:0.500000, cam1K3:0.750000,cam2K1:1.250000, cam2K2:1.750000, "
            "cam2K3:2.250000, ",
            "No calib data found", "No calib data found"};
        EXPECT_EQ(bodiesAt(log.take(), "INFO"), expected);
    }
}

}  // namespace
