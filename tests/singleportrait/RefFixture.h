// The reference image of a quick capture on a surfaceless GLES context: the request with its
// two textures and platform face tag, the preview segmentation and render stand-ins on a
// private device root.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "StandinJournal.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "face_request.h"
#include "singleportrait/ref/VimoSinglePortraitRef.h"
#include "standin_egl.h"
#include "standin_root.h"

namespace spreftest {

constexpr int kRefW = 48, kRefH = 36;

// One context serves every test in the process, built on the first call, so SetUp makes it current
// again for each test.
inline standin_egl::Context& gl() {
    static standin_egl::Context context;
    return context;
}

// In detection-frame units, not reference pixels: oneFace's 32, 16, 32, 40 in a 96 x 72 frame
// corresponds to 16, 8, 16, 20 on the 48 x 36 image.
struct Face {
    uint32_t left, top, width, height;
};

// Red in a checkerboard of 230 and 20, green 100, blue 50.
inline std::vector<uint8_t> pattern() {
    std::vector<uint8_t> px(static_cast<size_t>(kRefW) * kRefH * 4);
    for (int y = 0; y < kRefH; ++y)
        for (int x = 0; x < kRefW; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kRefW + x) * 4];
            // An odd x + y gives 230, so (0,0) is 20 and both (1,0) and (0,1) are 230.
            p[0] = ((x + y) & 1) ? 230 : 20;
            p[1] = 100;
            p[2] = 50;
            p[3] = 255;
        }
    return px;
}

class RefBench : public ::testing::Test {
protected:
    void SetUp() override {
        dizfs::setDeviceRoot(root_.root());
        ASSERT_TRUE(gl().ok());
        ASSERT_TRUE(gl().makeCurrent());
        // The baselines are read before the request exists, so the comparisons in TearDown also
        // cover whatever the request itself allocates.
        objects_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
        native_ = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        req_ = std::make_unique<facetest::FaceRequest>(1, kRefW, kRefH, frameFormat());
        req_->set("quick_jpeg_version", "2");
        // This text repeats kRefW and kRefH as literals and has to change with them.
        req_->set("host_ref_buffer_size", "[48, 36]");
        input_ = pattern();
        r()->refTextureIn = static_cast<int32_t>(standin_egl::makeTexture(kRefW, kRefH, input_));
        r()->refTextureOut = static_cast<int32_t>(standin_egl::makeTexture(kRefW, kRefH));
        // The names are kept apart from the request, so TearDown deletes these two textures
        // whatever the request's fields hold by then.
        in_ = r()->refTextureIn;
        out_ = r()->refTextureOut;
    }
    // Unregister still needs the request, and the request has to be gone before the counts can
    // match their baselines, so this order matters.
    void TearDown() override {
        android::singlePortraitRefUnregister(r());
        const GLuint t[2] = {static_cast<GLuint>(in_), static_cast<GLuint>(out_)};
        glDeleteTextures(2, t);
        req_.reset();
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, objects_);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, native_)
            << DIZMemTrace::report(DIZMemTrace::Kind::Native);
    }
    // SetUp calls this, not the constructor, so a derived fixture's override takes effect.
    virtual uint32_t frameFormat() const { return DIZ_FMT_NV21; }

    android::AlgoProcessData* r() { return req_->get(); }
    // The platform face tag: faces in a detection frame of fdW x fdH.
    void faces(const std::vector<Face>& list, uint32_t fdW, uint32_t fdH, uint32_t count = 0, uint32_t orientation = 0,
               int frame = 0) {
        android::PlatformFaceROIInfo info;
        // A nonzero count overrides the list's size, so a tag can claim more faces than it
        // carries: one face with count 12 gives ROICount 12 and one filled entry.
        info.ROICount = count != 0 ? count : static_cast<uint32_t>(list.size());
        info.fdDimensionW = fdW;
        info.fdDimensionH = fdH;
        info.orientation = orientation;
        // Stops at ten entries, while ROICount keeps the full number: a list of 12 fills 10 and
        // still reports 12.
        for (size_t i = 0; i < list.size() && i < 10; ++i) {
            info.faces[i].left = list[i].left;
            info.faces[i].top = list[i].top;
            info.faces[i].width = list[i].width;
            info.faces[i].height = list[i].height;
        }
        std::vector<uint8_t> bytes(sizeof info);
        std::memcpy(bytes.data(), &info, sizeof info);
        req_->addVendor<uint8_t>("com.tavro.PlatformFaceROIInfoDIZ", bytes, frame);
    }
    // One face around the middle of the image, in a detection frame twice the reference size.
    void oneFace() { faces({{32, 16, 32, 40}}, 2 * kRefW, 2 * kRefH); }
    // Reads the texture the request names now, not in_, so a replacement put into that field is
    // what gets read.
    std::vector<uint8_t> current() { return standin_egl::readTexture(static_cast<GLuint>(r()->refTextureIn), kRefW, kRefH); }
    std::vector<std::string> journal(const char* lib) { return standintest::journal(lib); }
    int count(const char* lib, const std::string& part) {
        int n = 0;
        for (const std::string& l : journal(lib))
            n += l.rfind("dl", 0) != 0 && l.find(part) != std::string::npos;  // the loader's lines aside
        return n;
    }
    // Unlike count, this also searches the loader's lines, so a part found in a library's name can
    // match one of those first. No match gives an empty string.
    std::string first(const char* lib, const std::string& part) {
        for (const std::string& l : journal(lib))
            if (l.find(part) != std::string::npos) return l;
        return "";
    }
    bool logged(const std::string& part) { return log_.has(part); }
    // A failed register is recorded but does not stop process from running; unregistering is left
    // to TearDown.
    void run() {
        EXPECT_EQ(android::singlePortraitRefRegister(r()), 0);
        EXPECT_EQ(android::singlePortraitRefProcess(r()), 0);
    }
    // Points into px, so the vector must outlive the pointer, and x and y are not range-checked.
    // For (2,1) the offset is (48 + 2) * 4 = 200.
    static const uint8_t* at(const std::vector<uint8_t>& px, int x, int y) {
        return &px[(static_cast<size_t>(y) * kRefW + x) * 4];
    }

    StandinRoot root_;
    standintest::KeptLog log_;
    std::unique_ptr<facetest::FaceRequest> req_;
    std::vector<uint8_t> input_;
    int32_t in_ = 0, out_ = 0;
    size_t objects_ = 0, native_ = 0;
};

}  // namespace spreftest
