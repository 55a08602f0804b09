// The colour-selection library's adapter and the colour-card steps of the capture and the
// gallery edit.
#include "VimoColorMarkSelector.h"

#include <cstring>
#include <functional>
#include <memory>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "VimoWaterMark.h"
#include "WaterMarkCommon.h"
#include "WaterMarkFrames.h"
#include "VimoWaterMarkIPU.h"

namespace android {

// The library works on these records directly, so their layout must not move: six 4-byte fields
// make 24, and 4 + 1 + 11 + 8 x 4 x 4 make 144.
static_assert(sizeof(VimoColorMarkSelector::CMInitData) == 24, "CMInitData");
static_assert(sizeof(VimoColorMarkSelector::procParam) == 144, "procParam");

ColorMarkAlgo::~ColorMarkAlgo() = default;

// A constructor cannot return a result, so the outcome goes through status: the load error if
// loading failed, otherwise what initAlgo returned. The object exists in both cases and must still
// be destroyed.
VimoColorMarkSelector::VimoColorMarkSelector(CMInitData* init, unsigned int format, int mode, int& status) {
    AutoTimeCalculater timer("colorMarkAlgoInit", 20, 0);
    status = loadLib();
    if (status == 0 && mColorMarkAlgo != nullptr) {
        DIZAlgoBase::IMAGE_FORMAT_TYPE imageFormat = DIZAlgoBase::IMAGE_FORMAT_TYPE(0);
        mColorMarkAlgo->covertDIZFormat2ImageFormat(format, imageFormat);
        // The caller leaves this field 0; the converted format has to be in the record before
        // initAlgo reads it.
        if (init != nullptr) init->imageFormat = imageFormat;
        status = mColorMarkAlgo->initAlgo(init, mode);
    }
}

VimoColorMarkSelector::~VimoColorMarkSelector() {
    if (mColorMarkAlgo != nullptr) {
        AutoTimeCalculater timer("colorMarkAlgoUnInit");
        // Must come before unloadLib, which deletes the adapter.
        mColorMarkAlgo->uninitAlog(nullptr);
    }
    unloadLib();
}

// The adapter stays allocated when loading fails, so it is unloadLib that releases it in every
// case.
int VimoColorMarkSelector::loadLib() {
    mColorMarkAlgo = new ColorMarkAlgo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(mColorMarkAlgo, sizeof(ColorMarkAlgo), __FILE__, __LINE__));
    const int status = mColorMarkAlgo->loadAlgoAPI(kColorMarkLibPath, "ColorMark");
    if (status != 0) DIZ_LOGE(LOGIC, "mColorMarkAlgo loadAlgoAPI ERROR ret = %d", status);
    return status;
}

void VimoColorMarkSelector::selectColor(DizBufferPlanes* photo, procParam* param) {
    AutoTimeCalculater timer("colorMarkAlgoProc");
    if (mColorMarkAlgo == nullptr || param == nullptr) {
        DIZ_LOGE(LOGIC, "selectColor NULL == mColorMarkAlgo return");
        return;
    }
    DIZAlgoBase::Image image{};
    mColorMarkAlgo->prepareImage(photo, &image, 0);
    // The outcome is judged only after colorNum has been limited, so the caller gets a count
    // within the table even when the library failed.
    const int status = mColorMarkAlgo->singleProcessImage(&image, param, nullptr);
    // The library reports how many colours it found: at most the eight the record holds.
    if (param->colorNum < 0) param->colorNum = 0;
    // A reported 12 becomes 8 and a reported -3 becomes 0; without this the loop below would read
    // past colors.
    if (param->colorNum > kMaxCardColors) param->colorNum = kMaxCardColors;
    if (status != 0) {
        DIZ_LOGE(LOGIC, "selectColor singleProcessImage failed! ret: %d", status);
        return;
    }
    for (int i = 0; i < param->colorNum; ++i)
        DIZ_LOGI(LOGIC, "Result RGBL: (%lf %lf %lf %lf)", double(param->colors[i][0]), double(param->colors[i][1]),
                 double(param->colors[i][2]), double(param->colors[i][3]));
}

int VimoColorMarkSelector::unloadLib() {
    if (mColorMarkAlgo == nullptr) {
        DIZ_LOGI(LOGIC, "mColorMarkAlgo is null");
        return 0;
    }
    // A failed unload is logged and returned, but the adapter is deleted all the same. Clearing
    // the pointer makes a second call return 0 at the top.
    const int status = mColorMarkAlgo->unLoadAlgoApi();
    if (status != 0) DIZ_LOGE(LOGIC, "colorMarkAlgo unLoadAlgoApi ERROR ret = %d", status);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(mColorMarkAlgo, __FILE__, __LINE__));
    delete mColorMarkAlgo;
    mColorMarkAlgo = nullptr;
    return status;
}

namespace {

using InitData = VimoColorMarkSelector::CMInitData;
using Param = VimoColorMarkSelector::procParam;

// The selector of a call, entered in its caller type's slot for the call's length.
class SelectorSlot {
public:
    // callerType < 0: the selector takes no slot.
    SelectorSlot(int callerType, VimoColorMarkSelector* selector)
        : slot_(callerType < 0 ? -1 : kWaterMarkSelectorSlot + callerType) {
        if (slot_ >= 0) gWaterMarkAlgoWrapper[slot_] = selector;
        selector_ = selector;
    }
    ~SelectorSlot() { drop(); }
    // Can run twice: the first call clears selector_, so the destructor then does nothing. The
    // table entry is emptied before the delete, so the table does not keep a pointer to a
    // destroyed selector.
    void drop() {
        if (selector_ == nullptr) return;
        if (slot_ >= 0) gWaterMarkAlgoWrapper[slot_] = nullptr;
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(selector_, __FILE__, __LINE__));
        delete selector_;
        selector_ = nullptr;
    }

private:
    int slot_;
    VimoColorMarkSelector* selector_ = nullptr;
};

// The colours of the photo from the library, then the background and the card. callerType -1:
// the gallery edit (no instance-table slot, no caller in the log lines).
int runColorMark(watermarkColorCardParam_t& card, DizBufferPlanes& canvas, DizBufferPlanes& photo, uint32_t cameraId,
                 int callerType, const std::function<int()>& background,
                 const std::function<void(float (*)[4], int, bool)>& drawn) {
    const bool gallery = callerType < 0;
    if (gallery)
        DIZ_LOGI(ALGO_WATERMARK, "bigPlanes.format %d", int(canvas.format));
    else
        DIZ_LOGI(ALGO_WATERMARK, "bigPlanes.format %d, callerType: %d", int(canvas.format), callerType);
    DIZ_LOGI(ALGO_WATERMARK, "colorMarkAlgoProc E");
    auto* init = static_cast<InitData*>(DIZMemTrace::Native::malloc(sizeof(InitData), __FILE__, __LINE__));
    if (init == nullptr) {
        DIZ_LOGI(ALGO_WATERMARK, "pInitData == NULL so return");
        return -1;
    }
    *init = InitData{photo.width, photo.height, photo.planes[0].rowStride, photo.planes[0].scanline, cameraId, 0};
    // Stays -1 when callerType is neither negative nor in the range below; the failure branch then
    // returns before the null selector could be used.
    int status = -1;
    std::unique_ptr<SelectorSlot> slot;
    VimoColorMarkSelector* selector = nullptr;
    if (gallery || (callerType >= kWaterMarkCallerCapture && callerType <= kWaterMarkCallerRefJpeg)) {
        selector = new VimoColorMarkSelector(init, photo.format, 1, status);
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(selector, sizeof(VimoColorMarkSelector), __FILE__, __LINE__));
        // The slot takes ownership of the selector, also for the gallery, where it has no table
        // entry; resetting it deletes the selector and unloads the library.
        slot = std::make_unique<SelectorSlot>(callerType, selector);
    }
    if (status != 0) {
        DIZMemTrace::Native::free(init, __FILE__, __LINE__);
        slot.reset();
        if (gallery)
            DIZ_LOGI(ALGO_WATERMARK, "load or init fail, ret %d", status);
        else
            DIZ_LOGI(ALGO_WATERMARK, "load or init fail, ret %d, callerType: %d", status, callerType);
        return status;
    }
    auto* param = static_cast<Param*>(DIZMemTrace::Native::malloc(sizeof(Param), __FILE__, __LINE__));
    if (param == nullptr) {
        DIZMemTrace::Native::free(init, __FILE__, __LINE__);
        slot.reset();
        DIZ_LOGI(ALGO_WATERMARK, "pParam == NULL so return");
        return -1;
    }
    // Colours the library does not write stay zero. The painters go by card.count and not by
    // colorNum: with 5 colours found and a count of 7, the last two entries are drawn from these
    // zeros.
    std::memset(param, 0, sizeof(Param));
    param->colorNum = kMaxCardColors;
    param->dumpEnable = wmDebugProperty("cam.diz.colormark.dump") != 0 ? 1 : 0;
    selector->selectColor(&photo, param);
    DIZMemTrace::Native::free(init, __FILE__, __LINE__);
    // The colours are in param by now, so the library is released before the background and the
    // card are drawn.
    slot.reset();
    if (!gallery) DIZ_LOGI(ALGO_WATERMARK, "colorMarkAlgoProc X, callerType: %d", callerType);
    const bool p010 = wmIsP010(photo.format);
    // An unsupported photo format counts as success: 0 is returned with neither background nor
    // card drawn.
    if (!p010 && !wmIs8bit(photo.format)) {
        DIZ_LOGI(ALGO_WATERMARK, "error , format: %d not support", int(photo.format));
        DIZMemTrace::Native::free(param, __FILE__, __LINE__);
        return 0;
    }
    // The background goes first because the card is painted over it and its edge smoothing reads
    // the surrounding luma. If it fails, the card and the drawn step are skipped and its status is
    // returned.
    status = background();
    if (status == 0) {
        // The photo's format picks the colour conversion, while the painters store samples by the
        // canvas's format, so both must have the same sample size.
        status = p010 ? drawP010Colorcard(canvas, card, param->colors) : drawColorcard(canvas, card, param->colors);
        // Runs after the card because drawing sorts the colours and limits card.count in place;
        // the callback receives those final values. It is empty for the gallery.
        if (drawn) drawn(param->colors, card.count, p010);
    }
    DIZMemTrace::Native::free(param, __FILE__, __LINE__);
    return status;
}

}  // namespace

watermarkColorCardParam_t wmReadColorCard(DIZParamsHolder& h, bool enable, bool useBlackBackground) {
    watermarkColorCardParam_t c;
    c.enable = enable;
    c.useBlackBackground = useBlackBackground;
    // A disabled card keeps the record's default values, and no key is read.
    if (!c.enable) return c;
    // A negative value wraps to a large unsigned one: -1 becomes 4294967295, which drawing later
    // limits to 16777216, so the card ends up off the canvas.
    c.x = static_cast<uint32_t>(h.get<int>("watermark_color_x", 0));
    c.y = static_cast<uint32_t>(h.get<int>("watermark_color_y", 0));
    c.type = h.get<int>("watermark_color_type", 0);
    c.distance = static_cast<uint32_t>(h.get<int>("watermark_color_distance", 0));
    c.count = h.get<int>("watermark_color_count", 0);
    c.radius = static_cast<uint32_t>(h.get<int>("watermark_color_radius", 0));
    c.blurScope = static_cast<uint32_t>(h.get<int>("watermark_color_blur_scope", 0));
    return c;
}

int colorMarkProcess(watermarkColorCardParam_t& card, DizBufferPlanes& canvas, DizBufferPlanes& photo,
                     AlgoProcessData* data, unsigned int /*unused1*/, unsigned int /*unused2*/, int callerType) {
    AutoTimeCalculater timer("apscolorMarkProcess");
    if (data == nullptr) return -1;
    // Both lambdas capture by reference, which holds because runColorMark calls them before it
    // returns. A negative callerType would select the gallery path, without a table slot.
    return runColorMark(
        card, canvas, photo, uint32_t(data->cameraId), callerType,
        [&] { return waterMarkBackgroundProcess(canvas, photo, data); },
        [&](float (*colors)[4], int count, bool p010) { prePareColorsInfoForEdit(data, colors, count, p010); });
}

int colorMarkProcess(watermarkColorCardParam_t& card, DizBufferPlanes& canvas, DizBufferPlanes& photo,
                     std::shared_ptr<DIZParamsHolder> holder) {
    AutoTimeCalculater timer("apscolorMarkProcess", 0, 0);
    // Camera id 0 and caller type -1 select the gallery path; the null callback means no colour
    // text is written for editing.
    return runColorMark(card, canvas, photo, 0, -1,
                        [&] { return ipuWaterMarkBackgroundProcess(canvas, photo, holder); }, nullptr);
}

}  // namespace android
