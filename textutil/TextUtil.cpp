#include <LayoutBox/TextUtil.h>

#include <algorithm>
#include <cstddef>

namespace textutil {

namespace {

constexpr char Space = ' ';
constexpr char Bar = '|';
constexpr char Equals = '=';

// Number of maximal runs of bytes other than Sep: a run starts wherever a non-separator
// follows a separator or the start of the text.
int CountRuns(const std::string& Text, char Sep) {
    int Count = 0;
    char Previous = Sep;
    for (char C : Text) {
        if (C != Sep && Previous == Sep)
            ++Count;
        Previous = C;
    }
    return Count;
}

// The Index-th maximal run of bytes other than Sep. Stops at that run, so fetching an early
// item of a long text does not read the rest of it.
std::string RunAt(const std::string& Text, char Sep, int Index) {
    if (Index < 1)
        return {};
    std::size_t Pos = 0;
    for (int Count = 1;; ++Count) {
        Pos = Text.find_first_not_of(Sep, Pos);
        if (Pos == std::string::npos)
            return {};
        std::size_t End = Text.find(Sep, Pos);
        if (End == std::string::npos)
            End = Text.size();
        if (Count == Index)
            return Text.substr(Pos, End - Pos);
        Pos = End;
    }
}

} // namespace

std::string ReplaceChar(const std::string& Text, char OldChar, char NewChar) {
    std::string Result = Text;
    std::replace(Result.begin(), Result.end(), OldChar, NewChar);
    return Result;
}

std::string RemoveSpaces(const std::string& Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (char C : Text) {
        if (C != Space)
            Result.push_back(C);
    }
    return Result;
}

std::string TrimSpaces(const std::string& Text) {
    const std::size_t First = Text.find_first_not_of(Space);
    if (First == std::string::npos)
        return {};
    // A non-space exists, so the backward search finds one at First or later.
    const std::size_t Last = Text.find_last_not_of(Space);
    return Text.substr(First, Last - First + 1);
}

std::string CleanText(const std::string& Text, int Mode) {
    switch (Mode) {
    case 1:
        return RemoveSpaces(Text);
    case 2:
        return TrimSpaces(Text);
    default:
        return {};
    }
}

std::string UpperText(const std::string& Text) {
    std::string Result = Text;
    for (char& C : Result)
        C = UpperChar(C);
    return Result;
}

bool SameTextUpper(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (UpperChar(A[i]) != UpperChar(B[i]))
            return false;
    return true;
}

int CountWords(const std::string& Text) {
    return CountRuns(Text, Space);
}

int CountCells(const std::string& Text) {
    // One cell per bar (each bar closes a cell, empty or not), plus the last piece unless it
    // is empty.
    const auto Bars = static_cast<int>(std::count(Text.begin(), Text.end(), Bar));
    const bool OpenLastCell = !Text.empty() && Text.back() != Bar;
    return Bars + (OpenLastCell ? 1 : 0);
}

int CountItems(const std::string& Text, int Mode) {
    switch (Mode) {
    case 1:
        return CountWords(Text);
    case 2:
        return CountCells(Text);
    default:
        return 0;
    }
}

std::string WordAt(const std::string& Text, int Index) {
    return RunAt(Text, Space, Index);
}

std::string CellAt(const std::string& Text, int Index) {
    if (Index < 1)
        return {};
    // Cell n is the n-th piece between bars. An empty last piece is no cell, but it would be
    // returned as "" anyway, so it needs no case of its own.
    std::size_t Start = 0;
    for (int Count = 1; Count < Index; ++Count) {
        const std::size_t BarPos = Text.find(Bar, Start);
        if (BarPos == std::string::npos)
            return {};
        Start = BarPos + 1;
    }
    std::size_t End = Text.find(Bar, Start);
    if (End == std::string::npos)
        End = Text.size();
    return Text.substr(Start, End - Start);
}

std::string PartAt(const std::string& Text, int Index) {
    return RunAt(Text, Equals, Index);
}

std::string ItemAt(const std::string& Text, int Mode, int Index) {
    switch (Mode) {
    case 1:
        return WordAt(Text, Index);
    case 2:
        return CellAt(Text, Index);
    case 3:
        return PartAt(Text, Index);
    default:
        return {};
    }
}

} // namespace textutil
