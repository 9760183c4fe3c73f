// The bridge from controls that implement TAccessibleItems to Qt's accessibility: an interface
// for the control as a document, one per item made when a client first asks for it, and one
// for a string grid as a table of cells.

#include <LayoutBox/Accessible.h>

#include <LayoutBox/Application.h>

#include "HostWidgets.h"
#include "QtBridge.h"
#include <LayoutBox/StringGrid.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tk {

namespace {

// The accessible objects made for the items of each control, by item.
std::unordered_map<const TWinControl*, std::unordered_map<const TControl*, QAccessible::Id>>&
Registry() {
    // A function-local static, so the map is built on first use. It is keyed by owner, then by
    // item, and holds the id under which each item's object was registered with Qt.
    static std::unordered_map<const TWinControl*,
                              std::unordered_map<const TControl*, QAccessible::Id>>
        registry;
    return registry;
}
// Items with an object, over all controls: removing an item looks nothing up while it is 0.
int LiveObjects = 0;

// Null when the control does not implement TAccessibleItems. Callers use this to tell item-bearing
// documents from other controls.
TAccessibleItems* ItemsOf(TWinControl* Control) {
    return dynamic_cast<TAccessibleItems*>(Control);
}

// Maps the toolkit's roles onto Qt's. A value outside the listed cases falls through to static
// text.
QAccessible::Role RoleOf(TAccessibleRole Role) {
    switch (Role) {
    case arStaticText:
        return QAccessible::StaticText;
    case arTextPiece:
        // A paragraph: screen readers say its name alone, where they say "label" after static
        // text.
        return QAccessible::Paragraph;
    case arButton:
        return QAccessible::Button;
    case arGraphic:
        return QAccessible::Graphic;
    case arSeparator:
        return QAccessible::Separator;
    case arTable:
        return QAccessible::Table;
    }
    return QAccessible::StaticText;
}

QAccessibleInterface* ItemInterface(TWinControl& Owner, TControl* Item);

// One windowless item of a control.
class TItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // FOwner is the pointer used for calls. FOwnerRef is tested as a boolean before FOwner is
    // dereferenced, and FItem is read through Get(), so every call checks that both still exist.
    TItemAccessible(TWinControl& Owner, TControl* Item)
        : FOwner(&Owner), FOwnerRef(&Owner), FItem(Item) {}

    // Valid only while owner and item both exist and the item is still a direct child of that
    // owner. Moving the item under another parent makes this object invalid.
    bool isValid() const override {
        TControl* item = FItem.Get();
        return FOwnerRef && item && item->Parent() == FOwner;
    }
    // A windowless item has no QObject of its own, so object() is null.
    QObject* object() const override { return nullptr; }
    // Reports the window handle of the top-level window that holds the owner's widget, or null
    // once the owner or its widget is gone.
    QWindow* window() const override {
        QWidget* w = FOwnerRef ? FOwner->Handle() : nullptr;
        return w && w->window() ? w->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The parent is whatever interface Qt gives for the owner's widget. For a document, Factory
    // below makes that a TDocumentAccessible.
    QAccessibleInterface* parent() const override {
        return FOwnerRef && FOwner->Handle()
                   ? QAccessible::queryAccessibleInterface(FOwner->Handle())
                   : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // Name and Description are rebuilt from the owner's description on every call, so a changed
    // item reads correctly with no cached text. Other kinds of text are empty.
    QString text(QAccessible::Text T) const override {
        if (!isValid())
            return {};
        const TAccessibleItem info = Describe();
        switch (T) {
        case QAccessible::Name:
            return DecodeText(info.Name);
        case QAccessible::Description:
            return DecodeText(info.Description);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Item positions are in the owner's scrolled content, so the scroll offset is subtracted to
    // get client pixels. For example, an item at Top 500 on a page scrolled down by 420 lies 80
    // pixels below the client's top. That point is then mapped to the screen.
    QRect rect() const override {
        if (!isValid())
            return {};
        QWidget* client = FOwner->ClientWidget();
        TControl* item = FItem.Get();
        const QPoint local(item->Left() - FOwner->ScrollOffsetX(),
                           item->Top() - FOwner->ScrollOffsetY());
        return QRect(client->mapToGlobal(local), QSize(item->Width(), item->Height()));
    }
    QAccessible::Role role() const override {
        return isValid() ? RoleOf(Describe().Role) : QAccessible::NoRole;
    }
    // Each flag is read again from the owner's description, except disabled, which comes from the
    // item itself. An invalid item reports only invalid.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const TAccessibleItem info = Describe();
        s.selectable = info.Selectable;
        s.selected = info.Selected;
        s.focusable = info.Focusable;
        s.focused = info.Focused;
        s.disabled = !FItem->Enabled();
        s.offscreen = info.Offscreen;
        return s;
    }
    // Offers the action interface only for items the owner calls pressable, so clients see no
    // action on plain text.
    void* interface_cast(QAccessible::InterfaceType T) override {
        if (T == QAccessible::ActionInterface && isValid() && Describe().Pressable)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        return isValid() && Describe().Pressable ? QStringList{pressAction()} : QStringList{};
    }
    // The press runs the owner's code. Any exception is caught here so it does not unwind into
    // Qt's caller. It goes to the application's handler only if the owner still exists.
    void doAction(const QString& Name) override {
        if (Name != pressAction() || !isValid())
            return;
        try {
            ItemsOf(FOwner)->AccessiblePress(FItem.Get());
        } catch (...) {
            if (FOwnerRef)
                Application().HandleException(FOwner);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    TControl* Item() const { return FItem.Get(); }

private:
    // This dereferences the owner unchecked, so every caller tests isValid first.
    TAccessibleItem Describe() const { return ItemsOf(FOwner)->AccessibleDescribe(FItem.Get()); }

    TWinControl* FOwner;
    TComponentRef<TWinControl> FOwnerRef;
    TComponentRef<TControl> FItem;
};

// Gets or makes the interface for one item. Windowed items use Qt's own lookup on their widget. A
// windowless item reuses its registered id if Qt still has an object for it. Otherwise a new
// object is made and registered, its id is stored over any old one, and LiveObjects is raised. A
// null item gives null.
QAccessibleInterface* ItemInterface(TWinControl& Owner, TControl* Item) {
    if (!Item)
        return nullptr;
    if (Item->IsWindowed()) {
        QWidget* w = static_cast<TWinControl*>(Item)->Handle();
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    // operator[] creates the owner's inner map on first use.
    auto& ids = Registry()[&Owner];
    auto it = ids.find(Item);
    if (it != ids.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
            return iface;
    auto* iface = new TItemAccessible(Owner, Item);
    ids[Item] = QAccessible::registerAccessibleInterface(iface);
    ++LiveObjects;
    return iface;
}

// The control itself: a document whose children are its items, and whose text, when the
// control offers one, is its items' text in reading order.
class TDocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The control is read through the area's host on each call. Control() can be null, and every
    // method checks it or Items() before use.
    explicit TDocumentAccessible(THostScrollArea* Area)
        : QAccessibleWidget(Area, QAccessible::Document), FArea(Area) {}

    TWinControl* Control() const { return FArea->Host.Control; }
    TAccessibleItems* Items() const { return Control() ? ItemsOf(Control()) : nullptr; }

    // The children are the owner's accessible items by index. These can include windowed items
    // such as a grid.
    int childCount() const override { return Items() ? Items()->AccessibleCount() : 0; }
    QAccessibleInterface* child(int Index) const override {
        TAccessibleItems* items = Items();
        return items ? ItemInterface(*Control(), items->AccessibleItemAt(Index)) : nullptr;
    }
    // A windowless item is matched through its TItemAccessible. A windowed item's interface is
    // Qt's own, so its QObject is compared with the widget of each child control.
    int indexOfChild(const QAccessibleInterface* Child) const override {
        TAccessibleItems* items = Items();
        if (!items || !Child)
            return -1;
        if (auto* item = dynamic_cast<const TItemAccessible*>(Child))
            return item->Item() ? items->AccessibleIndexOf(item->Item()) : -1;
        // A windowed item, such as a grid.
        if (QObject* o = Child->object())
            for (int i = 0; i < Control()->ControlCount(); ++i) {
                TControl* c = Control()->Controls(i);
                if (c->IsWindowed() && static_cast<TWinControl*>(c)->Handle() == o)
                    return items->AccessibleIndexOf(c);
            }
        return -1;
    }
    // Turns the screen point into client pixels, then adds the scroll offset to get content
    // coordinates for ControlAtPos. A control there that is not one of the items gives null.
    QAccessibleInterface* childAt(int X, int Y) const override {
        TWinControl* control = Control();
        if (!control || !Items())
            return nullptr;
        const QPoint p = control->ClientWidget()->mapFromGlobal(QPoint(X, Y));
        TControl* item = control->ControlAtPos(p.x() + control->ScrollOffsetX(),
                                               p.y() + control->ScrollOffsetY());
        return item && Items()->AccessibleIndexOf(item) >= 0 ? ItemInterface(*control, item)
                                                             : nullptr;
    }
    // Reports the item the owner marks as focused, but only while the scroll area itself has
    // keyboard focus.
    QAccessibleInterface* focusChild() const override {
        TAccessibleItems* items = Items();
        if (!items || !FArea->hasFocus())
            return nullptr;
        return ItemInterface(*Control(), items->AccessibleFocus());
    }
    // The accessible name is the control's Name; every other kind of text comes from the widget.
    QString text(QAccessible::Text T) const override {
        if (T == QAccessible::Name && Control())
            return DecodeText(Control()->Name());
        return QAccessibleWidget::text(T);
    }
    // The text interface is offered only when the owner says it has text. Other documents are read
    // through their children alone.
    void* interface_cast(QAccessible::InterfaceType T) override {
        if (T == QAccessible::TextInterface && Items() && Items()->AccessibleHasText())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }

    // The text. Offsets are UTF-16 code units; the page is read, never edited or selected
    // through the text.
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret is reported at the start of the focused item's text range. A negative start, such
    // as from an item with no text, is reported as 0.
    int cursorPosition() const override {
        TAccessibleItems* items = Items();
        if (!items)
            return 0;
        const int start = items->AccessibleTextRange(items->AccessibleFocus()).first;
        return start < 0 ? 0 : start;
    }
    // Moves the owner's focus to the item that holds the offset. An offset that falls in no item
    // does nothing.
    void setCursorPosition(int Position) override {
        if (TAccessibleItems* items = Items())
            if (TControl* item = items->AccessibleItemAtOffset(Position))
                items->AccessibleFocusItem(item);
    }
    // Clamps both ends into the text; a negative End means the end of the text. On a 10-unit text,
    // (3, -1) gives units 3 to 10. For (8, 5), End is raised to Start, which gives an empty
    // string.
    QString text(int Start, int End) const override {
        const std::u16string& t = Text();
        const int n = static_cast<int>(t.size());
        Start = std::clamp(Start, 0, n);
        End = End < 0 ? n : std::clamp(End, Start, n);
        return QString(reinterpret_cast<const QChar*>(t.data() + Start), End - Start);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    // A character has no box of its own, so this returns the whole rectangle of the item that
    // holds it. An offset in no item gives an empty rectangle.
    QRect characterRect(int Offset) const override {
        TAccessibleItems* items = Items();
        TControl* item = items ? items->AccessibleItemAtOffset(Offset) : nullptr;
        QAccessibleInterface* iface = item ? ItemInterface(*Control(), item) : nullptr;
        return iface ? iface->rect() : QRect();
    }
    // Returns the offset where the text of the item under the point begins. Windowed items and
    // empty spots give -1.
    int offsetAtPoint(const QPoint& Point) const override {
        QAccessibleInterface* iface = childAt(Point.x(), Point.y());
        auto* item = dynamic_cast<TItemAccessible*>(iface);
        return item ? Items()->AccessibleTextRange(item->Item()).first : -1;
    }
    void scrollToSubstring(int, int) override {}
    // The page's text carries no attributes: one run spans all of it. (An empty run would
    // have a reader ask again at every character, and one that merges the runs it gets
    // stops a character short.)
    QString attributes(int Offset, int* Start, int* End) const override {
        // Offset may equal the length, which is the end of the text. Only offsets beyond that
        // report -1 for both ends.
        const int n = characterCount();
        if (Offset < 0 || Offset > n) {
            *Start = *End = -1;
            return {};
        }
        *Start = 0;
        *End = n;
        return {};
    }
    // An Offset equal to the length is read as the last unit, so the last piece is returned. On
    // "ab cd" (5 units), WordBoundary at 5 looks at unit 4 and gives 3 to 5, "cd".
    QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start,
                         int* End) const override {
        const std::u16string& t = Text();
        const int n = static_cast<int>(t.size());
        *Start = *End = -1;
        if (Offset < 0 || Offset > n)
            return {};
        const auto [s, e] = Bounds(t, Offset == n && n > 0 ? n - 1 : Offset, Boundary);
        *Start = s;
        *End = e;
        return text(s, e);
    }
    // Finds where the piece at Offset starts, then returns the piece that holds the unit just
    // before it. On "ab cd" at 4, the word there starts at 3, and the piece at 2 is "ab " (0 to
    // 3). A piece at the start of the text has nothing before it.
    QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start,
                             int* End) const override {
        const std::u16string& t = Text();
        *Start = *End = -1;
        if (Offset <= 0 || Offset > static_cast<int>(t.size()))
            return {};
        const int here =
            Bounds(t, Offset == static_cast<int>(t.size()) ? Offset - 1 : Offset, Boundary).first;
        if (here <= 0)
            return {};
        const auto [s, e] = Bounds(t, here - 1, Boundary);
        *Start = s;
        *End = e;
        return text(s, e);
    }
    // Steps to the end of the piece at Offset and returns the piece that starts there. It returns
    // nothing when that end is the end of the text. Unlike the other two, Offset equal to the
    // length is out of range here.
    QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start,
                            int* End) const override {
        const std::u16string& t = Text();
        const int n = static_cast<int>(t.size());
        *Start = *End = -1;
        if (Offset < 0 || Offset >= n)
            return {};
        const int next = Bounds(t, Offset, Boundary).second;
        if (next >= n)
            return {};
        const auto [s, e] = Bounds(t, next, Boundary);
        *Start = s;
        *End = e;
        return text(s, e);
    }

private:
    // When there is no text, this returns a function-static empty string, so callers always get a
    // reference. The string from AccessibleText is read only within the calling method.
    const std::u16string& Text() const {
        static const std::u16string none;
        TAccessibleItems* items = Items();
        return items && items->AccessibleHasText() ? items->AccessibleText() : none;
    }
    // The piece of Text around Offset (0 <= Offset < size, or 0 on an empty text) that
    // Boundary makes: a character (a surrogate pair whole), a word with the spaces after it,
    // or a line (a sentence and a paragraph are lines too) with its line break.
    static std::pair<int, int> Bounds(const std::u16string& T, int Offset,
                                      QAccessible::TextBoundaryType Boundary) {
        // Empty text gives 0 to 0 for every boundary.
        const int n = static_cast<int>(T.size());
        if (n == 0)
            return {0, 0};
        // Spaces, tabs and line breaks separate words. A line break also ends a word's run of
        // trailing spaces.
        auto space = [&](int i) { return T[i] == u' ' || T[i] == u'\t' || T[i] == u'\n'; };
        switch (Boundary) {
        // A low surrogate after a high one steps back to the pair's start. A high surrogate with a
        // unit after it spans two units, so a pair is never split.
        case QAccessible::CharBoundary: {
            int s = Offset;
            if (s > 0 && QChar::isLowSurrogate(T[s]) && QChar::isHighSurrogate(T[s - 1]))
                --s;
            const int e = s + 1 < n && QChar::isHighSurrogate(T[s]) ? s + 2 : s + 1;
            return {s, e};
        }
        case QAccessible::WordBoundary: {
            int s = Offset;
            // In the spaces after a word: that word.
            while (s > 0 && space(s) && T[s] != u'\n')
                --s;
            // Steps back to the first unit of the word. On "ab cd" at 1 this reaches 0, and the
            // loops below run on through the space, giving 0 to 3, "ab ".
            while (s > 0 && !space(s - 1))
                --s;
            int e = Offset;
            while (e < n && !space(e))
                ++e;
            while (e < n && space(e) && T[e] != u'\n')
                ++e;
            // A line break right after the word or its spaces belongs to the word.
            if (e < n && T[e] == u'\n')
                ++e;
            return {s, std::max(e, s + 1)};
        }
        case QAccessible::NoBoundary:
            return {0, n};
        // Lines, sentences and paragraphs run from just after the previous line break through the
        // next one, included. The last line may end without a break.
        default: {
            int s = Offset;
            while (s > 0 && T[s - 1] != u'\n')
                --s;
            int e = Offset;
            while (e < n && T[e] != u'\n')
                ++e;
            return {s, e < n ? e + 1 : e};
        }
        }
    }

    THostScrollArea* FArea;
};

// ---------------------------------------------------------------- string grids

class TGridAccessible;

// One cell of a grid: a header cell in a fixed row or column, a plain cell otherwise.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // FTable points at the table interface that made this cell. FGrid is a component reference, so
    // the cell can tell when its grid is gone.
    TCellAccessible(TGridAccessible* Table, TStringGrid* Grid, int Row, int Col)
        : FTable(Table), FGrid(Grid), FRow(Row), FCol(Col) {}

    // Valid while the grid exists and still has this row and column. Shrinking the grid makes
    // cells beyond the new size invalid.
    bool isValid() const override {
        TStringGrid* g = FGrid.Get();
        return g && FRow < g->RowCount() && FCol < g->ColCount();
    }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text T) const override {
        return T == QAccessible::Name && isValid() ? DecodeText(FGrid->Cells(FCol, FRow))
                                                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // CellRect is in the grid's client pixels and is mapped to the screen. A rectangle with no
    // width or height gives an empty result.
    QRect rect() const override {
        if (!isValid())
            return {};
        const TRect r = FGrid->CellRect(FCol, FRow);
        if (r.Width() <= 0 || r.Height() <= 0)
            return {};
        return QRect(FGrid->ClientWidget()->mapToGlobal(QPoint(r.Left, r.Top)),
                     QSize(r.Width(), r.Height()));
    }
    // Fixed rows head columns and fixed columns head rows. Rows are tested first, so a cell in
    // both, such as the top-left corner, is a column header.
    QAccessible::Role role() const override {
        if (!isValid())
            return QAccessible::NoRole;
        if (FRow < FGrid->FixedRows())
            return QAccessible::ColumnHeader;
        if (FCol < FGrid->FixedCols())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType T) override {
        return T == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return FCol; }
    int rowIndex() const override { return FRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    TGridAccessible* FTable;
    TComponentRef<TStringGrid> FGrid;
    int FRow, FCol;
};

// A grid: a table whose children are its cells, row by row; cells get their objects when a
// client asks for them.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    TGridAccessible(THostScrollArea* Area, TStringGrid* Grid)
        : QAccessibleWidget(Area, QAccessible::Table), FGrid(Grid) {}
    // Deletes, through Qt, every cell this table registered.
    ~TGridAccessible() override {
        for (const auto& [key, id] : FCells)
            QAccessible::deleteAccessibleInterface(id);
    }

    TStringGrid* Grid() const { return FGrid.Get(); }
    void* interface_cast(QAccessible::InterfaceType T) override {
        if (T == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }

    // A grid among a document's items reads as the document's child, not its viewport's.
    QAccessibleInterface* parent() const override {
        // Only a grid whose parent implements TAccessibleItems and has a widget gets that parent.
        // Otherwise Qt's usual widget parent applies.
        TWinControl* owner = Grid() ? Grid()->Parent() : nullptr;
        if (owner && ItemsOf(owner) && owner->Handle())
            return QAccessible::queryAccessibleInterface(owner->Handle());
        return QAccessibleWidget::parent();
    }
    // Every cell is a child, row by row: index = row × columns + column. In a 4-column grid, child
    // 9 is row 2, column 1.
    int childCount() const override { return Grid() ? rowCount() * columnCount() : 0; }
    QAccessibleInterface* child(int Index) const override {
        const int cols = columnCount();
        return cols > 0 && Index >= 0 ? cellAt(Index / cols, Index % cols) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        auto* cell = dynamic_cast<const TCellAccessible*>(Child);
        return cell && cell->table() == this
                   ? cell->rowIndex() * columnCount() + cell->columnIndex()
                   : -1;
    }

    // Cells are cached by a 64-bit key with the row in the high 32 bits and the column in the low
    // 32. Row 2, column 5 gives 2·2^32 + 5. A cached id whose object Qt no longer has is replaced
    // by a newly registered cell.
    QAccessibleInterface* cellAt(int Row, int Col) const override {
        TStringGrid* g = Grid();
        if (!g || Row < 0 || Col < 0 || Row >= g->RowCount() || Col >= g->ColCount())
            return nullptr;
        const long long key = (static_cast<long long>(Row) << 32) | static_cast<unsigned>(Col);
        auto it = FCells.find(key);
        if (it != FCells.end())
            if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
                return iface;
        auto* cell = new TCellAccessible(const_cast<TGridAccessible*>(this), g, Row, Col);
        FCells[key] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    // The cell the owner's keyboard mark stands on, while the owner has the focus.
    bool FocusedCell(int& Row, int& Col) const {
        TStringGrid* g = Grid();
        TWinControl* owner = g ? g->Parent() : nullptr;
        TAccessibleItems* items = owner ? ItemsOf(owner) : nullptr;
        return items && owner->Focused() && items->AccessibleFocusedCell(g, Row, Col);
    }
    QAccessibleInterface* focusChild() const override {
        int row = 0, col = 0;
        return FocusedCell(row, col) ? cellAt(row, col) : nullptr;
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Column descriptions come from row 0 when the grid has a fixed row. Row descriptions come
    // from column 0 when it has a fixed column. Otherwise both are empty.
    QString columnDescription(int Col) const override {
        TStringGrid* g = Grid();
        return g && g->FixedRows() > 0 ? DecodeText(g->Cells(Col, 0)) : QString();
    }
    QString rowDescription(int Row) const override {
        TStringGrid* g = Grid();
        return g && g->FixedCols() > 0 ? DecodeText(g->Cells(0, Row)) : QString();
    }
    int columnCount() const override { return Grid() ? Grid()->ColCount() : 0; }
    int rowCount() const override { return Grid() ? Grid()->RowCount() : 0; }
    // The grid selects nothing.
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    TComponentRef<TStringGrid> FGrid;
    // Mutable because cellAt is const but fills this cache.
    mutable std::unordered_map<long long, QAccessible::Id> FCells;
};

// Every cell is read-only. Only a grid inside a document can take focus, so focusable and focused
// are set only then. A cell is focused when it matches the owner's marked cell.
QAccessible::State TCellAccessible::state() const {
    QAccessible::State s;
    s.invalid = !isValid();
    s.readOnly = true;
    int row = 0, col = 0;
    if (isValid() && FTable && FGrid->Parent() && ItemsOf(FGrid->Parent())) {
        s.focusable = true;
        s.focused = FTable->FocusedCell(row, col) && row == FRow && col == FCol;
    }
    return s;
}

QAccessibleInterface* TCellAccessible::parent() const {
    return table();
}
// A cell reports no table, and so no parent, once its grid is gone.
QAccessibleInterface* TCellAccessible::table() const {
    return FGrid ? FTable : nullptr;
}
// A plain cell's column headers are the cells above it in each fixed row. A cell that is itself in
// a fixed row gets none.
QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> out;
    if (isValid() && FRow >= FGrid->FixedRows())
        for (int r = 0; r < FGrid->FixedRows(); ++r)
            out.append(FTable->cellAt(r, FCol));
    return out;
}
// Likewise, a row's headers are its cells in each fixed column.
QList<QAccessibleInterface*> TCellAccessible::rowHeaderCells() const {
    QList<QAccessibleInterface*> out;
    if (isValid() && FCol >= FGrid->FixedCols())
        for (int c = 0; c < FGrid->FixedCols(); ++c)
            out.append(FTable->cellAt(FRow, c));
    return out;
}

// Qt asks this for objects that need an interface. Only a host scroll area with a control gets
// one: a document for a control with TAccessibleItems, a table for a string grid. Items are tested
// first, so a grid that has items reads as a document. Null leaves the object to Qt's other
// factories.
QAccessibleInterface* Factory(const QString&, QObject* Object) {
    auto* area = dynamic_cast<THostScrollArea*>(Object);
    if (!area || !area->Host.Control)
        return nullptr;
    if (ItemsOf(area->Host.Control))
        return new TDocumentAccessible(area);
    if (auto* grid = dynamic_cast<TStringGrid*>(area->Host.Control))
        return new TGridAccessible(area, grid);
    return nullptr;
}

} // namespace

// The static initializer runs once, so the factory is installed once however often this is called.
void RegisterAccessibleItems() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

bool AccessibilityActive() {
    return QAccessible::isActive();
}

// Does nothing unless an accessibility client is active, so no item objects are made while nothing
// reads them.
void NotifyAccessible(TWinControl& Owner, TControl* Item, TAccessibleEvent Event) {
    if (!QAccessible::isActive() || !Item)
        return;
    QAccessibleInterface* iface = ItemInterface(Owner, Item);
    if (!iface)
        return;
    switch (Event) {
    case aeFocus: {
        QAccessibleEvent e(iface, QAccessible::Focus);
        QAccessible::updateAccessibility(&e);
        break;
    }
    case aeSelection: {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent e(iface, changed);
        QAccessible::updateAccessibility(&e);
        // Qt's AT-SPI bridge passes no "selected" state change on; it sends a selection event
        // as one.
        QAccessibleEvent added(iface, iface->state().selected ? QAccessible::SelectionAdd
                                                              : QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&added);
        break;
    }
    case aeShown:
    case aeHidden: {
        QAccessibleEvent e(iface,
                           Event == aeShown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&e);
        // The document's children changed: one joined, or one left.
        QAccessibleEvent children(iface, Event == aeShown ? QAccessible::ObjectCreated
                                                          : QAccessible::ObjectReorder);
        // A shown item is announced as created. For a hidden item, a reorder is sent on the
        // owner's widget instead of the item, as a change in the document's children.
        if (Event == aeShown) {
            QAccessible::updateAccessibility(&children);
        } else if (QWidget* w = Owner.Handle()) {
            QAccessibleEvent reorder(w, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        }
        break;
    }
    case aeNameChanged: {
        QAccessibleEvent e(iface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
        break;
    }
    }
}

// Removal is sent before insertion at the same position, so a replacement reads as a delete then
// an insert. A call with both strings empty sends nothing.
void NotifyAccessibleText(TWinControl& Owner, int Position, const std::u16string& Removed,
                          const std::u16string& Inserted) {
    QWidget* w = Owner.Handle();
    if (!QAccessible::isActive() || !w || (Removed.empty() && Inserted.empty()))
        return;
    // Copies the UTF-16 units into a QString as they are, so positions match the document's
    // offsets.
    auto q = [](const std::u16string& S) {
        return QString(reinterpret_cast<const QChar*>(S.data()), static_cast<int>(S.size()));
    };
    QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(w);
    if (!doc)
        return;
    if (!Removed.empty()) {
        QAccessibleTextRemoveEvent e(doc, Position, q(Removed));
        QAccessible::updateAccessibility(&e);
    }
    if (!Inserted.empty()) {
        QAccessibleTextInsertEvent e(doc, Position, q(Inserted));
        QAccessible::updateAccessibility(&e);
    }
}

// Goes through the grid widget's table interface, so the cell's object is made and cached there
// when needed.
void NotifyAccessibleCell(TWinControl& Grid, int Row, int Col) {
    QWidget* w = Grid.Handle();
    if (!QAccessible::isActive() || !w)
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w);
    QAccessibleTableInterface* t = table ? table->tableInterface() : nullptr;
    if (QAccessibleInterface* cell = t ? t->cellAt(Row, Col) : nullptr) {
        QAccessibleEvent e(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&e);
    }
}

// Tells clients the caret moved to Position in the document's text.
void NotifyAccessibleCaret(TWinControl& Owner, int Position) {
    QWidget* w = Owner.Handle();
    if (!QAccessible::isActive() || !w)
        return;
    if (QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(w)) {
        QAccessibleTextCursorEvent e(doc, Position);
        QAccessible::updateAccessibility(&e);
    }
}

// Queues the focus event on the widget's event loop, so it is sent after the current handling is
// done. The component references let the queued call see whether owner and item still exist.
void NotifyAccessibleFocusLater(TWinControl& Owner, TControl* Item) {
    QWidget* w = Owner.Handle();
    if (!QAccessible::isActive() || !w || !Item)
        return;
    TComponentRef<TWinControl> owner(&Owner);
    TComponentRef<TControl> item(Item);
    QMetaObject::invokeMethod(
        w,
        [owner, item] {
            TWinControl* o = owner.Get();
            TControl* i = item.Get();
            TAccessibleItems* items = o ? ItemsOf(o) : nullptr;
            // Only while the item still carries the focus.
            if (items && i && i->Parent() == o && items->AccessibleFocus() == i && o->Focused())
                NotifyAccessible(*o, i, aeFocus);
        },
        Qt::QueuedConnection);
}

// Returns at once when no item objects exist. The id is erased from the registry before Qt deletes
// the object, and an owner whose last item goes is dropped from the registry.
void ForgetAccessible(TWinControl& Owner, TControl* Item) {
    if (LiveObjects == 0)
        return;
    auto owner = Registry().find(&Owner);
    if (owner == Registry().end())
        return;
    auto it = owner->second.find(Item);
    if (it == owner->second.end())
        return;
    const QAccessible::Id id = it->second;
    owner->second.erase(it);
    if (owner->second.empty())
        Registry().erase(owner);
    --LiveObjects;
    QAccessible::deleteAccessibleInterface(id);
}

// Counts the item ids held for this owner. An owner with none gives 0.
int AccessibleObjectCount(const TWinControl& Owner) {
    auto owner = Registry().find(&Owner);
    return owner == Registry().end() ? 0 : static_cast<int>(owner->second.size());
}

} // namespace tk
