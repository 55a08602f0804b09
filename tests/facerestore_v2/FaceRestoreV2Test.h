// Face restore, second generation: a request with frame metadata built from vendor tags, over
// the stand-in face restore library.
#pragma once

#include <gtest/gtest.h>

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <memory>
#include <vector>

#include "ArcImageTest.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "ImageRecordCheck.h"
#include "facerestore/v2/VimoFaceRestoreV2.h"

namespace frv2test {

constexpr const char* kFrLib = "libTZAlgoCamFaceRestore";

// One tag of a frame: a vendor tag by name, or (name null) a standard tag by id; int32 or float.
struct Tag {
    const char* name;
    uint32_t id;
    bool isFloat;
    float value;
};
inline Tag vendorInt(const char* name, int32_t v) { return {name, 0, false, static_cast<float>(v)}; }
inline Tag vendorFloat(const char* name, float v) { return {name, 0, true, v}; }
inline Tag standardInt(uint32_t id, int32_t v) { return {nullptr, id, false, static_cast<float>(v)}; }

// The host clock held still for a scope: every elapsed time reads 0 ms.
struct StillClock {
    StillClock() { android::setPresentTimeClock([]() -> int64_t { return 5000; }); }
    ~StillClock() { android::setPresentTimeClock(nullptr); }
};

class FaceRestoreV2Test : public arcimagetest::StepTest {
protected:
    quorvel_test::PaddedHostFrames padded_;  // rows and luma planes padded
    FaceRestoreV2Test() : StepTest(kFrLib) {}
    void unregisterAll() override {
        extra.clear();
        request = arcimagetest::newRequest();
        EXPECT_EQ(android::facerestorev2::faceRestoreUnregisterV2(request.get()), 0);
        EXPECT_EQ(android::facerestorev2::faceRestoreV2Pool().freeCount(), 0u);
        for (const char* p : {"persist.camera.facerestore.emptynode", "persist.camera.facerestore.darkportrait.debug",
                              "persist.camera.facerestore.candid.photo.debug"})
            property_set(p, "");
        DIZJsonParser::clearJsonValues();
        android::setPlatform(1);
    }
    android::AlgoProcessData* another() {
        extra.push_back(arcimagetest::newRequest());
        return extra.back().get();
    }
    static android::DIZVendorTagMap& tagMap() {
        static android::DIZVendorTagMap tags;
        return tags;
    }
    // Frame `frame` of r carries exactly these tags (frames up to it count as inputs).
    static void frameTags(android::AlgoProcessData* r, int frame, const std::vector<Tag>& tags,
                          const std::vector<uint8_t>& motionMap = {}) {
        for (const Tag& t : tags)
            if (t.name != nullptr) android::DIZVendorTags::registerTag(t.name, t.isFloat ? TYPE_FLOAT : TYPE_INT32);
        if (!motionMap.empty()) android::DIZVendorTags::registerTag("com.tavro.motionmap.info", TYPE_BYTE);
        android::DIZVendorTags::fillVendorTagMap(tagMap());
        r->vendorTagMap = &tagMap();
        camera_metadata_t* plain = allocate_camera_metadata(16, 32768);
        for (const Tag& t : tags) {
            const int32_t i = static_cast<int32_t>(t.value);
            const void* v = t.isFloat ? static_cast<const void*>(&t.value) : static_cast<const void*>(&i);
            if (t.name != nullptr)
                EXPECT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), t.name, v, 1), 0) << t.name;
            else
                EXPECT_EQ(add_camera_metadata_entry(plain, t.id, v, 1), 0);
        }
        if (!motionMap.empty())
            EXPECT_EQ(android::DIZMetadata::setMetadata(plain, tagMap(), "com.tavro.motionmap.info", motionMap.data(),
                                                        static_cast<int>(motionMap.size())),
                      0);
        if (r->logicMeta[frame] != nullptr) DIZMemTrace::Native::free(r->logicMeta[frame], __FILE__, __LINE__);
        r->logicMeta[frame] = android::DIZMetadata::copyMetadata(plain);
        if (r->frameNum <= frame) r->frameNum = frame + 1;
        free_camera_metadata(plain);
    }
    std::vector<std::unique_ptr<android::AlgoProcessData>> extra;
};

}  // namespace frv2test
