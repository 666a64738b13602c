/*
 * Gives the titles of other programs' windows. On X11 it opens an xcb connection and takes the
 * window manager's client list, or else the root's children. It then asks each window for its
 * attributes, its two names, its process id and its transient-for property. Without a display, on
 * Wayland, or when X11 fails, it falls back to the command and executable names of the user's
 * processes read from /proc. Every title and name goes through CleanWindowTitle. WindowList
 * returns the current cWindowList, which is the system one unless SetWindowList installed another.
 */
#include "platform/WindowList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
constexpr int MaxTitleLength = 255;

// xcb replies are allocated with malloc and must be released with free; this pointer owns one.
template <class T> using cXcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <class T> cXcbReply<T> Reply(T* reply)
{
    return cXcbReply<T>(reply, &std::free);
}

class cXcbConnection
{
public:
    // An empty display name passes nullptr, so xcb uses $DISPLAY. Screen receives the number of
    // the preferred screen.
    explicit cXcbConnection(const QByteArray& display)
        : Connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &Screen))
    {
    }
    ~cXcbConnection() { xcb_disconnect(Connection); }
    cXcbConnection(const cXcbConnection&) = delete;
    cXcbConnection& operator=(const cXcbConnection&) = delete;

    // xcb_connect hands back a connection object even when it fails, so its error state is checked
    // as well.
    bool Ok() const { return Connection && !xcb_connection_has_error(Connection); }
    xcb_connection_t* Get() const { return Connection; }
    xcb_window_t Root() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        // Steps through the screens to the one numbered Screen. When there are fewer screens than
        // that, the result is XCB_NONE.
        for (int i = 0; i < Screen && it.rem; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data->root : XCB_NONE;
    }

private:
    int Screen = 0;
    xcb_connection_t* Connection;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // only_if_exists is 0, so the server creates an atom it does not know. A failed request gives
    // XCB_NONE.
    auto reply = Reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                      xcb_atom_t type, std::uint32_t longs = 256)
{
    // The length is counted in 32-bit units, so the default asks for up to 1024 bytes of the
    // property from offset 0, without deleting it.
    return xcb_get_property(c, 0, w, property, type, 0, longs);
}

QByteArray PropertyBytes(xcb_connection_t* c, xcb_get_property_cookie_t cookie, xcb_atom_t* type = nullptr)
{
    auto reply = Reply(xcb_get_property_reply(c, cookie, nullptr));
    // A missing property comes back with type None. That and a failed request both give empty
    // bytes, leaving *type untouched.
    if (!reply || reply->type == XCB_NONE)
        return {};
    if (type)
        *type = reply->type;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::vector<xcb_window_t> ClientList(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t clientList = Atom(c, "_NET_CLIENT_LIST");
    std::vector<xcb_window_t> windows;
    if (clientList != XCB_NONE) {
        const QByteArray bytes =
            PropertyBytes(c, AskProperty(c, root, clientList, XCB_ATOM_WINDOW, 1u << 16));
        // The byte count is divided by the size of one id, so a partial id at the end is dropped.
        windows.resize(std::size_t(bytes.size()) / sizeof(xcb_window_t));
        if (!windows.empty())
            std::memcpy(windows.data(), bytes.constData(), windows.size() * sizeof(xcb_window_t));
    }
    // An empty client list, and not only a missing atom, falls back to the tree.
    if (!windows.empty())
        return windows;
    // No window manager: the root's children.
    auto tree = Reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
}
} // namespace

QString CleanWindowTitle(const QString& title)
{
    // The title is cut to 255 UTF-16 units. Controls and line or paragraph separators then become
    // spaces, so the title stays on one line and keeps its length.
    QString clean = title.left(MaxTitleLength);
    for (QChar& ch : clean)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            ch = u' ';
    return clean;
}

std::optional<std::vector<cTopWindow>> X11TopLevelWindows(const QByteArray& displayName)
{
    cXcbConnection connection(displayName);
    if (!connection.Ok())
        return std::nullopt;
    xcb_connection_t* c = connection.Get();
    const xcb_window_t root = connection.Root();
    if (root == XCB_NONE)
        return std::nullopt;
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = Atom(c, "_NET_WM_PID");
    const std::vector<xcb_window_t> windows = ClientList(c, root);

    // Every question is sent before the first answer is read: one round trip for the whole list.
    struct cAsked
    {
        xcb_get_window_attributes_cookie_t Attributes;
        xcb_get_property_cookie_t NetName, Name, Pid, Transient;
    };
    std::vector<cAsked> asked;
    asked.reserve(windows.size());
    // All five requests for every window are sent here; the replies are read below in the same
    // order.
    for (const xcb_window_t w : windows)
        asked.push_back({xcb_get_window_attributes(c, w), AskProperty(c, w, netWmName, utf8),
                         AskProperty(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY),
                         AskProperty(c, w, netWmPid, XCB_ATOM_CARDINAL, 1),
                         AskProperty(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 1)});

    std::vector<cTopWindow> result;
    for (const cAsked& a : asked) {
        cTopWindow window;
        auto attributes = Reply(xcb_get_window_attributes_reply(c, a.Attributes, nullptr));
        // An unviewable window (mapped, with an unmapped ancestor) counts as mapped; only the
        // unmapped state does not.
        window.Mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        const QByteArray netName = PropertyBytes(c, a.NetName);
        xcb_atom_t nameType = XCB_NONE;
        const QByteArray name = PropertyBytes(c, a.Name, &nameType);
        // _NET_WM_NAME wins when it is present. Otherwise WM_NAME is read as UTF-8 only when its
        // type is UTF8_STRING, and as Latin-1 in any other case.
        if (!netName.isEmpty())
            window.Title = QString::fromUtf8(netName);
        else
            window.Title = nameType == utf8 ? QString::fromUtf8(name) : QString::fromLatin1(name);
        const QByteArray pid = PropertyBytes(c, a.Pid);
        // The CARDINAL is 32 bits in the client's byte order. Fewer than 4 bytes leave Pid as
        // constructed.
        if (pid.size() >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, pid.constData(), 4);
            window.Pid = value;
        }
        // Any WM_TRANSIENT_FOR window id marks the window as transient.
        window.Transient = PropertyBytes(c, a.Transient).size() >= 4;
        window.Title = CleanWindowTitle(window.Title);
        // Windows whose title is empty after cleaning are left out.
        if (!window.Title.isEmpty())
            result.push_back(window);
    }
    return result;
}

QStringList UserProcessNames(unsigned uid, qint64 exceptPid)
{
    QStringList names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Only numeric /proc entries are processes; the excepted pid is skipped.
        if (!number || pid == exceptPid)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        struct stat st
        {
        };
        // A process belongs to the user when its /proc folder is owned by that uid.
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != uid)
            continue;
        QFile comm(dir + QStringLiteral("/comm"));
        QString command;
        if (comm.open(QIODevice::ReadOnly))
            command = QString::fromUtf8(comm.readAll()).trimmed();
        // The command name is cut to 15 bytes; the executable's name is whole.
        QString executable = QFileInfo(QFile::symLinkTarget(dir + QStringLiteral("/exe"))).fileName();
        // The link of a program whose file was removed ends in " (deleted)"; those 10 characters
        // are taken off.
        if (executable.endsWith(QLatin1String(" (deleted)")))
            executable.chop(10);
        if (!command.isEmpty())
            names << CleanWindowTitle(command);
        // For example, a program with a 20-character name gives both its cut comm name and its
        // full executable name.
        if (!executable.isEmpty() && executable != command)
            names << CleanWindowTitle(executable);
    }
    return names;
}

QStringList cSystemWindowList::OtherWindowTitles(bool visibleOnly)
{
    const qint64 self = ::getpid();
    // Either variable marks a Wayland session, and then X11 is not asked even when DISPLAY is set.
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                         !qgetenv("WAYLAND_DISPLAY").isEmpty();
    const QByteArray display = qgetenv("DISPLAY");
    if (!wayland && !display.isEmpty()) {
        if (const auto windows = X11TopLevelWindows(display)) {
            QStringList titles;
            for (const cTopWindow& w : *windows) {
                // The program's own windows are always dropped; visibleOnly also drops unmapped
                // and transient windows.
                if (w.Pid == self || (visibleOnly && (!w.Mapped || w.Transient)))
                    continue;
                titles << w.Title;
            }
            return titles;
        }
    }
    // Reached whenever no X11 list is available, so process names stand in for titles.
    return UserProcessNames(::getuid(), self);
}

namespace {
cSystemWindowList SystemList;
// Starts at the system list, and SetWindowList(nullptr) restores it.
cWindowList* CurrentList = &SystemList;
} // namespace

cWindowList& WindowList()
{
    return *CurrentList;
}

void SetWindowList(cWindowList* list)
{
    CurrentList = list ? list : &SystemList;
}
