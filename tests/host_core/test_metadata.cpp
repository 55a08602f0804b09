/*
 * Exercises camera metadata blocks: look-up and update by tag id or by vendor name, copying into
 * tracked memory, and the registry that turns dotted names into vendor tag ids. The fixture gives
 * each test its own small block with two standard entries, plus a name-to-id map filled from the
 * registry, which the by-name calls take as an argument. Failures are checked twice over: by the
 * return code, and by what is left behind, such as cleared outputs, a block that still validates,
 * or an unchanged allocation count. The registry and the allocation trace are reached through
 * static calls, so what a test changes there is not tied to its fixture object.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"

using android::DIZMetadata;
using android::DIZVendorTagMap;
using android::DIZVendorTags;

namespace {

// The block is rebuilt for every test, so a test may overwrite or fill it without affecting the
// next one.
class Metadata : public ::testing::Test {
protected:
    void SetUp() override {
        // Room for 6 entries and 256 bytes of data. The two int32 entries below use two entry
        // slots but no data bytes, since values of up to 4 bytes sit inside the entry itself. The
        // small data area is what makes the "no room" case easy to reach.
        meta_ = allocate_camera_metadata(6, 256);
        ASSERT_NE(meta_, nullptr);
        int32_t orientation = 90;
        int32_t iso = 400;
        ASSERT_EQ(add_camera_metadata_entry(meta_, ANDROID_JPEG_ORIENTATION, &orientation, 1), OK);
        ASSERT_EQ(add_camera_metadata_entry(meta_, ANDROID_SENSOR_SENSITIVITY, &iso, 1), OK);
        // The map must already hold com.tavro.SensorName at this point, because the tests look it
        // up without registering it.
        DIZVendorTags::fillVendorTagMap(tags_);
    }
    // gtest calls this even when an ASSERT in SetUp has failed, and then meta_ may still be null.
    void TearDown() override { free_camera_metadata(meta_); }

    // The null second argument leaves out the check against an expected size, so only the inner
    // structure of the block is verified.
    bool valid(const camera_metadata* m) { return validate_camera_metadata_structure(m, nullptr) == OK; }

    camera_metadata* meta_ = nullptr;
    DIZVendorTagMap tags_;
    // Its address is a harmless non-null value to put in an output pointer before a failing call;
    // a null afterwards then proves that the call cleared it.
    int junk_ = 0;
};

TEST_F(Metadata, FindsStandardTagsWithCountAndSize) {
    void* data = nullptr;
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_JPEG_ORIENTATION, &data), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(data), 90);

    size_t count = 0, size = 0;
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_SENSOR_SENSITIVITY, &data, &count, &size), 0);
    EXPECT_EQ(*static_cast<int32_t*>(data), 400);
    EXPECT_EQ(count, 1u);
    // The size is that of one element, not of the whole entry: an int32 gives 4, and the 7-byte
    // string in the vendor test below gives 1 with a count of 7.
    EXPECT_EQ(size, 4u);

    // Absent tag, null block, null output: nothing found and outputs cleared.
    data = &junk_;
    // A stale count is planted as well, so that the 0 expected below can only come from the
    // failing call.
    count = 9;
    EXPECT_NE(DIZMetadata::getMetadata(meta_, ANDROID_FLASH_MODE, &data, &count), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(count, 0u);
    data = &junk_;
    EXPECT_NE(DIZMetadata::getMetadata(nullptr, ANDROID_JPEG_ORIENTATION, &data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(DIZMetadata::getMetadata(meta_, ANDROID_JPEG_ORIENTATION, nullptr), 0);
}

TEST_F(Metadata, VendorTagRegistry) {
    uint32_t sensorTag = 0;
    ASSERT_EQ(DIZVendorTags::findTag("com.tavro.SensorName", &sensorTag), 0);
    // Ids from 0x80000000 up are the vendor range of the Android camera metadata library, so they
    // cannot collide with standard tags.
    EXPECT_GE(sensorTag, 0x80000000u);
    EXPECT_EQ(tags_.at("com.tavro.SensorName"), sensorTag);
    // The library's own look-ups must know the tag too, not just DIZVendorTags. The name is split
    // at its last dot, into section com.tavro and tag SensorName.
    EXPECT_STREQ(get_camera_metadata_section_name(sensorTag), "com.tavro");
    EXPECT_STREQ(get_camera_metadata_tag_name(sensorTag), "SensorName");
    EXPECT_EQ(get_camera_metadata_tag_type(sensorTag), TYPE_BYTE);

    uint32_t blob = DIZVendorTags::registerTag("com.tavro.hostcore.test.Gains", TYPE_FLOAT);
    ASSERT_GE(blob, 0x80000000u);
    EXPECT_NE(blob, sensorTag);
    // Registering is repeatable: the same name and type give the same id again, while the same
    // name with another type gives 0 and leaves the first type in force, as the TYPE_FLOAT check
    // further down confirms.
    EXPECT_EQ(DIZVendorTags::registerTag("com.tavro.hostcore.test.Gains", TYPE_FLOAT), blob);
    EXPECT_EQ(DIZVendorTags::registerTag("com.tavro.hostcore.test.Gains", TYPE_INT32), 0u);
    for (const char* bad : {"nodot", ".lead", "trail.", ""}) EXPECT_EQ(DIZVendorTags::registerTag(bad, TYPE_BYTE), 0u) << bad;
    // The length of 16 is needed: 9 characters, the NUL, then the 6 of "x.Name". Without it the
    // string would end at the NUL and become "com.tavro", which has a dot with text on both sides.
    EXPECT_EQ(DIZVendorTags::registerTag(std::string("com.tavro\0x.Name", 16), TYPE_BYTE), 0u) << "NUL inside";
    // Names no lookup could find: a standard section (its lookups never reach the vendor tags),
    // or a standard tag's own name.
    for (const char* hidden : {"android.sensor.vendorGain", "android.sensor.sensitivity", "android.lens.info.extra",
                               "android.control.aeMode"}) {
        EXPECT_EQ(DIZVendorTags::registerTag(hidden, TYPE_INT32), 0u) << hidden;
        // The output pointer may be null when only the presence of a name matters.
        EXPECT_NE(DIZVendorTags::findTag(hidden, nullptr), 0) << hidden;
    }
    // The "android." prefix alone is no ground for refusal; what counts is whether the section is
    // a standard one.
    const uint32_t lookalike = DIZVendorTags::registerTag("android.vendorlike.Gain", TYPE_INT32);
    ASSERT_NE(lookalike, 0u) << "a section that is not a standard one";
    uint32_t found = 0;
    EXPECT_EQ(get_camera_metadata_tag_id_by_full_name("android.vendorlike.Gain", &found), OK);
    EXPECT_EQ(found, lookalike);
    // NUM_TYPES is one past the last valid type, so it is the smallest value that must be refused.
    EXPECT_EQ(DIZVendorTags::registerTag("com.tavro.x.y", NUM_TYPES), 0u);
    EXPECT_EQ(get_camera_metadata_tag_type(blob), TYPE_FLOAT);
    uint32_t byName = 0;
    EXPECT_EQ(get_camera_metadata_tag_id("com.tavro.hostcore.test", "Gains", &byName), OK);
    EXPECT_EQ(byName, blob);
    EXPECT_NE(DIZVendorTags::findTag("com.tavro.unknown", nullptr), 0);
}

TEST_F(Metadata, VendorTagsByNameThroughTheRequestMap) {
    const char sensor[] = "IMX766";
    // sizeof counts the terminating NUL, so 7 bytes are stored for "IMX766" and the value can be
    // read back as a C string.
    ASSERT_EQ(DIZMetadata::setMetadata(meta_, tags_, "com.tavro.SensorName", sensor, sizeof(sensor)), 0);
    EXPECT_TRUE(valid(meta_));

    void* data = nullptr;
    size_t count = 0, size = 0;
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, tags_, "com.tavro.SensorName", &data, &count, &size), 0);
    EXPECT_STREQ(static_cast<char*>(data), "IMX766");
    EXPECT_EQ(count, sizeof(sensor));  // the bound a reader must respect
    EXPECT_EQ(size, 1u);
    void* viaSection = nullptr;
    EXPECT_EQ(DIZMetadata::getMetadata(meta_, tags_, "com.tavro", "SensorName", &viaSection), 0);
    // Equal pointers show that each form of look-up leads to the same stored value.
    EXPECT_EQ(viaSection, data);
    void* viaPointer = nullptr;
    EXPECT_EQ(DIZMetadata::getMetadata(meta_, &tags_, "com.tavro.SensorName", &viaPointer, &count), 0);
    EXPECT_EQ(viaPointer, data);

    // Names the map lacks, a null map or name: not found.
    DIZVendorTagMap emptyMap;
    data = &junk_;
    EXPECT_NE(DIZMetadata::getMetadata(meta_, emptyMap, "com.tavro.SensorName", &data), 0);
    EXPECT_EQ(data, nullptr);
    // The cast names the overload that takes a map pointer, which is the one that can be given a
    // null map.
    EXPECT_NE(DIZMetadata::getMetadata(meta_, static_cast<DIZVendorTagMap*>(nullptr), "com.tavro.SensorName", &data), 0);
    EXPECT_NE(DIZMetadata::getMetadata(meta_, tags_, nullptr, &data), 0);
    EXPECT_NE(DIZMetadata::getMetadata(meta_, tags_, "com.tavro", nullptr, &data), 0);
    EXPECT_NE(DIZMetadata::setMetadata(meta_, emptyMap, "com.tavro.SensorName", sensor, 1), 0);
}

TEST_F(Metadata, SetUpdatesOrAddsAndFailsCleanlyWhenFull) {
    int32_t zero = 0;
    // The tag is already present, so this takes the update path; the face rectangles below are
    // absent at first and take the add path.
    ASSERT_EQ(DIZMetadata::setMetadata(meta_, ANDROID_JPEG_ORIENTATION, &zero, 1), 0);
    void* data = nullptr;
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_JPEG_ORIENTATION, &data), 0);
    EXPECT_EQ(*static_cast<int32_t*>(data), 0);

    int32_t rects[8] = {0, 0, 10, 10, 20, 20, 30, 30};
    // Eight int32 values need 32 bytes and so go to the data area. Cutting them to four later
    // changes the space used there, which is why the structure is validated afterwards.
    ASSERT_EQ(DIZMetadata::setMetadata(meta_, ANDROID_STATISTICS_FACE_RECTANGLES, rects, 8), 0);
    size_t count = 0;
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_STATISTICS_FACE_RECTANGLES, &data, &count), 0);
    EXPECT_EQ(count, 8u);
    ASSERT_EQ(DIZMetadata::setMetadata(meta_, ANDROID_STATISTICS_FACE_RECTANGLES, rects, 4), 0);  // shrink
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_STATISTICS_FACE_RECTANGLES, &data, &count), 0);
    EXPECT_EQ(count, 4u);
    EXPECT_TRUE(valid(meta_));

    // Bad arguments.
    EXPECT_NE(DIZMetadata::setMetadata(nullptr, ANDROID_JPEG_ORIENTATION, &zero, 1), 0);
    EXPECT_NE(DIZMetadata::setMetadata(meta_, ANDROID_JPEG_ORIENTATION, nullptr, 1), 0);
    EXPECT_NE(DIZMetadata::setMetadata(meta_, ANDROID_JPEG_ORIENTATION, &zero, -1), 0);

    // No room left: an error, and the block stays whole.
    std::vector<uint8_t> big(4096, 1);
    // The count is in elements: 1024 floats are 4096 bytes, exactly what the source vector holds
    // and far more than the 256-byte data area.
    EXPECT_NE(DIZMetadata::setMetadata(meta_, ANDROID_STATISTICS_LENS_SHADING_MAP, big.data(), 1024), 0);
    EXPECT_TRUE(valid(meta_));
    // An entry written before the failed call must still read back as it was.
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_SENSOR_SENSITIVITY, &data), 0);
    EXPECT_EQ(*static_cast<int32_t*>(data), 400);
}

TEST_F(Metadata, CopyIsOneTrackedBlockWithTheSourceCapacity) {
    camera_metadata* copy = DIZMetadata::copyMetadata(meta_);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(DIZMemTrace::isAllocated(copy, DIZMemTrace::Kind::Native));
    EXPECT_TRUE(valid(copy));
    EXPECT_EQ(get_camera_metadata_entry_count(copy), 2u);
    // The capacities are compared as well as the entries, because a copy trimmed to its contents
    // would have no slot for the flash entry added below.
    EXPECT_EQ(get_camera_metadata_entry_capacity(copy), get_camera_metadata_entry_capacity(meta_));
    EXPECT_EQ(get_camera_metadata_data_capacity(copy), get_camera_metadata_data_capacity(meta_));

    // Independent of the source, and has room to grow like the source.
    int32_t zero = 0;
    ASSERT_EQ(DIZMetadata::setMetadata(copy, ANDROID_JPEG_ORIENTATION, &zero, 1), 0);
    uint8_t flash = 1;
    ASSERT_EQ(DIZMetadata::setMetadata(copy, ANDROID_FLASH_MODE, &flash, 1), 0);
    void* data = nullptr;
    ASSERT_EQ(DIZMetadata::getMetadata(meta_, ANDROID_JPEG_ORIENTATION, &data), 0);
    EXPECT_EQ(*static_cast<int32_t*>(data), 90);
    EXPECT_NE(DIZMetadata::getMetadata(meta_, ANDROID_FLASH_MODE, &data), 0);

    // The copy is tracked as Native memory, so it goes back through the tracker and not through
    // free_camera_metadata, which the fixture uses for its own block.
    DIZMemTrace::Native::free(copy, "test", __LINE__);
    EXPECT_FALSE(DIZMemTrace::isAllocated(copy));
}

TEST_F(Metadata, CopyFailuresGiveNull) {
    EXPECT_EQ(DIZMetadata::copyMetadata(nullptr), nullptr);
    // The count is compared with this starting value, not with zero, so blocks held elsewhere do
    // not matter.
    DIZMemTrace::Usage before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native);
    // Makes the next Native allocation fail, which here is the one made by the copy.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(DIZMetadata::copyMetadata(meta_), nullptr);
    // The fault setting is static and would outlive this test, so it is cleared before anything
    // else allocates.
    DIZMemTrace::clearFaults();
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before.count);
}

}  // namespace
