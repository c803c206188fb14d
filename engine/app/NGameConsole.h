#pragma once
// The developer console: a text overlay at the top of the screen with an edit line, the last 24
// printed lines, a memory of the last 24 distinct lines that were run (kept across runs in
// "ConsoleMemory.txt"), and completion of command names with their usage texts.
//
// Every text lives in a fixed array inside the object. Lines that do not fit are cut at a character
// boundary (never inside a UTF-8 sequence or an inline-image escape). The edit line holds text that can
// be typed: control bytes and the inline-image marker are not taken into it, so that a memory line
// always fits one line of the memory file.
//
// It takes whatever text it is given: the application keeps the text of the console's own keys from it.
// The console reaches the application through NGameConsoleHost (the application implements it). It
// belongs to the main thread, except Print, which the events-service client also calls from an HTTP
// thread: the output lines are guarded by their own lock.

#include <cstdint>

#include "ConsoleCommandData.h"
#include "NMutex.h"
#include "NString.h"
#include "NUtilVector.h"
#include "ZLTMTextInput.h"

class NConsoleBackdrop;
class NFont;

// What the console needs from the application; the names are those of the application's own operations.
class NGameConsoleHost {
public:
    virtual ~NGameConsoleHost() = default;

    virtual void RunConsoleCommand(NUtilVector<char*>& tokens) = 0;  // the command lookup of a line's tokens
    // Fills the completion candidates for a text; returns the length of its first word (0 without one).
    virtual int BuildConsoleCommandMatches(char const* text, NUtilVector<ConsoleCommandMatch>& out) = 0;
    virtual void RegisterTextInput(ZLTMTextInput* receiver) = 0;    // pushed onto the text-input stack once
    virtual void UnregisterTextInput(ZLTMTextInput* receiver) = 0;  // removed from it
    virtual void RequestPause(bool pause) = 0;                      // counted pause requests
    virtual NString GetConsoleMemoryPath() = 0;                     // where the memory is saved after each line
    // The header lines' texts.
    virtual char const* GetProjectName() const = 0;
    virtual char const* GetProjectVersion() const = 0;
    virtual char const* GetEngineName() const = 0;
    virtual char const* GetEngineVersion() const = 0;
    virtual char const* GetLegalNotice() const = 0;
    virtual char const* GetAuthorName() const = 0;
    virtual NFont* GetConsoleFont() const { return nullptr; }  // the font the console draws with; null: nothing drawn
};

class NGameConsole : public ZLTMTextInput {
public:
    static constexpr int kLineCount = 24;          // output lines, and memory slots
    static constexpr int kOutputLineBytes = 256;   // a printed line's bytes, terminator not counted
    static constexpr int kMaxLineLength = 96;      // bytes of the edit line, of a memory line and of the completion texts
    static constexpr int kHeaderFirstLine = 20;    // the three header lines sit at 20-22, line 23 holds a space
    static constexpr int kNotBrowsing = -1;
    static constexpr uint32_t kMinMatchAllocation = 8;
    // The memory file holds at most one line per slot; a file much larger than that is not a memory file.
    static constexpr int kMaxMemoryFileBytes = 64 * 1024;

    // Keys the console reads (SDL scancodes).
    static constexpr int kKeyC = 6;
    static constexpr int kKeyV = 25;
    static constexpr int kKeyReturn = 40;
    static constexpr int kKeyBackspace = 42;
    static constexpr int kKeyTab = 43;
    static constexpr int kKeyHome = 74;
    static constexpr int kKeyDelete = 76;
    static constexpr int kKeyEnd = 77;
    static constexpr int kKeyRight = 79;
    static constexpr int kKeyLeft = 80;
    static constexpr int kKeyDown = 81;
    static constexpr int kKeyUp = 82;
    static constexpr int kKeyKeypadEnter = 88;
    static constexpr int kKeyLeftCtrl = 224;
    static constexpr int kKeyRightCtrl = 228;

    bool open;
    char output[kLineCount][kOutputLineBytes + 1];  // line 0 the oldest, 23 the newest
    char memory[kLineCount][kMaxLineLength + 1];    // slot 23 the most recent; empty slots are empty strings
    char editLine[kMaxLineLength + 1];
    int cursor;                                     // byte position in the edit line, 0 to length, always between characters
    int length;                                     // bytes in the edit line, 0 to kMaxLineLength
    NUtilVector<ConsoleCommandMatch> matches;       // completion candidates, best first; never shrinks
    char stem[kMaxLineLength + 1];                  // the edit line when Tab cycling began; empty when no cycle runs
    char shownSuffix[kMaxLineLength + 1];           // grey text after the edit line
    char nextSuffix[kMaxLineLength + 1];            // what the next Tab puts after the stem
    char shownPrefix[kMaxLineLength + 1];           // grey text between the prompt and the edit line
    char nextPrefix[kMaxLineLength + 1];            // what the next Tab puts before the stem
    uint32_t cycle;                                 // the match the last Tab inserted
    char memoryFirstWords[kLineCount][kMaxLineLength + 1];  // first word of each memory line, for ranking matches
    float lastEditTime;                             // gTimer's elapsed seconds at the last edit or caret move
    int browse;                                     // memory slot shown by history browsing; kNotBrowsing otherwise
    bool typed;                                     // OnTextInput inserted text since the last Update
    NConsoleBackdrop* backdrop;                     // not owned; made with the engine assets
    NGameConsoleHost* host;                         // not owned; null: lines echo but run nothing
    NMutex outputMutex;                             // guards output (Print may come from an HTTP thread)

    NGameConsole();
    ~NGameConsole() override;
    NGameConsole(NGameConsole const&) = delete;
    NGameConsole& operator=(NGameConsole const&) = delete;

    void SetHost(NGameConsoleHost* application) { host = application; }

    void WriteHeader();   // header lines 20-22 from the host's names, line 23 a space; lines 0-19 untouched
    void ClearOutput();   // all lines empty, then WriteHeader
    // Each piece of text between line feeds scrolls the output up by one and becomes line 23 (cut to 256
    // bytes); each piece also goes to the log whole.
    void Print(char const* text);
    void Print(NString const& text);

    // The memory file: INI text without a section, "MemoryLineNN: line" per non-empty slot.
    bool LoadMemory(char const* path);   // false (memory empty) when the file is missing, unreadable or refused
    bool SaveMemory(char const* path);   // through WriteFileAtomically; false when it failed (the old file stays)
    void LoadMemoryFromText(char const* text, int size);  // empties the memory, then fills slots 0-23 from the text
    NString WriteMemoryText() const;     // the text SaveMemory writes
    // The memory file's path: the user-data folder of the product, its configuration sub-folder (created),
    // then the file name. Empty when there is no user folder.
    static NString MakeMemoryPath(char const* product, char const* configFolder, char const* fileName);

    void Toggle();                        // opens a closed console and closes an open one; one pause request while open
    bool IsOpen() const { return open; }
    void Draw();                          // the per-frame work of an open console: Update, then the drawing
    void Update();                        // keys, editing and completion of this frame
    void OnTextEditing(char const* text, int start, int length) override;  // nothing
    void OnTextInput(char const* text) override;  // inserts the text at the cursor (see the header comment)

    void ExecuteLine(char const* line);   // echo "> line", run its tokens through the host, save the memory
    void RememberLine(char const* line);  // the memory update of Return: slot 23, no two lines equal ignoring case

    void CopyOutputToClipboard();         // the non-empty output lines, trimmed, each followed by "\r\n"
    NString BuildClipboardText();         // the text CopyOutputToClipboard puts on the clipboard
    void PasteClipboard();                // the first non-blank clipboard line, trimmed, inserted at the cursor

    // The caret blink: shown ("_") right after an edit, then blinking with a period of 2 pi / 8 seconds.
    static bool IsCaretShown(float secondsSinceEdit);

    char const* GetOutputLine(int index) const;  // "" outside 0-23
    char const* GetMemoryLine(int index) const;  // "" outside 0-23
    char const* GetEditLine() const { return editLine; }

private:
    void RestartBlink();
    void SetEditLine(char const* text);               // replaces the edit line, cut to fit; cursor at its end
    bool InsertText(char const* bytes, int count);    // whole characters at the cursor while they fit; true when any went in
    bool DeleteBeforeCursor();
    bool DeleteAtCursor();
    int PreviousCharacterStart(int position) const;   // the start of the character before position
    void BrowseMemory(int step);                      // -1 Up, +1 Down
    void RebuildCompletion();
    void NextCompletion();
    void QueueDrawing();                              // nothing without a console font
    static int CompareMatches(ConsoleCommandMatch const* a, ConsoleCommandMatch const* b, void* console);
};
