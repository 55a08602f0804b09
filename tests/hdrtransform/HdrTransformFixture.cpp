/*
 * Builds the inputs of the HDR transform tests and reads back what the library did with them. A
 * Request swaps the capture's slot 0 for a known P010 pattern, and its helpers attach records and
 * gamma tables to the same process data. Results come back from the library's text journal, from
 * log lines gathered in seen, and from plane bytes. SetUp notes the tracker's counts and TearDown
 * compares them again after its cleanup, so whatever a test body creates must be released before
 * then.
 */
#include "HdrTransformFixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZParamsHolder.h"
#include "DIZPresetGamma.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "standin_rt.h"

namespace hdrtranstest {

using namespace android;

// Steps of 7 across and 3 down make a shifted or wrongly strided read show up. The sum wraps at
// 256: (39, 23) gives 342, stored as 86.
uint8_t lumaAt(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 3); }
uint8_t uAt(int x, int y) { return static_cast<uint8_t>(x * 5 + y); }
// Falls where U rises, so swapped chroma is noticed: in a 40x24 image U stays at or below 106 and
// V at or above 148.
uint8_t vAt(int x, int y) { return static_cast<uint8_t>(200 - x - 3 * y); }

void* patternP010(int width, int height, uint32_t rowStride, uint32_t format) {
    DizHostBufferSpec spec;
    spec.format = format;
    spec.width = static_cast<uint32_t>(width);
    spec.height = static_cast<uint32_t>(height);
    spec.rowStride = rowStride;
    void* buffer = DizHostBuffers::create(spec, "test", __LINE__);
    EXPECT_NE(buffer, nullptr);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            // The byte sits in the high half and the six bits below the 10-bit sample are set. At
            // (1, 1) luma 10 becomes 0x0A3F: a shift by 8 gives 10 and a shift by 6 gives 40.
            // Rounding to 8 bits also gives 10, since 0x3F is less than half a step.
            const uint16_t v = static_cast<uint16_t>(lumaAt(x, y) << 8 | 0x3F);
            std::memcpy(row + 2 * x, &v, 2);
        }
    }
    // Chroma has half the rows and half the columns, U before V, with each pair taking 4 bytes.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
        for (int x = 0; x < width / 2; ++x) {
            const uint16_t uv[2] = {static_cast<uint16_t>(uAt(x, y) << 8 | 0x3F),
                                    static_cast<uint16_t>(vAt(x, y) << 8 | 0x3F)};
            std::memcpy(row + 4 * x, uv, 4);
        }
    }
    return buffer;
}

int32_t* trackedTable(int32_t (*value)(int)) {
    auto* t = new int32_t[kHdrGammaTableSize];
    // The array comes from plain new, so it is entered in the tracker by hand; TearDown's balance
    // covers it from here on.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(t, sizeof(int32_t) * kHdrGammaTableSize, "test", __LINE__));
    for (int i = 0; i < kHdrGammaTableSize; ++i) t[i] = value(i);
    return t;
}

// Parameters are strings, so a pointer travels as its decimal value.
std::string address(const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); }

std::vector<float> ispGamma(float at50) {
    std::vector<float> g(257);
    for (int i = 0; i < 257; ++i) g[i] = 3.9f * static_cast<float>(i);
    g[50] = at50;
    return g;
}

std::vector<float> toneCurve(size_t points, float last2, float last1) {
    std::vector<float> c;
    for (size_t i = 0; i < points; ++i) {
        c.push_back(static_cast<float>(i) / 255.0f);
        c.push_back(static_cast<float>(i) / 300.0f);
    }
    // The replaced outputs are always those of points 254 and 255, floats 509 and 511, so points
    // must be at least 256.
    c[2 * 254 + 1] = last2 / 1023.0f;
    c[2 * 255 + 1] = last1 / 1023.0f;
    return c;
}

std::string takeDump(const std::string& name) {
    const std::string path = dizfs::devicePath(android::DIZDump::getDumpPath()) + name;
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    // Removing the file means a later call can only see a dump written after this one.
    std::remove(path.c_str());
    return text.str();
}

Request::Request(int w, int h, const hdrtest::Meta& meta)
    : capture(std::make_unique<hdrtest::Capture>(std::vector<double>{0}, w, h, meta, DIZ_FMT_P010)),
      width(w),
      height(h) {
    // Slot 0 is the processed output the final stage converts: replaced by the known pattern.
    void*& slot = pd().dizInputBuff[0].imageBuffer;
    DIZMemTrace::HardwareBuff::release(slot, "test", __LINE__);
    slot = patternP010(w, h);
}

// Call at most once per request: a record already attached is not released here.
UltraHDRInfo& Request::source(uint32_t rowStride) {
    auto* info = new UltraHDRInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(UltraHDRInfo), "test", __LINE__));
    info->p010Image = patternP010(width, height, rowStride);
    pd().pSrcUltraHDRInfo = info;
    return *info;
}

UltraHDRInfo& Request::output() {
    auto* info = new UltraHDRInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(info, sizeof(UltraHDRInfo), "test", __LINE__));
    pd().pUltraHDRInfo = info;
    return *info;
}

void Request::publishRampTables() {
    param("hdrTransformHLGGamma", address(trackedTable([](int i) { return 4 * i; })));
    // Falls where the HLG ramp rises, so swapped tables are noticed; entry 256 would be -4 without
    // the clamp.
    param("hdrTransformSRGBGamma", address(trackedTable([](int i) { return i > 255 ? 0 : 4 * (255 - i); })));
}

// The key ends in the calling thread's id, so call this on the thread that runs
// hdrTransformProcess.
void Request::processType(int type) { param("process_type" + std::to_string(gettid()), std::to_string(type)); }

// The text belongs to the caller and is freed here; a null journal reads as empty.
std::string journal(const char* lib) {
    char* text = standin_journal_text(lib);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}

bool journalHas(const std::string& needle) { return journal().find(needle) != std::string::npos; }

size_t journalCount(const std::string& needle, const char* lib) {
    const std::string j = journal(lib);
    size_t n = 0;
    // Moves on by one character, so overlapping matches count separately.
    for (size_t at = j.find(needle); at != std::string::npos; at = j.find(needle, at + 1)) ++n;
    return n;
}

std::string journalField(const std::string& prefix, const std::string& key, size_t occurrence, const char* lib) {
    const std::string j = journal(lib);
    size_t line = 0;
    for (size_t start = 0; start < j.size();) {
        size_t end = j.find('\n', start);
        if (end == std::string::npos) end = j.size();
        const std::string l = j.substr(start, end - start);
        // The counter advances only on lines that begin with prefix, so occurrence ignores the
        // other lines.
        if (l.rfind(prefix, 0) == 0 && line++ == occurrence) {
            // The leading space keeps a key from matching the tail of a longer one. In "process
            // ccm=1,0 sigma=3" the key sigma is found at 15 and its value starts at 15 + 5 + 2 =
            // 22.
            const size_t at = l.find(" " + key + "=");
            if (at == std::string::npos) return "";
            const size_t v = at + key.size() + 2;
            // For the last field find gives npos, and substr then stops at the end of the line.
            return l.substr(v, l.find(' ', v) - v);
        }
        start = end + 1;
    }
    return "";
}

std::vector<uint8_t> plane8(void* buffer, int plane, int width, int rows) {
    std::vector<uint8_t> out;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, plane, static_cast<uint32_t>(y));
        out.insert(out.end(), row, row + width);
    }
    return out;
}

void HdrTransformTest::SetUp() {
    standin_rt_reset(root.root().c_str());
    GetPresetGammaFP32::clearJournal();
    // Taken before registration, so whatever registering allocates must be given back by
    // unregistering.
    hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
    nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count;
    errorsBefore = DIZMemTrace::errorCount();
    trackedBefore = DIZMemTrace::nativeMemTotal();
    ASSERT_EQ(hdrTransformRegister(nullptr), 22);
}

void HdrTransformTest::TearDown() {
    // Unregisters before the counts are compared; the settings reset below are shared by the whole
    // process and would otherwise reach the next test.
    hdrTransformUnregister(nullptr);
    root.removeControl(kLib);
    dizandroid::clearProperties();
    g_PropEnableFlag = false;
    DIZJsonParser::clearJsonValues();
    DIZMemTrace::clearFaults();
    DizHostBuffers::setDefaultLayout(DizHostLayoutConfig{});
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Any).count, nativeBefore);
    EXPECT_EQ(DIZMemTrace::nativeMemTotal(), trackedBefore);
    EXPECT_EQ(DIZMemTrace::errorCount(), errorsBefore);
}

bool HdrTransformTest::logged(const std::string& text) {
    // Taking the lines empties the capture, so they are kept in seen. Tests that search seen
    // directly must call this first, and lines a test takes itself never get there.
    for (LogLine& l : logs.take()) seen.push_back(l);
    for (const LogLine& l : seen)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

size_t HdrTransformTest::bodiesMatching(const std::string& pattern) {
    // Called only to bring seen up to date; the result is not used.
    logged("");
    const std::regex re(pattern);
    size_t n = 0;
    for (const LogLine& l : seen) {
        // The message starts 4 characters after this marker; a line without the marker is not
        // counted, and the pattern must match the whole message.
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && std::regex_match(l.text.substr(body + 4), re);
    }
    return n;
}

}  // namespace hdrtranstest
