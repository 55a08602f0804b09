// A device root with the Vega library bound: the four model files, the table, a frame with drawn
// faces and the records of one detection.
#pragma once

#include <gtest/gtest.h>

#include "face_request.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v1/ffd/VegaFaceDetect.h"

namespace facetest {

constexpr const char* kVega = "libvega_common";

inline void writeVegaModels(const FaceRoot& root) {
    for (const char* m : {"Vega_Detect_CommonFace_BGR_PZ.model", "Vega_Track_FaceRect20cls_snap.model",
                          "Vega_Align_occlusion_snap.model", "Vega_Attribute_Face_RGB.model"})
        root.write(root.camera(m), "VEGA");
}

// The image descriptor of a frame (gen 1).
inline faceinfov1::img_info imageOf(Frame& f, int32_t* orientation, uint32_t format = 3) {
    faceinfov1::img_info i{};
    i.pixelFormat = format;
    i.planeY = f.luma();
    i.planeUV = f.chroma();
    i.pitchY = i.pitchUV = f.stride;
    i.width = f.width;
    i.height = f.height;
    i.stride = f.stride;
    i.scanline = f.scanline;
    i.orientationPtr = orientation;
    return i;
}

class VegaRoot : public ::testing::Test {
protected:
    void SetUp() override {
        writeVegaModels(root);
        root.fbDefault(0, 0, 0, 0);
    }
    void TearDown() override { android::faceInfoUnLoadlibV1(); }
    // Binds the table (after any variant was put in place).
    void bind() { ASSERT_EQ(android::faceInfoLoadlibV1(request.get()), 0); }
    FaceRoot root;
    FaceRequest request;
};

}  // namespace facetest
