// Behaviour of libTZAlgoCamCaptureDualPortrait.so on the mask: init journals the master type and
// its second word; processing journals the parameter value and the faces of the record at byte
// 72 and writes the input's gray plane into the output, blurred (3 x 3 mean) outside those faces.
#include <cstring>

#include "standin_algobase.h"
#include "standin_gray_blur.h"
#include "standin_rt.h"

int behave_dualInit(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t head[2];
    std::memcpy(head, param, sizeof(head));
    standin_journal(standin_self(), "init masterType=%d second=%d", head[0], head[1]);
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_dualProcessImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    if (in == nullptr || in->image == nullptr || in->imageNum != 1 || out == nullptr || extra1 == nullptr)
        return STANDIN_ALGO_BAD_PARAM;
    const auto* params = static_cast<const uint8_t*>(extra1);
    const uint8_t* record = nullptr;
    int32_t value = 0;
    std::memcpy(&record, params + 72, sizeof(record));
    std::memcpy(&value, params + 104, sizeof(value));
    if (record == nullptr) return STANDIN_ALGO_BAD_PARAM;
    int32_t faces = 0, rects[10][4] = {}, format = 0;
    std::memcpy(&faces, record, sizeof(faces));
    std::memcpy(rects, record + 4, sizeof(rects));
    std::memcpy(&format, record + 216, sizeof(format));
    if (faces < 0 || faces > 10) faces = 0;
    standin_journal(standin_self(), "process value=%d format=%d faces=%d first=%d,%d,%d,%d", value, format, faces,
                    rects[0][0], rects[0][1], rects[0][2], rects[0][3]);
    const Image& src = *in->image;
    if (src.planes[0].data == nullptr || out->planes[0].data == nullptr || src.imageWidth != out->imageWidth ||
        src.imageHeight != out->imageHeight || src.imageWidth < 1 || src.imageHeight < 1)
        return STANDIN_ALGO_BAD_PARAM;
    auto inFace = [&](int x, int y) {
        for (int i = 0; i < faces; ++i)
            if (x >= rects[i][0] && x < rects[i][2] && y >= rects[i][1] && y < rects[i][3]) return true;
        return false;
    };
    standin_portrait::blurGray(src.planes[0].data, src.planes[0].stride, out->planes[0].data, out->planes[0].stride,
                               src.imageWidth, src.imageHeight, inFace);
    return 0;
}
