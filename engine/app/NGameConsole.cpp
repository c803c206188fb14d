/*
 * Runs an in-game console: output rows that scroll upwards, a one-line editor, a memory of past
 * lines and command completion. Draw first calls Update, which turns this frame's keys and the
 * text collected by OnTextInput into edits, and then queues the result for the font. A finished
 * line passes through RememberLine and ExecuteLine, which echoes it, hands its tokens to the host
 * and saves the memory. RebuildCompletion ranks the host's matches after an edit, and
 * NextCompletion steps through that same list on Tab. Writers take outputMutex for the output
 * rows; the edit line, memory and completion state have no lock, so calls that change them must
 * not overlap.
 */
#include "NGameConsole.h"

#include "NConsoleBackdrop.h"
#include "NFont.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "NAtomicFile.h"
#include "NClipboard.h"
#include "NINIFile.h"
#include "NInputHandler.h"
#include "NLogger.h"
#include "NPath.h"
#include "NStringMgr.h"
#include "NTimer.h"

namespace {

// Index of the newest output row and of the newest memory entry; both arrays age towards slot 0.
constexpr int kLastSlot = NGameConsole::kLineCount - 1;
constexpr int kBlankHeaderLine = NGameConsole::kLineCount - 1;

// The caret blinks on a sine wave read from a table of this many entries, sampled 8 times per second.
constexpr int kSineTableSize = 256;
// Acts as radians per second in IsCaretShown, so one full on-off cycle lasts 2 * pi / 8, about
// 0.785 seconds.
constexpr float kCaretRate = 8.0f;
constexpr float kConsolePi = 3.14159265358979f;

constexpr unsigned char kFirstPrintable = 0x20;

// Byte length of the character at p, of which available bytes may be read: a complete inline-image
// escape, a complete UTF-8 sequence, or else one byte (a stray lead or continuation byte stands alone).
int CharacterLength(unsigned char const* p, int available) {
    // The marker is tested before UTF-8, and a marker with a cut-off payload counts as one byte.
    // The result is at least 1 for any input, which is what lets the loops that step by it finish;
    // the caller must have at least one byte available.
    if (p[0] == kInlineImageMarker) return available >= kInlineImageEscapeSize ? kInlineImageEscapeSize : 1;
    int trailing = 0;
    if ((p[0] & 0xE0) == 0xC0) trailing = 1;
    else if ((p[0] & 0xF0) == 0xE0) trailing = 2;
    else if ((p[0] & 0xF8) == 0xF0) trailing = 3;
    // A character needs trailing + 1 bytes. With lead byte 0xE2 and only 2 bytes available,
    // trailing is 2, so the lead byte is taken alone rather than reading past the end.
    if (trailing == 0 || trailing >= available) return 1;
    for (int i = 1; i <= trailing; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 1;
    }
    return trailing + 1;
}

// Whether a character may stand in the edit line and the memory: no control bytes (a line break would
// split a memory-file line) and no inline-image marker, so the line stays one plain C string.
bool IsPlainCharacter(unsigned char const* p, int characterLength) {
    if (p[0] == kInlineImageMarker) return false;  // with or without its payload
    if (characterLength > 1) return true;
    // Only single bytes below 0x20 are refused here; a stray byte of 0x80 or above passes as a
    // one-byte character.
    return p[0] >= kFirstPrintable;
}

// Appends whole characters of source (sourceLength bytes) to the text in buffer (used bytes of capacity,
// terminator not counted) until the next one does not fit; plain drops what IsPlainCharacter refuses,
// otherwise only a marker without its whole payload is dropped. Returns the new used length; the buffer
// is always terminated.
int AppendCharacters(char* buffer, int used, int capacity, char const* source, int sourceLength, bool plain) {
    // The buffer needs capacity + 1 bytes, because the terminator is written after up to capacity
    // bytes of text.
    unsigned char const* const src = reinterpret_cast<unsigned char const*>(source);
    int at = 0;
    while (at < sourceLength) {
        int const n = CharacterLength(src + at, sourceLength - at);
        bool const keep = plain ? IsPlainCharacter(src + at, n) : !(src[at] == kInlineImageMarker && n == 1);
        if (keep) {
            // Stops at the first character that does not fit instead of trying later, shorter
            // ones, so no kept character is split. With capacity 4 and 3 bytes used, a two-byte
            // character ends the copy at 3.
            if (used + n > capacity) break;
            std::memcpy(buffer + used, src + at, static_cast<size_t>(n));
            used += n;
        }
        at += n;
    }
    buffer[used] = '\0';
    return used;
}

// Copies a plain text (cut to fit) into a console field of kMaxLineLength bytes.
void SetField(char* field, char const* source, int sourceLength) {
    AppendCharacters(field, 0, NGameConsole::kMaxLineLength, source, sourceLength < 0 ? 0 : sourceLength, true);
}

int CLength(char const* text) { return text != nullptr ? static_cast<int>(std::strlen(text)) : 0; }

char const* OrEmpty(char const* text) { return text != nullptr ? text : ""; }

// The memory file's key of a slot.
NHashedString MemoryKey(int slot) { return NHashedString(FormatString("MemoryLine%02d", slot).text); }

// Key states of this frame: pressed means down now and up in the previous frame; held means down now.
bool KeyPressed(NInputHandler const* input, int scancode) { return input->current.keys[scancode] != 0 && input->previous.keys[scancode] == 0; }
bool KeyHeld(NInputHandler const* input, int scancode) { return input->current.keys[scancode] != 0; }

}  // namespace

NGameConsole::NGameConsole()
    : open(false), cursor(0), length(0), cycle(0), lastEditTime(0.0f), browse(kNotBrowsing), typed(false), backdrop(nullptr),
      host(nullptr) {
    // A zero first byte is what marks a row, slot or field as empty throughout this class, so
    // clearing the arrays makes them all empty.
    std::memset(output, 0, sizeof(output));
    std::memset(memory, 0, sizeof(memory));
    std::memset(editLine, 0, sizeof(editLine));
    std::memset(stem, 0, sizeof(stem));
    std::memset(shownSuffix, 0, sizeof(shownSuffix));
    std::memset(nextSuffix, 0, sizeof(nextSuffix));
    std::memset(shownPrefix, 0, sizeof(shownPrefix));
    std::memset(nextPrefix, 0, sizeof(nextPrefix));
    std::memset(memoryFirstWords, 0, sizeof(memoryFirstWords));
    // The completion list is rebuilt on every edit; it keeps its storage rather than reallocating.
    matches.locked = true;
    matches.setMinAllocLength(kMinMatchAllocation);
}

NGameConsole::~NGameConsole() = default;

// Writes the three header rows and the blank row in place, without scrolling, so whatever stood in
// those rows is replaced. Without a host the three texts are empty and only the blank row has
// content.
void NGameConsole::WriteHeader() {
    NString lines[3];
    if (host != nullptr) {
        lines[0] = FormatString("%s %s", OrEmpty(host->GetProjectName()), OrEmpty(host->GetProjectVersion()));
        lines[1] = FormatString("%s %s", OrEmpty(host->GetEngineName()), OrEmpty(host->GetEngineVersion()));
        lines[2] = FormatString("%s %s", OrEmpty(host->GetLegalNotice()), OrEmpty(host->GetAuthorName()));
    }
    NScopedLock lock(outputMutex);
    for (int i = 0; i < 3; ++i) AppendCharacters(output[kHeaderFirstLine + i], 0, kOutputLineBytes, lines[i].text, lines[i].length, false);
    // A single space rather than an empty string, because QueueDrawing and BuildClipboardText skip
    // empty rows and this one has to keep its place.
    std::strcpy(output[kBlankHeaderLine], " ");
}

void NGameConsole::ClearOutput() {
    {
        // The inner block releases the mutex before WriteHeader, which takes the same mutex
        // itself.
        NScopedLock lock(outputMutex);
        std::memset(output, 0, sizeof(output));
    }
    WriteHeader();
}

void NGameConsole::Print(char const* text) { Print(NString(text)); }

void NGameConsole::Print(NString const& text) {
    NUtilVector<NString> pieces;
    text.Split("\n", pieces);
    for (uint32_t i = 0; i < pieces.count; ++i) {
        NString const& piece = pieces[i];
        // Until the console can draw, the log is where its messages are read; the whole piece goes there.
        LogLine(piece);
        // Locked once per piece, not once per text, so rows printed by another thread can land
        // between the pieces of a multi-line message.
        NScopedLock lock(outputMutex);
        // Moves rows 1 to kLastSlot up by one; the oldest row, 0, is lost and the last one is free
        // for the new piece.
        std::memmove(output[0], output[1], sizeof(output[0]) * kLastSlot);
        AppendCharacters(output[kLastSlot], 0, kOutputLineBytes, piece.text, piece.length, false);
    }
}

// Numbers the used slots without gaps, oldest first: entries in slots 5 and 7 are written as
// MemoryLine00 and MemoryLine01. After loading, the free slots therefore follow the used ones, an
// arrangement that RememberLine copes with.
NString NGameConsole::WriteMemoryText() const {
    NINIFile file;
    int next = 0;
    for (int slot = 0; slot < kLineCount; ++slot) {
        if (memory[slot][0] == '\0') continue;
        file.SetValue(gNullHashedString, MemoryKey(next++), NString(memory[slot], kMaxLineLength));
    }
    NString text;
    file.WriteText(text);
    return text;
}

bool NGameConsole::SaveMemory(char const* path) {
    if (path == nullptr || path[0] == '\0') return false;
    return WriteFileAtomically(NString(path), WriteMemoryText());
}

// Replaces the whole memory: a key absent from the text leaves its slot empty, and null or empty
// text leaves nothing remembered. Values pass through SetField, so overlong ones are cut and
// control bytes dropped.
void NGameConsole::LoadMemoryFromText(char const* text, int size) {
    std::memset(memory, 0, sizeof(memory));
    if (text == nullptr || size <= 0) return;
    NINIFile file;
    file.LoadFromMemory(text, size, false, false);
    for (int slot = 0; slot < kLineCount; ++slot) {
        NString value;
        if (file.GetValue(gNullHashedString, MemoryKey(slot), value)) SetField(memory[slot], value.text, value.length);
    }
}

bool NGameConsole::LoadMemory(char const* path) {
    // Cleared before any check, so every failure below leaves an empty memory rather than the
    // previous one.
    std::memset(memory, 0, sizeof(memory));
    if (path == nullptr || path[0] == '\0') return false;
    FILE* const file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    NUtilVector<char> bytes;
    bool refused = false;
    char chunk[4096];
    for (;;) {
        size_t const got = std::fread(chunk, 1, sizeof(chunk), file);
        if (got == 0) break;
        // Checked before the chunk is stored, so the buffer stays within the limit; a file of
        // exactly kMaxMemoryFileBytes is still accepted.
        if (static_cast<int>(bytes.count + got) > kMaxMemoryFileBytes) {
            refused = true;
            break;
        }
        for (size_t i = 0; i < got; ++i) bytes.push(chunk[i]);
    }
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before the file is closed.
    bool const failed = std::ferror(file) != 0;
    std::fclose(file);
    if (refused || failed) {
        LogLine(FormatString("Console memory file %s is %s; it is ignored", path, refused ? "too large" : "unreadable"));
        return false;
    }
    // A memory file is text: a zero byte means something else was written over it.
    for (uint32_t i = 0; i < bytes.count; ++i) {
        if (bytes[i] == '\0') {
            LogLine(FormatString("Console memory file %s is not text; it is ignored", path));
            return false;
        }
    }
    LoadMemoryFromText(bytes.data, static_cast<int>(bytes.count));
    return true;
}

// The file name is appended directly, so the folder has to end with its separator. With no folder
// the result is empty, which SaveMemory and LoadMemory both refuse.
NString NGameConsole::MakeMemoryPath(char const* product, char const* configFolder, char const* fileName) {
    NString const folder = GetUserDataPath(product, configFolder, true);
    if (folder.length == 0) return NString();
    return folder + fileName;
}

void NGameConsole::Toggle() {
    open = !open;
    if (open) {
        // A half-typed line survives closing and reopening, together with its place in the memory;
        // only an empty line starts browsing afresh.
        if (length == 0) browse = kNotBrowsing;
        RestartBlink();
        if (host != nullptr) host->RegisterTextInput(this);
        if (backdrop != nullptr) backdrop->SetVisible(true);
    } else {
        if (host != nullptr) host->UnregisterTextInput(this);
        if (backdrop != nullptr) backdrop->SetVisible(false);
    }
    if (host != nullptr) host->RequestPause(open);
}

// Input is applied before drawing, so a key pressed in this frame shows in this frame.
void NGameConsole::Draw() {
    Update();
    QueueDrawing();
}

void NGameConsole::QueueDrawing() {
    // The texts are built in two shared scratch buffers: no allocation per frame.
    static char outputText[kLineCount * (kOutputLineBytes + 1) + 1];
    // Sized for one line break per output row, the two prompt characters, a full shownPrefix, a
    // full edit line and the terminator. Both buffers are static, so two calls must not run at
    // once.
    static char measureText[kLineCount + 2 + 2 * kMaxLineLength + 1];
    int outLength = 0;
    int rowsOfOutput = 0;
    int measureLength = 0;
    {
        NScopedLock lock(outputMutex);
        for (int i = 0; i < kLineCount; ++i) {
            int const n = static_cast<int>(std::strlen(output[i]));
            if (n == 0) continue;
            std::memcpy(outputText + outLength, output[i], static_cast<size_t>(n));
            outLength += n;
            outputText[outLength++] = '\n';
            // The measured text carries only the line breaks of the output rows, enough for the
            // layout to yield the prompt row's y without laying out the output itself.
            measureText[measureLength++] = '\n';
            ++rowsOfOutput;
        }
    }
    outputText[outLength] = 0;
    int const shownPrefixLength = static_cast<int>(std::strlen(shownPrefix));
    std::memcpy(measureText + measureLength, "> ", 2);
    measureLength += 2;
    std::memcpy(measureText + measureLength, shownPrefix, static_cast<size_t>(shownPrefixLength));
    measureLength += shownPrefixLength;
    // Ending the measured text at the cursor makes its width, w1, the caret's offset from the left
    // margin, with the prompt and the grey prefix already included.
    std::memcpy(measureText + measureLength, editLine, static_cast<size_t>(cursor));  // cut at the cursor
    measureLength += cursor;
    measureText[measureLength] = 0;

    NFont* const font = host != nullptr ? host->GetConsoleFont() : nullptr;
    if (font == nullptr) return;
    float const h = static_cast<float>(font->GetLineHeight());
    // The backdrop covers the output and three more rows, and the matches begin one row below it:
    // with 10 output rows it is 13 line heights tall and the first match is drawn at 14.
    int const rows = rowsOfOutput + 3;
    if (backdrop != nullptr) backdrop->SetHeight(static_cast<float>(rows) * h);

    float w1 = 0.0f, y = 0.0f, w2 = 0.0f, w3 = 0.0f, w4 = 0.0f;
    char prompt[] = "> ";
    font->LayoutString(measureText, measureLength, &w1, &y, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    font->LayoutString(prompt, 2, &w2, nullptr, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    font->LayoutString(editLine, length, &w3, nullptr, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    font->LayoutString(shownPrefix, shownPrefixLength, &w4, nullptr, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);

    NColor32 const white(255, 255, 255, 255);
    NColor32 const grey(128, 128, 128, 255);
    NColor32 const lightGrey(192, 192, 192, 255);
    font->QueueString(outputText, outLength, white, white, false, h, h, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
    font->QueueString(prompt, 2, white, white, false, h, y, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
    // The parts of the input row are placed by adding up widths. With h 16, prompt width 20,
    // prefix width 30 and edit line width 50, the prefix starts at 36, the edit line at 66 and the
    // suffix at 116.
    font->QueueString(shownPrefix, shownPrefixLength, grey, grey, false, h + w2, y, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
    font->QueueString(editLine, length, white, white, false, h + w2 + w4, y, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
    char const* const caret = IsCaretShown(gTimer.GetElapsedTime() - lastEditTime) ? "_" : " ";
    font->QueueString(caret, 1, white, white, false, h + w1, y, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false);
    font->QueueString(shownSuffix, static_cast<int>(std::strlen(shownSuffix)), grey, grey, false, h + w2 + w4 + w3, y, 1.0f, 1.0f, 0.0f,
                      0.0f, 1.0f, false);

    for (uint32_t m = 0; m < matches.count; ++m) {
        float const ym = static_cast<float>(rows + 1 + static_cast<int>(m)) * h;
        NString const name(matches[m].name);
        NString const usage(matches[m].usage);
        font->QueueShadowedString(name.text, name.length, lightGrey, lightGrey, false, h, ym, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        // Measured with a trailing space so that the usage text starts one space after the name;
        // the two extra bytes hold that space and the terminator.
        char nameAndSpace[kMaxLineLength + 2];
        int const n = name.length < kMaxLineLength ? name.length : kMaxLineLength;
        std::memcpy(nameAndSpace, name.text, static_cast<size_t>(n));
        nameAndSpace[n] = ' ';
        nameAndSpace[n + 1] = 0;
        float nameWidth = 0.0f;
        font->LayoutString(nameAndSpace, n + 1, &nameWidth, nullptr, false, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        font->QueueShadowedString(usage.text, usage.length, grey, grey, false, h + nameWidth, ym, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Applies one frame of input to the edit line. Steps that alter the text set changed, which leads
// to a single completion rebuild at the end; pure cursor moves do not, since the matches depend on
// the text and not on the cursor.
void NGameConsole::Update() {
    NInputHandler* const input = NInputHandler::GetInstance();
    bool changed = typed;
    typed = false;

    if (input->isKeyRepeating(kKeyBackspace) && DeleteBeforeCursor()) changed = true;
    if (input->isKeyRepeating(kKeyDelete) && DeleteAtCursor()) changed = true;
    if ((KeyPressed(input, kKeyReturn) || KeyPressed(input, kKeyKeypadEnter)) && length > 0) {
        char line[kMaxLineLength + 1];
        std::memcpy(line, editLine, sizeof(line));
        // Remembered before it runs, because ExecuteLine ends by writing the memory file and the
        // new line has to be in it.
        RememberLine(line);
        browse = kLastSlot;
        ExecuteLine(line);
        // Cleared only after the command has returned, so text a command puts into the edit line
        // does not survive.
        editLine[0] = '\0';
        cursor = 0;
        length = 0;
        browse = kNotBrowsing;
        RestartBlink();
        changed = true;
    }
    if (input->isKeyRepeating(kKeyUp)) {
        BrowseMemory(-1);
        changed = true;
    }
    if (input->isKeyRepeating(kKeyDown)) {
        BrowseMemory(1);
        changed = true;
    }
    if (input->isKeyRepeating(kKeyLeft)) {
        cursor = PreviousCharacterStart(cursor);
        RestartBlink();
    }
    if (input->isKeyRepeating(kKeyRight)) {
        if (cursor < length) cursor += CharacterLength(reinterpret_cast<unsigned char const*>(editLine) + cursor, length - cursor);
        RestartBlink();
    }
    if (KeyPressed(input, kKeyHome)) {
        cursor = 0;
        RestartBlink();
    }
    if (KeyPressed(input, kKeyEnd)) {
        cursor = length;
        RestartBlink();
    }
    bool const ctrl = KeyHeld(input, kKeyLeftCtrl) || KeyHeld(input, kKeyRightCtrl);
    if (ctrl && KeyPressed(input, kKeyC)) CopyOutputToClipboard();
    if (ctrl && input->isKeyRepeating(kKeyV)) {
        PasteClipboard();
        changed = true;
    }
    // Tab excludes the rebuild: RebuildCompletion would clear the stem and reset the cycle, and
    // each Tab would then complete the already completed word instead of moving to the next match.
    if (input->isKeyRepeating(kKeyTab)) NextCompletion();
    else if (changed) RebuildCompletion();
}

// Text still being composed is ignored; only finished text, delivered through OnTextInput, enters
// the line.
void NGameConsole::OnTextEditing(char const* text, int start, int editLength) {
    (void)text;
    (void)start;
    (void)editLength;
}

void NGameConsole::OnTextInput(char const* text) {
    InsertText(text, CLength(text));
    RestartBlink();
    // Completion is not rebuilt here; the flag makes the next Update do it once, however many text
    // events arrive before then.
    typed = true;
}

void NGameConsole::ExecuteLine(char const* line) {
    Print(FormatString("> %s", OrEmpty(line)));
    NUtilVector<char*> tokens;
    TokenizeConsoleLine(line, tokens);
    // A line of separators only names no command: it is echoed and nothing runs.
    if (host != nullptr && tokens.count > 0) host->RunConsoleCommand(tokens);
    TokenizeConsoleLine("", tokens);
    if (host != nullptr) {
        // Saved after every executed line, not at shutdown; an empty path from the host turns
        // saving off.
        NString const path = host->GetConsoleMemoryPath();
        if (path.length > 0) SaveMemory(path.text);
    }
}

// Keeps each line once, newest last. A slot holding the same text, ignoring case, is dropped
// first; failing that the first empty slot, failing that slot 0, the oldest. The slots above it
// move down one and the line goes into the last slot, so repeating an old command makes it the
// most recent.
void NGameConsole::RememberLine(char const* line) {
    char entry[kMaxLineLength + 1];
    SetField(entry, line, CLength(line));
    int drop = -1;
    for (int slot = 0; slot < kLineCount && drop < 0; ++slot) {
        if (NString(memory[slot], kMaxLineLength).EqualsNoCase(entry)) drop = slot;
    }
    for (int slot = 0; slot < kLineCount && drop < 0; ++slot) {
        if (memory[slot][0] == '\0') drop = slot;
    }
    if (drop < 0) drop = 0;
    for (int slot = drop; slot < kLastSlot; ++slot) std::memcpy(memory[slot], memory[slot + 1], sizeof(memory[slot]));
    std::memcpy(memory[kLastSlot], entry, sizeof(entry));
}

NString NGameConsole::BuildClipboardText() {
    NScopedLock lock(outputMutex);
    NString text;
    for (int i = 0; i < kLineCount; ++i) {
        if (output[i][0] == '\0') continue;
        text += NString(output[i], kOutputLineBytes).Trim();
        text += "\r\n";
    }
    return text;
}

// BuildClipboardText has released outputMutex by the time the clipboard is called, so printing
// threads do not wait for it.
void NGameConsole::CopyOutputToClipboard() { SetClipboardText(nullptr, BuildClipboardText()); }

// Inserts only the first line that is not blank after trimming, and drops the rest: "\r\n map
// one\r\nmap two" inserts "map one". A pasted line break therefore never executes anything.
void NGameConsole::PasteClipboard() {
    NUtilVector<NString> pieces;
    GetClipboardText(nullptr).Split("\n", pieces);
    for (uint32_t i = 0; i < pieces.count; ++i) {
        NString const line = pieces[i].Trim();
        if (line.length == 0) continue;
        InsertText(line.text, line.length);
        break;
    }
    RestartBlink();
}

bool NGameConsole::IsCaretShown(float secondsSinceEdit) {
    static float table[kSineTableSize];
    static bool built = false;
    if (!built) {
        for (int j = 0; j < kSineTableSize; ++j) table[j] = std::sin(2.0f * kConsolePi * static_cast<float>(j) / kSineTableSize);
        built = true;
    }
    // The quarter-turn offset starts the caret at the top of the sine: at 0 seconds the phase is
    // 64 and table[64] is 1, so it is shown right after an edit. It goes dark at about 0.196
    // seconds and returns at about 0.589.
    float const phase = (kCaretRate * secondsSinceEdit + kConsolePi / 2.0f) * kSineTableSize / (2.0f * kConsolePi);
    float const whole = std::floor(phase);
    float const fraction = phase - whole;
    // The second modulo keeps the index in range for negative times as well: -3 becomes 253.
    int const i = ((static_cast<int>(whole) % kSineTableSize) + kSineTableSize) % kSineTableSize;
    float const s = (1.0f - fraction) * table[i] + fraction * table[(i + 1) % kSineTableSize];
    return s > 0.0f;
}

// An index out of range gives an empty string. Otherwise the pointer leads into the live row,
// whose text changes with the next Print.
char const* NGameConsole::GetOutputLine(int index) const { return index >= 0 && index < kLineCount ? output[index] : ""; }

char const* NGameConsole::GetMemoryLine(int index) const { return index >= 0 && index < kLineCount ? memory[index] : ""; }

void NGameConsole::RestartBlink() { lastEditTime = gTimer.GetElapsedTime(); }

void NGameConsole::SetEditLine(char const* text) {
    length = AppendCharacters(editLine, 0, kMaxLineLength, text, CLength(text), true);
    cursor = length;
}

bool NGameConsole::InsertText(char const* bytes, int count) {
    if (bytes == nullptr || count <= 0) return false;
    char inserted[kMaxLineLength + 1];
    int const room = kMaxLineLength - length;
    // Filtered into a separate buffer first, because the number of bytes that survive must be
    // known before the tail is moved.
    int const n = AppendCharacters(inserted, 0, room, bytes, count, true);
    if (n == 0) return false;
    // The extra byte takes the terminator along. With "abcd", the cursor at 2 and "XY" inserted,
    // the 3 bytes "cd" and terminator move from 2 to 4, giving "abXYcd" with the cursor at 4.
    std::memmove(editLine + cursor + n, editLine + cursor, static_cast<size_t>(length - cursor + 1));
    std::memcpy(editLine + cursor, inserted, static_cast<size_t>(n));
    cursor += n;
    length += n;
    return true;
}

// Walks from the start of the line, since CharacterLength only works forwards. For an "a" followed
// by a two-byte character, position 3 gives 1, so Left and Backspace step over both bytes;
// position 0 gives 0.
int NGameConsole::PreviousCharacterStart(int position) const {
    unsigned char const* const line = reinterpret_cast<unsigned char const*>(editLine);
    int start = 0;
    for (int at = 0; at < position;) {
        start = at;
        at += CharacterLength(line + at, length - at);
    }
    return start;
}

bool NGameConsole::DeleteBeforeCursor() {
    if (cursor <= 0) return false;
    int const start = PreviousCharacterStart(cursor);
    std::memmove(editLine + start, editLine + cursor, static_cast<size_t>(length - cursor + 1));
    length -= cursor - start;
    cursor = start;
    RestartBlink();
    return true;
}

bool NGameConsole::DeleteAtCursor() {
    if (cursor >= length) return false;
    int const n = CharacterLength(reinterpret_cast<unsigned char const*>(editLine) + cursor, length - cursor);
    // The cursor stays where it is and the tail closes up over n bytes, terminator included: for
    // "abc" with the cursor at 1, 2 bytes move.
    std::memmove(editLine + cursor, editLine + cursor + n, static_cast<size_t>(length - cursor - n + 1));
    length -= n;
    RestartBlink();
    return true;
}

void NGameConsole::BrowseMemory(int step) {
    int slot = browse;  // kNotBrowsing (-1) when not browsing
    // The stop slot ends the search when every slot is empty. When not browsing, Up steps from -1
    // to -2 and wraps to the newest slot, with slot 0 as the stop; Down starts at slot 0 and stops
    // at the newest. When browsing, the search may go full circle back to the current slot.
    int const stop = browse != kNotBrowsing ? browse : (step < 0 ? 0 : kLastSlot);
    do {
        slot += step;
        if (slot < 0) slot = kLastSlot;
        if (slot > kLastSlot) slot = 0;
    } while (memory[slot][0] == '\0' && slot != stop);
    SetEditLine(memory[slot]);
    browse = slot;
    RestartBlink();
}

void NGameConsole::RebuildCompletion() {
    // An empty stem tells NextCompletion to take the current edit line as its new starting point.
    stem[0] = '\0';
    cycle = 0;
    int wordLength = 0;
    if (host != nullptr) wordLength = host->BuildConsoleCommandMatches(editLine, matches);
    else matches.setSize(0);
    shownPrefix[0] = shownSuffix[0] = nextPrefix[0] = nextSuffix[0] = '\0';

    NUtilVector<char*> tokens;
    for (int slot = 0; slot < kLineCount; ++slot) {
        TokenizeConsoleLine(memory[slot], tokens);
        // The first words must be filled in before the sort below, because CompareMatches reads
        // them to rank recently used commands.
        if (tokens.count > 0) SetField(memoryFirstWords[slot], tokens[0], CLength(tokens[0]));
        else memoryFirstWords[slot][0] = '\0';
        TokenizeConsoleLine("", tokens);
    }

    if (matches.count == 0) return;
    matches.sort(&NGameConsole::CompareMatches, this, false);
    char const* const name = OrEmpty(matches[0].name.GetString());
    int const nameLength = CLength(name);
    int const offset = matches[0].offset < 0 ? 0 : (matches[0].offset > nameLength ? nameLength : matches[0].offset);
    // The name divides into prefix, typed word and suffix. For "sv_gravity" with offset 3 and a
    // word length of 4, the prefix is "sv_" and the suffix starts at 7, giving "ity". When the
    // word reaches past the end of the name, the suffix stays empty.
    int const suffixStart = offset + wordLength;
    if (suffixStart <= nameLength) {
        SetField(shownSuffix, name + suffixStart, nameLength - suffixStart);
        // The next pair starts equal to the shown pair, so the first Tab accepts exactly the hint
        // on screen.
        std::memcpy(nextSuffix, shownSuffix, sizeof(nextSuffix));
    }
    SetField(shownPrefix, name, offset);
    std::memcpy(nextPrefix, shownPrefix, sizeof(nextPrefix));
}

// Applies the completion prepared earlier, then prepares the one for the following Tab. Each line
// is built around the stem saved at the first Tab, not around the previous completion, so the
// candidates replace one another.
void NGameConsole::NextCompletion() {
    if (stem[0] == '\0') std::memcpy(stem, editLine, sizeof(stem));
    // Room for three full fields; SetEditLine then cuts the result to the edit line's limit.
    char line[3 * kMaxLineLength + 1];
    int used = AppendCharacters(line, 0, 3 * kMaxLineLength, nextPrefix, CLength(nextPrefix), true);
    used = AppendCharacters(line, used, 3 * kMaxLineLength, stem, CLength(stem), true);
    AppendCharacters(line, used, 3 * kMaxLineLength, nextSuffix, CLength(nextSuffix), true);
    SetEditLine(line);
    RestartBlink();
    shownPrefix[0] = shownSuffix[0] = nextPrefix[0] = nextSuffix[0] = '\0';

    if (matches.count == 0) return;
    // Wraps after the last match; with a single match the index stays 0 and further Tabs produce
    // the same line.
    cycle = (cycle + 1) % matches.count;
    ConsoleCommandMatch const& match = matches[cycle];
    char const* const name = OrEmpty(match.name.GetString());
    int const nameLength = CLength(name);
    int const offset = match.offset < 0 ? 0 : (match.offset > nameLength ? nameLength : match.offset);
    // What is left of the name after prefix and stem. For stem "grav" and "gravity_scale" at
    // offset 0, n is 13 - 4 = 9 and the suffix is "ity_scale". If n is negative both next fields
    // stay empty, and the following Tab puts back the bare stem.
    int const n = nameLength - (CLength(stem) + offset);
    if (n >= 0) {
        SetField(nextSuffix, name + nameLength - n, n);
        SetField(nextPrefix, name, offset);
    }
}

// Ranks matches at the start of a name first, then commands found in the memory, then the more
// recently used, then shorter names, then byte order. The user pointer is the console that
// RebuildCompletion passes to the sort.
int NGameConsole::CompareMatches(ConsoleCommandMatch const* a, ConsoleCommandMatch const* b, void* user) {
    NGameConsole const* const console = static_cast<NGameConsole const*>(user);
    if ((a->offset == 0) != (b->offset == 0)) return a->offset == 0 ? -1 : 1;

    char const* const nameA = OrEmpty(a->name.GetString());
    char const* const nameB = OrEmpty(b->name.GetString());
    int usedA = -1;
    int usedB = -1;
    // Scans from the newest slot down, so the first hit for a name is its latest use, and stops
    // once both names are found.
    for (int slot = kLastSlot; slot >= 0 && (usedA < 0 || usedB < 0); --slot) {
        char const* const word = console->memoryFirstWords[slot];
        if (word[0] == '\0') continue;
        NString const first(word, kMaxLineLength);
        if (usedA < 0 && first.EqualsNoCase(nameA)) usedA = slot;
        if (usedB < 0 && first.EqualsNoCase(nameB)) usedB = slot;
    }
    if ((usedA >= 0) != (usedB >= 0)) return usedA >= 0 ? -1 : 1;
    if (usedA != usedB) return usedB - usedA;  // the more recent (higher) slot first

    int const lengthA = CLength(nameA);
    int const lengthB = CLength(nameB);
    if (lengthA != lengthB) return lengthA - lengthB;
    return std::strcmp(nameA, nameB);
}
