// Making the library's GLES calls fail where Mesa does not.
#pragma once

#include "facebeauty/ipu/FbIpuGles.h"

namespace fbipu {

// One entry of the library's GLES table replaced while a test holds this; the real one stays
// reachable through real().
template <typename Fn>
class Patched {
public:
    Patched(Fn android::FbIpuGles::*field, Fn with) : field_(field) {
        gl_ = const_cast<android::FbIpuGles*>(android::fbIpuGles());
        if (gl_ == nullptr) return;
        real_ = gl_->*field;
        gl_->*field = with;
    }
    ~Patched() {
        if (gl_ != nullptr) gl_->*field_ = real_;
    }
    static inline Fn real_ = nullptr;

private:
    Fn android::FbIpuGles::*field_;
    android::FbIpuGles* gl_ = nullptr;
};

}  // namespace fbipu
