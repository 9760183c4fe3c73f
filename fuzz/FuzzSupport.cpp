/*
 * Gives the fuzz targets one headless application and one shown layout box, each made on first
 * call and kept for the whole process, plus helpers that cut input bytes into lines and click a
 * child of the box with real mouse events. Box starts the application itself, so a target may call
 * it first.
 */
#include "FuzzSupport.h"

#include "DemoFont.h"

#include <LayoutBox/Toolkit.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

namespace fuzz {

void StartApplication() {
    static bool started = false;
    if (started)
        return;
    started = true;
    // The last argument 1 overwrites any QT_QPA_PLATFORM already set, so fuzzing runs offscreen
    // even with a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static so that the count and names outlive this call.
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    tk::Application().Initialize(argc, argv);
    // Exceptions from handlers would end up here; the fuzzers raise none of their own.
    tk::Application().OnException = [](tk::TObject*, const std::exception&) {};
}

layout::TLayoutBox& Box() {
    static layout::TLayoutBox* box = [] {
        StartApplication();
        auto* b = new layout::TLayoutBox(nullptr);
        b->SetFont(tk::DemoFont());
        b->SetBounds(0, 0, 369, 129);
        b->Handle()->show();
        // Freed before the windowing system goes at exit.
        std::atexit([] { delete &Box(); });
        return b;
    }();
    return *box;
}

std::vector<std::string> Lines(const std::uint8_t* Data, std::size_t Size) {
    // Starts with one empty line, so empty input gives one empty line, and "a\nb\n" gives "a", "b"
    // and "".
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < Size; ++i) {
        if (Data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(Data[i]);
    }
    return lines;
}

void PressChild(layout::TLayoutBox& Box, int Index, bool Right) {
    // Any index may come from fuzz data; out of range it does nothing.
    if (Index < 0 || Index >= Box.ControlCount())
        return;
    tk::TControl* c = Box.Controls(Index);
    const int x = c->Left() + c->Width() / 2;
    const int y = c->Top() + c->Height() / 2;
    Box.ScrollTo(x - 10, y - 10);
    // The box may stop short of the asked-for scroll, so the point is taken from the offsets it
    // really has.
    const QPointF at(x - Box.ScrollOffsetX(), y - Box.ScrollOffsetY());
    const Qt::MouseButton button = Right ? Qt::RightButton : Qt::LeftButton;
    QMouseEvent press(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Box.ClientWidget(), &press);
    QApplication::sendEvent(Box.ClientWidget(), &release);
}

} // namespace fuzz
