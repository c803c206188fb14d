#pragma once
// X errors while the window and its GL context are made. Xlib's own handler ends the process at the first
// X error (status 1 and a line of Xlib's on standard error): a display that refuses an OpenGL request would
// end the start without a word of the program's. Between Begin and End a handler of the program's keeps
// the first error instead, for the start to say why the renderer could not start. Only where SDL's video
// runs on X11; Xlib is reached at run time, as SDL itself reaches it, so nothing needs it where it is absent.

#include "NString.h"

class NDisplayErrors {
public:
    static void Begin();     // installs the handler where SDL's video runs on X11 and forgets earlier errors; not nested
    static void End();       // puts back the handler Begin replaced; nothing without a Begin
    static NString First();  // the first X error caught since Begin, in words; empty when there was none
};
