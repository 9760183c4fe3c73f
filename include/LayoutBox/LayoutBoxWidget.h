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
#include <QSize>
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

/// The layout box as a QWidget. Every setting is a Qt property (so Qt Designer, style sheets'
/// `qproperty-` and property animations reach it); the page's background, default text colour
/// and selection colours come from the widget's palette, so from style sheets too (`color`,
/// `background-color`, `selection-color`, `selection-background-color`).
class LayoutBoxWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString markup READ markup WRITE setMarkup)
    Q_PROPERTY(QStringList lines READ lines WRITE setLines DESIGNABLE false)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(WordBreaks wordBreaks READ wordBreaks WRITE setWordBreaks)
    Q_PROPERTY(BiDiMode biDiMode READ biDiMode WRITE setBiDiMode)
    Q_PROPERTY(int leftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(int topMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(int lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    Q_PROPERTY(bool selectEnable READ selectEnable WRITE setSelectEnable)
    Q_PROPERTY(bool clickEnable READ clickEnable WRITE setClickEnable NOTIFY clickEnableChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged STORED false)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged STORED false)

public:
    /// A widget with an empty page; parent it or put it in a layout like any widget.
    explicit LayoutBoxWidget(QWidget* parent = nullptr);
    ~LayoutBoxWidget() override;

    /// Lays the lines out as the page, replacing the one shown.
    void setLines(const QStringList& lines);
    /// The same for a text split at line breaks ("\n", "\r\n" or "\r"); a text that ends
    /// with a line break has no empty line after it.
    void setMarkup(const QString& markup);
    /// The markup lines of the page.
    QStringList lines() const;
    /// The markup lines joined by "\n".
    QString markup() const;

    /// The whole component, for everything else: its properties, Lines and BuildLayout, the
    /// words on the page (its children). It lives as long as this widget. Set its OnWordClick,
    /// OnIconClick and FullBMPPathPrompt only to replace the signals and the resolver.
    TLayoutBox* box() const { return m_box.get(); }

    /// Turns the name of every picture and icon glyph ("sound", "help") into the file to load,
    /// through the box's FullBMPPathPrompt. An empty result keeps the name as written. An icon
    /// whose glyph file is not found gets the widget's own glyph.
    void setPictureResolver(std::function<QString(const QString& name)> resolver);
    /// The common resolver, ResolvePictureName in directory.
    void setPictureDirectory(const QString& directory);

    /// Word wrap: rows break at the widget's width and follow it as it changes, keeping the
    /// reader's selection, shown hidden texts, focus mark and place (the box's WordWrap and
    /// Reflow). Off by default; switching it lays the page out again. While it is on the
    /// widget has a height for each width (heightForWidth), as a wrapping QLabel has.
    void setWordWrap(bool on);
    /// Whether rows break at the widget's width.
    bool wordWrap() const;

    /// Where words end in text written without spaces (Chinese, Japanese, Thai, Lao, Khmer,
    /// Burmese): the box's WordBreaks.
    enum WordBreaks {
        Spaces = wbSpaces,        ///< a word is everything between two spaces
        Dictionary = wbDictionary ///< such text is cut into its words (the widget's default)
    };
    Q_ENUM(WordBreaks)
    /// Sets the word breaks; switching them lays the page out again.
    void setWordBreaks(WordBreaks breaks);
    /// The word breaks in force.
    WordBreaks wordBreaks() const;

    /// The direction of each line (the box's BiDiMode): by default (Auto) each line takes it
    /// from its first strong character, and a line without one follows the widget's
    /// layoutDirection. Switching it lays the page out again.
    enum BiDiMode { LeftToRight = bdLeftToRight, RightToLeft = bdRightToLeft, Auto = bdAuto };
    Q_ENUM(BiDiMode)
    /// Sets the direction of the lines (see BiDiMode).
    void setBiDiMode(BiDiMode mode);
    /// The direction of the lines (see BiDiMode).
    BiDiMode biDiMode() const;

    /// The kind of icon that iconClicked reports (the box's TLayoutIconType).
    enum IconKind {
        SoundIcon = Icon_Sound,  ///< a {sound=...} icon
        HiddenIcon = Icon_Hidden ///< a {hidden=...} icon (these show their text, not reported)
    };
    Q_ENUM(IconKind)

    /// The box's LeftMargin in pixels; values below 0 are ignored. Lays the page out again.
    void setLeftMargin(int pixels);
    /// The box's LeftMargin.
    int leftMargin() const;
    /// The box's TopMargin in pixels; values below 0 are ignored. Lays the page out again.
    void setTopMargin(int pixels);
    /// The box's TopMargin.
    int topMargin() const;
    /// The box's LineHeight, the row advance in pixels; values below the font's height are
    /// ignored. Lays the page out again.
    void setLineHeight(int pixels);
    /// The box's LineHeight; a larger font raises it by itself (lineHeightChanged).
    int lineHeight() const;
    /// Whether a press on a word toggles its selection (the box's SelectEnable); true also
    /// turns clickEnable on. Lays the page out again.
    void setSelectEnable(bool on);
    /// The box's SelectEnable.
    bool selectEnable() const;
    /// Whether a press on a word emits wordClicked (the box's ClickEnable).
    void setClickEnable(bool on);
    /// The box's ClickEnable.
    bool clickEnable() const;

    /// The selected words in reading order, one space between the words of a row and a line
    /// break between rows; with nothing selected, or everything, the whole shown text of the
    /// page (tables as tab-separated lines). What Ctrl+C copies.
    QString selectedText() const;
    /// Whether any shown word is selected.
    bool hasSelection() const;

    /// With wordWrap, true: the page's height depends on the width it is given.
    bool hasHeightForWidth() const override;
    /// With wordWrap, the height that shows the whole page at the given width without a
    /// vertical scroll bar (the page is laid out at that width to measure it).
    int heightForWidth(int width) const override;
    /// The page when it is laid out, within reason; a scroll box shows the rest.
    QSize sizeHint() const override;
    /// Small: the page scrolls.
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Selects every word that may be selected, as Ctrl+A does; one selectionChanged.
    void selectAll();
    /// Deselects every word; one selectionChanged when any was selected.
    void clearSelection();

Q_SIGNALS:
    /// A press on a word (left or right button, with clickEnable), with its button and
    /// modifiers; pos is where the press was, in this widget's coordinates.
    void wordClicked(const QString& word, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     QPoint pos);
    /// A press on a sound icon: kind is SoundIcon, fileName the name written in the markup.
    void iconClicked(layout::LayoutBoxWidget::IconKind kind, const QString& fileName);
    /// The selection changed: once per press, key (Ctrl+A) or call (selectAll, clearSelection,
    /// a new page that drops a selection), however many words it touched.
    void selectionChanged();
    /// The line height changed by itself (a larger font) or through setLineHeight.
    void lineHeightChanged(int pixels);
    /// clickEnable changed, also through setSelectEnable(true).
    void clickEnableChanged(bool on);

protected:
    /// The widget's font (setFont, style sheets, the application's font) is the box's font;
    /// its palette gives the page's colours; its layoutDirection is the direction of lines
    /// without a strong character.
    void changeEvent(QEvent* event) override;
    /// Rules and frames span the width the page was laid out in: a new width lays it out again,
    /// keeping which words are selected and which hidden texts are shown.
    void resizeEvent(QResizeEvent* event) override;
    /// A key in the page is one action: it emits at most one selectionChanged.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFont();
    void applyPalette();
    void fitBox();
    void layOut();
    void relayOutKeepingState();
    void propertiesChanged();
    template <typename Action> void asOneSelectionChange(Action&& action);

    std::unique_ptr<TLayoutBox> m_box;
    int m_laidOutWidth = -1;
    bool m_relayoutPending = false;
    // While a batch runs, the words' selection changes are gathered into one signal.
    int m_selectionBatch = 0;
    bool m_selectionChangedInBatch = false;
    // heightForWidth's last answer, for the page as it is.
    mutable int m_hfwWidth = -1;
    mutable int m_hfwHeight = -1;
};

} // namespace layout
