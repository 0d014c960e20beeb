/*
 * Holds the pieces as data: a function for each piece fills a Song with its key, token lines, drum
 * kits, form and instruments, and composeMusic picks one by name and hands it to music::compose to
 * become a score. The form ties a piece together: its parts choose lines by their index in that
 * song's own lists, so inserting or reordering a line changes what the form plays. The lines are
 * views of string literals, which outlive the Song returned by value; text built at run time would
 * not.
 */
#include "content/music.hpp"

#include "content/music_language.hpp"

#include <string>
#include <vector>

// The game's pieces, each as its composer wrote it in the music language.

namespace content {

namespace {

using eng::synth::Filter;
using eng::synth::Patch;
using eng::synth::Score;
using eng::synth::Wave;
using namespace music;

// The instruments.
Patch leadSaw(float cutoff, float gain) {
    // A song sets only the cutoff and the gain. The rest is shared by all the leads, because
    // leadSquare starts from this patch too, so a change to the envelopes or sends here is heard
    // in every piece.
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
    // The overrides must come after this copy; whatever they leave alone, such as the envelopes,
    // vibrato and sends, follows leadSaw. The second wave goes from a detune of 0.12 at a mix of
    // 0.8 to 12 at 0.3: a quieter voice well apart from the first instead of a near-unison.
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
    // With no sustain the filter opens only at the start of a note, which gives it a knock, while
    // the amplitude holds at 0.7 and keeps the low end steady.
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
    // A slow swell for chords that last a bar. The stings are too short for it and set a quicker
    // attack after calling padWarm.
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
    // No sustain here either: a note dies away by itself however long it is held, so a run of
    // sixteenths stays distinct. The pan to one side keeps it clear of the lead.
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
    // At 98 beats a minute a sixteenth lasts 60 / 98 / 4, about 0.153 seconds, so 0.12 of a step
    // comes to about 18 milliseconds.
    s.swing = 0.12f;
    // Degrees count from 1 within the scale: in D Dorian, 1 4 3 7 lies 0, 5, 3 and 10 semitones
    // above the root, which gives chords on D, G, F and C.
    s.progressions = {"1 4 3 7", "4 5 1 1"};
    // Each melody is two bars parted by a bar line. A token is a sixteenth, so keep sixteen of
    // them to a bar when editing.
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
    // The values follow Part's field order, and those left out keep its defaults. This first part
    // is 4 bars of progression 0 with melody, bass and drums resting (-1), arp 0 playing and the
    // pad on; octave, fill and crash stay at 0, false and false.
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
    // The districts' tempos climb by 6 from one to the next, from 116 here to 140 in the fifth.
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
    // The fourth part drops the bass and drums and lifts melody 1 an octave over pad and arp, so
    // the full last part stands out when it enters. The 32 bars last about 66 seconds at 116 beats
    // a minute.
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
    // The Phrygian second is one semitone above the root, so 1 2 1 7 moves E, F, E, D; that close
    // step gives the piece its dark colour.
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
    // Two parts to a row, read left to right: 2 + 4 + 8 + 8 + 4 + 8 makes 34 bars, about 67
    // seconds.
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
    // In C minor these are C, B flat, A flat, B flat, then A flat, E flat, B flat, G.
    s.progressions = {"1 7 6 7", "6 3 7 5"};
    s.melodies = {
        "5 . 3 . 5 . 6 . 5 . 3 . 1 . 3 . | 4 . . . 3 . 2 . 1 . . . - - - -",
        "1' . . . 7 . 6 . 7 . . . 5 . . . | 6 . 5 . 4 . 3 . 4 . 5 . - - - -",
        "3' . 1' . 5 . 1' . 2' . 7 . 5 . 7 . | 1' . 3' . 5' . 4' . 3' . . . 2' . . .",
    };
    s.basses = {"R . O . R . O . R . O . R . O .", "R R O R R O R R R R O R F . O ."};
    s.arps = {"0 1 2 4 2 1 0 1 2 4 5 4 2 1 2 4"};
    // Both kits keep the kick on steps 0, 4, 8 and 12 and the open hat halfway between, on 2, 6,
    // 10 and 14. The second kit hits that hat fully and adds a clap on the snare's steps.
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
    // Dorian's raised sixth, 9 semitones up, is the third of the chord on 4, so that chord is
    // major (B, D sharp, F sharp) although the key is minor.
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
    // Melody 2 is written high, up to a doubly raised 1, so the fifth part plays it with an octave
    // of -1; at 0 it would sound an octave higher than in that part.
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
    // The harmonic minor's seventh is 11 semitones up, a C sharp here. It makes the chord on 5
    // major (A, C sharp, E), which pulls back to D more strongly than a natural minor would.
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
    // Seven parts, 40 bars, about 69 seconds. The last part brings back the opening melody an
    // octave up, with the fuller second kit and a fill to close.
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
    // One bar at 120 beats a minute is 2 seconds; the tail lets the last note ring on to the end.
    s.form = {{1, 0, 0, 0, 0, -1, true, 0, false, true}};
    s.lead = leadSaw(2200.0f, 0.13f);
    s.bass = bassSub(500.0f, 0.5f);
    s.pad = padWarm(1500.0f);
    // Shorter than padWarm's own attack, which would take up a good part of so brief a piece
    // before the chord was fully there.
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
    // F to C in C major, a chord a bar, so the tune climbs over the first and its top note rings
    // over the second.
    s.progressions = {"4 1"};
    s.melodies = {"5 1' 3' 5' . 3' 5' . 1'' . . . . . . . | . . . . . . . . . . . . . . . ."};
    s.basses = {"R . . . . . . . R . . . . . . ."};
    s.kits = {{"x.......x.......", "....x...x.x.x...", "x.x.x.x.", "", "", ""}};
    // The form asks for a fill and has only two bars, so the kit is heard in the first and this
    // single kick in the second, leaving the held note clear.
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
    // The same degrees as levelCompleteSting, but in A minor: D minor falling to A minor under a
    // melody that steps down from 5 to 1.
    s.progressions = {"4 1"};
    s.melodies = {"5 . . 4 . . 3 . . 2 . . 1 . . . | 1 . . . . . . . . . . . . . . ."};
    s.basses = {"R . . . . . . . . . . . . . . ."};
    s.kits = {{"x...............", "", "", "", "", "......x..x..x..."}};
    s.fill = {"x...............", "", "", "", "", ""};
    s.form = {{2, 0, 0, 0, 0, -1, true, -1, true, false}};
    s.lead = leadSaw(900.0f, 0.13f);
    // Set after leadSaw, which would otherwise put back its 0.18; the deeper vibrato makes the
    // slow notes waver.
    s.lead.vibratoDepth = 0.35f;
    s.bass = bassSub(300.0f, 0.2f);
    s.pad = padWarm(700.0f);
    s.pad.amp.attack = 0.1f;
    s.arp = arpPluck(1500.0f);
    return s;
}

// A boss walks in: low stabs in a minor key over a pounding kick.
Song bossSting() {
    Song s;
    s.bpm = 120.0f;
    s.root = 40;
    s.scale = kMinor;
    s.tail = true;
    s.progressions = {"1 6"};
    s.melodies = {"1 . 1 . 1 . . 2 . . 1 . . . . . | 5, . . . . . . . . . . . . . . ."};
    s.basses = {"R . R . R . . R . . R . . . . ."};
    s.kits = {{"x.x.x...x.x.x...", "....x.......x...", "", "", "", "x..............."}};
    s.fill = {"x...............", "", "", "", "", ""};
    // The octave of -1 puts the melody low, and without a crash the kick and the tom open the
    // piece.
    s.form = {{2, 0, 0, 0, 0, -1, true, -1, true, false}};
    s.lead = leadSaw(1200.0f, 0.13f);
    s.bass = bassSub(400.0f, 0.3f);
    s.pad = padWarm(900.0f);
    s.pad.amp.attack = 0.05f;
    s.arp = arpPluck(1500.0f);
    return s;
}

} // namespace

// The names must match those in kMusicTracks and kStings. Every call writes and composes the piece
// afresh, so a caller that plays it repeatedly should keep the score it gets.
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
    } else if (name == "boss_sting") {
        s = bossSting();
    } else {
        // Not an error for the sound bank, which leaves out a name without a score.
        return nullptr;
    }
    return music::compose(s);
}

} // namespace content
