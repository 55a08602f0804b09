#include "FaceInfoBlock.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace faceinfo {

namespace {

template <class T>
T* newTracked() {
    auto* p = static_cast<T*>(::operator new(sizeof(T), std::nothrow));
    if (p != nullptr) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p, sizeof(T), __FILE__, __LINE__));
    return p;
}

void releaseCopy(android::AlgoProcessData* request, SnapFaceInfo* block) {
    SkinMaskData*& copy = request->pFaceSkinMaskCopy;
    if (copy == nullptr) return;
    if (block->skinMaskData == copy) block->skinMaskData = nullptr;
    if (copy->Y != nullptr) DIZMemTrace::Native::free(copy->Y, __FILE__, __LINE__);
    DIZMemTrace::Native::free(copy, __FILE__, __LINE__);
    copy = nullptr;
}

}  // namespace

std::vector<std::pair<int, int>> rankByArea(const GroupSnapFaceFfdData& group, int count) {
    std::vector<std::pair<int, int>> list;
    list.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        const android::DIZFaceRect& r = group.rect[i];
        list.emplace_back(i, (r.right - r.left) * (r.bottom - r.top));
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second > b.second; });
    return list;
}

bool prepareGroupView(SnapFaceInfo* block) {
    if (block->groupSnapFaceFFdData == nullptr) block->groupSnapFaceFFdData = newTracked<GroupSnapFaceFfdData>();
    if (block->groupSnapFaceAttrData == nullptr) block->groupSnapFaceAttrData = newTracked<GroupSnapFaceAttrData>();
    if (block->groupSnapFaceFFdData == nullptr || block->groupSnapFaceAttrData == nullptr) return false;
    std::memset(block->groupSnapFaceFFdData, 0, sizeof(GroupSnapFaceFfdData));
    std::memset(block->groupSnapFaceAttrData, 0, sizeof(GroupSnapFaceAttrData));
    return true;
}

int publishSkinMask(android::AlgoProcessData* request, SnapFaceInfo* block, const SkinMaskData* mask, bool parallel,
                    const char* allocFailText) {
    releaseCopy(request, block);
    if (!parallel || mask == nullptr) {
        block->skinMaskData = const_cast<SkinMaskData*>(mask);
        return 0;
    }
    auto* copy = static_cast<SkinMaskData*>(DIZMemTrace::Native::malloc(sizeof(SkinMaskData), __FILE__, __LINE__));
    if (copy == nullptr) {
        block->skinMaskData = nullptr;
        DIZ_LOGE(ALGO_FACEINFO, "%s", allocFailText);
        return -3;
    }
    std::memset(copy, 0, sizeof(*copy));
    const int64_t bytes = static_cast<int64_t>(mask->width) * mask->height;
    if (bytes >= 1 && mask->Y != nullptr)
        copy->Y = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), __FILE__, __LINE__));
    if (copy->Y == nullptr) {
        // A record without its plane is not left in the block.
        DIZ_LOGE(ALGO_FACEINFO, "%s", allocFailText);
        DIZMemTrace::Native::free(copy, __FILE__, __LINE__);
        block->skinMaskData = nullptr;
        return -3;
    }
    copy->width = mask->width;
    copy->height = mask->height;
    copy->stride = mask->stride;
    copy->scanline = mask->scanline;
    std::memcpy(copy->Y, mask->Y, static_cast<size_t>(bytes));
    request->pFaceSkinMaskCopy = copy;
    block->skinMaskData = copy;
    return 0;
}

}  // namespace faceinfo
