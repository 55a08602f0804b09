// The preview face beauty node's readers of outside data: the outside-app parameter text and the
// face coordinates it measures lip colour at and marks. Byte 0: text length; then the text; then
// a platform face record (cut or zero-padded) whose landmarks are sampled and whose rectangles
// are scaled, then 296-point coordinates (pairs of int32) that are marked.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "facebeauty/DIZFaceBeautyNode.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t textBytes = data[0];
    if (textBytes > size - 1) textBytes = size - 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), textBytes);
    bool open = true;
    int32_t numbers[10];
    for (int32_t& n : numbers) n = -7;
    DIZFaceBeautyNode::parseFbParam(text.c_str(), &open, numbers);
    if (numbers[9] != -7) std::abort();  // never past the nine numbers
    const uint8_t* body = data + 1 + textBytes;
    size_t bytes = size - 1 - textBytes;

    auto meta = std::make_unique<pre_face_beauty_meta_t>();
    std::memset(meta.get(), 0, sizeof(*meta));
    const size_t faceBytes = bytes < sizeof(PlatformFaceROIInfo) ? bytes : sizeof(PlatformFaceROIInfo);
    std::memcpy(&meta->faceROI, body, faceBytes);
    body += faceBytes;
    bytes -= faceBytes;
    // A 24 x 10 image with interleaved chroma, stride 32.
    constexpr uint32_t kStride = 32, kRows = 10;
    std::vector<uint8_t> luma(kStride * kRows, 90), chroma(kStride * kRows / 2, 128);
    DizBufferPlanes planes;
    planes.format = 17;
    planes.width = 24;
    planes.height = kRows;
    planes.planes[0].data = luma.data();
    planes.planes[0].rowStride = kStride;
    planes.planes[0].scanline = kRows;
    planes.planes[1].data = chroma.data();
    planes.planes[1].rowStride = kStride;
    planes.planes[1].scanline = kRows / 2;
    meta->imageWidth = 24;
    meta->imageHeight = kRows;
    if (calcuLipColor(planes, meta.get(), false) != 0) std::abort();
    // A uniform grey image: every face measures the same colour, faces past the count none.
    const int faces = meta->faceROI.ROICount < 4 ? int(meta->faceROI.ROICount) : 4;
    for (int i = 0; i < 4; ++i)
        if (meta->lipHSV[i][0] != 0 || meta->lipHSV[i][1] != 0 || meta->lipHSV[i][2] != (i < faces ? 35 : 0))
            std::abort();
    calcuLipColor(planes, meta.get(), true);
    face_rect_t rects[4];
    int32_t ids[4];
    convertFaceROIData2unit(meta->faceROI.faces, rects, ids, meta->faceROI.previewScaleRatioW,
                            meta->faceROI.previewScaleRatioH, faces);
    static const uint8_t colour[3] = {1, 2, 3};
    for (size_t at = 0; at + 8 <= bytes; at += 8) {
        DIZDrawPoint p;
        std::memcpy(&p, body + at, 8);
        drawPointFfd296(planes, p, 6, colour);
    }
    return 0;
}
