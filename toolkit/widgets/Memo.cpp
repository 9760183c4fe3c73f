/*
 * Wraps a Qt plain-text editor as a memo and shows its text as a list of lines. Every change to
 * the editor's document clears FCacheValid, and TMemoStrings::Read splits the document into FCache
 * only when that flag is clear, so repeated reads share one split. Each editing method copies the
 * lines, changes the copy and hands the whole list to Write. Write replaces the editor's text, or
 * stores the lines in FCache when there is no editor.
 */
#include <LayoutBox/Memo.h>

#include "HostWidgets.h"
#include "QtBridge.h"

#include <QPlainTextEdit>

namespace tk {

class TMemoWidget : public QPlainTextEdit {
public:
    explicit TMemoWidget(TMemo* Memo) { Host.Control = Memo; }
    THostState Host;
};

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner, TOwnWidget{}) {
    auto* w = new TMemoWidget(this);
    SetWidget(w, &w->Host);
    // The Tab key moves on to the next control instead of typing a tab.
    w->setTabChangesFocus(true);
    // Typed and programmatic edits alike mark the cached lines stale; the connection's context is
    // the editor, so it ends with the editor.
    QObject::connect(w->document(), &QTextDocument::contentsChanged, w,
                     [this] { FCacheValid = false; });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    FontChanged();
}

TMemo::~TMemo() = default;

TMemoWidget* TMemo::Editor() const {
    return static_cast<TMemoWidget*>(Handle());
}

// The font and both colours go onto the same widget in ColorChanged, so a font change reuses it.
void TMemo::FontChanged() {
    TWinControl::FontChanged();
    ColorChanged();
}

void TMemo::ColorChanged() {
    TMemoWidget* w = Editor();
    if (!w)
        return;
    w->setFont(Font().Face().Font());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    pal.setColor(QPalette::Text, ToQColor(Font().Color()));
    w->setPalette(pal);
}

// ---------------------------------------------------------------- the lines

const std::vector<std::string>& TMemoStrings::Read() const {
    // Without its editor (Qt deleted it) the memo keeps the lines it last had.
    if (FMemo.FCacheValid || !FMemo.Editor())
        return FMemo.FCache;
    std::vector<std::string>& lines = FMemo.FCache;
    lines.clear();
    // The document's blocks are the lines; a soft line break inside a block (Shift+Enter)
    // ends a line as well. Text is taken raw, so no-break spaces stay what they are.
    const QString text = FMemo.Editor()->document()->toRawText();
    qsizetype start = 0;
    // The loop runs to text.size() inclusive, so the last line counts even without a separator:
    // "a\nb" gives {"a", "b"}.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == QChar::ParagraphSeparator ||
            text[i] == QChar::LineSeparator || text[i] == u'\n') {
            lines.push_back(FromQString(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    // Write ends every line with '\n', which leaves an empty piece at the end; dropping it lets
    // Write then Read return the same lines: "a\n" gives {"a"}, and an empty document gives no
    // lines.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    FMemo.FCacheValid = true;
    return lines;
}

void TMemoStrings::Write(const std::vector<std::string>& Lines) {
    QString text;
    for (const auto& line : Lines) {
        text += DecodeText(line);
        text += u'\n';
    }
    // With no editor, Read returns FCache as it stands, so the lines are stored there directly.
    if (!FMemo.Editor()) {
        FMemo.FCache = Lines;
        return;
    }
    FMemo.Editor()->setPlainText(text);
    FMemo.FCacheValid = false;
}

int TMemoStrings::Count() const {
    return static_cast<int>(Read().size());
}

std::string TMemoStrings::Strings(int Index) const {
    // at throws std::out_of_range for a bad index.
    return Read().at(Index);
}

void TMemoStrings::SetStrings(int Index, const std::string& Value) {
    // Read returns the cache itself, so the change is made on a copy that Write then replaces the
    // editor's text with.
    std::vector<std::string> lines = Read();
    lines.at(Index) = Value;
    Write(lines);
}

int TMemoStrings::Add(const std::string& S) {
    std::vector<std::string> lines = Read();
    lines.push_back(S);
    Write(lines);
    // The new line's index is the count before the add.
    return static_cast<int>(lines.size()) - 1;
}

void TMemoStrings::Insert(int Index, const std::string& S) {
    std::vector<std::string> lines = Read();
    if (Index < 0 || Index > static_cast<int>(lines.size()))
        throw std::out_of_range("line index out of range");
    lines.insert(lines.begin() + Index, S);
    Write(lines);
}

void TMemoStrings::Delete(int Index) {
    std::vector<std::string> lines = Read();
    if (Index < 0 || Index >= static_cast<int>(lines.size()))
        throw std::out_of_range("line index out of range");
    lines.erase(lines.begin() + Index);
    Write(lines);
}

void TMemoStrings::Clear() {
    Write({});
}

void TMemoStrings::Assign(const TStringList& Source) {
    Write(Source.Items());
}

// Every line, the last included, ends with '\n'; an empty memo gives an empty string.
std::string TMemoStrings::Text() const {
    std::string s;
    for (const auto& line : Read()) {
        s += line;
        s += '\n';
    }
    return s;
}

void TMemoStrings::SetText(const std::string& Value) {
    TStringList list;
    list.SetText(Value);
    Write(list.Items());
}

} // namespace tk
