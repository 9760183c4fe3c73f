// Damaged pictures, handlers that throw, and a page built and freed many times.

#include "LayoutFixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace layouttest {
namespace {

class Hostile : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Box->FullBMPPathPrompt = [this](TObject*, std::string& Name) {
            Name = Dir.filePath(QString::fromStdString(Name)).toStdString();
        };
    }
    void Write(const QString& Name, const QByteArray& Bytes) {
        QFile f(Dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    static QByteArray Encoded(const char* Format, int W, int H) {
        QImage img(W, H, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, Format);
        return bytes;
    }
    // A bitmap header that claims Width by Height pixels of 24 bits, with no pixels after it.
    static QByteArray ClaimingBmp(int Width, int Height) {
        QByteArray b;
        auto put16 = [&](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
        auto put32 = [&](int v) {
            put16(v & 0xFFFF);
            put16((v >> 16) & 0xFFFF);
        };
        b.append("BM");
        // The claimed file size wraps like the 32-bit field it goes into.
        put32(static_cast<int>(static_cast<std::uint32_t>(54 + 3LL * Width * Height)));
        put32(0);
        put32(54);
        put32(40), put32(Width), put32(Height), put16(1), put16(24);
        put32(0), put32(0), put32(2835), put32(2835), put32(0), put32(0);
        return b;
    }
    QTemporaryDir Dir;
};

// Whatever the bytes, a picture either shows at its size or leaves the empty image of an
// unreadable file; the rest of the line is laid out and nothing is left half-made.
TEST_F(Hostile, DamagedPicturesShowAsUnreadable) {
    const QByteArray bmp = Encoded("BMP", 7, 5), png = Encoded("PNG", 7, 5);
    struct Case {
        QString Name;
        QByteArray Bytes;
    };
    std::vector<Case> cases = {{"huge.bmp", ClaimingBmp(60000, 60000)},
                               {"garbage.bmp", QByteArray("BM") + QByteArray(300, '\xAB')},
                               {"empty.png", QByteArray()}};
    for (int cut : {2, 14, 30, 54, 60})
        cases.push_back({QString("bmp%1.bmp").arg(cut), bmp.left(cut)});
    for (int cut : {8, 20, 33, 40, int(png.size()) - 12, int(png.size()) - 4})
        cases.push_back({QString("png%1.png").arg(cut), png.left(cut)});
    for (const auto& c : cases) {
        Write(c.Name, c.Bytes);
        Build({"{picture=" + c.Name.toStdString() + "}after", "next"});
        auto images = Children<TImage>();
        ASSERT_EQ(images.size(), 1u) << c.Name.toStdString();
        const bool shown = !images[0]->Picture().Empty();
        if (shown) {
            EXPECT_EQ(images[0]->Width(), 7) << c.Name.toStdString();
            EXPECT_EQ(images[0]->Height(), 5) << c.Name.toStdString();
        } else {
            EXPECT_EQ(images[0]->Width(), 105) << c.Name.toStdString();
            EXPECT_EQ(images[0]->Height(), 105) << c.Name.toStdString();
        }
        auto* after = LabelByCaption("after");
        ASSERT_NE(after, nullptr) << c.Name.toStdString();
        EXPECT_EQ(after->Top(), shown ? 5 + 5 : 5) << c.Name.toStdString();
        EXPECT_EQ(LabelByCaption("next")->Top(), after->Top() + 16);
        Box->ClientWidget()->repaint();
    }
}

TEST_F(Hostile, DamagedGlyphsAbandonTheirLineOnly) {
    Write("sound", ClaimingBmp(60000, 60000));
    Write("help", Encoded("BMP", 32, 16).left(40));
    Build({"a {sound=x} b", "c {hidden=y} d", "e"});
    EXPECT_NE(LabelByCaption("a"), nullptr);
    EXPECT_EQ(LabelByCaption("b"), nullptr);
    EXPECT_EQ(LabelByCaption("d"), nullptr);
    ASSERT_NE(LabelByCaption("e"), nullptr);
    EXPECT_EQ(LabelByCaption("e")->Top(), 5 + 2 * 16);
}

// A glyph of any size that the page's budget allows loads, however many icons show it.
TEST_F(Hostile, LargeGlyphsLoad) {
    Write("sound", Encoded("BMP", 1100, 1000));
    Build({"a {sound=x.wav} b c"});
    for (const char* word : {"a", "b", "c"})
        EXPECT_NE(LabelByCaption(word), nullptr) << word;
    auto icons = Children<layout::TLayoutIcon>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->FileName(), "x.wav");
    EXPECT_EQ(icons[0]->Glyph().Width(), 1100);
    EXPECT_EQ(icons[0]->Left(), LabelByCaption("a")->Left() + W("a") + Sp());
}

// Every picture and icon that names a file shows the one image decoded from it in this pass,
// and the icons share the strip they draw from it: the page holds one copy of each, not 20.
TEST_F(Hostile, PicturesAndGlyphsShareOneDecodePerPass) {
    Write("big.png", Encoded("PNG", 2000, 1500));
    Write("sound", Encoded("BMP", 600, 600));
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back("{picture=big.png}{sound=s}");
    Box->Lines().Clear();
    for (const auto& l : lines)
        Box->Lines().Add(l);
    auto heap = [] {
        const auto m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    const long long before = heap();
    Box->BuildLayout();
    const long long grown = heap() - before;
    // One decoded picture is 12 MB and one glyph with its strip under 3 MB; unshared, the
    // page would hold 20 of each.
    EXPECT_LT(grown, 24LL << 20) << "the page took " << grown << " bytes";
    auto images = Children<TImage>();
    ASSERT_EQ(images.size(), 20u);
    auto icons = Children<layout::TLayoutIcon>();
    ASSERT_EQ(icons.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(images[i]->Width(), 2000);
        EXPECT_EQ(images[i]->Picture().Bitmap().Image(), images[0]->Picture().Bitmap().Image());
        EXPECT_EQ(icons[i]->Glyph().Image(), icons[0]->Glyph().Image());
    }
    ASSERT_FALSE(icons[0]->Glyph().Empty());
    // The page paints from the shared images.
    Box->ClientWidget()->repaint();
}

// Past the page's budget of decoded pixels a further picture reads as unreadable; a file
// already decoded costs nothing more.
TEST_F(Hostile, PixelBudgetRefusesFurtherPictures) {
    EXPECT_EQ(Box->PixelBudget(), TLayoutBox::DefaultPixelBudget);
    Write("a.png", Encoded("PNG", 100, 60));
    Write("b.png", Encoded("PNG", 100, 50));
    Write("c.png", Encoded("PNG", 10, 10));
    Write("sound", Encoded("BMP", 32, 16));
    Box->SetPixelBudget(100 * 60 + 10 * 10 + 32 * 16);
    Build({"{picture=a.png}", "{picture=b.png}", "{picture=a.png}", "{picture=c.png}",
           "x {sound=s} y"});
    auto images = Children<TImage>();
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0]->Height(), 60);
    EXPECT_TRUE(images[1]->Picture().Empty()) << "b would take the page past its budget";
    EXPECT_EQ(images[1]->Height(), 105);
    EXPECT_EQ(images[2]->Height(), 60);
    EXPECT_EQ(images[3]->Height(), 10);
    ASSERT_EQ(Children<layout::TLayoutIcon>().size(), 1u);
    EXPECT_FALSE(Children<layout::TLayoutIcon>()[0]->Glyph().Empty());
    EXPECT_NE(LabelByCaption("y"), nullptr);

    // One pixel less, and the glyph is refused like an unreadable one: its line ends there.
    Box->SetPixelBudget(100 * 60 + 10 * 10 + 32 * 16 - 1);
    Box->BuildLayout();
    EXPECT_TRUE(Children<layout::TLayoutIcon>()[0]->Glyph().Empty());
    EXPECT_EQ(LabelByCaption("y"), nullptr);

    // Each pass has the whole budget again, and no budget at all shows no picture.
    Box->SetPixelBudget(-5);
    EXPECT_EQ(Box->PixelBudget(), 0);
    Build({"{picture=c.png}"});
    EXPECT_TRUE(Children<TImage>()[0]->Picture().Empty());
}

// A black RGB picture of Width by Height pixels as a PNG file, its rows compressed as they
// are written: a picture of many megapixels takes a few hundred kilobytes and little memory.
void WriteBlackPng(const QString& Path, int Width, int Height) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    auto chunk = [&f](const char* Type, const QByteArray& Body) {
        auto put32 = [&f](std::uint32_t v) {
            const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
            f.write(b, 4);
        };
        put32(static_cast<std::uint32_t>(Body.size()));
        const QByteArray typed = QByteArray(Type) + Body;
        f.write(typed);
        put32(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), typed.size())));
    };
    f.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    for (const int v : {Width, Height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char(v >> shift));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    chunk("IHDR", header);
    // Each row: filter byte 0, then three zero bytes a pixel.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_BEST_SPEED), Z_OK);
    const std::vector<Bytef> row(1 + 3 * static_cast<std::size_t>(Width), 0);
    std::vector<Bytef> out(1 << 16);
    QByteArray data;
    for (int y = 0; y <= Height; ++y) {
        const bool last = y == Height;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int status;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(reinterpret_cast<const char*>(out.data()),
                        static_cast<qsizetype>(out.size() - z.avail_out));
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    chunk("IDAT", data);
    chunk("IEND", QByteArray());
}

// The budget is what one picture may take, whatever limit the image readers keep of their
// own: a picture just under it loads and shows at its size, one just over it reads as
// unreadable before a pixel is decoded.
TEST_F(Hostile, OnePictureJustUnderTheBudgetLoadsAndJustOverDoesNot) {
    const long long budget = TLayoutBox::DefaultPixelBudget;
    ASSERT_EQ(Box->PixelBudget(), budget);
    const int width = 8192;
    const int under = static_cast<int>(budget / width) - 1, over = under + 2;
    ASSERT_LT(static_cast<long long>(width) * under, budget);
    ASSERT_GT(static_cast<long long>(width) * over, budget);
    WriteBlackPng(Dir.filePath("under.png"), width, under);
    WriteBlackPng(Dir.filePath("over.png"), width, over);
    Build({"{picture=under.png}"});
    ASSERT_EQ(Children<TImage>().size(), 1u);
    TImage* image = Children<TImage>()[0];
    ASSERT_FALSE(image->Picture().Empty()) << "a picture within the budget reads";
    EXPECT_EQ(image->Width(), width);
    EXPECT_EQ(image->Height(), under);
    Build({"{picture=over.png}"});
    ASSERT_EQ(Children<TImage>().size(), 1u);
    EXPECT_TRUE(Children<TImage>()[0]->Picture().Empty());
}

// Sharing ends with the pass: a file rewritten between two passes is read again, even when
// its size and times are what they were.
TEST_F(Hostile, RewrittenFileIsReadAgainInTheNextPass) {
    QImage red(8, 5, QImage::Format_RGB32), blue(8, 5, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QString path = Dir.filePath("p.bmp");
    ASSERT_TRUE(red.save(path, "BMP"));
    const QDateTime stamp = QFileInfo(path).lastModified();
    Build({"{picture=p.bmp}"});
    ASSERT_EQ(Children<TImage>().size(), 1u);
    EXPECT_EQ(Children<TImage>()[0]->Picture().Bitmap().Image()->pixel(0, 0),
              QColor(Qt::red).rgb());

    ASSERT_TRUE(blue.save(path, "BMP"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    Box->BuildLayout();
    ASSERT_EQ(Children<TImage>().size(), 1u);
    EXPECT_EQ(Children<TImage>()[0]->Picture().Bitmap().Image()->pixel(0, 0),
              QColor(Qt::blue).rgb());
}

// Watches the work until Finish: should it not be done after a few seconds, Unblock is called
// from another thread, again and again until it is, and Finish reports that it had to.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> Unblock) {
        FThread = std::thread([this, Unblock = std::move(Unblock)] {
            std::unique_lock lock(FMutex);
            auto finished = [this] { return FFinished; };
            if (FDone.wait_for(lock, std::chrono::seconds(10), finished))
                return;
            FFired = true;
            do {
                lock.unlock();
                Unblock();
                lock.lock();
            } while (!FDone.wait_for(lock, std::chrono::milliseconds(50), finished));
        });
    }
    ~Watchdog() { Finish(); }
    // True when the watched work had to be freed.
    bool Finish() {
        {
            std::lock_guard lock(FMutex);
            FFinished = true;
        }
        FDone.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FFired;
    }

private:
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    bool FFired = false;
    std::thread FThread;
};

// A name that is no regular file is never opened for reading: a FIFO nobody writes to, or an
// idle pipe, reads as an unreadable file at once. Should a build block on one, the watchdog
// writes to the FIFO and closes the pipe, so the test fails instead of hanging.
TEST_F(Hostile, FifosAndPipesReadAsUnreadable) {
    const std::string fifo = Dir.filePath("fifo").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Dir.filePath("sound").toStdString().c_str(), 0600), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string idlePipe = "/dev/fd/" + std::to_string(pipeEnds[0]);
    Box->FullBMPPathPrompt = [&](TObject*, std::string& Name) {
        if (Name != idlePipe)
            Name = Dir.filePath(QString::fromStdString(Name)).toStdString();
    };
    // A reader blocked in opening a FIFO counts as its reader, so a writer that does not wait
    // gets in, and closing it ends the reader's file.
    const int pipeWriter = pipeEnds[1];
    std::atomic<bool> pipeClosed = false;
    Watchdog watchdog([&] {
        for (const auto& name : {fifo, Dir.filePath("sound").toStdString()})
            if (int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                close(fd);
        if (!pipeClosed.exchange(true))
            close(pipeWriter);
    });
    Build({"{picture=fifo}a", "{picture=" + idlePipe + "}b", "c {sound=x} d", "e"});
    const bool blocked = watchdog.Finish();
    close(pipeEnds[0]);
    if (!pipeClosed.exchange(true))
        close(pipeWriter);
    ASSERT_FALSE(blocked) << "the build blocked on a FIFO or a pipe";

    auto images = Children<TImage>();
    ASSERT_EQ(images.size(), 2u);
    for (auto* image : images) {
        EXPECT_TRUE(image->Picture().Empty());
        EXPECT_EQ(image->Width(), 105);
        EXPECT_EQ(image->Height(), 105);
    }
    EXPECT_EQ(LabelByCaption("a")->Top(), 5);
    EXPECT_EQ(LabelByCaption("b")->Top(), 5 + 16);
    // An unreadable glyph leaves its icon without a picture and ends the line.
    auto icons = Children<layout::TLayoutIcon>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(icons[0]->Glyph().Empty());
    EXPECT_EQ(LabelByCaption("d"), nullptr);
    ASSERT_NE(LabelByCaption("e"), nullptr);
    EXPECT_EQ(LabelByCaption("e")->Top(), 5 + 3 * 16);
}

TEST_F(Hostile, HandlersThatThrow) {
    std::vector<std::string> seen;
    Application().OnException = [&](TObject*, const std::exception& e) {
        seen.push_back(e.what());
    };
    // Inside a pass: a picture's prompt is dropped by the picture, an icon's ends the line.
    Box->FullBMPPathPrompt = [](TObject* Sender, std::string&) {
        throw Exception("prompt failed");
    };
    Build({"a {picture=p} b", "c {sound=s} d", "e"});
    EXPECT_NE(LabelByCaption("b"), nullptr);
    EXPECT_EQ(LabelByCaption("d"), nullptr);
    EXPECT_NE(LabelByCaption("e"), nullptr);
    EXPECT_TRUE(seen.empty()) << "exceptions inside the pass never reach the application";

    // From the mouse: to the application, and the program goes on.
    Box->FullBMPPathPrompt = nullptr;
    Box->OnIconClick = [](TObject*, layout::TLayoutIconType, const std::string&) {
        throw Exception("icon handler failed");
    };
    Box->OnWordClick = [](TObject*, TMouseButton, TShiftState, int, int, const std::string&) {
        throw std::runtime_error("word handler failed");
    };
    Build({"{sound=s} word"});
    ClickControl(Children<layout::TLayoutIcon>()[0]);
    ClickControl(LabelByCaption("word"));
    Application().OnException = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"icon handler failed", "word handler failed"}));
}

// A page of every element, built and freed over and over, with its words and icons pressed:
// the heap does not grow.
TEST_F(Hostile, SoakLeavesNothingBehind) {
    Write("pic.png", Encoded("PNG", 6, 4));
    Write("sound", Encoded("BMP", 32, 16));
    Write("help", Encoded("BMP", 32, 16));
    Build({"Put your {fontcolor=red}text{fontcolor=n} here.", "{drawline}", "{startbox}",
           "{sound=a.wav} boxed {hidden=secret_words} {picture=pic.png}", "{stopbox}",
           "{picture=missing.bmp} {STARTTABLE=2|fixedrow}", "a|b", "c|d", "{STOPTABLE} end"});
    auto round = [&] {
        Box->BuildLayout();
        for (auto* l : Labels())
            if (l->Visible())
                ClickControl(l);
        for (auto* icon : Children<layout::TLayoutIcon>())
            ClickControl(icon);
        Box->ClientWidget()->repaint();
        Box->ClearLayout();
        QApplication::processEvents();
    };
    for (int i = 0; i < 50; ++i)
        round();
    const auto before = mallinfo2().uordblks;
    for (int i = 0; i < 950; ++i)
        round();
    const auto after = mallinfo2().uordblks;
    EXPECT_LT(static_cast<long long>(after) - static_cast<long long>(before), 64 * 1024)
        << "the heap grew from " << before << " to " << after << " bytes";
}

} // namespace
} // namespace layouttest
