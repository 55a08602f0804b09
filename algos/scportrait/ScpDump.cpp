// Super-clear portrait's dump files.
#include "scportrait/ScpDump.h"

#include <cutils/properties.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "scportrait/VimoSCPortrait.h"

namespace android {

namespace {

// Saves a frame as a raw NV21 image with a text file beside it that holds the face boxes, the
// settings and per-face figures, for the input and for the output. Both dump functions go through
// scpDumpPair, which saves the image, fills the shared part of the text and hands the open file
// back. The date and group from the context appear in both names and tie a pair together. Neither
// dump function asks scpDumpEnabled, so that is up to the caller. A file that can't be opened is
// not reported back.
constexpr size_t kScpNameBytes = 256;

// Integer division drops the fraction: 33333333 becomes 33, and a positive value under 1000000
// becomes 0.
int32_t scpExpoMs(const SCP_param_t& p) { return p.expo / 1000000; }

// "IMG<date>_group<n>_" and what follows, under the dump folder.
void scpImageName(char (&name)[kScpNameBytes], const ScpDumpContext& c, const char* kind, int32_t kindValue,
                  int32_t stride, int32_t scanline) {
    const SCP_param_t& p = *c.param;
    const DateTime& t = c.when;
    // The context counts years from 1900 and months from 0, so year 124 and month 0 print as
    // 202401. A name longer than 255 characters is cut at the end.
    std::snprintf(name, sizeof(name),
                  "%sscpdump/IMG%04d%02d%02d%02d%02d%02d_group%d_%s%d_%dx%d_ornt%d_gama%.2f_expo%d_iso%d_clrtemp%d_"
                  "ratio%.2f_%s.NV21",
                  DIZDump::getDumpPath().c_str(), t.year + 1900, t.month + 1, t.day, t.hour, t.minute, t.second,
                  c.group, kind, kindValue, stride, scanline, p.orientation, double(p.gamma), scpExpoMs(p), p.iso,
                  p.color_temperature, double(p.ratio), p.sensorName);
}

void scpTextName(char (&name)[kScpNameBytes], const ScpDumpContext& c, int32_t stride, int32_t scanline,
                 const char* suffix) {
    const DateTime& t = c.when;
    std::snprintf(name, sizeof(name), "%sscpdump/IMG%04d%02d%02d%02d%02d%02d_group%d_inx_%dx%d_%s%s.txt",
                  DIZDump::getDumpPath().c_str(), t.year + 1900, t.month + 1, t.day, t.hour, t.minute, t.second,
                  c.group, stride, scanline, c.param->sensorName, suffix);
}

// The count line and each face's edges.
void scpFaceLines(FILE* f, int32_t count, const SCP_ffd_result_t& faces) {
    // The count comes separately from the list: the input dump passes validFaceNum while the lines
    // below follow the candidates' face_num, so the two can differ. The zeros give this line four
    // columns like the face lines.
    std::fprintf(f, "%d %d %d %d\n", count, 0, 0, 0);
    for (int i = 0; i < faces.face_num && i < SCP_ffd_result_t::kMaxFaces; ++i)
        std::fprintf(f, "%d %d %d %d\n", faces.rect[i].left, faces.rect[i].top, faces.rect[i].right,
                     faces.rect[i].bottom);
}

// The library's version, the metadata and the strengths.
void scpSettingLines(FILE* f, const ScpDumpContext& c, int32_t scpType) {
    char version[128] = {};
    if (dg_portrait_lib != nullptr && dg_portrait_lib->SCP_GetVersion != nullptr) dg_portrait_lib->SCP_GetVersion(version);
    // Ends the string even if the library filled all 128 bytes; with no library or no version
    // entry it stays empty.
    version[sizeof(version) - 1] = '\0';
    const SCP_param_t& p = *c.param;
    // Neither this nor the scpMeta part ends in a newline, so the version, metadata and strengths
    // run on in one line.
    std::fprintf(f, "[SDK version]%s", version);
    std::fprintf(f,
                 "[scpMeta]SCP_type:%d gamma:%0.2f,expo:%0.2f,orientation:%d,color_temperature:%0.2f,iso:%0.2f,"
                 "ratio:%0.2f",
                 scpType, double(p.gamma), double(float(scpExpoMs(p))), p.orientation, double(float(p.color_temperature)),
                 double(float(p.iso)), double(p.ratio));
    const SCP_tune_strength_t& s = c.tune;
    std::fprintf(f,
                 "[tuneStrength] denoise_strength:%.2f,facial_strength:%.2f,texture_strength:%0.2f,lighten_face:%0.2f,"
                 "lighten_bg:%0.2f,sharpen_strength:%0.2f,tone_strength:%0.2f,onlyface_flag:%d\n",
                 double(s.denoise_strength), double(s.facial_strength), double(s.texture_strength),
                 double(s.lighten_face), double(s.lighten_bg), double(s.sharpen_strength), double(s.tone_strength),
                 s.onlyface_flag);
}

}  // namespace

bool scpDumpEnabled() {
    char value[PROPERTY_VALUE_MAX] = {};
    // Unlike the draw and show switches, this one doesn't depend on the host's property flag; any
    // non-zero number turns it on.
    property_get("persist.camera.superClearPortrait.dump", value, "0");
    return value[0] != '\0' && std::atoi(value) != 0;
}

void scpSaveDumpData(void* image, const char* fileName, int width, int height) {
    // Opening comes before the size check and empties an existing file, so a refused image still
    // leaves a file of 0 bytes.
    FILE* f = dizfs::fopen(fileName, "w+");
    if (f == nullptr) {
        DIZ_LOGD(ALGO_SCPORTRAIT, "open file '%s' failed!!!\n", fileName);
        return;
    }
    // A size that is not positive (or overflows) writes nothing.
    const int64_t bytes = int64_t(width) * height * 3 / 2;
    size_t nums = 0;
    // Written as one item, so nums is 1 after a full write and 0 otherwise; 4000 x 3000 makes
    // 18000000 bytes. They are read in one run, so the chroma has to follow the luma directly.
    if (image != nullptr && bytes > 0 && bytes <= INT32_MAX) nums = std::fwrite(image, size_t(bytes), 1, f);
    std::fclose(f);
    DIZ_LOGD(ALGO_SCPORTRAIT, "dump success, filename: %s, nums: %d", fileName, int(nums));
}

namespace {

// The image and its text file: the face lines, the settings, then the caller's per-face lines.
template <typename PerFace>
FILE* scpDumpPair(const ScpDumpContext& c, const SCP_img_info_t& img, const char* kind, int32_t kindValue,
                  const char* textSuffix, int32_t count, const SCP_ffd_result_t& faces, int32_t scpType,
                  PerFace perFace) {
    if (c.param == nullptr) return nullptr;
    char name[kScpNameBytes];
    scpImageName(name, c, kind, kindValue, img.stride, img.scanline);
    scpSaveDumpData(img.data[0], name, img.stride, img.scanline);
    // The name buffer is reused, which is fine only once the image has been saved.
    scpTextName(name, c, img.stride, img.scanline, textSuffix);
    FILE* f = dizfs::fopen(name, "w+");
    if (f == nullptr) return nullptr;
    scpFaceLines(f, count, faces);
    scpSettingLines(f, c, scpType);
    for (int i = 0; i < faces.face_num && i < SCP_ffd_result_t::kMaxFaces; ++i) perFace(f, i);
    // Still open so that the caller can add its own lines; whoever gets a non-null file must close
    // it.
    return f;
}

}  // namespace

void scpDumpInput(const ScpDumpContext& c, const SCP_img_info_t& clarity, const SCP_ffd_result_t& candidates,
                  const ScpFaceStats& stats) {
    // The null test is needed here because the arguments are evaluated before scpDumpPair makes
    // its own check of param.
    FILE* f = scpDumpPair(c, clarity, "in", 0, "_before_process", c.param != nullptr ? c.param->validFaceNum : 0,
                          candidates, c.scpType, [&stats](FILE* out, int i) {
                              std::fprintf(out,
                                           "highGrad_ratio:%.2f highGrad_per:%.2f filtGrad_ratio:%.2f yaw:%.2f "
                                           "bright_ave:%.2f\n",
                                           double(stats.highGrad_ratio[i]), double(stats.highGrad_per[i]),
                                           double(stats.filtGrad_ratio[i]), double(stats.yaw[i]),
                                           double(stats.bright_ave[i]));
                          });
    if (f != nullptr) std::fclose(f);
}

void scpDumpOutput(const ScpDumpContext& c, const SCP_img_info_t& output, const SCP_ffd_result_t& kept,
                   uint64_t lastRunMicros) {
    FILE* f = scpDumpPair(c, output, "SCPOut", 15, "", kept.face_num, kept, 3, [&kept](FILE* out, int i) {
        std::fprintf(out, "face_size:width height %d %d\n", kept.rect[i].right - kept.rect[i].left,
                     kept.rect[i].bottom - kept.rect[i].top);
    });
    if (f == nullptr) return;
    // Comes after the per-face lines, in whole milliseconds: 12999 microseconds print as 12.
    std::fprintf(f, "[Process time] %lld", static_cast<long long>(lastRunMicros / 1000));
    std::fclose(f);
}

}  // namespace android
