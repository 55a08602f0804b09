#include "avatoon/AvatoonOrientation.h"

namespace android {

int32_t gOrientationCap = 0;
std::mutex mMutexOrientation;

namespace avatoon {

void storeOrientation(int32_t degrees) {
    std::lock_guard<std::mutex> hold(mMutexOrientation);
    gOrientationCap = degrees;
}

int32_t readOrientation() {
    std::lock_guard<std::mutex> hold(mMutexOrientation);
    return gOrientationCap;
}

}  // namespace avatoon
}  // namespace android
