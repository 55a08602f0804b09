// qv_fb_adjust <device root> <request.json> [<face block file>]: the face-beauty adjustment of one
// capture request as JSON on stdout (fb_adjust_run.h describes the request file).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fb_adjust_run.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <device root> <request.json> [<face block file>]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = fbadjust::run(argv[1], text.str(), argc > 3 ? argv[3] : "");
    std::printf("%s\n", out.c_str());
    return out.find("\"error\"") == std::string::npos ? 0 : 1;
}
