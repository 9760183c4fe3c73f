#include <LayoutBox/LayoutBoxWidget.h>

#include <LayoutBox/FileSystem.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

// The compiled-in glyphs of a static library are registered by hand, outside any namespace.
static void InitGlyphResources() {
    Q_INIT_RESOURCE(LayoutBoxGlyphs);
}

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

tk::TColor ToTColor(const QColor& c) {
    return static_cast<tk::TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette's selected-text colour when it reads well on the selection, else black or
// white, whichever reads better (one of them always reaches 4.5:1).
QColor ReadableOn(const QColor& background, const QColor& wanted) {
    constexpr double enough = 4.5;
    if (Contrast(wanted, background) >= enough)
        return wanted;
    return Contrast(Qt::black, background) >= Contrast(Qt::white, background) ? QColor(Qt::black)
                                                                              : QColor(Qt::white);
}

// The widget's own icon glyphs, for pages whose glyph files are not found. The picture reader
// takes files only, so the compiled-in pictures are written once per program into a private
// folder, the doubled ones beside them for screens with a ratio above 1.
QString DefaultGlyph(const std::string& name) {
    static const QString folder = [] {
        InitGlyphResources();
        static QTemporaryDir dir;
        if (!dir.isValid())
            return QString();
        for (const char* file : {"sound.png", "sound@2x.png", "help.png", "help@2x.png"}) {
            const QString target = dir.filePath(QString::fromLatin1(file));
            if (!QFile::copy(QStringLiteral(":/layoutbox/glyphs/") + QString::fromLatin1(file),
                             target))
                return QString();
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        return dir.path();
    }();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QString::fromStdString(name) + QStringLiteral(".png"));
}

} // namespace

LayoutBoxWidget::LayoutBoxWidget(QWidget* parent)
    : QWidget(parent), m_box(std::make_unique<TLayoutBox>(nullptr)) {
    // The box fills this widget, which sizes it itself (resizeEvent): a layout inside would
    // answer for this widget's height for a width.
    m_box->Handle()->setParent(this);
    m_box->Handle()->show();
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
        Q_EMIT iconClicked(static_cast<IconKind>(Kind), QString::fromStdString(FileName));
    };
    m_box->OnSelectionChange = [this](TLayoutLabel*) {
        if (m_selectionBatch > 0)
            m_selectionChangedInBatch = true;
        else
            Q_EMIT selectionChanged();
    };
    setPictureResolver(nullptr);
    m_box->Handle()->installEventFilter(this);
    applyPalette();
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

QString LayoutBoxWidget::markup() const {
    return lines().join(QLatin1Char('\n'));
}

void LayoutBoxWidget::setPictureResolver(std::function<QString(const QString&)> resolver) {
    m_box->FullBMPPathPrompt = [resolver = std::move(resolver)](tk::TObject* Sender,
                                                                std::string& FileName) {
        const bool glyph = dynamic_cast<TLayoutIcon*>(Sender) != nullptr;
        const std::string asked = FileName;
        if (resolver) {
            const QString resolved = resolver(QString::fromStdString(FileName));
            if (!resolved.isEmpty())
                FileName = resolved.toStdString();
        }
        // An icon whose glyph file is not there gets the widget's own glyph.
        if (glyph && !tk::FileExists(FileName) && (asked == "sound" || asked == "help"))
            if (const QString own = DefaultGlyph(asked); !own.isEmpty())
                FileName = own.toStdString();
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
    // The height for a width comes and goes with it.
    m_hfwWidth = -1;
    // A slot reached from the new page may delete this widget.
    const QPointer<LayoutBoxWidget> self(this);
    if (m_laidOutWidth >= 0)
        relayOutKeepingState();
    if (self)
        updateGeometry();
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
    propertiesChanged();
}

LayoutBoxWidget::BiDiMode LayoutBoxWidget::biDiMode() const {
    return static_cast<BiDiMode>(m_box->BiDiMode());
}

void LayoutBoxWidget::propertiesChanged() {
    // The same lines again with the new settings, the reader's page kept.
    m_hfwWidth = -1;
    if (m_laidOutWidth >= 0)
        relayOutKeepingState();
}

void LayoutBoxWidget::setLeftMargin(int pixels) {
    if (pixels == m_box->LeftMargin())
        return;
    m_box->SetLeftMargin(pixels);
    propertiesChanged();
}

int LayoutBoxWidget::leftMargin() const {
    return m_box->LeftMargin();
}

void LayoutBoxWidget::setTopMargin(int pixels) {
    if (pixels == m_box->TopMargin())
        return;
    m_box->SetTopMargin(pixels);
    propertiesChanged();
}

int LayoutBoxWidget::topMargin() const {
    return m_box->TopMargin();
}

void LayoutBoxWidget::setLineHeight(int pixels) {
    const int before = m_box->LineHeight();
    m_box->SetLineHeight(pixels);
    if (m_box->LineHeight() == before)
        return;
    const QPointer<LayoutBoxWidget> self(this);
    Q_EMIT lineHeightChanged(m_box->LineHeight());
    if (self)
        propertiesChanged();
}

int LayoutBoxWidget::lineHeight() const {
    return m_box->LineHeight();
}

void LayoutBoxWidget::setSelectEnable(bool on) {
    if (on == m_box->SelectEnable())
        return;
    const bool clickBefore = m_box->ClickEnable();
    m_box->SetSelectEnable(on);
    const QPointer<LayoutBoxWidget> self(this);
    if (m_box->ClickEnable() != clickBefore)
        Q_EMIT clickEnableChanged(m_box->ClickEnable());
    // The words take the setting when they are made.
    if (self)
        propertiesChanged();
}

bool LayoutBoxWidget::selectEnable() const {
    return m_box->SelectEnable();
}

void LayoutBoxWidget::setClickEnable(bool on) {
    if (on == m_box->ClickEnable())
        return;
    m_box->SetClickEnable(on);
    Q_EMIT clickEnableChanged(on);
}

bool LayoutBoxWidget::clickEnable() const {
    return m_box->ClickEnable();
}

QString LayoutBoxWidget::selectedText() const {
    return QString::fromStdString(m_box->SelectedText());
}

template <typename Action> void LayoutBoxWidget::asOneSelectionChange(Action&& action) {
    // The words report one by one; the widget reports once, after the last of them. A slot
    // may delete this widget: nothing is touched after the signal.
    const QPointer<LayoutBoxWidget> self(this);
    if (m_selectionBatch++ == 0)
        m_selectionChangedInBatch = false;
    action();
    if (!self)
        return;
    if (--m_selectionBatch == 0 && m_selectionChangedInBatch) {
        m_selectionChangedInBatch = false;
        Q_EMIT selectionChanged();
    }
}

void LayoutBoxWidget::selectAll() {
    asOneSelectionChange([this] { m_box->SelectAll(); });
}

void LayoutBoxWidget::clearSelection() {
    asOneSelectionChange([this] {
        const tk::TComponentRef<TLayoutBox> alive(m_box.get());
        for (int i = 0; alive && i < m_box->ControlCount(); ++i)
            if (auto* label = dynamic_cast<TLayoutLabel*>(m_box->Controls(i)))
                label->SetSelected(false);
    });
}

bool LayoutBoxWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box->Handle() && event->type() == QEvent::KeyPress && m_selectionBatch == 0) {
        // The key goes to the page as it would have, inside one batch: Ctrl+A selects every
        // word with one selectionChanged.
        bool handled = false;
        asOneSelectionChange([&] { handled = watched->event(event); });
        return handled || event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

bool LayoutBoxWidget::hasHeightForWidth() const {
    return m_box->WordWrap();
}

int LayoutBoxWidget::heightForWidth(int width) const {
    if (!m_box->WordWrap())
        return -1;
    if (width == m_hfwWidth)
        return m_hfwHeight;
    // The same lines, settings and pictures laid out in a box of that width that is tall
    // enough to need no vertical bar; its frame around the page's extent is the answer.
    TLayoutBox scratch(nullptr);
    scratch.SetFont(m_box->Font());
    scratch.SetLeftMargin(m_box->LeftMargin());
    scratch.SetTopMargin(m_box->TopMargin());
    scratch.SetLineHeight(m_box->LineHeight());
    scratch.SetWordWrap(true);
    scratch.SetWordBreaks(m_box->WordBreaks());
    scratch.SetBiDiMode(m_box->BiDiMode());
    scratch.SetNeutralLinesRightToLeft(m_box->NeutralLinesRightToLeft());
    scratch.OnWordCuts = m_box->OnWordCuts;
    scratch.FullBMPPathPrompt = m_box->FullBMPPathPrompt;
    scratch.Lines().Assign(m_box->Lines());
    scratch.SetBounds(0, 0, std::max(1, width), 8'000'000);
    scratch.BuildLayout();
    // The frame around the page, top and bottom.
    const auto* area = qobject_cast<const QFrame*>(m_box->Handle());
    const int frame = area ? 2 * area->frameWidth() : 0;
    m_hfwWidth = width;
    m_hfwHeight = scratch.VertScrollBar().Range() + frame;
    return m_hfwHeight;
}

QSize LayoutBoxWidget::sizeHint() const {
    // The page when it is laid out, within reason; a scroll box shows the rest.
    const int frame = 4;
    const int width = m_box->ControlCount() ? m_box->HorzScrollBar().Range() + frame : 320;
    const int height = m_box->ControlCount() ? m_box->VertScrollBar().Range() + frame : 160;
    QSize hint(std::clamp(width, 160, 640), std::clamp(height, 80, 480));
    if (m_box->WordWrap() && m_box->ControlCount())
        hint.setHeight(std::max(heightForWidth(hint.width()), 80));
    return hint;
}

QSize LayoutBoxWidget::minimumSizeHint() const {
    return QSize(60, 40);
}

void LayoutBoxWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        const int lineHeightBefore = m_box->LineHeight();
        if (event->type() == QEvent::FontChange)
            applyFont();
        else
            applyPalette();
        m_hfwWidth = -1;
        const QPointer<LayoutBoxWidget> self(this);
        if (m_box->LineHeight() != lineHeightBefore)
            Q_EMIT lineHeightChanged(m_box->LineHeight());
        // The words carry their colours and fonts: the page is laid out again in the new ones.
        if (self && m_box->Lines().Count() > 0)
            relayOutKeepingState();
        else if (self)
            m_box->Invalidate();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        m_box->SetNeutralLinesRightToLeft(layoutDirection() == Qt::RightToLeft);
        m_hfwWidth = -1;
        if (m_box->Lines().Count() > 0)
            relayOutKeepingState();
    }
}

void LayoutBoxWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBox();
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
    boxFont.SetColor(ToTColor(palette().color(foregroundRole())));
    m_box->SetFont(boxFont);
    // The row advance follows the font; a larger one set on the box stays.
    if (m_box->LineHeight() < boxFont.TextHeight())
        m_box->SetLineHeight(boxFont.TextHeight());
}

void LayoutBoxWidget::applyPalette() {
    // The page's background and default text colour are the widget's own roles (Window and
    // WindowText unless the host changes them); the selection is the palette's Highlight, its
    // text HighlightedText, or black or white where that would not read well on it. The box's
    // own colours stay as they are for hosts that use the box directly.
    const QPalette& p = palette();
    const QColor selection = p.color(QPalette::Highlight);
    m_box->SetColor(ToTColor(p.color(backgroundRole())));
    m_box->SetSelColor(ToTColor(selection));
    m_box->SetNonSelColor(ToTColor(p.color(backgroundRole())));
    m_box->SetSelTextColor(ToTColor(ReadableOn(selection, p.color(QPalette::HighlightedText))));
    tk::TFont boxFont = m_box->Font();
    boxFont.SetColor(ToTColor(p.color(foregroundRole())));
    m_box->SetFont(boxFont);
}

bool LayoutBoxWidget::hasSelection() const {
    for (int i = 0; i < m_box->ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLayoutLabel*>(m_box->Controls(i));
            label && label->Visible() && label->Selected())
            return true;
    return false;
}

void LayoutBoxWidget::fitBox() {
    // Until this widget is first shown it has had no resize event, and the box still has the
    // size it was made with: a page laid out then would keep rules and frames of that width.
    // The box fills this widget, so it takes this widget's size.
    if (m_box->Width() != width() || m_box->Height() != height())
        m_box->SetBounds(0, 0, width(), height());
}

void LayoutBoxWidget::layOut() {
    const bool hadSelection = hasSelection();
    fitBox();
    m_hfwWidth = -1;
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
    m_hfwWidth = -1;
    // The box lays the same lines out again at the new width or in the new font and gives the
    // reader's page back: selection, shown hidden texts, focus mark, first item in view.
    m_box->Reflow();
    if (!alive)
        return;
    m_laidOutWidth = width();
    updateGeometry();
}

} // namespace layout
