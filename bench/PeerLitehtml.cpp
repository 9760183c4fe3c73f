// The benchmark's page parsed and laid out by litehtml, with a document container of our own
// that measures text with Qt and draws nothing: what a viewer built on that engine spends
// before its first paint.

#include "Peers.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <benchmark/benchmark.h>
#include <litehtml/litehtml.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

// Block, paragraph, table and rule defaults: what the page uses, and no more.
constexpr const char* MasterStyleSheet = R"(
html, address, blockquote, body, dd, div, dl, dt, form, h1, h2, h3, h4, h5, h6, ol, p, pre, ul,
center, hr { display: block; }
head, link, meta, script, style, title { display: none; }
body { margin: 8px; }
p { margin-top: 1em; margin-bottom: 1em; }
b, strong { font-weight: bold; }
i, em { font-style: italic; }
br { display: block; }
hr { margin-top: 0.5em; margin-bottom: 0.5em; border-style: inset; border-width: 1px; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: middle; }
th { font-weight: bold; }
table[border] { border-style: outset; border-width: 1px; }
table[border] td, table[border] th { border-style: inset; border-width: 1px; }
)";

// Hashes and compares std::string and std::string_view alike, so a lookup copies no text.
struct TTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Text) const {
        return std::hash<std::string_view>()(Text);
    }
};

// Fonts from Qt, each with the widths of the texts it has measured. The container outlives
// the documents it serves, as a viewer's does, so the fonts and their widths are kept across
// pages.
class TQtContainer final : public litehtml::document_container {
public:
    int WidthsMeasured = 0; // texts measured by Qt, not found in a cache

    litehtml::uint_ptr create_font(const char* FaceName, int Size, int Weight,
                                   litehtml::font_style Italic, unsigned int Decoration,
                                   litehtml::font_metrics* Metrics) override {
        std::string family = FaceName ? FaceName : "";
        family = family.substr(0, family.find(','));
        std::erase_if(family, [](char c) { return c == '"' || c == '\''; });
        const std::string key = family + '/' + std::to_string(Size) + '/' + std::to_string(Weight) +
                                (Italic ? "/i" : "");
        auto [it, added] = Handles.try_emplace(key, Fonts.size() + 1);
        if (added) {
            QFont font(QString::fromStdString(family).trimmed());
            font.setPixelSize(Size > 0 ? Size : 1);
            font.setWeight(static_cast<QFont::Weight>(Weight));
            font.setItalic(Italic == litehtml::fontStyleItalic);
            Fonts.push_back(std::make_unique<TFont>(font));
        }
        const TFont& f = *Fonts[it->second - 1];
        if (Metrics) {
            Metrics->ascent = f.Metrics.ascent();
            Metrics->descent = f.Metrics.descent();
            Metrics->height = f.Metrics.height();
            Metrics->x_height = f.Metrics.xHeight();
            Metrics->draw_spaces = Italic == litehtml::fontStyleItalic || Decoration != 0;
        }
        return it->second;
    }

    void delete_font(litehtml::uint_ptr) override {} // kept for the next page

    int text_width(const char* Text, litehtml::uint_ptr Font) override {
        TFont& f = *Fonts[Font - 1];
        const std::string_view text(Text);
        auto it = f.Widths.find(text);
        if (it != f.Widths.end())
            return it->second;
        ++WidthsMeasured;
        const int width = f.Metrics.horizontalAdvance(QString::fromUtf8(text.data(), text.size()));
        f.Widths.emplace(std::string(text), width);
        return width;
    }

    int pt_to_px(int Pt) const override { return Pt * 96 / 72; }
    int get_default_font_size() const override { return 13; }
    const char* get_default_font_name() const override { return "System"; }

    void get_client_rect(litehtml::position& Client) const override {
        Client = litehtml::position(0, 0, PeerPageWidth, 129);
    }

    void get_media_features(litehtml::media_features& Media) const override {
        Media.type = litehtml::media_type_screen;
        Media.width = Media.device_width = PeerPageWidth;
        Media.height = Media.device_height = 129;
        Media.color = 8;
        Media.monochrome = 0;
        Media.color_index = 256;
        Media.resolution = 96;
    }

    void get_language(litehtml::tstring& Language, litehtml::tstring& Culture) const override {
        Language = "en";
        Culture.clear();
    }

    void transform_text(litehtml::tstring& Text, litehtml::text_transform How) override {
        const QString text = QString::fromStdString(Text);
        if (How == litehtml::text_transform_uppercase)
            Text = text.toUpper().toStdString();
        else if (How == litehtml::text_transform_lowercase)
            Text = text.toLower().toStdString();
    }

    // Nothing is drawn, loaded or followed: the page is only laid out.
    void draw_text(litehtml::uint_ptr, const char*, litehtml::uint_ptr, litehtml::web_color,
                   const litehtml::position&) override {}
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const char*, const char*, bool) override {}
    void get_image_size(const char*, const char*, litehtml::size& Size) override {
        Size.width = Size.height = 0;
    }
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&,
                      bool) override {}
    void set_caption(const char*) override {}
    void set_base_url(const char*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
    void set_cursor(const char*) override {}
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool,
                  bool) override {}
    void del_clip() override {}
    std::shared_ptr<litehtml::element>
    create_element(const char*, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }

private:
    struct TFont {
        explicit TFont(const QFont& Font) : Metrics(Font) {}
        QFontMetrics Metrics;
        std::unordered_map<std::string, int, TTextHash, std::equal_to<>> Widths;
    };
    std::vector<std::unique_ptr<TFont>> Fonts; // a handle is an index here plus one
    std::unordered_map<std::string, litehtml::uint_ptr> Handles;
};

// The context of the master style sheet, made once.
litehtml::context& Context() {
    static litehtml::context context = [] {
        litehtml::context c;
        c.load_master_stylesheet(MasterStyleSheet);
        return c;
    }();
    return context;
}

// A viewer's container with a page: each call parses the page and renders it.
class TLitehtmlPage final : public TSubject {
public:
    explicit TLitehtmlPage(std::string Html) : Html(std::move(Html)) {}

    void Call() override {
        litehtml::document::ptr doc =
            litehtml::document::createFromString(Html.c_str(), &Container, &Context());
        doc->render(PeerPageWidth);
        Height = doc->height();
        benchmark::DoNotOptimize(Height);
    }

    // A page that measured no text or has no height was not laid out.
    bool LaidOut() const { return Container.WidthsMeasured > 0 && Height > 0; }
    int PageHeight() const { return Height; }

private:
    std::string Html;
    TQtContainer Container;
    int Height = 0;
};

void BM_Litehtml(benchmark::State& State, const THtmlPage& Page) {
    TLitehtmlPage page(Page(static_cast<int>(State.range(0))));
    for (auto _ : State)
        page.Call();
    if (!page.LaidOut())
        State.SkipWithError("litehtml laid out nothing");
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["page_height_px"] = page.PageHeight();
}

} // namespace

benchmark::internal::Benchmark* RegisterLitehtml(const THtmlPage& Page) {
    return benchmark::RegisterBenchmark(
        "BM_Litehtml", [Page](benchmark::State& State) { BM_Litehtml(State, Page); });
}

std::unique_ptr<TSubject> MakeLitehtml(const std::string& Html, std::string&) {
    return std::make_unique<TLitehtmlPage>(Html);
}

} // namespace bench
