// quorvel-sim run as the user runs it: a subprocess, its exit status, its
// report and its output files.
#include <dlfcn.h>

#include <csetjmp>
#include <map>

#include <jpeglib.h>

#include "sim_harness.h"

using namespace simtest;

namespace {

// What decodeJpeg found. ok turns true only after the last scanline was read and the decoder
// finished; on a fatal libjpeg error the sizes stay 0 and error holds a fixed text, so callers
// look at ok before they rely on the sizes.
struct JpegInfo {
    bool ok = false;
    int width = 0, height = 0, components = 0;
    std::string error;
};

// The libjpeg error manager with a jump target behind it. mgr has to stay the first member:
// libjpeg hands back a pointer to mgr, and jpegFail casts that same address to JpegErr to reach
// jump.
struct JpegErr {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's error_exit, which must not return to its caller and by default ends the
// process. The jump makes setjmp in decodeJpeg return 1, so a broken file becomes a failed check
// instead of the end of the test program.
void jpegFail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1);
}

// Decodes a whole JPEG file with libjpeg.
JpegInfo decodeJpeg(const std::string& data) {
    JpegInfo info;
    // Constructed before setjmp on purpose, like info: a jump back then passes over no constructor
    // or destructor of this function. A vector declared after setjmp would break that.
    std::vector<unsigned char> row;
    jpeg_decompress_struct cinfo;
    JpegErr err;
    // jpeg_std_error fills the whole manager with defaults, error_exit included, so the override
    // has to come after it. cinfo.err has to be set before jpeg_create_decompress, since creation
    // can already report an error.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    // The jump target is armed before the first libjpeg call that works on the data. On the direct
    // call setjmp returns 0 and decoding goes on; after jpegFail it returns 1, and the decoder's
    // memory is released here because the normal path below is never reached.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        info.ok = false;
        info.error = "libjpeg failed";
        return info;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // TRUE asks for a real image: a stream that holds only tables is an error, not a success
    // without pixels.
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output sizes are final only after jpeg_start_decompress, so the row is sized here. A 64
    // pixel wide RGB image needs 64 * 3 = 192 bytes.
    row.resize(size_t(cinfo.output_width) * cinfo.output_components);
    // jpeg_read_scanlines advances output_scanline, which ends the loop. The same row buffer is
    // overwritten each time because no caller needs the pixels; reading the rows is what makes ok
    // speak for the scan data and not just for the headers.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    info.width = int(cinfo.output_width);
    info.height = int(cinfo.output_height);
    info.components = cinfo.output_components;
    // jpeg_finish_decompress raises an error if scanlines are still unread, so it has to follow
    // the full loop. ok is set after it, and an error in the finish therefore still gives a failed
    // result.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    info.ok = true;
    return info;
}

// A small RGB JPEG of odd size.
void writeRgbJpeg(const fs::path& p, int w, int h) {
    FILE* fp = std::fopen(p.c_str(), "wb");
    // A fatal assertion returns from this helper only, which is also why the helper must return
    // void. The calling test carries on and would meet the missing file later.
    ASSERT_NE(fp, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults derives the file's colour space and sampling from in_color_space, so the
    // input description above has to be complete first. Changes to other compression settings
    // belong after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < w; ++x) {
            // Red follows the column and green the row, both wrapping at 256, while blue stays at
            // 90. Column 63 gives 63 * 7 = 441, stored as 185. The picture therefore has detail in
            // both directions, which gives the encoder real scan data to write.
            row[size_t(x) * 3] = static_cast<unsigned char>(x * 7);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(cinfo.next_scanline * 11);
            row[size_t(x) * 3 + 2] = 90;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Finishing writes the last coded bytes and the end marker through the FILE, so it has to come
    // before fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(fp);
}

// A JPEG of 64x48 whose start-of-frame marker claims another size; cut `keep` bytes into its
// scan data when keep is not 0 (a damaged stream with whole headers).
void writeDamagedJpeg(const fs::path& p, int claimedWidth, int claimedHeight, size_t keep) {
    // The intact image goes to a side file next to p and is removed as soon as its bytes are in
    // memory. The patched bytes reach p in one write, so p never holds the undamaged version.
    const fs::path source = p.string() + ".src";
    writeRgbJpeg(source, 64, 48);
    std::string bytes = readText(source);
    fs::remove(source);
    // FF C0 starts the baseline frame header. After the two marker bytes come two of length and
    // one of precision, so the height sits at offset 5 and the width at offset 7, high byte first.
    // A claimed height of 13494 is 0x34B6 and is stored as 34 B6.
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    bytes[sof + 5] = char(claimedHeight >> 8);
    bytes[sof + 6] = char(claimedHeight & 0xFF);
    bytes[sof + 7] = char(claimedWidth >> 8);
    bytes[sof + 8] = char(claimedWidth & 0xFF);
    // With keep at 0 the scan stays whole and only the claimed size can be wrong. Otherwise the
    // file is cut inside the scan, behind headers that still parse.
    if (keep != 0) {
        const size_t sos = bytes.find("\xFF\xDA");
        ASSERT_NE(sos, std::string::npos);
        // The scan header's length field counts its own two bytes but not the marker, so the coded
        // data begins at sos + 2 + length. A three-component scan has length 12, which puts the
        // data at sos + 14. The uint8_t casts keep bytes from 0x80 up from being sign-extended
        // into a wrong length.
        const size_t scan = sos + 2 + ((size_t(uint8_t(bytes[sos + 2])) << 8) | uint8_t(bytes[sos + 3]));
        bytes.resize(scan + keep);
    }
    writeText(p, bytes);
}

// Whether the built library has the export: the report must say the same.
// The library stays loaded, as in the host (its registrations outlive a dlclose).
bool libraryHas(const char* name) {
    // Loaded once, at the first call, and shared by the tests that ask. If the load fails the
    // handle stays null, so each later question is answered with false and the tests expect the
    // export to be reported as missing.
    static void* h = dlopen(kLib.c_str(), RTLD_NOW);
    return h && dlsym(h, name) != nullptr;
}

// No scenario file is passed, so the program falls back to its built-in sample. What the test
// expects of the steps follows from the exports that libraryHas finds, so it works with a library
// that lacks some of them.
TEST_F(Sim, BuiltinScenarioRunsAndReportsEveryStep) {
    const fs::path out = dir_ / "out";
    const RunResult r = run({"--out", out.string()});
    // Checked before the exit code, because a process killed by a signal has no exit code of its
    // own. The other tests keep the same order.
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("builtin-sample"), std::string::npos) << r.out;

    Json rep = report(out);
    ASSERT_TRUE(rep) << "report.json does not parse";
    EXPECT_EQ(str(rep.get(), "scenario"), "builtin-sample");
    EXPECT_EQ(str(rep.get(), "library"), kLib);
    json_object* steps = get(rep.get(), "steps");
    // json-c asserts on the length of a non-array, so the type is settled before
    // json_object_array_length is called.
    ASSERT_TRUE(steps && json_object_is_type(steps, json_type_array));
    const char* expected[] = {"getAlgoWrapperList", "getIPUAlgoWrapperList", "InitItfLogInfoFunc"};
    ASSERT_EQ(json_object_array_length(steps), 3u);
    for (size_t i = 0; i < 3; ++i) {
        json_object* s = json_object_array_get_idx(steps, i);
        EXPECT_EQ(str(s, "step"), expected[i]);
        // A missing export is a reported state and not a failed run: the exit code was already
        // required to be 0 above.
        EXPECT_EQ(str(s, "status"), libraryHas(expected[i]) ? "ok" : "missing") << expected[i];
    }
    json_object* wrappers = json_object_array_get_idx(steps, 0);
    // The result and the records are looked at only when the library has this export. Then the
    // table must be complete and in order, with record i carrying algoType i from 0 to 94.
    if (str(wrappers, "status") == "ok") {
        EXPECT_EQ(json_object_get_int(get(wrappers, "result")), 95);
        json_object* records = get(wrappers, "records");
        ASSERT_TRUE(records);
        ASSERT_EQ(json_object_array_length(records), 95u);
        for (size_t i = 0; i < 95; ++i)
            EXPECT_EQ(json_object_get_int(get(json_object_array_get_idx(records, i), "algoType")), int(i));
    }
    json_object* frames = get(rep.get(), "frames");
    ASSERT_TRUE(frames);
    EXPECT_EQ(json_object_array_length(frames), 3u);
    EXPECT_EQ(json_object_array_length(get(rep.get(), "outputs")), 3u);
    // Then one capture of the decision road, whose result is written beside the inputs.
    json_object* captures = get(get(rep.get(), "decision"), "captures");
    ASSERT_TRUE(captures);
    ASSERT_EQ(json_object_array_length(captures), 1u);
    json_object* result = get(at(captures, 0), "result");
    // When the capture has no result, the report's result_error is printed in its place, so the
    // failure shows the reason.
    ASSERT_TRUE(result) << str(at(captures, 0), "result_error");
    EXPECT_TRUE(decodeJpeg(readText(out / str(result, "jpeg"))).ok);
    // 640 * 480 luma bytes plus half as many chroma bytes, 460800 in total. The report gives file
    // names relative to the output directory, hence the join with out.
    EXPECT_EQ(readText(out / str(result, "raw")).size(), 640u * 480u * 3u / 2u);
    EXPECT_NE(r.out.find("decision capture 1:"), std::string::npos) << r.out;
}

// Two generated NV21 frames: raw outputs of the NV21 size, JPEGs that decode,
// and the EV step doubling the flat scene's luma.
TEST_F(Sim, GeneratedFramesBecomeRawAndJpegOutputs) {
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/two_nv21.json", "--out", out.string()});
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(out);
    ASSERT_TRUE(rep);
    EXPECT_EQ(str(rep.get(), "scenario"), "two-nv21");
    json_object* outputs = get(rep.get(), "outputs");
    ASSERT_TRUE(outputs);
    ASSERT_EQ(json_object_array_length(outputs), 2u);
    // On the 8-bit scale 0.18 * 255 = 45.9 rounds to 46 and 0.36 * 255 = 91.8 rounds to 92, so one
    // EV step doubles the value exactly.
    const uint8_t expectedLuma[2] = {46, 92};  // 0.18 and 0.36 of full scale
    for (size_t i = 0; i < 2; ++i) {
        json_object* o = json_object_array_get_idx(outputs, i);
        const std::string raw = readText(out / str(o, "raw"));
        ASSERT_EQ(raw.size(), 64u * 48u * 3u / 2u) << str(o, "raw");
        EXPECT_EQ(uint8_t(raw[0]), expectedLuma[i]);
        // The first and the last luma byte are probed, then the first chroma byte right behind
        // them. For 64x48 luma fills bytes 0 to 3071 and chroma starts at 3072; a wrong stride or
        // plane offset would show at one of these places. The size check above makes the indexes
        // valid.
        EXPECT_EQ(uint8_t(raw[64 * 48 - 1]), expectedLuma[i]);
        EXPECT_EQ(uint8_t(raw[64 * 48]), 128);  // grey: neutral chroma
        const JpegInfo j = decodeJpeg(readText(out / str(o, "jpeg")));
        ASSERT_TRUE(j.ok) << str(o, "jpeg") << ": " << j.error;
        EXPECT_EQ(j.width, 64);
        EXPECT_EQ(j.height, 48);
        // Even a grey scene has to be written as a colour JPEG with three components.
        EXPECT_EQ(j.components, 3);
    }
    json_object* steps = get(rep.get(), "steps");
    ASSERT_EQ(json_object_array_length(steps), 2u);
    EXPECT_EQ(str(json_object_array_get_idx(steps, 1), "step"), "InitItfLogInfoFunc");

    // The request as the host filled it: inputs, then the output slot.
    json_object* req = get(rep.get(), "request");
    ASSERT_TRUE(req);
    EXPECT_EQ(json_object_get_int(get(req, "frameNum")), 2);
    EXPECT_EQ(json_object_get_int(get(req, "capMode")), 4);
    // Comparing the serialised array checks the values, their order and their number in one go.
    EXPECT_STREQ(json_object_to_json_string_ext(get(req, "enabledAlgoList"), JSON_C_TO_STRING_PLAIN), "[23,74,4]");
    EXPECT_EQ(json_object_get_int(get(req, "params")), 1);
    json_object* slots = get(req, "slots");
    ASSERT_EQ(json_object_array_length(slots), 3u);
    EXPECT_EQ(str(json_object_array_get_idx(slots, 2), "role"), "output");
    // Metadata per slot, read back from the blocks: a frame's entry replaces the common one,
    // and the vendor name resolves through the host's registry.
    auto values = [&](size_t slot) {
        std::map<std::string, std::string> m;
        json_object* list = get(json_object_array_get_idx(slots, slot), "metadata");
        for (size_t i = 0; list && i < json_object_array_length(list); ++i) {
            json_object* e = json_object_array_get_idx(list, i);
            m[str(e, "tag")] = json_object_to_json_string_ext(get(e, "values"), JSON_C_TO_STRING_PLAIN);
        }
        return m;
    };
    // The maps are compared whole, so an entry too many fails as well as one too few. The exposure
    // time belongs to the second frame alone and must not leak into the first slot.
    const std::map<std::string, std::string> first = {{"android.sensor.sensitivity", "[400]"},
                                                      {"com.tavro.sim.evIndex", "[0]"}};
    const std::map<std::string, std::string> second = {{"android.sensor.sensitivity", "[400]"},
                                                       {"android.sensor.exposureTime", "[20000000]"},
                                                       {"com.tavro.sim.evIndex", "[1]"}};
    EXPECT_EQ(values(0), first);
    EXPECT_EQ(values(1), second);
    // The host buffers hold the frames' pixels.
    for (size_t i = 0; i < 2; ++i) {
        json_object* buf = get(json_object_array_get_idx(slots, i), "buffer");
        ASSERT_TRUE(buf);
        EXPECT_EQ(json_object_get_int(get(buf, "format")), 17);
        EXPECT_EQ(json_object_get_int(get(buf, "width")), 64);
        // The report's hash of the host buffer is compared with a hash of the raw output file.
        // That works directly because these frames have no row padding: 64 * 48 * 3 / 2 = 4608
        // bytes on both sides.
        EXPECT_EQ(str(buf, "fnv1a"), fnv1a(readText(out / str(json_object_array_get_idx(outputs, i), "raw"))));
    }
}

// Frames read from a strided raw file and from an odd-sized JPEG.
TEST_F(Sim, RawFileAndJpegFrames) {
    const int w = 64, h = 32, stride = 80;
    // NV12 has 32 luma rows and 16 chroma rows here, 48 rows of 80 bytes or 3840 bytes in all.
    // Just 64 bytes of each row are picture; the other 16 are padding.
    std::string raw(size_t(stride) * h * 3 / 2, '\0');
    // The pattern repeats every 251 bytes, a prime, so no two of the 48 rows are alike, and the
    // padding is filled too. A reader that used the wrong stride or let padding through would
    // change the hash below.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = char(i * 31 % 251);
    writeText(dir_ / "in.nv12", raw);
    writeRgbJpeg(dir_ / "in.jpg", 33, 17);
    writeText(dir_ / "s.json", R"({"frames": [
        {"file": "in.nv12", "format": "NV12", "width": 64, "height": 32, "stride": 80},
        {"jpeg": "in.jpg"}], "steps": []})");
    const fs::path out = dir_ / "out";
    const RunResult r = run({(dir_ / "s.json").string(), "--out", out.string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(out);
    ASSERT_TRUE(rep);
    // The scenario has no name field, so the report falls back to the file name without its
    // extension, "s" for s.json.
    EXPECT_EQ(str(rep.get(), "scenario"), "s");
    json_object* outputs = get(rep.get(), "outputs");
    ASSERT_EQ(json_object_array_length(outputs), 2u);
    json_object* o0 = json_object_array_get_idx(outputs, 0);
    // The raw output keeps the file's own stride, padding included, so it must equal the 3840
    // input bytes. The host buffer is the one that is packed, which the next check covers.
    EXPECT_EQ(readText(out / str(o0, "raw")), raw);
    // The host buffer holds the rows without the file's row padding.
    std::string tight;
    // Takes the first 64 of every 80 bytes over 32 + 16 = 48 rows, which gives 3072 bytes. The
    // chroma rows have the same byte width as the luma rows in a semi-planar format, so one loop
    // serves both.
    for (int y = 0; y < h * 3 / 2; ++y) tight += raw.substr(size_t(y) * stride, size_t(w));
    json_object* slot0 = json_object_array_get_idx(get(get(rep.get(), "request"), "slots"), 0);
    EXPECT_EQ(str(get(slot0, "buffer"), "fnv1a"), fnv1a(tight));
    EXPECT_EQ(json_object_get_int(get(get(slot0, "buffer"), "format")), 35);
    // The JPEG has to be as wide as the picture, 64, and not as wide as the stride, 80.
    EXPECT_EQ(decodeJpeg(readText(out / str(o0, "jpeg"))).width, w);
    // The odd last column and row are dropped to fit NV21.
    json_object* o1 = json_object_array_get_idx(outputs, 1);
    // The 33x17 source becomes 32x16, since 4:2:0 chroma covers blocks of two by two pixels. The
    // raw file then holds 32 * 16 * 3 / 2 = 768 bytes.
    EXPECT_EQ(json_object_get_int(get(o1, "width")), 32);
    EXPECT_EQ(json_object_get_int(get(o1, "height")), 16);
    EXPECT_EQ(str(o1, "format"), "NV21");
    EXPECT_EQ(readText(out / str(o1, "raw")).size(), 32u * 16u * 3u / 2u);
    const JpegInfo j = decodeJpeg(readText(out / str(o1, "jpeg")));
    EXPECT_TRUE(j.ok);
    EXPECT_EQ(j.width, 32);
}

// Each row of the table is a scenario with one thing wrong, and the run must refuse it with a
// message that points at the field. The rows are data for one loop at the end; a new check in the
// scenario reader needs just a new row.
TEST_F(Sim, MalformedScenariosFailWithAMessage) {
    // A frame that is valid on its own. Rows that test another field embed it, so the complaint
    // cannot come from the frame.
    const std::string gen = R"({"generate": {"format": "NV21", "width": 64, "height": 48}})";
    // Wraps top-level fields in a scenario with one valid frame. Despite its name it serves fields
    // other than stages too, such as watermark and face_edit.
    auto withStages = [&](const std::string& fields) { return R"({"frames": [)" + gen + "], " + fields + "}"; };
    // Joins n copies of an item with commas: three copies of X give X,X,X without a trailing
    // comma, which keeps the JSON valid. The rows use it with 101 copies, one more than the limit
    // of 100 they test.
    auto repeat = [](const std::string& item, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out;
    };
    // A 64x48 NV21 frame needs 4608 bytes and this file has 100. The stride rows use it as well
    // and still expect a message about the stride or the limit, so the geometry has to be judged
    // before the file length.
    writeText(dir_ / "short.nv21", std::string(100, 'x'));
    // Serves twice: as a JPEG that libjpeg refuses and as a json_params file that is not JSON.
    writeText(dir_ / "bad.jpg", "not a jpeg at all");
    // Intact data behind a frame header that claims 14353x13494. The expected message compares the
    // claimed size with the size of the file, so such a header has to be refused for that
    // mismatch.
    writeDamagedJpeg(dir_ / "huge.jpg", 14353, 13494, 0);
    // The claimed size is true here, but the scan stops after 40 bytes. The headers alone look
    // fine, so the damage shows only when the pixels are decoded.
    writeDamagedJpeg(dir_ / "cut.jpg", 64, 48, 40);
    // Several values sit just past an edge. A width of 4294967298 is 2^32 + 2 and would turn into
    // a plausible 2 if cut to 32 bits; 2147483648 is one above the largest int; names of 64
    // characters and a property value of 92 are refused. Keep such numbers exact when editing the
    // rows.
    struct Case {
        const char* name;
        // A std::string and not a literal pointer, because many rows are joined from pieces at run
        // time.
        std::string text;
        // Part of the expected error output, not the whole of it. Where several fields share a
        // wording, the row includes the field path, so that a complaint about another field does
        // not pass.
        const char* message;
    } cases[] = {
        {"bad json", R"({"frames": [)", "invalid JSON"},
        {"trailing text", R"({"frames": [)" + gen + R"(]} x)", "invalid JSON"},
        {"not an object", R"([1, 2])", "must be an object"},
        {"frames wrong type", R"({"frames": "x"})", "frames: must be an array"},
        {"no frames", R"({"frames": []})", "at least one frame"},
        {"unknown field", R"({"frames": [)" + gen + R"(], "framez": 1})", "framez: unknown field"},
        {"capture mode text", R"({"capture_mode": "4", "frames": [)" + gen + "]}", "capture_mode: must be an integer"},
        {"unknown step", R"({"frames": [)" + gen + R"(], "steps": ["runEverything"]})", "unknown step \"runEverything\""},
        {"unknown algorithm", R"({"enabled_algos": ["diz_algo_nothing"], "frames": [)" + gen + "]}",
         "unknown algorithm"},
        {"algorithm out of range", R"({"enabled_algos": [95], "frames": [)" + gen + "]}", "enabled_algos[0]"},
        {"unknown format",
         R"({"frames": [{"generate": {"format": "YV12", "width": 64, "height": 48}}]})", "unknown format"},
        {"odd geometry",
         R"({"frames": [{"generate": {"format": "NV21", "width": 63, "height": 48}}]})", "even width"},
        {"zero width",
         R"({"frames": [{"generate": {"format": "NV21", "width": 0, "height": 48}}]})", "frames[0].generate.width"},
        {"huge width",
         R"({"frames": [{"generate": {"format": "NV21", "width": 4294967298, "height": 2}}]})", "width"},
        {"frame size overflow",
         R"({"frames": [{"generate": {"format": "P010", "width": 16384, "height": 16384}}]})", "exceeds the limit"},
        {"stride below row",
         R"({"frames": [{"file": "short.nv21", "format": "NV21", "width": 64, "height": 48, "stride": 32}]})",
         "stride"},
        {"stride overflow",
         R"({"frames": [{"file": "short.nv21", "format": "NV21", "width": 64, "height": 48, "stride": 2147483647}]})",
         "exceeds the limit"},
        {"missing file",
         R"({"frames": [{"file": "nowhere.nv21", "format": "NV21", "width": 64, "height": 48}]})", "cannot open"},
        {"short file",
         R"({"frames": [{"file": "short.nv21", "format": "NV21", "width": 64, "height": 48}]})", "needs 4608"},
        {"missing jpeg", R"({"frames": [{"jpeg": "nowhere.jpg"}]})", "cannot open"},
        {"broken jpeg", R"({"frames": [{"jpeg": "bad.jpg"}]})", "libjpeg"},
        {"jpeg larger than its file", R"({"frames": [{"jpeg": "huge.jpg"}]})",
         "JPEG of 14353x13494 in a file of"},
        {"damaged jpeg", R"({"frames": [{"jpeg": "cut.jpg"}]})", "damaged JPEG data"},
        {"bad metadata type",
         R"({"metadata": [{"tag": "android.sensor.sensitivity", "type": "int16", "values": [1]}], "frames": [)" + gen +
             "]}",
         "unknown type"},
        {"metadata value type",
         R"({"metadata": [{"tag": 1, "type": "int32", "values": ["x"]}], "frames": [)" + gen + "]}",
         "metadata[0].values[0]: must be an integer"},
        {"byte out of range",
         R"({"metadata": [{"tag": 1, "type": "byte", "values": [256]}], "frames": [)" + gen + "]}", "values[0]"},
        {"property not text", R"({"properties": {"a.b": 1}, "frames": [)" + gen + "]}", "properties.a.b"},
        {"device root missing", R"({"device_root": "/nonexistent/root", "frames": [)" + gen + "]}", "device_root"},
        {"two frame sources", R"({"frames": [{"jpeg": "bad.jpg", "file": "short.nv21"}]})", "exactly one of"},
        {"short motion sample",
         R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}, "accelerometer": [1, 2]}]})",
         "frames[0].accelerometer: needs [x, y, z]"},
        {"motion sample not a number",
         R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}, "magnetometer": [1, "y", 3]}]})",
         "frames[0].magnetometer[1]"},
        {"unknown tag",
         R"({"metadata": [{"tag": "android.sensor.nothing", "type": "int32", "values": [1]}], "frames": [)" + gen + "]}",
         "unknown tag \"android.sensor.nothing\""},
        {"unknown tag number",
         R"({"metadata": [{"tag": "0x7fff0000", "type": "int32", "values": [1]}], "frames": [)" + gen + "]}",
         "unknown tag 0x7fff0000"},
        {"tag of another type",
         R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}, "metadata": [)"
         R"({"tag": "android.sensor.sensitivity", "type": "float", "values": [1.5]}]}]})",
         "frames[0].metadata[0].type: tag \"android.sensor.sensitivity\" holds int32"},
        {"vendor tag without section",
         R"({"metadata": [{"tag": "nosection", "type": "int32", "values": [1]}], "frames": [)" + gen + "]}",
         "not a vendor tag name"},
        {"property value too long",
         R"({"properties": {"a.b": ")" + std::string(92, 'v') + R"("}, "frames": [)" + gen + "]}",
         "value longer than 91"},
        {"json params missing", R"({"json_params": "nowhere.json", "frames": [)" + gen + "]}", "json_params: cannot load"},
        {"json params malformed", R"({"json_params": "bad.jpg", "frames": [)" + gen + "]}", "json_params: cannot load"},
        // Stage records and the automatic road.
        {"stages wrong type", withStages(R"("stages": {"name": "A"})"), "stages: must be an array"},
        {"stages empty", withStages(R"("stages": [])"), "stages: must hold at least one stage"},
        {"too many stages", withStages(R"("stages": [)" + repeat(R"({"name": "S"})", 101) + "]"),
         "capture holds at most 100"},
        {"stage without name", withStages(R"("stages": [{"steps": []}])"), "stages[0]: missing field \"name\""},
        {"stage name too long", withStages(R"("stages": [{"name": ")" + std::string(64, 'n') + R"("}])"),
         "stages[0].name: \"nnnn"},
        {"dependency name too long",
         withStages(R"("stages": [{"name": "A", "dependencies": [")" + std::string(64, 'd') + R"("]}])"),
         "stages[0].dependencies[0]: "},
        {"too many steps", withStages(R"("stages": [{"name": "A", "steps": [)" + repeat(R"({"sub": "probe"})", 101) + "]}]"),
         "stages[0].steps: 101 steps"},
        {"too many dependencies",
         withStages(R"("stages": [{"name": "A", "dependencies": [)" + repeat(R"("X")", 101) + "]}]"),
         "stages[0].dependencies: 101 names"},
        {"unknown stage field", withStages(R"("stages": [{"name": "A", "deps": []}])"), "stages[0].deps: unknown field"},
        {"needCopy not boolean", withStages(R"("stages": [{"name": "A", "needCopy": 1}])"),
         "stages[0].needCopy: must be true or false"},
        {"sub below the ids", withStages(R"("stages": [{"name": "A", "steps": [{"sub": 5}]}])"),
         "stages[0].steps[0].sub: value 5 is outside"},
        {"reserved probe id", withStages(R"("stages": [{"name": "A", "steps": [{"sub": 9005}]}])"),
         "reserved for probes"},
        {"unknown step kind", withStages(R"("stages": [{"name": "A", "steps": [{"sub": "hdr"}]}])"),
         "stages[0].steps[0].sub: unknown step kind"},
        {"step without sub", withStages(R"("stages": [{"name": "A", "steps": [{"func": "init"}]}])"),
         "stages[0].steps[0]: missing field \"sub\""},
        {"unknown function", withStages(R"("stages": [{"name": "A", "steps": [{"sub": 1001, "func": "run"}]}])"),
         "stages[0].steps[0].func: unknown function"},
        {"function out of range", withStages(R"("stages": [{"name": "A", "steps": [{"sub": 1001, "func": 4}]}])"),
         "stages[0].steps[0].func: value 4"},
        {"process type text",
         withStages(R"("stages": [{"name": "A", "steps": [{"sub": "probe", "process_type": "1"}]}])"),
         "stages[0].steps[0].process_type: must be an integer"},
        {"process type beyond 32 bits",
         withStages(R"("stages": [{"name": "A", "steps": [{"sub": "probe", "process_type": 2147483648}]}])"),
         "process_type: value 2147483648"},
        {"unknown step field", withStages(R"("stages": [{"name": "A", "steps": [{"sub": 1001, "pt": 1}]}])"),
         "stages[0].steps[0].pt: unknown field"},
        {"threads zero", withStages(R"("threads": 0, "stages": [{"name": "A"}])"), "threads: value 0 is outside 1..64"},
        {"both roads",
         withStages(R"("stages": [{"name": "A"}], "auto_pipeline": {"flags": ["diz_subalgo_post_process"]})"),
         "not both"},
        {"prior captures without stages", withStages(R"("prior_captures": [{}])"),
         "prior_captures: needs \"stages\""},
        {"no prior capture", withStages(R"("stages": [{"name": "A"}], "prior_captures": [])"),
         "prior_captures: 1 to 8 captures"},
        {"prior capture field", withStages(R"("stages": [{"name": "A"}], "prior_captures": [{"param": {}}])"),
         "prior_captures[0].param: unknown field"},
        {"prior capture stage", withStages(R"("stages": [{"name": "A"}], "prior_captures": [{"stages": [{}]}])"),
         "prior_captures[0].stages[0]: missing field \"name\""},
        {"auto without flags", withStages(R"("auto_pipeline": {"flags": []})"), "auto_pipeline.flags: must name"},
        {"auto flag not text", withStages(R"("auto_pipeline": {"flags": [3]})"), "auto_pipeline.flags[0]: must be a string"},
        {"auto unknown field", withStages(R"("auto_pipeline": {"flags": ["x"], "order": 1})"),
         "auto_pipeline.order: unknown field"},
        {"preview with frames", withStages(R"("preview": {"frames": 2})"), "not both"},
        {"preview with decision", R"({"preview": {"frames": 2}, "decision": {}})", "decision: a preview scenario"},
        {"preview keyframe field", R"({"preview": {"frames": 5, "keyframes": [{"fram": 1}]}})",
         "preview.keyframes[0].fram: unknown field"},
        {"preview ramp from its own frame", R"({"preview": {"frames": 5, "keyframes": [{"frame": 2, "ramp_from": 2}]}})",
         "preview.keyframes[0].ramp_from: value 2 is outside 0..1"},
        {"preview input field", R"({"preview": {"frames": 5, "keyframes": [{"input": {"zoom": 2}}]}})",
         "preview.keyframes[0].input.zoom: not an input record field"},
        {"preview keyframes out of order", R"({"preview": {"frames": 5, "keyframes": [{"frame": 3}, {"frame": 1}]}})",
         "preview.keyframes[1].frame: keyframes must come in frame order"},
        {"preview with a watermark", R"({"preview": {"frames": 2}, "watermark": {}})", "not both"},
        {"watermark slogan without height", withStages(R"("watermark": {"slogans": [{"width": 5}]})"),
         "watermark.slogans[0]: needs width and height"},
        {"watermark reserve not text", withStages(R"("watermark": {"app": [{"reserves": {"a": 1}}]})"),
         "watermark.app[0].reserves.a: must be a string"},
        {"face edit unknown call", withStages(R"("face_edit": {"calls": ["open"]})"),
         "face_edit.calls[0]: unknown call \"open\""},
        {"face edit no calls", withStages(R"("face_edit": {"calls": []})"), "face_edit.calls: name at least one call"},
        {"face edit unregister type", withStages(R"("face_edit": {"calls": [{"call": "unregister", "type": 1}]})"),
         "face_edit.calls[0].type: unregister takes no type"},
        {"face edit context", withStages(R"("face_edit": {"context": "window"})"), "face_edit.context: unknown context"},
        {"face edit call context", withStages(R"("face_edit": {"calls": [{"call": "process", "context": 1}]})"),
         "face_edit.calls[0].context: must be a string"},
        {"face edit threads", withStages(R"("face_edit": {"calls": [{"call": "process", "threads": 99}]})"),
         "face_edit.calls[0].threads: value 99 is outside 1..16"},
        {"face edit half a texture size", withStages(R"("face_edit": {"texture": {"width": 8}})"),
         "face_edit.texture: give both width and height"},
        {"face edit removes an empty key", withStages(R"("face_edit": {"calls": [{"call": "process", "remove": [""]}]})"),
         "face_edit.calls[0].remove[0]: must not be empty"},
        {"face edit controls without a root",
         withStages(R"("face_edit": {"calls": [{"call": "process", "controls": {"libx": {}}}]})"),
         "face_edit.calls: controls need the scenario's own device_root"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; without it the rows could not be told apart, since
        // they share the checks and the file name bad.json.
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "bad.json";
        writeText(file, c.text);
        const RunResult r = run({file.string(), "--out", (dir_ / "out").string()});
        // A crash is also an unsuccessful end, so it is ruled out first; a refusal has to be a
        // normal exit.
        ASSERT_TRUE(r.exited) << "killed by signal " << r.signal << "\n" << r.err;
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // In a build with sanitizers a memory error also ends in a non-zero status and would look
        // like a proper refusal. Their reports are therefore searched for by text; "runtime error"
        // is the wording of the undefined behaviour checker, which can report and still let the
        // program run on.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    }
    // Too many frames for a request.
    std::string many = R"({"frames": [)";
    // Twenty-four frames, one more than the limit of 23 named in the message. The frames are
    // valid, so nothing but their number can be the reason.
    for (int i = 0; i < 24; ++i) many += (i ? "," : "") + gen;
    writeText(dir_ / "many.json", many + "]}");
    const RunResult r = run({(dir_ / "many.json").string(), "--out", (dir_ / "out").string()});
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("at most 23"), std::string::npos) << r.err;
}

// A run whose library misuses the host's buffers ends with status 4 and the host's own lines.
TEST_F(Sim, HostFaultsEndTheRunWithTheirLines) {
    const RunResult r = run({kFixtures + "/stage_probes.json", "--lib", FAKE_QUORVEL_HOST_FAULT, "--out",
                             (dir_ / "out").string()});
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    // Status 4 is kept apart from the others in these tests: 1 for the command line or scenario, 2
    // for a library that does not load and 3 for a stage set that cannot run.
    EXPECT_EQ(r.code, 4) << r.err;
    // Matched up to the line end, so the whole line is fixed. "(nil)" is how glibc prints a null
    // pointer, which means the library unlocked a null buffer.
    EXPECT_NE(r.err.find("quorvel-sim: host fault: camDizBufferUnlock: unknown buffer (nil)\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("quorvel-sim: host fault: 1 lock(s) left on live buffers\n"), std::string::npos) << r.err;
    // Besides the total, the host names the buffer that is still locked. Just the end of that line
    // is matched, from the buffer's name on.
    EXPECT_NE(r.err.find("(fake_locked): 1 lock(s)"), std::string::npos) << r.err;
}

// The records as a library with a known table exports them.
TEST_F(Sim, ReportsTheExportedRecords) {
    // This library's table is fixed, so the expectations are plain literals and libraryHas, which
    // looks into the real library, is not asked.
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/stage_probes.json", "--lib", FAKE_QUORVEL, "--out", out.string()});
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(out);
    ASSERT_TRUE(rep);
    json_object* steps = get(rep.get(), "steps");
    ASSERT_EQ(json_object_array_length(steps), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(str(json_object_array_get_idx(steps, i), "status"), "ok");

    json_object* wrappers = json_object_array_get_idx(steps, 0);
    EXPECT_EQ(json_object_get_int(get(wrappers, "result")), 95);
    json_object* records = get(wrappers, "records");
    ASSERT_EQ(json_object_array_length(records), 95u);
    // Gives record i's function names as JSON text, so one comparison covers which functions are
    // set and in what order. Record 4 gives registerFunc, process and getInfo; a record without
    // functions gives "[]".
    auto functions = [&](json_object* list, size_t i) {
        return std::string(json_object_to_json_string_ext(get(json_object_array_get_idx(list, i), "functions"),
                                                          JSON_C_TO_STRING_PLAIN));
    };
    EXPECT_EQ(functions(records, 0), "[]");
    EXPECT_EQ(functions(records, 4), R"(["registerFunc","process","getInfo"])");
    EXPECT_EQ(str(json_object_array_get_idx(records, 4), "name"), "diz_algo_hdr");
    EXPECT_EQ(functions(records, 65), R"(["contextInit"])");
    EXPECT_EQ(json_object_get_int(get(json_object_array_get_idx(records, 94), "algoType")), 94);

    json_object* ipu = json_object_array_get_idx(steps, 1);
    EXPECT_EQ(json_object_get_int(get(ipu, "result")), 2);
    json_object* ipuRecords = get(ipu, "records");
    ASSERT_EQ(json_object_array_length(ipuRecords), 2u);
    // In this shorter list the position is not the type: the first of its two records has algoType
    // 15. In the main list above the last record, 94, has type 94.
    EXPECT_EQ(json_object_get_int(get(json_object_array_get_idx(ipuRecords, 0), "algoType")), 15);
    EXPECT_EQ(functions(ipuRecords, 1), R"(["registerFunc","process"])");
    EXPECT_TRUE(json_object_get_boolean(get(json_object_array_get_idx(steps, 2), "called")));

    // Without the row lookup and the trigger export, row steps fail and probes still run.
    json_object* pipe = get(rep.get(), "pipeline");
    ASSERT_TRUE(pipe);
    EXPECT_EQ(str(pipe, "getSubAlgoInfoById"), "missing");
    EXPECT_EQ(str(pipe, "getAlgoTriggerInstance"), "missing");
    // A step that fails is recorded in the report and does not change the exit status, which was
    // required to be 0 above. A caller that needs to know has to read this field.
    EXPECT_EQ(str(pipe, "result"), "step failed");
    json_object* stages = get(pipe, "stages");
    ASSERT_EQ(json_object_array_length(stages), 3u);
    // Counts the steps that took the row branch. Without the final check for 2, a report that held
    // nothing but probes would pass without testing that branch.
    int rowSteps = 0;
    for (size_t i = 0; i < 3; ++i) {
        json_object* list = get(at(stages, i), "steps");
        for (size_t k = 0; k < json_object_array_length(list); ++k) {
            json_object* st = at(list, k);
            // The probe object tells the two kinds of step apart. A probe succeeds and skips the
            // trigger, while a row step ends with -1 and finds both the row lookup and the trigger
            // missing.
            if (get(st, "probe")) {
                EXPECT_EQ(num(st, "status"), 0);
                EXPECT_EQ(str(get(st, "trigger"), "begin"), "skipped");
            } else {
                ++rowSteps;
                EXPECT_EQ(num(st, "status"), -1);
                EXPECT_EQ(str(st, "resolved"), "no getSubAlgoInfoById");
                EXPECT_EQ(str(get(st, "trigger"), "begin"), "missing");
            }
        }
    }
    EXPECT_EQ(rowSteps, 2);
}

TEST_F(Sim, CommandLineAndLibraryErrors) {
    // The --lib rows cover three ways to fail: no such file, a file that is not a shared library,
    // and a library with an undefined symbol. The last one must name the symbol, so it has to
    // surface at load time and not at the first call.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"--lib", (dir_ / "libnothing.so").string()}, 2, "cannot load library"},
        {{"--lib", kFixtures + "/two_nv21.json"}, 2, "cannot load library"},
        {{"--lib", FAKE_QUORVEL_UNRESOLVED}, 2, "quorvelFakeUndefinedSymbol"},
        {{"--bogus"}, 1, "unknown option"},
        {{"--out"}, 1, "needs a value"},
        {{"a.json", "b.json"}, 1, "more than one scenario"},
        {{(dir_ / "absent.json").string()}, 1, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = c.args;
        // The library rows get an output directory of their own under the test's directory. The
        // usage rows are left as they are: the row with a bare "--out" tests that its value is
        // missing, and more arguments would supply one.
        if (c.code == 2) args.insert(args.end(), {"--out", (dir_ / "out").string()});
        const RunResult r = run(args);
        ASSERT_TRUE(r.exited) << "signal " << r.signal;
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Stage A, then B and C, which wait only for A: each probe reads back its own process type
// on its own thread, and B and C run on two workers after A.
TEST_F(Sim, ThreeStagesRunInDependencyOrder) {
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/three_stages.json", "--out", out.string()});
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Json rep = report(out);
    ASSERT_TRUE(rep);
    json_object* pipe = get(rep.get(), "pipeline");
    ASSERT_TRUE(pipe);
    EXPECT_EQ(str(pipe, "road"), "stages");
    EXPECT_EQ(num(pipe, "records"), 3);
    EXPECT_EQ(num(pipe, "threads"), 4);
    EXPECT_GE(num(pipe, "status"), 0);
    json_object* stages = get(pipe, "stages");
    ASSERT_EQ(json_object_array_length(stages), 3u);
    // B and C may appear in either order in the report, so the stages are looked up by name. A's
    // place is fixed, because the others wait for it.
    std::map<std::string, json_object*> byName;
    for (size_t i = 0; i < 3; ++i) byName[str(at(stages, i), "name")] = at(stages, i);
    ASSERT_EQ(str(at(stages, 0), "name"), "A");
    // Checked before the lookups below, since operator[] on a map would quietly insert a null
    // entry for a missing name.
    ASSERT_TRUE(byName.count("B") && byName.count("C"));
    json_object *a = byName["A"], *b = byName["B"], *c = byName["C"];
    EXPECT_NE(num(b, "thread"), num(c, "thread"));
    // Both stages are bounded on each side: they start no earlier than A ended and end within the
    // pipeline's total time. Nothing is said about the order of B and C between themselves.
    for (json_object* later : {b, c}) {
        EXPECT_GE(ms(later, "start_ms"), ms(a, "end_ms")) << str(later, "name");
        EXPECT_LE(ms(later, "end_ms"), ms(pipe, "time_ms")) << str(later, "name");
    }

    // Every probe saw its own process type under its own thread's key.
    const std::map<std::string, std::vector<int>> probeTypes = {{"A", {11}}, {"B", {22}}, {"C", {33, -5}}};
    const bool hasTrigger = libraryHas("getAlgoTriggerInstance");
    for (const auto& [name, types] : probeTypes) {
        SCOPED_TRACE(name);
        json_object* stage = byName[name];
        json_object* steps = get(stage, "steps");
        std::vector<int> seen;
        for (size_t k = 0; k < json_object_array_length(steps); ++k) {
            json_object* st = at(steps, k);
            EXPECT_EQ(num(st, "index"), int(k));
            // A stage stays on one worker: each of its steps must report the thread of the stage.
            EXPECT_EQ(num(st, "thread"), num(stage, "thread"));
            json_object* probe = get(st, "probe");
            // A step without a probe object is the library row. It is checked here and then left
            // with continue, so that seen collects probe values alone.
            if (!probe) {
                // The library's post-process row, with the trigger around it.
                EXPECT_EQ(num(st, "sub"), 1047);
                EXPECT_EQ(str(st, "func"), "process");
                // The row's name comes from the library's own lookup, so it can be expected only
                // when that export exists.
                if (libraryHas("getSubAlgoInfoById")) EXPECT_EQ(str(st, "row"), "postProcess");
                EXPECT_EQ(str(get(st, "trigger"), "begin"), hasTrigger ? "called" : "missing");
                EXPECT_EQ(str(get(st, "trigger"), "end"), hasTrigger ? "called" : "missing");
                continue;
            }
            EXPECT_EQ(num(st, "status"), 0);
            EXPECT_EQ(str(get(st, "trigger"), "begin"), "skipped");
            EXPECT_TRUE(json_object_get_boolean(get(probe, "present")));
            EXPECT_EQ(num(probe, "process_type"), num(st, "process_type"));
            EXPECT_EQ(num(probe, "thread"), num(stage, "thread"));
            // The key ends in the thread number: a stage on thread 2 reads "process_type2". Stages
            // that run at the same time therefore do not overwrite each other's value.
            EXPECT_EQ(str(probe, "key"), "process_type" + std::to_string(num(stage, "thread")));
            // Not every probe has this field. Where it is present it must be true.
            if (get(probe, "met")) EXPECT_TRUE(json_object_get_boolean(get(probe, "met")));
            seen.push_back(num(probe, "process_type"));
        }
        EXPECT_EQ(seen, types);
    }
    // The parameter is held as text, and the probe reports both forms: "11" here and the number 11
    // in the comparison above.
    EXPECT_EQ(str(get(at(get(a, "steps"), 0), "probe"), "text"), "11");
    EXPECT_EQ(str(at(get(a, "steps"), 0), "func"), "init");
    EXPECT_NE(r.out.find("pipeline (stages): 3 stages on 4 threads"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
}

// The automatic constructor on the units the library registered at load.
TEST_F(Sim, AutomaticRoadRunsRotateMirrorThenPostProcess) {
    // The scenario names flags and no stages, so the stages and their order in the report come
    // from the library's registered units. The test pins that order as well as the function behind
    // each step.
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/auto_rotate_post.json", "--out", out.string()});
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Json rep = report(out);
    ASSERT_TRUE(rep);
    json_object* pipe = get(rep.get(), "pipeline");
    ASSERT_TRUE(pipe);
    EXPECT_EQ(str(pipe, "road"), "auto");
    json_object* stages = get(pipe, "stages");
    ASSERT_TRUE(stages);
    // order and funcs run in parallel: entry i of each describes stage i. The mirror step is
    // registered, run and unregistered before the post-process stage.
    const char* order[] = {"rotateMirrorRegister", "rotateMirrorProcess", "rotateMirrorUnregister", "postProcess"};
    const char* funcs[] = {"init", "process", "uninit", "process"};
    ASSERT_EQ(json_object_array_length(stages), 4u);
    const bool hasTrigger = libraryHas("getAlgoTriggerInstance");
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        json_object* stage = at(stages, i);
        EXPECT_EQ(str(stage, "name"), order[i]);
        json_object* steps = get(stage, "steps");
        ASSERT_EQ(json_object_array_length(steps), 1u);
        json_object* st = at(steps, 0);
        EXPECT_EQ(str(st, "function"), order[i]);
        EXPECT_EQ(str(st, "func"), funcs[i]);
        EXPECT_EQ(num(st, "process_type"), 0);
        // Only the presence of a status is required; its value is left open.
        EXPECT_TRUE(get(st, "status"));
        EXPECT_EQ(str(get(st, "trigger"), "begin"), hasTrigger ? "called" : "missing");
        // The four stages form a chain, so each may start only when the one before it has ended.
        if (i > 0) EXPECT_GE(ms(stage, "start_ms"), ms(at(stages, i - 1), "end_ms"));
    }
    if (libraryHas("getSubAlgoInfoById")) {
        EXPECT_EQ(num(at(get(at(stages, 0), "steps"), 0), "sub"), 1001);
        EXPECT_EQ(num(at(get(at(stages, 3), "steps"), 0), "sub"), 1047);
    }
    json_object* flags = get(pipe, "flags");
    ASSERT_EQ(json_object_array_length(flags), 2u);
    EXPECT_EQ(str(at(flags, 1), "name"), "diz_subalgo_post_process");
    // The first flag brings in three units, namely register, process and unregister. Together with
    // the post-process unit they make the four stages checked above.
    EXPECT_EQ(json_object_array_length(get(at(flags, 0), "units")), 3u);
}

// Sets that cannot run end the run with a message and a non-zero status, not a hang.
TEST_F(Sim, UnrunnableStageSetsExitNonZero) {
    // The opening of a scenario with one valid frame and no library steps. It ends in a comma on
    // purpose: each row's fields are appended to it, and a closing brace completes the JSON.
    const std::string head = R"({"frames": [{"generate": {"format": "NV21", "width": 64, "height": 48}}], "steps": [], )";
    struct Case {
        const char* name;
        std::string fields;
        const char* message;
        // The stages the report must blame, in order; an empty list skips that check. In the cycle
        // row B waits for D, D for C and C for B. A waits for nothing and is therefore not listed,
        // although B depends on it.
        std::vector<std::string> badStages;
    } cases[] = {
        {"cycle",
         R"("stages": [{"name": "A", "steps": [{"sub": "probe"}]},
                       {"name": "B", "steps": [{"sub": "probe"}], "dependencies": ["A", "D"]},
                       {"name": "C", "dependencies": ["B"]},
                       {"name": "D", "dependencies": ["C"]}])",
         "stages wait for each other", {"B", "C", "D"}},
        {"self dependency", R"("stages": [{"name": "A", "dependencies": ["A"]}])", "stages wait for each other", {"A"}},
        {"dangling dependency",
         R"("stages": [{"name": "A"}, {"name": "B", "dependencies": ["A", "Z"]}])", "B waits for Z", {"B"}},
        {"duplicate stage", R"("stages": [{"name": "A"}, {"name": "A"}])", "two stages named A", {"A"}},
        {"auto without units", R"("auto_pipeline": {"flags": ["diz_subalgo_nothing"]})", "no unit registered", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "set.json";
        const fs::path out = dir_ / "out";
        writeText(file, head + c.fields + "}");
        const RunResult r = run({file.string(), "--out", out.string()});
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find("quorvel-sim: pipeline: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The report has to exist even though the run failed, and it carries the same reason as
        // the error output.
        Json rep = report(out);
        ASSERT_TRUE(rep);
        json_object* pipe = get(rep.get(), "pipeline");
        ASSERT_TRUE(pipe);
        EXPECT_NE(str(pipe, "error").find(c.message), std::string::npos);
        // No stage is reported, not even A of the cycle row, which could have run alone. The set
        // is refused as a whole.
        EXPECT_EQ(json_object_array_length(get(pipe, "stages")), 0u);
        if (!c.badStages.empty()) {
            std::vector<std::string> bad;
            json_object* list = get(pipe, "bad_stages");
            // When the report lacks the list, bad stays empty and the comparison below fails with
            // a readable difference.
            for (size_t i = 0; list && i < json_object_array_length(list); ++i) bad.push_back(json_object_get_string(at(list, i)));
            EXPECT_EQ(bad, c.badStages);
        }
    }
}

}  // namespace

// The rotate/mirror step on a full-size capture: the turned image replaces the input, the
// orientation becomes 0 in the frame and EXIF metadata, and the keys say what was done.
TEST_F(Sim, RotateMirrorTurnsA4000x3000CaptureByItsOrientation) {
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/rotate_mirror_4000x3000.json", "--out", out.string()});
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    Json rep = report(out);
    ASSERT_TRUE(rep);
    json_object* request = get(rep.get(), "request");
    json_object* slot0 = at(get(request, "slots"), 0);
    json_object* buffer = get(slot0, "buffer");
    EXPECT_EQ(str(buffer, "name"), "RMOut");
    EXPECT_EQ(num(buffer, "width"), 3000);
    EXPECT_EQ(num(buffer, "height"), 4000);
    // The orientation is kept in two places, and both must be reset to 0. If one still held the
    // old value, a reader that trusts it would turn the finished image a second time.
    for (json_object* meta : {get(slot0, "metadata"), get(request, "exif")}) {
        ASSERT_TRUE(meta);
        json_object* e = at(meta, 0);
        EXPECT_EQ(str(e, "tag"), "android.jpeg.orientation");
        EXPECT_EQ(json_object_get_int(at(get(e, "values"), 0)), 0);
    }
    json_object* values = get(request, "paramValues");
    EXPECT_EQ(str(values, "has_done_rotate_angle"), "90");
    EXPECT_EQ(str(values, "output_width"), "3000");
    EXPECT_EQ(str(values, "output_height"), "4000");
    json_object* crop = get(request, "cropRect");
    std::vector<int> rect;
    for (size_t i = 0; i < 4; ++i) rect.push_back(json_object_get_int(at(crop, i)));
    // 375 + 2625 = 3000 and 500 + 3500 = 4000, so the rectangle lies symmetrically in the turned
    // 3000x4000 image. It has to be expressed in the new orientation, not in that of the input.
    EXPECT_EQ(rect, (std::vector<int>{375, 500, 2625, 3500}));

    // The result is the input turned a quarter turn clockwise, luma and V/U pairs.
    const std::string in = readText(out / "output_00.nv21");
    const std::string res = readText(out / "result_00.nv21");
    const int w = 4000, h = 3000;
    // 4000 * 3000 * 3 / 2 = 18000000 bytes. Turning swaps the sides but keeps the size, and the
    // two checks are fatal because the loops below index both strings without bounds checks.
    ASSERT_EQ(in.size(), size_t(w) * h * 3 / 2);
    ASSERT_EQ(res.size(), in.size());
    // Differences are counted and compared once at the end. An expectation per byte would mean 18
    // million of them, and a wrong turn would flood the log.
    size_t bad = 0;
    for (int y = 0; y < h; ++y) {
        // Input pixel (x, y) lands in row x and column h - 1 - y of an image that is h wide. The
        // top left pixel goes to column 2999 of row 0, the top right corner; the bottom left one
        // goes to the top left.
        for (int x = 0; x < w; ++x) bad += res[size_t(x) * h + (h - 1 - y)] != in[size_t(y) * w + x];
    }
    // Where the chroma starts in the input and in the result. Both are 12000000, but each is
    // written from its own image's width and height.
    const size_t ci = size_t(w) * h, co = size_t(h) * w;
    for (int y = 0; y < h / 2; ++y) {
        for (int k = 0; k < w / 2; ++k) {
            for (int b = 0; b < 2; ++b) {
                // The same turn on half the resolution, with V/U pairs as units: pair k of row y
                // goes to row k, pair 1499 - y. The first pair lands at bytes 2998 and 2999 of the
                // first chroma row. b is added unchanged, so V stays in front of U.
                bad += res[co + size_t(k) * h + size_t(h / 2 - 1 - y) * 2 + b] != in[ci + size_t(y) * w + size_t(k) * 2 + b];
            }
        }
    }
    EXPECT_EQ(bad, 0u);
}

// The upscale glue picks generation 3, 2 or 1 by the symbols the device's libraries export, once
// per process (each run is its own process), and the chosen generation scales the frame with its
// stand-in library; a library failure comes back as the step's status with the frame unchanged.
TEST_F(Sim, UpscaleGlueChoosesTheGenerationByTheLibrariesPresent) {
    // The device tree shared by the tests. It is linked and not changed; every row below builds
    // its own root from it.
    const fs::path staged = QUORVEL_DEVICE_DIR;
    const fs::path variants = fs::path(QUORVEL_BINARY_DIR) / "standin-variants";
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> replace;  // library -> variant ("" removes it)
        const char* control;   // control file of the library that scales, or ""
        const char* journal;   // the library whose journal shows the scale
        int status;
        // Width of the result image: 800 when the frame was scaled, 400 when the failure left it
        // as it was.
        int width;
    };
    const Row rows[] = {
        {"generation 3", {}, "", "libUpScale", 0, 800},
        {"generation 2", {{"libUpScale.so", "upscale-noformat"}}, "", "libVDUpScale", 0, 800},
        {"generation 1", {{"libUpScale.so", ""}, {"libVDUpScale.so", "vdupscale-v1"}}, "", "libVDUpScale", 0, 800},
        {"library failure", {}, R"({"fail_process": -5})", "libUpScale", -5, 400},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path root = dir_ / ("root" + std::to_string(n));
        // The counter moves on here, after the root's name was made. The first row therefore uses
        // root0 and out0 but upscale1.json.
        const fs::path out = dir_ / ("out" + std::to_string(n++));
        fs::create_directories(root / "odm" / "lib64");
        fs::create_directories(root / "standin");
        // Links the tree's top level except odm and standin, which were created as real
        // directories. Libraries are replaced and files written below those two, and through a
        // link such changes would end up in the shared tree.
        for (const auto& e : fs::directory_iterator(staged)) {
            const fs::path name = e.path().filename();
            if (name != "odm" && name != "standin") fs::create_directory_symlink(e.path(), root / name);
        }
        for (const auto& e : fs::directory_iterator(staged / "odm")) {
            if (e.path().filename() != "lib64") fs::create_directory_symlink(e.path(), root / "odm" / e.path().filename());
        }
        // The libraries are linked one by one, so that a single one can be exchanged without
        // touching the others.
        for (const auto& e : fs::directory_iterator(staged / "odm" / "lib64")) {
            fs::create_symlink(e.path(), root / "odm" / "lib64" / e.path().filename());
        }
        for (const auto& [lib, variant] : row.replace) {
            // Removes the link and not the library it points to. It has to go first, because
            // create_symlink fails on a name that exists; with an empty variant nothing is put
            // back and the library is simply absent.
            fs::remove(root / "odm" / "lib64" / lib);
            if (!variant.empty()) fs::create_symlink(variants / variant / "odm" / "lib64" / lib, root / "odm" / "lib64" / lib);
        }
        if (row.control[0] != '\0') writeText(root / "standin" / (std::string(row.journal) + ".json"), row.control);
        const fs::path scenario = dir_ / ("upscale" + std::to_string(n) + ".json");
        writeText(scenario, R"({"name": "upscale-glue", "device_root": ")" + root.string() + R"(",
            "params": {"output_width": "800", "output_height": "600", "crop_stage": "1", "crop_type": "1"},
            "frames": [{"generate": {"format": "NV21", "width": 400, "height": 300}}],
            "steps": [],
            "stages": [{"name": "upscale", "steps": [{"sub": 1002, "func": "init"}, {"sub": 1002, "func": "process"},
                                                     {"sub": 1002, "func": "uninit"}]}]})");
        const RunResult r = run({scenario.string(), "--out", out.string()});
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        // Also holds for the row whose library fails: a failed step is reported as its status and
        // the run itself ends with 0.
        ASSERT_EQ(r.code, 0) << r.err;
        Json rep = report(out);
        ASSERT_TRUE(rep);
        json_object* steps = get(at(get(get(rep.get(), "pipeline"), "stages"), 0), "steps");
        EXPECT_EQ(num(at(steps, 0), "status"), 0);
        // Step 1 is the process call. The init before it must succeed in each row, so the -5 comes
        // from scaling and is passed on unchanged.
        EXPECT_EQ(num(at(steps, 1), "status"), row.status);
        EXPECT_EQ(num(get(rep.get(), "result"), "width"), row.width);
        const std::string journal = readText(root / "standin" / "journal" / (std::string(row.journal) + ".log"));
        // The scale line (the failing call stops before scaling, after its call line).
        const char* seen = row.status == 0 ? "out 800x600 stride 800 window 0,0,400,300" : "UpScaleImage(";
        EXPECT_NE(journal.find(seen), std::string::npos) << journal;
    }
}

// The preview road over 300 frames: every change of the decision's plan, its parameters and
// its digest against the reviewed record, and the points the record must show.
TEST_F(Sim, PreviewDayToNightAndBackMatchesTheReviewedRecord) {
    const fs::path out = dir_ / "out";
    const RunResult r = run({kFixtures + "/preview/day_night_300.json", "--out", out.string()});
    ASSERT_TRUE(r.exited) << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    Json rep = report(out);
    json_object* preview = get(rep.get(), "preview");
    ASSERT_NE(preview, nullptr);
    // The class is given by its mangled type name, where 18 is the number of letters in
    // DizPreviewDecision. Renaming the class changes both parts.
    EXPECT_EQ(str(preview, "class"), "18DizPreviewDecision");
    EXPECT_EQ(num(preview, "frames"), 300);
    // The two rejected frames are 270 and 280, checked at the end. They still count towards the
    // 300 frames and have their own lines in the output.
    EXPECT_EQ(num(preview, "rejected"), 2);
    EXPECT_EQ(num(preview, "tuning_loads"), 2);

    // Owns the parsed lines. digest, result and trigger below read from it by reference, so it
    // must stay filled as long as they are used.
    std::vector<Json> lines;
    std::istringstream in(readText(out / "preview.jsonl"));
    for (std::string line; std::getline(in, line);) lines.emplace_back(json_tokener_parse(line.c_str()));
    // Fatal, because the checks below index fixed frames such as 270 and 280 directly.
    ASSERT_EQ(lines.size(), 300u);
    auto text = [](json_object* o) { return std::string(json_object_to_json_string_ext(o, JSON_C_TO_STRING_PLAIN)); };
    auto digest = [&](size_t f) { return get(lines[f].get(), "digest"); };
    auto result = [&](size_t f) { return get(lines[f].get(), "result"); };
    // json_object_get_boolean gives 0 for a null object, so a trigger that is absent from the
    // digest reads as switched off.
    auto trigger = [&](size_t f, const char* name) { return json_object_get_boolean(get(get(digest(f), "triggers"), name)) != 0; };

    // The change record: each frame's values that differ from the frame before.
    static const char* const kTracked[] = {"rc", "result", "resultVector", "holder"};
    static const char* const kDigest[] = {"sensorName", "faceCnt", "faceNum", "triggers", "tuningLoad"};
    // Starts out empty, so frame 0 differs in every tracked value and the record opens with the
    // full state. Later frames add only what changed.
    std::map<std::string, std::string> last;
    std::string record;
    for (size_t f = 0; f < lines.size(); ++f) {
        // A map sorts its keys, which keeps the order of the lines in the record the same from run
        // to run, whatever the order in the two name lists.
        std::map<std::string, std::string> now;
        for (const char* k : kTracked) now[k] = text(get(lines[f].get(), k));
        for (const char* k : kDigest) now[k] = text(get(digest(f), k));
        std::string changes;
        for (const auto& [k, v] : now)
            if (last[k] != v) changes += "  " + k + " " + v + "\n";
        // A frame without changes leaves no trace in the record. That keeps 300 frames short
        // enough to be read by a person.
        if (!changes.empty()) {
            char head[96];
            std::snprintf(head, sizeof head, "frame %zu (lux index %d, DRC-ISO %d, zoom %.2f)\n", f,
                          num(digest(f), "fwkLuxIdx"), num(digest(f), "fwkDrcIso"), ms(digest(f), "zoomRatio"));
            record += head + changes;
        }
        last = now;
    }
    const std::string golden = kFixtures + "/preview/day_night_300.golden";
    // With the variable set, the fixture is overwritten by this run before it is read, so the
    // comparison that follows agrees with itself. The checks further down do not depend on that
    // file and still test the run.
    if (std::getenv("QUORVEL_UPDATE_GOLDEN") != nullptr) writeText(golden, record);
    EXPECT_EQ(record, readText(golden));

    // Tuning loads on the first frame and the sensor switch only.
    for (size_t f = 0; f < lines.size(); ++f)
        EXPECT_EQ(json_object_get_boolean(get(digest(f), "tuningLoad")) != 0, f == 0 || f == 150) << f;
    // The night limiter leaves above 350 and comes back at 340; the in-sensor zoom triggers
    // leave above 1600 (DRC-ISO) and 350 (lux index) and come back at 1300 and 320.
    struct Edge {
        const char* trigger;
        const char* value;
        // off is the first frame with the trigger gone, on the first frame with it back. The frame
        // before each is checked too, so both edges are pinned to the exact frame.
        size_t off, on;
        // The two limits differ to keep the trigger from flickering. For the night limiter a lux
        // index from 341 to 350 changes nothing: it stays on when rising through that range and
        // stays off when falling through it.
        int offAbove, onAtMost;
    } edges[] = {
        {"turboRawNightLimiter", "fwkLuxIdx", 127, 192, 350, 340},
        {"izoomDrcIso", "fwkDrcIso", 132, 193, 1600, 1300},
        {"izoomLuxIdx", "fwkLuxIdx", 127, 196, 350, 320},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.trigger);
        EXPECT_TRUE(trigger(e.off - 1, e.trigger));
        EXPECT_LE(num(digest(e.off - 1), e.value), e.offAbove);
        EXPECT_FALSE(trigger(e.off, e.trigger));
        EXPECT_GT(num(digest(e.off), e.value), e.offAbove);
        EXPECT_FALSE(trigger(e.on - 1, e.trigger));
        EXPECT_GT(num(digest(e.on - 1), e.value), e.onAtMost);
        EXPECT_TRUE(trigger(e.on, e.trigger));
        EXPECT_LE(num(digest(e.on), e.value), e.onAtMost);
    }
    // The sensor's test pattern asks for the platform's MFNR (type 3) without bracketing.
    for (size_t f = 185; f <= 190; ++f) {
        // Holds from frame 185 to 190. The frames just outside, 184 and 191, must show another
        // type, which fixes both ends of the span.
        EXPECT_EQ(num(result(f), "mDizDecisionFeatureType"), 3) << f;
        EXPECT_EQ(num(result(f), "mDizBracketMode"), 0) << f;
    }
    EXPECT_NE(num(result(184), "mDizDecisionFeatureType"), 3);
    EXPECT_NE(num(result(191), "mDizDecisionFeatureType"), 3);
    // Turbo-HDR captures in flight: 240 (10 frames), 244 (12 frames).
    for (size_t f = 235; f < 260; ++f) {
        // Adds up the captures still running at frame f. The first spans 240 to 249 and the second
        // 244 to 255, so the count goes 1, then 2 from 244, 1 from 250 and 0 from 256.
        const int expected = (f >= 240 && f < 250) + (f >= 244 && f < 256);
        EXPECT_EQ(num(result(f), "mTurboHdrCaptureCnt"), expected) << f;
    }
    // One result record for every frame: its parameter list keeps its entries; a frame without
    // metadata or of another capture mode gets -1 and leaves the record as it was.
    for (size_t f = 1; f < lines.size(); ++f)
        EXPECT_EQ(num(lines[f].get(), "resultVectorSize"), num(lines[0].get(), "resultVectorSize")) << f;
    // One frame is without metadata and one is of another capture mode. Each is compared with the
    // frame just before it, which shows that a rejected frame neither clears nor partly updates
    // the shared result record.
    for (size_t f : {270u, 280u}) {
        EXPECT_EQ(num(lines[f].get(), "rc"), -1) << f;
        EXPECT_EQ(text(result(f)), text(result(f - 1))) << f;
        EXPECT_EQ(text(get(lines[f].get(), "resultVector")), text(get(lines[f - 1].get(), "resultVector"))) << f;
    }
}
