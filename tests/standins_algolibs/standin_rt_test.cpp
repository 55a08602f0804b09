// Runtime services that behaviour code uses directly: path mapping, control
// values and the pixel kernels on odd sizes and strides.
#include <json-c/json.h>

#include <cstring>

#include "standin_root.h"

namespace {

// Calls the runtime's C functions directly and checks their results byte for byte. The first test
// needs a StandinRoot alive, because path mapping and control values are looked up under the root
// it sets. The second needs no root: it runs the pixel kernels on small arrays whose padding holds
// a marker value, then compares whole buffers, so a write beyond a row fails the test.
TEST(StandinRt, MapsDevicePathsUnderTheRootAndReadsControlValues) {
    StandinRoot root;
    char out[512];
    ASSERT_GT(standin_device_path("/odm/etc/camera/model.bin", out, sizeof(out)), 0);
    EXPECT_EQ(root.root() + "/odm/etc/camera/model.bin", out);
    ASSERT_GT(standin_device_path("/tmp/elsewhere", out, sizeof(out)), 0);
    EXPECT_STREQ("/tmp/elsewhere", out);
    char tiny[4];
    // A result that does not fit is refused with -1 instead of being cut short.
    EXPECT_EQ(-1, standin_device_path("/odm/etc/camera/model.bin", tiny, sizeof(tiny)));

    StandinRoot::mkdirs(root.root() + "/odm/etc/camera");
    std::ofstream(root.root() + "/odm/etc/camera/model.bin") << "weights";
    FILE* f = standin_fopen("/odm/etc/camera/model.bin", "r");
    ASSERT_NE(nullptr, f);
    char text[16] = {};
    // The buffer starts zeroed and only 7 of its 16 bytes are filled, so the text is terminated
    // for the comparison below.
    EXPECT_EQ(7u, fread(text, 1, sizeof(text), f));
    fclose(f);
    EXPECT_STREQ("weights", text);
    EXPECT_EQ(0, standin_access("/odm/etc/camera/model.bin", 0));

    standin_lib* lib = standin_lib_open("libstandin_rt_probe", "probe 1", -1, 0);
    root.writeControl("libstandin_rt_probe", R"({"frames": 4, "gain": 1.25, "name": "scene", "faces": [1, 2]})");
    EXPECT_EQ(4, standin_control_int(lib, "frames", 0));
    // The key exists but holds a string, so the integer read falls back to the default, 9.
    EXPECT_EQ(9, standin_control_int(lib, "name", 9));
    EXPECT_DOUBLE_EQ(1.25, standin_control_double(lib, "gain", 0));
    char name[3];
    // Returns the full length, 5, although the 3-byte buffer only takes "sc" and the terminator.
    EXPECT_EQ(5, standin_control_string(lib, "name", name, sizeof(name)));
    EXPECT_STREQ("sc", name);
    EXPECT_EQ(-1, standin_control_string(lib, "absent", name, sizeof(name)));
    json_object* faces = standin_control_copy(lib, "faces");
    ASSERT_NE(nullptr, faces);
    EXPECT_EQ(2u, json_object_array_length(faces));
    // The caller owns a reference to the copied object and must release it.
    json_object_put(faces);
    EXPECT_STREQ("probe 1", standin_version(lib));
}

TEST(StandinRt, PixelKernelsRoundClampAndKeepPadding) {
    // 3x2 u16 planes with strides wider than the rows.
    const int w = 3, h = 2, s = 10;  // stride in bytes: 5 samples
    uint16_t a[10] = {0, 1, 1023, 7, 7, 2, 3, 4, 7, 7};
    uint16_t b[10] = {1, 2, 1023, 7, 7, 2, 4, 9, 7, 7};
    uint16_t out[10];
    std::fill(out, out + 10, 0xBEEF);
    const uint16_t* planes[] = {a, b};
    const int strides[] = {s, s};
    standin_px_mean_u16(planes, strides, 2, out, s, w, h);
    // Halves round up: (0 + 1) / 2 gives 1 and (4 + 9) / 2 = 6.5 gives 7.
    const uint16_t mean[10] = {1, 2, 1023, 0xBEEF, 0xBEEF, 2, 4, 7, 0xBEEF, 0xBEEF};
    EXPECT_EQ(0, memcmp(mean, out, sizeof(out)));

    std::fill(out, out + 10, 0xBEEF);
    standin_px_gain_u16(a, s, out, s, w, h, 2.0f, 1023);
    // 1023 x 2 = 2046 is held at the limit of 1023 passed in.
    const uint16_t gained[10] = {0, 2, 1023, 0xBEEF, 0xBEEF, 4, 6, 8, 0xBEEF, 0xBEEF};
    EXPECT_EQ(0, memcmp(gained, out, sizeof(out)));

    uint8_t src[6] = {10, 220, 3, 4, 5, 6}, dst[8];
    std::fill(dst, dst + 8, 0xEE);
    standin_px_gain_u8(src, 3, dst, 4, 3, 2, 1.25f);  // 12.5 rounds up, 275 clamps
    // Second row: 4 x 1.25 = 5, 5 x 1.25 = 6.25 gives 6, and 6 x 1.25 = 7.5 gives 8.
    const uint8_t want[8] = {13, 255, 4, 0xEE, 5, 6, 8, 0xEE};
    EXPECT_EQ(0, memcmp(want, dst, sizeof(dst)));
    std::fill(dst, dst + 8, 0xEE);
    standin_px_copy(src, 3, dst, 4, 3, 2);
    const uint8_t copied[8] = {10, 220, 3, 0xEE, 4, 5, 6, 0xEE};
    EXPECT_EQ(0, memcmp(copied, dst, sizeof(dst)));
    const uint8_t* none[] = {src, nullptr};
    const int st8[] = {3, 3};
    standin_px_mean_u8(none, st8, 2, dst, 4, 3, 2);  // a null plane: nothing written
    EXPECT_EQ(0, memcmp(copied, dst, sizeof(dst)));
}

}  // namespace
