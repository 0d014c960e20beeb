// The renderer's shaders are one text for two GLs: each pair compiles and links as GLSL 3.30 core
// (the desktop) and as GLSL ES 3.00 (WebGL 2), with the preludes the renderer puts in front.
#include "platform/desktop/gl_shaders.hpp"
#include "platform/desktop/key_shadow_shader.hpp"
#include "platform/desktop/shader_prelude.hpp"
#include "platform/desktop/surface_shader.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace desktop::shaders;

struct Pair {
    const char* name;
    const char* vs;
    const char* fs;
    // What the renderer compiles in front of the vertex and the fragment text.
    const char* vsFront = "";
    const char* fsFront = "";
};

// The box shader's fronts as the renderer puts them together: the surfaces, then the key light's
// shadow map's look-up or its empty stand-in.
const std::string kBoxVsFront = std::string(kSurfaceVs) + kNoKeyShadowVs;
const std::string kBoxFsFront = std::string(kSurfaceFs) + kNoKeyShadowFs;
const std::string kPlainBoxVsFront = std::string(kPlainSurfaceVs) + kNoKeyShadowVs;
const std::string kMappedBoxVsFront = std::string(kSurfaceVs) + kKeyShadowVs;
const std::string kMappedBoxFsFront = std::string(kSurfaceFs) + kKeyShadowFs;

const Pair kPairs[] = {
    {"mesh", kMeshVs, kMeshFs, kBoxVsFront.c_str(), kBoxFsFront.c_str()},
    {"mesh-mapped", kMeshVs, kMeshFs, kMappedBoxVsFront.c_str(), kMappedBoxFsFront.c_str()},
    {"plain-mesh", kMeshVs, kPlainMeshFs, kPlainBoxVsFront.c_str()},
    {"skin", kSkinVs, kSkinFs, kNoKeyShadowVs, kNoKeyShadowFs},
    {"skin-by-vertex", kSkinByVertexVs, kSkinByVertexFs, kSkinLight},
    {"skin-mapped", kSkinVs, kSkinFs, kKeyShadowVs, kKeyShadowFs},
    {"shadow", kSkinVs, kShadowFs, kNoKeyShadowVs},
    {"key-depth-box", kKeyDepthBoxVs, kKeyDepthFs},
    {"key-depth-skin", kKeyDepthSkinVs, kKeyDepthFs},
    {"ui", kUiVs, kUiFs},
    {"fill", kUiVs, kFillFs}};

bool haveValidator() {
    return std::system("command -v glslangValidator >/dev/null 2>&1") == 0;
}

class ShaderPrelude : public ::testing::TestWithParam<const char*> {};

TEST_P(ShaderPrelude, EveryPairCompilesAndLinks) {
    if (!haveValidator()) {
        GTEST_SKIP() << "glslangValidator is not installed (scripts/setup installs it)";
    }
    const fs::path dir = fs::temp_directory_path() / ("kestrune-shaders-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Pair& p : kPairs) {
        const fs::path vs = dir / (std::string(p.name) + ".vert");
        const fs::path frag = dir / (std::string(p.name) + ".frag");
        std::ofstream(vs) << GetParam() << p.vsFront << p.vs << '\n';
        std::ofstream(frag) << GetParam() << p.fsFront << p.fs << '\n';
        // Our own file names in our own folder: nothing from outside reaches the command.
        const std::string cmd = "glslangValidator -l '" + vs.string() + "' '" + frag.string() + "' >'" +
                                (dir / "log").string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        std::ifstream logFile(dir / "log");
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rc, 0) << p.name << " under " << GetParam() << log;
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BothGls, ShaderPrelude, ::testing::Values(kPreludeGl33, kPreludeEs300),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param == kPreludeGl33 ? "Gl33Core" : "Es300");
                         });

} // namespace
