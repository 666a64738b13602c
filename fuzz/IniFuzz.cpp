#include "FuzzSupport.h"

#include "model/Global.h"
#include "model/Ini.h"

#include <QFile>

#include <memory>

// The settings file (cIniFile and cParameters::ReadIni). Whatever the file holds:
// - every section and key it lists can be read back, and a write of one more key keeps every other
//   value and every section as it was;
// - the program's settings read from it and written back, read again and written once more, change
//   nothing the second time.

namespace {

constexpr int MaxChecked = 32; // sections and keys looked at per input; enough for small inputs

struct cValue
{
    QString Section;
    QString Key;
    QString Value;
};

std::vector<cValue> AllValues(cIniFile& ini)
{
    std::vector<cValue> values;
    const QStringList sections = ini.ReadSections();
    for (int s = 0; s < std::min<int>(sections.size(), MaxChecked); ++s) {
        FUZZ_CHECK(ini.SectionExists(sections[s]));
        const QStringList keys = ini.ReadSection(sections[s]);
        for (int k = 0; k < std::min<int>(keys.size(), MaxChecked); ++k) {
            FUZZ_CHECK(ini.ValueExists(sections[s], keys[k]));
            values.push_back({sections[s], keys[k], ini.ReadString(sections[s], keys[k], QString())});
        }
    }
    return values;
}

void CheckOneMoreKey(const QByteArray& input)
{
    const QString path = WriteScratch(QStringLiteral("edited.ini"), input);
    cIniFile ini(path);
    const QStringList sections = ini.ReadSections();
    const std::vector<cValue> before = AllValues(ini);
    const QString section = QStringLiteral("Fuzz Section \u00E4");
    const QString key = QStringLiteral("Fuzz Key");
    FUZZ_CHECK(ini.WriteString(section, key, QStringLiteral("v\u00E4lue")) == ec::Success);

    cIniFile again(path);
    FUZZ_CHECK(again.ReadString(section, key, QString()) == QStringLiteral("v\u00E4lue"));
    QStringList after = again.ReadSections();
    if (!sections.contains(section, Qt::CaseInsensitive))
        after.removeOne(section);
    FUZZ_CHECK(after == sections);
    for (const cValue& v : before) {
        if (v.Section.compare(section, Qt::CaseInsensitive) == 0 &&
            v.Key.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        FUZZ_CHECK(again.ReadString(v.Section, v.Key, QStringLiteral("\x01missing")) == v.Value);
    }
}

constexpr cIniMode LastMode = imMailCommWnd;

// Reads every group of settings from the file IniFile works on.
std::unique_ptr<cParameters> ReadSettings()
{
    auto p = std::make_unique<cParameters>();
    for (int mode = imProgramm; mode <= LastMode; ++mode)
        p->ReadIni(static_cast<cIniMode>(mode));
    return p;
}

// Writes every group of settings into the file, as the program writes them back where it read them.
void WriteSettings(cParameters& p, const QString& name)
{
    IniFile.Open(ScratchPath(name));
    // One save for all groups.
    IniFile.BeginUpdate();
    for (int mode = imProgramm; mode <= LastMode; ++mode)
        p.WriteIni(static_cast<cIniMode>(mode));
    IniFile.EndUpdate();
}

// Settings read and written back, then read again and written into a copy of that file, change the
// copy in nothing.
void CheckSettingsRoundTrip(const QByteArray& input)
{
    IniFile.Open(WriteScratch(QStringLiteral("first.ini"), input));
    auto first = ReadSettings();
    WriteSettings(*first, QStringLiteral("first.ini"));
    const QByteArray written = ReadScratch(QStringLiteral("first.ini"));

    IniFile.Open(ScratchPath(QStringLiteral("first.ini")));
    auto second = ReadSettings();
    WriteScratch(QStringLiteral("second.ini"), written);
    WriteSettings(*second, QStringLiteral("second.ini"));
    IniFile.Open(ScratchPath(QStringLiteral("Nerolt7.ini")));
    FUZZ_CHECK(ReadScratch(QStringLiteral("second.ini")) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInit();
    const QByteArray input = InputBytes(data, size);
    CheckOneMoreKey(input);
    CheckSettingsRoundTrip(input);
    return 0;
}
