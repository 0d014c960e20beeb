/*
 * Writes and reads 16-bit PCM WAV files. The writer puts a provisional 44-byte header down on
 * open, appends converted samples after it, and on close goes back to fill in the sizes, which
 * depend on the frames counted in between. The reader loads the whole file and walks its chunks
 * until it meets the sound data, relying on the format chunk having come first.
 */
#include "engine/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// WAV numbers are little-endian; shifting makes the result independent of the host's byte order.
// 0x12345678 is stored as 78 56 34 12.
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::filesystem::path& path, int rate, std::string& why) {
    // A file still open gets its final header before the writer turns to the new one.
    close();
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_) {
        why = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    rate_ = rate;
    frames_ = 0;
    patchHeader();
    return true;
}

void WavWriter::patchHeader() {
    // Past 4 GB the sizes stop at their largest value, as readers expect of a long file.
    const std::uint64_t bytes = std::min<std::uint64_t>(frames_ * 4, 0xffffffffull - 36);
    std::uint8_t h[44] = {};
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data. 1000 frames make
    // 4000 data bytes and a size of 4036.
    put32(h + 4, static_cast<std::uint32_t>(36 + bytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, 2);
    put32(h + 24, static_cast<std::uint32_t>(rate_));
    // Bytes per second: two channels of two bytes make 4 a frame, so a rate of 44100 gives 176400.
    put32(h + 28, static_cast<std::uint32_t>(rate_ * 4));
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, static_cast<std::uint32_t>(bytes));
    // On open the position is 0 and stays at 44 after the write, just where the first samples
    // belong. On close the saved end of the data is restored.
    const long at = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    if (at > 44) {
        std::fseek(file_, at, SEEK_SET);
    }
}

void WavWriter::write(const float* stereo, std::size_t frameCount) {
    if (!file_ || frameCount == 0) {
        return;
    }
    buf_.resize(frameCount * 2);
    for (std::size_t i = 0; i < frameCount * 2; ++i) {
        const float v = std::clamp(stereo[i], -1.0f, 1.0f);
        // Without the clamp a loud mix would wrap round in the 16-bit cast. Full scale is 32767
        // either way, so -32768 is never written; 0.5 becomes 16383.5 and rounds to 16384.
        buf_[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    std::fwrite(buf_.data(), sizeof(std::int16_t), buf_.size(), file_);
    frames_ += frameCount;
}

void WavWriter::close() {
    if (file_) {
        patchHeader();
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::optional<WavData> readWav(const std::filesystem::path& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path.string();
        return std::nullopt;
    }
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        why = path.string() + " is not a WAV file";
        return std::nullopt;
    }
    WavData out;
    int bits = 0;
    std::size_t at = 12;
    // Each chunk is a 4-byte name, a 4-byte size and the body. Unknown chunks, and a format chunk
    // with under 16 bytes present, are stepped over.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = get32(b.data() + at + 4);
        const std::size_t body = at + 8;
        // A size that runs past the file is cut to the bytes there are, so a truncated recording
        // still gives its samples.
        const std::size_t end = std::min<std::size_t>(b.size(), body + size);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && end - body >= 16) {
            if (get16(b.data() + body) != 1) {
                why = path.string() + ": only PCM is read";
                return std::nullopt;
            }
            out.channels = get16(b.data() + body + 2);
            out.rate = static_cast<int>(get32(b.data() + body + 4));
            bits = get16(b.data() + body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            // bits is still 0 if no format chunk has come yet, so data ahead of its format is
            // refused here too.
            if (bits != 16 || out.channels <= 0) {
                why = path.string() + ": only 16-bit PCM after its format is read";
                return std::nullopt;
            }
            // An odd last byte is left out, as it is only half a sample.
            for (std::size_t i = body; i + 1 < end; i += 2) {
                out.samples.push_back(static_cast<float>(static_cast<std::int16_t>(get16(b.data() + i))) /
                                      32768.0f);
            }
            return out;
        }
        // Chunks start on even offsets: one at 12 with size 5 has its body at 20 and the next
        // chunk at 26, not 25.
        at = body + size + (size & 1u);
    }
    why = path.string() + " has no sound data";
    return std::nullopt;
}

} // namespace eng
