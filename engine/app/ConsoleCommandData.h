#pragma once
// The console's command map and the operations around it: registering a command, splitting a line
// into tokens, running the tokens of a line, and finding the completion candidates for a partly typed
// command name. The application owns one map (NBaseGame) and runs the console's lines through it; the
// game runs lines of its own through the same functions. Main thread only.

#include "NHashedString.h"
#include "NString.h"
#include "NUtilMap.h"
#include "NUtilVector.h"

class NGameConsole;

// A command's handler: receives the token list of the line (token 0 is the command word as typed) and a
// second argument that callers always pass as null. Handlers report through NGameConsole::Print.
typedef void (*ConsoleCommandHandler)(NUtilVector<char*>& tokens, void* reserved);

// One entry of the command map, keyed by the command name (hashed, so case-insensitive).
struct ConsoleCommandData {
    ConsoleCommandHandler handler;  // null runs nothing
    NHashedString usage;            // the usage text shown by completion; the empty name when there is none
    bool devOnly;                   // offered by completion only while "DevMode" is on; runs either way

    ConsoleCommandData() : handler(nullptr), usage(gEmptyHashedString), devOnly(false) {}
};

// One completion candidate.
struct ConsoleCommandMatch {
    NHashedString name;   // the command name
    NHashedString usage;  // its usage text
    int offset;           // where the typed word occurs in the name; 0 when the name begins with it

    ConsoleCommandMatch() : name(), usage(), offset(0) {}
};

typedef NUtilMap<ConsoleCommandData, NHashedString> ConsoleCommandMap;

// Splits text into tokens at TAB, LF, VT, FF, CR and space; a token that starts with a double or single
// quote runs to the next same quote (separators inside kept) or to the end when it is never closed.
// The tokens point into one shared buffer (grown to fit any text) and stay valid until the next call.
// Returns true when some token ended at a separator or a closing quote. The empty (or null) text
// resets the buffer: every user calls it once it is done with the tokens.
bool TokenizeConsoleLine(char const* text, NUtilVector<char*>& tokens);

// Creates or overwrites the entry of that name: registering a name twice keeps the last registration.
void AddConsoleCommand(ConsoleCommandMap& map, NHashedString const& name, ConsoleCommandHandler handler, NString const& usage, bool devOnly);

// Looks the first token up and calls its handler with (tokens, null); a name that is not in the map
// prints "command \"<name>\" unrecognized" to the console (when there is one). A list without tokens
// does nothing. Returns true when a handler ran.
bool RunConsoleCommand(ConsoleCommandMap const& map, NUtilVector<char*>& tokens, NGameConsole* console);

// Empties out and fills it, in the map's key order, with the commands the first word of text may be
// the start of: with a separator after the word only the command of exactly that name (case ignored),
// otherwise every command whose name contains the word (A-Z folded), dev-only commands only while
// devMode is set. Returns the word's length (0 without a word). Resets the tokenizer.
int BuildConsoleCommandMatches(ConsoleCommandMap const& map, char const* text, bool devMode, NUtilVector<ConsoleCommandMatch>& out);

// The same with devMode read from the configuration variable "DevMode" of the unnamed section.
int BuildConsoleCommandMatches(ConsoleCommandMap const& map, char const* text, NUtilVector<ConsoleCommandMatch>& out);

// Reads a screen size such as "1280x720" (x, X or the byte 0xD7 between the numbers, or separators
// once the width is read). Stops as soon as width, separator and height are read; the rest is not
// examined. False for the empty text, a separator before the width or a second one, or any other
// character. Numbers larger than an int can hold read as the largest int.
bool ParseResolution(char const* text, int& width, int& height);
