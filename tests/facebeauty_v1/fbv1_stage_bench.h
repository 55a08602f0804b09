// A second-generation stage on the stand-in library: a bound adapter, an in-memory frame with two
// drawn faces and their landmarks, levels, analyses and the request records.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "fbv1_fixture.h"

namespace fbv1test {

// The stages' frame: rows padded past the width, luma rows past the height.
constexpr int kWidth = 96, kHeight = 64;
constexpr int kStride = facetest::paddedStride(kWidth), kScanline = facetest::paddedScanline(kHeight);

inline fbv1::snapshotInitParam_t initRecord(bool front = true, int version = 12) {
    fbv1::snapshotInitParam_t p{};
    p.width = kWidth;
    p.height = kHeight;
    p.stride = kStride;
    p.scanline = kScanline;
    p.versionId = version;
    p.frontCameraFlag = front ? 1 : 0;
    p.imageFormat = 5;
    return p;
}

// A stage over a bound adapter, an in-memory frame with two faces.
template <typename Stage>
class StageBench : public V1Bench {
protected:
    void SetUp() override {
        V1Bench::SetUp();
        gTzRiveDezoduZur = new android::DIZAlgoBase_V2();
        ASSERT_EQ(gTzRiveDezoduZur->loadAlgoAPI("/odm/lib64/libTZAlgoCamRiveDezoduZur.so", "RiveDezoduZur"), 0);
        frame_.face(10, 10, 40, 40);
        for (int i = 0; i < 2; ++i) {
            const int l = 10 + 42 * i;
            faces_[i].left = l;
            faces_[i].top = 10;
            for (int k = 0; k < kFaceLandmarkSlots; ++k) {
                faces_[i].points[k].x = l + (k * 7) % 28;
                faces_[i].points[k].y = 10 + (k * 13) % 28;
            }
            levels_[i].skinSoften = 40;
            levels_[i].skinWhiten = 25;
            levels_[i].aiMakeup = 10;
        }
        image_ = imageOf(frame_);
        command_.DIZFbEnable = 1;
        record_.pImgOut = &image_;
        record_.beautyParams = levels_;
        record_.ffdResult = &result_;
        record_.faceInfoAnalyse = analyses_;
        record_.fbCommand = &command_;
        record_.fbConfigParam = &config_;
    }
    void TearDown() override {
        stage_.reset();
        gTzRiveDezoduZur->unLoadAlgoAPI();
        delete gTzRiveDezoduZur;
        gTzRiveDezoduZur = nullptr;
        V1Bench::TearDown();
    }
    void init(fbv1::snapshotInitParam_t p = initRecord()) {
        if (!stage_) stage_.reset(new Stage(nullptr));
        stage_->init(&p);
    }

    facetest::Frame frame_{kWidth, kHeight};
    FfdFace faces_[31] = {};
    FfdResultWithFaceNum result_{2, 0, faces_};
    fbv1::FaceBeautyParam_t levels_[31] = {};
    fbv1::FaceInfoAnalyseV1 analyses_[31];
    fbv1::FbImageData image_{};
    fbv1::FbCommand command_{};
    fbv1::FaceBeautyConfigParam_t config_{};
    fbv1::snapshotProcessParam_t record_{};
    std::unique_ptr<Stage> stage_;
};

// The blur-edit pass's dumps of its source, before ("in") and after ("output"), under the host's
// dump folder of root: named with the dump time, the source's sizes and "<tag>-<pass>", and
// stride x scanline x 3 / 2 bytes each.
inline void expectBlurEditDumps(const std::string& root, long long dumpTime, const quorvel_test::ImageSize& size,
                                const std::string& tagAndPass) {
    const std::string stem = root + "/data/vendor/camera_dump/fbdump/" + std::to_string(dumpTime) + "_" +
                             std::to_string(size.width) + "x" + std::to_string(size.height) + "_" +
                             std::to_string(size.stride) + "x" + std::to_string(size.scanline) + "_270_" + tagAndPass;
    for (const char* end : {"in.yuv", "output.yuv"}) {
        struct stat st {};
        ASSERT_EQ(::stat((stem + end).c_str(), &st), 0) << stem + end;
        EXPECT_EQ(st.st_size, size.stride * size.scanline * 3 / 2);
    }
}

}  // namespace fbv1test
