#include "config/Options.h"
#include "model/Help.h"
#include "model/HelpTopics.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The manual is built with the program and lies beside it (and beside the tests): these tests read
// the real file.
namespace {

QString RunTool(const char* program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(QLatin1String(program));
    EXPECT_FALSE(path.isEmpty()) << program << " (poppler-utils) is needed";
    QProcess p;
    p.start(path, arguments);
    EXPECT_TRUE(p.waitForFinished(60'000));
    EXPECT_EQ(p.exitCode(), 0) << program;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QSet<QString> Destinations(const QString& pdf)
{
    QSet<QString> names;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\"\\s*$"),
                                           QRegularExpression::MultilineOption);
    auto it = quoted.globalMatch(RunTool("pdfinfo", {QStringLiteral("-dests"), pdf}));
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

QSet<QString> Topics()
{
    const QStringList all = AllHelpTopics();
    return QSet<QString>(all.begin(), all.end());
}

} // namespace

TEST(Manual, EveryHelpTopicIsANamedDestinationAndEveryDestinationATopic)
{
    const QString pdf = ManualPath();
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString() << " is built with the program";
    const QSet<QString> topics = Topics();
    const QSet<QString> dests = Destinations(pdf);
    for (const QString& t : topics)
        EXPECT_TRUE(dests.contains(t)) << "no destination for " << t.toStdString();
    for (const QString& d : dests)
        EXPECT_TRUE(topics.contains(d)) << "destination " << d.toStdString() << " is no help topic";
}

TEST(Manual, TheTablesOfTheWindowsUseKnownTopics)
{
    const QSet<QString> topics = Topics();
    for (const auto& tab : OptionTabs)
        EXPECT_TRUE(topics.contains(QLatin1String(tab.HelpTopic))) << tab.HelpTopic;
    EXPECT_TRUE(topics.contains(QLatin1String(DirectoryOptionsHelpTopic)));
    for (const QString& t : topics)
        EXPECT_FALSE(HelpTopicTitle(t).isEmpty()) << t.toStdString();
}

TEST(Manual, EverySectionHeadingCanBeSearchedForAndTheOutlineExists)
{
    const QString pdf = ManualPath();
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    // A viewer that cannot open at a destination gets the section's heading to search for.
    const QString text = RunTool("pdftotext", {pdf, QStringLiteral("-")}).simplified();
    for (const QString& t : Topics())
        EXPECT_TRUE(text.contains(HelpTopicTitle(t))) << HelpTopicTitle(t).toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/Outlines"));
}

// Text copied from the manual is what the chapters say ("~/.config", not the raised tilde accent), and
// the PDF carries its fonts, so that it reads the same on a machine without them.
TEST(Manual, CopiedTextIsPlainAndEveryFontIsEmbedded)
{
    const QString pdf = ManualPath();
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    const QString text = RunTool("pdftotext", {pdf, QStringLiteral("-")});
    EXPECT_FALSE(text.contains(QChar(0x02DC))) << "a raised tilde instead of ~";
    EXPECT_TRUE(text.contains(QStringLiteral("~/.local/share")));
    const QStringList lines = RunTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 2) << "no fonts listed";
    // Columns: name, type, encoding, emb, sub, uni, object ID; the header takes two lines.
    static const QRegularExpression columns(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    for (const QString& line : lines.mid(2)) {
        const QRegularExpressionMatch m = columns.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(1), QStringLiteral("yes")) << "not embedded: " << line.toStdString();
    }
}
