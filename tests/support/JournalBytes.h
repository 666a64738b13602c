#pragma once

#include <QByteArray>

#include <cstdint>

// The journal's header line as another start of the machine would have written it (its boot id, then
// its check value made again), for tests of what a restart does to the marks.
inline QByteArray JournalOfAnotherBoot(QByteArray journal, const QByteArray& boot = "another-start")
{
    const qsizetype end = journal.indexOf('\n');
    QByteArrayList fields = journal.left(end).trimmed().split(' ');
    // "Nerolt7 journal 3 <boot id> <number> <check>"
    if (fields.size() != 6)
        return journal;
    fields[3] = boot;
    fields.removeLast();
    QByteArray line = fields.join(' ');
    std::uint32_t h = 2166136261u;
    for (const char c : line) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    line += ' ' + QByteArray::number(h, 16).rightJustified(8, '0');
    line += QByteArray(end - line.size(), ' ');
    return journal.replace(0, end, line);
}
