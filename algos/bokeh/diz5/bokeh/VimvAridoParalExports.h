// Exported helpers of the parallel bokeh that the host calls by name: the vendor-tag readers, the
// calibration-file path choices and the face converter.
#pragma once

#include <cstddef>

#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "dizcommon/DIZGeometry.h"

namespace android {
namespace paral {

// The tag's data through the name map, or null; the count form also gives its entries.
DIZ_EXPORT void* bokehGetMetaDataParal(camera_metadata* meta, DIZVendorTagMap* tags, const char* name);
DIZ_EXPORT void* bokehGetMetaDataParal(camera_metadata* meta, DIZVendorTagMap* tags, const char* name,
                                       uint64_t* count);
// The input metadata record when the tag holds exactly its size, else null.
DIZ_EXPORT InputMetadataBokehDIZ* bokehGetInputMetaDataParal(camera_metadata* meta, DIZVendorTagMap* tags);
// The calibration file to read into a 256-byte buffer: the stereo parameters when readable (for
// getCalibdataPathParal also only while the saved fuse id is the running one), else the module's.
DIZ_EXPORT void getDIZCalibdataPathParal(char* path);
DIZ_EXPORT void getCalibdataPathParal(char* path);
// The metadata faces scaled to the frame (and to the tele down-size in operation mode 0x8010 when
// allowed), or mapped through the scaler crop when the face-coordinate key is set, into the
// image's face block; 0.
DIZ_EXPORT int bokehFillFaceInfoParal(BokehMetaData* meta, APSRECT* frame, image_data_t* image, bool allowDownScale,
                                      int operationMode, AlgoProcessData* request);

// How a converter reads the faces: scales in single precision (else double), the frame whose
// metadata holds the scaler crop (-1: the request's metadata frame), and whether a missing
// face-coordinate key is logged.
struct FaceFillRule {
    bool singlePrecision;
    int cropFrame;
    bool logMissingCoordinateKey = false;
};
int fillFaceInfo(BokehMetaData* meta, APSRECT* frame, image_data_t* image, bool allowDownScale, int operationMode,
                 AlgoProcessData* request, const FaceFillRule& rule);

}  // namespace paral
}  // namespace android
