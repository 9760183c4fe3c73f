#include "View.h"

#include "Files.h"
#include "Page.h"

#include <LayoutBox/LayoutBoxWidget.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

namespace layoutboxtool {

namespace {

void PrintJson(const QJsonObject& Object) {
    const QByteArray line = QJsonDocument(Object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    // A script reads each line as it comes.
    std::fflush(stdout);
}

const char* ButtonName(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return "right";
    case Qt::MiddleButton:
        return "middle";
    default:
        return "left";
    }
}

// The window: the page, the watcher on the file and its folder, and the last lines laid out.
class TViewer : public QMainWindow {
public:
    explicit TViewer(const TToolOptions& Options)
        : FOptions(Options),
          FPath(QFileInfo(QString::fromStdString(Options.Input)).absoluteFilePath()) {
        FPage = new layout::LayoutBoxWidget;
        setCentralWidget(FPage);
        layout::TLayoutBox& box = *FPage->box();
        box.SetFont(DemoFont());
        for (const auto& [name, value] : Options.Sets)
            SetBoxProperty(box, name, value);
        const std::string base = Options.Base;
        FPage->setPictureResolver([base](const QString& Name) {
            return QString::fromStdString(ResolveBitmapName(base, Name.toStdString()));
        });
        FPage->resize(Options.Width, Options.Height);
        resize(Options.Width, Options.Height);
        setWindowTitle(QStringLiteral("layoutbox view - ") + QFileInfo(FPath).fileName());

        connect(FPage, &layout::LayoutBoxWidget::wordClicked,
                [](const QString& Word, Qt::MouseButton Button, Qt::KeyboardModifiers Mods,
                   QPoint Pos) {
                    PrintJson({{"event", "word"},
                               {"word", Word},
                               {"button", ButtonName(Button)},
                               {"shift", bool(Mods & Qt::ShiftModifier)},
                               {"ctrl", bool(Mods & Qt::ControlModifier)},
                               {"alt", bool(Mods & Qt::AltModifier)},
                               {"x", Pos.x()},
                               {"y", Pos.y()}});
                });
        connect(FPage, &layout::LayoutBoxWidget::iconClicked,
                [](layout::LayoutBoxWidget::IconKind Kind, const QString& FileName) {
                    PrintJson(
                        {{"event", "icon"},
                         {"kind", Kind == layout::LayoutBoxWidget::SoundIcon ? "sound" : "hidden"},
                         {"fileName", FileName}});
                });

        // Editors often write a new file and rename it over the old one: the folder's watch
        // sees that, and the file's watch is taken up again on the new file.
        FWatcher.addPath(QFileInfo(FPath).absolutePath());
        FWatcher.addPath(FPath);
        FReload.setSingleShot(true);
        connect(&FReload, &QTimer::timeout, this, [this] { Reload(); });
        connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Changed(); });
        connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Changed(); });
    }

    // One reload for the burst of changes a save makes: it waits until the file has been quiet
    // for QuietMs, but never more than MaxWaitMs after the first change it has not shown, so
    // that a file written to without pause is still shown as it grows.
    static constexpr int QuietMs = 50;
    static constexpr int MaxWaitMs = 250;
    void Changed() {
        if (!FReload.isActive())
            FFirstChange.start();
        const qint64 left = MaxWaitMs - FFirstChange.elapsed();
        FReload.start(static_cast<int>(std::clamp<qint64>(left, 0, QuietMs)));
    }

    // Lays the file out when it reads and differs from the page shown. False when it does not
    // read; the page shown stays.
    bool Reload() {
        if (!FWatcher.files().contains(FPath) && QFileInfo::exists(FPath))
            FWatcher.addPath(FPath);
        tk::TStringList lines;
        try {
            // What is followed is read only when it is a regular file: a FIFO put in its place
            // would hold the window in open or read until a writer came.
            lines = ReadLines(FOptions.Input, FOptions.MaxInput, true);
        } catch (const TUsageError& e) {
            if (FLastError != e.what()) {
                FLastError = e.what();
                std::fprintf(stderr, "layoutbox: %s (the last good page stays)\n", e.what());
                PrintJson({{"event", "unreadable"}, {"message", QString::fromStdString(e.what())}});
            }
            return false;
        }
        FLastError.clear();
        if (FLoaded && lines.Items() == FPage->box()->Lines().Items())
            return true;
        FLoaded = true;
        QStringList qlines;
        for (const std::string& line : lines.Items())
            qlines.append(QString::fromStdString(line));
        FPage->setLines(qlines);
        PrintJson({{"event", "page"},
                   {"file", QString::fromStdString(FOptions.Input)},
                   {"lines", lines.Count()},
                   {"controls", FPage->box()->ControlCount()}});
        return true;
    }

private:
    TToolOptions FOptions;
    QString FPath;
    layout::LayoutBoxWidget* FPage = nullptr;
    QFileSystemWatcher FWatcher;
    QTimer FReload;
    QElapsedTimer FFirstChange;
    std::string FLastError;
    bool FLoaded = false;
};

} // namespace

int RunView(const TToolOptions& Options, int& Argc, char** Argv) {
    QApplication app(Argc, Argv);
    TViewer viewer(Options);
    if (!viewer.Reload())
        return 2;
    viewer.show();
    return QApplication::exec();
}

} // namespace layoutboxtool
