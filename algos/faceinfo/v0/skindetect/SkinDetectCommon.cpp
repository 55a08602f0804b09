/*
 * Gathers what the skin-detection library needs before its init call into one SkinModel. The
 * region class and the face-beauty parameters choose between two model files, the shipped cache
 * folder is copied to the device if it is absent there, and the chosen file is read whole into a
 * tracked buffer. registerSkinDetector calls prepareSkinModel first, passes the result to load and
 * init, and then gives the buffer back through releaseSkinModel. The property readers and the
 * image logger stand apart from that path and keep no state between calls.
 */
#include "SkinDetectCommon.h"

#include <cutils/properties.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "faceinfo/v0/utils/CountryRegion.h"

namespace faceinfo {

namespace {

// The status only picks the "incomplete" line; callers otherwise go on whatever it says.
int copyFile(const std::string& from, const std::string& to) {
    FILE* in = dizfs::fopen(from.c_str(), "rb");
    if (in == nullptr) return -1;
    FILE* out = dizfs::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        fclose(in);
        return -1;
    }
    char buf[16384];
    int status = 0;
    for (size_t n; (n = fread(buf, 1, sizeof(buf), in)) > 0;) {
        if (fwrite(buf, 1, n, out) != n) {
            status = -1;
            break;
        }
    }
    // A read error only adds the "incomplete" line; the copy's outcome is otherwise not checked.
    if (ferror(in)) status = -1;
    fclose(in);
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show here and
    // must still turn the status to -1.
    if (fclose(out) != 0) status = -1;
    return status;
}

// Makes a folder and its missing parents (device paths).
void makeFolders(const std::string& path) {
    // Starting at 1 keeps a leading slash from yielding an empty name: "/a/b" makes "/a" at i = 2
    // and "/a/b" at i = 4. Results are ignored, so a folder that already exists does not stop the
    // deeper ones.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') dizfs::mkdir(path.substr(0, i).c_str(), 0771);
}

}  // namespace

// A failed entry sets the status to -1 but the walk goes on, so one unreadable file does not cost
// the rest of the tree. Only a source folder that cannot be opened ends the call early, before any
// target folder is made.
int copyTree(const char* from, const char* to) {
    DIR* dir = dizfs::opendir(from);
    if (dir == nullptr) return -1;
    makeFolders(to);
    int status = 0;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string src = std::string(from) + "/" + name;
        const std::string dst = std::string(to) + "/" + name;
        struct stat st;
        if (dizfs::stat(src.c_str(), &st) != 0) {
            status = -1;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (copyTree(src.c_str(), dst.c_str()) != 0) status = -1;
        } else if (dizfs::access(dst.c_str(), F_OK) != 0 && copyFile(src, dst) != 0) {
            status = -1;
        }
    }
    closedir(dir);
    return status;
}

int prepareSkinModel(SkinModel* model, CountryRegionFn regionOf, SkinTexts generation) {
    DeviceTexts texts;
    readDeviceTexts("ro.tavro.version", true, &texts);
    const int32_t region = (regionOf != nullptr ? regionOf : &getCountryRegionFD)(texts.version, texts.region,
                                                                                 texts.language);

    fileParseInfo_t info;
    std::memset(&info, 0, sizeof(info));
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "%s%s", "/odm", "/etc/camera/");
    info.camera_type = 1;
    info.stream_type = 1;
    configParam_t config{"faceinfo_debug", 1, 0};
    FaceBeautyParamSet_t set;
    // Zeroed first, so a field the parser leaves alone reads as 0, which means the normal model
    // and versionId 0.
    std::memset(&set, 0, sizeof(set));
    {
        auto* parser = new BeautyParamsParse(&info, &config);
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(parser, sizeof(*parser), __FILE__, __LINE__));
        parser->getFacebeautyParam(&set);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(parser, __FILE__, __LINE__));
        delete parser;
    }
    // Both conditions must hold: region class 0 keeps the normal model whatever the parameter
    // says, and so does a parameter of 0 in any region. The flag later picks the library too, so
    // model and library stay matched.
    model->indian = region != 0 && set.useBeautyBodyLibIN != 0;

    // The copy runs only while the device folder does not exist and a shipped one does. Its
    // failure is logged but does not fail the registration.
    if (dizfs::access(kSkinCacheDevice, F_OK) != 0 && dizfs::access(kSkinCacheShipped, F_OK) == 0) {
        const int copied = copyTree(kSkinCacheShipped, kSkinCacheDevice);
        DIZ_LOGI(ALGO_FACEINFO, "copy fb_cache");
        if (copied != 0) DIZ_LOGE(ALGO_FACEINFO, "copy fb_cache incomplete");
    }

    const char* path = model->indian ? kSkinModelIndian : kSkinModel;
    FILE* file = dizfs::fopen(path, "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "fopen '%s' failed!!!", path);
        return -1;
    }
    fseek(file, 0, SEEK_END);
    const long end = ftell(file);
    // A failed ftell (-1), an empty file (0) and a length above INT32_MAX all end in the size <= 0
    // branch: 3221225472 bytes becomes -1 here instead of wrapping in the cast.
    const int32_t size = end > INT32_MAX ? -1 : static_cast<int32_t>(end);
    if (size <= 0) {
        DIZ_LOGE(ALGO_FACEINFO, "read file failed! modelPath: %s, fileSize: %d", path, size);
        fclose(file);
        return -1;
    }
    void* data = DIZMemTrace::Native::malloc(static_cast<size_t>(size), __FILE__, __LINE__);
    if (data == nullptr) {
        if (generation == SkinTexts::kV3)
            DIZ_LOGE(ALGO_FACEINFO, "DIZ_MEM_MALLOC failed! fileSize: %d", size);
        else
            DIZ_LOGE(ALGO_FACEINFO, "malloc failed! fileSize: %d", size);
        fclose(file);
        return -1;
    }
    std::memset(data, 0, static_cast<size_t>(size));
    DIZ_LOGI(ALGO_FACEINFO, "modelPath: %s, fileSize: %d", path, size);
    // The size probe left the position at the end of the file, so without this the read would get
    // 0 bytes.
    rewind(file);
    const size_t got = fread(data, 1, static_cast<size_t>(size), file);
    const bool failed = ferror(file) != 0 || got != static_cast<size_t>(size);
    fclose(file);
    if (failed) {
        // A partial model is not handed to the library.
        DIZ_LOGE(ALGO_FACEINFO, "fread failed! length: %d", static_cast<int>(got));
        DIZMemTrace::Native::free(data, __FILE__, __LINE__);
        return -1;
    }
    // From here the model holds the buffer until releaseSkinModel; the paths point to constants
    // and need no release.
    model->config = {path, data, static_cast<uint64_t>(size), nullptr, kSkinCachePath};
    std::memset(&model->init, 0, sizeof(model->init));
    // This points into the same SkinModel, so a copied or moved model would still refer to the old
    // config. Keep the object in place until init has returned.
    model->init.config = &model->config;
    model->init.configPath = kSkinConfig;
    model->init.versionId = set.versionId;
    DIZ_LOGI(ALGO_FACEINFO, "modelData: %p, model_size: %lu, modelPath: %s, libDir: %s, cache_path: %s", data,
             static_cast<unsigned long>(model->config.modelSize), path, "(null)", kSkinCachePath);
    return 0;
}

// Call this only after prepareSkinModel returned 0, since config is not set before that. Clearing
// the pointer makes a second call do nothing.
void releaseSkinModel(SkinModel* model) {
    if (model->config.modelData == nullptr) return;
    DIZMemTrace::Native::free(model->config.modelData, __FILE__, __LINE__);
    model->config.modelData = nullptr;
}

int skinLibraryLogLevel() {
    if (!g_PropEnableFlag) return 1;
    char value[PROPERTY_VALUE_MAX] = {};
    // An unset property yields length 0 and so level 1, while a set text that is not a number goes
    // through atoi and gives 0.
    if (property_get("vendor.tavro.skindetect.loglevel", value, "") <= 0) return 1;
    return std::atoi(value);
}

bool skinMaskDumpEnabled() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("vendor.tavro.skindetect.dump", value, "0");
    return std::atoi(value) >= 1;
}

void logSkinImages(int32_t inWidth, int32_t inHeight, int32_t stride, int32_t scanline, const void* data0,
                   const void* data1, int32_t format, int32_t orientation) {
    DIZ_LOGI(ALGO_FACEINFO,
             "inputImage width: %d, height: %d, stride: %d, scanLine: %d, data[0]: %p, data[1]: %p, format: %d, "
             "orientation: %d",
             inWidth, inHeight, stride, scanline, data0, data1, format, orientation);
    DIZ_LOGI(ALGO_FACEINFO,
             "maskImage imageWidth: %d, imageHeight: %d, width: %d, height: %d, stride: %d, scanLine: %d",
             kSkinMaskWidth, kSkinMaskHeight, kSkinMaskWidth, kSkinMaskHeight, kSkinMaskWidth, kSkinMaskHeight);
}

}  // namespace faceinfo
