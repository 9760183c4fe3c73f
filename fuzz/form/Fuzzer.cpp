// Stored forms into the reader, binary ("TPF0" first) or text. Every input either reads or
// fails with EReadError, and a failed read leaves the host's form as it was. A form that
// parses converts to text and back to the same canonical bytes. What was read is painted, at
// its start and scrolled to its far end.

#include "FuzzSupport.h"

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/PublishedProperties.h>
#include <LayoutBox/Toolkit.h>

#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace tk;

// A host's form: published methods of every event type the toolkit and the box have.
class TFuzzForm : public TScrollBox {
public:
    explicit TFuzzForm(TComponent* AOwner) : TScrollBox(AOwner) {}
    const char* ClassName() const override { return "TFuzzForm"; }
    void Clicked(TObject*) {}
    void Pressed(TObject*, TMouseButton, TShiftState, int, int) {}
    void WordClick(TObject*, TMouseButton, TShiftState, int, int, const std::string&) {}
    void IconClick(TObject*, layout::TLayoutIconType, const std::string&) {}
    void PathPrompt(TObject*, std::string&) {}
    layout::TLayoutBox* LayoutBox1 = nullptr;
};

void Start() {
    static bool started = false;
    if (started)
        return;
    started = true;
    fuzz::StartApplication();
    layout::RegisterLayoutClasses();
    DeclareClass<TFuzzForm, TScrollBox>("TFuzzForm")
        .Creatable()
        .Field("LayoutBox1", &TFuzzForm::LayoutBox1)
        .Method("Clicked", &TFuzzForm::Clicked)
        .Method("Pressed", &TFuzzForm::Pressed)
        .Method("WordClick", &TFuzzForm::WordClick)
        .Method("IconClick", &TFuzzForm::IconClick)
        .Method("PathPrompt", &TFuzzForm::PathPrompt);
}

[[noreturn]] void Broken(const char* What) {
    std::fprintf(stderr, "form fuzzer: %s\n", What);
    std::abort();
}

// Scrolls every scroll box and grid in the tree as far as it goes.
void ScrollToEnds(TWinControl& Control) {
    if (auto* box = dynamic_cast<TScrollBox*>(&Control))
        box->ScrollTo(INT_MAX, INT_MAX);
    if (auto* grid = dynamic_cast<TStringGrid*>(&Control)) {
        grid->SetLeftCol(grid->ColCount() - 1);
        grid->SetTopRow(grid->RowCount() - 1);
    }
    for (int i = 0; i < Control.ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(Control.Controls(i)))
            ScrollToEnds(*child);
}

// Paints a windowed component as read, in a window of at most 400 by 300 pixels (its children
// keep their places and sizes), first at its start and then scrolled as far as it goes.
void Paint(TComponent& Component) {
    auto* control = dynamic_cast<TWinControl*>(&Component);
    if (!control || control->Parent())
        return;
    control->SetBounds(0, 0, std::clamp(control->Width(), 0, 400),
                       std::clamp(control->Height(), 0, 300));
    control->Handle()->show();
    control->Repaint();
    ScrollToEnds(*control);
    control->Repaint();
    control->Handle()->hide();
}

std::string StateOf(const TFuzzForm& Form) {
    return WriteComponentText(Form) + std::to_string(Form.ComponentCount()) + " " +
           std::to_string(Form.ControlCount()) + " " + std::to_string(Form.LayoutBox1 != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string_view in(reinterpret_cast<const char*>(Data), Size);
    const bool binary = in.substr(0, FormSignature.size()) == FormSignature;

    TFormObject tree;
    bool parsed = true;
    try {
        tree = binary ? ParseFormBinary(in) : ParseFormText(in);
    } catch (const EReadError&) {
        parsed = false;
    }
    // A form that reads must store, and what it stores must read back.
    if (parsed) {
        try {
            const std::string canonical = FormatFormBinary(tree);
            if (ObjectTextToBinary(FormatFormText(tree)) != canonical)
                Broken("binary -> text -> binary changed the bytes");
            if (ObjectTextToBinary(ObjectBinaryToText(canonical)) != canonical)
                Broken("canonical bytes did not survive a second conversion");
        } catch (const Exception& e) {
            std::fprintf(stderr, "form fuzzer: %s\n", e.what());
            Broken("a form that reads did not store and read back");
        }
    }

    {
        TFuzzForm host(nullptr);
        host.SetName("Host");
        auto* own = new layout::TLayoutBox(&host);
        own->SetName("Existing");
        own->SetParent(&host);
        own->OnWordClick = [](TObject*, TMouseButton, TShiftState, int, int, const std::string&) {};
        const std::string before = StateOf(host);
        try {
            if (binary)
                ReadComponentBinary(in, host);
            else
                ReadComponentText(in, host);
            // Whatever was read must store again.
            (void)WriteComponentBinary(host);
            Paint(host);
        } catch (const EReadError&) {
            if (StateOf(host) != before)
                Broken("a failed read changed the host's form");
            if (!own->OnWordClick)
                Broken("a failed read lost a handler set in code");
        }
    }

    try {
        std::unique_ptr<TComponent> root = binary ? ReadComponentBinary(in) : ReadComponentText(in);
        (void)WriteComponentBinary(*root);
        Paint(*root);
    } catch (const EReadError&) {
    }
    return 0;
}
