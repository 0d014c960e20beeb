#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Writes 16-bit stereo PCM as it comes, a block at a time; the sizes in the header are put right
// on every flush, so a file cut short still reads.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();
    bool open(const std::filesystem::path& path, int rate, std::string& why);
    // Interleaved stereo frames in [-1, 1]; values beyond are held at full scale.
    void write(const float* stereo, std::size_t frames);
    void close();
    std::uint64_t frames() const { return frames_; }
    bool isOpen() const { return file_ != nullptr; }

private:
    void patchHeader();
    std::FILE* file_ = nullptr;
    std::uint64_t frames_ = 0;
    int rate_ = 44100;
    std::vector<std::int16_t> buf_;
};

// A WAV file read back: 16-bit PCM, any channel count; samples in [-1, 1), interleaved.
struct WavData {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};
std::optional<WavData> readWav(const std::filesystem::path& path, std::string& why);

} // namespace eng
