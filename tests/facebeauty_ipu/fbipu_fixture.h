// The suite's one surfaceless GLES context, made current on first use.
#pragma once

#include "standin_egl.h"

namespace fbipu {

inline standin_egl::Context& glContext() {
    static standin_egl::Context context;
    return context;
}

}  // namespace fbipu
