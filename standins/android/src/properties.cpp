// In-process system property table behind property_get/property_set and
// __system_property_get/__system_property_set.
#include <cutils/properties.h>
#include <sys/system_properties.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include <log/log.h>

#include "DIZFileSystem.h"
#include "dizandroid/PropertyTable.h"

#define PROP_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, "dizproperties", __VA_ARGS__)

static_assert(PROPERTY_VALUE_MAX == 92, "value limit");

namespace dizandroid {
namespace {

// Transparent comparator: a look-up by a plain name builds no key.
using Values = std::map<std::string, std::string, std::less<>>;

struct Table {
    std::mutex lock;
    Values values;
    bool seeded = false;
};

Table& table() {
    static Table* t = new Table;  // never destroyed: readers may run during exit
    return *t;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Reads "name=value" lines into values; -1 when the file can't be opened.
int readFile(const char* path, Values* values) {
    FILE* f = dizfs::fopen(path, "r");
    if (f == nullptr) {
        PROP_LOGE("can't open property file %s: %s", path, strerror(errno));
        return -1;
    }
    int n = 0;
    int lineNo = 0;
    char* buf = nullptr;
    size_t cap = 0;
    ssize_t got;
    // Whole lines of any length; the last one may lack its newline.
    while ((got = getline(&buf, &cap, f)) >= 0) {
        std::string line(buf, static_cast<size_t>(got));
        ++lineNo;
        // Property texts hold no NUL: one ends the line's text.
        const size_t nul = line.find('\0');
        if (nul != std::string::npos) {
            PROP_LOGE("%s:%d: NUL byte in the line, the text after it ignored", path, lineNo);
            line.resize(nul);
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        std::string text = trim(line);
        if (!text.empty() && text[0] != '#') {
            size_t eq = line.find('=');
            std::string name = eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
            if (name.empty()) {
                PROP_LOGE("%s:%d: not a name=value line, skipped", path, lineNo);
            } else {
                (*values)[name] = line.substr(eq + 1);
                ++n;
            }
        }
    }
    free(buf);
    fclose(f);
    return n;
}

// Seeds from QUORVEL_PROPERTIES_FILE; the caller holds the lock.
int seedLocked(Table& t) {
    t.seeded = true;
    const char* path = getenv("QUORVEL_PROPERTIES_FILE");
    if (path == nullptr || *path == '\0') return 0;
    return readFile(path, &t.values);
}

// Runs fn on the seeded table under the lock.
template <typename Fn>
auto withTable(Fn fn) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    if (!t.seeded) seedLocked(t);
    return fn(t.values);
}

// Copies the value of key (at most PROP_VALUE_MAX - 1 characters) into out;
// returns its length, or -1 when the property is absent.
int lookup(const char* key, char* out) {
    if (key == nullptr) return -1;
    return withTable([&](Values& v) {
        auto it = v.find(std::string_view(key));
        if (it == v.end()) return -1;
        size_t len = std::min<size_t>(it->second.size(), PROP_VALUE_MAX - 1);
        memcpy(out, it->second.data(), len);
        out[len] = '\0';
        return static_cast<int>(len);
    });
}

int setChecked(const char* key, const char* value) {
    if (key == nullptr || *key == '\0') {
        PROP_LOGE("property_set: null or empty name");
        return -1;
    }
    if (value == nullptr) value = "";
    if (strlen(key) > kPropertyNameMax) {
        PROP_LOGE("property_set: name %.32s... is longer than %zu", key, kPropertyNameMax);
        return -1;
    }
    if (strlen(value) >= PROP_VALUE_MAX) {
        PROP_LOGE("property_set: value of %s is longer than %d", key, PROP_VALUE_MAX - 1);
        return -1;
    }
    withTable([&](Values& v) {
        v[key] = value;
        return 0;
    });
    return 0;
}

// strtoll with base inferred; the whole text, apart from surrounding blanks,
// must be the number.
bool parseInt(const char* text, int64_t lo, int64_t hi, int64_t* out) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(text, &end, 0);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

int loadPropertyFile(const char* path) {
    if (path == nullptr) return -1;
    Values read;
    int n = readFile(path, &read);
    if (n < 0) return n;
    withTable([&](Values& v) {
        for (auto& kv : read) v[kv.first] = kv.second;
        return 0;
    });
    return n;
}

void clearProperties() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    t.values.clear();
    t.seeded = true;
}

int reseedProperties() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    t.values.clear();
    return seedLocked(t);
}

bool setProperty(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    withTable([&](Values& v) {
        v[name] = value;
        return 0;
    });
    return true;
}

std::map<std::string, std::string> dumpProperties() {
    return withTable([](Values& v) { return std::map<std::string, std::string>(v.begin(), v.end()); });
}

}  // namespace dizandroid

extern "C" {

int property_get(const char* key, char* value, const char* default_value) {
    if (value == nullptr) return -1;
    int len = dizandroid::lookup(key, value);
    if (len > 0) return len;
    if (default_value == nullptr) {
        value[0] = '\0';
        return 0;
    }
    size_t n = std::min<size_t>(strlen(default_value), PROPERTY_VALUE_MAX - 1);
    memcpy(value, default_value, n);
    value[n] = '\0';
    return static_cast<int>(n);
}

int property_set(const char* key, const char* value) { return dizandroid::setChecked(key, value); }

int8_t property_get_bool(const char* key, int8_t default_value) {
    char buf[PROPERTY_VALUE_MAX];
    if (dizandroid::lookup(key, buf) <= 0) return default_value;
    static const char* const kTrue[] = {"1", "y", "yes", "on", "true"};
    static const char* const kFalse[] = {"0", "n", "no", "off", "false"};
    for (const char* t : kTrue) {
        if (strcmp(buf, t) == 0) return 1;
    }
    for (const char* f : kFalse) {
        if (strcmp(buf, f) == 0) return 0;
    }
    return default_value;
}

int64_t property_get_int64(const char* key, int64_t default_value) {
    char buf[PROPERTY_VALUE_MAX];
    int64_t v;
    if (dizandroid::lookup(key, buf) <= 0 || !dizandroid::parseInt(buf, INT64_MIN, INT64_MAX, &v)) {
        return default_value;
    }
    return v;
}

int32_t property_get_int32(const char* key, int32_t default_value) {
    char buf[PROPERTY_VALUE_MAX];
    int64_t v;
    if (dizandroid::lookup(key, buf) <= 0 || !dizandroid::parseInt(buf, INT32_MIN, INT32_MAX, &v)) {
        return default_value;
    }
    return static_cast<int32_t>(v);
}

int property_list(void (*propfn)(const char* key, const char* value, void* cookie),
                  void* cookie) {
    if (propfn == nullptr) return -1;
    // Called outside the lock: the callback may read properties.
    for (const auto& kv : dizandroid::dumpProperties()) {
        std::string value = kv.second.substr(0, PROPERTY_VALUE_MAX - 1);
        propfn(kv.first.c_str(), value.c_str(), cookie);
    }
    return 0;
}

int __system_property_get(const char* name, char* value) {
    if (value == nullptr) return 0;
    int len = dizandroid::lookup(name, value);
    if (len < 0) {
        value[0] = '\0';
        return 0;
    }
    return len;
}

int __system_property_set(const char* name, const char* value) {
    return dizandroid::setChecked(name, value);
}

}  // extern "C"
