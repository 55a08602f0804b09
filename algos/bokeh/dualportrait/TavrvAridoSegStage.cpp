// Dual-portrait capture bokeh: the segmentation stages hand one stage's masks of the request's
// segmentation block to the library through the set-parameter entry.
#include <cstring>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace android {

namespace {

// Wraps the masks of one segmentation stage as an image list and sends it with the crop values and
// the picture title to the library adapter of the request's object. Mask memory is not copied
// here: the images point into the request's segmentation result, which has to stay alive during
// the call. The list, output record and title are locals of the stage function, so their addresses
// end with it too.
constexpr int kPayloadSegmentation = 6;
// Stages 1 to 3 are sent as 129 to 131.
constexpr uint32_t kSegParamsBase = 128;

// Images of a stage block; the count is bounded by the entries the block holds.
std::vector<Image> segImages(const bokehSegInfo& block) {
    // A negative count becomes 0 here; cast directly to size_t it would turn into a huge number.
    size_t count = block.count > 0 ? static_cast<size_t>(block.count) : 0;
    if (count > block.entries.size()) {
        DIZ_LOGE(ALGO_BOKEH, "seg image count %d, entries %zu", block.count, block.entries.size());
        count = block.entries.size();
    }
    // The images start out zeroed, and only the size and plane 0 are filled.
    std::vector<Image> images(count);
    for (size_t i = 0; i < count; ++i) {
        const bokehSegEntry& e = block.entries[i];
        Image& image = images[i];
        image.imageWidth = static_cast<int32_t>(e.width);
        image.imageHeight = static_cast<int32_t>(e.height);
        image.planes[0].stride = static_cast<int32_t>(e.stride);
        image.planes[0].scanline = static_cast<int32_t>(e.scanline);
        image.planes[0].data = static_cast<uint8_t*>(e.block0);
        DIZ_LOGI(ALGO_BOKEH, "[%zu/%zu]image data: %p", i, count, e.block0);
    }
    return images;
}

}  // namespace

// Returns -1 for a missing object or an invalid stage. A library error is logged but still gives
// 0, so callers cannot see it in the result.
int doTavrvAridoSetSegResult(AlgoProcessData* data, uint32_t stage) {
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoSetSegResult E");
    char traceName[64];
    std::snprintf(traceName, sizeof(traceName), "doTavrvAridoSetSegResult_%u", stage);
    DIZTraceScope trace(traceName);
    tavrv::BokehGlobalObject* obj = tavrv::objectOf(data);
    if (obj == nullptr || obj->gTavrvAridoObj == nullptr || obj->g_pTavrvArido == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "input params is NULL");
        return -1;
    }
    char title[256] = {};
    const std::string pictureTitle = data->pParamsHolder->getValue("picture_title");
    if (!pictureTitle.empty())
        std::snprintf(title, sizeof(title), "%s", pictureTitle.c_str());
    else
        getFormatTime(title, sizeof(title));
    // Tested before the stage number, so a request without segmentation counts as success whatever
    // the stage is.
    if (data->pSegResult == nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoSetSegResult X, no segmentation result");
        return 0;
    }
    if (stage < 1 || stage > 3) {
        DIZ_LOGE(ALGO_BOKEH, "input stage %d is invalid", static_cast<int>(stage));
        return -1;
    }
    // Stages count from 1 and the array from 0: stage 3 reads block 2.
    const bokehSegInfo& block = data->pSegResult->bokehSeg[stage - 1];
    std::vector<Image> images = segImages(block);
    // An empty list is passed as an explicit null, since data() of an empty vector need not be
    // null.
    tavrv::DualPortraitSegImages list{images.empty() ? nullptr : images.data(), static_cast<uint32_t>(images.size()),
                                      0};
    tavrv::DualPortraitSegOutput output{};
    output.list = &list;
    // The four crop values are split: words 1 to 3 take crop[0] to crop[2], and word24 takes
    // crop[3].
    output.words[0] = block.doCrop;
    std::memcpy(&output.words[1], block.crop, 3 * sizeof(int32_t));
    output.word24 = block.crop[3];
    output.title = title;
    tavrv::DualPortraitParamPayload payload{};
    payload.type = kPayloadSegmentation;
    payload.paramsType = kSegParamsBase + stage;
    payload.segOutput = &output;
    DIZ_LOGI(ALGO_BOKEH, "segOutputImage: %p, paramsType: %d", static_cast<void*>(&output),
             static_cast<int>(payload.paramsType));
    const int rc = tavrv::sendPayload(obj->gTavrvAridoObj, payload);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "setParameters failed! ret = %d", rc);
    DIZ_LOGI(ALGO_BOKEH, "doTavrvAridoSetSegResult X");
    return 0;
}

}  // namespace android
