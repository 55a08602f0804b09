// createClient in libquorvel.so: the decision class by project table and capture mode, project
// creators, the sibling library (opened at most once successfully) and the default class. The
// table is read once per process, so every case runs in a child process of its own, which loads
// the library after setting up its device root and the host's JSON store.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "EmptyDecision.h"
#include "LogCapture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using Creator = void* (*)();
using CreateClientFn = void* (*)(android::DIZCapMode);

// Points into the test binary, so the library calls back into test code once a case puts it in the
// map. At namespace scope the case lambdas can use it without a capture.
Creator creator51203 = &EmptyDecision<51203>::create;

// The child's view of the library.
struct Library {
    CreateClientFn create = nullptr;
    // The library's own map, not a copy: an insertion here changes what the next createClient
    // finds.
    std::map<std::string, Creator>* creators = nullptr;
    LogCapture log;
    // Checks run in the child process, so failures are gathered as text here and runCase turns
    // them into the exit status.
    std::string failures;

    // The class createClient gives for the mode ("default", "51203", "51999") and the lines it
    // logged; the object is destroyed as the host does.
    std::string classFor(int mode, std::vector<std::string>* lines = nullptr) {
        // This first take is thrown away, so the lines gathered below come from this create and
        // delete alone. They are appended to the caller's vector, which callers clear when they
        // want one call's lines only.
        log.take();
        auto* obj = static_cast<DizPreviewDecisionBase*>(create(static_cast<android::DIZCapMode>(mode)));
        // typeid of a dereferenced null pointer throws, hence the test before it. On a live object
        // it gives the dynamic type's mangled name.
        std::string name = obj == nullptr ? "null" : typeid(*obj).name();
        delete obj;
        for (const LogLine& l : log.take()) {
            if (lines != nullptr) lines->push_back(l.text);
        }
        // Mangled names carry the template argument as "Li51203E" and put the length before a
        // plain class name, as in "18DizPreviewDecision". An unknown class comes back as its raw
        // name, which matches no expected string and so fails the check.
        if (name.find("EmptyDecisionILi51203E") != std::string::npos) return "51203";
        if (name.find("EmptyDecisionILi51999E") != std::string::npos) return "51999";
        if (name == "18DizPreviewDecision") return "default";
        if (name == "21DizPreviewDecisionMTK") return "second platform";
        return name;
    }
    void expect(bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    }
};

bool anyLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Runs body in a child with a private device root (holding the sibling when asked) and the
// project table (JSON text of the value; empty: none); exits 0 when body found no failure.
void runCase(bool withSibling, const std::function<void()>& table, const std::function<void(Library&)>& body) {
    // mkdtemp writes the unique suffix into this array, so it must be writable. Each child gets
    // its own directory and cannot see another's sibling library.
    char tmpl[] = "/tmp/pd_factory_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::string root = tmpl;
    std::filesystem::create_directories(root + "/odm/lib64");
    if (withSibling) std::filesystem::copy_file(QUORVEL_SIBLING, root + "/odm/lib64/zivErezaviVaridadaZev.so");
    setenv("QUORVEL_DEVICE_ROOT", root.c_str(), 1);
    dizandroid::setProperty("persist.sys.assert.panic", "true");  // info and warning lines on
    // Runs before the library is loaded, so it may only fill the host's store; anything that needs
    // the library's map belongs in body.
    table();
    Library lib;
    // RTLD_NOW resolves function references at load, so a missing symbol ends the child with
    // status 2 here rather than in the middle of a case. The handle is never closed, which keeps
    // the pointers in lib valid until the exit.
    void* handle = dlopen(QUORVEL_BINARY_DIR "/lib/libquorvel.so", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        _exit(2);
    }
    lib.create = reinterpret_cast<CreateClientFn>(dlsym(handle, "createClient"));
    // For a data symbol dlsym returns the address of the object, here the static map itself. The
    // mangled name does not encode the map's type, so this cast must be kept in step with the
    // factory's declaration by hand.
    lib.creators = static_cast<std::map<std::string, Creator>*>(
        dlsym(handle, "_ZN7android25DizPreviewDecisionFactory15sConstructorMapE"));
    if (lib.create == nullptr || lib.creators == nullptr) {
        fprintf(stderr, "exports missing\n");
        _exit(3);
    }
    body(lib);
    std::filesystem::remove_all(root);
    if (!lib.failures.empty()) fprintf(stderr, "%s", lib.failures.c_str());
    // _exit skips static destructors and exit handlers, so teardown cannot alter the status; it
    // also means the directory has to be removed explicitly above. Status 0 is a pass and 1 a
    // failed check.
    _exit(lib.failures.empty() ? 0 : 1);
}

void textTable(const char* json) { DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", json); }

// A raw 4100-byte table: count, then entries written at their slots.
void rawTable(uint32_t count, const std::vector<std::pair<int, std::string>>& entries) {
    // 1025 words are 4100 bytes: a 4-byte count and 32 slots of 128 bytes. The zero fill leaves
    // unset slots empty and terminates shorter entries.
    std::vector<int32_t> words(1025, 0);
    auto* bytes = reinterpret_cast<uint8_t*>(words.data());
    std::memcpy(bytes, &count, 4);
    // Slot 1 starts at byte 132 and slot 31 ends at byte 4100, so an index must stay below 32 and
    // a text within 128 bytes. No terminator is copied.
    for (const auto& e : entries) std::memcpy(bytes + 4 + 128 * e.first, e.second.data(), e.second.size());
    DIZJsonParser::setJsonRawWords("com.tavro.diz.decision.override", words);
}

class CreateClient : public ::testing::Test {
protected:
    // The threadsafe style starts the test binary anew for each death test, so a child never
    // inherits a loaded library or a table already read.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CreateClient, ModesPickTableEntriesAndRegisteredCodes) {
    EXPECT_EXIT(runCase(false, [] { textTable(R"(["", "51203", ""])"); },
                        [](Library& l) {
                            (*l.creators)["51203"] = creator51203;
                            std::vector<std::string> lines;
                            l.expect(l.classFor(1, &lines) == "51203", "mode 1");
                            l.expect(anyLine(lines, "createClient()  using class: DizPreviewDecision51203"), "class line");
                            l.expect(!anyLine(lines, "load zivErezaviVaridadaZev.so"), "no sibling for a registered code");
                            // Modes 0 and 2 name empty entries, while 3, -1 and 40 name none of
                            // the three; all must end in the default class.
                            for (int mode : {0, 2, 3, -1, 40}) {
                                lines.clear();
                                l.expect(l.classFor(mode, &lines) == "default", "mode " + std::to_string(mode));
                                l.expect(anyLine(lines, "createClient()  using default class: DizPreviewDecision"),
                                         "default line, mode " + std::to_string(mode));
                                l.expect(!anyLine(lines, "load zivErezaviVaridadaZev.so"), "empty entry tries nothing");
                            }
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CreateClient, CountBeyondTheEntriesUsesEntryZeroAndEntriesStopAt127Characters) {
    // Slot 2 follows directly with "BBBB", so a read that looked for a NUL would run on into it
    // and give a 132-character key. Only the 127-character key is registered.
    const std::string full(128, 'A');  // fills its slot: no NUL inside it
    EXPECT_EXIT(runCase(false, [&] { rawTable(40, {{0, "51203"}, {1, full}, {2, "BBBB"}}); },
                        [&](Library& l) {
                            (*l.creators)["51203"] = creator51203;
                            (*l.creators)[std::string(127, 'A')] = creator51203;
                            // Both modes are below the count of 40 but have no slot: slot 32 would
                            // begin at byte 4100, the end of the table. Entry 0 holds a registered
                            // code, so its use shows as "51203" and not as the default.
                            for (int mode : {32, 35})
                                l.expect(l.classFor(mode) == "51203", "mode " + std::to_string(mode) + " takes entry 0");
                            l.expect(l.classFor(1) == "51203", "entry 1 read as its first 127 characters");
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CreateClient, EntriesAtOrPastTheCountAreNotRead) {
    EXPECT_EXIT(runCase(false, [] { rawTable(1, {{1, "51203"}}); },
                        [](Library& l) {
                            (*l.creators)["51203"] = creator51203;
                            // Slot 1 does hold a registered code, so reading it despite the count
                            // of 1 would give "51203". Entry 0 is all zeros and leads to the
                            // default class.
                            l.expect(l.classFor(1) == "default", "mode 1 equals the count: entry 0");
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CreateClient, WithoutTheSiblingEveryMissWarnsAndRetries) {
    EXPECT_EXIT(runCase(false, [] { textTable(R"(["51777"])"); },
                        [](Library& l) {
                            // The code is registered nowhere and there is no library file to open.
                            // The second round shows that a failed load is not remembered.
                            for (int i = 0; i < 2; ++i) {
                                std::vector<std::string> lines;
                                l.expect(l.classFor(0, &lines) == "default", "default class");
                                l.expect(anyLine(lines, "load zivErezaviVaridadaZev.so"), "warning on every miss");
                            }
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CreateClient, SiblingIsOpenedOnceAndItsCreatorServes) {
    EXPECT_EXIT(runCase(true, [] { textTable(R"(["51999", "51777"])"); },
                        [](Library& l) {
                            std::vector<std::string> lines;
                            // The order of the calls matters: this miss loads the sibling, whose
                            // initialiser adds 51999 to the map. The next call misses with the
                            // sibling already open, and the last finds 51999 without any load.
                            l.expect(l.classFor(0, &lines) == "51999", "sibling's class");
                            l.expect(anyLine(lines, "load zivErezaviVaridadaZev.so"), "first miss opens it");
                            l.expect(anyLine(lines, "using class: DizPreviewDecision51999"), "class line");
                            lines.clear();
                            l.expect(l.classFor(1, &lines) == "default", "a later miss");
                            l.expect(!anyLine(lines, "load zivErezaviVaridadaZev.so"), "not opened again");
                            lines.clear();
                            // && evaluates the call first, so lines is filled before it is
                            // searched.
                            l.expect(l.classFor(0, &lines) == "51999" && !anyLine(lines, "load"), "found at once");
                        }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CreateClient, SecondPlatformGetsItsVariantUnlessAProjectCodeChose) {
    EXPECT_EXIT(runCase(false, [] { textTable(R"(["", "51203"])"); },
                        [](Library& l) {
                            (*l.creators)["51203"] = creator51203;
                            // The platform is switched between calls in one process, so the choice
                            // has to follow the current setting on each create. Mode 0 has an
                            // empty entry and shows the platform's class; mode 1 shows that a
                            // project code comes first.
                            android::setPlatform(2);
                            std::vector<std::string> lines;
                            l.expect(l.classFor(0, &lines) == "second platform", "no project class");
                            l.expect(anyLine(lines, "using platform class: DizPreviewDecisionMTK"), "platform line");
                            l.expect(l.classFor(1) == "51203", "the project code still wins");
                            android::setPlatform(1);
                            l.expect(l.classFor(0) == "default", "first platform");
                        }),
                ::testing::ExitedWithCode(0), "");
}

// A value shorter than a table (here followed in memory by other bytes) is read only as far as
// it goes: the entries past it are empty.
TEST_F(CreateClient, AShortValueIsReadOnlyAsFarAsItGoes) {
    // In the second row the little-endian word 0x30323135 is the bytes "5120", and 0x33 adds "3"
    // and its terminator. The value is 12 bytes long: the count and the first 8 bytes of entry 0.
    const struct {
        const char* what;
        std::vector<int32_t> words;
    } rows[] = {
        {"no elements", {}},
        {"count 3, entry 0 only", {3, 0x30323135, 0x33}},  // "51203"
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EXIT(runCase(false,
                            [&r] {
                                // With non-zero bytes behind the value, a read past its end yields
                                // a non-empty code and a sibling attempt. Zeros there would look
                                // like empty entries and hide it.
                                DIZJsonParser::setTrailingFill('A');
                                if (r.words.empty()) {
                                    DIZJsonParser::setJsonNoElements("com.tavro.diz.decision.override");
                                } else {
                                    DIZJsonParser::setJsonRawWords("com.tavro.diz.decision.override", r.words);
                                }
                            },
                            [&r](Library& l) {
                                (*l.creators)["51203"] = creator51203;
                                std::vector<std::string> lines;
                                l.expect(l.classFor(0) == (r.words.empty() ? "default" : "51203"), "entry 0");
                                // In the second row modes 1 and 2 are below the count of 3, so
                                // only the value's length can stop the read.
                                for (int mode : {1, 2}) l.expect(l.classFor(mode, &lines) == "default", "entry past the value");
                                l.expect(!anyLine(lines, "load zivErezaviVaridadaZev.so"), "an empty entry tries nothing");
                            }),
                    ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(CreateClient, WithoutATableNoAttempt) {
    // No key, or a number under it (a parameter file's mistake: no table either).
    for (const char* json : {"", "5", "[51203, 0]"}) {
        SCOPED_TRACE(json);
        // The empty string stands for no key at all: the store is left untouched. The sibling is
        // in place in each case, so its absence cannot be why no load is logged.
        EXPECT_EXIT(runCase(true, [json] { if (*json != '\0') textTable(json); },
                            [](Library& l) {
                                std::vector<std::string> lines;
                                for (int mode : {0, 1, 4}) l.expect(l.classFor(mode, &lines) == "default", "default class");
                                l.expect(!anyLine(lines, "load zivErezaviVaridadaZev.so"), "no sibling attempt");
                            }),
                    ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
