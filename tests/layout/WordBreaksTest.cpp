// Word breaks: tokens in scripts written without spaces cut into a label per word, touching;
// the host's own cut points; wrapping between the labels of a token; what follows the labels
// (copy, keyboard, reflow); the property in stored forms.

#include "LayoutFixture.h"

#include <LayoutBox/ComponentStreaming.h>

#include <QKeyEvent>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace layouttest {
namespace {

using layout::TWordBreaks;
using layout::wbDictionary;
using layout::wbSpaces;

class WordBreaks : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        Box->SetWordBreaks(wbDictionary);
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (auto* l : Labels())
            out.push_back(std::string(l->Caption()));
        return out;
    }
};

struct TCutCase {
    std::string Name;
    std::string Line;
    // The labels under wbDictionary: "|" between the labels of one token, which touch, and
    // a space between tokens. Under wbSpaces each token of the line is one label.
    std::string Dictionary;
};

class WordBreaksTable : public WordBreaks, public ::testing::WithParamInterface<TCutCase> {};

TEST_P(WordBreaksTable, TokensGiveTouchingLabels) {
    const TCutCase& c = GetParam();
    Build({c.Line});
    std::vector<std::string> expected;
    std::vector<int> lefts;
    int x = Box->LeftMargin();
    std::stringstream tokens(c.Dictionary);
    for (std::string token; std::getline(tokens, token, ' ');) {
        std::stringstream pieces(token);
        for (std::string piece; std::getline(pieces, piece, '|');) {
            expected.push_back(piece);
            lefts.push_back(x);
            x += W(piece);
        }
        x += Sp();
    }
    ASSERT_EQ(Captions(), expected);
    const auto labels = Labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->Left(), lefts[i]) << labels[i]->Caption();
        EXPECT_EQ(labels[i]->Width(), W(std::string(labels[i]->Caption()))) << labels[i]->Caption();
        EXPECT_EQ(labels[i]->Top(), Box->TopMargin());
    }

    // The same line between spaces alone: a label per token, as before.
    Box->SetWordBreaks(wbSpaces);
    Box->BuildLayout();
    std::vector<std::string> whole;
    std::stringstream words(c.Line);
    for (std::string t; words >> t;)
        whole.push_back(t);
    EXPECT_EQ(Captions(), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordBreaksTable,
    ::testing::Values(
        TCutCase{"chinese_sentence", "我们今天去公园散步。", "我们|今天|去|公园|散步。"},
        TCutCase{"japanese_sentence", "東京は日本の首都です。", "東京|は|日本|の|首都|です。"},
        // Brackets and quotes open the word after them; other signs join the word before.
        TCutCase{"brackets_at_both_ends", "「你好」，世界！", "「你好」，|世界！"},
        TCutCase{"opening_bracket_first", "（注）中文", "（注）|中文"},
        TCutCase{"quotation_inside", "他说：“好的。”", "他|说：|“好的。”"},
        TCutCase{"opening_bracket_inside", "书名是《论语》。", "书名|是|《论语》。"},
        TCutCase{"sign_before_any_word", "…我们", "…我们"},
        TCutCase{"digits_and_latin_inside", "2024年我买了iPhone手机",
                 "2024|年|我|买|了|iPhone|手机"},
        // Thai signs that are no word: the token has nothing to press but itself.
        TCutCase{"all_punctuation_thai", "๏๚", "๏๚"},
        // Common punctuation alone is in no script that is cut: not even looked at.
        TCutCase{"all_punctuation_common", "。。！", "。。！"},
        TCutCase{"thai_phrase", "สวัสดีครับ โรงเรียนของเรา", "สวัสดี|ครับ โรงเรียน|ของ|เรา"},
        TCutCase{"latin_untouched", "Hello, world! café naïve", "Hello, world! café naïve"},
        TCutCase{"mixed_tokens", "Say 你好 twice", "Say 你好 twice"}),
    CaseName{});

// "_" and "&" are the author's: such a token stays as written ("_" shows as a space).
TEST_F(WordBreaks, AuthorsJoinAndMnemonicKeepTheTokenWhole) {
    Build({"我们_今天 公园&散步"});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"我们 今天", "公园&散步"}));
}

TEST_F(WordBreaks, TheHostsCutsReplaceICUs) {
    std::vector<std::string> asked;
    std::optional<std::vector<int>> answer;
    Box->OnWordCuts = [&](const std::string& Token) {
        asked.push_back(Token);
        return answer;
    };
    // 我们今天散步: six characters of three bytes.
    const std::string token = "我们今天散步";
    struct {
        const char* Name;
        std::optional<std::vector<int>> Cuts;
        std::vector<std::string> Labels;
    } cases[] = {
        {"host cuts", std::vector<int>{3, 12}, {"我", "们今天", "散步"}},
        {"no cut", std::vector<int>{}, {token}},
        {"ICU decides", std::nullopt, {"我们", "今天", "散步"}},
        {"zero", std::vector<int>{0, 6}, {token}},
        {"negative", std::vector<int>{-3}, {token}},
        {"at the end", std::vector<int>{6, 18}, {token}},
        {"past the end", std::vector<int>{6, 40}, {token}},
        {"unordered", std::vector<int>{9, 3}, {token}},
        {"repeated", std::vector<int>{6, 6}, {token}},
        {"inside a character", std::vector<int>{4}, {token}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        answer = c.Cuts;
        asked.clear();
        Build({"Latin " + token + " 。。"});
        // Asked only for the token to be cut.
        EXPECT_EQ(asked, std::vector<std::string>{token});
        std::vector<std::string> expected{"Latin"};
        expected.insert(expected.end(), c.Labels.begin(), c.Labels.end());
        expected.push_back("。。");
        EXPECT_EQ(Captions(), expected);
    }
}

// A byte sequence that is no UTF-8 never goes to ICU (nor to the host): the token stays one
// label with its bytes as they were.
TEST_F(WordBreaks, InvalidUtf8KeepsTheTokenWhole) {
    int asked = 0;
    Box->OnWordCuts = [&](const std::string&) -> std::optional<std::vector<int>> {
        ++asked;
        return std::nullopt;
    };
    const std::string tokens[] = {
        "我们\xE4\xBB今天",         // a sequence cut short
        "我们\xBB\xCA今天",         // stray continuation bytes
        "\xC0\xAF我们今天",         // an overlong "/"
        "我们\xED\xA0\x80今天",     // a surrogate
        "我们今天\xF4\x90\x80\x80", // past U+10FFFF
        "我们今天\xE4",             // cut short at the end
    };
    for (const std::string& token : tokens) {
        SCOPED_TRACE(::testing::PrintToString(token));
        Build({token + " 我们今天"});
        const auto labels = Labels();
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]->Caption(), token);
        EXPECT_EQ(labels[1]->Caption(), "我们");
        EXPECT_EQ(labels[2]->Caption(), "今天");
    }
    EXPECT_EQ(asked, static_cast<int>(std::size(tokens)));
}

TEST_F(WordBreaks, AChineseParagraphWrapsBetweenItsWords) {
    // From the opening of the Analects.
    const std::string paragraph =
        "子曰：“学而时习之，不亦说乎？有朋自远方来，不亦乐乎？人不知而不愠，不亦君子乎？”"
        "有子曰：“其为人也孝弟，而好犯上者，鲜矣；不好犯上，而好作乱者，未之有也。"
        "君子务本，本立而道生。孝弟也者，其为仁之本与！”";
    Box->SetWordWrap(true);
    const int frame = Box->Width() - Box->FullClientWidth();
    const int right = 120;
    Box->SetBounds(0, 0, right + Box->LeftMargin() + frame, 400);
    Build({paragraph});
    const auto labels = Labels();
    ASSERT_GT(labels.size(), 20u);
    std::string joined;
    int rows = 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        TLayoutLabel* l = labels[i];
        joined += l->Caption();
        EXPECT_LE(l->Left() + l->Width(), right) << l->Caption();
        if (i == 0 || l->Top() != labels[i - 1]->Top()) {
            // A row starts at the margin, below the one before.
            EXPECT_EQ(l->Left(), Box->LeftMargin()) << l->Caption();
            if (i > 0) {
                EXPECT_EQ(l->Top(), labels[i - 1]->Top() + Box->LineHeight());
                // The word that starts the row did not fit on the one before.
                EXPECT_GT(labels[i - 1]->Left() + labels[i - 1]->Width() + l->Width(), right);
                ++rows;
            }
        } else {
            EXPECT_EQ(l->Left(), labels[i - 1]->Left() + labels[i - 1]->Width()) << l->Caption();
        }
    }
    EXPECT_EQ(joined, paragraph);
    EXPECT_GT(rows, 5);
}

TEST_F(WordBreaks, CopyJoinsTheWordsOfATokenAndKeysStepThroughThem) {
    Build({"我们今天去公园 Go 東京は日本"});
    // Nothing selected: the whole text, each token as written.
    EXPECT_EQ(Box->SelectedText(), "我们今天去公园 Go 東京は日本");
    ASSERT_EQ(Captions(),
              (std::vector<std::string>{"我们", "今天", "去", "公园", "Go", "東京", "は", "日本"}));
    // Words of a token join only when both are copied; a word left out leaves a space.
    for (const char* w : {"今天", "去", "Go", "東京", "日本"})
        LabelByCaption(w)->SetSelected(true);
    EXPECT_EQ(Box->SelectedText(), "今天去 Go 東京 日本");

    // The arrows step from word to word, and a press reports the word.
    std::string pressed;
    Box->SetClickEnable(true);
    Box->OnWordClick = [&](TObject*, TMouseButton, TShiftState, int, int, const std::string& W) {
        pressed = W;
    };
    Box->Handle()->window()->activateWindow();
    Box->Handle()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const std::vector<std::string> all = Captions();
    auto step = [&] {
        QTest::keyClick(Box->Handle(), Qt::Key_Right);
        TControl* item = Box->FocusedItem();
        return item ? std::string(item->Caption()) : std::string();
    };
    const std::string first = step(), second = step();
    const auto at = std::find(all.begin(), all.end(), first);
    ASSERT_NE(at, all.end()) << first;
    ASSERT_NE(at + 1, all.end());
    EXPECT_EQ(*(at + 1), second);
    ClickControl(LabelByCaption("公园"));
    EXPECT_EQ(pressed, "公园");
}

TEST_F(WordBreaks, ReflowKeepsTheSelectionOfEachWord) {
    Box->SetWordWrap(true);
    Build({"我们今天去公园散步。東京は日本の首都です。"});
    LabelByCaption("公园")->SetSelected(true);
    LabelByCaption("首都")->SetSelected(true);
    Box->SetBounds(0, 0, 120, 129);
    QApplication::processEvents();
    EXPECT_TRUE(Box->Reflow());
    std::vector<std::string> selected;
    for (auto* l : Labels())
        if (l->Selected())
            selected.push_back(std::string(l->Caption()));
    EXPECT_EQ(selected, (std::vector<std::string>{"公园", "首都"}));
}

TEST_F(WordBreaks, TheExamplePageHasAWordPerLabel) {
    std::ifstream in(ExampleFile("world.txt"));
    ASSERT_TRUE(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    Build(lines);
    for (const char* word : {"公园", "散步。", "東京", "先生", "โรงเรียน", "ของ", "《论语》。"})
        EXPECT_NE(LabelByCaption(word), nullptr) << word;
    Box->SetWordBreaks(wbSpaces);
    Box->BuildLayout();
    EXPECT_EQ(LabelByCaption("公园"), nullptr);
}

TEST(WordBreaksForm, StoredOnlyWhenNotTheDefaultAndReadBack) {
    layout::RegisterLayoutClasses();
    for (const TWordBreaks breaks : {wbSpaces, wbDictionary}) {
        SCOPED_TRACE(breaks);
        TLayoutBox box(nullptr);
        EXPECT_EQ(box.WordBreaks(), wbSpaces);
        box.SetWordBreaks(breaks);
        const std::string bin = WriteComponentBinary(box);
        const std::string text = ObjectBinaryToText(bin);
        EXPECT_EQ(text.find("WordBreaks") != std::string::npos, breaks != wbSpaces) << text;
        if (breaks == wbDictionary) {
            EXPECT_NE(text.find("WordBreaks = wbDictionary"), std::string::npos) << text;
        }
        std::unique_ptr<TComponent> back = ReadComponentBinary(bin);
        auto* read = dynamic_cast<TLayoutBox*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->WordBreaks(), breaks);
        // And through the text form.
        std::unique_ptr<TComponent> again = ReadComponentBinary(ObjectTextToBinary(text));
        auto* readText = dynamic_cast<TLayoutBox*>(again.get());
        ASSERT_NE(readText, nullptr);
        EXPECT_EQ(readText->WordBreaks(), breaks);
    }
}

} // namespace
} // namespace layouttest
