#pragma once
// The typed byte stream. Copies of a stream share one open file (and its position) through a
// reference-counted holder; the file is closed when the last stream that shares it lets go.
//
// Values are stored in the machine's byte order (little-endian here). Strings carry an 8-byte length.
// A stream with no file reads empty values (0, false, zero vectors, the empty string) and writes nothing.
//
// A stream opened for reading knows where its file ends: a plain file ends at its size, a file served
// from a package ends with the package entry, so a reader can never run into the bytes that follow.
// A read that finds fewer bytes than it needs, or a string length beyond the bytes left, marks the
// stream failed: every later read gives the empty value, and the reader refuses the file as a whole
// (HasFailed), never keeps a silently partial result.

#include <cstdint>
#include <cstdio>

#include "NHandle.h"
#include "NHashedString.h"
#include "NString.h"
#include "NVec2.h"
#include "NVec3.h"
#include "NVec4.h"

class NStream {
public:
    // Open modes.
    static constexpr int kModeRead = 1;
    static constexpr int kModeWrite = 2;

    // The open file shared by every copy of a stream.
    struct Holder {
        FILE* file;       // null when no file is open
        int references;   // streams sharing this holder
        int64_t position; // bytes consumed since the start of the stream's window
        int64_t size;     // bytes in the window (read mode); -1 when unbounded (write mode)
        bool failed;      // a read ran short or met a length beyond the bytes left
    };

    // Opens a file for reading through the stream sources: sets *file to a stream positioned at the
    // file's first byte (the caller owns it) and *size to the bytes that belong to the file (-1: up to the
    // end of that stream); returns 0, or an error number with *file null. Installed by the stream-source
    // manager; while none is installed, reading opens the plain path.
    typedef int (*SourceOpener)(FILE** file, int64_t* size, char const* path);

    int mode;        // kModeRead, kModeWrite, or any other value: no file
    Holder* holder;  // shared with copies; null when none

    NStream();                              // mode 0, no holder
    NStream(char const* path, int mode);    // Open
    NStream(NStream const& other);          // same mode, shares the holder
    NStream& operator=(NStream const& other);  // lets go of its own holder, then shares the other's
    virtual ~NStream();                     // Close

    // Stores the mode and lets go of the current holder. Mode 1 opens through the stream sources (see
    // SourceOpener) and returns 0 or an error number; mode 2 creates or truncates the path ("wb") and
    // returns 0 or the system's error number; any other mode opens nothing and returns 0.
    int Open(char const* path, int mode);
    // Takes over an open stdio stream positioned at the first byte of a file inside it and reads at most
    // size bytes from there (negative: up to the end of the stream). Mode 1; returns 0, or EINVAL for a
    // null file (which then leaves the stream without a file).
    int OpenRange(FILE* file, int64_t size);
    void Close();  // drops one reference; the last one closes the file; the stream has no holder afterwards

    bool IsOpen() const;         // a file is open
    bool HasFailed() const;      // a read ran short or met a damaged length since the file was opened
    int64_t GetBytesLeft() const;  // read mode: bytes left in the window; otherwise 0
    int64_t GetPosition() const;   // bytes read or written since the file was opened

    static void SetSourceOpener(SourceOpener opener);  // null: read plain paths
    static SourceOpener GetSourceOpener();

    // Raw bytes. ReadBytes fills what it can, zeroes the rest and returns the bytes read (a short read
    // marks the stream failed); WriteBytes returns the bytes written.
    int64_t ReadBytes(void* out, int64_t count);
    int64_t WriteBytes(void const* data, int64_t count);

    // Typed reads: each stores the value in its argument and returns it.
    int Read(int& value);
    unsigned int Read(unsigned int& value);
    short Read(short& value);
    unsigned short Read(unsigned short& value);
    unsigned char Read(unsigned char& value);
    bool Read(bool& value);          // any non-zero byte is true
    float Read(float& value);
    int64_t Read(int64_t& value);
    uint64_t Read(uint64_t& value);
    NVec2 Read(NVec2& value);
    NVec3 Read(NVec3& value);
    NVec4 Read(NVec4& value);
    NString Read(NString& value);               // 8-byte length, then the bytes; a length beyond the bytes left fails the stream
    NHashedString Read(NHashedString& value);   // the text, registered without regard to case
    NHandle Read(NHandle& value);               // nothing is stored: always the null handle

    // Typed writes: each returns the number of items the C library wrote (0 with no file).
    int Write(int value);
    int Write(unsigned int value);
    int Write(short value);
    int Write(unsigned short value);
    int Write(unsigned char value);
    int Write(bool value);           // 0 or 1
    int Write(float value);
    int Write(int64_t value);
    int Write(uint64_t value);
    int Write(NVec2 const& value);   // 2 floats: returns 2
    int Write(NVec3 const& value);   // 3 floats: returns 3
    int Write(NVec4 const& value);   // 4 floats: returns 4
    int Write(NString const& value); // 1 when the length and every byte were written, else 0
    int Write(NHashedString const& value);  // its text, as an NString
    int Write(NHandle const& value);        // handles mean nothing in another run: writes nothing, returns 0

private:
    void Release();             // drops the reference to the holder (closing the file at the last)
    bool CanRead() const;       // read mode with an open, unfailed file
    bool CanWrite() const;      // write mode with an open file
    template <class T> T ReadValue();          // zero, filled by ReadBytes
    template <class T> int WriteValue(T value);
};
