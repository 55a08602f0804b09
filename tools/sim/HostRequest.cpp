/*
 * Sets up the host's side of a simulated run from a Scenario and reports on it. Properties and the
 * JSON parameter file go into process-wide stores through free functions, while HostRequest builds
 * and owns one request record with its image buffers and metadata blocks. Metadata entries pass
 * through two stages: resolveMetadataTags turns names into tag numbers and checks types, then
 * build packs the values into blocks, so resolving has to come first. The library under test may
 * move, replace or release what the record holds, and the teardown in Impl therefore looks at what
 * is there at the end instead of assuming the layout build left.
 */
#include "HostRequest.h"
#include "OutputGeometry.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstring>

#include "DIZCommon.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FusionRoad.h"
#include "HostBuffers.h"
#include "Watermark.h"
#include "dizandroid/PropertyTable.h"
#include "dizcommon/AlgoProcessData.h"
#include "sys/system_properties.h"
#include "system/camera_metadata.h"

namespace sim {

// Both lengths are checked before the table is touched, so the error can give the limit that was
// exceeded. A name of exactly kPropertyNameMax characters passes, but a value must stay below
// PROP_VALUE_MAX, because that limit counts the terminating null.
void setHostProperty(const std::string& name, const std::string& value, const std::string& where) {
    if (name.size() > dizandroid::kPropertyNameMax)
        throw ScenarioError(where + ": name longer than " + std::to_string(dizandroid::kPropertyNameMax));
    if (value.size() >= PROP_VALUE_MAX)
        throw ScenarioError(where + ": value longer than " + std::to_string(PROP_VALUE_MAX - 1) + " characters");
    if (!dizandroid::setProperty(name, value)) throw ScenarioError(where + ": refused by the property table");
}

// Stops at the first property that fails; those written before it stay in the table.
void setHostProperties(const Scenario& s) {
    for (const auto& [name, value] : s.properties) setHostProperty(name, value, "properties." + name);
}

void loadHostJsonParams(const std::string& path) {
    // The host maps device paths ("/odm/etc/camera/...") under the device root.
    if (DIZJsonParser::loadJsonFile(path.c_str()) != 0)
        throw ScenarioError("json_params: cannot load \"" + path + "\" (missing, unreadable or not a valid parameter file)");
}

namespace {

// Maps the scenario's type to the camera_metadata code. The -1 for a value outside the enum can
// never equal a real tag type, so resolveEntry's comparison rejects it.
int typeCode(MetaType t) {
    switch (t) {
        case MetaType::Byte: return TYPE_BYTE;
        case MetaType::Int32: return TYPE_INT32;
        case MetaType::Float: return TYPE_FLOAT;
        case MetaType::Int64: return TYPE_INT64;
        case MetaType::Double: return TYPE_DOUBLE;
        case MetaType::Rational: return TYPE_RATIONAL;
    }
    return -1;
}

// Fixed width keeps labels comparable: tag 0x1000a prints as 0x0001000a. The text takes 11 bytes
// with its null, well inside the buffer.
std::string hexTag(uint32_t tag) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", tag);
    return buf;
}

// Fills e->tag for an entry given by name, then checks the type for named and numbered entries
// alike. An entry given by number skips the lookup and is never registered, so its tag must be
// known already.
void resolveEntry(MetaEntry* e, const std::string& where) {
    if (!e->byNumber) {
        uint32_t tag = 0;
        // The standard table is asked first; the vendor table is consulted only when that finds
        // nothing.
        if (get_camera_metadata_tag_id_by_full_name(e->tagName.c_str(), &tag) == OK ||
            android::DIZVendorTags::findTag(e->tagName, &tag) == 0) {
            e->tag = tag;
        } else if (e->tagName.rfind("android.", 0) == 0) {
            // A name under "android." that the tables do not know is reported as an error instead
            // of being registered, so a misspelt standard tag cannot turn into a new vendor tag.
            throw ScenarioError(where + ".tag: unknown tag \"" + e->tagName + "\"");
        } else {
            // A vendor tag the host does not define yet: register it with the given type.
            e->tag = android::DIZVendorTags::registerTag(e->tagName, typeCode(e->type));
            // A tag number of 0 means the registration was refused.
            if (!e->tag)
                throw ScenarioError(where + ".tag: \"" + e->tagName + "\" is not a vendor tag name (section.name)");
        }
    }
    // The type is read back from the tag tables, so a tag registered just above goes through the
    // same check as one known before.
    const int type = get_camera_metadata_tag_type(e->tag);
    const std::string label = e->byNumber ? hexTag(e->tag) : "\"" + e->tagName + "\"";
    if (type < 0) throw ScenarioError(where + ".tag: unknown tag " + label);
    if (type != typeCode(e->type)) {
        // The bound keeps a type code beyond the name table from indexing past its end.
        const char* want = type < NUM_TYPES ? camera_metadata_type_names[type] : "?";
        throw ScenarioError(where + ".type: tag " + label + " holds " + want + ", not " + metaTypeName(e->type));
    }
}

}  // namespace

// Errors carry the list name and the index, so the third entry of "static metadata" is reported as
// "static metadata[2].tag" or "static metadata[2].type".
void resolveMetaEntries(std::vector<MetaEntry>* entries, const std::string& where) {
    for (size_t i = 0; i < entries->size(); ++i) resolveEntry(&(*entries)[i], where + "[" + std::to_string(i) + "]");
}

// Covers the four places a scenario holds entries: common, static, per frame and per frame
// physical. It changes the scenario in place, and buildMetadata later uses the tag numbers as they
// are, without a lookup of its own.
void resolveMetadataTags(Scenario* s) {
    for (size_t i = 0; i < s->metadata.size(); ++i) resolveEntry(&s->metadata[i], "metadata[" + std::to_string(i) + "]");
    resolveMetaEntries(&s->staticMetadata, "static metadata");
    for (size_t f = 0; f < s->frames.size(); ++f) {
        for (size_t i = 0; i < s->frames[f].metadata.size(); ++i)
            resolveEntry(&s->frames[f].metadata[i],
                         "frames[" + std::to_string(f) + "].metadata[" + std::to_string(i) + "]");
        resolveMetaEntries(&s->frames[f].physicalMetadata, "fusion.physical[" + std::to_string(f) + "]");
    }
}

namespace {

// Spare room for what the library writes back into the frame's metadata.
constexpr size_t kSpareEntries = 64;
// Added on top of the measured size of the entries. A camera_metadata block has a fixed capacity
// and does not grow, so without spare room an added entry would fail.
constexpr size_t kSpareData = 4096;

// Works in two passes: the first adds up the data size, the second stores the entries in list
// order. An entry whose tag occurs twice is counted twice, so the estimate can be too large but
// not too small.
camera_metadata* buildMetadata(const std::vector<const MetaEntry*>& entries, const std::string& where) {
    size_t data = 0;
    // Values of up to four bytes live inside the entry itself and add nothing here, while larger
    // ones are rounded up to eight bytes: one int32 adds 0, three int32 (12 bytes) add 16.
    for (const MetaEntry* e : entries) data += calculate_camera_metadata_entry_data_size(uint8_t(typeCode(e->type)), e->count());
    camera_metadata* meta = newMetaBlock(entries.size() + kSpareEntries, data + kSpareData);
    if (!meta) throw ScenarioError(where + ": cannot allocate camera metadata");
    for (const MetaEntry* e : entries) {
        const std::vector<uint8_t> bytes = packValues(*e);
        camera_metadata_entry_t found{};
        int rc;
        // A frame's own entry replaces a common one of the same tag.
        if (find_camera_metadata_entry(meta, e->tag, &found) == OK)
            rc = update_camera_metadata_entry(meta, found.index, bytes.data(), e->count(), nullptr);
        else
            rc = add_camera_metadata_entry(meta, e->tag, bytes.data(), e->count());
        if (rc != OK) {
            // Nobody else holds the block yet, so it has to be freed before the exception leaves.
            freeMetaBlock(meta);
            throw ScenarioError(where + ": cannot store tag " + (e->byNumber ? hexTag(e->tag) : e->tagName));
        }
    }
    // Entries were appended in list order; sorting by tag lets later lookups use a binary search.
    sort_camera_metadata(meta);
    return meta;
}

// Joins section and name, as in "android.sensor" and "sensitivity" giving
// "android.sensor.sensitivity". A tag the tables cannot name is shown as its number.
std::string tagLabel(uint32_t tag) {
    const char* section = get_camera_metadata_section_name(tag);
    const char* name = get_camera_metadata_tag_name(tag);
    if (!section || !name) return hexTag(tag);
    return std::string(section) + "." + name;
}


}  // namespace

// Values in the tag's C type.
std::vector<uint8_t> packValues(const MetaEntry& e) {
    // Integers are appended first, then reals, each in native byte order and without padding,
    // which is the layout the add and update calls of camera_metadata expect.
    std::vector<uint8_t> out;
    auto append = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    // Values are narrowed by a plain cast, so 300 in a Byte entry is stored as 44; ranges are not
    // checked here.
    for (int64_t v : e.ints) {
        if (e.type == MetaType::Byte) {
            const uint8_t x = uint8_t(v);
            append(&x, 1);
        } else if (e.type == MetaType::Int32 || e.type == MetaType::Rational) {
            // A rational is a numerator and a denominator of four bytes each, so two successive
            // integers make up one rational value.
            const int32_t x = int32_t(v);
            append(&x, 4);
        } else {
            append(&v, 8);
        }
    }
    for (double v : e.reals) {
        if (e.type == MetaType::Float) {
            const float x = float(v);
            append(&x, 4);
        } else {
            append(&v, 8);
        }
    }
    return out;
}

// A null block gives an empty list, not a null result. The caller owns the returned array.
json_object* describeMetadata(const camera_metadata* m, const std::set<uint32_t>* skip) {
    json_object* list = json_object_new_array();
    for (size_t i = 0; m && i < get_camera_metadata_entry_count(m); ++i) {
        camera_metadata_ro_entry_t e{};
        if (get_camera_metadata_ro_entry(m, i, &e) != OK) continue;
        // The skip set leaves out whole entries, before any JSON is made for them.
        if (skip != nullptr && skip->count(e.tag) != 0) continue;
        json_object* o = json_object_new_object();
        json_object_object_add(o, "tag", json_object_new_string(tagLabel(e.tag).c_str()));
        json_object_object_add(o, "type", json_object_new_string(e.type < NUM_TYPES ? camera_metadata_type_names[e.type] : "?"));
        json_object* values = json_object_new_array();
        // Long arrays are cut to their first 16 values to keep the report readable, and nothing in
        // the output marks the cut.
        for (size_t k = 0; k < e.count && k < 16; ++k) {
            switch (e.type) {
                case TYPE_BYTE: json_object_array_add(values, json_object_new_int(e.data.u8[k])); break;
                case TYPE_INT32: json_object_array_add(values, json_object_new_int(e.data.i32[k])); break;
                case TYPE_FLOAT: json_object_array_add(values, json_object_new_double(e.data.f[k])); break;
                case TYPE_INT64: json_object_array_add(values, json_object_new_int64(e.data.i64[k])); break;
                case TYPE_DOUBLE: json_object_array_add(values, json_object_new_double(e.data.d[k])); break;
                default: break;
            }
        }
        json_object_object_add(o, "values", values);
        // The array takes over the reference to o, so nothing is released here; the same holds for
        // the values list added to o.
        json_object_array_add(list, o);
    }
    return list;
}

// Gives other files access to buildMetadata, which is private to this one.
camera_metadata* buildMetaBlock(const std::vector<const MetaEntry*>& entries, const std::string& where) {
    return buildMetadata(entries, where);
}

// Allocates through the tracker and lays the metadata out inside that memory. The metadata starts
// at the first byte of the block, which is why freeMetaBlock can look up and free the block by the
// metadata pointer.
camera_metadata* newMetaBlock(size_t entries, size_t data) {
    const size_t size = calculate_camera_metadata_size(entries, data);
    void* block = DIZMemTrace::Native::malloc(size, __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    camera_metadata* meta = place_camera_metadata(block, size, entries, data);
    // Layout failed, so the raw memory is given back and the caller sees the same null as for a
    // failed allocation.
    if (meta == nullptr) DIZMemTrace::Native::free(block, __FILE__, __LINE__);
    return meta;
}

// Picks the matching release by asking the tracker who made the block, since mixing the two
// allocators would corrupt one of them. The pointer is taken by reference and cleared, so a second
// call on the same variable does nothing.
void freeMetaBlock(camera_metadata*& meta) {
    if (meta == nullptr) return;
    if (DIZMemTrace::isAllocated(meta, DIZMemTrace::Kind::Native))
        DIZMemTrace::Native::free(meta, __FILE__, __LINE__);
    else
        free_camera_metadata(meta);  // a block a library made itself
    meta = nullptr;
}

// Owns the request record and what build attached to it. Everything is released in the destructor,
// also after a build that threw halfway.
struct HostRequest::Impl {
    android::AlgoProcessData* request = nullptr;
    // The request holds a bare pointer to this map, so the map has to live as long as the request
    // does.
    android::DIZVendorTagMap vendorTags;
    // Equals the number of input frames once build has filled the slots; until then -1 makes the
    // slot loop in describe run zero times.
    int outputSlot = -1;
    void* outputBuffer = nullptr;  // the host's output buffer, which a library may take out of its slot

    // The order matters: the host's own output buffer first, while the slots can still be compared
    // with it, then the slots, the shared metadata and finally the record.
    ~Impl() {
        if (!request) return;
        // A library that put its own buffer in the output slot leaves the host's to the host.
        bool outputInSlot = false;
        // Searches all slots, not just outputSlot, because the library may have moved the buffer.
        // If it sits in one, the loop below releases it, and releasing it here as well would free
        // it twice.
        for (const android::DIZBufferInfo& b : request->dizInputBuff) outputInSlot |= b.imageBuffer == outputBuffer;
        // The isBuffer check keeps a buffer that was already released from being released again.
        if (outputBuffer != nullptr && !outputInSlot && DizHostBuffers::isBuffer(outputBuffer)) releaseHostBuffer(outputBuffer);
        // Every slot's metadata, wherever the library moved it: a slot it released is empty already.
        for (int i = 0; i < android::AlgoProcessData::kMaxBuffers; ++i) {
            releaseHostBuffer(request->dizInputBuff[i].imageBuffer);
            // Cleared so that the record's destructor does not meet a dangling pointer.
            request->dizInputBuff[i].imageBuffer = nullptr;
            freeMetaBlock(request->logicMeta[i]);
            freeMetaBlock(request->physicMeta[i]);
        }
        freeMetaBlock(request->pExifMetadata);
        freeMetaBlock(request->staticMetadata);
        // The request's destructor runs its release callbacks with the holder still there (they
        // find their records by key), then deletes the holder, as the host's does.
        request->vendorTagMap = nullptr;
        // The vendor tag map is a member of Impl and not a heap object of the request, so the
        // pointer to it is cleared before the record is deleted.
        delete request;
    }
};

HostRequest::HostRequest() : impl_(new Impl) {}
// Defaulted here and not in the header because unique_ptr can destroy Impl only where the type is
// complete.
HostRequest::~HostRequest() = default;

// Call it once per object, with at least one frame and with tags already resolved. s.frames must
// have an entry for each element of frames, and the record needs one slot more than there are
// frames, for the output.
void HostRequest::build(const Scenario& s, const std::vector<Frame>& frames) {
    auto* r = new android::AlgoProcessData();
    // Handed to Impl at once, so that a ScenarioError thrown further down still leads to the
    // release of whatever has been filled.
    impl_->request = r;
    r->frameIndex = 0;
    r->identity = 1;
    r->capMode = static_cast<android::DIZCapMode>(s.captureMode);
    r->cameraId = s.cameraId;
    r->frameNum = int32_t(frames.size());
    r->metaIndex = 0;
    r->curHDRScene = s.hdrScene;
    for (const AlgoRef& a : s.enabledAlgos) r->enabledAlgoList.push_back(static_cast<AlgoType>(a.type));

    // Runs before the vendor tag map is filled, so that tags registered here are in the map the
    // request carries.
    registerHybridRawWriteBackTags(s.hybridRaw);
    android::DIZVendorTags::fillVendorTagMap(impl_->vendorTags);
    r->vendorTagMap = &impl_->vendorTags;
    std::vector<const MetaEntry*> statics;
    for (const MetaEntry& e : s.staticMetadata) statics.push_back(&e);
    r->staticMetadata = buildMetadata(statics, "static metadata");

    auto* holder = new android::DIZParamsHolder();
    // The request's destructor deletes the holder, so the tracker is told about this plain new
    // with the object's size.
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(holder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    r->pParamsHolder = holder;
    for (const auto& [key, value] : s.params) holder->setValue(key, value);

    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string where = "frames[" + std::to_string(i) + "]";
        android::DIZBufferInfo& slot = r->dizInputBuff[i];
        // The packed10 flag of the scenario's frame decides between a packed RAW10 buffer and one
        // in the frame's own format.
        slot.imageBuffer =
            s.frames[i].packed10 ? makeRaw10HostBuffer(frames[i], where) : makeHostBuffer(frames[i], where);
        slot.frameId = int64_t(i);
        // In nanoseconds, counted from 0: frame 3 gets 99,999,999.
        slot.timestamp = int64_t(i) * 33333333;  // 30 fps
        std::copy(std::begin(s.frames[i].accelerometer), std::end(s.frames[i].accelerometer), slot.accelerometer);
        std::copy(std::begin(s.frames[i].magnetometer), std::end(s.frames[i].magnetometer), slot.magnetometer);
        std::vector<const MetaEntry*> entries;
        // The common entries go in before the frame's own, because buildMetadata lets a later
        // entry replace an earlier one. With a common sensitivity of 100 and a frame value of 400,
        // the block ends up with 400.
        for (const MetaEntry& e : s.metadata) entries.push_back(&e);
        for (const MetaEntry& e : s.frames[i].metadata) entries.push_back(&e);
        r->logicMeta[i] = buildMetadata(entries, where + ".metadata");
        // The physical block is made just for frames that list physical entries; for the others
        // this pointer is not touched.
        if (!s.frames[i].physicalMetadata.empty()) {
            std::vector<const MetaEntry*> physical;
            for (const MetaEntry& e : s.frames[i].physicalMetadata) physical.push_back(&e);
            r->physicMeta[i] = buildMetadata(physical, where + ".physical");
        }
    }
    // The output slot follows the inputs: the first frame's geometry, blank.
    impl_->outputSlot = int(frames.size());
    // With three inputs in slots 0 to 2, the output goes to slot 3 and gets frameId 3. Copying the
    // whole frame and zeroing its bytes keeps size and format equal to the first input.
    Frame blank = frames[0];
    std::fill(blank.data.begin(), blank.data.end(), uint8_t(0));
    android::DIZBufferInfo& out = r->dizInputBuff[impl_->outputSlot];
    out.imageBuffer = makeHostBuffer(blank, "output");
    // Remembered separately because the slot may hold another pointer by the time Impl is
    // destroyed.
    impl_->outputBuffer = out.imageBuffer;
    out.frameId = int64_t(frames.size());
    // The output gets a block of its own; sharing the pointer with slot 0 would make the teardown
    // free it twice.
    r->logicMeta[impl_->outputSlot] = android::DIZMetadata::copyMetadata(r->logicMeta[0]);
    // These four steps adjust a record whose input and output slots are already filled, so they
    // stay after the slot setup.
    applyOutputGeometry(s, r);
    applyWatermark(s, r);
    applyHybridRawScene(s.hybridRaw, r);
    applyFusionRequest(s.fusion, r);
    if (s.ultraHdr) {
        // The JPEG-R source holds its own copy of a P010 frame 0; the output record starts empty.
        for (android::UltraHDRInfo** slot : {&r->pSrcUltraHDRInfo, &r->pUltraHDRInfo}) {
            *slot = new android::UltraHDRInfo();
            // Both records are made with plain new, so each is entered in the tracker with its
            // size, as was done for the holder.
            DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(*slot, sizeof(android::UltraHDRInfo), __FILE__, __LINE__));
        }
        // Frames in another format leave the source record without a P010 image.
        if (frames[0].format == PixelFormat::P010)
            r->pSrcUltraHDRInfo->p010Image = makeHostBuffer(frames[0], "ultra_hdr");
    }
}

namespace {

// Images and the gain map appear in the output when present; the transform data is reduced to a
// yes or no.
json_object* describeUltraHdr(const android::UltraHDRInfo* info) {
    json_object* o = json_object_new_object();
    if (info->nv21Image) json_object_object_add(o, "nv21Image", describeHostBuffer(info->nv21Image));
    if (info->p010Image) json_object_object_add(o, "p010Image", describeHostBuffer(info->p010Image));
    if (info->pGainMap != nullptr && info->pGainMap->image != nullptr) {
        const buffer_info_t& g = *info->pGainMap->image;
        json_object* gm = json_object_new_object();
        json_object_object_add(gm, "width", json_object_new_int64(g.width));
        json_object_object_add(gm, "height", json_object_new_int64(g.height));
        json_object_object_add(gm, "stride", json_object_new_int64(g.stride));
        json_object_object_add(o, "gainMap", gm);
    }
    json_object_object_add(o, "hdrTransformData", json_object_new_boolean(info->pHdrTransformData != nullptr));
    return o;
}

}  // namespace

// The record stays owned by this object, so the pointer is valid no longer than the HostRequest.
android::AlgoProcessData* HostRequest::record() const { return impl_->request; }

// Reads the record as it is at the time of the call, so the result differs before and after a run.
// Before build it is an empty object.
json_object* HostRequest::describe() const {
    json_object* o = json_object_new_object();
    const android::AlgoProcessData* r = impl_->request;
    if (!r) return o;
    json_object_object_add(o, "frameNum", json_object_new_int(r->frameNum));
    json_object_object_add(o, "capMode", json_object_new_int(r->capMode));
    json_object* algos = json_object_new_array();
    for (AlgoType t : r->enabledAlgoList) json_object_array_add(algos, json_object_new_int(t));
    json_object_object_add(o, "enabledAlgoList", algos);
    json_object* slots = json_object_new_array();
    // The bound is inclusive because the output slot comes right after the last input.
    for (int i = 0; i <= impl_->outputSlot; ++i) {
        json_object* s = json_object_new_object();
        json_object_object_add(s, "slot", json_object_new_int(i));
        json_object_object_add(s, "role", json_object_new_string(i == impl_->outputSlot ? "output" : "input"));
        json_object_object_add(s, "buffer", describeHostBuffer(r->dizInputBuff[i].imageBuffer));
        json_object_object_add(s, "metadata", describeMetadata(r->logicMeta[i]));
        json_object_array_add(slots, s);
    }
    json_object_object_add(o, "slots", slots);
    json_object_object_add(o, "vendorTags", json_object_new_int64(int64_t(impl_->vendorTags.size())));
    json_object_object_add(o, "params", json_object_new_int64(int64_t(r->pParamsHolder ? r->pParamsHolder->size() : 0)));
    // The Exif and Ultra HDR parts are left out when the record has none, so a missing key means a
    // null pointer.
    if (r->pExifMetadata) json_object_object_add(o, "exif", describeMetadata(r->pExifMetadata));
    if (r->pSrcUltraHDRInfo != nullptr) json_object_object_add(o, "ultraHdrSource", describeUltraHdr(r->pSrcUltraHDRInfo));
    if (r->pUltraHDRInfo != nullptr) json_object_object_add(o, "ultraHdrOutput", describeUltraHdr(r->pUltraHDRInfo));
    describeOutputGeometry(r, o);
    return o;
}

}  // namespace sim
