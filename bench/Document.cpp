/*
 * Builds deterministic pages of pseudo-words for benchmarks and turns them into HTML. A small
 * xorshift generator makes a fixed vocabulary once, and each MakeDocument call picks words from it
 * with a fresh generator, so the same options always give the same lines. Lines may start with
 * brace tags, and rules and tables arrive as lines of their own. StripTags removes the tags, and
 * MakeHtml reads each line's leading tag to choose a paragraph style or to open and close a table.
 */
#include "Document.h"

#include <cstdint>

namespace bench {

namespace {
// A small fixed generator, so every run lays out the same page.
struct TRandom {
    // The state must not start at zero, since the shifts and xors would then keep it at zero.
    std::uint64_t State = 0x9E3779B97F4A7C15ull;
    std::uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return static_cast<std::uint32_t>(State);
    }
    // N must be positive, because zero would divide by zero.
    int Below(int N) { return static_cast<int>(Next() % static_cast<std::uint32_t>(N)); }
};

std::vector<std::string> Vocabulary() {
    static const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo",
                                      "be", "da", "fu", "go", "hi", "je", "po", "wu"};
    std::vector<std::string> words;
    TRandom r;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        // Below(4) gives 0 to 3, so a word has 1 to 4 syllables, which is 2 to 8 letters.
        for (int n = 1 + r.Below(4); n > 0; --n)
            w += syllables[r.Below(16)];
        if (r.Below(10) == 0)
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        if (r.Below(12) == 0)
            w += r.Below(2) ? "," : ".";
        words.push_back(w);
    }
    return words;
}
} // namespace

std::vector<std::string> MakeDocument(const TDocumentOptions& Options) {
    // Built once and shared by every call; each call's new generator repeats the same picks.
    static const std::vector<std::string> vocabulary = Vocabulary();
    static const char* styles[] = {"{fontcolor=red}", "{fontcolor=n}", "{fontstyle=b}",
                                   "{fontstyle=n}",   "{fontsize=12}", "{fontsize=normal}"};
    TRandom r;
    std::vector<std::string> lines;
    int words = 0;
    int line = 0;
    while (words < Options.Words) {
        std::string s;
        if (Options.StyleTags && line % 4 == 0)
            s += styles[(line / 4) % 6];
        // The last line may be short: with 30 words and 12 per line, the lines hold 12, 12 and 6.
        for (int i = 0; i < Options.WordsPerLine && words < Options.Words; ++i, ++words) {
            if (i)
                s += ' ';
            s += vocabulary[r.Below(static_cast<int>(vocabulary.size()))];
        }
        lines.push_back(s);
        ++line;
        // Every 300th word line is followed by five lines: a rule and a three-column table.
        if (Options.RulesAndTables && line % 300 == 0) {
            lines.push_back("{drawline}");
            lines.push_back("{STARTTABLE=3}");
            lines.push_back("Name|Size|Colour");
            lines.push_back("Apple|small|red");
            lines.push_back("{STOPTABLE}");
        }
    }
    return lines;
}

std::string StripTags(const std::string& Line) {
    std::string text;
    bool inTag = false;
    // Tags do not nest. A '}' ends any tag, and a stray '}' is dropped.
    for (char c : Line) {
        if (c == '{')
            inTag = true;
        else if (c == '}')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

namespace {
std::string Escaped(const std::string& Text) {
    std::string out;
    for (char c : Text)
        out += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}
} // namespace

std::string MakeHtml(const std::vector<std::string>& Lines) {
    std::string html = "<html><body style=\"font-family:System; font-size:13px\">";
    bool inTable = false;
    for (const auto& line : Lines) {
        if (line.rfind("{STARTTABLE", 0) == 0) {
            html += "<table border=\"1\">";
            inTable = true;
            continue;
        }
        if (line.rfind("{STOPTABLE", 0) == 0) {
            html += "</table>";
            inTable = false;
            continue;
        }
        // Only the tag at the start of the raw line picks the style, so the "n" and "normal" tags
        // fall through to a plain paragraph.
        const std::string text = Escaped(StripTags(line));
        if (inTable) {
            html += "<tr><td>";
            for (char c : text)
                html += c == '|' ? std::string("</td><td>") : std::string(1, c);
            html += "</td></tr>";
        } else if (line == "{drawline}") {
            html += "<hr/>";
        } else if (line.rfind("{fontcolor=red}", 0) == 0) {
            html += "<p style=\"margin:0; color:red\">" + text + "</p>";
        } else if (line.rfind("{fontstyle=b}", 0) == 0) {
            html += "<p style=\"margin:0\"><b>" + text + "</b></p>";
        } else if (line.rfind("{fontsize=12}", 0) == 0) {
            html += "<p style=\"margin:0; font-size:16px\">" + text + "</p>";
        } else {
            html += "<p style=\"margin:0\">" + text + "</p>";
        }
    }
    html += "</body></html>";
    return html;
}

} // namespace bench
