// The expression tokenizer of NString: splits a line of expression or command text into quoted
// strings, references, numbers, words and operators. Operators come from one global table, matched
// longest first; until the table is filled no operator is recognised.

#include <cstring>

#include "NSort.h"
#include "NString.h"

namespace {

// The default operator set, in the order it is added before sorting.
char const* const kDefaultOperators[] = {
    ";", "(", ")", "{", "}", "[", "]", "?", ":", "=", ",", ".", "+", "-", "*", "/", "%",
    "**", "+=", "-=", "*=", "/=", "%=", "**=", "++", "--", "&", "|", "^", "~", "<<", ">>",
    "&=", "|=", "^=", "~=", "<<=", ">>=", "&&", "||", "^^", "!", "<", ">", "!=", "<=", ">=", "==", "#",
};

// Statically created on first use and destroyed at exit.
NUtilVector<NString>& OperatorTable() {
    static NUtilVector<NString> table;
    return table;
}

// Longest first: the second length minus the first.
int CompareByDescendingLength(NString const* a, NString const* b, void*) { return b->length - a->length; }

bool IsTokenSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsTokenDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordByte(char c) { return IsTokenDigit(c) || IsLetter(c) || c == '_'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

bool LivesInTokens(void const* object, NUtilVector<NString> const& vector) {
    if (vector.data == nullptr) return false;
    char const* p = static_cast<char const*>(object);
    return p >= reinterpret_cast<char const*>(vector.data) && p < reinterpret_cast<char const*>(vector.data + vector.allocLength);
}

}  // namespace

void NString::InitOperatorTokens() {
    NUtilVector<NString> operators;
    for (char const* op : kDefaultOperators) operators.pushNoTemp(NString(op));
    SetOperatorTokens(operators);
}

void NString::SetOperatorTokens(NUtilVector<NString> const& operators) {
    NUtilVector<NString>& table = OperatorTable();
    table.copyFrom(operators);
    QuickSort(table.data, table.count, CompareByDescendingLength, nullptr);
}

NUtilVector<NString> const& NString::GetOperatorTokens() { return OperatorTable(); }

int NString::Tokenize(NUtilVector<NString>& tokens) const {
    // Refilling tokens would overwrite this string when it is one of them.
    if (LivesInTokens(this, tokens)) {
        NString const self(*this);
        return self.Tokenize(tokens);
    }
    // First pass: count the pieces (white space outside a quotation ends one).
    int pieces = 1;
    char quote = 0;
    for (int i = 0; i < length; ++i) {
        char const c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (IsTokenSpace(static_cast<unsigned char>(c))) {
            ++pieces;
        }
    }

    tokens.count = 0;
    tokens.checkDeallocate();
    uint32_t const previousMin = tokens.minAllocLength;
    tokens.setMinAllocLength(static_cast<uint32_t>(pieces));

    int pieceStart = 0;
    quote = 0;
    for (int i = 0; i <= length; ++i) {
        bool endsPiece = (i == length);
        if (!endsPiece) {
            char const c = text[i];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (IsQuote(c)) {
                quote = c;
            } else {
                endsPiece = IsTokenSpace(static_cast<unsigned char>(c));
            }
        }
        if (!endsPiece) continue;
        int cursor = pieceStart;
        if (cursor < length) TokenizeSegment(cursor, i, tokens);
        pieceStart = i + 1;
    }

    tokens.minAllocLength = previousMin;
    return pieces;
}

void NString::TokenizeSegment(int& cursor, int end, NUtilVector<NString>& tokens) const {
    while (cursor < end) {
        char const c = text[cursor];
        bool const nextIsDigit = cursor + 1 < end && IsTokenDigit(text[cursor + 1]);
        if (IsQuote(c)) {
            ScanQuoted(cursor, end, tokens);
        } else if (c == '&') {
            ScanReference(cursor, end, tokens);
        } else if (c == '-' && (nextIsDigit || (cursor + 2 < end && text[cursor + 1] == '.' && IsTokenDigit(text[cursor + 2])))) {
            ScanNumber(cursor, end, tokens);
        } else if (c == '.') {
            if (nextIsDigit) ScanNumber(cursor, end, tokens);
            else ScanOperator(cursor, end, tokens);
        } else if (IsTokenDigit(c)) {
            ScanNumber(cursor, end, tokens);
        } else if (IsLetter(c) || c == '_') {
            ScanWord(cursor, end, tokens);
        } else if (static_cast<unsigned char>(c) == kInlineImageMarker) {
            // An inline picture is no token; its payload bytes must not be read as characters.
            cursor += (end - cursor < kInlineImageEscapeSize) ? end - cursor : kInlineImageEscapeSize;
        } else {
            ScanOperator(cursor, end, tokens);
        }
    }
}

void NString::ScanQuoted(int& cursor, int end, NUtilVector<NString>& tokens) const {
    char const quote = text[cursor];
    int const start = cursor + 1;
    int close = start;
    while (close < end && text[close] != quote) ++close;
    tokens.pushNoTemp(FromBytes(text + start, close - start));
    cursor = (close < end) ? close + 1 : end;
}

void NString::ScanReference(int& cursor, int end, NUtilVector<NString>& tokens) const {
    int stop = cursor;
    while (stop < end && text[stop] != ';') ++stop;
    if (stop < end) ++stop;  // the ';' belongs to the reference
    tokens.pushNoTemp(FromBytes(text + cursor, stop - cursor));
    cursor = stop;
}

void NString::ScanNumber(int& cursor, int end, NUtilVector<NString>& tokens) const {
    int const start = cursor;
    int i = start;
    bool floatSuffix = false;
    bool hexadecimal = false;
    if (i < end && text[i] == '-') ++i;
    while (i < end) {
        char const c = text[i];
        if (!floatSuffix && (IsTokenDigit(c) || c == '.')) {
            ++i;
        } else if (!floatSuffix && c == 'f') {
            // In hexadecimal an 'f' is an ordinary digit.
            if (!hexadecimal) floatSuffix = true;
            ++i;
        } else if (!hexadecimal && c == 'x') {
            if (i - start == 1 && text[start] == '0' && !floatSuffix) hexadecimal = true;
            ++i;
        } else {
            break;
        }
    }
    if (i == start) {
        ++cursor;  // nothing numeric here: drop the byte
        return;
    }
    tokens.pushNoTemp(FromBytes(text + start, i - start));
    cursor = i;
}

void NString::ScanWord(int& cursor, int end, NUtilVector<NString>& tokens) const {
    int i = cursor;
    while (i < end && IsWordByte(text[i])) ++i;
    if (i == cursor) {
        ++cursor;  // no word here: drop the byte
        return;
    }
    tokens.pushNoTemp(FromBytes(text + cursor, i - cursor));
    cursor = i;
}

void NString::ScanOperator(int& cursor, int end, NUtilVector<NString>& tokens) const {
    NUtilVector<NString> const& table = OperatorTable();
    int const rest = end - cursor;
    for (uint32_t k = 0; k < table.count; ++k) {
        NString const& op = table[k];
        // An empty operator would match without moving the cursor, and the piece would never end.
        if (op.length <= 0 || op.length > rest) continue;
        if (memcmp(text + cursor, op.text, static_cast<size_t>(op.length)) == 0) {
            tokens.push(op);
            cursor += op.length;
            return;
        }
    }
    ++cursor;  // unrecognised characters are dropped
}
