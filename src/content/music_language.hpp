#pragma once

// The language the game's pieces are written in: a key, chords a bar each, lines of tokens a
// sixteenth each, drum bars and a form. The pieces themselves are in music.cpp.

#include "engine/synth.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace content::music {

using eng::synth::Patch;

using Scale = std::array<int, 7>;
constexpr Scale kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr Scale kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale kHarmonic = {0, 2, 3, 5, 7, 8, 11};
constexpr Scale kPhrygian = {0, 1, 3, 5, 7, 8, 10};

// One bar of drums, a step a sixteenth: 'x' a full hit, 'o' a soft one.
struct Kit {
    std::string_view kick, snare, hat, open, clap, tom;
};
constexpr Kit kHatsOnly{"", "", "x.x.x.x.x.x.x.x.", "", "", ""};

// A stretch of a piece: its length in bars and which lines play in it (-1: that line rests).
struct Part {
    int bars = 4;
    int progression = 0;
    int melody = -1;
    int bass = -1;
    int drums = -1; // index into the kits; kHats for the hats alone
    int arp = -1;
    bool pad = false;
    int octave = 0;     // of the melody
    bool fill = false;  // the part's last bar plays the fill
    bool crash = false; // a crash opens the part
};
constexpr int kHats = 99;

// A piece as its composer writes it: a key, chords a bar each (scale degrees), lines as tokens a
// sixteenth each, and the form that says which lines play when.
struct Song {
    float bpm = 120.0f;
    int root = 45; // the bass's tonic, as a MIDI note
    Scale scale = kMinor;
    std::vector<std::string_view> progressions;
    std::vector<std::string_view> melodies; // scale degrees 1-7, ' up and , down an octave
    std::vector<std::string_view> basses;   // R root, T third, F fifth, S seventh, O octave
    std::vector<std::string_view> arps;     // chord tones 0-5 (3-5 an octave up)
    std::vector<Kit> kits;
    Kit fill;
    std::vector<Part> form;
    Patch lead, bass, pad, arp;
    float gain = 1.0f;
    float swing = 0.0f; // of the off-beat sixteenths, as a share of a step
    bool tail = false;  // a one-off piece: the last note rings to the end
};

// The score a piece comes to.
std::shared_ptr<const eng::synth::Score> compose(const Song& song);

} // namespace content::music
