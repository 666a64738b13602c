#include "FuzzSupport.h"

#include "platform/TextFile.h"

// Text decoding (DecodeText, EncodeText). Any bytes decode; a text written back in the encoding it was
// found in decodes to the same text and the same encoding (Windows-1252 is written as UTF-16LE); and any
// text, even with lone surrogates, comes back unchanged from UTF-16.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    const QByteArray input = InputBytes(data, size);

    cTextEncoding found = cTextEncoding::Utf8;
    const QString text = DecodeText(input, &found);
    FUZZ_CHECK(text.size() <= input.size());
    const QByteArray written = EncodeText(text, found);
    cTextEncoding again = cTextEncoding::Utf8;
    FUZZ_CHECK(DecodeText(written, &again) == text);
    FUZZ_CHECK(again == (found == cTextEncoding::Windows1252 ? cTextEncoding::Utf16Le : found));
    if (found == cTextEncoding::Utf16Le || found == cTextEncoding::Utf16Be || found == cTextEncoding::Utf8)
        FUZZ_CHECK(written == input.left(written.size()) && input.size() - written.size() <= 1);

    // The input taken as a text of any UTF-16 units.
    const QString units = InputUtf16(input);
    for (const cTextEncoding encoding :
         {cTextEncoding::Utf16Le, cTextEncoding::Utf16Be, cTextEncoding::Windows1252})
        FUZZ_CHECK(DecodeText(EncodeText(units, encoding)) == units);
    if (IsValidUtf16(units))
        FUZZ_CHECK(DecodeText(EncodeText(units, cTextEncoding::Utf8Bom)) == units);
    FUZZ_CHECK(DecodeWindows1252(input).size() == input.size());
    return 0;
}
