// Renders a scenario's last frame through the game itself (kestrune --script S --screenshot F)
// and fails when that frame is black: a picture of a scenario shows what a player would see, so
// a script must not end inside a fade, unless it says so with the line
//     # The last frame falls inside a fade
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stb_image.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kInsideAFade = "# The last frame falls inside a fade";

bool saysItEndsInAFade(const char* script) {
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(kInsideAFade)) {
            return true;
        }
    }
    return false;
}

// Runs the game with the arguments as given, no shell in between; its exit status or -1.
int run(const char* game, const char* script, const char* shot) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        char* const argv[] = {const_cast<char*>(game),   const_cast<char*>("--script"),
                              const_cast<char*>(script), const_cast<char*>("--screenshot"),
                              const_cast<char*>(shot),   nullptr};
        ::execv(game, argv);
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: scenario_shot KESTRUNE SCRIPT PNG\n");
        return 2;
    }
    const char* game = argv[1];
    const char* script = argv[2];
    const char* shot = argv[3];
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    const int status = run(game, script, shot);
    if (status != 0) {
        std::printf("FAIL %s: the game exited with %d\n", script, status);
        return 1;
    }
    int w = 0;
    int h = 0;
    int comp = 0;
    unsigned char* px = stbi_load(shot, &w, &h, &comp, 3);
    if (!px) {
        std::printf("FAIL %s: cannot read %s\n", script, shot);
        return 1;
    }
    // Brightness of the brightest tenth of the picture: text and lit surfaces, not the backdrop.
    std::size_t bright = 0;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < n; ++i) {
        const double l = 0.3 * px[i * 3] + 0.59 * px[i * 3 + 1] + 0.11 * px[i * 3 + 2];
        bright += l > 40.0 ? 1 : 0;
    }
    stbi_image_free(px);
    const double share = n ? static_cast<double>(bright) / static_cast<double>(n) : 0.0;
    if (saysItEndsInAFade(script)) {
        std::printf("ok %s: ends inside a fade, as its script says (%.1f%% lit)\n", script, share * 100.0);
        return 0;
    }
    if (share < 0.01) {
        std::printf("FAIL %s: the last frame is black (%.2f%% of it lit); end the script after the fade\n",
                    script, share * 100.0);
        return 1;
    }
    std::printf("ok %s: %.1f%% of the last frame lit\n", script, share * 100.0);
    return 0;
}
