// Behaviour of the mobile face-detector stand-in: the faces of the luma plane by the scene rule of
// the face stand-ins (standin_face.h), with the 106 attribute points as landmarks; confidence 0.9,
// second score 0.8, id its index. The five detect parameters and the orientation are journalled.
#include <cstring>
#include <vector>

#include "standin_face.h"
#include "standin_rt.h"
#include "stfd_behave.h"

int behave_stfd_face_detect(void* handle, const unsigned char* image, int pixelFormat, int width, int height,
                            int stride, const int* params, int orientation, android::StfdFace** faces, int* count) {
    (void)handle;
    if (image == nullptr || faces == nullptr || count == nullptr || width <= 0 || height <= 0 || stride < width)
        return -1;
    *faces = nullptr;
    *count = 0;
    standin_journal(standin_self(), "detect format=%d %dx%d stride=%d params=%d,%d,%d,%d,%d orientation=%d",
                    pixelFormat, width, height, stride, params ? params[0] : -1, params ? params[1] : -1,
                    params ? params[2] : -1, params ? params[3] : -1, params ? params[4] : -1, orientation);
    const standin_face::LumaPlane plane{image, width, height, stride, 1};
    const std::vector<standin_face::Box> found = standin_face::findFaces(plane, 4);
    if (found.empty()) return 0;
    auto* out = new android::StfdFace[found.size()]();
    for (size_t i = 0; i < found.size(); ++i) {
        const standin_face::Box& b = found[i];
        android::StfdFace& f = out[i];
        f.left = b.left;
        f.top = b.top;
        f.right = b.right;
        f.bottom = b.bottom;
        f.confidence = 0.9f;
        f.secondScore = 0.8f;
        f.id = static_cast<int32_t>(i);
        f.landmarks = new android::StfdPoint[android::kStfdLandmarks]();
        for (int k = 0; k < android::kStfdLandmarks; ++k) standin_face::attrPoint(b, k, &f.landmarks[k].x, &f.landmarks[k].y);
    }
    *faces = out;
    *count = static_cast<int>(found.size());
    return 0;
}

void behave_stfd_face_release_detector_result(android::StfdFace* faces, int count) {
    if (faces == nullptr) return;
    for (int i = 0; i < count; ++i) delete[] faces[i].landmarks;
    delete[] faces;
}
