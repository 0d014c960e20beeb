/*
 * Turns a Song written as text into a Score of timed notes. The form is walked part by part with a
 * running bar count, and each part lays its pad, crash, melody, bass, arp and drums through note,
 * which converts steps to samples and appends an event. Melody, bass and arp lines are parsed and
 * repeated by tile, and scale degrees become pitches in degreeNote. After the last part the length
 * is set and the notes are sorted.
 */
#include "content/music_language.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::music {

namespace {

using eng::synth::Drum;
using eng::synth::NoteEvent;
using eng::synth::Score;

// Each note stores one of these as its index into the score's patches, so a new entry also needs a
// slot in patches().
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
    // A rest clears this, so a '.' after '-' takes up time without lengthening any note: "1 . - .
    // 5" gives 1 at step 0 for two steps, 5 at step 4 for one, and a total of 5 steps.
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

// Division truncates toward zero, so negative degrees are rounded down by hand to keep the scale
// index within 0 to 6. Degree -1 gives octave -1 and index 6, which in kMinor is base + 10 - 12.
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
        // Octave marks add up and other characters count for nothing. In kMinor the token b3, is
        // degree 2 - 7 = -5, or base - 9, and the flat makes it base - 10.
        degree += tok[k] == '\'' ? 7 : tok[k] == ',' ? -7 : 0;
    }
    midi = degreeNote(s, degree, base) + shift;
    return true;
}

// Characters other than 1 to 7 are skipped. The result is never empty, because part takes indices
// modulo its size; a progression without degrees falls back to the tonic.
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
    // Chords are stacked from every other scale degree, so their quality follows from the key. In
    // kMinor, chord 5 with tone 2 is degree 9, or base + 15.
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
    // Samples in a sixteenth, kept fractional; at 120 bpm it is 0.125 seconds' worth. The tempo
    // must not be zero.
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

    // Positions are computed from the step number rather than summed, so truncation to whole
    // samples doesn't build up. Swing delays odd steps only: at 0.2, step 3 falls at 3.2 steps and
    // step 4 stays put.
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
        // The index wraps by the number of progressions, so a song needs at least one, even for a
        // part with drums alone.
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
                // With tail set, a note that reaches the end of its part gets a gate of 4 and
                // sounds far beyond its written steps.
                note(sc, from + st, length, kLead, midi, 0.95f,
                     s_.tail && st + length >= steps ? 4.0f : 0.92f);
            }
        });
        tile(p.bass, s_.basses, steps, [&](const Hit& h, int st, int length) {
            // The chord at the note's start decides its pitch, so a repeated line follows the
            // progression while a held note keeps its pitch across a bar line.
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
                // In kMinor the fifth of chord 5 is root + 15 and drops to root + 3.
                midi -= 12;
            }
            note(sc, from + st, length, kBass, midi, st % 4 == 0 ? 1.0f : 0.85f, 0.85f);
        });
        tile(p.arp, s_.arps, steps, [&](const Hit& h, int st, int length) {
            const char c = h.token[0];
            if (c >= '0' && c <= '5') {
                const int tone = c - '0';
                // The remainder keeps chordTone within the triad, where 3 would mean the seventh.
                // Token 4 is the third, raised 12 by the last term.
                note(sc, from + st, length, kArp,
                     chordTone(s_, chordAt(st), tone % 3, padBase + 12) + 12 * (tone / 3),
                     st % 4 == 0 ? 0.95f : 0.75f, 0.8f);
            }
        });
        if (p.drums >= 0) {
            for (int b = 0; b < p.bars; ++b) {
                // The fill is tested first, so it replaces even the hats-only bar. kHats must be
                // caught before the modulo, which would turn 99 into an ordinary kit index.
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
        // A line of bar marks alone has no length, and the loop below would never advance.
        if (period <= 0) {
            return;
        }
        // A 12-step line over 32 steps starts at 0, 12 and 24, the last pass cut after 8 steps.
        // Hits are in step order, so the first one past the end closes the pass.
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

} // namespace

std::shared_ptr<const Score> compose(const Song& song) {
    return Composer(song).compose();
}

} // namespace content::music
