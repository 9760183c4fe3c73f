// The Designer plugin, loaded as Designer and QUiLoader load it: from a plugin folder, into a
// program that does not link the widget itself. The widget is reached through Qt's
// meta-object alone.

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QMetaEnum>
#include <QPluginLoader>
#include <QUiLoader>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const WidgetClass = "layout::LayoutBoxWidget";

TEST(DesignerPlugin, DescribesTheWidgetForTheWidgetBox) {
    QPluginLoader plugin(LAYOUTBOX_DESIGNER_PLUGIN_FILE);
    ASSERT_TRUE(plugin.load()) << plugin.errorString().toStdString();
    auto* widget = qobject_cast<QDesignerCustomWidgetInterface*>(plugin.instance());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->name(), WidgetClass);
    EXPECT_EQ(widget->includeFile(), "LayoutBox/LayoutBoxWidget.h");
    EXPECT_FALSE(widget->isContainer());
    // The widget box's entry is a form of its own: the widget with its class and header.
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(widget->domXml()));
    EXPECT_EQ(dom.documentElement().firstChildElement("widget").attribute("class"), WidgetClass);
    EXPECT_EQ(dom.documentElement()
                  .firstChildElement("customwidgets")
                  .firstChildElement("customwidget")
                  .firstChildElement("header")
                  .text(),
              "LayoutBox/LayoutBoxWidget.h");
    std::unique_ptr<QWidget> made(widget->createWidget(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->metaObject()->className(), WidgetClass);
}

TEST(DesignerPlugin, AFormHoldingTheWidgetLoadsWithItsProperties) {
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(LAYOUTBOX_DESIGNER_PLUGIN_DIR);
    EXPECT_TRUE(loader.availableWidgets().contains(WidgetClass));
    QFile form(LAYOUTBOX_DESIGNER_FORM);
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> window(loader.load(&form));
    ASSERT_NE(window, nullptr) << loader.errorString().toStdString();
    auto* page = window->findChild<QWidget*>("page");
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->metaObject()->className(), WidgetClass);
    EXPECT_EQ(page->property("lines").toStringList(),
              QStringList({"{fontstyle=b}Welcome", "Click {fontcolor=red}any word"}));
    EXPECT_TRUE(page->property("wordWrap").toBool());
    EXPECT_EQ(page->property("leftMargin").toInt(), 21);
    EXPECT_EQ(page->property("lineHeight").toInt(), 30);
    EXPECT_TRUE(page->property("clickEnable").toBool());
    const QMetaEnum breaks = page->metaObject()
                                 ->property(page->metaObject()->indexOfProperty("wordBreaks"))
                                 .enumerator();
    EXPECT_STREQ(breaks.valueToKey(page->property("wordBreaks").toInt()), "Spaces");
    // The page in the window, laid out from the form's markup.
    window->resize(300, 200);
    window->show();
    QApplication::processEvents();
    EXPECT_FALSE(page->property("hasSelection").toBool());
    QMetaObject::invokeMethod(page, "selectAll");
    EXPECT_TRUE(page->property("hasSelection").toBool());
    EXPECT_EQ(page->property("selectedText").toString(), "Welcome\nClick any word");
}

} // namespace
