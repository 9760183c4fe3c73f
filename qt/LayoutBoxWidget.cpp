#include <LayoutBox/LayoutBoxWidget.h>

#include <LayoutBox/FileSystem.h>

#include <QEvent>
#include <QFontInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace layout {

namespace {

Qt::MouseButton QtButton(tk::TMouseButton Button) {
    switch (Button) {
    case tk::mbRight:
        return Qt::RightButton;
    case tk::mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers QtModifiers(tk::TShiftState Shift) {
    Qt::KeyboardModifiers m;
    if (Shift.Contains(tk::ssShift))
        m |= Qt::ShiftModifier;
    if (Shift.Contains(tk::ssCtrl))
        m |= Qt::ControlModifier;
    if (Shift.Contains(tk::ssAlt))
        m |= Qt::AltModifier;
    return m;
}

} // namespace

LayoutBoxWidget::LayoutBoxWidget(QWidget* parent)
    : QWidget(parent), m_box(std::make_unique<TLayoutBox>(nullptr)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_box->Handle());
    setFocusProxy(m_box->Handle());
    m_box->SetWordBreaks(wbDictionary);
    m_box->SetBiDiMode(bdAuto);
    m_box->SetNeutralLinesRightToLeft(layoutDirection() == Qt::RightToLeft);

    m_box->OnWordClick = [this](tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift,
                                int X, int Y, const std::string& Word) {
        // X and Y are in the word's own coordinates; the signal gives this widget's.
        QPoint pos(X, Y);
        if (auto* word = dynamic_cast<tk::TControl*>(Sender)) {
            pos +=
                QPoint(word->Left() - m_box->ScrollOffsetX(), word->Top() - m_box->ScrollOffsetY());
            if (QWidget* view = m_box->ClientWidget())
                pos = view->mapTo(this, pos);
        }
        Q_EMIT wordClicked(QString::fromStdString(Word), QtButton(Button), QtModifiers(Shift), pos);
    };
    m_box->OnIconClick = [this](tk::TObject*, TLayoutIconType Kind, const std::string& FileName) {
        Q_EMIT iconClicked(Kind, QString::fromStdString(FileName));
    };
    m_box->OnSelectionChange = [this](TLayoutLabel*) { Q_EMIT selectionChanged(); };
    applyFont();
}

// The box goes first and frees its widget, while this widget is still whole.
LayoutBoxWidget::~LayoutBoxWidget() = default;

void LayoutBoxWidget::setLines(const QStringList& lines) {
    tk::TStringList& target = m_box->Lines();
    target.Clear();
    for (const QString& line : lines)
        target.Add(line.toStdString());
    layOut();
}

void LayoutBoxWidget::setMarkup(const QString& markup) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = markup.split(lineBreak);
    // A text that ends with a line break has no empty line after it.
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    setLines(lines);
}

QStringList LayoutBoxWidget::lines() const {
    QStringList result;
    for (const std::string& line : m_box->Lines().Items())
        result.append(QString::fromStdString(line));
    return result;
}

void LayoutBoxWidget::setPictureResolver(std::function<QString(const QString&)> resolver) {
    if (!resolver) {
        m_box->FullBMPPathPrompt = nullptr;
        return;
    }
    m_box->FullBMPPathPrompt = [resolver = std::move(resolver)](tk::TObject*,
                                                                std::string& FileName) {
        const QString resolved = resolver(QString::fromStdString(FileName));
        if (!resolved.isEmpty())
            FileName = resolved.toStdString();
    };
}

std::string ResolvePictureName(const std::string& Directory, const std::string& Name) {
    if (Name.empty())
        return Name;
    std::filesystem::path path(Name);
    if (path.is_relative())
        path = std::filesystem::path(Directory) / path;
    if (!path.has_extension()) {
        std::filesystem::path bmp = path;
        bmp += ".bmp";
        if (tk::FileExists(bmp.string()))
            path = bmp;
    }
    return path.string();
}

void LayoutBoxWidget::setPictureDirectory(const QString& directory) {
    setPictureResolver([dir = directory.toStdString()](const QString& name) {
        return QString::fromStdString(ResolvePictureName(dir, name.toStdString()));
    });
}

void LayoutBoxWidget::setWordWrap(bool on) {
    if (on == m_box->WordWrap())
        return;
    m_box->SetWordWrap(on);
    if (m_laidOutWidth >= 0)
        relayOutKeepingState();
}

bool LayoutBoxWidget::wordWrap() const {
    return m_box->WordWrap();
}

void LayoutBoxWidget::setWordBreaks(WordBreaks breaks) {
    if (static_cast<TWordBreaks>(breaks) == m_box->WordBreaks())
        return;
    m_box->SetWordBreaks(static_cast<TWordBreaks>(breaks));
    // The words change: what was selected is not given back.
    if (m_laidOutWidth >= 0)
        layOut();
}

LayoutBoxWidget::WordBreaks LayoutBoxWidget::wordBreaks() const {
    return static_cast<WordBreaks>(m_box->WordBreaks());
}

void LayoutBoxWidget::setBiDiMode(BiDiMode mode) {
    if (static_cast<TBiDiMode>(mode) == m_box->BiDiMode())
        return;
    m_box->SetBiDiMode(static_cast<TBiDiMode>(mode));
    if (m_laidOutWidth >= 0)
        relayOutKeepingState();
}

LayoutBoxWidget::BiDiMode LayoutBoxWidget::biDiMode() const {
    return static_cast<BiDiMode>(m_box->BiDiMode());
}

QSize LayoutBoxWidget::sizeHint() const {
    // The page when it is laid out, within reason; a scroll box shows the rest.
    const int frame = 4;
    const int width = m_box->ControlCount() ? m_box->HorzScrollBar().Range() + frame : 320;
    const int height = m_box->ControlCount() ? m_box->VertScrollBar().Range() + frame : 160;
    return QSize(std::clamp(width, 160, 640), std::clamp(height, 80, 480));
}

QSize LayoutBoxWidget::minimumSizeHint() const {
    return QSize(60, 40);
}

void LayoutBoxWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFont();
        if (m_box->Lines().Count() > 0)
            relayOutKeepingState();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        m_box->SetNeutralLinesRightToLeft(layoutDirection() == Qt::RightToLeft);
        if (m_box->Lines().Count() > 0)
            relayOutKeepingState();
    }
}

void LayoutBoxWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A wrapped page follows the box's own client width (TLayoutBox::Reflow).
    if (m_box->WordWrap() || m_laidOutWidth < 0 || m_relayoutPending ||
        event->size().width() == m_laidOutWidth)
        return;
    // A drag sends many sizes: the page follows the last of them.
    m_relayoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_relayoutPending = false;
            if (width() != m_laidOutWidth)
                relayOutKeepingState();
        },
        Qt::QueuedConnection);
}

void LayoutBoxWidget::applyFont() {
    const QFont& f = font();
    tk::TFont boxFont = m_box->Font();
    boxFont.SetName(QFontInfo(f).family().toStdString());
    // The toolkit's negative heights are the character height in pixels, as a pixel size is.
    boxFont.SetHeight(-std::max(1, QFontInfo(f).pixelSize()));
    tk::TFontStyles style;
    if (f.bold())
        style.Include(tk::fsBold);
    if (f.italic())
        style.Include(tk::fsItalic);
    if (f.underline())
        style.Include(tk::fsUnderline);
    if (f.strikeOut())
        style.Include(tk::fsStrikeOut);
    boxFont.SetStyle(style);
    m_box->SetFont(boxFont);
    // The row advance follows the font; a larger one set on the box stays.
    if (m_box->LineHeight() < boxFont.TextHeight())
        m_box->SetLineHeight(boxFont.TextHeight());
}

bool LayoutBoxWidget::hasSelection() const {
    for (int i = 0; i < m_box->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLayoutLabel*>(m_box->Controls(i));
            label && label->Selected())
            return true;
    return false;
}

void LayoutBoxWidget::fitBox() {
    // Until this widget is first shown its layout has not sized the box, which still has the
    // size it was made with: a page laid out then would keep rules and frames of that width.
    // The box fills this widget (the column has no margins), so it takes this widget's size.
    if (m_box->Width() != width() || m_box->Height() != height())
        m_box->SetBounds(0, 0, width(), height());
}

void LayoutBoxWidget::layOut() {
    const bool hadSelection = hasSelection();
    fitBox();
    m_box->BuildLayout();
    m_laidOutWidth = width();
    updateGeometry();
    if (hadSelection)
        Q_EMIT selectionChanged();
}

void LayoutBoxWidget::relayOutKeepingState() {
    // A handler of selectionChanged, or one the page's own handlers put on the box, may free
    // this widget and the box with it: nothing is touched after a call that may reach one but
    // through this reference.
    const tk::TComponentRef<TLayoutBox> alive(m_box.get());
    fitBox();
    // The box lays the same lines out again at the new width or in the new font and gives the
    // reader's page back: selection, shown hidden texts, focus mark, first item in view.
    m_box->Reflow();
    if (!alive)
        return;
    m_laidOutWidth = width();
    updateGeometry();
}

} // namespace layout
