// Eye retouch stand-in: the luma inside each of the first eyeNum boxes of the eye record (at byte
// 40 of the parameters; eyeNum at byte 164) rises by the level (byte 0), held at 255. Journals the
// init and model records, the level and the boxes.
#include <cstdint>
#include <cstring>
#include <string>

#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_facebeauty.h"
#include "standin_rt.h"

namespace {

struct EyeImage {  // the first bytes of the library's image record
    int32_t width, height, numPlane, size, bufferSize, bufferType, orientation, format;
    int32_t pw, ph, stride, scanline, planeSize, fd;
    uint8_t* data;
};

}  // namespace

int behave_eyeRetouchInit(void** handle, void* param) {
    standin_lib* L = standin_self();
    if (param != nullptr) {
        const auto* r = static_cast<const uint8_t*>(param);
        const auto* model = *reinterpret_cast<const uint8_t* const*>(r);
        int32_t four = 0, version = 0;
        std::memcpy(&four, r + 8, 4);
        std::memcpy(&version, r + 24, 4);
        uint64_t size = 0;
        int32_t soften = -1;
        const char* path = nullptr;
        const char* cache = nullptr;
        if (model != nullptr) {
            std::memcpy(&path, model, sizeof(path));
            std::memcpy(&size, model + 16, 8);
            std::memcpy(&cache, model + 32, sizeof(cache));
            std::memcpy(&soften, model + 40, 4);
        }
        standin_journal(L, "eye init model=%s model_size=%llu cache=%s soften=%d value=%d version=%d json=%s",
                        standin_str(path), static_cast<unsigned long long>(size), standin_str(cache), soften, four,
                        version, standin_str(*reinterpret_cast<const char* const*>(r + 16)));
    }
    if (handle == nullptr) return -1;
    *handle = standin_handle_new(L, 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_eyeRetouchProcess(void*, InputImage* in, Image* out, void* extra1, void*) {
    standin_lib* L = standin_self();
    const auto* img = in != nullptr ? reinterpret_cast<const EyeImage*>(in->image) : nullptr;
    if (img == nullptr || out == nullptr || extra1 == nullptr || img->data == nullptr) return -1;
    standin_journal_image(L, "process", in->image);
    const auto* p = static_cast<const uint8_t*>(extra1);
    float level = 0, one = 0;
    std::memcpy(&level, p, 4);
    std::memcpy(&one, p + 32, 4);
    const uint8_t* info = *reinterpret_cast<const uint8_t* const*>(p + 40);
    int32_t eyes = 0;
    if (info != nullptr) std::memcpy(&eyes, info + 164, 4);
    if (eyes < 0 || eyes > 10) eyes = 0;
    std::string text;
    const int add = static_cast<int>(level);
    for (int i = 0; i < eyes; ++i) {
        int32_t b[4];
        std::memcpy(b, info + 16 * i, sizeof(b));
        text += " " + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) + "," +
                std::to_string(b[3]);
        const int l = b[0] < 0 ? 0 : b[0], t = b[1] < 0 ? 0 : b[1];
        const int r = b[2] > img->width ? img->width : b[2], bt = b[3] > img->height ? img->height : b[3];
        for (int y = t; y < bt; ++y)
            for (int x = l; x < r; ++x) {
                uint8_t& v = img->data[static_cast<size_t>(y) * img->stride + x];
                v = static_cast<uint8_t>(v + add > 255 ? 255 : v + add);
            }
    }
    const void* plane1 = nullptr;  // the second plane's address (none is handed over)
    std::memcpy(&plane1, reinterpret_cast<const uint8_t*>(img) + 88, sizeof(plane1));
    standin_journal(L, "eyeRetouch level=%g one=%g format=%d orientation=%d planes1=%s eyes=%d boxes=%s",
                    static_cast<double>(level), static_cast<double>(one), img->format, img->orientation,
                    standin_ptr(plane1),
                    eyes, text.c_str());
    return 0;
}
