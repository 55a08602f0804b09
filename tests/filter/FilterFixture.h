// A filter request: the capture-effect request (NV21 40 x 30 frame with a luma ramp, a private
// device root) with the look files of the staged device copied into that root.
#pragma once

#include <filesystem>

#include "CaptureBlurFixture.h"
#include "filter/polarr/VimoFilterPolarr.h"
#include "standin_filterwrapper.h"

namespace filtertest {

constexpr const char* kLib = "libFilterWrapper";
constexpr const char* kFile = "libFilterWrapper.so";

// Layers the colour-filter checks on CaptureBlurTest. The base is set up first, because looks()
// copies below root->root(), and torn down last, after both caller types are unregistered and the
// counters have been read. A derived fixture has to keep that nesting in its own SetUp and
// TearDown.
class FilterTest : public blurtest::CaptureBlurTest {
protected:
    void SetUp() override {
        CaptureBlurTest::SetUp();
        for (int level = 0; level <= 3; ++level) g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_FILTER.id;
        looks();
    }
    void TearDown() override {
        // Both caller types are unregistered even if the test did so itself or left early on a
        // failed ASSERT. The null handle and the zero renderer count below can hold only once
        // neither type is registered.
        android::dofilterUnregister(nullptr, 0);
        android::dofilterUnregister(nullptr, 1);
        EXPECT_EQ(android::gFilterAlgoWrapper.handle, nullptr);
        EXPECT_EQ(standin_counter_get(kLib, "live_renderers"), 0);
        // The tuning entry is not part of the fixture object, so one left behind by a test would
        // still be there for a later register.
        DIZJsonParser::removeJsonValue(android::filtertuning::kTuningKey);
        CaptureBlurTest::TearDown();
    }
    void reroot(const std::string& file, const char* variant) {
        CaptureBlurTest::reroot(file, variant);
        looks();
    }
    // The look files of both folders, as staged.
    void looks() {
        namespace fs = std::filesystem;
        for (const char* folder : {"filters_lut", "meishe_lut"}) {
            const fs::path from = fs::path(QUORVEL_DEVICE_DIR) / "odm/etc/camera" / folder;
            const fs::path to = fs::path(root->root()) / "odm/etc/camera" / folder;
            fs::create_directories(to);
            // Without overwrite_existing, a second copy into the same root would throw on the
            // first file already there.
            fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    // Reads the staged device folder, not the private root, so expected pixels do not depend on
    // the copy made by looks(). EXPECT is used because ASSERT cannot stand in a function that
    // returns a value; a file that cannot be opened fails the test and yields a map of zeros.
    static std::vector<uint8_t> lookFile(const char* name, const char* folder = "filters_lut") {
        std::vector<uint8_t> bytes(standin_filterwrapper::kLookBytes);
        FILE* f = std::fopen((std::string(QUORVEL_DEVICE_DIR) + "/odm/etc/camera/" + folder + "/" + name).c_str(), "rb");
        EXPECT_NE(f, nullptr) << name;
        if (f != nullptr) {
            EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
            std::fclose(f);
        }
        return bytes;
    }
    // The luma the stand-in gives the original ramp.
    static std::vector<uint8_t> filtered(const char* look, float vignette, float grain, uint32_t seed) {
        const std::vector<uint8_t> map = lookFile(look);
        std::vector<uint8_t> out;
        for (uint32_t r = 0; r < kH; ++r)
            for (uint32_t x = 0; x < kW; ++x)
                out.push_back(standin_filterwrapper::pixel(map[blurtest::lumaAt(x, r)], int(x), int(r), kW, kH, vignette,
                                                           grain, seed));
        return out;
    }
    // Frame 0 as P010: 10-bit samples four times the 8-bit ramp, chroma 512.
    void fillP010() {
        DizBufferPlanes v;
        ASSERT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < kH; ++r) {
            // rowStride counts bytes, so it is added to the byte pointer before the cast to 16-bit
            // samples; added after the cast, it would move twice as far. Luma 200 is stored as
            // 800.
            auto* y = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride);
            for (uint32_t x = 0; x < kW; ++x) y[x] = uint16_t(blurtest::lumaAt(x, r) * 4);
        }
        // Chroma has half the rows, 15 for 30, but kW samples in each, as the two channels are
        // interleaved.
        for (uint32_t r = 0; r < kH / 2; ++r) {
            auto* c = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(v.planes[1].data) + r * v.planes[1].rowStride);
            for (uint32_t x = 0; x < kW; ++x) c[x] = 512;
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
    }
    std::vector<uint16_t> p010Luma() {
        std::vector<uint16_t> out;
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        for (uint32_t r = 0; r < kH; ++r) {
            const auto* y =
                reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(v.planes[0].data) + r * v.planes[0].rowStride);
            out.insert(out.end(), y, y + kW);
        }
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        return out;
    }
    static std::vector<uint16_t> times4(const std::vector<uint8_t>& v) {
        std::vector<uint16_t> out;
        for (uint8_t b : v) out.push_back(uint16_t(b * 4));
        return out;
    }
    // A second request with the same parameters and a zeroed NV21 frame (the reference frame of
    // the parallel runs).
    std::unique_ptr<android::AlgoProcessData> secondRequest() {
        auto second = std::make_unique<android::AlgoProcessData>();
        second->pParamsHolder = request->pParamsHolder->clone();
        second->frameNum = 1;
        DizHostBufferSpec spec;
        spec.format = DIZ_FMT_NV21;
        spec.width = kW;
        spec.height = kH;
        // The second request has an input buffer of its own, so a run on it can go beside a run on
        // the first.
        second->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
        return second;
    }
    void orientation(int32_t degrees) {
        ASSERT_EQ(0, add_camera_metadata_entry(request->logicMeta[0], ANDROID_JPEG_ORIENTATION, &degrees, 1));
    }
};

}  // namespace filtertest
