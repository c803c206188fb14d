#pragma once
// Every file written under the user-data folder (configuration, bindings, console memory, saves,
// presets, recordings) goes through here, so that a crash, a full disk or a failed write never
// leaves a damaged or missing file behind: the bytes go to a temporary file beside the target,
// every write is checked, the file is flushed to disk and renamed over the target, and the folder
// is flushed so the rename itself survives a power cut. The temporary file gets a name of its own
// (mkstemp), so two writers of the same target (two running copies of the game) never share one.
// A target that exists and is not a regular file (a folder, a FIFO, a device) is never replaced. A symbolic
// link is judged by what it leads to: a link to a regular file stays, and the file it leads to is replaced
// in the same way (its temporary file beside it); a link to anything else, or to nothing, is left alone.

#include <cstddef>

#include "NString.h"

// Replaces the file at path by exactly these bytes; false (with a failure logged, which reaches the
// player) when any step fails, and then the file at path is untouched and no temporary file is left. A
// quit signal is held back from the making of the temporary file to its noting as a write in progress,
// so that a signal that ends the process finds it noted and removes it.
bool WriteFileAtomically(char const* path, void const* data, size_t size);
bool WriteFileAtomically(NString const& path, NString const& contents);

// The error (an errno value: ENOSPC, EROFS, ENOENT...) that refused this thread's last WriteFileAtomically;
// 0 when it went through, or when no system call refused it (no path, something that is not a regular
// file in the way).
int GetLastAtomicWriteError();

// Writes all of the bytes to the descriptor, retrying short writes and interrupted calls; false when the
// system refuses. allowWrite, when set, is asked before each write call; false fails it as a refusal (EIO).
bool WriteAllBytes(int fd, void const* data, size_t size, bool (*allowWrite)() = nullptr);

// Moves the file at path aside to "<path><suffix>" ("Config.ini.damaged"), or, when something already has
// that name (a file kept aside in an earlier run), to the first free one of "<path><suffix>.2", ".3" and on
// up to kMaxKeptAside: what was kept before is never replaced. True with keptAs (when given) set to the
// name it got; false with error (when given) set to what the system refused it with, or 0 when every name
// is taken, and then the file stays where it was.
constexpr int kMaxKeptAside = 999;
bool KeepFileAside(char const* path, char const* suffix, NString* keptAs, int* error);

// What the names of WriteFileAtomically's temporary files start with: the target's path plus ".tmp-"
// (six random characters follow).
NString GetAtomicTempPrefix(char const* path);

// Removes the temporary files of the writes in progress, as a process about to die of a signal does;
// safe to call from a signal handler (it only unlinks). The writes themselves are not resumed.
void RemovePendingAtomicTempFiles();

// Removes the temporary files that writes cut short in an earlier run left in the folder and the folders
// below it, to the given depth (0: the folder alone): regular files whose names are a name of the
// writer's ("<name>.tmp-" and six letters or digits). Symbolic links are not followed. Returns how many
// were removed, each one logged.
int RemoveStrayAtomicTempFiles(char const* folder, int depth);

// A seam for tests: when set, called before each step with its name ("open", "write", "sync",
// "close", "rename", "syncfolder"); returning false makes that step fail as if the system refused it,
// with the error the hook left in errno (EACCES for "open" and EIO for the others when it left none).
typedef bool (*NAtomicFileFaultHook)(char const* step);
void SetAtomicFileFaultHook(NAtomicFileFaultHook hook);
// A second seam: called with "note" once the temporary file is made, before it is noted as a write in
// progress (the quit signals held back meanwhile), which is no step that can fail; its answer is not taken.
void SetAtomicFileNoteHook(NAtomicFileFaultHook hook);
