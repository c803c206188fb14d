// The tune compiler and renderer.
//
// A tune text has one statement a line; "#" starts a comment that runs to the end of the line, except
// right after a note letter, where it is a sharp ("c#4"):
//   tempo N          quarter notes per minute, 1..1000 (120 when not given); the last one counts
//   loop on|off      whether the tune returns to its loop mark (or its start) at its end (on when not given)
//   pulse1 MML       the first pulse voice; lines of one voice continue each other
//   pulse2 MML       the second pulse voice
//   triangle MML     the triangle voice
//   noise MML        the noise voice (the note sets how fast the noise runs)
// MML, letters in either case, blanks and "|" (bar lines) ignored:
//   c d e f g a b    a note; "#" or "+" sharp, "-" flat; then an optional length and "." (half as long again)
//   r                a rest, with an optional length and "."
//   oN  < >          octave 0..9 (4 at the start; o4 a is 440 Hz); one octave down, up
//   lN               default length: 1 whole, 2 half, 4 quarter ... 64
//   vN               volume 0..15 (15)
//   qN               articulation: the note sounds for N eighths of its length, 1..8 (8)
//   wN               pulse width (duty): 0 12.5%, 1 25%, 2 50%, 3 75% (2)
//   mN               noise mode: 0 long, 1 short period (0)
//   @                the loop mark: where a looping tune starts again (in one voice at most)
// A row of the ".nm2" file lasts 1/60 second; note lengths are rounded to whole rows, without drift.

#include "VorkpackTuneCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "NAtomicFile.h"
#include "NAudioOfflineRenderer.h"
#include "NM2Tune.h"
#include "NStreamingAudio_NMS.h"
#include "NStreamingAudio_PCS.h"
#include "VorkpackCommands.h"

namespace vorkpack {

namespace {

constexpr size_t kMaxTuneSourceBytes = 1 << 20;       // a tune source is a few kilobytes
constexpr size_t kMaxTuneFileBytes = 64u << 20;   // far above the longest tune
constexpr double kRowsPerMinute = 3600.0;         // 60 rows a second
constexpr uint32_t kMaxRows = 60u * 60u * 10u;    // ten minutes
constexpr float kMaxRenderSeconds = 3600.0f;
// The index is a voice's column in each row and also picks its word layout, so the order matters:
// tests such as "below kTriangleVoice" mean either pulse voice.
constexpr int kVoiceCount = 4;
constexpr int kNoiseVoice = 3;
constexpr int kTriangleVoice = 2;

// Position gives the voice index. The names are compared exactly, so unlike MML letters they must
// be in lower case.
char const* const kVoiceNames[kVoiceCount] = {"pulse1", "pulse2", "triangle", "noise"};

// One note or rest with a copy of the voice's settings when it was read, so a later "v" or "q"
// changes only the notes after it. Times stay in quarter notes because the last tempo in the text
// counts and is not known until every line is read.
struct Event {
    double start = 0.0;   // in quarter notes
    double length = 0.0;  // in quarter notes
    int note = -1;        // -1 rest
    int volume = 15;
    int gate = 8;
    int duty = 2;
    int mode = 0;
};

// The running state of one voice. It lives for the whole compile, which is how a second "pulse1"
// line goes on with the time, octave and settings the first one left.
struct Voice {
    std::vector<Event> events;
    double time = 0.0;  // quarter notes so far
    int octave = 4;
    int length = 4;
    int volume = 15;
    int gate = 8;
    int duty = 2;
    int mode = 0;
};

// Dropping the carriage return too lets texts with CRLF line ends compile. A blank-only text gives
// an empty string, since both ends meet.
std::string Trim(std::string const& s) {
    size_t a = 0;
    size_t b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Where a statement's comment starts (its length when it has none): a "#" right after a note letter is a
// sharp, any other "#" starts the comment.
size_t CommentStart(std::string const& statement) {
    // In "c#4 # up" the first "#" follows a note letter and is passed over, and the one at index 4
    // is returned. In "c4#" the character before is a digit, so the comment starts there.
    for (size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] != '#') continue;
        char const before = i > 0 ? static_cast<char>(std::tolower(static_cast<unsigned char>(statement[i - 1]))) : ' ';
        if (before < 'a' || before > 'g') return i;
    }
    return statement.size();
}

// Reads digits and moves p past them. With no digit at p it returns false and leaves both p and
// value as they were.
bool ReadNumber(char const*& p, int& value) {
    if (*p < '0' || *p > '9') return false;
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops growing at six digits so v cannot overflow, while the remaining digits are still
        // consumed: 1234567 gives 123456. Such a value is far above every range the callers check,
        // so it is still refused.
        if (v < 100000) v = v * 10 + (*p - '0');
        ++p;
    }
    value = static_cast<int>(v);
    return true;
}

std::string At(int line, char const* what) { return "line " + std::to_string(line) + ": " + what; }

// Parses one voice line's MML into the voice. False with the reason.
bool ParseMML(char const* p, Voice& voice, int voiceIndex, bool& hasMark, double& mark, int line, std::string& error) {
    // Semitones above c, indexed by letter from a. An octave starts at c, so a and b are its top
    // notes with 9 and 11.
    static int const kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    while (*p != '\0') {
        char const c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        ++p;
        // Blanks are skipped only between commands. A number must touch its letter: in "c 4" the
        // note takes the default length and the "4" is then refused as an unknown command.
        if (c == ' ' || c == '\t' || c == '\r' || c == '|') continue;
        if (c == '@') {
            // hasMark belongs to the tune and not to the voice, so a mark in another voice is
            // refused as well.
            if (hasMark) {
                error = At(line, "a second loop mark \"@\"");
                return false;
            }
            hasMark = true;
            // The mark is kept in quarter notes, like the events, and becomes rows once the tempo
            // is final.
            mark = voice.time;
            continue;
        }
        if (c == '<' || c == '>') {
            voice.octave += c == '<' ? -1 : 1;
            if (voice.octave < 0 || voice.octave > 9) {
                error = At(line, "the octave leaves 0..9");
                return false;
            }
            continue;
        }
        if ((c >= 'a' && c <= 'g') || c == 'r') {
            int note = -1;
            if (c != 'r') {
                int semitone = kSemitones[c - 'a'];
                if (*p == '#' || *p == '+') { ++semitone; ++p; }
                else if (*p == '-') { --semitone; ++p; }
                // Octave 4 gives a base of 60, so o4 c is 60 and o4 a is 60 + 9 = 69. A flat or
                // sharp may cross the octave: o4 c- is 59, the same as o3 b.
                note = (voice.octave + 1) * 12 + semitone;  // o4 a = 69, A at 440 Hz
                // The upper limit is the one that matters: o9 g is 120 + 7 = 127 and passes, o9 g#
                // is 128 and is refused. The lowest note that can be written, o0 c-, is 11.
                if (note < 0 || note > 127) {
                    error = At(line, "a note outside the playable range");
                    return false;
                }
            }
            // A length written after the note applies to this note alone; voice.length changes
            // only through "l".
            int length = voice.length;
            int given = 0;
            if (ReadNumber(p, given)) {
                if (given < 1 || given > 64) {
                    error = At(line, "a length outside 1..64");
                    return false;
                }
                length = given;
            }
            // A whole note is 4 quarters, so length 8 gives 0.5, and 0.75 with the dot. Only one
            // dot is taken; a second one reaches the command check and is refused.
            double quarters = 4.0 / length;
            if (*p == '.') {
                quarters *= 1.5;
                ++p;
            }
            Event e;
            e.start = voice.time;
            e.length = quarters;
            e.note = note;
            e.volume = voice.volume;
            e.gate = voice.gate;
            e.duty = voice.duty;
            e.mode = voice.mode;
            voice.events.push_back(e);
            // The next event starts exactly where this one ends. The row fill in CompileTuneText
            // relies on this to leave no gap between events.
            voice.time += quarters;
            continue;
        }
        int value = 0;
        if (c == 'o' || c == 'l' || c == 'v' || c == 'q' || c == 'w' || c == 'm') {
            if (!ReadNumber(p, value)) {
                error = At(line, (std::string("\"") + c + "\" needs a number").c_str());
                return false;
            }
            struct Range { char command; int low; int high; char const* what; };
            // These limits also protect later steps: a length of at least 1 keeps 4.0 / length
            // finite, and volume, duty and mode fit the bit fields of VoiceWord.
            static Range const kRanges[] = {{'o', 0, 9, "octave"}, {'l', 1, 64, "length"}, {'v', 0, 15, "volume"},
                                            {'q', 1, 8, "articulation"}, {'w', 0, 3, "pulse width"}, {'m', 0, 1, "noise mode"}};
            for (Range const& r : kRanges) {
                if (r.command != c) continue;
                if (value < r.low || value > r.high) {
                    error = At(line, (std::string("the ") + r.what + " " + std::to_string(value) + " is outside " + std::to_string(r.low) + ".." +
                                      std::to_string(r.high)).c_str());
                    return false;
                }
            }
            if (c == 'o') voice.octave = value;
            else if (c == 'l') voice.length = value;
            else if (c == 'v') voice.volume = value;
            else if (c == 'q') voice.gate = value;
            else if (c == 'w') voice.duty = value;
            else voice.mode = value;
            // The range is tested before the voice, so "w9" in the noise voice reports the range.
            // The setting is already stored here, which does no harm because an error ends the
            // whole compile.
            if ((c == 'w' && voiceIndex >= kTriangleVoice) || (c == 'm' && voiceIndex != kNoiseVoice)) {
                error = At(line, c == 'w' ? "only the pulse voices have a pulse width" : "only the noise voice has a mode");
                return false;
            }
            continue;
        }
        // p has already moved on, so p[-1] is the refused character as written, before
        // lower-casing.
        error = At(line, (std::string("\"") + p[-1] + "\" is not a tune command").c_str());
        return false;
    }
    return true;
}

// Packs one voice's state for one row: note in bits 16-23, level in 24-27, duty or mode in 28-29
// and the voice kind in 30-31 (0 pulse, 2 triangle, 3 noise). Bits 0-15 stay zero. A pulse voice
// with note 69, level 15 and duty 2 gives 0x2F450000.
uint32_t VoiceWord(int voiceIndex, int note, int level, int duty, int mode) {
    uint32_t word = (static_cast<uint32_t>(note & 0xFF) << 16) | (static_cast<uint32_t>(level & 0xF) << 24);
    if (voiceIndex < kTriangleVoice) word |= static_cast<uint32_t>(duty & 3) << 28;
    else if (voiceIndex == kTriangleVoice) word |= 0x80000000u;
    else word |= 0xC0000000u | (static_cast<uint32_t>(mode & 3) << 28);
    return word;
}

// Accepts the text only if strtod consumes all of it. Writing the test as !(v > 0.0) also refuses
// NaN, which would pass a plain v <= 0.0 check, and infinity fails the upper limit.
bool ParseFloatArg(char const* text, float& out) {
    char* end = nullptr;
    double const v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v > 0.0) || v > kMaxRenderSeconds) return false;
    out = static_cast<float>(v);
    return true;
}

// The comparison is case-sensitive. The size test has to come first, because s.size() - n would
// wrap round for a shorter string.
bool EndsWith(std::string const& s, char const* ending) {
    size_t const n = std::strlen(ending);
    return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

// The text is a printf format, so a percent sign meant for the reader must be doubled.
void PrintTuneHelp(FILE* out) {
    std::fprintf(out,
                 "usage: vorkpack tune compile SOURCE.txt OUT.nm2\n"
                 "       vorkpack tune render IN.nm2|IN.pcs OUT.wav [--seconds S] [--effects WORD]\n\n"
                 "compile: a four-voice tune text to a \".nm2\" tune file (version 1.1); one statement a line, \"#\" comments (after a note letter a sharp):\n"
                 "  tempo N          quarter notes per minute, 1..1000 (120)\n"
                 "  loop on|off      return to the loop mark (or the start) at the end (on)\n"
                 "  pulse1 MML, pulse2 MML, triangle MML, noise MML   the voices; lines of one voice continue it\n"
                 "MML (either case; blanks and \"|\" ignored):\n"
                 "  c d e f g a b    note; \"#\"/\"+\" sharp, \"-\" flat; then a length and \".\" (half as long again)\n"
                 "  r                rest, with a length and \".\"\n"
                 "  oN < >           octave 0..9 (4; o4 a is 440 Hz); octave down, up\n"
                 "  lN               default length: 1 whole, 2 half, 4 quarter ... 64 (4)\n"
                 "  vN               volume 0..15 (15)\n"
                 "  qN               the note sounds for N eighths of its length, 1..8 (8)\n"
                 "  wN               pulse width (duty): 0 12.5%%, 1 25%%, 2 50%%, 3 75%% (2)\n"
                 "  mN               noise mode: 0 long, 1 short period (0)\n"
                 "  @                loop mark (in one voice at most)\n"
                 "A row lasts 1/60 second; lengths are rounded to rows without drift.\n\n"
                 "render: plays a \".nm2\" tune (multi-synth) or a PC-speaker macro text (\".pcs\") through the engine's\n"
                 "stream and mixer code into a 44,100 Hz 16-bit mono WAVE file: for S seconds (up to 3600), or without\n"
                 "--seconds once through the tune. --effects passes an effect message word (decimal or 0x hex: bits 20-29\n"
                 "high delay ms, 12-19 low delay ms, 8-11 dry and 4-7 wet mix in fifteenths, 0-3 attenuation) to the\n"
                 "multi-synth, which then runs its DC filter, low- and high-pass filters and reverb.\n");
}

// Expects argv without the "compile" word. Wrong arguments give kExitUsage, and a file or tune
// problem gives kExitFailed.
int RunCompileTune(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: tune compile takes SOURCE.txt OUT.nm2\n");
        return kExitUsage;
    }
    std::string text;
    if (!ReadText(argv[0], text, kMaxTuneSourceBytes)) {
        std::fprintf(stderr, "vorkpack: %s cannot be read (or is far too large for a tune source)\n", argv[0]);
        return kExitFailed;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!CompileTuneText(text, bytes, error)) {
        std::fprintf(stderr, "vorkpack: %s: %s\n", argv[0], error.c_str());
        return kExitFailed;
    }
    // Reached only after a successful compile, so an error in the text leaves an existing output
    // file untouched.
    if (!WriteFileAtomically(argv[1], bytes.data(), bytes.size())) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

// Checks all options before reading the input, then picks the synthesizer by the input name's
// ending and writes the samples as a wave file. The two paths must come before the options.
int RunRenderTune(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "vorkpack: tune render takes IN OUT.wav [--seconds S] [--effects WORD]\n");
        return kExitUsage;
    }
    // 0 means "not given"; ParseFloatArg refuses 0, so the tune's own length can be filled in
    // below.
    float seconds = 0.0f;
    uint32_t effects = 0;
    for (int i = 2; i < argc; ++i) {
        // An option without a value at the end of the line fails the i + 1 test and is reported as
        // an unknown option.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            if (!ParseFloatArg(argv[++i], seconds)) {
                std::fprintf(stderr, "vorkpack: --seconds takes a number of seconds above 0 and up to 3600\n");
                return kExitUsage;
            }
        } else if (std::strcmp(argv[i], "--effects") == 0 && i + 1 < argc) {
            char* end = nullptr;
            // Base 0 reads decimal, 0x hex and, with a leading 0, octal: "010" is 8. The limit
            // below keeps the word within bits 0-29.
            unsigned long const word = std::strtoul(argv[++i], &end, 0);
            if (end == argv[i] || *end != '\0' || word > 0x3FFFFFFFul) {
                std::fprintf(stderr, "vorkpack: --effects takes an effect message word below 0x40000000\n");
                return kExitUsage;
            }
            effects = static_cast<uint32_t>(word);
        } else {
            std::fprintf(stderr, "vorkpack: unknown render option \"%s\"\n", argv[i]);
            return kExitUsage;
        }
    }
    std::string const input = argv[0];
    std::string bytes;
    if (!ReadText(argv[0], bytes, kMaxTuneFileBytes)) {
        std::fprintf(stderr, "vorkpack: %s cannot be read\n", argv[0]);
        return kExitFailed;
    }
    std::vector<int16_t> samples;
    if (EndsWith(input, ".nm2")) {
        NM2Tune tune;
        bool complete = false;
        if (!tune.Load(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), &complete)) {
            std::fprintf(stderr, "vorkpack: %s is not a readable tune file\n", argv[0]);
            return kExitFailed;
        }
        // A build renders what it ships: a tune cut short would become a truncated or empty sound.
        if (!complete || tune.rows.count == 0) {
            std::fprintf(stderr, "vorkpack: %s is damaged: %s\n", argv[0], complete ? "it has no rows" : "it holds fewer rows than it names");
            return kExitFailed;
        }
        // Without --seconds the tune's own length is used, which is one pass through it.
        if (seconds <= 0.0f) seconds = tune.GetLength();
        if (!RenderNM2TuneOffline(tune, seconds, effects, samples)) {
            std::fprintf(stderr, "vorkpack: the multi-synth could not be started\n");
            return kExitFailed;
        }
    } else if (EndsWith(input, ".pcs")) {
        // Only the length is taken into account here; the effect word is not passed on, so
        // --effects has no influence on a PC-speaker tune.
        NPCSTune tune;
        ParsePCSTune(bytes.c_str(), tune.notes);
        tune.priority = 1;
        if (seconds <= 0.0f) seconds = GetPCSTuneLength(tune.notes);
        // A length worked out from the notes has not been through ParseFloatArg, so the limit is
        // applied here.
        if (seconds > kMaxRenderSeconds) seconds = kMaxRenderSeconds;
        if (!RenderPCSTuneOffline(tune, seconds, samples)) {
            std::fprintf(stderr, "vorkpack: the PC speaker could not be started\n");
            return kExitFailed;
        }
    } else {
        std::fprintf(stderr, "vorkpack: %s is neither a \".nm2\" tune nor a \".pcs\" text\n", argv[0]);
        return kExitUsage;
    }
    if (!WriteMonoWaveFile(argv[1], samples)) {
        std::fprintf(stderr, "vorkpack: %s cannot be written\n", argv[1]);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

// Works in two passes: first every line is parsed into events timed in quarter notes, then the
// events are laid out on rows using the final tempo. All checks come before the first byte is
// written, so out is empty whenever this returns false. The two checks on the whole tune's length
// give a reason without a line number.
bool CompileTuneText(std::string const& text, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    Voice voices[kVoiceCount];
    int tempo = 120;
    bool loop = true;
    bool hasMark = false;
    double mark = 0.0;
    int line = 0;
    size_t start = 0;
    // The "<=" lets an empty text, or the empty piece after a final newline, pass through once.
    // The tests of end against text.size() then leave the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string statement = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // The comment has to go before the statement is split, so that one directly after a word
        // or number does not become part of it.
        statement.erase(CommentStart(statement));
        statement = Trim(statement);
        if (statement.empty()) {
            if (end == text.size()) break;
            continue;
        }
        size_t const space = statement.find_first_of(" \t");
        std::string const word = statement.substr(0, space);
        // A voice name with nothing after it gives empty MML, which is accepted and adds nothing.
        std::string const rest = space == std::string::npos ? std::string() : Trim(statement.substr(space));
        if (word == "tempo") {
            char const* p = rest.c_str();
            int value = 0;
            // Testing for the end of the text refuses anything after the number, such as "120.5"
            // or "120 140".
            if (!ReadNumber(p, value) || *p != '\0' || value < 1 || value > 1000) {
                error = At(line, "tempo takes a number 1..1000");
                return false;
            }
            tempo = value;
        } else if (word == "loop") {
            if (rest == "on") loop = true;
            else if (rest == "off") loop = false;
            else {
                error = At(line, "loop takes on or off");
                return false;
            }
        } else {
            int index = -1;
            for (int v = 0; v < kVoiceCount; ++v) {
                if (word == kVoiceNames[v]) index = v;
            }
            if (index < 0) {
                error = At(line, ("\"" + word + "\" is not a statement (tempo, loop, pulse1, pulse2, triangle, noise)").c_str());
                return false;
            }
            if (!ParseMML(rest.c_str(), voices[index], index, hasMark, mark, line, error)) return false;
        }
        if (end == text.size()) break;
    }
    // Tempo 120 gives 30 rows a quarter note; tempo 1000 gives 3.6, which is why note edges need
    // rounding.
    double const rowsPerQuarter = kRowsPerMinute / tempo;
    double longest = 0.0;
    // The longest voice sets the length of the tune; shorter ones are filled with silence below.
    for (Voice const& v : voices) longest = v.time > longest ? v.time : longest;
    double const totalRows = std::round(longest * rowsPerQuarter);
    if (totalRows < 1.0) {
        error = "the tune has no notes or rests";
        return false;
    }
    // Compared while still a double, so a huge length is refused before the cast to uint32_t could
    // go out of range.
    if (totalRows > kMaxRows) {
        error = "the tune is longer than ten minutes";
        return false;
    }
    uint32_t const rowCount = static_cast<uint32_t>(totalRows);
    // Stored row by row, with the four voices side by side: voice v of row r is at r * 4 + v.
    std::vector<uint32_t> words(static_cast<size_t>(rowCount) * kVoiceCount, 0);
    for (int v = 0; v < kVoiceCount; ++v) {
        // Used only by a voice without any note; it stays silent at o4 a.
        int lastNote = 69;
        // Before the first note and after the last a voice is silent at its first pitch.
        for (Event const& e : voices[v].events) {
            if (e.note >= 0) {
                lastNote = e.note;
                break;
            }
        }
        uint32_t filled = 0;
        for (Event const& e : voices[v].events) {
            // Both edges are rounded from the start of the tune and not from the note before, so
            // errors do not add up. At tempo 140 an eighth is 12.857 rows: the edges fall on 0,
            // 13, 26, 39 and 51, giving spans of 13, 13, 13 and 12 where rounding each length
            // would reach 52.
            uint32_t const first = static_cast<uint32_t>(std::round(e.start * rowsPerQuarter));
            uint32_t const last = static_cast<uint32_t>(std::round((e.start + e.length) * rowsPerQuarter));
            // A very short note can round to no rows and is then left out: at tempo 1000 a 64th
            // lasts only 0.225 rows.
            uint32_t const span = last > first ? last - first : 0;
            // With q6 a span of 30 rows sounds for 22.5, rounded to 23. One row with q1 would
            // round to 0, so the next line keeps at least one sounding row.
            uint32_t sounding = static_cast<uint32_t>(std::round(span * e.gate / 8.0));
            if (span > 0 && sounding == 0) sounding = 1;
            if (e.note >= 0) lastNote = e.note;
            for (uint32_t r = first; r < last && r < rowCount; ++r) {
                bool const on = e.note >= 0 && r - first < sounding;
                // A rest, or the silent tail of a note, keeps the last pitch and only sets the
                // level to 0.
                words[static_cast<size_t>(r) * kVoiceCount + v] = VoiceWord(v, lastNote, on ? e.volume : 0, e.duty, e.mode);
            }
            filled = last;
        }
        // Fills the rest of a voice that ends early, or all of one without events, with the duty
        // and mode its text ended on.
        for (uint32_t r = filled; r < rowCount; ++r) words[static_cast<size_t>(r) * kVoiceCount + v] = VoiceWord(v, lastNote, 0, voices[v].duty, voices[v].mode);
    }
    // The loop point is in rows and keeps its fraction. A mark at or beyond the last row leaves
    // nothing to repeat, so the tune then loops from its start.
    double loopPoint = hasMark ? mark * rowsPerQuarter : 0.0;
    if (loopPoint >= rowCount) loopPoint = 0.0;
    out.insert(out.end(), {'N', 'M', '2', ' '});
    PutU32(out, 1);  // version 1.1: with the loop flag
    PutU32(out, 1);
    PutU32(out, kVoiceCount);
    PutU32(out, NM2Tune::kRowBytes);
    // The size in bytes of the row words that end the file. It agrees with them only while
    // NM2Tune::kRowBytes equals kVoiceCount words of four bytes.
    PutU32(out, rowCount * NM2Tune::kRowBytes);
    out.push_back(loop ? 1 : 0);
    float const point = static_cast<float>(loopPoint);
    uint32_t pointBits;
    // Copies the float's bit pattern so it can be written as a 32-bit word; a cast to uint32_t
    // would convert the value and lose the fraction.
    std::memcpy(&pointBits, &point, 4);
    PutU32(out, pointBits);
    for (uint32_t w : words) PutU32(out, w);
    return true;
}

// Takes argv starting at the subcommand and hands on the arguments after it. Requested help goes
// to stdout and succeeds; a missing subcommand prints the same text to stderr as a usage error.
int RunTune(int argc, char** argv) {
    if (argc < 1 || std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0) {
        PrintTuneHelp(argc < 1 ? stderr : stdout);
        return argc < 1 ? kExitUsage : kExitOk;
    }
    if (std::strcmp(argv[0], "compile") == 0) return RunCompileTune(argc - 1, argv + 1);
    if (std::strcmp(argv[0], "render") == 0) return RunRenderTune(argc - 1, argv + 1);
    std::fprintf(stderr, "vorkpack: tune has compile and render (see vorkpack tune --help)\n");
    return kExitUsage;
}

}  // namespace vorkpack
