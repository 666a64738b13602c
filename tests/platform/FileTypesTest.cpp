/*
 * Tests file type lookup through the MIME database, and the default handlers read from
 * mimeapps.list files in a throwaway XDG home. It covers type descriptions, the choice of default
 * application with desktop-specific lists and removed associations, and fallback to a parent type.
 * It also covers registering an extension by writing a MIME package and a desktop entry marked
 * NoDisplay.
 */
#include "platform/FileTypes.h"
#include "platform/DesktopFiles.h"
#include "support/TempTree.h"
#include "support/XdgHome.h"

#include <QFile>

#include <gtest/gtest.h>
#include <memory>

TEST(FileTypes, TypeNameComesFromTheMimeDatabase)
{
    TempTree tree;
    EXPECT_EQ(FileTypeName(tree.File("a.pdf", "%PDF-1.4\n")), "PDF document");
    // Content with no recognizable type plus an unknown extension yields an empty name, not a
    // generic one.
    EXPECT_EQ(FileTypeName(tree.File("blob.qqqzz", QByteArray("\x01\x02\x03\x00\xff", 5))), "");
}

TEST(FileTypes, DefaultApplicationFromMimeappsListWithItsFixedArguments)
{
    XdgHome home;
    // The fixed argument --page=1 is kept in Arguments, while the %U field code is not.
    const QString viewer = home.Application("viewer", R"("PROG" --page=1 %U)");
    home.Application("other", "PROG %f", "application/pdf;");
    // The first entry listed names no existing desktop file, so lookup moves on to viewer.desktop;
    // other.desktop, which only declares the type, is not chosen.
    home.Tree.File("config/mimeapps.list",
                   "[Default Applications]\napplication/pdf=missing.desktop;viewer.desktop;\n");

    QString description;
    std::optional<cApplication> app;
    // 3 comes with both a description and an application; the later test shows 2 for a description
    // only and 1 for neither.
    EXPECT_EQ(FileAssociation(".pdf", description, app), 3);
    EXPECT_EQ(description, "PDF document");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Program, viewer);
    EXPECT_EQ(app->Arguments, QStringList{"--page=1"});
    EXPECT_EQ(app->DesktopId, "viewer.desktop");

    EXPECT_EQ(FindExecutableForFile(home.Tree.File("doc.pdf", "%PDF-1.4\n")), viewer);
    // A path that does not exist yields an empty program.
    EXPECT_EQ(FindExecutableForFile(home.Tree.Path("missing.pdf")), "");
}

TEST(FileTypes, DesktopSpecificListWinsAndRemovedAssociationsAreSkipped)
{
    XdgHome home;
    const QString special = home.Application("special", "PROG %f");
    home.Application("general", "PROG %f");
    const QString fallback = home.Application("fallback", "PROG %f", "text/plain;");
    home.Tree.File("config/mimeapps.list", "[Default Applications]\napplication/pdf=general.desktop\n");
    // For the same type, test-mimeapps.list wins over mimeapps.list.
    home.Tree.File("config/test-mimeapps.list", "[Default Applications]\napplication/pdf=special.desktop\n");
    EXPECT_EQ(DefaultApplication("application/pdf")->Program, special);

    // The Removed entry in test-mimeapps.list cancels the Added entry from mimeapps.list, so the
    // lookup falls through to fallback, which declares text/plain.
    home.Tree.File("config/test-mimeapps.list", "[Removed Associations]\ntext/plain=general.desktop\n");
    home.Tree.File("config/mimeapps.list", "[Added Associations]\ntext/plain=general.desktop;\n");
    EXPECT_EQ(DefaultApplication("text/plain")->Program, fallback);
}

TEST(FileTypes, TypeWithoutProgramAndUnknownExtension)
{
    XdgHome home;
    QString description;
    std::optional<cApplication> app;
    EXPECT_EQ(FileAssociation(".qqqzz", description, app), 1);
    EXPECT_EQ(FileAssociation(".pdf", description, app), 2);
    EXPECT_EQ(description, "PDF document");
    EXPECT_FALSE(app);
}

TEST(FileTypes, ParentTypeHandlerOpensASubtype)
{
    XdgHome home;
    // Only text/plain has a handler, and the markdown lookup reaches it through its parent type.
    const QString editor = home.Application("editor", "PROG %F", "text/plain;");
    // Markdown is a kind of plain text.
    EXPECT_EQ(DefaultApplication("text/markdown")->Program, editor);
}

TEST(FileTypes, RegistrationWritesTypeAndHandlerAndRespectsAnExistingOne)
{
    XdgHome home;
    const QStringList command{"/opt/nerolt/nerolt7", "%1"};
    // Registering writes a package mapping *.nrp to application/x- plus the lowercased ProgID, and
    // a desktop entry whose Exec quotes the program and turns %1 into %f.
    RegisterFileTypeNative(".nrp", "NeroltProfile", "Nerolt Profile", command, false);

    const QByteArray package = home.Tree.Read("data/mime/packages/NeroltProfile.xml");
    EXPECT_TRUE(package.contains(R"(<mime-type type="application/x-neroltprofile">)"));
    EXPECT_TRUE(package.contains("<comment>Nerolt Profile</comment>"));
    EXPECT_TRUE(package.contains(R"(<glob pattern="*.nrp"/>)"));
    const auto entry = ReadDesktopEntry(home.Tree.Path("data/applications/NeroltProfile.desktop"));
    EXPECT_EQ(entry.value("Exec"), R"("/opt/nerolt/nerolt7" %f)");
    EXPECT_EQ(entry.value("MimeType"), "application/x-neroltprofile;");
    EXPECT_EQ(entry.value("NoDisplay"), "true");

    // Without force, a second registration for the same ProgID leaves the package byte for byte as
    // it was.
    RegisterFileTypeNative(".nrp", "NeroltProfile", "Someone Else", {"/other"}, false);
    EXPECT_EQ(home.Tree.Read("data/mime/packages/NeroltProfile.xml"), package);

    // With force set, the Exec line is rewritten to the new program.
    RegisterFileTypeNative(".nrp", "NeroltProfile", "Nerolt Profile", {"/opt/n2/nerolt7", "%1"}, true);
    EXPECT_EQ(ReadDesktopEntry(home.Tree.Path("data/applications/NeroltProfile.desktop")).value("Exec"),
              R"("/opt/n2/nerolt7" %f)");
}

TEST(FileTypes, ExtensionKnownToTheSystemIsNotTakenOverWithoutForce)
{
    XdgHome home;
    // .pdf is already known to the MIME database, so without force no package is written for it.
    RegisterFileTypeNative(".pdf", "NotMine", "Not Mine", {"/x", "%1"}, false);
    EXPECT_FALSE(home.Tree.Exists("data/mime/packages/NotMine.xml"));
}
