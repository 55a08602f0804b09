/*
 * Reads a scenario's JSON text into a Scenario and refuses whatever does not fit, with a
 * ScenarioError that names the place by its path in the document. The file loader reads the text,
 * hands it with the file's directory to the parser, and adds the file name to errors. The parser
 * checks the top-level keys, then fills the Scenario section by section; later sections test what
 * earlier ones set, so their order matters. Small typed getters do the checking for all of them,
 * and the JSON values they pass around are borrowed from a tree that lives until parsing ends.
 */
#include "Scenario.h"

#include "BokehDebug.h"

#include "DecisionRoad.h"
#include "NodeRoad.h"
#include "OutputGeometry.h"
#include "Preview.h"
#include "ScenarioJson.h"
#include "FusionRoad.h"
#include "TurboMoonTags.h"
#include "Watermark.h"
#include "Document.h"

#include <json-c/json.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "dizcommon/DIZAlgoTypes.h"

namespace sim {

// The switch has no default label, so a compiler can warn when a new enumerator lacks a case. The
// return after it is reached only by a value outside the enumerators.
const char* formatName(PixelFormat f) {
    switch (f) {
        case PixelFormat::NV21: return "NV21";
        case PixelFormat::NV12: return "NV12";
        case PixelFormat::P010: return "P010";
        case PixelFormat::RAW16: return "RAW16";
    }
    return "?";
}

const char* formatExtension(PixelFormat f) {
    switch (f) {
        case PixelFormat::NV21: return "nv21";
        case PixelFormat::NV12: return "nv12";
        case PixelFormat::P010: return "p010";
        case PixelFormat::RAW16: return "raw16";
    }
    return "raw";
}

// Width times this gives the smallest row size in bytes. It holds for the semi-planar formats'
// chroma rows too, which have half as many pairs but two samples in each.
int bytesPerSample(PixelFormat f) { return (f == PixelFormat::P010 || f == PixelFormat::RAW16) ? 2 : 1; }

const char* metaTypeName(MetaType t) {
    switch (t) {
        case MetaType::Byte: return "byte";
        case MetaType::Int32: return "int32";
        case MetaType::Float: return "float";
        case MetaType::Int64: return "int64";
        case MetaType::Double: return "double";
        case MetaType::Rational: return "rational";
    }
    return "?";
}

// The position in the table is the function number. The step parser searches this mapping
// backwards to turn a name into its number, so the order must not change. A number outside the
// table still gets a usable text, as 7 gives "FUNC_7".
std::string funcTypeName(int funcType) {
    static const char* const kNames[] = {"init", "uninit", "preprocess", "process"};
    if (funcType >= 0 && funcType < 4) return kNames[funcType];
    return "FUNC_" + std::to_string(funcType);
}

// Serves both as the list of accepted names and as the default: a scenario without "steps" gets
// all of these in this order. The static is built on first use, and callers hold a reference to
// it.
const std::vector<std::string>& knownSteps() {
    static const std::vector<std::string> kSteps = {"getAlgoWrapperList", "getIPUAlgoWrapperList",
                                                    "InitItfLogInfoFunc"};
    return kSteps;
}

// Checks a frame's geometry and returns its size in bytes, throwing with "where" as the prefix. A
// stride of 0 means rows without padding. Parsers also call it for the checks alone and drop the
// result.
uint64_t frameBytes(PixelFormat f, int width, int height, int stride, const std::string& where) {
    if (width <= 0 || height <= 0)
        throw ScenarioError(where + ": width and height must be positive");
    if (width > kMaxDimension || height > kMaxDimension)
        throw ScenarioError(where + ": " + std::to_string(width) + "x" + std::to_string(height) +
                            " exceeds the largest side of " + std::to_string(kMaxDimension));
    // The 4:2:0 formats share one chroma pair between 2x2 pixels, and a RAW mosaic repeats every
    // 2x2 pixels, so an odd side would leave a partial cell.
    if (width % 2 || height % 2)
        throw ScenarioError(where + ": " + formatName(f) + " needs an even width and height, got " +
                            std::to_string(width) + "x" + std::to_string(height));
    const uint64_t minStride = uint64_t(width) * bytesPerSample(f);
    // A negative stride becomes a huge unsigned number here, which would pass the comparison with
    // the row size; the sign test in the next statement is what catches it.
    const uint64_t rowBytes = stride ? uint64_t(stride) : minStride;
    if (stride < 0 || rowBytes < minStride)
        throw ScenarioError(where + ": stride " + std::to_string(stride) + " is below the row size " +
                            std::to_string(minStride));
    uint64_t rows = uint64_t(height);
    // The interleaved chroma plane adds half as many rows as the luma plane. A 1920x1080 P010
    // frame without padding has rows of 3840 bytes and 1080 + 540 = 1620 rows, so 6220800 bytes.
    // RAW16 has a single plane and adds none.
    if (f != PixelFormat::RAW16) rows += uint64_t(height) / 2;
    uint64_t bytes = 0;
    // The overflow test has to come with the multiplication: a wrapped product could be small and
    // pass the limit. The shift by 20 turns the limit into MiB for the message.
    if (__builtin_mul_overflow(rowBytes, rows, &bytes) || bytes > kMaxFrameBytes)
        throw ScenarioError(where + ": frame of " + std::to_string(rowBytes) + " x " + std::to_string(rows) +
                            " bytes exceeds the limit of " + std::to_string(kMaxFrameBytes >> 20) + " MiB");
    return bytes;
}

namespace {

// Drops one reference to the tree, which frees it when that was the last. It also runs when an
// exception leaves the parser, so a refused scenario does not leak its tree.
struct JsonDeleter {
    void operator()(json_object* o) const { json_object_put(o); }
};
using JsonPtr = std::unique_ptr<json_object, JsonDeleter>;

}  // namespace

namespace sj {

// A JSON null is a null pointer in json-c, and the type query accepts it and answers "null", so
// the messages can name it like any other type.
const char* typeName(json_object* v) { return json_type_to_name(json_object_get_type(v)); }

// The noreturn mark lets functions with a result end in a call to this without a return statement
// after it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ScenarioError(where + ": " + what);
}

// Absolute paths and an empty base leave the path as it is, so with base "tests" the path "a.jpg"
// gives "tests/a.jpg" while "/data/a.jpg" stays. The result is not checked for existence here.
std::string joinPath(const std::string& baseDir, const std::string& p) {
    if (p.empty() || p[0] == '/' || baseDir.empty()) return p;
    return baseDir + "/" + p;
}

// Returns the value it was given, so a check can be wrapped around a lookup. The choice at the
// front only picks the article: "an object", "an array", "an int", but "a string".
json_object* expectType(json_object* v, json_type t, const std::string& where) {
    if (json_object_get_type(v) != t)
        fail(where, std::string("must be ") + ((t == json_type_object || t == json_type_array || t == json_type_int) ? "an " : "a ") + json_type_to_name(t) +
                        ", got " + typeName(v));
    return v;
}

std::string getString(json_object* v, const std::string& where) {
    expectType(v, json_type_string, where);
    // The length is passed on, so a NUL written as an escape stays in the text instead of ending
    // it.
    return std::string(json_object_get_string(v), json_object_get_string_len(v));
}

std::string getNonEmptyString(json_object* v, const std::string& where) {
    std::string s = getString(v, where);
    if (s.empty()) fail(where, "must not be empty");
    // A text with a NUL inside would be cut short wherever it is later used as a C string, for
    // instance when a file is opened, so names and paths go through this getter.
    if (s.find('\0') != std::string::npos) fail(where, "must not hold a NUL character");
    return s;
}

// Both bounds are inclusive. A number with a fraction or exponent has the double type in json-c
// and is refused by type, so 3.0 is no integer here. Callers choose bounds that fit their target,
// which keeps their casts to narrower types exact.
int64_t getInt(json_object* v, const std::string& where, int64_t lo, int64_t hi) {
    if (json_object_get_type(v) != json_type_int) fail(where, std::string("must be an integer, got ") + typeName(v));
    // A successful call may leave an older errno untouched, so it is cleared for the test below to
    // see this conversion only.
    errno = 0;
    const int64_t x = json_object_get_int64(v);
    // json-c clamps numbers beyond int64; those are out of any range used here.
    if (errno == ERANGE || x < lo || x > hi)
        fail(where, "value " + std::string(json_object_to_json_string(v)) + " is outside " + std::to_string(lo) +
                        ".." + std::to_string(hi));
    return x;
}

double getNumber(json_object* v, const std::string& where) {
    const json_type t = json_object_get_type(v);
    if (t != json_type_int && t != json_type_double) fail(where, std::string("must be a number, got ") + typeName(v));
    const double d = json_object_get_double(v);
    // json-c accepts NaN and Infinity as number texts by default, so finiteness needs a test of
    // its own. After it, plain range comparisons by the callers can be trusted to order the value.
    if (!std::isfinite(d)) fail(where, "must be finite");
    return d;
}

// Rejects keys outside the allowed set, to catch misspelt fields.
void checkKeys(json_object* obj, const std::set<std::string>& allowed, const std::string& where) {
    json_object_object_foreach(obj, key, val) {
        (void)val;
        // The test covers keys whose value is null too, although the getters treat such a field as
        // absent. The set is ordered, so the message lists the expected names alphabetically. At
        // the top level the path is empty and the key stands alone.
        if (!allowed.count(key)) {
            std::string list;
            for (const auto& k : allowed) list += (list.empty() ? "" : ", ") + k;
            fail(where.empty() ? std::string(key) : where + "." + key, "unknown field (expected one of: " + list + ")");
        }
    }
}

// Gives null for a missing key and also for a key whose value is JSON null, so writing null for an
// optional field is the same as leaving it out. The returned value is borrowed from the object and
// must not be released.
json_object* field(json_object* obj, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(obj, key, &v) ? v : nullptr;
}

// A required field that is present with a null value is reported as missing too, since the lookup
// does not tell the two apart.
json_object* requireField(json_object* obj, const char* key, const std::string& where) {
    json_object* v = field(obj, key);
    if (!v) fail(where, std::string("missing field \"") + key + "\"");
    return v;
}

// Together with the next function it builds the paths in messages: the width of the first
// generated frame is "frames[0].generate.width". An empty prefix gives the bare key.
std::string sub(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
std::string idx(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

bool getBool(json_object* v, const std::string& where) {
    if (json_object_get_type(v) != json_type_boolean) fail(where, std::string("must be true or false, got ") + typeName(v));
    return json_object_get_boolean(v) != 0;
}

int parseAlgo(json_object* v, const std::string& where, std::string* text) {
    // A number is taken as the algorithm's type itself and must lie below DIZ_ALGO_MAX. In that
    // case *text is left as it was; only a name is stored there, before it is looked up.
    if (json_object_get_type(v) == json_type_int) return int(getInt(v, where, 0, DIZ_ALGO_MAX - 1));
    const std::string s = getNonEmptyString(v, where);
    if (text != nullptr) *text = s;
    for (const auto& [name, type] : dizAlgoTypeNames())
        if (name == s || name == "diz_algo_" + s) return type;
    fail(where, "unknown algorithm \"" + s + "\"");
}

// A key -> text object.
void parseParams(json_object* params, const std::string& where, std::vector<std::pair<std::string, std::string>>* out) {
    expectType(params, json_type_object, where);
    json_object_object_foreach(params, key, val) {
        // Entries are added behind those *out already holds. An empty value is allowed, an empty
        // name is not, and a value must be a string, so the number 5 has to be written "5".
        if (!*key) fail(where, "empty name");
        out->emplace_back(key, getString(val, sub(where, key)));
    }
}

}  // namespace sj

namespace {

using namespace sj;

// The match is exact and case-sensitive. RAW10 is not known here; the frame parser handles it
// before it calls this.
PixelFormat parseFormat(json_object* v, const std::string& where) {
    const std::string s = getString(v, where);
    if (s == "NV21") return PixelFormat::NV21;
    if (s == "NV12") return PixelFormat::NV12;
    if (s == "P010") return PixelFormat::P010;
    if (s == "RAW16") return PixelFormat::RAW16;
    fail(where, "unknown format \"" + s + "\" (expected NV21, NV12, P010 or RAW16)");
}

// Must agree with the list of names in the frame parser's error message, which is written out
// separately.
bool knownPattern(const std::string& p) {
    return p == "gradient" || p == "checker" || p == "bars" || p == "flat" || p == "noise" || p == "faces" ||
           p == kTexturedPattern || p == kStereoPattern;
}

// Reads one tag with its type and values. The tag ends up either as a number with byNumber set or
// as a name to be resolved later. Integer kinds, bytes and rationals fill ints; float and double
// fill reals.
MetaEntry parseMetaEntry(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"tag", "type", "values"}, where);
    MetaEntry e;
    json_object* tag = requireField(v, "tag", where);
    if (json_object_get_type(tag) == json_type_int) {
        e.tag = uint32_t(getInt(tag, sub(where, "tag"), 0, std::numeric_limits<uint32_t>::max()));
        e.byNumber = true;
    } else {
        e.tagName = getNonEmptyString(tag, sub(where, "tag"));
        // A number written as text ("0x80010000") counts as a number.
        char* end = nullptr;
        errno = 0;
        const unsigned long long n = std::strtoull(e.tagName.c_str(), &end, 0);
        // The first character must be a digit, because strtoull itself would accept leading blanks
        // and a sign. The whole text must be used up, so "3abc" stays a name. Base 0 also reads a
        // leading 0 as octal, so "010" is tag 8. A number too large for the conversion sets errno
        // and stays a name too.
        if (std::isdigit(static_cast<unsigned char>(e.tagName[0])) && end && *end == '\0' && errno == 0) {
            // The conversion works in 64 bits on common platforms, so a number that fits there but
            // not in a 32-bit tag has to be refused before the cast.
            if (n > std::numeric_limits<uint32_t>::max()) fail(sub(where, "tag"), "tag number beyond 32 bits");
            e.tag = uint32_t(n);
            e.byNumber = true;
            e.tagName.clear();
        }
    }
    const std::string type = getString(requireField(v, "type", where), sub(where, "type"));
    if (type == "byte") e.type = MetaType::Byte;
    else if (type == "int32") e.type = MetaType::Int32;
    else if (type == "float") e.type = MetaType::Float;
    else if (type == "int64") e.type = MetaType::Int64;
    else if (type == "double") e.type = MetaType::Double;
    else if (type == "rational") e.type = MetaType::Rational;
    else fail(sub(where, "type"), "unknown type \"" + type + "\" (expected int32, float, byte, int64, double or rational)");

    const std::string vw = sub(where, "values");
    json_object* values = expectType(requireField(v, "values", where), json_type_array, vw);
    const size_t n = json_object_array_length(values);
    if (n == 0) fail(vw, "must hold at least one value");
    // The values stay a flat list with numerator and denominator alternating: [1, 100, 3, 2] is
    // 1/100 and 3/2. An odd count would leave the last numerator alone.
    if (e.type == MetaType::Rational && n % 2 != 0) fail(vw, "holds numerator and denominator pairs");
    for (size_t i = 0; i < n; ++i) {
        json_object* x = json_object_array_get_idx(values, i);
        const std::string w = idx(vw, i);
        switch (e.type) {
            case MetaType::Byte: e.ints.push_back(getInt(x, w, 0, 255)); break;
            case MetaType::Int32:
            case MetaType::Rational:
                // The bounds are the signed 32-bit range, so a bit pattern with the top bit set
                // must be written as a negative number: 0xFFFFFFFF as -1.
                e.ints.push_back(getInt(x, w, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
                break;
            case MetaType::Int64:
                e.ints.push_back(getInt(x, w, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()));
                break;
            case MetaType::Float: {
                const double d = getNumber(x, w);
                // The value is kept as a double, and the test makes sure that a later conversion
                // to float is in range.
                if (std::fabs(d) > std::numeric_limits<float>::max()) fail(w, "beyond the range of a float");
                e.reals.push_back(d);
                break;
            }
            case MetaType::Double: e.reals.push_back(getNumber(x, w)); break;
        }
    }
    return e;
}

std::vector<MetaEntry> parseMetaList(json_object* v, const std::string& where) {
    expectType(v, json_type_array, where);
    std::vector<MetaEntry> out;
    // The order of the list is kept and repeated tags are not merged.
    for (size_t i = 0; i < json_object_array_length(v); ++i)
        out.push_back(parseMetaEntry(json_object_array_get_idx(v, i), idx(where, i)));
    return out;
}

// Checks one side by itself, from 1 to kMaxDimension. That the sides are even and the frame is not
// too large is left to frameBytes, which needs both.
int getDimension(json_object* obj, const char* key, const std::string& where) {
    return int(getInt(requireField(obj, key, where), sub(where, key), 1, kMaxDimension));
}

// A motion sample [x, y, z] of a frame's slot; absent: zero.
void parseSample(json_object* v, const std::string& where, float out[3]) {
    if (v == nullptr) return;
    // The length is tested before an element is read, and null elements fail in getNumber, so the
    // three values are either complete or an exception ends the parse.
    if (json_object_array_length(expectType(v, json_type_array, where)) != 3) fail(where, "needs [x, y, z]");
    for (size_t i = 0; i < 3; ++i) out[i] = float(getNumber(json_object_array_get_idx(v, i), idx(where, i)));
}

// Reads one frame from one of three sources. A generated frame carries its geometry inside
// "generate", a file frame beside "file", and a jpeg frame has none until the file is decoded.
// Metadata and motion samples are common to all three.
FrameSpec parseFrame(json_object* v, const std::string& where, const std::string& baseDir) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"generate", "file", "jpeg", "format", "width", "height", "stride", "metadata", "accelerometer",
                  "magnetometer"}, where);
    FrameSpec f;
    // Each comparison counts as 0 or 1, so the sum is the number of sources given. Once it is
    // known to be 1, the last branch below can take the jpeg field as present.
    const int kinds = (field(v, "generate") != nullptr) + (field(v, "file") != nullptr) + (field(v, "jpeg") != nullptr);
    if (kinds != 1) fail(where, "needs exactly one of \"generate\", \"file\" or \"jpeg\"");
    if (json_object* g = field(v, "generate")) {
        const std::string gw = sub(where, "generate");
        expectType(g, json_type_object, gw);
        checkKeys(g, {"format", "width", "height", "ev", "pattern", "faces", "occluders", "bodies", "noise", "seed", "blur",
                      "view", "subject", "disparity", "texture"}, gw);
        // Geometry beside "generate" would otherwise be ignored without a word, because these keys
        // are allowed at the frame level for file frames.
        if (field(v, "format") || field(v, "width") || field(v, "height") || field(v, "stride"))
            fail(where, "geometry of a generated frame goes inside \"generate\"");
        f.source = FrameSpec::Source::Generate;
        json_object* fmt = requireField(g, "format", gw);
        // The type is tested before the text is read, so a format that is not a string goes on to
        // parseFormat and gets its message about the type.
        f.packed10 = json_object_is_type(fmt, json_type_string) && std::string(json_object_get_string(fmt)) == "RAW10";
        // A RAW10 frame is described as RAW16 plus the packed10 flag, so the size checks work on
        // two bytes per sample. Code that needs the packed layout has to look at the flag.
        f.format = f.packed10 ? PixelFormat::RAW16 : parseFormat(fmt, sub(gw, "format"));
        f.width = getDimension(g, "width", gw);
        f.height = getDimension(g, "height", gw);
        // RAW10 packs four pixels into five bytes, so a width of 4000 gives whole groups while
        // 4002 would end in a partial one.
        if (f.packed10 && f.width % 4 != 0) fail(sub(gw, "width"), "a RAW10 frame's width must be a multiple of 4");
        if (json_object* ev = field(g, "ev")) {
            f.ev = getNumber(ev, sub(gw, "ev"));
            if (f.ev < -16 || f.ev > 16) fail(sub(gw, "ev"), "must lie within -16..16");
        }
        if (json_object* n = field(g, "noise")) {
            f.noise = getNumber(n, sub(gw, "noise"));
            if (!(f.noise >= 0 && f.noise <= 255)) fail(sub(gw, "noise"), "must lie within 0..255");
        }
        // The marker separates "no seed given" from a given seed of 0. It must be set before the
        // lookup, which replaces it.
        f.seed = kFrameSeedUnset;
        if (json_object* n = field(g, "seed")) f.seed = uint32_t(getInt(n, sub(gw, "seed"), 0, 0xFFFFFFFFll));
        f.pattern = "gradient";
        if (json_object* p = field(g, "pattern")) {
            f.pattern = getString(p, sub(gw, "pattern"));
            if (!knownPattern(f.pattern))
                fail(sub(gw, "pattern"),
                     "unknown pattern \"" + f.pattern + "\" (expected gradient, checker, bars, flat, noise, faces, textured or stereo)");
        }
        // Runs for each pattern, not just "faces": the pattern's name goes along as an argument,
        // as does whether the format has chroma.
        parseFacePattern(g, gw, f.pattern, f.format != PixelFormat::RAW16, &f.facePattern);
        if (f.pattern == kTexturedPattern) parseBurstPattern(g, gw, &f.burst);
        if (f.pattern == kStereoPattern) {
            if (f.format != PixelFormat::NV21 && f.format != PixelFormat::NV12) fail(gw, "a stereo frame is NV21 or NV12");
            parseStereoPattern(g, gw, f.width, f.height, &f.stereo);
        }
        // Called for its checks only. The stride stays at the field's initial value, since a
        // generated frame has no stride field.
        frameBytes(f.format, f.width, f.height, 0, gw);
    } else if (json_object* file = field(v, "file")) {
        f.source = FrameSpec::Source::File;
        f.path = joinPath(baseDir, getNonEmptyString(file, sub(where, "file")));
        f.format = parseFormat(requireField(v, "format", where), sub(where, "format"));
        f.width = getDimension(v, "width", where);
        f.height = getDimension(v, "height", where);
        if (json_object* s = field(v, "stride"))
            f.stride = int(getInt(s, sub(where, "stride"), 1, std::numeric_limits<int32_t>::max()));
        frameBytes(f.format, f.width, f.height, f.stride, where);
        // Comes after the check because 0 there stands for unpadded rows; from here on a file
        // frame has its real stride. A P010 frame 1920 wide without "stride" gets 3840.
        if (!f.stride) f.stride = f.width * bytesPerSample(f.format);
    } else {
        f.source = FrameSpec::Source::Jpeg;
        f.path = joinPath(baseDir, getNonEmptyString(field(v, "jpeg"), sub(where, "jpeg")));
        // A format or size given next to a jpeg would have to agree with the file, so it is
        // refused instead of compared.
        if (field(v, "format") || field(v, "width") || field(v, "height") || field(v, "stride"))
            fail(where, "a jpeg frame takes its geometry from the file (NV21)");
        f.format = PixelFormat::NV21;
    }
    if (json_object* m = field(v, "metadata")) f.metadata = parseMetaList(m, sub(where, "metadata"));
    parseSample(field(v, "accelerometer"), sub(where, "accelerometer"), f.accelerometer);
    parseSample(field(v, "magnetometer"), sub(where, "magnetometer"), f.magnetometer);
    return f;
}

// A stage name as a stage record holds it: 1..63 characters, no NUL.
std::string getStageName(json_object* v, const std::string& where) {
    std::string s = getNonEmptyString(v, where);
    // An overlong name is an error and not shortened, so the name in the scenario is the name in
    // the record. The message shows just the first 20 characters of it.
    if (s.size() > size_t(kStageNameMax))
        fail(where, "\"" + s.substr(0, 20) + "...\" is " + std::to_string(s.size()) +
                        " characters; a stage record holds " + std::to_string(kStageNameMax) +
                        " and would cut it");
    return s;
}

// The step kind is settled first, because whether "params" is allowed depends on it. Fields left
// out keep the initial values of StageStepSpec.
StageStepSpec parseStageStep(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"sub", "func", "process_type", "params"}, where);
    StageStepSpec st;
    json_object* subv = requireField(v, "sub", where);
    const std::string sw = sub(where, "sub");
    if (json_object_get_type(subv) == json_type_string) {
        const std::string name = getString(subv, sw);
        if (name == "probe") st.sub = kProbeSub;
        else if (name == "probe_meet") st.sub = kProbeMeetSub;
        else if (name == "set_params") st.sub = kSetParamsSub;
        else if (name == "hybrid_raw_second") st.sub = kHybridRawSecondSub;
        else fail(sw, "unknown step kind \"" + name +
                          "\" (a sub-algorithm id, \"probe\", \"probe_meet\", \"set_params\" or \"hybrid_raw_second\")");
    } else {
        // Ids below 1001 would end the record's step list.
        st.sub = int(getInt(subv, sw, DIZ_SUB_ALGO_MIN, std::numeric_limits<int32_t>::max()));
        // A number inside the reserved range passes only when it is one of the four step kinds, so
        // 9002 means the same as "set_params". Numbers outside the range are taken as
        // sub-algorithm ids without a lookup.
        if (st.sub >= kProbeSubFirst && st.sub <= kProbeSubLast && st.sub != kProbeSub && st.sub != kProbeMeetSub &&
            st.sub != kSetParamsSub && st.sub != kHybridRawSecondSub)
            fail(sw, "id " + std::to_string(st.sub) +
                         " is reserved for probes (9000 probe, 9001 probe_meet, 9002 set_params, 9003 "
                         "hybrid_raw_second)");
    }
    if (json_object* p = field(v, "params")) {
        const std::string pw = sub(where, "params");
        // Tested before the entries are read, so even an empty object is refused on another kind
        // of step.
        if (st.sub != kSetParamsSub) fail(pw, "only a set_params step takes parameters");
        expectType(p, json_type_object, pw);
        json_object_object_foreach(p, key, val) {
            if (!*key) fail(pw, "empty name");
            st.params.emplace_back(key, getString(val, sub(pw, key)));
        }
    }
    if (json_object* f = field(v, "func")) {
        const std::string fw = sub(where, "func");
        if (json_object_get_type(f) == json_type_int) {
            st.funcType = int(getInt(f, fw, 0, 3));
        } else {
            const std::string name = getString(f, fw);
            // -1 marks "not found" and is replaced when one of the four names matches: "process"
            // gives 3. The number form above admits 0 to 3 only, so both forms end in the same
            // range.
            st.funcType = -1;
            for (int k = 0; k < 4; ++k)
                if (funcTypeName(k) == name) st.funcType = k;
            if (st.funcType < 0)
                fail(fw, "unknown function \"" + name + "\" (expected init, uninit, preprocess, process or 0..3)");
        }
    }
    if (json_object* pt = field(v, "process_type"))
        st.processType = int(getInt(pt, sub(where, "process_type"), std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()));
    return st;
}

// A stage may have no steps and no dependencies. The counts are tested against what a stage record
// holds before anything is stored, so copying a parsed stage into a record cannot run past its
// arrays.
StageSpec parseStage(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"name", "state", "needCopy", "steps", "dependencies"}, where);
    StageSpec st;
    st.name = getStageName(requireField(v, "name", where), sub(where, "name"));
    if (json_object* x = field(v, "state"))
        st.state = int(getInt(x, sub(where, "state"), std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max()));
    if (json_object* x = field(v, "needCopy")) st.needCopy = getBool(x, sub(where, "needCopy"));
    if (json_object* steps = field(v, "steps")) {
        const std::string sw = sub(where, "steps");
        expectType(steps, json_type_array, sw);
        const size_t n = json_object_array_length(steps);
        if (n > size_t(kMaxStageSteps))
            fail(sw, std::to_string(n) + " steps; a stage record holds at most " + std::to_string(kMaxStageSteps));
        for (size_t i = 0; i < n; ++i) st.steps.push_back(parseStageStep(json_object_array_get_idx(steps, i), idx(sw, i)));
    }
    if (json_object* deps = field(v, "dependencies")) {
        const std::string dw = sub(where, "dependencies");
        expectType(deps, json_type_array, dw);
        const size_t n = json_object_array_length(deps);
        if (n > size_t(kMaxStageDependencies))
            fail(dw, std::to_string(n) + " names; a stage record holds at most " +
                         std::to_string(kMaxStageDependencies));
        // Dependencies are stage names and obey the same length rule as the names they refer to.
        for (size_t i = 0; i < n; ++i) st.dependencies.push_back(getStageName(json_object_array_get_idx(deps, i), idx(dw, i)));
    }
    return st;
}

// The flags stay texts in the order given. Without "serial" the initial value of AutoPipelineSpec
// stands.
AutoPipelineSpec parseAutoPipeline(json_object* v, const std::string& where) {
    expectType(v, json_type_object, where);
    checkKeys(v, {"flags", "serial"}, where);
    AutoPipelineSpec a;
    const std::string fw = sub(where, "flags");
    json_object* flags = expectType(requireField(v, "flags", where), json_type_array, fw);
    const size_t n = json_object_array_length(flags);
    if (n == 0) fail(fw, "must name at least one sub-algorithm");
    for (size_t i = 0; i < n; ++i) a.flags.push_back(getNonEmptyString(json_object_array_get_idx(flags, i), idx(fw, i)));
    if (json_object* s = field(v, "serial")) a.serial = getBool(s, sub(where, "serial"));
    return a;
}

JsonPtr parseJsonText(const std::string& text) {
    std::unique_ptr<json_tokener, void (*)(json_tokener*)> tok(json_tokener_new(), json_tokener_free);
    if (!tok) throw ScenarioError("out of memory");
    // The tokener takes its length as an int, so a longer text would be cut or turn negative in
    // the cast below.
    if (text.size() > size_t(std::numeric_limits<int>::max())) throw ScenarioError("scenario too large");
    JsonPtr root(json_tokener_parse_ex(tok.get(), text.data(), int(text.size())));
    const json_tokener_error err = json_tokener_get_error(tok.get());
    if (!root || err != json_tokener_success) {
        // "Continue" means that the text ended while the tokener still expected more, as with a
        // missing closing brace. It is no error to json-c, hence the wording of its own.
        const std::string why = err == json_tokener_continue ? "unexpected end of text" : json_tokener_error_desc(err);
        // Report the line of the offset where parsing stopped.
        const size_t off = std::min(text.size(), json_tokener_get_parse_end(tok.get()));
        const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(off), '\n'));
        throw ScenarioError("invalid JSON near line " + std::to_string(line) + ": " + why);
    }
    // The tokener stops after the first complete value and reports success whatever follows, so
    // the rest is searched here. Trailing blanks and newlines pass, while "{} x" is refused.
    for (size_t i = json_tokener_get_parse_end(tok.get()); i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            throw ScenarioError("invalid JSON: text after the end of the document");
    return root;
}

// "prior_captures": 1 to 8 {"params", "stages"}, each run on a request of its own before the
// scenario's stages.
void parsePriorCaptures(json_object* v, Scenario* s) {
    const std::string w = "prior_captures";
    // Reads a flag that the "stages" section sets, so this has to be called after that section has
    // been parsed.
    if (!s->hasStages) fail(w, "needs \"stages\": earlier captures take the stage road");
    expectType(v, json_type_array, w);
    const size_t n = json_object_array_length(v);
    if (n == 0 || n > size_t(kMaxPriorCaptures)) fail(w, "1 to " + std::to_string(kMaxPriorCaptures) + " captures");
    for (size_t i = 0; i < n; ++i) {
        json_object* c = json_object_array_get_idx(v, i);
        const std::string cw = idx(w, i);
        expectType(c, json_type_object, cw);
        checkKeys(c, {"params", "stages"}, cw);
        PriorCaptureSpec spec;
        if (json_object* p = field(c, "params")) {
            expectType(p, json_type_object, sub(cw, "params"));
            json_object_object_foreach(p, key, val) {
                if (!*key) fail(sub(cw, "params"), "empty name");
                spec.params.emplace_back(key, getString(val, sub(cw, "params") + "." + key));
            }
        }
        if (json_object* st = field(c, "stages")) {
            const std::string sw = sub(cw, "stages");
            expectType(st, json_type_array, sw);
            const size_t k = json_object_array_length(st);
            if (k == 0 || k > size_t(kMaxStages)) fail(sw, "1 to " + std::to_string(kMaxStages) + " stages");
            for (size_t j = 0; j < k; ++j) spec.stages.push_back(parseStage(json_object_array_get_idx(st, j), idx(sw, j)));
            // Without its own "stages" the flag stays unset and the capture runs the scenario's
            // stages. An empty list is refused above, so a set flag means at least one stage.
            spec.hasStages = true;
        }
        s->priorCaptures.push_back(std::move(spec));
    }
}

}  // namespace

// Relative paths in the document are taken from baseDir. The result holds copies, as the JSON tree
// is released on return. An exception leaves no partial Scenario behind.
Scenario parseScenario(const std::string& text, const std::string& baseDir) {
    JsonPtr rootPtr = parseJsonText(text);
    json_object* root = rootPtr.get();
    expectType(root, json_type_object, "scenario");
    // A section must be named here as well as parsed below; a key missing from this list is
    // refused before its parser is reached.
    checkKeys(root,
              {"name", "description", "device_root", "properties", "json_params", "params", "capture_mode",
               "enabled_algos",
               "metadata", "frames", "steps", "stages", "auto_pipeline", "threads", "exif_metadata", "crop_rect",
               "face_info", "preview", "decision", "wrapper", "node_road", "watermark", "face_beauty", "blurless", "bokeh",
               "platform", "hdr_scene", "hybrid_raw", "fusion", "turbo_hdr", "turbo_moon", "ultra_hdr", "document",
               "row_align", "static_metadata", "camera_id", "gallery", "gpu", "prior_captures", "face_edit"},
              "");
    Scenario s;
    if (json_object* v = field(root, "name")) s.name = getNonEmptyString(v, "name");
    // The description is checked to be a string and then dropped, as it serves readers of the
    // scenario only.
    if (json_object* v = field(root, "description")) getString(v, "description");
    if (json_object* v = field(root, "ultra_hdr")) s.ultraHdr = getBool(v, "ultra_hdr");
    if (json_object* v = field(root, "device_root")) s.deviceRoot = joinPath(baseDir, getNonEmptyString(v, "device_root"));
    for (const char* table : {"properties", "params"}) {
        json_object* v = field(root, table);
        if (!v) continue;
        expectType(v, json_type_object, table);
        // Both tables have the same form and differ in their target. Order is kept, and later code
        // sees the entries in the order of the document.
        auto& out = std::string(table) == "params" ? s.params : s.properties;
        json_object_object_foreach(v, key, val) {
            if (!*key) fail(table, "empty name");
            out.emplace_back(key, getString(val, std::string(table) + "." + key));
        }
    }
    if (json_object* v = field(root, "json_params")) s.jsonParams = joinPath(baseDir, getNonEmptyString(v, "json_params"));
    if (json_object* v = field(root, "platform")) s.platform = int(getInt(v, "platform", 1, 2));
    if (json_object* v = field(root, "hdr_scene"))
        s.hdrScene = int(getInt(v, "hdr_scene", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    if (json_object* v = field(root, "capture_mode"))
        s.captureMode = int(getInt(v, "capture_mode", std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()));
    if (json_object* v = field(root, "camera_id")) s.cameraId = int(getInt(v, "camera_id", -1, 255));
    if (json_object* v = field(root, "enabled_algos")) {
        expectType(v, json_type_array, "enabled_algos");
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            AlgoRef a;
            // Keeps the type and, for an algorithm given by name, the text as written.
            a.type = parseAlgo(json_object_array_get_idx(v, i), idx("enabled_algos", i), &a.text);
            s.enabledAlgos.push_back(a);
        }
    }
    if (json_object* v = field(root, "metadata")) s.metadata = parseMetaList(v, "metadata");
    if (json_object* v = field(root, "static_metadata")) s.staticMetadata = parseMetaList(v, "static_metadata");
    // These sections are read for both kinds of scenario, so they stand before the preview branch.
    // That branch itself then refuses "face_info" and "face_beauty", after they have been parsed.
    parseFaceInfoSection(root, baseDir, &s);
    parseFaceBeautySection(root, &s);
    parseOutputGeometry(root, s);
    parseNodeRoad(root, s);
    if (json_object* v = field(root, "preview")) {
        // The sections listed belong to a still capture. Naming one next to "preview" is an error
        // that carries the section's own name as its path.
        for (const char* other : {"frames", "steps", "stages", "auto_pipeline", "face_info", "decision", "watermark", "face_beauty", "blurless", "document"}) {
            if (field(root, other))
                fail(other, "a preview scenario runs the preview road only: give \"preview\" or \"" + std::string(other) + "\", not both");
        }
        s.preview = std::make_shared<PreviewSpec>(parsePreview(v, "preview"));
        // A preview scenario ends here without frames. A section that the preview road is to use
        // must be parsed above this line, because nothing below is read for it.
        return s;
    }
    parseWatermark(root, s);
    parseDocument(root, baseDir, s);
    // Required only from this point on. The sections after the frames get a Scenario whose frame
    // list is complete.
    json_object* frames = requireField(root, "frames", "scenario");
    expectType(frames, json_type_array, "frames");
    const size_t n = json_object_array_length(frames);
    if (n == 0) fail("frames", "must hold at least one frame");
    if (n > size_t(kMaxFrames)) fail("frames", std::to_string(n) + " frames, a request holds at most " + std::to_string(kMaxFrames));
    for (size_t i = 0; i < n; ++i) s.frames.push_back(parseFrame(json_object_array_get_idx(frames, i), idx("frames", i), baseDir));
    parseBlurlessSection(root, &s);
    parseBokehSection(root, &s);
    // The debug part reads the same "bokeh" object again, after the main section has filled its
    // share of the Scenario.
    if (json_object* b = field(root, "bokeh")) parseBokehDebug(b, "bokeh", baseDir, &s);
    parseHybridRawSection(root, &s);
    parseTurboMoonSection(root, &s);
    parseFusionSection(root, &s);
    if (json_object* v = field(root, "steps")) {
        expectType(v, json_type_array, "steps");
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string w = idx("steps", i);
            const std::string step = getNonEmptyString(json_object_array_get_idx(v, i), w);
            bool known = false;
            // The loop runs on after a match, and known stays true once it is set.
            for (const auto& k : knownSteps()) known = known || k == step;
            if (!known) {
                std::string list;
                for (const auto& k : knownSteps()) list += (list.empty() ? "" : ", ") + k;
                fail(w, "unknown step \"" + step + "\" (known: " + list + ")");
            }
            s.steps.push_back(step);
        }
    } else {
        // Only an absent section gets the default. An empty "steps" array is accepted and means no
        // steps at all.
        s.steps = knownSteps();
    }
    if (json_object* v = field(root, "stages")) {
        expectType(v, json_type_array, "stages");
        const size_t n = json_object_array_length(v);
        if (n == 0) fail("stages", "must hold at least one stage");
        if (n > size_t(kMaxStages))
            fail("stages", std::to_string(n) + " stages; a capture holds at most " + std::to_string(kMaxStages));
        for (size_t i = 0; i < n; ++i) s.stages.push_back(parseStage(json_object_array_get_idx(v, i), idx("stages", i)));
        // The flag records that the scenario takes the stage road. The three sections that follow
        // and "decision" at the end depend on it, so "stages" must be parsed before them.
        s.hasStages = true;
    }
    if (json_object* v = field(root, "prior_captures")) parsePriorCaptures(v, &s);
    if (json_object* v = field(root, "auto_pipeline")) {
        // A capture takes one road. The stage flag is already final here, whatever the order of
        // the keys in the document.
        if (s.hasStages) fail("auto_pipeline", "a request takes one road: give \"stages\" or \"auto_pipeline\", not both");
        s.autoPipeline = parseAutoPipeline(v, "auto_pipeline");
        s.hasAutoPipeline = true;
    }
    if (json_object* v = field(root, "threads")) s.threads = int(getInt(v, "threads", 1, kMaxThreads));
    // Row alignment is bounded to 1..256, where 1 asks for no padding. The range is all that is
    // tested, so a value such as 48 passes.
    if (json_object* v = field(root, "row_align")) s.rowAlign = int(getInt(v, "row_align", 1, 256));
    if (json_object* v = field(root, "wrapper")) parseWrapperStep(v, &s.wrapper);
    if (json_object* v = field(root, "gallery")) parseGalleryStep(v, &s.gallery);
    if (json_object* v = field(root, "gpu")) parseGpuStep(v, baseDir, &s.gpu);
    if (json_object* v = field(root, "face_edit")) {
        parseFaceEditStep(v, baseDir, &s.faceEdit);
        // The test needs the parsed calls as well as the device root, which was read near the top.
        // The message points at the calls, since they are what makes the root necessary.
        if (faceEditWritesControls(s.faceEdit) && s.deviceRoot.empty())
            fail("face_edit.calls", "controls need the scenario's own device_root");
    }
    if (json_object* v = field(root, "turbo_hdr")) parseTurboHdrRoad(v, &s.turboHdr);
    if (json_object* v = field(root, "decision")) {
        // Comes last among the roads, when both other flags are settled, so one test covers each
        // pairing with "decision".
        if (s.hasStages || s.hasAutoPipeline) fail("decision", "a request takes one road: \"decision\", \"stages\" or \"auto_pipeline\"");
        parseDecisionRoad(v, &s);
    }
    return s;
}

// Gives the other parsers access to the metadata list parser, which is local to this file's
// unnamed namespace.
std::vector<MetaEntry> parseMetaEntries(json_object* v, const std::string& where) { return parseMetaList(v, where); }

// Reads and parses a scenario file. Relative paths inside the scenario are resolved against the
// file's own directory, not the working directory.
Scenario loadScenarioFile(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) throw ScenarioError(path + ": cannot open: " + std::strerror(errno));
    std::string text;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        text.append(buf, got);
        // Tested after each block, so reading stops soon after the limit instead of filling memory
        // from a huge or endless source. A file of exactly 64 MiB still passes.
        if (text.size() > (64u << 20)) {
            std::fclose(fp);
            throw ScenarioError(path + ": larger than 64 MiB, not a scenario");
        }
    }
    // fread returns 0 for both end of file and failure, so the stream is asked which it was. This
    // must happen before fclose, which ends the stream's life.
    const bool bad = std::ferror(fp);
    std::fclose(fp);
    if (bad) throw ScenarioError(path + ": read error");
    const size_t slash = path.rfind('/');
    // "tests/day.json" gives "tests", "day.json" an empty base, and "/day.json" the root "/",
    // which the plain substring would have made empty.
    const std::string dir = slash == std::string::npos ? "" : (slash == 0 ? "/" : path.substr(0, slash));
    try {
        Scenario s = parseScenario(text, dir);
        s.file = path;
        if (s.name.empty()) {
            std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
            const size_t dot = base.rfind('.');
            // A scenario without a name takes the file's name without its last extension:
            // "tests/night.v2.json" gives "night.v2". A leading dot does not count as an
            // extension, so ".json" stays whole.
            s.name = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
        }
        return s;
    } catch (const ScenarioError& e) {
        // The parser knows only paths within the document, so the file is put in front here, as in
        // "day.json: frames: must hold at least one frame".
        throw ScenarioError(path + ": " + e.what());
    }
}

}  // namespace sim
