// Writes the installed page's icons (icon-192.png, icon-512.png) into the page's folder, under
// node at build time: drawn by the game's own icon code, never kept as pictures in the sources.
#include "platform/web/app_icon.hpp"

#include <cstdio>
#include <fstream>
#include <stb_image_write.h>
#include <string>

namespace {

bool writePng(const std::string& file, int size) {
    const std::vector<unsigned char> px = web::appIconPixels(size);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (px.empty() || !out) {
        return false;
    }
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int n) {
            static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), n);
        },
        &out, size, size, 4, px.data(), size * 4);
    out.close();
    return ok != 0 && out.good();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrune_page_files PAGE_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const int size : {192, 512}) {
        const std::string file = dir + "/icon-" + std::to_string(size) + ".png";
        if (!writePng(file, size)) {
            std::fprintf(stderr, "kestrune_page_files: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
