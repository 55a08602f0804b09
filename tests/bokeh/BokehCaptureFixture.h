// A generation-0 bokeh capture for the tests: NV21 frames of a stereo pair (a textured subject
// before a textured background; the slave frames shifted by the subject's and the background's
// disparities) in the request's input slots, behind the capture metadata of BokehMetaFixture.
// Rows are padded past the width and the luma plane past the height, so a record that takes one
// for the other shows.
#pragma once

#include <android/log.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BokehMetaFixture.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZRecordRelease.h"
#include "standin_rt.h"

namespace bokehtest {

struct StereoScene {
    int width = 128;
    int height = 96;
    int rowPad = 16;   // row pitch past the width (stride = width + rowPad)
    int linePad = 8;   // luma rows past the height (scanline = height + linePad)
    int stride() const { return width + rowPad; }
    int scanline() const { return height + linePad; }
    int subject[4] = {40, 28, 48, 40};  // left, top, width, height in the master frame
    int subjectShift = 8;               // disparities in pixels
    int backgroundShift = 2;
    uint32_t seed = 1;
    uint32_t format = 17;  // NV21; 35 for NV12
};

inline uint8_t texture(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>(40 + (h >> 24) % 176);
}

inline bool inSubject(const StereoScene& s, int x, int y) {
    return x >= s.subject[0] && x < s.subject[0] + s.subject[2] && y >= s.subject[1] && y < s.subject[1] + s.subject[3];
}

// Luma of the master (slave false) or slave view at (x, y).
inline uint8_t sceneLuma(const StereoScene& s, int x, int y, bool slave) {
    const int xs = slave ? x + s.subjectShift : x;
    if (inSubject(s, xs, y)) return texture(static_cast<uint32_t>(xs + 1000), static_cast<uint32_t>(y), s.seed + 7);
    const int xb = slave ? x + s.backgroundShift : x;
    return texture(static_cast<uint32_t>(xb + 1000), static_cast<uint32_t>(y), s.seed);
}

// A capture request: frames 0..n/2-1 are master views, the rest slave views.
class StereoCapture {
public:
    explicit StereoCapture(int frames = 2, StereoScene scene = {}, std::vector<Tag> extra = {},
                           android::DIZCapMode mode = android::DIZ_CAPMODE_REAR_BOKEH)
        : scene_(scene), meta_(tags(scene, std::move(extra)), mode) {
        android::AlgoProcessData* r = meta_.get();
        r->frameNum = frames;  // may claim more frames than the 24 slots hold
        for (int i = 0; i < std::min(frames, android::AlgoProcessData::kMaxBuffers); ++i) {
            DizHostBufferSpec spec;
            spec.format = scene.format;
            spec.width = static_cast<uint32_t>(scene.width);
            spec.height = static_cast<uint32_t>(scene.height);
            spec.rowStride = static_cast<uint32_t>(scene.stride());
            spec.scanline = static_cast<uint32_t>(scene.scanline());
            void* b = DizHostBuffers::create(spec);
            const bool slave = i >= frames / 2;
            for (int y = 0; y < scene.height; ++y) {
                uint8_t* row = DizHostBuffers::planeRow(b, 0, static_cast<uint32_t>(y));
                for (int x = 0; x < scene.width; ++x) row[x] = sceneLuma(scene, x, y, slave);
            }
            for (int y = 0; y < scene.height / 2; ++y) {
                std::memset(DizHostBuffers::planeRow(b, 1, static_cast<uint32_t>(y)), 128, static_cast<size_t>(scene.width));
            }
            r->dizInputBuff[i].imageBuffer = b;
            r->dizInputBuff[i].frameId = 100 + i;
        }
        r->processDataResult.previewResult.result = 1;
    }

    android::AlgoProcessData* get() { return meta_.get(); }
    MetaRequest& meta() { return meta_; }
    const StereoScene& scene() const { return scene_; }

    // Frame 0's camera metadata replaced by an empty block: the capture metadata cannot be read.
    void dropMetadata() {
        android::AlgoProcessData* r = meta_.get();
        android::dizrec::freeNative(r->logicMeta[0], __LINE__);
        camera_metadata* empty = allocate_camera_metadata(4, 64);
        r->logicMeta[0] = android::DIZMetadata::copyMetadata(empty);
        free_camera_metadata(empty);
    }

    uint8_t luma(int frame, int x, int y) {
        return DizHostBuffers::planeRow(meta_.get()->dizInputBuff[frame].imageBuffer, 0, static_cast<uint32_t>(y))[x];
    }
    // Frame 0's luma and chroma bytes, row after row.
    std::string frameBytes(int frame = 0) {
        std::string out;
        void* b = meta_.get()->dizInputBuff[frame].imageBuffer;
        for (int y = 0; y < scene_.height; ++y) {
            out.append(reinterpret_cast<const char*>(DizHostBuffers::planeRow(b, 0, static_cast<uint32_t>(y))),
                       static_cast<size_t>(scene_.width));
        }
        for (int y = 0; y < scene_.height / 2; ++y) {
            out.append(reinterpret_cast<const char*>(DizHostBuffers::planeRow(b, 1, static_cast<uint32_t>(y))),
                       static_cast<size_t>(scene_.width));
        }
        return out;
    }
    // Mean absolute difference of horizontal neighbours of a frame inside [x0, x1) x [y0, y1).
    double activity(int x0, int y0, int x1, int y1, int frame = 0) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x + 1 < x1; ++x, ++n) sum += std::abs(luma(frame, x + 1, y) - luma(frame, x, y));
        }
        return n > 0 ? sum / n : 0;
    }
    // Locks still held on the input frames.
    int locks() {
        int n = 0;
        for (int i = 0; i < std::min(meta_.get()->frameNum, android::AlgoProcessData::kMaxBuffers); ++i) {
            n += DizHostBuffers::lockCount(meta_.get()->dizInputBuff[i].imageBuffer);
        }
        return n;
    }

private:
    static std::vector<Tag> tags(const StereoScene& s, std::vector<Tag> extra) {
        android::InputMetadataBokehDIZ m = inputMeta();
        std::vector<Tag> t = {inputTag(m),
                              focusTag({1, s.subject[0] + 8, s.subject[1] + 8, s.subject[0] + s.subject[2] - 8,
                                        s.subject[1] + s.subject[3] - 8, 1})};
        for (Tag& e : extra) t.push_back(std::move(e));
        return t;
    }

    StereoScene scene_;
    MetaRequest meta_;
};

inline size_t nativeBlocks() { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count; }

// A stand-in library's journal from line `from`, one text: "name(args) | ...".
inline std::string standinJournal(const char* lib, size_t from = 0) {
    std::string out;
    char buf[512];
    for (size_t i = from; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) {
        out += (out.empty() ? "" : " | ") + std::string(buf);
    }
    return out.empty() ? "none" : out;
}

// A rear and a front capture (the front on camera 1), both asking for AI-colour effect 2.
struct RearAndFrontCaptures {
    StereoCapture rear;
    StereoCapture front{2, {}, {}, android::DIZ_CAPMODE_FRONT_BOKEH};
    RearAndFrontCaptures() {
        front.get()->cameraId = 1;
        rear.meta().set("retention_enable", "2");
        front.meta().set("retention_enable", "2");
    }
};

// How many debug lines of the scene's frame size and row pitch a capture logged (the image
// records of its main and auxiliary frames), as the session's logged(text, priority) counts them.
template <class Session>
std::string imageLogNote(Session& s, const StereoScene& scene) {
    const std::string size =
        "width x height:[" + std::to_string(scene.width) + ", " + std::to_string(scene.height) + "]";
    const std::string pitch =
        "stride x scanline:[" + std::to_string(scene.stride()) + ", " + std::to_string(scene.scanline()) + "]";
    return "logged: " + std::to_string(s.logged(size, ANDROID_LOG_DEBUG)) + " sizes, " +
           std::to_string(s.logged(pitch, ANDROID_LOG_DEBUG)) + " pitches";
}

// How many debug lines a capture of the scene's two NV21 frames (ids 100 and 101, role 0) logged
// for its input frames before it began, each line whole (the front's names the buffer size).
template <class Session>
std::string inputLinesNote(Session& s, const StereoScene& scene, bool front) {
    size_t lines = 0;
    for (int i = 0; i < 2; ++i) {
        const std::string common = "bokeh_index_" + std::to_string(i) + "_, frameId = " + std::to_string(100 + i) +
                                   ", format_17, role_0, wxh: {" + std::to_string(scene.width) + "x" +
                                   std::to_string(scene.height) + "}";
        const std::string bytes = std::to_string(scene.stride() * scene.scanline() * 3 / 2);
        lines += s.loggedLine(front ? "front " + common + ",stridexscanline: {" + std::to_string(scene.stride()) +
                                          "}, inputBuffSize_" + bytes
                                    : common + ", stride: " + std::to_string(scene.stride()),
                              ANDROID_LOG_DEBUG);
    }
    return "input lines " + std::to_string(lines);
}

}  // namespace bokehtest
