// Behaviour of the portrait segmentation library. The handle keeps the init record's mode.
// getParameters announces the outputs of a run mode (256: three masks, 129: four, 130 and 131:
// one) at half the master's size; control "out_count" overrides the reported count (images past
// the list's capacity are not written). processImage journals the run record ("run mode=.. pre=.. name=.."), the portrait
// record byte for byte ("portrait") and the master's first luma byte, then writes each output
// image i as an ellipse around face 0 (master coordinates) or the centre: 255 - 16 i inside, 0
// outside; a staged run writes doCrop 1 and the crop (w/8, h/8, w - w/8, h - h/8) of the master.
#include <cstring>

#include "standin_algobase.h"
#include "standin_rt.h"

namespace {

constexpr size_t kPortraitBytes = 672;  // focus, f-number, zoom, faces (324), objects (336)

struct Lists {  // the run's input record: input list, output list
    InputImage input;
    InputImage output;
};

template <typename T>
T at(const void* record, size_t offset) {
    T v{};
    std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof(v));
    return v;
}

int announced(int mode) {
    switch (mode) {
        case 256: return 3;
        case 129: return 4;
        case 130:
        case 131: return 1;
        default: return 0;
    }
}

}  // namespace

const char* behave_statusToString(int status) { return status == 0 ? "SEG_OK" : "SEG_FAILED"; }

int behave_algoInitHandle(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_lib* lib = standin_self();
    standin_journal(lib, "init mode=%d", at<int32_t>(param, 0));
    auto* mode = static_cast<int32_t*>(standin_handle_new(lib, sizeof(int32_t)));
    if (mode == nullptr) return -1;
    *mode = at<int32_t>(param, 0);
    *handle = mode;
    return 0;
}

int behave_releaseHandle(void* h, void* /*param*/) {
    standin_lib* lib = standin_self();
    standin_journal(lib, "release");
    return standin_handle_free(lib, h) ? 0 : -1;
}

// Query record: getParamType, mode, input record, output list, outImageNum.
int behave_getParameters(void* /*h*/, void* params) {
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    auto* rec = static_cast<uint8_t*>(params);
    const int32_t mode = at<int32_t>(rec, 4);
    auto* lists = at<Lists*>(rec, 8);
    auto* out = at<InputImage*>(rec, 16);
    if (lists == nullptr || out == nullptr || out->image == nullptr || lists->input.imageNum < 1 ||
        lists->input.image == nullptr)
        return STANDIN_ALGO_BAD_PARAM;
    const Image& master = lists->input.image[0];
    // The count is reported as asked; only the list's capacity is written.
    const long long count = standin_control_int(standin_self(), "out_count", announced(mode));
    for (long long i = 0; i < count && i < out->imageNum; ++i) {
        Image& img = out->image[i];
        img.imageWidth = img.planes[0].width = master.imageWidth / 2;
        img.imageHeight = img.planes[0].height = master.imageHeight / 2;
        img.numPlane = 1;
        img.format = 0;
    }
    const int32_t n = static_cast<int32_t>(count);
    std::memcpy(rec + 24, &n, sizeof(n));
    standin_journal(standin_self(), "query mode=%d outImageNum=%d", mode, n);
    return 0;
}

// Input record: mode, portrait record, pre-process flag, name. Output record: output list,
// doCrop, crop[4].
int behave_processImage(void* /*h*/, InputImage* in, Image* /*out*/, void* inParams, void* outParams) {
    standin_lib* lib = standin_self();
    if (in == nullptr || inParams == nullptr || outParams == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const int32_t mode = at<int32_t>(inParams, 0);
    const auto* portrait = at<const uint8_t*>(inParams, 8);
    const int32_t pre = at<int32_t>(inParams, 16);
    const auto* name = at<const char*>(inParams, 24);
    auto* lists = reinterpret_cast<Lists*>(in);
    const Image* master = lists->input.imageNum >= 1 ? lists->input.image : nullptr;
    const int luma0 = master != nullptr && master->planes[0].data != nullptr ? master->planes[0].data[0] : -1;
    standin_journal(lib, "run mode=%d pre=%d name=%s luma0=%d", mode, pre, standin_str(name), luma0);
    if (portrait != nullptr) standin_journal_record(lib, "portrait", portrait, kPortraitBytes);
    if (const auto* outName = at<const char*>(outParams, 32)) standin_journal(lib, "output name=%s", standin_str(outName));
    if (pre != 0 || master == nullptr) return 0;
    if (master->imageWidth <= 0 || master->imageHeight <= 0) return STANDIN_ALGO_BAD_PARAM;
    const InputImage* outList = at<const InputImage*>(outParams, 0);
    const int faces = portrait != nullptr ? at<int32_t>(portrait, 12) : 0;
    float cx = master->imageWidth / 2.0f, cy = master->imageHeight / 2.0f;
    float rx = master->imageWidth / 4.0f, ry = master->imageHeight / 4.0f;
    if (faces > 0) {  // face 0: left, top, width, height arrays of 10 after the count
        const int32_t l = at<int32_t>(portrait, 16), t = at<int32_t>(portrait, 56);
        const int32_t w = at<int32_t>(portrait, 96), hgt = at<int32_t>(portrait, 136);
        cx = l + w / 2.0f;
        cy = t + hgt / 2.0f;
        rx = w > 1 ? w : 1.0f;
        ry = hgt > 1 ? hgt : 1.0f;
    }
    for (uint32_t i = 0; outList != nullptr && outList->image != nullptr && i < outList->imageNum; ++i) {
        Image& img = outList->image[i];
        if (img.planes[0].data == nullptr || img.imageWidth <= 0 || img.imageHeight <= 0) continue;
        const float sx = static_cast<float>(master->imageWidth) / img.imageWidth;
        const float sy = static_cast<float>(master->imageHeight) / img.imageHeight;
        const uint8_t inside = static_cast<uint8_t>(255 - 16 * (i % 16));
        for (int y = 0; y < img.imageHeight; ++y)
            for (int x = 0; x < img.imageWidth; ++x) {
                const float dx = (x * sx - cx) / rx, dy = (y * sy - cy) / ry;
                img.planes[0].data[static_cast<size_t>(y) * img.planes[0].stride + x] =
                    dx * dx + dy * dy <= 1.0f ? inside : 0;
            }
    }
    if (mode != 256) {
        const int32_t w = master->imageWidth, hgt = master->imageHeight;
        const int32_t words[5] = {1, w / 8, hgt / 8, w - w / 8, hgt - hgt / 8};
        std::memcpy(static_cast<uint8_t*>(outParams) + 8, words, sizeof(words));
    }
    return 0;
}
