/*
 * Holds the separate steps that the reference face beauty's entries are built from: reading
 * overrides from a text file, choosing the shader directory, filling the library's init record,
 * turning each face's beauty values into integer words, and saving a texture as a bitmap. Results
 * go into records the caller owns, and a null parameter set selects built-in defaults. The state
 * shared between calls is g_refLogLevel, which readSimulationFile may replace. The steps don't
 * call one another, but setFaceParameters reads genderFlag from the record it fills, so that array
 * must be set beforehand.
 */
#include "FbRefEntrySteps.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZGlesCalls.h"
#include "DIZMemTrace.h"
#include "ParamAdjust/FaceBeautyParamRef.h"
#include "ParamAdjust/FaceInfoAnalyseRef.h"
#include "dizcommon/DIZSaturate.h"

namespace fbref {

// Stays at 2 unless the simulation file's kSimExist entry is 1, in which case the file's first
// entry replaces it.
int32_t g_refLogLevel = 2;

namespace {

constexpr const char* kSimulationFile = "/odm/etc/camera/config/pfb_param.txt";
constexpr const char* kShaderCacheDir = "/mnt/wexa/shader/fb_binary";
constexpr int kSimulationEntries = 27;

// An enumerator's value is the position of its entry in the file, so the order here is the file
// format. Inserting a name in the middle shifts all later entries, and kSimulationEntries must
// match the number of names.
enum SimEntry : int {
    kSimLogLevel, kSimExist, kSimEnable, kSimIgnored, kSimTrace, kSimProcessTime, kSimSetParam,
    kSimSkinSoften, kSimSkinWhiten, kSimHigherNose, kSimNarrowNose, kSimEnlargeEye, kSimSlimFace, kSimSmallFace,
    kSimCheekBone, kSimDragChin, kSimTouchup, kSimModelling, kSimLipsPink, kSimEyeBrown, kSimTeethWhite, kSimDump,
    kSimNarrowFace, kSimFullTemple, kSimSqueezeZygoma, kSimDragHairline, kSimStretchFace,
};

// The file's entry behind each of the command's words 29..47, in word order.
constexpr SimEntry kCommandLevels[] = {
    kSimSkinSoften, kSimSkinWhiten, kSimHigherNose, kSimNarrowNose, kSimEnlargeEye, kSimSlimFace, kSimSmallFace,
    kSimCheekBone, kSimDragChin, kSimTouchup, kSimModelling, kSimEyeBrown, kSimLipsPink, kSimTeethWhite,
    kSimNarrowFace, kSimFullTemple, kSimSqueezeZygoma, kSimDragHairline, kSimStretchFace,
};

// A directory that can't be opened counts as empty. Names starting with a dot are skipped, which
// also drops "." and "..".
int countVisibleEntries(const char* dir) {
    DIR* d = dizfs::opendir(dir);
    if (d == nullptr) return 0;
    int n = 0;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
}

int truncLevel(float v) { return dizcommon::saturatedInt32(v); }

// Writes the lowest byte first, whatever the host's byte order: 1920 (0x780) in four bytes becomes
// 80 07 00 00. The buffer must already reach at + bytes, since nothing is resized here.
void putLe(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Returns whether the file could be opened. Without it face beauty is switched on and the command
// is left alone; with it the file's entries replace the command's switches and levels, zeros
// included.
bool readSimulationFile(FbRefModule* module, bool* trace) {
    *trace = false;
    FILE* f = dizfs::fopen(kSimulationFile, "r");
    if (f == nullptr) {
        FBREF_LOG(1, "pfb simulation file is not exited");
        module->pfbEnable = 1;
        return false;
    }
    int v[kSimulationEntries] = {};
    char line[300];
    for (int& value : v) {
        if (std::fgets(line, sizeof line, f) == nullptr || std::fgets(line, sizeof line, f) == nullptr) break;
        if (std::sscanf(line, "%d", &value) != 1) value = 0;
    }
    std::fclose(f);
    if (v[kSimExist] == 1) g_refLogLevel = v[kSimLogLevel];
    FBREF_LOG(2,
              "pfb simulate params, logLevel: %d, simuFile_exist: %d, fbenable: %d, fbdump: %d, traceEnable: %d, "
              "processTime: %d\n",
              v[kSimLogLevel], v[kSimExist], v[kSimEnable], v[kSimDump], v[kSimTrace], v[kSimProcessTime]);
    FBREF_LOG(4,
              "pfb simulate params, setparam: %d, skinSoften: %d, skinWhiten: %d, higherNose: %d, narrowNose: %d, "
              "enlargeEye: %d, slimFace: %d, smallFace: %d, cheekBone: %d, dragChin: %d, touchup: %d, modelling: %d, "
              "lipsPink: %d, eyeBrown: %d, teethWhite: %d, narrowFace: %d, fullTemple: %d, squeezeZygoma: %d, "
              "dragHairline: %d, stretchFace: %d\n",
              v[kSimSetParam], v[kSimSkinSoften], v[kSimSkinWhiten], v[kSimHigherNose], v[kSimNarrowNose],
              v[kSimEnlargeEye], v[kSimSlimFace], v[kSimSmallFace], v[kSimCheekBone], v[kSimDragChin], v[kSimTouchup],
              v[kSimModelling], v[kSimLipsPink], v[kSimEyeBrown], v[kSimTeethWhite], v[kSimNarrowFace],
              v[kSimFullTemple], v[kSimSqueezeZygoma], v[kSimDragHairline], v[kSimStretchFace]);
    FbCommand& c = module->command;
    c.fbdump = v[kSimDump];
    c.fbenable = v[kSimEnable];
    c.setparam = v[kSimSetParam];
    // Walks the command as an int array starting at skinSoften, so the 19 level fields must stay
    // adjacent, be 32 bits wide and follow the order of kCommandLevels.
    int32_t* levels = &c.skinSoften;
    for (size_t i = 0; i < sizeof kCommandLevels / sizeof kCommandLevels[0]; ++i) levels[i] = v[kCommandLevels[i]];
    module->pfbEnable = v[kSimEnable];
    *trace = v[kSimTrace] != 0;
    return true;
}

// Capture modes without a case of their own, such as 0 or 10, give type 0.
int refCapModeType(int capMode) {
    switch (capMode) {
        case 2: case 3: return 2;
        case 4: case 5: return 3;
        case 8: return 4;
        case 9: return 1;
        case 24: return 6;
        default: return 0;
    }
}

void chooseShaderDir(char* out, int size) {
    int n = 0;
    if (dizfs::access(kShaderCacheDir, F_OK) == 0) {
        FBREF_LOG(2, "numOfFileInDir");
        n = countVisibleEntries(kShaderCacheDir);
        FBREF_LOG(2, "num: %d", n);
    }
    // The cache is used from three visible entries upward; with two or fewer, or no directory, the
    // path under /odm is taken. Both results end in a slash, so a file name can be appended
    // directly.
    if (n > 2)
        std::snprintf(out, static_cast<size_t>(size), "%s/", kShaderCacheDir);
    else
        std::snprintf(out, static_cast<size_t>(size), "%s%s", "/odm", "/etc/camera/pfb_bin/");
}

void fillInitRecord(SlenderInitRecord* r, const FaceBeautyParamSet_t* set, const InitInputs& in) {
    std::memset(r, 0, sizeof *r);
    r->width = r->width2 = in.width;
    r->height = r->height2 = in.height;
    r->versionId = in.versionId;
    r->countryRegion = in.countryRegion;
    r->modelDir = in.modelDir;
    r->shaderDir = in.shaderDir;
    r->format = in.format;
    const FlagData_t none{0, 0};
    const FlagData_t soften = set ? set->softenType_flag : none;
    const FlagData_t whiten = set ? set->whitenType_flag : none;
    const FlagData_t feature = set ? set->featureFlag : none;
    const FlagData_t morph = set ? set->morphType_flag : none;
    const ModelData_t deblemish = set ? set->aiDeblemishRatio_flag : ModelData_t{0, 0, 0, 0};
    r->skinSoftenType = in.front ? (in.platformId == 0 ? 2 : 1) : 0;
    if (soften.enable) r->skinSoftenType = soften.value;
    // Version 12 gives 1 on the front camera and 2 on the rear; version 11 gives 2 on both, and
    // version 5 gives 0.
    r->skinWhitenType = in.versionId > 5 ? (in.front && in.versionId > 11 ? 1 : 2) : 0;
    if (whiten.enable) r->skinWhitenType = whiten.value;
    int flag = in.platformId == 0 ? 0x8 : 0x10;
    if (!(in.versionId == 11 && !in.front)) flag |= 0x20;
    if (in.front) flag |= 0x1B80;
    // An enabled entry replaces the computed bits entirely instead of adding to them. For
    // comparison, platform 0 with version 12 on the front camera computes 0x8 | 0x20 | 0x1B80 =
    // 0x1BA8.
    if (feature.enable) flag = feature.value;
    // Has to follow the replacement above: the computed defaults never contain this bit, so it can
    // come only from the set, and it must go when no make-up type is chosen.
    if (in.makeUpType == 0) flag &= ~0x400000;
    r->featureFlag = flag;
    r->faceMorphType = morph.enable ? morph.value : 0;
    r->netWidth = deblemish.enable ? deblemish.netwidth : 0;
    r->netHeight = deblemish.enable ? deblemish.netheight : 0;
    FBREF_LOG(2, "facebeauty AiDeblemishRatio_flag enable: %d, value: %d, netwidth: %d, netheight: %d",
              deblemish.enable, deblemish.value, deblemish.netwidth, deblemish.netheight);
    FBREF_LOG(2, "softenType_flag: {%d, %d}, whitenType_flag: {%d, %d}, featureFlag: {%d, %d}", soften.enable,
              soften.value, whiten.enable, whiten.value, feature.enable, feature.value);
}

// Merges two scores, with 0 meaning that one is absent. If f is 0, g stands. If g is 0, f counts
// below 51: f = 30 gives 30, f = 80 gives 0. When both are present, f replaces g only if g is 100
// and f lies in 50..100, so (100, 70) gives 70 and (100, 30) gives 100.
int refGenderScore(int g, int f) {
    if (f == 0) return g;
    if (g == 0) return f < 51 ? f : 0;
    return f >= 50 && f <= 100 && g == 100 ? f : g;
}

// Fills the words, ratios and shape levels of each face and returns the AI deblemish level in
// 0..1, which depends on the strongest skin softening of all faces. holder must not be null, and
// analyses and the arrays of v need at least faceNum entries, because the loop doesn't limit the
// count.
float setFaceParameters(FaceValues* v, const FaceBeautyParamRef* holder, const FaceBeautyParamSet_t* set,
                        FaceInfoAnalyseRef* analyses, int faceNum) {
    const FlagData_t light = set ? set->lightDeblemishRatio_flag : FlagData_t{0, 0};
    const ModelData_t ai = set ? set->aiDeblemishRatio_flag : ModelData_t{0, 0, 0, 0};
    // The ratio is given in tenths: the default 10 means a factor of 1.0, and 15 means 1.5.
    const float lightFactor = static_cast<float>(light.enable ? light.value : 10) / 10.0f;
    FBREF_LOG(3,
              "facebeauty lightDeblemishRatio_flag enable: %d, value: %d, facebeauty AiDeblemishRatio_flag enable: %d, "
              "value: %d",
              light.enable, light.value, ai.enable, ai.value);
    float maxSkinSoften = 0.0f;
    const FaceBeautyParam_t* params = holder->faceParams;
    if (faceNum >= 1 && params != nullptr) {
        for (int i = 0; i < faceNum; ++i) {
            const FaceInfoAnalyseRef& a = analyses[i];
            const float pitch = a.getPitch(), yaw = a.getYaw();
            FBREF_LOG(3, "pitchPreview: %f,  yawPreview: %f", static_cast<double>(pitch), static_cast<double>(yaw));
            // Frontal is reported only for a single face; with two or more, each entry becomes 0
            // whatever the angles.
            v->isFrontal[i] = pitch >= -3.0f && pitch <= 5.0f && std::abs(yaw) <= 9.0f && faceNum == 1 ? 1 : 0;
            v->age[i] = a.getAge();
            const FaceBeautyParam_t& p = params[i];
            int32_t* b = v->beautyParam[i];
            const float fields[] = {p.skinSoften, p.skinWhiten, p.higherNose, p.narrowNose, p.enlargeEyes,
                                    p.slimFace,   p.smallFace,  p.cheekBone,  p.dragChin,   p.shadow,
                                    p.makeUp,     p.eyeBrown,   p.lipsPink,   p.teethWhite};
            // The position in fields is the word number, so the list can't be reordered. Words 14,
            // 16 to 18 and 21 to 23 aren't written in this function and keep what the caller put
            // there.
            for (int k = 0; k < 14; ++k) b[k] = truncLevel(fields[k]);
            b[15] = truncLevel(p.depouch);
            b[19] = truncLevel(p.defolds);
            b[20] = truncLevel(p.pupilBright);
            b[24] = truncLevel(p.aiMakeUp);
            // Built from the already truncated softening level: 60 with factor 1.5 gives 90, while
            // 80 would give 120 and is capped at 100.
            b[25] = truncLevel(std::clamp(static_cast<float>(b[0]) * lightFactor, 0.0f, 100.0f));
            const RegionRatioInfo ratio = a.getRegionRatioInfo();
            static_assert(sizeof ratio == sizeof v->regionRatio[i], "eight ratios");
            std::memcpy(v->regionRatio[i], &ratio, sizeof ratio);
            const int32_t shape[5] = {truncLevel(p.narrowFace), truncLevel(p.fullTemple), truncLevel(p.squeezeZygoma),
                                      truncLevel(p.dragHairline), truncLevel(p.stretchFace)};
            std::memcpy(v->faceShapeParam[i], shape, sizeof shape);
            // Relies on genderFlag having been filled for this face. The result isn't capped, so a
            // level of 10 becomes 90 and 20 becomes 180.
            if (v->genderFlag[i] && (holder->makeUpType == 11 || holder->makeUpType == 12)) b[24] *= 9;
            FBREF_LOG(3,
                      "beautyParam[%d], SkinSoften:%d, SkinWhiten:%d, HigherNose:%d, NarrowNose:%d, EnlargeEyes:%d, "
                      "SlimFace:%d, SmallFace:%d, CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, EyeBrown:%d, "
                      "LipsPink:%d, TeethWhite:%d, Depouch:%d, Defolds:%d, PupilBright:%d, AIMakeupLevel:%d, "
                      "LightDeblemish:%d, m_isFrontal:%d, m_Age:%d, NarrowFace: %d, FullTemple: %d, SqueezeZygoma: "
                      "%d, DragHairline: %d, StretchFace: %d",
                      i, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                      b[15], b[19], b[20], b[24], b[25], v->isFrontal[i], v->age[i], shape[0], shape[1], shape[2],
                      shape[3], shape[4]);
            maxSkinSoften = std::max(maxSkinSoften, static_cast<float>(b[0]));
        }
    } else if (params != nullptr) {
        int32_t* b = v->beautyParam[0];
        // With no face, the front camera still gets softening and whitening, taken from the first
        // parameter entry and written to face 0. maxSkinSoften isn't raised here, so the returned
        // level is 0.
        if (holder->isFrontCamera) {
            b[0] = truncLevel(params[0].skinSoften);
            b[1] = truncLevel(params[0].skinWhiten);
        }
        FBREF_LOG(3,
                  "m_beauty_param, SkinSoften:%d, SkinWhiten:%d, HigherNose:%d, NarrowNose:%d, EnlargeEyes:%d, "
                  "SlimFace:%d, SmallFace:%d, CheekBone:%d, DragChin:%d, Shadow:%d, Makeup:%d, EyeBrown:%d, "
                  "LipsPink:%d, TeethWhite:%d, AIMakeupLevel:%d",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[24]);
    }
    const float ratio = static_cast<float>(ai.enable ? ai.value : 40) / 10.0f;
    // With the default ratio of 4.0, a softening of 20 gives 80 / 100 = 0.8, and from 25 upward
    // the level stays at 1.0.
    const float level = std::clamp(maxSkinSoften * ratio, 0.0f, 100.0f) / 100.0f;
    FBREF_LOG(3, "maxSkinSoften: %f, aiDeblemishRatio_div10: %f, aiDeblemishLevel: %f",
              static_cast<double>(maxSkinSoften), static_cast<double>(ratio), static_cast<double>(level));
    return level;
}

// Reads the texture back through a temporary framebuffer and writes a 24-bit BMP without alpha. It
// needs a current GL context, and on return framebuffer 0 is bound and the pack alignment is 1.
void saveTexture(uint32_t texture, int width, int height, const char* path) {
    if (width <= 0 || height <= 0) return;
    const android::dizgles::Calls* gl = android::dizgles::calls();
    if (gl == nullptr) {
        FBREF_LOG(1, "no GLES library loaded, texture %u not saved", texture);
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    auto* pixels = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
    if (pixels == nullptr) {
        FBREF_LOG(1, "malloc failed!!!");
        return;
    }
    GLuint fbo = 0;
    gl->genFramebuffers(1, &fbo);
    gl->bindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Keeps rows tightly packed to match the buffer size: with an alignment of 8, a 3-pixel row of
    // 12 bytes would be padded to 16.
    gl->pixelStorei(GL_PACK_ALIGNMENT, 1);
    // If the read-back fails, the saved image is black rather than leftover heap content.
    std::memset(pixels, 0, bytes);
    gl->readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl->bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl->deleteFramebuffers(1, &fbo);
    FILE* f = dizfs::fopen(path, "wb");
    if (f == nullptr) {
        FBREF_LOG(1, "fopen failed!!!");
        DIZMemTrace::Native::free(pixels, __FILE__, __LINE__);
        return;
    }
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Fields not set below stay
    // 0, which for the compression field means uncompressed.
    std::vector<uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    putLe(header, 2, static_cast<uint32_t>(width * 3 * height + 54), 4);
    putLe(header, 10, 54, 4);
    putLe(header, 14, 40, 4);
    putLe(header, 18, static_cast<uint32_t>(width), 4);
    putLe(header, 22, static_cast<uint32_t>(height), 4);
    putLe(header, 26, 1, 2);
    putLe(header, 28, 24, 2);
    std::fwrite(header.data(), 1, header.size(), f);
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16. The
    // padding stays zero because the pixel loop never reaches it.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> row(rowBytes, 0);
    // A positive height in the header means rows are stored bottom up, so the buffer's last row is
    // written first and its row 0 appears at the top of the picture.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // BMP stores blue, green, red, so the red and blue bytes of the RGBA pixel change
            // places.
            row[3 * x] = src[4 * x + 2];
            row[3 * x + 1] = src[4 * x + 1];
            row[3 * x + 2] = src[4 * x];
        }
        std::fwrite(row.data(), 1, rowBytes, f);
    }
    std::fclose(f);
    DIZMemTrace::Native::free(pixels, __FILE__, __LINE__);
    FBREF_LOG(3, "saveBitmap finish, fileName: %s", path);
}

}  // namespace fbref
