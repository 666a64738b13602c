#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

// The help topics: every topic a window, a menu or a fixed box opens, in one table, with the heading of
// the manual's section that answers it. Windows take their topic from here, so the manual (which has
// one named destination per topic) and the program cannot drift apart unnoticed.
//   X(name, heading)
#define NEROLT_HELP_TOPICS(X)                                                                                \
    X(Contents, "Contents")                                                                                  \
    X(Introduction, "Introduction")                                                                          \
    X(Support, "Support")                                                                                    \
    X(Contact, "Contact")                                                                                    \
    X(Terms, "Terms and concepts")                                                                           \
    X(Profile, "Profiles and batch files")                                                                   \
    X(Upgrading, "Files of older versions")                                                                  \
    X(Variables, "Variables")                                                                                \
    X(Express, "Express Setup")                                                                              \
    X(Source, "The Source dialog")                                                                           \
    X(Destination, "The Destination and Storage Medium dialogs")                                             \
    X(Options, "Profile options")                                                                            \
    X(Scope, "Options: Scope")                                                                               \
    X(Directories, "Options: Directories")                                                                   \
    X(AgeSize, "Options: Age, Size")                                                                         \
    X(Orphans, "Options: Orphans")                                                                           \
    X(Sorting, "Options: Sorting")                                                                           \
    X(Checks, "Options: Checks, and the summary")                                                            \
    X(Problems, "Options: Problems")                                                                         \
    X(Events, "Options: Events")                                                                             \
    X(Automation, "Options: Automation")                                                                     \
    X(Logins, "Options: Logins")                                                                             \
    X(BeforeAfter, "Options: Before and After")                                                              \
    X(Misc, "Options: Miscellaneous")                                                                        \
    X(DirectoryOptions, "Options: Destination directory")                                                    \
    X(Programm, "Program options")                                                                           \
    X(BatchProfiles, "Batch files: the Profiles dialog")                                                     \
    X(BatchOptions, "Batch files: the Options dialog")                                                       \
    X(Top12, "Top 12")                                                                                       \
    X(Shortcut, "Shortcuts")                                                                                 \
    X(Scheduler, "The weekly scheduler")                                                                     \
    X(Log, "The run log and log e-mail")                                                                     \
    X(ViewLog, "The built-in log viewer")                                                                    \
    X(Interruption, "The progress and interruption windows")                                                 \
    X(PathTooLong, "Paths too long")                                                                         \
    X(List, "The preview list")                                                                              \
    X(Preview, "Preview settings")                                                                           \
    X(Hardcopy, "Printing the preview list")                                                                 \
    X(Volumes, "Volumes and empty folders")                                                                  \
    X(VIEWERNOTFOUND, "VIEWERNOTFOUND")

#define NEROLT_HELP_TOPIC_CONSTANT(name, heading) inline constexpr QLatin1String ht##name{#name};
NEROLT_HELP_TOPICS(NEROLT_HELP_TOPIC_CONSTANT)
#undef NEROLT_HELP_TOPIC_CONSTANT

// Every topic the program can ask for: the table above and the topics of the message catalogue (for
// most run problems the message identifier itself), each once, in the manual's order of the table first.
QStringList AllHelpTopics();

// The heading of the section that answers a topic (a message's section heading holds its identifier);
// empty for a topic the program does not know.
QString HelpTopicTitle(const QString& topic);
