// Merge HDR dumps: the input frames, the parameter text with the library's result, the output
// image, the simulation input read back into the frames and the debug overrides of the tone and
// denoise levels.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "hdr/VimoHdrDebug.h"
#include "mergehdr/HybridHDR.h"

namespace android {

namespace {

// Writes the debug material of a run and feeds debug input back into it. The main dump function
// walks the frames and, by independent bits of the debug type, saves them with a parameter text,
// overwrites them from files, or replaces tuning levels in the library's own block. It therefore
// has to run after the records are linked and before the library is called. The time stamp and
// text path it stores in the object are shared state: the caller names its output image with the
// stamp, and the result is appended to the same text later.
constexpr int kSentinel = 10000;
// The scene type has its own marker, separate from the one the tone and denoise levels use.
constexpr int kSceneSentinel = 1000;

// w x h x 3 / 2 in 32-bit arithmetic; 0 for a negative product.
int imageBytes(int w, int h) {
    // The product is formed in 64 bits and then clamped. 4000 x 3000 gives 18000000, while 40000 x
    // 40000 would give 2400000000 and is cut to INT32_MAX instead of wrapping to a negative
    // length.
    const int64_t v = static_cast<int64_t>(w) * h * 3 / 2;
    return v < 0 ? 0 : (v > INT32_MAX ? INT32_MAX : static_cast<int>(v));
}

// The sentinel stands for "not set": when hdrDebugInt returns it, the field keeps the value from
// the set-up. Zero and negative numbers count as real overrides, but the sentinel itself can't be
// assigned this way.
void setUnless(int32_t& field, const char* property, int sentinel) {
    const int v = hdrDebugInt(property, sentinel);
    if (v != sentinel) field = v;
}

void readSimulation(const char* path, uint8_t* frame, int bytes) {
    // O_CREAT means a missing file is created empty rather than reported: the first read then
    // returns 0, the frame stays as captured and a length of 0 is logged.
    const int fd = dizfs::open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        DIZ_LOGE(ALGO_HDR, "open %s failed.", path);
        return;
    }
    size_t done = 0;
    bool failed = false;
    // Loops because read may deliver fewer bytes than asked for. A file shorter than the frame
    // ends the loop at n == 0 and leaves the tail of the frame unchanged; a null frame skips
    // reading altogether.
    while (frame != nullptr && done < static_cast<size_t>(bytes)) {
        const ssize_t n = ::read(fd, frame + done, static_cast<size_t>(bytes) - done);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Bytes read before an error remain in the frame, so a failed read can leave a mix of file
    // data and captured data.
    if (failed) {
        DIZ_LOGE(ALGO_HDR, "read %s failed.", path);
    } else {
        DIZ_LOGI(ALGO_HDR, "read %s with length %d", path, static_cast<int>(done));
    }
}

// The records of the library block, zero records where one is missing.
struct RecordView {
    MergeHdrToneParam tone{};
    MergeHdrOtherInfo other{};
    MergeHdrDenoiseParam denoise{};
    MergeHdrFaceRecord faces{};
    // These two are borrowed from the engine's face record, unlike the copied records above, so
    // the view must not outlive that record. They stay null when there is no face record, and the
    // printing loop checks for that.
    const MergeHdrFaceRect* rects = nullptr;
    const int32_t* orients = nullptr;

    // Each link of the block is tested on its own. A block with tone levels but no denoise record,
    // for example, prints the real tone values next to zero denoise values.
    explicit RecordView(const MergeHdrEngine* engine) {
        const MergeHdrParamBlock* b = engine != nullptr ? engine->hdrDenoiseParam : nullptr;
        if (b == nullptr) return;
        if (b->hdrParam != nullptr) tone = *b->hdrParam;
        if (b->otherInfo != nullptr) {
            other = *b->otherInfo;
            if (b->otherInfo->faces != nullptr) {
                faces = *b->otherInfo->faces;
                rects = faces.rcFace;
                orients = faces.lFaceOrient;
            }
        }
        if (b->denoiseParam != nullptr) denoise = *b->denoiseParam;
    }
};

}  // namespace

// Reads w x h x 3 / 2 bytes from data in one stretch, so w and h must be the padded row stride and
// scanline, with the chroma directly behind the luma. 4096 x 3072 makes 18874368 bytes. The value
// returned is the computed size and doesn't tell whether the file was written.
int HybridHDR::vimoDump(const char* data, int w, int h, char* name) {
    char path[128];
    snprintf(path, sizeof(path), "%s%s_%dx%d.yuv", mDumpPath.c_str(), name, w, h);
    const int bytes = imageBytes(w, h);
    DIZDump::dumpImage(path, data, static_cast<size_t>(bytes));
    return bytes;
}

// Starts the text anew in mode "w" and leaves its path in mParamTxtPath, where the overload taking
// the result finds it. The run's parameters come from mParamPtr and the levels from the library
// block; both fall back to zeros, so the text can be written even when a run has neither.
int HybridHDR::saveParamsTxt(char* stamp) {
    DIZ_LOGI(ALGO_HDR, "begin to dump txt to save debug info");
    snprintf(mParamTxtPath, sizeof(mParamTxtPath), "%shdr_parmas_dump_%s.txt", mDumpPath.c_str(), stamp);
    FILE* f = dizfs::fopen(mParamTxtPath, "w");
    if (f == nullptr) return 0;
    const MergeHdrParam zero{};
    const MergeHdrParam& p = mParamPtr != nullptr ? *mParamPtr : zero;
    const RecordView r(mMergeHdrEngine);
    std::fprintf(f, "========== Face Info Start ==========\n");
    std::fprintf(f, "nFace               : %d\n", r.faces.nFace);
    // The raw count is printed above, but the loop uses a count held to 0..MERGE_HDR_MAX_FACES,
    // the size of the run's face arrays. A negative count prints no faces.
    const int faces = r.faces.nFace < 0 ? 0 : (r.faces.nFace > MERGE_HDR_MAX_FACES ? MERGE_HDR_MAX_FACES : r.faces.nFace);
    for (int i = 0; i < faces && r.rects != nullptr && r.orients != nullptr; ++i) {
        std::fprintf(f, "rcFace[%d].left      : %d\n", i, r.rects[i].left);
        std::fprintf(f, "rcFace[%d].top       : %d\n", i, r.rects[i].top);
        std::fprintf(f, "rcFace[%d].right     : %d\n", i, r.rects[i].right);
        std::fprintf(f, "rcFace[%d].bottom    : %d\n", i, r.rects[i].bottom);
        std::fprintf(f, "lFaceOrient[%d]      : %d\n", i, r.orients[i]);
    }
    std::fprintf(f, "========== Face Info End ==========\n\n");
    // Modes 2 and 4 get the CHDR layout, which lists two EV values; every other mode gets the HDR
    // layout below.
    if (p.hdrMode == 2 || p.hdrMode == 4) {
        std::fprintf(f, "========== CHDR Parameters Start ==========\n");
        std::fprintf(f, "ToneLength           : %d\n", r.tone.i32ToneLength);
        if (p.hdrMode == 4) std::fprintf(f, "Contrast             : %d\n", r.tone.i32Contrast);
        std::fprintf(f, "Brightness           : %d\n", r.tone.i32Brightness);
        std::fprintf(f, "Saturation           : %d\n", r.tone.i32Saturation);
        std::fprintf(f, "SceneType            : %d\n", r.other.i32SceneType);
        std::fprintf(f, "cameraMode           : %d\n", p.cameraMode);
        std::fprintf(f, "EV[0]                : %d\n", p.ev[0]);
        std::fprintf(f, "EV[1]                : %d\n", p.ev[1]);
        if (p.hdrMode == 4) std::fprintf(f, "iImgOri              : %d\n", r.other.iImgOri);
        std::fprintf(f, "========== CHDR Parameters End ==========\n\n");
        std::fprintf(f, "========== Denoise Parameters Start ==========\n");
        std::fprintf(f, "bEnableDenoise       : %d\n", p.bEnableDenoise);
        std::fprintf(f, "iso_value            : %d\n", p.iso_value);
        std::fprintf(f, "i32ColorDenoiseLevel : %d\n", r.denoise.i32ColorDenoiseLevel);
        std::fprintf(f, "i32LuminDenoiseLevel : %d\n", r.denoise.i32LuminDenoiseLevel);
        std::fprintf(f, "i32RingNoiseLevel    : %d\n", r.denoise.i32RingNoiseLevel);
        std::fprintf(f, "i32SharpLevel        : %d\n", r.denoise.i32SharpLevel);
        std::fprintf(f, "========== Denoise Parameters End ==========\n\n");
        std::fprintf(f, "========== Other Infomations Start ==========\n");
        std::fprintf(f, "i32EnableFD          : %d\n", r.other.i32EnableFD);
        std::fprintf(f, "i32SceneRatio        : %d\n", r.other.i32SceneRatio);
        std::fprintf(f, "lux                  : %f\n", static_cast<double>(p.lux));
        std::fprintf(f, "hdrscop              : %d\n", p.hdrscop);
        std::fprintf(f, "DenoiserType         : %d\n", r.denoise.DenoiserType);
        std::fprintf(f, "needNcf              : %ld\n", static_cast<long>(r.denoise.needNcf));
        std::fprintf(f, "========== Other Infomations End ==========\n");
    } else {
        std::fprintf(f, "========== HDR Parameters Start ==========\n");
        std::fprintf(f, "i32ToneLength        : %d\n", r.tone.i32ToneLength);
        // Mode 0 uses a shorter text: size, format, input mode and the denoise switch are left out
        // here and further down.
        if (p.hdrMode != 0) {
            std::fprintf(f, "Width                : %d\n", p.Width);
            std::fprintf(f, "Height               : %d\n", p.Height);
            std::fprintf(f, "format               : %u\n", static_cast<unsigned>(p.format));
        }
        std::fprintf(f, "i32Brightness        : %d\n", r.tone.i32Brightness);
        std::fprintf(f, "i32Saturation        : %d\n", r.tone.i32Saturation);
        std::fprintf(f, "i32Contrast          : %d\n", r.tone.i32Contrast);
        std::fprintf(f, "i32EnableFD          : %d\n", r.other.i32EnableFD);
        std::fprintf(f, "i32SceneType         : %d\n", r.other.i32SceneType);
        std::fprintf(f, "i32SceneRatio        : %d\n", r.other.i32SceneRatio);
        std::fprintf(f, "cameraMode           : %d\n", p.cameraMode);
        if (p.hdrMode != 0) {
            std::fprintf(f, "inputMode            : %d\n", r.other.inputMode);
            if (p.hdrMode == 7 || p.hdrMode == 8) std::fprintf(f, "iImgOri              : %d\n", r.other.iImgOri);
        }
        std::fprintf(f, "lux                  : %f\n", static_cast<double>(p.lux));
        std::fprintf(f, "hdrscop              : %d\n", p.hdrscop);
        std::fprintf(f, "EV[0]                : %d\n", p.ev[0]);
        std::fprintf(f, "EV[1]                : %d\n", p.ev[1]);
        // Mode 8 merges two frames, so only EV[0] and EV[1] are listed for it.
        if (p.hdrMode != 8) {
            for (int i = 2; i <= 5; ++i) std::fprintf(f, "EV[%d]                : %d\n", i, p.ev[i]);
        }
        std::fprintf(f, "========== HDR Parameters End ==========\n\n");
        std::fprintf(f, "========== Denoise Parameters Start ==========\n");
        if (p.hdrMode != 0) std::fprintf(f, "bEnableDenoise       : %d\n", p.bEnableDenoise);
        std::fprintf(f, "iso                  : %d\n", p.iso);
        std::fprintf(f, "i32RingNoiseLevel    : %d\n", r.denoise.i32RingNoiseLevel);
        std::fprintf(f, "i32SharpLevel        : %d\n", r.denoise.i32SharpLevel);
        std::fprintf(f, "i32ColorDenoiseLevel : %d\n", r.denoise.i32ColorDenoiseLevel);
        std::fprintf(f, "i32LuminDenoiseLevel : %d\n", r.denoise.i32LuminDenoiseLevel);
        std::fprintf(f, "DenoiserType         : %d\n", r.denoise.DenoiserType);
        std::fprintf(f, "needNcf              : %ld\n", static_cast<long>(r.denoise.needNcf));
        std::fprintf(f, "========== Denoise Parameters End ==========\n\n");
    }
    std::fprintf(f, "SDK Version : %s\n\n", versionText());
    return std::fclose(f);
}

// Appends the library's status, which exists only after the process call. The parameter part was
// closed before that call, so it doesn't depend on the call returning. With an empty path, which
// dump leaves when its file bit is off, nothing is opened.
void HybridHDR::saveParamsTxt(int result) {
    FILE* f = mParamTxtPath[0] != '\0' ? dizfs::fopen(mParamTxtPath, "a") : nullptr;
    if (f == nullptr) return;
    std::fprintf(f, "========== Result Start ==========\n");
    std::fprintf(f, "hdrApiProcess        : %d\n", result);
    std::fprintf(f, "========== Result End ==========\n");
    std::fclose(f);
}

// Returns 0 in every case, so callers can't detect a failed dump. The bits of debugType work
// independently: with the tuning bit alone no file is written, yet the levels the library will see
// are changed.
int HybridHDR::dump(AlgoProcessData* pd, MergeHdrParam* param, vd_hdr_buffer_t* frames, int debugType, int reverse) {
    if (debugType == 0 || pd == nullptr || param == nullptr || frames == nullptr) return 0;
    DIZ_LOGI(ALGO_HDR, "ratio: %f, enable bit %d", static_cast<double>(param->aec_3hdr_ratio), 0);
    // One stamp serves the whole run: the frame names, the parameter text and later the output
    // image of the couple run share it, which ties the files together.
    snprintf(mDumpTime, sizeof(mDumpTime), "%s", hdrTimeText().c_str());
    // The result goes into this dump's text only: without bit 0 there is none to append to.
    mParamTxtPath[0] = '\0';
    // The padded sizes are used rather than the picture's width and height, since the planes are
    // written and read as one stretch of memory.
    const int w = param->stride, h = param->scanline;
    const int n = pd->frameNum < 0 ? 0 : (pd->frameNum > kMergeHdrSlots ? kMergeHdrSlots : pd->frameNum);
    const MergeHdrParamBlock* block = mMergeHdrEngine != nullptr ? mMergeHdrEngine->hdrDenoiseParam : nullptr;
    for (int i = 0; i < n; ++i) {
        // With reverse set, the file numbers run against the slots: for n = 3, file 0 takes slot
        // 2, file 1 slot 1 and file 2 slot 0.
        const int k = reverse != 0 ? n - 1 - i : i;
        if ((debugType & kHdrDebugDump) != 0) {
            char name[128];
            snprintf(name, sizeof(name), "hdr_%s_%d_%dx%d_iso%d_idx%lld", mDumpTime, i, w, h, param->iso,
                     static_cast<long long>(pd->dizInputBuff[k].frameId));
            // Saves the frame before the simulation step below can overwrite the same memory, so
            // for a given frame the file holds the data as it came in.
            vimoDump(reinterpret_cast<const char*>(frames->inputYBuffers[k]), w, h, name);
            // Once per dump is enough, as the parameters belong to the run and not to a frame. The
            // text is written ahead of the overrides below and so lists the levels from the
            // set-up.
            if (i == 0) saveParamsTxt(mDumpTime);
        }
        if ((debugType & kHdrDebugSimulate) != 0) {
            // The block is shared by all frames, hence the change on the first pass only.
            if (i == 0 && block != nullptr && block->otherInfo != nullptr) {
                setUnless(block->otherInfo->i32SceneType, "persist.camera.hdr.scenetype", kSceneSentinel);
            }
            char path[128];
            snprintf(path, sizeof(path), "%shdrin%d.yuv", mDumpPath.c_str(), i);
            readSimulation(path, frames->inputYBuffers[i], imageBytes(w, h));
        }
        // Writes straight into the records linked to the engine's block, the ones passed to
        // hdrApiProcess, so no second set-up is needed. Both records must exist, otherwise neither
        // is touched.
        if ((debugType & kHdrDebugTune) != 0 && i == 0 && block != nullptr && block->hdrParam != nullptr &&
            block->denoiseParam != nullptr) {
            MergeHdrToneParam& t = *block->hdrParam;
            MergeHdrDenoiseParam& d = *block->denoiseParam;
            setUnless(t.i32ToneLength, "persist.camera.hdr.tonelenght", kSentinel);
            setUnless(t.i32Brightness, "persist.camera.hdr.brightness", kSentinel);
            setUnless(t.i32Saturation, "persist.camera.hdr.saturation", kSentinel);
            setUnless(d.i32LuminDenoiseLevel, "persist.camera.hdr.lumadenoiselevel", kSentinel);
            setUnless(d.i32ColorDenoiseLevel, "persist.camera.hdr.colordenoiselevel", kSentinel);
            setUnless(d.i32SharpLevel, "persist.camera.hdr.sharplevel", kSentinel);
            setUnless(d.i32RingNoiseLevel, "persist.camera.hdr.ringnoiselevel", kSentinel);
        }
    }
    return 0;
}

}  // namespace android
