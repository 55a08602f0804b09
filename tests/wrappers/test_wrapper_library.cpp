// libquorvel.so as the host sees it: plain exported names, records pointing into the
// library, exported entries named as the table says, the job-level map built at load.
#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "dizcommon/DIZAlgoWrapper.h"
#include "wrapper_fields.h"

namespace {

using GetAlgoWrapperListFn = int (*)(void*, size_t);
using GetIPUAlgoWrapperListFn = int (*)(std::vector<IPUAlgoWrapper>&);
using JobLevelMap = std::unordered_map<std::string, DeferJobProcLevel>;

// "std::__1::shared_ptr<...>" and "std::shared_ptr<...>" compare equal.
std::string normalised(std::string text) {
    // Removes the five characters of "__1::" wherever they occur, searching again after each
    // removal until none is left.
    for (size_t at; (at = text.find("__1::")) != std::string::npos;) text.erase(at, 5);
    return text;
}

// Collects only quoted entries ending in a semicolon; unquoted names are passed over. A file that
// cannot be opened gives an empty set, which the last check of the record test turns into a
// failure.
std::set<std::string> versionScriptNames() {
    std::ifstream in(QUORVEL_BINARY_DIR "/quorvel.map");  // as generated for the link
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::set<std::string> names;
    const std::regex quoted(R"re("([^"]+)";)re");
    // The iterator refers to text and quoted without copying them, so both must be named variables
    // that outlive the loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it)
        names.insert(normalised((*it)[1]));
    return names;
}

// Demangled name of the exported symbol that starts exactly at p, or "".
std::string exportedNameAt(const void* p) {
    Dl_info info{};
    // dladdr reports the nearest symbol at or below the address. Without the exact comparison an
    // unexported function would be given its neighbour's name.
    if (dladdr(p, &info) == 0 || info.dli_saddr != p || info.dli_sname == nullptr) return "";
    int status = 0;
    char* text = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    // Plain C names do not demangle; they are returned as they stand.
    std::string name = status == 0 && text ? text : info.dli_sname;
    // The demangler allocates the text with malloc, so free is the matching release; null is
    // accepted too.
    std::free(text);
    return normalised(name);
}

class WrapperLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // RTLD_NOW makes an unresolved function show up as a load error here and not in the middle
        // of a test. RTLD_LOCAL keeps the symbols private, so tests must look them up through
        // handle_.
        handle_ = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) error_ = dlerror();
    }
    // The library stays loaded, as in the service: its load-time singletons live
    // until the process ends.
    void SetUp() override { ASSERT_NE(handle_, nullptr) << error_; }

    static bool inLibrary(const void* p) {
        Dl_info mine{}, theirs{};
        // Two addresses belong to the same library when dladdr gives the same load base for both.
        return dladdr(dlsym(handle_, "getAlgoWrapperList"), &mine) != 0 && dladdr(p, &theirs) != 0 &&
               mine.dli_fbase == theirs.dli_fbase;
    }

    static void* handle_;
    static std::string error_;
};
void* WrapperLibrary::handle_ = nullptr;
std::string WrapperLibrary::error_;

TEST_F(WrapperLibrary, RecordsNameTheirEntriesInTheLibrary) {
    auto getList = reinterpret_cast<GetAlgoWrapperListFn>(dlsym(handle_, "getAlgoWrapperList"));
    ASSERT_NE(getList, nullptr) << "plain name getAlgoWrapperList";
    std::vector<AlgoWrapper> table(DIZ_ALGO_MAX);
    // The size is passed in bytes, not records.
    ASSERT_EQ(getList(table.data(), table.size() * sizeof(AlgoWrapper)), 95);

    // The list is included twice with different macros: first it maps a record's field to a
    // function, then a function to its full signature.
    std::map<std::pair<int, std::string>, std::string> expected;  // (type, field) -> "android::f(params)"
#define WRAPPER_FIELD(type, field, function) expected[{type, #field}] = "android::" #function;
#include "wrapper_expected.inc"
    std::map<std::string, std::string> signature;
#define WRAPPER_FUNCTION(function, parameters) signature["android::" #function] = "android::" #function #parameters;
#include "wrapper_expected.inc"

    const std::set<std::string> listed = versionScriptNames();
    size_t named = 0;
    for (int i = 0; i < DIZ_ALGO_MAX; ++i) {
        EXPECT_EQ(table[size_t(i)].algoType, i);
        for (const WrapperField& f : kWrapperFields) {
            SCOPED_TRACE("record " + std::to_string(i) + " " + f.name);
            const void* p = f.get(table[size_t(i)]);
            const auto it = expected.find({i, f.name});
            // A field the list does not mention must be null, so an entry added to the library
            // alone fails here.
            if (it == expected.end()) {
                EXPECT_EQ(p, nullptr);
                continue;
            }
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(inLibrary(p));
            const std::string want = normalised(signature.at(it->second));
            const std::string got = exportedNameAt(p);
            if (listed.count(want)) {
                EXPECT_EQ(got, want) << "exported entry";
                ++named;
            } else {
                // An entry outside the version script may have no visible name, but it must not
                // carry a different one.
                EXPECT_TRUE(got.empty() || got == want) << got;
            }
        }
    }
    // Keeps the test from passing when no entry was matched by name at all.
    EXPECT_GT(named, 0u);
}

TEST_F(WrapperLibrary, GalleryListAndJobLevelsThroughPlainNames) {
    auto getIpu = reinterpret_cast<GetIPUAlgoWrapperListFn>(dlsym(handle_, "getIPUAlgoWrapperList"));
    ASSERT_NE(getIpu, nullptr) << "plain name getIPUAlgoWrapperList";
    std::vector<IPUAlgoWrapper> list;
    ASSERT_EQ(getIpu(list), 6);
    ASSERT_EQ(list.size(), 6u);
    std::vector<int> types;
    for (const IPUAlgoWrapper& w : list) {
        types.push_back(w.algoType);
        EXPECT_TRUE(inLibrary(reinterpret_cast<const void*>(w.process)));
    }
    // The order matters as well as the contents, and the next check relies on type 2 being first.
    EXPECT_EQ(types, (std::vector<int>{2, 48, 14, 17, 15, 93}));
    EXPECT_EQ(exportedNameAt(reinterpret_cast<const void*>(list[0].registerFunc)),
              "android::ipuBokehRegister(std::shared_ptr<android::DIZParamsHolder>)");

    // Built while the library loaded, before any call reached it.
    auto* levels = static_cast<const JobLevelMap*>(dlsym(handle_, "gStr2DJLevelMap"));
    // dlsym returns the address of the map object itself, so the cast needs no further
    // dereference.
    ASSERT_NE(levels, nullptr) << "plain name gStr2DJLevelMap";
    EXPECT_EQ(levels->size(), 5u);
    // The key's spelling is part of the lookup and must be kept. Counting first avoids the
    // exception at() throws for a missing key.
    ASSERT_EQ(levels->count("levle_df_1"), 1u);
    EXPECT_EQ(levels->at("levle_df_1"), DJ_LEVEL_DF_1);
    EXPECT_EQ(levels->count("levle_df_9"), 0u);
}

}  // namespace
