// The host's algorithm-error record: what an algorithm run that failed hands to the host's
// error dump (DIZDump::dumpAlgoError). The layout is shared with the library, which defines
// setParameter and the destructor; the host defines the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DIZExport.h"
#include "dizcommon/DIZBufferPlanes.h"

namespace android {

// One input image of a failed run: a frame number, the address of its first plane (valid while
// the caller holds the lock) and its geometry.
struct DIZAlgoErrorImage {
    int32_t index = 0;      // frame number or input index
    void* image = nullptr;  // plane 0; the chroma plane follows at stride * height (4:2:0)
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;     // bytes per row
    std::string name;       // suffix of the dump file name ("" for none)
    int32_t format = 17;    // 17 NV21 (4:2:0); kFormatY8 one byte per pixel
};

// The four-character code "Y8  ": a single 8-bit plane.
constexpr int32_t kDIZAlgoErrorFormatY8 = 0x20203859;

class DIZ_EXPORT DIZAlgoError {
public:
    DIZAlgoError();
    ~DIZAlgoError();  // library
    DIZAlgoError(const DIZAlgoError&) = default;
    DIZAlgoError& operator=(const DIZAlgoError&) = default;

    // Algorithm name ("diz_algo_hdr"), function ("process"), status and the status texts.
    void setAlgoError(std::string algorithm, std::string function, int status, std::string message);
    // Adds an input image. The plane-view form takes plane 0, width, height and plane 0's row stride;
    // a null view, or one without plane 0, adds nothing.
    void setImage(int index, void* image, int width, int height, int stride, std::string name);
    void setImage(int index, DizBufferPlanes* planes, std::string name);
    // Adds an image given by its format code (17 NV21, kDIZAlgoErrorFormatY8), the row length
    // in bytes as its width, and its rows.
    void setImageFormat(int index, void* image, int format, int width, int height, std::string name);
    // Appends text and "      \n" to the parameter text (library).
    void setParameter(std::string text);

    std::string mAlgoName;
    std::string mFuncName;
    std::string mParameter;  // extended by setParameter
    std::string mMessage;
    int32_t mStatus = 0;
    std::vector<DIZAlgoErrorImage> mImages;
};

}  // namespace android
