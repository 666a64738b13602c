#include "FuzzSupport.h"

#include "app/SmtpReply.h"

#include <vector>

// The SMTP client's reading of what a server sends: replies of many lines, EHLO keyword lists, lines
// without an end, overlong lines and bytes after a reply. The first input byte chooses where the bytes
// are cut into the pieces the socket would deliver. Whatever the cut, the same lines and replies come
// out; no line is longer than what came in; a reply never grows past its limit.

namespace {
struct cOutcome
{
    QStringList Lines;
    std::vector<cSmtpReply> Replies;
    bool TooLong = false;
    bool operator==(const cOutcome& o) const
    {
        if (Lines != o.Lines || TooLong != o.TooLong || Replies.size() != o.Replies.size())
            return false;
        for (std::size_t i = 0; i < Replies.size(); ++i)
            if (Replies[i].Code != o.Replies[i].Code || Replies[i].Lines != o.Replies[i].Lines)
                return false;
        return true;
    }
};

// Reads the bytes in pieces of Step bytes (all at once for 0), as the client does on each arrival.
cOutcome Read(const QByteArray& bytes, int step)
{
    cSmtpReplyReader reader;
    cOutcome out;
    qsizetype at = 0;
    do {
        const qsizetype n = step > 0 ? std::min<qsizetype>(step, bytes.size() - at) : bytes.size();
        reader.Append(bytes.mid(at, n));
        at += n;
        for (;;) {
            QString line;
            const cSmtpReplyReader::cRead read = reader.ReadLine(&line);
            if (read == cSmtpReplyReader::cRead::NeedMore)
                break;
            if (read == cSmtpReplyReader::cRead::TooLong) {
                out.TooLong = true;
                return out;
            }
            out.Lines << line;
            if (read == cSmtpReplyReader::cRead::Reply)
                out.Replies.push_back(reader.TakeReply());
        }
    } while (at < bytes.size());
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    QByteArray input = InputBytes(data, size);
    const int step = int(TakeOption(input, 1));

    const cOutcome whole = Read(input, 0);
    const cOutcome pieces = Read(input, step);
    FUZZ_CHECK(whole == pieces);

    qsizetype lineBytes = 0;
    for (const QString& line : whole.Lines)
        lineBytes += line.toUtf8().size();
    FUZZ_CHECK(lineBytes <= input.size() * 3);
    for (const cSmtpReply& reply : whole.Replies) {
        FUZZ_CHECK(!reply.Lines.isEmpty());
        FUZZ_CHECK(reply.Code >= 0 && reply.Code <= 999);
        qsizetype bytes = 0;
        for (const QString& line : reply.Lines)
            bytes += line.toUtf8().size();
        FUZZ_CHECK(bytes <= cSmtpReplyReader::MaxReplyBytes * 3);
        // Every reply taken as the answer to EHLO.
        const cEhloOffer offer = EhloOfferOf(reply.Lines);
        for (const QString& mechanism : offer.Auth)
            FUZZ_CHECK(!mechanism.isEmpty() && !mechanism.contains(u' '));
    }
    return 0;
}
