#include "model/TextRanks.h"
#include "platform/FaultInjection.h"

#include <QCollator>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <system_error>
#include <thread>

// Enough texts that the ranking runs on several threads and merges their shares: the ranks must
// order every pair as the collator (case ignored) and then the character codes do.
TEST(TextRanks, ManyTextsRankAsTheCollatorOrdersThem)
{
    const QStringList stems{QStringLiteral("Zeta"),   QStringLiteral("zeta"), QStringLiteral("éclair"),
                            QStringLiteral("Eclair"), QStringLiteral("a-b"),  QStringLiteral("ab"),
                            QStringLiteral("Ärger"),  QStringLiteral("ß"),    QStringLiteral("ΣΑΣ"),
                            QStringLiteral("σας"),    QStringLiteral("\u212Aelvin"), QStringLiteral("kelvin"),
                            QStringLiteral("İz"),     QStringLiteral("ız"),   QStringLiteral("iz"),
                            // Characters beyond the first plane, a capital and its small letter.
                            QStringLiteral("\U00010400x"), QStringLiteral("\U00010428x"), QStringLiteral("\U00010428")};
    const QStringList exts{QString(), QStringLiteral(".TXT"), QStringLiteral(".txt"), QStringLiteral(".c")};
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        QRandomGenerator random(11);
        std::vector<QString> heads;
        std::vector<QString> tails;
        const int count = 30'000;
        heads.reserve(count);
        tails.reserve(count);
        for (int i = 0; i < count; ++i) {
            heads.push_back(stems[random.bounded(stems.size())] + QString::number(random.bounded(300)));
            tails.push_back(exts[random.bounded(exts.size())]);
        }
        std::vector<cTextPart> parts(static_cast<size_t>(count));
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i] = {&heads[i], &tails[i]};
        const cTextRanks ranks = RankTexts(parts, locale);

        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        auto text = [&](int i) { return heads[size_t(i)] + tails[size_t(i)]; };
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = collator.compare(text(a), text(b));
            return c != 0 ? c < 0 : text(a) < text(b);
        });
        for (size_t k = 1; k < order.size(); ++k) {
            const int a = order[k - 1];
            const int b = order[k];
            const bool sameClass = collator.compare(text(a), text(b)) == 0;
            ASSERT_EQ(ranks.Class[size_t(b)] - ranks.Class[size_t(a)], sameClass ? 0 : 1)
                << qPrintable(text(a)) << " / " << qPrintable(text(b));
            ASSERT_EQ(ranks.Exact[size_t(b)] - ranks.Exact[size_t(a)], text(a) == text(b) ? 0 : 1)
                << qPrintable(text(a)) << " / " << qPrintable(text(b));
        }
    }
}

// A thread that cannot be started (the system has none left) is an error the caller is told of, after
// the threads that did start have ended; the next ranking, with threads to be had, works.
TEST(TextRanks, AThreadThatCannotStartIsReported)
{
    if (std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "the ranking starts fewer than two threads on this machine";
    std::vector<QString> texts;
    for (int i = 0; i < 40'000; ++i)
        texts.push_back(QStringLiteral("name %1").arg(i % 977));
    std::vector<cTextPart> parts(texts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = {&texts[i]};
    {
        cScopedFaults faults;
        faults.Inject(cFaultOp::ThreadStart, 2, ec::NotEnoughMemory);
        EXPECT_THROW(RankTexts(parts, QLocale::c()), std::system_error);
    }
    const cTextRanks ranks = RankTexts(parts, QLocale::c());
    ASSERT_EQ(ranks.Class.size(), parts.size());
    EXPECT_EQ(ranks.Class[0], ranks.Class[977]);
    EXPECT_LT(ranks.Class[1], ranks.Class[2]);
}
