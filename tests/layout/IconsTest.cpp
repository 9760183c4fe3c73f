// Sound and hidden-text icons: placement, group numbers, real clicks, glyph files and painting.

#include "LayoutFixture.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <sstream>

namespace layouttest {
namespace {

using layout::Icon_Hidden;
using layout::Icon_Sound;
using layout::TLayoutIcon;
using layout::TLayoutIconType;

struct IconClick {
    TObject* Sender;
    TLayoutIconType Kind;
    std::string FileName;
};

struct Prompt {
    TObject* Sender;
    std::string Name;
};

class ActionIcons : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        GlyphDir = ExamplesDir();
        Box->FullBMPPathPrompt = [this](TObject* Sender, std::string& Name) {
            Prompts.push_back({Sender, Name});
            Name = GlyphDir + "/" + Name + ".bmp";
        };
        Box->OnIconClick = [this](TObject* Sender, TLayoutIconType Kind, const std::string& Name) {
            Clicks.push_back({Sender, Kind, Name});
        };
        Application().OnException = [this](TObject*, const std::exception& E) {
            Escaped.push_back(E.what());
        };
    }
    void TearDown() override {
        Application().OnException = nullptr;
        EXPECT_TRUE(Escaped.empty()) << "an exception reached the application: " << Escaped[0];
        LayoutFixture::TearDown();
    }

    std::vector<TLayoutIcon*> IconsOnPage() const { return Children<TLayoutIcon>(); }

    // Every child in list order: "[sound file]" or "[help group]" for an icon, the caption for
    // a label ("~" in front while hidden, "#n" after for a Tag n), then "@left,top".
    std::string Page() const {
        std::string out;
        for (TControl* c : Children()) {
            if (auto* icon = dynamic_cast<TLayoutIcon*>(c))
                out += std::string(icon->Kind() == Icon_Sound ? "[sound " : "[help ") +
                       icon->FileName() + "]";
            else if (auto* l = dynamic_cast<TLayoutLabel*>(c))
                out += (l->Visible() ? "" : "~") + std::string(l->Caption()) +
                       (l->Tag() ? "#" + std::to_string(l->Tag()) : "");
            out += "@" + std::to_string(c->Left()) + "," + std::to_string(c->Top()) + "|";
        }
        return out;
    }

    std::string GlyphDir;
    std::vector<Prompt> Prompts;
    std::vector<IconClick> Clicks;
    std::vector<std::string> Escaped;
};

TEST_F(ActionIcons, PlacementOnTheRow) {
    struct Case {
        std::vector<std::string> Lines;
        std::string Page;
    };
    // A sound icon takes exactly 16 pixels and the space after its tag is skipped, so the next
    // word starts at its right edge. A hidden text takes 16 + 5 + its width while hidden.
    const Case cases[] = {
        {{"{sound=a.wav} after"}, "[sound a.wav]@10,5|after@10+16,5"},
        {{"a {sound=x} b"}, "a@10,5|[sound x]@10+w(a)+sp,5|b@10+w(a)+sp+16,5"},
        {{"ab{sound=s}cd"}, "[sound s]@10,5|abcd@10+16,5"},
        {{"{hidden=some_text} after"},
         "[help 1]@10,5|~some text#1@10+16+5,5|after@10+16+5+w(some text),5"},
        {{"x {hidden=a}  y"},
         "x@10,5|[help 1]@10+w(x)+sp,5|~a#1@10+w(x)+sp+21,5|"
         "y@10+w(x)+sp+21+w(a)+sp,5"},
        {{"{sound=s}", "{hidden=t}"}, "[sound s]@10,5|[help 1]@10,21|~t#1@31,21"},
        // Spaces inside the braces belong to the text; a second "=" ends it.
        {{"{hidden= two words } c"}, "[help 1]@10,5|~ two words #1@31,5|c@31+w( two words ),5"},
        {{"{hidden=a=b} c"}, "[help 1]@10,5|~a#1@31,5|c@31+w(a),5"},
        {{"{hidden} c"}, "[help 1]@10,5|~#1@31,5|c@31,5"},
        {{"{ Sound = s } {HIDDEN=h}"}, "[sound  s ]@10,5|[help 1]@26,5|~h#1@47,5"},
    };
    for (const auto& c : cases) {
        Build(c.Lines);
        EXPECT_EQ(Page(), ExpectedPage(c.Page)) << c.Lines[0];
        for (TLayoutIcon* icon : IconsOnPage()) {
            EXPECT_EQ(icon->Width(), 16);
            EXPECT_EQ(icon->Height(), 16);
        }
    }
}

TEST_F(ActionIcons, HiddenTextTakesTheTextStyleAndKeepsItsRoomWhenShown) {
    Build({"{fontsize=20}{fontcolor=red}{hidden=big} c"});
    TFont style = DemoFont();
    style.SetSize(20);
    style.SetColor(clRed);
    TLayoutLabel* text = LabelByCaption("big");
    TLayoutLabel* after = LabelByCaption("c");
    ASSERT_TRUE(text && after);
    EXPECT_TRUE(text->Font() == style);
    EXPECT_EQ(text->Width(), W("big", style));
    EXPECT_EQ(after->Left(), 10 + 16 + 5 + W("big", style));

    ClickControl(IconsOnPage()[0]);
    ASSERT_TRUE(text->Visible());
    EXPECT_EQ(text->Left() + text->Width(), after->Left()) << "shown, it fills its room exactly";
    EXPECT_FALSE(text->Selected());
    EXPECT_FALSE(text->SelectEnable()) << "hidden text is never selectable";
}

TEST_F(ActionIcons, GroupsAreNumberedFromOnePerPassAndToggleByRealClicks) {
    const std::vector<std::string> lines = {"plain {hidden=one} {hidden=two}", "{hidden=three}"};
    Build(lines);
    auto icons = IconsOnPage();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0]->FileName(), "1");
    EXPECT_EQ(icons[1]->FileName(), "2");
    EXPECT_EQ(icons[2]->FileName(), "3");
    EXPECT_EQ(icons[1]->Kind(), Icon_Hidden);
    EXPECT_EQ(LabelByCaption("one")->Tag(), 1);
    EXPECT_EQ(LabelByCaption("two")->Tag(), 2);
    EXPECT_EQ(LabelByCaption("three")->Tag(), 3);
    EXPECT_EQ(LabelByCaption("plain")->Tag(), 0);

    auto shown = [this] {
        std::string out;
        for (const char* c : {"plain", "one", "two", "three"})
            out += LabelByCaption(c)->Visible() ? std::string(c) + " " : "";
        return out;
    };
    EXPECT_EQ(shown(), "plain ");
    ClickControl(icons[1]);
    EXPECT_EQ(shown(), "plain two ");
    ClickControl(icons[1]);
    EXPECT_EQ(shown(), "plain ");
    ClickControl(icons[1]);
    ClickControl(icons[2]);
    EXPECT_EQ(shown(), "plain two three ");
    // A press on a shown text hides it; its icon then shows it again.
    ClickControl(LabelByCaption("two"));
    EXPECT_EQ(shown(), "plain three ");
    ClickControl(icons[1]);
    EXPECT_EQ(shown(), "plain two three ");
    EXPECT_TRUE(Clicks.empty()) << "hidden-text icons never report";
    for (TLayoutIcon* icon : icons)
        EXPECT_TRUE(icon->Visible());

    Build(lines);
    EXPECT_EQ(IconsOnPage()[0]->FileName(), "1");
    EXPECT_EQ(LabelByCaption("one")->Tag(), 1);
    EXPECT_EQ(shown(), "plain ");
}

TEST_F(ActionIcons, ToggleHiddenGroupTakesWhole32BitNumbers) {
    Build({"plain words {hidden=h1}"});
    // Labels with large group numbers, as a host may make them; 4464 is 70000's low 16 bits.
    Box->AddWordLabel("big", 10, 40, DemoFont(), 70000);
    Box->AddWordLabel("low", 60, 40, DemoFont(), 4464);
    struct Case {
        std::string GroupText, Flipped;
    };
    const Case cases[] = {
        {"70000", "big "},       {"4464", "low "},     {"1", "h1 "},           {"$1", "h1 "},
        {"abc", "plain words "}, {"", "plain words "}, {" 1", "plain words "}, {"99", ""},
    };
    const char* captions[] = {"plain", "words", "h1", "big", "low"};
    for (const auto& c : cases) {
        std::map<std::string, bool> before;
        for (const char* cap : captions)
            before[cap] = LabelByCaption(cap)->Visible();
        Box->ToggleHiddenGroup(c.GroupText);
        std::string flipped;
        for (const char* cap : captions)
            if (LabelByCaption(cap)->Visible() != before[cap])
                flipped += std::string(cap) + " ";
        EXPECT_EQ(flipped, c.Flipped) << "'" << c.GroupText << "'";
        Box->ToggleHiddenGroup(c.GroupText); // back as it was
    }
    EXPECT_TRUE(IconsOnPage()[0]->Visible()) << "icons are never toggled";

    // A hidden-text icon toggles whatever group its FileName names when it is clicked.
    IconsOnPage()[0]->SetFileName("70000");
    ClickControl(IconsOnPage()[0]);
    EXPECT_FALSE(LabelByCaption("big")->Visible());
    EXPECT_FALSE(LabelByCaption("h1")->Visible());
}

TEST_F(ActionIcons, SoundIconsReportTheirFileNameOnlyWhenAssigned) {
    Build({"{sound=boom.wav} {hidden=text} {sound}"});
    auto icons = IconsOnPage();
    ASSERT_EQ(icons.size(), 3u);
    int ownClicks = 0;
    for (TLayoutIcon* icon : icons)
        icon->OnClick = [&](TObject*) { ++ownClicks; };

    ClickControl(icons[0]);
    ClickControl(icons[1]);
    ClickControl(icons[2]);
    ASSERT_EQ(Clicks.size(), 2u) << "the hidden-text icon does not report";
    EXPECT_EQ(Clicks[0].Sender, icons[0]);
    EXPECT_EQ(Clicks[0].Kind, Icon_Sound);
    EXPECT_EQ(Clicks[0].FileName, "boom.wav");
    EXPECT_EQ(Clicks[1].Sender, icons[2]);
    EXPECT_EQ(Clicks[1].FileName, "");
    EXPECT_TRUE(LabelByCaption("text")->Visible());

    // The host may change what an icon reports.
    icons[0]->SetFileName("other.wav");
    ClickControl(icons[0]);
    ASSERT_EQ(Clicks.size(), 3u);
    EXPECT_EQ(Clicks[2].FileName, "other.wav");

    // Unassigned, a click does nothing at all.
    Box->OnIconClick = nullptr;
    const std::string page = Page();
    ClickControl(icons[0]);
    EXPECT_EQ(Page(), page);
    EXPECT_EQ(Clicks.size(), 3u);
    EXPECT_EQ(ownClicks, 0) << "the icon's own OnClick never fires";

    // Only a left click counts.
    Box->OnIconClick = [this](TObject* Sender, TLayoutIconType Kind, const std::string& Name) {
        Clicks.push_back({Sender, Kind, Name});
    };
    ClickControl(icons[0], Qt::RightButton);
    ClickControl(icons[0], Qt::MiddleButton);
    EXPECT_EQ(Clicks.size(), 3u);
}

TEST_F(ActionIcons, HandlerThatRebuildsThePageIsSafe) {
    // The clicked icon is freed inside its own click: neither the click step nor the release
    // that delivered it may touch it afterwards, and the handler's file name stays readable.
    std::vector<std::string> seen;
    Box->OnIconClick = [&](TObject*, TLayoutIconType, const std::string& Name) {
        Box->BuildLayout();
        seen.push_back(Name);
    };
    Build({"{sound=a.wav} {hidden=t} {sound=b.wav}"});
    ClickControl(IconsOnPage()[0]);
    ClickControl(IconsOnPage()[1]);
    ClickControl(IconsOnPage()[2]);
    EXPECT_EQ(seen, (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(IconsOnPage().size(), 3u);
    EXPECT_FALSE(LabelByCaption("t")->Visible()) << "the last rebuild hid the text again";
}

TEST_F(ActionIcons, GlyphsAreLookedForThroughTheHost) {
    Build({"{sound=a} {hidden=b} {sound=c}"});
    auto icons = IconsOnPage();
    ASSERT_EQ(Prompts.size(), 3u);
    const char* names[] = {"sound", "help", "sound"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Prompts[i].Sender, icons[i]);
        EXPECT_EQ(Prompts[i].Name, names[i]);
        EXPECT_EQ(icons[i]->NumGlyphs(), 2);
        EXPECT_EQ(icons[i]->Caption(), "");
        EXPECT_EQ(GlyphImage(icons[i]->Glyph()), FileImage(GlyphDir + "/" + names[i] + ".bmp"));
    }

    // Without a handler the bare names are looked for, and there is no such file here.
    Box->FullBMPPathPrompt = nullptr;
    Build({"{sound=a} {hidden=b}"});
    for (TLayoutIcon* icon : IconsOnPage())
        EXPECT_TRUE(icon->Glyph().Empty());
}

TEST_F(ActionIcons, WritingKindLooksForThePictureAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GlyphDir = dir.path().toStdString();
    auto put = [&](const char* From, const char* To) {
        QFile::remove(QString::fromStdString(GlyphDir + "/" + To));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(ExamplesDir() + "/" + From),
                                QString::fromStdString(GlyphDir + "/" + To)));
    };
    const QImage sound = FileImage(ExamplesDir() + "/sound.bmp");
    const QImage help = FileImage(ExamplesDir() + "/help.bmp");
    put("sound.bmp", "sound.bmp");
    Build({"{sound=s}"});
    TLayoutIcon* icon = IconsOnPage()[0];
    ASSERT_EQ(GlyphImage(icon->Glyph()), sound);

    // The other kind's file is missing: the picture stays.
    icon->SetKind(Icon_Hidden);
    EXPECT_EQ(icon->Kind(), Icon_Hidden);
    EXPECT_EQ(Prompts.back().Name, "help");
    EXPECT_EQ(GlyphImage(icon->Glyph()), sound);

    put("help.bmp", "help.bmp");
    icon->SetKind(Icon_Hidden);
    EXPECT_EQ(GlyphImage(icon->Glyph()), help);

    // The same kind again: the host is asked again and the file read again.
    put("sound.bmp", "help.bmp");
    const size_t asked = Prompts.size();
    icon->SetKind(Icon_Hidden);
    EXPECT_EQ(Prompts.size(), asked + 1);
    EXPECT_EQ(Prompts.back().Sender, icon);
    EXPECT_EQ(GlyphImage(icon->Glyph()), sound);
    EXPECT_EQ(icon->FileName(), "s") << "writing Kind leaves FileName alone";
}

TEST_F(ActionIcons, AFailingGlyphAbandonsTheRestOfTheLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string bad = dir.path().toStdString() + "/bad.bmp";
    {
        QFile f(QString::fromStdString(bad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no picture");
    }
    struct Case {
        const char* Name;
        bool HandlerThrows; // else the handler names a file that is no picture
        std::vector<std::string> Lines;
        std::string Page;
    };
    // The failing icon keeps the place and size that its constructor gave it, its Kind set and
    // FileName empty; for a hidden text the group number is used up and no label is made.
    const Case cases[] = {
        {"bad sound file",
         false,
         {"before {sound=x.wav} after", "next"},
         "before@10,5|[sound ]@0,0|next@10,21"},
        {"bad help file",
         false,
         {"before {hidden=lost} after", "{hidden=kept}"},
         "before@10,5|[help ]@0,0|[help 2]@10,21|~kept#2@31,21"},
        {"handler raises", true, {"{sound=x} after", "next"}, "[sound ]@0,0|next@10,21"},
    };
    for (const auto& c : cases) {
        int calls = 0;
        Box->FullBMPPathPrompt = [&](TObject*, std::string& Name) {
            if (calls++ == 0) {
                if (c.HandlerThrows)
                    throw Exception("no glyphs today");
                Name = bad;
            } else {
                Name = ExamplesDir() + "/" + Name + ".bmp";
            }
        };
        Build(c.Lines);
        EXPECT_EQ(Page(), ExpectedPage(c.Page)) << c.Name;
        TLayoutIcon* failed = IconsOnPage()[0];
        EXPECT_EQ(failed->Width(), 16);
        EXPECT_EQ(failed->Height(), 16);
        EXPECT_TRUE(failed->Glyph().Empty());
    }
}

TEST_F(ActionIcons, IconAwayFromABoxHasNoPictureAndDoesNothing) {
    TLayoutIcon loose(nullptr);
    EXPECT_EQ(loose.FileName(), "");
    EXPECT_EQ(loose.Width(), 16);
    EXPECT_EQ(loose.Height(), 16);
    EXPECT_EQ(loose.NumGlyphs(), 2);
    loose.SetupIcon(nullptr, Icon_Sound, "x.wav");
    EXPECT_EQ(loose.FileName(), "x.wav");

    TScrollBox other(nullptr);
    other.SetBounds(0, 0, 100, 50);
    other.Handle()->show();
    auto* icon = new TLayoutIcon(&other);
    icon->SetupIcon(&other, Icon_Hidden, "0");
    int ownClicks = 0;
    icon->OnClick = [&](TObject*) { ++ownClicks; };
    QTest::mouseClick(other.ClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_TRUE(Prompts.empty());
    EXPECT_TRUE(icon->Glyph().Empty());
    EXPECT_EQ(ownClicks, 0);
    EXPECT_TRUE(Clicks.empty());
}

// ---------------------------------------------------------------- painting

bool SameRgb(QRgb a, QRgb b) {
    return (a & RGB_MASK) == (b & RGB_MASK);
}

class IconPainting : public ActionIcons {
protected:
    QImage Grab() { return GrabBox(); }
    // Counts the pixels of one 16 by 16 picture of a glyph file that differ from the screen
    // at (X, Y); the file's transparent colour (its bottom-left pixel) must show the face.
    int Mismatches(const QImage& Screen, const QImage& Strip, int Picture, int X, int Y) {
        const QRgb clear = Strip.pixel(0, Strip.height() - 1);
        const QRgb face = ToRgb(clBtnFace);
        int bad = 0, painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb want = Strip.pixel(Picture * 16 + x, y);
                const QRgb got = Screen.pixel(X + x, Y + y);
                if (!SameRgb(want, clear)) {
                    ++painted;
                    bad += !SameRgb(want, got);
                } else if (x >= 2 && x < 14 && y >= 2 && y < 14) {
                    bad += !SameRgb(face, got); // inside the button's edges
                }
            }
        EXPECT_GT(painted, 20) << "the picture has ink";
        return bad;
    }
    static QRgb ToRgb(TColor C) {
        const TColor c = ColorToRGB(C);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
};

TEST_F(IconPainting, FirstPictureUpAndPressedSecondWhenDisabled) {
    Build({"{sound=s} {hidden=h}", "", "{sound=t}"});
    auto icons = IconsOnPage();
    const QImage sound = FileImage(GlyphDir + "/sound.bmp");
    const QImage help = FileImage(GlyphDir + "/help.bmp");
    QImage img = Grab();
    EXPECT_EQ(Mismatches(img, sound, 0, icons[0]->Left(), icons[0]->Top()), 0);
    EXPECT_EQ(Mismatches(img, help, 0, icons[1]->Left(), icons[1]->Top()), 0);
    SaveOnFailure(img, "icons-up");

    // Held down, the first picture moves one pixel down and right.
    const QPoint at(icons[2]->Left() + 8, icons[2]->Top() + 8);
    QTest::mousePress(Box->ClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(icons[2]->Pressed());
    img = Grab();
    int bad = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            if (!SameRgb(sound.pixel(x, y), sound.pixel(0, 15)))
                bad += !SameRgb(sound.pixel(x, y),
                                img.pixel(icons[2]->Left() + x + 1, icons[2]->Top() + y + 1));
    EXPECT_EQ(bad, 0);
    SaveOnFailure(img, "icons-pressed");
    QTest::mouseRelease(Box->ClientWidget(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(icons[2]->Pressed());
    EXPECT_EQ(Clicks.size(), 1u);

    icons[0]->SetEnabled(false);
    icons[1]->SetEnabled(false);
    img = Grab();
    EXPECT_EQ(Mismatches(img, sound, 1, icons[0]->Left(), icons[0]->Top()), 0);
    EXPECT_EQ(Mismatches(img, help, 1, icons[1]->Left(), icons[1]->Top()), 0);
    SaveOnFailure(img, "icons-disabled");
    // Disabled, a click does nothing.
    ClickControl(icons[0]);
    EXPECT_EQ(Clicks.size(), 1u);
}

} // namespace
} // namespace layouttest

namespace layouttest {
namespace {

// The box finds a group's labels through their Tags as they are now: written by the host,
// written back, or freed.
TEST_F(LayoutFixture, ToggleHiddenGroupFollowsTagsAsTheyChange) {
    Build({"{hidden=secret} plain"});
    TLayoutLabel* secret = LabelByCaption("secret");
    TLayoutLabel* plain = LabelByCaption("plain");
    ASSERT_TRUE(secret && plain);
    plain->SetTag(1);
    Box->ToggleHiddenGroup("1");
    EXPECT_TRUE(secret->Visible());
    EXPECT_FALSE(plain->Visible());
    plain->SetTag(0);
    Box->ToggleHiddenGroup("1");
    EXPECT_FALSE(secret->Visible());
    EXPECT_FALSE(plain->Visible());
    Box->ToggleHiddenGroup("0"); // every plain word
    EXPECT_TRUE(plain->Visible());
    EXPECT_FALSE(secret->Visible());
    delete secret;
    Box->ToggleHiddenGroup("1");
    EXPECT_EQ(LabelByCaption("secret"), nullptr);
}

} // namespace
} // namespace layouttest
