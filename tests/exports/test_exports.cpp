// The shared library exports exactly what its version script lists, and the version script
// the build generated lists every entry function of the wrapper records.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> mapNames() {
    std::ifstream in(QUORVEL_BINARY_DIR "/quorvel.map");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    text = std::regex_replace(text, std::regex(R"(/\*[^*]*\*/)"), "");
    std::set<std::string> names;
    std::smatch m;
    std::regex quoted(R"re("([^"]+)";)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    std::regex plain(R"(^\s*([A-Za-z_][A-Za-z0-9_]*);\s*$)");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, m, plain)) names.insert(m[1]);
    }
    return names;
}

std::set<std::string> exportedNames() {
    std::set<std::string> names;
    FILE* p = popen("nm -D --defined-only -C " QUORVEL_BINARY_DIR "/lib/libquorvel.so", "r");
    if (p == nullptr) return names;
    char buf[4096];
    while (fgets(buf, sizeof(buf), p) != nullptr) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // "<address> <type> <name>"
        size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        size_t second = line.find(' ', first + 1);
        if (second == std::string::npos) continue;
        names.insert(line.substr(second + 1));
    }
    pclose(p);
    return names;
}

TEST(Exports, DynamicSymbolsMatchTheVersionScript) {
    std::set<std::string> listed = mapNames();
    std::set<std::string> exported = exportedNames();
    ASSERT_FALSE(exported.empty());
    for (const std::string& n : exported) EXPECT_TRUE(listed.count(n)) << "exported but not listed: " << n;
    for (const std::string& n : listed) EXPECT_TRUE(exported.count(n)) << "listed but not exported: " << n;
}

// "android::f(android::AlgoProcessData*)" as nm -C prints it under libc++.
std::set<std::string> wrapperEntries() {
    std::set<std::string> names;
    auto add = [&names](std::string function, std::string params) {
        params = params.substr(1, params.size() - 2);
        params = std::regex_replace(params, std::regex(R"(\bstd::)"), "std::__1::");
        names.insert("android::" + function + "(" + params + ")");
    };
#define WRAPPER_FUNCTION(function, parameters) add(#function, #parameters);
#include "wrapper_expected.inc"
    return names;
}

TEST(Exports, EveryEntryTheWrapperRecordsNameIsExported) {
    const std::set<std::string> entries = wrapperEntries();
    const std::set<std::string> exported = exportedNames();
    ASSERT_GT(entries.size(), 300u);
    for (const std::string& n : entries) EXPECT_TRUE(exported.count(n)) << "not exported: " << n;
}

}  // namespace
