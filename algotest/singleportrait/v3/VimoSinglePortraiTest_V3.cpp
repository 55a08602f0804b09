/*
 * Replays one recorded portrait unit through the algorithm adapter and decides whether it passed.
 * The unit's JSON names an image folder and a parameter file; the frames found there are loaded
 * into one shared buffer, the parameter file fills the process record, and a row of adapter calls
 * ends in an output frame that is dumped and compared. The Image members are only descriptors
 * pointing into that buffer, so they are usable from the load until the release. Later steps read
 * members set by earlier ones, so the order is fixed: paths, sizes, pixels, parameters,
 * processing.
 */
#include "VimoSinglePortraiTest_V3.h"

#include <json.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZAlgoBase_V2.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "FileOperation.h"
#include "singleportrait/SinglePortraitRecords.h"
#include "testJsonParse.h"

namespace android {

namespace {

// A path built in a 512-byte buffer.
std::string joinPath3(const char* a, const char* b, const char* c) {
    // "/t/sp", "unit1" and "img" give "/t/sp/unit1/img"; snprintf cuts a longer result to 511
    // characters and still terminates it.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s/%s/%s", a, b, c);
    return buffer;
}

// Maps the parameter file's refocusmode to the adapter's effect mode. Values other than 3 and 2
// end as 0, including the 5 that getInputImgParam assumes for a missing key, so an input of 5 does
// not mean an effect mode of 5.
int32_t refocusMode(int value) {
    if (value == 3) return 5;
    if (value == 2) return 1;
    return 0;
}

// stage is the row in processSegAndRender's table, 0 to 4, not the procType sent to the adapter:
// the dof mask call is row 2 but procType 3. A row inserted there shifts the texts here.
void logStageFailure(int stage, const char* status) {
    switch (stage) {
        case 0: DIZ_LOGE(ALGO_CAMTEST, "seg process img failed!, ret:%s", status); break;
        case 1: DIZ_LOGE(ALGO_CAMTEST, "blur map process img failed!, ret:%s", status); break;
        case 2: DIZ_LOGE(ALGO_CAMTEST, "dof mask process img failed!, ret:%s", status); break;
        case 3: DIZ_LOGE(ALGO_CAMTEST, "render process img failed!, ret:%s", status); break;
        default: DIZ_LOGE(ALGO_CAMTEST, "refine process img failed!, ret:%s", status); break;
    }
}

// Member i of a face entry; a missing member reads as 0.
int faceMember(json_object* entry, size_t i) {
    return i < json_object_array_length(entry) ? json_object_get_int(json_object_array_get_idx(entry, i)) : 0;
}

}  // namespace

SinglePortraitBokehTest::~SinglePortraitBokehTest() { releaseImageBuffer(); }

// Clearing the pointer makes repeated calls harmless, and several places call this: the guard in
// processCamAlgoTest, the start of getInputImgData and the destructor. The Image descriptors are
// not reset, so their plane pointers must not be read afterwards.
void SinglePortraitBokehTest::releaseImageBuffer() {
    if (mImageBuffer == nullptr) return;
    DIZMemTrace::Native::free(mImageBuffer, dizBaseName(__FILE__), __LINE__);
    mImageBuffer = nullptr;
}

// The text comes from the adapter, so without a handle there is none and the result is null.
// processCamAlgoTest checks the handle before its first call here.
const char* SinglePortraitBokehTest::statusText(int status) {
    return mAlgoBaseHandle != nullptr ? mAlgoBaseHandle->convertStatusToString(status) : nullptr;
}

// Returns 0 for a unit that passes or is disabled. A null resultPath is not refused here:
// saveImgData then declines to write, and the comparison still decides the result.
int SinglePortraitBokehTest::processCamAlgoTest(const char* dataPath, const char* configFile,
                                                const char* resultPath) {
    if (dataPath == nullptr || configFile == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "rootPath is %p or configPath is %p", static_cast<const void*>(dataPath),
                 static_cast<const void*>(configFile));
        return -1;
    }
    // processSegAndRender calls through the handle without a check of its own, so a null has to
    // stop here.
    if (mAlgoBaseHandle == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "mAlgoBaseHandle is nullptr");
        return -1;
    }
    DIZ_LOGI(ALGO_CAMTEST, "testProcessCamAlgo Enter");
    DIZ_LOGI(ALGO_CAMTEST, "mAlgoBaseHandle :%p", static_cast<void*>(mAlgoBaseHandle));
    mEnable = 0;
    const int config = getUnitConfigInfo(dataPath, configFile);
    if (config != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "seg unit config information failed, ret:%s", statusText(config));
        return -1;
    }
    // A disabled unit counts as a success, and it is left before its image folder is even listed.
    if (mEnable == 0) {
        DIZ_LOGI(ALGO_CAMTEST, "%s unit is not enable.", imgDataPath.c_str());
        return 0;
    }
    // A failing unit gives its frames back at once.
    struct Release {
        // A class local to a member function shares that function's access rights, which lets this
        // destructor call the private releaseImageBuffer. It runs on every return below, after the
        // comparison has read the frames.
        SinglePortraitBokehTest* self;
        ~Release() { self->releaseImageBuffer(); }
    } release{this};
    if (getInputImgInfo() != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "get input img info failed!, ret:%s", statusText(-1));
        return -1;
    }
    // The size members belong to this unit only once getInputImgInfo has succeeded, so the record
    // cannot be filled earlier.
    BokehProcessParam param{};
    param.width = mWidth;
    param.height = mHeight;
    param.widthPadding = mStride;
    param.heightPadding = mScanline;
    const int paramRet = getInputImgParam(&param);
    // The specific code, 257 or 776, goes on to the caller here, where the other steps reduce
    // their failures to -1.
    if (paramRet != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "get input img param failed!");
        return paramRet;
    }
    DIZ_LOGI(ALGO_CAMTEST, "seg ptr:%p, render:%p, fb:%p", static_cast<void*>(mSegImage.planes[0].data),
             static_cast<void*>(mRenderImage.planes[0].data), static_cast<void*>(mFbImage.planes[0].data));
    if (processSegAndRender(&param) != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "process seg and render failed! ret:%s", statusText(-1));
        return -1;
    }
    // The frame is written before the verdict, so a unit that fails the comparison still leaves
    // its picture for inspection.
    saveImgData(resultPath, configFile, &mOutImage);
    DIZ_LOGI(ALGO_CAMTEST, "The input and the output images config equal result:%d", mEqualResult);
    // These are the input and the output of the last stage. A nonzero equalResult demands that
    // they match; 0 demands a visible change, meaning that about 2% of the bytes or more differ by
    // at least 6.
    const bool same = compareImage(&mFbImage, &mOutImage);
    if (mEqualResult != 0 && !same) {
        DIZ_LOGE(ALGO_CAMTEST, "The input image and the out image are not the same! ");
        return -1;
    }
    if (mEqualResult == 0 && same) {
        DIZ_LOGE(ALGO_CAMTEST, "The input image and the out image are the same! ");
        return -1;
    }
    DIZ_LOGI(ALGO_CAMTEST, "testProcessCamAlgo Exit");
    return 0;
}

// The members are assigned only after all three path keys were found, so a unit refused with -1 or
// 258 leaves them as they were.
int SinglePortraitBokehTest::getUnitConfigInfo(const char* dataPath, const char* configFile) {
    json_object* unit = dizfs::jsonFromFile(configFile);
    if (unit == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "json file :%s open parse failed!!!", configFile);
        return -1;
    }
    // Missing keys describe an enabled unit of process type 6 whose output has to differ from its
    // input.
    const int enable = getValueInt(unit, "enable", 1);
    // The three strings belong to unit and die with json_object_put, so the paths are built from
    // them before the object is released.
    const char* root = getValueString(unit, "rootPath", nullptr);
    const char* img = getValueString(unit, "imgPath", nullptr);
    const char* setting = getValueString(unit, "settingPath", nullptr);
    const int processType = getValueInt(unit, "processType", 6);
    const int equal = getValueInt(unit, "equalResult", 0);
    if (root == nullptr || img == nullptr || setting == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "data src path:%s, tmpImgPath:%s, tmpSettingPath:%s", root, img, setting);
        json_object_put(unit);
        return 258;
    }
    mEnable = enable;
    imgDataPath = joinPath3(dataPath, root, img);
    paramDataPath = joinPath3(dataPath, root, setting);
    mProcessType = processType;
    mEqualResult = equal;
    DIZ_LOGI(ALGO_CAMTEST, "enable:%d processType:%d", mEnable, mProcessType);
    DIZ_LOGI(ALGO_CAMTEST, "imgDataPath:%s paramDataPath:%s", imgDataPath.c_str(), paramDataPath.c_str());
    json_object_put(unit);
    return 0;
}

// Picks the frames out of the folder by name fragments, then has their sizes checked and their
// pixels loaded. The bokeh input is the one image that every unit needs.
int SinglePortraitBokehTest::getInputImgInfo() {
    std::vector<std::string> files;
    if (getFiles(imgDataPath, files) != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "open path:%s failed!", imgDataPath.c_str());
        return -1;
    }
    if (files.empty()) {
        DIZ_LOGE(ALGO_CAMTEST, "The size of files: %lu", static_cast<unsigned long>(files.size()));
        return -1;
    }
    const int render = checkFileExist(files, "InputImage_BokehInput");
    int seg = checkFileExist(files, "InputImage_Seginput");
    int fb = checkFileExist(files, "InputImage_FaceBeautyOutput");
    // Outside process type 6 the render index stands in, so the index check and the size
    // comparison below need no special case. Type 6 has no such fallback: without its EVNeg file
    // the unit is refused.
    const int evNeg = mProcessType == 6 ? checkFileExist(files, "EVNegImgInput") : render;
    // Both fallbacks reuse the index, not the pixels: with render at 2 and no segment file, seg
    // becomes 2 and the same file is read again into its own slot.
    if (seg < 0) {
        DIZ_LOGI(ALGO_CAMTEST, "input seg image is invalid, use render image as segment input");
        seg = render;
    }
    if (fb < 0) {
        DIZ_LOGI(ALGO_CAMTEST, "fb image is invalid, use render image as fb input");
        fb = render;
    }
    // A missing render image leaves the substituted indices negative too. The test therefore
    // follows the fallbacks, and it precedes the casts to size_t, where -1 would become a huge
    // index.
    if (render < 0 || seg < 0 || fb < 0 || evNeg < 0) {
        DIZ_LOGE(ALGO_CAMTEST, "bokehIndex:%d, segIndex:%d, faceBeautyIndex:%d, evNegIndex:%d", render, seg, fb,
                 evNeg);
        return -1;
    }
    mRenderPath = files[static_cast<size_t>(render)];
    mSegPath = files[static_cast<size_t>(seg)];
    mFbPath = files[static_cast<size_t>(fb)];
    mEvNegPath = mProcessType == 6 ? files[static_cast<size_t>(evNeg)] : mRenderPath;
    const int size = checkWidthHeight();
    if (size != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "check width height failed!, ret:%s", statusText(size));
        return -1;
    }
    if (getInputImgData() != 0) {
        DIZ_LOGE(ALGO_CAMTEST, "get img data failed, ret:%s !", statusText(-1));
        return -1;
    }
    DIZ_LOGI(ALGO_CAMTEST, "seg ptr:%p, render:%p, fb:%p", static_cast<void*>(mSegImage.planes[0].data),
             static_cast<void*>(mRenderImage.planes[0].data), static_cast<void*>(mFbImage.planes[0].data));
    return 0;
}

// The frames share one size, stride and slot length in the buffer, so differing names are refused
// before anything is loaded. Names without a readable size all give 0 x 0 and agree here;
// getInputImgData then refuses the empty area.
int SinglePortraitBokehTest::checkWidthHeight() {
    DIZ_LOGI(ALGO_CAMTEST, "checkWidthHeight Enter");
    int w[4] = {}, h[4] = {};
    const std::string* paths[4] = {&mRenderPath, &mSegPath, &mFbPath, &mEvNegPath};
    for (int i = 0; i < 4; ++i) getWidthHeightByPath(*paths[i], &w[i], &h[i]);
    DIZ_LOGI(ALGO_CAMTEST, "input width height param render: %d %d, seg:%d, %d, fb:%d %d, evNeg:%d %d ", w[0], h[0],
             w[1], h[1], w[2], h[2], w[3], h[3]);
    const bool agree = w[0] == w[1] && w[0] == w[2] && w[0] == w[3] && h[0] == h[1] && h[0] == h[2] && h[0] == h[3];
    if (!agree) {
        DIZ_LOGE(ALGO_CAMTEST, "input width height param failed! render: %d %d, seg:%d, %d, fb:%d %d,evNeg:%d %d ",
                 w[0], h[0], w[1], h[1], w[2], h[2], w[3], h[3]);
        return -1;
    }
    mWidth = w[0];
    mHeight = h[0];
    DIZ_LOGI(ALGO_CAMTEST, "get image width:%d,height:%d", mWidth, mHeight);
    DIZ_LOGI(ALGO_CAMTEST, "checkWidthHeight Exit");
    return 0;
}

// Reads the size from the text behind the last underscore: "InputImage_BokehInput_4096x3072.NV21"
// gives 4096 and 3072. In a name with two pairs, like those dumpImage writes, the last pair
// counts. Without an 'x' the height text stays empty and atoi turns it into 0.
void SinglePortraitBokehTest::getWidthHeightByPath(const std::string& path, int* width, int* height) {
    const size_t u = path.rfind('_');
    const size_t from = u == std::string::npos ? 0 : u + 1;
    const size_t x = path.find('x', from);
    const size_t d = path.rfind('.');
    const std::string w = path.substr(from, x == std::string::npos ? std::string::npos : x - from);
    std::string h;
    if (x != std::string::npos) h = path.substr(x + 1, d == std::string::npos || d < x ? std::string::npos : d - x - 1);
    if (width != nullptr) *width = std::atoi(w.c_str());
    if (height != nullptr) *height = std::atoi(h.c_str());
}

// Lays the frames in one allocation in the order render, seg, fb, evNeg (type 6 only), out, mask.
// A 4x2 frame has p = 8 pixels and f = 12 bytes: type 6 takes 5 * 12 + 8 + 4 = 72 bytes with out
// at 48 and mask at 60, the other types 60 bytes with out at 36 and mask at 48.
int SinglePortraitBokehTest::getInputImgData() {
    DIZ_LOGI(ALGO_CAMTEST, "getInputImgData enter");
    releaseImageBuffer();
    // The cast comes before the multiplication; a 32-bit product could overflow before the limit
    // below is tested.
    const int64_t p = static_cast<int64_t>(mWidth) * mHeight;
    DIZ_LOGI(ALGO_CAMTEST, "getInputImgData width:%d, height:%d", mWidth, mHeight);
    // A frame past INT32_MAX / 16 pixels is refused too: the 32-bit sizes of its descriptors would wrap.
    if (p < 1 || p > INT32_MAX / 16) return -1;
    const int64_t f = 3 * p / 2;
    // k counts the frames ahead of the mask and has to agree with the offsets of out and mask
    // below; a smaller k would put the mask past the end of the buffer.
    const int k = mProcessType == 6 ? 5 : 4;
    // The mask's second plane (P / 2 bytes) lies inside the buffer too.
    const size_t total = static_cast<size_t>(k * f + p + p / 2);
    mImageBuffer = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(total, dizBaseName(__FILE__), __LINE__));
    if (mImageBuffer == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "DIZ_MEM_MALLOC buffer failed");
        return -1;
    }
    // No file fills the output and the mask, so this gives them a defined start.
    std::memset(mImageBuffer, 0, total);
    uint8_t* render = mImageBuffer;
    uint8_t* seg = mImageBuffer + f;
    uint8_t* fb = mImageBuffer + 2 * f;
    uint8_t* evNeg = mProcessType == 6 ? mImageBuffer + 3 * f : nullptr;
    uint8_t* out = mImageBuffer + (mProcessType == 6 ? 4 : 3) * f;
    uint8_t* mask = out + f;
    const int size = static_cast<int>(f);
    bool ok = readImgData(mRenderPath.c_str(), render, size) == 0;
    // ok stands last so that an earlier failure does not short-circuit this read; each unreadable
    // file gets its own log line.
    ok = readImgData(mSegPath.c_str(), seg, size) == 0 && ok;
    ok = readImgData(mFbPath.c_str(), fb, size) == 0 && ok;
    if (evNeg != nullptr) ok = readImgData(mEvNegPath.c_str(), evNeg, size) == 0 && ok;
    // The buffer stays allocated on this path until the guard in processCamAlgoTest or the next
    // load frees it. The descriptors are set only once the frames are complete.
    if (!ok) {
        DIZ_LOGE(ALGO_CAMTEST, "read img data failed!");
        return -1;
    }
    // The files are taken as tightly packed. copyImgInfo depends on that, since it derives the
    // plane sizes from width and height and not from stride and scanline.
    mStride = mWidth;
    mScanline = mHeight;
    copyImgInfo(&mRenderImage, mWidth, mHeight, mStride, mScanline, render);
    copyImgInfo(&mSegImage, mWidth, mHeight, mStride, mScanline, seg);
    copyImgInfo(&mFbImage, mWidth, mHeight, mStride, mScanline, fb);
    if (evNeg != nullptr) copyImgInfo(&mEvNegImage, mWidth, mHeight, mStride, mScanline, evNeg);
    copyImgInfo(&mOutImage, mWidth, mHeight, mStride, mScanline, out);
    copyImgInfo(&mDofMaskImage, mWidth, mHeight, mStride, mScanline, mask);
    DIZ_LOGI(ALGO_CAMTEST, "getInputImgData Exit");
    return 0;
}

int SinglePortraitBokehTest::readImgData(const char* path, uint8_t* destination, int size) {
    DIZ_LOGI(ALGO_CAMTEST, "read img data Enter");
    FILE* file = dizfs::fopen(path, "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "input image data open file failed, path:%s!", path);
        return -1;
    }
    // One item of size bytes is requested, so a file shorter than a full frame yields 0 items and
    // fails, while extra bytes at its end are ignored.
    if (size < 0 || std::fread(destination, static_cast<size_t>(size), 1, file) != 1) {
        DIZ_LOGE(ALGO_CAMTEST, "read image data failed");
        std::fclose(file);
        return -1;
    }
    std::fclose(file);
    DIZ_LOGI(ALGO_CAMTEST, "read img data Exit");
    return 0;
}

int SinglePortraitBokehTest::copyImgInfo(Image* image, int width, int height, int stride, int scanline,
                                         uint8_t* data) {
    *image = Image{};
    // A full Y plane is followed by interleaved chroma rows of the same byte width and half the
    // height: for 4x2, p is 8, the planes take 8 and 4 bytes and imageSize is 12. The arithmetic
    // is 32-bit and relies on the area limit in getInputImgData. Pixels are not copied, so data
    // has to outlive the descriptor.
    const int32_t p = width * height;
    image->imageWidth = width;
    image->imageHeight = height;
    image->numPlane = 2;
    image->imageSize = 3 * p / 2;
    image->imageBufferSize = 3 * p / 2;
    image->planes[0] = {width, height, stride, scanline, p, 0, data};
    image->planes[1] = {width, height / 2, stride, scanline / 2, p / 2, 0, data + p};
    return 0;
}

int SinglePortraitBokehTest::copyImgInfoGray(Image* image, int width, int height, int stride, int scanline,
                                             uint8_t* data) {
    copyImgInfo(image, width, height, stride, scanline, data);
    image->numPlane = 1;
    image->imageSize = image->imageBufferSize = width * height;
    image->planes[1] = Image::Plane{};
    return 0;
}

// param receives pointers to this object's face arrays, not copies, so the object has to outlive
// its use, and another call overwrites the rectangles.
int SinglePortraitBokehTest::getInputImgParam(BokehProcessParam* param) {
    DIZ_LOGI(ALGO_CAMTEST, "Enter");
    json_object* file = dizfs::jsonFromFile(paramDataPath.c_str());
    if (file == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "json file :%s open parse failed!!!", paramDataPath.c_str());
        return 257;
    }
    // Absent keys fall back one by one, but faceRect is mandatory: a unit without faces still
    // needs an empty array.
    const int refocus = getValueInt(file, "refocusmode", 5);
    const int faceCount = getValueInt(file, "faceCount", 0);
    const float blur = static_cast<float>(getValueDouble(file, "blurStrength", 0.0));
    const float light = static_cast<float>(getValueDouble(file, "lightStrength", 0.0));
    const int iso = getValueInt(file, "iso", 0);
    const int rotation = getValueInt(file, "rotation", 0);
    const int lux = getValueInt(file, "lux_index", 0);
    // Two views of one member. The array_list is null when faceRect is not an array, which
    // protects the length call below; the json_object is what the indexed reads need.
    array_list* faces = getValueArray(file, "faceRect", nullptr);
    json_object* faceArray = nullptr;
    if (faces == nullptr || !json_object_object_get_ex(file, "faceRect", &faceArray)) {
        DIZ_LOGE(ALGO_CAMTEST, "face infoi is nullptr");
        json_object_put(file);
        return 257;
    }
    const size_t length = json_object_array_length(faceArray);
    DIZ_LOGI(ALGO_CAMTEST, "array paramValue %p, size:%lu, lenght:%lu", static_cast<void*>(faces),
             static_cast<unsigned long>(faces->size), static_cast<unsigned long>(length));
    DIZ_LOGI(ALGO_CAMTEST, "faceRectInfoSize:%d, faceCount:%d", static_cast<int>(length), faceCount);
    // The smallest of array length, faceCount and kMaxFaces wins: 3 rectangles with a faceCount of
    // 5 give 3, and 25 with 25 give 20.
    int64_t n = std::min<int64_t>(static_cast<int64_t>(length), faceCount);
    if (n > kMaxFaces) n = kMaxFaces;  // the face arrays hold 20
    for (int i = 0; i < n; ++i) {
        // The entry is borrowed from file, so releasing file is enough on each exit.
        json_object* entry = json_object_array_get_idx(faceArray, static_cast<size_t>(i));
        if (entry == nullptr || !json_object_is_type(entry, json_type_array)) {
            json_object_put(file);
            DIZ_LOGE(ALGO_CAMTEST, "face info is nullptr");
            return 776;
        }
        const int left = faceMember(entry, 0), top = faceMember(entry, 1);
        const int right = faceMember(entry, 2), bottom = faceMember(entry, 3);
        DIZ_LOGI(ALGO_CAMTEST, "faceInfo:%d %d %d %d ", left, top, right, bottom);
        faceLeft[i] = left;
        faceTop[i] = top;
        // The file stores corners, the record wants sizes: [100, 50, 300, 250] becomes left 100,
        // top 50, width 200, height 200.
        faceWidth[i] = right - left;
        faceHeight[i] = bottom - top;
        DIZ_LOGI(ALGO_CAMTEST, "faceRectInfo:%d %d %d %d", faceLeft[i], faceTop[i], faceWidth[i], faceHeight[i]);
    }
    param->format = 0;
    param->width = mWidth;
    param->height = mHeight;
    param->widthPadding = mStride;
    param->heightPadding = mScanline;
    param->rotation = rotation;
    param->faceCount = static_cast<int32_t>(n);
    param->faceLeft = faceLeft;
    param->faceTop = faceTop;
    param->faceWidth = faceWidth;
    param->faceHeight = faceHeight;
    param->faceYaw = faceYaw;
    param->effect.effectMode = refocusMode(refocus);
    param->effect.lightStrength = light;
    param->effect.blurStrength = blur;
    param->iso = iso;
    param->luxIndex = lux;
    json_object_put(file);
    DIZ_LOGI(ALGO_CAMTEST, "Exit");
    return 0;
}

// Sends the stages to the adapter with one parameter block in which only procType changes. The
// first failure ends the run, and the image list is freed on that path too.
int SinglePortraitBokehTest::processSegAndRender(BokehProcessParam* param) {
    DIZ_LOGI(ALGO_CAMTEST, "process type:%d", mProcessType);
    param->procType = mProcessType == 6 ? 6 : 0;
    // For type 6 the segmentation call gets two images, the segment input followed by the EVNeg
    // frame; other types pass the segment input alone.
    const uint32_t count = mProcessType == 6 ? 2 : 1;
    Image* list = static_cast<Image*>(DIZMemTrace::Native::calloc(count, sizeof(Image), dizBaseName(__FILE__), __LINE__));
    if (list == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "DIZ_MEM_MALLOC list image failed, ret:%s!", statusText(-1));
        return -1;
    }
    BokehProcessParam block{};  // the 1024-byte block, zero past the record's own members
    std::memcpy(&block, param, sizeof block);
    // The list holds copies of the descriptors; the pixels stay in mImageBuffer.
    list[0] = mSegImage;
    if (count == 2) list[1] = mEvNegImage;
    DIZ_LOGI(ALGO_CAMTEST, "seg ptr:%p, render:%p, fb:%p, evNeg:%p", static_cast<void*>(mSegImage.planes[0].data),
             static_cast<void*>(mRenderImage.planes[0].data), static_cast<void*>(mFbImage.planes[0].data),
             static_cast<void*>(mEvNegImage.planes[0].data));
    DIZ_LOGI(ALGO_CAMTEST, "list seg ptr:%p, evNeg:%p", static_cast<void*>(list[0].planes[0].data),
             count == 2 ? static_cast<void*>(list[1].planes[0].data) : nullptr);
    DIZ_LOGI(ALGO_CAMTEST, "begin seg process.");
    // One row per adapter call. A null input keeps the list prepared above, and a null output
    // gives the call no image to fill. The first row takes block.procType while the table is
    // built, so the loop's writes to block do not change it.
    struct Stage {
        int32_t procType;
        const Image* input;
        Image* output;
    } const stages[] = {
        {block.procType, nullptr, nullptr},
        {2, &mRenderImage, nullptr},
        {3, &mRenderImage, &mDofMaskImage},
        {4, &mRenderImage, nullptr},
        {5, &mFbImage, &mOutImage},
    };
    for (const Stage& s : stages) {
        block.procType = s.procType;
        InputImage in;
        in.image = list;
        in.imageNum = count;
        // This overwrites the segment input in list[0], so the row that relies on the prepared
        // list has to come first.
        if (s.input != nullptr) {
            list[0] = *s.input;
            in.imageNum = 1;
        }
        const int status = mAlgoBaseHandle->processImage(&in, s.output, &block, nullptr, nullptr);
        if (status != 0) {
            // The row's address minus the start of the table is its index, 0 for seg up to 4 for
            // refine.
            logStageFailure(static_cast<int>(&s - stages), statusText(status));
            DIZMemTrace::Native::free(list, dizBaseName(__FILE__), __LINE__);
            return -1;
        }
    }
    DIZ_LOGI(ALGO_CAMTEST, "process image successfully!");
    DIZMemTrace::Native::free(list, dizBaseName(__FILE__), __LINE__);
    return 0;
}

int SinglePortraitBokehTest::saveImgData(const char* resultPath, const char* configFile, Image* image) {
    if (resultPath == nullptr || configFile == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "resultPath is %p or configPath is %p", static_cast<const void*>(resultPath),
                 static_cast<const void*>(configFile));
        return -1;
    }
    if (image == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "outImg is %p is nullptr", static_cast<void*>(image));
        return -1;
    }
    DIZ_LOGI(ALGO_CAMTEST, "config path:%s", configFile);
    DIZ_LOGI(ALGO_CAMTEST, "resultPath path:%s", resultPath);
    const std::string config = configFile;
    // The dump is named after the unit: "/t/cfg/unit7.json" with result folder "/t/out" gives the
    // prefix "/t/out/unit7". Only the last suffix is dropped, so "a.b.json" becomes "a.b".
    const size_t slash = config.rfind('/');
    std::string name = slash == std::string::npos ? std::string() : config.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    const std::string prefix = std::string(resultPath) + "/" + name;
    DIZ_LOGI(ALGO_CAMTEST, "outName is %s", prefix.c_str());
    const int ret = dumpImage(prefix.c_str(), image);
    DIZ_LOGI(ALGO_CAMTEST, "dumpImage ret:%d", ret);
    return ret;
}

// Judges by the share of nearly equal bytes, counted over both planes together. The average
// difference and the cosine similarity go to the log only.
bool SinglePortraitBokehTest::compareImage(Image* reference, Image* candidate) {
    uint32_t close = 0;
    uint32_t total = 0;
    // One byte pair can add 255 * 255 = 65025 to a product sum, so 32 bits could overflow after
    // about 66000 bytes, far less than a camera frame.
    uint64_t diffSum = 0, ab = 0, aa = 0, bb = 0;
    const int planes = std::min(reference->numPlane, static_cast<int32_t>(Image::kMaxPlanes));
    for (int i = 0; i < planes; ++i) {
        const Image::Plane& r = reference->planes[i];
        const Image::Plane& c = candidate->planes[i];
        if (r.plane_size <= 0 || r.data == nullptr || c.data == nullptr) continue;
        // The candidate's plane bounds the comparison as well.
        const int32_t n = c.plane_size > 0 ? std::min(r.plane_size, c.plane_size) : 0;
        for (int32_t k = 0; k < n; ++k) {
            const int a = r.data[k], b = c.data[k];
            const int d = std::abs(a - b);
            // Differences of 0 to 5 count as equal, 6 and more do not.
            if (d < 6) ++close;
            diffSum += static_cast<uint64_t>(d);
            ab += static_cast<uint64_t>(a * b);
            aa += static_cast<uint64_t>(a * a);
            bb += static_cast<uint64_t>(b * b);
        }
        total += static_cast<uint32_t>(n);
    }
    // Keeps the divisions below from a zero total; images without comparable bytes are reported as
    // not the same.
    if (total == 0) {
        DIZ_LOGE(ALGO_CAMTEST, "image size is zero");
        return false;
    }
    const float fraction = static_cast<float>(close) / static_cast<float>(total);
    const double denominator = std::sqrt(static_cast<double>(aa)) * std::sqrt(static_cast<double>(bb));
    // An all-zero image makes the denominator 0, and the logged similarity is then 0 instead of
    // NaN.
    const double cosine = denominator > 0 ? static_cast<double>(ab) / denominator : 0.0;
    DIZ_LOGI(ALGO_CAMTEST, "sum:%d size:%d, div:%f, avg:%f, cosSimilarity:%f, percent: %f", static_cast<int>(close),
             static_cast<int>(total), static_cast<double>(fraction),
             static_cast<double>(diffSum) / static_cast<double>(total), cosine, static_cast<double>(0.98f));
    // The bound is strict: of 1000 bytes, 981 close ones are enough and 980 are not.
    return fraction > 0.98f;
}

}  // namespace android
