// The data compiler's commands: XML definition sources to binary ".ndd" files and back.

#include <cstdio>

#include "NDefFileForms.h"
#include "NDefFileNode.h"
#include "VorkpackCommands.h"

namespace vorkpack {

// Both paths go straight to the converter, and its false return becomes exit code 1, with the
// reason taken from error.
int RunCompile(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "vorkpack: compile takes IN.xml OUT.ndd\n");
        return kExitUsage;
    }
    NString error;
    if (!ConvertXMLToNDD(argv[0], argv[1], error)) {
        std::fprintf(stderr, "vorkpack: %s\n", error.text);
        return kExitFailed;
    }
    return kExitOk;
}

int RunDump(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "vorkpack: dump takes FILE.ndd\n");
        return kExitUsage;
    }
    NString xml;
    NString error;
    // The XML is collected in memory first, so a failed conversion puts nothing on standard
    // output.
    if (!DumpNDDAsXML(argv[0], 0, xml, error)) {
        std::fprintf(stderr, "vorkpack: %s\n", error.text);
        return kExitFailed;
    }
    // Written by length, not as a format string, so percent signs in the XML stay literal; an
    // empty text compares 0 with 0 and succeeds.
    if (std::fwrite(xml.text, 1, static_cast<size_t>(xml.length), stdout) != static_cast<size_t>(xml.length)) {
        std::fprintf(stderr, "vorkpack: could not write the dump\n");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vorkpack
