#pragma once

#include <QListWidget>

class TMyStringList;

// A list of commands to run before or after a run: command entries (a program and its parameters
// separated by the first "?") and delay entries (an empty text with a number of seconds). Several
// entries can be selected; entries can be dragged within the list, and only within it.
class TCommandList : public QListWidget
{
    Q_OBJECT
public:
    explicit TCommandList(QWidget* parent = nullptr);

    // How a delay entry reads in the list.
    static QString DelayText(qint64 seconds);

    // Appends the entries of a command list.
    void Append(const TMyStringList& entries);
    // The entries in their order.
    void StoreInto(TMyStringList& entries) const;

    bool IsCommand(int row) const;
    QString Command(int row) const;
    qint64 Delay(int row) const;

    // Inserts an entry after the last selected one (at the end when none is selected) and makes it
    // the only selected entry.
    void InsertEntry(const QString& command, qint64 delay);
    // Deletes every selected entry.
    void RemoveSelected();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
