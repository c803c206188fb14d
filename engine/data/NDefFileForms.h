#pragma once
// Conversions between the stored forms of definition files, for tools (the data compiler and the
// package tool's compile and dump commands). Files are read and written by plain paths. Every failure
// gives false and an error text that names the file and, for XML, the line: "path:line: what".

#include <cstdint>
#include <vector>

#include "NString.h"

// XML text (checked strictly first) -> the bytes of a ".ndd" file whose root holds one child per
// top-level element. label names the text in the error ("path" of "path:line: what").
bool ConvertXMLTextToNDD(char const* text, int length, char const* label, std::vector<uint8_t>& out, NString& error);
// The same from the file xmlPath to the file nddPath.
bool ConvertXMLToNDD(char const* xmlPath, char const* nddPath, NString& error);

// ".ndd" bytes -> XML text appended to out, written with NDefFile::WriteXML's flags (with
// NDefFileNode::kXMLWriteRoot the root's own name and keys are shown too).
bool ConvertNDDBytesToXML(uint8_t const* bytes, size_t size, char const* label, int flags, NString& out, NString& error);
// The same from the file nddPath.
bool DumpNDDAsXML(char const* nddPath, int flags, NString& out, NString& error);
