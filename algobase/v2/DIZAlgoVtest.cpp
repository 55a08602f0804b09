#include "DIZAlgoVtest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace {

constexpr int kLineBuffer = 128;

bool wideSamples(const Image& img) { return img.format >= IMAGE_FORMAT_TYPE_P010; }

// Row pitch of plane 0 in samples.
int64_t pitchOf(const Image& img) {
    const int64_t stride = img.planes[0].stride;
    return wideSamples(img) ? stride / 2 : stride;
}

uint32_t sampleAt(const uint8_t* base, int64_t index, bool wide) {
    if (!wide) return base[index];
    uint16_t v = 0;
    std::memcpy(&v, base + index * 2, sizeof(v));
    return v;
}

// Bytes of plane 0 that hold rows of the image: height x stride, and no more than the plane's
// size when the plane states one. The product is taken in 64 bits: in 32 bits a frame past 2 GiB
// would wrap to a negative length and compare nothing.
int64_t planeZeroExtent(const Image& img) {
    int64_t extent = static_cast<int64_t>(img.imageHeight) * img.planes[0].stride;
    if (img.planes[0].plane_size > 0) extent = std::min<int64_t>(extent, img.planes[0].plane_size);
    return std::max<int64_t>(extent, 0);
}

// Where the interleaved chroma rows start, null when the image has none. 8-bit images: plane 1
// when it is filled in, else right after the luma rows of the plane-0 buffer. Plane 1 comes first
// because a chroma plane kept apart from the luma rows would put that offset past plane 0's buffer.
const uint8_t* chromaBase(const Image& img) {
    if (img.planes[0].data == nullptr) return nullptr;
    if (!wideSamples(img)) {
        if (img.numPlane >= 2 && img.planes[1].data != nullptr) return img.planes[1].data;
        return img.planes[0].data + img.planes[0].plane_size;
    }
    if (img.format == IMAGE_FORMAT_TYPE_P010 || img.format == 10) return img.planes[1].data;
    return nullptr;
}

// 1: a sampled byte differs; 0: none differs; -1: a plane needed is missing.
int sampledBytesDiffer(const Image& frame, const Image& other) {
    if (frame.planes[0].data == nullptr || other.planes[0].data == nullptr) return -1;
    const int64_t length = std::min(planeZeroExtent(frame), planeZeroExtent(other));
    for (int64_t off = 0; off < length; off += 10) {
        if (frame.planes[0].data[off] != other.planes[0].data[off]) return 1;
    }
    return 0;
}

struct EdgeSums {
    uint32_t luma = 0;
    uint32_t chroma = 0;
    bool green() const { return luma == 0 || chroma == 0; }
};

}  // namespace

int DIZAlgoVtest::noEffectDetection(InputImage* in, Image* out, int /*unused*/) {
    if (in == nullptr) return 0;
    const uint32_t n = in->imageNum;
    if (out == nullptr && n < 2) return 0;
    int result = 0;
    for (uint32_t i = out != nullptr ? 0 : 1; i < n; ++i) {
        if (in->image == nullptr) {
            result = kNoEffect;
            continue;
        }
        const Image& other = out != nullptr ? *out : in->image[0];
        const int differ = sampledBytesDiffer(in->image[i], other);
        if (differ == 1) return 0;
        result = kNoEffect;
    }
    return result;
}

int DIZAlgoVtest::imageGreedEdgeDetection(Image* image) {
    if (image == nullptr) return 0;
    const Image& img = *image;
    const int64_t w = static_cast<uint32_t>(img.imageWidth);
    const int64_t h = static_cast<uint32_t>(img.imageHeight);
    const bool wide = wideSamples(img);
    const int64_t pitch = pitchOf(img);
    const uint8_t* luma = img.planes[0].data;
    const uint8_t* chroma = chromaBase(img);
    EdgeSums top, bottom, left, right;
    if (luma != nullptr) {
        for (int64_t x = 0; x < w - 4; x += 4) {
            top.luma += sampleAt(luma, x, wide);
            bottom.luma += sampleAt(luma, (h - 1) * pitch + x, wide);
            if (chroma != nullptr) {
                top.chroma += sampleAt(chroma, x, wide);
                bottom.chroma += sampleAt(chroma, ((h - 1) / 2) * pitch + x, wide);
            }
        }
        for (int64_t y = 0; y < h - 4; y += 4) {
            left.luma += sampleAt(luma, y * pitch, wide);
            right.luma += sampleAt(luma, y * pitch + w - 1, wide);
            if (chroma != nullptr) {
                left.chroma += sampleAt(chroma, (y / 2) * pitch, wide);
                right.chroma += sampleAt(chroma, (y / 2) * pitch + w - 1, wide);
            }
        }
    }
    if (right.green()) return kGreenRight;
    if (left.green()) return kGreenLeft;
    if (bottom.green()) return kGreenBottom;
    if (top.green()) return kGreenTop;
    return 0;
}

int DIZAlgoVtest::solidcolorDetection(Image* image) {
    if (image == nullptr) return 0;
    const Image& img = *image;
    const uint8_t* luma = img.planes[0].data;
    if (luma == nullptr) return kSolidColour;
    const bool wide = wideSamples(img);
    const int64_t pitch = pitchOf(img);
    const int64_t w = static_cast<uint32_t>(img.imageWidth);
    const int64_t h = static_cast<uint32_t>(img.imageHeight);
    const uint32_t reference = sampleAt(luma, 0, wide);
    for (int64_t y = 0; y < h - 10; y += 10) {
        for (int64_t x = 0; x < w - 10; x += 10) {
            if (sampleAt(luma, y * pitch + x, wide) != reference) return 0;
        }
    }
    return kSolidColour;
}

void DIZAlgoVtest::runVtest(InputImage* in, Image* out, const char* algoName, int unused) {
    DIZ_LOGE(ALGO_ALGO_BASE, "runVtest start");
    const int code = noEffectDetection(in, out, unused) | imageGreedEdgeDetection(out) | solidcolorDetection(out);
    const int fd = dizfs::open(kResultFile, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        char line[kLineBuffer] = {};
        std::snprintf(line, sizeof(line), "%s image_detect_type:%d\n", algoName != nullptr ? algoName : "", code);
        // One write on an append descriptor: lines of concurrent calls never interleave.
        const ssize_t written = ::write(fd, line, std::strlen(line));
        (void)written;
        ::close(fd);
    }
    DIZ_LOGE(ALGO_ALGO_BASE, "runVtest end %d", code);
}
