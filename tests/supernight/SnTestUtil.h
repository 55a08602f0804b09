// RAW16 night bursts for the super night tests: flat frames with Gaussian noise of their own,
// per-frame exposure metadata, the sensor's tuning, and the stand-in engine's journal.
#pragma once

#include <gtest/gtest.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "HdrTestUtil.h"
#include "LlhdrTestUtil.h"
#include "standin_rt.h"

namespace sntest {

constexpr const char* kSnLib = "libarcsoft_super_night_raw";
constexpr const char* kSnSensor = "IMX_NIGHT";

struct BurstFrame {
    double level = 300;         // mean sample value above nothing (black included)
    int64_t exposureNs = 33333333;  // negative: no exposure tag
    int iso = 0;                    // ANDROID_SENSOR_SENSITIVITY of this frame; 0: the burst's
};

struct BurstSpec {
    std::vector<BurstFrame> frames = std::vector<BurstFrame>(6);
    int width = 64, height = 48;
    double sigma = 24;
    uint32_t format = 32;  // RAW16
    int iso = 800;  // ANDROID_SENSOR_SENSITIVITY of every frame (negative: no tag)
    std::vector<float> wbGains{2.0f, 1.0f, 1.1f, 1.5f};
    std::string evList = "[0, 0, 0, 0, 0, 0]";
    // Face blocks by frame (empty: none).
    std::vector<std::vector<uint8_t>> faceBlocks;
    hdrtest::Meta extra;  // further tags of every frame
    std::string sensor = kSnSensor;  // "com.tavro.SensorName" of every frame (empty: no tag)
};

// Made at load, before any test starts: it lives for the process.
inline camera_metadata* const kStaticMeta = hdrtest::buildMetadata(hdrtest::Meta{});
inline camera_metadata* staticMeta() { return kStaticMeta; }

class Burst {
public:
    explicit Burst(const BurstSpec& spec) : pd_(std::make_unique<android::AlgoProcessData>()), spec_(spec) {
        android::AlgoProcessData& pd = *pd_;
        pd.frameNum = static_cast<int32_t>(spec.frames.size());
        pd.pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd.pParamsHolder, sizeof(android::DIZParamsHolder), "test", __LINE__));
        pd.staticMetadata = staticMeta();
        for (size_t i = 0; i < spec.frames.size() && i < 24; ++i) {
            void* buffer = nullptr;
            EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(spec.width, spec.height, spec.format, &buffer, 0x20003, "test", __LINE__), 0);
            pd.dizInputBuff[i].imageBuffer = buffer;
            if (spec.format == 32) fill(buffer, spec.frames[i].level, static_cast<unsigned>(i));
            hdrtest::Meta m = spec.extra;
            if (!spec.sensor.empty())
                m.bytes.push_back({"com.tavro.SensorName", std::vector<uint8_t>(spec.sensor.c_str(), spec.sensor.c_str() + spec.sensor.size() + 1)});
            if (spec.iso >= 0) m.standard.push_back({ANDROID_SENSOR_SENSITIVITY, spec.frames[i].iso != 0 ? spec.frames[i].iso : spec.iso});
            if (spec.frames[i].exposureNs >= 0) m.standardInt64.push_back({ANDROID_SENSOR_EXPOSURE_TIME, spec.frames[i].exposureNs});
            m.standardFloats.push_back({ANDROID_COLOR_CORRECTION_GAINS, spec.wbGains});
            if (i < spec.faceBlocks.size() && !spec.faceBlocks[i].empty())
                m.bytes.push_back({"com.tavro.PlatformFaceROIInfoDIZ", spec.faceBlocks[i]});
            pd.logicMeta[i] = hdrtest::buildMetadata(m);
        }
        pd.vendorTagMap = &hdrtest::vendorTagMap();  // filled once every tag is registered
        pd.pParamsHolder->setValue("input_ev_list:", spec.evList);
    }
    android::AlgoProcessData& pd() { return *pd_; }
    void param(const std::string& key, const std::string& value) { pd_->pParamsHolder->setValue(key, value); }

    // The 16-bit samples of a slot.
    std::vector<uint16_t> samples(int slot) const {
        std::vector<uint16_t> out;
        void* buffer = pd_->dizInputBuff[slot].imageBuffer;
        for (int y = 0; y < spec_.height; ++y) {
            const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = 0; x < spec_.width; ++x) {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                out.push_back(v);
            }
        }
        return out;
    }

private:
    void fill(void* buffer, double level, unsigned seed) {
        std::mt19937 gen(500u + seed);
        std::normal_distribution<double> noise(0.0, spec_.sigma);
        for (int y = 0; y < spec_.height; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, static_cast<uint32_t>(y));
            for (int x = 0; x < spec_.width; ++x) {
                double v = std::round(level + noise(gen));
                v = v < 0 ? 0 : (v > 1023 ? 1023 : v);
                const uint16_t s = static_cast<uint16_t>(v);
                std::memcpy(row + 2 * x, &s, 2);
            }
        }
    }
    std::unique_ptr<android::AlgoProcessData> pd_;
    BurstSpec spec_;
};

// Luma (10-bit) of the 2x2 cells of a slot's P010 buffer.
// Frame 0's metadata (or the static metadata) of a request taken away while it lives.
class HiddenMeta {
public:
    HiddenMeta(android::AlgoProcessData& pd, bool frame0)
        : slot_(frame0 ? pd.logicMeta[0] : pd.staticMetadata), kept_(slot_) {
        slot_ = nullptr;
    }
    ~HiddenMeta() { slot_ = kept_; }
    HiddenMeta(const HiddenMeta&) = delete;
    HiddenMeta& operator=(const HiddenMeta&) = delete;

private:
    camera_metadata*& slot_;
    camera_metadata* kept_;
};

inline std::vector<uint16_t> p010CellLuma(Burst& b, int slot = 0) {
    std::vector<uint16_t> out;
    void* buffer = b.pd().dizInputBuff[slot].imageBuffer;
    DizHostBufferLayout layout;
    EXPECT_TRUE(DizHostBuffers::layout(buffer, &layout));
    for (uint32_t y = 0; y < layout.height; y += 2) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
        for (uint32_t x = 0; x < layout.width; x += 2) {
            uint16_t v;
            std::memcpy(&v, row + 2 * x, 2);
            out.push_back(static_cast<uint16_t>(v >> 6));
        }
    }
    return out;
}

// The host's format code of a buffer, 0 for none.
inline uint32_t bufferFormat(void* buffer) {
    DizHostBufferLayout layout;
    return DizHostBuffers::layout(buffer, &layout) ? layout.format : 0;
}

using llhdrtest::Stats;
using llhdrtest::stats;

// The whole in-memory journal of a stand-in.
inline std::string journalText(const char* lib = kSnLib) {
    char* text = standin_journal_text(lib);
    std::string out = text != nullptr ? text : "";
    std::free(text);
    return out;
}
inline bool journalHas(const std::string& needle, const char* lib = kSnLib) {
    return journalText(lib).find(needle) != std::string::npos;
}
inline size_t journalCount(const std::string& needle, const char* lib = kSnLib) {
    const std::string text = journalText(lib);
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sntest
