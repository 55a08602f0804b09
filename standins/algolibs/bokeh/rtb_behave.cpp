// Behaviour of the preview (rtb*) entries of the dual-camera bokeh stand-in. The depth map is
// 480 x 320: near (0) inside the focus rectangle and the master's faces, far (255) elsewhere. The
// effect copies the master into the output and box-blurs, with a radius of 1 + intensity / 25,
// the pixels whose depth is far (a Y8 depth image: value >= 128); the confidence is 100. Every call
// journals its records byte for byte with the pointers zeroed. Control "idle" 1: the depth map and
// the effect answer at once without reading or writing pixels (the map counts as computed).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "rtb_records.h"
#include "standin_rt.h"

using rtbstandin::DepthDescriptor;
using rtbstandin::FocusAndBlur;
using rtbstandin::Image;
using rtbstandin::ImageV1;
using rtbstandin::Stream;

namespace {

constexpr int kMapW = 480;
constexpr int kMapH = 320;
constexpr size_t kVersionText = 256;

// The instance's user block.
struct State {
    uint8_t* depth;  // kMapW x kMapH once computed
    int32_t mapW;
    int32_t mapH;
    int32_t valid;
    int32_t calibType;
    int32_t rotation;
    int32_t logLevel;
};
static_assert(sizeof(State) <= 64, "user block");

State* state(void* h) { return static_cast<State*>(h); }

bool idle() { return standin_control_int(standin_self(), "idle", 0) != 0; }
// Control "init_no_handle" 1: init answers success without an instance.
bool initWithoutHandle() { return standin_control_int(standin_self(), "init_no_handle", 0) != 0; }

// The instance's depth map is shared by the preview calls and the capture side's quick render,
// which may run on other threads.
std::mutex& depthLock() {
    static std::mutex m;
    return m;
}

void journalImage(const char* name, const Image* image) {
    if (image == nullptr) {
        standin_journal_record(standin_self(), name, nullptr, 0);
        return;
    }
    Image copy = *image;
    copy.pY = copy.plane2 = copy.pV = nullptr;
    standin_journal_record(standin_self(), name, &copy, sizeof(copy));
}

bool usable(const Image* im) {
    return im != nullptr && im->pY != nullptr && im->width > 0 && im->height > 0 && im->stride >= im->width &&
           im->scanline >= im->height;
}

void fillRect(uint8_t* map, const int32_t* r, int w, int h, int sw, int sh) {
    if (r[2] <= 0 || r[3] <= 0 || w <= 0 || h <= 0) return;
    const int x0 = std::clamp(int(int64_t(r[0]) * sw / w), 0, sw), y0 = std::clamp(int(int64_t(r[1]) * sh / h), 0, sh);
    const int x1 = std::clamp(int(int64_t(r[0] + r[2]) * sw / w), 0, sw);
    const int y1 = std::clamp(int(int64_t(r[1] + r[3]) * sh / h), 0, sh);
    for (int y = y0; y < y1; ++y) std::memset(map + size_t(y) * sw + x0, 0, size_t(std::max(0, x1 - x0)));
}

// Box blur of one interleaved plane where far(x, y) holds; other pixels are copied.
template <typename Far>
void blurWhere(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int w, int h, int channels, int r,
               Far far) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                const uint8_t s = src[size_t(y) * srcStride + x * channels + c];
                if (!far(x, y)) {
                    dst[size_t(y) * dstStride + x * channels + c] = s;
                    continue;
                }
                const int xa = std::max(0, x - r), xb = std::min(w - 1, x + r);
                const int ya = std::max(0, y - r), yb = std::min(h - 1, y + r);
                uint32_t sum = 0;
                for (int yy = ya; yy <= yb; ++yy)
                    for (int xx = xa; xx <= xb; ++xx) sum += src[size_t(yy) * srcStride + xx * channels + c];
                dst[size_t(y) * dstStride + x * channels + c] = uint8_t(sum / uint32_t((xb - xa + 1) * (yb - ya + 1)));
            }
        }
    }
}

// The effect of one frame: master into out, blurred where the map is far.
int render(void* h, const Image* master, Image* out, const DepthDescriptor* y8, const FocusAndBlur* fb, int* confidence) {
    if (!usable(master) || !usable(out) || fb == nullptr || master->width != out->width ||
        master->height != out->height || master->pY == out->pY)
        return -1;
    const uint8_t* map = nullptr;
    int mw = kMapW, mh = kMapH, threshold = 255;
    if (y8 != nullptr) {
        if (y8->buffer == nullptr || y8->width <= 0 || y8->height <= 0) return -1;
        map = y8->buffer;
        mw = y8->width;
        mh = y8->height;
        threshold = 128;
    } else {
        State* s = state(h);
        if (s->depth == nullptr || !s->valid) return -1;
        map = s->depth;
        mw = s->mapW;
        mh = s->mapH;
    }
    const int w = master->width, hh = master->height;
    const int radius = 1 + std::clamp(fb->blurIntensity, 0, 100) / 25;
    auto farAt = [&](int x, int y) {
        const int mx = std::min(mw - 1, int(int64_t(x) * mw / w)), my = std::min(mh - 1, int(int64_t(y) * mh / hh));
        return map[size_t(my) * mw + mx] >= threshold;
    };
    blurWhere(master->pY, master->stride, out->pY, out->stride, w, hh, 1, radius, farAt);
    if (master->pV != nullptr && out->pV != nullptr)
        blurWhere(master->pV, master->stride, out->pV, out->stride, w / 2, hh / 2, 2, std::max(1, radius / 2),
                  [&](int x, int y) { return farAt(2 * x, 2 * y); });
    if (confidence != nullptr) *confidence = int(standin_control_int(standin_self(), "confidence", 100));
    return 0;
}

}  // namespace

int behave_rtbInitialize(void** handle, void* master, void* slave, void* output) {
    if (handle == nullptr) return -1;
    standin_journal_record(standin_self(), "master_stream", master, master ? sizeof(Stream) : 0);
    standin_journal_record(standin_self(), "slave_stream", slave, slave ? sizeof(Stream) : 0);
    standin_journal_record(standin_self(), "output_stream", output, output ? sizeof(Stream) : 0);
    if (initWithoutHandle()) return 0;
    *handle = standin_handle_new(standin_self(), 64);
    return *handle != nullptr ? 0 : -1;
}

int behave_rtbdeInitialize(void** handle) {
    std::lock_guard<std::mutex> lock(depthLock());
    if (handle == nullptr || !standin_handle_valid(standin_self(), *handle)) return -1;
    std::free(state(*handle)->depth);
    standin_handle_free(standin_self(), *handle);
    *handle = nullptr;
    return 0;
}

// Three 256-byte texts: name, build date, version; control "version_unterminated" 1 fills
// each text to its end with no NUL.
int behave_rtbGetVersion(void* h, void* record) {
    (void)h;
    if (record == nullptr) return -1;
    auto* bytes = static_cast<char*>(record);
    const char* texts[3] = {"rtb stand-in", "2026-12-29", standin_version(standin_self())};
    const bool full = standin_control_int(standin_self(), "version_unterminated", 0) != 0;
    for (size_t i = 0; i < 3; ++i) {
        char* t = bytes + i * kVersionText;
        std::memset(t, 0, kVersionText);
        if (full) {
            std::memset(t, 'v', kVersionText);
        } else {
            std::strncpy(t, texts[i], kVersionText - 1);
        }
    }
    return 0;
}

int behave_rtbSetLogLevel(void* h, int level) {
    state(h)->logLevel = level;
    return 0;
}

// The calibration record: data pointer and byte count; journalled with its checksum.
int behave_rtbSetCalibData(void* h, void* calib) {
    (void)h;
    if (calib == nullptr) return -1;
    struct Calib {
        const uint8_t* data;
        uint32_t size;
    };
    const auto* c = static_cast<const Calib*>(calib);
    uint32_t sum = 0;
    for (uint32_t i = 0; c->data != nullptr && i < c->size; ++i) sum = sum * 31u + c->data[i];
    standin_journal(standin_self(), "calibration %u bytes, checksum %u", c->size, sum);
    return c->data != nullptr && c->size > 0 ? 0 : -1;
}

int behave_rtbSetCameraImageInfo(void* h, void* info) {
    (void)h;
    if (info == nullptr) return -1;
    standin_journal_record(standin_self(), "camera_image_info", info, 80);
    return 0;
}

int behave_rtbSetDepthMapSize(void* h, int width, int height) {
    std::lock_guard<std::mutex> lock(depthLock());
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return -1;
    State* s = state(h);
    if (s->mapW != width || s->mapH != height) {
        std::free(s->depth);
        s->depth = nullptr;
        s->valid = 0;
    }
    s->mapW = width;
    s->mapH = height;
    return 0;
}

namespace {

// The instance's map: near inside the focus rectangle and the master's faces (depth lock held).
int computeMap(State* s, const Image* m, const int32_t* rtFocus) {
    if (m == nullptr || m->width <= 0 || m->height <= 0 || s->mapW <= 0 || s->mapH <= 0) return -1;
    if (idle()) {
        s->valid = 1;
        return 0;
    }
    if (s->depth == nullptr) s->depth = static_cast<uint8_t*>(std::malloc(size_t(s->mapW) * s->mapH));
    if (s->depth == nullptr) return -1;
    std::memset(s->depth, 255, size_t(s->mapW) * s->mapH);
    fillRect(s->depth, rtFocus, m->width, m->height, s->mapW, s->mapH);
    for (int i = 0; i < std::clamp(m->face_num, 0, 10); ++i) fillRect(s->depth, m->faceROI[i], m->width, m->height, s->mapW, s->mapH);
    s->valid = 1;
    return 0;
}

}  // namespace

// Near inside the process record's focus rectangle (right behind the three image records) and
// the master's faces.
int behave_rtbCalcDepthMap(void* h, void* master, void* slave) {
    journalImage("master", static_cast<const Image*>(master));
    journalImage("slave", static_cast<const Image*>(slave));
    std::lock_guard<std::mutex> lock(depthLock());
    if (master == nullptr) return -1;
    const auto* tail = reinterpret_cast<const FocusAndBlur*>(static_cast<const uint8_t*>(master) + 3 * sizeof(Image));
    return computeMap(state(h), static_cast<const Image*>(master), tail->rtFocus);
}

int behave_rtbGetDepthMapBufLen(void* h, int* length) {
    if (length == nullptr) return -1;
    std::lock_guard<std::mutex> lock(depthLock());
    *length = state(h)->mapW * state(h)->mapH;
    return 0;
}

int behave_rtbdoblurBesidesFace(void* h, void* output, int unfaceBlur) {
    (void)h;
    (void)output;
    standin_journal(standin_self(), "unface blur %d", unfaceBlur);
    return 0;
}

int behave_rtbdvAridoEffect(void* h, void* master, void* output, void* depth, void* focusAndBlur, int* confidence) {
    std::lock_guard<std::mutex> lock(depthLock());
    journalImage("master", static_cast<const Image*>(master));
    standin_journal_record(standin_self(), "focus_blur", focusAndBlur, focusAndBlur ? sizeof(FocusAndBlur) : 0);
    if (idle()) {
        if (confidence != nullptr) *confidence = 100;
        return 0;
    }
    return render(h, static_cast<const Image*>(master), static_cast<Image*>(output),
                  static_cast<const DepthDescriptor*>(depth), static_cast<const FocusAndBlur*>(focusAndBlur), confidence);
}

int behave_rtbdvAridoEffectTimeStamp(void* h, void* master, void* output, void* depth, void* focusAndBlur,
                                     int* confidence, void* identity) {
    long long id = 0;
    if (identity != nullptr) std::memcpy(&id, identity, sizeof(id));
    standin_journal(standin_self(), "identity %lld", id);
    return behave_rtbdvAridoEffect(h, master, output, depth, focusAndBlur, confidence);
}

// The capture records: the same effect on the image records, the refocus block giving the focus
// rectangle and the blur intensity.
int behave_rtbQuickProcess(void* h, void* master, void* refocus, long long timestamp, void* output) {
    standin_journal(standin_self(), "quick timestamp %lld", timestamp);
    journalImage("master", static_cast<const Image*>(master));
    // The capture's 52-byte refocus record as received.
    standin_journal_record(standin_self(), "quick_refocus", refocus, refocus != nullptr ? 52 : 0);
    const auto* fb = static_cast<const FocusAndBlur*>(refocus);
    if (fb == nullptr) return -1;
    const auto* m = static_cast<const Image*>(master);
    std::lock_guard<std::mutex> lock(depthLock());
    State* s = state(h);
    if (s->mapW != kMapW || s->mapH != kMapH) {
        std::free(s->depth);
        s->depth = nullptr;
        s->mapW = kMapW;
        s->mapH = kMapH;
    }
    if (m == nullptr || m->width <= 0 || m->height <= 0) return -1;
    if (s->depth == nullptr) s->depth = static_cast<uint8_t*>(std::malloc(size_t(kMapW) * kMapH));
    if (s->depth == nullptr) return -1;
    std::memset(s->depth, 255, size_t(kMapW) * kMapH);
    fillRect(s->depth, fb->rtFocus, m->width, m->height, kMapW, kMapH);
    s->valid = 1;
    return render(h, m, static_cast<Image*>(output), nullptr, fb, nullptr);
}

// Occlusion: controls "occluded_master" and "occluded_slave" give the two results, "occlusion_type"
// the answer; the low-light flag is journalled.
int behave_rtbOcclusionDetect(void* h, void* master, void* slave, int* masterRet, int* slaveRet, int lowLight) {
    (void)h;
    (void)master;
    (void)slave;
    standin_journal(standin_self(), "occlusion low light %d", lowLight);
    if (masterRet != nullptr) *masterRet = int(standin_control_int(standin_self(), "occluded_master", 0));
    if (slaveRet != nullptr) *slaveRet = int(standin_control_int(standin_self(), "occluded_slave", 0));
    return int(standin_control_int(standin_self(), "occlusion_type", 0));
}

namespace {

// One camera's OIS sample in use: Hall x, y and the x, y, z coefficients.
void journalOis(const char* name, int enable, const float* v) {
    standin_journal(standin_self(), "%s %d hall %g %g coeff %g %g %g", name, enable, double(v[0]), double(v[1]),
                    double(v[2]), double(v[3]), double(v[4]));
}

}  // namespace

// The master sample and the gyro sample after it.
int behave_rtbSetOISValue(void* h, void* ois) {
    (void)h;
    if (ois == nullptr) return -1;
    float v[8];
    std::memcpy(v, ois, sizeof(v));
    journalOis("ois master", 1, v);
    standin_journal(standin_self(), "gyro %g %g %g", double(v[5]), double(v[6]), double(v[7]));
    return 0;
}

// Enable words of both cameras, the master sample, the gyro sample, the slave sample.
int behave_rtbSetOISMultiValue(void* h, void* ois) {
    (void)h;
    if (ois == nullptr) return -1;
    int32_t enable[2];
    float v[13];
    std::memcpy(enable, ois, sizeof(enable));
    std::memcpy(v, static_cast<const uint8_t*>(ois) + 8, sizeof(v));
    journalOis("ois master", enable[0], v);
    standin_journal(standin_self(), "gyro %g %g %g", double(v[5]), double(v[6]), double(v[7]));
    journalOis("ois slave", enable[1], v + 8);
    return 0;
}

// ---- The older, 14-entry edition ----

namespace {

Image widenV1(const ImageV1& v) {
    Image im{};
    im.face_num = v.face_num;
    std::memcpy(im.faceROI, v.faceROI, sizeof(im.faceROI));
    std::memcpy(im.faceAngles, v.faceAngles, sizeof(im.faceAngles));
    im.format = v.format;
    im.width = v.width;
    im.height = v.height;
    im.stride = v.stride;
    im.scanline = v.scanline;
    im.pY = v.pY;
    im.plane2 = v.pU;
    im.pV = v.pV;
    return im;
}

void journalImageV1(const char* name, const ImageV1* image) {
    if (image == nullptr) {
        standin_journal_record(standin_self(), name, nullptr, 0);
        return;
    }
    ImageV1 copy = *image;
    copy.pY = copy.pU = copy.pV = nullptr;
    standin_journal_record(standin_self(), name, &copy, sizeof(copy));
}

}  // namespace

int behave_rtbInitializeV1(void** handle, int mode) {
    if (handle == nullptr) return -1;
    standin_journal(standin_self(), "init mode %d", mode);
    if (initWithoutHandle()) return 0;
    *handle = standin_handle_new(standin_self(), 64);
    return *handle != nullptr ? 0 : -1;
}

// The type and the calibration record (data pointer, byte count), with its checksum.
int behave_rtbSetCalibDataV1(void* h, int type, void* calib) {
    standin_journal(standin_self(), "calibration type %d", type);
    return behave_rtbSetCalibData(h, calib);
}

// Four int32: master width, height, slave width, height.
int behave_rtbSetCameraImageInfoV1(void* h, void* info) {
    (void)h;
    if (info == nullptr) return -1;
    standin_journal_record(standin_self(), "camera_image_info", info, 16);
    return 0;
}

int behave_rtbSetBackgroundSaturationV1(void* h, int saturation) {
    (void)h;
    standin_journal(standin_self(), "saturation %d", saturation);
    return 0;
}

// The map from the focus tail and the master's faces (or the Y8 descriptor), then the effect.
int behave_rtbdvAridoEffectV1(void* h, void* master, void* slave, void* depth, void* output, void* focusAndBlur,
                              int* confidence) {
    std::lock_guard<std::mutex> lock(depthLock());
    const auto* m = static_cast<const ImageV1*>(master);
    const auto* o = static_cast<ImageV1*>(output);
    journalImageV1("master", m);
    journalImageV1("slave", static_cast<const ImageV1*>(slave));
    standin_journal_record(standin_self(), "focus_blur", focusAndBlur, focusAndBlur ? sizeof(FocusAndBlur) : 0);
    if (m == nullptr || o == nullptr || focusAndBlur == nullptr) return -1;
    if (idle()) {
        if (confidence != nullptr) *confidence = 100;
        return 0;
    }
    const Image wm = widenV1(*m);
    Image wo = widenV1(*o);
    const auto* fb = static_cast<const FocusAndBlur*>(focusAndBlur);
    if (depth == nullptr) {
        State* s = state(h);
        if (s->mapW <= 0 || s->mapH <= 0) {
            s->mapW = kMapW;
            s->mapH = kMapH;
        }
        if (computeMap(s, &wm, fb->rtFocus) != 0) return -1;
    }
    return render(h, &wm, &wo, static_cast<const DepthDescriptor*>(depth), fb, confidence);
}
