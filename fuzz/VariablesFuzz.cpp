#include "FuzzSupport.h"

#include "model/Global.h"
#include "model/Variables.h"

#include <QHash>

// Variable expansion (ExpandVariables). The input, as UTF-16 text, is split at line breaks: the last
// line is the text to expand, the lines before it "NAME=value" entries of the environment (the first
// two values also serve as the drive labels). Values may refer to each other or to themselves.
// Whatever they hold, the expansion ends, stays within its length bound, and leaves a text without
// "%" as it is.

namespace {

constexpr qsizetype MaxExpandedLength = 32768;

class cFuzzSources : public cVariableSources
{
public:
    QString ComputerName() const override { return QStringLiteral("fuzz-computer-name-longer-than-15"); }
    QString UserName() const override { return QStringLiteral("fuzzer"); }
    QString Folder(cVariableFolder folder) const override
    {
        switch (folder) {
        case cVariableFolder::Documents:
            return QStringLiteral("/home/fuzzer/Documents");
        case cVariableFolder::ProgramFile:
            return QStringLiteral("/opt/nerolt/nerolt7");
        case cVariableFolder::System:
            return QStringLiteral("/");
        default:
            return QStringLiteral("/usr/share");
        }
    }
    QString Environment(const QString& name, Qt::CaseSensitivity cs) const override
    {
        for (auto it = Env.begin(); it != Env.end(); ++it) {
            if (it.key().compare(name, cs) == 0)
                return it.value();
        }
        return QString();
    }
    QString ModelPath(const QString& nativePath) const override
    {
        return QStringLiteral("C:") + QString(nativePath).replace(u'/', u'\\');
    }

    QHash<QString, QString> Env;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    static bool initialised = false;
    if (!initialised) {
        InitVariableNames();
        initialised = true;
    }
    const QString input = InputUtf16(InputBytes(data, size));
    QStringList lines = input.split(u'\n');
    const QString text = lines.takeLast();

    cFuzzSources sources;
    QStringList values;
    for (const QString& line : lines.mid(0, 8)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        sources.Env.insert(name, value);
        values << value;
    }
    SetVariableSources(&sources);
    Parameters.CheckLabel = values.value(0);
    Parameters.AlternativeLabel = values.value(1);
    Parameters.ProfileName = values.value(2);

    const QString expanded = ExpandVariables(text);
    FUZZ_CHECK(expanded.size() <= std::max(text.size(), MaxExpandedLength));
    if (!text.contains(u'%'))
        FUZZ_CHECK(expanded == text);
    HasVariable(text);
    FUZZ_CHECK(!RemoveAll(text, QStringLiteral("%%")).contains(QStringLiteral("%%")));

    SetVariableSources(nullptr);
    return 0;
}
