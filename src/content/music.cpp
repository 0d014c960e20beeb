#include "content/music.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace content {

namespace {

using eng::synth::Drum;
using eng::synth::Filter;
using eng::synth::NoteEvent;
using eng::synth::Patch;
using eng::synth::Score;
using eng::synth::Wave;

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

enum PatchIndex : std::uint8_t { kLead, kBass, kPad, kArp, kKick, kSnare, kHat, kOpen, kClap, kTom, kCrash };

// A token of a line: where it starts, how many steps it lasts, what it says.
struct Hit {
    int step;
    int length;
    std::string_view token;
};

// Splits a line into its notes; '.' holds the previous note, '-' is a rest, '|' marks a bar.
std::vector<Hit> parseLine(std::string_view line, int& steps) {
    std::vector<Hit> hits;
    steps = 0;
    bool holding = false;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') {
            ++j;
        }
        const std::string_view tok = line.substr(i, j - i);
        i = j;
        if (tok.empty() || tok == "|") {
            continue;
        }
        if (tok == ".") {
            if (holding && !hits.empty()) {
                ++hits.back().length;
            }
        } else if (tok == "-") {
            holding = false;
        } else {
            hits.push_back({steps, 1, tok});
            holding = true;
        }
        ++steps;
    }
    return hits;
}

int degreeNote(const Song& s, int degree0, int base) {
    const int oct = degree0 >= 0 ? degree0 / 7 : -((6 - degree0) / 7);
    const int inScale = degree0 - oct * 7;
    return base + s.scale[static_cast<std::size_t>(inScale)] + 12 * oct;
}

// A melody token: an optional '#' or 'b', a degree 1-7, then octave marks.
bool melodyNote(const Song& s, std::string_view tok, int base, int& midi) {
    int shift = 0;
    std::size_t k = 0;
    if (k < tok.size() && (tok[k] == '#' || tok[k] == 'b')) {
        shift = tok[k] == '#' ? 1 : -1;
        ++k;
    }
    if (k >= tok.size() || tok[k] < '1' || tok[k] > '7') {
        return false;
    }
    int degree = tok[k] - '1';
    for (++k; k < tok.size(); ++k) {
        degree += tok[k] == '\'' ? 7 : tok[k] == ',' ? -7 : 0;
    }
    midi = degreeNote(s, degree, base) + shift;
    return true;
}

std::vector<int> chordDegrees(std::string_view progression) {
    std::vector<int> out;
    for (char c : progression) {
        if (c >= '1' && c <= '7') {
            out.push_back(c - '1');
        }
    }
    if (out.empty()) {
        out.push_back(0);
    }
    return out;
}

// A chord tone of the bar's chord: 0 root, 1 third, 2 fifth, 3 seventh; octaves above by 4.
int chordTone(const Song& s, int chord, int tone, int base) {
    return degreeNote(s, chord + 2 * (tone % 4), base) + 12 * (tone / 4);
}

// A little variety in how hard each note is struck, the same on every run.
float humanise(std::uint32_t n) {
    n = n * 2654435761u;
    n ^= n >> 15;
    return 0.92f + 0.08f * static_cast<float>(n % 1000u) / 1000.0f;
}

class Composer {
public:
    explicit Composer(const Song& song) : s_(song) { step_ = 60.0 / song.bpm / 4.0 * eng::synth::kRate; }

    std::shared_ptr<const Score> compose() {
        auto score = std::make_shared<Score>();
        score->patches = patches();
        int bar = 0;
        for (const Part& p : s_.form) {
            part(*score, p, bar);
            bar += p.bars;
        }
        score->length = at(bar * 16);
        score->gain = s_.gain;
        score->delaySeconds = static_cast<float>(60.0 / s_.bpm * 0.75); // a dotted eighth
        score->sort();
        return score;
    }

private:
    std::vector<Patch> patches() const {
        std::vector<Patch> out(11);
        out[kLead] = s_.lead;
        out[kBass] = s_.bass;
        out[kPad] = s_.pad;
        out[kArp] = s_.arp;
        auto drum = [](Drum d, float gain, float pan, float reverb) {
            Patch p;
            p.drum = d;
            p.gain = gain;
            p.pan = pan;
            p.reverbSend = reverb;
            return p;
        };
        out[kKick] = drum(Drum::Kick, 0.75f, 0.0f, 0.02f);
        out[kSnare] = drum(Drum::Snare, 0.34f, 0.05f, 0.25f);
        out[kHat] = drum(Drum::ClosedHat, 0.13f, 0.3f, 0.05f);
        out[kOpen] = drum(Drum::OpenHat, 0.1f, 0.3f, 0.1f);
        out[kClap] = drum(Drum::Clap, 0.22f, -0.1f, 0.3f);
        out[kTom] = drum(Drum::Tom, 0.4f, -0.25f, 0.15f);
        out[kCrash] = drum(Drum::Crash, 0.16f, -0.2f, 0.2f);
        return out;
    }

    std::uint32_t at(int step) const {
        double t = step * step_;
        if (step % 2 == 1) {
            t += s_.swing * step_;
        }
        return static_cast<std::uint32_t>(std::max(0.0, t));
    }
    std::uint32_t len(int steps, float gate) const {
        return static_cast<std::uint32_t>(std::max(1.0, steps * step_ * gate));
    }
    void note(Score& sc, int step, int steps, std::uint8_t patch, int midi, float vel, float gate = 0.9f) {
        sc.notes.push_back({at(step), len(steps, gate), patch, static_cast<float>(midi),
                            vel * humanise(static_cast<std::uint32_t>(step * 31 + patch * 7 + midi))});
    }

    void part(Score& sc, const Part& p, int firstBar) {
        const std::vector<int> chords =
            chordDegrees(s_.progressions[static_cast<std::size_t>(p.progression) % s_.progressions.size()]);
        const int from = firstBar * 16;
        const int steps = p.bars * 16;
        auto chordAt = [&](int stepInPart) {
            return chords[static_cast<std::size_t>(stepInPart / 16) % chords.size()];
        };
        const int padBase = s_.root + 12;
        const int leadBase = s_.root + 24 + 12 * p.octave;

        if (p.pad) {
            for (int b = 0; b < p.bars; ++b) {
                for (int tone = 0; tone < 3; ++tone) {
                    note(sc, from + b * 16, 16, kPad,
                         chordTone(s_, chords[static_cast<std::size_t>(b) % chords.size()], tone, padBase),
                         0.8f, 1.0f);
                }
            }
        }
        if (p.crash) {
            note(sc, from, 1, kCrash, 60, 1.0f);
        }
        tile(p.melody, s_.melodies, steps, [&](const Hit& h, int st, int length) {
            int midi = 0;
            if (melodyNote(s_, h.token, leadBase, midi)) {
                note(sc, from + st, length, kLead, midi, 0.95f,
                     s_.tail && st + length >= steps ? 4.0f : 0.92f);
            }
        });
        tile(p.bass, s_.basses, steps, [&](const Hit& h, int st, int length) {
            const int chord = chordAt(st);
            int midi = 0;
            switch (h.token[0]) {
            case 'R':
                midi = chordTone(s_, chord, 0, s_.root);
                break;
            case 'T':
                midi = chordTone(s_, chord, 1, s_.root);
                break;
            case 'F':
                midi = chordTone(s_, chord, 2, s_.root);
                break;
            case 'S':
                midi = chordTone(s_, chord, 3, s_.root);
                break;
            case 'O':
                midi = chordTone(s_, chord, 0, s_.root) + 12;
                break;
            default:
                return;
            }
            // Keep the bass in its register whatever the chord.
            while (midi > s_.root + 9) {
                midi -= 12;
            }
            note(sc, from + st, length, kBass, midi, st % 4 == 0 ? 1.0f : 0.85f, 0.85f);
        });
        tile(p.arp, s_.arps, steps, [&](const Hit& h, int st, int length) {
            const char c = h.token[0];
            if (c >= '0' && c <= '5') {
                const int tone = c - '0';
                note(sc, from + st, length, kArp,
                     chordTone(s_, chordAt(st), tone % 3, padBase + 12) + 12 * (tone / 3),
                     st % 4 == 0 ? 0.95f : 0.75f, 0.8f);
            }
        });
        if (p.drums >= 0) {
            for (int b = 0; b < p.bars; ++b) {
                const Kit& kit = p.fill && b == p.bars - 1 ? s_.fill
                                 : p.drums == kHats
                                     ? kHatsOnly
                                     : s_.kits[static_cast<std::size_t>(p.drums) % s_.kits.size()];
                drums(sc, kit, from + b * 16);
            }
        }
    }

    void drums(Score& sc, const Kit& kit, int from) {
        auto line = [&](std::string_view l, std::uint8_t patch) {
            for (std::size_t i = 0; i < l.size() && i < 16; ++i) {
                if (l[i] == 'x' || l[i] == 'o') {
                    const int st = static_cast<int>(i);
                    float vel = l[i] == 'x' ? 1.0f : 0.55f;
                    if (patch == kHat && st % 4 != 0) {
                        vel *= 0.7f;
                    }
                    note(sc, from + st, 1, patch, 60, vel);
                }
            }
        };
        line(kit.kick, kKick);
        line(kit.snare, kSnare);
        line(kit.hat, kHat);
        line(kit.open, kOpen);
        line(kit.clap, kClap);
        line(kit.tom, kTom);
    }

    // Lays a line again and again over the part, cutting the last note at the part's end.
    template <class F>
    void tile(int index, const std::vector<std::string_view>& lines, int steps, F&& emit) {
        if (index < 0 || lines.empty()) {
            return;
        }
        int period = 0;
        const std::vector<Hit> hits =
            parseLine(lines[static_cast<std::size_t>(index) % lines.size()], period);
        if (period <= 0) {
            return;
        }
        for (int base = 0; base < steps; base += period) {
            for (const Hit& h : hits) {
                const int st = base + h.step;
                if (st >= steps) {
                    break;
                }
                emit(h, st, std::min(h.length, steps - st));
            }
        }
    }

    const Song& s_;
    double step_ = 1.0;
};

// The instruments.
Patch leadSaw(float cutoff, float gain) {
    Patch p;
    p.wave = Wave::Saw;
    p.wave2 = Wave::Saw;
    p.mix2 = 0.8f;
    p.detune = 0.12f;
    p.amp = {0.01f, 0.35f, 0.6f, 0.18f};
    p.filterEnv = {0.002f, 0.3f, 0.2f, 0.2f};
    p.cutoff = cutoff;
    p.filterEnvAmount = 2200.0f;
    p.resonance = 0.25f;
    p.vibratoDepth = 0.18f;
    p.vibratoRate = 5.5f;
    p.gain = gain;
    p.pan = 0.1f;
    p.reverbSend = 0.3f;
    p.delaySend = 0.22f;
    return p;
}
Patch leadSquare(float cutoff, float gain) {
    Patch p = leadSaw(cutoff, gain);
    p.wave = Wave::Square;
    p.wave2 = Wave::Square;
    p.pulseWidth = 0.35f;
    p.detune = 12.0f;
    p.mix2 = 0.3f;
    return p;
}
Patch bassSub(float cutoff, float drive) {
    Patch p;
    p.wave = Wave::Saw;
    p.wave2 = Wave::Square;
    p.mix2 = 0.6f;
    p.detune = -12.0f;
    p.amp = {0.003f, 0.2f, 0.7f, 0.06f};
    p.filterEnv = {0.001f, 0.12f, 0.0f, 0.05f};
    p.cutoff = cutoff;
    p.filterEnvAmount = 900.0f;
    p.resonance = 0.4f;
    p.drive = drive;
    p.gain = 0.3f;
    p.reverbSend = 0.02f;
    return p;
}
Patch padWarm(float cutoff) {
    Patch p;
    p.wave = Wave::Saw;
    p.wave2 = Wave::Saw;
    p.mix2 = 1.0f;
    p.detune = 0.15f;
    p.amp = {0.5f, 1.0f, 0.8f, 0.9f};
    p.filterEnv = {0.8f, 1.5f, 0.5f, 1.0f};
    p.cutoff = cutoff;
    p.filterEnvAmount = 600.0f;
    p.resonance = 0.1f;
    p.gain = 0.055f;
    p.pan = -0.1f;
    p.reverbSend = 0.5f;
    return p;
}
Patch arpPluck(float cutoff) {
    Patch p;
    p.wave = Wave::Square;
    p.pulseWidth = 0.3f;
    p.amp = {0.002f, 0.16f, 0.0f, 0.08f};
    p.filterEnv = {0.001f, 0.1f, 0.0f, 0.05f};
    p.cutoff = cutoff;
    p.filterEnvAmount = 2500.0f;
    p.resonance = 0.3f;
    p.gain = 0.09f;
    p.pan = -0.35f;
    p.reverbSend = 0.25f;
    p.delaySend = 0.3f;
    return p;
}

// The standard fill: the snare rolls into the next part.
constexpr Kit kFill{"x.....x.x.......", "....x...x.xoxxxx", "x.x.x.x.........", "", "", "........x.x.x.x."};

Song menuSong() {
    Song s;
    s.bpm = 98.0f;
    s.root = 38; // D
    s.scale = kDorian;
    s.swing = 0.12f;
    s.progressions = {"1 4 3 7", "4 5 1 1"};
    s.melodies = {
        "5 . . 3 4 . 5 . - - 1' . 7 . 5 . | 4 . . . 3 . 1 . 2 . 3 . - - - -",
        "1' . . 7 5 . 4 . 5 . . . 3 . 4 . | 5 . 6 . 5 . 4 . 3 . . . 1 . . .",
        "3' . 2' . 1' . 7 . 1' . . . 5 . . . | 6 . 7 . 1' . 2' . 1' . . . - - - -",
    };
    s.basses = {"R . . - R . F . - . R . O . F .", "R . . . . . R . F . . . O . . ."};
    s.arps = {"0 1 2 3 2 1 0 1 2 3 4 3 2 1 2 3"};
    s.kits = {{"x.....x...x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "..............x.", "", ""},
              {"x.....x.x.x.....", "....x.......x..o", "xoxoxoxoxoxoxoxo", "......x.......x.",
               "....x.......x...", ""}};
    s.fill = kFill;
    s.form = {{4, 0, -1, -1, -1, 0, true},
              {8, 0, 0, 0, 0, -1, true, 0, true},
              {8, 1, 1, 1, 1, -1, true, 0, true, true},
              {4, 0, -1, -1, kHats, 0, true},
              {4, 1, 2, 0, 1, 0, true, 0, true, true}};
    s.lead = leadSquare(1200.0f, 0.12f);
    s.bass = bassSub(350.0f, 0.3f);
    s.pad = padWarm(900.0f);
    s.arp = arpPluck(1800.0f);
    return s;
}

Song district1() {
    Song s;
    s.bpm = 116.0f;
    s.root = 45; // A
    s.scale = kMinor;
    s.progressions = {"1 6 7 1", "4 1 6 7"};
    s.melodies = {
        "1' . 7 . 5 . . 3 4 . 5 . . . - - | 3 . 4 . 5 . 7 . 1' . . . 7 . 5 .",
        "5 . 5 . 6 . 5 . 3 . . . 1 . 2 . | 3 . . . 2 . 1 . 2 . . . - - - -",
        "5' . . . 4' 3' . 2' . 1' . . 7 . 1' . | 2' . 1' . 7 . 5 . 7 . . . 1' . . .",
    };
    s.basses = {"R . R . - R . R F . R . O . R .", "R R . R - R O . R R . R F . O ."};
    s.arps = {"0 2 1 2 0 2 1 2 3 2 1 2 0 2 1 2"};
    s.kits = {{"x...x...x...x...", "....x.......x...", "..x...x...x...x.", "", "", ""},
              {"x...x...x...x.x.", "....x.......x...", "xoxoxoxoxoxoxoxo", "......x.......x.",
               "....x.......x...", ""}};
    s.fill = kFill;
    s.form = {{4, 0, -1, -1, kHats, -1, true},
              {8, 0, 0, 0, 0, -1, false, 0, true},
              {8, 1, 1, 1, 1, 0, true, 0, true, true},
              {4, 0, 1, -1, -1, 0, true, 1},
              {8, 1, 2, 1, 1, 0, true, 0, true, true}};
    s.lead = leadSaw(1500.0f, 0.11f);
    s.bass = bassSub(420.0f, 0.5f);
    s.pad = padWarm(1000.0f);
    s.arp = arpPluck(2200.0f);
    return s;
}

Song district2() {
    Song s;
    s.bpm = 122.0f;
    s.root = 40; // E
    s.scale = kPhrygian;
    s.progressions = {"1 2 1 7", "6 7 1 1"};
    s.melodies = {
        "1' . 2' . 1' . 7 . 5 . . . 7 . 1' . | 5 . 4 . 3 . 2 . 1 . . . - - - -",
        "3 . . 4 5 . . 6 5 . 4 . 3 . 2 . | 1 . 2 . 3 . . . 5 . . . 7, . . .",
        "5' . 3' . 2' . 1' . 2' . . . 1' . 7 . | 1' . . . 5 . 6 . 7 . 6 . 5 . . .",
    };
    s.basses = {"R . . R . . R . R . . R . . F .", "R . O R . O R . R . O R . O F ."};
    s.arps = {"0 1 2 1 0 1 2 1 3 2 1 2 3 2 1 0"};
    s.kits = {{"x..x..x...x..x..", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", ""},
              {"x..x..x.x.x..x..", "....x.......x..o", "xxxxxxxxxxxxxxxx", "..x.......x.....",
               "............x...", ""}};
    s.fill = kFill;
    s.form = {{2, 0, -1, -1, -1, 0, true},        {4, 0, -1, 0, kHats, 0},
              {8, 0, 0, 0, 0, -1, true, 0, true}, {8, 1, 1, 1, 1, 0, false, 0, true, true},
              {4, 0, 0, -1, -1, -1, true, 1},     {8, 1, 2, 1, 1, 0, true, 0, true, true}};
    s.lead = leadSquare(1600.0f, 0.1f);
    s.bass = bassSub(380.0f, 0.8f);
    s.pad = padWarm(800.0f);
    s.arp = arpPluck(2600.0f);
    return s;
}

Song district3() {
    Song s;
    s.bpm = 128.0f;
    s.root = 36; // C
    s.scale = kMinor;
    s.progressions = {"1 7 6 7", "6 3 7 5"};
    s.melodies = {
        "5 . 3 . 5 . 6 . 5 . 3 . 1 . 3 . | 4 . . . 3 . 2 . 1 . . . - - - -",
        "1' . . . 7 . 6 . 7 . . . 5 . . . | 6 . 5 . 4 . 3 . 4 . 5 . - - - -",
        "3' . 1' . 5 . 1' . 2' . 7 . 5 . 7 . | 1' . 3' . 5' . 4' . 3' . . . 2' . . .",
    };
    s.basses = {"R . O . R . O . R . O . R . O .", "R R O R R O R R R R O R F . O ."};
    s.arps = {"0 1 2 4 2 1 0 1 2 4 5 4 2 1 2 4"};
    s.kits = {{"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "..o...o...o...o.", "", ""},
              {"x...x...x...x...", "....x.......x...", "xoxoxoxoxoxoxoxo", "..x...x...x...x.",
               "....x.......x...", ""}};
    s.fill = kFill;
    s.form = {{4, 0, -1, -1, kHats, -1, true},         {8, 0, 0, 0, 0, -1, false, 0, true},
              {8, 1, 1, 1, 1, 0, true, 0, true, true}, {4, 0, -1, -1, -1, 0, true},
              {8, 1, 2, 1, 1, 0, true, 0, true, true}, {4, 0, 0, 0, 1, -1, true, 1, true}};
    s.lead = leadSaw(1300.0f, 0.1f);
    s.bass = bassSub(500.0f, 0.6f);
    s.pad = padWarm(1100.0f);
    s.arp = arpPluck(2000.0f);
    return s;
}

Song district4() {
    Song s;
    s.bpm = 134.0f;
    s.root = 42; // F sharp
    s.scale = kDorian;
    s.progressions = {"1 4 1 4", "3 4 5 7"};
    s.melodies = {
        "1' . 1' . 7 . 1' . 3' . . . 2' . 1' . | 7 . 5 . 4 . 5 . 7 . . . - - - -",
        "5 . . . 6 . 7 . 1' . . . 2' . 3' . | 2' . 1' . 7 . 6 . 5 . . . 4 . . .",
        "1'' . 7' . 5' . 3' . 4' . 5' . 7' . | 1'' . . . 7' . 5' . 4' . 3' . 2' . 1' .",
    };
    s.basses = {"R . R R . R R . R . R R . R F O", "R . . R . . R . O . . O . . F ."};
    s.arps = {"0 2 4 2 0 2 4 2 1 3 5 3 1 3 5 3"};
    s.kits = {{"x.....x...x.....", "....x.......x..x", "xxxxxxxxxxxxxxxx", "", "", ""},
              {"x.x...x...x.x...", "....x.......x.o.", "xoxoxoxoxoxoxoxo", "......x.......x.",
               "....x.......x...", ""}};
    s.fill = kFill;
    s.form = {{4, 0, -1, -1, kHats, 0},
              {8, 0, 0, 0, 0, -1, true, 0, true},
              {8, 1, 1, 1, 1, 0, false, 0, true, true},
              {4, 0, 1, -1, -1, -1, true, 1},
              {8, 1, 2, 0, 1, 0, true, -1, true, true},
              {4, 0, 0, 1, 1, 0, true, 0, true, true}};
    s.lead = leadSaw(1700.0f, 0.1f);
    s.bass = bassSub(450.0f, 0.9f);
    s.pad = padWarm(900.0f);
    s.arp = arpPluck(2800.0f);
    return s;
}

Song district5() {
    Song s;
    s.bpm = 140.0f;
    s.root = 38; // D
    s.scale = kHarmonic;
    s.progressions = {"1 6 4 5", "4 5 1 6"};
    s.melodies = {
        "1' . 2' . 3' . 1' . 5 . . . 7 . 1' . | 2' . 1' . 7 . 6 . 5 . . . - - - -",
        "5 . 6 . 7 . 1' . 2' . . . 3' . 2' . | 1' . 7 . 6 . 7 . 5 . . . 5 . . .",
        "5' . 4' . 3' . 2' . 3' . 4' . 5' . . . | 6' . . . 5' . 4' . 3' . 2' . 1' . 7 .",
    };
    s.basses = {"R R O R R O R R R R O R R O F F", "R . R . O . R . R . R . F . O ."};
    s.arps = {"0 1 2 3 4 5 4 3 2 1 0 1 2 3 4 3"};
    s.kits = {{"x...x...x...x...", "....x.......x...", "xoxoxoxoxoxoxoxo", "..o...o...o...o.", "", ""},
              {"x.x.x...x.x.x..x", "....x.......x...", "xxxxxxxxxxxxxxxx", "......x.......x.",
               "....x..o....x...", ""}};
    s.fill = kFill;
    s.form = {{4, 0, -1, -1, kHats, -1, true},        {4, 0, -1, 0, 0, 0},
              {8, 0, 0, 0, 0, -1, true, 0, true},     {8, 1, 1, 1, 1, 0, false, 0, true, true},
              {4, 0, 1, -1, -1, 0, true, 1},          {8, 1, 2, 0, 1, 0, true, -1, true, true},
              {4, 0, 0, 0, 1, 0, true, 1, true, true}};
    s.lead = leadSaw(1900.0f, 0.095f);
    s.bass = bassSub(520.0f, 1.0f);
    s.pad = padWarm(1000.0f);
    s.arp = arpPluck(3000.0f);
    return s;
}

Song splashSting() {
    Song s;
    s.bpm = 120.0f;
    s.root = 45;
    s.scale = kMinor;
    s.tail = true;
    s.progressions = {"1"};
    s.melodies = {"1 5 1' 3' 5' . . . . . . . . . . ."};
    s.basses = {"R . . . . . . . . . . . . . . ."};
    s.kits = {{"x.......x.......", "........x.......", "", "", "", "x.x.x..........."}};
    s.fill = s.kits[0];
    s.form = {{1, 0, 0, 0, 0, -1, true, 0, false, true}};
    s.lead = leadSaw(2200.0f, 0.13f);
    s.bass = bassSub(500.0f, 0.5f);
    s.pad = padWarm(1500.0f);
    s.pad.amp.attack = 0.05f;
    s.arp = arpPluck(2000.0f);
    return s;
}

Song levelCompleteSting() {
    Song s;
    s.bpm = 140.0f;
    s.root = 48;
    s.scale = kMajor;
    s.tail = true;
    s.progressions = {"4 1"};
    s.melodies = {"5 1' 3' 5' . 3' 5' . 1'' . . . . . . . | . . . . . . . . . . . . . . . ."};
    s.basses = {"R . . . . . . . R . . . . . . ."};
    s.kits = {{"x.......x.......", "....x...x.x.x...", "x.x.x.x.", "", "", ""}};
    s.fill = {"x...............", "", "", "", "", ""};
    s.form = {{2, 0, 0, 0, 0, -1, true, 0, true, true}};
    s.lead = leadSquare(2600.0f, 0.13f);
    s.bass = bassSub(500.0f, 0.4f);
    s.pad = padWarm(1600.0f);
    s.pad.amp.attack = 0.05f;
    s.arp = arpPluck(2000.0f);
    return s;
}

Song gameOverSting() {
    Song s;
    s.bpm = 84.0f;
    s.root = 45;
    s.scale = kMinor;
    s.tail = true;
    s.progressions = {"4 1"};
    s.melodies = {"5 . . 4 . . 3 . . 2 . . 1 . . . | 1 . . . . . . . . . . . . . . ."};
    s.basses = {"R . . . . . . . . . . . . . . ."};
    s.kits = {{"x...............", "", "", "", "", "......x..x..x..."}};
    s.fill = {"x...............", "", "", "", "", ""};
    s.form = {{2, 0, 0, 0, 0, -1, true, -1, true, false}};
    s.lead = leadSaw(900.0f, 0.13f);
    s.lead.vibratoDepth = 0.35f;
    s.bass = bassSub(300.0f, 0.2f);
    s.pad = padWarm(700.0f);
    s.pad.amp.attack = 0.1f;
    s.arp = arpPluck(1500.0f);
    return s;
}

} // namespace

std::shared_ptr<const Score> composeMusic(std::string_view name) {
    Song s;
    if (name == "menu_music") {
        s = menuSong();
    } else if (name == "district1_music") {
        s = district1();
    } else if (name == "district2_music") {
        s = district2();
    } else if (name == "district3_music") {
        s = district3();
    } else if (name == "district4_music") {
        s = district4();
    } else if (name == "district5_music") {
        s = district5();
    } else if (name == "splash_sting") {
        s = splashSting();
    } else if (name == "level_complete") {
        s = levelCompleteSting();
    } else if (name == "game_over") {
        s = gameOverSting();
    } else {
        return nullptr;
    }
    return Composer(s).compose();
}

} // namespace content
