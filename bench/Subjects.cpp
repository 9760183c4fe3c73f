// The pages and the measured calls: the Latin, Chinese and Arabic pages, the box's operations
// on them, QTextDocument on the same page as HTML, and the catalogue that makes each subject
// by its benchmark's name.

#include "Subjects.h"

#include "DemoFont.h"
#include "Document.h"
#include "Peers.h"

#include <LayoutBox/Toolkit.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTextDocument>
#include <QWidget>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>

namespace bench {

QFont DemoQFont() {
    QFont f("System");
    f.setPixelSize(13);
    return f;
}

const std::vector<std::string>& LatinPage(int Words) {
    static std::map<int, std::vector<std::string>> pages;
    auto& p = pages[Words];
    if (p.empty())
        p = MakeDocument({Words, 12, true, true});
    return p;
}

std::string HtmlPage(int Words) {
    return MakeHtml(LatinPage(Words));
}

double LabelCount(const layout::TLayoutBox& Box) {
    int labels = 0;
    for (int i = 0; i < Box.ControlCount(); ++i)
        labels += dynamic_cast<const layout::TLayoutLabel*>(Box.Controls(i)) != nullptr;
    return labels;
}

void FillBox(layout::TLayoutBox& Box, const std::vector<std::string>& Lines) {
    Box.SetFont(tk::DemoFont());
    Box.SetBounds(0, 0, 369, 129);
    for (const auto& l : Lines)
        Box.Lines().Add(l);
}

namespace {

// The opening of Lu Xun's "A Madman's Diary" (1918, public domain), a paragraph a line, as a
// reader's page of modern Chinese has it: no spaces, the dictionary finds the words.
const char* const Diary[] = {
    "今天晚上，很好的月光。",
    "我不见他，已是三十多年；今天见了，精神分外爽快。才知道以前的三十多年，全是发昏；然而须十分小"
    "心。不然，那赵家的狗，何以看我两眼呢？",
    "我怕得有理。",
    "今天全没月光，我知道不妙。早上小心出门，赵贵翁的眼色便怪：似乎怕我，似乎想害我。还有七八个人"
    "，交头接耳的议论我，又怕我看见。一路上的人，都是如此。其中最凶的一个人，张着嘴，对我笑了一笑"
    "；我便从头直冷到脚跟，晓得他们布置，都已妥当了。",
    "我可不怕，仍旧走我的路。前面一伙小孩子，也在那里议论我；眼色也同赵贵翁一样，脸色也都铁青。我"
    "想我同小孩子有什么仇，他也这样。忍不住大声说，“你告诉我！”他们可就跑了。",
};

// The opening of Imru' al-Qais's ode (sixth century) and two lines of al-Mutanabbi (tenth
// century), both public domain: a page of Arabic, a verse a line.
const char* const Verses[] = {
    "قفا نبك من ذكرى حبيب ومنزل بسقط اللوى بين الدخول فحومل",
    "فتوضح فالمقراة لم يعف رسمها لما نسجتها من جنوب وشمأل",
    "ترى بعر الآرام في عرصاتها وقيعانها كأنه حب فلفل",
    "كأني غداة البين يوم تحملوا لدى سمرات الحي ناقف حنظل",
    "وقوفا بها صحبي علي مطيهم يقولون لا تهلك أسى وتجمل",
    "وإن شفائي عبرة مهراقة فهل عند رسم دارس من معول",
    "الخيل والليل والبيداء تعرفني والسيف والرمح والقرطاس والقلم",
    "أنا الذي نظر الأعمى إلى أدبي وأسمعت كلماتي من به صمم",
};

} // namespace

// The passage again and again, with a style tag now and then, until the dictionary cuts at
// least Words labels out of it.
const std::vector<std::string>& ChinesePage(int Words) {
    static std::map<int, std::vector<std::string>> pages;
    auto& p = pages[Words];
    if (!p.empty())
        return p;
    layout::TLayoutBox box(nullptr);
    box.SetFont(tk::DemoFont());
    box.SetWordBreaks(layout::wbDictionary);
    for (const char* line : Diary)
        box.Lines().Add(line);
    box.BuildLayout();
    const int perPassage = static_cast<int>(LabelCount(box));
    for (int n = 0, i = 0; n < Words; n += perPassage, ++i)
        for (const char* line : Diary)
            p.push_back(i % 4 == 1 ? std::string("{fontstyle=b}") + line + "{fontstyle=n}" : line);
    return p;
}

// The verses again and again, with a style tag now and then as on the Latin page, until the
// page holds Words words.
const std::vector<std::string>& ArabicPage(int Words) {
    static std::map<int, std::vector<std::string>> pages;
    auto& p = pages[Words];
    if (!p.empty())
        return p;
    int n = 0;
    for (int i = 0; n < Words; ++i) {
        const std::string verse = Verses[i % std::size(Verses)];
        n += static_cast<int>(std::count(verse.begin(), verse.end(), ' ')) + 1;
        p.push_back(i % 4 == 1 ? "{fontstyle=b}" + verse + "{fontstyle=n}" : verse);
    }
    return p;
}

// The heap in use. mallinfo2 counts the chunks that glibc keeps in its per-thread cache as in
// use although they are free, so a figure would move with what was last freed (up to some tens
// of kilobytes, 0.6 bytes a word on a page of 100,000). The cache is emptied first: as many
// chunks of every cached size as it can hold are taken, and given back after the count; they
// are counted alike in every figure, so they cancel out of a difference.
double HeapBytes() {
    constexpr std::size_t MaxCachedSize = 1032, Step = 16, PerSize = 16;
    void* held[(MaxCachedSize / Step + 1) * PerSize];
    std::size_t count = 0;
    for (std::size_t size = 8; size <= MaxCachedSize; size += Step)
        for (std::size_t i = 0; i < PerSize; ++i)
            held[count++] = std::malloc(size);
    const double bytes = static_cast<double>(mallinfo2().uordblks);
    for (std::size_t i = 0; i < count; ++i)
        std::free(held[i]);
    return bytes;
}

double PageBytesPerWord(int Words) {
    auto box = std::make_unique<layout::TLayoutBox>(nullptr);
    box->SetFont(tk::DemoFont());
    for (const auto& l : LatinPage(Words))
        box->Lines().Add(l);
    box->BuildLayout(); // warms the caches that outlive a page
    box->ClearLayout();
    const double before = HeapBytes();
    box->BuildLayout();
    return (HeapBytes() - before) / Words;
}

namespace {

// BuildLayout of the whole page again and again in the demo's box (each frees the page before),
// with the given word breaks and direction; shown: the box is on screen and each call is
// followed by the repaint it asks for.
class TBuild final : public TSubject {
public:
    TBuild(const std::vector<std::string>& Lines, layout::TWordBreaks Breaks,
           layout::TBiDiMode Mode, bool Shown)
        : Box(nullptr), Shown(Shown) {
        Box.SetWordBreaks(Breaks);
        Box.SetBiDiMode(Mode);
        if (Shown) {
            Box.SetBounds(0, 0, 369, 129);
            Box.Handle()->show();
        }
        FillBox(Box, Lines);
    }
    void Call() override {
        Box.BuildLayout();
        if (Shown)
            QApplication::processEvents(); // the repaint that follows
    }
    double Labels() const override { return LabelCount(Box); }

private:
    layout::TLayoutBox Box;
    bool Shown;
};

// The page wrapped, laid out again at a new width by Reflow: widths take turns, so every call
// is one reflow at a width the page was not laid out at.
class TReflow final : public TSubject {
public:
    explicit TReflow(int Words) : Box(nullptr) {
        FillBox(Box, LatinPage(Words));
        Box.SetWordWrap(true);
        Box.BuildLayout();
    }
    void Call() override {
        Box.SetBounds(0, 0, ++Turn % 2 ? 329 : 369, 129);
        benchmark::DoNotOptimize(Box.Reflow());
    }

private:
    layout::TLayoutBox Box;
    int Turn = 0;
};

// A page of empty tables (each one a windowed child) built and freed: freeing them must stay
// linear in their number.
class TTablesBuiltAndFreed final : public TSubject {
public:
    explicit TTablesBuiltAndFreed(int Tables) : Box(nullptr) {
        Box.SetFont(tk::DemoFont());
        Box.SetBounds(0, 0, 369, 129);
        Box.Handle()->show();
        for (int i = 0; i < Tables; ++i) {
            Box.Lines().Add("{STARTTABLE=1}");
            Box.Lines().Add("{STOPTABLE}");
        }
    }
    void Call() override {
        Box.BuildLayout();
        Box.ClearLayout();
    }

private:
    layout::TLayoutBox Box;
};

// A shown box holding a page, for painting, scrolling and pressing.
struct TShownPage {
    explicit TShownPage(int Words) : Box(nullptr) {
        FillBox(Box, LatinPage(Words));
        Box.BuildLayout();
        Box.Handle()->show();
        Box.UpdateScrollRange();
        QApplication::processEvents();
    }
    layout::TLayoutBox Box;
};

// Repainting what is visible, in the middle of the page.
class TRepaint final : public TSubject {
public:
    explicit TRepaint(int Words) : Page(Words) {
        // The pages begin with the same lines: both views show the same words, so what differs
        // is only the size of the page around them.
        Page.Box.ScrollTo(0, 300);
    }
    void Call() override { Page.Box.ClientWidget()->repaint(); }

private:
    TShownPage Page;
};

// Scrolling down by one page and painting what comes into view, over the top of the page,
// which is the same in every page (see TRepaint).
class TScrollPage final : public TSubject {
public:
    explicit TScrollPage(int Words) : Page(Words), Step(Page.Box.ClientHeight()) {}
    void Call() override {
        Y = Y + Step < 600 ? Y + Step : 0;
        Page.Box.VertScrollBar().SetPosition(Y);
        Page.Box.ClientWidget()->repaint();
    }

private:
    TShownPage Page;
    int Step;
    int Y = 0;
};

// A left press and release on a word in view: the hit test and the selection toggle.
class TPressWord final : public TSubject {
public:
    TPressWord(int Words, std::string& Why) : Page(Words) {
        Page.Box.ScrollTo(0, 300);
        tk::TControl* word = Page.Box.ControlAtPos(20, Page.Box.ScrollOffsetY() + 30);
        if (!word) {
            Why = "no word in view";
            return;
        }
        At = QPointF(word->Left() + 1 - Page.Box.ScrollOffsetX(),
                     word->Top() + 1 - Page.Box.ScrollOffsetY());
        Found = true;
    }
    void Call() override {
        QMouseEvent press(QEvent::MouseButtonPress, At, At, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, At, At, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(Page.Box.ClientWidget(), &press);
        QApplication::sendEvent(Page.Box.ClientWidget(), &release);
    }
    bool Found = false;

private:
    TShownPage Page;
    QPointF At;
};

// Showing a hidden text walks the box's children once.
class TToggleHiddenGroup final : public TSubject {
public:
    explicit TToggleHiddenGroup(int Words) : Box(nullptr) {
        Box.Lines().Add("{hidden=the_hidden_text}");
        FillBox(Box, LatinPage(Words));
        Box.BuildLayout();
    }
    void Call() override { Box.ToggleHiddenGroup("1"); }

private:
    layout::TLayoutBox Box;
};

// A screen reader asking the box's document for child i, and for the index of a child: a
// thousand spread-out children, asked round and round once their objects exist.
class TAccessibleChild final : public TSubject {
public:
    explicit TAccessibleChild(int Words) : Box(nullptr) {
        FillBox(Box, LatinPage(Words));
        Box.BuildLayout();
        Doc = QAccessible::queryAccessibleInterface(Box.Handle());
        const int count = Doc->childCount();
        for (int k = 0; k < 1000; ++k)
            Asked.push_back(static_cast<int>((k * 7919LL) % count));
        for (int i : Asked)
            Doc->child(i);
    }
    void Call() override {
        QAccessibleInterface* child = Doc->child(Asked[K]);
        benchmark::DoNotOptimize(Doc->indexOfChild(child));
        K = (K + 1) % Asked.size();
    }

private:
    layout::TLayoutBox Box;
    QAccessibleInterface* Doc = nullptr;
    std::vector<int> Asked;
    std::size_t K = 0;
};

// A screen reader's text commands: the item at an offset of the document's text, and that
// item's place in it, both ways round a thousand spread-out offsets, once the text is made.
class TAccessibleOffset final : public TSubject {
public:
    explicit TAccessibleOffset(int Words) : Box(nullptr) {
        FillBox(Box, LatinPage(Words));
        Box.BuildLayout();
        tk::TAccessibleItems& items = Box;
        const int length = static_cast<int>(items.AccessibleText().size());
        for (int k = 0; k < 1000; ++k)
            Asked.push_back(static_cast<int>((k * 7919LL) % length));
    }
    void Call() override {
        tk::TAccessibleItems& items = Box;
        tk::TControl* item = items.AccessibleItemAtOffset(Asked[K]);
        benchmark::DoNotOptimize(items.AccessibleTextRange(item));
        K = (K + 1) % Asked.size();
    }

private:
    layout::TLayoutBox Box;
    std::vector<int> Asked;
    std::size_t K = 0;
};

// Qt's rich-text document laying out the page as HTML, made anew for every call.
class TQTextDocument final : public TSubject {
public:
    explicit TQTextDocument(int Words) : Text(QString::fromStdString(HtmlPage(Words))) {}
    void Call() override {
        QTextDocument doc;
        doc.setDefaultFont(DemoQFont());
        doc.setHtml(Text);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }

private:
    QString Text;
};

} // namespace

std::unique_ptr<TSubject> MakeSubject(const std::string& Name, std::string& Why) {
    const auto slash = Name.find('/');
    const std::string kind = Name.substr(0, slash);
    const int n = slash == std::string::npos ? 0 : std::atoi(Name.c_str() + slash + 1);
    if (n <= 0) {
        Why = "no size in \"" + Name + "\" (e.g. BuildLayout/100000)";
        return nullptr;
    }
    using layout::bdAuto, layout::bdLeftToRight, layout::wbDictionary, layout::wbSpaces;
    using TMake = std::function<std::unique_ptr<TSubject>()>;
    const std::map<std::string, TMake> catalogue = {
        {"BuildLayout",
         [&] { return std::make_unique<TBuild>(LatinPage(n), wbSpaces, bdLeftToRight, false); }},
        {"BuildLayoutShown",
         [&] { return std::make_unique<TBuild>(LatinPage(n), wbSpaces, bdLeftToRight, true); }},
        {"BuildLayoutChinese",
         [&] {
             return std::make_unique<TBuild>(ChinesePage(n), wbDictionary, bdLeftToRight, false);
         }},
        {"BuildLayoutBiDiAuto",
         [&] { return std::make_unique<TBuild>(LatinPage(n), wbSpaces, bdAuto, false); }},
        {"BuildLayoutArabic",
         [&] { return std::make_unique<TBuild>(ArabicPage(n), wbSpaces, bdAuto, false); }},
        {"Reflow", [&] { return std::make_unique<TReflow>(n); }},
        {"TablesBuiltAndFreed", [&] { return std::make_unique<TTablesBuiltAndFreed>(n); }},
        {"Repaint", [&] { return std::make_unique<TRepaint>(n); }},
        {"ScrollPage", [&] { return std::make_unique<TScrollPage>(n); }},
        {"PressWord",
         [&]() -> std::unique_ptr<TSubject> {
             auto press = std::make_unique<TPressWord>(n, Why);
             return press->Found ? std::move(press) : nullptr;
         }},
        {"ToggleHiddenGroup", [&] { return std::make_unique<TToggleHiddenGroup>(n); }},
        {"AccessibleChild", [&] { return std::make_unique<TAccessibleChild>(n); }},
        {"AccessibleOffset", [&] { return std::make_unique<TAccessibleOffset>(n); }},
        {"QTextDocument", [&] { return std::make_unique<TQTextDocument>(n); }},
        {"Litehtml", [&] { return MakeLitehtml(HtmlPage(n), Why); }},
        {"FlHelpView", [&] { return MakeFlHelpView(HtmlPage(n), false, Why); }},
        {"FlHelpViewShown", [&] { return MakeFlHelpView(HtmlPage(n), true, Why); }},
    };
    auto it = catalogue.find(kind);
    if (it == catalogue.end()) {
        Why = "no subject is called \"" + kind + "\"";
        return nullptr;
    }
    return it->second();
}

} // namespace bench
