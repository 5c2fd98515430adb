#include "problem/variants.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "board/notation.h"
#include "platform/text_utils.h"
#include "problem/display_services.h"
#include "problem/options.h"

namespace {

const std::wstring kMainVariantLabels[3] = {L"Wariant główny", L"Main variant", L"Основний варіант"};

bool IsTokenChar(wchar_t c)
{
    const unsigned char low = static_cast<unsigned char>(c & 0xFF);
    return std::isalnum(low) != 0;
}

// The moves of the line from the start position to shown, first move first.
std::vector<TMove> LineMoves(const TChessboard* shown)
{
    std::vector<TMove> moves;
    for (const TChessboard* p = shown; p && p->m_pParent; p = p->m_pParent)
        moves.push_back(p->m_LastMove);
    return {moves.rbegin(), moves.rend()};
}

}  // namespace

bool operator<(const TVariant& a, const TVariant& b)
{
    if (a.m_sName != b.m_sName)
        return a.m_sName < b.m_sName;
    if (a.m_vMoves.size() != b.m_vMoves.size())
        return a.m_vMoves.size() < b.m_vMoves.size();
    for (size_t i = 0; i < a.m_vMoves.size(); ++i) {
        const TMove& x = a.m_vMoves[i].m_Move;
        const TMove& y = b.m_vMoves[i].m_Move;
        if (x.m_nFrom != y.m_nFrom)
            return x.m_nFrom < y.m_nFrom;
        if (x.m_nTo != y.m_nTo)
            return x.m_nTo < y.m_nTo;
        if (x.PromotionKind() != y.PromotionKind())
            return x.PromotionKind() < y.PromotionKind();
    }
    return false;
}

bool operator==(const TVariant& a, const TVariant& b)
{
    return !(a < b) && !(b < a);
}

const std::wstring& MainVariantLabel(int languageId)
{
    return kMainVariantLabels[(languageId >= 0 && languageId <= 2) ? languageId : 1];
}

bool IsMainVariantLabel(const std::wstring& name)
{
    return name == kMainVariantLabels[0] || name == kMainVariantLabels[1] || name == kMainVariantLabels[2];
}

bool ReadVariantToken(const wchar_t*& cursor, std::wstring& moveText, std::wstring& comment)
{
    moveText.clear();
    comment.clear();
    while (*cursor && *cursor != L'\n' && !IsTokenChar(*cursor))
        ++cursor;
    if (!*cursor || *cursor == L'\n')
        return false;
    const wchar_t* start = cursor;
    while (*cursor && *cursor != L' ' && *cursor != L'[')
        ++cursor;
    moveText.assign(start, cursor);
    if (*cursor == L'[') {
        const wchar_t* open = cursor + 1;
        const wchar_t* close = open;
        while (*close && *close != L']')
            ++close;
        comment.assign(open, close);
        cursor = *close ? close + 1 : close;
    }
    return true;
}

void ParseVariantLine(TVariant& variant, const std::wstring& line, bool translateLabel)
{
    std::wstring name;
    size_t start = 0;
    const size_t open = line.find(L'{');
    const size_t close = open == std::wstring::npos ? std::wstring::npos : line.find(L'}', open);
    if (open != std::wstring::npos && close != std::wstring::npos) {
        name = line.substr(open + 1, close - open - 1);
        if (translateLabel && IsMainVariantLabel(name))
            name = MainVariantLabel(LanguageId);
        start = close + 1;
    }
    std::vector<TVariantMove> moves;
    const std::wstring rest = line.substr(start);
    const wchar_t* cursor = rest.c_str();
    std::wstring token, comment;
    bool white = true;
    while (ReadVariantToken(cursor, token, comment)) {
        std::string text = ToNarrow(token);
        while (!text.empty() && (text.back() == '+' || text.back() == 'x'))
            text.pop_back();
        TVariantMove move;
        ParseMoveNotation(move.m_Move, text.c_str(), white);
        move.m_sText = text;
        move.m_sComment = comment;
        moves.push_back(std::move(move));
        white = !white;
    }
    variant.m_sName = name;
    variant.m_vMoves = std::move(moves);
}

std::wstring& TVariant::ToText(std::wstring& out, bool withComments, unsigned labelMode, bool numbered,
                               const TVariant* compareA, const TVariant* compareB, const TChessboard* position,
                               bool moveTextFromPosition) const
{
    out.clear();
    if (!(labelMode & VARIANT_NO_NAME)) {
        std::wstring name = m_sName;
        if ((labelMode & 0xFF & ~VARIANT_NO_NAME) != 0 && (name == kMainVariantLabels[0] || name == kMainVariantLabels[2]))
            name = kMainVariantLabels[1];
        out += L"{" + name + L"}";
    }
    bool comparing = compareA || compareB;
    bool previousLeftOut = false;
    const TChessboard* current = position;
    for (size_t i = 0; i < m_vMoves.size(); ++i) {
        const TVariantMove& move = m_vMoves[i];
        std::string text = move.m_sText;
        std::wstring suffix;
        if (current) {
            const TChessboard* next = MakeMove(current, move.m_sText.c_str());
            if (next && moveTextFromPosition)
                text = MoveToText(next);
            current = next;
            if (current)
                suffix = MoveSuffix(*current);
        }
        if (comparing) {
            auto leavesOut = [&](const TVariant* other) {
                return other && i < other->m_vMoves.size() && IsSameMove(other->m_vMoves[i].m_Move, move.m_Move);
            };
            if (leavesOut(compareA) || leavesOut(compareB)) {
                previousLeftOut = true;
                continue;
            }
            comparing = false;
        }
        out += L' ';
        if (numbered) {
            if (i % 2 == 0) {
                out += std::to_wstring(i / 2 + 1) + L".";
            } else if (!m_vMoves[i - 1].m_sComment.empty() || previousLeftOut) {
                out += std::to_wstring(i / 2 + 1) + L". ...";
            }
        }
        previousLeftOut = false;
        out += ToWide(text) + suffix;
        if (withComments && !move.m_sComment.empty())
            out += numbered ? L"(" + move.m_sComment + L")" : L"[" + move.m_sComment + L"]";
    }
    return out;
}

void AssignVariant(TVariant& target, const TVariant& source)
{
    target.m_sName = source.m_sName;
    target.m_vMoves = source.m_vMoves;
}

void DestroyVariant(TVariant& variant)
{
    variant.m_sName.clear();
    variant.m_vMoves.clear();
}

std::wstring& WriteVariantsBlock(const TVariantMap& variants, std::wstring& out, unsigned labelMode)
{
    out.clear();
    if (variants.empty())
        return out;
    out += L"//!VARIANTS\n";
    std::wstring line;
    for (const auto& [name, variant] : variants) {
        variant.ToText(line, true, labelMode, false, nullptr, nullptr, nullptr, false);
        out += L"//!" + line + L"\n";
    }
    out += L"//!ENDVARIANTS\n";
    return out;
}

void NumberWhiteMoves(std::vector<TVariantMove>& moves)
{
    int k = 0;
    for (size_t i = 0; i < moves.size(); i += 2) {
        const std::string& text = moves[i].m_sText;
        if (!text.empty() && text[0] >= '1' && text[0] <= '9')
            continue;
        moves[i].m_sText = std::to_string(++k) + ". " + text;
    }
}

const TVariant* MainVariant(const TVariantMap& variants)
{
    const auto it = variants.find(MainVariantLabel(LanguageId));
    return it == variants.end() ? nullptr : &it->second;
}

size_t VariantMatchLength(const TChessboard* shown, const std::vector<TMove>& undone, const TVariant& variant)
{
    const std::vector<TMove> line = LineMoves(shown);
    size_t n = 0;
    for (; n < line.size(); ++n)
        if (n >= variant.m_vMoves.size() || !IsSameMove(line[n], variant.m_vMoves[n].m_Move))
            return n;
    for (auto it = undone.rbegin(); it != undone.rend(); ++it, ++n)
        if (n >= variant.m_vMoves.size() || !IsSameMove(*it, variant.m_vMoves[n].m_Move))
            return n;
    return n;
}

size_t FindBestMatchingVariant(const TVariantMap& variants, const TChessboard* shown,
                               const std::vector<TMove>& undone, const TVariant*& best)
{
    size_t bestLength = 0;
    for (const auto& [name, variant] : variants) {
        const size_t length = VariantMatchLength(shown, undone, variant);
        if (length > bestLength) {
            bestLength = length;
            best = &variant;
        }
    }
    return bestLength;
}

size_t MainVariantMatchLength(const TVariantMap& variants, const TChessboard* shown, const std::vector<TMove>& undone)
{
    const TVariant* main = MainVariant(variants);
    return main ? VariantMatchLength(shown, undone, *main) : 0;
}

bool IsOnMainVariant(const TVariantMap& variants, const TChessboard* shown, const TChessboard* start)
{
    const TVariant* main = MainVariant(variants);
    if (!main || !shown || shown == start)
        return false;
    if (main->m_vMoves.size() + shown->m_nMoves != start->m_nMoves)
        return false;
    const std::vector<TMove> line = LineMoves(shown);
    if (line.size() != main->m_vMoves.size())
        return false;
    for (size_t i = 0; i < line.size(); ++i)
        if (!IsSameMove(line[i], main->m_vMoves[i].m_Move))
            return false;
    return true;
}

void ClassifyVariantsAlongLine(const TVariantMap& variants, const TChessboard* shown, const TChessboard* start,
                               std::map<const TChessboard*, std::vector<const TVariant*>>& leaving,
                               std::map<const TChessboard*, std::vector<const TVariant*>>& following,
                               std::map<std::string, std::vector<const TVariant*>>& continuing)
{
    std::vector<const TChessboard*> line;
    for (const TChessboard* p = shown; p && p != start && p->m_pParent; p = p->m_pParent)
        line.push_back(p);
    std::reverse(line.begin(), line.end());
    std::vector<const TVariant*> candidates;
    for (const auto& [name, variant] : variants)
        candidates.push_back(&variant);
    for (size_t ply = 0; ply < line.size() && !candidates.empty(); ++ply) {
        const TChessboard* before = ply == 0 ? start : line[ply - 1];
        std::vector<const TVariant*> leavers, stay;
        for (const TVariant* v : candidates) {
            if (ply < v->m_vMoves.size() && !IsSameMove(v->m_vMoves[ply].m_Move, line[ply]->m_LastMove))
                leavers.push_back(v);
            else
                stay.push_back(v);
        }
        if (!leavers.empty()) {
            auto& follow = following[before];
            follow.insert(follow.end(), candidates.begin(), candidates.end());
            auto& leave = leaving[before];
            leave.insert(leave.end(), leavers.begin(), leavers.end());
            candidates = stay;
        }
    }
    continuing.clear();
    for (const TVariant* v : candidates)
        if (v->m_vMoves.size() > line.size())
            continuing[v->m_vMoves[line.size()].m_sText].push_back(v);
    if (continuing.size() < 2)
        continuing.clear();
}
