/*
 * Checks the desktop-entry helpers against each other. DesktopExecValue turns an argument list
 * into an Exec value, and ParseDesktopExec splits such a value back into arguments, expanding
 * field codes against a file list. WriteDesktopLink writes a launcher that ReadDesktopEntry and
 * DesktopUnescape read back. The round-trip test feeds the writer's output straight to the parser,
 * so any change to either side must keep the two inverse.
 */
#include "platform/DesktopFiles.h"
#include "support/TempTree.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(DesktopFiles, ExecValueEscapesByTheDesktopEntryRules)
{
    struct Case
    {
        QStringList Argv;
        QString InFile;
    };
    // Each expected value is the escaped form as it lies in the file. Every argument is quoted and
    // a percent sign is doubled. A $, backtick, double quote or backslash gets a backslash, which
    // the file's string escaping then doubles, so C:\x ends up with four backslashes.
    const Case cases[] = {
        {{"/opt/My Tools/run"}, R"("/opt/My Tools/run")"},
        {{"a", "50%"}, R"("a" "50%%")"},
        {{"$HOME", "`id`"}, R"("\\$HOME" "\\`id\\`")"},
        {{"say \"hi\""}, R"("say \\"hi\\"")"},
        {{"C:\\x"}, R"("C:\\\\x")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecValue(c.Argv), c.InFile) << c.Argv.join('|').toStdString();
    }
}

TEST(DesktopFiles, ExecOfAwkwardPathsParsesBackToTheSameCommand)
{
    // These arguments hit many escaping rules at once: blanks, quotes, shell characters, control
    // characters, non-ASCII text, things that look like field codes, an empty argument and one
    // that starts with a slash.
    const QStringList argv{
        "/home/u/it's \"odd\" $dir/100% `x`\\ a;b#c=d&e|f<g>h~(i)*?.bin",
        "/home/u/Profile [draft].nrp",
        " leading blank",
        "tab\there\nnewline",
        "Ünïcødé – 名前",
        "%1",
        "%%",
        "",
        "/ini2",
    };
    // ok starts false, so the check below proves the parser set it on success.
    bool ok = false;
    EXPECT_EQ(ParseDesktopExec(DesktopExecValue(argv), &ok), argv);
    EXPECT_TRUE(ok);
}

TEST(DesktopFiles, ParsesOtherProgramsExecLines)
{
    // These are the files handed to the field codes: %f takes only the first, %U takes all of
    // them.
    const QStringList files{"/tmp/a.pdf", "/tmp/b.pdf"};
    struct Case
    {
        QString Exec;
        QStringList Args;
    };
    // %i, %c and %k expand to nothing here. A code may sit inside a word, as in --file=%f, and a
    // run of blanks separates only once.
    const Case cases[] = {
        {"evince %U", {"evince", "/tmp/a.pdf", "/tmp/b.pdf"}},
        {"viewer --new-window %f", {"viewer", "--new-window", "/tmp/a.pdf"}},
        {R"("/opt/Viewer/View" %i %c %k)", {"/opt/Viewer/View"}},
        {"tool --file=%f", {"tool", "--file=/tmp/a.pdf"}},
        {R"(sh  -c "echo \\"a b\\"")", {"sh", "-c", "echo \"a b\""}},
        {R"(prog "it\"s")", {"prog", "it\"s"}}, // a quote escaped only once, as some files have it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDesktopExec(c.Exec, nullptr, files), c.Args) << c.Exec.toStdString();
    }
    // Without a file list, %U drops out and leaves just the program.
    EXPECT_EQ(ParseDesktopExec("evince %U"), QStringList{"evince"});

    // ok starts true, so the check shows the parser cleared it for the unterminated quote.
    bool ok = true;
    EXPECT_TRUE(ParseDesktopExec(R"("/opt/unterminated)", &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(DesktopFiles, LinkFileIsAnExecutableLauncherThatReadsBack)
{
    TempTree tree;
    cDesktopLink link;
    // The name holds a backslash and a newline, which the file must escape and DesktopUnescape
    // must restore exactly.
    link.Name = "Daily \\ backup\nnow";
    link.Comment = "";
    link.Command = {"/usr/bin/nerolt7", "/home/u/My \"Daily\" 100%.nrp", "/ini2", "/mute"};
    link.WorkingDirectory = "/usr/bin/";
    const QString path = tree.Path("Daily.nrp.desktop");
    // WriteDesktopLink returns zero on success.
    ASSERT_EQ(WriteDesktopLink(path, link), 0u);

    const auto entry = ReadDesktopEntry(path);
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(DesktopUnescape(entry.value("Name")), link.Name);
    EXPECT_EQ(DesktopUnescape(entry.value("Path")), "/usr/bin/");
    // An empty comment is written as no Comment key at all.
    EXPECT_FALSE(entry.contains("Comment"));
    EXPECT_EQ(ParseDesktopExec(entry.value("Exec")), link.Command);
    EXPECT_TRUE(QFileInfo(path).isExecutable());
}
