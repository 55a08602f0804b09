/*
 * Retouches eyes in the output image through a separately loaded library. init reads the model,
 * creates the adapter and starts the library once; process checks the request, lets getParameters
 * turn face landmarks into eye boxes in mEyeInfo, and passes those boxes with a level to the
 * adapter. If blur editing is on and the first call succeeded, the same record is applied to the
 * source image as well. Without a handle from init, process does nothing but log.
 */
#include "EyeRetouchProcessV1.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "facebeauty/v1/Utils/FbDrawV1.h"
#include "facebeauty/v1/Utils/FbUtilsV1.h"

// Calls logTag(), so it works only where that name is in scope, as in the member functions here.
// fmt must be a string literal because it is joined to the prefix.
#define EYE_ERR(fmt, ...)                                                                                          \
    DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  " fmt, logTag(), \
             "EyeRetouchProcessV1.cpp", __LINE__, __func__, ##__VA_ARGS__)
#define EYE_DBG(fmt, ...)                                                                                          \
    DIZ_LOGD(ALGO_FACEBEAUTY, "[DEBUG][ %s ] %s: %d  %s()  " fmt, logTag(), \
             "EyeRetouchProcessV1.cpp", __LINE__, __func__, ##__VA_ARGS__)

namespace fbv1 {

namespace {

constexpr const char* kEyeLibrary = "/odm/lib64/libTZAlgoCamAiBeautyEyeRetouchCn.so";
constexpr const char* kModel = "/odm/etc/camera/fb_model/eye_retouch_chinese.bin";
constexpr ModelReadTexts kModelTexts{
    "[ERROR][ %s ] %s: %d  %s()  read file failed! modelPath: %s, fileSize: %d",
    "[ERROR][ %s ] %s: %d  %s()  DIZ_MEM_MALLOC failed! fileSize: %d",
    "[ERROR][ %s ] %s: %d  %s()  fread failed! length : %d"};
// Landmarks per eye. The two eyes lie back to back from index 125, so they cover 125 to 148 and
// 149 to 172.
constexpr int kEyePoints = 24;
constexpr int kPointCount = 296;


}  // namespace

// Entry and exit lines of our own: no reader depends on them.
DIZEyeRetouchProcessCnv1::DIZEyeRetouchProcessCnv1(const configParam_t* config) : ProcessDecratorV1(config) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::DIZEyeRetouchProcessCnv1() E");
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::DIZEyeRetouchProcessCnv1() X");
}

DIZEyeRetouchProcessCnv1::~DIZEyeRetouchProcessCnv1() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::~DIZEyeRetouchProcessCnv1() E");
    uninit();
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::~DIZEyeRetouchProcessCnv1() X");
}

void DIZEyeRetouchProcessCnv1::uninit() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::uninit() E");
    releaseRetouchAdapter(mDIZHandle);
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::uninit() X");
}

void DIZEyeRetouchProcessCnv1::init(snapshotInitParam_t* p) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::init() E");
    if (p == nullptr) {
        mDIZHandle = nullptr;
        EYE_ERR("snapshot_init_param is NULL!!!");
        return;
    }
    // One handle serves for the object's life until uninit, so later calls keep the first
    // versionId.
    if (mDIZHandle != nullptr) {
        EYE_DBG("mDIZHandle not NULL");
        return;
    }
    const int64_t start = android::getPresentTime();
    copyRetouchModelCache();
    uint64_t size = 0;
    uint8_t* model = readRetouchModel(kModel, kModelTexts, &size, logTag(), false);
    // Leaves mDIZHandle null, which makes process refuse to run.
    if (model == nullptr) return;
    RetouchModelConfig_t config{};
    // config borrows the model buffer and init borrows config, so both must stay alive until
    // startRetouchLibrary returns.
    config.model = RetouchModel_t{kModel, model, size};
    config.cachePath = kRetouchCachePath;
    RetouchInitParam_t init{};
    init.config = &config;
    init.four = 4;
    init.jsonPath = kRetouchJsonPath;
    init.versionId = p->versionId;
    mDIZHandle = newRetouchAdapter();
    // The null test guards the start call, which is not reached when no adapter could be created.
    if (mDIZHandle != nullptr &&
        startRetouchLibrary(mDIZHandle, kEyeLibrary, "EyeRetouch", &init, "vendor.tavro.eyeRetouch.loglevel", logTag()))
        DIZ_LOGD(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1 init time = %lld ms",
                 static_cast<long long>(android::getPresentTime() - start));
    // Runs whether or not the start worked, and must stay after it because config points at this
    // buffer.
    releaseRetouchModel(model);
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::init() X");
}

// Relies on process having checked ffdResult, its faces and pImgOut. Only beautyParams is checked
// here.
void DIZEyeRetouchProcessCnv1::getParameters(snapshotProcessParam_t* p) {
    if (p->beautyParams == nullptr) {
        EYE_ERR("beautyParams is NULL!!!");
        return;
    }
    const bool draw = retouchDrawing("vendor.tavro.EyeRetouch.drawRect");
    const FbImageData& img = *p->pImgOut;
    const int faces = std::max(p->ffdResult->faceNum, 0);
    // Two eyes per face, at most 10 boxes. Seven faces give 10, so only the first five are
    // examined.
    mEyeInfo.eyeNum = std::min(2 * faces, 10);
    // Taken before the loop, since eyeNum shrinks inside it as eyes are rejected.
    const int examined = mEyeInfo.eyeNum / 2;
    int next = 0;
    for (int i = 0; i < examined; ++i) {
        const FfdPoint* pt = p->ffdResult->faces[i].points;
        DIZ_LOGD(ALGO_FACEBEAUTY, "EyeRecouch start left");
        // Offset 0 is the first eye of the face and 24 the second.
        for (int k : {0, 24}) {
            const int openWidth = pt[130 + k].x - pt[143 + k].x;
            const int openHeight = pt[137 + k].y - pt[125 + k].y;
            const float ratio = static_cast<float>(openWidth) / static_cast<float>(openHeight);
            DIZ_LOGD(ALGO_FACEBEAUTY, "mEyeInfo eyeOpenWidth%d, eyeOpenHeight:%d, closeEyeRatio:%f", openWidth,
                     openHeight, static_cast<double>(ratio));
            // Drops eyes that are too narrow for their height or less than 50 pixels high: 10 by
            // 60 gives 0.17 and goes, 120 by 60 gives 2.0 and stays. A height of 0 makes the ratio
            // infinite or NaN; the height test catches both, and the negated comparison also
            // rejects NaN.
            if (!(ratio >= 0.2f) || openHeight < 50) {
                // Each eye either lowers eyeNum or advances next, so after the loop eyeNum equals
                // the number of boxes written.
                --mEyeInfo.eyeNum;
                continue;
            }
            int minX = pt[125 + k].x, minY = pt[125 + k].y, maxX = 0, maxY = 0;
            for (int j = 125 + k; j < 125 + k + kEyePoints; ++j) {
                minX = std::min(minX, pt[j].x);
                minY = std::min(minY, pt[j].y);
                maxX = std::max(maxX, pt[j].x);
                maxY = std::max(maxY, pt[j].y);
            }
            DIZ_LOGD(ALGO_FACEBEAUTY, "mEyeInfo.eyeNum:%d EyeRetouch minx:%d  miny:%d  maxx:%d maxy:%d , pointNum:%d!",
                     mEyeInfo.eyeNum, minX, minY, maxX, maxY, kPointCount);
            const double w = static_cast<double>(maxX) - minX, h = static_cast<double>(maxY) - minY;
            RetouchBox_t& box = mEyeInfo.boxes[next];
            // Widens the box by a fifth of its size on each side, limited by the image. An eye
            // from x 100 to 200 becomes 80 to 220.
            box.left = retouchClamp(minX - 0.2 * w, img.width);
            box.top = retouchClamp(minY - 0.2 * h, img.height);
            box.right = retouchClamp(maxX + 0.2 * w, img.width);
            box.bottom = retouchClamp(maxY + 0.2 * h, img.height);
            DIZ_LOGD(ALGO_FACEBEAUTY, "mEyeInfo[%d]: [left, top, right, bottom] = [%d, %d, %d, %d]", next, box.left,
                     box.top, box.right, box.bottom);
            // Advances only for accepted eyes, so the boxes are packed without gaps and their
            // index does not tell which face they came from.
            ++next;
        }
        if (draw) {
            FbDrawImage view{img.width, img.height, img.stride, img.scanline, {}, img.planes[0], img.planes[1]};
            const RetouchBox_t& b = mEyeInfo.boxes[i];
            const int32_t colour[3] = {255, 255, 0};
            drawRectV1(&view, DebugRect{b.left, b.top, b.right, b.bottom}, 8, colour);
        }
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::getParameters() X");
}

void DIZEyeRetouchProcessCnv1::process(snapshotProcessParam_t* p) {
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::process() E");
    if (mDIZHandle == nullptr) {
        EYE_ERR("mDIZHandle is NULL!!!");
        return;
    }
    if (p == nullptr) {
        EYE_ERR("snapshotProcessParam is NULL!!!");
        return;
    }
    if (p->fbCommand == nullptr || p->pImgOut == nullptr) return;
    if (p->fbCommand->DIZFbEnable == 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "DIZFbEnable is 0, return!");
        return;
    }
    if (p->ffdResult == nullptr) return;
    if (p->ffdResult->faceNum <= 0 || p->ffdResult->faces == nullptr) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "faceNum is 0, return");
        return;
    }
    // A missing config does not stop the run; it counts as not being a group photo.
    if (p->fbConfigParam != nullptr && p->fbConfigParam->isGroupPhoto != 0) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "group photo not support eyeretouch, return");
        return;
    }
    DIZTraceScope trace("DIZEyeRetouchProcessCnv1::process");
    retouchDump(p, "EYE", "in");
    const int64_t start = android::getPresentTime();
    getParameters(p);
    // getParameters returns nothing and merely logs this case, so it is tested again before
    // beautyParams[0] is read.
    if (p->beautyParams == nullptr) return;
    ::Image image = retouchImage(*p->pImgOut);
    // The same image is passed as input and output below, so the retouch happens in place.
    InputImage input{&image, 1, 0};
    DIZ_LOGI(ALGO_FACEBEAUTY, "eyeRetouch inImageData->pixel_format %d, inputImage.format: %d",
             static_cast<int>(p->pImgOut->format), image.format);
    EyeRetouchProcessParam_t record{};
    // The first face's level is used for every eye in the picture.
    record.level = p->beautyParams[0].eyeRetouch;
    record.one = 1.0f;
    // Points at the member that getParameters has just filled, so that call must come first.
    record.eyeInfo = &mEyeInfo;
    DIZ_LOGI(ALGO_FACEBEAUTY, "EyeRetouch level: %.2f", static_cast<double>(record.level));
    const int ret = mDIZHandle->processImage(&input, &image, &record, nullptr, nullptr);
    if (ret != 0) DIZ_LOGD(ALGO_FACEBEAUTY, "processImagef failed! ret = %d", ret);
    DIZ_LOGD(ALGO_FACEBEAUTY, "blurEditEnable: %d, srcImg: %p", p->blurEditEnable, p->srcImg);
    // Reuses the record, so the source image gets the same boxes and level as the output image.
    if (p->blurEditEnable != 0 && ret == 0 && p->srcImg != nullptr)
        retouchBlurEditPass(mDIZHandle, p->srcImg, &record, image.format, logTag());
    DIZ_LOGD(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1 process time = %lld ms",
             static_cast<long long>(android::getPresentTime() - start));
    retouchDump(p, "EYE", "out");
    DIZ_LOGI(ALGO_FACEBEAUTY, "DIZEyeRetouchProcessCnv1::process() X");
}

}  // namespace fbv1
