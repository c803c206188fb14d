#pragma once
// What the player is told when a slot's save lets them down: the save-slot screen finds a slot's save that
// cannot be read (the slot shows NEW GAME), or a save of a slot cannot be written (a full disk, a read-only
// or vanished folder). Either is posted here and shown once, at the next frame the menus can take it, in a
// message box on top of whatever is on screen: what happened and why, what is kept, and where it is. The details are
// also in standard error and the log, from the code that found the trouble.
//
// "Once": a file is told about once per game, until it changes: an unreadable save is not told again when
// the screen opens again, and a save that could not be written is told again only after a save of the
// same file has succeeded in between. Main thread only.

#include "NHashedString.h"
#include "NString.h"
#include "NUtilVector.h"

class ThreeSlotNotices {
public:
    // The slot's save file when something is there that cannot be read whole (damaged, or not a file);
    // empty when the slot has no save or its save reads (it may still be too old, or hold no slot data).
    static NString UnreadableSaveFile(NHashedString profile);

    // The save-slot screen found the slot's save unreadable (profile "slot1" to "slot3"; others are not
    // told: they are no slot the player chose).
    static void SaveUnreadable(NHashedString profile, NString const& path);
    // A save of the profile to that file was refused, with the error the system gave (an errno value; 0
    // when none did). The notice names that cause, and says the previous save is kept only when one is there.
    static void SaveNotWritten(NHashedString profile, NString const& path, int error = 0);
    // A save to that file succeeded: a later failure is worth telling again.
    static void SaveWritten(NString const& path);

    // Opens the oldest waiting notice in a message box when the menu manager takes requests; once a
    // frame, from the game's per-frame work.
    static void ShowPending();

    static NUtilVector<NString> const& Pending();  // the texts waiting to be shown, oldest first
    static void Forget();                          // nothing waiting, nothing told (a new game object)

    // The slot's number (1 to 3) of a slot's profile, 0 for any other profile.
    static int SlotNumber(NHashedString profile);
};
