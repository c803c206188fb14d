// The developer console's side of the application: the command map, running lines, completion, and
// the engine's built-in console commands. Every handler is a plain function that reaches the
// application through NBaseGame::GetInstance and reports through the console.

#include <SDL.h>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ConfigVariable.h"
#include "ConsoleCommandData.h"
#include "NAtomicFile.h"
#include "NAudioMgr.h"
#include "NBaseGame.h"
#include "NBaseGameInternal.h"
#include "NClipboard.h"
#include "NMusicThread.h"
#include "NConfigFile.h"
#include "NControlConfig.h"
#include "NDefaultTextEntryMenu.h"
#include "NHashedString.h"
#include "NInputTranslator.h"
#include "NLocMgr.h"
#include "NLogger.h"
#include "NMenuMgr.h"
#include "NPath.h"
#include "NRenderer.h"
#include "NSteamworks.h"
#include "NStreamMgr.h"
#include "NStringMgr.h"
#include "NThreadTagger.h"
#include "NTimer.h"
#include "NWindow.h"

using namespace NBaseGameInternal;

namespace {

// "hitch" stalls the frame it runs in; a longer stall than this is never a useful test and would
// look like a hang (a huge or non-finite duration would never end).
constexpr float kMaxHitchSeconds = 10.0f;
// "slomo" holds the global time scale to this range.
constexpr float kMinTimeScale = 0.0f;
// Both bounds are inclusive: "slomo 50" is stored as 10 and "slomo -2" as 0, so game time can be
// stopped but never made to run backwards by this command.
constexpr float kMaxTimeScale = 10.0f;
// Output frequency of the audio device: the audio report converts samples and bytes to time with it.
constexpr float kAudioRate = 44100.0f;

// The console is a member of the application object, so the pointer is good only while that object
// lives. Null means there is no application at the moment, and callers must test for it.
NGameConsole* Console() {
    NBaseGame* const game = NBaseGame::GetInstance();
    return game != nullptr ? &game->console : nullptr;
}

// With no application the text is dropped without a word, so handlers may print at any point
// without testing for a console first.
void Print(char const* text) {
    NGameConsole* const console = Console();
    if (console != nullptr) console->Print(text);
}

void Print(NString const& text) { Print(text.text); }

// The registered (typed) variable of that section and name in the current context, or null. Unlike
// the store's lookups this adds no entry or section when there is none, so a mistyped name leaves no
// trace in the configuration file.
ConfigVariable* FindRegisteredVariable(NHashedString const& section, NHashedString const& name) {
    NConfigFile* const config = Config();
    auto* const context = config->contexts.find(config->currentContext);
    // A context that is not in the map reads as "no such variable", so the commands answer with
    // their "not found" line instead of failing.
    if (context == nullptr) return nullptr;
    for (uint32_t s = 0; s < context->value.count; ++s) {
        ConfigVariableSet& set = context->value[s];
        if (set.name != section) continue;
        for (uint32_t i = 0; i < set.variables.count; ++i) {
            ConfigVariable& v = set.variables[i];
            // An entry can sit in the store with no type, when nothing has registered it. Such an
            // entry does not count as found: the loop passes over it, and "set", "reset" and
            // "show" then report the name as not found.
            if (v.name == name && v.type != kConfigTypeNone) return &v;
        }
        // Section names are taken as unique within a context, so the search ends with the first
        // section of that name and does not go on to later ones.
        return nullptr;
    }
    return nullptr;
}

// A search that only reads, for use before calls that take a section by name. A section counts as
// existing even when it holds no variables, and unlike FindRegisteredVariable this does not look
// at types.
bool SectionExists(NHashedString const& section) {
    NConfigFile* const config = Config();
    auto* const context = config->contexts.find(config->currentContext);
    if (context == nullptr) return false;
    for (uint32_t s = 0; s < context->value.count; ++s) {
        if (context->value[s].name == section) return true;
    }
    return false;
}

// The last part of a path-like word: what stays when a word names a file or folder under a folder of
// ours, so that "..", "/" and folders in it cannot lead anywhere else. Empty when nothing usable stays.
NString SingleName(char const* word) {
    if (word == nullptr) return NString();
    // The start moves past each separator met, so the text after the last one is left. "a/b\c.txt"
    // gives "c.txt", while "saves/" leaves the start on the terminator and gives an empty name.
    // Both slashes count on every platform.
    char const* start = word;
    for (char const* p = word; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') start = p + 1;
    }
    NString const name(start);
    // "." and ".." hold no separator, so they come through the loop untouched and have to be
    // refused here. "logs/.." is cut to ".." first and is then refused in the same way. Callers
    // see an empty string in each case.
    if (name.length == 0 || std::strcmp(name.text, ".") == 0 || std::strcmp(name.text, "..") == 0) return NString();
    return name;
}

void PrintLines(NUtilVector<NString> const& lines) {
    for (uint32_t i = 0; i < lines.count; ++i) Print(lines[i]);
}

// ---- Application and configuration ----------------------------------------------------------------

void QuitCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    game->EndGame();
    game->Exit();
}

// The crash commands exist to try out crash reporting. They stop the process at once, so they run only
// in developer mode, and the log says why the process ended before it does.
void CrashCommand(NUtilVector<char*>& tokens, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // The rows of the crash commands are not marked dev-only in the table, so this test is what
    // holds them back, and it lets the refusal be explained to the user. DevMode is read from the
    // unnamed section.
    if (!Config()->GetBool(NHashedString(), NHashedString("DevMode"))) {
        Print(FormatString("\"%s\" command is available in developer mode only", tokens[0]));
        return;
    }
    // The order matters: the reason is logged, the log is closed, and fflush(nullptr) then writes
    // out every open C output stream. The trap that follows runs no destructors or exit handlers,
    // so text still buffered at that point would be lost.
    NLogger::GetInstance()->LogToFile(FormatString("#### Console command \"%s\": stopping the process on purpose", tokens[0]).text);
    NLogger::GetInstance()->Close();
    std::fflush(nullptr);
    // "crash", "softcrash" and "hardcrash" all end here in the same way; the word typed changes
    // only the logged line.
    __builtin_trap();
}

void ResetRendererCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->ResetRenderer();
}

void ApplyVideoOptionsCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->ApplyVideoOptions();
}

void ClearCommand(NUtilVector<char*>&, void*) {
    NGameConsole* const console = Console();
    if (console != nullptr) console->ClearOutput();
}

// A value typed for a variable is read and held to its range as the configuration file's values are (a
// value used at once is also written to the file on the way out); what was refused or corrected is said.
void SetTyped(NHashedString const& section, NHashedString const& name, char const* text) {
    // Complaints come by two routes and both may be printed. The store fills this string while
    // reading the text and holding it to its range; a refusal by the change notice is collected
    // separately afterwards through TakeRefusedSetting.
    NString problem;
    TakeRefusedSetting();  // only a refusal of this very change is said here
    Config()->SetVariableFromTypedText(section, name, text, &problem);
    if (problem.length > 0) Print(problem);
    // A value the variable's change notice refused (and put back) is said as well as logged.
    NString const refused = TakeRefusedSetting();
    if (refused.length > 0) Print(refused);
}

// "set", "unset", "reset", "unsetall" and "resetall": one handler chosen by the command word.
void ConfigCommand(NUtilVector<char*>& tokens, void*) {
    // This may be null. The handler still changes the configuration then, and only the save at the
    // end is left out.
    NBaseGame* const game = NBaseGame::GetInstance();
    NConfigFile* const config = Config();
    char const* const command = tokens[0];
    // The count includes the command word itself, so "set DevMode 1" has three tokens.
    uint32_t const n = tokens.count;
    // The word is compared without regard to case. The branches cover the names that the table
    // gives to this handler, so a new name added to one of its rows needs a branch here as well,
    // or it would only save the preferences.
    if (strcasecmp(command, "Set") == 0) {
        // The number of words picks the form. "set Video FXAA 2" has four tokens and names a
        // section; "set DevMode 1" has three and means the unnamed section. Words after the fourth
        // are ignored, so a value that holds spaces must arrive as a single token.
        if (n > 3) {
            NHashedString const section(tokens[1]);
            NHashedString const name(tokens[2]);
            if (FindRegisteredVariable(section, name) != nullptr) SetTyped(section, name, tokens[3]);
            else Print(FormatString("variable \"[%s].%s\" not found", tokens[1], tokens[2]));
        } else if (n == 3) {
            NHashedString const name(tokens[1]);
            if (FindRegisteredVariable(NHashedString(), name) != nullptr) SetTyped(NHashedString(), name, tokens[2]);
            else Print(FormatString("variable \"%s\" not found", tokens[1]));
        } else {
            Print("\"set\" command requires optional section name and variable name and value");
        }
    } else if (strcasecmp(command, "Unset") == 0 || strcasecmp(command, "Reset") == 0) {
        // There is no value here, so the form with a section starts one word earlier than for
        // "set": "reset Video FXAA" has three tokens, "reset DevMode" has two.
        if (n > 2) {
            NHashedString const section(tokens[1]);
            NHashedString const name(tokens[2]);
            if (FindRegisteredVariable(section, name) != nullptr) config->ResetVariable(section, name);
            else Print(FormatString("variable \"[%s].%s\" not found", tokens[1], tokens[2]));
        } else if (n == 2) {
            NHashedString const name(tokens[1]);
            if (FindRegisteredVariable(NHashedString(), name) != nullptr) config->ResetVariable(NHashedString(), name);
            else Print(FormatString("variable \"%s\" not found", tokens[1]));
        } else {
            Print(FormatString("\"%s\" command requires variable name", command));
        }
    } else if (strcasecmp(command, "UnsetAll") == 0 || strcasecmp(command, "ResetAll") == 0) {
        // The section must be named. Unlike "listconfig", a missing word is not read as the
        // unnamed section, so a bare "resetall" resets nothing.
        if (n < 2) {
            Print(FormatString("\"%s\" command requires section name", command));
        } else if (SectionExists(NHashedString(tokens[1]))) {
            config->ResetSection(NHashedString(tokens[1]));
        } else {
            Print(FormatString("config section \"%s\" not found", tokens[1]));
        }
    }
    // Every branch comes through here, so the preferences are saved at once after a change, and
    // also after a command that only printed a complaint.
    if (game != nullptr) game->SavePreferences();
}

void ShowCommand(NUtilVector<char*>& tokens, void*) {
    NConfigFile* const config = Config();
    NString line;
    if (tokens.count >= 3) {
        NHashedString const section(tokens[1]);
        NHashedString const name(tokens[2]);
        // The variable is looked up first, so DescribeVariable is asked only about one that is
        // registered, and a mistyped name gets an answer instead of an empty line.
        if (FindRegisteredVariable(section, name) == nullptr) {
            Print(FormatString("variable \"[%s].%s\" not found", tokens[1], tokens[2]));
            return;
        }
        config->DescribeVariable(section, name, line, false);
        Print(line);
    } else if (tokens.count == 2) {
        NHashedString const name(tokens[1]);
        if (FindRegisteredVariable(NHashedString(), name) == nullptr) {
            Print(FormatString("variable \"%s\" not found", tokens[1]));
            return;
        }
        config->DescribeVariable(NHashedString(), name, line, false);
        Print(line);
    } else {
        Print(FormatString("\"%s\" command requires variable name", tokens[0]));
    }
}

void SetResCommand(NUtilVector<char*>& tokens, void*) {
    if (tokens.count < 2) {
        Print("\"setres\" command requires dimensions of the form \"1280x720\"");
        return;
    }
    // The words are put back together so that a size typed with spaces still works: "setres 1280 x
    // 720" arrives as three words and is parsed as " 1280 x 720". The parser must therefore accept
    // a leading space as well as spaces around the "x".
    NString joined;
    for (uint32_t i = 1; i < tokens.count; ++i) {
        joined += " ";
        joined += tokens[i];
    }
    int width = 0;
    int height = 0;
    if (!ParseResolution(joined.text, width, height)) {
        Print(FormatString("resolution \"%s\" not parsed. syntax is \"1280x720\"", tokens[1]));
        return;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // The size is stored in the window-size variables: it gets their range, as a typed "set" would.
    NConfigFile* const config = Config();
    NHashedString const video("Video");
    // Fullscreen and windowed sizes are kept in separate variables, each with its own range. The
    // mode stored now decides which pair checks the typed size: with Fullscreen off, the width is
    // held to the range of WidthWindowed.
    bool const fullscreen = config->GetBool(video, NHashedString("Fullscreen"));
    ConfigValue w;
    ConfigValue h;
    w.i = width;
    h.i = height;
    NString problem;
    // HoldToRange corrects the value in place and returns true when there is something to tell.
    // Width and height are handled one after the other with the same string, so each message is
    // printed before the next call can overwrite it.
    if (config->HoldToRange(video, NHashedString(fullscreen ? "WidthFullscreen" : "WidthWindowed"), w, &problem)) Print(problem);
    if (config->HoldToRange(video, NHashedString(fullscreen ? "HeightFullscreen" : "HeightWindowed"), h, &problem)) Print(problem);
    // The held values are passed on, not the typed ones, so the size that is applied is the size
    // that was checked. Saving comes last so that the file receives the new size.
    game->SetVideoResolution(w.i, h.i);
    game->SavePreferences();
}

void HitchCommand(NUtilVector<char*>& tokens, void*) {
    if (tokens.count < 2) {
        Print("\"hitch\" command requires variable duration");
        return;
    }
    // atof returns 0 for text that does not begin with a number, so "hitch abc" ends at the next
    // line like "hitch 0".
    float seconds = static_cast<float>(std::atof(tokens[1]));
    if (!(seconds > 0.0f)) return;  // zero, negative or not a number: no stall
    // "hitch 60" stalls for 10 seconds. Infinity passes the test above and is cut here; without
    // this the loop below would have no end for it.
    if (seconds > kMaxHitchSeconds) seconds = kMaxHitchSeconds;
    NTimer timer;
    timer.Reset();
    // The loop spins without sleeping or yielding, so the thread that runs the command does
    // nothing else until the time is up. The timer has to be updated on each pass, as the
    // condition reads the elapsed time from it.
    do {
        timer.Update();
    } while (timer.GetElapsedTime() < seconds);
}

void SlomoCommand(NUtilVector<char*>& tokens, void*) {
    if (tokens.count < 2) {
        Print("\"slomo\" command requires value");
        return;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // fmaxf takes the number over a NaN, so text that is no number stops game time rather than poisoning it.
    game->globalTimeScale = std::fminf(std::fmaxf(static_cast<float>(std::atof(tokens[1])), kMinTimeScale), kMaxTimeScale);
}

void ListConfigCommand(NUtilVector<char*>& tokens, void*) {
    NHashedString const section = tokens.count >= 2 ? NHashedString(tokens[1]) : NHashedString();
    // The heading is printed before the section is checked, so an unknown section shows a heading
    // with nothing under it. The temporary NString lives to the end of the whole statement, so its
    // text is still valid while FormatString reads it.
    Print(FormatString("Variables in config section [%s] are:", tokens.count >= 2 ? tokens[1] : NString(section).text));
    if (!SectionExists(section)) return;  // listing would add the section to the file
    NUtilVector<NString> lines;
    Config()->ListSection(section, lines);
    PrintLines(lines);
}

void ListConfigSectionsCommand(NUtilVector<char*>&, void*) {
    Print("Config sections are:");
    NUtilVector<NString> lines;
    Config()->ListSections(lines);
    PrintLines(lines);
}

void ListConfigDeltasCommand(NUtilVector<char*>&, void*) {
    Print("Config deltas are:");
    NUtilVector<NString> lines;
    Config()->ListChanged(lines);
    PrintLines(lines);
}

void ConfigFileCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    NString const folder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), false);
    // Without this test an empty folder would leave only the bare file name to be opened, which
    // would be looked up relative to wherever the process happens to run.
    if (folder.length == 0) return;
    game->OpenURL(folder + game->GetPreferencesFileName());
}

void OpenFolderCommand(NUtilVector<char*>& tokens, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // Only the last part of the word is used: "open ../../saves" opens "saves" under the data
    // folder. With no word, or one that SingleName refuses such as "..", the name is empty and the
    // path is that of the data folder itself, as "path" prints it.
    NString const sub = tokens.count >= 2 ? SingleName(tokens[1]) : NString();
    NString const folder = GetUserDataPath(game->GetLocalAppDataPathName(), sub.text, false);
    if (folder.length > 0) game->OpenURL(folder);
}

void PathCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    Print(FormatString("Game data path: %s", GetUserDataPath(game->GetLocalAppDataPathName(), "", false).text));
}

void VersionCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // The buffer must be a true array here, because sizeof then passes its full capacity to
    // GetVersionString; with a pointer it would pass the size of the pointer.
    char version[NBaseGame::kVersionStringBytes];
    game->GetVersionString(version, sizeof(version));
    Print(version);
}

void LibConfigCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) Print(game->GetLibConfig());
}

void ShowFixedTimeSeedCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) Print(FormatString("Fixed time seed: 0x%08x", game->GetFixedTimeSeed()));
}

// The handler is empty, but its table row keeps the word known to the command map, so it can be
// run and completed like any other command.
void ConsoleCommand(NUtilVector<char*>&, void*) {}

void DumpRenderInfoCommand(NUtilVector<char*>&, void*) {}

// ---- Diagnostics ----------------------------------------------------------------------------------

void CurrentThreadCommand(NUtilVector<char*>&, void*) {
    Print(FormatString("Current thread is: %s", NString(NThreadTagger::GetThreadName()).text));
}

void AllThreadsCommand(NUtilVector<char*>&, void*) { Print(FormatString("All threads are:\n%s", NThreadTagger::ListThreads().text)); }

// A quotient that reads 0 when there is nothing to divide by (a thread that has not run yet).
float Ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

void AudioThreadCommand(NUtilVector<char*>&, void*) {
    MusicThreadStats s;  // zeroed: the manager leaves it so while no music thread exists
    if (NAudioMgr* const manager = NAudioMgr::PeekInstance()) manager->GetThreadStats(s);
    NHashedString const audio("Audio");
    // The time in seconds within which the stream has to be refilled. The percent setting is used
    // as a fraction: a StreamLength of 0.5 with a StreamUpdatePercent of 0.4 gives 0.2, shown as
    // 200.00ms.
    float const r = Config()->GetFloat(audio, NHashedString("StreamLength")) * Config()->GetFloat(audio, NHashedString("StreamUpdatePercent"));
    char const* verdict = "Thread may be experiencing problems";
    // Good health needs no dropouts at all and an average cycle, awake plus asleep, shorter than
    // the refill time. With r at 0.2, a cycle of 0.01 + 0.1 seconds passes and one of 0.05 + 0.2
    // does not.
    if (s.dropouts == 0 && r > s.awake + s.asleep) verdict = "Thread appears to be in good health";
    // The arguments must stay in the order of the placeholders. Durations are held in seconds and
    // multiplied by 1000 for display, byte counts are divided by 1024, and "%%" prints one percent
    // sign. Ratio keeps the last figure at 0 before the first frame; 3 dropouts in 600 frames read
    // 0.50%.
    Print(FormatString(
        "Audio thread health:\n    Avg. bytes written: %4.2fKB\n    Avg. write duration: %4.2fms\n    Avg. Bps (from avgs): %4.2fKBps\n"
        "    Avg. Bps: %4.2fKBps\n    Avg. step/lock ratio: %4.2f\n    Avg. duration b/w play/write cursors: %4.2fms\n"
        "    Avg. stream duration written: %4.2fms\n    Avg. time awake: %4.2fms\n    Avg. time asleep: %4.2fms\n    Avg. thread time: %4.2fms\n"
        "    Target refill time: %4.2fms\n    Target refill bytes: %4.2fKB\n    Minimum refill rate: %4.2fKBps\n    Frames: %d\n    Dropouts: %d\n"
        "    Dropouts per frame: %4.2f%%\n%s",
        s.bytesWritten / 1024.0, s.writeDuration * 1000.0, Ratio(s.bytesWritten, s.writeDuration) / 1024.0, s.bytesPerSecond / 1024.0,
        static_cast<double>(s.stepLockRatio), s.cursorGap / kAudioRate * 1000.0, s.bytesWritten / kAudioRate * 1000.0, s.awake * 1000.0,
        s.asleep * 1000.0, (s.awake + s.asleep) * 1000.0, r * 1000.0, r * kAudioRate / 1024.0, kAudioRate / 1024.0, s.frames, s.dropouts,
        Ratio(static_cast<float>(s.dropouts), static_cast<float>(s.frames)) * 100.0, verdict));
}

void StringCountCommand(NUtilVector<char*>&, void*) {
    int rows = 0;
    int strings = 0;
    int minimum = 0;
    int maximum = 0;
    float mean = 0.0f;
    float variance = 0.0f;
    float deviation = 0.0f;
    NHashedStringTable::GetInstance()->GetStatistics(rows, strings, minimum, maximum, mean, variance, deviation);
    Print(FormatString("The hashed string table contains %d strings across %d rows.", strings, rows));
    Print(FormatString("Min: %d", minimum));
    Print(FormatString("Max: %d", maximum));
    Print(FormatString("Mean: %f", static_cast<double>(mean)));
    Print(FormatString("Variance: %f", static_cast<double>(variance)));
    Print(FormatString("Standard deviation: %f", static_cast<double>(deviation)));
}

char const* EnabledText(bool on) { return on ? "enabled" : "disabled"; }

void VideoStatsCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    NConfigFile* const config = Config();
    NHashedString const video("Video");
    SDL_DisplayMode mode;
    SDL_zero(mode);
    // SDL can report a display mode only once its video part has been started, so that is tested
    // first and the query is skipped otherwise. The mode is zeroed again on failure, so the report
    // shows 0x0 and not half-filled values. Display 0 is the first one.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetCurrentDisplayMode(0, &mode) != 0) SDL_zero(mode);
    Print(FormatString("Cached desktop dimensions are %dx%d.", game->DesktopWidth, game->DesktopHeight));
    Print(FormatString("Current monitor dimensions are %dx%d.", mode.w, mode.h));
    Print(FormatString("Current window client dimensions are %dx%d.", 0, 0));
    Print(FormatString("Current game dimensions are %dx%d.", game->GameWidth, game->GameHeight));
    Print(FormatString("Fullscreen game dimensions are %dx%d.", config->GetInt(video, NHashedString("WidthFullscreen")),
                       config->GetInt(video, NHashedString("HeightFullscreen"))));
    Print(FormatString("Windowed game dimensions are %dx%d.", config->GetInt(video, NHashedString("WidthWindowed")),
                       config->GetInt(video, NHashedString("HeightWindowed"))));
    Print(FormatString("Fullscreen is %s.", EnabledText(config->GetBool(video, NHashedString("Fullscreen")))));
    Print(FormatString("Anti-aliasing quality is %d.", config->GetInt(video, NHashedString("FXAA"))));
    Print(FormatString("VSync is %s.", EnabledText(config->GetBool(video, NHashedString("VSync")))));
    Print(FormatString("Aspect ratio is %f.", static_cast<double>(game->GameAspect)));
    // The setting counts quarter turns, so a stored 3 is shown as 270 degrees.
    Print(FormatString("Tate is %d degrees clockwise.", config->GetInt(video, NHashedString("Tate")) * 90));
    Print(FormatString("Window is %s.", game->mainWindowMaximized ? "maximized" : "not maximized"));
}

void VideoTestsCommand(NUtilVector<char*>&, void*) {
    // These lines are shared by the steps that are repeated from each kind of window; the minimize
    // step does without them.
    static char const* const kThreeWays[] = {"    A. From window.", "    B. From exclusive fullscreen.", "    C. From windowed fullscreen."};
    Print("Repeat each test on every OS from XP SP2 to Windows 7:");
    Print("1. Alt+Enter to toggle to and from fullscreen.");
    Print("    A. In exclusive fullscreen mode.");
    Print("    B. In windowed fullscreen mode.");
    Print("2. Windows key to escape game.");
    for (char const* line : kThreeWays) Print(line);
    Print("3. Alt+Tab to escape game.");
    for (char const* line : kThreeWays) Print(line);
    Print("4. Minimize window.");
    Print("5. Win+L to lock screen.");
    for (char const* line : kThreeWays) Print(line);
    Print("6. Ctrl+Alt+Del to lock screen.");
    for (char const* line : kThreeWays) Print(line);
}

void PlatformTestsCommand(NUtilVector<char*>& tokens, void* reserved) {
    struct TypeSize {
        char const* name;
        int size;
    };
    // The sizes are cast to int because sizeof yields a size_t, which would not match the %d in
    // the line that prints them.
    static TypeSize const kSizes[] = {
        {"int", static_cast<int>(sizeof(int))},         {"short", static_cast<int>(sizeof(short))},
        {"long", static_cast<int>(sizeof(long))},       {"long long", static_cast<int>(sizeof(long long))},
        {"float", static_cast<int>(sizeof(float))},     {"double", static_cast<int>(sizeof(double))},
        {"long double", static_cast<int>(sizeof(long double))}, {"char", static_cast<int>(sizeof(char))},
        {"wchar_t", static_cast<int>(sizeof(wchar_t))}, {"bool", static_cast<int>(sizeof(bool))},
        {"void*", static_cast<int>(sizeof(void*))},
    };
    for (TypeSize const& t : kSizes) Print(FormatString("sizeof(%s): %d", t.name, t.size));
    // The handler is called directly with this command's own arguments. That works because
    // PathCommand uses neither of them.
    PathCommand(tokens, reserved);
}

// This only raises a flag on the renderer. Nothing is written by the command itself; the dump is
// left to the code that reads the flag.
void OutputRenderTargetsCommand(NUtilVector<char*>&, void*) { NRenderer::GetInstance()->dumpRequested = true; }

void UITestCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    NGameMenu* const menu = game->GetTextEntryMenu(false);
    if (menu == nullptr) return;
    // A game may hand back a text-entry menu of its own class; only the engine's has the message setter.
    if (NDefaultTextEntryMenu* const entry = dynamic_cast<NDefaultTextEntryMenu*>(menu)) entry->SetMessage("Test Menu");
    NMenuMgr::GetInstance()->OpenOrDelete(menu, kMenuNavUp);
}

void ClipboardCommand(NUtilVector<char*>& tokens, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    if (tokens.count < 2) {
        Print("\"clipboard\" command requires action [copy|paste] and optional value if copying");
    } else if (strcasecmp(tokens[1], "Copy") == 0) {
        // Only the word after "copy" is taken, so a text with spaces must arrive as one token.
        // With no such word, an empty text is handed to the clipboard.
        SetClipboardText(PlatformWindow(game->MainWindow), NString(tokens.count >= 3 ? tokens[2] : ""));
    } else if (strcasecmp(tokens[1], "Paste") == 0) {
        Print(FormatString("Clipboard data is: %s", GetClipboardText(PlatformWindow(game->MainWindow)).text));
    } else {
        Print("\"clipboard\" action must be \"copy\" or \"paste\"");
    }
}

// ---- Localisation and input -----------------------------------------------------------------------

void DumpStringsCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->DumpStringTables();
}

void ExportCSVCommand(NUtilVector<char*>&, void*) {
    // The export goes into the user's localisation folder, never next to the program.
    NString const target = NLocMgr::GetUserLocalizationFolder() + NLocMgr::kExportFolderName + "/" + NLocMgr::kExportFileName;
    // ExportCSV receives no path, so the target is used only to word the message. It has to be put
    // together from the same folder and name constants as the exporter uses, or the message would
    // point to the wrong place.
    if (NLocMgr::GetInstance()->ExportCSV()) Print(FormatString("String table exported to %s", target.text));
    else Print(FormatString("exportcsv: the string table could not be written to %s", target.text));
}

void ImportCSVCommand(NUtilVector<char*>&, void*) { NLocMgr::GetInstance()->ImportCSV(); }

void LanguageCommand(NUtilVector<char*>& tokens, void*) {
    // Without a word the name is empty. It is not turned away here but goes through the same
    // checks as a typed name.
    char const* const language = tokens.count >= 2 ? tokens[1] : "";
    if (!NLocMgr::IsSafeLanguageName(language)) {
        // Refused before it reaches the configuration, so a bad name is not stored for the next start either.
        Print(FormatString("\"%s\" is not a language name: it may not hold \"/\", \"\\\" or \"..\"", language));
        return;
    }
    // A name that is no language is refused by the setting's change notice, which keeps the language in use.
    TakeRefusedSetting();
    *Config()->GetVariable(NHashedString(), NHashedString("Language")) = NHashedString(language);
    NString const refused = TakeRefusedSetting();
    // An empty string means the notice accepted the name. On a refusal the handler must leave
    // here, as the line below would otherwise apply a language that the setting did not keep.
    if (refused.length > 0) {
        Print(refused);
        return;
    }
    // Storing the setting and switching to the language are two steps, and this second one is
    // reached only after the first has succeeded.
    NLocMgr::GetInstance()->ApplyLanguageSetting(language);
}

void LocStatsCommand(NUtilVector<char*>&, void*) {
    NLocMgr* const loc = NLocMgr::GetInstance();
    Print(FormatString("Current language: %s", loc->GetString(NHashedString("Startup"), NHashedString(), NHashedString("Autoglottonym")).text));
    // The fraction runs from 0 to 1 and is scaled for display: 0.875 is shown as 87.50%.
    Print(FormatString("Percent of localization of known strings: %4.2f%%", static_cast<double>(loc->GetLocalizationFraction()) * 100.0));
}

void ClearDeviceTranslationsCommand(NUtilVector<char*>&, void*) {
    // The translations are cleared first and applied second, so the control configuration works
    // from the cleared set. In the other order it would keep using the old one.
    NInputTranslator::GetInstance()->ClearCurrentDevice();
    NControlConfig::GetInstance()->ApplyDeviceTranslations();
}

void ExportDeviceTranslationsCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // Into the user's configuration folder: the working folder may be the program's own, read-only one.
    NString const folder = GetUserDataPath(game->GetLocalAppDataPathName(), game->GetConfigFolderName(), true);
    // Failures of this command go through LogLine and not Print, and an export that worked reports
    // nothing here.
    if (folder.length == 0) {
        LogLine("exportdevicetranslations: there is no user folder to write to");
        return;
    }
    NString const path = folder + NInputTranslator::kExportFileName;
    if (!NInputTranslator::GetInstance()->ExportXML(path.text)) LogLine(FormatString("Device translations could not be written to %s", path.text));
}

// ---- Achievements, store and online service -------------------------------------------------------

void UnlockAchievementCommand(NUtilVector<char*>& tokens, void*) {
    if (tokens.count < 2) {
        Print("\"unlockachievement\" command requires achievement name");
        return;
    }
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->UnlockAchievement(NHashedString(tokens[1]));
}

void ResetAchievementsCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game != nullptr) game->ResetAchievements();
}

void DisplayAchievementsCommand(NUtilVector<char*>&, void*) {
    NUtilVector<NString> lines;
    NSteamworks::GetInstance()->ListAchievements(lines);
    PrintLines(lines);
}

void SteamInfoCommand(NUtilVector<char*>&, void*) {
    Print("Steam is not running.");
    Print(FormatString("Steam AppID is %d.", 0));
    Print(FormatString("Overlay is %s.", "inactive"));
}

// "temb", "tembrel" and "mirel": the events-service client checks the game identifier and the action.
void TembrelCommand(NUtilVector<char*>& tokens, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    // The whole token list is passed on, command word included, so the receiver can tell which of
    // the names was typed and find the action after it.
    if (game != nullptr) game->RunTembrelCommand(tokens);
}

void DebugNameCommand(NUtilVector<char*>& tokens, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // A bare "debugname" stores an empty name, which removes the override: "showname" then falls
    // back to the client name. The name is stored before the next line asks for the client ID, so
    // that the ID is fetched with the new name in place.
    game->debugClientName = NString(tokens.count >= 2 ? tokens[1] : "");
    Print(FormatString("Set debug PC name to \"%s\" with hash %s.", game->debugClientName.text, game->GetClientIDString().text));
}

void ShowNameCommand(NUtilVector<char*>&, void*) {
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr) return;
    // The debug name wins while one is set; an empty one counts as not set.
    Print(FormatString("PC name is %s.", (game->debugClientName.length > 0 ? game->debugClientName : game->clientName).text));
}

// One row of the command table: the names sharing a handler, its usage text and the dev-only flag.
struct CommandRow {
    // Slots a row leaves out are null, and registration stops at the first null. A row may fill
    // all five, as the one starting with "open" does, and then has no null at its end. A sixth
    // name does not compile until the array is made larger.
    char const* names[5];
    ConsoleCommandHandler handler;
    // The words expected after the command, with optional ones in square brackets, as in
    // "[section] variable value". Empty when the command needs no words.
    char const* usage;
    bool devOnly;
};

// A new built-in command needs a handler above and a row here; RegisterConsoleCommands does the
// rest. A handler may appear in several rows when its names differ in usage or in the flag:
// ConfigCommand has three rows, and TembrelCommand is dev-only as "temb" and "tembrel" but not as
// "mirel". Handlers that must tell their names apart look at the first token.
CommandRow const kCommands[] = {
    {{"quit", "exit", "end", "close"}, &QuitCommand, "", false},
    {{"crash", "softcrash", "hardcrash"}, &CrashCommand, "", false},
    {{"resetrenderer"}, &ResetRendererCommand, "", false},
    {{"applyvideooptions"}, &ApplyVideoOptionsCommand, "", false},
    {{"clear", "cls"}, &ClearCommand, "", false},
    {{"set"}, &ConfigCommand, "[section] variable value", false},
    {{"unset", "reset"}, &ConfigCommand, "[section] variable", false},
    {{"unsetall", "resetall"}, &ConfigCommand, "section", false},
    {{"show"}, &ShowCommand, "[section] variable", false},
    {{"setres"}, &SetResCommand, "width x height", false},
    {{"hitch"}, &HitchCommand, "duration", false},
    {{"slomo"}, &SlomoCommand, "rate", false},
    {{"listconfig"}, &ListConfigCommand, "[section]", false},
    {{"listconfigsections"}, &ListConfigSectionsCommand, "", false},
    {{"listconfigdeltas"}, &ListConfigDeltasCommand, "", false},
    {{"config"}, &ConfigFileCommand, "", false},
    {{"open", "goto", "folder", "files", "appdata"}, &OpenFolderCommand, "[subfolder]", false},
    {{"path", "paths"}, &PathCommand, "", false},
    {{"version"}, &VersionCommand, "", false},
    {{"libconfig"}, &LibConfigCommand, "", false},
    {{"showfixedtimeseed"}, &ShowFixedTimeSeedCommand, "", false},
    {{"console"}, &ConsoleCommand, "", false},
    {{"dumprenderinfo"}, &DumpRenderInfoCommand, "", false},
    {{"thread", "currentthread"}, &CurrentThreadCommand, "", false},
    {{"threads", "allthreads"}, &AllThreadsCommand, "", false},
    {{"audiothread", "threadhealth"}, &AudioThreadCommand, "", false},
    {{"stringcount"}, &StringCountCommand, "", false},
    {{"videostats"}, &VideoStatsCommand, "", false},
    {{"videotests"}, &VideoTestsCommand, "", false},
    {{"platformtests"}, &PlatformTestsCommand, "", false},
    {{"outputrendertargets"}, &OutputRenderTargetsCommand, "", false},
    {{"uitest", "testui"}, &UITestCommand, "", false},
    {{"clipboard"}, &ClipboardCommand, "copy|paste", false},
    {{"dumpstrings", "dumpstringtable"}, &DumpStringsCommand, "", false},
    {{"exportcsv"}, &ExportCSVCommand, "", true},
    {{"importcsv"}, &ImportCSVCommand, "", true},
    {{"language", "setlanguage"}, &LanguageCommand, "[path]", false},
    {{"locstats"}, &LocStatsCommand, "", false},
    {{"cleardevicetranslations"}, &ClearDeviceTranslationsCommand, "", true},
    {{"exportdevicetranslations"}, &ExportDeviceTranslationsCommand, "", true},
    {{"unlockachievement"}, &UnlockAchievementCommand, "name", true},
    {{"resetachievements"}, &ResetAchievementsCommand, "", true},
    {{"displayachievements"}, &DisplayAchievementsCommand, "", true},
    {{"steaminfo"}, &SteamInfoCommand, "", true},
    {{"temb", "tembrel"}, &TembrelCommand, "create|redeem", true},
    {{"mirel"}, &TembrelCommand, "create|redeem", false},
    {{"debugname"}, &DebugNameCommand, "[name]", true},
    {{"showname"}, &ShowNameCommand, "", false},
};

}  // namespace

// ---- The console's host ---------------------------------------------------------------------------

NBaseGame::ConsoleHost::ConsoleHost(NBaseGame* application) : game(application) { game->console.SetHost(this); }

// Like the methods after it, this only passes the call to the application the host was built with.
// The command map stays in the application, and the host must not be used once that object is
// gone.
void NBaseGame::ConsoleHost::RunConsoleCommand(NUtilVector<char*>& tokens) { game->RunConsoleCommand(tokens); }

NFont* NBaseGame::ConsoleHost::GetConsoleFont() const { return game->GetDefaultConsoleFont(); }

int NBaseGame::ConsoleHost::BuildConsoleCommandMatches(char const* text, NUtilVector<ConsoleCommandMatch>& out) {
    return game->BuildConsoleCommandMatches(text, out);
}

void NBaseGame::ConsoleHost::RegisterTextInput(ZLTMTextInput* receiver) { game->RegisterTextInput(receiver); }

void NBaseGame::ConsoleHost::UnregisterTextInput(ZLTMTextInput* receiver) { game->UnregisterTextInput(receiver); }

void NBaseGame::ConsoleHost::RequestPause(bool pause) { game->RequestPause(pause); }

NString NBaseGame::ConsoleHost::GetConsoleMemoryPath() { return game->GetConsoleMemoryPath(); }

char const* NBaseGame::ConsoleHost::GetProjectName() const { return game->GetProjectName(); }
char const* NBaseGame::ConsoleHost::GetProjectVersion() const { return game->GetProjectVersion(); }
char const* NBaseGame::ConsoleHost::GetEngineName() const { return game->GetEngineName(); }
char const* NBaseGame::ConsoleHost::GetEngineVersion() const { return game->GetEngineVersion(); }
char const* NBaseGame::ConsoleHost::GetLegalNotice() const { return game->GetLegalNotice(); }
char const* NBaseGame::ConsoleHost::GetAuthorName() const { return game->GetAuthorName(); }

// ---- The command map ------------------------------------------------------------------------------

void NBaseGame::RegisterConsoleCommands() {
    // Each name becomes an entry of its own, so "quit", "exit", "end" and "close" give four
    // entries with one handler. Until this has run, the command map holds none of the built-in
    // commands.
    for (CommandRow const& row : kCommands) {
        for (char const* name : row.names) {
            if (name == nullptr) break;
            AddConsoleCommand(NHashedString(name), row.handler, NString(row.usage), row.devOnly);
        }
    }
}

// The leading "::" is needed here and in the two methods below that do the same. Inside the class
// the plain name finds the member function, which hides the free function and does not take these
// arguments.
void NBaseGame::RunConsoleCommand(NUtilVector<char*>& tokens) { ::RunConsoleCommand(consoleCommands, tokens, &console); }

// This adds to the same map that the built-in commands use, so a command added through it is run
// and completed in the same way as they are.
void NBaseGame::AddConsoleCommand(NHashedString const& name, ConsoleCommandHandler handler, NString const& usage, bool devOnly) {
    ::AddConsoleCommand(consoleCommands, name, handler, usage, devOnly);
}

// The raw line goes to the console and not to RunConsoleCommand, which expects a line already
// split into words.
void NBaseGame::ExecuteConsoleLine(char const* line) { console.ExecuteLine(line); }

int NBaseGame::BuildConsoleCommandMatches(char const* text, NUtilVector<ConsoleCommandMatch>& out) {
    return ::BuildConsoleCommandMatches(consoleCommands, text, out);
}

// The path uses the same data and configuration folder names as the preferences file that "config"
// opens, so a game that changes those names moves both.
NString NBaseGame::GetConsoleMemoryPath() {
    return NGameConsole::MakeMemoryPath(GetLocalAppDataPathName(), GetConfigFolderName(), GetConsoleMemoryFileName());
}

// Copies each string file that can be read into an "English" folder in the user's localisation
// folder, reporting file by file. One failure does not stop the rest. DumpStringsCommand ignores
// the result, so the printed lines are all the user sees.
bool NBaseGame::DumpStringTables() {
    NUtilVector<NString> paths;
    int written = 0;
    bool failed = false;
    NLocMgr::GetInstance()->GetStringFileList(paths);
    NStreamMgr* const streams = NStreamMgr::GetInstance();
    for (uint32_t i = 0; i < paths.count; ++i) {
        NString const& path = paths[i];
        char* bytes = nullptr;
        int size = 0;
        // After a successful read the buffer belongs to this loop and is released at the end of
        // the pass. A skipped file is not a failure and leaves the result as it was.
        if (!streams->ReadFile(path.text, &bytes, &size, 3, false)) continue;  // a file no source holds is skipped
        NString const folder = GetUserDataPath(GetLocalAppDataPathName(), GetLocalizationFolderName(), true);
        // The dump keeps each file's own name only: a folder in a table-of-contents path must not lead
        // the copy out of the user's localisation folder.
        NString const name = SingleName(path.text);
        if (folder.length > 0 && name.length > 0) {
            NString const english = folder + "English";
            // Nothing is tested at this point: if the folder could not be made, the write below
            // fails and is reported there.
            MakeDirectory(english.text);
            NString const target = english + "/" + name;
            if (WriteFileAtomically(target.text, bytes, static_cast<size_t>(size))) {
                // The last four characters, an extension such as ".xml", are left out of the
                // message: "Menu.xml" is shown as "Menu". A path of four characters or fewer is
                // shown whole, so the length passed stays above zero.
                NString const shown = path.length > 4 ? NString(path.text, path.length - 4) : path;
                Print(FormatString("String table \"%s\" dumped to %s", shown.text, target.text));
                ++written;
            } else {
                Print(FormatString("String table %s could not be written to %s", path.text, target.text));
                failed = true;
            }
        } else {
            // With no user folder or no usable file name nothing can be written. This prints no
            // line of its own but still makes the whole dump count as failed.
            failed = true;
        }
        // Reached whether the write worked, failed or was not tried, so the buffer is released
        // once on each of these paths. A new early exit above would have to release it too.
        delete[] bytes;
    }
    // True needs at least one file written and no failure. With five files listed, two unreadable
    // and three written the result is true; with none readable it is false, although nothing
    // failed.
    return written > 0 && !failed;
}
