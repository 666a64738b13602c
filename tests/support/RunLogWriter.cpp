/*
 * Fills a log file through cLog with a fixed set of photo-copy entries. Each run opens the log,
 * writes INIT, one copied entry per file with the file number in both paths, optionally one ERROR
 * entry, then EXIT, and closes it.
 */
#include "support/RunLogWriter.h"

#include "model/Global.h"
#include "model/Log.h"

#include <cstdint>

void WriteRunLog(const QString& fileName, int runs, int copied, const std::function<bool(int run)>& errors)
{
    cLogParameters& log = Parameters.Log;
    log.lActive = true;
    log.lFileName = fileName;
    log.lDaily = false;
    log.lLimit = false;
    // Normal entries and time stamps are switched off, so each entry's text stays the same from
    // one run to the next.
    log.lNormal = false;
    log.lStamp = false;
    const QString from = QStringLiteral("\\Photos\\2025\\December\\holiday-%1.jpg");
    const QString to = QStringLiteral("\\Backup\\Photos\\2025\\December\\holiday-%1.jpg");
    for (int run = 0; run < runs; ++run) {
        // The first run starts the file anew and later runs append. With runs 3 and copied 2, the
        // file holds three blocks of INIT, two copied entries and EXIT.
        log.lAppend = run > 0;
        cLog writer;
        writer.Open();
        writer.Write(QStringLiteral("INIT"), {std::uint8_t(0)});
        for (int i = 0; i < copied; ++i) {
            const QString n = QString::number(i);
            writer.Write(QStringLiteral("FILECOPIEDFORWARD"), {from.arg(n), "1,048,576", "12/12/25", "6:30:00 PM",
                                                                 to.arg(n), "1,000,000", "11/30/25", "9:15:42 AM"});
            // The error comes only after the copied entry for file 0 and repeats its pair of
            // files, with 5 as the error code. With copied 0, no error is written even in the runs
            // Errors picks.
            if (i == 0 && errors && errors(run))
                writer.Write(QStringLiteral("ERROR"), {from.arg(n), "1,048,576", "12/12/25", "6:30:00 PM",
                                                       to.arg(n), "1,000,000", "11/30/25", "9:15:42 AM"},
                             5);
        }
        writer.Write(QStringLiteral("EXIT"), {std::uint8_t(0)});
        writer.Close();
    }
}
