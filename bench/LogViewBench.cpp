// The built-in log viewer on large logs written by the program's own log writer, offscreen:
//   open:   a 100,000-line log loaded and shown at its end (goal: under 1 s);
//   search: a text in no line, searched downwards with the wrap-around answered Yes, so every line is
//           looked at (goal: under 150 ms);
//   key:    the caret moved one line and one character typed in a 500,000-line log (goal: under 16 ms
//           each, counters included).
// Usage: QT_QPA_PLATFORM=offscreen nerolt_logview_bench [repeats]   (default 5; medians are printed)

#include "app/ui/ViewLogDlg.h"
#include "model/Global.h"
#include "platform/NativePath.h"
#include "support/RunLogWriter.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// A log of about the given number of lines: runs of 1,000 copied files (2,000 lines and a few more).
QString MakeLog(const QTemporaryDir& dir, const QString& name, int lines)
{
    const QString log = FromNativePath(dir.filePath(name));
    WriteRunLog(log, std::max(1, lines / 2010), 1000, [](int run) { return run % 7 == 3; });
    return log;
}

void Report(const char* what, const std::vector<double>& ms, double goal)
{
    const double m = Median(ms);
    std::printf("%-44s %9.1f ms   goal %6.0f ms   %s\n", what, m, goal, m <= goal ? "ok" : "SLOW");
}

void Key(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ScriptedUi ui;
    ui.Answer(QStringLiteral("TViewLogDlg.SearchDown"), mrYes);
    QTemporaryDir dir;

    const QString small = MakeLog(dir, QStringLiteral("100k.log"), 100000);
    const QString large = MakeLog(dir, QStringLiteral("500k.log"), 500000);
    std::printf("logs: %.1f MB and %.1f MB\n", QFileInfo(ToNativePath(small)).size() / 1e6,
                QFileInfo(ToNativePath(large)).size() / 1e6);

    std::vector<double> open, search, move, type;
    for (int i = 0; i < repeats; ++i) {
        open.push_back(Ms([&] {
            TViewLogDlg dlg(small);
            dlg.show();
            QApplication::processEvents();
        }));
        TViewLogDlg dlg(small);
        dlg.show();
        dlg.Memo->moveCursor(QTextCursor::Start);
        dlg.SearchCbo->setEditText(QStringLiteral("not in this log"));
        search.push_back(Ms([&] { dlg.SearchBtnClick(true); }));
    }
    std::printf("lines: %d\n", TViewLogDlg(small).LineCount());
    {
        TViewLogDlg dlg(large);
        dlg.show();
        QApplication::processEvents();
        dlg.Memo->moveCursor(QTextCursor::Start);
        for (int i = 0; i < 200; ++i)
            dlg.Memo->moveCursor(QTextCursor::Down);
        for (int i = 0; i < std::max(repeats, 20); ++i) {
            move.push_back(Ms([&] {
                Key(dlg.Memo, Qt::Key_Down);
                QApplication::processEvents();
            }));
            type.push_back(Ms([&] {
                Key(dlg.Memo, Qt::Key_X, QStringLiteral("x"));
                QApplication::processEvents();
            }));
        }
        std::printf("lines: %d\n", dlg.LineCount());
    }
    Report("open 100,000 lines at the end", open, 1000);
    Report("search every line with wrap-around", search, 150);
    Report("key Down in 500,000 lines", move, 16);
    Report("typed character in 500,000 lines", type, 16);
    return 0;
}
