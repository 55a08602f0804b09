// The host's crop helpers.
#pragma once

#include <string>
#include <vector>

#include "DIZCommon.h"
#include "dizcommon/DIZFaceRecords.h"

class DIZCropUtils {
public:
    // Whether a quad-Bayer input must be binned 2x2 before processing. The stand-in host answers
    // true only when the request's parameter holder holds a true value ("1", "true" or a non-zero
    // number) under kQuadToBinningKey; false for a null request or holder.
    static bool isNeedQuadToBinning(android::AlgoProcessData* data);

    static constexpr const char* kQuadToBinningKey = "host_quad_to_binning";

    // The real zoom of a rear selfie capture. The stand-in host answers the float under
    // kRearRealZoomKey in the request's parameter holder, 1.0 when absent (or for a null request).
    static float getRearRealZoomRatio(android::AlgoProcessData* data, int reserved);

    static constexpr const char* kRearRealZoomKey = "host_rear_real_zoom_ratio";

    // Scales a face rectangle (left, top, right, bottom) about the centre of a width x height
    // picture by zoom, in place, held inside the picture. A zoom that is not positive or a size
    // that is not positive leaves it unchanged.
    static void faceInfoZoom(android::DIZFaceRect& rect, float zoom, int width, int height);

    // Crop regions and sizes of the current capture. The stand-in host answers from the
    // request's parameter holder (keys below; regions as "[left, top, width, height]"); an
    // absent key gives a zero region, false, or the default stated.
    // The zoom crop region of a frame (kCropRegionKey): 0, or -1 (region untouched) when the
    // request parameter kCropRegionMissKey is true, the stand-in's scripted miss.
    static int getCropRegion(android::AlgoProcessData* data, APSRECT& region, int frameIndex, bool scaled);
    // The sensor active array of a frame (left, top, width, height): the stand-in answers
    // kActiveArrayKey followed by the frame index ("host_active_array.1" for frame 1). 0, or -1
    // (region untouched) when that key is absent.
    static int getActiveArray(android::AlgoProcessData* data, APSRECT& region, int frameIndex);
    // The crop region of a rear-camera selfie (kRearSelfCropRegionKey).
    static void getRearSelfCropRegion(android::AlgoProcessData* data, APSRECT& region);
    // The ultra-wide output size of the current size mode (kUWOutputSizeKey, "[width, height]");
    // false (width and height untouched) when the size mode has none.
    static bool getUWOutputBySizeMode(android::AlgoProcessData* data, int& width, int& height);
    // Whether the turbo-raw edge crop is done by the upscale step (kTurboRawEdgeCropKey).
    static bool isSupportTurboRawEgdeCropByUpscale(android::AlgoProcessData* data);

    // Hybrid raw's crop region of a frame (kCropRegionHRKey) and that region in input-buffer
    // pixels (kInputCropRegionKey, into inputRegion); 0 when found, -1 (regions untouched) when
    // the key is absent: the stand-in's "not found" switch. Every call is journalled.
    static int getCropRegionHR(android::AlgoProcessData* data, APSRECT& region, int frameIndex);
    static int getInputCropRegion(android::AlgoProcessData* data, const APSRECT& region, APSRECT& inputRegion,
                                  int frameIndex);
    // The same region held inside a picture of the given size (regions untouched when absent).
    struct PictureSize {
        int32_t width = 0;
        int32_t height = 0;
    };
    static int getInputCropRegion(android::AlgoProcessData* data, APSRECT& region, const PictureSize& size,
                                  int frameIndex);

    // The 4:3 output size of a crop of width x height for a size mode: the stand-in keeps the
    // long side and makes the short one three quarters of it (portrait when height > width);
    // size mode 0 and 8 (full frame) and any non-positive size answer the size as given.
    static PictureSize hybridrawGetOutputImgSize4_3(int width, int height, int sizeMode);

    // The output size of the request's crop for an image of width x height: the stand-in answers
    // kImageCropSizeKey ("[width, height]", each taken down to the given value) and leaves the
    // pair as it is when the key is absent. 0, or -1 for a null request.
    static int getImageCropWidth(android::AlgoProcessData* data, int& width, int& height);
    // The ISP's evaluation of a crop (left, top, width, height) of a width x height picture,
    // written back in the same form: the stand-in keeps it inside the picture. 0, or -1 for a
    // non-positive picture size (rectangle untouched).
    static int getISPCropEvaluate(int width, int height, APSRECT& rect);
    // Narrows the rectangle about its centre to the output aspect ratio kFrameRatioKey
    // ("[num, den]"; absent: unchanged). 0, or -1 for a null request.
    static int adjustFrameRatio(android::AlgoProcessData* data, APSRECT& rect);
    // The MediaTek refinement of an input crop, used off Qualcomm platforms: the stand-in moves
    // the rectangle by kMtkCropShiftKey ("[dx, dy]"; absent: unchanged) and journals
    // "refineMTKCropRegion(l,t,w,h)" with the rectangle it was given. 0, or -1 for a null request.
    static int refineMTKCropRegion(android::AlgoProcessData* data, APSRECT& rect);
    static constexpr const char* kMtkCropShiftKey = "host_mtk_crop_shift";
    // Takes the turbo HDR crop rectangle (left, top, right, bottom) of a width x height output
    // as the request's crop rectangle, held inside the output when both sizes are positive.
    // Journalled as "updateTurboHdrCropRegion(l,t,r,b in WxH)". 0, or -1 for a null argument.
    static int updateTurboHdrCropRegion(android::AlgoProcessData* data, const int32_t* rect, int width, int height);
    // Whether the capture is a turbo-raw resolution-enhance scene (kTurboRawReSceneKey).
    static bool isTurboRawReScene(android::AlgoProcessData* data);

    static constexpr const char* kImageCropSizeKey = "host_image_crop_size";
    static constexpr const char* kFrameRatioKey = "host_frame_ratio";
    static constexpr const char* kTurboRawReSceneKey = "host_turbo_raw_re_scene";

    // The crop region of a long-exposure capture (kLongExposureCropKey; absent: untouched).
    static void getCropRegionLongExposure(android::AlgoProcessData* data, APSRECT& region, int frameIndex);
    // The reference-frame size: width in the low 32 bits, height in the high 32 bits
    // (kRefBufferSizeKey, "[width, height]"; absent: 0).
    static int64_t getRefBufferSize(android::AlgoProcessData* data, void* reserved);
    // Debug dump of a reference frame: journalled as "dumpQuickJpegRefFrame(frame=<i>, tag=<tag>)".
    static void dumpQuickJpegRefFrame(android::AlgoProcessData* data, void* buffer, int frameIndex, const char* tag);
    static constexpr const char* kLongExposureCropKey = "host_long_exposure_crop_region";
    static constexpr const char* kRefBufferSizeKey = "host_ref_buffer_size";

    // Hands the crop rectangle of an algorithm's output (x, y, width, height) and the locked image
    // it came from to the host; the stand-in journals "getAlgoCropRegion(x,y,w,h on WxH)". 0, or
    // -1 for a null request.
    static int getAlgoCropRegion(android::AlgoProcessData* data, APSRECT& rect, DizBufferPlanes& image);

    // One line per call: "getCropRegionHR(frame=1) found" or "... not found".
    static std::vector<std::string> cropJournal();
    // One line per getCropRegion call, "getCropRegion(frame=2, scaled=0)"; clearCropJournal
    // empties it too.
    static std::vector<std::string> cropRegionJournal();
    static void clearCropJournal();

    static constexpr const char* kCropRegionKey = "host_crop_region";
    static constexpr const char* kCropRegionMissKey = "host_crop_region_miss";
    static constexpr const char* kCropRegionHRKey = "host_crop_region_hr";
    static constexpr const char* kInputCropRegionKey = "host_input_crop_region";
    static constexpr const char* kActiveArrayKey = "host_active_array.";
    static constexpr const char* kRearSelfCropRegionKey = "host_rear_self_crop_region";
    static constexpr const char* kUWOutputSizeKey = "host_uw_output_size";
    static constexpr const char* kTurboRawEdgeCropKey = "host_turbo_raw_edge_crop_by_upscale";
};

namespace android {
// Copies the region rect of src into the top-left of dst (same format; for 4:2:0 formats the
// region's corner is taken down to even). 0, or -1 when the region leaves src or dst is smaller.
int doYuvCrop(const DizBufferPlanes& src, DizBufferPlanes& dst, const RectangleCoordinate& rect);
// Crops the slot's image to rect: a new buffer of rect's size and the same format takes the
// slot and the old one is released. 0, or -1 with the slot unchanged.
int doYuvCrop(DIZBufferInfo& slot, const RectangleCoordinate& rect);

// Ends the reference path's Y-to-Y session of a request: the stand-in journals
// "y2yRefDestroySession" in the crop journal and answers the integer under kY2yRefDestroyKey
// (default 0); -1 for a null request.
int y2yRefDestroySession(AlgoProcessData* data);
constexpr const char* kY2yRefDestroyKey = "host_y2y_ref_destroy_status";

// The crop type of the request (stand-in: kCropTypeKey, default 0).
int getCropType(AlgoProcessData* data);
// Records the crop stage for a crop type: writes "crop_stage" (stand-in: the value of
// kCropStageKey when set, otherwise the type itself).
void setCropStage(AlgoProcessData* data, int type);
constexpr const char* kCropTypeKey = "host_crop_type";
constexpr const char* kCropStageKey = "host_crop_stage";
}  // namespace android
