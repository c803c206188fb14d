#include "NMessageBox.h"

#include <SDL.h>
#include <locale.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "NCore.h"
#include "NLogger.h"
#include "NStringMgr.h"
#include "NWindow.h"

extern char** environ;

namespace {

bool IsSet(char const* name) {
    char const* const value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

char const* KindName(int kind) {
    switch (kind) {
    case kMessageBoxError: return "Error";
    case kMessageBoxWarning: return "Warning";
    case kMessageBoxInformation: return "Information";
    default: return "Message";
    }
}

Uint32 KindFlags(int kind) {
    switch (kind) {
    case kMessageBoxError: return SDL_MESSAGEBOX_ERROR;
    case kMessageBoxWarning: return SDL_MESSAGEBOX_WARNING;
    case kMessageBoxInformation: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
    }
}

// The console always gets the message (it stands in for a box nobody sees); the log file when the
// application logs.
void LogMessage(char const* message, char const* title, int kind) {
    NString const line = FormatString("Message box (%s) \"%s\": %s", KindName(kind), title, message);
    NLogger* const logger = NLogger::GetInstance();
    NCore* const core = NCore::GetInstance();
    if (core != nullptr && core->DoLogging()) logger->LogToFile(line.text);
    logger->LogToConsole(line.text);
}

NMessageBoxPresenter gPresenter = nullptr;

// Characters, not bytes: a UTF-8 sequence's continuation bytes start no character.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u; }

// The text the box shows: the message's own where it is valid UTF-8, and a mark (U+FFFD) for each byte that
// is not (a folder named in ISO 8859-1, say). SDL's box drops such bytes without a trace: "J\xfcrgen" was
// shown as "Jrgen", another name than the true one. Standard error and the log keep the bytes as they are.
std::string BoxText(char const* text) {
    static char const kMark[] = "\xEF\xBF\xBD";
    std::string out;
    size_t const size = text != nullptr ? strlen(text) : 0;
    for (size_t i = 0; i < size;) {
        unsigned char const lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned char low = 0x80u;  // the second byte's range, narrowed against overlong forms, surrogates and
        unsigned char high = 0xBFu;  // code points past U+10FFFF
        if (lead < 0x80u) length = 1;
        else if (lead >= 0xC2u && lead <= 0xDFu) length = 2;
        else if (lead >= 0xE0u && lead <= 0xEFu) {
            length = 3;
            if (lead == 0xE0u) low = 0xA0u;
            if (lead == 0xEDu) high = 0x9Fu;
        } else if (lead >= 0xF0u && lead <= 0xF4u) {
            length = 4;
            if (lead == 0xF0u) low = 0x90u;
            if (lead == 0xF4u) high = 0x8Fu;
        }
        bool valid = length > 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char const byte = static_cast<unsigned char>(text[i + k]);
            valid = k == 1 ? byte >= low && byte <= high : byte >= 0x80u && byte <= 0xBFu;
        }
        if (valid) {
            out.append(text + i, length);
            i += length;
        } else {
            out += kMark;
            ++i;
        }
    }
    return out;
}

// The characters SDL's X11 box draws about twice as wide as a Latin letter or wider. It draws with the X
// server's core fonts through a font set, which takes a character from the first of the locale's character
// sets that holds it: the ISO 8859 sets first, then the Japanese, Korean and Chinese ones (JIS X 0208,
// KS C 5601, GB 2312), whose fonts are 16 or 17 pixels wide where a Latin letter is 7. So besides the
// scripts that are always wide (ideographs, kana, hangul, fullwidth forms) a few letters and the symbols
// only those sets hold are wide too (arrows, box drawing, circled numbers); a character outside the Basic
// Multilingual Plane is drawn as two. Where the table says too much a line is merely shorter.
struct CodePointRange {
    uint32_t first;
    uint32_t last;
};
constexpr CodePointRange kWideCharacters[] = {
    // Latin letters and spacing marks of the Chinese and Korean sets
    {0x0132, 0x0133}, {0x013F, 0x0140}, {0x0149, 0x0149}, {0x01CD, 0x01DC}, {0x02C9, 0x02C9}, {0x02D0, 0x02D0}, {0x02DA, 0x02DA},
    {0x1100, 0x115F},  // hangul jamo
    // punctuation, super- and subscripts, letterlike symbols, number forms
    {0x2010, 0x2010}, {0x2016, 0x2016}, {0x2020, 0x2021}, {0x2025, 0x2026}, {0x2030, 0x2030}, {0x2032, 0x2033}, {0x203B, 0x203B},
    {0x2074, 0x2074}, {0x207F, 0x2084}, {0x2103, 0x2109}, {0x2113, 0x2113}, {0x2121, 0x212B}, {0x2153, 0x2179},
    // arrows, mathematical operators, circled numbers, box drawing, shapes, symbols
    {0x2190, 0x2199}, {0x21D2, 0x21D4}, {0x2200, 0x22A5}, {0x2312, 0x2312}, {0x2329, 0x232A}, {0x2460, 0x24FF}, {0x2500, 0x25EF},
    {0x2605, 0x266F},
    // CJK punctuation and ideographs, kana, bopomofo, yi, hangul syllables, compatibility and fullwidth forms
    {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6},
    {0x10000, 0x10FFFF},  // outside the Basic Multilingual Plane
};

bool IsWide(uint32_t codePoint) {
    for (CodePointRange const& range : kWideCharacters) {
        if (codePoint < range.first) return false;
        if (codePoint <= range.last) return true;
    }
    return false;
}

// The marks drawn over the character before them (accents, vowel signs, variation selectors): a line that
// starts with one shows it on nothing, apart from its letter ("e" and U+0301 are the "é" of a decomposed
// name), so a mark goes with the character before it. Those of the scripts the box's fonts draw.
constexpr CodePointRange kCombiningMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},  // Latin, Greek, Cyrillic
    {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5}, {0x05C7, 0x05C7},  // Hebrew
    {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},  // Arabic
    {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963},  // Devanagari
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},  // Thai
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF},  // extended marks, joiners, symbols' marks
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},  // kana marks, variation selectors, half marks
};

bool IsCombiningMark(uint32_t codePoint) {
    for (CodePointRange const& range : kCombiningMarks) {
        if (codePoint < range.first) return false;
        if (codePoint <= range.last) return true;
    }
    return false;
}

// The code point whose UTF-8 sequence starts at begin, and where the sequence ends (the text is valid
// UTF-8: BoxText made it so).
uint32_t CodePointAt(std::string const& text, size_t begin, size_t* end) {
    unsigned const lead = static_cast<unsigned char>(text[begin]);
    size_t const length = lead < 0x80u ? 1 : lead < 0xE0u ? 2 : lead < 0xF0u ? 3 : 4;
    uint32_t codePoint = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    size_t i = begin + 1;
    for (; i < begin + length && i < text.size() && !StartsCharacter(text[i]); ++i) codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    *end = i;
    return codePoint;
}

// Whether a combining mark starts at offset, which goes with the character before it.
bool MarkAt(std::string const& text, size_t offset) {
    if (offset >= text.size()) return false;
    size_t end = 0;
    return IsCombiningMark(CodePointAt(text, offset, &end));
}

// The columns of the character whose bytes are text[begin, end), its marks with it: two for a wide code
// point, else one (a mark too: SDL's box draws it as a glyph of its own).
int ColumnsOfCharacter(std::string const& text, size_t begin, size_t end) {
    int columns = 0;
    for (size_t i = begin; i < end;) {
        size_t next = 0;
        columns += IsWide(CodePointAt(text, i, &next)) ? 2 : 1;
        i = next;
    }
    return columns;
}

// Where the character starting at begin ends, the marks that follow it included.
size_t EndOfCharacter(std::string const& text, size_t begin) {
    size_t end = 0;
    CodePointAt(text, begin, &end);
    while (MarkAt(text, end)) CodePointAt(text, end, &end);
    return end;
}

// Whether a line may be cut at offset: not inside a character, nor between a character and its marks.
bool IsCharacterBoundary(std::string const& text, size_t offset) {
    return offset >= text.size() || (StartsCharacter(text[offset]) && !MarkAt(text, offset));
}

int CountColumns(std::string const& text) {
    int columns = 0;
    for (size_t i = 0; i < text.size();) {
        size_t const end = EndOfCharacter(text, i);
        columns += ColumnsOfCharacter(text, i, end);
        i = end;
    }
    return columns;
}

// The byte offset where the longest start of the text that takes at most columns ends; never 0 for a text
// that is not empty (a character wider than the line goes on it alone).
size_t EndOfColumns(std::string const& text, int columns) {
    int taken = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t const end = EndOfCharacter(text, i);
        taken += ColumnsOfCharacter(text, i, end);
        if (taken > columns && i > 0) break;
        i = end;
    }
    return i;
}

// Whether the bytes text[begin, end) are only punctuation (a closing quote and a semicolon, say): such a
// piece on a line of its own reads as a line that lost its word.
bool IsOnlyPunctuation(std::string const& text, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        unsigned char const byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80u || isalnum(byte) != 0) return false;
    }
    return true;
}

// Where a word may be cut after a folder separator so that its start takes at most columns: the last such
// place that leaves neither piece only punctuation; 0 when there is none.
size_t CutAfterSeparator(std::string const& word, int columns) {
    size_t const fits = EndOfColumns(word, columns);
    for (size_t cut = fits; cut > 0; --cut) {
        if (word[cut - 1] != '/' || cut == word.size() || !IsCharacterBoundary(word, cut)) continue;
        if (!IsOnlyPunctuation(word, 0, cut) && !IsOnlyPunctuation(word, cut, word.size())) return cut;
    }
    return 0;
}

// Where the character that ends at end starts (its marks with it).
size_t StartOfCharacterBefore(std::string const& text, size_t end) {
    size_t begin = end - 1;
    while (begin > 0 && !IsCharacterBoundary(text, begin)) --begin;
    return begin;
}

// Where a word with no such separator is cut: where the line is full, moved back to the word's last letter
// before that when the rest would be only punctuation. A word may hold spaces (a folder's name in a
// quoted path): a space beside the cut would be hidden by the line break, so the cut moves back until the
// characters on both sides of it are not spaces, and each space stays between two characters on its line.
size_t CutWhereFull(std::string const& word, int columns) {
    size_t cut = EndOfColumns(word, columns);
    if (cut >= word.size()) return cut;
    if (IsOnlyPunctuation(word, cut, word.size())) {
        size_t last = 0;
        for (size_t i = 0; i < cut; i = EndOfCharacter(word, i)) {
            if (!IsOnlyPunctuation(word, i, EndOfCharacter(word, i))) last = i;
        }
        if (last > 0) cut = last;
    }
    size_t visible = cut;
    while (visible > 0 && (word[visible] == ' ' || word[visible - 1] == ' ')) visible = StartOfCharacterBefore(word, visible);
    return visible > 0 ? visible : cut;
}

// Whether a line may be broken at each of its bytes: at every space but those of a path. Paths are named
// in quotes, and a folder's name may hold spaces: a line broken at one of them loses the space from sight
// (the box would show a different path from the true one), so a path is broken like a word too long for its
// line, after a "/". The path the caller names is found where it stands, whatever quotes its names hold,
// with the file name the message adds after it ("/Instance.lock", up to the closing quote, or the space
// that ends a path named without quotes); else a quoted text that holds a "/" is taken for one. Quoted prose still breaks at its spaces. A space
// before a combining mark is the mark's base: no break there either.
std::vector<bool> BreakableSpaces(std::string const& line, std::string const& path) {
    std::vector<bool> breakable(line.size(), false);
    for (size_t i = 0; i < line.size(); ++i) breakable[i] = line[i] == ' ' && !MarkAt(line, i + 1);
    // The quotes looked at below: none of the named path's, which may be a folder's own ("Vinyl 12\"").
    std::string quotes = line;
    if (!path.empty()) {
        for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + 1)) {
            // In quotes, on to the closing one; else to the space that ends the path's word.
            bool const quoted = at > 0 && line[at - 1] == '"';
            size_t end = at + path.size();
            while (end < line.size() && line[end] != '"' && (quoted || line[end] != ' ')) ++end;
            for (size_t i = at; i < end; ++i) {
                breakable[i] = false;
                quotes[i] = 'x';
            }
        }
    }
    size_t open = quotes.find('"');
    while (open != std::string::npos) {
        size_t const close = quotes.find('"', open + 1);
        if (close == std::string::npos) break;  // an unclosed quote names no path
        if (quotes.find('/', open + 1) < close) {
            for (size_t i = open + 1; i < close; ++i) breakable[i] = false;
        }
        open = quotes.find('"', close + 1);
    }
    return breakable;
}

// Appends one line of the message (no line break in it), broken into lines that take at most columns.
void BreakLine(std::string const& line, int columns, std::string const& path, std::string& out) {
    std::vector<bool> const breakable = BreakableSpaces(line, path);
    std::string current;
    int currentColumns = 0;
    bool started = false;
    size_t start = 0;
    while (start <= line.size()) {
        size_t space = start;
        while (space < line.size() && !breakable[space]) ++space;
        if (space == line.size()) space = std::string::npos;
        size_t const end = space == std::string::npos ? line.size() : space;
        std::string word = line.substr(start, end - start);
        int wordColumns = CountColumns(word);
        if (started && currentColumns + 1 + wordColumns <= columns) {
            current += ' ';
            current += word;
            currentColumns += 1 + wordColumns;
        } else if (!started && wordColumns <= columns) {
            current = word;
            currentColumns = wordColumns;
            started = true;
        } else {
            if (started) {
                // A word longer than a line (a long path, say) starts where the line has room for a piece of
                // it that ends at a folder separator, so that the line before it is not left short.
                int const room = columns - currentColumns - 1;
                size_t const cut = wordColumns > columns && room > 0 ? CutAfterSeparator(word, room) : 0;
                if (cut > 0) {
                    current += ' ';
                    current.append(word, 0, cut);
                    word.erase(0, cut);
                    wordColumns = CountColumns(word);
                }
                out += current;
                out += '\n';
            }
            // The rest of such a word is cut after the last folder separator that fits, so that names stay
            // whole, else where the line is full.
            while (wordColumns > columns) {
                size_t cut = CutAfterSeparator(word, columns);
                if (cut == 0) cut = CutWhereFull(word, columns);
                if (cut >= word.size()) break;  // one character wider than a line
                out.append(word, 0, cut);
                out += '\n';
                word.erase(0, cut);
                wordColumns = CountColumns(word);
            }
            current = word;
            currentColumns = wordColumns;
            started = true;
        }
        if (space == std::string::npos) break;
        start = space + 1;
    }
    out += current;
}

// SDL shows its box on X11 from a child process it forks, and waits for it. A game killed meanwhile would
// leave that child up, the box on the screen and every descriptor of the game's open in it, for as long
// as nobody answers the box. So a child forked while the platform's box is being shown is told to end
// with the game (on Linux; elsewhere the box is shown in the process itself).
std::atomic<bool> gShowingPlatformBox{false};
std::atomic<pid_t> gBoxOwner{0};

// A quit signal ends the box's process, so that the program can quit: SDL waits for that process whatever
// signal comes (it waits again when a signal cuts its wait short), and the box would hold the quit up until
// someone answers it. The process is SDL's child, whose pid only the child itself learns: it notes it in
// memory shared with the game, beside whether a quit was asked, which the child reads in its turn in case
// the signal came between the fork and the note. The game's own process owns the memory (a process forked
// from it that shows a box of its own maps its own).
struct SharedBoxState {
    pid_t owner;                         // the process that shows the boxes
    std::atomic<pid_t> boxProcess;       // the child showing its box now; 0 when none
    std::atomic<int> quitAsked;          // a quit signal came: no box is to stay up
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "shared across processes and read in a signal handler, so they must be free of locks");
std::atomic<SharedBoxState*> gShared{nullptr};
std::atomic<int> gQuitAsked{0};

// The shared state of this process, made when it has none; null when no memory could be had (the box is
// then shown without the quit's hold on it).
SharedBoxState* SharedStateOfThisProcess() {
    SharedBoxState* const current = gShared.load();
    if (current != nullptr && current->owner == getpid()) return current;
    void* const memory = mmap(nullptr, sizeof(SharedBoxState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    SharedBoxState* const state = new (memory) SharedBoxState();
    state->owner = getpid();
    state->boxProcess = 0;
    state->quitAsked = gQuitAsked.load();
    gShared = state;  // an inherited state of the parent's is left as it is: the parent's to use
    return state;
}

// SDL's X11 box takes its fonts from the locale its process finds in the environment (it sets the locale
// from LC_ALL, LC_CTYPE or LANG), as a font set that draws each character from the first of the locale's
// character sets that holds it. The C locale's set is ASCII alone: a character outside it is not drawn,
// nor anything after it on its line, so a box could show a path other than the true one, or none. The
// Chinese, Japanese and Korean locales go from ISO 8859-1 straight to their own sets, which draw Cyrillic
// and Greek letters as wide as ideographs: the box outgrows the screen. The box is therefore drawn under
// the UTF-8 locale whose fonts the table of wide characters describes, whatever the player's environment
// names; where that locale is not installed, under the environment's, as before.
constexpr char kBoxLocale[] = "C.UTF-8";

// The environment the box's process is given: the game's own with LC_ALL naming the box's locale. LC_ALL
// outweighs LC_CTYPE, LANG and the others, which stay as they are for anything else that reads them.
// Made before the fork, on the thread that shows the box: after a fork in a threaded process the child
// may not allocate, and other threads of the game may read the environment, which is left untouched.
class BoxEnvironment {
public:
    BoxEnvironment() {
        locale_t const locale = newlocale(LC_ALL_MASK, kBoxLocale, static_cast<locale_t>(0));
        if (locale == static_cast<locale_t>(0)) return;  // looked for where LOCPATH says, as the box's process would
        freelocale(locale);
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
            if (strncmp(*entry, "LC_ALL=", 7) != 0) texts.emplace_back(*entry);
        }
        texts.push_back(std::string("LC_ALL=") + kBoxLocale);
        for (std::string& text : texts) entries.push_back(&text[0]);  // every text in place: none moves now
        entries.push_back(nullptr);
    }
    // The environment to give the box's process; null when the box's locale is not installed.
    char** Entries() { return entries.empty() ? nullptr : entries.data(); }

private:
    std::vector<std::string> texts;
    std::vector<char*> entries;
};

std::atomic<char**> gBoxEnvironment{nullptr};
std::atomic<pthread_t> gBoxThread{};  // the thread showing the box: only its forks are the box's

// In a process forked while the box is shown: its own environment (a pointer's store, safe in a fork of a
// threaded process, where setenv is not), when the fork came from the thread showing the box; a fork of
// another thread of the game meanwhile is none of the box's.
void UseTheBoxEnvironment() {
    if (!gShowingPlatformBox.load()) return;
    char** const entries = gBoxEnvironment.load();
    if (entries != nullptr && pthread_equal(pthread_self(), gBoxThread.load()) != 0) environ = entries;
}

void EndWithTheGame() {
    if (!gShowingPlatformBox.load()) return;
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have ended between the fork and the line above, which then never fires.
    if (getppid() != gBoxOwner.load()) _exit(1);
#endif
    // The game's own child (SDL's, or ours that SDL forks once more) is the one a quit signal ends.
    SharedBoxState* const shared = gShared.load();
    if (shared == nullptr || shared->owner != getppid()) return;
    pid_t none = 0;
    shared->boxProcess.compare_exchange_strong(none, getpid());
    if (shared->quitAsked.load() != 0) _exit(1);
}

pthread_once_t gForkHandlerOnce = PTHREAD_ONCE_INIT;

void InTheBoxProcess() {
    UseTheBoxEnvironment();
    EndWithTheGame();
}

void InstallForkHandler() { pthread_atfork(nullptr, nullptr, &InTheBoxProcess); }

// SDL's X11 box places itself on the first display of the video that runs, taking that display's data
// for X11's: a video that shows nothing (SDL's dummy or offscreen one, named in SDL_VIDEODRIVER) has none,
// and the box's process crashes before the box appears. There the box comes from a child of the game's
// that stops SDL's video first, so the game's own video stays as it was (such a video holds no connection
// to a windowing system that the child's stop could disturb); false when it could not be shown.
bool ShowBoxWithoutTheVideo(Uint32 flags, char const* title, char const* text) {
    pid_t const child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // SDL forks the box once more: that process ends with this one, which ends with the game.
        gBoxOwner = getpid();
        // The video's starts are counted: stopped as often as it was started (a few times at most).
        for (int i = 0; i < 16 && SDL_WasInit(SDL_INIT_VIDEO) != 0; ++i) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _exit(SDL_ShowSimpleMessageBox(flags, title, text, nullptr) == 0 ? 0 : 1);
    }
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The platform's modal box, whose children end with the game; false when it could not be shown.
bool ShowPlatformBox(char const* message, char const* title, int kind, char const* path) {
    pthread_once(&gForkHandlerOnce, &InstallForkHandler);
    NString const lines = BreakMessageIntoLines(message, kMessageBoxColumns, path);
    std::string const titleText = BoxText(title);
    title = titleText.c_str();
    SharedBoxState* const shared = SharedStateOfThisProcess();
    if (shared != nullptr) shared->boxProcess = 0;
    gBoxOwner = getpid();
    BoxEnvironment environment;
    gBoxEnvironment = environment.Entries();
    gBoxThread = pthread_self();
    gShowingPlatformBox = true;
    // After a quit signal nobody waits for an answer: the message goes to the log.
    bool shown = false;
    if (gQuitAsked.load() == 0) {
        shown = NWindow::VideoShowsNothing() ? ShowBoxWithoutTheVideo(KindFlags(kind), title, lines.text)
                                             : SDL_ShowSimpleMessageBox(KindFlags(kind), title, lines.text, nullptr) == 0;
    }
    gShowingPlatformBox = false;
    gBoxEnvironment = nullptr;
    if (shared != nullptr) shared->boxProcess = 0;
    // A box a quit signal ended was not answered, whatever SDL says of its process: its message is logged.
    return shown && gQuitAsked.load() == 0;
}

}  // namespace

NString BreakMessageIntoLines(char const* message, int columns, char const* path) {
    if (message == nullptr) return NString();
    if (columns < 1) columns = 1;
    std::string const text = BoxText(message);
    std::string const pathText = BoxText(path);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t const feed = text.find('\n', start);
        BreakLine(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start), columns, pathText, out);
        if (feed == std::string::npos) break;
        out += '\n';
        start = feed + 1;
    }
    return NString(out.c_str());
}

void SetMessageBoxPresenter(NMessageBoxPresenter presenter) { gPresenter = presenter; }

void EndMessageBoxesForQuit() {
    int const savedErrno = errno;
    gQuitAsked = 1;
    SharedBoxState* const shared = gShared.load();
    // In a box's own process (a Ctrl+C reaches the whole process group) the game's handler does the work.
    if (shared != nullptr && shared->owner == getpid()) {
        shared->quitAsked = 1;
        pid_t const box = shared->boxProcess.load();
        // The box's process runs the game's own handlers (it is a fork of the game): only SIGKILL ends it.
        if (box > 0) kill(box, SIGKILL);
    }
    errno = savedErrno;
}

void AllowMessageBoxesAgain() {
    gQuitAsked = 0;
    SharedBoxState* const shared = gShared.load();
    if (shared != nullptr && shared->owner == getpid()) shared->quitAsked = 0;
}

bool CanShowModalMessageBox() {
    if (IsSet("CI") || IsSet("VORK_HEADLESS")) return false;
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void ShowMessageBox(char const* message, char const* title, int kind, char const* path) {
    if (message == nullptr || title == nullptr) return;
    if (!CanShowModalMessageBox()) {
        LogMessage(message, title, kind);
        return;
    }
    if (gPresenter != nullptr && gPresenter(message, title, kind)) {
        LogMessage(message, title, kind);  // the box inside the program goes with the run; the log keeps it
        return;
    }
    if (!ShowPlatformBox(message, title, kind, path)) {
        // The box could not be shown: keep the message rather than lose it.
        LogMessage(message, title, kind);
    }
}
