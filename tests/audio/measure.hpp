#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Measures on stereo interleaved sound at 44.1 kHz, for the tests of what the game sounds like.
namespace measure {

inline constexpr double kRate = 44100.0;

inline std::size_t frameAt(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * kRate);
}

// Root-mean-square level of both channels over [from, to) seconds, in dB of full scale.
inline double rmsDb(const std::vector<float>& s, double from, double to) {
    const std::size_t a = std::min(frameAt(from) * 2, s.size());
    const std::size_t b = std::min(frameAt(to) * 2, s.size());
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    const double ms = b > a ? sum / static_cast<double>(b - a) : 0.0;
    return 10.0 * std::log10(ms + 1e-12);
}

inline float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * 3.14159265358979 / static_cast<double>(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> x(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * x;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                x *= w;
            }
        }
    }
}

// The spectrum over [from, to) seconds in 24 bands spaced evenly in pitch from 40 Hz to 16 kHz,
// each band's energy in dB relative to the loudest band.
inline std::vector<double> spectrum(const std::vector<float>& s, double from, double to) {
    constexpr std::size_t kN = 4096;
    constexpr int kBands = 24;
    std::vector<double> bands(kBands, 0.0);
    const std::size_t a = frameAt(from);
    const std::size_t b = std::min(frameAt(to), s.size() / 2);
    // A stretch shorter than one window is measured as one window, padded with silence.
    for (std::size_t at = a; at < b && (at == a || at + kN <= b); at += kN) {
        std::vector<std::complex<double>> x(kN);
        for (std::size_t i = 0; i < kN && at + i < b; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * static_cast<double>(i) / kN);
            x[i] = w * 0.5 * (s[2 * (at + i)] + s[2 * (at + i) + 1]);
        }
        fft(x);
        for (std::size_t k = 1; k < kN / 2; ++k) {
            const double hz = static_cast<double>(k) * kRate / kN;
            const double pos = std::log(hz / 40.0) / std::log(16000.0 / 40.0) * kBands;
            if (pos >= 0.0 && pos < kBands) {
                bands[static_cast<std::size_t>(pos)] += std::norm(x[k]);
            }
        }
    }
    const double top = *std::max_element(bands.begin(), bands.end()) + 1e-30;
    for (double& v : bands) {
        v = 10.0 * std::log10(v / top + 1e-12);
    }
    return bands;
}

// Mean absolute difference of two band spectra, in dB.
inline double spectralDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        d += std::fabs(std::max(a[i], -60.0) - std::max(b[i], -60.0));
    }
    return a.empty() ? 0.0 : d / static_cast<double>(a.size());
}

// Normalised correlation of two sounds' left channels over the same stretch.
inline double crossCorrelation(const std::vector<float>& x, const std::vector<float>& y, double from,
                               double seconds) {
    const std::size_t a = frameAt(from), n = frameAt(seconds);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = a; i < a + n && 2 * i < x.size() && 2 * i < y.size(); ++i) {
        ab += static_cast<double>(x[2 * i]) * y[2 * i];
        aa += static_cast<double>(x[2 * i]) * x[2 * i];
        bb += static_cast<double>(y[2 * i]) * y[2 * i];
    }
    return ab / std::sqrt(aa * bb + 1e-30);
}

// Normalised correlation of the left channel over two stretches of equal length.
inline double correlation(const std::vector<float>& s, double fromA, double fromB, double seconds) {
    const std::size_t a = frameAt(fromA), b = frameAt(fromB), n = frameAt(seconds);
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < n && 2 * (std::max(a, b) + i) < s.size(); ++i) {
        const double x = s[2 * (a + i)], y = s[2 * (b + i)];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return ab / std::sqrt(aa * bb + 1e-30);
}

} // namespace measure
