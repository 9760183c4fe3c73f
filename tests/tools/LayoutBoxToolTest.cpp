// The layoutbox tool, run as a program: what dump prints and render writes for real markup
// files, and how it refuses a bad command line. Expected positions come from measured widths
// and from laying the same lines out in this process.

#include "Dump.h"
#include "Evidence.h"
#include "Options.h"
#include "Page.h"
#include <LayoutBox/ComponentStreaming.h>

#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tk;
using namespace layoutboxtool;

// The second line is a tag that draws a rule and takes a row of its own, which is why the dump
// test expects the red words two rows down, at top 5 + 2 * 16.
const std::vector<std::string> DemoLines = {"Put your text here.", "{drawline}",
                                            "{fontcolor=red} Don't be afraid to experiment !"};

// What one run of the tool left behind; Code stays -1 when the process crashed or was killed, so
// it never equals an expected exit status of 0, 1 or 2.
struct TRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Runs the tool; StdoutFile, when given, takes its standard output instead of a pipe.
TRun RunTool(const QStringList& Args, const QByteArray& Stdin = {},
             const QString& StdoutFile = {}) {
    QProcess p;
    if (!StdoutFile.isEmpty())
        p.setStandardOutputFile(StdoutFile);
    // LAYOUTBOX_TOOL is the path of the built tool, given to the test at build time.
    p.start(QString::fromUtf8(LAYOUTBOX_TOOL), Args);
    EXPECT_TRUE(p.waitForStarted()) << "cannot start " << LAYOUTBOX_TOOL;
    if (!Stdin.isEmpty())
        p.write(Stdin);
    // Closing the write channel gives the tool end of input, so a run that reads standard input
    // through a dash finishes instead of waiting.
    p.closeWriteChannel();
    // A timeout of -1 waits as long as the run takes, so slow renders are not cut off.
    p.waitForFinished(-1);
    TRun r;
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both streams are read only after the process has finished; when StdoutFile is set, Out comes
    // back empty.
    r.Out = p.readAllStandardOutput().toStdString();
    r.Err = p.readAllStandardError().toStdString();
    return r;
}

// Reads dump output as one JSON object per non-empty line; a line that fails to parse is still
// pushed, as an empty object, so the indexes of the lines after it stay in step.
std::vector<QJsonObject> ParseLines(const std::string& Out) {
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : QByteArray::fromStdString(Out).split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(doc.isObject()) << line.toStdString();
        objects.push_back(doc.object());
    }
    return objects;
}

// Each line gets its own newline, the last one included: {"a", "b"} becomes "a\nb\n".
std::string Join(const std::vector<std::string>& Lines) {
    std::string s;
    for (const auto& l : Lines)
        s += l + "\n";
    return s;
}

// The lines laid out in this process, in a box like the tool's.
std::unique_ptr<layout::TLayoutBox> LayOutHere(const std::vector<std::string>& Lines) {
    auto box = std::make_unique<layout::TLayoutBox>(nullptr);
    box->SetFont(DemoFont());
    // 369 by 129 are the tool's default width and height, as ToolOptions checks, so this box
    // matches a run given no --width or --height.
    box->SetBounds(0, 0, 369, 129);
    box->Handle()->show();
    for (const auto& l : Lines)
        box->Lines().Add(l);
    box->BuildLayout();
    return box;
}

// Each test gets a fresh temporary folder; Write puts a file into it and returns the file's full
// path for the command line.
class Tool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    std::string Write(const std::string& Name, const std::string& Text) {
        const QString path = Dir.filePath(QString::fromStdString(Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text.data(), static_cast<qint64>(Text.size()));
        return path.toStdString();
    }
    QTemporaryDir Dir;
};

QString Q(const std::string& S) {
    return QString::fromStdString(S);
}

// ---------------------------------------------------------------- dump

TEST_F(Tool, DumpOfTheDemosLinesGivesTheWordsAtTheirMeasuredPlaces) {
    const TRun r = RunTool({"dump", Q(Write("demo.txt", Join(DemoLines)))});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::vector<QJsonObject> dump = ParseLines(r.Out);

    struct TWord {
        std::string Caption;
        int Left, Top;
        TColor Color;
    };
    std::vector<TWord> words;
    const TFont font = DemoFont();
    // Places words as the layout is expected to: the first starts at the left margin of 10, and
    // each one after it starts one word width plus one space width further on. With "Put" 20
    // pixels wide and a space 4, "your" starts at 34.
    auto row = [&](const std::vector<std::string>& Captions, int Top, TColor Color) {
        int x = 10;
        for (const auto& c : Captions) {
            words.push_back({c, x, Top, Color});
            x += font.TextWidth(c) + font.TextWidth(" ");
        }
    };
    row({"Put", "your", "text", "here."}, 5, clWindowText);
    row({"Don't", "be", "afraid", "to", "experiment", "!"}, 5 + 2 * 16, clRed);

    std::vector<QJsonObject> labels;
    for (const auto& o : dump)
        if (o["class"] == "TLayoutLabel")
            labels.push_back(o);
    ASSERT_EQ(labels.size(), words.size()) << r.Out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QJsonObject& o = labels[i];
        const TWord& w = words[i];
        SCOPED_TRACE(w.Caption);
        EXPECT_EQ(o["caption"].toString().toStdString(), w.Caption);
        EXPECT_EQ(o["left"].toInt(), w.Left);
        EXPECT_EQ(o["top"].toInt(), w.Top);
        EXPECT_EQ(o["width"].toInt(), font.TextWidth(w.Caption));
        EXPECT_EQ(o["height"].toInt(), font.TextHeight());
        EXPECT_EQ(o["visible"], true);
        EXPECT_EQ(o["tag"], 0);
        EXPECT_EQ(o["transparent"], true);
        // The label's own colour stays clBtnFace, while the colour set by a tag shows up only in
        // the font's colour.
        EXPECT_EQ(o["color"], clBtnFace);
        EXPECT_EQ(o["selected"], false);
        EXPECT_EQ(o["selectEnable"], true);
        const QJsonObject f = o["font"].toObject();
        EXPECT_EQ(f["name"], "System");
        // Height -13 and size 10 describe the same font at 96 pixels per inch: 10 * 96 / 72 is
        // 13.3, which rounds to 13.
        EXPECT_EQ(f["height"], -13);
        EXPECT_EQ(f["size"], 10);
        EXPECT_EQ(f["color"], w.Color);
        EXPECT_EQ(f["style"].toArray(), QJsonArray());
    }

    // Every child, of whatever class, in the box's order, as the layout here makes them.
    const auto box = LayOutHere(DemoLines);
    ASSERT_EQ(static_cast<int>(dump.size()), box->ControlCount());
    for (int i = 0; i < box->ControlCount(); ++i) {
        const TControl* c = box->Controls(i);
        EXPECT_EQ(dump[i]["class"].toString().toStdString(), c->ClassName());
        EXPECT_EQ(dump[i]["left"], c->Left());
        EXPECT_EQ(dump[i]["top"], c->Top());
        EXPECT_EQ(dump[i]["width"], c->Width());
        EXPECT_EQ(dump[i]["height"], c->Height());
    }
}

TEST_F(Tool, DumpReadsStandardInputForADash) {
    const std::string text = Join(DemoLines);
    // Both runs must print the same bytes, so nothing in the dump may depend on where the input
    // came from.
    const TRun fromFile = RunTool({"dump", Q(Write("demo.txt", text))});
    const TRun fromStdin = RunTool({"dump", "-"}, QByteArray::fromStdString(text));
    ASSERT_EQ(fromStdin.Code, 0) << fromStdin.Err;
    EXPECT_EQ(fromStdin.Out, fromFile.Out);
    // Guards against both runs printing nothing, which would also make them equal.
    EXPECT_FALSE(fromStdin.Out.empty());
}

// Each input line holds a single word, so there are two labels. The style letters b, u, i and s
// map to bold, underline, italic and strike-out, and a font name may contain a space.
TEST_F(Tool, FontFieldsFollowTheStyleTags) {
    const TRun r = RunTool(
        {"dump", Q(Write("style.txt", "{fontstyle=bu}{fontsize=12}{fontname=Liberation Serif}Big\n"
                                      "{fontstyle=is}slanted\n"))});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const auto dump = ParseLines(r.Out);
    ASSERT_EQ(dump.size(), 2u);
    const QJsonObject big = dump[0]["font"].toObject();
    EXPECT_EQ(big["name"], "Liberation Serif");
    EXPECT_EQ(big["size"], 12);
    // -16 is 12 points at 96 pixels per inch (12 * 96 / 72), which follows the same rule as -13
    // for size 10.
    EXPECT_EQ(big["height"], -16);
    EXPECT_EQ(big["style"].toArray(), (QJsonArray{"fsBold", "fsUnderline"}));
    EXPECT_EQ(dump[1]["font"].toObject()["style"].toArray(),
              (QJsonArray{"fsItalic", "fsStrikeOut"}));
}

// One parameter case: the --set arguments are passed in the order listed, and Check receives the
// dump of the three words "a", "b" and "c".
struct SetCase {
    const char* Name;
    QStringList Sets;
    std::function<void(const std::vector<QJsonObject>&)> Check;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.Name;
}

class ToolSet : public Tool, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ToolSet, PropertiesAreWrittenThroughTheirRules) {
    // d[0] is "a" and d[1] is "b" on the first row, and d[2] is "c" on the second row.
    QStringList args{"dump", Q(Write("two.txt", "a b\nc\n"))};
    for (const QString& s : GetParam().Sets)
        args << "--set" << s;
    const TRun r = RunTool(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    const auto dump = ParseLines(r.Out);
    ASSERT_EQ(dump.size(), 3u) << r.Out;
    GetParam().Check(dump);
}

// Measured when a case runs, once the windowing system is up.
int Sp() {
    return DemoFont().TextWidth(" ");
}
int Wa() {
    return DemoFont().TextWidth("a");
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ToolSet,
    ::testing::Values(SetCase{"margins",
                              {"LeftMargin=20", "TopMargin=$10"},
                              [](const auto& d) {
                                  // "$10" is read as hexadecimal, so the top margin is 16, and "c"
                                  // on the next row sits at 16 + 16 = 32.
                                  EXPECT_EQ(d[0]["left"], 20);
                                  // "b" starts after "a" and one space, both measured in this
                                  // process: 20 + Wa() + Sp().
                                  EXPECT_EQ(d[1]["left"], 20 + Wa() + Sp());
                                  EXPECT_EQ(d[0]["top"], 16);
                                  EXPECT_EQ(d[2]["top"], 32);
                              }},
                      SetCase{"negative margins are ignored",
                              {"LeftMargin=-1", "TopMargin=-5"},
                              [](const auto& d) {
                                  // Negative margins leave the default margins of 10 and 5 in
                                  // place.
                                  EXPECT_EQ(d[0]["left"], 10);
                                  EXPECT_EQ(d[0]["top"], 5);
                              }},
                      SetCase{"line height, and one below the font's height ignored",
                              {"LineHeight=30", "LineHeight=-14"},
                              [](const auto& d) { EXPECT_EQ(d[2]["top"], 35); }},
                      SetCase{"colours by number and by name",
                              {"NonSelColor=$FF", "SelColor=clLime"},
                              [](const auto& d) {
                                  // $FF is 255. The selection colour does not show here, because
                                  // nothing is selected.
                                  EXPECT_EQ(d[0]["color"], 255);
                                  EXPECT_EQ(d[0]["transparent"], true);
                              }},
                      SetCase{"system colour by number",
                              {"nonselcolor=-21"},
                              [](const auto& d) { EXPECT_EQ(d[0]["color"], clBtnHighlight); }},
                      SetCase{"select enable off",
                              {"SelectEnable=False"},
                              [](const auto& d) { EXPECT_EQ(d[0]["selectEnable"], false); }}),
    [](const auto& Info) {
        // gtest names may hold only letters, digits and underscores, so "select enable off"
        // becomes "select_enable_off".
        std::string n = Info.param.Name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// SetBoxProperty called in this process, with no tool run. Turning SelectEnable on also turns
// ClickEnable on, while a later ClickEnable=false still wins. "True", "0" and "false" are accepted
// and "yes" is not, and Lines cannot be set at all.
TEST(ToolProperties, SelectEnableTrueAlsoSetsClickEnableInTheOrderGiven) {
    layout::TLayoutBox box(nullptr);
    SetBoxProperty(box, "ClickEnable", "False");
    EXPECT_FALSE(box.ClickEnable());
    SetBoxProperty(box, "SelectEnable", "True");
    EXPECT_TRUE(box.ClickEnable());
    SetBoxProperty(box, "SelectEnable", "0");
    SetBoxProperty(box, "ClickEnable", "false");
    EXPECT_FALSE(box.SelectEnable());
    EXPECT_FALSE(box.ClickEnable());
    EXPECT_THROW(SetBoxProperty(box, "ClickEnable", "yes"), TUsageError);
    EXPECT_THROW(SetBoxProperty(box, "Lines", "x"), TUsageError);
}

TEST_F(Tool, WordWrapBreaksTheRowsAtTheBoxsWidth) {
    // Twenty words, word0 to word19, each followed by a space, all on one input line.
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += "word" + std::to_string(i) + " ";
    const std::string input = Write("long.txt", line + "\n");
    const TRun off = RunTool({"dump", Q(input), "--width", "200"});
    const TRun on = RunTool({"dump", Q(input), "--width", "200", "--set", "WordWrap=True"});
    ASSERT_EQ(off.Code, 0) << off.Err;
    ASSERT_EQ(on.Code, 0) << on.Err;
    const auto unwrapped = ParseLines(off.Out), wrapped = ParseLines(on.Out);
    ASSERT_EQ(wrapped.size(), 20u) << on.Out;
    ASSERT_EQ(unwrapped.size(), 20u) << off.Out;
    // Without wrapping, every word stays on the first row at top 5, however far it reaches past
    // the 200 pixel width.
    EXPECT_EQ(unwrapped.back()["top"], 5);
    std::set<int> tops;
    for (const QJsonObject& o : wrapped) {
        tops.insert(o["top"].toInt());
        // Within the box's frame and its left margin on the right.
        EXPECT_LE(o["left"].toInt() + o["width"].toInt(), 200 - 10)
            << o["caption"].toString().toStdString();
    }
    // More than three distinct rows shows the line really wrapped, beyond a single break.
    EXPECT_GT(tops.size(), 3u);
}

TEST_F(Tool, WordBreaksDumpsALabelPerWord) {
    const std::string input = Write("cut.txt", "我们今天去公园 Go\n");
    const TRun spaces = RunTool({"dump", Q(input)});
    const TRun cut = RunTool({"dump", Q(input), "--set", "WordBreaks=wbDictionary"});
    ASSERT_EQ(spaces.Code, 0) << spaces.Err;
    ASSERT_EQ(cut.Code, 0) << cut.Err;
    auto captions = [](const std::vector<QJsonObject>& Items) {
        std::vector<std::string> out;
        for (const QJsonObject& o : Items)
            out.push_back(o["caption"].toString().toStdString());
        return out;
    };
    EXPECT_EQ(captions(ParseLines(spaces.Out)), (std::vector<std::string>{"我们今天去公园", "Go"}));
    const auto items = ParseLines(cut.Out);
    EXPECT_EQ(captions(items), (std::vector<std::string>{"我们", "今天", "去", "公园", "Go"}));
    // Words cut from one run of text touch each other with no space between them. The loop stops
    // before "Go", which follows a real space.
    for (std::size_t i = 1; i + 1 < items.size(); ++i)
        EXPECT_EQ(items[i]["left"].toInt(),
                  items[i - 1]["left"].toInt() + items[i - 1]["width"].toInt());
    // An unknown WordBreaks value is refused as a usage error, with exit status 2.
    EXPECT_EQ(RunTool({"dump", Q(input), "--set", "WordBreaks=wbWords"}).Code, 2);
}

TEST_F(Tool, BiDiModePutsARightToLeftLineAtTheRight) {
    const std::string input = Write("rtl.txt", "שלום עולם\n");
    // Sorting by left gives the order of the words on screen, whatever order the dump lists them
    // in.
    auto captionsLeftToRight = [](const TRun& Run) {
        std::vector<QJsonObject> items = ParseLines(Run.Out);
        std::sort(items.begin(), items.end(), [](const QJsonObject& A, const QJsonObject& B) {
            return A["left"].toInt() < B["left"].toInt();
        });
        std::vector<std::string> out;
        for (const QJsonObject& o : items)
            out.push_back(o["caption"].toString().toStdString());
        return out;
    };
    const TRun plain = RunTool({"dump", Q(input)});
    const TRun bidi = RunTool({"dump", Q(input), "--set", "BiDiMode=bdAuto"});
    ASSERT_EQ(plain.Code, 0) << plain.Err;
    ASSERT_EQ(bidi.Code, 0) << bidi.Err;
    EXPECT_EQ(captionsLeftToRight(plain), (std::vector<std::string>{"שלום", "עולם"}));
    // With bdAuto the first word of the line is placed rightmost, so reading left to right shows
    // the words reversed.
    EXPECT_EQ(captionsLeftToRight(bidi), (std::vector<std::string>{"עולם", "שלום"}));
    // An unknown BiDiMode value is refused with exit status 2.
    EXPECT_EQ(RunTool({"dump", Q(input), "--set", "BiDiMode=bdSideways"}).Code, 2);
}

// ---------------------------------------------------------------- render

TEST_F(Tool, RenderWritesTheVisiblePageOfAShortText) {
    const std::string out = (Dir.path() + "/demo.png").toStdString();
    const TRun r = RunTool({"render", Q(Write("demo.txt", Join(DemoLines))), "-o", Q(out)});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // For a short text the picture covers no more than the box's client area.
    const QImage image(Q(out));
    ASSERT_FALSE(image.isNull());
    // Nothing reaches past the box: the page is its client area.
    const auto box = LayOutHere({});
    // Pending window events are run before the box's client size is read.
    QApplication::processEvents();
    EXPECT_EQ(image.size(), QSize(box->ClientWidth(), box->ClientHeight()));
}

TEST_F(Tool, RenderWritesTheWholePageBeyondTheScrollRange) {
    std::vector<std::string> lines(60, "row");
    // The 80 W's push the line past the box's width, and the 60 rows before it push it past the
    // box's height; the red "end" ends up at the bottom right.
    lines.push_back("{fontcolor=red}" + std::string(80, 'W') + " end");
    const std::string input = Write("long.txt", Join(lines));
    const TRun dumped = RunTool({"dump", Q(input)});
    ASSERT_EQ(dumped.Code, 0) << dumped.Err;
    int right = 0, bottom = 0;
    QJsonObject last;
    for (const auto& o : ParseLines(dumped.Out)) {
        right = std::max(right, o["left"].toInt() + o["width"].toInt());
        bottom = std::max(bottom, o["top"].toInt() + o["height"].toInt());
        last = o;
    }
    // These checks make sure the content really overflows the default 369 by 129 box, which is
    // what the test is about.
    ASSERT_GT(right, 369);
    ASSERT_GT(bottom, 129);

    // No -o is given, so the tool must pick the output name itself.
    const TRun r = RunTool({"render", Q(input)});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const QString out = Dir.filePath("long.png"); // the default: beside the input
    const QImage image(out);
    ASSERT_FALSE(image.isNull()) << r.Out;
    EXPECT_EQ(image.size(), QSize(right, bottom));
    // On success, render prints the path of the picture and its size as WIDTHxHEIGHT.
    EXPECT_EQ(r.Out, out.toStdString() + " " + std::to_string(right) + "x" +
                         std::to_string(bottom) + "\n");
    // The last word, far outside the box's view, is on the picture in red.
    int red = 0;
    // Scans from the last label's top-left corner to the picture's bottom-right corner and counts
    // clearly red pixels; more than 5 of them shows "end" was drawn.
    for (int y = last["top"].toInt(); y < bottom; ++y)
        for (int x = last["left"].toInt(); x < right; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 160 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 5);
    // Keeps a copy of the picture for inspection when a check above failed.
    testsupport::SaveOnFailure(image, "render-long");
}

// ---------------------------------------------------------------- refusals

struct ErrorCase {
    const char* Name;
    QStringList Args; // "IN" stands for a readable input file
    // 2 for a bad command line or bad input, and 1 when an output cannot be written.
    int Code;
    const char* Message; // a part of the one line on standard error
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.Name;
}

class ToolError : public Tool, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ToolError, ExitsWithACodeAndOneLineNamingTheCulprit) {
    const ErrorCase& c = GetParam();
    const QString input = Q(Write("in.txt", "a\n"));
    QStringList args;
    for (const QString& a : c.Args)
        args << (a == "IN" ? input : a == "DIR" ? Dir.path() : a);
    const TRun r = RunTool(args);
    EXPECT_EQ(r.Code, c.Code) << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
    // Standard error must start with "layoutbox: ", hold exactly one newline, and nothing may
    // appear on standard output.
    EXPECT_EQ(r.Err.rfind("layoutbox: ", 0), 0u) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_TRUE(r.Out.empty()) << r.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ToolError,
    ::testing::Values(
        ErrorCase{"missing file", {"dump", "/nonexistent/page.txt"}, 2, "'/nonexistent/page.txt'"},
        ErrorCase{"folder as input", {"render", "DIR"}, 2, "it is a folder"},
        ErrorCase{"unknown option", {"dump", "IN", "--frobnicate"}, 2, "'--frobnicate'"},
        ErrorCase{"unknown option with a value", {"dump", "IN", "--colour=red"}, 2, "'--colour'"},
        ErrorCase{"bad width", {"render", "IN", "--width", "wide"}, 2, "--width"},
        ErrorCase{"zero height", {"render", "IN", "--height=0"}, 2, "--height"},
        ErrorCase{"option without its value", {"dump", "IN", "--set"}, 2, "'--set'"},
        ErrorCase{"set without a value", {"dump", "IN", "--set", "LeftMargin"}, 2, "NAME=VALUE"},
        ErrorCase{"unknown property", {"dump", "IN", "--set", "Margin=3"}, 2, "'Margin'"},
        ErrorCase{"bad colour", {"dump", "IN", "--set", "SelColor=pink"}, 2, "SelColor"},
        ErrorCase{"bad integer", {"dump", "IN", "--set", "LeftMargin=1x"}, 2, "LeftMargin"},
        ErrorCase{"no input", {"dump"}, 2, "INPUT"},
        ErrorCase{"no command", {}, 2, "no command: give render, dump, convert or view"},
        ErrorCase{"unknown command", {"paint", "IN"}, 2, "'paint'"},
        ErrorCase{"output for dump", {"dump", "IN", "-o", "x.png"}, 2, "'-o'"},
        // The input file holds "a": no form at all.
        ErrorCase{"damaged text form", {"convert", "IN"}, 2, "in.txt: "},
        ErrorCase{"layout option for convert", {"convert", "IN", "--width", "3"}, 2, "'--width'"},
        ErrorCase{"unwritable output",
                  {"render", "IN", "-o", "/nonexistent/out.png"},
                  1,
                  "'/nonexistent/out.png'"}),
    [](const auto& Info) {
        std::string n = Info.param.Name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(ToolHelp, DocumentsEveryOption) {
    // Help goes to standard output and exits with 0, and it must mention every command, option,
    // property and default listed here.
    const TRun r = RunTool({"--help"});
    EXPECT_EQ(r.Code, 0);
    for (const char* word :
         {"render",      "dump",         "convert",      "TPF0",        "OUTPUT",
          "INPUT",       "-o",           "--width",      "--height",    "--set",
          "--base",      "--help",       "LeftMargin",   "TopMargin",   "LineHeight",
          "SelColor",    "NonSelColor",  "SelectEnable", "ClickEnable", "WordWrap",
          "WordBreaks",  "wbDictionary", "369",          "129",         "standard input",
          "Exit status", "BiDiMode",     "bdAuto"})
        EXPECT_NE(r.Out.find(word), std::string::npos) << word;
}

// ---------------------------------------------------------------- options and bitmaps

TEST(ToolOptions, DefaultsAndBothSpellingsOfAValue) {
    // Covers both spellings of an option, "--width=400" and "--width 400", and also "--set=..."
    // next to "--set ...". The output defaults to the input's name with .png, in the input's
    // folder.
    const TToolOptions o = ParseOptions({"render", "pages/a.txt", "--width=400", "--height", "200",
                                         "--set", "LeftMargin=3", "--set=TopMargin=4"});
    EXPECT_EQ(o.Command, TCommand::Render);
    EXPECT_EQ(o.Input, "pages/a.txt");
    EXPECT_EQ(o.Output, "pages/a.png");
    EXPECT_EQ(o.Width, 400);
    EXPECT_EQ(o.Height, 200);
    // The base folder for bitmaps defaults to the input's folder, and to "." for standard input.
    EXPECT_EQ(o.Base, "pages");
    ASSERT_EQ(o.Sets.size(), 2u);
    EXPECT_EQ(o.Sets[1], (std::pair<std::string, std::string>{"TopMargin", "4"}));

    const TToolOptions d = ParseOptions({"dump", "-"});
    EXPECT_EQ(d.Width, 369);
    EXPECT_EQ(d.Height, 129);
    EXPECT_EQ(d.Base, ".");
    // With standard input there is no name to build on, so render writes layout.png.
    EXPECT_EQ(ParseOptions({"render", "-"}).Output, "layout.png");
    EXPECT_EQ(ParseOptions({"render", "a.txt", "--base", "/pics"}).Base, "/pics");
    EXPECT_EQ(ParseOptions({"dump", "a.txt"}).Base, ".");
    // An input already named .png is refused.
    EXPECT_THROW(ParseOptions({"render", "page.png"}), TUsageError);
    // --help is honoured even when it comes after a command.
    EXPECT_TRUE(ParseOptions({"dump", "--help"}).Help);
}

TEST(ToolBitmaps, RelativeNamesAreTakenUnderTheBaseAndGetBmpWhenThatFileExists) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    QDir(dir.path()).mkdir("sub");
    // Only these three files exist: sound.bmp, sub/pic.bmp, and plain with no extension.
    for (const char* name : {"sound.bmp", "sub/pic.bmp", "plain"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    // A relative name is joined to the base, and ".bmp" is added only when that file exists. A
    // name that already has an extension, or that exists as it is ("plain"), is kept unchanged. An
    // absolute name is not joined, though ".bmp" may still be added, and an empty name stays
    // empty.
    EXPECT_EQ(ResolveBitmapName(base, "sound"), base + "/sound.bmp");
    EXPECT_EQ(ResolveBitmapName(base, "help"), base + "/help"); // no help.bmp there
    EXPECT_EQ(ResolveBitmapName(base, "sub/pic"), base + "/sub/pic.bmp");
    EXPECT_EQ(ResolveBitmapName(base, "photo.png"), base + "/photo.png");
    EXPECT_EQ(ResolveBitmapName(base, "plain"), base + "/plain");
    EXPECT_EQ(ResolveBitmapName(base, "/abs/sound"), "/abs/sound");
    EXPECT_EQ(ResolveBitmapName(base, base + "/sound"), base + "/sound.bmp");
    EXPECT_EQ(ResolveBitmapName(base, ""), "");

    // The page's box completes names under the folder the options name.
    TToolOptions options;
    options.Base = base;
    // An empty page is enough to check that the box gets its hook for completing bitmap names.
    const auto box = LayOutPage(options, TStringList());
    ASSERT_TRUE(box->FullBMPPathPrompt);
    std::string name = "sound";
    // The hook is called the way the box would call it, and rewrites the name in place.
    layout::TFullBMPPathEvent(box->FullBMPPathPrompt)(box.get(), name);
    EXPECT_EQ(name, base + "/sound.bmp");
}

} // namespace

namespace {

// Every kind of element reports its own fields; bitmaps are found under --base.
TEST_F(Tool, DumpReportsEveryElement) {
    // Holds a rule, a framed pair of pictures (one found and one missing), a sound icon, hidden
    // text, and a two-column table with an empty first cell.
    const std::string page = "{drawline}\n"
                             "{startbox}\n"
                             "{picture=drawn.bmp} {picture=nowhere.bmp}\n"
                             "{stopbox}\n"
                             "{sound=a.wav}{hidden=secret}\n"
                             "{STARTTABLE=2|fixedcolumn}\n"
                             "a|b\n"
                             "|c\n"
                             "{STOPTABLE}\n";
    const QString examples = QStringLiteral(LAYOUTBOX_EXAMPLES_DIR);
    // --base points at the examples folder, so drawn.bmp is found there and nowhere.bmp is not.
    const TRun r = RunTool({"dump", Q(Write("every.txt", page)), "--base", examples});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<QJsonObject> byClass;
    // Keeps everything except plain word labels: the "[Picture]" label that stands for a missing
    // picture, and labels with a positive tag, like the hidden text.
    for (const auto& o : ParseLines(r.Out))
        if (o["class"] != "TLayoutLabel" || o["caption"] == "[Picture]" || o["tag"].toInt() > 0)
            byClass.push_back(o);
    // Expected order: the rule, the found picture, the missing one's label, the frame, the sound
    // icon, the hidden icon, the hidden label, and the table.
    ASSERT_EQ(byClass.size(), 8u) << r.Out;
    EXPECT_EQ(byClass[0]["class"], "TBevel");
    EXPECT_EQ(byClass[0]["shape"], "bsBox");
    EXPECT_EQ(byClass[0]["style"], "bsLowered");
    EXPECT_EQ(byClass[1]["class"], "TImage");
    EXPECT_EQ(byClass[1]["picture"].toObject(), (QJsonObject{{"width", 48}, {"height", 32}}));
    EXPECT_EQ(byClass[2]["caption"], "[Picture]");
    EXPECT_EQ(byClass[3]["class"], "TBevel"); // the frame, made after what it encloses
    EXPECT_EQ(byClass[4]["kind"], "Icon_Sound");
    EXPECT_EQ(byClass[4]["fileName"], "a.wav");
    EXPECT_EQ(byClass[4]["glyph"], true);
    EXPECT_EQ(byClass[5]["kind"], "Icon_Hidden");
    EXPECT_EQ(byClass[5]["fileName"], "1");
    EXPECT_EQ(byClass[6]["caption"], "secret");
    EXPECT_EQ(byClass[6]["visible"], false);
    const QJsonObject grid = byClass[7];
    EXPECT_EQ(grid["class"], "TStringGrid");
    EXPECT_EQ(grid["colCount"], 2);
    EXPECT_EQ(grid["rowCount"], 2);
    EXPECT_EQ(grid["fixedRows"], 1);
    EXPECT_EQ(grid["fixedCols"], 0);
    // "|c" gives an empty first cell, so a leading bar keeps the columns aligned.
    EXPECT_EQ(grid["cells"].toArray(), (QJsonArray{QJsonArray{"a", "b"}, QJsonArray{"", "c"}}));
    EXPECT_EQ(grid["colWidths"].toArray().size(), 2);
    EXPECT_EQ(grid["font"].toObject()["name"], "System");
}

// ---------------------------------------------------------------- convert

std::string ReadAll(const std::string& Path) {
    // A file that cannot be opened fails the check and yields an empty string.
    QFile f(Q(Path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path;
    return f.readAll().toStdString();
}

TEST_F(Tool, ConvertRoundTripsTheDemosFormByteForByte) {
    // DEMO_FORM_TEXT is the path of the demo's text form, given at build time.
    const std::string text = ReadAll(DEMO_FORM_TEXT);
    ASSERT_EQ(text.rfind("object Form1: TForm1\n", 0), 0u);
    const std::string bin = Dir.filePath("form.bin").toStdString();
    const std::string back = Dir.filePath("form.txt").toStdString();

    // Text to binary: the signature and the form the library writes; and back to the very
    // text it came from.
    TRun r = RunTool({"convert", DEMO_FORM_TEXT, "-o", Q(bin)});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // A successful convert to a file prints nothing on either stream.
    EXPECT_TRUE(r.Out.empty() && r.Err.empty()) << r.Out << r.Err;
    const std::string binary = ReadAll(bin);
    EXPECT_EQ(binary.substr(0, 4), "TPF0");
    EXPECT_EQ(binary, ObjectTextToBinary(text));
    // --output is the long spelling of -o.
    r = RunTool({"convert", Q(bin), "--output", Q(back)});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(ReadAll(back), text);

    // Binary to text on standard output, and that text to binary again through standard
    // input.
    r = RunTool({"convert", Q(bin)});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, text);
    // The text that came back on standard output goes in through a dash and must give back the
    // exact binary.
    r = RunTool({"convert", "-"}, QByteArray::fromStdString(r.Out));
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, binary);
}

TEST_F(Tool, ConvertRefusesADamagedStreamNamingTheFileAndTheByte) {
    const std::string binary = ObjectTextToBinary(ReadAll(DEMO_FORM_TEXT));
    struct Damage {
        const char* Name;
        std::string Bytes;
        std::string Where;
    };
    std::string badKind = binary;
    // The byte after "TPF0", the root's class name, "Left" is the first value's kind.
    const std::size_t kind = binary.find("Left") + 4;
    badKind[kind] = '\x7f';
    const Damage cases[] = {
        {"cut short", binary.substr(0, binary.size() - 3), "at byte"},
        {"trailing bytes", binary + "xx", "at byte " + std::to_string(binary.size())},
        {"unknown value kind", badKind, "at byte " + std::to_string(kind)},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.Name);
        const std::string path = Write("damaged.bin", d.Bytes);
        const std::string out = Dir.filePath("out.txt").toStdString();
        const TRun r = RunTool({"convert", Q(path), "-o", Q(out)});
        EXPECT_EQ(r.Code, 2);
        // The error line starts with the tool's prefix and the input path, in that order.
        EXPECT_EQ(r.Err.rfind("layoutbox: " + path + ": ", 0), 0u) << r.Err;
        EXPECT_NE(r.Err.find(d.Where), std::string::npos) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        EXPECT_FALSE(QFile::exists(Q(out))) << "a refused form leaves no output";
    }
}

} // namespace

namespace {

// ---------------------------------------------------------------- hostile input and output

// The one line on standard error of a refused run.
void ExpectOneLine(const TRun& R, int Code, const std::string& Part) {
    EXPECT_EQ(R.Code, Code) << R.Err;
    EXPECT_NE(R.Err.find(Part), std::string::npos) << R.Err;
    EXPECT_EQ(R.Err.rfind("layoutbox: ", 0), 0u) << R.Err;
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
}

TEST_F(Tool, InputBeyondTheLimitIsRefusedNamingTheFile) {
    // "a b" and "c" take 3 + 32 and 1 + 32 bytes: 68 in all.
    const QString page = Q(Write("page.txt", "a b\r\nc\n"));
    // The limit is inclusive: 68 passes and 67 is refused, naming the file. A limit of 0 is itself
    // refused as a bad option value.
    EXPECT_EQ(RunTool({"dump", page, "--max-input", "68"}).Code, 0);
    ExpectOneLine(RunTool({"dump", page, "--max-input=67"}), 2, "'" + page.toStdString() + "'");
    ExpectOneLine(RunTool({"dump", page, "--max-input", "0"}), 2, "--max-input");

    // Endless or huge inputs end at the limit, or at the first bytes for a form.
    ExpectOneLine(RunTool({"dump", "/dev/zero", "--max-input", "1000000"}), 2,
                  "'/dev/zero' holds more than 1000000 bytes");
    ExpectOneLine(
        RunTool({"render", "/dev/zero", "--max-input", "1000000", "-o", Dir.filePath("zero.png")}),
        2, "'/dev/zero'");
    // For convert, /dev/zero is refused after its first bytes, with no --max-input given.
    ExpectOneLine(RunTool({"convert", "/dev/zero"}), 2, "/dev/zero: ");
    // 400000 newlines are refused as too much input, even though they would give no labels.
    ExpectOneLine(RunTool({"dump", "-", "--max-input", "100000"}, QByteArray(400000, '\n')), 2,
                  "standard input holds more than 100000 bytes");
    QByteArray yes;
    for (int i = 0; i < 200000; ++i)
        yes += "y\n";
    ExpectOneLine(RunTool({"dump", "-", "--max-input", "100000"}, yes), 2, "standard input");
    // A stream with a valid signature is still refused by its size.
    const std::string signed_ = "TPF0" + std::string(300000, '\x01');
    ExpectOneLine(RunTool({"convert", Q(Write("big.bin", signed_)), "--max-input", "200000"}), 2,
                  "more than 200000 bytes");
    // Valid text after 300000 blanks is still refused: the leading blanks count toward the limit.
    const std::string blanks = std::string(300000, ' ') + "object A: TA\nend\n";
    ExpectOneLine(RunTool({"convert", Q(Write("blank.txt", blanks)), "--max-input", "200000"}), 2,
                  "more than 200000 bytes");
    // A text form that opens with another word is refused at that word.
    ExpectOneLine(
        RunTool({"convert", Q(Write("x.txt", "\n\n  objects A: TA\n" + std::string(200000, 'x')))}),
        2, "'object' expected, found 'objects' at line 3");
}

TEST_F(Tool, LinesAreSplitAsAStringListSplitsThem) {
    // "\r\n", a lone "\r" and "\n" all end a line, and a last line with no newline still counts.
    const TRun joined = RunTool({"dump", Q(Write("a.txt", "one\r\ntwo\rthree\n\nfour"))});
    const TRun plain = RunTool({"dump", Q(Write("b.txt", "one\ntwo\nthree\n\nfour\n"))});
    ASSERT_EQ(joined.Code, 0) << joined.Err;
    EXPECT_EQ(joined.Out, plain.Out);
    // The blank line gives no label, so one, two, three and four make 4.
    EXPECT_EQ(ParseLines(plain.Out).size(), 4u);
}

TEST_F(Tool, ANameLongerThanALengthByteIsRefusedWithItsLine) {
    const std::string form = "object Form1: TForm1\n  Left = 1\n  object " + std::string(300, 'L') +
                             ": TLabel\n" + "  end\nend\n";
    const std::string out = Dir.filePath("form.bin").toStdString();
    const TRun r = RunTool({"convert", Q(Write("long.txt", form)), "-o", Q(out)});
    ExpectOneLine(r, 2, "at line 3");
    // The refusal leaves no output file behind.
    EXPECT_FALSE(QFile::exists(Q(out)));
}

// A page of words longer than the 4 KB that standard output keeps before it writes.
std::string LongPage() {
    std::string page;
    for (int i = 0; i < 100; ++i)
        page += "some words on line " + std::to_string(i) + "\n";
    return page;
}

// A text form of about 20 KB.
std::string LongForm() {
    std::string form = "object Form1: TForm1\n";
    // 500 child objects, each about 40 bytes, make the form over 20000 bytes, as the test asserts.
    for (int i = 0; i < 500; ++i)
        form += "  object Label" + std::to_string(i) + ": TLabel\n    Left = " + std::to_string(i) +
                "\n  end\n";
    return form + "end\n";
}

TEST_F(Tool, AFailedWriteIsAFailure) {
    const QString page = Q(Write("page.txt", LongPage()));
    const QString form = Q(Write("form.txt", LongForm()));
    ASSERT_GT(LongForm().size(), 20000u);
    // Standard output on a full device.
    ExpectOneLine(RunTool({"dump", page}, {}, "/dev/full"), 1, "standard output");
    ExpectOneLine(RunTool({"dump", Q(Write("short.txt", "a\n"))}, {}, "/dev/full"), 1,
                  "standard output");
    ExpectOneLine(RunTool({"convert", form}, {}, "/dev/full"), 1, "standard output");
    // An output file on a full device.
    ExpectOneLine(RunTool({"convert", form, "-o", "/dev/full"}), 1, "'/dev/full'");
    ExpectOneLine(RunTool({"render", page, "-o", "/dev/full"}), 1, "'/dev/full'");
    // Standard output closed.
    QProcess sh;
    // In the shell, $0 is the tool and $1 the page, and ">&-" starts the tool with its standard
    // output closed.
    sh.start("/bin/sh", {"-c", "\"$0\" dump \"$1\" >&-", QString::fromUtf8(LAYOUTBOX_TOOL), page});
    ASSERT_TRUE(sh.waitForFinished(-1));
    EXPECT_EQ(sh.exitCode(), 1);
    const std::string err = sh.readAllStandardError().toStdString();
    EXPECT_NE(err.find("layoutbox: cannot write to standard output"), std::string::npos) << err;
}

TEST_F(Tool, APageBeyondThePictureWritersLimitIsRefusedBeforeItIsDrawn) {
    std::string page = "{lineheight=20000}\n";
    // 60 rows at a line height of 20000 lay out about 1200000 pixels tall, over the limit of
    // 1000000.
    for (int i = 0; i < 60; ++i)
        page += "row\n";
    const QString out = Dir.filePath("out.png");
    Write("out.png", "the picture of before");
    const TRun r = RunTool({"render", Q(Write("tall.txt", page)), "--width", "40", "-o", out});
    ExpectOneLine(r, 2, "'" + Dir.filePath("tall.txt").toStdString() + "' lays out a page of ");
    // The page's height starts with 1200, whatever the exact number is.
    EXPECT_NE(r.Err.find(" x 1200"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("at most 1000000 pixels on a side"), std::string::npos) << r.Err;
    // The refused render leaves the old file untouched.
    EXPECT_EQ(ReadAll(out.toStdString()), "the picture of before");
    // Only out.png and tall.txt remain; counting hidden files also catches any temporary file left
    // behind.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no leftovers";
}

TEST_F(Tool, OutputsReplaceWhatWasThereOnlyWhenWhole) {
    const QString page = Q(Write("page.txt", "a b\n"));
    const QString out = Dir.filePath("out.png");
    Write("out.png", "old");
    // The old file has mode 0600, and its replacement must keep that mode.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner);
    TRun r = RunTool({"render", page, "-o", out});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_FALSE(QImage(out).isNull());
    // The mask 0x7077 covers the owner, group and other permissions in Qt's flags, so this checks
    // that owner read and write are the only permissions left.
    EXPECT_EQ(QFile::permissions(out) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // Through a link, the file it names is replaced and the link stays.
    const QString target = Dir.filePath("target.bin");
    Write("target.bin", "old");
    const QString link = Dir.filePath("link.bin");
    ASSERT_TRUE(QFile::link(target, link));
    // A form of a single empty object is enough to write a binary through the link.
    r = RunTool({"convert", Q(Write("f.txt", "object A: TA\nend\n")), "-o", link});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(ReadAll(target.toStdString()).substr(0, 4), "TPF0");
    // A damaged form leaves the old output.
    r = RunTool({"convert", Q(Write("bad.txt", "object A: TA\n")), "-o", target});
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(ReadAll(target.toStdString()).substr(0, 4), "TPF0");
    // page.txt, out.png, target.bin, link.bin, f.txt and bad.txt make 6, so no temporary file is
    // left.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 6) << "no leftovers";
}

} // namespace
