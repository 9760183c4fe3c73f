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

#include <unordered_map>

namespace tk {

namespace {

// The accessible objects made for the items of each control, by item.
std::unordered_map<const TWinControl*, std::unordered_map<const TControl*, QAccessible::Id>>&
Registry() {
    static std::unordered_map<const TWinControl*,
                              std::unordered_map<const TControl*, QAccessible::Id>>
        registry;
    return registry;
}
// Items with an object, over all controls: removing an item looks nothing up while it is 0.
int LiveObjects = 0;

TAccessibleItems* ItemsOf(TWinControl* Control) {
    return dynamic_cast<TAccessibleItems*>(Control);
}

QAccessible::Role RoleOf(TAccessibleRole Role) {
    switch (Role) {
    case arStaticText:
        return QAccessible::StaticText;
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
    TItemAccessible(TWinControl& Owner, TControl* Item)
        : FOwner(&Owner), FOwnerRef(&Owner), FItem(Item) {}

    bool isValid() const override {
        TControl* item = FItem.Get();
        return FOwnerRef && item && item->Parent() == FOwner;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QWidget* w = FOwnerRef ? FOwner->Handle() : nullptr;
        return w && w->window() ? w->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return FOwnerRef && FOwner->Handle()
                   ? QAccessible::queryAccessibleInterface(FOwner->Handle())
                   : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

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
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType T) override {
        if (T == QAccessible::ActionInterface && isValid() && Describe().Pressable)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        return isValid() && Describe().Pressable ? QStringList{pressAction()} : QStringList{};
    }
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
    TAccessibleItem Describe() const { return ItemsOf(FOwner)->AccessibleDescribe(FItem.Get()); }

    TWinControl* FOwner;
    TComponentRef<TWinControl> FOwnerRef;
    TComponentRef<TControl> FItem;
};

QAccessibleInterface* ItemInterface(TWinControl& Owner, TControl* Item) {
    if (!Item)
        return nullptr;
    if (Item->IsWindowed()) {
        QWidget* w = static_cast<TWinControl*>(Item)->Handle();
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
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

// The control itself: a document whose children are its items.
class TDocumentAccessible : public QAccessibleWidget {
public:
    explicit TDocumentAccessible(THostScrollArea* Area)
        : QAccessibleWidget(Area, QAccessible::Document), FArea(Area) {}

    TWinControl* Control() const { return FArea->Host.Control; }
    TAccessibleItems* Items() const { return Control() ? ItemsOf(Control()) : nullptr; }

    int childCount() const override { return Items() ? Items()->AccessibleCount() : 0; }
    QAccessibleInterface* child(int Index) const override {
        TAccessibleItems* items = Items();
        return items ? ItemInterface(*Control(), items->AccessibleItemAt(Index)) : nullptr;
    }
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
    QAccessibleInterface* focusChild() const override {
        TAccessibleItems* items = Items();
        if (!items || !FArea->hasFocus())
            return nullptr;
        return ItemInterface(*Control(), items->AccessibleFocus());
    }
    QString text(QAccessible::Text T) const override {
        if (T == QAccessible::Name && Control())
            return DecodeText(Control()->Name());
        return QAccessibleWidget::text(T);
    }

private:
    THostScrollArea* FArea;
};

// ---------------------------------------------------------------- string grids

class TGridAccessible;

// One cell of a grid: a header cell in a fixed row or column, a plain cell otherwise.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TGridAccessible* Table, TStringGrid* Grid, int Row, int Col)
        : FTable(Table), FGrid(Grid), FRow(Row), FCol(Col) {}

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
    QRect rect() const override {
        if (!isValid())
            return {};
        const TRect r = FGrid->CellRect(FCol, FRow);
        if (r.Width() <= 0 || r.Height() <= 0)
            return {};
        return QRect(FGrid->ClientWidget()->mapToGlobal(QPoint(r.Left, r.Top)),
                     QSize(r.Width(), r.Height()));
    }
    QAccessible::Role role() const override {
        if (!isValid())
            return QAccessible::NoRole;
        if (FRow < FGrid->FixedRows())
            return QAccessible::ColumnHeader;
        if (FCol < FGrid->FixedCols())
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = !isValid();
        s.readOnly = true;
        return s;
    }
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
        TWinControl* owner = Grid() ? Grid()->Parent() : nullptr;
        if (owner && ItemsOf(owner) && owner->Handle())
            return QAccessible::queryAccessibleInterface(owner->Handle());
        return QAccessibleWidget::parent();
    }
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
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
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
    mutable std::unordered_map<long long, QAccessible::Id> FCells;
};

QAccessibleInterface* TCellAccessible::parent() const {
    return table();
}
QAccessibleInterface* TCellAccessible::table() const {
    return FGrid ? FTable : nullptr;
}
QList<QAccessibleInterface*> TCellAccessible::columnHeaderCells() const {
    QList<QAccessibleInterface*> out;
    if (isValid() && FRow >= FGrid->FixedRows())
        for (int r = 0; r < FGrid->FixedRows(); ++r)
            out.append(FTable->cellAt(r, FCol));
    return out;
}
QList<QAccessibleInterface*> TCellAccessible::rowHeaderCells() const {
    QList<QAccessibleInterface*> out;
    if (isValid() && FCol >= FGrid->FixedCols())
        for (int c = 0; c < FGrid->FixedCols(); ++c)
            out.append(FTable->cellAt(FRow, c));
    return out;
}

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
        break;
    }
    case aeShown:
    case aeHidden: {
        QAccessibleEvent e(iface,
                           Event == aeShown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&e);
        break;
    }
    case aeNameChanged: {
        QAccessibleEvent e(iface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
        break;
    }
    }
}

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

int AccessibleObjectCount(const TWinControl& Owner) {
    auto owner = Registry().find(&Owner);
    return owner == Registry().end() ? 0 : static_cast<int>(owner->second.size());
}

} // namespace tk
