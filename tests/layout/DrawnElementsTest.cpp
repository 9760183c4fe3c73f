// Rules, framed boxes and pictures: where the pass puts them, what they do to the cursor, and
// what a person sees and can click.

#include "LayoutFixture.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <fstream>

namespace layouttest {
namespace {

using layout::TLayoutStep;
using layout::TLayoutStepInfo;

// The page in list order: "caption@x,y" for a word, "bevel(x,y,w,h)" and "image(x,y,w,h)".
std::string PageOf(const TLayoutBox& Box) {
    auto rect = [](const TControl* c) {
        return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + "," +
               std::to_string(c->Width()) + "," + std::to_string(c->Height());
    };
    std::string out;
    for (int i = 0; i < Box.ControlCount(); ++i) {
        const TControl* c = Box.Controls(i);
        if (auto* l = dynamic_cast<const TLayoutLabel*>(c))
            out += std::string(l->Caption()) + "@" + std::to_string(l->Left()) + "," +
                   std::to_string(l->Top());
        else if (dynamic_cast<const TBevel*>(c))
            out += "bevel(" + rect(c) + ")";
        else if (dynamic_cast<const TImage*>(c))
            out += "image(" + rect(c) + ")";
        else
            out += std::string("?") + c->ClassName();
        out += "|";
    }
    return out;
}

// Expected pages write measured positions in braces, as sums of terms: "sp" a space width,
// "in" the left margin plus the two-space indent of a line inside a box, "w(x)" the width of
// x, anything else a number of pixels.
int Eval(const std::string& Expr) {
    int total = 0;
    std::size_t from = 0;
    while (from <= Expr.size()) {
        std::size_t plus = Expr.find('+', from);
        if (plus == std::string::npos)
            plus = Expr.size();
        const std::string t = Expr.substr(from, plus - from);
        if (t == "sp")
            total += LayoutFixture::Sp();
        else if (t == "in")
            total += 10 + 2 * LayoutFixture::Sp();
        else if (t.rfind("w(", 0) == 0)
            total += LayoutFixture::W(t.substr(2, t.size() - 3));
        else
            total += std::stoi(t);
        from = plus + 1;
    }
    return total;
}

std::string Expand(std::string Page) {
    for (std::size_t at; (at = Page.find('{')) != std::string::npos;) {
        const std::size_t end = Page.find('}', at);
        Page.replace(at, end - at + 1, std::to_string(Eval(Page.substr(at + 1, end - at - 1))));
    }
    return Page;
}

class DrawnElements : public LayoutFixture {
protected:
    std::string Page() const { return PageOf(*Box); }
    std::vector<TBevel*> Bevels() const { return Children<TBevel>(); }
    std::vector<TImage*> Images() const { return Children<TImage>(); }
};

// ---------------------------------------------------------------- rules and boxes

TEST_F(DrawnElements, WorkedExampleOfABox) {
    std::vector<int> starts{Box->TopMargin()};
    Box->OnLayoutStep = [&](const TLayoutStepInfo& Info) {
        if (Info.Step == TLayoutStep::lsLineEnd)
            starts.push_back(Info.CursorY);
    };
    Build({"{startbox}", "Inside the box", "{stopbox}", "After the box"});

    // CursorY at the start of each line, and after the last.
    EXPECT_EQ(starts, (std::vector<int>{5, 21, 37, 69, 85}));
    EXPECT_EQ(Page(),
              Expand("Inside@{in},21|the@{in+w(Inside)+sp},21|"
                     "box@{in+w(Inside)+sp+w(the)+sp},21|bevel(10,5,349,48)|"
                     "After@10,69|the@{10+w(After)+sp},69|box@{10+w(After)+sp+w(the)+sp},69|"));
    TBevel* frame = Bevels().at(0);
    EXPECT_EQ(frame->Shape(), bsBox);
    EXPECT_EQ(frame->Style(), bsLowered);
}

struct DrawnCase {
    const char* Name;
    int TopMargin;
    std::vector<std::string> Lines;
    std::string Page; // see PageOf and Expand
};

void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.Name;
}

class RulesAndBoxes : public DrawnElements, public ::testing::WithParamInterface<DrawnCase> {};

TEST_P(RulesAndBoxes, PlacesElements) {
    const DrawnCase& c = GetParam();
    Box->SetTopMargin(c.TopMargin);
    Build(c.Lines);
    EXPECT_EQ(Page(), Expand(c.Page));
    for (TBevel* b : Bevels()) {
        EXPECT_EQ(b->Shape(), bsBox);
        EXPECT_EQ(b->Style(), bsLowered);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RulesAndBoxes,
    ::testing::Values(
        // The rule lies at the top of the empty row between the two rows of words.
        DrawnCase{"rule between lines",
                  5,
                  {"one", "{drawline}", "two"},
                  "one@10,5|bevel(10,21,349,4)|two@10,37|"},
        // Words on the rule's line share its row; the space after the tag is skipped.
        DrawnCase{"words on the rule's line",
                  5,
                  {"{drawline} under it", "next"},
                  "bevel(10,5,349,4)|under@10,5|it@{10+w(under)+sp},5|next@10,21|"},
        // No box open: the frame runs from the client area's top edge to the row's bottom.
        DrawnCase{"stopbox with no box",
                  5,
                  {"one", "{stopbox}", "two"},
                  "one@10,5|bevel(10,0,349,37)|two@10,53|"},
        // A box opened on a row at 0 counts as not open: no indent, and the frame starts at 0.
        DrawnCase{"startbox on a row at 0",
                  0,
                  {"{startbox}", "word", "{stopbox}"},
                  "word@10,16|bevel(10,0,349,48)|"},
        // Opened and closed on one line: a frame one row high; the line itself is not
        // indented, as the box was not open when it began.
        DrawnCase{"startbox and stopbox on one line",
                  5,
                  {"{startbox} in one row {stopbox}", "next"},
                  "in@10,5|one@{10+w(in)+sp},5|row@{10+w(in)+sp+w(one)+sp},5|"
                  "bevel(10,5,349,16)|next@10,37|"},
        // Left open: no frame, and every line after the STARTBOX is indented.
        DrawnCase{"box left open", 5, {"{startbox}", "a", "b"}, "a@{in},21|b@{in},37|"},
        // Boxes do not nest: the second STARTBOX moves the top, and one frame is drawn.
        DrawnCase{"second startbox",
                  5,
                  {"{startbox}", "a", "{startbox}", "b", "{stopbox}"},
                  "a@{in},21|b@{in},53|bevel(10,37,349,48)|"}),
    CaseName());

TEST_F(DrawnElements, RuleAndFrameKeepTheWidthTheBoxHadWhenLaidOut) {
    Box->SetWidth(300);
    Build({"{drawline}", "{startbox}", "a", "{stopbox}"});
    Box->SetWidth(500);
    ASSERT_EQ(Bevels().size(), 2u);
    EXPECT_EQ(Bevels()[0]->Width(), 280);
    EXPECT_EQ(Bevels()[1]->Width(), 280);
    // The next pass measures the box again.
    Box->BuildLayout();
    EXPECT_EQ(Bevels()[0]->Width(), 480);
}

// ---------------------------------------------------------------- pictures

// A picture of 20 by 24 pixels: red on its left half, blue on its right half, and files
// beside it that are not pictures or have awkward names.
class Pictures : public DrawnElements {
protected:
    static constexpr int PicW = 20;
    static constexpr int PicH = 24;

    void SetUp() override {
        DrawnElements::SetUp();
        ASSERT_TRUE(Dir.isValid());
        QImage img(PicW, PicH, QImage::Format_RGB32);
        img.fill(QColor(255, 0, 0));
        for (int y = 0; y < PicH; ++y)
            for (int x = PicW / 2; x < PicW; ++x)
                img.setPixel(x, y, qRgb(0, 0, 255));
        ASSERT_TRUE(img.save(Dir.filePath("pic.bmp"), "BMP"));
        ASSERT_TRUE(img.save(Dir.filePath(" spaced name.bmp "), "BMP"));
        QFile bad(Dir.filePath("notpic.bmp"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("This is a text file, not a bitmap.\n");
    }

    std::string Path(const std::string& Name) const {
        return Dir.filePath(QString::fromStdString(Name)).toStdString();
    }

    QTemporaryDir Dir;
};

TEST_F(Pictures, ExistingBitmapOnItsOwnLinePushesTheNextRowDown) {
    Build({"{picture=" + Path("pic.bmp") + "}", "next"});
    EXPECT_EQ(Page(), "image(10,5,20,24)|next@10,45|"); // 5 + 24 + 16
    EXPECT_EQ(Images().at(0)->Picture().Height(), PicH);
}

TEST_F(Pictures, WordsAfterThePictureContinueBelowIt) {
    Build({"word {picture=" + Path("pic.bmp") + "} more", "next"});
    EXPECT_EQ(Page(), Expand("word@10,5|image({10+w(word)+sp},5,20,24)|"
                             "more@{10+w(word)+sp},29|next@10,45|"));
}

TEST_F(Pictures, PictureInsideABoxIsIndentedWithItsRow) {
    Build({"{startbox}", "{picture=" + Path("pic.bmp") + "}", "{stopbox}"});
    // Line 2 starts at 21, the picture takes it to 45 and the line end to 61; the STOPBOX
    // closes the frame at 77.
    EXPECT_EQ(Page(), Expand("image({in},21,20,24)|bevel(10,5,349,72)|"));
}

TEST_F(Pictures, MissingFileGivesThePlaceholderInTheBoxsOwnFont) {
    Build({"{fontcolor=red}{fontsize=20}{picture=" + Path("nothere.bmp") + "} over", "next"});
    TLayoutLabel* placeholder = LabelByCaption("[Picture]");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->Font() == Box->Font());
    EXPECT_EQ(placeholder->Tag(), 0);
    TLayoutLabel* over = LabelByCaption("over");
    EXPECT_EQ(over->Font().Color(), clRed);
    // Passed as a word is: its width, then a space of the style in force.
    EXPECT_EQ(over->Left(), 10 + W("[Picture]") + over->Font().SpaceWidth());
    EXPECT_EQ(over->Top(), 5);
}

// The placeholder takes its place on the row like a word: nothing after it is drawn over it,
// and the row does not move down.
TEST_F(Pictures, WordsAfterAMissingPictureFollowThePlaceholder) {
    const std::string missing = "{picture=" + Path("nothere.bmp") + "}";
    const struct {
        std::vector<std::string> Lines;
        std::string Want;
    } cases[] = {
        {{missing + "A word after", "next"},
         "[Picture]@10,5|A@{10+w([Picture])+sp},5|word@{10+w([Picture])+sp+w(A)+sp},5|"
         "after@{10+w([Picture])+sp+w(A)+sp+w(word)+sp},5|next@10,21|"},
        {{"before " + missing + " after"},
         "before@10,5|[Picture]@{10+w(before)+sp},5|after@{10+w(before)+sp+w([Picture])+sp},5|"},
        {{missing + missing}, "[Picture]@10,5|[Picture]@{10+w([Picture])+sp},5|"},
        {{missing, "next"}, "[Picture]@10,5|next@10,21|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.front());
        Build(c.Lines);
        EXPECT_EQ(Page(), Expand(c.Want));
    }
}

TEST_F(Pictures, FileThatIsNotAPictureLeavesAnEmptyImageAndTheLineGoesOn) {
    Build({"{picture=" + Path("notpic.bmp") + "} rest", "next"});
    EXPECT_EQ(Page(), "image(10,5,105,105)|rest@10,5|next@10,21|");
    EXPECT_TRUE(Images().at(0)->Picture().Empty());
}

TEST_F(Pictures, PromptCompletesEveryNameBeforeTheExistenceTest) {
    std::vector<std::string> asked;
    Box->FullBMPPathPrompt = [&](TObject* Sender, std::string& FileName) {
        EXPECT_EQ(Sender, Box.get());
        asked.push_back(FileName);
        if (FileName.find('/') == std::string::npos)
            FileName = Path(FileName);
    };
    // The first name exists only once the handler has completed it; the second exists as
    // written and is still offered; the third is missing either way.
    Build({"{picture=pic.bmp}", "{picture=" + Path("pic.bmp") + "}", "{picture=nothere.bmp}"});
    EXPECT_EQ(asked, (std::vector<std::string>{"pic.bmp", Path("pic.bmp"), "nothere.bmp"}));
    EXPECT_EQ(Page(), "image(10,5,20,24)|image(10,45,20,24)|[Picture]@10,85|");
}

TEST_F(Pictures, PromptThatRaisesIsDroppedAndTheLineGoesOn) {
    int calls = 0;
    Box->FullBMPPathPrompt = [&](TObject*, std::string& FileName) {
        ++calls;
        FileName = Path("pic.bmp");
        throw Exception("no such library");
    };
    Build({"{picture=pic.bmp} after", "next"});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Page(), "after@10,5|next@10,21|");
}

TEST_F(Pictures, ValueKeepsItsSpaces) {
    std::string asked;
    Box->FullBMPPathPrompt = [&](TObject*, std::string& FileName) {
        asked = FileName;
        FileName = Path(FileName);
    };
    Build({"{picture= spaced name.bmp }"});
    EXPECT_EQ(asked, " spaced name.bmp ");
    EXPECT_EQ(Page(), "image(10,5,20,24)|");
}

// ---------------------------------------------------------------- what a person sees

bool Near(QRgb a, TColor b, int Tolerance) {
    const TColor rgb = ColorToRGB(b);
    return std::abs(qRed(a) - GetRValue(rgb)) <= Tolerance &&
           std::abs(qGreen(a) - GetGValue(rgb)) <= Tolerance &&
           std::abs(qBlue(a) - GetBValue(rgb)) <= Tolerance;
}

class DrawnPainting : public Pictures {
protected:
    QImage Grab() { return GrabBox(); }
    // Every pixel of a row or column of the rectangle from (X1, Y1) to (X2, Y2), both
    // included, has the colour.
    void ExpectLine(const QImage& Img, int X1, int Y1, int X2, int Y2, TColor Color,
                    const char* What) {
        int wrong = 0;
        for (int y = Y1; y <= Y2; ++y)
            for (int x = X1; x <= X2; ++x)
                if (!Near(Img.pixel(x, y), Color, 0))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << What;
    }
};

TEST_F(DrawnPainting, RuleFrameAndPictureShowWhereTheyAre) {
    ASSERT_NE(ColorToRGB(clBtnShadow), ColorToRGB(Box->Color()));
    ASSERT_NE(ColorToRGB(clBtnHighlight), ColorToRGB(Box->Color()));
    Build({"{drawline}", "{startbox}", "boxed", "{stopbox}", "{picture=" + Path("pic.bmp") + "}"});
    ASSERT_EQ(Page(), Expand("bevel(10,5,349,4)|boxed@{in},37|bevel(10,21,349,48)|"
                             "image(10,85,20,24)|"));
    const QImage img = Grab();

    // The rule, a groove 4 pixels high: shadow along the top and left, highlight along the
    // bottom and right, the box's own colour between.
    ExpectLine(img, 10, 5, 357, 5, clBtnShadow, "rule top");
    ExpectLine(img, 10, 5, 10, 8, clBtnShadow, "rule left");
    ExpectLine(img, 11, 8, 358, 8, clBtnHighlight, "rule bottom");
    ExpectLine(img, 358, 5, 358, 8, clBtnHighlight, "rule right");
    ExpectLine(img, 11, 6, 357, 7, Box->Color(), "inside the rule");

    // The frame: the same outline, and the word inside it still shows.
    ExpectLine(img, 10, 21, 357, 21, clBtnShadow, "frame top");
    ExpectLine(img, 10, 21, 10, 68, clBtnShadow, "frame left");
    ExpectLine(img, 11, 68, 358, 68, clBtnHighlight, "frame bottom");
    ExpectLine(img, 358, 21, 358, 68, clBtnHighlight, "frame right");
    TLayoutLabel* boxed = LabelByCaption("boxed");
    int ink = 0;
    for (int y = boxed->Top(); y < boxed->Top() + boxed->Height(); ++y)
        for (int x = boxed->Left(); x < boxed->Left() + boxed->Width(); ++x)
            if (Near(img.pixel(x, y), boxed->Font().Color(), 60))
                ++ink;
    EXPECT_GT(ink, 3) << "the framed word is hidden";

    // The picture at its natural size: red left half, blue right half, and the box's colour
    // just past it.
    ExpectLine(img, 10, 85, 10 + PicW / 2 - 1, 85 + PicH - 1, clRed, "picture's left half");
    ExpectLine(img, 10 + PicW / 2, 85, 10 + PicW - 1, 85 + PicH - 1, clBlue,
               "picture's right half");
    ExpectLine(img, 10 + PicW, 85, 10 + PicW, 85 + PicH - 1, Box->Color(), "right of the picture");
    SaveOnFailure(img, "drawn");
}

// ---------------------------------------------------------------- what a person can click

TEST_F(DrawnElements, WordsUnderARuleOrInsideAFrameTakeTheClick) {
    std::vector<std::string> clicked;
    Box->OnWordClick = [&](TObject*, TMouseButton, TShiftState, int, int, const std::string& Word) {
        clicked.push_back(Word);
    };
    Build({"{drawline}under", "{startbox}", "inside", "{stopbox}"});
    TLayoutLabel* under = LabelByCaption("under");
    TLayoutLabel* inside = LabelByCaption("inside");
    ASSERT_TRUE(under && inside);
    // Within the rule's 4 pixels, and through the frame that the pass made after the word.
    Click(under->Left() + 2, under->Top() + 1);
    ClickControl(inside);
    EXPECT_EQ(clicked, (std::vector<std::string>{"under", "inside"}));
    EXPECT_TRUE(inside->Selected());
}

// ---------------------------------------------------------------- the example page

TEST_F(DrawnElements, ExamplePageLaysOutItsRulesBoxAndPicture) {
    std::ifstream in(ExampleFile("drawn.txt"));
    ASSERT_TRUE(in) << ExampleFile("drawn.txt") << " not found";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    Box->FullBMPPathPrompt = [](TObject*, std::string& FileName) {
        FileName = ExampleFile(FileName);
    };
    Build(lines);
    EXPECT_EQ(Bevels().size(), 3u); // two rules and a frame
    ASSERT_EQ(Images().size(), 1u);
    EXPECT_FALSE(Images()[0]->Picture().Empty());
    EXPECT_EQ(Images()[0]->Width(), 48);
    EXPECT_EQ(Images()[0]->Height(), 32);
    EXPECT_NE(LabelByCaption("[Picture]"), nullptr);
}

} // namespace
} // namespace layouttest
