/*
 * Converts an RTF document into an HTML string for a text box. cRtfReader reads the input byte by
 * byte in Read: each '{' pushes the current group state S and each '}' restores it, while control
 * words either change S or produce characters. Characters collect in PendingBytes as code-page
 * bytes, are decoded as Windows-1252 into RunText (a run of one character format), and a format
 * change closes the run into a styled span in Paragraph. A paragraph mark then closes Paragraph
 * into a <p> in Html. Font and colour table groups fill Fonts and Colors, which RunStyle looks up
 * by index when a run is written.
 */
#include "engine/ui/RtfText.h"

#include "platform/TextFile.h"

#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace {
// Where text being read goes: the document, the font table, the colour table, or nowhere.
enum class cDestination
{
    Text,
    FontTable,
    ColorTable,
    Skip,
};

// The character format of a run; a run ends when the current format stops comparing equal to it.
struct cCharFormat
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    int HalfPoints = 0; // 0: the box's own size
    int Color = 0;      // index into the colour table; 0 is the automatic colour
    int Background = 0;
    // -1 matches no font table entry, so no font-family is written.
    int Font = -1;
    bool operator==(const cCharFormat&) const = default;
};

// Copied onto the stack at '{' and copied back at '}', so a format set inside a group ends with
// it.
struct cGroupState
{
    cCharFormat Char;
    QString Align; // "", "center", "right", "justify"
    cDestination Destination = cDestination::Text;
    int SkipAfterUnicode = 1; // \uc
};

// Destinations whose content is not text of the document.
bool IsSkippedDestination(const QByteArray& word)
{
    static const char* const Skipped[] = {
        "stylesheet",   "info",      "pict",      "object",    "header",
        "headerl",      "headerr",   "headerf",   "footer",    "footerl",
        "footerr",      "footerf",   "footnote",  "listtable", "listoverridetable",
        "rsidtbl",      "generator", "xmlnstbl",  "themedata", "colorschememapping",
        "latentstyles", "datastore", "filetbl",   "revtbl",    "fldinst",
        "nonshppict",   "shp",       "bkmkstart", "bkmkend",
    };
    // Exact, case-sensitive match against each name in turn.
    for (const char* s : Skipped)
        if (word == s)
            return true;
    return false;
}

class cRtfReader
{
public:
    explicit cRtfReader(const QByteArray& in) : In(in) {}
    QString Read();

private:
    void ControlWord(const QByteArray& word, std::optional<int> param);
    void Symbol(char c);
    void AddByte(unsigned char byte);
    void AddText(const QString& text);
    void FlushBytes();
    void FlushRun();
    void EndParagraph();
    void EndGroup();
    QString RunStyle(const cCharFormat& f) const;

    // A reference: the input array must outlive the reader, which RtfToHtml guarantees by using it
    // in one expression.
    const QByteArray& In;
    qsizetype Pos = 0;
    std::vector<cGroupState> Stack;
    cGroupState S;
    int SkipChars = 0;
    // Raw bytes held until something needs them decoded, so that they keep their order with text
    // added another way.
    QByteArray PendingBytes;
    QString RunText;
    cCharFormat RunFormat;
    QString Paragraph;
    QString Html;
    // Colour table: entry 0 is usually "auto" (no colour).
    std::vector<std::optional<QString>> Colors;
    // Red, green and blue of the colour entry being read; -1 means not given.
    std::array<int, 3> Rgb{-1, -1, -1};
    std::map<int, QString> Fonts;
    // The \f number of the font table entry being read; -1 when there is none yet.
    int FontEntry = -1;
    QString FontName;
};

QString cRtfReader::Read()
{
    while (Pos < In.size()) {
        const char c = In[Pos++];
        if (c == '{') {
            FlushBytes();
            Stack.push_back(S);
        } else if (c == '}') {
            EndGroup();
        } else if (c == '\\') {
            if (Pos >= In.size())
                break;
            const char next = In[Pos];
            // A control word is letters, then an optional signed number. For "\fs24 x" the word is
            // "fs", the parameter is 24, and the space is dropped. For "\b-x" the '-' has no
            // digits, so Pos goes back and the '-' is read as text.
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const qsizetype start = Pos;
                while (Pos < In.size() &&
                       ((In[Pos] >= 'a' && In[Pos] <= 'z') || (In[Pos] >= 'A' && In[Pos] <= 'Z')))
                    ++Pos;
                const QByteArray word = In.mid(start, Pos - start);
                std::optional<int> param;
                const qsizetype numberStart = Pos;
                if (Pos < In.size() && In[Pos] == '-')
                    ++Pos;
                // At most ten characters of number are read, a leading minus included.
                while (Pos < In.size() && In[Pos] >= '0' && In[Pos] <= '9' && Pos - numberStart < 10)
                    ++Pos;
                if (Pos > numberStart && !(Pos == numberStart + 1 && In[numberStart] == '-'))
                    param = In.mid(numberStart, Pos - numberStart).toInt();
                else
                    Pos = numberStart;
                // A single space after a control word only delimits it and is not text.
                if (Pos < In.size() && In[Pos] == ' ')
                    ++Pos;
                ControlWord(word, param);
            } else {
                ++Pos;
                Symbol(next);
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends of the file are not text.
        } else {
            AddByte(static_cast<unsigned char>(c));
        }
    }
    // At the end of the input, pending bytes and the open run are written, and a paragraph without
    // a closing mark is still emitted.
    FlushBytes();
    FlushRun();
    if (!Paragraph.isEmpty())
        EndParagraph();
    return QStringLiteral("<html><body>") + Html + QStringLiteral("</body></html>");
}

void cRtfReader::EndGroup()
{
    FlushBytes();
    // A last font entry without a trailing ';' is stored when the table group closes. emplace
    // keeps the first name when an entry number repeats.
    if (S.Destination == cDestination::FontTable && FontEntry >= 0 && !FontName.trimmed().isEmpty())
        Fonts.emplace(FontEntry, FontName.trimmed());
    if (S.Destination == cDestination::FontTable) {
        FontEntry = -1;
        FontName.clear();
    }
    if (Stack.empty())
        return; // more closing than opening braces: keep the outer state
    // Restores the state from before the matching '{', which undoes that group's formatting and
    // destination.
    S = Stack.back();
    Stack.pop_back();
}

void cRtfReader::ControlWord(const QByteArray& word, std::optional<int> param)
{
    // With no parameter or a nonzero one the switch is on: \b sets bold and \b0 clears it.
    const bool on = !param || *param != 0;
    const int value = param.value_or(0);
    // Inside a skipped group every control word is ignored, including ones that would start
    // another destination, until the group closes.
    if (S.Destination == cDestination::Skip)
        return;
    // Text read so far belongs to the state before this word.
    FlushBytes();
    if (word == "fonttbl") {
        S.Destination = cDestination::FontTable;
    } else if (word == "colortbl") {
        S.Destination = cDestination::ColorTable;
    } else if (IsSkippedDestination(word)) {
        S.Destination = cDestination::Skip;
    } else if (S.Destination == cDestination::FontTable) {
        if (word == "f") {
            FontEntry = value;
            FontName.clear();
        }
    } else if (S.Destination == cDestination::ColorTable) {
        if (word == "red")
            Rgb[0] = value;
        else if (word == "green")
            Rgb[1] = value;
        else if (word == "blue")
            Rgb[2] = value;
    } else if (word == "par" || word == "page") {
        // A page break is shown as an ordinary paragraph end.
        EndParagraph();
    } else if (word == "line") {
        // A line break inside the same paragraph; the run is written first so the <br/> comes
        // after its text.
        FlushRun();
        Paragraph += QStringLiteral("<br/>");
    } else if (word == "tab") {
        AddText(QStringLiteral("\t"));
    } else if (word == "pard") {
        S.Align.clear();
    } else if (word == "ql") {
        S.Align.clear();
    } else if (word == "qc") {
        S.Align = QStringLiteral("center");
    } else if (word == "qr") {
        S.Align = QStringLiteral("right");
    } else if (word == "qj") {
        S.Align = QStringLiteral("justify");
    } else if (word == "plain") {
        // Resets the character format only; alignment stays as it was.
        S.Char = cCharFormat();
    } else if (word == "b") {
        S.Char.Bold = on;
    } else if (word == "i") {
        S.Char.Italic = on;
    } else if (word == "ul") {
        S.Char.Underline = on;
    } else if (word == "ulnone") {
        S.Char.Underline = false;
    } else if (word == "strike") {
        S.Char.Strike = on;
    } else if (word == "fs") {
        S.Char.HalfPoints = value;
    } else if (word == "cf") {
        S.Char.Color = value;
    } else if (word == "cb" || word == "highlight") {
        S.Char.Background = value;
    } else if (word == "f") {
        S.Char.Font = value;
    } else if (word == "uc") {
        S.SkipAfterUnicode = std::max(value, 0);
    } else if (word == "u") {
        AddText(QString(QChar(char16_t(value < 0 ? value + 65536 : value))));
        // The characters that follow as a fallback for readers without Unicode are dropped.
        SkipChars = S.SkipAfterUnicode;
    } else if (word == "emdash") {
        AddText(QString(QChar(0x2014)));
    } else if (word == "endash") {
        AddText(QString(QChar(0x2013)));
    } else if (word == "bullet") {
        AddText(QString(QChar(0x2022)));
    } else if (word == "lquote") {
        AddText(QString(QChar(0x2018)));
    } else if (word == "rquote") {
        AddText(QString(QChar(0x2019)));
    } else if (word == "ldblquote") {
        AddText(QString(QChar(0x201C)));
    } else if (word == "rdblquote") {
        AddText(QString(QChar(0x201D)));
    }
}

void cRtfReader::Symbol(char c)
{
    switch (c) {
    case '\'': {
        // Takes up to two characters. A byte is kept only when both are hex digits; otherwise they
        // are consumed and dropped.
        const QByteArray hex = In.mid(Pos, 2);
        Pos += hex.size();
        bool ok = false;
        const int byte = hex.toInt(&ok, 16);
        if (ok && hex.size() == 2 && S.Destination != cDestination::Skip) {
            if (SkipChars > 0)
                --SkipChars;
            else
                PendingBytes.append(char(byte));
        }
        break;
    }
    case '*':
        // \* marks a destination the reader may not know, so the whole group is skipped.
        FlushBytes();
        S.Destination = cDestination::Skip;
        break;
    case '~':
        AddText(QString(QChar(0x00A0)));
        break;
    case '_':
        AddText(QString(QChar(0x2011)));
        break;
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslash are literal text.
        AddByte(static_cast<unsigned char>(c));
        break;
    case '\r':
    case '\n':
        // A backslash before a line end is a paragraph mark.
        FlushBytes();
        // A paragraph ends only in document text, not inside a table group.
        if (S.Destination == cDestination::Text)
            EndParagraph();
        break;
    default:
        break; // optional hyphen and others: nothing to show
    }
}

void cRtfReader::AddByte(unsigned char byte)
{
    if (S.Destination == cDestination::Skip)
        return;
    if (SkipChars > 0) {
        --SkipChars;
        return;
    }
    PendingBytes.append(char(byte));
}

void cRtfReader::FlushBytes()
{
    if (PendingBytes.isEmpty())
        return;
    // Decoded as Windows-1252, so each byte becomes one character.
    const QString text = DecodeWindows1252(PendingBytes);
    PendingBytes.clear();
    AddText(text);
}

void cRtfReader::AddText(const QString& text)
{
    // Bytes read before this text are added first (the recursive call finds PendingBytes empty),
    // which keeps the text in order.
    if (!PendingBytes.isEmpty()) {
        // Keep the order of code-page bytes and the text that follows them.
        const QString earlier = DecodeWindows1252(PendingBytes);
        PendingBytes.clear();
        AddText(earlier);
    }
    switch (S.Destination) {
    case cDestination::Text:
        // A non-empty run with a different format is written out first; an empty run simply takes
        // the current format.
        if (!RunText.isEmpty() && !(RunFormat == S.Char))
            FlushRun();
        RunFormat = S.Char;
        RunText += text;
        break;
    case cDestination::FontTable:
        for (QChar c : text) {
            // Each ';' ends one font entry; an entry with no number or a blank name is dropped.
            if (c == ';') {
                if (FontEntry >= 0 && !FontName.trimmed().isEmpty())
                    Fonts.emplace(FontEntry, FontName.trimmed());
                FontName.clear();
            } else {
                FontName += c;
            }
        }
        break;
    case cDestination::ColorTable:
        for (QChar c : text) {
            if (c != ';')
                continue;
            // A ';' with no component set adds an empty (automatic) entry. Otherwise values are
            // clamped to 0..255: \red300\green0\blue128; gives "#ff0080".
            if (Rgb[0] < 0 && Rgb[1] < 0 && Rgb[2] < 0)
                Colors.emplace_back();
            else
                Colors.emplace_back(QString::asprintf("#%02x%02x%02x", std::clamp(Rgb[0], 0, 255),
                                                      std::clamp(Rgb[1], 0, 255),
                                                      std::clamp(Rgb[2], 0, 255)));
            Rgb = {-1, -1, -1};
        }
        break;
    case cDestination::Skip:
        break;
    }
}

QString cRtfReader::RunStyle(const cCharFormat& f) const
{
    QStringList style;
    if (f.Bold)
        style << QStringLiteral("font-weight:bold");
    if (f.Italic)
        style << QStringLiteral("font-style:italic");
    if (f.Underline || f.Strike)
        style << QStringLiteral("text-decoration:") +
                     QStringList{f.Underline ? QStringLiteral("underline") : QString(),
                                 f.Strike ? QStringLiteral("line-through") : QString()}
                         .join(' ')
                         .trimmed();
    // \fs counts half points, so \fs24 gives 12pt.
    if (f.HalfPoints > 0)
        style << QStringLiteral("font-size:%1pt").arg(f.HalfPoints / 2.0);
    const auto color = [this](int index) -> std::optional<QString> {
        // Index 0, an index outside the table, and an empty (automatic) entry all give no colour.
        if (index <= 0 || index >= int(Colors.size()))
            return std::nullopt;
        return Colors[std::size_t(index)];
    };
    if (const auto c = color(f.Color))
        style << QStringLiteral("color:") + *c;
    if (const auto c = color(f.Background))
        style << QStringLiteral("background-color:") + *c;
    if (const auto font = Fonts.find(f.Font); font != Fonts.end())
        style << QStringLiteral("font-family:'%1'").arg(QString(font->second).remove('\'').toHtmlEscaped());
    return style.join(';');
}

void cRtfReader::FlushRun()
{
    if (RunText.isEmpty())
        return;
    const QString style = RunStyle(RunFormat);
    const QString text = RunText.toHtmlEscaped();
    // A run without any style is written as bare escaped text, with no span.
    Paragraph += style.isEmpty() ? text : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
    RunText.clear();
}

void cRtfReader::EndParagraph()
{
    FlushRun();
    // The alignment in effect when the paragraph ends applies to the whole paragraph.
    const QString align = S.Align.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(S.Align);
    Html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap\"%1>%2</p>")
                .arg(align, Paragraph.isEmpty() ? QStringLiteral("<br/>") : Paragraph);
    Paragraph.clear();
}
} // namespace

bool IsRichText(const QByteArray& bytes)
{
    // Only this exact prefix counts, with case and leading bytes significant.
    return bytes.startsWith("{\\rtf");
}

QString RtfToHtml(const QByteArray& rtf)
{
    return cRtfReader(rtf).Read();
}
