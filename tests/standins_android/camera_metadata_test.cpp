// Camera metadata block: every mutation leaves a block that validates.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives the camera metadata functions through adds, updates, deletes, sorts, appends and copies,
// and asks the validator after the changes whether the block is still well formed. Entries are
// read back as raw bytes, so one comparison serves all value types. Other tests damage a block
// word by word to show that the validator refuses it, check the tag tables, and register a set of
// vendor tags, which is state shared by the whole process. The last test runs random operations on
// a block and on a plain vector in step, and compares the two after each one.
static_assert(ANDROID_JPEG_ORIENTATION == 0x70003, "numbering");
// A tag holds its section in the upper 16 bits and its index in the lower 16, so 0xF0002 is index
// 2 of section 15. A constant inserted in the middle of an enum would shift the later ones, and
// these checks then stop the build.
static_assert(ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT == 0xF0002, "numbering");
static_assert(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST == 0x10028, "numbering");
static_assert(ANDROID_CONTROL_ZOOM_RATIO == 0x1002F, "numbering");
static_assert(ANDROID_SENSOR_TIMESTAMP == 0xE0010, "numbering");
static_assert(ANDROID_SENSOR_DYNAMIC_WHITE_LEVEL == 0xE001D, "numbering");
static_assert(ANDROID_STATISTICS_LENS_SHADING_MAP == 0x11000B, "numbering");
static_assert(ANDROID_STATISTICS_FACE_RECTANGLES == 0x110006, "numbering");
static_assert(ANDROID_LENS_FACING == 0x80005, "numbering");
static_assert(ANDROID_NOISE_REDUCTION_STRENGTH == 0xA0001, "numbering");
static_assert(ANDROID_TONEMAP_CURVE_GREEN == 0x130001, "numbering");
// Enum values are stored in blocks as plain numbers, so they must stay fixed as well.
static_assert(ANDROID_CONTROL_SCENE_MODE_HDR == 18, "enum value");
static_assert(ANDROID_CONTROL_AF_STATE_PASSIVE_FOCUSED == 2, "enum value");

// Lets unique_ptr release blocks with the library's own function instead of delete.
struct Free {
    void operator()(camera_metadata_t* m) const { free_camera_metadata(m); }
};
using Meta = std::unique_ptr<camera_metadata_t, Free>;

// The pointer is empty when the allocation is refused, so tests check it before use or pass it on
// to functions that take null.
Meta make(size_t entries, size_t data) { return Meta(allocate_camera_metadata(entries, data)); }

::testing::AssertionResult valid(const camera_metadata_t* m) {
    // The expected size is the one the block itself records, so this checks the inner structure.
    // ValidationRejectsDamage passes the real buffer size instead, to catch a wrong recorded size.
    size_t size = get_camera_metadata_size(m);
    if (validate_camera_metadata_structure(m, &size) == OK) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "block does not validate";
}

// The type indexes the size table, so the entry must come from a successful lookup. An entry with
// no values gives an empty vector.
std::vector<uint8_t> bytesOf(const camera_metadata_ro_entry_t& e) {
    const uint8_t* p = e.data.u8;
    return std::vector<uint8_t>(p, p + e.count * camera_metadata_type_size[e.type]);
}

// Builds the expected bytes in the machine's own layout, the way a block stores them.
template <typename T>
std::vector<uint8_t> bytes(std::initializer_list<T> v) {
    std::vector<uint8_t> out(v.size() * sizeof(T));
    // An empty list may have null pointers, which memcpy must not be given even for zero bytes.
    if (!out.empty()) memcpy(out.data(), v.begin(), out.size());
    return out;
}

// A missing tag and an entry with no values both give an empty vector, so tests that need to tell
// them apart call the find function themselves. With repeated tags this reads the first.
std::vector<uint8_t> readEntry(const camera_metadata_t* m, uint32_t tag) {
    camera_metadata_ro_entry_t e;
    if (find_camera_metadata_ro_entry(m, tag, &e) != OK) return {};
    return bytesOf(e);
}

TEST(CameraMetadata, AllocationAndSizes) {
    Meta m = make(5, 100);
    ASSERT_TRUE(m);
    EXPECT_EQ(get_camera_metadata_entry_capacity(m.get()), 5u);
    EXPECT_EQ(get_camera_metadata_data_capacity(m.get()), 100u);
    EXPECT_EQ(get_camera_metadata_entry_count(m.get()), 0u);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 0u);
    // The block size follows the capacities, while the compact size follows what is in use. With
    // nothing added, the compact size is that of an empty block.
    EXPECT_EQ(get_camera_metadata_size(m.get()), calculate_camera_metadata_size(5, 100));
    EXPECT_EQ(get_camera_metadata_compact_size(m.get()), calculate_camera_metadata_size(0, 0));
    EXPECT_TRUE(valid(m.get()));
    EXPECT_TRUE(valid(make(0, 0).get()));
    // The entry table for this many entries would overflow size_t, so the request must fail before
    // anything is allocated.
    EXPECT_EQ(allocate_camera_metadata(SIZE_MAX / 2, 1), nullptr);
    // 2^32 bytes of data is one more than a 32-bit capacity can record.
    EXPECT_EQ(allocate_camera_metadata(1, 0x100000000ULL), nullptr);

    struct Case { uint8_t type; size_t count; size_t bytes; } cases[] = {
        {TYPE_BYTE, 4, 0}, {TYPE_BYTE, 5, 8}, {TYPE_INT32, 1, 0}, {TYPE_INT32, 3, 16},
        {TYPE_FLOAT, 1, 0}, {TYPE_INT64, 1, 8}, {TYPE_DOUBLE, 3, 24}, {TYPE_RATIONAL, 1, 8},
        {NUM_TYPES, 1, 0},
    };
    // Values of up to 4 bytes are kept inside the entry and need no data room. Larger ones are
    // rounded up to a multiple of 8: 5 bytes take 8, and three int32 values, 12 bytes, take 16. An
    // invalid type gives 0.
    for (const Case& c : cases) {
        EXPECT_EQ(calculate_camera_metadata_entry_data_size(c.type, c.count), c.bytes)
            << int(c.type) << " x" << c.count;
    }
}

TEST(CameraMetadata, PlaceInCallerMemory) {
    // A block must start on an 8-byte boundary, so buf + 4 is refused below although it has enough
    // room.
    alignas(8) uint8_t buf[512];
    size_t need = calculate_camera_metadata_size(4, 64);
    ASSERT_LE(need, sizeof(buf));
    EXPECT_EQ(place_camera_metadata(buf + 4, sizeof(buf) - 4, 4, 64), nullptr);  // misaligned
    EXPECT_EQ(place_camera_metadata(buf, need - 1, 4, 64), nullptr);
    EXPECT_EQ(place_camera_metadata(nullptr, sizeof(buf), 4, 64), nullptr);
    camera_metadata_t* m = place_camera_metadata(buf, sizeof(buf), 4, 64);
    ASSERT_NE(m, nullptr);
    int64_t t = 123456789;
    ASSERT_EQ(add_camera_metadata_entry(m, ANDROID_SENSOR_TIMESTAMP, &t, 1), OK);
    // The block records the size worked out from its capacities, not the 512 bytes offered, so it
    // validates against exactly the size needed.
    EXPECT_EQ(validate_camera_metadata_structure(m, &need), OK);
    EXPECT_EQ(readEntry(m, ANDROID_SENSOR_TIMESTAMP), bytes<int64_t>({t}));
}

TEST(CameraMetadata, AddAndFindEveryType) {
    // The nine items need 16 + 8 + 24 + 24 + 16 = 88 data bytes, since the small ones are stored
    // inline, so none of these adds can fail for lack of room.
    Meta m = make(10, 200);
    struct Item { uint32_t tag; std::vector<uint8_t> data; size_t count; } items[] = {
        {ANDROID_JPEG_ORIENTATION, bytes<int32_t>({90}), 1},
        {ANDROID_NOISE_REDUCTION_STRENGTH, bytes<uint8_t>({3}), 1},
        {ANDROID_STATISTICS_FACE_DETECT_MODE, bytes<uint8_t>({}), 0},
        {ANDROID_COLOR_CORRECTION_GAINS, bytes<float>({1.5f, 1.f, 1.f, 2.25f}), 4},
        {ANDROID_SENSOR_EXPOSURE_TIME, bytes<int64_t>({33000000}), 1},
        {ANDROID_JPEG_GPS_COORDINATES, bytes<double>({1.25, -2.5, 100.0}), 3},
        {ANDROID_COLOR_CORRECTION_TRANSFORM,
         bytes<camera_metadata_rational_t>({{1, 2}, {3, 4}, {5, 6}}), 3},
        {ANDROID_SCALER_CROP_REGION, bytes<int32_t>({0, 0, 4000, 3000}), 4},
        {ANDROID_LENS_FACING, bytes<uint8_t>({ANDROID_LENS_FACING_BACK}), 1},
    };
    for (const Item& it : items) {
        ASSERT_EQ(add_camera_metadata_entry(m.get(), it.tag, it.data.data(), it.count), OK)
            << std::hex << it.tag;
        ASSERT_TRUE(valid(m.get()));
    }
    EXPECT_EQ(get_camera_metadata_entry_count(m.get()), 9u);
    for (size_t i = 0; i < std::size(items); ++i) {
        camera_metadata_ro_entry_t ro;
        ASSERT_EQ(find_camera_metadata_ro_entry(m.get(), items[i].tag, &ro), OK);
        // An unsorted block keeps its entries in the order they were added.
        EXPECT_EQ(ro.index, i);
        EXPECT_EQ(ro.count, items[i].count);
        EXPECT_EQ(ro.type, get_camera_metadata_tag_type(items[i].tag));
        EXPECT_EQ(bytesOf(ro), items[i].data);
        // The values can be read directly through the typed pointer, which requires alignment to
        // the size of the type.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ro.data.u8) % camera_metadata_type_size[ro.type], 0u);
    }
    // writes through a writable entry land in the block
    camera_metadata_entry_t e;
    ASSERT_EQ(find_camera_metadata_entry(m.get(), ANDROID_SCALER_CROP_REGION, &e), OK);
    e.data.i32[2] = 2000;
    EXPECT_EQ(readEntry(m.get(), ANDROID_SCALER_CROP_REGION), bytes<int32_t>({0, 0, 2000, 3000}));
    EXPECT_EQ(find_camera_metadata_entry(m.get(), ANDROID_SENSOR_SENSITIVITY, &e), NOT_FOUND);
}

TEST(CameraMetadata, RoomAndArgumentErrors) {
    // Each limit is reached in turn. Two int64 values need 16 of the 8 data bytes and fail; one
    // fills the area, so another int64 fails while an inline int32 still fits. That uses the
    // second entry, and a third add then fails for lack of an entry.
    Meta m = make(2, 8);
    int64_t v64[2] = {1, 2};
    int32_t v32 = 5;
    EXPECT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME, v64, 2), ERROR);
    EXPECT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME, v64, 1), OK);
    EXPECT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_FRAME_DURATION, v64, 1), ERROR);
    EXPECT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_SENSITIVITY, &v32, 1), OK);
    EXPECT_EQ(add_camera_metadata_entry(m.get(), ANDROID_JPEG_ORIENTATION, &v32, 1), ERROR);
    // Refused adds must leave both counts as they were.
    EXPECT_EQ(get_camera_metadata_entry_count(m.get()), 2u);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 8u);
    EXPECT_TRUE(valid(m.get()));

    Meta big = make(10, 100);
    const uint32_t unknown[] = {
        ANDROID_JPEG_END,                    // past the section's last tag
        ANDROID_SECTION_COUNT << 16,         // past the last section
        0x7fff0000,                          // unnamed standard range
        VENDOR_SECTION_START,                // vendor tag with no vendor ops
    };
    for (uint32_t tag : unknown) {
        EXPECT_EQ(add_camera_metadata_entry(big.get(), tag, &v32, 1), ERROR) << std::hex << tag;
        EXPECT_EQ(get_camera_metadata_tag_type(tag), -1);
        EXPECT_EQ(get_camera_metadata_tag_name(tag), nullptr);
    }
    // Null values are refused when the count is above 0. An update with a null pointer and count 0
    // is valid, as UpdateInPlaceMovingAndFull shows.
    EXPECT_EQ(add_camera_metadata_entry(big.get(), ANDROID_JPEG_ORIENTATION, nullptr, 1), ERROR);
    EXPECT_EQ(add_camera_metadata_entry(nullptr, ANDROID_JPEG_ORIENTATION, &v32, 1), ERROR);
    // This count is one more than 32 bits can hold. If it were cut to 32 bits it would become 0
    // and the add would wrongly succeed.
    EXPECT_EQ(add_camera_metadata_entry(big.get(), ANDROID_JPEG_ORIENTATION, &v32,
                                        size_t(UINT32_MAX) + 1), ERROR);
    EXPECT_EQ(get_camera_metadata_entry_count(big.get()), 0u);

    camera_metadata_entry_t e;
    camera_metadata_ro_entry_t ro;
    // The block has entries 0 and 1, so index 2 is the first one out of range.
    EXPECT_EQ(get_camera_metadata_entry(m.get(), 2, &e), ERROR);
    EXPECT_EQ(get_camera_metadata_ro_entry(m.get(), 2, &ro), ERROR);
    EXPECT_EQ(get_camera_metadata_entry(m.get(), 0, nullptr), ERROR);
    EXPECT_EQ(update_camera_metadata_entry(m.get(), 2, &v32, 1, nullptr), ERROR);
    EXPECT_EQ(update_camera_metadata_entry(m.get(), 1, nullptr, 1, nullptr), ERROR);
    EXPECT_EQ(delete_camera_metadata_entry(m.get(), 2), ERROR);
    // A null argument is ERROR, which callers can tell from NOT_FOUND for a tag that is absent.
    EXPECT_EQ(find_camera_metadata_entry(nullptr, ANDROID_JPEG_ORIENTATION, &e), ERROR);
    EXPECT_EQ(find_camera_metadata_ro_entry(m.get(), ANDROID_JPEG_ORIENTATION, nullptr), ERROR);
    EXPECT_EQ(delete_camera_metadata_entry(nullptr, 0), ERROR);
    EXPECT_EQ(sort_camera_metadata(nullptr), ERROR);
    EXPECT_EQ(append_camera_metadata(nullptr, m.get()), ERROR);
    EXPECT_EQ(validate_camera_metadata_structure(nullptr, nullptr), ERROR);
    EXPECT_EQ(clone_camera_metadata(nullptr), nullptr);
    // The count function has no way to report an error, so a null block counts as empty.
    EXPECT_EQ(get_camera_metadata_entry_count(nullptr), 0u);
    EXPECT_TRUE(valid(m.get()));
}

TEST(CameraMetadata, UpdateInPlaceMovingAndFull) {
    Meta m = make(4, 64);
    int64_t exp = 10;
    int32_t crop[4] = {1, 2, 3, 4};
    int32_t orient = 90;
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME, &exp, 1), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SCALER_CROP_REGION, crop, 4), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_JPEG_ORIENTATION, &orient, 1), OK);
    // The exposure time takes 8 bytes and the crop region 16. The orientation is stored inline and
    // takes none.
    ASSERT_EQ(get_camera_metadata_data_count(m.get()), 24u);

    // same size: in place
    int64_t exp2 = 20;
    camera_metadata_entry_t out;
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 0, &exp2, 1, &out), OK);
    EXPECT_EQ(out.tag, uint32_t(ANDROID_SENSOR_EXPOSURE_TIME));
    EXPECT_EQ(out.data.i64[0], 20);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 24u);
    EXPECT_TRUE(valid(m.get()));

    // larger: the values move to the end, the other entries keep theirs
    int64_t three[3] = {7, 8, 9};
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 0, three, 3, &out), OK);
    EXPECT_EQ(out.count, 3u);
    EXPECT_TRUE(valid(m.get()));
    EXPECT_EQ(readEntry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME), bytes<int64_t>({7, 8, 9}));
    EXPECT_EQ(readEntry(m.get(), ANDROID_SCALER_CROP_REGION), bytes<int32_t>({1, 2, 3, 4}));
    // The old 8 bytes are given back and 24 are added: 24 - 8 + 24 = 40, so moving the values
    // leaves no gap behind.
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 40u);

    // too large for the data area: fails, nothing changes
    int64_t many[8] = {};
    // Eight values need 64 bytes, but only 24 are free and the entry's own 24 would be released,
    // 48 in all.
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 0, many, 8, nullptr), ERROR);
    EXPECT_EQ(readEntry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME), bytes<int64_t>({7, 8, 9}));
    EXPECT_TRUE(valid(m.get()));
    // but fits when the old values' room counts (64 - 40 + 24 = 48 bytes)
    int64_t six[6] = {1, 2, 3, 4, 5, 6};
    // The room test must count the old values as free before it compares, because 48 bytes do not
    // fit in the 24 left over. Afterwards the area is exactly full.
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 0, six, 6, nullptr), OK);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 64u);
    EXPECT_TRUE(valid(m.get()));

    // shrink into the entry, then to no values
    int32_t one = 5;
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 1, &one, 1, nullptr), OK);
    // The single int32 now lives inside the entry, so its 16 bytes are released: 64 - 16 = 48.
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 48u);
    EXPECT_EQ(readEntry(m.get(), ANDROID_SCALER_CROP_REGION), bytes<int32_t>({5}));
    EXPECT_EQ(readEntry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME), bytes<int64_t>({1, 2, 3, 4, 5, 6}));
    // Zero values with a null pointer are allowed. The entry itself stays, without data.
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 0, nullptr, 0, nullptr), OK);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 0u);
    EXPECT_TRUE(valid(m.get()));

    // the new values may be read from the block itself, even when the data behind them moves
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 1, crop, 4, nullptr), OK);
    int64_t two[2] = {11, 12};
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 0, two, 2, nullptr), OK);
    camera_metadata_entry_t e;
    ASSERT_EQ(get_camera_metadata_entry(m.get(), 1, &e), OK);
    // The source, {2, 3}, lies inside the 16 bytes that this update gives up, and the exposure
    // values slide down over that place. The new values must be saved before anything moves, or
    // they would be overwritten.
    ASSERT_EQ(update_camera_metadata_entry(m.get(), 1, e.data.i32 + 1, 2, nullptr), OK);
    EXPECT_EQ(readEntry(m.get(), ANDROID_SCALER_CROP_REGION), bytes<int32_t>({2, 3}));
    EXPECT_EQ(readEntry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME), bytes<int64_t>({11, 12}));
    EXPECT_TRUE(valid(m.get()));
}

TEST(CameraMetadata, DeleteCompactsData) {
    Meta m = make(4, 64);
    int64_t a = 1, b[2] = {2, 3};
    int32_t o = 180;
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_EXPOSURE_TIME, &a, 1), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_JPEG_ORIENTATION, &o, 1), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_FRAME_DURATION, b, 2), OK);
    // The first entry owns data bytes 0 to 7. Deleting it moves the frame duration's 16 bytes down
    // from offset 8 to 0, and that entry's stored offset has to change with them.
    ASSERT_EQ(delete_camera_metadata_entry(m.get(), 0), OK);
    EXPECT_TRUE(valid(m.get()));
    EXPECT_EQ(get_camera_metadata_entry_count(m.get()), 2u);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 16u);
    EXPECT_EQ(readEntry(m.get(), ANDROID_SENSOR_FRAME_DURATION), bytes<int64_t>({2, 3}));
    EXPECT_EQ(readEntry(m.get(), ANDROID_JPEG_ORIENTATION), bytes<int32_t>({180}));
    // Inline values own no data bytes, so only the entry table closes up and the frame duration
    // becomes entry 0.
    ASSERT_EQ(delete_camera_metadata_entry(m.get(), 0), OK);  // inline entry
    EXPECT_TRUE(valid(m.get()));
    camera_metadata_ro_entry_t ro;
    ASSERT_EQ(get_camera_metadata_ro_entry(m.get(), 0, &ro), OK);
    EXPECT_EQ(ro.tag, uint32_t(ANDROID_SENSOR_FRAME_DURATION));
    ASSERT_EQ(delete_camera_metadata_entry(m.get(), 0), OK);
    EXPECT_EQ(get_camera_metadata_data_count(m.get()), 0u);
    EXPECT_TRUE(valid(m.get()));
}

TEST(CameraMetadata, SortAndFind) {
    // Each value is the entry's position when it was added, so it shows after sorting which of two
    // equal tags came first.
    Meta m = make(8, 64);
    const uint32_t tags[] = {ANDROID_SENSOR_SENSITIVITY, ANDROID_JPEG_ORIENTATION,
                             ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, ANDROID_JPEG_ORIENTATION,
                             ANDROID_COLOR_CORRECTION_GAINS};
    for (int32_t i = 0; i < 5; ++i) {
        float f[4] = {float(i), 0, 0, 0};
        int32_t v = i;
        // The gains tag holds floats and the other tags here hold int32, so the pointer and the
        // count are chosen per tag.
        const void* d = tags[i] == ANDROID_COLOR_CORRECTION_GAINS ? static_cast<const void*>(f) : &v;
        ASSERT_EQ(add_camera_metadata_entry(m.get(), tags[i], d,
                                            tags[i] == ANDROID_COLOR_CORRECTION_GAINS ? 4 : 1), OK);
    }
    ASSERT_EQ(sort_camera_metadata(m.get()), OK);
    EXPECT_TRUE(valid(m.get()));
    uint32_t prev = 0;
    for (size_t i = 0; i < 5; ++i) {
        camera_metadata_ro_entry_t ro;
        ASSERT_EQ(get_camera_metadata_ro_entry(m.get(), i, &ro), OK);
        EXPECT_GE(ro.tag, prev);
        prev = ro.tag;
    }
    // the first of two equal tags is found, and stays first (stable sort)
    camera_metadata_ro_entry_t ro;
    ASSERT_EQ(find_camera_metadata_ro_entry(m.get(), ANDROID_JPEG_ORIENTATION, &ro), OK);
    // Orientation was added with the values 1 and 3, and the earlier one must win.
    EXPECT_EQ(ro.data.i32[0], 1);
    ASSERT_EQ(find_camera_metadata_ro_entry(m.get(), ANDROID_COLOR_CORRECTION_GAINS, &ro), OK);
    EXPECT_EQ(ro.index, 0u);
    EXPECT_EQ(ro.data.f[0], 4.f);
    EXPECT_EQ(find_camera_metadata_ro_entry(m.get(), ANDROID_FLASH_MODE, &ro), NOT_FOUND);
    // an add after sorting is still found; deleting keeps the order
    uint8_t flash = ANDROID_FLASH_MODE_TORCH;
    // The new entry goes to the end, index 5, although its tag belongs before the orientation
    // entries. The block is then no longer in order, so a search that still trusted the earlier
    // sort could miss it.
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_FLASH_MODE, &flash, 1), OK);
    EXPECT_TRUE(valid(m.get()));
    ASSERT_EQ(find_camera_metadata_ro_entry(m.get(), ANDROID_FLASH_MODE, &ro), OK);
    EXPECT_EQ(ro.index, 5u);
    ASSERT_EQ(sort_camera_metadata(m.get()), OK);
    // After the second sort, index 1 is the exposure compensation, right behind the gains. The
    // sensor entry must still be found once the later entries have moved up by one.
    ASSERT_EQ(delete_camera_metadata_entry(m.get(), 1), OK);
    EXPECT_TRUE(valid(m.get()));
    ASSERT_EQ(find_camera_metadata_ro_entry(m.get(), ANDROID_SENSOR_SENSITIVITY, &ro), OK);
    EXPECT_EQ(ro.data.i32[0], 0);
}

TEST(CameraMetadata, AppendCloneCopy) {
    Meta src = make(3, 32);
    int64_t t = 99;
    int32_t crop[4] = {10, 20, 30, 40};
    ASSERT_EQ(add_camera_metadata_entry(src.get(), ANDROID_SENSOR_TIMESTAMP, &t, 1), OK);
    ASSERT_EQ(add_camera_metadata_entry(src.get(), ANDROID_SCALER_CROP_REGION, crop, 4), OK);

    Meta dst = make(4, 48);
    double gps[2] = {1.5, 2.5};
    ASSERT_EQ(add_camera_metadata_entry(dst.get(), ANDROID_JPEG_GPS_COORDINATES, gps, 2), OK);
    // dst then uses 3 of its 4 entries and 16 + 24 = 40 of its 48 data bytes. The offsets of the
    // appended entries must be shifted by the 16 bytes already in use.
    ASSERT_EQ(append_camera_metadata(dst.get(), src.get()), OK);
    EXPECT_TRUE(valid(dst.get()));
    EXPECT_EQ(get_camera_metadata_entry_count(dst.get()), 3u);
    EXPECT_EQ(readEntry(dst.get(), ANDROID_SENSOR_TIMESTAMP), bytes<int64_t>({99}));
    EXPECT_EQ(readEntry(dst.get(), ANDROID_SCALER_CROP_REGION), bytes<int32_t>({10, 20, 30, 40}));
    EXPECT_EQ(readEntry(dst.get(), ANDROID_JPEG_GPS_COORDINATES), bytes<double>({1.5, 2.5}));
    // no room for a second copy: fails and leaves dst as it was
    size_t before = get_camera_metadata_data_count(dst.get());
    // Another copy would need 5 entries and 64 bytes. The check must come before any copying, so
    // that a refused append changes nothing.
    EXPECT_EQ(append_camera_metadata(dst.get(), src.get()), ERROR);
    EXPECT_EQ(get_camera_metadata_entry_count(dst.get()), 3u);
    EXPECT_EQ(get_camera_metadata_data_count(dst.get()), before);
    EXPECT_TRUE(valid(dst.get()));

    // appending a block to itself; a sorted block stays marked sorted only while in order
    ASSERT_EQ(sort_camera_metadata(src.get()), OK);
    Meta self = make(4, 64);
    ASSERT_EQ(append_camera_metadata(self.get(), src.get()), OK);
    // The source grows while it is being read, so its counts must be taken before the append
    // begins. The result has 4 entries and 48 of the 64 data bytes in use.
    ASSERT_EQ(append_camera_metadata(self.get(), self.get()), OK);
    EXPECT_TRUE(valid(self.get()));
    camera_metadata_ro_entry_t ro;
    // Entry 2 is the first one of the second copy, and its offset must point to its own bytes.
    ASSERT_EQ(get_camera_metadata_ro_entry(self.get(), 2, &ro), OK);
    EXPECT_EQ(bytesOf(ro), bytes<int32_t>({10, 20, 30, 40}));
    // The order is now crop, timestamp, crop, timestamp, which is no longer sorted. A search
    // relying on sorted tags could miss the first timestamp at index 1.
    ASSERT_EQ(find_camera_metadata_ro_entry(self.get(), ANDROID_SENSOR_TIMESTAMP, &ro), OK);
    EXPECT_EQ(ro.index, 1u);

    Meta clone(clone_camera_metadata(dst.get()));
    ASSERT_TRUE(clone);
    EXPECT_TRUE(valid(clone.get()));
    // A clone is made without spare room: its entry capacity is the count of 3, although dst has
    // room for 4.
    EXPECT_EQ(get_camera_metadata_size(clone.get()), get_camera_metadata_compact_size(dst.get()));
    EXPECT_EQ(get_camera_metadata_entry_capacity(clone.get()), 3u);
    for (uint32_t tag : {uint32_t(ANDROID_SENSOR_TIMESTAMP), uint32_t(ANDROID_SCALER_CROP_REGION),
                         uint32_t(ANDROID_JPEG_GPS_COORDINATES)}) {
        EXPECT_EQ(readEntry(clone.get(), tag), readEntry(dst.get(), tag));
    }

    size_t compact = get_camera_metadata_compact_size(dst.get());
    // Words of 64 bits give the copy its 8-byte alignment, and the extra word leaves room when the
    // size is rounded down by the division.
    std::vector<uint64_t> buf(compact / 8 + 1);
    // One byte less than the compact size is refused, so the spare capacity of the source does not
    // matter but everything in use must fit.
    EXPECT_EQ(copy_camera_metadata(buf.data(), compact - 1, dst.get()), nullptr);
    camera_metadata_t* copy = copy_camera_metadata(buf.data(), buf.size() * 8, dst.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(validate_camera_metadata_structure(copy, &compact), OK);
    EXPECT_EQ(readEntry(copy, ANDROID_JPEG_GPS_COORDINATES), bytes<double>({1.5, 2.5}));
    EXPECT_EQ(copy_camera_metadata(dst.get(), get_camera_metadata_size(dst.get()), dst.get()),
              nullptr);  // overlapping
}

TEST(CameraMetadata, ValidationRejectsDamage) {
    Meta m = make(4, 64);
    int64_t t = 5;
    int32_t o = 90;
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_SENSOR_TIMESTAMP, &t, 1), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), ANDROID_JPEG_ORIENTATION, &o, 1), OK);
    const size_t size = get_camera_metadata_size(m.get());
    // Header words: size, version, flags, entry_count, entry_capacity, entries_start,
    // data_count, data_capacity, data_start. Entries: tag, count, offset/value, type.
    auto word = [](std::vector<uint32_t>& b, size_t i) -> uint32_t& { return b[i]; };
    // Entries start at byte 48 and take 16 bytes each, so the two entries begin at words 12 and
    // 16.
    const size_t e0 = 48 / 4, e1 = e0 + 4;
    // Each case breaks one rule and keeps the others. The misaligned case first raises the data in
    // use to 16, so that offset 4 is within range and only its alignment is wrong. The huge count
    // times 8 bytes is 2^33, which wraps to 0 in 32 bits. The sorted flag is false because the
    // timestamp comes before the orientation. TYPE_FLOAT has the same size as the orientation's
    // int32, so only the type check can object.
    std::vector<std::pair<const char*, std::function<void(std::vector<uint32_t>&)>>> cases = {
        {"size beyond buffer", [&](auto& b) { word(b, 0) = uint32_t(size + 8); }},
        {"bad version", [&](auto& b) { word(b, 1) = 7; }},
        {"count above capacity", [&](auto& b) { word(b, 3) = 5; }},
        {"data count above capacity", [&](auto& b) { word(b, 6) = 65; }},
        {"data area past the end", [&](auto& b) { word(b, 7) = 1000; }},
        {"entries over the header", [&](auto& b) { word(b, 5) = 8; }},
        {"data offset past used data", [&](auto& b) { word(b, e0 + 2) = 8; }},
        {"misaligned data offset", [&](auto& b) { word(b, 6) = 16; word(b, e0 + 2) = 4; }},
        {"type not the tag's", [&](auto& b) { word(b, e1 + 3) = TYPE_FLOAT; }},
        {"unknown type", [&](auto& b) { word(b, e1 + 3) = 9; }},
        {"unknown tag", [&](auto& b) { word(b, e1) = ANDROID_JPEG_END; }},
        {"huge count", [&](auto& b) { word(b, e0 + 1) = 0x40000000; }},
        {"sorted flag out of order", [&](auto& b) { word(b, 2) = 1; }},
        // Blocks the operations would corrupt: values placed after 12 bytes in use are misaligned,
        // and deleting one of two entries that share bytes moves the other's offset below 0.
        {"data in use not a multiple of 8", [&](auto& b) { word(b, 6) = 12; }},
        {"two entries sharing data bytes",
         [&](auto& b) {
             // The orientation entry becomes an int64 tag at offset 0, the same 8 bytes that the
             // timestamp uses. Taken alone, each entry is valid.
             word(b, e1) = ANDROID_SENSOR_EXPOSURE_TIME;
             word(b, e1 + 1) = 1;
             word(b, e1 + 2) = 0;
             word(b, e1 + 3) = TYPE_INT64;
         }},
        {"an entry inside another's values",
         [&](auto& b) {
             // Both entries are aligned and lie within the 16 bytes in use, so only a comparison
             // of their ranges (0 to 15 and 8 to 15) finds the overlap.
             word(b, 6) = 16;
             word(b, e0 + 1) = 2;  // the timestamp now holds bytes 0..15
             word(b, e1) = ANDROID_SENSOR_EXPOSURE_TIME;
             word(b, e1 + 1) = 1;
             word(b, e1 + 2) = 8;
             word(b, e1 + 3) = TYPE_INT64;
         }},
    };
    std::vector<uint32_t> good(size / 4);
    memcpy(good.data(), m.get(), size);
    // The unchanged bytes are accepted, so each refusal below comes from the damage and not from
    // the way the copy was made.
    Meta ok(allocate_copy_camera_metadata_checked(reinterpret_cast<camera_metadata_t*>(good.data()),
                                                  size));
    EXPECT_TRUE(ok);
    for (auto& c : cases) {
        // Starts from the undamaged bytes each time, so the cases do not add up.
        std::vector<uint32_t> b = good;
        c.second(b);
        auto* bad = reinterpret_cast<camera_metadata_t*>(b.data());
        EXPECT_EQ(validate_camera_metadata_structure(bad, &size), ERROR) << c.first;
        // The checked copy must refuse whatever the validator refuses, before it allocates a
        // block.
        EXPECT_EQ(allocate_copy_camera_metadata_checked(bad, size), nullptr) << c.first;
    }
    // 16 bytes do not even hold the header, so the validator must compare sizes before it reads
    // the later header words.
    size_t tiny = 16;
    EXPECT_EQ(validate_camera_metadata_structure(m.get(), &tiny), ERROR);
    EXPECT_EQ(allocate_copy_camera_metadata_checked(m.get(), tiny), nullptr);
}

TEST(CameraMetadata, TagTables) {
    // A sample of tags checked against literal names and types. The loop further down only shows
    // that the tables agree with each other, so an error made in all of them alike would pass
    // there.
    struct Case { uint32_t tag; const char* section; const char* name; int type; } cases[] = {
        {ANDROID_COLOR_CORRECTION_GAINS, "android.colorCorrection", "gains", TYPE_FLOAT},
        {ANDROID_COLOR_CORRECTION_TRANSFORM, "android.colorCorrection", "transform", TYPE_RATIONAL},
        {ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, "android.control", "aeExposureCompensation", TYPE_INT32},
        {ANDROID_CONTROL_AE_MODE, "android.control", "aeMode", TYPE_BYTE},
        {ANDROID_CONTROL_AF_MODE, "android.control", "afMode", TYPE_BYTE},
        {ANDROID_CONTROL_SCENE_MODE, "android.control", "sceneMode", TYPE_BYTE},
        {ANDROID_CONTROL_ZOOM_RATIO, "android.control", "zoomRatio", TYPE_FLOAT},
        {ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, "android.control", "postRawSensitivityBoost", TYPE_INT32},
        {ANDROID_FLASH_MODE, "android.flash", "mode", TYPE_BYTE},
        {ANDROID_JPEG_ORIENTATION, "android.jpeg", "orientation", TYPE_INT32},
        {ANDROID_JPEG_QUALITY, "android.jpeg", "quality", TYPE_BYTE},
        {ANDROID_LENS_FOCAL_LENGTH, "android.lens", "focalLength", TYPE_FLOAT},
        {ANDROID_LENS_FACING, "android.lens", "facing", TYPE_BYTE},
        {ANDROID_SCALER_CROP_REGION, "android.scaler", "cropRegion", TYPE_INT32},
        {ANDROID_SENSOR_EXPOSURE_TIME, "android.sensor", "exposureTime", TYPE_INT64},
        {ANDROID_SENSOR_SENSITIVITY, "android.sensor", "sensitivity", TYPE_INT32},
        {ANDROID_SENSOR_FRAME_DURATION, "android.sensor", "frameDuration", TYPE_INT64},
        {ANDROID_SENSOR_TIMESTAMP, "android.sensor", "timestamp", TYPE_INT64},
        {ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, "android.sensor", "dynamicBlackLevel", TYPE_FLOAT},
        {ANDROID_SENSOR_DYNAMIC_WHITE_LEVEL, "android.sensor", "dynamicWhiteLevel", TYPE_INT32},
        {ANDROID_SENSOR_ROLLING_SHUTTER_SKEW, "android.sensor", "rollingShutterSkew", TYPE_INT64},
        {ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, "android.sensor.info", "activeArraySize", TYPE_INT32},
        {ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, "android.sensor.info", "colorFilterArrangement", TYPE_BYTE},
        {ANDROID_STATISTICS_FACE_DETECT_MODE, "android.statistics", "faceDetectMode", TYPE_BYTE},
        {ANDROID_STATISTICS_FACE_RECTANGLES, "android.statistics", "faceRectangles", TYPE_INT32},
        {ANDROID_STATISTICS_LENS_SHADING_MAP, "android.statistics", "lensShadingMap", TYPE_FLOAT},
        {ANDROID_NOISE_REDUCTION_STRENGTH, "android.noiseReduction", "strength", TYPE_BYTE},
        {ANDROID_TONEMAP_CURVE_GREEN, "android.tonemap", "curveGreen", TYPE_FLOAT},
        {ANDROID_HEIC_INFO_SUPPORTED, "android.heicInfo", "supported", TYPE_BYTE},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(get_camera_metadata_section_name(c.tag), c.section);
        EXPECT_STREQ(get_camera_metadata_tag_name(c.tag), c.name);
        EXPECT_EQ(get_camera_metadata_tag_type(c.tag), c.type) << c.name;
    }
    // every standard tag: named, typed, and found again by its names
    size_t total = 0;
    for (int s = 0; s < ANDROID_SECTION_COUNT; ++s) {
        EXPECT_EQ(camera_metadata_section_bounds[s][0], uint32_t(s) << 16);
        EXPECT_STREQ(camera_metadata_section_names[s], get_camera_metadata_section_name(uint32_t(s) << 16));
        // The second bound is exclusive: it is the first tag value past the section, and the check
        // after the loop expects it to have no name.
        for (uint32_t tag = camera_metadata_section_bounds[s][0];
             tag < camera_metadata_section_bounds[s][1]; ++tag, ++total) {
            const char* name = get_camera_metadata_tag_name(tag);
            ASSERT_NE(name, nullptr) << std::hex << tag;
            int type = get_camera_metadata_tag_type(tag);
            EXPECT_TRUE(type >= 0 && type < NUM_TYPES);
            uint32_t found = 0;
            EXPECT_EQ(get_camera_metadata_tag_id(camera_metadata_section_names[s], name, &found), OK);
            EXPECT_EQ(found, tag);
            // Section names contain dots themselves and one may begin with another, such as
            // android.sensor and android.sensor.info. The lookup must therefore not split at the
            // first match or the first dot.
            std::string full = std::string(camera_metadata_section_names[s]) + "." + name;
            ASSERT_EQ(get_camera_metadata_tag_id_by_full_name(full.c_str(), &found), OK) << full;
            EXPECT_EQ(found, tag) << full;
        }
        EXPECT_EQ(get_camera_metadata_tag_name(camera_metadata_section_bounds[s][1]), nullptr);
    }
    // Guards against tables that came out empty, in which case the loops above would pass without
    // checking anything.
    EXPECT_GT(total, 200u);
    // Passes only if the returned name is null as well, as EXPECT_STREQ accepts two null pointers
    // as equal.
    EXPECT_STREQ(get_camera_metadata_section_name(ANDROID_SECTION_COUNT << 16), nullptr);
    uint32_t tag;
    EXPECT_EQ(get_camera_metadata_tag_id("android.jpeg", "nope", &tag), NOT_FOUND);
    // A section name alone, with no tag name after it, is not a match.
    EXPECT_EQ(get_camera_metadata_tag_id_by_full_name("android.jpeg", &tag), NOT_FOUND);
    EXPECT_EQ(get_camera_metadata_tag_id(nullptr, "x", &tag), ERROR);

    EXPECT_STREQ(camera_metadata_type_names[TYPE_RATIONAL], "rational");
    EXPECT_EQ(camera_metadata_type_size[TYPE_RATIONAL], 8u);
    char text[32];
    EXPECT_EQ(camera_metadata_enum_snprint(ANDROID_CONTROL_SCENE_MODE, 18, text, sizeof(text)), OK);
    EXPECT_STREQ(text, "HDR");
    // A value without a name is still written as a number, so the text is usable although the
    // result is ERROR.
    EXPECT_EQ(camera_metadata_enum_snprint(ANDROID_CONTROL_SCENE_MODE, 99, text, sizeof(text)), ERROR);
    EXPECT_STREQ(text, "99");
    // Three bytes hold two letters and the terminator. A name cut short still counts as success.
    EXPECT_EQ(camera_metadata_enum_snprint(ANDROID_LENS_FACING, 0, text, 3), OK);
    EXPECT_STREQ(text, "FR");  // truncated to the buffer
}

// A small vendor tag set: two sections; one tag reports a type that does not exist.
struct VendorTag { uint32_t tag; const char* section; const char* name; int type; };
const VendorTag kVendor[] = {
    {0x80000000, "com.tavro.diz.capture", "HalInputFaceROI", TYPE_BYTE},
    {0x80000001, "com.tavro.diz.capture", "frameCount", TYPE_INT32},
    {0x80010000, "org.quic.camera.exposure", "luxIndex", TYPE_FLOAT},
    {0x80010001, "org.quic.camera.exposure", "broken", 9},
};
// Returns null for a tag outside the table, which each callback below turns into its own "unknown"
// answer: null for names, -1 for the type.
const VendorTag* vendorFind(uint32_t tag) {
    for (const VendorTag& v : kVendor) {
        if (v.tag == tag) return &v;
    }
    return nullptr;
}
// The callbacks are plain function pointers, so the lambdas capture nothing and read the constant
// table kVendor.
vendor_tag_ops_t makeOps() {
    vendor_tag_ops_t ops{};
    ops.get_tag_count = [](const vendor_tag_ops_t*) { return int(std::size(kVendor)); };
    // Writes one value per table row, so the caller must provide room for as many tags as
    // get_tag_count reports.
    ops.get_all_tags = [](const vendor_tag_ops_t*, uint32_t* out) {
        for (const VendorTag& v : kVendor) *out++ = v.tag;
    };
    ops.get_section_name = [](const vendor_tag_ops_t*, uint32_t t) {
        auto* v = vendorFind(t);
        return v ? v->section : nullptr;
    };
    ops.get_tag_name = [](const vendor_tag_ops_t*, uint32_t t) {
        auto* v = vendorFind(t);
        return v ? v->name : nullptr;
    };
    ops.get_tag_type = [](const vendor_tag_ops_t*, uint32_t t) {
        auto* v = vendorFind(t);
        return v ? v->type : -1;
    };
    return ops;
}

TEST(CameraMetadata, VendorTags) {
    // Registered by address, so the operations must live as long as they are registered.
    static const vendor_tag_ops_t ops = makeOps();
    ASSERT_EQ(set_camera_metadata_vendor_ops(&ops), OK);
    EXPECT_STREQ(get_camera_metadata_section_name(0x80010000), "org.quic.camera.exposure");
    EXPECT_STREQ(get_camera_metadata_tag_name(0x80000001), "frameCount");
    EXPECT_EQ(get_camera_metadata_tag_type(0x80010000), TYPE_FLOAT);
    // The callback reports type 9, but the library must not pass on a type that would index past
    // its size table.
    EXPECT_EQ(get_camera_metadata_tag_type(0x80010001), -1);  // type out of range
    EXPECT_EQ(get_camera_metadata_tag_type(0x80020000), -1);

    uint32_t tag = 0;
    EXPECT_EQ(get_camera_metadata_vendor_tag_id("com.tavro.diz.capture", "frameCount", &tag), OK);
    EXPECT_EQ(tag, 0x80000001u);
    // The general lookups reach vendor tags too, by section and name or by the full dotted name.
    EXPECT_EQ(get_camera_metadata_tag_id("org.quic.camera.exposure", "luxIndex", &tag), OK);
    EXPECT_EQ(tag, 0x80010000u);
    EXPECT_EQ(get_camera_metadata_tag_id_by_full_name("com.tavro.diz.capture.HalInputFaceROI", &tag), OK);
    EXPECT_EQ(tag, 0x80000000u);
    // The name exists, but in the other vendor section, so both parts have to match.
    EXPECT_EQ(get_camera_metadata_vendor_tag_id("com.tavro.diz.capture", "luxIndex", &tag), NOT_FOUND);
    // The vendor lookup does not fall back to the standard tags.
    EXPECT_EQ(get_camera_metadata_vendor_tag_id("android.jpeg", "orientation", &tag), NOT_FOUND);

    Meta m = make(4, 128);
    std::vector<uint8_t> blob(40, 0xAB);
    int32_t frames = 6;
    float lux = 312.5f;
    ASSERT_EQ(add_camera_metadata_entry(m.get(), 0x80000000, blob.data(), blob.size()), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), 0x80000001, &frames, 1), OK);
    ASSERT_EQ(add_camera_metadata_entry(m.get(), 0x80010000, &lux, 1), OK);
    // Without a usable type the value size is unknown, so the add is refused. The same goes for a
    // tag the callbacks do not know.
    EXPECT_EQ(add_camera_metadata_entry(m.get(), 0x80010001, &lux, 1), ERROR);
    EXPECT_EQ(add_camera_metadata_entry(m.get(), 0x80020000, &lux, 1), ERROR);
    EXPECT_TRUE(valid(m.get()));
    EXPECT_EQ(readEntry(m.get(), 0x80000000), blob);
    EXPECT_EQ(readEntry(m.get(), 0x80000001), bytes<int32_t>({6}));

    // without the ops: names are gone, adds fail, the block still validates
    ASSERT_EQ(set_camera_metadata_vendor_ops(nullptr), OK);
    EXPECT_EQ(get_camera_metadata_tag_name(0x80000001), nullptr);
    EXPECT_EQ(get_camera_metadata_vendor_tag_id("com.tavro.diz.capture", "frameCount", &tag), NOT_FOUND);
    EXPECT_EQ(add_camera_metadata_entry(m.get(), 0x80000001, &frames, 1), ERROR);
    // Each entry stores its own type, so the validator can work out value sizes without the
    // callbacks.
    EXPECT_TRUE(valid(m.get()));
}

TEST(CameraMetadata, DumpListsEntries) {
    Meta m = make(4, 64);
    int32_t o = 90;
    uint8_t scene = ANDROID_CONTROL_SCENE_MODE_HDR;
    camera_metadata_rational_t r = {1, 3};
    add_camera_metadata_entry(m.get(), ANDROID_JPEG_ORIENTATION, &o, 1);
    add_camera_metadata_entry(m.get(), ANDROID_CONTROL_SCENE_MODE, &scene, 1);
    add_camera_metadata_entry(m.get(), ANDROID_CONTROL_AE_COMPENSATION_STEP, &r, 1);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    dump_camera_metadata(m.get(), fileno(f), 1);
    // The dump writes through the descriptor, which shares its position with the stream, so
    // reading has to go back to the start.
    rewind(f);
    std::string text;
    char buf[256];
    while (fgets(buf, sizeof(buf), f)) text += buf;
    fclose(f);
    // The counts are entries in use and capacity. Tags are printed in hexadecimal, enum values by
    // name, and rationals as a pair.
    EXPECT_NE(text.find("3 / 4 entries"), std::string::npos) << text;
    EXPECT_NE(text.find("android.jpeg.orientation (70003): int32[1]"), std::string::npos) << text;
    EXPECT_NE(text.find("[ 90 ]"), std::string::npos) << text;
    EXPECT_NE(text.find("[ HDR ]"), std::string::npos) << text;
    EXPECT_NE(text.find("(1 / 3)"), std::string::npos) << text;
}

// Random adds, updates, deletes, sorts and appends against a plain model.
TEST(CameraMetadata, RandomMutationsMatchModel) {
    struct ModelEntry { uint32_t tag; std::vector<uint8_t> data; };
    // A mix of tags whose values often fit inside the entry and tags that need the data area, so
    // that both kinds of storage turn up side by side.
    const uint32_t tags[] = {ANDROID_JPEG_ORIENTATION,    ANDROID_NOISE_REDUCTION_STRENGTH,
                             ANDROID_COLOR_CORRECTION_GAINS, ANDROID_SENSOR_EXPOSURE_TIME,
                             ANDROID_JPEG_GPS_COORDINATES, ANDROID_COLOR_CORRECTION_TRANSFORM,
                             ANDROID_STATISTICS_FACE_RECTANGLES, ANDROID_SENSOR_SENSITIVITY};
    // Kept small so that refusals for lack of entries and for lack of data room both come up
    // often.
    const size_t kEntries = 12, kData = 160;
    // The generator gives the same sequence for a seed everywhere, so a failure can be repeated
    // from the traced seed and step.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](size_t n) { return size_t(rng() % n); };
        auto randomData = [&](uint32_t tag, size_t count) {
            // Draws random bytes, as many as the count times the size of the tag's type. A count
            // of 0 gives an empty vector.
            std::vector<uint8_t> d(count * camera_metadata_type_size[get_camera_metadata_tag_type(tag)]);
            for (auto& b : d) b = uint8_t(rng());
            return d;
        };
        // Adds up the rounded room of all entries. The block's data count must equal this sum
        // after every step, which holds only if updates and deletes leave no gaps.
        auto dataUse = [](const std::vector<ModelEntry>& es) {
            size_t n = 0;
            for (auto& e : es) {
                uint8_t type = uint8_t(get_camera_metadata_tag_type(e.tag));
                n += calculate_camera_metadata_entry_data_size(type, e.data.size() / camera_metadata_type_size[type]);
            }
            return n;
        };
        Meta m = make(kEntries, kData);
        std::vector<ModelEntry> model;
        for (int step = 0; step < 1500; ++step) {
            // Out of ten: four adds, two updates, two deletes, one sort and one append. When the
            // model is empty, the update and delete numbers fall through to the append branch.
            int op = int(pick(10));
            if (op < 4) {  // add
                uint32_t tag = tags[pick(std::size(tags))];
                uint8_t type = uint8_t(get_camera_metadata_tag_type(tag));
                // Counts from 0 to 6 cover empty, inline and data-area values. The tag's usual
                // count is not enforced by the block.
                size_t count = pick(7);
                auto d = randomData(tag, count);
                bool fits = model.size() < kEntries &&
                            dataUse(model) + calculate_camera_metadata_entry_data_size(type, count) <= kData;
                int rc = add_camera_metadata_entry(m.get(), tag, d.data(), count);
                // Success is predicted from the model, so both an add that fails with room left
                // and one that succeeds without room are caught.
                ASSERT_EQ(rc, fits ? OK : ERROR) << "step " << step;
                if (fits) {
                    // A tag already present is added again, not replaced, so the model may hold
                    // duplicates too.
                    model.push_back({tag, d});
                }
            } else if (op < 6 && !model.empty()) {  // update
                size_t i = pick(model.size());
                size_t count = pick(9);
                auto d = randomData(model[i].tag, count);
                // The change is tried on a copy, which releases the old values' room before the
                // new size is checked, just as the block has to. If it does not fit, the model
                // stays as it was.
                std::vector<ModelEntry> next = model;
                next[i].data = d;
                bool fits = dataUse(next) <= kData;
                int rc = update_camera_metadata_entry(m.get(), i, d.data(), count, nullptr);
                ASSERT_EQ(rc, fits ? OK : ERROR) << "step " << step;
                if (fits) model = next;
            } else if (op < 8 && !model.empty()) {  // delete
                size_t i = pick(model.size());
                ASSERT_EQ(delete_camera_metadata_entry(m.get(), i), OK);
                model.erase(model.begin() + long(i));
            } else if (op == 8) {  // sort
                ASSERT_EQ(sort_camera_metadata(m.get()), OK);
                // Must be stable to match the block, since duplicates carry different values and
                // the comparison below goes by index.
                std::stable_sort(model.begin(), model.end(),
                                 [](const ModelEntry& a, const ModelEntry& b) { return a.tag < b.tag; });
            } else {  // append a small block
                // Each entry below has one or two values of at most 8 bytes, so two entries never
                // need more than the 32 bytes here.
                Meta other = make(2, 32);
                std::vector<ModelEntry> add;
                for (int k = 0; k < 2; ++k) {
                    uint32_t tag = tags[pick(std::size(tags))];
                    auto d = randomData(tag, 1 + pick(2));
                    size_t count = d.size() / camera_metadata_type_size[get_camera_metadata_tag_type(tag)];
                    if (add_camera_metadata_entry(other.get(), tag, d.data(), count) == OK) add.push_back({tag, d});
                }
                std::vector<ModelEntry> next = model;
                next.insert(next.end(), add.begin(), add.end());
                // The append goes in whole or not at all, so the test uses the totals of both
                // blocks and a refusal leaves the model unchanged.
                bool fits = next.size() <= kEntries &&
                            dataUse(model) + get_camera_metadata_data_count(other.get()) <= kData;
                ASSERT_EQ(append_camera_metadata(m.get(), other.get()), fits ? OK : ERROR) << "step " << step;
                if (fits) model = next;
            }
            // Checked after refused operations as well, so a failure that leaves the block half
            // changed is caught at the step that caused it.
            ASSERT_TRUE(valid(m.get())) << "step " << step;
            ASSERT_EQ(get_camera_metadata_entry_count(m.get()), model.size());
            ASSERT_EQ(get_camera_metadata_data_count(m.get()), dataUse(model));
            for (size_t i = 0; i < model.size(); ++i) {
                camera_metadata_ro_entry_t ro;
                ASSERT_EQ(get_camera_metadata_ro_entry(m.get(), i, &ro), OK);
                ASSERT_EQ(ro.tag, model[i].tag) << "step " << step;
                ASSERT_EQ(bytesOf(ro), model[i].data) << "step " << step << " entry " << i;
            }
            for (uint32_t tag : tags) {  // find gives the first entry with the tag
                camera_metadata_ro_entry_t ro;
                auto it = std::find_if(model.begin(), model.end(),
                                       [tag](const ModelEntry& e) { return e.tag == tag; });
                int rc = find_camera_metadata_ro_entry(m.get(), tag, &ro);
                ASSERT_EQ(rc, it == model.end() ? NOT_FOUND : OK);
                // The index must be that of the first duplicate, whether or not the block is
                // sorted at this point.
                if (it != model.end()) ASSERT_EQ(ro.index, size_t(it - model.begin()));
            }
        }
    }
}

}  // namespace
