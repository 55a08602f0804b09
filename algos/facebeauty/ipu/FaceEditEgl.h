// The EGL calls of the gallery-edit face edit, taken at run time from the EGL library the
// process has loaded; the library links no EGL.
#pragma once

#include <EGL/egl.h>

namespace android {

struct FaceEditEgl {
    PFNEGLGETCURRENTDISPLAYPROC GetCurrentDisplay = nullptr;
    PFNEGLGETCURRENTCONTEXTPROC GetCurrentContext = nullptr;
    PFNEGLGETCURRENTSURFACEPROC GetCurrentSurface = nullptr;
    PFNEGLGETERRORPROC GetError = nullptr;
    PFNEGLMAKECURRENTPROC MakeCurrent = nullptr;
};

// Null while the process has no EGL library loaded.
const FaceEditEgl* faceEditEgl();

}  // namespace android
