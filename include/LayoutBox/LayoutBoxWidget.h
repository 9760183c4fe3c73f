// LayoutBoxWidget: the layout box as a QWidget, for Qt programs. It owns its TLayoutBox, takes
// and gives texts as QString (UTF-8 inside the box) and reports presses through signals.
//
//     auto* page = new layout::LayoutBoxWidget;          // like any QWidget: parent or layout
//     page->setMarkup("{fontstyle=b}Welcome\nClick {fontcolor=red}any word");
//     QObject::connect(page, &layout::LayoutBoxWidget::wordClicked,
//                      [](const QString& word) { qDebug() << word; });
#pragma once

#include "Layout.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace layout {

// The one rule by which a picture or icon glyph named in markup becomes a file: a relative
// name is taken in Directory, and a name without an extension gets ".bmp" when that file
// exists (so the glyphs "sound" and "help" find sound.bmp and help.bmp). An empty name stays
// empty. The widget's setPictureDirectory and the layoutbox tool both resolve names this way.
std::string ResolvePictureName(const std::string& Directory, const std::string& Name);

class LayoutBoxWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(WordBreaks wordBreaks READ wordBreaks WRITE setWordBreaks)
    Q_PROPERTY(BiDiMode biDiMode READ biDiMode WRITE setBiDiMode)

public:
    explicit LayoutBoxWidget(QWidget* parent = nullptr);
    ~LayoutBoxWidget() override;

    // Lays the lines out as the page, replacing the one shown. setMarkup splits its text at
    // line breaks ("\n", "\r\n" or "\r").
    void setLines(const QStringList& lines);
    void setMarkup(const QString& markup);
    QStringList lines() const;

    // The whole component, for everything else: its properties, Lines and BuildLayout, the
    // words on the page (its children). It lives as long as this widget. Set its OnWordClick,
    // OnIconClick and FullBMPPathPrompt only to replace the signals and the resolver.
    TLayoutBox* box() const { return m_box.get(); }

    // Turns the name of every picture and icon glyph ("sound", "help") into the file to load,
    // through the box's FullBMPPathPrompt. An empty result keeps the name as written.
    void setPictureResolver(std::function<QString(const QString& name)> resolver);
    // The common resolver, ResolvePictureName in directory.
    void setPictureDirectory(const QString& directory);

    // Word wrap: rows break at the widget's width and follow it as it changes, keeping the
    // reader's selection, shown hidden texts, focus mark and place (the box's WordWrap and
    // Reflow). Off by default; switching it lays the page out again.
    void setWordWrap(bool on);
    bool wordWrap() const;

    // Where words end in text written without spaces (Chinese, Japanese, Thai, Lao, Khmer,
    // Burmese): the box's WordBreaks. The widget cuts such text into words by default
    // (Dictionary); Spaces makes a word of everything between two spaces. Switching it lays
    // the page out again.
    enum WordBreaks { Spaces = wbSpaces, Dictionary = wbDictionary };
    Q_ENUM(WordBreaks)
    void setWordBreaks(WordBreaks breaks);
    WordBreaks wordBreaks() const;

    // The direction of each line (the box's BiDiMode): by default (Auto) each line takes it
    // from its first strong character, and a line without one follows the widget's
    // layoutDirection. Switching it lays the page out again.
    enum BiDiMode { LeftToRight = bdLeftToRight, RightToLeft = bdRightToLeft, Auto = bdAuto };
    Q_ENUM(BiDiMode)
    void setBiDiMode(BiDiMode mode);
    BiDiMode biDiMode() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A press on a word, with its button and modifiers; pos is where the press was, in this
    // widget's coordinates.
    void wordClicked(const QString& word, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     QPoint pos);
    // A press on a sound icon: kind is Icon_Sound, fileName the name written in the markup.
    void iconClicked(int kind, const QString& fileName);
    // A word was selected or deselected by a press, or a new page dropped a selection.
    void selectionChanged();

protected:
    // The widget's font (setFont, style sheets, the application's font) is the box's font;
    // its layoutDirection is the direction of lines without a strong character.
    void changeEvent(QEvent* event) override;
    // Rules and frames span the width the page was laid out in: a new width lays it out again,
    // keeping which words are selected and which hidden texts are shown.
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFont();
    void fitBox();
    void layOut();
    void relayOutKeepingState();
    bool hasSelection() const;

    std::unique_ptr<TLayoutBox> m_box;
    int m_laidOutWidth = -1;
    bool m_relayoutPending = false;
};

} // namespace layout
