// Readers and writers of the host's shared stores on two threads at once: the JSON parameter
// store and the vendor-tag registry as the metadata library walks it. Run under ASan and TSan.
#include <gtest/gtest.h>

#include <system/camera_metadata.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"

namespace {

constexpr int kRounds = 2000;

TEST(StoreThreads, JsonReaderKeepsWhatItWasHandedWhileTheKeyIsReplaced) {
    DIZJsonParser::clearJsonValues();
    ASSERT_EQ(DIZJsonParser::setJsonInts("com.tavro.diz.threads.list", {7}), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Every value is a run of one number, its length varying.
            DIZJsonParser::setJsonInts("com.tavro.diz.threads.list", std::vector<int32_t>(1 + i % 17, i));
        }
        done = true;
    });
    int reads = 0;
    while (!done || reads < 100) {
        const void* v = nullptr;
        size_t n = 0;
        ASSERT_EQ(DIZJsonParser::getJsonMetadata("com.tavro.diz.threads.list", &v, &n, ""), 0);
        ASSERT_GE(n, 1u);
        std::vector<int32_t> items(n);
        std::memcpy(items.data(), v, n * sizeof(int32_t));
        for (int32_t item : items) ASSERT_EQ(item, items[0]) << "a value mixed from two writes";
        ++reads;
    }
    writer.join();
    DIZJsonParser::clearJsonValues();
}

TEST(StoreThreads, VendorTagListStaysConsistentWhileTagsAreRegistered) {
    ASSERT_EQ(android::DIZVendorTags::install(), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::string name = "com.tavro.threads.s" + std::to_string(i % 7) + ".Tag" + std::to_string(i);
            ASSERT_NE(android::DIZVendorTags::registerTag(name, TYPE_INT32), 0u) << name;
        }
        done = true;
    });
    // Every lookup by name sizes the tag list from the count, then has it filled.
    int reads = 0;
    while (!done || reads < 100) {
        uint32_t tag = 0;
        ASSERT_EQ(get_camera_metadata_vendor_tag_id("com.tavro", "SensorName", &tag), OK);
        ++reads;
    }
    writer.join();
    uint32_t last = 0;
    const std::string lastName = "Tag" + std::to_string(kRounds - 1);
    EXPECT_EQ(get_camera_metadata_vendor_tag_id(("com.tavro.threads.s" + std::to_string((kRounds - 1) % 7)).c_str(),
                                                lastName.c_str(), &last),
              OK);
}

// Registration of many tags while another thread looks names up, as the registry and as the
// metadata library find them; it must come through without its cost growing with the registry.
TEST(StoreThreads, ManyTagsRegisterWhileNamesAreLookedUp) {
    constexpr int kTags = 20000;
    const auto name = [](int i) { return "com.tavro.many.s" + std::to_string(i % 5) + ".Tag" + std::to_string(i); };
    std::atomic<bool> done{false};
    std::atomic<int> lookups{0};
    std::thread reader([&] {
        while (!done || lookups < 100) {
            uint32_t tag = 0;
            ASSERT_EQ(android::DIZVendorTags::findTag("com.tavro.SensorName", &tag), 0);
            ASSERT_EQ(get_camera_metadata_tag_id_by_full_name("com.tavro.SensorName", &tag), OK);
            ++lookups;
        }
    });
    std::vector<uint32_t> tags;
    for (int i = 0; i < kTags; ++i) tags.push_back(android::DIZVendorTags::registerTag(name(i), TYPE_FLOAT));
    done = true;
    reader.join();
    for (int i : {0, kTags / 2, kTags - 1}) {
        SCOPED_TRACE(name(i));
        ASSERT_NE(tags[i], 0u);
        uint32_t tag = 0;
        EXPECT_EQ(android::DIZVendorTags::findTag(name(i), &tag), 0);
        EXPECT_EQ(tag, tags[i]);
        EXPECT_EQ(get_camera_metadata_tag_id_by_full_name(name(i).c_str(), &tag), OK);
        EXPECT_EQ(tag, tags[i]);
    }
    EXPECT_EQ(std::count(tags.begin(), tags.end(), 0u), 0);
}

}  // namespace
