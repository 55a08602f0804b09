// AI retouch stand-ins (the Indian and Chinese libraries behind get_algo_api, the direct one behind
// getAlgoAPI, which also reads the second record version and its group summary), which tell the Indian records from the Chinese ones by their content: the luma inside each non-zero rectangle of the five face slots moves toward the
// rectangle's mean by floor(level x 100) %; the output image gets the input first when it is
// another buffer. Journals the parameter record (level, rectangles; the Indian one also genders,
// the eight landmarks of each face and the mask record), the init and model records, and whether
// the host's memory trace holds the record handed to the direct library.
#include <cstdint>
#include <cstring>
#include <string>

#include "standin_algobase.h"
#include "standin_image_journal.h"
#include "standin_facebeauty.h"
#include "standin_rt.h"

namespace {

struct Box {
    int32_t left, top, right, bottom;
};

struct RetouchImage {  // the first bytes of the library's image record
    int32_t width, height, numPlane, size, bufferSize, bufferType, orientation, format;
    int32_t pw, ph, stride, scanline, planeSize, fd;
    uint8_t* data;
};

// The Chinese records carry 1.0 at byte 32 of the parameters and 4 at byte 8 of the init record.
bool indianParam(const void* param) {
    float one = 0;
    std::memcpy(&one, static_cast<const uint8_t*>(param) + 32, sizeof(one));
    return one != 1.0f;
}

// The luma inside each non-empty box moves toward the box's mean by percent.
void blend(RetouchImage* out, const Box* boxes, int count, int percent) {
    for (int i = 0; i < count && boxes != nullptr; ++i) {
        const Box& b = boxes[i];
        const int l = b.left < 0 ? 0 : b.left, t = b.top < 0 ? 0 : b.top;
        const int r = b.right > out->width ? out->width : b.right, bt = b.bottom > out->height ? out->height : b.bottom;
        if (r <= l || bt <= t) continue;
        long long sum = 0;
        for (int y = t; y < bt; ++y)
            for (int x = l; x < r; ++x) sum += out->data[static_cast<size_t>(y) * out->stride + x];
        const int mean = static_cast<int>(sum / (static_cast<long long>(r - l) * (bt - t)));
        for (int y = t; y < bt; ++y)
            for (int x = l; x < r; ++x) {
                uint8_t& v = out->data[static_cast<size_t>(y) * out->stride + x];
                v = static_cast<uint8_t>(v + (mean - v) * percent / 100);
            }
    }
}

void retouch(const RetouchImage* in, RetouchImage* out, const void* param) {
    standin_lib* L = standin_self();
    if (in == nullptr || out == nullptr || param == nullptr || in->data == nullptr || out->data == nullptr) return;
    float level = 0;
    std::memcpy(&level, param, sizeof(level));
    const Box* boxes = *reinterpret_cast<Box* const*>(static_cast<const uint8_t*>(param) + 8);
    const size_t bytes = static_cast<size_t>(in->stride) * static_cast<size_t>(in->scanline) * 3 / 2;
    if (out->data != in->data) std::memcpy(out->data, in->data, bytes);
    const int percent = static_cast<int>(level * 100.0f);
    std::string text;
    for (int i = 0; i < 5 && boxes != nullptr; ++i)
        text += " " + std::to_string(boxes[i].left) + "," + std::to_string(boxes[i].top) + "," +
                std::to_string(boxes[i].right) + "," + std::to_string(boxes[i].bottom);
    standin_journal(L, "retouch level=%d%% format=%d orientation=%d rects=%s", percent, in->format, in->orientation,
                    text.c_str());
    if (indianParam(param)) {
        const auto* p = static_cast<const uint8_t*>(param);
        int32_t gender0 = 0;
        std::memcpy(&gender0, p + 16, 4);
        const auto* points = *reinterpret_cast<const int32_t* const*>(p + 40);
        const auto* mask = *reinterpret_cast<const uint8_t* const*>(p + 56);
        std::string lm;
        int32_t padding = 0;  // the third word of each point
        for (int k = 0; k < 8 && points != nullptr; ++k) {
            lm += " " + std::to_string(points[3 * k]) + "," + std::to_string(points[3 * k + 1]);
            padding |= points[3 * k + 2];
        }
        if (padding != 0) lm += " padding=" + std::to_string(padding);
        int32_t mw = 0, mh = 0;
        uint64_t msize = 0;
        const void* mdata = nullptr;
        if (mask != nullptr) {
            std::memcpy(&mdata, mask, sizeof(mdata));
            std::memcpy(&msize, mask + 8, 8);
            std::memcpy(&mw, mask + 16, 4);
            std::memcpy(&mh, mask + 20, 4);
        }
        standin_journal(L, "retouch genders=%d,%d landmarks=%s mask=%s size=%llu width=%d height=%d", gender0, p[20],
                        lm.c_str(), standin_ptr(mdata), static_cast<unsigned long long>(msize), mw, mh);
    }
    blend(out, boxes, 5, percent);
}

// The second record version: a level block at 0 (bytes 4..7 of a first-version record are zero,
// of a pointer not), the face record at 8, points at 48, buffers at 56 and 88, the group summary at
// 64, the mode at 72 and the dual-mode block at 80. Boxes come from the summary when there is one.
bool secondVersion(const void* param) {
    uint32_t high = 0;
    std::memcpy(&high, static_cast<const uint8_t*>(param) + 4, sizeof(high));
    return high != 0;
}

template <typename T>
T at(const void* base, size_t offset) {
    T v{};
    std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, sizeof(v));
    return v;
}

void retouchSecond(const RetouchImage* in, RetouchImage* out, const void* param) {
    standin_lib* L = standin_self();
    if (in == nullptr || out == nullptr || in->data == nullptr || out->data == nullptr) return;
    const auto* levels = at<const float*>(param, 0);
    const auto* face = at<const uint8_t*>(param, 8);
    const auto* points = at<const int32_t*>(param, 48);
    const auto* summary = at<const uint8_t*>(param, 64);
    const auto* dual = at<const float*>(param, 80);
    const float level = levels != nullptr ? levels[0] : 0.0f;
    const int percent = static_cast<int>(level * 100.0f);
    const Box* boxes = face != nullptr ? reinterpret_cast<const Box*>(face) : nullptr;
    int count = face != nullptr ? at<int32_t>(face, 84) : 0;
    if (count > 4) count = 4;
    std::string text;
    if (summary != nullptr) {
        const int n = at<int32_t>(summary, 4);
        const auto* ratio = at<const uint8_t*>(summary, 8);
        const auto* boxSet = at<const uint8_t*>(summary, 16);
        const auto* dualSet = at<const uint8_t*>(summary, 32);
        const auto* deb = ratio != nullptr ? at<const float*>(ratio, 8) : nullptr;
        const auto* warp = ratio != nullptr ? at<const float*>(ratio, 16) : nullptr;
        const auto* tilak = ratio != nullptr ? at<const float*>(ratio, 32) : nullptr;
        const auto* dualDeb = dualSet != nullptr ? at<const float*>(dualSet, 0) : nullptr;
        boxes = boxSet != nullptr ? at<const Box*>(boxSet, 0) : nullptr;
        count = n;
        std::string values;
        for (int i = 0; deb != nullptr && i <= n; ++i) values += (i > 0 ? "," : "") + std::to_string(static_cast<int>(deb[i] * 100.0f));
        standin_journal(L, "retouch summary one=%d faces=%d deblemish=%s warpMax=%d tilakLast=%d dualMax=%d", at<int32_t>(summary, 0),
                        n, values.c_str(), warp != nullptr ? static_cast<int>(warp[n] * 100.0f) : -1,
                        tilak != nullptr ? static_cast<int>(tilak[n] * 100.0f) : -1,
                        dualDeb != nullptr ? static_cast<int>(dualDeb[n] * 100.0f) : -1);
    }
    unsigned long long sum = 0;
    for (int i = 0; points != nullptr && i < count * 296; ++i)
        sum += static_cast<unsigned long long>(points[3 * i]) * 3 + static_cast<unsigned long long>(points[3 * i + 1]) * 7 +
               static_cast<unsigned long long>(points[3 * i + 2]);
    for (int i = 0; boxes != nullptr && i < count && i < 5; ++i)
        text += " " + std::to_string(boxes[i].left) + "," + std::to_string(boxes[i].top) + "," +
                std::to_string(boxes[i].right) + "," + std::to_string(boxes[i].bottom);
    standin_journal(L,
                    "retouch2 level=%d%% modeType=%d faceLevels=%d,%d,%d,%d fwMax=%d dualMax=%d,%d,%d hw=%s sdr=%s "
                    "ffd_points=%llu rects=%s one=%.2f",
                    percent, at<int32_t>(param, 72), levels != nullptr ? static_cast<int>(levels[15] * 100.0f) : -1,
                    levels != nullptr ? static_cast<int>(levels[16] * 100.0f) : -1,
                    levels != nullptr ? static_cast<int>(levels[17] * 100.0f) : -1,
                    levels != nullptr ? static_cast<int>(levels[18] * 100.0f) : -1,
                    levels != nullptr ? static_cast<int>(levels[5] * 100.0f) : -1,
                    dual != nullptr ? static_cast<int>(dual[4] * 100.0f) : -1,
                    dual != nullptr ? static_cast<int>(dual[9] * 100.0f) : -1,
                    dual != nullptr ? static_cast<int>(dual[14] * 100.0f) : -1, standin_ptr(at<void*>(param, 56)),
                    standin_ptr(at<void*>(param, 88)), sum, text.c_str(), static_cast<double>(at<float>(param, 32)));
    const size_t bytes = static_cast<size_t>(in->stride) * static_cast<size_t>(in->scanline) * 3 / 2;
    if (out->data != in->data) std::memcpy(out->data, in->data, bytes);
    blend(out, boxes, count, percent);
}

void journalInit(const void* record) {
    standin_lib* L = standin_self();
    if (record == nullptr) return;
    const auto* r = static_cast<const uint8_t*>(record);
    const auto* model = *reinterpret_cast<const uint8_t* const*>(r);
    int32_t four = 0;
    std::memcpy(&four, r + 8, 4);
    if (four != 4 || model == nullptr) {
        uint64_t size = 0;
        if (model != nullptr) std::memcpy(&size, model + 8, 8);
        const char* cache = model != nullptr ? *reinterpret_cast<const char* const*>(model + 24) : nullptr;
        standin_journal(L, "init model_size=%llu cache=%s", static_cast<unsigned long long>(size), standin_str(cache));
        return;
    }
    uint64_t size = 0;
    std::memcpy(&size, model + 16, 8);
    standin_journal(L, "init model=%s model_size=%llu cache=%s value=%d json=%s",
                    standin_str(*reinterpret_cast<const char* const*>(model)), static_cast<unsigned long long>(size),
                    standin_str(*reinterpret_cast<const char* const*>(model + 32)), four,
                    standin_str(*reinterpret_cast<const char* const*>(r + 16)));
}

}  // namespace

int behave_retouchInit(void** handle, void* param) {
    journalInit(param);
    if (handle == nullptr) return -1;
    *handle = standin_handle_new(standin_self(), 0);
    return *handle != nullptr ? 0 : -1;
}

int behave_retouchProcess(void*, algov1::Image* in, algov1::Image* out, void* extra1, void*) {
    standin_journal_image(standin_self(), "process", in);
    retouch(reinterpret_cast<const RetouchImage*>(in), reinterpret_cast<RetouchImage*>(out), extra1);
    return 0;
}

int behave_retouchProcessV2(void*, InputImage* in, Image* out, void* extra1, void*) {
    const auto* first = in != nullptr ? reinterpret_cast<const RetouchImage*>(in->image) : nullptr;
    if (first != nullptr) {
        // The planes as handed over: luma, chroma (or mask) and the face-warp plane's geometry.
        const Image* img = in->image;
        standin_journal_image(standin_self(), "process", img);
        standin_journal(standin_self(), "image planes uv=%s warp=%dx%d warpData=%s", standin_ptr(img->planes[1].data),
                        img->planes[2].stride, img->planes[2].scanline, standin_ptr(img->planes[2].data));
        // The count is a 64-bit word: the word after imageNum is its high half.
        const unsigned long long count = in->imageNum | static_cast<unsigned long long>(in->reserved12) << 32;
        standin_journal(standin_self(), "input images=%llu", count);
    }
    if (extra1 != nullptr) standin_journal(standin_self(), "record entered=%d", standin_host_entered(extra1));
    if (extra1 != nullptr && secondVersion(extra1))
        retouchSecond(first, reinterpret_cast<RetouchImage*>(out), extra1);
    else
        retouch(first, reinterpret_cast<RetouchImage*>(out), extra1);
    return 0;
}
