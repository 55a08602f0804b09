// Face restore, second generation: capture requests of one NV21 frame with capture and
// platform faces, for the capture-call suites.
#pragma once

#include <array>
#include <vector>

#include "DIZBufferAccess.h"
#include "FaceRestoreV2Test.h"
#include "StandinJournal.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"

namespace frv2test {

using android::AlgoProcessData;
using android::FaceRestoreResultInfo;
using android::PlatformFaceROIInfo;
namespace fr = android::facerestorev2;

constexpr uint32_t kW = 96;
constexpr uint32_t kH = 64;

// Vertical stripes: every face box has detail to sharpen.
uint8_t stripes(uint32_t x, uint32_t) { return (x / 2) % 2 == 0 ? 90 : 150; }

class FaceRestoreV2Process : public FaceRestoreV2Test {
protected:
    void SetUp() override {
        FaceRestoreV2Test::SetUp();
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.diz.capture.HalInputFaceROI", TYPE_BYTE);
    }
    void TearDown() override {
        for (auto& r : extra) releaseResult(r.get());
        releaseResult(request.get());
        FaceRestoreV2Test::TearDown();
    }
    static void releaseResult(AlgoProcessData* r) {
        delete r->pFaceRestoreResult;
        r->pFaceRestoreResult = nullptr;
    }
    // A front request of one NV21 frame with capture faces (left, top, right, bottom).
    AlgoProcessData* capture(const std::vector<std::array<int32_t, 4>>& faces, int cameraId = 1) {
        AlgoProcessData* r = another();
        r->cameraId = cameraId;
        frameTags(r, 0, {standardInt(ANDROID_SENSOR_SENSITIVITY, 400)});
        r->dizInputBuff[0].imageBuffer = arcimagetest::frame(DIZ_FMT_NV21, kW, kH, stripes);
        auto* block = static_cast<SnapFaceInfo*>(::operator new(sizeof(SnapFaceInfo)));
        std::memset(block, 0, sizeof(SnapFaceInfo));
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(block, sizeof(SnapFaceInfo), __FILE__, __LINE__));
        block->snapFaceFFdData.faceNum = static_cast<int32_t>(faces.size());
        for (size_t i = 0; i < faces.size() && i < 10; ++i) {
            block->snapFaceFFdData.rect[i] = {faces[i][0], faces[i][1], faces[i][2], faces[i][3]};
            block->snapFaceFFdData.landmarks[i].x[0] = static_cast<int32_t>(i) + 7;
            block->snapFaceAttrData.skinLuma[i] = 100 + static_cast<int32_t>(i);
        }
        r->pSnapFaceInfo = block;
        r->pFaceRestoreResult = new FaceRestoreResultInfo{};
        return r;
    }
    // Frame 0's platform face record under tag, with count faces and these entries.
    static void platformFaces(AlgoProcessData* r, const char* tag, uint32_t count,
                              const std::vector<std::array<uint32_t, 4>>& boxes, uint32_t fdW, uint32_t fdH,
                              uint32_t orientation = 0) {
        PlatformFaceROIInfo record;
        record.ROICount = count;
        record.orientation = orientation;
        record.fdDimensionW = fdW;
        record.fdDimensionH = fdH;
        for (size_t j = 0; j < boxes.size() && j < 10; ++j) {
            // The word after the id is not the face's: a value apart shows a read of it.
            record.faces[j] = {static_cast<uint32_t>(j), 99, boxes[j][0], boxes[j][1], boxes[j][2], boxes[j][3]};
            const int32_t hal[6] = {static_cast<int32_t>(j), 99, static_cast<int32_t>(boxes[j][0]),
                                    static_cast<int32_t>(boxes[j][1]), static_cast<int32_t>(boxes[j][2]),
                                    static_cast<int32_t>(boxes[j][3])};
            std::memcpy(reinterpret_cast<uint8_t*>(&record) + 252 + 24 * j, hal, sizeof(hal));
            record.yaw[j] = 5.0f * static_cast<float>(j);
        }
        android::DIZVendorTags::fillVendorTagMap(tagMap());
        EXPECT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[0], tagMap(), tag, &record, sizeof(record)), 0);
    }
    static void jpeg(AlgoProcessData* r, int32_t degrees) {
        EXPECT_EQ(android::DIZMetadata::setMetadata(r->logicMeta[0], ANDROID_JPEG_ORIENTATION, &degrees, 1), 0);
    }
    static Image image(int32_t w, int32_t h) {
        Image img;
        img.imageWidth = w;
        img.imageHeight = h;
        return img;
    }
};

}  // namespace frv2test
