#include "problem/problem_collection.h"

#include "problem/theme_tags.h"

TProblemCollection TheProblemCollection;
platform::TCriticalSection ProblemCollectionLock(4000);
std::set<std::wstring> g_AllTags;

void InitProblemMaps(TChessProblem& problem)
{
    problem.m_SortIndications[0] = TSortIndications();
    problem.m_SortIndications[1] = TSortIndications();
}

void RenameMainVariantKey(TVariantMap& variants, int languageId)
{
    const std::wstring& label = MainVariantLabel(languageId);
    for (int language = 0; language < 3; ++language) {
        const std::wstring& other = MainVariantLabel(language);
        if (other == label)
            continue;
        auto it = variants.find(other);
        if (it == variants.end())
            continue;
        TVariant variant = std::move(it->second);
        variants.erase(it);
        variant.m_sName = label;
        variants[label] = std::move(variant);
    }
}

void TranslateProblemTags(TChessProblem& problem, int languageId, bool)
{
    if (languageId < 0 || languageId > 2)
        return;
    std::set<std::wstring> translated;
    for (const std::wstring& tag : problem.m_sTags) {
        std::wstring result = tag;
        bool found = false;
        for (const TThemeTag& row : ThemeTags) {
            for (int language = 0; language < 3 && !found; ++language) {
                if (language != languageId && !row.m_sText[language].empty() && row.m_sText[language] == tag &&
                    !row.m_sText[languageId].empty()) {
                    result = row.m_sText[languageId];
                    found = true;
                }
            }
            if (found)
                break;
        }
        translated.insert(result);
        g_AllTags.insert(result);
    }
    problem.m_sTags = std::move(translated);
}

void WatchProblemFile()
{
    TheProblemCollection.m_nChangeNotification = -1;
}
