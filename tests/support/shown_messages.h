// Collects the message boxes shown while it lives ("caption: text"), in
// place of the headless backend that prints them.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/message.h"

class TShownMessages {
public:
    TShownMessages()
    {
        m_Old = platform::ui::SetMessageBoxBackend(
            [this](platform::ui::TWindowHandle, const std::wstring& text, const std::wstring& caption, unsigned) {
                m_Texts.push_back(platform::ui::ToUtf8(text));
                m_Shown.push_back(platform::ui::ToUtf8(caption) + ": " + m_Texts.back());
                return m_nAnswer;
            });
    }
    ~TShownMessages() { platform::ui::SetMessageBoxBackend(m_Old); }
    TShownMessages(const TShownMessages&) = delete;  // the backend points here
    TShownMessages& operator=(const TShownMessages&) = delete;

    int m_nAnswer = platform::ui::IDOK;  // the answer every box gets
    std::vector<std::string> m_Texts;  // the texts alone
    std::vector<std::string> m_Shown;  // "caption: text"

private:
    platform::ui::TMessageBoxBackend m_Old;
};
