#pragma once

#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QFile>

// XDG folders of a user made up for the test. Of the system only the MIME database (shared-mime-info,
// which the set-up installs) is seen, through a link in the test's own data folder: the applications,
// their associations and the defaults that other packages install stay out of every test.
class XdgHome
{
public:
    XdgHome()
        : Config("XDG_CONFIG_HOME", QFile::encodeName(Tree.Path("config"))),
          ConfigDirs("XDG_CONFIG_DIRS", QFile::encodeName(Tree.Path("etc-xdg"))),
          Data("XDG_DATA_HOME", QFile::encodeName(Tree.Path("data"))),
          DataDirs("XDG_DATA_DIRS", QFile::encodeName(Tree.Path("share"))),
          Desktop("XDG_CURRENT_DESKTOP", "TEST")
    {
        Tree.Folder("config");
        Tree.Folder("data/applications");
        Tree.Folder("share");
        Tree.Symlink("share/mime", "/usr/share/mime");
    }

    // An executable program and a desktop entry that runs it.
    QString Application(const QString& id, const QString& exec, const QString& mimeTypes = {})
    {
        const QString program = Tree.File("bin/" + id + "-prog", "#!/bin/true\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString text = "[Desktop Entry]\nType=Application\nName=" + id +
                       "\nExec=" + QString(exec).replace("PROG", program) + "\n";
        if (!mimeTypes.isEmpty()) {
            text += "MimeType=" + mimeTypes + "\n";
        }
        Tree.File("data/applications/" + id + ".desktop", text.toUtf8());
        return program;
    }

    TempTree Tree;

private:
    ScopedEnv Config, ConfigDirs, Data, DataDirs, Desktop;
};
