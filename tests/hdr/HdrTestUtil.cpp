#include "HdrTestUtil.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZParamsHolder.h"
#include "LogCapture.h"
#include "standin_root.h"
#include "standin_rt.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace hdrtest {

// The product is divided as an integer, so the steps are uneven: at width 64, x 32 gives 4 + 7904
// / 63 = 129. The width must be at least 2, since 1 would divide by zero.
uint8_t sceneLuma(int x, int width) { return static_cast<uint8_t>(4 + (247 * x) / (width - 1)); }

// Writes values at fixed byte offsets and leaves the rest zero. Rectangles are 24 bytes apart but
// fill only 16 of them. At most ten faces are stored, while the count field takes whatever the
// caller asks for, so a test can declare 40 faces or -5.
std::vector<uint8_t> faceBlock(const std::vector<Face>& faces, int spaceWidth, int spaceHeight, int32_t count) {
    std::vector<uint8_t> b(12072, 0);
    const int32_t n = count != kFacesGiven ? count : static_cast<int32_t>(faces.size());
    std::memcpy(&b[8], &n, 4);
    for (size_t i = 0; i < faces.size() && i < 10; ++i) {
        const uint32_t rect[4] = {faces[i].left, faces[i].top, faces[i].width, faces[i].height};
        std::memcpy(&b[11468 + 24 * i], rect, sizeof(rect));
        std::memcpy(&b[11952 + 4 * i], &faces[i].angle, 4);
    }
    std::memcpy(&b[11740], &spaceWidth, 4);
    std::memcpy(&b[11744], &spaceHeight, 4);
    return b;
}

Meta Meta::typical() {
    Meta m;
    const char* sensor = kSensor;
    // The + 1 stores the terminator along with the name.
    m.bytes.push_back({"com.tavro.SensorName", std::vector<uint8_t>(sensor, sensor + std::strlen(sensor) + 1)});
    m.floats.push_back({"com.qti.stats_control.aec_long_gain", {7.0f}});
    m.floats.push_back({"com.tavro.rawhdr.isp.luxindex", {240.0f}});
    m.ints.push_back({"com.tavro.sceneClassifyLabelID", {61, 3, 0}});
    m.floats.push_back({"com.tavro.sceneClassifyConfidenceLevel", {0.95f, 0.2f, 0.0f}});
    m.standard.push_back({ANDROID_SENSOR_SENSITIVITY, 800});
    // The boost is in hundredths: 150 raises the sensitivity of 800 to 1200.
    m.standard.push_back({ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, 150});
    return m;
}

camera_metadata* buildMetadata(const Meta& m) {
    // Room for 32 entries and 32 KiB of data, enough for a 12072-byte face block beside the usual
    // tags.
    camera_metadata* meta = allocate_camera_metadata(32, 32 * 1024);
    auto add = [&](const std::string& name, int type, const void* data, size_t count) {
        const uint32_t tag = android::DIZVendorTags::registerTag(name, type);
        EXPECT_NE(tag, 0u) << name;
        EXPECT_EQ(add_camera_metadata_entry(meta, tag, data, count), 0) << name;
    };
    for (const auto& e : m.bytes) add(e.first, TYPE_BYTE, e.second.data(), e.second.size());
    for (const auto& e : m.floats) add(e.first, TYPE_FLOAT, e.second.data(), e.second.size());
    for (const auto& e : m.ints) add(e.first, TYPE_INT32, e.second.data(), e.second.size());
    for (const auto& e : m.standard) EXPECT_EQ(add_camera_metadata_entry(meta, e.first, &e.second, 1), 0);
    for (const auto& e : m.standardFloats)
        EXPECT_EQ(add_camera_metadata_entry(meta, e.first, e.second.data(), e.second.size()), 0);
    for (const auto& e : m.standardInt64) EXPECT_EQ(add_camera_metadata_entry(meta, e.first, &e.second, 1), 0);
    // A rational is one element made of two int32 values, hence half the vector's size.
    for (const auto& e : m.standardRationals)
        EXPECT_EQ(add_camera_metadata_entry(meta, e.first, e.second.data(), e.second.size() / 2), 0);
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);  // owned by the request's slot
    free_camera_metadata(meta);
    return copy;
}

android::DIZVendorTagMap& vendorTagMap() {
    static android::DIZVendorTagMap map;
    // Runs on every call; Capture calls it after buildMetadata has registered the tags the request
    // uses.
    android::DIZVendorTags::fillVendorTagMap(map);
    return map;
}

Capture::Capture(std::vector<double> evs, int width, int height, const Meta& meta, uint32_t format)
    : pd_(std::make_unique<AlgoProcessData>()), width_(width), height_(height), p010_(format == DIZ_FMT_P010) {
    AlgoProcessData& pd = *pd_;
    pd.identity = 1;
    pd.cameraId = 1;
    pd.frameNum = static_cast<int32_t>(evs.size());
    pd.pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd.pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
    std::string evText = "[";
    for (size_t i = 0; i < evs.size(); ++i) {
        void* buffer = nullptr;
        EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(width, height, format, &buffer, 0x20003, "test", __LINE__), 0);
        // One EV doubles the light: the mid-ramp value 129 becomes 32 at EV -2 and 516, cut to
        // 255, at EV 2. The chroma below is not scaled.
        const double gain = std::pow(2.0, evs[i]);
        // 8-bit values, or 10-bit values in the high bits of 16-bit samples.
        auto put = [this](uint8_t* row, int x, double v8) {
            if (!p010_) {
                row[x] = static_cast<uint8_t>(v8);
                return;
            }
            // 255 becomes 1023 << 6 = 0xFFC0, whose high byte is 255 again; luma() relies on this
            // to return 8-bit values.
            const uint16_t v = static_cast<uint16_t>(std::lround(v8 * 1023.0 / 255.0) << 6);
            std::memcpy(row + 2 * x, &v, 2);
        };
        for (int y = 0; y < height; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = 0; x < width; ++x) {
                const double v = std::round(sceneLuma(x, width) * gain);
                put(row, x, v > 255 ? 255 : v);
            }
        }
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
            // x / 2 gives both bytes of a chroma pair the same value; the pattern runs from 124 to
            // 132.
            for (int x = 0; x < width; ++x) put(row, x, 128 + ((x / 2 + y) % 9) - 4);
        }
        pd.dizInputBuff[i].imageBuffer = buffer;
        pd.dizInputBuff[i].frameId = 10 + static_cast<int64_t>(i);
        pd.logicMeta[i] = buildMetadata(meta);
        if (i != 0) evText += ", ";
        evText += std::to_string(static_cast<int>(evs[i]));
    }
    pd.vendorTagMap = &vendorTagMap();
    param("input_ev_list:", evText + "]");
}

void Capture::param(const std::string& key, const std::string& value) { pd_->pParamsHolder->setValue(key, value); }

std::vector<uint8_t> Capture::luma(int slot) {
    std::vector<uint8_t> out;
    void* buffer = pd_->dizInputBuff[slot].imageBuffer;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
        if (!p010_) {
            out.insert(out.end(), row, row + width_);
            continue;
        }
        // The samples are little-endian, so the second byte is the high one.
        for (int x = 0; x < width_; ++x) out.push_back(row[2 * x + 1]);
    }
    return out;
}

std::vector<uint8_t> Capture::chroma(int slot) {
    std::vector<uint8_t> out;
    void* buffer = pd_->dizInputBuff[slot].imageBuffer;
    for (int y = 0; y < height_ / 2; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 1, static_cast<uint32_t>(y));
        out.insert(out.end(), row, row + width_);
    }
    return out;
}

int countAtLeast(const std::vector<uint8_t>& plane, int value) {
    int n = 0;
    for (uint8_t v : plane) n += v >= value;
    return n;
}

int countAtMost(const std::vector<uint8_t>& plane, int value) {
    int n = 0;
    for (uint8_t v : plane) n += v <= value;
    return n;
}

std::vector<uint8_t> noisePack(const std::vector<std::vector<int32_t>>& entries) {
    std::vector<uint8_t> pack(256, 0);
    for (size_t k = 0; k < entries.size(); ++k) {
        const size_t at = pack.size();
        // The whole 4108-byte entry is filled first and its first 12 bytes are then overwritten,
        // which leaves a 4096-byte table. Each entry must supply at least three values, because
        // the copy always reads 12 bytes.
        pack.resize(at + 4108, static_cast<uint8_t>(k + 1));
        std::memcpy(&pack[at], entries[k].data(), 12);
    }
    return pack;
}

uint32_t tableChecksum(uint8_t fill) {
    uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps modulo 2^32, which the hash depends on.
    for (int i = 0; i < 4096; ++i) h = (h ^ fill) * 16777619u;
    return h;
}

std::vector<std::string> journal(const char* lib) {
    std::vector<std::string> out;
    const size_t n = standin_journal_count(lib);
    char buf[1024];
    for (size_t i = 0; i < n; ++i) {
        standin_journal_line(lib, i, buf, sizeof(buf));
        out.emplace_back(buf);
    }
    return out;
}

bool journalHas(const std::string& text, const char* lib) {
    for (const std::string& l : journal(lib))
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void clearJournal(const char* lib) { standin_journal_clear(lib); }

}  // namespace hdrtest

namespace hdrtest {

// The static sits inside the function so that a caller running during another file's static
// initialisation also finds it constructed.
const StandinRoot& hdrRoot() {
    static StandinRoot root;
    return root;
}

namespace {
// Before any test, so the host's file-system layer reads this root too.
[[maybe_unused]] const bool kRootReady = !hdrRoot().root().empty();
}  // namespace

}  // namespace hdrtest
