#pragma once
// The reader of save files (".nsd"). Little-endian throughout; the two version words are signed 16-bit,
// every other integer unsigned 32-bit unless said otherwise:
//
//   header     ".nsd", major, minor, time (from 1.5), engine and project changelists (from 1.3),
//              data-set count (from 1.6; before that one set)
//   data set   name (from 1.6: u32 length and text; before that the default name), next GUID (from 1.2;
//              before that 0xC0000000), package count
//   package    GUID, record size (from 1.7: the bytes of the record after this field), then from 1.4 the
//              node flag, the node in the ".ndd" node encoding when the flag is not 0, the string count
//              and the strings (u64 length and bytes each). In 1.1 to 1.3 a record is the GUID of an empty
//              package; in 1.0 (and any major version below 1) it is the GUID alone and is ignored.
//
// A major version above 1 holds every field. The magic is read past and never tested.
//
// Nothing in the file is trusted: every count, length and record size is checked against the bytes left
// before anything is read or allocated for it, and a record must fill exactly the size it claims. A
// damaged file is refused as a whole: the sink may have seen part of it, so it must keep what it is told
// aside until Read has returned true.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NHashedString.h"
#include "NString.h"

class NSerialDataPackage;

struct NSerialFileHeader {
    static constexpr char kMagic[4] = {'.', 'n', 's', 'd'};
    static constexpr int16_t kWrittenMajor = 1;  // the version every save is written in
    static constexpr int16_t kWrittenMinor = 7;
    static constexpr size_t kWrittenHeaderSize = 24;

    int16_t major;
    int16_t minor;
    uint32_t time;               // seconds since 1970, cut to 32 bits; 0 before 1.5
    uint32_t engineChangelist;   // 0 before 1.3
    uint32_t projectChangelist;  // 0 before 1.3

    bool Has(int wantedMinor) const;  // the file's version holds the fields of 1.wantedMinor
};

// Receives what the reader finds, in file order. OnHeader starts a file: a sink forgets there whatever an
// earlier, refused file told it, so one sink can be handed a saved game's file and then its backup.
class NSerialFileSink {
public:
    virtual ~NSerialFileSink() {}
    virtual void OnHeader(NSerialFileHeader const& header) { (void)header; }
    virtual void OnDataSet(NHashedString const& setName, unsigned int nextGUID) { (void)setName; (void)nextGUID; }
    // One package record; the sink may take the package's contents (Swap). Not called for 1.0 records.
    virtual void OnPackage(NHashedString const& setName, unsigned int guid, NSerialDataPackage& package) { (void)setName; (void)guid; (void)package; }
};

class NSerialFileReader {
public:
    // Reads a whole save file from memory into the sink. False when it is damaged, with why (when given)
    // saying what is wrong; the sink must then forget what it was told.
    static bool Read(uint8_t const* bytes, size_t size, NSerialFileSink& sink, NString* why);
    // Larger files are refused unread: a save holds a player's progress, far below this.
    static constexpr long kMaxFileSize = 64L << 20;
    // The whole file at a plain path. False when it is missing, is not a regular file (a folder, a FIFO:
    // logged), is larger than kMaxFileSize (logged) or cannot be read.
    static bool ReadFileBytes(char const* path, std::vector<uint8_t>& out);
    // ReadFileBytes and Read, with a log line naming the file when it is damaged. missing (when given)
    // tells a missing or unreadable file from a damaged one.
    static bool ReadFile(char const* path, NSerialFileSink& sink, bool* missing);
    static void LogDamaged(char const* path, char const* why);
};
