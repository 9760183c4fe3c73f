// Layout icons in stored forms: Kind is always stored, and reading it runs SetKind, which
// looks for the glyph through the box's FullBMPPathPrompt, bound by name to the form's method.

#include "LayoutFixture.h"

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/PublishedProperties.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>

namespace layouttest {
namespace {

using layout::Icon_Hidden;
using layout::Icon_Sound;
using layout::TFullBMPPathEvent;
using layout::TLayoutIcon;

// A host form whose published method completes glyph names in a folder of its own.
class TIconForm : public TScrollBox {
public:
    explicit TIconForm(TComponent* AOwner) : TScrollBox(AOwner) {}
    const char* ClassName() const override { return "TIconForm"; }

    void FindGlyph(TObject* Sender, std::string& FileName) {
        Prompts.emplace_back(Sender, FileName);
        FileName = GlyphDir + "/" + FileName + ".bmp";
    }

    TLayoutBox* LayoutBox1 = nullptr;
    std::string GlyphDir = ExamplesDir();
    std::vector<std::pair<TObject*, std::string>> Prompts;
};

class IconStreaming : public ::testing::Test {
protected:
    void SetUp() override {
        layout::RegisterLayoutClasses();
        static bool declared = false;
        if (!declared) {
            declared = true;
            DeclareClass<TIconForm, TScrollBox>("TIconForm")
                .Creatable()
                .Field("LayoutBox1", &TIconForm::LayoutBox1)
                .Method("FindGlyph", &TIconForm::FindGlyph);
        }
    }

    // A form with a box that holds a sound icon and a hidden-text icon, all owned by the form
    // as a stored form owns them.
    static void Fill(TIconForm& Form) {
        Form.SetName("Form1");
        auto* box = new TLayoutBox(&Form);
        box->SetName("LayoutBox1");
        box->SetParent(&Form);
        box->SetBounds(0, 0, 300, 100);
        box->FullBMPPathPrompt = MethodHandler<TFullBMPPathEvent>(Form, "FindGlyph");
        auto* sound = new TLayoutIcon(&Form);
        sound->SetName("Sound1");
        sound->SetupIcon(box, Icon_Sound, "ding.wav");
        sound->SetBounds(10, 5, 16, 16);
        auto* hidden = new TLayoutIcon(&Form);
        hidden->SetName("Hidden1");
        hidden->SetupIcon(box, Icon_Hidden, "2");
        hidden->SetBounds(40, 5, 16, 16);
    }
};

TEST_F(IconStreaming, IconsRoundTripAndLoadTheirGlyphsThroughTheBoxsPrompt) {
    TIconForm form(nullptr);
    Fill(form);
    const std::string bin = WriteComponentBinary(form);
    const std::string text = ObjectBinaryToText(bin);
    // Kind is stored even at its first value; NumGlyphs 2 differs from the speed button's
    // declared default 1, so it is stored too.
    EXPECT_NE(text.find("  object Sound1: TLayoutIcon\n"
                        "      Left = 10\n"
                        "      Top = 5\n"
                        "      Width = 16\n"
                        "      Height = 16\n"
                        "      NumGlyphs = 2\n"
                        "      Kind = Icon_Sound\n"
                        "      FileName = 'ding.wav'\n"
                        "    end\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Kind = Icon_Hidden\n      FileName = '2'\n"), std::string::npos) << text;

    std::unique_ptr<TComponent> c = ReadComponentBinary(bin);
    auto* back = dynamic_cast<TIconForm*>(c.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->LayoutBox1, nullptr);
    TLayoutBox& box = *back->LayoutBox1;
    ASSERT_EQ(box.ControlCount(), 2);
    auto* sound = dynamic_cast<TLayoutIcon*>(box.Controls(0));
    auto* hidden = dynamic_cast<TLayoutIcon*>(box.Controls(1));
    ASSERT_TRUE(sound && hidden);
    EXPECT_EQ(sound->Kind(), Icon_Sound);
    EXPECT_EQ(sound->FileName(), "ding.wav");
    EXPECT_EQ(hidden->Kind(), Icon_Hidden);
    EXPECT_EQ(hidden->FileName(), "2");
    EXPECT_EQ(hidden->Left(), 40);
    EXPECT_EQ(hidden->NumGlyphs(), 2);

    // The box's prompt was bound before its icons were read, so each icon asked the new form
    // for its glyph while its Kind was set, and got the picture of its kind.
    ASSERT_EQ(back->Prompts.size(), 2u);
    EXPECT_EQ(back->Prompts[0], (std::pair<TObject*, std::string>(sound, "sound")));
    EXPECT_EQ(back->Prompts[1], (std::pair<TObject*, std::string>(hidden, "help")));
    EXPECT_EQ(GlyphImage(sound->Glyph()), FileImage(ExamplesDir() + "/sound.bmp"));
    EXPECT_EQ(GlyphImage(hidden->Glyph()), FileImage(ExamplesDir() + "/help.bmp"));

    EXPECT_EQ(WriteComponentBinary(*back), bin);
}

// A large glyph loads from a stored form too, and the icons of one read share it.
TEST_F(IconStreaming, AFormWithALargeGlyphLoads) {
    TIconForm source(nullptr);
    Fill(source);
    auto* second = new TLayoutIcon(&source);
    second->SetName("Sound2");
    second->SetupIcon(dynamic_cast<TLayoutBox*>(source.Controls(0)), Icon_Sound, "two.wav");
    const std::string bin = WriteComponentBinary(source);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage big(1100, 1000, QImage::Format_RGB32);
    big.fill(Qt::green);
    ASSERT_TRUE(big.save(dir.filePath("sound.bmp"), "BMP"));
    QFile::copy(QString::fromStdString(ExamplesDir() + "/help.bmp"), dir.filePath("help.bmp"));

    TIconForm target(nullptr);
    target.GlyphDir = dir.path().toStdString();
    ASSERT_NO_THROW(ReadComponentBinary(bin, target));
    ASSERT_NE(target.LayoutBox1, nullptr);
    ASSERT_EQ(target.LayoutBox1->ControlCount(), 3);
    auto* sound = dynamic_cast<TLayoutIcon*>(target.LayoutBox1->Controls(0));
    auto* sound2 = dynamic_cast<TLayoutIcon*>(target.LayoutBox1->Controls(2));
    ASSERT_TRUE(sound && sound2);
    EXPECT_EQ(sound->Glyph().Width(), 1100);
    EXPECT_EQ(sound2->FileName(), "two.wav");
    EXPECT_EQ(sound2->Glyph().Image(), sound->Glyph().Image());
}

TEST_F(IconStreaming, AGlyphThatFailsToLoadUndoesTheWholeRead) {
    TIconForm source(nullptr);
    Fill(source);
    const std::string bin = WriteComponentBinary(source);

    // The help glyph exists but is no bitmap: loading it raises while the second icon's Kind
    // is read, after the box and the sound icon were made.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile::copy(QString::fromStdString(ExamplesDir() + "/sound.bmp"), dir.filePath("sound.bmp"));
    QFile bad(dir.filePath("help.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM this is not a bitmap");
    bad.close();

    TIconForm target(nullptr);
    target.GlyphDir = dir.path().toStdString();
    target.SetName("Before");
    EXPECT_ANY_THROW(ReadComponentBinary(bin, target));
    EXPECT_EQ(target.Prompts.size(), 2u) << "both icons were reached";
    EXPECT_EQ(target.ComponentCount(), 0);
    EXPECT_EQ(target.ControlCount(), 0);
    EXPECT_EQ(target.LayoutBox1, nullptr);
    EXPECT_EQ(target.Name(), "Before");
}

} // namespace
} // namespace layouttest
