/*
 * Checks how ErrorCodeToText words a code: plain system codes, codes with the safe-copy flags,
 * codes of the program's own, and unknown ones. Copy failures quote the global LastExceptionText.
 */
#include "model/ErrorText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ErrorCodeToText, WordsEveryKindOfCode)
{
    struct Case
    {
        cErrorCode Code;
        const char* Expected;
    };
    // ecSafeCopyTemp and ecSafeCopyRename add a "Copy safely:" prefix, but a user request and a
    // name clash take no prefix. Codes without a description, 9999 among them, fall back to the
    // generic form.
    const Case cases[] = {
        {0, "Error 0 - Success."},
        {2, "Error 2 - File not found."},
        {5 | ecSafeCopyTemp, "Copy safely: Temporary file: Error 5 - File/directory read-only/hidden/system "
                             "or insufficient permissions."},
        {112 | ecSafeCopyRename, "Copy safely: Rename: Error 112 - No more space on storage medium."},
        {ecNotRecycled, "Error 12105 - Cannot delete file to Recycle bin."},
        {87, "Error 87 - The parameter is incorrect."},
        {1326, "Error 1326 - The user name or password is incorrect."},
        {ec::RequestAborted, "User request."},
        {ec::RequestAborted | ecSafeCopyTemp, "User request."},
        {ecSizesDiffer, "Files have different sizes."},
        {ecContentsDiffer, "File contents are not identical."},
        {ecNameExists | ecSafeCopyRename, "Name already exists in this directory."},
        {ecKeyFileTooShort, "Error 12601 (no error description available)"},
        {9999, "Error 9999 (no error description available)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorCodeToText(c.Code), QString::fromLatin1(c.Expected)) << c.Code;
}

TEST(ErrorCodeToText, CopyFailuresQuoteTheLastException)
{
    // Global state, cleared at the end so later tests see no leftover text.
    LastExceptionText = QStringLiteral("stream read error");
    EXPECT_EQ(ErrorCodeToText(ecCompressionFailed), "Compression failed - stream read error.");
    EXPECT_EQ(ErrorCodeToText(ecCopyingFailed), "Copying failed - stream read error.");
    EXPECT_EQ(ErrorCodeToText(ecDecompressionFailed, false), "Decompression failed - stream read error.");
    // The second argument adds the hint about the key.
    EXPECT_EQ(ErrorCodeToText(ecDecompressionFailed, true),
              "Decompression failed - stream read error. Are the decryption key and its size correct?");
    LastExceptionText.clear();
}
