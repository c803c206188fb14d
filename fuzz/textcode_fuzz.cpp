// Typed text codes are outside input: decoding must accept any bytes, never read past the count it is
// given, and re-encoding the result must give back the code's symbols in canonical form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "NBitPacker.h"
#include "NPackedBits.h"
#include "NTextCode.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // The code read as text of `size` characters; a byte of zero ends it early.
    constexpr size_t MAX_CHARACTERS = 1 << 16;
    if (size > MAX_CHARACTERS)
        size = MAX_CHARACTERS;
    char const* text = reinterpret_cast<char const*>(data);
    int const textBits = static_cast<int>(size * 8);

    unsigned char* bytes = nullptr;
    int bitLength = -1;
    DecodeTextCode(text, textBits, &bytes, &bitLength);
    if (bytes == nullptr || bitLength != static_cast<int>((size * 5 + 7) / 8 * 8))
        std::abort();

    // Encoding takes only whole bytes, so the decoded length (whole bytes) is encoded; the symbols past
    // the code's own are padding.
    char* again = nullptr;
    int againBits = 0;
    EncodeTextCode(bytes, bitLength, &again, &againBits);
    if (again == nullptr || againBits != (bitLength + 4) / 5 * 8)
        std::abort();
    bool ended = false;
    for (size_t i = 0; i < size; ++i) {
        ended = ended || data[i] == 0;
        unsigned char symbol = ended ? 0 : data[i];
        DecodeTextSymbol(symbol);
        if (static_cast<unsigned char>(again[i]) != static_cast<unsigned char>(kTextCodeAlphabet[symbol]))
            std::abort();
    }

    // The decoded bytes as a packed bit string, read back through a signature of mixed widths.
    NPackedBits packed(bytes, bitLength);
    packed.SwapWordBytes();
    NBitPackerSignature signature;
    int const widths[] = {1, 7, 32, 3, 31, 0, 33, 16};
    for (int width : widths)
        signature.AddField(0u, width);
    NBitPacker packer;
    packer.Unpack(packed, signature);
    NPackedBits repacked;
    packer.Pack(repacked, signature);

    delete[] again;
    delete[] bytes;
    return 0;
}
