#pragma once
// The modal message box for warnings and errors. A modal box is shown only when a person can answer it;
// on a machine without a display, under CI or in a headless run, the message goes to the log and the
// call returns as if the box had been dismissed (a box nobody can close would hang the run).

#include "NString.h"

enum NMessageBoxKind {
    kMessageBoxError = 1,
    kMessageBoxWarning = 2,
    kMessageBoxInformation = 3,  // any other value shows the box without an icon
};

// Shows the platform's modal box with one "OK" button and the kind's icon, no parent window, and returns
// when it is dismissed; with a presenter installed, the presenter's box instead (which returns at once).
// Either way only where a person can answer it. Does nothing when message or title is null. The
// platform's box draws in the C.UTF-8 locale's fonts whatever locale the environment names (where that
// locale is installed), so that its text is drawn whole and as wide as the columns below count. A path the
// message names (a folder whose names the player chose), when given, is broken only as a path (see
// BreakMessageIntoLines). The log and standard error get the message's bytes as they are; the platform's
// box, which shows only UTF-8, a mark (U+FFFD) for each byte that is not.
void ShowMessageBox(char const* message, char const* title, int kind, char const* path = nullptr);

// Shows a warning inside the running program instead of the platform's box (the menus install one once
// they can open a message-box menu); answers false when it could not, and the platform's box is shown.
typedef bool (*NMessageBoxPresenter)(char const* message, char const* title, int kind);
void SetMessageBoxPresenter(NMessageBoxPresenter presenter);  // null: the platform's box again

// For a quit signal's handler, and safe to call in one: a person asked the program to quit, so the
// platform's box shown now goes away at once (ShowMessageBox returns as if it was dismissed, the message
// in the log) and no later one is shown (their messages go to the log): a modal box would hold the quit up
// until someone answers it. The in-program presenter's box stays: it holds nothing up.
void EndMessageBoxesForQuit();
void AllowMessageBoxesAgain();  // forgets the request (for tests that raise a signal on purpose)

// True when a modal box can be answered: a display is named (DISPLAY or WAYLAND_DISPLAY) and neither CI
// nor VORK_HEADLESS is set.
bool CanShowModalMessageBox();

// The most columns a line of the platform's box takes: a Latin letter takes one, a character SDL's X11 box
// draws about twice as wide or wider (Chinese, Japanese, Korean, fullwidth forms, box drawing, ...) two.
// SDL's box is as wide as its longest line and breaks lines only where the text has line breaks: a message
// of one long line would make a box wider than the screen, both ends of its sentence out of sight. At this
// many columns the box stays within 640 pixels in its fonts (7 pixels a Latin letter, 17 a wide character,
// and its margins), with room for characters wider than the table of wide ones says.
constexpr int kMessageBoxColumns = 60;

// The text of the platform's box: the message with a mark (U+FFFD) for each byte that is not valid UTF-8,
// broken into lines of at most columns (a character is never cut, nor parted from the combining marks that
// follow it), at spaces where a line has one, but never at a space of a path: the path given, wherever the
// message names it (whatever quotes its folders' names hold) and on up to the quote that closes it (a file
// name the message adds), or the space that ends it unquoted; else a quoted text that holds a "/". A path is broken as one word. A word
// longer than a line (a long path) starts on the line before when a piece of it up to a "/" fits there,
// and is cut after its last "/" that fits, else where the line is full, never beside a space of it;
// neither piece of a cut is only punctuation (no line of a closing quote and a semicolon alone). The spaces
// a line is broken at are dropped and the line breaks the message has are kept.
NString BreakMessageIntoLines(char const* message, int columns, char const* path = nullptr);
