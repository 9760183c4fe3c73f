/*
 * Turns each child control of a box into a JSON object. DumpControl writes the fields every
 * control has, then runs the FieldWriters table, whose rows each test the control's class with a
 * dynamic_cast and add that class's own fields. DumpChildren puts one compact object per line.
 * Text and FontObject are shared helpers that turn byte strings and fonts into JSON values.
 */
#include "Dump.h"

#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace layoutboxtool {

using namespace tk;

namespace {

// Texts are bytes: UTF-8 where they are valid UTF-8, Windows-1252's Latin-1 part otherwise.
QString Text(const std::string& Bytes) {
    // The whole text is decoded in one go, so one bad sequence sends all of it down the Latin-1
    // path: "caf" followed by the byte 0xE9 is not UTF-8 and comes out as "café".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    if (utf8.hasError())
        s = QString::fromLatin1(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    return s;
}

QJsonObject FontObject(const TFont& Font) {
    QJsonArray style;
    // Style names come out in this fixed order, whatever order the set holds them in; a font with
    // no style gives an empty array.
    const std::pair<TFontStyle, const char*> names[] = {{fsBold, "fsBold"},
                                                        {fsItalic, "fsItalic"},
                                                        {fsUnderline, "fsUnderline"},
                                                        {fsStrikeOut, "fsStrikeOut"}};
    for (const auto& [member, name] : names)
        if (Font.Style().Contains(member))
            style.append(name);
    return {{"name", Text(Font.Name())},
            {"size", Font.Size()},
            {"height", Font.Height()},
            {"color", Font.Color()},
            {"style", style}};
}

// ---------------------------------------------------------------- one writer per class

void LabelFields(const TLabel& Label, QJsonObject& O) {
    O["caption"] = Text(std::string(Label.Caption()));
    O["transparent"] = Label.Transparent();
    O["color"] = Label.Color();
    O["font"] = FontObject(Label.Font());
}

void LayoutLabelFields(const layout::TLayoutLabel& Label, QJsonObject& O) {
    O["selected"] = Label.Selected();
    O["selectEnable"] = Label.SelectEnable();
}

void BevelFields(const TBevel& Bevel, QJsonObject& O) {
    static const char* shapes[] = {"bsBox",      "bsFrame",     "bsTopLine", "bsBottomLine",
                                   "bsLeftLine", "bsRightLine", "bsSpacer"};
    // The shape's numeric value indexes the names, so their order here follows the order of the
    // shape values.
    O["shape"] = shapes[static_cast<int>(Bevel.Shape())];
    // Any style other than bsLowered is written as bsRaised.
    O["style"] = Bevel.Style() == bsLowered ? "bsLowered" : "bsRaised";
}

// The loaded picture's size, or null for an image that shows nothing.
QJsonValue PictureSize(const TBitmap& Bitmap) {
    if (Bitmap.Empty())
        return QJsonValue::Null;
    return QJsonObject{{"width", Bitmap.Width()}, {"height", Bitmap.Height()}};
}

void ImageFields(const TImage& Image, QJsonObject& O) {
    O["picture"] = PictureSize(Image.Picture().Bitmap());
}

void IconFields(const layout::TLayoutIcon& Icon, QJsonObject& O) {
    // Any kind other than Icon_Sound is written as Icon_Hidden.
    O["kind"] = Icon.Kind() == layout::Icon_Sound ? "Icon_Sound" : "Icon_Hidden";
    O["fileName"] = Text(Icon.FileName());
    O["glyph"] = !Icon.Glyph().Empty();
}

void GridFields(const TStringGrid& Grid, QJsonObject& O) {
    O["colCount"] = Grid.ColCount();
    O["rowCount"] = Grid.RowCount();
    O["fixedRows"] = Grid.FixedRows();
    O["fixedCols"] = Grid.FixedCols();
    QJsonArray widths;
    for (int c = 0; c < Grid.ColCount(); ++c)
        widths.append(Grid.ColWidths(c));
    O["colWidths"] = widths;
    // Each row's texts, up to its last text that is not empty.
    QJsonArray rows;
    for (int r = 0; r < Grid.RowCount(); ++r) {
        QJsonArray row;
        // Example: cells "a", "", "b", "", "" give last 2 and the row ["a", "", "b"]; a row with
        // no text keeps last at -1 and gives [].
        int last = -1;
        for (int c = 0; c < Grid.ColCount(); ++c)
            if (!Grid.Cells(c, r).empty())
                last = c;
        for (int c = 0; c <= last; ++c)
            row.append(Text(Grid.Cells(c, r)));
        rows.append(row);
    }
    O["cells"] = rows;
    O["font"] = FontObject(Grid.Font());
}

struct TFieldWriter {
    bool (*Matches)(const TControl&);
    void (*Write)(const TControl&, QJsonObject&);
};

// Fields is a template argument, so neither lambda captures anything and both turn into plain
// function pointers, which is what lets the table below be constexpr.
template <typename T, void (*Fields)(const T&, QJsonObject&)> constexpr TFieldWriter Writer() {
    return {[](const TControl& C) { return dynamic_cast<const T*>(&C) != nullptr; },
            [](const TControl& C, QJsonObject& O) { Fields(dynamic_cast<const T&>(C), O); }};
}

// Base classes before the classes derived from them. A new kind of control is one function
// above and one row here.
constexpr TFieldWriter FieldWriters[] = {
    Writer<TLabel, LabelFields>(),
    Writer<layout::TLayoutLabel, LayoutLabelFields>(),
    Writer<TBevel, BevelFields>(),
    Writer<TImage, ImageFields>(),
    Writer<layout::TLayoutIcon, IconFields>(),
    Writer<TStringGrid, GridFields>(),
};

} // namespace

QJsonObject DumpControl(const TControl& Control) {
    QJsonObject o{{"class", Control.ClassName()}, {"left", Control.Left()},
                  {"top", Control.Top()},         {"width", Control.Width()},
                  {"height", Control.Height()},   {"visible", Control.Visible()},
                  {"tag", Control.Tag()}};
    // Every matching row writes, not only the first, so a control of a derived class also gets its
    // base class's fields; a key written by two rows keeps the later row's value.
    for (const auto& writer : FieldWriters)
        if (writer.Matches(Control))
            writer.Write(Control, o);
    return o;
}

std::string DumpChildren(const TWinControl& Parent) {
    std::string out;
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        // One compact JSON document per child, each ending in a newline; a box with no children
        // gives an empty string.
        out += QJsonDocument(DumpControl(*Parent.Controls(i)))
                   .toJson(QJsonDocument::Compact)
                   .toStdString();
        out += '\n';
    }
    return out;
}

} // namespace layoutboxtool
