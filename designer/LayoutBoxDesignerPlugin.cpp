// The widget in Qt Designer's widget box: its properties in the property editor, and forms
// that hold it written with the header to include.

#include <LayoutBox/LayoutBoxWidget.h>

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QIcon>
#include <QObject>
#include <QString>

namespace {

// Makes the layout box widget available to Qt Designer, which loads it through the plugin IID and
// asks it for its name, group, tooltip, header and starting XML. Each instance dropped on a form
// comes from createWidget, parented to the widget Designer passes. The class name given here, the
// one in domXml and the customwidget entry must all be the same namespaced name for Designer to
// tie them together. initialize only sets a flag, which isInitialized reports. The starting XML
// gives a new box 320 by 160 pixels and sample markup, and states that it extends QWidget and is
// found through the global header.
class LayoutBoxWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit LayoutBoxWidgetPlugin(QObject* parent = nullptr) : QObject(parent) {}

    QString name() const override { return QStringLiteral("layout::LayoutBoxWidget"); }
    QString group() const override { return QStringLiteral("Display Widgets"); }
    QString toolTip() const override {
        return QStringLiteral("A page of markup laid out as clickable words");
    }
    QString whatsThis() const override {
        return QStringLiteral("LayoutBox: lays lines of markup out as a page of live words, "
                              "rules, frames, pictures, icons and tables.");
    }
    QString includeFile() const override { return QStringLiteral("LayoutBox/LayoutBoxWidget.h"); }
    QIcon icon() const override { return QIcon(); }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return new layout::LayoutBoxWidget(parent); }
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface*) override { m_initialized = true; }
    QString domXml() const override {
        return QStringLiteral(
            "<ui language=\"c++\">\n"
            " <widget class=\"layout::LayoutBoxWidget\" name=\"layoutBox\">\n"
            "  <property name=\"geometry\">\n"
            "   <rect><x>0</x><y>0</y><width>320</width><height>160</height></rect>\n"
            "  </property>\n"
            "  <property name=\"markup\">\n"
            "   <string>Put your {fontcolor=red}text {fontcolor=n}here.</string>\n"
            "  </property>\n"
            " </widget>\n"
            " <customwidgets>\n"
            "  <customwidget>\n"
            "   <class>layout::LayoutBoxWidget</class>\n"
            "   <extends>QWidget</extends>\n"
            "   <header location=\"global\">LayoutBox/LayoutBoxWidget.h</header>\n"
            "  </customwidget>\n"
            " </customwidgets>\n"
            "</ui>\n");
    }

private:
    bool m_initialized = false;
};

} // namespace

#include "LayoutBoxDesignerPlugin.moc"
