// Captions of every length, in place and on the heap, and the rarely used parts of a component
// (owned list, name, weak references) kept apart from it.

#include <LayoutBox/Toolkit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tk;

// Around the room kept in place (11 bytes), with embedded zero bytes, "&" and "_".
const std::vector<std::string> Texts = {
    "",
    "a",
    "R&D_x",
    "elevenbytes",
    "twelve_bytes",
    std::string("zero\0byte", 9),
    std::string("a longer caption with a \0 in it & an accelerator", 48),
    std::string(300, 'w'),
};

TEST(Caption, KeepsAnyBytesFromEveryLengthToEveryOther) {
    TLabel label(nullptr);
    for (const std::string& from : Texts)
        for (const std::string& to : Texts) {
            label.SetCaption(from);
            ASSERT_EQ(label.Caption(), from);
            label.SetCaption(to);
            ASSERT_EQ(label.Caption(), to) << "after " << from.size() << " bytes";
            EXPECT_EQ(label.Caption().size(), to.size());
        }
}

TEST(Caption, TakesAPartOfItself) {
    // The view points into the caption that is being replaced.
    for (const std::string& text : Texts) {
        for (std::size_t from : {std::size_t(0), std::size_t(1), text.size() / 2}) {
            if (from > text.size())
                continue;
            TLabel label(nullptr);
            label.SetCaption(text);
            label.SetCaption(label.Caption().substr(from));
            EXPECT_EQ(label.Caption(), text.substr(from)) << text.size() << " from " << from;
        }
    }
}

TEST(Caption, LongCaptionShowsAndMeasuresLikeAShortOne) {
    TLabel shortLabel(nullptr), longLabel(nullptr);
    shortLabel.SetCaption("R&D");
    longLabel.SetCaption("R&D R&D R&D R&&D");
    EXPECT_EQ(shortLabel.ShownText(), "RD");
    EXPECT_EQ(longLabel.ShownText(), "RD RD RD R&D");
    TLabel plain(nullptr);
    plain.SetShowAccelChar(false);
    plain.SetCaption("RD RD RD R&D");
    EXPECT_EQ(longLabel.Width(), plain.Width());
    EXPECT_GT(longLabel.Width(), 3 * shortLabel.Width());
}

TEST(ComponentParts, NamesListsAndReferencesOfManyOwners) {
    // Two owners filled in turns, so that the entry kept at hand changes at every step.
    auto a = std::make_unique<TComponent>(nullptr);
    auto b = std::make_unique<TComponent>(nullptr);
    a->SetName("a");
    b->SetName("b");
    std::vector<TComponentRef<TComponent>> refs;
    for (int i = 0; i < 100; ++i) {
        auto* c = new TComponent(i % 2 ? b.get() : a.get());
        if (i % 3 == 0)
            c->SetName("c" + std::to_string(i));
        refs.emplace_back(c);
    }
    EXPECT_EQ(a->ComponentCount(), 50);
    EXPECT_EQ(b->ComponentCount(), 50);
    EXPECT_EQ(a->Name(), "a");
    EXPECT_EQ(b->Name(), "b");
    EXPECT_EQ(a->Components(1)->Name(), ""); // i = 2
    EXPECT_EQ(b->Components(1)->Name(), "c3");

    // A component that owns and is named goes; its parts go with it, and a component made
    // after it starts with none, wherever it is placed.
    delete a->Components(0);
    EXPECT_FALSE(refs[0]);
    EXPECT_TRUE(refs[2]);
    EXPECT_EQ(a->ComponentCount(), 49);
    TComponentRef<TComponent> aRef(a.get());
    a.reset();
    EXPECT_FALSE(aRef);
    for (int i = 0; i < 100; i += 2)
        EXPECT_FALSE(refs[i]) << i;
    for (int i = 0; i < 20; ++i) {
        TComponent fresh(nullptr);
        EXPECT_EQ(fresh.Name(), "");
        EXPECT_EQ(fresh.ComponentCount(), 0);
    }
    EXPECT_EQ(b->ComponentCount(), 50);
    EXPECT_EQ(b->Components(49)->Name(), "c99");
}

} // namespace
