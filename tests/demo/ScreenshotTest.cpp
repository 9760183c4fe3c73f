// project1 --screenshot, run as a program without a display: the picture is the form after a
// press of "Set text to LayoutBox", every red word where this process lays it out.

#include "Evidence.h"
#include "Unit1.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tk;
using layout::TLayoutLabel;

// Code stays -1 unless the process ended normally.
struct TRun {
    int Code = -1;
    std::string Err;
};

// Runs the demo program with the given arguments and waits for it with no time limit. It returns
// the exit code and everything written to standard error.
TRun RunDemo(const QStringList& Args) {
    QProcess p;
    // No display and no platform named: the picture must not need either.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(PROJECT1_EXE), Args);
    EXPECT_TRUE(p.waitForStarted()) << "cannot start " << PROJECT1_EXE;
    p.waitForFinished(-1);
    TRun r;
    // A crash counts as -1, so it cannot look like a success code.
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

TEST(Screenshot, ShowsTheFormAfterAPressOfSetText) {
    QTemporaryDir dir;
    const QString file = dir.filePath("demo.png");
    const TRun r = RunDemo({"--screenshot", file});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const QImage image(file);
    ASSERT_FALSE(image.isNull());

    // The same form in this process, pressed the same way, says where everything is.
    TForm1 form(nullptr);
    form.Show();
    QApplication::processEvents();
    // The picture covers exactly the form's client area, so its pixels line up with the form's
    // client coordinates.
    EXPECT_EQ(image.size(), QSize(form.ClientWidth(), form.ClientHeight()));
    form.Button1Click(&form);
    // Labels are placed relative to the box's client widget. This offset moves them into the
    // form's client coordinates, which are the picture's coordinates.
    const QPoint view = form.LayoutBox1->ClientWidget()->mapTo(form.Handle(), QPoint(0, 0));
    int redWords = 0;
    for (int i = 0; i < form.LayoutBox1->ControlCount(); ++i) {
        auto* l = dynamic_cast<TLayoutLabel*>(form.LayoutBox1->Controls(i));
        if (!l)
            continue;
        int red = 0, other = 0;
        // Scans the label's rectangle and counts strongly red pixels (red above 150, green and
        // blue below 100) and dark pixels (no channel at 110 or more).
        for (int y = l->Top(); y < l->Top() + l->Height(); ++y)
            for (int x = l->Left(); x < l->Left() + l->Width(); ++x) {
                const QColor c = image.pixelColor(view.x() + x, view.y() + y);
                const bool isRed = c.red() > 150 && c.green() < 100 && c.blue() < 100;
                const bool isDark = std::max({c.red(), c.green(), c.blue()}) < 110;
                red += isRed;
                other += isDark;
            }
        if (l->Font().Color() == clRed) {
            EXPECT_GT(red, 2) << l->Caption();
            ++redWords;
        } else {
            // Non-red words must show some dark text and no red at all.
            EXPECT_GT(other, 2) << l->Caption();
            EXPECT_EQ(red, 0) << l->Caption();
        }
    }
    // The six words of "Don't be afraid to experiment !" are the only red ones.
    EXPECT_EQ(redWords, 6);
    testsupport::SaveOnFailure(image, "screenshot");
}

TEST(Screenshot, RefusesWhatItDoesNotKnow) {
    TRun r = RunDemo({"--screenshot"});
    // Bad arguments end with code 2: a missing file name or an unknown option, which is named in
    // quotes. A file that cannot be written ends with code 1 and names the path.
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("--screenshot needs a file name"), std::string::npos) << r.Err;
    r = RunDemo({"--frobnicate"});
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("'--frobnicate'"), std::string::npos) << r.Err;
    r = RunDemo({"--screenshot", "/nonexistent-folder/demo.png"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("/nonexistent-folder/demo.png"), std::string::npos) << r.Err;
}

} // namespace
