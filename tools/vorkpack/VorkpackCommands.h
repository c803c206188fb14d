#pragma once
// The subcommands of the package tool. Each takes the arguments after its own name, prints a one-line
// reason to standard error when it fails and returns the program's exit code (0 on success).

namespace vorkpack {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the work could not be done: unreadable or damaged input, a failed write
constexpr int kExitUsage = 2;   // the command line was wrong

int RunCreate(int argc, char** argv);   // create OUT.npk DIR
int RunList(int argc, char** argv);     // list PKG
int RunExtract(int argc, char** argv);  // extract PKG DIR
int RunCompile(int argc, char** argv);  // compile IN.xml OUT.ndd
int RunDump(int argc, char** argv);     // dump FILE.ndd (as XML on standard output)
int RunPalette(int argc, char** argv);  // palette IN.txt OUT.pal
int RunBitmap(int argc, char** argv);   // bitmap IN.txt OUT.bmp

// Why an entry name may not be written under a folder (absolute, "..", empty parts, too long), or null when it may.
char const* CheckEntryName(char const* name);

}  // namespace vorkpack
