// CFR engine stand-in. Run smooths the luma inside the last zoom window (3-tap horizontal mean,
// in place); PreRun keeps a copy of each frame and the plane addresses of the first one, PostRun
// writes the mean of the kept frames at those addresses (the burst's first frame). Tuning data
// version: its first four bytes. Faces and windows are journalled.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "standin_cfr.h"
#include "standin_rt.h"

namespace {

struct Instance {
    unsigned width = 0, height = 0;
    bool zoom = false;
    alCFR_WOI_T window{};
    std::vector<std::vector<uint8_t>> frames;  // luma rows, then chroma rows, packed
    CFRInImgInfo first{};                   // planes of the burst's first frame
};

std::mutex gLock;
std::map<void*, Instance> gInstances;

bool wide(uint32_t format) { return format == 0xF09; }
bool known(uint32_t format) { return format == 0xF00 || format == 0xF01 || format == 0xF09; }

// Bytes of one packed row and the plane's stride in bytes.
size_t rowBytes(const CFRInImgInfo& img, unsigned width) { return size_t(width) * (wide(img.m_udFormat) ? 2 : 1); }
size_t strideBytes(const CFRInImgInfo& img, int plane) {
    return size_t(cfrStride(img, plane)) * (wide(img.m_udFormat) ? 2 : 1);
}
// Chroma as one interleaved plane of height / 2 rows (NV21, P010); planar 4:2:0 keeps luma only.
bool hasChroma(const CFRInImgInfo& img) { return img.m_udFormat != 0xF00 && cfrPlane(img, 1) != nullptr; }

bool usable(const CFRInImgInfo* img, unsigned width, unsigned height) {
    return img != nullptr && known(img->m_udFormat) && cfrPlane(*img, 0) != nullptr && width > 0 && height > 0 &&
           cfrStride(*img, 0) >= width && (!hasChroma(*img) || cfrStride(*img, 1) >= width);
}

std::vector<uint8_t> pack(const CFRInImgInfo& img, unsigned width, unsigned height) {
    const size_t row = rowBytes(img, width);
    std::vector<uint8_t> out;
    for (unsigned y = 0; y < height; ++y) {
        const auto* p = static_cast<const uint8_t*>(cfrPlane(img, 0)) + y * strideBytes(img, 0);
        out.insert(out.end(), p, p + row);
    }
    if (hasChroma(img))
        for (unsigned y = 0; y < height / 2; ++y) {
            const auto* p = static_cast<const uint8_t*>(cfrPlane(img, 1)) + y * strideBytes(img, 1);
            out.insert(out.end(), p, p + row);
        }
    return out;
}

void unpackMean(const std::vector<std::vector<uint8_t>>& frames, CFRInImgInfo& img, unsigned width,
                unsigned height) {
    const size_t row = rowBytes(img, width);
    const size_t samples = frames[0].size() / (wide(img.m_udFormat) ? 2 : 1);
    std::vector<uint8_t> mean(frames[0].size());
    for (size_t i = 0; i < samples; ++i) {
        unsigned long sum = 0;
        for (const auto& f : frames) {
            if (wide(img.m_udFormat)) {
                uint16_t v;
                std::memcpy(&v, f.data() + 2 * i, 2);
                sum += v;
            } else {
                sum += f[i];
            }
        }
        const unsigned long m = sum / frames.size();
        if (wide(img.m_udFormat)) {
            const uint16_t v = uint16_t(m);
            std::memcpy(mean.data() + 2 * i, &v, 2);
        } else {
            mean[i] = uint8_t(m);
        }
    }
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(cfrPlane(img, 0)) + y * strideBytes(img, 0), mean.data() + y * row, row);
    if (hasChroma(img))
        for (unsigned y = 0; y < height / 2; ++y)
            std::memcpy(static_cast<uint8_t*>(cfrPlane(img, 1)) + y * strideBytes(img, 1),
                        mean.data() + (height + y) * row, row);
}

Instance* find(void* h) {
    auto it = gInstances.find(h);
    return it == gInstances.end() ? nullptr : &it->second;
}

}  // namespace

int behave_alCFR_TuningData_VersionInfo_Get(unsigned int* version, void* tuning) {
    if (version == nullptr || tuning == nullptr) return -2;
    std::memcpy(version, tuning, sizeof(*version));
    return 0;
}

int behave_alCFR_Instance_Init(void** instance, unsigned int width, unsigned int height, void* tuning) {
    if (instance == nullptr || tuning == nullptr || width == 0 || height == 0) return -2;
    void* h = standin_handle_new(standin_self(), 0);
    if (h == nullptr) return -2;
    std::lock_guard<std::mutex> g(gLock);
    Instance& in = gInstances[h];
    in.width = width;
    in.height = height;
    *instance = h;
    return 0;
}

int behave_alCFR_Instance_Close(void** instance) {
    if (instance == nullptr || *instance == nullptr) return -2;
    std::lock_guard<std::mutex> g(gLock);
    if (!standin_handle_free(standin_self(), *instance)) return -2;
    gInstances.erase(*instance);
    *instance = nullptr;
    return 0;
}

int behave_alCFR_Instance_FaceInfo_Set(void* instance, alCFR_FACE_T* faces) {
    (void)instance;
    if (faces == nullptr || faces->m_dFaceInfoCount < 0 || faces->m_dFaceInfoCount > 10) return -2;
    standin_journal(standin_self(), "faces %d", faces->m_dFaceInfoCount);
    for (int i = 0; i < faces->m_dFaceInfoCount; ++i)
        standin_journal(standin_self(), "face %d %u,%u,%u,%u", i, faces->m_tFaceInfoWOI[i].m_wLeft, faces->m_tFaceInfoWOI[i].m_wTop,
                        faces->m_tFaceInfoWOI[i].m_wWidth, faces->m_tFaceInfoWOI[i].m_wHeight);
    return 0;
}

int behave_alCFR_Instance_ZoomInfo_Set(void* instance, alCFR_WOI_T window, unsigned int width,
                                       unsigned int height) {
    standin_journal(standin_self(), "zoom %u,%u,%u,%u of %ux%u", window.m_wLeft, window.m_wTop, window.m_wWidth,
                    window.m_wHeight, width, height);
    std::lock_guard<std::mutex> g(gLock);
    Instance* in = find(instance);
    if (in == nullptr) return -2;
    in->zoom = true;
    in->window = window;
    return 0;
}

int behave_alCFR_Instance_Run(CFRInImgInfo* image, void* instance, unsigned int width, unsigned int height,
                              void* tuning) {
    std::lock_guard<std::mutex> g(gLock);
    Instance* in = find(instance);
    if (in == nullptr || tuning == nullptr || !usable(image, width, height)) return -2;
    unsigned x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (in->zoom && in->window.m_wWidth != 0 && in->window.m_wHeight != 0) {  // an empty window: the whole image
        x0 = in->window.m_wLeft;
        y0 = in->window.m_wTop;
        x1 = x0 + in->window.m_wWidth < width ? x0 + in->window.m_wWidth : width;
        y1 = y0 + in->window.m_wHeight < height ? y0 + in->window.m_wHeight : height;
    }
    standin_journal(standin_self(), "run format 0x%x window %u,%u-%u,%u", image->m_udFormat, x0, y0, x1, y1);
    for (unsigned y = y0; y < y1; ++y) {
        auto* row = static_cast<uint8_t*>(cfrPlane(*image, 0)) + y * strideBytes(*image, 0);
        auto at = [&](const std::vector<unsigned>& v, long x) {
            return v[x < long(x0) ? x0 : (x >= long(x1) ? x1 - 1 : unsigned(x))];
        };
        std::vector<unsigned> old(width);
        for (unsigned x = x0; x < x1; ++x) {
            if (wide(image->m_udFormat)) {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                old[x] = v;
            } else {
                old[x] = row[x];
            }
        }
        for (unsigned x = x0; x < x1; ++x) {
            const unsigned m = (at(old, long(x) - 1) + old[x] + at(old, long(x) + 1)) / 3;
            if (wide(image->m_udFormat)) {
                const uint16_t v = uint16_t(m);
                std::memcpy(row + 2 * x, &v, 2);
            } else {
                row[x] = uint8_t(m);
            }
        }
    }
    return 0;
}

int behave_alCFR_Instance_PreRun(CFRInImgInfo* image, void* instance, unsigned int width, unsigned int height,
                                 void* tuning) {
    std::lock_guard<std::mutex> g(gLock);
    Instance* in = find(instance);
    if (in == nullptr || tuning == nullptr || !usable(image, width, height)) return -2;
    if (!in->frames.empty() && in->frames[0].size() != pack(*image, width, height).size()) in->frames.clear();
    if (in->frames.empty()) in->first = *image;
    in->frames.push_back(pack(*image, width, height));
    standin_journal(standin_self(), "prerun %zu format 0x%x stride %u,%u %ux%u", in->frames.size(), image->m_udFormat,
                    cfrStride(*image, 0), cfrStride(*image, 1), width, height);
    return 0;
}

int behave_alCFR_Instance_PostRun(CFRInImgInfo* image, void* instance, unsigned int width, unsigned int height,
                                  void* tuning) {
    std::lock_guard<std::mutex> g(gLock);
    Instance* in = find(instance);
    if (in == nullptr || tuning == nullptr || !usable(image, width, height) || in->frames.empty() ||
        in->frames[0].size() != pack(*image, width, height).size()) {
        standin_journal(standin_self(), "postrun refused");
        return -2;
    }
    unpackMean(in->frames, in->first, width, height);
    standin_journal(standin_self(), "postrun mean of %zu, %ux%u", in->frames.size(), width, height);
    in->frames.clear();
    return 0;
}
